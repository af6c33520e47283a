// The bound on the dynamic filter's gain that a delay with the filter in its feedback
// path takes for its loop: never below what the filter gives of a sine, in every mode, at
// both rates, across cutoffs, resonances and drives, and not far above it where the
// loop is far from oscillating; infinite where nothing bounds it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Communs/Delay/GainFiltre.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
constexpr double kPi = 3.141592653589793;

class Filtre {
public:
    Filtre(int mode, float cutoff, float resonance, int qualite, float drive, int driveAvant, float niveau = 1.0f)
        : f_(std::make_unique<CFiltreDynamique>(CFiltreDynamique::kSecondPlugin)) {
        f_->Init(kFs, kTrame, tables_.GetPtrTable(kTableAtan), tables_.GetPtrTable(kTablePow96));
        f_->Actif(1);
        f_->SetQuality(qualite);
        f_->SetFiltre(cutoff, resonance, 0.0f, mode, niveau, drive, driveAvant);
        f_->Restart();
    }
    ~Filtre() { f_->Fin(); }
    CFiltreDynamique& operator*() { return *f_; }
    CFiltreDynamique* operator->() { return f_.get(); }

    // What comes out at hz of a sine of amplitude a at hz, against a, over the last half
    // of 120 frames, on the road a delay's feedback takes (sample by sample). The
    // resonance noise the loop adds is left out.
    double Gain(double hz, double a) {
        const int n = 120 * kTrame;
        double c = 0.0, s = 0.0;
        for (int p = 0; p < n; p += kTrame) {
            f_->InitTraitementFiltre();
            for (int i = 0; i < kTrame; ++i) {
                const double phase = 2.0 * kPi * hz * (p + i) / kFs;
                const float y = f_->TraitementFiltreEch(static_cast<float>(a * std::sin(phase)), i);
                if (p >= n / 2) {
                    c += y * std::cos(phase);
                    s += y * std::sin(phase);
                }
            }
            f_->FinTraitementFiltre();
        }
        return 2.0 * std::hypot(c, s) / (n / 2) / a;
    }

private:
    CTablesStatiques tables_;
    std::unique_ptr<CFiltreDynamique> f_;
};

std::vector<double> Frequences(double cutoff) {
    std::vector<double> hz;
    for (double f = 40.0; f < 20000.0; f *= 1.4) hz.push_back(f);
    for (double r = 0.8; r < 1.25; r += 0.04) hz.push_back(cutoff * r);
    return hz;
}

struct stCas {
    int mode;
    float cutoff, resonance;
    int qualite;
    float drive;
    int driveAvant;
    float niveau;
};

TEST(GainFiltre, BoundsWhatTheFilterGivesInEveryModeAndRate) {
    std::vector<stCas> cas;
    for (int mode : {CEM3320::kModeLP24, CEM3320::kModeLP12, CEM3320::kModeBP12, CEM3320::kModeBP6}) {
        for (int qualite : {0, 1}) {
            for (float resonance : {0.0f, 1.0f, 2.5f, 3.0f}) {
                for (float cutoff : {60.0f, 150.0f, 1200.0f, 6000.0f, 15000.0f}) {
                    cas.push_back({mode, cutoff, resonance, qualite, 0.0f, 1, 1.0f});
                }
            }
            for (int avant : {0, 1}) cas.push_back({mode, 800.0f, 1.5f, qualite, 0.6f, avant, 1.0f});
            cas.push_back({mode, 2000.0f, 1.0f, qualite, 0.0f, 1, 0.5f});
        }
    }
    for (const stCas& c : cas) {
        Filtre f(c.mode, c.cutoff, c.resonance, c.qualite, c.drive, c.driveAvant, c.niveau);
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " quality " + std::to_string(c.qualite) + " cutoff " +
                     std::to_string(c.cutoff) + " resonance " + std::to_string(c.resonance) + " drive " +
                     std::to_string(c.drive) + (c.driveAvant != 0 ? " before" : " after") + " level " +
                     std::to_string(c.niveau));
        // The glides reach their settings.
        f.Gain(1000.0, 0.05);
        const double borne = GainFiltre::Borne(*f);
        ASSERT_TRUE(std::isfinite(borne));
        double gain = 0.0;
        for (double hz : Frequences(c.cutoff)) {
            for (double a : {0.1, 0.5}) gain = std::max(gain, f.Gain(hz, a));
        }
        EXPECT_LE(gain, borne);
        // The low-passes without drive, which darken a loop, are bounded closely.
        if (c.mode != CEM3320::kModeBP12 && c.mode != CEM3320::kModeBP6 && c.drive == 0.0f) {
            EXPECT_LT(borne, 1.5 * gain);
        }
    }
}

// Where nothing bounds the gain the answer is infinite: the high-pass, a resonance near
// the loop's oscillation, a modulation that reaches the cutoff, resonance or drive (a
// connection with no amount yet moves nothing).
TEST(GainFiltre, InfiniteWhereNothingBoundsIt) {
    for (int input : {0, 2, 3, 4}) {
        for (float amount : {0.0f, 0.5f}) {
            for (const stCas& c : {stCas{CEM3320::kModeLP12, 1200.0f, 1.0f, 0, 0.0f, 1, 1.0f},
                                   stCas{CEM3320::kModeHP12, 1200.0f, 1.0f, 0, 0.0f, 1, 1.0f},
                                   stCas{CEM3320::kModeLP24, 1200.0f, 3.5f, 0, 0.0f, 1, 1.0f}}) {
                Filtre f(c.mode, c.cutoff, c.resonance, c.qualite, c.drive, c.driveAvant, c.niveau);
                stSortieEchange modulation;
                modulation.Init(kModeControle, kTrame);
                if (input != 0) {
                    f->ConnectionEntree(input, &modulation.record, 7, 3, 0);
                    f->AmountConnectionEntree(7, input, 0, amount);
                }
                f.Gain(1000.0, 0.05);
                const bool borne = (input == 0 || amount == 0.0f) && c.mode == CEM3320::kModeLP12;
                EXPECT_EQ(std::isfinite(GainFiltre::Borne(*f)), borne)
                    << "mode " << c.mode << " input " << input << " amount " << amount;
                f->DeconnectionEntree(input, 7);
                modulation.Fin();
            }
        }
    }
}

}  // namespace
