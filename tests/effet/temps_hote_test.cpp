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
// bar's own length, numbered as the nearest whole number of bars of that length from the
// song's start, from the block's record alone: a block played through and the same block
// after a start or a jump take the same place. Without it, or with a start the position
// does not fall in, the bars are counted from the song's start.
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
            const qeffet::PlaceMesure m = qeffet::PlaceDansMesureHote(info, b.P, b.b);
            EXPECT_EQ(m.mesure, b.mesure);
            EXPECT_NEAR(m.dansMesure, b.dansMesure, 1e-12);
            EXPECT_NEAR(m.p, b.p, 1e-12);
        }
    }
}

// In bars of one length from the song's start, the host's bar starts give the count's own
// figures, to the bit, however the host's blocks fall.
TEST(MesureHote, BarsOfOneLengthFromTheStartGiveTheCountsOwnFigures) {
    for (const double b : {4.0, 3.5, 2.5, 3.0, 6.0, 0.125}) {
        for (double P = 0.0; P < 40.0; P += 0.37 + b / 7.0) {
            vst2::VstTimeInfo info{};
            info.ppqPos = P;
            info.barStartPos = std::floor(P / b + 1e-9) * b;
            info.flags = vst2::kVstPpqPosValid | vst2::kVstTransportPlaying | vst2::kVstBarsValid;
            const qeffet::PlaceMesure m = qeffet::PlaceDansMesureHote(info, P, b);
            const qeffet::PlaceMesure c = qeffet::PlaceDepuisDebut(P, b);
            EXPECT_TRUE(m.mesure == c.mesure && m.dansMesure == c.dansMesure && m.p == c.p) << b << " at " << P;
        }
    }
}
