// The curve display built by the hub and played through the offscreen presenter: its ten
// integers, copies in and out, the press's trigger rules, dragged and quantised values, the
// layout of each zoom, addressing by pair and velocity mode, checked partner and row
// numbers, what it draws (step lines, the current step, bars with their ties and greyed
// rests), its skins, hiding, and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classesGraphiques36/elements/AffichageCourbe.h"
#include "tests/classesGraphiques36/pad_courbe_essai.h"

namespace {

using namespace padcourbe;
using Log = std::vector<std::string>;

constexpr int kTag = 80;
constexpr int kX0 = 10, kY0 = 20;                  // the display's place in the frame
constexpr int kOx = kX0 + kMarge1, kOy = kY0 + 3;  // the plot's origin at zoom 1
constexpr int kRetrait = 2, kHauteur = kCh - 10;   // zoom 1: the inset, the plot's height

class Courbe : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        courbe = dynamic_cast<CAffichageCourbe*>(hub->InitAffichageCourbe(kX0, kY0, kTag, 0, &journal, nullptr));
        ASSERT_NE(courbe, nullptr);
    }
    // n steps in use (curve 0 zeroed).
    void utilise(CAffichageCourbe* c, int n) {
        const std::vector<float> zeros(static_cast<std::size_t>(n), 0.f);
        c->MiseAJourCourbe(0, zeros.data(), n);
    }
    // At zoom 1 with 16 steps (10 pixels each): the middle of step s at value v.
    static CPoint point(int s, float v) {
        return CPoint(kOx + 10 * s + 5, kOy + kRetrait + static_cast<int>(kHauteur * (1.f - v)));
    }
    void trigg(int rang, int pas, float valeur) {
        std::vector<float> t(kPasCourbe);
        courbe->ExtractionTrigg(rang, t.data(), kPasCourbe);
        t[static_cast<std::size_t>(pas)] = valeur;
        courbe->MiseAJourTrigg(rang, t.data(), 16);
    }
    void valeur(int k, int pas, float v) {
        std::vector<float> c(kPasCourbe);
        courbe->ExtractionCourbe(k, c.data(), kPasCourbe);
        c[static_cast<std::size_t>(pas)] = v;
        courbe->MiseAJourCourbe(k, c.data(), 16);
    }

    CAffichageCourbe* courbe = nullptr;
};

TEST_F(Courbe, TheHubBuildsItFromItsDescriptor) {
    EXPECT_TRUE(courbe->isTypeOf("CAffichageCourbe"));
    EXPECT_TRUE(courbe->isTypeOf("CControl"));
    EXPECT_FALSE(courbe->isTypeOf("CComposant2D"));
    EXPECT_EQ(courbe->getViewSize(), CRect(kX0, kY0, kX0 + kCw, kY0 + kCh));
    EXPECT_TRUE(courbe->getTransparency());
    EXPECT_EQ(courbe->getBackground(), hub->courbe1);
    EXPECT_EQ(hub->courbe1->getTransparentColor(), (CColor{0, 255, 0, 0}));  // the descriptor's key
    EXPECT_EQ(courbe->GetTagVST(), kTag);
    EXPECT_EQ(static_cast<CReceptionMiseAJourComposant*>(courbe)->GetIndexVST(kX0 + 5, kY0 + 5), -1);
    // 64 steps, 4 curves (curve 0 shown, the others not), 2 trigger rows, nothing edited.
    std::vector<float> v(100, 0.5f);
    courbe->MiseAJourCourbe(3, v.data(), 100);
    EXPECT_EQ(courbe->pasUtilises(), kPasCourbe);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(courbe->courbeAffichee(k), k == 0) << k;
    courbe->MiseAJourTrigg(1, v.data(), 10);
    EXPECT_EQ(courbe->pasUtilises(), 10);
    courbe->MiseAJourTrigg(2, v.data(), 20);
    EXPECT_EQ(courbe->pasUtilises(), 10);
    EXPECT_EQ(courbe->courbeEditee(), -1);
    EXPECT_EQ(courbe->zoom(), 1);
    // Registered under its tag: an update redraws it, asking nothing of the effect.
    image();
    effet.journal.clear();
    hub->MiseAjourComposantGraphique(kTag, 0.5f);
    EXPECT_FALSE(presenter->pendingArea().isEmpty());
    EXPECT_TRUE(effet.journal.empty());
}

// Copies in and out: min(n, steps) values, which become the used steps; numbers beyond
// the counts and null buffers are ignored.
TEST_F(Courbe, CopiesAreHeldToTheCapacityAndTheCounts) {
    std::vector<float> dedans(100);
    for (std::size_t i = 0; i < dedans.size(); ++i) dedans[i] = static_cast<float>(i) / 100.f;
    struct Cas {
        const char* nom;
        int courbe, n;
        int utilises;  // after the copy in
    };
    const Cas cas[] = {
        {"ten values", 1, 10, 10},      {"more than the capacity", 2, 100, 64}, {"a negative count", 0, -3, 0},
        {"curve 4: ignored", 4, 12, 7}, {"curve -1: ignored", -1, 12, 7},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        utilise(courbe, 7);
        courbe->MiseAJourCourbe(c.courbe, dedans.data(), c.n);
        EXPECT_EQ(courbe->pasUtilises(), c.utilises);
        std::vector<float> dehors(100, -1.f);
        if (c.courbe >= 0 && c.courbe < kCourbes) {
            courbe->ExtractionCourbe(c.courbe, dehors.data(), 100);
            EXPECT_EQ(courbe->pasUtilises(), 64);  // an extraction sets the used steps too
            for (int i = 0; i < c.utilises; ++i)
                EXPECT_EQ(dehors[static_cast<std::size_t>(i)], dedans[static_cast<std::size_t>(i)]);
            EXPECT_EQ(dehors[64], -1.f);  // nothing beyond the capacity
        }
    }
    courbe->MiseAJourCourbe(0, nullptr, 5);
    courbe->ExtractionTrigg(0, nullptr, 5);
    courbe->ExtractionTrigg(2, dedans.data(), 5);
    EXPECT_EQ(courbe->pasUtilises(), 7);
}

// A press on step 3 of curve 0 (row 0, partner curve 1), its trigger and the partner's
// value there as they were: what each gesture leaves. The curve takes the pointer's value.
TEST_F(Courbe, APressSetsTheTriggerOfItsStep) {
    struct Cas {
        const char* nom;
        long mot;
        float avant, apres;
        float partenaire;  // was 0.2
    };
    const Cas cas[] = {
        {"left on an empty step: a note", kLButton, 0.f, 1.f, 0.5f},
        {"left on a note: kept", kLButton, 1.f, 1.f, 0.2f},
        {"left on a tie: kept", kLButton, 0.5f, 0.5f, 0.2f},
        {"Command on an empty step: a tie", kLButton | kControl, 0.f, 0.5f, 0.5f},
        {"Command on a note: a tie", kLButton | kControl, 1.f, 0.5f, 0.2f},
        {"right button on a note: emptied", kRButton, 1.f, 0.f, 0.2f},
        {"Shift on a tie: emptied", kLButton | kShift, 0.5f, 0.f, 0.2f},
        {"right button on an empty step: stays empty", kRButton, 0.f, 0.f, 0.2f},
    };
    courbe->SelectEdit(0);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        utilise(courbe, 16);
        trigg(0, 3, c.avant);
        valeur(1, 3, 0.2f);
        effet.journal.clear();
        journal.log.clear();
        presenter->click(point(3, 0.75f), c.mot);
        EXPECT_EQ(courbe->valeurTrigg(0, 3), c.apres);
        EXPECT_EQ(courbe->valeurCourbe(1, 3), c.partenaire);
        EXPECT_EQ(courbe->valeurCourbe(0, 3), 0.75f);
        EXPECT_EQ(courbe->valeurTrigg(1, 3), 0.f);  // the other row is not touched
        EXPECT_EQ(effet.appels("IndiqueBoutons"),
                  (Log{"IndiqueBoutons(" + std::to_string(c.mot) + ",80)", "IndiqueBoutons(0,80)"}));
        EXPECT_EQ(journal.log, (Log{"changed 0.750000"}));  // the listener; no edit with the host
    }
}

// A drag stays on the pressed step; values are held to 0..1.
TEST_F(Courbe, ADragChangesThePressedStepOnly) {
    courbe->SelectEdit(0);
    utilise(courbe, 16);
    presenter->mouseDown(point(3, 0.75f), kLButton);
    struct Cas {
        CPoint ou;
        float attendu;
    };
    for (const Cas& c : {Cas{CPoint(point(9, 0).h, kOy + kRetrait), 1.f}, Cas{point(0, 0.f), 0.f},
                         Cas{CPoint(100, 0), 1.f}, Cas{CPoint(100, 250), 0.f}, Cas{point(3, 0.25f), 0.25f}}) {
        presenter->mouseMove(c.ou, kLButton);
        EXPECT_EQ(courbe->valeurCourbe(0, 3), c.attendu);
    }
    presenter->mouseUp(point(3, 0.25f), kLButton);
    for (int s = 0; s < 16; ++s) EXPECT_EQ(courbe->valeurCourbe(0, s), s == 3 ? 0.25f : 0.f) << s;
    for (const std::string& l : journal.log) EXPECT_FALSE(l.starts_with("host")) << l;
}

// Alt at the press or at the move before quantises to 96ths.
TEST_F(Courbe, WithAltValuesFallOnNinetySixths) {
    courbe->SelectEdit(0);
    utilise(courbe, 16);
    struct Pas {
        int y;  // v = 1 - (y - 25) / 100
        long mot;
        float attendu;
    };
    const Pas pas[] = {
        {58, kLButton | kAlt, 64.f / 96.f},  // 0.67, at the press
        {59, kLButton, 63.f / 96.f},         // 0.66: Alt was held at the event before
        {60, kLButton, 0.65f},
        {61, kLButton | kAlt, 0.64f},  // Alt now counts from the next move
        {62, kLButton, 60.f / 96.f},   // 0.63
    };
    presenter->mouseDown(CPoint(point(3, 0).h, pas[0].y), pas[0].mot);
    EXPECT_FLOAT_EQ(courbe->valeurCourbe(0, 3), pas[0].attendu);
    for (std::size_t i = 1; i < std::size(pas); ++i) {
        presenter->mouseMove(CPoint(point(3, 0).h, pas[i].y), pas[i].mot);
        EXPECT_FLOAT_EQ(courbe->valeurCourbe(0, 3), pas[i].attendu) << pas[i].y;
    }
    presenter->mouseUp(CPoint(point(3, 0).h, 62), kLButton);
}

TEST_F(Courbe, APressWithoutAnEditedCurveOrBeyondTheStepsChangesNothing) {
    utilise(courbe, 16);
    presenter->click(point(3, 0.75f), kLButton);
    EXPECT_EQ(courbe->valeurTrigg(0, 3), 0.f);
    EXPECT_EQ(courbe->valeurCourbe(0, 3), 0.f);
    EXPECT_EQ(effet.appels("IndiqueBoutons"), (Log{"IndiqueBoutons(0,80)"}));  // the release alone
    courbe->SelectEdit(0);
    // Step 16, past the plot's right edge, is beyond the 16 in use but within the capacity
    // of 64: taken.
    const int y = point(0, 0.75f).v;
    presenter->click(CPoint(kOx + 163, y), kLButton);
    EXPECT_EQ(courbe->valeurTrigg(0, 16), 1.f);
    EXPECT_EQ(courbe->valeurCourbe(0, 16), 0.75f);
    // With all 64 in use (2.5 pixels a step), x = 162 from the plot's edge is step 64: none;
    // and no step lies left of the plot.
    utilise(courbe, 64);
    std::vector<float> avant(64), apres(64), triggAvant(64), triggApres(64);
    courbe->ExtractionCourbe(0, avant.data(), 64);
    courbe->ExtractionTrigg(0, triggAvant.data(), 64);
    presenter->click(CPoint(kOx + 162, y), kLButton);
    presenter->click(CPoint(kOx - 15, y), kLButton);
    courbe->ExtractionCourbe(0, apres.data(), 64);
    courbe->ExtractionTrigg(0, triggApres.data(), 64);
    EXPECT_EQ(avant, apres);
    EXPECT_EQ(triggAvant, triggApres);
}

// No step in use: nothing is drawn, and a press falls on steps of 10 pixels (no width is
// divided by the 0 steps).
TEST_F(Courbe, WithNoStepInUseNothingIsDrawnAndAPressTakesTenPixelSteps) {
    const CColor noir = image().getPixel(kX0 + 50, kY0 + 50);
    EXPECT_EQ(noir, kBlackCColor);  // the presenter's background: the display drew nothing
    courbe->SelectEdit(0);
    presenter->click(CPoint(kOx + 35, point(0, 0.75f).v), kLButton);
    EXPECT_EQ(courbe->largeurPas(), 10.f);
    EXPECT_EQ(courbe->valeurTrigg(0, 3), 1.f);
    EXPECT_EQ(courbe->valeurCourbe(0, 3), 0.75f);
    utilise(courbe, 16);
    EXPECT_NE(image().getPixel(kX0 + 50, kY0 + 50), kBlackCColor);
}

// Each zoom's layout, read through a press on step 3 (plots 160 wide, 10 pixels a step):
// the origin, the inset, the plot's height and the scroll of the taller background.
TEST_F(Courbe, EachZoomLaysOutItsPlot) {
    struct Cas {
        const char* nom;
        int mode;
        float decalage;
        int zoom;
        int x0, y;  // the plot's left edge, the pointer's y
        float valeur;
    };
    const Cas cas[] = {
        {"mode 4: zoom 1", 4, 0.3f, 1, kOx, 50, 0.75f},
        {"mode 3: zoom 1", 3, 0.3f, 1, kOx, 50, 0.75f},
        {"mode 2, offset 1: no scroll", 2, 1.f, 2, kX0 + kMarge2, 83, 1.f - 50.f / 200.f},
        {"mode 2, offset 0: scrolled by 111", 2, 0.f, 2, kX0 + kMarge2, 83, 1.f - 161.f / 200.f},
        {"mode 1, offset 1: zoom 4", 1, 1.f, 4, kX0 + kMarge4, 117, 1.f - 80.f / 400.f},
        {"mode 1, offset 0.5: scrolled by 157.5", 1, 0.5f, 4, kX0 + kMarge4, 117, 1.f - 237.5f / 400.f},
    };
    courbe->setImageBouton(1, hub->courbe2);
    courbe->setImageBouton(2, hub->courbe4);
    courbe->setImageBouton(2, nullptr);  // ignored
    courbe->SelectEdit(0);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        utilise(courbe, 16);
        courbe->SelectZoomOctave(c.mode, c.decalage);
        EXPECT_EQ(courbe->zoom(), c.zoom);
        presenter->click(CPoint(c.x0 + 35, c.y), kLButton);
        EXPECT_EQ(courbe->valeurTrigg(0, 3), 1.f);
        EXPECT_NEAR(courbe->valeurCourbe(0, 3), c.valeur, 1e-5f);
        EXPECT_EQ(courbe->largeurPas(), 10.f);
        trigg(0, 3, 0.f);
    }
    // A zoom without its background is laid out as zoom 1.
    auto* nue = dynamic_cast<CAffichageCourbe*>(hub->InitAffichageCourbe(kX0, kY0, kTag + 1, 0, &journal, nullptr));
    ASSERT_NE(nue, nullptr);
    utilise(nue, 16);
    nue->SelectEdit(0);
    nue->SelectZoomOctave(2, 0.f);
    presenter->click(point(3, 0.75f), kLButton);
    EXPECT_EQ(nue->valeurCourbe(0, 3), 0.75f);
    image();  // and drawn so
}

// Addressing: with pairs on, row r and the velocity mode name curve 2r + mode; off, a
// number is the curve. The edited curve is at most the last.
TEST_F(Courbe, CurvesAreAddressedByPairUnlessPairsAreOff) {
    struct Cas {
        const char* nom;
        int paires;  // DisableSelectVelocite's flag
        int velocite;
        int nombre;
        int edite;
    };
    const Cas cas[] = {
        {"row 1: curve 2", 0, 0, 1, 2},        {"row 1, velocity: curve 3", 0, 1, 1, 3},
        {"row 5: the last curve", 0, 0, 5, 3}, {"row -1: none", 0, 0, -1, -1},
        {"pairs off: curve 1", 1, 0, 1, 1},    {"pairs off, 9: the last", 1, 0, 9, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        courbe->DisableSelectVelocite(0);
        courbe->SelectVelocite(c.velocite);
        courbe->DisableSelectVelocite(c.paires);
        courbe->SelectEdit(c.nombre);
        EXPECT_EQ(courbe->courbeEditee(), c.edite);
        courbe->DisableSelectVelocite(0);
        courbe->SelectVelocite(0);
    }
    // Shown and hidden by number; beyond the count, ignored.
    courbe->SelectCourbe(1, 1);
    courbe->SelectCourbe(4, 1);
    courbe->SelectCourbe(0, 0);
    for (int k = 0; k < kCourbes; ++k) EXPECT_EQ(courbe->courbeAffichee(k), k == 2) << k;
}

// A known case: rows 0 and 1 shown on their value curves, curve 2 edited; velocity mode
// shows their velocity curves instead and edits curve 3. With pairs off it does nothing.
TEST_F(Courbe, TheVelocityModeMovesEachRowToItsOtherCurve) {
    courbe->SelectCourbe(1, 1);
    courbe->SelectEdit(1);
    ASSERT_EQ(courbe->courbeEditee(), 2);
    courbe->SelectVelocite(1);
    for (int k = 0; k < kCourbes; ++k) EXPECT_EQ(courbe->courbeAffichee(k), k == 1 || k == 3) << k;
    EXPECT_EQ(courbe->courbeEditee(), 3);
    courbe->SelectVelocite(1);  // the same mode: nothing moves
    EXPECT_EQ(courbe->courbeEditee(), 3);
    courbe->SelectVelocite(0);
    for (int k = 0; k < kCourbes; ++k) EXPECT_EQ(courbe->courbeAffichee(k), k == 0 || k == 2) << k;
    EXPECT_EQ(courbe->courbeEditee(), 2);
    courbe->DisableSelectVelocite(1);
    courbe->SelectVelocite(1);
    EXPECT_EQ(courbe->courbeEditee(), 2);
    EXPECT_TRUE(courbe->courbeAffichee(0));
}

// Three curves and one trigger row: the edited curve's partner and row may not exist. The
// press edits the curve and leaves the rest alone; drawing a curve whose row is missing
// draws no bars.
TEST_F(Courbe, APartnerOrRowThatDoesNotExistIsLeftAlone) {
    auto* c = new CAffichageCourbe(CRect(kX0, kY0, kX0 + kCw, kY0 + kCh), &journal, 90, &facade, 16, 3, 1, kMarge1,
                                   kMarge2, kMarge4, 2, 2, 3, 10, hub->courbe1);
    frame->addView(c);
    std::vector<float> zeros(16, 0.f);
    c->MiseAJourCourbe(0, zeros.data(), 16);
    for (int paires : {0, 1}) {
        SCOPED_TRACE(paires ? "pairs off" : "pairs on");
        c->DisableSelectVelocite(paires);
        c->SelectEdit(paires ? 2 : 1);  // curve 2: partner 3 and row 1 do not exist
        ASSERT_EQ(c->courbeEditee(), 2);
        for (long mot : {long{kLButton}, kLButton | kControl, long{kRButton}}) {
            presenter->click(point(3, 0.75f), mot);
            EXPECT_EQ(c->valeurCourbe(2, 3), 0.75f);
            EXPECT_EQ(c->valeurTrigg(0, 3), 0.f);
            for (int k = 0; k < 2; ++k) EXPECT_EQ(c->valeurCourbe(k, 3), 0.f);
        }
        c->SelectCourbe(paires ? 2 : 1, 1);
        image();
    }
}

// What is drawn, at zoom 1 (the plot from x = 30, rows 23 to 123).
TEST_F(Courbe, StepLinesAreDarkerEveryFourthAndDoubledEverySixteenth) {
    using courbe::kCouleurNoirClair;
    using courbe::kCouleurNoirMoyen;
    const CColor fond = [&] {
        utilise(courbe, 1);
        return image().getPixel(kOx + 45, kOy + 7);
    }();
    struct Cas {
        int utilises;
        std::vector<std::pair<int, CColor>> colonnes;  // x from the plot's left edge
    };
    const Cas cas[] = {
        {16,
         {{0, kCouleurNoirClair},
          {10, kCouleurNoirClair},
          {15, fond},
          {40, kCouleurNoirMoyen},
          {80, kCouleurNoirMoyen},
          {90, kCouleurNoirClair},
          {120, kCouleurNoirMoyen},
          {150, kCouleurNoirClair}}},
        {32, {{79, fond}, {80, kCouleurNoirMoyen}, {81, kCouleurNoirMoyen}, {82, fond}, {85, kCouleurNoirClair}}},
        {64,
         {{78, kCouleurNoirClair},
          {79, kCouleurNoirMoyen},
          {80, kCouleurNoirMoyen},
          {81, kCouleurNoirMoyen},
          {82, fond},
          {83, kCouleurNoirClair}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.utilises);
        utilise(courbe, c.utilises);
        COffscreenContext& im = image();
        for (const auto& [x, couleur] : c.colonnes) EXPECT_EQ(im.getPixel(kOx + x, kOy + 7), couleur) << x;
    }
}

TEST_F(Courbe, TheCurrentStepIsMarkedAlongTheBottom) {
    utilise(courbe, 16);
    courbe->MiseAJourTimeSlotCourant(5);
    COffscreenContext& im = image();
    const int bas = kY0 + kCh;
    for (int y : {bas - 2, bas - 1}) {
        EXPECT_EQ(im.getPixel(kOx + 51, y), kWhiteCColor);
        EXPECT_EQ(im.getPixel(kOx + 60, y), kWhiteCColor);
        EXPECT_NE(im.getPixel(kOx + 50, y), kWhiteCColor);
        EXPECT_NE(im.getPixel(kOx + 61, y), kWhiteCColor);
    }
    EXPECT_NE(im.getPixel(kOx + 55, bas - 3), kWhiteCColor);
}

// Bars of half a step (length 0.5): a note before a tie runs over its whole step; before
// silence or another note it runs its length, and the rest of the step is greyed.
TEST_F(Courbe, BarsRunTheirLengthOrTheWholeStepBeforeATie) {
    utilise(courbe, 16);
    courbe->SetTemps(0, 0.5f);
    for (int s : {2, 5, 7, 8}) valeur(0, s, 0.5f);
    for (const auto& [s, t] : {std::pair{2, 1.f}, {3, 0.5f}, {5, 1.f}, {7, 1.f}, {8, 1.f}}) trigg(0, s, t);
    COffscreenContext& im = image();
    const int y = kOy + kRetrait + 50 - 1;  // the bar's upper row, value 0.5
    const CColor fond = im.getPixel(kOx + 45, y);
    const CColor c1 = courbe::kCouleur1;
    // The greyed colour (alpha 100) over the background.
    const auto gris = [&](int dessous, int dessus) { return dessous + (dessus - dessous) * courbe::kAlphaGrise / 255; };
    struct Cas {
        const char* nom;
        int pas;
        int plein;   // the last coloured column of the step, from its left edge
        bool grise;  // the rest greyed
    };
    for (const Cas& c :
         {Cas{"before a tie", 2, 9, false}, Cas{"before silence", 5, 4, true}, Cas{"before a note", 7, 4, true}}) {
        SCOPED_TRACE(c.nom);
        const int x = kOx + 10 * c.pas;
        EXPECT_EQ(im.getPixel(x + 1, y), c1);
        EXPECT_EQ(im.getPixel(x + c.plein, y), c1);
        if (c.grise) {
            EXPECT_NEAR(im.getPixel(x + 7, y).red, gris(fond.red, c1.red), 3);
            EXPECT_NEAR(im.getPixel(x + 7, y).green, gris(fond.green, c1.green), 3);
            EXPECT_NEAR(im.getPixel(x + 7, y).blue, gris(fond.blue, c1.blue), 3);
        }
        EXPECT_EQ(im.getPixel(x + c.plein, y + 2), im.getPixel(kOx + 45, y + 2));  // two rows only
    }
    // The legend: two rows of curve 0's colour at (2, 2) of the display, 10 long.
    EXPECT_EQ(im.getPixel(kX0 + 2, kY0 + 2), c1);
    EXPECT_EQ(im.getPixel(kX0 + 12, kY0 + 3), c1);
    EXPECT_NE(im.getPixel(kX0 + 13, kY0 + 3), c1);
}

TEST_F(Courbe, SkinsAndHidingGoThroughTheHub) {
    courbe->setImageBouton(1, hub->courbe2);
    utilise(courbe, 16);
    hub->ChangementTypeComposantGraphique(kTag, 1);
    image();
    EXPECT_EQ(courbe->getBackground(), hub->courbe2);
    hub->ChangementTypeComposantGraphique(kTag, 2);  // no background of zoom 4: kept
    image();
    EXPECT_EQ(courbe->getBackground(), hub->courbe2);
    hub->ChangementTypeComposantGraphique(kTag, 0);
    image();
    EXPECT_EQ(courbe->getBackground(), hub->courbe1);

    hub->AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(courbe->isShown());
    EXPECT_FALSE(frame->isChild(courbe));
    EXPECT_TRUE(frame->isChild(courbe, true));  // kept in the window, out of sight
    courbe->SelectEdit(0);
    presenter->click(point(3, 0.75f), kLButton);
    EXPECT_EQ(courbe->valeurTrigg(0, 3), 0.f);
    hub->AddRemoveComposant(kTag, 1);
    hub->AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(frame->isChild(courbe));
    presenter->click(point(3, 0.75f), kLButton);
    EXPECT_EQ(courbe->valeurTrigg(0, 3), 1.f);
}

TEST_F(Courbe, ACopyOwnsItsCurves) {
    utilise(courbe, 16);
    valeur(0, 4, 0.5f);
    auto* copie = dynamic_cast<CAffichageCourbe*>(courbe->newCopy());
    ASSERT_NE(copie, nullptr);
    EXPECT_FALSE(copie->isAttached());
    EXPECT_EQ(copie->valeurCourbe(0, 4), 0.5f);
    std::vector<float> uns(16, 1.f);
    copie->MiseAJourCourbe(0, uns.data(), 16);
    EXPECT_EQ(courbe->valeurCourbe(0, 4), 0.5f);
    frame->removeView(courbe);
    courbe = nullptr;
    EXPECT_EQ(copie->valeurCourbe(0, 4), 1.f);
    copie->AddRemoveComposant(kTag, 0);  // not shown anywhere: nothing to do
    copie->forget();
}

}  // namespace
