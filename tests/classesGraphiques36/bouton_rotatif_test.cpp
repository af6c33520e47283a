// The rotary knob played through the offscreen presenter: each gesture's value, default
// calls and IndiqueBoutons words, the click circle, the rate change mid-drag, the wheel,
// hiding, and edits that balance over a storm of random gestures.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "classesGraphiques36/elements/BoutonRotatif.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "platform/gui/gestures.h"
#include "platform/gui/x11_presenter.h"
#include "tests/classesGraphiques36/boutons_essai.h"

namespace {

using boutons::Effet;
using boutons::Journal;
using Log = std::vector<std::string>;

constexpr int kTag = 40;
// The knob at (10, 10) of the frame: 60 x 40, hit box 30 x 20 half sizes, centre (40, 30),
// radius 20.
const CPoint kCentre(40, 30);

class Hub : public CInterfaceComposantGraphique {
public:
    explicit Hub(CFrame* f) : CInterfaceComposantGraphique(f) {}
    ~Hub() override {
        strip->forget();
        alt->forget();
    }
    CBitmap* strip = boutons::bande(60, 40, 5);
    CBitmap* alt = boutons::bande(60, 40, 5);
    void CreationTypeBoutonRotatif() override {
        AjouteType(CTypeBoutonRotatif(strip, alt, 5, true, -1, -1, -1, -1, 20.0f));
    }
};

class BoutonRotatif : public boutons::Scene<Hub> {
protected:
    void SetUp() override {
        Scene::SetUp();
        knob = dynamic_cast<CBoutonRotatif*>(hub->InitBoutonRotatif(10, 10, kTag, 0, 0, 0, &journal, nullptr));
        ASSERT_NE(knob, nullptr);
        effet.journal.clear();
    }
    CPoint at(int dx, int dy) const { return CPoint(kCentre.h + dx, kCentre.v + dy); }

    CBoutonRotatif* knob = nullptr;
};

TEST_F(BoutonRotatif, BuiltFromItsDescriptorWithTheEffectsValue) {
    EXPECT_TRUE(knob->isTypeOf("CBoutonRotatif"));
    EXPECT_TRUE(knob->isTypeOf("CAnimKnob"));
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(knob->rayon(), 20);  // a 60 x 40 hit box
    EXPECT_EQ(knob->GetTagVST(), kTag);
    EXPECT_EQ(knob->GetBackground(), hub->strip);
    // An effect value outside 0..1 is clamped, at construction and on update.
    effet.valeur = 3.f;
    auto* autre = dynamic_cast<CBoutonRotatif*>(hub->InitBoutonRotatif(100, 10, 41, 0, 0, 0, &journal, nullptr));
    ASSERT_NE(autre, nullptr);
    EXPECT_EQ(autre->getValue(), 1.f);
    hub->MiseAjourComposantGraphique(41, -2.f);
    EXPECT_EQ(autre->getValue(), 0.f);
}

// Drags from the centre: the value after the drag, from 0.5, fine factor 20.
TEST_F(BoutonRotatif, DragsChangeTheValueByTheirLength) {
    struct Cas {
        const char* nom;
        int dx, dy;
        long mot;
        float attendu;
    };
    const Cas cas[] = {
        {"100 right", 100, 0, kLButton, 1.0f},
        {"100 left", -100, 0, kLButton, 0.0f},
        {"40 right and 40 up", 40, -40, kLButton, 0.9f},
        {"60 down", 0, 60, kLButton, 0.2f},
        {"200 right, clamped", 200, 0, kLButton, 1.0f},
        {"fine: right button", 100, 0, kRButton, 0.525f},
        {"fine: Shift", 100, 0, kLButton | kShift, 0.525f},
        {"fine: 100 right and 100 up", 100, -100, kRButton, 0.55f},
        {"middle button: coarse", 50, 0, kMButton, 0.75f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        hub->MiseAjourComposantGraphique(kTag, 0.5f);
        presenter->drag(kCentre, at(c.dx, c.dy), c.mot);
        EXPECT_NEAR(knob->getValue(), c.attendu, 1e-5f);
        EXPECT_FALSE(knob->isDragging());
    }
}

// Each press gesture: the facade's calls in order and the value after a click.
TEST_F(BoutonRotatif, PressGesturesCallTheEffectAsThePartSays) {
    struct Cas {
        const char* nom;
        long mot;
        Log appels;
        float valeur;
    };
    const Cas cas[] = {
        {"plain click", kLButton, {"IndiqueBoutons(2,40)", "IndiqueBoutons(0,40)"}, 0.5f},
        {"Command-click: the default",
         kLButton | kControl,
         {"GetValeurDefaut(40)", "IndiqueBoutons(34,40)", "IndiqueBoutons(0,40)"},
         0.3f},
        {"Command, right button: store the default",
         kRButton | kControl,
         {"SetValeurDefaut(40,0.5)", "IndiqueBoutons(40,40)", "SetValeurDefaut(40,0.5)", "IndiqueBoutons(0,40)"},
         0.5f},
        {"Command, Shift: store the default",
         kLButton | kShift | kControl,
         {"SetValeurDefaut(40,0.5)", "IndiqueBoutons(50,40)", "SetValeurDefaut(40,0.5)", "IndiqueBoutons(0,40)"},
         0.5f},
        {"Control and Command: learning, no default gesture",
         kLButton | kControl | kApple,
         {"IndiqueBoutons(162,40)", "IndiqueBoutons(0,40)"},
         0.5f},
        {"Control and Command, right button", kRButton | kControl | kApple,
         {"IndiqueBoutons(168,40)", "IndiqueBoutons(0,40)"}, 0.5f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        hub->MiseAjourComposantGraphique(kTag, 0.5f);
        effet.journal.clear();
        presenter->click(kCentre, c.mot);
        EXPECT_EQ(effet.gestes(), c.appels);
        EXPECT_FLOAT_EQ(knob->getValue(), c.valeur);
    }
}

TEST_F(BoutonRotatif, TheDefaultIsReportedWithinTheEditBeforeAnyDrag) {
    presenter->mouseDown(kCentre, kLButton | kControl);
    EXPECT_EQ(journal.log, (Log{"begin", "host begin 40", "changed 0.300000"}));
    presenter->mouseMove(at(0, -20), kLButton | kControl);
    EXPECT_NEAR(knob->getValue(), 0.4f, 1e-6f);  // the drag goes on from the default
    presenter->mouseUp(at(0, -20), kLButton | kControl);
    EXPECT_EQ(journal.log.back(), "host end 40");
}

TEST_F(BoutonRotatif, OnlyPressesInsideTheCircleAreTaken) {
    struct Cas {
        int dx, dy;
        bool pris;
    };
    // Radius 20: on the circle is inside; one pixel further is not, though still in the view.
    for (const Cas& c : {Cas{20, 0, true}, Cas{21, 0, false}, Cas{0, -20, true}, Cas{0, 21, false},
                         Cas{14, 14, true}, Cas{15, 15, false}, Cas{-29, -19, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        effet.journal.clear();
        presenter->mouseDown(at(c.dx, c.dy), kLButton);
        EXPECT_EQ(knob->isDragging(), c.pris);
        EXPECT_EQ(effet.gestes().empty(), !c.pris);
        presenter->mouseUp(at(c.dx, c.dy), kLButton);
    }
}

// Shift pressed mid-drag changes the rate without a jump (the step in which the word
// changes still counts at the rate before it); released, back to the coarse rate.
TEST_F(BoutonRotatif, ChangingTheRateMidDragDoesNotJump) {
    presenter->mouseDown(kCentre, kLButton);
    presenter->mouseMove(at(50, 0), kLButton);
    EXPECT_NEAR(knob->getValue(), 0.75f, 1e-6f);
    presenter->mouseMove(at(60, 0), kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.8f, 1e-6f);
    presenter->mouseMove(at(70, 0), kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.8f + 10.f / 4000.f, 1e-6f);
    presenter->mouseMove(at(80, 0), kLButton);
    EXPECT_NEAR(knob->getValue(), 0.8f + 20.f / 4000.f, 1e-6f);
    presenter->mouseMove(at(90, 0), kLButton);
    EXPECT_NEAR(knob->getValue(), 0.805f + 10.f / 200.f, 1e-5f);
    presenter->mouseUp(at(90, 0), kLButton);
}

TEST_F(BoutonRotatif, TheWheelStepsByTheEffectsIncrement) {
    struct Cas {
        const char* nom;
        float distance;
        long mot;
        float attendu;
        Log appels;
    };
    const Cas cas[] = {
        {"one notch", 1.f, 0, 0.55f, {}},
        {"two notches down", -2.f, 0, 0.4f, {}},
        {"Shift: divided by the fine factor", 1.f, kShift, 0.5025f, {"IndiqueBoutons(16,40)"}},
        {"the right button is not finer", 1.f, kRButton, 0.55f, {"IndiqueBoutons(8,40)"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        hub->MiseAjourComposantGraphique(kTag, 0.5f);
        effet.journal.clear();
        journal.log.clear();
        EXPECT_TRUE(presenter->wheel(kCentre, c.distance, c.mot));
        EXPECT_NEAR(knob->getValue(), c.attendu, 1e-6f);
        EXPECT_EQ(effet.gestes(), c.appels);
        ASSERT_EQ(journal.log.size(), 5u);
        EXPECT_EQ(journal.log.front(), "begin");
        EXPECT_EQ(journal.log.back(), "host end 40");
    }
    // At the end of the range nothing changes and no edit is made.
    hub->MiseAjourComposantGraphique(kTag, 1.f);
    journal.log.clear();
    presenter->wheel(kCentre, 1.f, 0);
    EXPECT_TRUE(journal.log.empty());
}

TEST_F(BoutonRotatif, AHiddenKnobAnswersNoHitTestAndTakesNoPress) {
    EXPECT_EQ(hub->GetIndexVST(40, 30), kTag);
    EXPECT_EQ(hub->GetIndexVST(10, 10), kTag);  // the zone box's corner, edges included
    EXPECT_EQ(hub->GetIndexVST(9, 10), -1);
    hub->AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(knob->isShown());
    EXPECT_FALSE(frame->isChild(knob));
    EXPECT_TRUE(frame->isChild(knob, true));  // kept in the window, out of sight: freed with it
    EXPECT_EQ(frame->getViewAt(CPoint(40, 30), true), nullptr);
    EXPECT_EQ(hub->GetIndexVST(40, 30), -1);
    presenter->drag(kCentre, at(50, 0));
    EXPECT_EQ(knob->getValue(), 0.5f);
    hub->AddRemoveComposant(kTag, 1);
    hub->AddRemoveComposant(kTag, 1);  // a repeated order is ignored
    EXPECT_TRUE(frame->isChild(knob));
    EXPECT_EQ(hub->GetIndexVST(40, 30), kTag);
}

// Hidden in the middle of a drag: the edit ends with the knob's leaving.
TEST_F(BoutonRotatif, HiddenMidDragEndsItsEdit) {
    presenter->mouseDown(kCentre, kLButton);
    presenter->mouseMove(at(10, 0), kLButton);
    hub->AddRemoveComposant(kTag, 0);
    EXPECT_EQ(journal.ouvertsHote, 0);
    EXPECT_EQ(journal.ouvertsEcouteur, 0);
    EXPECT_EQ(effet.gestes().back(), "IndiqueBoutons(0,40)");
    presenter->mouseUp(at(10, 0), kLButton);
    EXPECT_FALSE(journal.finSansDebut);
    hub->AddRemoveComposant(kTag, 1);
}

// Each row of the desktop's gesture table, from the keys and button the X11 window sees
// to what the knob does with the word the kit makes of them.
TEST_F(BoutonRotatif, EachRowOfTheLinuxGestureTableDoesWhatItsLineSays) {
    using qgui::GestureAction;
    int lignes = 0;
    for (const qgui::GestureRow& row : qgui::kGestureRows) {
        SCOPED_TRACE(row.help);
        const long mot = CX11Presenter::kitButtons(row.button | row.keys);
        hub->MiseAjourComposantGraphique(kTag, 0.5f);
        effet.journal.clear();
        presenter->drag(kCentre, at(40, 0), mot);
        const Log appels = effet.gestes();
        const bool defautLu = std::count(appels.begin(), appels.end(), "GetValeurDefaut(40)") == 1;
        const bool defautEcrit = std::count(appels.begin(), appels.end(), "SetValeurDefaut(40,0.5)") == 1;
        EXPECT_EQ(appels.front(), (defautLu ? "GetValeurDefaut(40)"
                                   : defautEcrit ? "SetValeurDefaut(40,0.5)"
                                                 : "IndiqueBoutons(" + std::to_string(mot) + ",40)"));
        switch (row.action) {
            case GestureAction::Drag:
                EXPECT_NEAR(knob->getValue(), 0.7f, 1e-5f);
                EXPECT_FALSE(defautLu || defautEcrit);
                break;
            case GestureAction::FineDrag:
                EXPECT_NEAR(knob->getValue(), 0.51f, 1e-5f);
                EXPECT_FALSE(defautLu || defautEcrit);
                break;
            case GestureAction::Default:
                EXPECT_TRUE(defautLu);
                EXPECT_NEAR(knob->getValue(), 0.5f, 1e-5f);  // from the default 0.3, 40 pixels up
                break;
            case GestureAction::StoreDefault:
                EXPECT_TRUE(defautEcrit);
                EXPECT_FALSE(defautLu);
                break;
            case GestureAction::LearnController:
                EXPECT_TRUE(gestes::apprentissage(mot));
                EXPECT_FALSE(defautLu || defautEcrit);
                break;
        }
        // The help page names the desktop's keys, never the Mac's.
        const std::string aide = row.help;
        EXPECT_EQ(aide.find("Command"), std::string::npos);
        EXPECT_EQ(aide.find("Control "), std::string::npos);
        lignes += !aide.empty();
    }
    EXPECT_EQ(lignes, qgui::gestureHelpLineCount());
    // The chords: Ctrl is Command, Ctrl+Alt is Command and Control (not Option), Super is
    // Control, Alt is Option.
    EXPECT_EQ(CX11Presenter::kitButtons(qgui::kMouseLeft | qgui::kMouseControl), kLButton | kControl);
    EXPECT_EQ(CX11Presenter::kitButtons(qgui::kMouseLeft | qgui::kMouseControl | qgui::kMouseAlt),
              kLButton | kControl | kApple);
    EXPECT_EQ(CX11Presenter::kitButtons(qgui::kMouseCommand), kApple);
    EXPECT_EQ(CX11Presenter::kitButtons(qgui::kMouseAlt | qgui::kMouseShift), kAlt | kShift);
    EXPECT_EQ(CX11Presenter::kitButtons(qgui::kMouseControl | qgui::kMouseAlt | qgui::kMouseCommand),
              kControl | kApple);
}

// A random storm of presses, moves, releases, wheels and hidings, with every button word:
// the listener and the host never hear an end without its begin, and hear every edit end.
TEST_F(BoutonRotatif, EditsBalanceOverAGestureStorm) {
    std::mt19937 alea(32);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    const long mots[] = {0, kLButton, kRButton, kMButton, kLButton | kShift, kLButton | kControl,
                         kRButton | kControl, kLButton | kControl | kApple, kLButton | kRButton};
    for (int i = 0; i < 5000; ++i) {
        const CPoint p(tire(90) - 5, tire(70) - 5);
        const long mot = mots[tire(9)];
        switch (tire(7)) {
            case 0: presenter->mouseDown(p, mot ? mot : kLButton); break;
            case 1: presenter->mouseUp(p, mot); break;
            case 2: presenter->wheel(p, static_cast<float>(tire(5) - 2), mot); break;
            case 3: hub->AddRemoveComposant(kTag, tire(2)); break;
            default: presenter->mouseMove(p, mot); break;
        }
        ASSERT_FALSE(journal.finSansDebut) << i;
        ASSERT_GE(journal.ouvertsHote, 0);
        ASSERT_LE(journal.ouvertsHote, 1) << i;
        ASSERT_LE(journal.ouvertsEcouteur, 1) << i;
    }
    presenter->mouseUp(kCentre, 0);
    hub->AddRemoveComposant(kTag, 1);
    EXPECT_EQ(journal.ouvertsHote, 0);
    EXPECT_EQ(journal.ouvertsEcouteur, 0);
    EXPECT_GT(std::count(journal.log.begin(), journal.log.end(), "host begin 40"), 100);
}

}  // namespace
