// The switches and the kick button, driven through the offscreen presenter as a window
// drives them: the positions and values each gesture gives, the words the effect hears
// (IndiqueBoutons), the frames drawn, and the edits the host hears, balanced.
#include <gtest/gtest.h>

#include <random>

#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "classesGraphiques36/elements/Kick.h"
#include "classesGraphiques36/elements/Switch.h"
#include "classesGraphiques36/elements/SwitchXPos.h"
#include "tests/classesGraphiques36/banc_widgets.h"

namespace {

using banc::bande;

constexpr int kTag = 40;
constexpr long kCommandeGauche = kControl | kLButton;  // 34: the kit's default gesture

class Interrupteurs : public ::testing::Test {
protected:
    ~Interrupteurs() override {
        for (CBitmap* b : bitmaps) b->forget();
    }
    CBitmap* garde(CBitmap* b) {
        bitmaps.push_back(b);
        return b;
    }
    // A switch of `frames` frames 40 x 20 at (10, 10), hit box 40 x 20 unless given.
    CSwitchXPos* switchXPos(int frames, int stepping, int horizontal, int halfW = 20, int halfH = 10,
                            float value = 0.f) {
        b.effet.reponseFloat = value;
        const CRect r(10, 10, 50, 30);
        CBitmap* bande0 = garde(bande(40, 20, frames));
        CBitmap* bande1 = garde(bande(40, 20, frames, 30));
        auto* w = new CSwitchXPos(r, &b.ecouteur, kTag, frames, 20, 0, bande0, bande1, CPoint(1, 0), &b.facade, halfH, halfW, stepping,
                                  horizontal, b.frame, r, 0);
        b.frame->addView(w);
        return w;
    }
    CSwitch* unSwitch(int frames, float value, int invert = 0) {
        b.effet.reponseFloat = value;
        const CRect r(100, 10, 140, 30);
        CBitmap* peau1 = garde(bande(40, 20, frames));
        CBitmap* peau2 = garde(bande(40, 20, frames, 30));
        auto* w = new CSwitch(r, &b.ecouteur, kTag, frames, 20, invert, peau1, peau2, nullptr, nullptr, CPoint(1, 0), &b.facade, r, 0);
        b.frame->addView(w);
        return w;
    }
    CKick* kick(int frames, int invert = 0) {
        b.effet.reponseFloat = 0.25f;
        const CRect r(200, 10, 240, 30);
        auto* w = new CKick(r, &b.ecouteur, kTag, frames, 20, invert, garde(bande(40, 20, frames)), nullptr, nullptr,
                            nullptr, CPoint(1, 0), 1, &b.facade, r, 0);
        b.frame->addView(w);
        return w;
    }

    banc::Banc b;
    std::vector<CBitmap*> bitmaps;
};

// ---------------------------------------------------------------------------------------
// CSwitchXPos

TEST_F(Interrupteurs, SwitchXPosStepsAndWrapsByClick) {
    struct Cas {
        int frames;
        float depart;
        long boutons;
        float presse, relache;
    };
    const Cas cas[] = {
        {4, 0.875f, kLButton, 0.125f, 0.125f},           // a left click past the last wraps to the first
        {4, 0.125f, kRButton, 0.875f, 0.875f},           // any other click steps down, wrapping to the last
        {4, 0.375f, kLButton, 0.625f, 0.625f},
        {4, 0.375f, kLButton | kShift, 0.625f, 0.625f},  // Shift with the left button still counts as left
        {4, 0.9f, kRButton, 0.625f, 0.625f},             // an outside value is brought to the last first
        {2, 0.25f, kLButton, 0.75f, 0.75f},              // two frames: a left click toggles
        {2, 0.25f, kRButton, 0.75f, 0.25f},              // a right click only while held
        {2, 0.75f, kShift | kLButton, 0.25f, 0.75f},     // Shift too
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames from " << c.depart << " buttons " << c.boutons);
        CSwitchXPos* w = switchXPos(c.frames, 1, 0, 20, 10, c.depart);
        b.oublie();
        b.presenter->mouseDown(CPoint(30, 20), c.boutons);
        EXPECT_FLOAT_EQ(w->getValue(), c.presse);
        b.presenter->mouseUp(CPoint(30, 20), c.boutons);
        EXPECT_FLOAT_EQ(w->getValue(), c.relache);
        EXPECT_FLOAT_EQ(b.ecouteur.valeurs.back(), c.relache);
        EXPECT_EQ(b.appels("IndiqueBoutons"),
                  (std::vector<std::string>{"IndiqueBoutons(" + std::to_string(c.boutons) + ",40)",
                                            "IndiqueBoutons(0,40)"}));
        b.frame->removeView(w);
    }
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.editeur.debuts, 8);
}

TEST_F(Interrupteurs, SwitchXPosDragStepsEverySixPixelsAndNeverWraps) {
    CSwitchXPos* w = switchXPos(4, 1, 0, 20, 10, 0.125f);
    b.presenter->mouseDown(CPoint(30, 29), kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.375f);
    struct Pas {
        int y;
        float attendu;
    };
    // Upwards raises; the anchor follows each step; one step an event at most.
    for (const Pas& p : {Pas{24, 0.375f}, Pas{23, 0.625f}, Pas{18, 0.625f}, Pas{17, 0.875f}, Pas{11, 0.875f},
                         Pas{4, 0.875f}, Pas{40, 0.625f}, Pas{46, 0.375f}, Pas{52, 0.125f}, Pas{60, 0.125f}}) {
        b.presenter->mouseMove(CPoint(30, p.y), kLButton);
        EXPECT_FLOAT_EQ(w->getValue(), p.attendu) << "y " << p.y;
    }
    b.presenter->mouseUp(CPoint(30, 60), kLButton);
    EXPECT_TRUE(b.editeur.equilibre());

    CSwitchXPos* h = switchXPos(3, 1, 1, 20, 10, 0.5f);
    b.presenter->mouseDown(CPoint(30, 20), kRButton);  // down one: 1/6
    b.presenter->mouseMove(CPoint(24, 20), kRButton);  // left raises a horizontal one
    EXPECT_FLOAT_EQ(h->getValue(), 0.5f);
    b.presenter->mouseUp(CPoint(24, 20), kRButton);
}

TEST_F(Interrupteurs, SwitchXPosSelectsThePositionUnderThePointer) {
    // Three frames, horizontal, a hit box 60 pixels wide over a view 61 wide (the kit
    // gives a view no press on its right edge): offsets 0 to 19, 20 to 39, 40 to 60.
    const CRect r(100, 50, 161, 70);
    auto* w = new CSwitchXPos(r, &b.ecouteur, kTag, 3, 20, 0, garde(bande(61, 20, 3)), nullptr, CPoint(1, 0),
                              &b.facade, 10, 30, 0, 1, b.frame, r, 0);
    b.frame->addView(w);
    ASSERT_EQ(w->boiteClic(), CRect(100, 50, 160, 70));
    for (int x = 0; x <= 60; ++x) {
        b.presenter->click(CPoint(100 + x, 60), kLButton);
        const float attendu = x < 20 ? 1.f / 6.f : x < 40 ? 0.5f : 5.f / 6.f;
        EXPECT_FLOAT_EQ(w->getValue(), attendu) << "offset " << x;
    }
    // A box narrower than its view: a press beside the box is not handled.
    CSwitchXPos* etroit = switchXPos(3, 0, 1, 10, 10);
    b.oublie();
    b.presenter->click(CPoint(19, 20), kLButton);
    EXPECT_EQ(etroit->getValue(), 0.f);
    EXPECT_TRUE(b.ecouteur.valeurs.empty());
    EXPECT_TRUE(b.appels("IndiqueBoutons").empty());
}

TEST_F(Interrupteurs, ASwitchXPosBoxSmallerThanItsPositionsStillPicksAPosition) {
    // Eight positions over a 2-pixel box, and over a 0-pixel one: no division by zero, every
    // value a position, every frame drawn one of the strip's.
    for (int demi : {1, 0}) {
        CSwitchXPos* w = switchXPos(8, 0, 0, 20, demi);
        for (int y = 20 - demi; y <= 20 + demi; ++y) {
            b.presenter->click(CPoint(30, y), kLButton);
            const float k = w->getValue() * 8.f - 0.5f;
            EXPECT_FLOAT_EQ(k, std::round(k)) << "y " << y;
            EXPECT_GE(k, 0.f);
            EXPECT_LE(k, 7.f);
        }
        b.frame->removeView(w);
    }
    // A strip of no frames counts as one: one position, 0.5, frame 0.
    CSwitchXPos* w = switchXPos(0, 1, 0);
    b.presenter->click(CPoint(30, 20), kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.5f);
    b.presenter->idle();
    b.presenter->update();
}

TEST_F(Interrupteurs, SwitchXPosUpdatesAndHitTests) {
    CSwitchXPos* w = switchXPos(2, 1, 0, 10, 5);
    w->MiseAJourComposant(kTag, 0.9f);
    EXPECT_FLOAT_EQ(w->getValue(), 0.75f);
    w->MiseAJourComposant(kTag, -3.f);
    EXPECT_FLOAT_EQ(w->getValue(), 0.25f);
    // The zone box: the zone's centre (30, 20) +- (10, 5), edges included; hidden or not.
    EXPECT_EQ(w->GetIndexVST(20, 15), kTag);
    EXPECT_EQ(w->GetIndexVST(40, 25), kTag);
    EXPECT_EQ(w->GetIndexVST(19, 20), -1);
    EXPECT_EQ(w->GetIndexVST(30, 26), -1);
    w->AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(b.frame->isChild(w));
    EXPECT_EQ(w->GetIndexVST(30, 20), kTag);
    w->AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(b.frame->isChild(w));
    EXPECT_EQ(w->GetTagVST(), kTag);
    EXPECT_TRUE(w->isTypeOf("CSwitchXPos"));
    EXPECT_TRUE(w->isTypeOf("CControl"));
}

// ---------------------------------------------------------------------------------------
// CSwitch

TEST_F(Interrupteurs, TwoFrameSwitchTogglesOnEveryClick) {
    CSwitch* w = unSwitch(2, 0.25f);
    for (float attendu : {0.75f, 0.25f, 0.75f}) {
        b.presenter->click(CPoint(120, 20), kLButton);
        EXPECT_FLOAT_EQ(w->getValue(), attendu);
    }
    // A right click toggles, and no release reaches it.
    b.oublie();
    b.presenter->mouseDown(CPoint(120, 20), kRButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.25f);
    EXPECT_EQ(b.frame->getCapturingView(), nullptr);
    b.presenter->mouseUp(CPoint(120, 20), kRButton);
    EXPECT_EQ(b.ecouteur.valeurs, std::vector<float>{0.25f});
    // The exact Command + left click toggles, then takes the kit's default, 0, drawn as the first frame.
    b.oublie();
    b.presenter->click(CPoint(120, 20), kCommandeGauche);
    EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.75f, 0.f}));
    // The effect never hears of a two-frame switch's clicks.
    EXPECT_TRUE(b.appels("IndiqueBoutons").empty());
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.editeur.debuts, 5);
    b.presenter->idle();
    b.presenter->update();
    EXPECT_EQ(b.presenter->image().getPixel(120, 20), MakeCColor(20, 20, 20));
}

TEST_F(Interrupteurs, ThreeFrameSwitchShowsAPressedLookThenGoesToTheOtherEnd) {
    CSwitch* w = unSwitch(3, 1.f / 6.f);
    CBitmap* peau1 = bitmaps[0];
    CBitmap* peau2 = bitmaps[1];
    struct Geste {
        long boutons;
        float presse, relache;
        CBitmap* fond;
    };
    const Geste gestes[] = {
        {kLButton, 0.5f, 5.f / 6.f, peau2},            // left: the middle frame, then the other end and skin 2
        {kLButton, 0.5f, 1.f / 6.f, peau1},            // and back, with skin 1
        {kShift | kLButton, 5.f / 6.f, 1.f / 6.f, peau1},  // Shift: the other end while held, back at the release
        {kRButton, 1.f / 6.f, 1.f / 6.f, peau1},       // right alone: not handled, nothing follows
    };
    for (const Geste& g : gestes) {
        SCOPED_TRACE(testing::Message() << "buttons " << g.boutons);
        b.oublie();
        b.presenter->mouseDown(CPoint(120, 20), g.boutons);
        EXPECT_FLOAT_EQ(w->getValue(), g.presse);
        b.presenter->mouseUp(CPoint(120, 20), g.boutons);
        EXPECT_FLOAT_EQ(w->getValue(), g.relache);
        EXPECT_EQ(w->getBackground(), g.fond);
        const std::string presse = "IndiqueBoutons(" + std::to_string(g.boutons) + ",40)";
        if (g.boutons & kLButton)
            EXPECT_EQ(b.appels("IndiqueBoutons"), (std::vector<std::string>{presse, "IndiqueBoutons(0,40)"}));
        else
            EXPECT_EQ(b.appels("IndiqueBoutons"), std::vector<std::string>{presse});
    }
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.editeur.debuts, 3);
}

TEST_F(Interrupteurs, SwitchUpdatesAreBroughtToItsPositions) {
    CSwitch* w = unSwitch(2, 0.f);
    EXPECT_FLOAT_EQ(w->getValue(), 0.f);  // the effect's value as it comes
    w->MiseAJourComposant(kTag, 0.9f);
    EXPECT_FLOAT_EQ(w->getValue(), 0.75f);
    EXPECT_EQ(w->GetIndexVST(100, 10), kTag);
    EXPECT_EQ(w->GetIndexVST(140, 30), kTag);
    EXPECT_EQ(w->GetIndexVST(141, 30), -1);
    // A skin asked for on another thread is taken on at the next drawing.
    w->ChangementTypeComposant(kTag, 1);
    EXPECT_EQ(w->getBackground(), bitmaps[0]);
    b.presenter->idle();
    b.presenter->update();
    EXPECT_EQ(w->getBackground(), bitmaps[1]);
    w->ChangementTypeComposant(kTag, 2);  // no skin of that type: kept
    b.presenter->idle();
    b.presenter->update();
    EXPECT_EQ(w->getBackground(), bitmaps[1]);
}

// ---------------------------------------------------------------------------------------
// CKick

TEST_F(Interrupteurs, KickReportsPressedThenReleased) {
    CKick* w = kick(2);
    b.presenter->mouseDown(CPoint(220, 20), kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.75f);
    b.presenter->mouseMove(CPoint(260, 60), kLButton);  // dragged away: still pressed, not reported again
    b.presenter->mouseUp(CPoint(260, 60), kLButton);
    EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.75f, 0.25f}));
    EXPECT_EQ(b.appels("IndiqueBoutons"), (std::vector<std::string>{"IndiqueBoutons(2,40)", "IndiqueBoutons(0,40)"}));
    // A right click reports 0.75 only, and the button stays pressed.
    b.oublie();
    b.presenter->click(CPoint(220, 20), kRButton);
    EXPECT_EQ(b.ecouteur.valeurs, std::vector<float>{0.75f});
    EXPECT_EQ(b.appels("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(8,40)"});
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.editeur.debuts, 2);
    // A press of either button on a button left pressed reports its release first, so that
    // every press is a rise of the value.
    b.oublie();
    b.presenter->click(CPoint(220, 20), kLButton);
    EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.25f, 0.75f, 0.25f}));
    b.oublie();
    b.presenter->click(CPoint(220, 20), kRButton);
    b.presenter->click(CPoint(220, 20), kRButton);
    EXPECT_EQ(b.ecouteur.valeurs, (std::vector<float>{0.75f, 0.25f, 0.75f}));
    EXPECT_TRUE(b.editeur.equilibre());
}

TEST_F(Interrupteurs, KickFramesExistForEveryStripAndValue) {
    struct Cas {
        int frames, invert;
        long relache, enfonce;
    };
    for (const Cas& c : {Cas{2, 0, 0, 1}, Cas{3, 0, 0, 2}, Cas{1, 0, 0, 0}, Cas{0, 0, 0, 0}, Cas{2, 1, 1, 0},
                         Cas{3, 1, 2, 0}, Cas{4, 0, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, invert " << c.invert);
        CKick* w = kick(c.frames, c.invert);
        for (float v : {-1.f, 0.f, 0.25f}) {
            w->MiseAJourComposant(kTag, v);
            EXPECT_EQ(w->image(), c.relache) << v;
        }
        for (float v : {0.75f, 0.9f, 7.f}) {
            w->MiseAJourComposant(kTag, v);
            EXPECT_EQ(w->image(), c.enfonce) << v;
        }
        b.frame->removeView(w);
    }
}

// ---------------------------------------------------------------------------------------
// Every widget (the fader's tests are in bouton_lineaire_test.cpp): a storm of random gestures (presses with any buttons, in and beside the
// widgets, drags, second presses on the widget during a drag, wheels) never ends an edit
// it did not begin, never nests one, and leaves none open once every button is up.

TEST_F(Interrupteurs, EditsBalanceOverARandomGestureStorm) {
    switchXPos(4, 1, 0);
    unSwitch(2, 0.25f);
    auto* s3 = new CSwitch(CRect(100, 40, 140, 60), &b.ecouteur, kTag + 1, 3, 20, 0, garde(bande(40, 20, 3)),
                           garde(bande(40, 20, 3, 30)), nullptr, nullptr, CPoint(1, 0), &b.facade,
                           CRect(100, 40, 140, 60), 1);
    b.frame->addView(s3);
    kick(2);
    auto* x2 = new CSwitchXPos(CRect(10, 60, 50, 80), &b.ecouteur, kTag + 2, 2, 20, 0, garde(bande(40, 20, 2)),
                               nullptr, CPoint(1, 0), &b.facade, 10, 20, 0, 1, b.frame, CRect(10, 60, 50, 80), 1);
    b.frame->addView(x2);
    CBitmap* piste = garde(bande(20, 90, 1));
    CBitmap* poignee = garde(bande(20, 10, 1, 50));
    auto* fader = new CBoutonLineaire(CRect(150, 0, 170, 90), &b.ecouteur, kTag + 3, 10, 80, poignee, piste,
                                      CPoint(0, 0), &b.facade, b.frame, 20.f, CRect(150, 0, 170, 90), 0);
    b.frame->addView(fader);

    std::mt19937 aleas(32);
    const long mots[] = {kLButton, kRButton, kMButton, kLButton | kShift, kCommandeGauche, kRButton | kControl,
                         kLButton | kControl | kApple, kLButton | kRButton, kShift};
    auto point = [&] {
        return CPoint(std::uniform_int_distribution<int>(0, 260)(aleas), std::uniform_int_distribution<int>(0, 90)(aleas));
    };
    auto mot = [&] { return mots[std::uniform_int_distribution<std::size_t>(0, std::size(mots) - 1)(aleas)]; };
    for (int geste = 0; geste < 3000; ++geste) {
        const long boutons = mot();
        const CPoint debut = point();
        b.presenter->mouseDown(debut, boutons);
        const int moves = std::uniform_int_distribution<int>(0, 6)(aleas);
        for (int i = 0; i < moves; ++i) {
            b.presenter->mouseMove(point(), boutons);
            ASSERT_EQ(b.editeur.finsSansDebut, 0);
        }
        if (aleas() % 5 == 0) {
            // A second button during the drag, over the same widget, that the widget takes
            // (a press that hands the capture to no view or to another is the frame's to end).
            const long seconds[] = {kLButton, kLButton | kShift, kLButton | kRButton};
            const long second = seconds[aleas() % 3];
            b.presenter->mouseDown(debut, second);
            b.presenter->mouseUp(point(), second);
        }
        if (aleas() % 7 == 0) b.presenter->wheel(point(), 1.f, mot());
        b.presenter->mouseUp(point(), boutons);
        ASSERT_TRUE(b.editeur.equilibre()) << "gesture " << geste;
        ASSERT_EQ(b.editeur.imbriquees, 0) << "gesture " << geste;
    }
    EXPECT_GT(b.editeur.debuts, 300);
    EXPECT_EQ(b.ecouteur.debuts, b.ecouteur.fins);
}

}  // namespace
