// The 2D pad built by the hub and played through the offscreen presenter against an effect
// that echoes what it is sent: where each element stands for its values in each range
// mode, what a drag sends (one event behind), the capacity, which element a press takes,
// frames, the locked fine drag with its quarter speed and how it ends, an element that
// fills the pad, copies, and edits that balance over a storm of gestures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classesGraphiques36/elements/Composant2D.h"
#include "tests/classesGraphiques36/pad_courbe_essai.h"

namespace {

using padcourbe::kEh;
using padcourbe::kEw;
using padcourbe::kH;
using padcourbe::kW;
using Log = std::vector<std::string>;

constexpr int kTag = 7;
constexpr int kX0 = 20, kY0 = 30;  // the pad's place in the frame

std::string texte(const CRect& r) {
    std::ostringstream out;
    out << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
    return out.str();
}

class Pad : public padcourbe::Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        pad = construit(kTag, 0);
        ASSERT_NE(pad, nullptr);
    }
    CComposant2D* construit(int tag, int descripteur) {
        return dynamic_cast<CComposant2D*>(hub->InitComposant2D(kX0, kY0, tag, descripteur, &journal, nullptr));
    }
    // A point of the pad in frame coordinates.
    static CPoint P(int x, int y) { return CPoint(kX0 + x, kY0 + y); }
    // An element of the test size, draggable, bound to (x, y), shown at (vx, vy).
    void element(int x, int y, float vx, float vy, int mode = 0, CComposant2D* sur = nullptr) {
        (sur ? sur : pad)->AddElement(hub->rouge, hub->rouge, x, y, -1, 1, 0, 1, mode);
        if (x >= 0) effet.valeurs[x] = vx;
        if (y >= 0) effet.valeurs[y] = vy;
    }
    // The values sent since the last forget().
    Log envois() const { return effet.envois(); }
    void oublie() {
        effet.journal.clear();
        journal.log.clear();
    }

    CComposant2D* pad = nullptr;
};

TEST_F(Pad, TheHubBuildsItFromItsDescriptor) {
    EXPECT_TRUE(pad->isTypeOf("CComposant2D"));
    EXPECT_TRUE(pad->isTypeOf("CControl"));
    EXPECT_FALSE(pad->isTypeOf("CAffichageCourbe"));
    EXPECT_EQ(texte(pad->getViewSize()), texte(CRect(kX0, kY0, kX0 + kW, kY0 + kH)));
    EXPECT_TRUE(pad->getTransparency());
    EXPECT_TRUE(frame->isChild(pad));
    EXPECT_EQ(pad->capacite(), 4);
    EXPECT_EQ(pad->nombreElements(), 0);
    EXPECT_EQ(pad->GetTagVST(), kTag);
    EXPECT_EQ(static_cast<CReceptionMiseAJourComposant*>(pad)->GetIndexVST(kX0 + 5, kY0 + 5), -1);
    // Registered under its tag: an update marks it for drawing and asks nothing of the effect.
    element(1, 2, 0.5f, 0.5f);
    image();
    effet.journal.clear();
    EXPECT_FALSE(pad->isDirty());
    hub->MiseAjourComposantGraphique(kTag, 0.25f);
    EXPECT_TRUE(pad->isDirty());
    EXPECT_TRUE(effet.journal.empty());
}

// Where an element of 20 x 10 stands (pad coordinates) for its values: travel 180 x 90 in
// mode 0, 80 in a half.
TEST_F(Pad, AnElementStandsWhereItsValuesAndRangeModeSay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Cas {
        const char* nom;
        int mode;
        float x, y;
        CRect attendu;
    };
    const Cas cas[] = {
        {"X 0, Y 1: the top left corner", 0, 0.f, 1.f, CRect(0, 0, 20, 10)},
        {"X 1, Y 0: the bottom right corner", 0, 1.f, 0.f, CRect(180, 90, 200, 100)},
        {"the middle", 0, 0.5f, 0.5f, CRect(90, 45, 110, 55)},
        {"X 0.25, Y 0.75: truncated", 0, 0.25f, 0.75f, CRect(45, 22, 65, 32)},
        {"left half, X 0: the left edge", 1, 0.f, 0.f, CRect(0, 90, 20, 100)},
        {"left half, X 1: the right edge at the middle", 1, 1.f, 0.f, CRect(80, 90, 100, 100)},
        {"right half, X 0: from the middle", 2, 0.f, 0.f, CRect(100, 90, 120, 100)},
        {"right half, X 1: the right edge", 2, 1.f, 0.f, CRect(180, 90, 200, 100)},
        {"another mode: the whole width", 7, 1.f, 0.f, CRect(180, 90, 200, 100)},
        {"values beyond 0..1 are held", 0, 1.5f, -2.f, CRect(180, 90, 200, 100)},
        {"what is not a number reads 0", 0, nan, nan, CRect(0, 90, 20, 100)},
    };
    int tag = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CComposant2D* p = construit(tag, 0);
        element(tag + 1, tag + 2, c.x, c.y, c.mode, p);
        image();
        EXPECT_EQ(texte(p->rectangleElement(0)), texte(c.attendu));
        tag += 10;
    }
}

// A drag step applies the point recorded at the event before it: the press applies the
// press point, each move the point of the move before, and the release nothing.
TEST_F(Pad, ADragLagsOneEventBehind) {
    element(1, 2, 0.5f, 0.5f);
    image();
    oublie();
    presenter->mouseDown(P(100, 50), kLButton);  // the element's centre: X 0.5, Y 0.5
    EXPECT_EQ(envois(), (Log{"setParameterAutomated(1,0.5)", "setParameterAutomated(2,0.5)"}));
    presenter->mouseMove(P(118, 50), kLButton);
    EXPECT_EQ(envois().size(), 2u);  // the press point again: nothing sent
    presenter->mouseMove(P(136, 41), kLButton);
    EXPECT_EQ(envois(), (Log{"setParameterAutomated(1,0.5)", "setParameterAutomated(2,0.5)",
                             "setParameterAutomated(1,0.6)", "setParameterAutomated(2,0.5)"}));
    presenter->mouseUp(P(136, 41), kLButton);
    EXPECT_EQ(envois().size(), 4u);
    // The picture follows the effect's echo, not the pointer.
    image();
    EXPECT_EQ(texte(pad->rectangleElement(0)), texte(CRect(108, 45, 128, 55)));
    EXPECT_EQ(effet.appels("IndiqueBoutons"), (Log{"IndiqueBoutons(2,7)", "IndiqueBoutons(0,7)"}));
}

// Dragged out of the pad, an element goes to the nearest end.
TEST_F(Pad, DraggedOutOfThePadTheValuesHoldAtTheEnds) {
    struct Cas {
        const char* nom;
        CPoint vers;
        float x, y;
    };
    const Cas cas[] = {
        {"above: Y 1", P(100, -60), 0.5f, 1.f},
        {"below: Y 0", P(100, 200), 0.5f, 0.f},
        {"left: X 0", P(-60, 50), 0.f, 0.5f},
        {"right: X 1", P(300, 50), 1.f, 0.5f},
        {"beyond the bottom right corner", P(300, 300), 1.f, 0.f},
    };
    element(1, 2, 0.5f, 0.5f);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        effet.valeurs[1] = effet.valeurs[2] = 0.5f;
        image();
        presenter->drag(P(100, 50), c.vers, kLButton);
        EXPECT_EQ(effet.valeurs[1], c.x);
        EXPECT_EQ(effet.valeurs[2], c.y);
    }
}

// Y index -1: the element stays on the bottom row, and only X is sent.
TEST_F(Pad, AnElementWithoutYStaysOnTheBottomRowAndSendsOnlyX) {
    element(1, -1, 0.25f, 0.f);
    image();
    EXPECT_EQ(texte(pad->rectangleElement(0)), texte(CRect(45, 90, 65, 100)));
    oublie();
    presenter->drag(P(55, 95), P(55 + 36, 20), kLButton);
    for (const std::string& e : envois()) EXPECT_TRUE(e.starts_with("setParameterAutomated(1,")) << e;
    EXPECT_FLOAT_EQ(effet.valeurs[1], 0.25f + 35.f / 180.f);
    // -1 is never asked for.
    EXPECT_EQ(std::count(effet.journal.begin(), effet.journal.end(), "getParameter(-1)"), 0);
}

// Capacity 4: three elements are drawn and moved; a fourth lands in the last slot and is
// neither drawn nor handled, nor is a fifth.
TEST_F(Pad, OnlyCapacityLessOneElementsAreUsed) {
    element(1, 2, 0.f, 1.f);  // top left
    element(3, 4, 1.f, 1.f);  // top right
    element(5, 6, 0.f, 0.f);  // bottom left
    EXPECT_EQ(pad->nombreElements(), 3);
    element(7, 8, 1.f, 0.f);  // would be bottom right
    EXPECT_EQ(pad->nombreElements(), 3);
    pad->AddElement(hub->vert, hub->vert, 9, 10, -1, 1, 0, 1, 0);
    EXPECT_EQ(pad->nombreElements(), 3);
    COffscreenContext& im = image();
    const CColor fond = im.getPixel(kX0 + 150, kY0 + 70);
    for (const CPoint& centre : {P(10, 5), P(190, 5), P(10, 95)}) EXPECT_NE(im.getPixel(centre.h, centre.v), fond);
    EXPECT_EQ(im.getPixel(kX0 + 190, kY0 + 95), fond);  // the fourth is not drawn
    // Each of the three moves, 18 pixels left or right of its place.
    const struct {
        CPoint depuis, vers;
        int index;
        float valeur;
    } drags[] = {
        {P(10, 5), P(28 + 1, 5), 1, 0.1f}, {P(190, 5), P(172 - 1, 5), 3, 0.9f}, {P(10, 95), P(28 + 1, 95), 5, 0.1f}};
    for (const auto& d : drags) {
        presenter->drag(d.depuis, d.vers, kLButton);
        EXPECT_FLOAT_EQ(effet.valeurs[d.index], d.valeur);
    }
    // Neither where the fourth would stand nor where it was placed (the middle) takes it.
    for (const CPoint& p : {P(190, 95), P(100, 50)}) {
        oublie();
        presenter->click(p, kLButton);
        EXPECT_EQ(pad->elementSaisi(), -1);
        EXPECT_TRUE(envois().empty());
    }
}

TEST_F(Pad, APadWithoutSlotsTakesNoElement) {
    CComposant2D* vide = construit(50, 1);
    ASSERT_NE(vide, nullptr);
    EXPECT_EQ(vide->capacite(), 0);
    vide->AddElement(hub->rouge, hub->rouge, 1, 2, -1, 1, 0, 1, 0);
    EXPECT_EQ(vide->nombreElements(), 0);
    image();
    presenter->click(P(100, 50), kLButton);
    EXPECT_TRUE(envois().empty());
}

// Two elements on one spot: the topmost (the higher index) is taken, but with the lock
// mode the first one hit.
TEST_F(Pad, APressTakesTheTopmostElementOrWithTheLockTheFirst) {
    element(1, 2, 0.5f, 0.5f);
    element(3, 4, 0.5f, 0.5f);
    for (int verrou : {0, 1}) {
        SCOPED_TRACE(verrou);
        pad->SetLockMouse(verrou);
        image();
        presenter->click(P(100, 50), kLButton);
        EXPECT_EQ(pad->elementSaisi(), verrou ? 0 : 1);
    }
}

// Inactive and fixed elements ignore the mouse; the active flag is set on the elements
// bound to exactly the pair given. Elements: top right, bottom right (the same X index),
// and bottom left, not draggable.
TEST_F(Pad, InactiveAndFixedElementsIgnoreTheMouse) {
    element(1, 2, 1.f, 1.f);
    element(1, -1, 1.f, 0.f);
    pad->AddElement(hub->rouge, hub->rouge, 3, 4, -1, 1, 0, 0, 0);
    effet.valeurs[3] = effet.valeurs[4] = 0.f;
    image();
    pad->ActifElement(1, 2, 0);  // the first only, not (1, -1)
    EXPECT_TRUE(pad->isDirty());
    image();
    struct Cas {
        CPoint ou;
        int saisi;
    };
    // The first is no longer drawn nor taken, the second (bound to (1, -1)) still moves,
    // the third never.
    for (const Cas& c : {Cas{P(190, 5), -1}, Cas{P(190, 95), 1}, Cas{P(10, 95), -1}}) {
        presenter->click(c.ou, kLButton);
        EXPECT_EQ(pad->elementSaisi(), c.saisi);
    }
    pad->ActifElement(1, 2, 1);
    image();
    presenter->click(P(190, 5), kLButton);
    EXPECT_EQ(pad->elementSaisi(), 0);
}

// Frame = int((frames - 1) x value), the value reversed when inverted.
TEST_F(Pad, AFrameParameterChoosesTheFrame) {
    struct Cas {
        float valeur;
        int inverse;
        int frame;
    };
    const Cas cas[] = {{0.5f, 0, 32}, {0.5f, 1, 32}, {0.25f, 0, 16}, {0.25f, 1, 48},
                       {0.f, 0, 0},   {1.f, 0, 64},  {3.f, 0, 64},   {1.f, 1, 0}};
    int tag = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.valeur) + (c.inverse ? " inverted" : ""));
        CComposant2D* p = construit(tag, 0);
        p->AddElement(hub->film, hub->film, tag + 1, tag + 2, tag + 3, 65, c.inverse, 1, 0);
        effet.valeurs[tag + 3] = c.valeur;
        EXPECT_EQ(p->frameElement(0), c.frame);
        tag += 10;
    }
    // Drawn: the frame's own colour (frame k lighter as k grows), the element 20 x 10.
    for (const auto& [valeur, vert] : {std::pair{0.f, 0.4 * 0.8}, std::pair{1.f, 0.8}}) {
        CComposant2D* p = construit(tag, 0);
        p->AddElement(hub->film, hub->film, -1, -1, tag + 3, 65, 0, 1, 0);
        effet.valeurs[tag + 3] = valeur;
        const CColor c = image().getPixel(kX0 + 10, kY0 + 95);
        EXPECT_NEAR(c.green, vert * 255, 2) << valeur;
        frame->removeView(p);
        tag += 10;
    }
}

// The locked fine drag, with its known numbers: a right-click on an element in the middle
// of its travel sends X = 0.125 and Y = 0.875 (the pointer's offset over four travels); the
// element then follows the pointer at a quarter of the speed through the release and the
// moves without a button, until the next right-click or Shift-click.
TEST_F(Pad, TheLockedFineDragMovesAtAQuarterOfTheSpeedUntilTheNextFinePress) {
    pad->SetLockMouse(1);
    element(1, 2, 0.5f, 0.5f);
    image();
    oublie();
    presenter->mouseDown(P(100, 50), kRButton);
    EXPECT_EQ(envois(), (Log{"setParameterAutomated(1,0.125)", "setParameterAutomated(2,0.875)"}));
    EXPECT_TRUE(pad->estCapture());
    // While captured the pad takes presses over five times its area around it.
    EXPECT_EQ(texte(pad->getMouseableArea()), texte(CRect(0, 0, kX0 + 3 * kW, kY0 + 3 * kH)));
    presenter->mouseUp(P(100, 50), kRButton);
    EXPECT_TRUE(pad->estCapture());
    EXPECT_EQ(envois().size(), 2u);
    // Moves without a button: one event behind, 36 pixels of the pointer move X by 0.05.
    presenter->mouseMove(P(136, 50), 0);
    presenter->mouseMove(P(172, 32), 0);
    EXPECT_EQ(envois(), (Log{"setParameterAutomated(1,0.125)", "setParameterAutomated(2,0.875)",
                             "setParameterAutomated(1,0.175)", "setParameterAutomated(2,0.875)"}));
    presenter->mouseMove(P(172, 41), 0);
    EXPECT_FLOAT_EQ(effet.valeurs[2], 1.f - 27.f / 360.f);
    // The host heard the edit begin at the press and not yet end.
    EXPECT_EQ(journal.ouvertsHote, 1);
    // A right-click beside the element ends the capture (and the edit, at its release).
    image();
    presenter->mouseDown(P(150, 90), kRButton);
    EXPECT_EQ(pad->elementSaisi(), -1);
    EXPECT_FALSE(pad->estCapture());
    EXPECT_EQ(texte(pad->getMouseableArea()), texte(pad->getViewSize()));
    presenter->mouseUp(P(150, 90), kRButton);
    EXPECT_EQ(journal.ouvertsHote, 0);
    const std::size_t avant = envois().size();
    presenter->mouseMove(P(120, 60), 0);
    presenter->mouseMove(P(130, 60), 0);
    EXPECT_EQ(envois().size(), avant);
}

// What the next press does to a capture: the fine presses beside the elements end it; a
// left press on the element drags it normally; a fine press on it captures it afresh; a
// left press beside takes nothing, and the element stops following.
TEST_F(Pad, TheNextPressDecidesTheCapture) {
    struct Cas {
        const char* nom;
        bool surElement;
        long mot;
        bool capture;
        bool suit;  // the element follows moves without a button afterwards
    };
    const Cas cas[] = {
        {"right-click beside", false, kRButton, false, false},
        {"Shift-click beside", false, kLButton | kShift, false, false},
        {"left click beside", false, kLButton, true, false},
        {"left click on it", true, kLButton, false, false},
        {"right-click on it", true, kRButton, true, true},
    };
    pad->SetLockMouse(1);
    element(1, 2, 0.5f, 0.5f);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        effet.valeurs[1] = effet.valeurs[2] = 0.5f;
        image();
        presenter->click(P(100, 50), kRButton);  // captured: now at X 0.125, Y 0.875
        ASSERT_TRUE(pad->estCapture());
        image();
        const CRect r = pad->rectangleElement(0);
        const CPoint ou = c.surElement ? P(static_cast<int>(r.left) + 10, static_cast<int>(r.top) + 5) : P(150, 90);
        presenter->click(ou, c.mot);
        EXPECT_EQ(pad->estCapture(), c.capture);
        EXPECT_EQ(journal.ouvertsHote, c.suit ? 1 : 0);
        oublie();
        presenter->mouseMove(P(60, 60), 0);
        presenter->mouseMove(P(70, 60), 0);
        EXPECT_EQ(!envois().empty(), c.suit);
        // Let go, for the next case.
        presenter->click(P(199, 99), kRButton);
        presenter->click(P(199, 99), kLButton);
        ASSERT_EQ(journal.ouvertsHote, 0);
    }
}

// An element as large as the pad has no travel: nothing divides by it, and no value is
// sent for an axis without travel.
TEST_F(Pad, AnAxisWithoutTravelIsNotDragged) {
    CBitmap* large = hub->garde(padcourbe::pion(kW, kEh, 1, 0.5, 0.5, 0.9));
    CBitmap* demi = hub->garde(padcourbe::pion(kW / 2, kEh, 1, 0.5, 0.5, 0.9));
    struct Cas {
        const char* nom;
        CBitmap* bitmap;
        int mode;
        Log envois;
    };
    const Cas cas[] = {
        {"fills the pad", hub->plein, 0, {}},
        {"as wide as the pad: Y only", large, 0, {"setParameterAutomated(2,0.5)", "setParameterAutomated(2,0.7)"}},
        {"as wide as its half: Y only", demi, 1, {"setParameterAutomated(2,0.5)", "setParameterAutomated(2,0.7)"}},
    };
    int tag = 100;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CComposant2D* p = construit(tag++, 0);
        p->AddElement(c.bitmap, c.bitmap, 1, 2, -1, 1, 0, 1, c.mode);
        effet.valeurs[1] = effet.valeurs[2] = 0.5f;
        image();
        oublie();
        const CRect r = p->rectangleElement(0);
        const CPoint centre = P(static_cast<int>(r.left + r.right) / 2, static_cast<int>(r.top + r.bottom) / 2);
        presenter->mouseDown(centre, kLButton);
        presenter->mouseMove(CPoint(centre.h + 30, centre.v - 18), kLButton);
        presenter->mouseMove(CPoint(centre.h + 40, centre.v - 18), kLButton);
        presenter->mouseUp(CPoint(centre.h + 40, centre.v - 18), kLButton);
        EXPECT_EQ(envois(), c.envois);
        frame->removeView(p);
    }
}

TEST_F(Pad, ACopyOwnsItsElements) {
    element(1, 2, 0.5f, 0.5f);
    pad->SetDrawRay(1, 2, 1);
    image();
    auto* copie = dynamic_cast<CComposant2D*>(pad->newCopy());
    ASSERT_NE(copie, nullptr);
    EXPECT_EQ(copie->nombreElements(), 1);
    EXPECT_FALSE(copie->isAttached());
    copie->ActifElement(1, 2, 0);
    presenter->click(P(100, 50), kLButton);
    EXPECT_EQ(pad->elementSaisi(), 0);  // the original's element is still active
    // The original goes; the copy lives on with its own elements, and draws.
    frame->removeView(pad);
    pad = nullptr;
    copie->ActifElement(1, 2, 1);
    COffscreenContext ailleurs(400, 300);
    copie->draw(&ailleurs);
    EXPECT_EQ(texte(copie->rectangleElement(0)), texte(CRect(90, 45, 110, 55)));
    EXPECT_NEAR(ailleurs.getPixel(kX0 + 100, kY0 + 50).red, 0.9 * 255, 2);  // the element
    EXPECT_NEAR(ailleurs.getPixel(kX0 + 150, kY0 + 70).red, 0.1 * 255, 2);  // the background
    copie->forget();
}

// A random storm of presses, moves (with and without buttons), releases and the lock mode
// turned on and off, with every button word: the host never hears an end without its
// begin, never two edits at once, and no edit stays open past a release that holds no
// captured element; every value sent is a number of 0..1.
TEST_F(Pad, EditsBalanceOverAGestureStorm) {
    element(1, 2, 0.3f, 0.6f);
    element(3, -1, 0.7f, 0.f);
    pad->SetDrawRay(3, -1, 1);
    std::mt19937 alea(33);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    const long mots[] = {kLButton, kRButton, kMButton, kLButton | kShift, kLButton | kControl, kShift, 0};
    bool presse = false;
    for (int i = 0; i < 6000; ++i) {
        const CPoint p = P(tire(240) - 20, tire(140) - 20);
        const long mot = mots[tire(7)];
        const std::size_t envoyes = effet.envois().size();
        const int ouverts = journal.ouvertsHote;
        switch (tire(8)) {
            case 0:
                if (!presse) presenter->mouseDown(p, mot ? mot : kLButton);
                presse = true;
                break;
            case 1:
                presenter->mouseUp(p, presse ? mot : 0);
                presse = false;
                if (!pad->estCapture() || pad->elementSaisi() < 0) {
                    ASSERT_EQ(journal.ouvertsHote, 0) << i;
                }
                break;
            case 2:
                pad->SetLockMouse(tire(2));
                break;
            case 3:
                image();
                break;
            default:
                presenter->mouseMove(p, presse ? mot : mot & kShift);
                break;
        }
        // Values are sent within an edit (which may end with the event that sends them).
        if (effet.envois().size() != envoyes) {
            ASSERT_TRUE(ouverts == 1 || journal.ouvertsHote == 1) << i;
        }
        ASSERT_FALSE(journal.finSansDebut) << i;
        ASSERT_GE(journal.ouvertsHote, 0);
        ASSERT_LE(journal.ouvertsHote, 1) << i;
    }
    for (const auto& [index, valeur] : effet.valeurs) {
        EXPECT_TRUE(valeur >= 0.f && valeur <= 1.f) << index << " " << valeur;
    }
    // Let go, and end a capture with a fine click where no element stands.
    presenter->mouseUp(P(0, 0), 0);
    image();
    CPoint libre = P(0, 0);
    for (int x = 0; x < kW; x += 5)
        for (int y = 0; y < kH; y += 5) {
            bool occupe = false;
            for (int e = 0; e < 2; ++e) {
                const CRect r = pad->rectangleElement(e);
                occupe = occupe || (x >= r.left - 1 && x <= r.right && y >= r.top && y <= r.bottom + 1);
            }
            if (!occupe) libre = P(x, y);
        }
    presenter->click(libre, kRButton);
    EXPECT_FALSE(pad->estCapture());
    EXPECT_EQ(journal.ouvertsHote, 0);
    EXPECT_EQ(journal.ouvertsEcouteur, 0);
    EXPECT_GT(std::count(journal.log.begin(), journal.log.end(), "host begin 7"), 100);
}

}  // namespace
