// The Dovrena engine's frame: silence before Init, what Replace takes, the output gain's
// glide, the DC blocker, the input meter, the host's input and output configurations,
// the on/off switch, and a render that is the same at any host block size.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/algo/brendle_scenario.h"

namespace {

using brendle_test::kTrame;
using brendle_test::Moteur;
using brendle_test::Rendu;
using brendle_test::Sinus;
constexpr int kLatence = CAlgoBrendle::kLatence;

TEST(BrendleFrame, BeforeInitAndAfterFinTheOutputsAreSilentForTheWholeBlock) {
    CAlgoBrendle a;
    std::vector<float> in(100, 0.5f), l(100, 9.0f), r(100, 9.0f);
    EXPECT_EQ(a.Replace(in.data(), in.data(), l.data(), r.data(), 100, 2, 2), 100);
    EXPECT_EQ(l, std::vector<float>(100, 0.0f));
    EXPECT_EQ(r, std::vector<float>(100, 0.0f));
    EXPECT_EQ(a.Replace(in.data(), nullptr, nullptr, nullptr, 100, 1, 1), 100);  // no buffer touched
    ASSERT_EQ(a.Init(44100.0f), 0);
    a.Fin();
    l.assign(100, 9.0f);
    EXPECT_EQ(a.Replace(in.data(), nullptr, l.data(), nullptr, 100, 1, 1), 100);
    EXPECT_EQ(l, std::vector<float>(100, 0.0f));
}

TEST(BrendleFrame, FrameLengthAndDuration) {
    Moteur m;
    EXPECT_EQ(m->RetourneLongueurTrame(), 44);
    EXPECT_FLOAT_EQ(m->GetDelay(), 44.0f / 44.1f);
}

// On or off, the frames run on: a call takes at most a frame's length.
TEST(BrendleFrame, ReplaceTakesAtMostAFrameOnOrOff) {
    struct Cas {
        int count;
        bool off;
        int pris;
    };
    for (const Cas c : {Cas{10, false, 10}, Cas{44, false, 44}, Cas{100, false, 44}, Cas{0, false, 0},
                        Cas{-5, false, 0}, Cas{100, true, 44}}) {
        Moteur m(false);
        m->SetByPass(c.off ? 1 : 0);
        std::vector<float> in(128, 0.1f), l(128), r(128);
        EXPECT_EQ(m->Replace(in.data(), in.data(), l.data(), r.data(), c.count, 2, 2), c.pris) << c.count;
    }
}

// After Init the output is silent until SetGainOut; the gain then rises with a 70 ms
// one-pole, 1 - (1 - c)^(i+1) at the i-th sample with c = 1 - exp(-1 / (70 fs/1000)):
// 1 - 1/e of the way after 70 ms. (A sine at fs/4, where the DC blocker is all but
// transparent, shows the gain sample by sample.)
TEST(BrendleFrame, OutputGainRisesWithA70msOnePole) {
    auto quart = [](int i) { return 0.5f * static_cast<float>(std::sin(brendle_test::kPi * (0.5 * i + 0.25))); };
    Moteur m;
    const Rendu avant = m.Rend(
        4400, [](int) { return kTrame; }, 2, 2, quart);
    for (float v : avant.l) EXPECT_EQ(v, 0.0f);
    m->SetGainOut(1.0f);
    // Ten-sample blocks: the glide runs over the samples given, whatever the cutting. It
    // starts with the frame after the setting (100 whole frames were rendered: with the
    // first input sample of this render), heard a frame later.
    const Rendu r = m.Rend(
        44100, [](int) { return 10; }, 2, 2, [&](int i) { return quart(i); });
    const double c = 1.0 - std::exp(-1.0 / (70.0 * 44.1));
    const int t70 = static_cast<int>(0.070 * 44100);
    // The gain at the output of input sample i.
    auto gain = [&](int i) { return r.l[i + kLatence] / quart(4400 + i); };
    for (int i = 0; i < kLatence; ++i) EXPECT_EQ(r.l[i], 0.0f);
    for (int i : {0, 100, t70 - 1, 3 * t70, 40000}) {
        const double g = 1.0 - std::pow(1.0 - c, i + 1);
        EXPECT_NEAR(gain(i), g, 0.004) << i;
    }
    EXPECT_NEAR(gain(t70 - 1), 1.0 - std::exp(-1.0), 0.004);
}

// The DC blocker's pole is g = 10^(-48/fs): a step of DC falls as g^(n+1), 20 dB every
// fs/48 samples.
TEST(BrendleFrame, DcBlockerFallsTwentyDecibelsEveryFortyEighthOfASecond) {
    Moteur m;
    m->SetGainOut(1.0f);
    m.Rend(
        44100, [](int) { return kTrame; }, 2, 2, [](int) { return 0.0f; });
    const Rendu r = m.Rend(
        44100, [](int) { return kTrame; }, 2, 2, [](int) { return 0.5f; });
    const double g = std::pow(10.0, -48.0 / 44100.0);
    for (int n = 0; n < kLatence; ++n) EXPECT_EQ(r.l[n], 0.0f);
    for (int n : {0, 1, 918, 4410, 9000}) {
        const double attendu = 0.5 * std::pow(g, n + 1);
        EXPECT_NEAR(r.l[kLatence + n], attendu, 1e-5 + 1e-4 * attendu) << n;
        EXPECT_NEAR(r.r[kLatence + n], 0.5 * attendu, 1e-5 + 1e-4 * attendu) << n;
    }
    EXPECT_NEAR(r.l[kLatence + 918] / r.l[kLatence], 0.1, 0.001);
    EXPECT_LT(std::fabs(r.l[44099]), 1e-4);
}

// The input meter holds the highest peak until it is read; the block after a read moves
// the fraction r = 1 - e^-(44/44.1) of the way to its own peak, the blocks after it can
// only raise it.
TEST(BrendleFrame, InputMeterHoldsItsPeakAndFallsOnceAfterEachRead) {
    const double r = 1.0 - std::exp(-44.0 / 44.1);
    EXPECT_NEAR(r, 0.63, 0.01);
    struct Pas {
        float crete;     // the block's input peak
        double attendu;  // read after the block; negative: not read
    };
    const double a = 0.8 + (0.2 - 0.8) * r;
    const double b = a + (0.1 - a) * r;
    ASSERT_LT(b, 0.3);
    const Pas pas[] = {
        {0.8f, -1.0}, {0.2f, 0.8},  // the highest peak held
        {0.2f, a},                  // the block after a read falls the fraction r
        {0.1f, -1.0}, {0.3f, 0.3},  // then only rises
        {0.9f, 0.9},  {0.0f, 0.9 * (1.0 - r)},
    };
    Moteur m;
    std::vector<float> in(kTrame), l(kTrame), rr(kTrame);
    for (const Pas& p : pas) {
        for (int i = 0; i < kTrame; ++i) in[i] = (i == 7 ? p.crete : 0.5f * p.crete) * (i % 2 == 0 ? 1.0f : -1.0f);
        m->Replace(in.data(), in.data(), l.data(), rr.data(), kTrame, 2, 2);
        if (p.attendu >= 0.0) {
            EXPECT_NEAR(m->GetLevelInCourant(), p.attendu, 1e-6) << p.crete;
        }
    }
}

// Every configuration a host may give: the frames read only the buffers given, run on
// silence with no input and on the left input when two inputs meet one output.
TEST(BrendleFrame, EveryInputAndOutputConfigurationIsServed) {
    struct Cas {
        int inputs;
        int outputs;
        float gaucheAttendue;  // the left output's level against the left input
    };
    for (const Cas c :
         {Cas{2, 2, 1.0f}, Cas{1, 2, 1.0f}, Cas{1, 1, 1.0f}, Cas{0, 2, 0.0f}, Cas{0, 1, 0.0f}, Cas{2, 1, 1.0f}}) {
        Moteur m;
        m->SetGainOut(1.0f);
        m.Rend(
            44100, [](int) { return kTrame; }, c.inputs, c.outputs);
        const Rendu r = m.Rend(
            4410, [](int k) { return 1 + (k * 37) % 200; }, c.inputs, c.outputs);
        double el = 0.0, er = 0.0;
        for (int i = 441; i < 4410; ++i) {
            const double x = Sinus(44100 + i - kLatence);
            el = std::fmax(el, std::fabs(r.l[i] - c.gaucheAttendue * x));
            if (c.outputs == 2) {
                // The right output: the right input, or the left one alone.
                const double droite = c.inputs == 2 ? 0.5 * x : c.gaucheAttendue * x;
                er = std::fmax(er, std::fabs(r.r[i] - droite));
            }
        }
        // Within the DC blocker's phase at 1 kHz.
        EXPECT_LT(el, 0.02) << c.inputs << " in " << c.outputs << " out";
        EXPECT_LT(er, 0.02) << c.inputs << " in " << c.outputs << " out";
        if (c.inputs == 1 && c.outputs == 2) {
            EXPECT_EQ(r.l, r.r);
        }
        if (c.inputs == 0) {
            for (float v : r.l) ASSERT_EQ(v, 0.0f);
        }
    }
}

// Off with one input and two outputs, the right output carries the input too, as late
// as the processed signal is (the latency the effect reports).
TEST(BrendleFrame, OffWithOneInputBothOutputsCarryItAFrameLate) {
    Moteur m(false);
    m->SetByPass(1);
    std::vector<float> in(kTrame), l(kTrame, 9.0f), r(kTrame, 9.0f);
    for (int i = 0; i < kTrame; ++i) in[i] = Sinus(i);
    m->Replace(in.data(), nullptr, l.data(), r.data(), kTrame, 1, 2);
    EXPECT_EQ(l, std::vector<float>(kTrame, 0.0f));
    EXPECT_EQ(r, std::vector<float>(kTrame, 0.0f));
    EXPECT_NEAR(m->GetLevelInCourant(), 0.5, 0.01);
    // No input at all: the last input, then silence on both.
    m->Replace(nullptr, nullptr, l.data(), r.data(), kTrame, 0, 2);
    EXPECT_EQ(l, in);
    EXPECT_EQ(r, in);
    m->Replace(nullptr, nullptr, l.data(), r.data(), kTrame, 0, 2);
    EXPECT_EQ(l, std::vector<float>(kTrame, 0.0f));
    EXPECT_EQ(r, std::vector<float>(kTrame, 0.0f));
}

// Switching off and on crosses over in 10 ms: no step larger than the signal's own.
TEST(BrendleFrame, SwitchingOffAndOnIsClickFree) {
    Moteur m;
    m->SetGainOut(0.25f);
    m.Rend(44100, kTrame);
    double pente = 0.0;
    for (int i = 1; i < 4410; ++i) pente = std::fmax(pente, std::fabs(Sinus(i) - Sinus(i - 1)));
    std::vector<float> tout;
    for (int k = 0; k < 6; ++k) {
        m->SetByPass(k % 2 == 0 ? 1 : 0);
        const Rendu r = m.Rend(4410, [](int b) { return 1 + (b * 53) % 300; });
        tout.insert(tout.end(), r.l.begin(), r.l.end());
    }
    double saut = 0.0;
    for (size_t i = 1; i < tout.size(); ++i) saut = std::fmax(saut, std::fabs(tout[i] - tout[i - 1]));
    EXPECT_LT(saut, pente * 1.1);
    // Off for good: the input itself, a frame late as the processed signal is; on: a
    // quarter of it.
    EXPECT_EQ(tout[4410 - 1], Sinus(44100 + 4410 - 1 - kLatence));
    EXPECT_NEAR(tout[2 * 4410 - 10] / Sinus(44100 + 2 * 4410 - 10 - kLatence), 0.25, 0.01);
}

// The frames run on across host blocks and a frame's control is computed as it begins:
// the same render, sample for sample and frame for frame, at any block size.
TEST(BrendleFrame, ARenderIsTheSameAtAnyHostBlockSize) {
    auto rend = [](const std::function<int(int)>& bloc) {
        Moteur m;
        m->SetGainOut(0.8f);
        m->SetLfoWave(1, 0, 0, 0, 0, 0);
        m->SetLfoRate(1.3f, 1.0f, 120.0f, 0);
        m->SetAmountModulation(0, 2, 0, 0.5f);  // the LFO moves the cutoff by 24 semitones
        m->SetConnectionModulation(1, 4, 1, 1, 0.0f);
        m->SetAmountModulation(1, 4, 1, 0.3f);
        m->SetMolette(0.7f, -1);
        return m.Rend(3 * 44100, bloc);
    };
    const Rendu ref = rend([](int) { return kTrame; });
    std::mt19937 alea(7);
    std::vector<int> tailles(20000);
    for (int& t : tailles) t = 1 + static_cast<int>(alea() % 1024);
    struct Cas {
        const char* nom;
        std::function<int(int)> bloc;
    };
    for (const Cas& c : {Cas{"64", [](int) { return 64; }}, Cas{"512", [](int) { return 512; }},
                         Cas{"random", [&](int k) { return tailles[k % tailles.size()]; }}}) {
        const Rendu r = rend(c.bloc);
        EXPECT_EQ(brendle_test::Ecart(r.l, ref.l), 0.0) << c.nom;
        EXPECT_EQ(brendle_test::Ecart(r.r, ref.r), 0.0) << c.nom;
        EXPECT_EQ(brendle_test::Ecart(r.cutoff, ref.cutoff), 0.0) << c.nom;
    }
    // The LFO did move the cutoff, by up to 24 semitones either way.
    double haut = -1e9, bas = 1e9;
    for (float v : ref.cutoff) {
        haut = std::fmax(haut, v);
        bas = std::fmin(bas, v);
    }
    EXPECT_GT(haut - bas, 20.0);
    EXPECT_LE(haut - bas, 48.001);
}

}  // namespace
