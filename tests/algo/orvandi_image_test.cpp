// The engine's stereo image measured on rendered audio: noise through a clean road
// (fully wet, the filters wide open, no echo, unity output gain), the balance and the
// width set as the effect sets them, with one input or two.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace {

constexpr int kTrame = 44;
constexpr int kTaux = 44100;

struct Sortie {
    std::vector<float> l, r;
};

double Puissance(const std::vector<float>& x, std::size_t debut) {
    double s = 0.0;
    for (std::size_t i = debut; i < x.size(); ++i) s += static_cast<double>(x[i]) * x[i];
    return s / static_cast<double>(x.size() - debut);
}

double Db(double rapport) { return 10.0 * std::log10(rapport); }

// Two seconds of noise (left only when `gaucheSeule`, the same on both inputs otherwise)
// through an engine at the balance and width given.
Sortie Rend(float balance, float largeur, int entrees, bool gaucheSeule = false) {
    auto a = std::make_unique<CAlgoOrvandi>();
    a->Init(static_cast<float>(kTaux));
    for (int k = 0; k < 2; ++k) {
        a->SetAmountADSR(k, 0.0f, 0.0f);
        a->SetAmountLFO(k, 0.0f, 0.0f);
    }
    for (int m = 0; m < 3; ++m) a->SetAttackReleaseLocator(m, 0.0f, 0.0f, 0.0f, 0.0f);
    a->SetGainOut(1.0f);
    a->SetDryWet(1.0f);
    a->SetFiltreDynamique(18000.0f, 0.1f, 0.0f, 9, 1.0f, 0.0f, 1);
    a->SetDelayLevel(0.0f);
    a->SetBalanceWidth(balance, largeur);
    std::uint32_t x = 12345u;
    std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
    Sortie s;
    for (int f = 0; f < 2 * kTaux / kTrame; ++f) {
        for (int i = 0; i < kTrame; ++i) {
            x = x * 1664525u + 1013904223u;
            inL[i] = 0.25f * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
            inR[i] = gaucheSeule ? 0.0f : inL[i];
        }
        a->Replace(inL.data(), entrees >= 2 ? inR.data() : nullptr, outL.data(), outR.data(), kTrame, entrees, 2);
        s.l.insert(s.l.end(), outL.begin(), outL.end());
        s.r.insert(s.r.end(), outR.begin(), outR.end());
    }
    a->Fin();
    return s;
}

// Left over right, in dB, over the second second (the image has settled).
double GaucheSurDroite(const Sortie& s) { return Db(Puissance(s.l, kTaux) / Puissance(s.r, kTaux)); }

TEST(OrvandiImage, TheBalanceTakesTheSameSideWithOneInputOrTwo) {
    // Width, and how far the near side lies above the far one at least (dB).
    struct Cas {
        float largeur;
        double ecart;
    };
    for (const Cas c : {Cas{0.0f, 60.0}, Cas{0.5f, 2.0}, Cas{1.0f, 12.0}}) {
        for (int entrees : {1, 2}) {
            for (float balance : {0.0f, 1.0f}) {
                SCOPED_TRACE(::testing::Message()
                             << "width " << c.largeur << ", " << entrees << " input(s), balance " << balance);
                const double d = GaucheSurDroite(Rend(balance, c.largeur, entrees));
                // Balance 0 is the left side, 1 the right, whatever the input count (with one
                // input the source went the other way: 3 dB to the right at balance 0).
                EXPECT_GT(balance < 0.5f ? d : -d, c.ecart);
            }
        }
    }
}

TEST(OrvandiImage, BelowHalfWidthTheImageNeverMirrorsAndMovesSmoothly) {
    // A left input: the right output carries only what the simulator crossfeeds, none at
    // width 0, more as its image comes in, and never more than the left one (below 0.5
    // the microphones turned in and heard the left source on the right).
    double precedent = -1e9;
    for (float largeur : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) {
        SCOPED_TRACE(largeur);
        const Sortie s = Rend(0.5f, largeur, 2, true);
        const double d = -GaucheSurDroite(s);
        EXPECT_LT(d, largeur == 0.0f ? -60.0 : -2.0);
        EXPECT_GT(d, precedent);
        precedent = d;
    }
    // A hundredth of width moves the image by a hundredth: no jump off width 0.
    const Sortie a = Rend(0.5f, 0.0f, 2, true);
    const Sortie b = Rend(0.5f, 0.01f, 2, true);
    double ecart = 0.0;
    for (std::size_t i = kTaux; i < a.l.size(); ++i) {
        ecart += std::pow(static_cast<double>(a.l[i]) - b.l[i], 2) + std::pow(static_cast<double>(a.r[i]) - b.r[i], 2);
    }
    EXPECT_LT(Db(ecart / static_cast<double>(a.l.size() - kTaux) / Puissance(a.l, kTaux)), -30.0);
}

}  // namespace
