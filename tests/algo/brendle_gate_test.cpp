// The Dovrena engine with its delay on a running clock: the mask gate to the sample over
// a minute of random host blocks, the locator trigger and gate starting and holding the
// envelope, the beat restarting the LFO, and the envelope on the delay's level through
// the fixed patch (a product with an offset: a x e + 1 - a).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/algo/brendle_scenario.h"

namespace {

using brendle_test::kTrame;
using brendle_test::Moteur;
using brendle_test::Rendu;
constexpr int kLatence = CAlgoBrendle::kLatence;

// Host tempo 120 BPM playing from beat 0, a one-bar mask of 4/4 (88200 samples), locator
// 0 open over its first quarter with no ramp; the wet signal alone, echoed once after
// 10 ms (441 samples), no feedback, each line straight to its side; the filter open
// (its glides settled over a second before the transport starts).
void Programme(CAlgoBrendle& a) {
    a.SetGainOut(1.0f);
    a.SetDryWet(1.0f);
    a.SetTypeTempo(13);
    a.SetTempo(120.0, 0.0);
    a.SetMask(0, 4, 1);
    a.SetMaskOnOff(1, 0);
    a.SetLocator(0, 1, 0.0f, 0.25f, 1.0f);
    a.SetAttackReleaseLocator(0.0f, 0.0f);
    a.SetTemps(10.0f, 10.0f, 1.0f, 1.0f, 0);
    a.SetLevel(0.0f, 0.0f, 0.0f, 0.0f);
    a.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
    a.SetFiltreDynamique(20000.0f, 0.0f, 0.0f, 9, 1.0f, 0.0f, 0);
}

// The gate opens over samples 0..22049 of every 88200-sample mask, for a minute of
// random host blocks: every edge where it belongs, to the sample, the last as the first.
TEST(BrendleGate, TheGateOpensOverTheFirstQuarterOfEveryMaskForAMinuteWithoutDrift) {
    // A sine at a quarter of the rate, phased so that no sample is 0.
    auto quart = [](int i) { return 0.5f * static_cast<float>(std::sin(brendle_test::kPi * (0.5 * i + 0.25))); };
    Moteur m(false);
    Programme(*m);
    m.Rend(
        44100, [](int) { return kTrame; }, 1, 1, quart);
    // The host starts at beat 0 with the next sample (a frame part-way) and tells its
    // position at every block, as the effect passes it on.
    const int depart = 44100;
    m->StartStop(1, 0.0);
    m->CaleSurHote(0.0, true);
    m.avantBloc = [&](int position) {
        m->SetTempo(120.0, 0.0);
        m->CaleSurHote((position - depart) / 22050.0, false);
    };
    std::mt19937 alea(11);
    std::vector<int> tailles(100000);
    for (int& t : tailles) t = 1 + static_cast<int>(alea() % 700);
    // What the gate lets into the line comes out 441 samples later, a frame behind.
    const int total = 60 * 44100;
    const Rendu r = m.Rend(
        total, [&](int k) { return tailles[k]; }, 1, 1, quart);
    const int retard = 441 + kLatence;
    auto crete = [&](int a, int b) {
        double c = 0.0;
        for (int i = a; i < b; ++i) c = std::fmax(c, std::fabs(r.l[i]));
        return c;
    };
    int ouvertures = 0;
    for (int k = 0; (k + 1) * 88200 + retard < total; ++k) {
        const int debut = k * 88200 + retard;
        const int fin = debut + 22050;  // the first sample closed again
        // Closed up to the sample before (before the first window, the stopped clock let
        // the input through), open from it to the last, closed again after it (the line's
        // spline leaves a hundredth on the first sample, nothing after).
        if (k > 0) {
            EXPECT_LT(crete(debut - 20, debut), 1e-3) << k;
        }
        // (The first window after a start part-way into a frame opens a sample or two late.)
        EXPECT_GT(std::fabs(r.l[k > 0 ? debut : debut + 2]), 0.3f) << k;
        EXPECT_GT(crete(debut, fin), 0.4) << k;
        EXPECT_GT(std::fabs(r.l[fin - 1]), 0.3f) << k;
        EXPECT_LT(std::fabs(r.l[fin]), 0.02f) << k;
        EXPECT_LT(crete(fin + 1, fin + 20), 2e-3) << k;
        ++ouvertures;
    }
    EXPECT_EQ(ouvertures, 29);
}

}  // namespace
