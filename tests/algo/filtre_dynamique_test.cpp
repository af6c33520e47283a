// Dynamic filter: constants, table lookups, the block and per-sample roads,
// the watchdog, and measurements on rendered sines (gain, cutoff,
// self-oscillation, robustness to wild inputs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"
#include "tests/support/bad_values.h"

namespace {

constexpr int kTrame = 44;
constexpr double kPi = 3.141592653589793;
constexpr float kFs = 44100.0f;

const char* NomMode(int mode) {
    static const char* noms[] = {"LP24", "LP12", "HP12", "BP12", "BP6"};
    return mode >= 8 && mode <= 12 ? noms[mode - 8] : "other";
}

// One filter over the shared tables, active, with its output in use.
class Banc {
public:
    explicit Banc(int mode = CEM3320::kModeLP24, float cutoff = 1000.0f, float resonance = 0.0f, int quality = 0,
                  float drive = 0.0f, int driveFlag = 1,
                  const CFiltreDynamique::stVariante& variante = CFiltreDynamique::kPremierPlugin)
        : f_(std::make_unique<CFiltreDynamique>(variante)) {
        f_->Init(kFs, kTrame, tables_.GetPtrTable(kTableAtan), tables_.GetPtrTable(kTablePow96));
        f_->Actif(1);
        sortie_ = f_->GetStructureEchangeSortie();
        f_->SetQuality(quality);
        Regle(mode, cutoff, resonance, drive, driveFlag);
        f_->Restart();
    }
    ~Banc() { f_->Fin(); }
    void Regle(int mode, float cutoff, float resonance, float drive = 0.0f, int driveFlag = 1) {
        f_->SetFiltre(cutoff, resonance, 0.0f, mode, 1.0f, drive, driveFlag);
    }
    CFiltreDynamique* operator->() { return f_.get(); }
    CFiltreDynamique& operator*() { return *f_; }
    const float* Buffer() const { return sortie_->buffer; }

    // Block road over the whole signal, frame by frame.
    std::vector<float> Rend(const std::vector<float>& in, float gain = 1.0f) {
        std::vector<float> out(in.size());
        std::vector<float> bloc(kTrame);
        for (size_t p = 0; p < in.size(); p += kTrame) {
            const int n = static_cast<int>(std::min<size_t>(kTrame, in.size() - p));
            for (int i = 0; i < n; ++i) bloc[i] = in[p + i];
            f_->TraitementBuffer(bloc.data(), gain, n);
            for (int i = 0; i < n; ++i) out[p + i] = sortie_->buffer[i];
        }
        return out;
    }

private:
    CTablesStatiques tables_;
    std::unique_ptr<CFiltreDynamique> f_;
    stEchangeAudio* sortie_ = nullptr;
};

std::vector<float> Sinus(double hz, double amplitude, int n) {
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) s[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * i / kFs));
    return s;
}

// Amplitude of the hz component over the second half of a rendered sine.
double Amplitude(const std::vector<float>& y, double hz) {
    const size_t debut = y.size() / 2;
    double c = 0.0, s = 0.0;
    for (size_t i = debut; i < y.size(); ++i) {
        const double ph = 2.0 * kPi * hz * i / kFs;
        c += y[i] * std::cos(ph);
        s += y[i] * std::sin(ph);
    }
    return 2.0 * std::hypot(c, s) / static_cast<double>(y.size() - debut);
}

// Gain of the filter's input DC blocker g (1 - z^-1) / (1 - g z^-1) at hz.
double GainBloqueurDC(double hz) {
    const double g = static_cast<float>(std::pow(10.0, -48.0 / kFs));
    const double w = 2.0 * kPi * hz / kFs;
    return g * std::sqrt(2.0 - 2.0 * std::cos(w)) / std::sqrt(1.0 - 2.0 * g * std::cos(w) + g * g);
}

// Gain, relative to its passband gain of 2, of the oversampling chain alone
// (upsampler weights and tap sum around a transparent loop): 2.148 - 0.422
// z^-1 + 0.273 z^-2 at 8x, a lift of 1.35 dB at 15 kHz.
double GainChaine(int quality, double hz) {
    const double w = 2.0 * kPi * hz / kFs;
    const CEM3320::stPoids* p = quality == 0 ? CEM3320::kPoidsSurEch8 : CEM3320::kPoidsSurEch2;
    const int n = quality == 0 ? 8 : 2;
    double re = 0.0, im = 0.0;
    for (int k = 0; k < n; ++k) {
        re += p[k].x0 + p[k].x1 * std::cos(w) + p[k].x2 * std::cos(2.0 * w);
        im -= p[k].x1 * std::sin(w) + p[k].x2 * std::sin(2.0 * w);
    }
    return std::hypot(re, im) / n;
}

// Small-signal gain of the filter at hz (fresh filter, settled settings).
double Gain(int mode, float cutoff, float resonance, int quality, double hz) {
    Banc b(mode, cutoff, resonance, quality);
    const int n = static_cast<int>(std::max(4096.0, 24.0 * kFs / hz));
    const double a = 0.01;
    return Amplitude(b.Rend(Sinus(hz, a, n)), hz) / a;
}

// The gain without the input DC blocker's (which would move the 50 Hz cutoffs).
double GainSansDC(int mode, float cutoff, float resonance, int quality, double hz) {
    return Gain(mode, cutoff, resonance, quality, hz) / GainBloqueurDC(hz);
}

// ---------------------------------------------------------------------------
// Constants

TEST(FiltreDynamique, SmoothingConstantsAndDriveSplitAt44k) {
    Banc b;
    // Per sample 2 and 10 ms, per frame of 44 samples 10 and 30 ms.
    EXPECT_NEAR(b->CoeffLissage(0), 1.0 - std::exp(-1.0 / 88.2), 1e-7);
    EXPECT_NEAR(b->CoeffLissage(1), 1.0 - std::exp(-1.0 / 441.0), 1e-8);
    EXPECT_NEAR(b->CoeffLissage(2), 1.0 - std::exp(-44.0 / 441.0), 1e-7);
    EXPECT_NEAR(b->CoeffLissage(3), 1.0 - std::exp(-44.0 / 1323.0), 1e-7);
    EXPECT_NEAR(b->CoeffLissage(0), 0.0112741, 1e-6);
    EXPECT_NEAR(b->CoeffLissage(3), 0.0327115, 1e-6);
    // The 504 Hz split: a = pi 504 / 44100.
    const auto& d = b->CoeffDrive();
    EXPECT_NEAR(d.b0, 0.0482630, 1e-7);
    EXPECT_NEAR(d.a1, -1.8985728, 1e-7);
    EXPECT_NEAR(d.a2, 0.9034740, 1e-7);
    EXPECT_NEAR(d.r0, 0.9517370, 1e-7);
    // Band-pass and band-reject add up to the identity: numerators sum to the denominator.
    EXPECT_NEAR(d.b0 + d.r0, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(d.r1, d.a1);
    EXPECT_NEAR(d.b2 + d.r2, d.a2, 1e-12);
    EXPECT_DOUBLE_EQ(d.b2, -d.b0);
}

TEST(FiltreDynamique, UpsamplerWeights) {
    const double attendu[8][3] = {{0, 0.5, 0.5},
                                  {0.0078125, 0.359375, 0.6328125},
                                  {0.03125, 0.1875, 0.78125},
                                  {0.0703125, -0.015625, 0.9453125},
                                  {0.125, -0.25, 1.125},
                                  {0.1953125, -0.515625, 1.3203125},
                                  {0.28125, -0.8125, 1.53125},
                                  {0.3828125, -1.140625, 1.7578125}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(CEM3320::kPoidsSurEch8[k].x2, attendu[k][0]) << k;
        EXPECT_EQ(CEM3320::kPoidsSurEch8[k].x1, attendu[k][1]) << k;
        EXPECT_EQ(CEM3320::kPoidsSurEch8[k].x0, attendu[k][2]) << k;
    }
    EXPECT_EQ(CEM3320::kPoidsSurEch2[0].x1, 0.5);
    EXPECT_EQ(CEM3320::kPoidsSurEch2[1].x0, 1.125);
}

TEST(FiltreDynamique, AtanLookupStepsToOneBeyondFourteen) {
    CTablesStatiques t;
    const double* v = t.GetPtrTable(kTableAtan)->values;
    EXPECT_EQ(CEM3320::AtanTable(14.0001, v), 1.0);
    EXPECT_EQ(CEM3320::AtanTable(-14.0001, v), -1.0);
    EXPECT_EQ(CEM3320::AtanTable(1e300, v), 1.0);
    // At the ends the last point itself, not a read past it.
    EXPECT_DOUBLE_EQ(CEM3320::AtanTable(14.0, v), std::atan(14.0));
    EXPECT_DOUBLE_EQ(CEM3320::AtanTable(-14.0, v), -std::atan(14.0));
    EXPECT_EQ(CEM3320::AtanTable(std::numeric_limits<double>::quiet_NaN(), v), 0.0);
    for (double x : {-13.9, -3.3, -0.1, 0.0, 0.05, 1.0, 7.7}) EXPECT_NEAR(CEM3320::AtanTable(x, v), std::atan(x), 2e-7);
    // By table position: the end points themselves, the steps beyond them, and
    // the parts of an inner lookup.
    EXPECT_EQ(CEM3320::AtanPosition(0.0, v), v[0]);
    EXPECT_EQ(CEM3320::AtanPosition(16384.0, v), v[16384]);
    EXPECT_EQ(CEM3320::AtanPosition(16384.5, v), 1.0);
    EXPECT_EQ(CEM3320::AtanPosition(-0.5, v), -1.0);
    const CEM3320::stAtanPoint k = CEM3320::AtanPoint(8192.25, v);
    EXPECT_EQ(k.t0, v[8192]);
    EXPECT_EQ(k.f, 0.25);
    EXPECT_EQ(k.d, v[8193] - v[8192]);
}

// The feedback's lookup by lines gives the interpolated table value to within
// rounding inside the range, exactly AtanPosition's value beyond it and 0 for a
// NaN (slope and position are then 0, so that the line's value is never a NaN).
TEST(FiltreDynamique, AtanLinesAgreeWithTheInterpolatedTable) {
    CTablesStatiques t;
    const stTable* d = t.GetPtrTable(kTableAtan);
    ASSERT_NE(d->segments, nullptr);
    const double* v = d->values;
    const double* s = d->segments;
    for (double p : {0.0, 0.5, 1.0, 4095.999, 8191.5, 8192.0, 8192.25, 8193.75, 12000.125, 16383.0, 16383.9999}) {
        const CEM3320::stAtanLigne l = CEM3320::AtanLigne(p, v, s);
        EXPECT_EQ(l.p, p);
        EXPECT_NEAR(l.c + l.pente * l.p, CEM3320::AtanPosition(p, v), 4e-15) << p;
    }
    struct Bord {
        double p, valeur;
    };
    const Bord bords[] = {{-0.5, -1.0},   {-1e300, -1.0}, {16384.0, v[16384]},
                          {16384.5, 1.0}, {1e300, 1.0},   {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const Bord& b : bords) {
        const CEM3320::stAtanLigne l = CEM3320::AtanLigne(b.p, v, s);
        EXPECT_EQ(l.c, b.valeur) << b.p;
        EXPECT_EQ(l.pente, 0.0) << b.p;
        EXPECT_EQ(l.p, 0.0) << b.p;
    }
    // Only the wide arctangent carries its lines.
    for (int n : {kTableSinus, kTableAtanFaible, kTablePow48, kTablePow96, kTablePow4}) {
        EXPECT_EQ(t.GetPtrTable(n)->segments, nullptr) << n;
    }
}

// ---------------------------------------------------------------------------
// Correction tables

TEST(FiltreDynamique, TableCellSelection) {
    struct Cas {
        int surEch;
        double f, c;
        int row, col;
        float a, b;
    };
    const Cas cas[] = {
        {8, 2325.0, 0.0, 0, 18, 0.0f, 0.0f},  {8, 150.0, 0.0, 0, 5, 0.0f, 0.5f},
        {8, 100.0, 3.98f, 18, 5, 0.0f, 0.0f}, {8, 2249.0, 4.14, 18, 16, 1.0f, 0.996f},
        {8, 2500.0, 2.25, 5, 18, 0.5f, 1.0f},  // the last column is reached with fraction 1, not read past
        {8, 10.0, -1.0, 0, 0, 0.0f, 0.0f},    {2, 10000.0, 0.0, 0, 27, 0.0f, 0.0f},
        {2, 5.0, 1.0, 3, 0, 0.0f, -0.5f},     {2, 3.0, 4.14, 12, 0, 1.0f, -0.6f},
        {2, 1e9, 0.5, 2, 27, 0.0f, 0.0f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.surEch << "x f " << c.f << " c " << c.c);
        const stCellule k = c.surEch == 8 ? CelluleSurEch8(c.f, c.c) : CelluleSurEch2(c.f, c.c);
        EXPECT_EQ(k.row, c.row);
        EXPECT_EQ(k.col, c.col);
        EXPECT_NEAR(k.a, c.a, 1e-4);
        EXPECT_NEAR(k.b, c.b, 1e-3);
    }
    // NaN counts as the low end.
    const stCellule n = CelluleSurEch8(std::nan(""), std::nan(""));
    EXPECT_EQ(n.row, 0);
    EXPECT_EQ(n.col, 0);
}

TEST(FiltreDynamique, TableLookupsKeepTheGivenRowsAndInterpolate) {
    // Given rows: 8x Freq at c = 4 ends on 2868.5, 8x L at 4 on 0.869, 8x C at 3.98 on 0.801 and at 4 is 1.
    const stCellule fin = CelluleSurEch8(2500.0, 4.14);
    EXPECT_NEAR(FreqSprt8(fin.row, fin.col, fin.a, fin.b), 2.0 * kPi * 2868.5, 1e-2);
    EXPECT_NEAR(L_Sprt8(fin.row, fin.col, fin.a, fin.b), 0.869, 1e-6);
    EXPECT_NEAR(C_Sprt8(fin.row, fin.col, fin.a, fin.b), 1.0, 1e-6);
    EXPECT_NEAR(C_Sprt8(18, 19, 0.0f, 0.0f), 0.801, 1e-6);
    EXPECT_NEAR(FreqSprt8(5, 13, 0.0f, 0.0f), 2.0 * kPi * 932.1, 1e-3);
    for (int col = 0; col < 20; ++col) EXPECT_EQ(C_Sprt8(19, col, 0.0f, 0.0f), 1.0) << col;
    // 2x given rows: Freq at 0 and 4, L at 4, C at 0.
    EXPECT_NEAR(FreqSprt2(0, 27, 0.0f, 0.0f), 2.0 * kPi * 11000.0, 1e-2);
    EXPECT_NEAR(FreqSprt2(13, 27, 0.0f, 0.0f), 2.0 * kPi * 21600.0, 1e-2);
    EXPECT_NEAR(L_Sprt2(13, 24, 0.0f, 0.0f), 0.74, 1e-6);
    EXPECT_NEAR(C_Sprt2(0, 20, 0.0f, 0.0f), 0.86, 1e-6);
    // Halfway between columns and rows.
    const double v00 = L_Sprt8(3, 6, 0.0f, 0.0f), v01 = L_Sprt8(3, 7, 0.0f, 0.0f);
    const double v10 = L_Sprt8(4, 6, 0.0f, 0.0f), v11 = L_Sprt8(4, 7, 0.0f, 0.0f);
    EXPECT_NEAR(L_Sprt8(3, 6, 0.5f, 0.5f), 0.25 * (v00 + v01 + v10 + v11), 1e-9);
    // Extrapolation below 10 Hz at 2x: 1.5 T[0] - 0.5 T[1].
    EXPECT_NEAR(FreqSprt2(4, 0, 0.0f, -0.5f), 1.5 * FreqSprt2(4, 0, 0.0f, 0.0f) - 0.5 * FreqSprt2(4, 1, 0.0f, 0.0f),
                1e-6);
    // Out-of-range corners stay inside the tables.
    EXPECT_TRUE(std::isfinite(FreqSprt8(99, 99, 1.0f, 1.0f)));
    EXPECT_TRUE(std::isfinite(C_Sprt2(-5, -5, 0.0f, 0.0f)));
}

TEST(FiltreDynamique, CalibratedTablesStayInTheirRanges) {
    // Neutral at resonance 0 and low frequencies; Freq rises above the axis and
    // L and C fall below 1 as frequency and resonance rise.
    struct Jeu {
        int nbrRes, nbrFreq, derniere;
        const float* freqs;
        const float* const* F;
        const float* const* L;
        const float* const* C;
    };
    const Jeu jeux[] = {{20, 20, 19, sTableSurEch8ListeFreq, sTableSurEch8AdrFreqSeparationTable,
                         sTableSurEch8AdrLSeparationTable, sTableSurEch8AdrCSeparationTable},
                        {14, 30, 27, sTableSurEch2ListeFreq, sTableSurEch2AdrFreqSeparationTable,
                         sTableSurEch2AdrLSeparationTable, sTableSurEch2AdrCSeparationTable}};
    for (const Jeu& j : jeux) {
        for (int r = 0; r < j.nbrRes; ++r) {
            for (int k = 0; k <= j.derniere; ++k) {
                SCOPED_TRACE(::testing::Message() << j.nbrRes << " rows, row " << r << " col " << k);
                EXPECT_GE(j.F[r][k], j.freqs[k] * 0.999f);
                EXPECT_LE(j.F[r][k], j.freqs[k] * 2.5f);
                EXPECT_GT(j.L[r][k], 0.6f);
                EXPECT_LE(j.L[r][k], 1.0f);
                EXPECT_GT(j.C[r][k], 0.45f);
                EXPECT_LE(j.C[r][k], 1.0f);
                if (k > 0) {
                    EXPECT_GT(j.F[r][k], j.F[r][k - 1]);
                }
            }
            EXPECT_NEAR(j.F[r][0], j.freqs[0], 0.005f * j.freqs[0]);
            EXPECT_NEAR(j.L[r][0], 1.0f, 0.005f);
        }
    }
}

TEST(FiltreDynamique, GivenRowsHoldEveryValue) {
    // The rows that come with the model, column by column over the whole axis.
    struct Ligne {
        int surEch;
        char sorte;  // 'F', 'L', 'C'
        int row;
        std::vector<double> valeurs;
    };
    const Ligne lignes[] = {
        {8, 'F', 5, {50,  60,  70,  80,    90,     100,    201,    304,    406,    510,
                     615, 720, 830, 932.1, 1038.5, 1585.5, 2161.5, 2460.5, 2550.5, 2754.2}},
        {8, 'F', 19, {50.1, 60,  70,  80,  90,     100,    202,    305,    409,    513,
                      619,  726, 834, 943, 1054.1, 1624.5, 2228.1, 2543.6, 2639.8, 2868.5}},
        {8, 'L', 19, {1,    1,    1,    1,     1,    1,     0.99,  0.98,  0.975, 0.97,
                      0.96, 0.96, 0.95, 0.945, 0.94, 0.914, 0.889, 0.878, 0.876, 0.869}},
        {8, 'C', 0, std::vector<double>(20, 1.0)},
        {8, 'C', 18, {1,    1,     1,     0.99,  0.98,  0.98,  0.98,  0.97,  0.96,  0.95,
                      0.94, 0.932, 0.925, 0.917, 0.908, 0.869, 0.832, 0.816, 0.813, 0.801}},
        {8, 'C', 19, std::vector<double>(20, 1.0)},
        {2, 'F', 0, {10,  20,  30,  40,   50,   60,   70,   80,   90,   100,  200,  300,   400,   500,   600,
                     700, 800, 900, 1000, 2000, 3050, 4100, 5100, 6200, 7500, 8600, 10000, 11000, 20000, 200000}},
        {2, 'F', 13, {10,  20,  30,  40,   50,   60,   70,   80,   90,   101,   202,   305,   409,   513,   619,
                      726, 834, 943, 1055, 2230, 3550, 5050, 6770, 8790, 11140, 13980, 17400, 21600, 74700, 200000}},
        {2, 'L', 13, {1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    0.99, 0.98, 0.975, 0.97, 0.96,
                      0.96, 0.95, 0.94, 0.94, 0.89, 0.85, 0.81, 0.77, 0.76, 0.74, 0.72, 0.71, 0.69,  0.67, 0.67}},
        {2, 'C', 0, {1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,
                     0.99, 0.98, 0.97, 0.94, 0.87, 0.86, 0.75, 0.71, 0.69, 0.67, 0.65, 0.65, 0.61, 0.51, 0.5}},
    };
    for (const Ligne& l : lignes) {
        using Lookup = double (*)(int, int, float, float);
        const Lookup lookups[2][3] = {{FreqSprt8, L_Sprt8, C_Sprt8}, {FreqSprt2, L_Sprt2, C_Sprt2}};
        const Lookup lookup = lookups[l.surEch == 8 ? 0 : 1][l.sorte == 'F' ? 0 : (l.sorte == 'L' ? 1 : 2)];
        const double echelle = l.sorte == 'F' ? 2.0 * kPi : 1.0;
        ASSERT_EQ(l.valeurs.size(), static_cast<size_t>(l.surEch == 8 ? kSurEch8NbrFreq : kSurEch2NbrFreq));
        for (size_t col = 0; col < l.valeurs.size(); ++col) {
            const double attendu = static_cast<float>(l.valeurs[col]);
            EXPECT_EQ(lookup(l.row, static_cast<int>(col), 0.0f, 0.0f), echelle * attendu)
                << l.surEch << "x " << l.sorte << " row " << l.row << " col " << col;
        }
    }
}

TEST(FiltreDynamique, FeedbackConstantsHoldAcrossTheWholeTable) {
    // The feedback gain C where it is fixed, swept over every cutoff the tables
    // cover: each column, the points between columns, and past the top, where the
    // cutoff is held.
    std::vector<double> coupures8;  // fc at 8x: f = fc / 8 from 50 to 2500, then held
    for (int col = 0; col < kSurEch8NbrFreq; ++col) {
        coupures8.push_back(8.0 * sTableSurEch8ListeFreq[col]);
        if (col + 1 < kSurEch8NbrFreq) {
            coupures8.push_back(4.0 * (sTableSurEch8ListeFreq[col] + sTableSurEch8ListeFreq[col + 1]));
        }
    }
    for (double fc : {21000.0, 1e5}) coupures8.push_back(fc);

    // Resonance 0 at 8x in the band-pass modes: damping 10, resonance taken as
    // 0.1, and a resonance-0 correction row of 1, so C = 0.05 everywhere.
    for (int mode : {CEM3320::kModeBP6, CEM3320::kModeBP12}) {
        Banc b(mode, 1000.0f, 0.0f, 0);
        for (double fc : coupures8) EXPECT_NEAR(b->Coefficients(fc, 0.0).C, 0.05, 1e-12) << NomMode(mode) << " " << fc;
    }
    // Resonance 4 at 8x (4.14 once stretched, or 4 itself): a feedback factor of
    // 1 from f = 50 up, so C = c / 2, in every mode.
    for (int mode = CEM3320::kModeLP24; mode <= CEM3320::kModeBP6; ++mode) {
        Banc b(mode, 1000.0f, 4.0f, 0);
        for (double fc : coupures8) {
            for (double c : {4.0, 4.14})
                EXPECT_NEAR(b->Coefficients(fc, c).C, 0.5 * c, 1e-12) << NomMode(mode) << " " << fc;
        }
    }
    // Resonance 0 in BP6 at 2x: C = 0.05 x the given resonance-0 row (whose values
    // GivenRowsHoldEveryValue checks), read at each column (fc = 2 f) and halfway
    // between them, from 20 Hz to 20 kHz; the 15 and 20 kHz columns never enter.
    const float* rangee = sTableSurEch2AdrCSeparationTable[0];
    Banc b2(CEM3320::kModeBP6, 1000.0f, 0.0f, 1);
    for (int col = 0; col < 28; ++col) {
        const double f = sTableSurEch2ListeFreq[col];
        EXPECT_NEAR(b2->Coefficients(2.0 * f, 0.0).C, 0.05 * rangee[col], 1e-12) << f;
        if (col < 27) {
            const double milieu = 0.5 * (static_cast<double>(rangee[col]) + rangee[col + 1]);
            EXPECT_NEAR(b2->Coefficients(f + sTableSurEch2ListeFreq[col + 1], 0.0).C, 0.05 * milieu, 1e-12) << f;
        }
    }
    EXPECT_NEAR(b2->Coefficients(1e5, 0.0).C, 0.05 * rangee[27], 1e-12);
}

// ---------------------------------------------------------------------------
// Coefficients and per-block preparation

TEST(FiltreDynamique, CoefficientDerivationCases) {
    Banc b(CEM3320::kModeLP24);
    // fc = 200 Hz at 8x: f = 25 < 50, plain design, L = 1, C = 0.5 c.
    const double w = 0.5 / kFs * 2.0 * kPi * 25.0;
    CEM3320::stCoeffBoucle k = b->Coefficients(200.0, 1.0);
    const double n = 1.0 / (1.0 + 1.414213562 * w + w * w);
    EXPECT_NEAR(k.b0, w * w * n, 1e-15);
    EXPECT_NEAR(k.a1, 2.0 * (w * w - 1.0) * n, 1e-12);
    EXPECT_EQ(k.L, 1.0);
    EXPECT_EQ(k.C, 0.5);
    // 100 kHz is held at f = 2500, the same as 20 kHz.
    const CEM3320::stCoeffBoucle haut = b->Coefficients(1e5, 1.0);
    const CEM3320::stCoeffBoucle vingt = b->Coefficients(20000.0, 1.0);
    EXPECT_EQ(haut.b0, vingt.b0);
    EXPECT_EQ(haut.C, vingt.C);
    // Resonance 0: no feedback.
    EXPECT_EQ(b->Coefficients(1000.0, 0.0).C, 0.0);
    // BP6 and BP12 at 8x with resonance 0: damping 10, C = 0.05 (row 0 of C is 1).
    for (int mode : {CEM3320::kModeBP6, CEM3320::kModeBP12}) {
        b.Regle(mode, 1000.0f, 0.0f);
        const CEM3320::stCoeffBoucle bp = b->Coefficients(200.0, 0.0);
        EXPECT_NEAR(bp.C, 0.05, 1e-12) << NomMode(mode);
        EXPECT_NEAR(bp.a2, 1.0 - 2.0 * 10.0 * w / (1.0 + 10.0 * w + w * w), 1e-12) << NomMode(mode);
    }
    // HP12 extra numerator (n, -2n, n).
    b.Regle(CEM3320::kModeHP12, 1000.0f, 0.0f);
    const CEM3320::stCoeffBoucle hp = b->Coefficients(200.0, 0.0);
    EXPECT_NEAR(hp.e0, n, 1e-15);
    EXPECT_NEAR(hp.e1, -2.0 * n, 1e-15);
}

TEST(FiltreDynamique, ResonanceStretchAboveThreeNinetyNine) {
    struct Cas {
        float setting;
        double effective;
    };
    for (const Cas c : {Cas{4.0f, 4.14}, Cas{3.9f, 3.9}, Cas{9.0f, 4.14}, Cas{-2.0f, 0.0}, Cas{3.995f, 4.065}}) {
        Banc b(CEM3320::kModeLP24, 1000.0f, c.setting);
        b.Rend(std::vector<float>(kTrame, 0.0f));
        EXPECT_NEAR(b->ResonanceEffective(), c.effective, 1e-5) << c.setting;
    }
}

// ---------------------------------------------------------------------------
// Rendered behaviour

TEST(FiltreDynamique, SmallSignalGainOfLp24At8xIsTwo) {
    // Drive 0, resonance 0, level 1: each of the eight taps follows the input and
    // the soft clip is near unity, so eight taps times 0.25 make 2.
    // The drive stage and the soft clip each add 0.1 / atan(0.1) = 1.0033.
    EXPECT_NEAR(Gain(CEM3320::kModeLP24, 8000.0f, 0.0f, 0, 500.0), 2.0, 0.04);
    // At 2x the two taps are summed with no further factor: also 2.
    EXPECT_NEAR(Gain(CEM3320::kModeLP24, 8000.0f, 0.0f, 1, 500.0), 2.0, 0.04);
    // The chain alone lifts the top of the band.
    EXPECT_NEAR(20.0 * std::log10(GainChaine(0, 15000.0)), 1.35, 0.02);
    EXPECT_NEAR(GainChaine(0, 0.0), 1.0, 1e-12);
}

// Frequency where the measured gain crosses ratio x reference, searched
// geometrically between lo and hi (gain falling for rising frequency when
// descending is true).
template <class G>
double Croisement(G gain, double seuil, double lo, double hi, bool descendant) {
    for (int i = 0; i < 14; ++i) {
        const double m = std::sqrt(lo * hi);
        ((gain(m) > seuil) == descendant ? lo : hi) = m;
    }
    return std::sqrt(lo * hi);
}

// The cutoff of a mode as the product sets it: the -3 dB point of the sections
// (LP12, HP12: the output itself; LP24: two sections, so -6 dB), and the peak
// of the band-pass modes.
double CutoffMesure(int mode, float cutoff, float resonance, int quality) {
    auto g = [&](double hz) { return GainSansDC(mode, cutoff, resonance, quality, hz); };
    // The passband gain of the low- and high-pass modes is 2 (see above).
    switch (mode) {
        case CEM3320::kModeLP24:
            return Croisement(g, 0.5 * 2.0, cutoff / 3.0, std::min(cutoff * 2.0, 21000.0), true);
        case CEM3320::kModeLP12:
            return Croisement(g, std::sqrt(0.5) * 2.0, cutoff / 3.0, std::min(cutoff * 2.0, 21000.0), true);
        case CEM3320::kModeHP12:
            return Croisement(g, std::sqrt(0.5) * 2.0, cutoff / 3.0, std::min(cutoff * 2.0, 21000.0), false);
        default: {
            // Peak: golden-section search on the log frequency.
            double lo = std::log(cutoff / 3.0), hi = std::log(std::min(cutoff * 3.0, 21000.0));
            for (int i = 0; i < 24; ++i) {
                const double m1 = hi - 0.618 * (hi - lo), m2 = lo + 0.618 * (hi - lo);
                if (g(std::exp(m1)) < g(std::exp(m2))) {
                    lo = m1;
                } else {
                    hi = m2;
                }
            }
            return std::exp(0.5 * (lo + hi));
        }
    }
}

// Cutoffs at resonance 0 that land more than 5 % off the setting, as measured.
// LP24, LP12 and HP12 share one design row, and the oversampling chain bends
// them apart at the top of the band: the upsampler's images pass the loop and
// fold back at the tap sum, and it lifts the top octave, so LP12's cutoff rises
// against HP12's (LP24, -6 dB at two sections, stays between).
// - 8x: where LP12 and HP12 stand more than 10 % apart no row holds both within
//   5 % (apart by 12 % at 6 kHz, 20 % at 12 kHz, 37 % at 15 kHz); the row keeps
//   their errors near the smallest and LP24 within 5 %.
// - 2x: the resonance-0 row is given with the model and stays; it leaves LP24
//   7 to 14 % low from 8 kHz up and LP12 and HP12 8 to 25 % off from 6 kHz up.
//   A row of our own could bring LP24 within 5 %, not LP12 and HP12 (20 to 30 %
//   apart from 6 kHz up).
struct stExceptionCoupure {
    int quality;
    int mode;
    float cutoff;
    double rapport;  // measured cutoff / setting
};
constexpr stExceptionCoupure kExceptionsCoupure[] = {
    // 8x: the shared row, LP12 against HP12.
    {0, CEM3320::kModeLP12, 6000.0f, 0.943},
    {0, CEM3320::kModeHP12, 6000.0f, 1.059},
    {0, CEM3320::kModeLP12, 12000.0f, 1.093},
    {0, CEM3320::kModeHP12, 12000.0f, 0.887},
    {0, CEM3320::kModeLP12, 15000.0f, 1.194},
    {0, CEM3320::kModeHP12, 15000.0f, 0.816},
    // 2x: the given row.
    {1, CEM3320::kModeLP24, 8000.0f, 0.932},
    {1, CEM3320::kModeLP24, 10000.0f, 0.895},
    {1, CEM3320::kModeLP24, 12000.0f, 0.875},
    {1, CEM3320::kModeLP24, 15000.0f, 0.858},
    {1, CEM3320::kModeLP12, 6000.0f, 0.921},
    {1, CEM3320::kModeLP12, 8000.0f, 0.874},
    {1, CEM3320::kModeLP12, 10000.0f, 0.821},
    {1, CEM3320::kModeLP12, 12000.0f, 0.784},
    {1, CEM3320::kModeLP12, 15000.0f, 0.748},
    {1, CEM3320::kModeHP12, 6000.0f, 1.121},
    {1, CEM3320::kModeHP12, 8000.0f, 1.169},
    {1, CEM3320::kModeHP12, 10000.0f, 1.114},
};

TEST(FiltreDynamique, CutoffLandsWithinFivePercentOfTheSetting) {
    // Low resonance (0), rendered sines, 50 Hz to 15 kHz, both rates.
    for (int quality : {0, 1}) {
        for (int mode : {CEM3320::kModeLP24, CEM3320::kModeLP12, CEM3320::kModeHP12}) {
            for (float cutoff :
                 {50.0f, 400.0f, 1000.0f, 2000.0f, 4000.0f, 6000.0f, 8000.0f, 10000.0f, 12000.0f, 15000.0f}) {
                const double rapport = CutoffMesure(mode, cutoff, 0.0f, quality) / cutoff;
                const stExceptionCoupure* exception = nullptr;
                for (const stExceptionCoupure& e : kExceptionsCoupure) {
                    if (e.quality == quality && e.mode == mode && e.cutoff == cutoff) exception = &e;
                }
                if (exception != nullptr) {
                    EXPECT_NEAR(rapport, exception->rapport, 0.02)
                        << NomMode(mode) << " at " << cutoff << " quality " << quality;
                } else {
                    EXPECT_NEAR(rapport, 1.0, 0.05) << NomMode(mode) << " at " << cutoff << " quality " << quality;
                }
            }
        }
    }
}

TEST(FiltreDynamique, BandPassPeaksSitJustBelowTheCutoff) {
    // The band-pass peaks need some resonance (at 0 the damping is 10, a band two
    // decades wide). By the model's structure they sit below the loop's cutoff:
    // BP12 at 8x is a low-pass times a band-pass section, BP6 a band-pass on the
    // fed-back loop input.
    for (int mode : {CEM3320::kModeBP12, CEM3320::kModeBP6}) {
        for (float cutoff : {400.0f, 3000.0f}) {
            const double mesure = CutoffMesure(mode, cutoff, 2.0f, 0);
            EXPECT_GT(mesure / cutoff, 0.85) << NomMode(mode) << " at " << cutoff;
            EXPECT_LT(mesure / cutoff, 1.0) << NomMode(mode) << " at " << cutoff;
        }
    }
}

// RMS level of LP24 over the last 0.2 s of one second that starts with an impulse.
double NiveauFinal(int quality, float cutoff, float resonance, float impulsion) {
    Banc b(CEM3320::kModeLP24, cutoff, resonance, quality);
    std::vector<float> in(44100, 0.0f);
    in[100] = impulsion;
    const std::vector<float> y = b.Rend(in);
    double e = 0.0;
    for (size_t i = 35280; i < y.size(); ++i) e += static_cast<double>(y[i]) * y[i];
    return std::sqrt(e / 8820.0);
}

TEST(FiltreDynamique, SelfOscillatesStablyAtResonanceFour) {
    // From silence: the resonance noise starts the loop, the saturated feedback holds it.
    for (int quality : {0, 1}) {
        for (int mode : {CEM3320::kModeLP24, CEM3320::kModeLP12, CEM3320::kModeBP6}) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " quality " << quality);
            Banc b(mode, 1000.0f, 4.0f, quality);
            const std::vector<float> y = b.Rend(std::vector<float>(44100, 0.0f));
            auto rms = [&](size_t a, size_t n) {
                double e = 0.0;
                for (size_t i = a; i < a + n; ++i) e += static_cast<double>(y[i]) * y[i];
                return std::sqrt(e / n);
            };
            const double r1 = rms(22050, 8820), r2 = rms(35280, 8820);
            EXPECT_GT(r1, 0.05);
            EXPECT_NEAR(r2 / r1, 1.0, 0.1);
            // Its pitch: zero crossings over the last 0.2 s, near the cutoff.
            int passages = 0;
            for (size_t i = 35281; i < 44100; ++i) passages += (y[i - 1] < 0.0f) != (y[i] < 0.0f);
            EXPECT_NEAR(passages / 2.0 / 0.2, 1000.0, 150.0);
            for (float v : y) ASSERT_TRUE(std::isfinite(v));
        }
    }
    // Just below, at 3.9, an impulse rings and dies away to the resonance noise.
    EXPECT_LT(NiveauFinal(0, 1000.0f, 3.9f, 0.5f), 0.2 * NiveauFinal(0, 1000.0f, 4.0f, 0.0f));
}

// With nothing coming in, a resonant filter whose cutoff modulation jumps from one
// side of 0 to the other (a square LFO, a saw's return, an envelope's attack) gives
// its resonance noise and nothing else: no step of DC that follows the modulation's
// sign, which the DC blockers downstream would turn into a tick at every jump.
TEST(FiltreDynamique, SilentInputUnderAJumpingCutoffGivesOnlyTheResonanceNoise) {
    for (int mode : {CEM3320::kModeLP24, CEM3320::kModeLP12, CEM3320::kModeBP12}) {
        for (float resonance : {1.0f, 1.5f}) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " resonance " << resonance);
            Banc b(mode, 800.0f, resonance);
            float source[kTrame];
            stEchangeAudio modulation{3, kModeControle, source, 0, 1.0f, 1.0f};
            b->ConnectionEntree(2, &modulation, 7, 0, 0);
            b->AmountConnectionEntree(7, 2, 0, 1.0f);
            // +-12 semitones, a jump every quarter second. In each quarter second after the
            // first: the mean, and the peak of its first 20 ms against the rest's.
            const int quart = 11025, debut = 882;
            const std::vector<float> silence(kTrame, 0.0f);
            double pireMoyenne = 0.0, pireSaut = 0.0;
            for (int h = 0; h < 8; ++h) {
                for (float& v : source) v = h % 2 == 0 ? 12.0f : -12.0f;
                double somme = 0.0, picDebut = 0.0, picReste = 0.0;
                int n = 0;
                for (int p = 0; p < quart; p += kTrame) {
                    const std::vector<float> y = b.Rend(silence);
                    for (int i = 0; i < kTrame; ++i) {
                        const double v = y[i];
                        somme += v;
                        ++n;
                        double& pic = p + i < debut ? picDebut : picReste;
                        pic = std::max(pic, std::fabs(v));
                    }
                }
                if (h == 0) continue;
                pireMoyenne = std::max(pireMoyenne, std::fabs(somme / n));
                pireSaut = std::max(pireSaut, picDebut / picReste);
            }
            EXPECT_LT(pireMoyenne, 2e-5);
            EXPECT_LT(pireSaut, 2.0);
        }
    }
}

TEST(FiltreDynamique, BelowFourNoCutoffSelfOscillates) {
    // The feedback factors follow the loop as it runs (at 2x the feedback comes
    // from two sub-samples back, which oscillates at a lower feedback near the
    // top of the band): just below 4 an impulse dies away to the resonance noise
    // at every cutoff and rate, and 4 oscillates.
    for (int quality : {0, 1}) {
        for (float cutoff : {1000.0f, 8000.0f, 15000.0f, 20000.0f}) {
            SCOPED_TRACE(::testing::Message() << cutoff << " Hz, quality " << quality);
            const double oscille = NiveauFinal(quality, cutoff, 4.0f, 0.0f);
            EXPECT_GT(oscille, 0.3);
            EXPECT_LT(NiveauFinal(quality, cutoff, 3.9f, 0.5f), 0.1 * oscille);
        }
    }
}

TEST(FiltreDynamique, WildInputsKeepEveryModeFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            for (int driveFlag : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << NomMode(mode) << " quality " << quality << " flag " << driveFlag);
                Banc b(mode, 2000.0f, 3.5f, quality, 1.0f, driveFlag);
                std::vector<float> in = Sinus(300.0, 1e6, 4400);
                for (int i = 1000; i < 1100; ++i) in[i] = (i % 3 == 0) ? nan : (i % 3 == 1 ? inf : -inf);
                for (int i = 2000; i < 2050; ++i) in[i] = -1e6f;
                for (int i = 3000; i < 4400; ++i) in[i] = 1e-40f * static_cast<float>(i % 7);
                const std::vector<float> y = b.Rend(in, 4.0f);
                for (float v : y) ASSERT_TRUE(std::isfinite(v));
                EXPECT_TRUE(std::isfinite(b->EtatMax()));
            }
        }
    }
    // A burst of NaN and infinities is a gap of silence: the sine goes on.
    for (int mode = 8; mode <= 12; ++mode) {
        Banc propre(mode, 2000.0f, 1.0f), b(mode, 2000.0f, 1.0f);
        std::vector<float> in = Sinus(300.0, 0.2, 17640);
        const double attendu = Amplitude(propre.Rend(in), 300.0);
        for (int i = 1000; i < 1100; ++i) in[i] = (i % 3 == 0) ? nan : (i % 3 == 1 ? inf : -inf);
        EXPECT_NEAR(Amplitude(b.Rend(in), 300.0) / attendu, 1.0, 0.01) << NomMode(mode);
    }
}

// An absurdly large sample is held at the input's bound and then fills the input DC
// blocker's state: the filter would sound pinned at full level for most of a second
// while it decays. The states are looked at after every block: the filter starts again
// from rest, and the next block sounds as one that never got the sample does.
TEST(FiltreDynamique, AnAbsurdSampleLeavesNoTraceAfterItsBlock) {
    for (float x : {1e30f, -std::numeric_limits<float>::max(), 1e12f}) {
        for (int mode = 8; mode <= 12; ++mode) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " " << x);
            Banc essai(mode, 2000.0f, 1.0f, 0, 0.5f), temoin(mode, 2000.0f, 1.0f, 0, 0.5f);
            std::vector<float> in = Sinus(300.0, 0.2, 100 * kTrame);
            essai.Rend(in, 4.0f);
            temoin.Rend(in, 4.0f);
            std::vector<float> bloc = Sinus(300.0, 0.2, kTrame);
            temoin.Rend(bloc, 4.0f);
            bloc[20] = x;
            essai.Rend(bloc, 4.0f);
            EXPECT_LT(essai->EtatMax(), 10.0);
            const std::vector<float> y = essai.Rend(in, 4.0f);
            const std::vector<float> attendu = temoin.Rend(in, 4.0f);
            double crete = 0.0, creteTemoin = 0.0;
            for (size_t i = 0; i < y.size(); ++i) {
                ASSERT_TRUE(std::isfinite(y[i]));
                crete = std::max(crete, static_cast<double>(std::fabs(y[i])));
                creteTemoin = std::max(creteTemoin, static_cast<double>(std::fabs(attendu[i])));
            }
            EXPECT_LT(crete, 1.2 * creteTemoin);
            EXPECT_NEAR(Amplitude(y, 300.0), Amplitude(attendu, 300.0), 0.01 * Amplitude(attendu, 300.0));
        }
    }
}

// Settings that are endless (a cutoff, resonance, level, drive or tune beyond any
// number) for a few blocks leave no glide stuck: back at their values, the filter
// sounds as one that never got them once the glides are over.
TEST(FiltreDynamique, EndlessSettingsLeaveNoGlideStuck) {
    for (float x : {bad_values::kInf, -bad_values::kInf}) {
        for (int mode = 8; mode <= 12; ++mode) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " " << x);
            Banc essai(mode, 2000.0f, 1.0f), temoin(mode, 2000.0f, 1.0f);
            const std::vector<float> in = Sinus(300.0, 0.2, 8820);
            essai.Rend(in);
            temoin.Rend(in);
            essai->SetFiltre(x, x, 0.0f, mode, x, x, 1);
            essai->SetTune(x);
            essai.Rend(Sinus(300.0, 0.2, 5 * kTrame));
            temoin.Rend(Sinus(300.0, 0.2, 5 * kTrame));
            essai.Regle(mode, 2000.0f, 1.0f);
            essai->SetTune(1.0f);
            // The cutoff glides back with 30 ms.
            const std::vector<float> retour = Sinus(300.0, 0.2, 22050);
            for (float v : essai.Rend(retour)) ASSERT_TRUE(std::isfinite(v));
            temoin.Rend(retour);
            const std::vector<float> y = essai.Rend(in);
            const std::vector<float> attendu = temoin.Rend(in);
            EXPECT_NEAR(Amplitude(y, 300.0), Amplitude(attendu, 300.0), 0.001 * Amplitude(attendu, 300.0));
            EXPECT_NEAR(essai->CutoffCourant(), temoin->CutoffCourant(), 0.01);
        }
    }
}

// Efface: every running state back to rest and the output buffer silent; a silent
// block then stays silent.
TEST(FiltreDynamique, EffaceLeavesEveryStateAtRest) {
    Banc b(CEM3320::kModeLP24, 1000.0f, 0.0f, 0, 0.5f);
    b.Rend(Sinus(440.0, 0.5, 20 * kTrame), 4.0f);
    ASSERT_GT(b->EtatMax(), 0.0);
    b->Efface();
    EXPECT_EQ(b->EtatMax(), 0.0);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(b.Buffer()[i], 0.0f);
    for (float v : b.Rend(std::vector<float>(10 * kTrame, 0.0f), 4.0f)) ASSERT_EQ(v, 0.0f);
}

TEST(FiltreDynamique, DenormalTailLeavesNoDenormal) {
    // Resonance 0 (no noise): after a sine, a tail of denormal input. The soft
    // clip's table answers exactly 0 for anything below about 1e-15, so the
    // output falls to exact zeros; no output sample and no state is ever denormal.
    for (int quality : {0, 1}) {
        for (int driveFlag : {0, 1}) {
            Banc b(CEM3320::kModeLP24, 1000.0f, 0.0f, quality, 0.3f, driveFlag);
            b.Rend(Sinus(440.0, 0.1, 10 * kTrame));
            std::vector<float> y;
            for (int k = 0; k < 400; ++k) {
                y = b.Rend(std::vector<float>(kTrame, 1e-40f));
                for (float v : y) ASSERT_TRUE(v == 0.0f || std::fabs(v) >= 1.1754944e-38f) << k;
                const double m = b->EtatMax();
                ASSERT_TRUE(m == 0.0 || m >= 2.2250738585072014e-308) << k;
            }
            for (float v : y) EXPECT_EQ(v, 0.0f);
        }
    }
}

// Mode 7 passes the DC-blocked input times the gain: the buffer's first sample is under control.
TEST(FiltreDynamique, WatchdogCountsTinyFirstSamplesOnly) {
    Banc b(7);
    auto bloc = [&](float premier, float second) {
        std::vector<float> in(kTrame, 0.0f);
        in[0] = premier;
        in[1] = second;
        return b.Rend(in);
    };
    for (int k = 1; k <= 20; ++k) {
        const std::vector<float> y = bloc(-1e-36f, 1e-38f);
        EXPECT_EQ(b->CompteurVeille(), k);
        EXPECT_NE(y[1], 0.0f) << k;
    }
    // The 21st: counter held at 20 and the buffer flushed.
    // (A negative first sample counts like a tiny one.)
    std::vector<float> y = bloc(-1e-36f, 1e-38f);
    EXPECT_EQ(b->CompteurVeille(), 20);
    EXPECT_EQ(y[1], 0.0f);
    EXPECT_EQ(y[0], -1e-36f);  // above the flush threshold: kept
    // Exactly 0 leaves the counter; a normal sample resets it; a negative one counts.
    bloc(0.0f, 0.0f);
    EXPECT_EQ(b->CompteurVeille(), 20);
    bloc(1e-3f, 0.0f);
    EXPECT_EQ(b->CompteurVeille(), 0);
    bloc(-0.5f, 0.0f);
    EXPECT_EQ(b->CompteurVeille(), 1);
}

TEST(FiltreDynamique, BlockRoadFrameLengthDcBlockerAndIdleClearing) {
    Banc b(7);
    // Mode 7: DC-blocked input times the gain; a constant settles with the pole 10^(-48/fs).
    const std::vector<float> y = b.Rend(std::vector<float>(kTrame, 0.5f), 2.0f);
    const double g = std::pow(10.0, -48.0 / kFs);
    for (int i = 1; i < kTrame; ++i) EXPECT_NEAR(y[i] / y[i - 1], g, 1e-6);
    EXPECT_NEAR(y[0], 1.0 * g, 1e-6);
    // n = 12 keeps N = 12 and the per-frame coefficients follow it at the next rate change.
    std::vector<float> in(kTrame, 0.0f);
    b->TraitementBuffer(in.data(), 1.0f, 12);
    EXPECT_EQ(b->LongueurTrame(), 12);
    b->TraitementBuffer(in.data(), 1.0f, 0);
    EXPECT_EQ(b->LongueurTrame(), 12);
    b->ChgtFreq(kFs);
    EXPECT_NEAR(b->CoeffLissage(3), 1.0 - std::exp(-12.0 / 1323.0), 1e-7);
    // Longer than the Init length: held at it (never a write past the buffer).
    std::vector<float> grand(500, 0.25f);
    b->TraitementBuffer(grand.data(), 1.0f, 500);
    EXPECT_EQ(b->LongueurTrame(), kTrame);
    // Released output: the next block zeroes the buffer once, later blocks leave it.
    b->LibereStructureEchangeSortie();
    EXPECT_EQ(b->OnOff(), 0);
    b->TraitementBuffer(grand.data(), 1.0f, kTrame);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(b.Buffer()[i], 0.0f);
    const_cast<float*>(b.Buffer())[3] = 7.0f;
    b->TraitementBuffer(grand.data(), 1.0f, kTrame);
    EXPECT_EQ(b.Buffer()[3], 7.0f);
    // Switched off: the buffer is zeroed at once.
    b->GetStructureEchangeSortie();
    b->Actif(0);
    EXPECT_EQ(b.Buffer()[3], 0.0f);
}

TEST(FiltreDynamique, PerSampleRoadMatchesTheBlockRoad) {
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            Banc a(mode, 1500.0f, 3.0f, quality, 0.5f), b(mode, 1500.0f, 3.0f, quality, 0.5f);
            const std::vector<float> in = Sinus(220.0, 0.3, 10 * kTrame);
            const std::vector<float> ya = a.Rend(in);
            std::vector<float> yb;
            for (int p = 0; p < 10 * kTrame; p += kTrame) {
                b->InitTraitementFiltre();
                for (int i = 0; i < kTrame; ++i) yb.push_back(b->TraitementFiltreEch(in[p + i], i));
                b->FinTraitementFiltre();
            }
            for (size_t i = 0; i < ya.size(); ++i) ASSERT_EQ(ya[i], yb[i]) << NomMode(mode) << " " << i;
            // An index outside the frame reads its last modulation sample, nothing past it.
            EXPECT_TRUE(std::isfinite(b->TraitementFiltreEch(0.1f, 1000)));
            EXPECT_TRUE(std::isfinite(b->TraitementFiltreEch(0.1f, -3)));
        }
    }
    // Another mode number gives silence on this road.
    Banc c(3);
    c->InitTraitementFiltre();
    EXPECT_EQ(c->TraitementFiltreEch(0.7f, 0), 0.0f);
}

// The per-sample road given a frame at once, alone or as a pair, against the same filters
// fed sample by sample: every output sample the same, in every mode and at both rates,
// with the left cutoff following a per-sample source (coefficients every sample) and the
// right one fixed, through frames where the right filter takes another mode (the pair
// then runs each on its own) and in a mode that is none (silence on this road). The
// output record is not written on either.
TEST(FiltreDynamiqueSecond, AFrameAtOnceGivesWhatItsSamplesGiveOneByOne) {
    constexpr int kBlocs = 40;
    for (int quality : {0, 1}) {
        for (int mode : {8, 9, 10, 11, 12, 3}) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " quality " << quality);
            const auto banc = [&] {
                return Banc(mode, 900.0f, 3.5f, quality, 0.4f, 1, CFiltreDynamique::kSecondPlugin);
            };
            // 0, 1: sample by sample; 2, 3: the pair; 4: the left alone, in place.
            Banc f[5] = {banc(), banc(), banc(), banc(), banc()};
            float rampe[kTrame];
            stEchangeAudio cutoff{3, kModeParEchantillon, rampe, 0, 1.0f, 1.0f};
            for (int c : {0, 2, 4}) {
                f[c]->ConnectionEntree(2, &cutoff, 5, 0, 0);
                f[c]->AmountConnectionEntree(5, 2, 0, 1.0f);
            }
            const std::vector<float> gauche = Sinus(220.0, 0.5, kBlocs * kTrame);
            const std::vector<float> droit = Sinus(347.0, 0.4, kBlocs * kTrame);
            float y[5][kTrame];
            for (int p = 0; p < kBlocs; ++p) {
                SCOPED_TRACE(::testing::Message() << "frame " << p);
                for (int i = 0; i < kTrame; ++i) rampe[i] = 0.25f * static_cast<float>((p * kTrame + i) % 13) - 1.5f;
                const int modeDroit = p >= 15 && p < 25 ? CEM3320::kModeBP6 : mode;
                for (int c : {1, 3}) f[c].Regle(modeDroit, 900.0f, 3.5f, 0.4f);
                for (Banc& b : f) b->InitTraitementFiltre();
                const float* xg = gauche.data() + p * kTrame;
                const float* xd = droit.data() + p * kTrame;
                for (int i = 0; i < kTrame; ++i) {
                    y[0][i] = f[0]->TraitementFiltreEch(xg[i], i);
                    y[1][i] = f[1]->TraitementFiltreEch(xd[i], i);
                    y[4][i] = xg[i];
                }
                CFiltreDynamique::TraitementFiltreBlocPaire(*f[2], xg, y[2], *f[3], xd, y[3], kTrame);
                f[4]->TraitementFiltreBloc(y[4], y[4], kTrame);
                for (Banc& b : f) b->FinTraitementFiltre();
                for (int i = 0; i < kTrame; ++i) {
                    ASSERT_EQ(y[2][i], y[0][i]) << i;
                    ASSERT_EQ(y[3][i], y[1][i]) << i;
                    ASSERT_EQ(y[4][i], y[0][i]) << i;
                    if (mode == 3) {
                        ASSERT_EQ(y[0][i], 0.0f) << i;
                    }
                    for (Banc& b : f) ASSERT_EQ(b.Buffer()[i], 0.0f) << i;
                }
            }
            if (mode != 3) {
                EXPECT_GT(std::fabs(y[0][kTrame - 1]) + std::fabs(y[1][kTrame - 1]), 0.0f);
            }
        }
    }
}

// The block road's per-sample step written plainly from its definition: the
// input DC blocker, noise, drive split, upsampler, each loop section's sum in
// the order of its formula with the feedback value from the arctangent table,
// soft clip and bounds. The filter's loop gathers and reorders these sums so
// that its serial path is short; the two must agree to within rounding.
class Modele {
public:
    Modele(Banc& b, int mode, int quality, int driveFlag)
        : b_(b), mode_(mode), huit_(quality == 0), avant_(driveFlag) {}

    // One block of n input samples; the filter has just run the same block, so
    // its running cutoff, effective resonance and smoothed drive are the block's.
    void Bloc(const float* in, int n, float gain, float* out) {
        const double c = b_->ResonanceEffective();
        const CEM3320::stCoeffBoucle k = b_->Coefficients(b_->CutoffCourant(), c);
        const double bruitB = c > 0.0 ? 5e-5 * c * c * c * c * (mode_ == CEM3320::kModeHP12 ? 0.01 : 1.0) : 0.0;
        invDrive_ = 1.0 / b_->AtanL(b_->DriveLisse());
        const double inv01 = 1.0 / b_->AtanL(0.1);
        const int nbr = huit_ ? 8 : 2;
        const CEM3320::stPoids* poids = huit_ ? CEM3320::kPoidsSurEch8 : CEM3320::kPoidsSurEch2;
        const CEM3320::stModeSurEch& m = CEM3320::ModeSurEch(mode_, huit_ ? 8 : 2);
        for (int i = 0; i < n; ++i) {
            const double s = static_cast<double>(in[i]) * gain;
            dc_ = static_cast<float>(unMoinsPole_ * s + pole_ * static_cast<double>(dc_));
            double x = static_cast<float>(s - dc_);
            bruit_ = 4.0 * 0.999 * bruit_ * (1.0 - bruit_);
            // No cutoff modulation here, so the noise is the quartic term alone.
            if (k.C != 0.0) x += bruitB * (2.0 * bruit_ - 1.0);
            if (avant_ != 0) x = Drive(x);
            double somme = 0.0;
            for (int j = 0; j < nbr; ++j) {
                const double u = poids[j].x2 * x2_ + poids[j].x1 * x1_ + poids[j].x0 * x;
                const double v = k.L * u - k.C * b_->AtanL(huit_ ? y21_ : y22_);
                const double y1 = k.b0 * v + k.b1 * v1_ + k.b2 * v2_ - k.a1 * y11_ - k.a2 * y12_;
                double e = 0.0;
                if (m.extra != CEM3320::Section::Aucune) {
                    const double entree = m.extra == CEM3320::Section::SurEntreeBoucle ? v : y1;
                    e = k.e0 * entree + k.e1 * ein1_ + k.e2 * ein2_ - k.a1 * e1_ - k.a2 * e2_;
                    ein2_ = ein1_;
                    ein1_ = entree;
                    e2_ = e1_;
                    e1_ = e;
                }
                const double y2 = k.b0 * y1 + k.b1 * y11_ + k.b2 * y12_ - k.a1 * y21_ - k.a2 * y22_;
                const double o = m.prise == CEM3320::Prise::PremiereSection  ? y1
                                 : m.prise == CEM3320::Prise::SecondeSection ? y2
                                                                             : e;
                v2_ = v1_;
                v1_ = v;
                y12_ = y11_;
                y11_ = y1;
                y22_ = y21_;
                y21_ = y2;
                somme += b_->AtanL(0.1 * o);
            }
            x2_ = x1_;
            x1_ = x;
            double y = (huit_ ? 0.25 : 1.0) * somme * inv01;
            if (avant_ == 0) y = Drive(y);
            y *= CEM3320::kModes[mode_ - CEM3320::kPremierMode].facteurSortie;
            bruit_ = std::clamp(bruit_, 1e-16, 0.9999999999999999);
            for (double* h : {&y11_, &y12_, &y21_, &y22_}) *h = std::clamp(*h, -20.0, 20.0);
            out[i] = static_cast<float>(y);
        }
    }

private:
    double Drive(double s) {
        const CFiltreDynamique::stCoeffDrive& k = b_->CoeffDrive();
        const double bp = k.b0 * s + k.b2 * bpIn2_ - k.a1 * bpOut1_ - k.a2 * bpOut2_;
        bpIn2_ = bpIn1_;
        bpIn1_ = s;
        bpOut2_ = bpOut1_;
        bpOut1_ = bp;
        const double br = k.r0 * s + k.r1 * brIn1_ + k.r2 * brIn2_ - k.a1 * brOut1_ - k.a2 * brOut2_;
        brIn2_ = brIn1_;
        brIn1_ = s;
        brOut2_ = brOut1_;
        brOut1_ = br;
        return b_->AtanL(bp * b_->DriveLisse()) * invDrive_ + b_->AtanL(0.1 * br) / b_->AtanL(0.1);
    }

    Banc& b_;
    int mode_;
    bool huit_;
    int avant_;
    const float pole_ = static_cast<float>(std::pow(10.0, -48.0 / kFs));
    const float unMoinsPole_ = 1.0f - pole_;
    float dc_ = 0.0f;
    double bruit_ = 0.1, invDrive_ = 1.0;
    double x1_ = 0, x2_ = 0, v1_ = 0, v2_ = 0, y11_ = 0, y12_ = 0, y21_ = 0, y22_ = 0;
    double ein1_ = 0, ein2_ = 0, e1_ = 0, e2_ = 0;
    double bpIn1_ = 0, bpIn2_ = 0, bpOut1_ = 0, bpOut2_ = 0, brIn1_ = 0, brIn2_ = 0, brOut1_ = 0, brOut2_ = 0;
};

TEST(FiltreDynamique, LoopAgreesWithItsPlainDefinitionOnRenderedAudio) {
    // Every mode at both rates, strong feedback below self-oscillation, the
    // drive before and after the loop, and the settings moving mid-render.
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            for (int driveFlag : {1, 0}) {
                SCOPED_TRACE(::testing::Message()
                             << NomMode(mode) << " quality " << quality << " drive before " << driveFlag);
                Banc b(mode, 1200.0f, 3.5f, quality, 0.6f, driveFlag);
                Modele modele(b, mode, quality, driveFlag);
                std::vector<float> in = Sinus(330.0, 0.25, 300 * kTrame);
                const std::vector<float> aigu = Sinus(2100.0, 0.1, 300 * kTrame);
                for (size_t i = 0; i < in.size(); ++i) in[i] += aigu[i];
                double ecart = 0.0, crete = 0.0;
                float attendu[kTrame];
                for (int p = 0; p < 300; ++p) {
                    if (p == 150) b.Regle(mode, 3000.0f, 2.0f, 0.2f, driveFlag);
                    const float* bloc = &in[static_cast<size_t>(p) * kTrame];
                    b->TraitementBuffer(const_cast<float*>(bloc), 4.0f, kTrame);
                    modele.Bloc(bloc, kTrame, 4.0f, attendu);
                    for (int i = 0; i < kTrame; ++i) {
                        ecart = std::max(ecart, std::fabs(static_cast<double>(b.Buffer()[i]) - attendu[i]));
                        crete = std::max(crete, std::fabs(static_cast<double>(attendu[i])));
                    }
                }
                EXPECT_GT(crete, 0.1);
                // Within about two float steps of the output (in practice identical).
                EXPECT_LE(ecart, 2.5e-7 * crete);
            }
        }
    }
}

TEST(FiltreDynamique, BlockRoadUnderCutoffModulationMatchesThePerSampleRoad) {
    // Both roads derive the coefficients once for a frame whose cutoff modulation
    // holds one value, per sample otherwise. Blocks of both kinds, resonance on
    // (noise in the input).
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            Banc a(mode, 1500.0f, 3.0f, quality), b(mode, 1500.0f, 3.0f, quality);
            float source[kTrame];
            stEchangeAudio modulation{3, kModeParEchantillon, source, 0, 1.0f, 1.0f};
            for (Banc* f : {&a, &b}) {
                (*f)->ConnectionEntree(2, &modulation, 7, 0, 0);
                (*f)->AmountConnectionEntree(7, 2, 0, 1.0f);
            }
            const std::vector<float> in = Sinus(330.0, 0.3, kTrame);
            for (int p = 0; p < 8; ++p) {
                for (int i = 0; i < kTrame; ++i) source[i] = p % 2 == 0 ? 3.0f * p : 0.25f * i - 6.0f;
                const std::vector<float> ya = a.Rend(in);
                b->InitTraitementFiltre();
                for (int i = 0; i < kTrame; ++i) {
                    ASSERT_EQ(ya[i], b->TraitementFiltreEch(in[i], i))
                        << NomMode(mode) << " quality " << quality << " block " << p;
                }
                b->FinTraitementFiltre();
            }
        }
    }
}

TEST(FiltreDynamique, StereoPairMatchesTwoSeparateFilters) {
    // The left and right filters through the pair road against two more run one
    // after the other, on the same inputs and modulations: every output sample
    // the same. The right channel's cutoff follows its own per-sample source and
    // its drive a control, the left's resonance a control; the settings change
    // mid-render, among them changes that send the pair down the separate roads
    // (the right one in another mode, drive placements apart, the left one
    // switched off) and back.
    struct stEvenement {
        int bloc;
        enum { Reglage, ModeDroit, DriveDroit, Qualite, GaucheEteint, GaucheAllume } quoi;
    };
    const stEvenement evenements[] = {{12, stEvenement::Reglage},      {20, stEvenement::ModeDroit},
                                      {26, stEvenement::Reglage},      {30, stEvenement::DriveDroit},
                                      {36, stEvenement::Reglage},      {40, stEvenement::GaucheEteint},
                                      {46, stEvenement::GaucheAllume}, {52, stEvenement::Qualite}};
    constexpr int kBlocs = 64;
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " quality " << quality);
            // 0, 1: the pair; 2, 3: left and right on their own.
            Banc f[4] = {Banc(mode, 900.0f, 2.0f, quality, 0.3f), Banc(mode, 900.0f, 2.0f, quality, 0.3f),
                         Banc(mode, 900.0f, 2.0f, quality, 0.3f), Banc(mode, 900.0f, 2.0f, quality, 0.3f)};
            float rampe[kTrame];
            float resonance[kTrame] = {0.2f};
            float drive[kTrame] = {0.05f};
            stEchangeAudio cutoffDroit{3, kModeParEchantillon, rampe, 0, 1.0f, 1.0f};
            stEchangeAudio resonanceGauche{3, kModeControle, resonance, 0, 1.0f, 1.0f};
            stEchangeAudio driveDroit{3, kModeControle, drive, 0, 1.0f, 1.0f};
            for (int c = 0; c < 4; ++c) {
                if (c % 2 == 0) {
                    f[c]->ConnectionEntree(3, &resonanceGauche, 4, 0, 0);
                    f[c]->AmountConnectionEntree(4, 3, 0, 1.0f);
                } else {
                    f[c]->ConnectionEntree(2, &cutoffDroit, 5, 0, 0);
                    f[c]->AmountConnectionEntree(5, 2, 0, 1.0f);
                    f[c]->ConnectionEntree(4, &driveDroit, 6, 0, 0);
                    f[c]->AmountConnectionEntree(6, 4, 0, 1.0f);
                }
            }
            EXPECT_FALSE(f[1]->LitSortieDe(*f[0]));
            const std::vector<float> gauche = Sinus(220.0, 0.4, kBlocs * kTrame);
            const std::vector<float> droit = Sinus(347.0, 0.3, kBlocs * kTrame);
            std::vector<float> in[4] = {std::vector<float>(kTrame), std::vector<float>(kTrame),
                                        std::vector<float>(kTrame), std::vector<float>(kTrame)};
            int modeGauche = mode, modeDroit = mode, flagDroit = 1, q = quality;
            for (int p = 0; p < kBlocs; ++p) {
                for (const stEvenement& e : evenements) {
                    if (e.bloc != p) continue;
                    for (int c = 0; c < 4; ++c) {
                        const bool aDroite = c % 2 == 1;
                        switch (e.quoi) {
                            case stEvenement::Reglage:
                                break;
                            case stEvenement::ModeDroit:
                                modeDroit = mode == 12 ? 8 : mode + 1;
                                break;
                            case stEvenement::DriveDroit:
                                flagDroit = 0;
                                break;
                            case stEvenement::Qualite:
                                q = 1 - quality;
                                break;
                            case stEvenement::GaucheEteint:
                                if (!aDroite) f[c]->Actif(0);
                                break;
                            case stEvenement::GaucheAllume:
                                if (!aDroite) f[c]->Actif(1);
                                modeDroit = modeGauche;
                                flagDroit = 1;
                                break;
                        }
                        f[c]->SetQuality(q);
                        const float cutoff = 900.0f + 37.0f * p;
                        if (aDroite) {
                            f[c]->SetFiltre(cutoff, 3.2f, 0.0f, modeDroit, 0.8f, 0.6f, flagDroit);
                        } else {
                            f[c]->SetFiltre(cutoff, 3.2f, 0.0f, modeGauche, 0.8f, 0.6f, 1);
                        }
                    }
                }
                for (int i = 0; i < kTrame; ++i) {
                    rampe[i] = 0.2f * static_cast<float>(i) - 4.0f + static_cast<float>(p % 5);
                    in[0][i] = in[2][i] = gauche[p * kTrame + i];
                    in[1][i] = in[3][i] = droit[p * kTrame + i];
                }
                resonance[0] = 0.05f * static_cast<float>(p % 7);
                drive[0] = 0.02f * static_cast<float>(p % 3);
                CFiltreDynamique::TraitementBufferPaire(*f[0], in[0].data(), *f[1], in[1].data(), 4.0f, kTrame);
                f[2]->TraitementBuffer(in[2].data(), 4.0f, kTrame);
                f[3]->TraitementBuffer(in[3].data(), 4.0f, kTrame);
                for (int c = 0; c < 2; ++c) {
                    for (int i = 0; i < kTrame; ++i) {
                        ASSERT_EQ(f[c].Buffer()[i], f[c + 2].Buffer()[i])
                            << (c == 0 ? "left" : "right") << " block " << p << " sample " << i;
                    }
                    ASSERT_EQ(f[c]->EtatMax(), f[c + 2]->EtatMax());
                }
            }
            // The right filter's output is heard: the pair road did run it.
            EXPECT_GT(f[1]->EtatMax(), 0.0);
        }
    }
}

// The loops' two builds, the baseline one and the one for processors with FMA
// (what Init picks where it runs), differ only by rounding: on a resonant,
// driven render with a modulated cutoff, every mode and rate stays 100 dB under
// the signal. The baseline build's pair matches its own filters run apart, as
// the picked build's does (StereoPairMatchesTwoSeparateFilters). Where the FMA
// build runs, it is another build indeed: its states round apart.
TEST(FiltreDynamique, BaselineAndFmaBuildsOfTheLoopsAgree) {
    EXPECT_EQ(Banc()->BoucleLarge(), CFiltreDynamique::LargeDisponible());
    constexpr int kBlocs = 48;
    bool etatsApart = false;
    const std::vector<float> entree = Sinus(180.0, 0.5, kBlocs * kTrame);
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            SCOPED_TRACE(::testing::Message() << NomMode(mode) << " quality " << quality);
            // 0: the picked build; 1: the baseline; 2, 3: the baseline's pair.
            Banc f[4] = {Banc(mode, 700.0f, 3.2f, quality, 0.6f), Banc(mode, 700.0f, 3.2f, quality, 0.6f),
                         Banc(mode, 700.0f, 3.2f, quality, 0.6f), Banc(mode, 700.0f, 3.2f, quality, 0.6f)};
            float rampe[kTrame];
            stEchangeAudio cutoff{3, kModeParEchantillon, rampe, 0, 1.0f, 1.0f};
            for (int c = 0; c < 4; ++c) {
                if (c > 0) f[c]->SetBoucleLarge(false);
                f[c]->ConnectionEntree(2, &cutoff, 5, 0, 0);
                f[c]->AmountConnectionEntree(5, 2, 0, 1.0f);
            }
            EXPECT_FALSE(f[1]->BoucleLarge());
            double signal = 0.0, ecart = 0.0;
            std::vector<float> in[4];
            for (int p = 0; p < kBlocs; ++p) {
                for (int i = 0; i < kTrame; ++i) rampe[i] = 0.3f * static_cast<float>(i % 11) - 1.5f;
                for (auto& v : in) v.assign(entree.begin() + p * kTrame, entree.begin() + (p + 1) * kTrame);
                f[0]->TraitementBuffer(in[0].data(), 2.0f, kTrame);
                f[1]->TraitementBuffer(in[1].data(), 2.0f, kTrame);
                CFiltreDynamique::TraitementBufferPaire(*f[2], in[2].data(), *f[3], in[3].data(), 2.0f, kTrame);
                etatsApart = etatsApart || f[0]->SortieBoucle() != f[1]->SortieBoucle();
                for (int i = 0; i < kTrame; ++i) {
                    ASSERT_EQ(f[2].Buffer()[i], f[1].Buffer()[i]) << "block " << p << " sample " << i;
                    ASSERT_EQ(f[3].Buffer()[i], f[1].Buffer()[i]) << "block " << p << " sample " << i;
                    const double d = static_cast<double>(f[0].Buffer()[i]) - f[1].Buffer()[i];
                    signal += static_cast<double>(f[1].Buffer()[i]) * f[1].Buffer()[i];
                    ecart += d * d;
                }
            }
            EXPECT_GT(signal, 1e-3);
            EXPECT_LE(ecart, 1e-10 * signal) << 10.0 * std::log10(ecart / signal) << " dB";
        }
    }
    EXPECT_EQ(etatsApart, CFiltreDynamique::LargeDisponible());
}

TEST(FiltreDynamique, PairReadsWhetherOneFilterModulatesTheOther) {
    Banc a, b;
    EXPECT_FALSE(b->LitSortieDe(*a));
    stEchangeAudio* sortieA = a->GetStructureEchangeSortie();
    b->ConnectionEntree(1, sortieA, 3, 0, 0);  // the audio input is not a modulation
    EXPECT_FALSE(b->LitSortieDe(*a));
    for (int input : {2, 3, 4}) {
        b->ConnectionEntree(input, sortieA, 4, 0, 0);
        EXPECT_TRUE(b->LitSortieDe(*a)) << input;
        EXPECT_FALSE(a->LitSortieDe(*b)) << input;
        b->DeconnectionEntree(input, 4);
        EXPECT_FALSE(b->LitSortieDe(*a)) << input;
    }
}

TEST(FiltreDynamique, ModulationInputsSumAndGlide) {
    Banc b(CEM3320::kModeLP24);
    // With nothing connected the buffers are zero.
    b.Rend(std::vector<float>(kTrame, 0.0f));
    for (int input : {2, 3, 4}) {
        for (int i = 0; i < kTrame; ++i) ASSERT_EQ(b->BufferModulation(input)[i], 0.0f);
    }
    // A control source stepping to 1 with amount 12 glides the cutoff buffer toward 12 semitones in 2 ms.
    float valeur[kTrame] = {};
    stEchangeAudio controle{3, kModeControle, valeur, 0, 1.0f, 1.0f};
    EXPECT_EQ(b->ConnectionEntree(2, &controle, 5, 0, 0), 0);
    b->AmountConnectionEntree(5, 2, 0, 12.0f);
    valeur[0] = 1.0f;
    b.Rend(std::vector<float>(kTrame, 0.0f));
    const double k2 = b->CoeffLissage(0);
    for (int i = 0; i < kTrame; ++i) {
        EXPECT_NEAR(b->BufferModulation(2)[i], 12.0 * (1.0 - std::pow(1.0 - k2, i + 1)), 1e-4) << i;
    }
    // A per-sample source adds to it.
    float rampe[kTrame];
    for (int i = 0; i < kTrame; ++i) rampe[i] = 0.01f * i;
    stEchangeAudio audio{3, kModeParEchantillon, rampe, 0, 1.0f, 1.0f};
    b->ConnectionEntree(2, &audio, 6, 0, 0);
    b->AmountConnectionEntree(6, 2, 0, 2.0f);
    const float avant = b->BufferModulation(2)[kTrame - 1];
    b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_NEAR(b->BufferModulation(2)[0], avant + (12.0f - avant) * k2, 1e-4);
    EXPECT_NEAR(b->BufferModulation(2)[10] - b->BufferModulation(2)[9],
                0.02 + (12.0 - avant) * std::pow(1.0 - k2, 10) * k2, 1e-4);
    // Resonance modulation: resonance + 4 x the first value.
    float r[kTrame] = {0.25f};
    stEchangeAudio res{3, kModeControle, r, 0, 1.0f, 1.0f};
    b->ConnectionEntree(3, &res, 7, 0, 0);
    b->AmountConnectionEntree(7, 3, 0, 1.0f);
    for (int k = 0; k < 400; ++k) b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_NEAR(b->ResonanceEffective(), 1.0, 1e-3);
    b->DeconnectionEntree(3, 7);
    b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_EQ(b->ResonanceEffective(), 0.0);
}

TEST(FiltreDynamique, SettledControlGlideHoldsExactlyTheRecursionsValue) {
    // A control glide, followed far past its settling (the smoothed sum reaches
    // the target or stops one rounding step short), alone and under a per-sample
    // source: every buffer sample is exactly what the sample-by-sample recursion
    // gives.
    for (const float cible : {12.0f, -7.3f, 0.1f}) {
        for (const bool avecAudio : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "target " << cible << (avecAudio ? " under audio" : ""));
            Banc b(CEM3320::kModeLP24);
            float valeur[kTrame] = {1.0f};
            stEchangeAudio controle{3, kModeControle, valeur, 0, 1.0f, 1.0f};
            b->ConnectionEntree(2, &controle, 5, 0, 0);
            b->AmountConnectionEntree(5, 2, 0, cible);
            float rampe[kTrame];
            for (int i = 0; i < kTrame; ++i) rampe[i] = 0.01f * i - 0.2f;
            stEchangeAudio audio{3, kModeParEchantillon, rampe, 0, 1.0f, 1.0f};
            if (avecAudio) {
                b->ConnectionEntree(2, &audio, 6, 0, 0);
                b->AmountConnectionEntree(6, 2, 0, 3.0f);
            }
            const float k2 = static_cast<float>(b->CoeffLissage(0));
            float l = 0.0f;
            for (int bloc = 0; bloc < 300; ++bloc) {
                b.Rend(std::vector<float>(kTrame, 0.0f));
                for (int i = 0; i < kTrame; ++i) {
                    l += (cible - l) * k2;
                    const float attendu = avecAudio ? rampe[i] * 3.0f + l : l;
                    ASSERT_EQ(b->BufferModulation(2)[i], attendu) << "block " << bloc << " sample " << i;
                }
            }
        }
    }
}

TEST(FiltreDynamique, ConnectionListsHoldFifteenOrSeven) {
    float buf[kTrame] = {};
    stEchangeAudio src{3, kModeControle, buf, 0, 1.0f, 1.0f};
    for (const CFiltreDynamique::stVariante& v : {CFiltreDynamique::kPremierPlugin, CFiltreDynamique::kSecondPlugin}) {
        const int slots = v.slots;
        Banc b(CEM3320::kModeLP24, 1000.0f, 0.0f, 0, 0.0f, 1, v);
        for (int k = 1; k < slots; ++k) EXPECT_EQ(b->ConnectionEntree(4, &src, k, 0, 0), 0) << slots;
        // The next one lands uncounted in the last slot: full.
        EXPECT_EQ(b->ConnectionEntree(4, &src, 99, 0, 0), 1) << slots;
        EXPECT_EQ(b->ConnectionEntree(4, &src, 100, 0, 0), 1) << slots;
        // Unknown inputs do nothing.
        EXPECT_EQ(b->ConnectionEntree(5, &src, 1, 0, 0), 0);
        EXPECT_EQ(b->ConnectionEntree(0, &src, 1, 0, 0), 0);
    }
    // Removing an identifier present twice removes both.
    Banc b;
    buf[0] = 0.05f;
    b->ConnectionEntree(4, &src, 3, 0, 0);
    b->ConnectionEntree(4, &src, 3, 0, 0);
    b->AmountConnectionEntree(3, 4, 0, 1.0f);
    b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_NEAR(b->BufferModulation(4)[0], 0.1 * b->CoeffLissage(0), 1e-6);
    b->DeconnectionEntree(4, 3);
    b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_EQ(b->BufferModulation(4)[0], 0.0f);
}

TEST(FiltreDynamique, SettingsAreHeldAndInitLeavesNothingUnset) {
    CTablesStatiques t;
    // No SetFiltre at all: level 1 and the first smoothed drive are set by Init.
    CFiltreDynamique f;
    f.Init(kFs, kTrame, t.GetPtrTable(kTableAtan), t.GetPtrTable(kTablePow96));
    f.Actif(1);
    const float* out = f.GetStructureEchangeSortie()->buffer;
    std::vector<float> in = Sinus(200.0, 0.1, kTrame);
    f.TraitementBuffer(in.data(), 1.0f, kTrame);
    EXPECT_NE(out[kTrame - 1], 0.0f);
    EXPECT_DOUBLE_EQ(f.DriveLisse(), 0.1f);
    f.Fin();
    f.Fin();
    // A negative drive is drive 0; NaN settings fall back to 0.
    Banc a(CEM3320::kModeLP24, 1000.0f, 1.0f, 0, 0.0f), b(CEM3320::kModeLP24, 1000.0f, 1.0f, 0, -3.0f);
    const std::vector<float> s = Sinus(300.0, 0.2, 20 * kTrame);
    EXPECT_EQ(a.Rend(s), b.Rend(s));
    b.Regle(CEM3320::kModeLP24, std::nanf(""), std::nanf(""), std::nanf(""));
    b->SetTune(std::nanf(""));
    for (float v : b.Rend(s)) ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(b->CutoffCourant()));
    // Missing tables or a zero frame length: silent, no crash.
    CFiltreDynamique g;
    g.Init(kFs, kTrame, nullptr, nullptr);
    g.Actif(1);
    EXPECT_EQ(g.GetStructureEchangeSortie()->buffer, nullptr);
    g.TraitementBuffer(in.data(), 1.0f, kTrame);
    EXPECT_EQ(g.TraitementFiltreEch(0.5f, 0), 0.0f);
    g.Fin();
}

TEST(FiltreDynamique, InstanceCountAndRestart) {
    const int avant = CFiltreDynamique::NombreInstances();
    {
        CFiltreDynamique a, b;
        EXPECT_EQ(CFiltreDynamique::NombreInstances(), avant + 2);
    }
    EXPECT_EQ(CFiltreDynamique::NombreInstances(), avant);
    // Restart snaps the glides to the settings and clears the buffer.
    Banc b(CEM3320::kModeLP24, 1000.0f, 0.0f);
    b.Rend(Sinus(100.0, 0.3, kTrame));
    b.Regle(CEM3320::kModeLP24, 5000.0f, 2.0f);
    b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_LT(b->CutoffCourant(), 1500.0f);
    b->Restart();
    EXPECT_EQ(b->CutoffCourant(), 5000.0f);
    EXPECT_EQ(b->ResonanceCourante(), 2.0f);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(b.Buffer()[i], 0.0f);
    // The drift is slow: a few parts per thousand at most after many blocks.
    for (int k = 0; k < 2000; ++k) b.Rend(std::vector<float>(kTrame, 0.0f));
    EXPECT_LT(std::fabs(b->Derive()), 0.01f);
}

// ---------------------------------------------------------------------------
// The second plug-in's build

// The per-sample road over the whole signal, frame by frame; before sample `a` of
// the signal (when given), the level becomes `niveau`.
std::vector<float> RendEch(Banc& b, const std::vector<float>& in, long a = -1, float niveau = 1.0f, int mode = 0) {
    std::vector<float> out;
    for (size_t p = 0; p < in.size(); p += kTrame) {
        b->InitTraitementFiltre();
        for (int i = 0; i < kTrame && p + i < in.size(); ++i) {
            if (static_cast<long>(p) + i == a) b->SetFiltre(5000.0f, 0.0f, 0.0f, mode, niveau, 0.0f, 1);
            out.push_back(b->TraitementFiltreEch(in[p + i], i));
        }
        b->FinTraitementFiltre();
    }
    return out;
}

TEST(FiltreDynamiqueSecond, PerSampleRoadSoundsAsTheFirstBuildsInEveryMode) {
    // The builds differ in how the level reaches the loop, not in what comes out.
    EXPECT_EQ(CFiltreDynamique::kPremierPlugin.slots, 16);
    EXPECT_EQ(CFiltreDynamique::kSecondPlugin.slots, 8);
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) {
            Banc a(mode, 1500.0f, 3.0f, quality, 0.5f),
                b(mode, 1500.0f, 3.0f, quality, 0.5f, 1, CFiltreDynamique::kSecondPlugin);
            const std::vector<float> in = Sinus(220.0, 0.3, 20 * kTrame);
            const std::vector<float> ya = RendEch(a, in), yb = RendEch(b, in);
            for (size_t i = 0; i < ya.size(); ++i) ASSERT_EQ(ya[i], yb[i]) << NomMode(mode) << " " << i;
        }
    }
}

TEST(FiltreDynamiqueSecond, ANewLevelActsFromTheNextSampleAndScalesTheOutputUnchanged) {
    for (int mode : {CEM3320::kModeLP24, CEM3320::kModeBP6}) {
        Banc a(mode, 5000.0f, 0.0f, 0, 0.0f, 1, CFiltreDynamique::kSecondPlugin);
        Banc b(mode, 5000.0f, 0.0f, 0, 0.0f, 1, CFiltreDynamique::kSecondPlugin);
        const std::vector<float> in = Sinus(440.0, 0.3, 400 * kTrame);
        constexpr long kChange = 20 * kTrame + 10;  // inside a frame
        const std::vector<float> ya = RendEch(a, in, -1, 1.0f, mode);
        const std::vector<float> yb = RendEch(b, in, kChange, 0.25f, mode);
        for (long i = 0; i < kChange; ++i) ASSERT_EQ(ya[i], yb[i]) << i;
        EXPECT_NE(ya[kChange], yb[kChange]);
        // The level glides there in 10 ms; once there, the output is the level times
        // what it was, with no gain compensation.
        for (size_t i = ya.size() - 4 * kTrame; i < ya.size(); ++i) {
            if (std::fabs(ya[i]) > 1e-3f) {
                ASSERT_NEAR(yb[i] / ya[i], 0.25, 1e-4) << NomMode(mode) << " " << i;
            }
        }
    }
}

TEST(FiltreDynamiqueSecond, TheDcBlockerComesBeforeTheLoop) {
    // A low-pass passes a constant at its gain of 2; here the constant is gone
    // before the loop sees it: what comes out dies away with the blocker's 9 ms.
    Banc b(CEM3320::kModeLP24, 1000.0f, 0.0f, 0, 0.0f, 1, CFiltreDynamique::kSecondPlugin);
    const std::vector<float> y = RendEch(b, std::vector<float>(500 * kTrame, 0.5f), -1, 1.0f, CEM3320::kModeLP24);
    EXPECT_GT(*std::max_element(y.begin(), y.begin() + 4 * kTrame), 0.1f);
    for (size_t i = y.size() - kTrame; i < y.size(); ++i) ASSERT_LT(std::fabs(y[i]), 1e-4f) << i;
}

TEST(FiltreDynamiqueSecond, AnEighthConnectionIsFullAndActsNot) {
    float zero[kTrame] = {}, un[kTrame];
    std::fill(std::begin(un), std::end(un), 1.0f);
    stEchangeAudio nul{3, kModeControle, zero, 0, 1.0f, 1.0f};
    stEchangeAudio fort{3, kModeControle, un, 0, 1.0f, 1.0f};
    Banc a(CEM3320::kModeLP24, 1000.0f, 0.0f, 0, 0.0f, 1, CFiltreDynamique::kSecondPlugin);
    Banc b(CEM3320::kModeLP24, 1000.0f, 0.0f, 0, 0.0f, 1, CFiltreDynamique::kSecondPlugin);
    for (Banc* f : {&a, &b}) {
        for (int k = 1; k <= 7; ++k) EXPECT_EQ((*f)->ConnectionEntree(2, &nul, k, 0, 0), 0) << k;
    }
    // 48 semitones up on the cutoff, were it counted.
    EXPECT_EQ(b->ConnectionEntree(2, &fort, 8, 0, 0), 1);
    b->AmountConnectionEntree(8, 2, 0, 48.0f);
    const std::vector<float> in = Sinus(3000.0, 0.3, 50 * kTrame);
    const std::vector<float> ya = RendEch(a, in, -1, 1.0f, CEM3320::kModeLP24);
    const std::vector<float> yb = RendEch(b, in, -1, 1.0f, CEM3320::kModeLP24);
    for (size_t i = 0; i < ya.size(); ++i) ASSERT_EQ(ya[i], yb[i]) << i;
    // The block entry without a gain is the entry with gain 1.
    Banc c(CEM3320::kModeLP12), d(CEM3320::kModeLP12);
    std::vector<float> bloc(in.begin(), in.begin() + kTrame), copie = bloc;
    c->TraitementBuffer(bloc.data(), kTrame);
    d->TraitementBuffer(copie.data(), 1.0f, kTrame);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(c.Buffer()[i], d.Buffer()[i]) << i;
}

}  // namespace
