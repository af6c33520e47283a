/*
 * Defines the point tables and division tables the header declares, and converts between a
 * normalised 0..1 parameter and engine units. ParamVersTable interpolates between evenly spaced
 * points, TableVersParam inverts it by finding the point pair around a value, and AccrochageTable
 * snaps to the point at or below a value. The tempo functions split 0..1 into 36 equal steps over
 * 37 divisions, and SnapTempoDelayToParam goes from a multiple back to a step's centre. No state
 * is kept between calls.
 */
#include "effet/Conversions.h"

#include <algorithm>
#include <cmath>

#include "platform/sys/text.h"

namespace qeffet {

namespace {

// Each table keeps 16 floats, of which the first n are points and the rest 0.
constexpr float sTableNiv40[16] = {0.0f, 0.01f, 0.05f, 0.1f, 0.3f, 0.7f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
constexpr float sTableNiv10[16] = {0.0f, 0.01f, 0.05f, 0.1f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
constexpr float sTableTempsRelease[16] = {0.2f,   5.0f,    10.0f,   30.0f,    50.0f,   100.0f,
                                          500.0f, 1000.0f, 5000.0f, 10000.0f, 15000.0f};
constexpr float sTableTempsDecay[16] = {0.2f,   1.0f,    5.0f,    10.0f,   50.0f,   100.0f,
                                        500.0f, 1000.0f, 3000.0f, 5000.0f, 10000.0f};
constexpr float sTableTempsAttack[16] = {0.2f,   1.0f,    5.0f,    10.0f,   50.0f,   100.0f,
                                         500.0f, 1000.0f, 3000.0f, 5000.0f, 10000.0f};
constexpr float sTableFreqLfo[16] = {0.0005f, 0.01f, 0.03f, 0.05f, 0.07f, 0.1f, 0.3f,
                                     0.5f,    1.0f,  3.0f,  7.0f,  10.0f, 30.0f};
constexpr float sTableResFiltreDynamiqueRes[16] = {0.2f, 0.707f, 1.0f,  2.0f,  3.0f, 5.0f,
                                                   7.0f, 10.0f,  15.0f, 20.0f, 40.0f};
constexpr float sTableResFiltreDynamiqueSelf[16] = {0.1f, 0.2f, 0.3f, 0.7f, 1.0f, 1.5f, 2.5f, 3.0f, 3.5f, 3.7f, 4.0f};
constexpr float sTableFreqFiltreDynamique[16] = {5.0f,   10.0f,   30.0f,   50.0f,   100.0f,  300.0f,
                                                 500.0f, 1000.0f, 3000.0f, 5000.0f, 18000.0f};

}  // namespace

// The second field is how many leading points each lookup uses: 11 here, 13 for the LFO table.
const TablePoints kTableNiv40{sTableNiv40, 11};
const TablePoints kTableNiv10{sTableNiv10, 11};
const TablePoints kTableTempsRelease{sTableTempsRelease, 11};
const TablePoints kTableTempsDecay{sTableTempsDecay, 11};
const TablePoints kTableTempsAttack{sTableTempsAttack, 11};
const TablePoints kTableFreqLfo{sTableFreqLfo, 13};
const TablePoints kTableResFiltreDynamiqueRes{sTableResFiltreDynamiqueRes, 11};
const TablePoints kTableResFiltreDynamiqueSelf{sTableResFiltreDynamiqueSelf, 11};
const TablePoints kTableFreqFiltreDynamique{sTableFreqFiltreDynamique, 11};

// Factors by division index, matching the labels below; index 19 is 1.0, the quarter note. Only
// the first kNombreDivisions entries are read, so the three trailing zeros are never reached.
const float sTableDecompTempoDelay[40] = {
    -32.0f, -16.0f,      -12.0f, -8.0f,       -7.0f,  -6.0f,        -5.5f, -5.0f,        -4.5f,  -4.0f,
    -3.5f,  -3.0f,       -2.5f,  -2.0f,       -1.75f, -5.0f / 3.0f, -1.5f, -4.0f / 3.0f, -1.25f, 1.0f,
    1.25f,  4.0f / 3.0f, 1.5f,   5.0f / 3.0f, 1.75f,  2.0f,         2.5f,  3.0f,         3.5f,   4.0f,
    4.5f,   5.0f,        5.5f,   6.0f,        7.0f,   8.0f,         16.0f, 0.0f,         0.0f,   0.0f,
};

const char* const sTableDecompTempoAffDelay[kNombreDivisions] = {
    "*32",          "*16   (1/64)", "*12   (1/32T)", "*8    (1/32)", "*7",           "*6    (1/16T)", "*5.5",
    "*5",           "*4.5",         "*4    (1/16)",  "*3.5",         "*3    (1/8T)", "*2.5 ",         "*2    (1/8)",
    "*1.75",        "*1.66",        "*1.5  (1/4T)",  "*1.33 (1/8.)", "*1.25",        "(1/4)",         "/1.25",
    "/1.33 (1/2T)", "/1.5  (1/4.)", "/1.66",         "/1.75",        "/2    (1/2)",  "/2.5",          "/3    (1/2.)",
    "/3.5",         "/4    (1)",    "/4.5",          "/5",           "/5.5",         "/6    (1.)",    "/7",
    "/8    (2)",    "/16",
};

const char* const sTableDivisionHote[kNombreDivisions] = {
    "1/128", "1/64", "1/32T", "1/32", "1/28", "1/16T", "1/22", "1/20", "1/18", "1/16", "1/14", "1/8T", "1/10",
    "1/8",   "1/7",  "3/20",  "1/4T", "1/8.", "1/5",   "1/4",  "5/16", "1/2T", "1/4.", "5/12", "7/16", "1/2",
    "5/8",   "1/2.", "7/8",   "1/1",  "9/8",  "5/4",   "11/8", "1/1.", "7/4",  "2/1",  "4/1",
};

const char* const sTablePeriodeHote[kNombreDivisions] = {
    "8/1",  "4/1",  "3/1",  "2/1",  "7/4",  "1/1.", "11/8", "5/4",   "9/8",  "1/1",  "7/8",  "1/2.", "5/8",
    "1/2",  "7/16", "5/12", "1/4.", "1/2T", "5/16", "1/4",  "1/5",   "1/8.", "1/4T", "3/20", "1/7",  "1/8",
    "1/10", "1/8T", "1/14", "1/16", "1/18", "1/20", "1/22", "1/16T", "1/28", "1/32", "1/64",
};

// The twelve 0.1 Hz placeholders keep the table non-decreasing, which AccrochageTable relies on;
// any frequency below C-1 lands on the last of them, index 11.
const float sTableFreqNote[kNombreNotes] = {
    0.1f,      0.1f,      0.1f,      0.1f,      0.1f,      0.1f,      0.1f,      0.1f,      0.1f,      0.1f,
    0.1f,      0.1f,      16.35f,    17.32f,    18.35f,    19.45f,    20.6f,     21.83f,    23.12f,    24.5f,
    25.96f,    27.5f,     29.14f,    30.87f,    32.7f,     34.65f,    36.71f,    38.89f,    41.2f,     43.65f,
    46.25f,    49.0f,     51.91f,    55.0f,     58.27f,    61.74f,    65.41f,    69.3f,     73.42f,    77.78f,
    82.41f,    87.31f,    92.5f,     98.0f,     103.83f,   110.0f,    116.54f,   123.47f,   130.81f,   138.59f,
    146.83f,   155.56f,   164.81f,   174.61f,   185.0f,    196.0f,    207.65f,   220.0f,    233.08f,   246.94f,
    261.63f,   277.18f,   293.66f,   311.13f,   329.63f,   349.23f,   369.99f,   392.0f,    415.3f,    440.0f,
    466.16f,   493.88f,   523.25f,   554.37f,   587.33f,   622.25f,   659.26f,   698.46f,   739.99f,   783.99f,
    830.61f,   880.0f,    932.33f,   987.77f,   1046.5f,   1108.73f,  1174.66f,  1244.51f,  1318.51f,  1396.91f,
    1479.98f,  1567.98f,  1661.22f,  1760.0f,   1864.66f,  1975.53f,  2093.0f,   2217.46f,  2349.32f,  2489.02f,
    2637.02f,  2793.83f,  2959.96f,  3135.96f,  3322.44f,  3520.0f,   3729.31f,  3951.07f,  4186.01f,  4434.92f,
    4698.64f,  4978.03f,  5274.04f,  5587.65f,  5919.91f,  6271.93f,  6644.88f,  7040.0f,   7458.62f,  7902.13f,
    8372.02f,  8869.84f,  9397.27f,  9956.06f,  10548.08f, 11175.3f,  11839.82f, 12543.85f, 13289.75f, 14080.0f,
    14917.24f, 15804.27f, 16744.04f, 17739.69f, 18794.55f, 19912.13f, 21096.16f, 22350.61f, 23679.64f, 25087.71f,
    26579.5f,  28160.0f,  29834.48f, 31608.53f,
};

const char sTableNameNote[kNombreNotes][5] = {
    " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", " _  ", "C-1 ", "Db-1",
    "D-1 ", "Eb-1", "E-1 ", "F-1 ", "Gb-1", "G-1 ", "Ab-1", "A-1 ", "Bb-1", "B-1 ", "C0  ", "Db0 ", "D0  ", "Eb0 ",
    "E0  ", "F0  ", "Gb0 ", "G0  ", "Ab0 ", "A0  ", "Bb0 ", "B0  ", "C1  ", "Db1 ", "D1  ", "Eb1 ", "E1  ", "F1  ",
    "Gb1 ", "G1  ", "Ab1 ", "A1  ", "Bb1 ", "B1  ", "C2  ", "Db2 ", "D2  ", "Eb2 ", "E2  ", "F2  ", "Gb2 ", "G2  ",
    "Ab2 ", "A2  ", "Bb2 ", "B2  ", "C3  ", "Db3 ", "D3  ", "Eb3 ", "E3  ", "F3  ", "Gb3 ", "G3  ", "Ab3 ", "A3  ",
    "Bb3 ", "B3  ", "C4  ", "Db4 ", "D4  ", "Eb4 ", "E4  ", "F4  ", "Gb4 ", "G4  ", "Ab4 ", "A4  ", "Bb4 ", "B4  ",
    "C5  ", "Db5 ", "D5  ", "Eb5 ", "E5  ", "F5  ", "Gb5 ", "G5  ", "Ab5 ", "A5  ", "Bb5 ", "B5  ", "C6  ", "Db6 ",
    "D6  ", "Eb6 ", "E6  ", "F6  ", "Gb6 ", "G6  ", "Ab6 ", "A6  ", "Bb6 ", "B6  ", "C7  ", "Db7 ", "D7  ", "Eb7 ",
    "E7  ", "F7  ", "Gb7 ", "G7  ", "Ab7 ", "A7  ", "Bb7 ", "B7  ", "C8  ", "Db8 ", "D8  ", "Eb8 ", "E8  ", "F8  ",
    "Gb8 ", "G8  ", "Ab8 ", "A8  ", "Bb8 ", "B8  ", "C9  ", "Db9 ", "D9  ", "Eb9 ", "E9  ", "F9  ", "Gb9 ", "G9  ",
    "Ab9 ", "A9  ", "Bb9 ", "B9  ",
};

// The points are spread evenly over 0..1. For example, with n = 11 and x = 0.25: p = 2.5, i = 2, f
// = 0.5, and kTableNiv40 gives 0.5*0.05 + 0.5*0.1 = 0.075.
float ParamVersTable(float x, const float* table, int n) {
    if (x >= 1.0f) return table[n - 1];
    // Also catches a value that is not a number: it reads as the table's start.
    if (!(x > 0.0f)) return table[0];
    // x is below 1 here, so i is at most n-2 and table[i + 1] stays inside the used points.
    const double p = static_cast<double>(n - 1) * x;
    const int i = static_cast<int>(p);
    const double f = p - i;
    return static_cast<float>((1.0 - f) * table[i] + f * table[i + 1]);
}

float TableVersParam(float y, const float* table, int n) {
    if (y >= table[n - 1]) return 1.0f;
    if (!(y >= table[0])) return 0.0f;
    int i = 1;
    while (i < n - 1 && !(table[i] > y)) ++i;
    const double d = static_cast<double>(y) - table[i - 1];
    // This is the inverse of ParamVersTable. For 0.075 on kTableNiv40, i = 3 and d = 0.025, giving
    // (2 + 0.025/0.05) / 10 = 0.25.
    return static_cast<float>(((i - 1) + d / (static_cast<double>(table[i]) - table[i - 1])) / (n - 1));
}

float AccrochageTable(float y, const float* table, int n, int* position) {
    // The bias makes a value just below a point count as that point.
    const float yb = y + 0.01f;
    int p = 0;
    // A NaN compares unequal to itself.
    if (!(yb == yb)) {
        p = 0;  // no number: the first point
    } else if (yb >= table[n - 1]) {
        p = n - 1;
    } else if (!(table[0] >= yb)) {
        int i = 1;
        while (i < n - 1 && !(table[i] > yb)) ++i;
        // This is the last point not above yb, which is the last of any equal points. On the note
        // table, 0.1 Hz gives yb = 0.11 and p = 11, not 0.
        p = i - 1;
    }
    if (position) *position = p;
    return table[p];
}

float ParamVersTempsDelay(float x, const TablePoints& table) {
    // The lookup runs on the magnitude because the tables hold only positive times. For example, x
    // = -0.25 gives minus the value at 0.25.
    const float t = ParamVersTable(std::fabs(x), table);
    return x < 0.0f ? -t : t;
}

const TablePoints& TableResonance(float selector) {
    // The test is in double, so a selector of exactly 1.0f/3 (slightly above a third) picks the
    // self-oscillation table.
    return static_cast<double>(selector) < 1.0 / 3.0 ? kTableResFiltreDynamiqueRes : kTableResFiltreDynamiqueSelf;
}

float ParamVersNiveau(float x, const TablePoints& table, char* text, std::size_t size) {
    if (text) qsys::formatText(text, size, "%.2f", static_cast<double>(x));
    return ParamVersTable(x, table);
}

float FrequenceAccrochee(float* x, const TablePoints& table, bool enBpm, bool sansAccrochage, char* text,
                         std::size_t size) {
    float r = ParamVersTable(*x, table);
    if (!enBpm) {
        if (text) qsys::formatText(text, size, "%.2f", static_cast<double>(r));
        return r;
    }
    if (!sansAccrochage) {
        // Rounds to the nearest whole BPM. For example, 1.01 Hz gives 60.6 BPM, which becomes 61
        // BPM, or 1.0167 Hz. *x is then rewritten so that a later read of the parameter gives this
        // snapped rate.
        r = std::trunc(60.0f * r + 0.5f) / 60.0f;
        *x = TableVersParam(r, table);
    }
    if (text) qsys::formatText(text, size, "%.2f", static_cast<double>(60.0f * r));
    return r;
}

int DivisionDe(float x) {
    // 36 equal steps cover 37 divisions. For example, x = 0.5 gives p = 18, index 18, a factor of
    // -1.25.
    const float p = 36.0f * std::fabs(x);
    // Callers pass |x| <= 1; anything else (or no number) is held to the table.
    if (!(p > 0.0f)) return 0;
    // Only |x| = 1 reaches 36, so the last division is a single point rather than a step.
    if (p >= 36.0f) return kNombreDivisions - 1;
    return static_cast<int>(p);
}

float CentreDivision(int i) {
    if (i >= kNombreDivisions - 1) return 1.0f;
    // For example, i = 19 gives 19.5/36 = 0.5417, which DivisionDe maps back to 19. A negative i
    // clamps to the first step.
    return static_cast<float>((std::max(i, 0) + 0.5) / 36.0);
}

float ParamToDecompositionTempoDelay(char* text, std::size_t size, float x) {
    // The sign of x is dropped here, so -0.5 and 0.5 give the same factor and label.
    const int i = DivisionDe(x);
    if (text) {
        if (std::fabs(x) == 1.0f) {
            qsys::copyText(text, size, "Tempo");
        } else {
            qsys::formatText(text, size, "Tempo%s", sTableDecompTempoAffDelay[i]);
        }
    }
    // At |x| = 1 the text is "Tempo" alone, but the factor is still the last division's, 16.
    return sTableDecompTempoDelay[i];
}

void TexteHoteDivision(char* text, std::size_t size, float x, SensFacteur sens) {
    const char* const* table = sens == SensFacteur::Longueur ? sTableDivisionHote : sTablePeriodeHote;
    qsys::copyText(text, size, table[DivisionDe(x)]);
}

float SnapTempoDelayToParam(float multiple) {
    // The multiple of division d: a quarter note's length over the division's time.
    const auto q = [](int d) {
        // q decreases along the index: q(0) = 32, q(19) = 1, q(36) = 1/16.
        const float f = sTableDecompTempoDelay[d];
        return f < 0.0f ? -f : 1.0f / f;
    };
    for (int i = 1; i < kNombreDivisions; ++i) {
        const float qi = q(i);
        // The first i whose multiple is below the given one brackets it between q(i) and q(i-1). A
        // multiple above 32 stops at i = 1 and picks division 0.
        if (multiple > qi) {
            const float auDessus = q(i - 1) - multiple;
            const float auDessous = multiple - qi;
            // Equal distances pick i-1, the larger multiple. For example, a multiple of 2 stops at
            // i = 14 (1.75), where the distance above is 0, so it picks division 13 and returns
            // 13.5/36 = 0.375.
            return CentreDivision(auDessus > auDessous ? i : i - 1);
        }
    }
    // Reached for multiples at or below 1/16 and for NaN: the last division.
    return CentreDivision(kNombreDivisions - 1);
}

bool PositionApresSynchro(float ms, float s, double tempo, const TablePoints& table, float* position) {
    const float grandeur = std::fabs(ms);
    float p;
    // Between 0.4 and 0.6 the function returns false and *position is left untouched.
    if (s < 0.4f) {
        p = TableVersParam(grandeur, table);
    } else if (s > 0.6f) {
        // Milliseconds per beat. For example, at 120 BPM a time of 250 ms is a multiple of 2,
        // which gives position 0.375.
        const double battement = tempo > 0.0 ? 60000.0 / tempo : 500.0;
        p = grandeur > 0.0f ? SnapTempoDelayToParam(static_cast<float>(battement / grandeur)) : 0.0f;
    } else {
        return false;
    }
    *position = ms < 0.0f ? -p : p;
    return true;
}

void AfficheFreqNotes(float hz, int noteMode, char* text, std::size_t size) {
    if (!text) return;
    if (noteMode == 0) {
        qsys::formatText(text, size, "%.2f", static_cast<double>(hz));
        return;
    }
    int p = 0;
    // p is the note at or below hz, after AccrochageTable's 0.01 bias.
    const float note = AccrochageTable(hz, sTableFreqNote, kNombreNotes, &p);
    if (p < 0 || p >= kNombreNotes) p = 0;
    const char* marque = "";
    // 1.029 is close to the half-semitone ratio, so the next note up is named with "-" instead.
    if (static_cast<double>(hz) > 1.029 * static_cast<double>(note)) {
        if (p < kNombreNotes - 1) {
            ++p;
            marque = "-";
        } else {
            // The top note has no next note, so it keeps its own name with "+".
            marque = "+";
        }
    } else if (static_cast<double>(hz) > 1.005 * static_cast<double>(note)) {
        marque = "+";
    }
    // %.4s prints the four name characters. For example, 452 Hz is 1.027 times A4 and prints "A4
    // +(452.00 Hz)". 5 Hz snaps to placeholder 11 and moves up to "C-1 -".
    qsys::formatText(text, size, "%.4s%s(%.2f Hz)", sTableNameNote[p], marque, static_cast<double>(hz));
}

}  // namespace qeffet
