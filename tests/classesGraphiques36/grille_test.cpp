// The mask grid (CAffichageGrid) against an effect that echoes its values to the editor:
// the layout read from the parameters, the zoom and the time grid, the hover regions and
// their priority, and a session of presses and drags through the offscreen presenter
// whose every write is checked to the exact value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "tests/classesGraphiques36/grille_essai.h"

namespace {

using namespace grille;
using Ecritures = std::vector<Ecriture>;

// A value as the grid writes it: pixels over the width.
float px(int x) { return static_cast<float>(x) / static_cast<float>(kW); }
// A level centre from its value (the layout's formula, with H - 6 = 120).
int centre(float v) { return static_cast<int>(120.f * v + 0.5f) + 3; }

class Grille : public ::testing::Test, public Scene {
protected:
    // Draws what is pending, as the window's idle does.
    void montre() {
        banc.presenter->idle();
        banc.presenter->update();
    }
    void hover(int x, int y) { move(x, y, 0); }
    // A press, the writes it made, and its release.
    Ecritures presse(int x, int y, long b = kLButton) {
        hover(x, y);
        oublie();
        down(x, y, b);
        Ecritures e = effet.ecritures;
        up(x, y, b);
        return e;
    }
};

TEST_F(Grille, LaysOutEachLocatorFromItsParameters) {
    struct Cas {
        const char* nom;
        float n1, n2;
        CRect barre1, barre2;
        bool proches;
    };
    // Locator 0 from 0.25 to 0.5: x 120 to 240, handles of 6, the body from 126 to 234.
    const Cas cas[] = {
        {"levels apart", 0.f, 1.f, CRect(126, 0, 234, 6), CRect(126, 120, 234, 126), false},
        {"2 px apart: side by side", 0.5f, 62.f / 120.f, CRect(126, 60, 180, 66), CRect(180, 62, 234, 68), true},
        {"3 px apart: whole width", 0.5f, 63.f / 120.f, CRect(126, 60, 234, 66), CRect(126, 63, 234, 69), false},
        {"equal", 0.25f, 0.25f, CRect(126, 30, 180, 36), CRect(180, 30, 234, 36), true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        locator(0, 0.25f, 0.5f, c.n1, c.n2);
        montre();
        ASSERT_TRUE(grid->estActif(0));
        EXPECT_EQ(grid->rectIn(0), CRect(120, 0, 126, kH));
        EXPECT_EQ(grid->rectOut(0), CRect(234, 0, 240, kH));
        EXPECT_EQ(grid->rectCorps(0), CRect(126, 0, 234, kH));
        EXPECT_EQ(grid->rectNiveau1(0), c.barre1);
        EXPECT_EQ(grid->rectNiveau2(0), c.barre2);
        EXPECT_EQ(grid->niveauxProches(0), c.proches);
    }
}

TEST_F(Grille, OneLevelBarsAreNeverSplit) {
    Scene une(false);
    une.locator(0, 0.25f, 0.5f, 0.5f, 0.5f);
    une.grid->appliqueMiseAJour();
    EXPECT_FALSE(une.grid->deuxNiveaux());
    EXPECT_FALSE(une.grid->niveauxProches(0));
    EXPECT_EQ(une.grid->rectNiveau1(0), CRect(126, 60, 234, 66));
}

TEST_F(Grille, OnAndSelectionAreAboveOneHalf) {
    locator(0, 0.25f, 0.5f);
    const struct {
        float on, select;
        bool actif, choisi;
    } cas[] = {{0.5f, 0.5f, false, false}, {0.51f, 0.5f, true, false}, {0.51f, 0.51f, true, true}, {1.f, 1.f, true, true}};
    for (const auto& c : cas) {
        effet.pose(kSelect, c.select);
        effet.pose(kOn, c.on);
        montre();
        EXPECT_EQ(grid->estActif(0), c.actif) << c.on;
        if (c.actif) {
            EXPECT_EQ(grid->estSelectionne(0), c.choisi) << c.select;
        }
    }
    // An inactive locator keeps its place and is neither hovered nor pressed.
    effet.pose(kOn, 0.f);
    montre();
    hover(180, 30);
    EXPECT_EQ(grid->locatorSurvole(), -1);
}

TEST_F(Grille, BindsUpToItsCapacityTheLastCallSettingTheLevels) {
    EXPECT_EQ(grid->capacite(), 16);
    EXPECT_EQ(grid->nombre(), 16);
    EXPECT_TRUE(grid->deuxNiveaux());
    grid->AddElement(1, 2, 3, 4, 5, -1);  // beyond the capacity: nothing, not even the levels
    EXPECT_EQ(grid->nombre(), 16);
    EXPECT_TRUE(grid->deuxNiveaux());
    // A locator not yet read waits in the middle, its handles 100 px apart.
    EXPECT_EQ(grid->rectIn(5), CRect(190, 0, 196, kH));
    EXPECT_EQ(grid->rectOut(5), CRect(284, 0, 290, kH));
    // ActifElement switches every locator of an ON index.
    grid->ActifElement(kOn + 5, 1);
    EXPECT_TRUE(grid->estActif(5));
    grid->ActifElement(kOn + 5, 0);
    EXPECT_FALSE(grid->estActif(5));
}

TEST_F(Grille, ZoomShowsAPartOfTheMask) {
    grid->setZoom(4.f, 1.f);  // the last quarter
    EXPECT_EQ(grid->TraiteZoomOutH(0), 360);
    EXPECT_EQ(grid->TraiteZoomOutH(240), 420);
    EXPECT_EQ(grid->TraiteZoomOutH(480), 480);
    EXPECT_EQ(grid->TraiteZoomOutH(-50), 348);
    EXPECT_EQ(grid->TraiteZoomInH(360), 0);
    EXPECT_EQ(grid->TraiteZoomInH(100), 0);  // before the view: its left edge
    EXPECT_EQ(grid->TraiteZoomInH(480), 480);
    grid->setZoom(4.f, 0.f);  // the first quarter
    EXPECT_EQ(grid->TraiteZoomInH(60), 240);
    EXPECT_EQ(grid->TraiteZoomInH(200), 480);
    EXPECT_EQ(grid->TraiteZoomOutH(480), 120);
    grid->setZoom(0.5f, 0.3f);  // never below 1
    EXPECT_EQ(grid->zoom(), 1.f);
    EXPECT_EQ(grid->TraiteZoomInH(123), 123);
    grid->setZoom(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(grid->zoom(), 1.f);
    EXPECT_EQ(grid->TraiteZoomOutH(77), 77);
}

// The step follows the effect's bar (quarter notes, a fraction in 7/8); a bar the host
// gives as nonsense (0 beats) counts as 4/4, as in the effects.
TEST_F(Grille, TheStepFollowsTheEffectsBar) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int bars, subdivisions;
        double beats;
        float pas;
        double tempsGardes;
    } cas[] = {
        {1, 2, 4.0, 60.f, 4.0},    {2, 3, 4.0, 20.f, 4.0},
        {1, 2, 3.0, 80.f, 3.0},    {1, 2, 3.5, static_cast<float>(480 * (1.0 / 7.0)), 3.5},
        {1, 1, 3.0, 160.f, 3.0},   {4, 4, 4.0, 7.5f, 4.0},
        {1, 2, 0.0, 60.f, 4.0},    {1, 2, -3.0, 60.f, 4.0},
        {1, 2, nan, 60.f, 4.0},    {0, 0, 4.0, 120.f, 4.0},
        {1, 1, 0.0625, 480.f, 0.125},  // a bar shorter than a quarter: one step over the mask
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars, " << c.subdivisions << ", " << c.beats);
        grid->SetMesure(c.bars, c.subdivisions, c.beats, 1);
        EXPECT_FLOAT_EQ(grid->pas(), c.pas);
        EXPECT_EQ(grid->tempsParMesure(), c.tempsGardes);
        EXPECT_GE(grid->mesures(), 1);
        EXPECT_GE(grid->subdivisions(), 1);
        EXPECT_TRUE(grid->aRedessiner());
    }
}

// Hover regions: handles closed on their outer edge, open on the inner one; bars and
// handles open at the top and closed at the bottom; bars before the body; where two bars
// overlap, the second.
TEST_F(Grille, HoverFollowsTheRegionsAndTheirPriority) {
    // Locator 0 from 120 to 240; bar 1 centred at 63 (60..66), bar 2 at 67 (64..70).
    locator(0, 0.25f, 0.5f, 0.5f, 64.f / 120.f);
    montre();
    ASSERT_FALSE(grid->niveauxProches(0));
    using C = CAffichageGrid;
    const struct {
        int x, y;
        int curseur, survole, partie;
    } cas[] = {
        {120, 50, C::kCurseurHorizontal, 0, C::kPartieIn},     // IN left edge: in
        {125, 50, C::kCurseurHorizontal, 0, C::kPartieIn},
        {126, 50, C::kCurseurMain, 0, C::kPartieCorps},        // IN right edge: the body
        {120, 0, C::kCurseurAucun, -1, C::kPartieCorps},       // the top row: nothing
        {120, kH, C::kCurseurHorizontal, 0, C::kPartieIn},     // the bottom row: in
        {234, 50, C::kCurseurMain, 0, C::kPartieCorps},        // OUT left edge: the body
        {240, 50, C::kCurseurHorizontal, 0, C::kPartieOut},    // OUT right edge: in
        {241, 50, C::kCurseurAucun, -1, C::kPartieCorps},
        {180, 60, C::kCurseurMain, 0, C::kPartieCorps},        // bar 1's top: open
        {180, 61, C::kCurseurVertical, 0, C::kPartieNiveau1},
        {126, 62, C::kCurseurVertical, 0, C::kPartieNiveau1},  // bar ends: closed
        {234, 62, C::kCurseurVertical, 0, C::kPartieNiveau1},
        {125, 62, C::kCurseurHorizontal, 0, C::kPartieIn},     // the handle at a bar's height
        {180, 65, C::kCurseurVertical, 0, C::kPartieNiveau2},  // the bars overlap
        {180, 70, C::kCurseurVertical, 0, C::kPartieNiveau2},
        {180, 71, C::kCurseurMain, 0, C::kPartieCorps},
    };
    // From empty space, and from the body (the hovered locator is tested first): the same.
    for (const CPoint depuis : {CPoint(400, 50), CPoint(150, 30)}) {
        for (const auto& c : cas) {
            SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") from " << depuis.h);
            hover(static_cast<int>(depuis.h), static_cast<int>(depuis.v));
            hover(c.x, c.y);
            EXPECT_EQ(grid->GetIndiqueCurseur(), c.curseur);
            EXPECT_EQ(grid->locatorSurvole(), c.survole);
            EXPECT_EQ(grid->partieSurvolee(), c.partie);
        }
    }
}

TEST_F(Grille, HoverPrefersTheHoveredLocatorThenTheLaterOne) {
    locator(0, 0.25f, 0.5f, 0.f, 0.f);   // 120..240
    locator(1, 0.4f, 0.7f, 0.f, 0.f);    // 192..336
    montre();
    hover(400, 50);
    hover(220, 50);  // in both bodies: the later locator
    EXPECT_EQ(grid->locatorSurvole(), 1);
    hover(150, 50);
    EXPECT_EQ(grid->locatorSurvole(), 0);
    hover(220, 50);  // the hovered locator keeps the pointer while it stays on it
    EXPECT_EQ(grid->locatorSurvole(), 0);
    // Levels of locator 1 at mid height (its bar 1 from 198 to 264): from empty space its
    // bar comes before locator 0's body; from locator 0 the hovered locator keeps the pointer.
    locator(1, 0.4f, 0.7f, 0.5f, 0.5f);
    montre();
    hover(400, 50);
    hover(220, 63);
    EXPECT_EQ(grid->locatorSurvole(), 1);
    EXPECT_EQ(grid->partieSurvolee(), CAffichageGrid::kPartieNiveau1);
    hover(150, 50);
    hover(220, 63);
    EXPECT_EQ(grid->locatorSurvole(), 0);
    EXPECT_EQ(grid->partieSurvolee(), CAffichageGrid::kPartieCorps);
    // The editor's idle, the pointer gone from the grid: the hover marking goes.
    grid->ReDrawAll();
    EXPECT_EQ(grid->locatorSurvole(), -1);
    EXPECT_EQ(grid->GetIndiqueCurseur(), CAffichageGrid::kCurseurAucun);
    EXPECT_TRUE(grid->aRedessiner());
}

// The whole editing session against the echoing effect, snap on (step 60): every write,
// its order and its exact value.
TEST_F(Grille, AScriptedSessionWritesThePartsValues) {
    grid->SetMesure(1, 2, 4.0, 1);
    locator(0, 0.f, 0.1f);
    locator(1, 0.2f, 0.3f);
    locator(2, 0.8f, 0.9f);
    montre();

    // A press on empty space creates locator 3 (the first inactive) from the press, one
    // step long, levels in the middle, on, unselected; its first drag step keeps one step.
    hover(300, 40);
    oublie();
    down(300, 40);
    EXPECT_EQ(appels("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(2,77)"});
    EXPECT_EQ(effet.ecritures, (Ecritures{A(kIn + 3, px(300)), A(kOut + 3, px(360)), A(kNiveau1 + 3, 0.5f),
                                          A(kNiveau2 + 3, 0.5f), S(kOn + 3, 1.f), S(kSelect + 3, 1.f),
                                          S(kSelect + 3, 0.f), A(kOut + 3, px(360))}));
    // The echo came back inside the press: the layout is the effect's already.
    EXPECT_TRUE(grid->estActif(3));
    EXPECT_FALSE(grid->estSelectionne(3));
    EXPECT_EQ(grid->rectIn(3).left, 300);
    EXPECT_EQ(grid->rectOut(3).right, 360);
    EXPECT_EQ(grid->locatorCourant(), 3);
    EXPECT_EQ(banc.editeur.debuts, 1);

    // Its end follows the pointer on the grid, never closer than one step.
    const struct {
        int x;
        int out;
    } fins[] = {{370, 420}, {305, 360}, {250, 360}, {385, 420}, {410, 480}, {370, 420}};
    for (const auto& f : fins) {
        oublie();
        move(f.x, 40);
        EXPECT_EQ(effet.ecritures, Ecritures{A(kOut + 3, px(f.out))}) << f.x;
        EXPECT_EQ(grid->rectOut(3).right, f.out);
    }
    oublie();
    up(370, 40);
    EXPECT_EQ(appels("IndiqueBoutons"), std::vector<std::string>{"IndiqueBoutons(0,77)"});
    EXPECT_TRUE(banc.editeur.equilibre());
    EXPECT_EQ(grid->locatorCourant(), -1);

    // The IN handle (300..306): grabbed 2 px in, snapped so the length stays whole steps.
    hover(302, 40);
    EXPECT_EQ(grid->partieSurvolee(), CAffichageGrid::kPartieIn);
    oublie();
    down(302, 40);
    move(250, 40);
    move(430, 40);
    move(250, 40);
    up(250, 40);
    EXPECT_EQ(effet.ecritures, (Ecritures{A(kIn + 3, px(300)), A(kIn + 3, px(240)), A(kIn + 3, px(360)),
                                          A(kIn + 3, px(240))}));

    // The body (240..420, 180 px): past the right end OUT stops at 1 with the length kept,
    // past the left end IN stops at 0; then between locators 1 and 2. Moved later, its end
    // is written first (the effect keeps a start a step before the end it has).
    hover(330, 20);
    oublie();
    down(330, 20);
    move(500, 20);
    move(-10, 20);
    move(270, 20);
    up(270, 20);
    EXPECT_EQ(effet.ecritures, (Ecritures{A(kIn + 3, px(240)), A(kOut + 3, px(420)), A(kOut + 3, 1.f),
                                          A(kIn + 3, px(300)), A(kIn + 3, 0.f), A(kOut + 3, px(180)),
                                          A(kOut + 3, px(360)), A(kIn + 3, px(180))}));
    ASSERT_EQ(grid->rectIn(3), CRect(180, 0, 186, kH));
    ASSERT_EQ(grid->rectOut(3), CRect(354, 0, 360, kH));

    // Level 1 (its half of the split pair, 186..270): above the top 0, below the bottom 1.
    oublie();
    hover(200, 63);
    down(200, 63);
    for (int y : {33, -40, 200, 93}) move(200, y);
    up(200, 93);
    EXPECT_EQ(effet.ecritures, (Ecritures{A(kNiveau1 + 3, 0.5f), A(kNiveau1 + 3, 0.25f), A(kNiveau1 + 3, 0.f),
                                          A(kNiveau1 + 3, 1.f), A(kNiveau1 + 3, 0.75f)}));
    EXPECT_FALSE(grid->niveauxProches(3));
    EXPECT_EQ(grid->rectNiveau1(3), CRect(186, centre(0.75f) - 3, 354, centre(0.75f) + 3));

    // Level 2 (60..66 now across the body), grabbed 1 px above its centre.
    oublie();
    hover(300, 62);
    EXPECT_EQ(grid->partieSurvolee(), CAffichageGrid::kPartieNiveau2);
    down(300, 62);
    move(300, 42);
    up(300, 42);
    EXPECT_EQ(effet.ecritures, (Ecritures{A(kNiveau2 + 3, 0.5f), A(kNiveau2 + 3, 40.f / 120.f)}));

    // Command-click selects the unselected locator; on a selected one it clears them all.
    // (The press also holds the body: its first step writes the place again.)
    const Ecritures corps{A(kIn + 3, px(180)), A(kOut + 3, px(360))};
    Ecritures attendu{S(kSelect + 3, 1.f)};
    attendu.insert(attendu.end(), corps.begin(), corps.end());
    EXPECT_EQ(presse(320, 20, kLButton | kControl), attendu);
    EXPECT_TRUE(grid->estSelectionne(3));
    attendu.clear();
    for (int i = 0; i < 16; ++i) attendu.push_back(S(kSelect + i, 0.f));
    attendu.insert(attendu.end(), corps.begin(), corps.end());
    EXPECT_EQ(presse(320, 20, kLButton | kControl), attendu);
    EXPECT_FALSE(grid->estSelectionne(3));

    // Right-click on a body, Shift-click on a handle: switched off, automated, nothing
    // made in their place. A right-press on a level bar drags the level instead.
    EXPECT_EQ(presse(320, 20, kRButton), Ecritures{A(kOn + 3, 0.f)});
    EXPECT_FALSE(grid->estActif(3));
    EXPECT_EQ(presse(385, 50, kLButton | kShift), Ecritures{A(kOn + 2, 0.f)});
    EXPECT_FALSE(grid->estActif(2));
    EXPECT_EQ(presse(110, 63, kRButton), Ecritures{A(kNiveau1 + 1, 0.5f)});
    EXPECT_TRUE(grid->estActif(1));
    EXPECT_TRUE(banc.editeur.equilibre());
    EXPECT_EQ(banc.ecouteur.debuts, banc.ecouteur.fins);
}

// Without snap: a new locator is at least 18 px long (12 between IN left and OUT left),
// and an IN edge stops 12 px before the OUT edge's left.
TEST_F(Grille, WithoutSnapALocatorKeepsTwelvePixels) {
    grid->SetMesure(4, 4, 4.0, 0);  // step 7.5
    oublie();
    down(300, 40);
    move(250, 40);
    move(400, 40);
    up(400, 40);
    EXPECT_EQ(effet.ecritures,
              (Ecritures{A(kIn, px(300)), A(kOut, px(307)), A(kNiveau1, 0.5f), A(kNiveau2, 0.5f), S(kOn, 1.f),
                         S(kSelect, 1.f), S(kSelect, 0.f), A(kOut, px(318)), A(kOut, px(318)), A(kOut, px(407))}));
    hover(301, 40);
    oublie();
    down(301, 40);
    move(398, 40);
    up(398, 40);
    EXPECT_EQ(effet.ecritures, (Ecritures{A(kIn, px(300)), A(kIn, px(389))}));
}

// Snap in 3/4 and in 7/8: an end lands on the effect's own lines (80 px apart in 3/4,
// 480 / 7 in 7/8: the line whose drawn pixel is nearest), and the effect is given the line's
// own position; the mask's end is a line too, where the bar ends half a step after its last
// quarter note (7/8 by quarter notes). There a whole locator pushed against the end keeps its
// cells, both ends on lines: one of two cells ends at the mask's end, its last cell the
// bar's shorter one, while one of a single cell, which the effect keeps a whole step long,
// stays on the last whole cell.
TEST_F(Grille, SnapLandsOnTheLinesOfTheEffectsBar) {
    const struct {
        double temps;
        int subdivisions, pointeur;
        double debut, fin;  // in the mask's steps, where the drag leaves the locator
    } cas[] = {{3.0, 2, 200, 0, 4}, {3.0, 2, 330, 0, 5},   {3.5, 2, 200, 0, 4},
               {3.5, 2, 300, 0, 5}, {3.5, 1, 400, 0, 3.5}, {3.5, 1, 206, 0, 3},
               {3.5, 1, 205, 0, 2}, {3.0, 2, 999, 0, 6},   {3.5, 1, -50, 0, 1}};
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.temps << " beats by " << c.subdivisions << ", to " << c.pointeur);
        grid->SetMesure(1, c.subdivisions, c.temps, 1);
        const double pas = 1.0 / (c.temps * c.subdivisions);
        oublie();
        down(0, 20);
        move(c.pointeur, 20);
        up(c.pointeur, 20);
        EXPECT_EQ(effet.ecritures.back().index, kOut);
        EXPECT_FLOAT_EQ(effet.valeurs[kIn], static_cast<float>(c.debut * pas));
        EXPECT_FLOAT_EQ(effet.valeurs[kOut], static_cast<float>(c.fin * pas));
        effet.pose(kOn, 0.f);
    }
    // A locator of one step in 7/8 by quarter notes (137 px), grabbed 10 px into its body,
    // dropped on line 2's pixel (274) and then past the end.
    grid->SetMesure(1, 1, 3.5, 1);
    locator(0, 1.f / 3.5f, 2.f / 3.5f);
    montre();
    hover(147, 20);
    down(147, 20);
    move(284, 20);
    EXPECT_FLOAT_EQ(effet.valeurs[kIn], 2.f / 3.5f);
    EXPECT_FLOAT_EQ(effet.valeurs[kOut], 3.f / 3.5f);
    move(470, 20);
    up(470, 20);
    EXPECT_FLOAT_EQ(effet.valeurs[kIn], 2.f / 3.5f);
    EXPECT_FLOAT_EQ(effet.valeurs[kOut], 3.f / 3.5f);
    // Two cells, grabbed 10 px into the body and pushed past the end.
    locator(0, 0.f, 2.f / 3.5f);
    montre();
    hover(10, 20);
    down(10, 20);
    move(470, 20);
    up(470, 20);
    EXPECT_FLOAT_EQ(effet.valeurs[kIn], 2.f / 3.5f);
    EXPECT_FLOAT_EQ(effet.valeurs[kOut], 1.f);
}

// Zoomed four times, snapping goes by the view's pixels, where the pointer is and the lines
// are drawn, not by the model pixels they round to. 7/8 by thirds of a quarter note on the
// mask's first quarter: lines 0, 1 and 2 at model pixels 0, 46 and 91 (45.7 and 91.4), drawn
// at view pixels 0, 184 and 364. Each edge or body is grabbed a pixel or two off a model
// pixel and dropped a pixel on the far side of the view's half-way between two lines, or on
// it (the later line), where the model pixels the view rounds to fall on the other side.
TEST_F(Grille, ZoomedSnapGoesByTheViewsPixels) {
    grid->SetMesure(1, 3, 3.5, 1);
    grid->setZoom(4.f, 0.f);
    const float pas = 1.f / 10.5f;
    const struct {
        const char* nom;
        int debut, fin;  // the locator before, in lines
        int presse, lache;
        int debutApres, finApres;  // and after
    } cas[] = {
        {"end grabbed 2 px inside its edge (184), dropped with it at 275", 0, 1, 182, 273, 0, 2},
        {"start grabbed 1 px into its handle (184), dropped with it at 91", 1, 2, 185, 92, 0, 2},
        {"body grabbed 27 px from its start (184), dropped with it at 91", 1, 2, 211, 118, 0, 1},
        {"body grabbed 26 px from its start (184), dropped with it at 92", 1, 2, 210, 118, 1, 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        locator(0, static_cast<float>(c.debut) * pas, static_cast<float>(c.fin) * pas);
        montre();
        hover(c.presse, 20);
        down(c.presse, 20);
        move(c.lache, 20);
        up(c.lache, 20);
        EXPECT_FLOAT_EQ(effet.valeurs[kIn], static_cast<float>(c.debutApres) * pas);
        EXPECT_FLOAT_EQ(effet.valeurs[kOut], static_cast<float>(c.finApres) * pas);
    }
}

TEST_F(Grille, APressOnASplitPairTakesTheHalfItHits) {
    locator(0, 0.25f, 0.5f, 0.5f, 0.5f);  // bar 1 from 126 to 180, bar 2 from 180 to 234
    montre();
    ASSERT_TRUE(grid->niveauxProches(0));
    const struct {
        int x;
        int index;
    } cas[] = {{150, kNiveau1}, {180, kNiveau1}, {181, kNiveau2}, {230, kNiveau2}};
    for (const auto& c : cas) {
        const Ecritures e = presse(c.x, 63);
        ASSERT_EQ(e.size(), 1u) << c.x;
        EXPECT_EQ(e[0], A(c.index, 0.5f)) << c.x;
    }
    // On its handle at the bar's height a press holds the handle and a level together.
    hover(121, 63);
    down(121, 63);
    EXPECT_EQ(grid->drag(1), 1);  // IN
    EXPECT_EQ(grid->drag(0) + grid->drag(2) + grid->drag(3) + grid->drag(4), 1);
    up(121, 63);
    EXPECT_EQ(grid->drag(1), 0);
}

TEST_F(Grille, APressAtAZoomedViewActsOnTheModel) {
    grid->SetMesure(1, 2, 4.0, 1);
    grid->setZoom(4.f, 1.f);
    oublie();
    banc.presenter->mouseDown(CPoint(kX, kY + 40));
    EXPECT_EQ(effet.ecritures.front(), A(kIn, 0.75f));
    EXPECT_EQ(effet.ecritures[1], A(kOut, 0.875f));
    banc.presenter->mouseUp(CPoint(kX, kY + 40));
}

// Every slot on: a press on empty space writes nothing, yet its edit balances.
TEST_F(Grille, WithEverySlotOnAPressOnEmptySpaceMakesNothing) {
    for (int i = 0; i < 16; ++i) locator(i, 0.02f * static_cast<float>(i), 0.02f * static_cast<float>(i) + 0.015f);
    montre();
    EXPECT_EQ(presse(450, 40), Ecritures{});
    EXPECT_TRUE(banc.editeur.equilibre());
    EXPECT_EQ(banc.editeur.debuts, 1);
}

// Edits show only when the effect sends its values back: without the echo a drag changes
// nothing on the grid, one update from the effect shows it all.
TEST_F(Grille, EditsShowOnlyThroughTheEffectsUpdate) {
    locator(0, 0.25f, 0.5f);
    montre();
    effet.echo = false;
    hover(239, 30);
    down(239, 30);
    move(300, 30);
    EXPECT_EQ(effet.ecritures.back(), A(kOut, px(301)));
    EXPECT_EQ(grid->rectOut(0).right, 240);
    up(300, 30);
    montre();
    EXPECT_EQ(grid->rectOut(0).right, 240);
    hub->MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_EQ(grid->rectOut(0).right, 240);  // the update only marks the grid
    montre();
    EXPECT_EQ(grid->rectOut(0).right, 301);
}

// The level range of a grid no taller than the bars is held at one pixel: nothing divides
// by zero, every value sent is a number of 0..1.
TEST(GrilleBasse, ALevelDragAtTheEdgeSendsNumbers) {
    Scene basse(true, 6);
    basse.grid->SetMesure(1, 2, 0.0, 1);
    basse.down(100, 3);
    basse.move(130, -20);
    basse.move(140, 40);
    basse.up(140, 40);
    basse.move(101, 3, 0);
    basse.down(101, 3);
    basse.move(101, 0);
    basse.move(101, 9);
    basse.up(101, 9);
    ASSERT_FALSE(basse.effet.ecritures.empty());
    for (const Ecriture& e : basse.effet.ecritures) {
        EXPECT_TRUE(std::isfinite(e.valeur)) << e;
        EXPECT_GE(e.valeur, 0.f) << e;
        EXPECT_LE(e.valeur, 1.f) << e;
    }
}

TEST_F(Grille, TheHubBuildsItFromItsDescriptor) {
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isTypeOf("CAffichageGrid"));
    EXPECT_TRUE(grid->isTypeOf("CControl"));
    EXPECT_EQ(grid->largeur(), kW);
    EXPECT_EQ(grid->hauteur(), kH);
    EXPECT_EQ(grid->getViewSize(), CRect(kX, kY, kX + kW, kY + kH));
    EXPECT_EQ(grid->GetTagVST(), kTag);
    // The size rectangle with all four edges.
    for (const CPoint p : {CPoint(kX, kY), CPoint(kX + kW, kY + kH), CPoint(kX + kW, kY)}) {
        EXPECT_EQ(grid->GetIndexVST(static_cast<int>(p.h), static_cast<int>(p.v)), kTag);
        EXPECT_EQ(hub->GetIndexVST(static_cast<int>(p.h), static_cast<int>(p.v)), kTag);
    }
    for (const CPoint p : {CPoint(kX - 1, kY), CPoint(kX + kW + 1, kY + kH), CPoint(kX, kY + kH + 1)})
        EXPECT_EQ(grid->GetIndexVST(static_cast<int>(p.h), static_cast<int>(p.v)), -1);
    EXPECT_EQ(hub->InitAffichageGrid(0, 0, 78, 1, nullptr, nullptr), nullptr);
}

// A copy owns its arrays and layers: each is freed once, and the copy keeps its layout
// when the original's changes.
TEST_F(Grille, ACopyIsDeep) {
    locator(0, 0.25f, 0.5f);
    montre();
    CView* copie = grid->newCopy();
    ASSERT_NE(copie, nullptr);
    auto* g = dynamic_cast<CAffichageGrid*>(copie);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->nombre(), 16);
    EXPECT_EQ(g->rectOut(0), grid->rectOut(0));
    locator(0, 0.5f, 0.75f);
    montre();
    EXPECT_EQ(grid->rectOut(0).right, 360);
    EXPECT_EQ(g->rectOut(0).right, 240);
    COffscreenContext image(kW, kH);
    g->draw(&image);
    copie->forget();
    montre();
}

// A random storm of hovers, presses with every button word, drags and releases, with
// measures and zooms changing: the host hears every edit end, never one unbegun, and
// every value the grid sends is a number of 0..1.
TEST_F(Grille, EditsBalanceOverAGestureStorm) {
    std::mt19937 alea(33);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    const long mots[] = {0, kLButton, kRButton, kLButton | kShift, kLButton | kControl, kRButton | kControl,
                         kLButton | kRButton, kLButton | kControl | kShift};
    for (int i = 0; i < 6000; ++i) {
        const int x = tire(kW + 60) - 30, y = tire(kH + 40) - 20;
        const long mot = mots[tire(8)];
        switch (tire(12)) {
            case 0: down(x, y, mot ? mot : kLButton); break;
            case 1: up(x, y, mot); break;
            case 2: grid->SetMesure(1 + tire(4), tire(5), 0.5 * tire(9), tire(2)); break;
            case 3: grid->setZoom(1.f + static_cast<float>(tire(4)), 0.25f * static_cast<float>(tire(5))); break;
            case 4: montre(); break;
            default: move(x, y, mot); break;
        }
        ASSERT_EQ(banc.editeur.finsSansDebut, 0) << i;
        ASSERT_LE(banc.editeur.ouvertes[kTag], 1) << i;
    }
    up(0, 0, 0);
    EXPECT_TRUE(banc.editeur.equilibre());
    EXPECT_GT(banc.editeur.debuts, 100);
    EXPECT_EQ(banc.ecouteur.debuts, banc.ecouteur.fins);
    int actifs = 0;
    for (int i = 0; i < 16; ++i) actifs += grid->estActif(i);
    EXPECT_GT(actifs, 0);
    for (const Ecriture& e : effet.ecritures) {
        ASSERT_TRUE(std::isfinite(e.valeur)) << e;
        ASSERT_GE(e.valeur, 0.f) << e;
        ASSERT_LE(e.valeur, 1.f) << e;
    }
}

}  // namespace
