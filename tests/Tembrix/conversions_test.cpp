// Tembrix's value conversions: the point tables, the lookups both ways, the snapping
// rules, the beat divisions with their labels and the note tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Tembrix/TembrixConversions.h"
#include "platform/sys/numbers.h"

using namespace tembrix;
using namespace tembrixconv;

namespace {

struct TableAttendue {
    const char* nom;
    const TablePoints* table;
    std::vector<float> points;
};

// Every table's points as they are written down, and their count.
const std::vector<TableAttendue>& Tables() {
    static const std::vector<TableAttendue> t = {
        {"Niv05", &kTableNiv05, {0, 0.07f, 0.13f, 0.17f, 0.2f, 0.23f, 0.27f, 0.3f, 0.4f, 0.5f, 0.7f}},
        {"Niv40", &kTableNiv40, {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.7f, 1, 1.5f, 2, 3, 4}},
        {"Niv10", &kTableNiv10, {0, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1}},
        {"TempsRelease", &kTableTempsRelease, {0.2f, 5, 10, 30, 50, 100, 500, 1000, 5000, 10000, 15000}},
        {"TempsDecay", &kTableTempsDecay, {0.2f, 1, 5, 10, 50, 100, 500, 1000, 3000, 5000, 10000}},
        {"TempsAttack", &kTableTempsAttack, {0.2f, 1, 5, 10, 50, 100, 500, 1000, 3000, 5000, 10000}},
        {"TempsDelay", &kTableTempsDelay, {0, 10, 50, 70, 100, 300, 500, 1000, 1500, 2000, 3000}},
        {"NbrClock", &kTableNbrClock, {2, 3, 4, 5, 6, 8, 16, 32, 64, 128}},
        {"ClkRate", &kTableClkRate, {0.1f, 0.5f, 0.7f, 1, 2, 3, 4, 8, 10, 12, 16, 18, 20, 48}},
        {"FreqLfo", &kTableFreqLfo, {0.0005f, 0.01f, 0.03f, 0.05f, 0.07f, 0.1f, 0.3f, 0.5f, 1, 3, 7, 10, 30}},
        {"ResRes", &kTableResFiltreDynamiqueRes, {0.2f, 0.707f, 1, 2, 3, 5, 7, 10, 15, 20, 40}},
        {"ResSelf", &kTableResFiltreDynamiqueSelf, {0.1f, 0.2f, 0.3f, 0.7f, 1, 1.5f, 2.5f, 3, 3.5f, 3.7f, 4}},
        {"FreqFiltre", &kTableFreqFiltreDynamique, {5, 10, 30, 50, 100, 300, 500, 1000, 3000, 5000, 18000}},
    };
    return t;
}

}  // namespace

// Each table holds exactly its points; point i sits at i / (n - 1) both ways, values
// between two points interpolate linearly, and the ends clamp.
TEST(Conversions, EveryTableItsPointsAndItsLookupsBothWays) {
    for (const TableAttendue& t : Tables()) {
        SCOPED_TRACE(t.nom);
        const int n = static_cast<int>(t.points.size());
        ASSERT_EQ(t.table->n, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(t.table->points[i], t.points[i]) << i;
            const float x = static_cast<float>(static_cast<double>(i) / (n - 1));
            EXPECT_NEAR(ParamVersTable(x, *t.table), t.points[i], 1e-5 * std::max(1.0f, t.points[i])) << i;
            // A point gives exactly its position.
            EXPECT_FLOAT_EQ(TableVersParam(t.points[i], *t.table), x) << i;
        }
        for (int i = 0; i + 1 < n; ++i) {
            const double mid = (static_cast<double>(t.points[i]) + t.points[i + 1]) / 2;
            const float x = static_cast<float>((i + 0.5) / (n - 1));
            EXPECT_NEAR(ParamVersTable(x, *t.table), mid, 1e-5 * std::max(1.0, mid)) << i;
            EXPECT_NEAR(TableVersParam(static_cast<float>(mid), *t.table), x, 1e-6) << i;
        }
        EXPECT_EQ(ParamVersTable(1.2f, *t.table), t.points[n - 1]);
        EXPECT_EQ(ParamVersTable(-0.3f, *t.table), t.points[0]);
        EXPECT_EQ(ParamVersTable(std::nanf(""), *t.table), t.points[0]);
        EXPECT_EQ(TableVersParam(t.points[n - 1] * 2, *t.table), 1.0f);
        EXPECT_EQ(TableVersParam(t.points[0] - 1, *t.table), 0.0f);
    }
}

TEST(Conversions, DelayTimesAndCutoffsAsTheDefaultsUseThem) {
    EXPECT_EQ(ParamVersTable(0.5f, kTableTempsDelay), 300.0f);
    EXPECT_FLOAT_EQ(ParamVersTable(0.05f, kTableTempsDelay), 5.0f);
    EXPECT_EQ(ParamVersTable(1.2f, kTableTempsDelay), 3000.0f);
    EXPECT_EQ(ParamVersTable(-0.3f, kTableTempsDelay), 0.0f);
    EXPECT_EQ(ParamVersTempsDelay(-0.5f), -300.0f);
    EXPECT_EQ(ParamVersTempsDelay(0.5f), 300.0f);
    EXPECT_EQ(TableVersParam(300.0f, kTableTempsDelay), 0.5f);
    EXPECT_FLOAT_EQ(TempsDelayVersParam(5.0f), 0.05f);
    EXPECT_EQ(TempsDelayVersParam(5000.0f), 1.0f);
    EXPECT_EQ(TempsDelayVersParam(-1.0f), 0.0f);
    // 0.7 and 0.8 as floats lie just below and just above the points.
    EXPECT_EQ(ParamVersFreqFiltreDynamique(0.7f), 999.99994f);
    EXPECT_EQ(ParamVersFreqFiltreDynamique(0.8f), 3000.0002f);
    // The selector picks the resonance scale at one third, compared in double.
    EXPECT_EQ(ParamVersResFiltreDynamique(0.1f, 0.0f), 0.707f);
    EXPECT_EQ(ParamVersResFiltreDynamique(0.1f, 1.0f), 0.2f);
    EXPECT_EQ(ParamVersResFiltreDynamique(0.1f, 1.0f / 3.0f), 0.2f);  // the float lies above 1/3
    EXPECT_EQ(&TableResonance(0.3333333f), &kTableResFiltreDynamiqueRes);
}

TEST(Conversions, LevelsWriteTheirValueAsText) {
    char texte[16] = "xx";
    EXPECT_EQ(ParamVersNiv40(0.5f, texte, sizeof texte), 0.7f);
    EXPECT_STREQ(texte, "0.50");
    EXPECT_EQ(ParamVersNiv05(1.0f, texte, sizeof texte), 0.7f);
    EXPECT_STREQ(texte, "1.00");
    EXPECT_EQ(ParamVersNiv10(0.0f, nullptr, 0), 0.0f);
    // A huge value is cut to the buffer, never written past it.
    char court[6];
    std::memset(court, 'z', sizeof court);
    ParamVersNiv40(3.0e38f, court, 4);
    EXPECT_EQ(std::strlen(court), 3u);
    EXPECT_EQ(court[5], 'z');
}

TEST(Conversions, SnapBiasCountsAValueJustBelowAPointAsThePoint) {
    struct Cas {
        float y;
        float attendu;
        int position;
    };
    const Cas cas[] = {
        {439.995f, 440.0f, 69}, {440.0f, 440.0f, 69}, {466.0f, 440.0f, 69},   {0.0f, 0.1f, 0},
        {16.345f, 16.35f, 12},  {16.30f, 0.1f, 11},   {1e9f, 31608.53f, 143}, {-5.0f, 0.1f, 0},
    };
    for (const Cas& c : cas) {
        int p = -7;
        EXPECT_EQ(AccrochageTable(c.y, sTableFreqNote, kNombreNotes, &p), c.attendu) << c.y;
        EXPECT_EQ(p, c.position) << c.y;
    }
    int p = -7;
    AccrochageTable(std::nanf(""), sTableFreqNote, kNombreNotes, &p);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(AccrochageTable(4.0f, kTableNiv40.points, kTableNiv40.n, nullptr), 4.0f);
}

TEST(Conversions, LfoRateSnapsToWholeBpmOnlyWhenAskedAndRewritesTheWord) {
    char texte[32];
    float x = 0.55f;
    EXPECT_FLOAT_EQ(ParamVersFreqLfo(&x, true, false, texte, sizeof texte), 25.0f / 60.0f);
    EXPECT_NEAR(x, 0.548611f, 1e-6);
    EXPECT_STREQ(texte, "25.00");
    // Once snapped, the word stays where it is.
    const float snappe = x;
    ParamVersFreqLfo(&x, true, false, texte, sizeof texte);
    EXPECT_FLOAT_EQ(x, snappe);

    x = 0.55f;
    EXPECT_FLOAT_EQ(ParamVersFreqLfo(&x, false, false, texte, sizeof texte), 0.42f);
    EXPECT_EQ(x, 0.55f);
    EXPECT_STREQ(texte, "0.42");
    // A free modifier (or no-snap) shows BPM without snapping.
    EXPECT_FLOAT_EQ(ParamVersFreqLfo(&x, true, true, texte, sizeof texte), 0.42f);
    EXPECT_EQ(x, 0.55f);
    EXPECT_STREQ(texte, "25.20");
    // Without a buffer nothing is written, and the value is the same.
    x = 0.55f;
    EXPECT_FLOAT_EQ(ParamVersFreqLfo(&x, true, false, nullptr, 0), 25.0f / 60.0f);
    // The clock rate follows the same rule on its own table.
    x = 1.0f;
    EXPECT_EQ(ParamVersClkRate(&x, true, false, texte, sizeof texte), 48.0f);
    EXPECT_STREQ(texte, "2880.00");
}

TEST(Conversions, ClockCountIsWholeAndWrittenBack) {
    float x = 0.5f;  // between 6 and 8
    const float c = ParamVersNbrClock(&x);
    EXPECT_EQ(c, 7.0f);
    EXPECT_FLOAT_EQ(x, NbrClockVersParam(7.0f));
    x = 1.0f;
    EXPECT_EQ(ParamVersNbrClock(&x), 128.0f);
    EXPECT_EQ(x, 1.0f);
}

// The 37 divisions with their factors and labels, blanks included.
TEST(Conversions, TempoDivisionsFactorsAndLabels) {
    struct Division {
        float facteur;
        const char* label;
    };
    const Division attendu[kNombreDivisions] = {
        {-32, "*32"},
        {-16, "*16   (1/64)"},
        {-12, "*12   (1/32T)"},
        {-8, "*8    (1/32)"},
        {-7, "*7"},
        {-6, "*6    (1/16T)"},
        {-5.5f, "*5.5"},
        {-5, "*5"},
        {-4.5f, "*4.5"},
        {-4, "*4    (1/16)"},
        {-3.5f, "*3.5"},
        {-3, "*3    (1/8T)"},
        {-2.5f, "*2.5 "},
        {-2, "*2    (1/8)"},
        {-1.75f, "*1.75"},
        {-5.0f / 3.0f, "*1.66"},
        {-1.5f, "*1.5  (1/4T)"},
        {-4.0f / 3.0f, "*1.33 (1/8.)"},
        {-1.25f, "*1.25"},
        {1, "(1/4)"},
        {1.25f, "/1.25"},
        {4.0f / 3.0f, "/1.33 (1/2T)"},
        {1.5f, "/1.5  (1/4.)"},
        {5.0f / 3.0f, "/1.66"},
        {1.75f, "/1.75"},
        {2, "/2    (1/2)"},
        {2.5f, "/2.5"},
        {3, "/3    (1/2.)"},
        {3.5f, "/3.5"},
        {4, "/4    (1)"},
        {4.5f, "/4.5"},
        {5, "/5"},
        {5.5f, "/5.5"},
        {6, "/6    (1.)"},
        {7, "/7"},
        {8, "/8    (2)"},
        {16, "/16"},
    };
    char texte[32];
    for (int i = 0; i < kNombreDivisions; ++i) {
        EXPECT_EQ(sTableDecompTempoDelay[i], attendu[i].facteur) << i;
        EXPECT_STREQ(sTableDecompTempoAffDelay[i], attendu[i].label) << i;
        // Division i is chosen by i / 36 exactly, and by either sign.
        const float x = static_cast<float>(i) / 36.0f;
        EXPECT_EQ(DivisionDe(x), i);
        EXPECT_EQ(ParamToDecompositionTempoDelay(texte, sizeof texte, -x), attendu[i].facteur) << i;
        if (i < kNombreDivisions - 1) {
            EXPECT_EQ(std::string(texte), std::string("Tempo") + attendu[i].label);
        }
    }
    for (int i = 37; i < 40; ++i) EXPECT_EQ(sTableDecompTempoDelay[i], 0.0f);

    EXPECT_EQ(ParamToDecompositionTempoDelay(texte, sizeof texte, 0.5f), -1.25f);
    EXPECT_STREQ(texte, "Tempo*1.25");
    EXPECT_EQ(ParamToDecompositionTempoDelay(texte, sizeof texte, 1.0f), 16.0f);
    EXPECT_STREQ(texte, "Tempo");
    EXPECT_EQ(ParamToDecompositionTempoDelay(texte, sizeof texte, -0.25f), -4.0f);
    EXPECT_STREQ(texte, "Tempo*4    (1/16)");
    EXPECT_EQ(ParamToDecompositionTempoDelay(texte, sizeof texte, 19.0f / 36.0f), 1.0f);
    EXPECT_STREQ(texte, "Tempo(1/4)");
    EXPECT_EQ(ParamToDecompositionTempoDelay(nullptr, 0, 0.0f), -32.0f);
    // Out of its range, or no number, it stays inside the table.
    EXPECT_EQ(ParamToDecompositionTempoDelay(nullptr, 0, 7.0f), 16.0f);
    EXPECT_EQ(ParamToDecompositionTempoDelay(nullptr, 0, std::nanf("")), -32.0f);
    // A small buffer is cut, never overrun.
    char court[8];
    ParamToDecompositionTempoDelay(court, sizeof court, 0.25f);
    EXPECT_STREQ(court, "Tempo*4");
}

TEST(Conversions, SnapToTheNearestDivisionWithTheTieRuleInFloat) {
    struct Cas {
        float multiple;
        int division;
    };
    const Cas cas[] = {
        {1.0f, 19},    {2.0f, 13},  {0.95f, 19}, {0.9f, 20}, {0.8f, 20}, {0.07f, 36}, {100.0f, 0},
        {0.0625f, 36}, {0.01f, 36}, {32.0f, 0},  {4.0f, 9},  {3.0f, 11}, {0.25f, 29},
    };
    // The snap lands in the middle of the division's step.
    for (const Cas& c : cas) EXPECT_EQ(SnapTempoDelayToParam(c.multiple), CentreDivision(c.division)) << c.multiple;
    // Each division's own multiple snaps back to it.
    for (int i = 0; i < kNombreDivisions; ++i) {
        const float f = sTableDecompTempoDelay[i];
        const float q = f < 0 ? -f : 1.0f / f;
        EXPECT_EQ(DivisionDe(SnapTempoDelayToParam(q)), i) << i;
    }
}

// What a division's value becomes in a preset file ("%e", seven significant digits) and
// back selects the same division, as the delay time, as the signed offset (0.5 plus or
// minus half the value) and as the envelope delay (one minus the value). The steps'
// lower edges, i / 36, do not all make the journey.
TEST(Conversions, ADivisionsCentreSurvivesAPresetFile) {
    const auto Relu = [](float v) {
        char texte[32];
        EXPECT_TRUE(qsys::writeFloatE(texte, sizeof texte, v));
        return static_cast<float>(qsys::readDouble(texte));
    };
    int bords = 0;
    for (int i = 0; i < kNombreDivisions; ++i) {
        const float c = CentreDivision(i);
        EXPECT_EQ(DivisionDe(c), i) << i;
        EXPECT_EQ(DivisionDe(Relu(c)), i) << i;
        for (const float signe : {1.0f, -1.0f}) {
            const float o = Relu(0.5f + signe * 0.5f * c);
            EXPECT_EQ(DivisionDe(static_cast<float>(2.0 * (static_cast<double>(o) - 0.5))), i) << i << " " << signe;
        }
        EXPECT_EQ(DivisionDe(1.0f - Relu(1.0f - c)), i) << i;
        if (DivisionDe(Relu(static_cast<float>(i) / 36.0f)) != i) ++bords;
    }
    EXPECT_GT(bords, 0);  // what the centres are for
}

TEST(Conversions, NoteTablesFollowEqualTemperament) {
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(sTableFreqNote[i], 0.1f);
        EXPECT_STREQ(sTableNameNote[i], " _  ");
    }
    static const char* const kNoms[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    for (int i = 12; i < kNombreNotes; ++i) {
        const double f = 440.0 * std::pow(2.0, (i - 69) / 12.0);
        EXPECT_NEAR(sTableFreqNote[i], f, 0.01 + f * 1e-7) << i;
        std::string nom = std::string(kNoms[i % 12]) + std::to_string(i / 12 - 2);
        nom.resize(4, ' ');
        EXPECT_EQ(std::string(sTableNameNote[i]), nom) << i;
        EXPECT_EQ(sTableNameNote[i][4], '\0');
    }
    EXPECT_EQ(sTableFreqNote[12], 16.35f);
    EXPECT_EQ(sTableFreqNote[21], 27.5f);
    EXPECT_EQ(sTableFreqNote[69], 440.0f);
    EXPECT_EQ(sTableFreqNote[108], 4186.01f);
    EXPECT_EQ(sTableFreqNote[143], 31608.53f);
    EXPECT_STREQ(sTableNameNote[12], "C-1 ");
    EXPECT_STREQ(sTableNameNote[13], "Db-1");
    EXPECT_STREQ(sTableNameNote[24], "C0  ");
    EXPECT_STREQ(sTableNameNote[69], "A3  ");
    EXPECT_STREQ(sTableNameNote[143], "B9  ");
}
