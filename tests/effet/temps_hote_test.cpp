// The host's bar as both effects count it: 4n/d quarter notes for a signature n/d, 4/4
// for none or for nonsense, held to a range for signatures no score writes; and the step
// of a mask's grid that follows from it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "effet/Locators.h"
#include "effet/TempsHote.h"
#include "tests/support/carte_mesures.h"

namespace {

struct Signature {
    int num, den;
    double noires;  // the bar in quarter notes
};

// Compared exactly: each figure is 4n/d as a double gives it.
constexpr Signature kSignatures[] = {
    {4, 4, 4.0},
    {3, 4, 3.0},
    {5, 4, 5.0},
    {6, 8, 3.0},
    {7, 8, 3.5},
    {5, 8, 2.5},
    {12, 8, 6.0},
    {1, 8, 0.5},
    {2, 2, 4.0},
    {3, 2, 6.0},
    {12, 16, 3.0},
    {7, 16, 1.75},
    {1, 1, 4.0},
    {4, 3, 16.0 / 3.0},
    {1, 32, 0.125},  // the shortest bar kept as it is
    {32, 1, 128.0},  // and the longest
    // Nonsense: 4/4.
    {0, 4, 4.0},
    {4, 0, 4.0},
    {0, 0, 4.0},
    {-3, 4, 4.0},
    {3, -8, 4.0},
    {INT_MIN, 4, 4.0},
    // Beyond any score: held to the range.
    {1, 64, 0.125},
    {1, 128, 0.125},
    {1, INT_MAX, 0.125},
    {64, 1, 128.0},
    {99, 2, 128.0},
    {INT_MAX, 1, 128.0},
};

TEST(MesureHote, ABarOfNOverDIsFourNOverDQuarterNotes) {
    for (const Signature& s : kSignatures) {
        EXPECT_EQ(qeffet::TempsParMesure(s.num, s.den), s.noires) << s.num << "/" << s.den;
        vst2::VstTimeInfo info{};
        info.timeSigNumerator = s.num;
        info.timeSigDenominator = s.den;
        info.flags = vst2::kVstTimeSigValid;
        EXPECT_EQ(qeffet::TempsParMesureHote(info), s.noires) << s.num << "/" << s.den;
        // A signature the host does not mark valid is none: 4/4.
        info.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTransportPlaying;
        EXPECT_EQ(qeffet::TempsParMesureHote(info), 4.0) << s.num << "/" << s.den;
    }
}

// One step of the grid as a fraction of the mask: one line per division of each quarter
// note of each bar; never more than the whole mask.
TEST(MesureHote, TheGridStepFollowsTheBar) {
    struct Cas {
        int mesures, division;
        double noires, pas;
    };
    for (const Cas& c :
         {Cas{1, 4, 4.0, 1.0 / 16}, Cas{2, 4, 4.0, 1.0 / 32}, Cas{1, 2, 3.5, 1.0 / 7}, Cas{4, 3, 3.5, 1.0 / 42},
          Cas{3, 1, 2.5, 1.0 / 7.5}, Cas{1, 4, 3.0, 1.0 / 12}, Cas{1, 2, 0.5, 1.0}, Cas{1, 1, 0.5, 1.0},
          Cas{1, 3, 0.125, 1.0}, Cas{4, 4, 128.0, 1.0 / 2048}}) {
        EXPECT_DOUBLE_EQ(qeffet::PasGrille(c.mesures, c.division, c.noires), c.pas)
            << c.mesures << " bars of " << c.noires << ", division " << c.division;
    }
    // Snapped to a grid coarser than the mask, a position stays on the mask's ends.
    const float pas = static_cast<float>(qeffet::PasGrille(1, 1, 0.5));
    for (const float v : {0.0f, 0.3f, 0.7f, 1.0f}) {
        const float s = qeffet::AppliqueSnap(1, pas, v, 1);
        EXPECT_TRUE(s == 0.0f || s == 1.0f) << v << " -> " << s;
    }
}

// Snapped down (a locator that is not on yet), a position goes to the grid line it lies on
// or after. A line's own position, as a float holds it, is that line and never the one
// before, on every grid of every bar; and a pixel x of an editor's grid W pixels wide
// (written as x / W) goes to the line the exact division x * lines / W falls on or after,
// as it always did.
TEST(MesureHote, SnappingDownKeepsALinesOwnPositionAndEveryPixelsLine) {
    for (const Signature& s : kSignatures) {
        for (int mesures = 1; mesures <= 4; ++mesures) {
            for (int division = 1; division <= 4; ++division) {
                const double pas = qeffet::PasGrille(mesures, division, qeffet::TempsParMesure(s.num, s.den));
                const float p = static_cast<float>(pas);
                int faux = 0, premier = -1;
                for (int n = 0; n * pas <= 1.0 + 1e-9; ++n) {
                    if (qeffet::AppliqueSnap(1, p, static_cast<float>(n * pas), 0) == static_cast<float>(n) * p)
                        continue;
                    if (faux++ == 0) premier = n;
                }
                EXPECT_EQ(faux, 0) << s.num << "/" << s.den << ", " << mesures << " bars, division " << division
                                   << ": line " << premier << " and more go to the line before";
            }
        }
    }
    // The editors' grids (520 and 500 pixels), in the common metres: 2 x lines is whole.
    struct Metre {
        int num, den;
    };
    for (const Metre m : {Metre{4, 4}, Metre{3, 4}, Metre{7, 8}, Metre{5, 8}, Metre{6, 8}}) {
        for (const int largeur : {520, 500}) {
            for (int mesures = 1; mesures <= 4; ++mesures) {
                for (int division = 1; division <= 4; ++division) {
                    const long doubleLignes = 8L * m.num * mesures * division / m.den;
                    const double pas = qeffet::PasGrille(mesures, division, qeffet::TempsParMesure(m.num, m.den));
                    const float p = static_cast<float>(pas);
                    int faux = 0;
                    for (int x = 0; x <= largeur; ++x) {
                        const long ligne = x * doubleLignes / (2L * largeur);
                        const float v = static_cast<float>(x) / static_cast<float>(largeur);
                        faux += qeffet::AppliqueSnap(1, p, v, 0) != static_cast<float>(ligne) * p;
                    }
                    EXPECT_EQ(faux, 0) << m.num << "/" << m.den << ", " << largeur << " px, " << mesures
                                       << " bars, division " << division;
                }
            }
        }
    }
}

// A locator's end on the mask's end stays there, snapped down or to the nearest line, on
// every grid of every bar: in a bar that ends between two lines (7/8 by quarter notes) the
// mask's end is where its last, shorter cell ends, and no line of the grid. An end anywhere
// else snaps as a start does.
TEST(MesureHote, AnEndOnTheMasksEndStaysThere) {
    for (const Signature& s : kSignatures) {
        for (int mesures = 1; mesures <= 4; ++mesures) {
            for (int division = 1; division <= 4; ++division) {
                const float p =
                    static_cast<float>(qeffet::PasGrille(mesures, division, qeffet::TempsParMesure(s.num, s.den)));
                for (const int proche : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << s.num << "/" << s.den << ", " << mesures << " bars, division "
                                                    << division << (proche ? ", nearest" : ", down"));
                    EXPECT_EQ(qeffet::AppliqueSnapFin(1, p, 1.0f, proche), 1.0f);
                    for (const float v : {0.0f, 0.3f, 0.5f, 0.8f})
                        EXPECT_EQ(qeffet::AppliqueSnapFin(1, p, v, proche), qeffet::AppliqueSnap(1, p, v, proche)) << v;
                }
            }
        }
    }
    EXPECT_EQ(qeffet::AppliqueSnapFin(0, 0.25f, 0.97f, 1), 0.97f);  // without snapping, as it is
}

}  // namespace

namespace {

// One playing block of a host: its musical position P, where its bar began (NaN: a start
// that is no number; no flag: not told) and the bar's length, and the place the effect
// takes.
struct Bloc {
    double P, debut, b;
    int mesure;
    double dansMesure, p;
    bool dit = true;  // kVstBarsValid
};

struct Scenario {
    const char* nom;
    std::vector<Bloc> blocs;
};

}  // namespace

// Where the host's bar began places the bar: the position since that bar line, in the
// bar's own length, numbered from the block's record alone (as a bar the instance has not
// played is) as the nearest whole number of bars of that length from the song's start.
// Without it, or with a start the position does not fall in, the bars are counted from the
// song's start.
TEST(MesureHote, TheHostsBarStartPlacesTheBar) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Scenario> scenarios = {
        {"one 3/4 bar in 4/4",
         {{7.9, 4, 4, 1, 3.9 / 4, 7.9},
          // 8 quarter notes are nearest three 3/4 bars.
          {8.1, 8, 3, 3, 0.1 / 3, 9.1},
          {9.0, 8, 3, 3, 1.0 / 3, 10.0},
          // 11 and 15 are nearest three and four 4/4 bars.
          {11.2, 11, 4, 3, 0.2 / 4, 12.2},
          {15.0, 15, 4, 4, 0.0, 16.0},
          {11.5, 11, 4, 3, 0.5 / 4, 12.5},
          {19.5, 19, 4, 5, 0.5 / 4, 20.5}}},
        {"4/4, then 7/8",
         {{7.99, 4, 4, 1, 3.99 / 4, 7.99},
          {8.01, 8, 3.5, 2, 0.01 / 3.5, 7.01},
          {11.6, 11.5, 3.5, 3, 0.1 / 3.5, 10.6},
          {18.6, 18.5, 3.5, 5, 0.1 / 3.5, 17.6}}},
        {"a 2/4 bar in 4/4: bar lines on halves of 4/4 bars, one number each",
         {{5.0, 4, 2, 2, 0.5, 5.0},
          {6.5, 6, 4, 2, 0.5 / 4, 8.5},
          {10.5, 10, 4, 3, 0.5 / 4, 12.5},
          // The host's rounding of a bar line on a half.
          {10.5, 10 - 1e-9, 4, 3, (0.5 + 1e-9) / 4, 12.5 + 1e-9},
          {14.5, 14, 4, 4, 0.5 / 4, 16.5}}},
        {"a hair before the host's bar line",
         {{7.9, 4, 4, 1, 3.9 / 4, 7.9}, {7.9995, 8, 3, 2, 1.0 - 0.0005 / 3, 8.9995}}},
        {"records that tell nothing of the bar",
         {{7.9, 4, 4, 1, 3.9 / 4, 7.9},
          {8.1, 8, 2.5, 3, 0.1 / 2.5, 7.6},
          {10.6, nan, 2.5, 4, 0.6 / 2.5, 10.6},
          {13.1, 13, 2.5, 5, 0.1 / 2.5, 12.6},
          // A position beyond the bar, one before it; a bar start not told.
          {15.6, 13, 2.5, 6, 0.6 / 2.5, 15.6},
          {15.1, 15.5, 2.5, 6, 0.1 / 2.5, 15.1},
          {15.7, 15.5, 2.5, 6, 0.7 / 2.5, 15.7, false}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.nom);
        for (const Bloc& b : s.blocs) {
            SCOPED_TRACE(b.P);
            vst2::VstTimeInfo info{};
            info.ppqPos = b.P;
            info.barStartPos = b.debut;
            info.flags = vst2::kVstPpqPosValid | vst2::kVstTransportPlaying | (b.dit ? vst2::kVstBarsValid : 0);
            const qeffet::PlaceMesure m = qeffet::CompteMesures{}.Place(info, b.P, b.b, true);
            EXPECT_EQ(m.mesure, b.mesure);
            EXPECT_NEAR(m.dansMesure, b.dansMesure, 1e-12);
            EXPECT_NEAR(m.p, b.p, 1e-12);
        }
    }
}

// In bars of one length from the song's start, the host's bar starts give the count's own
// figures, to the bit, however the host's blocks fall: played on from the song's start, or
// read by a new instance.
TEST(MesureHote, BarsOfOneLengthFromTheStartGiveTheCountsOwnFigures) {
    for (const double b : {4.0, 3.5, 2.5, 3.0, 6.0, 0.125}) {
        qeffet::CompteMesures compte;
        for (double P = 0.0; P < 40.0; P += 0.37 + b / 7.0) {
            vst2::VstTimeInfo info{};
            info.ppqPos = P;
            info.barStartPos = std::floor(P / b + 1e-9) * b;
            info.flags = vst2::kVstPpqPosValid | vst2::kVstTransportPlaying | vst2::kVstBarsValid;
            const qeffet::PlaceMesure n = qeffet::CompteMesures{}.Place(info, P, b, true);
            const qeffet::PlaceMesure m = compte.Place(info, P, b, P == 0.0);
            EXPECT_TRUE(n.mesure == m.mesure && n.dansMesure == m.dansMesure && n.p == m.p) << b << " at " << P;
            const qeffet::PlaceMesure c = qeffet::PlaceDepuisDebut(P, b);
            EXPECT_TRUE(m.mesure == c.mesure && m.dansMesure == c.dansMesure && m.p == c.p) << b << " at " << P;
        }
    }
}

namespace {

// The songs of the count's cases: the one played, and the same edited (its 7/8 bars made
// 5/8, the rest after them moved on).
const quarvin_test::CarteMesures kJouee =
    quarvin_test::CarteMesures().Puis(16, {7, 8}).Puis(30, {3, 4}).Puis(42, {5, 8});
const quarvin_test::CarteMesures kEditee =
    quarvin_test::CarteMesures().Puis(16, {5, 8}).Puis(26, {3, 4}).Puis(38, {5, 8});

// A block of a playing host at P in the bars of a song; `demarre` when the host has just
// started; the number the count gives its bar.
struct Pas {
    double P;
    const quarvin_test::CarteMesures* carte;
    bool demarre;
    int numero;
};

// The blocks of a song from bar line `de` to `a` (quarter notes), one on each bar line and
// one in its middle, the bars numbered on from `numero`.
std::vector<Pas> JoueDe(const quarvin_test::CarteMesures& carte, double de, double a, int numero, bool demarre) {
    std::vector<Pas> pas;
    for (double ligne = de; ligne < a - 1e-9; ligne += carte.A(ligne).metre.noires()) {
        pas.push_back({ligne, &carte, demarre && pas.empty(), numero});
        pas.push_back({ligne + 0.5 * carte.A(ligne).metre.noires(), &carte, false, numero++});
    }
    return pas;
}

std::vector<Pas> Suite(std::initializer_list<std::vector<Pas>> parties) {
    std::vector<Pas> tout;
    for (const std::vector<Pas>& p : parties) tout.insert(tout.end(), p.begin(), p.end());
    return tout;
}

}  // namespace

// The bars as the host plays them (4/4, 7/8 from quarter note 16, 3/4 from 30, 5/8 from
// 42): played on, each bar line is the next number whatever its metre; a start or a jump
// (a locate, a loop's return) into a bar played before takes the number it had; into one
// not played, its line's nearest whole number of bars of its metre from the song's start,
// until a play-through from before it counts it anew. The song edited (its bar lines and
// metres others from quarter note 16 on), what was learned there gives way to what the
// host plays: a locate into the edited part takes the line's own number, and what is
// played from there on is learned.
TEST(MesureHote, TheBarsAreCountedAsTheHostPlaysThem) {
    const std::vector<std::pair<const char*, std::vector<Pas>>> scenarios = {
        {"played through", JoueDe(kJouee, 0, 52, 0, true)},
        {"played through, then locates and starts into it", Suite({JoueDe(kJouee, 0, 52, 0, true),
                                                                   {{35.0, &kJouee, false, 9},
                                                                    {17.0, &kJouee, false, 4},
                                                                    {45.0, &kJouee, true, 13},
                                                                    {1.0, &kJouee, false, 0},
                                                                    {27.0, &kJouee, true, 7}}})},
        {"a start in a part not played, then the song from its start",
         Suite({JoueDe(kJouee, 33, 42, 11, true),
                JoueDe(kJouee, 0, 42, 0, false),
                {{34.0, &kJouee, false, 9}, {40.0, &kJouee, true, 11}}})},
        {"a loop over two bars of 3/4",
         Suite({JoueDe(kJouee, 0, 36, 0, true), JoueDe(kJouee, 30, 36, 8, false), JoueDe(kJouee, 30, 36, 8, false)})},
        {"the song edited",
         Suite({JoueDe(kJouee, 0, 52, 0, true),
                {{29.5, &kEditee, true, 10}, {31.0, &kEditee, false, 10}},
                JoueDe(kEditee, 0, 48, 0, true),
                {{33.0, &kEditee, false, 10}, {24.0, &kEditee, true, 7}, {44.0, &kEditee, false, 14}}})},
    };
    for (const auto& [nom, pas] : scenarios) {
        SCOPED_TRACE(nom);
        qeffet::CompteMesures compte;
        for (const Pas& p : pas) {
            vst2::VstTimeInfo info{};
            info.ppqPos = p.P;
            info.flags = vst2::kVstPpqPosValid | vst2::kVstTransportPlaying;
            p.carte->Decrit(info, true);
            const quarvin_test::CarteMesures::Barre barre = p.carte->A(p.P);
            const double b = barre.metre.noires();
            const qeffet::PlaceMesure m = compte.Place(info, p.P, b, p.demarre);
            EXPECT_EQ(m.mesure, p.numero) << "at " << p.P << (p.carte == &kEditee ? " (edited)" : "");
            EXPECT_NEAR(m.dansMesure, (p.P - barre.debut) / b, 1e-12) << "at " << p.P;
            EXPECT_NEAR(m.p, p.numero * b + p.P - barre.debut, 1e-9) << "at " << p.P;
        }
    }
}

// Played from the song's start, the bar after a change of metre is the next number,
// whichever common metres meet and however many bars come before the change (1 to 8), and
// so are the four after it: a mask of two or three bars keeps its turn in every case.
TEST(MesureHote, ThePlayedCountGoesOnThroughEveryCommonChangeOfMetre) {
    using quarvin_test::Metre;
    const std::pair<Metre, Metre> kPaires[] = {
        {{4, 4}, {3, 4}}, {{3, 4}, {4, 4}}, {{4, 4}, {7, 8}}, {{7, 8}, {4, 4}}, {{4, 4}, {5, 8}},
        {{5, 8}, {3, 4}}, {{6, 8}, {4, 4}}, {{4, 4}, {6, 8}}, {{3, 4}, {5, 8}},
    };
    for (const auto& [avant, apres] : kPaires) {
        for (int barres = 1; barres <= 8; ++barres) {
            const double ligne = barres * avant.noires();
            const quarvin_test::CarteMesures carte = quarvin_test::CarteMesures(avant).Puis(ligne, apres);
            qeffet::CompteMesures compte;
            int faux = 0;
            for (int k = 0; k < barres + 5; ++k) {
                const double debut = k < barres ? k * avant.noires() : ligne + (k - barres) * apres.noires();
                const double b = k < barres ? avant.noires() : apres.noires();
                for (const double f : {0.0, 0.3, 0.7}) {
                    vst2::VstTimeInfo info{};
                    info.ppqPos = debut + f * b;
                    info.flags = vst2::kVstPpqPosValid | vst2::kVstTransportPlaying;
                    carte.Decrit(info, true);
                    faux += compte.Place(info, info.ppqPos, b, k == 0 && f == 0.0).mesure != k;
                }
            }
            EXPECT_EQ(faux, 0) << quarvin_test::NomMetre(avant) << " for " << barres << " bars, then "
                               << quarvin_test::NomMetre(apres);
        }
    }
}

// What is learned is kept in a store of its own size: a song whose metre changes on every
// bar (7/8 and 4/4 in turn) over far more bars than it holds stretches is counted through
// as played, and a locate into its last bars still finds their numbers; the first ones,
// farthest from where the host plays, are forgotten first (their lines' own numbers then).
TEST(MesureHote, ALongSongOfManyChangesIsCountedWithinTheStore) {
    quarvin_test::CarteMesures carte;
    constexpr int kBarres = 3 * qeffet::BarresApprises::kTroncons;
    std::vector<double> lignes;
    double ligne = 0.0;
    for (int k = 0; k < kBarres; ++k) {
        const quarvin_test::Metre m = k % 2 ? quarvin_test::Metre{4, 4} : quarvin_test::Metre{7, 8};
        carte.Puis(ligne, m);
        lignes.push_back(ligne);
        ligne += m.noires();
    }
    qeffet::CompteMesures compte;
    const auto place = [&](double P, bool demarre) {
        vst2::VstTimeInfo info{};
        info.ppqPos = P;
        info.flags = vst2::kVstPpqPosValid | vst2::kVstTransportPlaying;
        carte.Decrit(info, true);
        return compte.Place(info, P, carte.A(P).metre.noires(), demarre).mesure;
    };
    int faux = 0;
    for (int k = 0; k < kBarres; ++k) faux += place(lignes[k] + 0.5, k == 0) != k;
    EXPECT_EQ(faux, 0);
    EXPECT_LE(compte.apprises.Troncons(), qeffet::BarresApprises::kTroncons);
    for (int k = kBarres - 100; k < kBarres; k += 7) EXPECT_EQ(place(lignes[k] + 0.1, true), k) << "bar " << k;
    const quarvin_test::CarteMesures::Barre premiere = carte.A(lignes[3]);
    EXPECT_EQ(place(lignes[3] + 0.1, true), std::lround(premiere.debut / premiere.metre.noires()));
}

// A bar line the host gives is counted once, however many blocks the bar takes; a bar come
// back to from later in it (a loop of one bar) is a new one; a request made before counts
// only the lines given after it: "Next Bar" stops on the first of them, and "Next 1/2 Bar"
// on it too for a request made in the second half of its bar. A start waits alike, and is
// carried out in the block (here 0.02 beat long) the line falls in, the masks told how far
// into the block it lies, or on the line the host gives.
TEST(MesureHote, AStopWaitsForTheNextBarLineTheHostGives) {
    qeffet::EtatTempsHote etat;
    constexpr double kBloc = 0.02;
    const auto place = [&](int mesure, double dansMesure) { etat.NotePlace({mesure, dansMesure, 0.0}, 3.0); };
    place(4, 0.2);
    ASSERT_TRUE(etat.Demande(1));
    const auto nouvelle = [&] { return etat.lignesMesure.load() != etat.requestLigne.load(); };
    for (const double f : {0.4, 0.7, 0.99}) {
        place(4, f);
        EXPECT_FALSE(nouvelle()) << f;
        for (const int mode : {1, 2}) {
            const auto e = qeffet::QuantificationStartStop(mode, {4, f, 12.0 + 3 * f}, 3.0, nouvelle(), 0.7f, kBloc);
            EXPECT_FALSE(e.arret.maintenant) << f;
            EXPECT_FALSE(e.depart.maintenant) << f;
        }
    }
    // The block that holds the line: a start runs 0.015 beat into it.
    for (const int mode : {1, 2}) {
        const auto e = qeffet::QuantificationStartStop(mode, {4, 0.995, 14.985}, 3.0, nouvelle(), 0.7f, kBloc);
        EXPECT_FALSE(e.arret.maintenant);
        EXPECT_TRUE(e.depart.maintenant);
        EXPECT_NEAR(e.depart.temps, -0.015, 1e-12);
    }
    place(5, 0.0);
    EXPECT_TRUE(nouvelle());
    EXPECT_TRUE(qeffet::QuantificationStartStop(1, {5, 0.0, 15.0}, 3.0, nouvelle(), 0.2f, kBloc).arret.maintenant);
    const auto e = qeffet::QuantificationStartStop(2, {5, 0.0, 15.0}, 3.0, nouvelle(), 0.7f, kBloc);
    EXPECT_TRUE(e.arret.maintenant);
    EXPECT_DOUBLE_EQ(e.arret.temps, 0.0);
    EXPECT_TRUE(e.depart.maintenant);
    EXPECT_DOUBLE_EQ(e.depart.temps, 0.0);
    // A line given since, the block past it (a jump): the masks start as from that line.
    const auto passe = qeffet::QuantificationStartStop(1, {5, 0.25, 15.75}, 3.0, true, 0.2f, kBloc);
    EXPECT_TRUE(passe.depart.maintenant);
    EXPECT_DOUBLE_EQ(passe.depart.temps, 0.75);
    // The same bar again from its start: a loop's return.
    etat.stopRequest = 0;
    place(5, 0.9);
    ASSERT_TRUE(etat.Demande(1));
    place(5, 0.1);
    EXPECT_TRUE(nouvelle());
}

// A request is a rise of its value through 0.5 from the level last written there: a value
// written again and again while high asks once, whatever the other request's level; a value
// that comes down and up again asks again; values out of range, or not numbers, are levels
// like the others.
TEST(MesureHote, ARequestIsARiseOfItsValue) {
    struct Ecrit {
        int commande;
        float valeur;
        bool demande;
    };
    const Ecrit suite[] = {
        {1, 0.7692f, true}, {1, 1.0f, false}, {1, 1.0f, false}, {0, 1.0f, true}, {1, 1.0f, false},
        {0, 1.0f, false},   {0, 0.5f, false}, {0, 0.51f, true}, {1, 0.0f, false}, {1, 2.0f, true},
        {1, -1.0f, false},  {1, std::numeric_limits<float>::quiet_NaN(), false},  {1, 1.0f, true},
        {2, 1.0f, false},   {-1, 1.0f, false},
    };
    qeffet::EtatTempsHote etat;
    int k = 0;
    for (const Ecrit& e : suite) EXPECT_EQ(etat.Montee(e.commande, e.valeur), e.demande) << "write " << k++;
}
