// CMatriceSwitch: its layout from the descriptor, the cell a pointer falls in (edges and
// the pointer's offset), what clicks and drags with each pin write and send to the effect,
// disabled rows and columns, the highlight, the bands it draws (read back from the
// picture), and the host's edits, balanced over a storm of gestures on it and on a LED.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <tuple>

#include "tests/classesGraphiques36/affichages_essai.h"

namespace {

using namespace affichages;

constexpr int kTag = 60;
constexpr int kCellules = Geometrie::kLignes * Geometrie::kColonnes;

class Matrice : public ::testing::Test {
protected:
    Matrice() {
        b.effet.cellules.assign(kCellules, 0.f);
        m = dynamic_cast<CMatriceSwitch*>(b.hub->InitMatriceSwitch(20, 30, kTag, 0, &b.ecouteur, nullptr));
    }
    // The matrix lies at (20, 30) of the frame: the pointer's point is the frame point less
    // (22, 34), and cell (r, c), its hit zone and its picture, is centred at (32 + 20 c,
    // 44 + 16 r) of the frame.
    static CPoint centre(int r, int c) { return CPoint(32 + 20 * c, 44 + 16 * r); }
    // The band of a colour ('0' to '7'), '.' for the background.
    static char bandeDe(Teinte t) {
        for (int i = 0; i < CMatriceSwitch::kNombreBandes; ++i)
            if (t == kBandes[i]) return static_cast<char>('0' + i);
        return t == kFond ? '.' : '?';
    }
    char dessin(int r, int c) { return bandeDe(b.pixel(centre(r, c).h, centre(r, c).v)); }
    // The bands drawn, row by row ("0123|4567|.04.").
    std::string dessins() {
        std::string out;
        for (int r = 0; r < Geometrie::kLignes; ++r)
            out += (r ? "|" : "") + lecture(b.image(), Geometrie::kColonnes, [&](int c) { return centre(r, c); }, bandeDe);
        return out;
    }
    void reconfigure(int lignes, int colonnes, int hitHeight = 12, int hitWidth = 14) {
        Hub& h = *b.hub;
        m->ModifMatriceSwitch(20, 30, lignes, colonnes, 10, 10, 14, 12, 6, 12, 14, 12, Geometrie::kPasColonne,
                              Geometrie::kPasLigne, hitHeight, hitWidth, h.pins[0], h.pins[1], h.pins[2], h.pins[3],
                              h.pins[4], h.pins[5], h.pins[6], h.pins[7], nullptr, h.fondMatrice, h.marqueLigne,
                              h.marqueColonne);
    }
    std::vector<float> avec(std::initializer_list<std::pair<int, float>> cellules) const {
        std::vector<float> v(kCellules, 0.f);
        for (auto [i, x] : cellules) v[static_cast<std::size_t>(i)] = x;
        return v;
    }

    Banc b;
    CMatriceSwitch* m = nullptr;
};

TEST_F(Matrice, TheHubLaysItOutFromItsDescriptor) {
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isTypeOf("CMatriceSwitch"));
    EXPECT_TRUE(m->isTypeOf("CControl"));
    EXPECT_EQ(m->getViewSize(), CRect(20, 30, 120, 94));
    EXPECT_EQ(m->lignes(), 3);
    EXPECT_EQ(m->colonnes(), 4);
    // Relative to the widget: hit zones 14 x 12, pictures of the above-0.75 image's 10 x 10,
    // row highlights over the middle of the first and last columns, column highlights half
    // the rows' full height below their base.
    EXPECT_EQ(m->zoneCellule(0), CRect(3, 4, 17, 16));
    EXPECT_EQ(m->zoneCellule(7), CRect(63, 20, 77, 32));  // row 1, column 3
    EXPECT_EQ(m->dessinCellule(0), CRect(7, 9, 17, 19));
    EXPECT_EQ(m->dessinCellule(11), CRect(67, 41, 77, 51));
    EXPECT_EQ(m->rectangleLigne(1), CRect(4, 23, 80, 37));
    EXPECT_EQ(m->rectangleColonne(2), CRect(44, 5, 60, 55));
    EXPECT_EQ(m->zoneCellule(kCellules), CRect());
    EXPECT_EQ(m->rectangleLigne(-1), CRect());
    // The values are read once, whole.
    ASSERT_EQ(b.appels("GetMatriceFloat").size(), 1u);
    EXPECT_NE(b.appels("GetMatriceFloat")[0].find(",12)"), std::string::npos);
    // Halves round toward zero.
    reconfigure(3, 4, 13, 15);
    EXPECT_EQ(m->zoneCellule(0), CRect(3, 4, 17, 16));
}

TEST_F(Matrice, ACellTakesThePointerWithinItsHitZoneLessTheOffset) {
    struct Cas {
        int x, y;
        int cellule;  // toggled, -1 for none
    };
    // Cell 0's zone holds the frame points x 25 to 38 and y 39 to 50 (its top edge out,
    // its bottom edge in).
    const Cas cas[] = {{25, 39, 0}, {38, 50, 0}, {24, 39, -1}, {39, 45, -1}, {30, 38, -1},
                       {30, 51, -1}, {52, 66, 5}, {119, 93, -1}, {72, 76, 10}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        b.effet.envois.clear();
        b.effet.cellules.assign(kCellules, 0.f);
        reconfigure(3, 4);
        b.presenter->click(CPoint(c.x, c.y), kLButton);
        if (c.cellule < 0) {
            EXPECT_TRUE(b.effet.envois.empty());
            EXPECT_EQ(m->valeurs(), avec({}));
        } else {
            ASSERT_EQ(b.effet.envois.size(), 1u);
            EXPECT_EQ(b.effet.envois[0], avec({{c.cellule, 1.f}}));
        }
    }
}

TEST_F(Matrice, EachPinWritesItsValueAndASecondClickClearsIt) {
    struct Cas {
        int pin;
        float valeur;
        char bande;
    };
    const Cas cas[] = {{0, 1.f, '0'},    {1, 0.75f, '1'},  {2, 0.5f, '2'},   {3, 0.25f, '3'},
                       {4, -1.f, '4'},   {5, -0.75f, '5'}, {6, -0.5f, '6'},  {7, -0.25f, '7'},
                       {8, 1.f, '0'},    {-1, 1.f, '0'},   {100, 1.f, '0'}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pin);
        b.effet.envois.clear();
        m->SelectPin(c.pin);
        b.presenter->click(centre(1, 2), kLButton);
        ASSERT_EQ(b.effet.envois.size(), 1u);
        EXPECT_EQ(b.effet.envois[0], avec({{6, c.valeur}}));
        EXPECT_EQ(m->valeurPin(), c.valeur);
        EXPECT_EQ(dessin(1, 2), c.bande);
        b.presenter->click(centre(1, 2), kLButton);
        EXPECT_EQ(b.effet.envois.back(), avec({}));
        EXPECT_EQ(dessin(1, 2), '.');
    }
}

// A move is scanned by the event after it: each event scans the point the one before left.
TEST_F(Matrice, DragsToggleEachCellEnteredOnceAnEventLate) {
    const CPoint a = centre(0, 0), a2(a.h + 3, a.v), bb = centre(0, 1);
    struct Cas {
        const char* nom;
        std::vector<std::pair<char, CPoint>> gestes;  // d down, m move, u up
        std::vector<std::vector<float>> envois;
    };
    const Cas cas[] = {
        {"across (0,0), (0,1) and back to (0,0)",
         {{'d', a}, {'m', bb}, {'m', bb}, {'m', a}, {'m', a}, {'u', a}},
         {avec({{0, 1.f}}), avec({{0, 1.f}, {1, 1.f}}), avec({{1, 1.f}})}},
        {"back and forth inside one cell: toggled once, sent at every scan",
         {{'d', a}, {'m', a2}, {'m', a}, {'m', a2}, {'m', a}, {'u', a}},
         {avec({{0, 1.f}}), avec({{0, 1.f}}), avec({{0, 1.f}}), avec({{0, 1.f}})}},
        {"released right after entering a cell: that cell is never scanned",
         {{'d', a}, {'m', bb}, {'u', bb}},
         {avec({{0, 1.f}})}},
        {"begun outside every cell", {{'d', CPoint(22, 32)}, {'m', a}, {'m', a}, {'u', a}}, {avec({{0, 1.f}})}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        b.effet.cellules.assign(kCellules, 0.f);
        reconfigure(3, 4);
        b.effet.envois.clear();
        for (auto [g, p] : c.gestes) {
            if (g == 'd') b.presenter->mouseDown(p, kLButton);
            if (g == 'm') b.presenter->mouseMove(p, kLButton);
            if (g == 'u') b.presenter->mouseUp(p, kLButton);
        }
        EXPECT_EQ(b.effet.envois, c.envois);
        EXPECT_EQ(m->valeurs(), c.envois.back());
    }
    // The presenter's drag, a pixel at a time across row 2: every cell of the row goes on.
    b.effet.envois.clear();
    b.presenter->drag(centre(2, 0), centre(2, 3), kLButton);
    EXPECT_EQ(m->valeurs(), avec({{0, 1.f}, {8, 1.f}, {9, 1.f}, {10, 1.f}, {11, 1.f}}));
    EXPECT_EQ(dessins(), "0...|....|0000");
}

TEST_F(Matrice, DisabledRowsAndColumnsTakeNoClickButAreDrawn) {
    b.effet.cellules = avec({{4, -1.f}, {2, 0.5f}});
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    m->DisableLigne(1, 1);
    m->DisableColonne(2, 1);
    for (int hors : {-1, 3, 99}) m->DisableLigne(hors, 1);  // ignored
    for (int hors : {-1, 4, 99}) m->DisableColonne(hors, 1);
    b.effet.envois.clear();
    for (const CPoint& p : {centre(1, 0), centre(1, 3), centre(0, 2), centre(2, 2)}) b.presenter->click(p, kLButton);
    EXPECT_TRUE(b.effet.envois.empty());
    EXPECT_EQ(dessins(), "..2.|4...|....");
    b.presenter->click(centre(2, 3), kLButton);  // row 2 and column 3 are enabled
    EXPECT_EQ(b.effet.envois.size(), 1u);
    m->DisableLigne(1, 0);
    b.presenter->click(centre(1, 0), kLButton);
    EXPECT_EQ(m->valeurs(), avec({{2, 0.5f}, {11, 1.f}}));  // -1 toggled to 0
}

TEST_F(Matrice, EachValueIsDrawnWithTheImageOfItsBand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Cas {
        float valeur;
        int bande;
    };
    const Cas cas[] = {{1.f, 0},   {0.76f, 0},  {0.75f, 1},  {0.51f, 1},  {0.5f, 2},   {0.26f, 2},  {0.25f, 3},
                       {0.01f, 3}, {0.f, -1},   {-0.f, -1},  {nan, -1},   {-0.01f, 7}, {-0.25f, 7}, {-0.26f, 6},
                       {-0.5f, 6}, {-0.51f, 5}, {-0.75f, 5}, {-0.76f, 4}, {-1.f, 4}};
    for (const Cas& c : cas) EXPECT_EQ(CMatriceSwitch::bande(c.valeur), c.bande) << c.valeur;
    // Drawn from the effect's array, read when a value is pushed to the tag.
    b.effet.cellules = {1.f, 0.75f, 0.5f, 0.25f, -1.f, -0.75f, -0.5f, -0.25f, 0.f, 2.f, -2.f, nan};
    b.effet.journal.clear();
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_EQ(b.appels("GetMatriceFloat").size(), 1u);
    EXPECT_EQ(dessins(), "0123|4567|.04.");
}

TEST_F(Matrice, TheHighlightFollowsThePointsItIsGiven) {
    struct Cas {
        const char* nom;
        CPoint point;
        int sansLigne, sansColonne;
        int etat, ligne, colonne;
    };
    const Cas cas[] = {
        {"outside the view", CPoint(10, 10), 0, 0, -1, -1, -1},
        {"over cell (1, 2)", centre(1, 2), 0, 0, 1, 1, 2},
        {"in the view over no cell: kept", CPoint(21, 31), 0, 0, 1, 1, 2},
        {"the view's corner, edges included", CPoint(120, 94), 0, 0, 1, 1, 2},
        {"no row", centre(2, 3), 1, 0, 1, -1, 3},
        {"no column", centre(2, 3), 0, 1, 1, 2, -1},
        {"outside again: off", CPoint(121, 50), 0, 0, -1, 2, -1},
        {"over (0, 1)", centre(0, 1), 0, 0, 1, 0, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CPoint p = c.point;
        EXPECT_EQ(m->EclaireLigneColonne(c.sansLigne, c.sansColonne, p), c.etat);
        EXPECT_EQ(m->GetLigneEclairee(), c.ligne);
        EXPECT_EQ(m->GetColonneEclairee(), c.colonne);
    }
    // A disabled row takes no highlight: the point finds no cell.
    m->DisableLigne(2, 1);
    CPoint p = centre(2, 2);
    EXPECT_EQ(m->EclaireLigneColonne(0, 0, p), 1);
    EXPECT_EQ(m->GetLigneEclairee(), 0);
    EXPECT_EQ(m->GetColonneEclairee(), 1);
    // A single row is never highlighted, nor a single column.
    reconfigure(1, 4);
    p = centre(0, 2);
    m->EclaireLigneColonne(0, 0, p);
    EXPECT_EQ(m->GetLigneEclairee(), -1);
    EXPECT_EQ(m->GetColonneEclairee(), 2);
    reconfigure(3, 1);
    p = centre(1, 0);
    m->EclaireLigneColonne(0, 0, p);
    EXPECT_EQ(m->GetLigneEclairee(), 1);
    EXPECT_EQ(m->GetColonneEclairee(), -1);
}

TEST_F(Matrice, TheHighlightIsDrawnUnderTheCells) {
    // Row 1's highlight spans frame x 24 to 99, y 53 to 66; column 2's x 64 to 79, y 35 to 84.
    const CPoint dansLigne(25, 60), dansColonne(65, 84), horsDesDeux(22, 90);
    b.effet.cellules = avec({{6, 1.f}});
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    m->SetLigneColonneEclairee(1, 2, 1);
    EXPECT_EQ(b.pixel(dansLigne.h, dansLigne.v), kMarqueLigne);
    EXPECT_EQ(b.pixel(dansColonne.h, dansColonne.v), kMarqueColonne);
    EXPECT_EQ(b.pixel(65, 60), kMarqueColonne);  // the column over the row
    EXPECT_EQ(dessin(1, 2), '0');                // the cell over both
    EXPECT_EQ(b.pixel(horsDesDeux.h, horsDesDeux.v), kFond);
    // Off, or outside the matrix: nothing is drawn.
    for (auto [ligne, colonne, etat] : {std::tuple{1, 2, -1}, std::tuple{3, 4, 1}, std::tuple{-2, 99, 1}}) {
        m->SetLigneColonneEclairee(ligne, colonne, etat);
        EXPECT_EQ(b.pixel(dansLigne.h, dansLigne.v), kFond);
        EXPECT_EQ(b.pixel(dansColonne.h, dansColonne.v), kFond);
    }
}

// A new layout: arrays for the new counts, values read again from 0, every row and
// column enabled again.
TEST_F(Matrice, ANewLayoutStartsAgain) {
    m->DisableLigne(0, 1);
    b.effet.cellules = {0.5f, 0.f, 0.f, 0.f, 9.f};  // four cells now: the fifth is not read
    b.effet.journal.clear();
    reconfigure(2, 2);
    EXPECT_EQ(m->valeurs(), (std::vector<float>{0.5f, 0.f, 0.f, 0.f}));
    EXPECT_EQ(b.appels("GetMatriceFloat").size(), 1u);
    EXPECT_EQ(m->zoneCellule(3), CRect(23, 20, 37, 32));
    EXPECT_EQ(m->zoneCellule(4), CRect());
    b.presenter->click(centre(0, 1), kLButton);
    EXPECT_EQ(b.effet.envois.back(), (std::vector<float>{0.5f, 1.f, 0.f, 0.f}));
    // No cell at all: nothing is read, sent or drawn.
    reconfigure(0, 4);
    b.effet.journal.clear();
    b.presenter->click(centre(0, 1), kLButton);
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    EXPECT_TRUE(b.appels("GetMatriceFloat").empty());
    EXPECT_TRUE(b.appels("SetMatriceFloat").empty());
    EXPECT_EQ(dessins(), "....|....|....");
}

// The effect hears the buttons at the press (twice: the press, then the scan it runs) and
// 0 at the release; the host hears one edit. Moves without a press of its own do nothing.
TEST_F(Matrice, AGestureIsOneEditAndTheEffectHearsItsButtons) {
    b.effet.journal.clear();
    const long mot = kLButton | kShift;
    b.presenter->mouseDown(centre(0, 0), mot);
    EXPECT_EQ(b.editeur.debuts, 1);
    EXPECT_TRUE(m->isEditing());
    b.presenter->mouseDown(centre(0, 0), mot | kRButton);  // a second button: the same edit
    b.presenter->mouseUp(centre(0, 0), mot);
    EXPECT_EQ(b.appels("IndiqueBoutons"),
              (std::vector<std::string>{"IndiqueBoutons(18,60)", "IndiqueBoutons(18,60)", "IndiqueBoutons(26,60)",
                                        "IndiqueBoutons(26,60)", "IndiqueBoutons(0,60)"}));
    EXPECT_EQ(b.editeur.debuts, 1);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.ecouteur.debuts, b.ecouteur.fins);

    // Hovering, and a drag begun on the frame's background, change nothing.
    b.effet.journal.clear();
    const std::vector<float> avant = m->valeurs();
    for (int x = 25; x < 100; x += 3) b.presenter->mouseMove(CPoint(x, 45), 0);
    b.presenter->mouseDown(CPoint(200, 200), kLButton);
    for (int x = 25; x < 100; x += 3) b.presenter->mouseMove(CPoint(x, 45), kLButton);
    b.presenter->mouseUp(CPoint(99, 45), kLButton);
    EXPECT_TRUE(b.effet.journal.empty());
    EXPECT_EQ(m->valeurs(), avant);
}

// Taken away in the middle of a gesture (its window closing), the matrix ends the edit and
// tells the effect the buttons are up.
TEST_F(Matrice, RemovedDuringAGestureItEndsIt) {
    b.presenter->mouseDown(centre(1, 1), kLButton);
    EXPECT_EQ(b.editeur.debuts, 1);
    b.frame->removeView(m, false);  // the reference is ours now
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.appels("IndiqueBoutons").back(), "IndiqueBoutons(0,60)");
    m->forget();
}

// A storm of presses, moves and releases with every button word over a matrix and a LED
// side by side: the host never hears an end without its begin, never two edits at once,
// and hears every edit end.
TEST_F(Matrice, EditsBalanceOverAGestureStormOnItAndOnALed) {
    ASSERT_NE(b.hub->InitLed(130, 40, 61, 0, &b.ecouteur, nullptr), nullptr);
    std::mt19937 alea(33);
    auto tire = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
    const long mots[] = {0, kLButton, kRButton, kMButton, kLButton | kShift, kLButton | kControl,
                         kRButton | kControl, kLButton | kControl | kApple, kLButton | kRButton};
    for (int i = 0; i < 5000; ++i) {
        const CPoint p(10 + tire(150), 20 + tire(90));
        const long mot = mots[tire(9)];
        switch (tire(4)) {
            case 0: b.presenter->mouseDown(p, mot ? mot : kLButton); break;
            case 1: b.presenter->mouseUp(p, mot); break;
            default: b.presenter->mouseMove(p, mot); break;
        }
        ASSERT_EQ(b.editeur.finsSansDebut, 0) << i;
        for (const auto& [tag, ouvertes] : b.editeur.ouvertes) ASSERT_LE(ouvertes, 1) << i;
    }
    b.presenter->mouseUp(CPoint(0, 0), 0);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_GT(b.editeur.ouvertes.count(kTag), 0u);
    EXPECT_GT(b.editeur.ouvertes.count(61), 0u);
    EXPECT_GT(b.effet.envois.size(), 100u);
}

}  // namespace
