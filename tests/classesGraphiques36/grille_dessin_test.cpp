// The mask grid's picture: the time grid where the bars, beats and subdivisions fall (in
// every metre the effects follow), the guide lines, the locators in their states (body,
// edge ramps, selection outline, level bars), the colour sets, the play marker, and the
// play trace: its interpolation, its fades and the stamps that draw it. The grid is drawn
// through the offscreen presenter and read back pixel by pixel; a golden sheet holds the
// whole picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "classesGraphiques36/elements/AffichageGrid.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/grille_essai.h"
#include "tests/classesGraphiques36/image_doree.h"

namespace {

using grille::kIn;
using grille::kNiveau1;
using grille::kNiveau2;
using grille::kOn;
using grille::kOut;
using grille::kSelect;
using grille::kTag;

constexpr int kMarge = 10;

// A colour of the grid's table blended over an opaque one, as the layers compose it.
CColor sur(CColor source, CColor dessous) {
    const double a = source.alpha / 255.0;
    auto m = [a](int s, int d) { return static_cast<std::uint8_t>(std::lround(s * a + d * (1.0 - a))); };
    return CColor{m(source.red, dessous.red), m(source.green, dessous.green), m(source.blue, dessous.blue), 255};
}
constexpr CColor kNoir{0, 0, 0, 255};

::testing::AssertionResult proche(CColor vu, CColor attendu, int tolerance = 2) {
    const int e = std::max(
        {std::abs(vu.red - attendu.red), std::abs(vu.green - attendu.green), std::abs(vu.blue - attendu.blue)});
    if (e <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(vu.red) << "," << int(vu.green) << "," << int(vu.blue)
                                         << ") where (" << int(attendu.red) << "," << int(attendu.green) << ","
                                         << int(attendu.blue) << ") was expected";
}

// A grid at a place of a frame, on a background bitmap, its 16 locators bound as the bench
// binds them; its effect keeps what it is given.
struct Cellule {
    Cellule(banc::Banc& banc, const CRect& place, CBitmap* fond, int jeu, bool deuxNiveaux = true) {
        grid = new CAffichageGrid(place, &banc.ecouteur, kTag, &facade, fond, 16, jeu);
        banc.frame->addView(grid);
        for (int i = 0; i < 16; ++i)
            grid->AddElement(kIn + i, kOut + i, kOn + i, kSelect + i, kNiveau1 + i, deuxNiveaux ? kNiveau2 + i : -1);
    }
    // Locator i on from `in` to `out` with its levels, as a preset would set it; the grid
    // is told.
    void locator(int i, float in, float out, float n1 = 0.5f, float n2 = 0.5f, float select = 0.f) {
        effet.poseLocator(i, in, out, n1, n2, select);
        grid->MiseAJourComposant(kTag, 0.f);
    }

    grille::EffetEcho effet;
    CInterfaceEffetVst facade{&effet};
    CAffichageGrid* grid = nullptr;
};

// One grid of w x h on a background of one colour, at (kMarge, kMarge) of a frame of its
// own; a stamp of one white pixel for its trace.
class Plan {
public:
    Plan(int w, int h, int jeu = 0, bool deuxNiveaux = true, CColor fond = kNoir)
        : banc(CRect(0, 0, w + 2 * kMarge, h + 2 * kMarge)),
          bitmapFond(banc::uni(w, h, fond.red / 255.0, fond.green / 255.0, fond.blue / 255.0)),
          point(banc::uni(1, 1, 1, 1, 1)),
          cellule(banc, CRect(kMarge, kMarge, kMarge + w, kMarge + h), bitmapFond, jeu, deuxNiveaux),
          grid(cellule.grid) {
        banc.presenter->update();
    }
    ~Plan() {
        banc.presenter->update();
        bitmapFond->forget();
        point->forget();
    }

    void locator(int i, float in, float out, float n1 = 0.5f, float n2 = 0.5f, float select = 0.f) {
        cellule.locator(i, in, out, n1, n2, select);
    }
    // Brings the picture up to date: what the editor's idle does.
    void montre() {
        banc.presenter->idle();
        banc.presenter->update();
    }
    // A pixel of the grid, up to date.
    CColor px(int x, int y) {
        montre();
        return banc.presenter->image().getPixel(kMarge + x, kMarge + y);
    }
    // A move without a button over a point of the grid.
    void survole(int x, int y) { banc.presenter->mouseMove(CPoint(kMarge + x, kMarge + y), 0); }
    // A drawing of the grid without a rebuild.
    void rafraichit() {
        grid->setDirty(true);
        montre();
    }

    banc::Banc banc;
    CBitmap* bitmapFond;
    CBitmap* point;
    Cellule cellule;
    CAffichageGrid* grid;
};

// ---------------------------------------------------------------------------------------
// The time grid.

enum Ligne { kRien, kMesure, kTemps, kSub };

struct CasGrille {
    const char* nom;
    int w;
    int mesures, subdivisions;
    double temps;  // the bar in quarter notes
    float zoom, decalage;
    std::vector<int> barres, battues, subs;  // columns, in view x
};

// Every column of the grid on a row that no guide line crosses: its line, or none.
TEST(GrilleDessin, LignesDesMesuresTempsEtSubdivisions) {
    auto pas = [](int de, int a, int p, std::set<int> sauf) {
        std::vector<int> v;
        for (int x = de; x < a; x += p)
            if (!sauf.count(x)) v.push_back(x);
        return v;
    };
    const std::vector<CasGrille> cas = {
        {"4/4, 1 bar, 2 subdivisions", 400, 1, 2, 4.0, 1.f, 0.f, {0}, {100, 200, 300}, {50, 150, 250, 350}},
        {"3/4, 1 bar", 480, 1, 2, 3.0, 1.f, 0.f, {0}, {160, 320}, {80, 240, 400}},
        {"3/4, 2 bars, 4 subdivisions: a step of 20 px",
         480,
         2,
         4,
         3.0,
         1.f,
         0.f,
         {0, 240},
         {80, 160, 320, 400},
         pas(20, 480, 20, {80, 160, 240, 320, 400})},
        {"7/8 (3.5 quarter notes), 1 bar", 448, 1, 2, 3.5, 1.f, 0.f, {0}, {128, 256, 384}, {64, 192, 320}},
        // The second bar begins half-way through the fourth quarter note: its line is a bar
        // line, not a subdivision.
        {"7/8, 2 bars",
         448,
         2,
         2,
         3.5,
         1.f,
         0.f,
         {0, 224},
         {64, 128, 192, 256, 320, 384},
         {32, 96, 160, 288, 352, 416}},
        {"6/8 (3 quarter notes), 1 bar, no subdivision", 300, 1, 1, 3.0, 1.f, 0.f, {0}, {100, 200}, {}},
        {"4/4, 4 bars, 3 subdivisions",
         480,
         4,
         3,
         4.0,
         1.f,
         0.f,
         {0, 120, 240, 360},
         pas(30, 480, 30, {120, 240, 360}),
         pas(10, 480, 10, {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390, 420, 450})},
        // Zoom 4 showing the end of the mask: model x 300 is view x 0; the lines left of the
        // view fall on its left edge (the subdivisions, drawn last, on top).
        {"4/4 zoomed 4 times, at its end", 400, 1, 2, 4.0, 4.f, 1.f, {}, {}, {0, 200}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Plan p(c.w, 60);
        p.grid->SetMesure(c.mesures, c.subdivisions, c.temps, 0);
        p.grid->setZoom(c.zoom, c.decalage);
        std::vector<Ligne> attendu(c.w, kRien);
        for (int x : c.barres) attendu[x] = kMesure;
        for (int x : c.battues) attendu[x] = kTemps;
        for (int x : c.subs) attendu[x] = kSub;
        const CColor couleurs[] = {kNoir, {215, 39, 67, 255}, sur({255, 255, 255, 125}, kNoir), {0, 132, 52, 255}};
        int faux = 0;
        for (int x = 0; x < c.w; ++x) {
            // Row 1: above the highest guide line (row 3 on a 60-pixel grid).
            const CColor vu = p.px(x, 1);
            if (!proche(vu, couleurs[attendu[x]]) && ++faux < 8)
                ADD_FAILURE() << "column " << x << ": " << proche(vu, couleurs[attendu[x]]).message();
        }
        EXPECT_EQ(faux, 0);
    }
}

// The guide lines, twelve each side of the middle, and the white centre line: on a
// 100-pixel grid g = 95 / 24.
TEST(GrilleDessin, LignesGuideEtLigneCentrale) {
    Plan p(100, 100);
    p.grid->SetMesure(1, 1, 1.0, 0);  // one bar line, at x 0
    const std::set<int> guides = {3,  6,  10, 14, 18, 22, 26, 30, 34, 38, 42, 46,
                                  55, 59, 63, 67, 71, 75, 79, 83, 87, 91, 95, 99};
    for (int y = 0; y < 100; ++y) {
        const CColor attendu = y == 51 ? kWhiteCColor : guides.count(y) ? sur({255, 255, 255, 125}, kNoir) : kNoir;
        EXPECT_TRUE(proche(p.px(50, y), attendu)) << "row " << y;
    }
}

// ---------------------------------------------------------------------------------------
// Colours.

struct CasJeu {
    int constructeur;
    int velmar;  // -1: not called
    CColor mesure, interBeat, fond;
};

// The constructor takes the first set for 0 and the second for any other value;
// setColorVelmar chooses among the three (other values change nothing) and shows at the
// next rebuild only.
TEST(GrilleDessin, JeuxDeCouleurs) {
    const CColor mesure1{215, 39, 67, 255}, mesure3{229, 169, 127, 255};
    const CColor inter1{0, 132, 52, 255}, inter2{150, 8, 9, 255};
    const CColor fond1{167, 241, 255, 150}, fond2{105, 105, 105, 150}, fond3{254, 181, 127, 75};
    const std::vector<CasJeu> cas = {
        {0, -1, mesure1, inter1, fond1}, {1, -1, mesure1, inter2, fond2}, {7, -1, mesure1, inter2, fond2},
        {0, 2, mesure3, inter2, fond3},  {1, 0, mesure1, inter1, fond1},  {0, 1, mesure1, inter2, fond2},
        {1, 2, mesure3, inter2, fond3},  {0, 3, mesure1, inter1, fond1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(::testing::Message() << "set " << c.constructeur << ", then " << c.velmar);
        Plan p(480, 126, c.constructeur);
        p.locator(0, 0.25f, 0.5f);
        // Columns 0 (bar line), 60 (subdivision), 150 (the body) on row 20, free of guide lines.
        const CColor avantMesure = p.px(0, 20), avantFond = p.px(150, 20);
        if (c.velmar >= 0) {
            p.grid->setColorVelmar(c.velmar);
            p.rafraichit();
            EXPECT_EQ(p.px(0, 20), avantMesure) << "no rebuild, no new colours";
            EXPECT_EQ(p.px(150, 20), avantFond);
            p.grid->ReDrawAll();
        }
        EXPECT_TRUE(proche(p.px(0, 20), c.mesure));
        EXPECT_TRUE(proche(p.px(60, 20), c.interBeat));
        EXPECT_TRUE(proche(p.px(150, 20), sur(c.fond, kNoir)));
    }
}

// ---------------------------------------------------------------------------------------
// Locators. Locator 0 from 0.25 to 0.5 of a 480 x 126 grid: IN handle 120..126, body
// 126..234, OUT handle 234..240; its level bars at 0.5 are centred on row 63.

struct CasCorps {
    const char* nom;
    bool selectionne, survole, joue;
    CColor couleur;  // from the table of the first set
};

TEST(GrilleDessin, CorpsSelonSonEtat) {
    const std::vector<CasCorps> cas = {
        {"at rest", false, false, false, {167, 241, 255, 150}},
        {"selected", true, false, false, {167, 211, 255, 150}},
        {"hovered", false, true, false, {167, 211, 255, 150}},
        {"under the play position", false, false, true, {167, 241, 255, 200}},
        {"selected, under the play position", true, false, true, {167, 211, 255, 200}},
        {"hovered, under the play position", false, true, true, {167, 211, 255, 200}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Plan p(480, 126);
        p.locator(0, 0.25f, 0.5f, 0.5f, 0.5f, c.selectionne ? 1.f : 0.f);
        p.montre();
        if (c.survole) p.survole(150, 20);
        if (c.joue) p.grid->MajPositionCourante(0.3f, 0.f);
        EXPECT_EQ(p.grid->locatorSurvole(), c.survole ? 0 : -1);
        EXPECT_EQ(p.grid->locatorJoue(), c.joue ? 0 : -1);
        // Inside the body, away from its outline, the lines and the bars.
        EXPECT_TRUE(proche(p.px(150, 20), sur(c.couleur, kNoir)));
        EXPECT_TRUE(proche(p.px(200, 100), sur(c.couleur, kNoir)));
        // The body ends where the handles begin.
        EXPECT_TRUE(proche(p.px(110, 20), kNoir));
        EXPECT_TRUE(proche(p.px(245, 20), kNoir));
    }
}

// The edge ramps: n = int(6 x zoom) columns fading away from the body, alpha
// int((n - k) x a / (n + 2)) on column k; both in white in the first set.
TEST(GrilleDessin, RampesDesBords) {
    struct Cas {
        float zoom;
        std::vector<int> alphas;  // k = 1 .. n - 1 (k = 0 lies on the body)
    };
    std::vector<int> zoom4;
    for (int k = 1; k < 24; ++k) zoom4.push_back((24 - k) * 255 / 26);
    const std::vector<Cas> cas = {{1.f, {159, 127, 95, 63, 31}}, {4.f, zoom4}};
    for (const auto& c : cas) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom);
        Plan p(480, 126);
        p.grid->SetMesure(1, 1, 1.0, 0);  // no line but the bar line at 0
        p.grid->setZoom(c.zoom, 0.f);
        // IN right and OUT left at model 30 and 90: view 30 z and 90 z.
        p.locator(0, 24.f / 480, 96.f / 480);
        const int xi = static_cast<int>(30 * c.zoom), xo = static_cast<int>(90 * c.zoom);
        const int n = static_cast<int>(c.alphas.size()) + 1;
        for (int k = 1; k < n; ++k) {
            const int a = c.alphas[k - 1];
            EXPECT_TRUE(proche(
                p.px(xi - k, 20),
                {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a), 255}, 1))
                << "IN ramp, column " << k;
            EXPECT_TRUE(proche(
                p.px(xo + k, 20),
                {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a), 255}, 1))
                << "OUT ramp, column " << k;
        }
        EXPECT_TRUE(proche(p.px(xi - n, 20), kNoir)) << "the ramp is " << n << " columns wide";
        EXPECT_TRUE(proche(p.px(xo + n, 20), kNoir));
    }
}

// The level bars: five rows, 60 %, 40 % and 20 % of the colour from the centre out, over
// the body; none in display mode 1.
TEST(GrilleDessin, BarresDeNiveau) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "display mode " << mode);
        Plan p(480, 126, 0, false);
        p.grid->setOnlyRefresh(mode, 0);
        p.locator(0, 0.25f, 0.5f, 0.3f);  // centre int(120 x 0.3 + 0.5) + 3 = 39
        const int c = 39;
        const bool barres = mode != 1;
        for (int dy = -3; dy <= 3; ++dy) {
            // What lies under the bar: the same row outside the locator, with the body over it.
            const CColor dessous = sur({167, 241, 255, 150}, p.px(450, c + dy));
            const int pourcent[] = {0, 20, 40, 60, 40, 20, 0};
            const int alpha = barres ? pourcent[dy + 3] * 255 / 100 : 0;
            EXPECT_TRUE(proche(p.px(150, c + dy), sur({204, 0, 0, static_cast<std::uint8_t>(alpha)}, dessous), 3))
                << "row " << c + dy;
        }
    }
}

// Two levels less than 3 px apart share the body side by side, each in its own colour;
// hovering the level-2 half draws only that half in its hover colour.
TEST(GrilleDessin, BarresPartageesEtSurvol) {
    Plan p(480, 126);
    p.locator(0, 0.25f, 0.5f, 0.5f, 0.51f);  // centres 63 and 64
    ASSERT_TRUE(p.grid->niveauxProches(0));
    // Row 62: bar 1 at 40 % left of the middle (180), bar 2 at 40 % or 60 % right of it.
    const auto rouge = [](CColor c) { return c.red > c.green + 60; };
    const auto bleu = [](CColor c) { return c.blue > c.red + 60; };
    EXPECT_TRUE(rouge(p.px(150, 63)));
    EXPECT_FALSE(rouge(p.px(200, 63)));
    EXPECT_FALSE(bleu(p.px(200, 63))) << "LocatorHorz2 is white";

    p.survole(200, 63);
    ASSERT_EQ(p.grid->locatorSurvole(), 0);
    ASSERT_EQ(p.grid->partieSurvolee(), CAffichageGrid::kPartieNiveau2);
    EXPECT_TRUE(rouge(p.px(150, 63))) << "bar 1 keeps its colour";
    EXPECT_TRUE(bleu(p.px(200, 64))) << "bar 2 in LocatorHorz2Select";
    EXPECT_FALSE(bleu(p.px(150, 64)));
}

// A handle hovered lights its ramp in its hover colour.
TEST(GrilleDessin, PoigneeSurvolee) {
    Plan p(480, 126);
    p.locator(0, 0.25f, 0.5f);
    p.survole(122, 20);  // the IN handle
    ASSERT_EQ(p.grid->partieSurvolee(), CAffichageGrid::kPartieIn);
    // Column 125 (k = 1): LocatorVertInSelect (0, 132, 35) at 159 / 255; the OUT ramp stays white.
    EXPECT_TRUE(proche(p.px(125, 20), sur({0, 132, 35, 159}, kNoir)));
    EXPECT_TRUE(proche(p.px(235, 20), {159, 159, 159, 255}, 1));
    p.survole(238, 20);  // the OUT handle
    ASSERT_EQ(p.grid->partieSurvolee(), CAffichageGrid::kPartieOut);
    EXPECT_TRUE(proche(p.px(125, 20), {159, 159, 159, 255}, 1));
    EXPECT_TRUE(proche(p.px(235, 20), sur({219, 88, 157, 159}, kNoir)));
}

// A selected locator's outline: dashes of 3 on and 3 off, 3 wide, in black, from IN
// right along the top.
TEST(GrilleDessin, ContourDeSelection) {
    Plan p(480, 126);
    p.locator(0, 0.25f, 0.5f, 0.5f, 0.5f, 1.f);
    const auto noir = [](CColor c) { return c.red + c.green + c.blue < 10; };
    for (int y = 0; y <= 2; ++y) {
        for (int x = 129; x <= 131; ++x) EXPECT_FALSE(noir(p.px(x, y))) << x << "," << y;
        for (int x = 132; x <= 134; ++x) EXPECT_TRUE(noir(p.px(x, y))) << x << "," << y;
    }
    EXPECT_FALSE(noir(p.px(129, 3))) << "3 pixels wide";
    Plan q(480, 126);
    q.locator(0, 0.25f, 0.5f);
    EXPECT_FALSE(noir(q.px(132, 1))) << "no outline when not selected";
}

// The play marker, in modes 1 and 2, on refreshes only: red, 5 px wide, on the last two rows.
TEST(GrilleDessin, MarqueurDeLecture) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "display mode " << mode);
        Plan p(480, 126);
        p.grid->setOnlyRefresh(mode, 0);
        p.montre();
        p.grid->MajPositionCourante(0.5f, 0.f);  // x 240
        p.montre();
        const bool marqueur = mode != 0;
        const auto rouge = [](CColor c) { return c.red > 200 && c.green < 60 && c.blue < 60; };
        for (int x = 237; x <= 243; ++x)
            for (int y = 124; y <= 125; ++y)
                EXPECT_EQ(rouge(p.px(x, y)), marqueur && x >= 238 && x <= 242) << x << "," << y;
        EXPECT_FALSE(rouge(p.px(240, 123)));
        p.grid->ReDrawAll();
        EXPECT_FALSE(rouge(p.px(240, 125))) << "a rebuild draws no marker";
    }
}

// ---------------------------------------------------------------------------------------
// The trace.

// Fades by bar count: fades[j] = factor^j in single precision for j < N, N by bars.
// The alpha byte of the stamps falls from 255 to 37 over the 240 points of a 1-bar mask
// and to 4 over the 80 points of a 4-bar mask.
TEST(GrilleTrace, FonduEtLongueurParMesures) {
    struct Cas {
        int mesures;
        int longueur;
        float facteur;
        int dernierOctet;  // -1: none given
    };
    const std::vector<Cas> cas = {{1, 240, 0.992f, 37}, {2, 200, 0.99f, -1}, {3, 160, 0.97f, -1}, {4, 80, 0.95f, 4}};
    for (const auto& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.mesures << " bars");
        Plan p(300, 60);
        p.grid->setImagePoint(p.point, 0);
        p.grid->setOnlyRefresh(0, 1);
        p.grid->SetMesure(c.mesures, 1, 1.0, 0);  // bar lines only
        EXPECT_EQ(p.grid->longueurTrace(), c.longueur);
        p.grid->MajPositionCourante(290.f / 300.f, 0.f);
        ASSERT_EQ(p.grid->positionTrace(), 290);
        float f = 1.f;
        std::vector<int> octets;
        for (int j = 0; j < c.longueur; ++j) {
            EXPECT_EQ(p.grid->fondusTrace()[j], f) << j;
            octets.push_back(static_cast<int>(f * 255.f));
            f *= c.facteur;
        }
        EXPECT_EQ(octets.front(), 255);
        if (c.dernierOctet >= 0) {
            EXPECT_EQ(octets.back(), c.dernierOctet);
        }
        // Row 30 (the middle, value 0): one stamp a column, from x 290 back, at its byte;
        // nothing before the first point.
        const std::set<int> barres = [&] {
            std::set<int> s;
            for (int m = 0; m < c.mesures; ++m) s.insert(300 * m / c.mesures);
            return s;
        }();
        for (int j = 0; j < c.longueur; ++j) {
            if (barres.count(290 - j)) continue;
            const int a = octets[j];
            EXPECT_TRUE(proche(p.px(290 - j, 30), {std::uint8_t(a), std::uint8_t(a), std::uint8_t(a), 255}, 1)) << j;
        }
        EXPECT_TRUE(proche(p.px(290 - c.longueur, 30), kNoir));
        EXPECT_TRUE(proche(p.px(291, 30), kNoir));
    }
}

// A move of d pixels lays d new points on the quadratic B-spline through the last three
// values and moves the older ones back by d; the same pixel changes nothing.
TEST(GrilleTrace, InterpolationEtDecalage) {
    Plan p(300, 60);
    p.grid->SetMesure(2, 1, 4.0, 0);  // 200 points
    p.grid->MajPositionCourante(100.f / 300.f, 0.2f);
    p.grid->MajPositionCourante(110.f / 300.f, -0.4f);
    const std::vector<float> avant = p.grid->valeursTrace();
    p.grid->MajPositionCourante(120.f / 300.f, 0.8f);
    const auto& v = p.grid->valeursTrace();
    ASSERT_EQ(v.size(), 300u);
    EXPECT_EQ(v[0], 0.8f);
    // q0 = 0.8, q1 = -0.4, q2 = 0.2.
    for (int j = 1; j <= 10; ++j) {
        const double f = j / 10.0;
        const double b = 0.8 * (1 - f) * (1 - f) / 2 + -0.4 * (-f * f + f + 0.5) + 0.2 * f * f / 2;
        EXPECT_NEAR(v[j], b, 1e-6) << j;
    }
    EXPECT_NEAR(v[5], -0.175, 1e-6);
    EXPECT_NEAR(v[10], -0.1, 1e-6) << "half-way between the two older values";
    for (int j = 1; j <= 200; ++j) EXPECT_EQ(v[j + 10], avant[j]) << j;

    p.montre();
    const std::vector<float> apres = v;
    p.grid->MajPositionCourante(120.f / 300.f, -1.f);
    EXPECT_EQ(p.grid->valeursTrace(), apres);
    EXPECT_FALSE(p.grid->isDirty());
    // The history did not move either: the next point goes on from 0.8.
    p.grid->MajPositionCourante(121.f / 300.f, 0.f);
    EXPECT_EQ(p.grid->valeursTrace()[0], 0.f);
    EXPECT_NEAR(p.grid->valeursTrace()[1], (0.8f + -0.4f) / 2, 1e-6);
}

// Values beyond +-1 are held to it; a stop (a negative position) clears the trace once.
TEST(GrilleTrace, BornesEtArret) {
    Plan p(300, 60);
    p.grid->setImagePoint(p.point, 0);
    p.grid->setOnlyRefresh(0, 1);
    p.grid->MajPositionCourante(0.5f, 3.f);
    EXPECT_EQ(p.grid->valeursTrace()[0], 1.f);
    p.grid->MajPositionCourante(0.6f, -7.f);
    EXPECT_EQ(p.grid->valeursTrace()[0], -1.f);
    p.grid->MajPositionCourante(1.5f, 0.f);
    EXPECT_EQ(p.grid->positionTrace(), 300) << "positions held to the mask's end";
    p.montre();

    for (float arret : {-0.25f, std::nanf("")}) {
        SCOPED_TRACE(::testing::Message() << "stop at " << arret);
        p.grid->MajPositionCourante(0.5f, 0.5f);
        p.montre();
        EXPECT_FALSE(p.grid->aRedessiner());
        p.grid->MajPositionCourante(arret, 0.5f);
        EXPECT_TRUE(p.grid->aRedessiner());
        EXPECT_TRUE(p.grid->isDirty());
        EXPECT_EQ(p.grid->positionTrace(), 0);
        for (float x : p.grid->valeursTrace()) ASSERT_EQ(x, 0.f);
        p.montre();
        p.grid->MajPositionCourante(arret, 0.5f);
        EXPECT_FALSE(p.grid->aRedessiner()) << "cleared once";
        EXPECT_FALSE(p.grid->isDirty());
    }
}

// The trace never holds more points than the grid has pixels (its buffers hold one a
// pixel): a 1-bar mask on a grid 200 wide traces 200 points, one 60 wide before any
// measure 60 rather than 100. A storm of positions and measures never reaches past them.
TEST(GrilleTrace, AuPlusLaLargeurDeLaGrille) {
    struct Cas {
        int w;
        int mesures;  // 0: no SetMesure
        int points;
    };
    for (const Cas& c : {Cas{200, 1, 200}, Cas{60, 0, 60}, Cas{300, 1, 240}}) {
        SCOPED_TRACE(::testing::Message() << "width " << c.w << ", " << c.mesures << " bars");
        Plan p(c.w, 60);
        p.grid->setImagePoint(p.point, 0);
        p.grid->setOnlyRefresh(0, 1);
        if (c.mesures) {
            p.grid->SetMesure(c.mesures, 1, 1.0, 0);
            EXPECT_EQ(p.grid->longueurTrace(), c.points);
        }
        EXPECT_EQ(p.grid->fondusTrace().size(), static_cast<size_t>(c.w));
        p.grid->MajPositionCourante((c.w - 1.f) / c.w, 0.f);
        ASSERT_EQ(p.grid->positionTrace(), c.w - 1);
        // From the last column back, one lit column a point; the oldest at its fade.
        float f = 1.f;  // one bar
        for (int j = 0; j + 1 < c.points; ++j) f *= 0.992f;
        const int oldest = c.w - c.points, a = static_cast<int>(f * 255.f);
        if (oldest > 0) {
            EXPECT_TRUE(proche(p.px(oldest, 30), {std::uint8_t(a), std::uint8_t(a), std::uint8_t(a), 255}, 1));
            EXPECT_TRUE(proche(p.px(oldest - 1, 30), kNoir));
        } else {
            EXPECT_EQ(p.grid->fondusTrace()[c.points - 1], f);
        }
        EXPECT_GT(p.px(c.w - 1, 30).red, 250);
    }
    for (int w : {60, 200, 7}) {
        SCOPED_TRACE(::testing::Message() << "storm, width " << w);
        Plan p(w, 40);
        p.grid->setImagePoint(p.point, 0);
        p.grid->setOnlyRefresh(2, 1);
        std::mt19937 alea(static_cast<unsigned>(w));
        std::uniform_real_distribution<float> position(-0.2f, 1.2f), valeur(-2.f, 2.f);
        for (int i = 0; i < 400; ++i) {
            if (i % 50 == 10) p.grid->SetMesure(1 + i / 50 % 4, 2, 4.0, 0);
            p.grid->MajPositionCourante(position(alea), valeur(alea));
            if (i % 7 == 0) p.montre();
            if (i >= 10) {
                ASSERT_LE(p.grid->longueurTrace(), w);
            }
        }
        for (float x : p.grid->valeursTrace()) {
            EXPECT_GE(x, -1.f);
            EXPECT_LE(x, 1.f);
        }
    }
}

// Points played before the grid's start (the mask's previous turn) go on from its right
// edge, as a stroke of their own, rather than piling up on the left edge.
TEST(GrilleTrace, AvantLeDebutDepuisLeBordDroit) {
    Plan p(300, 60);
    p.grid->setImagePoint(p.point, 0);
    p.grid->setOnlyRefresh(0, 1);
    p.grid->SetMesure(4, 1, 1.0, 0);  // 80 points; bar lines at 0, 75, 150, 225
    p.grid->MajPositionCourante(20.f / 300.f, 0.f);
    float f = 1.f;
    for (int j = 0; j < 80; ++j) {
        const int x = j <= 20 ? 20 - j : 320 - j;
        const int a = static_cast<int>(f * 255.f);
        if (x != 0 && x != 225) {
            EXPECT_TRUE(proche(p.px(x, 30), {std::uint8_t(a), std::uint8_t(a), std::uint8_t(a), 255}, 1)) << j;
        }
        f *= 0.95f;
    }
    EXPECT_TRUE(proche(p.px(240, 30), kNoir));
    EXPECT_TRUE(proche(p.px(21, 30), kNoir));
}

// The locator under the play position: the highest-index active one with IN left < x <
// OUT right; a change of it, and a wrap of the position while the trace is on, ask for
// a rebuild.
TEST(GrilleTrace, LocatorJoueEtRebuild) {
    struct Cas {
        float position;
        int joue;
    };
    Plan p(400, 60);
    p.locator(0, 0.25f, 0.5f);  // 100 .. 200
    p.locator(1, 0.4f, 0.6f);   // 160 .. 240
    const std::vector<Cas> cas = {{0.1f, -1}, {0.25f, -1}, {0.2525f, 0}, {0.45f, 1}, {0.5f, 1},
                                  {0.6f, -1}, {0.59f, 1},  {0.3f, 0},    {0.9f, -1}};
    p.montre();
    int avant = -1;
    for (const auto& c : cas) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position);
        p.montre();
        p.grid->MajPositionCourante(c.position, 0.f);
        EXPECT_EQ(p.grid->locatorJoue(), c.joue);
        EXPECT_EQ(p.grid->aRedessiner(), c.joue != avant);
        avant = c.joue;
    }
    // Wrapping to the start: a rebuild only with the trace on.
    for (int trace : {0, 1}) {
        p.grid->setOnlyRefresh(0, trace);
        p.grid->MajPositionCourante(0.95f, 0.f);
        p.montre();
        p.grid->MajPositionCourante(0.05f, 0.f);
        EXPECT_EQ(p.grid->aRedessiner(), trace == 1) << "trace " << trace;
        p.montre();
    }
}

// The stamping pen: from the pen (left out) to the new point (included); one stamp a
// column or a row, on the line through both points; the stamp's top at y - height / 2.
TEST(GrilleTrace, PlumeTamponne) {
    struct Cas {
        const char* nom;
        CPoint de, a;
        std::set<std::pair<int, int>> points;
    };
    const std::vector<Cas> cas = {
        {"on the pen", {10, 10}, {10, 10}, {{10, 10}}},
        {"one pixel away", {10, 10}, {11, 11}, {{11, 11}}},
        {"flat, to the right", {10, 10}, {15, 11}, {{11, 11}, {12, 11}, {13, 11}, {14, 11}, {15, 11}}},
        {"flat, to the left", {10, 10}, {6, 10}, {{9, 10}, {8, 10}, {7, 10}, {6, 10}}},
        {"steep, down", {10, 10}, {11, 14}, {{11, 11}, {11, 12}, {11, 13}, {11, 14}}},
        {"steep, up", {10, 10}, {10, 7}, {{10, 9}, {10, 8}, {10, 7}}},
        {"slanted, down", {10, 10}, {14, 18}, {{11, 12}, {12, 14}, {13, 16}, {14, 18}}},
        {"slanted, up (toward zero)", {10, 10}, {13, 5}, {{11, 8}, {12, 6}, {13, 5}}},
        {"slanted, to the left", {10, 10}, {7, 16}, {{9, 12}, {8, 14}, {7, 16}}},
        {"left of the grid: nothing", {10, 10}, {-1, 12}, {}},
    };
    Plan p(60, 40);
    p.grid->setImagePoint(p.point, 0);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        COffscreenContext couche(40, 40, kNoir);
        p.grid->DrawMoveTo(static_cast<int>(c.de.h), static_cast<int>(c.de.v));
        p.grid->DrawLineTo(static_cast<int>(c.a.h), static_cast<int>(c.a.v), 1.f, &couche);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                EXPECT_EQ(couche.getPixel(x, y).red > 128, c.points.count({x, y}) == 1) << x << "," << y;
    }
    // A point left of the grid leaves the pen where it was.
    COffscreenContext couche(40, 40, kNoir);
    p.grid->DrawMoveTo(10, 10);
    p.grid->DrawLineTo(-3, 30, 1.f, &couche);
    p.grid->DrawLineTo(12, 10, 1.f, &couche);
    EXPECT_GT(couche.getPixel(11, 10).red, 128);
    EXPECT_GT(couche.getPixel(12, 10).red, 128);

    // The stamp's alpha byte is int(alpha x 255); a byte of 0 draws nothing. A stamp of
    // 3 x 4 lands with its top-left corner at (x, y - 2).
    CBitmap* tache = banc::uni(3, 4, 1, 1, 1);
    p.grid->setImagePoint(tache, 5);
    struct Alpha {
        float alpha;
        int octet;
    };
    for (const Alpha& a : {Alpha{1.f, 255}, Alpha{0.5f, 127}, Alpha{0.1f, 25}, Alpha{0.003f, 0}}) {
        COffscreenContext c(40, 40, kNoir);
        p.grid->DrawMoveTo(20, 20);
        p.grid->DrawLineTo(20, 20, a.alpha, &c);
        for (int y = 16; y < 24; ++y)
            for (int x = 18; x < 25; ++x) {
                const bool dedans = x >= 20 && x < 23 && y >= 18 && y < 22;
                EXPECT_NEAR(c.getPixel(x, y).red, dedans ? a.octet : 0, 1) << a.alpha << " at " << x << "," << y;
            }
    }
    p.grid->setImagePoint(nullptr, 9);  // ignored: the stamp stays
    COffscreenContext c(40, 40, kNoir);
    p.grid->DrawMoveTo(20, 20);
    p.grid->DrawLineTo(20, 20, 1.f, &c);
    EXPECT_GT(c.getPixel(21, 19).red, 200);
    p.grid->setImagePoint(nullptr, 0);  // no stamp: the trace draws nothing
    p.grid->setImagePoint(nullptr, 5);
    p.grid->setOnlyRefresh(0, 1);
    p.grid->MajPositionCourante(0.5f, 0.f);
    EXPECT_TRUE(proche(p.px(27, 20), kNoir));
    tache->forget();
}

// ---------------------------------------------------------------------------------------
// The golden sheet: six grids of 300 x 110.
//  1. 4/4, 2 subdivisions, first colour set: a locator at rest, a selected one, one under
//     the play position, one with its two levels split.
//  2. 3/4, 3 subdivisions: a locator whose IN handle is hovered, one with two levels apart.
//  3. two bars of 7/8, second colour set.
//  4. third colour set (setColorVelmar(2)), zoomed twice and scrolled half-way.
//  5. the trace of a 1-bar mask (240 points), play marker on (mode 2).
//  6. the trace of a 4-bar mask (80 points).
TEST(GrilleDessin, PlancheDoree) {
    constexpr int w = 300, h = 110, W = 2 * w + 3 * kMarge, H = 3 * h + 4 * kMarge;
    banc::Banc banc(CRect(0, 0, W, H));
    CBitmap* fond = banc::uni(w, h, 0.08, 0.09, 0.12);
    CBitmap* tache = banc::uni(2, 2, 0.95, 0.95, 0.6);
    std::vector<std::unique_ptr<Cellule>> cellules;
    const int jeux[6] = {0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        const int x = kMarge + (k % 2) * (w + kMarge), y = kMarge + (k / 2) * (h + kMarge);
        cellules.push_back(std::make_unique<Cellule>(banc, CRect(x, y, x + w, y + h), fond, jeux[k]));
    }
    auto& g = cellules;
    g[0]->grid->SetMesure(1, 2, 4.0, 0);
    g[0]->locator(0, 0.03f, 0.2f, 0.2f, 0.8f, 0.f);
    g[0]->locator(1, 0.26f, 0.45f, 0.35f, 0.65f, 1.f);
    g[0]->locator(2, 0.5f, 0.68f, 0.7f, 0.3f, 0.f);
    g[0]->locator(3, 0.74f, 0.97f, 0.5f, 0.51f, 0.f);
    g[0]->grid->MajPositionCourante(0.6f, 0.f);  // locator 2 plays
    g[1]->grid->SetMesure(1, 3, 3.0, 0);
    g[1]->locator(0, 0.1f, 0.4f, 0.25f, 0.75f, 0.f);
    g[1]->locator(1, 0.55f, 0.9f, 0.6f, 0.4f, 0.f);
    g[2]->grid->SetMesure(2, 2, 3.5, 0);
    g[2]->locator(0, 0.05f, 0.3f, 0.3f, 0.6f, 0.f);
    g[2]->locator(1, 0.5f, 0.8f, 0.5f, 0.51f, 1.f);
    g[3]->grid->setColorVelmar(2);
    g[3]->grid->SetMesure(1, 4, 4.0, 0);
    g[3]->grid->setZoom(2.f, 0.5f);
    g[3]->locator(0, 0.3f, 0.45f, 0.4f, 0.6f, 0.f);
    g[3]->locator(1, 0.55f, 0.7f, 0.7f, 0.2f, 1.f);
    for (int k : {4, 5}) {
        auto& c = *g[k];
        c.grid->SetMesure(k == 4 ? 1 : 4, 2, 4.0, 0);
        c.grid->setImagePoint(tache, 0);
        c.grid->setOnlyRefresh(2, 1);
        c.locator(0, 0.2f, 0.45f, 0.5f, 0.5f, 0.f);
        for (int i = 0; i <= 45; ++i)
            c.grid->MajPositionCourante(i / 50.f, 0.8f * std::sin(i * 0.5f) * std::cos(i * 0.13f));
    }
    banc.presenter->idle();
    banc.presenter->update();
    // Hovering cell 2's first IN handle, then a refresh of the traces for their markers.
    banc.presenter->mouseMove(CPoint(kMarge + w + kMarge + 31, kMarge + 20), 0);
    banc.presenter->idle();
    banc.presenter->update();
    for (int k : {4, 5}) g[k]->grid->MajPositionCourante(46 / 50.f, 0.1f);
    banc.presenter->idle();
    banc.presenter->update();
    ASSERT_EQ(g[1]->grid->partieSurvolee(), CAffichageGrid::kPartieIn);
    doree::compare(banc.presenter->image(), W, H, "affichage_grid.png");
    banc.presenter.reset();
    fond->forget();
    tache->forget();
}

}  // namespace
