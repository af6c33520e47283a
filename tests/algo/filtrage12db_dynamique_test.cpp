// The dynamic filter's plain 12 dB path: its wanted values and their limits,
// the power-table lookup, the design from the low-pass tables, its response on
// rendered sines, and the table-driven filter it carries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kTrame = 44;

struct Banc {
    CTablesStatiques tables;
    CFiltreDynamique f;
    stEchangeAudio* sortie = nullptr;
    Banc(float cutoff, float resonance, float fs = 44100.0f) {
        f.Init(fs, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
        f.Actif(1);
        sortie = f.GetStructureEchangeSortie();
        f.SetFiltre(cutoff, resonance, 0.0f, 9, 1.0f, 0.0f, 1);
        f.Restart();
    }
    ~Banc() { f.Fin(); }
    // Gain of the 12 dB path on a sine of F Hz, measured after it has settled.
    double Gain(double F, double fs = 44100.0) {
        double e = 0.0, s = 0.0;
        const int blocs = static_cast<int>(fs) / kTrame;
        for (int b = 0; b < blocs; ++b) {
            for (int i = 0; i < kTrame; ++i) {
                const double x = 0.25 * std::sin(2.0 * kPi * F * (b * kTrame + i) / fs);
                sortie->buffer[i] = static_cast<float>(x);
                if (b >= blocs / 2) e += x * x;
            }
            f.Filtre12Db();
            if (b >= blocs / 2) {
                for (int i = 0; i < kTrame; ++i) s += static_cast<double>(sortie->buffer[i]) * sortie->buffer[i];
            }
        }
        return 10.0 * std::log10(s / e);
    }
};

TEST(Filtrage12dBDynamique, WantedValuesAtInitAndTheirLimits) {
    Banc b(1000.0f, 0.707f);
    EXPECT_FLOAT_EQ(b.f.FrequenceVoulue12dB(), 1000.0f);
    EXPECT_FLOAT_EQ(b.f.QVoulu12dB(), 0.707f);
    // 0.707 falls in the resonance interval [0.7, 1].
    EXPECT_EQ(b.f.IndexResonance12dB(), 5);
    EXPECT_NEAR(b.f.FractionResonance12dB(), 0.007 / 0.3, 1e-4);
    // The design comes from the low-pass tables: a high shelf.
    EXPECT_EQ(b.f.JeuTable12dB().type, 7);
    // The running coefficients start at the design.
    EXPECT_EQ(b.f.CoefficientsCourants12dB()[0], b.f.Section12dB().a1);
    EXPECT_EQ(b.f.CoefficientsCourants12dB()[2], b.f.Section12dB().b0);
    // A Q of 0.3 is held at 0.5, 60 at 40; a cutoff of 5 Hz at 20, 30 kHz at 20 kHz.
    b.f.SetFiltre(5.0f, 0.3f, 0.0f, 9, 1.0f, 0.0f, 1);
    b.f.Restart();
    b.f.CalculCoeffIIR(0);
    EXPECT_FLOAT_EQ(b.f.QVoulu12dB(), 0.5f);
    EXPECT_FLOAT_EQ(b.f.FrequenceVoulue12dB(), 20.0f);
    b.f.SetFiltre(30000.0f, 60.0f, 0.0f, 9, 1.0f, 0.0f, 1);
    b.f.Restart();
    b.f.CalculCoeffIIR(kTrame);  // the last sample the modulation buffers hold
    EXPECT_FLOAT_EQ(b.f.QVoulu12dB(), 40.0f);
    EXPECT_FLOAT_EQ(b.f.FrequenceVoulue12dB(), 20000.0f);
    // The last points of both axes: the given values (0 stands for the wanted frequency).
    EXPECT_FLOAT_EQ(b.f.JeuTable12dB().frequence, 20000.0f);
    EXPECT_FLOAT_EQ(b.f.JeuTable12dB().gain, 14.0f);
    EXPECT_FLOAT_EQ(b.f.JeuTable12dB().q1, 5.0f);
    EXPECT_FLOAT_EQ(b.f.JeuTable12dB().q2, 0.31f);
}

TEST(Filtrage12dBDynamique, PowerTableLookup) {
    CTablesStatiques tables;
    const stTable* t = tables.GetPtrTable(kTablePow96);
    auto L = [t](double x) {
        return CFiltreDynamique::lookup_table(x, t->values, t->size, t->range, t->scale, t->lowValue, t->highValue);
    };
    EXPECT_EQ(L(0.0), 1.0);
    EXPECT_EQ(L(192.0), t->values[t->size - 1]);
    EXPECT_EQ(L(500.0), t->highValue);
    EXPECT_EQ(L(-500.0), t->lowValue);
    EXPECT_NEAR(L(12.0), 2.0, 1e-4);
    EXPECT_NEAR(L(-7.3), std::pow(1.059463094, -7.3), 1e-4);
    EXPECT_EQ(L(std::nan("")), 1.0);
}

// The path at 44.1 kHz with the cutoff at 1 kHz and Q 0.707: the shelf fitted
// to the low-pass follows the analog second-order low-pass within 0.5 dB.
TEST(Filtrage12dBDynamique, PathFollowsTheLowPass) {
    for (double q : {0.707, 4.0}) {
        SCOPED_TRACE(q);
        for (double F : {100.0, 1000.0, 3000.0, 8000.0}) {
            Banc b(1000.0f, static_cast<float>(q));
            const double r = F / 1000.0;
            const double analogique = -10.0 * std::log10((1.0 - r * r) * (1.0 - r * r) + r * r / (q * q));
            EXPECT_NEAR(b.Gain(F), analogique, 0.5) << F << " Hz";
        }
    }
}

TEST(Filtrage12dBDynamique, CarriesTheTableDrivenFilter) {
    CTablesStatiques tables;
    CFiltreDynamique f;
    f.Init(48000.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
    EXPECT_EQ(f.Filtrage12dB().Initialise(), 1);
    EXPECT_EQ(f.Filtrage12dB().Etape(), CFiltrage12dB::kEtapeConception);
    EXPECT_EQ(f.Filtrage12dB().PeriodeHistorique(), kTrame + CFiltrage12dB::kLongueurCorrectionMax - 1);
    f.Fin();
    EXPECT_EQ(f.Filtrage12dB().Initialise(), 0);
    f.Init(44100.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
    EXPECT_EQ(f.Filtrage12dB().Initialise(), 1);
    f.Fin();
}

}  // namespace
