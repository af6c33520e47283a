// The tempo-synced stereo delay, measured on rendered audio: echo timing to the
// sample, sign and level per pass, offset rule, cross-feedback, damping, time,
// mix and feedback modulation, start values, capacity, restart, failed
// allocations and the mono roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "Communs/Delay/Delai.h"
#include "Communs/Delay/LigneDelai.h"
#include "tests/algo/mesure_echo.h"
#include "tests/support/bad_values.h"
#include "tests/support/refuse_alloc.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;

struct Rendu {
    std::vector<float> l, r;
};

// Runs the delay over the inputs in frames of 44 samples.
Rendu Joue(CDelai& d, const std::vector<float>& inL, const std::vector<float>& inR, int scale = 0) {
    const size_t n = inL.size();
    Rendu out{std::vector<float>(n), std::vector<float>(n)};
    std::vector<float> l(inL), r(inR);
    for (size_t s = 0; s < n; s += kTrame) {
        const int m = static_cast<int>(std::min<size_t>(kTrame, n - s));
        d.TraitementStereo(nullptr, nullptr, &l[s], &r[s], &out.l[s], &out.r[s], m, scale);
    }
    return out;
}

// Silence long enough for every glide to settle (read times from 1000 ms to 10 s).
void Stabilise(CDelai& d, float secondes = 2.5f) {
    const size_t n = static_cast<size_t>(secondes * kFs);
    Joue(d, std::vector<float>(n), std::vector<float>(n));
}

using mesure_echo::Impulsion;

using mesure_echo::Centre;
using mesure_echo::Premier;
using mesure_echo::Somme;

// Where the lines read a delay: whole samples i and fraction f, as the line
// computes them (its samples per millisecond are rate x 0.001 in single
// precision, so 500 ms at 44.1 kHz is 22050.002 samples).
struct Position {
    int i;
    double f;
    // The spline's three weights (summing to 1) over samples i + 1, i + 2, i + 3 after the write.
    double w0() const { return 0.5 * (1.0 - f) * (1.0 - f); }
    double w1() const { return 0.5 + f - f * f; }
    double w2() const { return 0.5 * f * f; }
};
Position Lecture(float fs, float ms) {
    const float d = (fs * 0.001f) * ms;
    return Position{static_cast<int>(d), static_cast<double>(d) - static_cast<int>(d)};
}

class DelaiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(d.Init(kFs, kTrame), 0); }
    void TearDown() override { d.Fin(); }

    // Settles at the given times, sends one impulse on both inputs and answers the
    // centres of the first left and right echoes in samples after the impulse.
    std::pair<double, double> CentresEcho(double maxMs = 10500.0) {
        Stabilise(d);
        const size_t n = static_cast<size_t>(maxMs * 44.1) + 200;
        const Rendu o = Joue(d, Impulsion(n), Impulsion(n));
        const long pl = Premier(o.l), pr = Premier(o.r);
        return {pl < 0 ? -1.0 : Centre(o.l, pl, pl + 4), pr < 0 ? -1.0 : Centre(o.r, pr, pr + 4)};
    }

    CDelai d;
};

// ---------------------------------------------------------------------------
// Start values and the loop's sound

TEST_F(DelaiTest, StartsWithoutFeedbackOrCrossFeedback) {
    // Times 1000 ms (44100.004 samples), wet 1, gain 0.5 damping, spline read: one
    // echo of sum 0.5 (upright), nothing after it and nothing on the other side.
    const size_t n = 4 * 44100;
    const Position p = Lecture(kFs, 1000.0f);
    const Rendu o = Joue(d, Impulsion(n), std::vector<float>(n));
    EXPECT_EQ(Premier(o.l), 44101);
    EXPECT_NEAR(o.l[44101], 0.5 * p.w0(), 1e-6);
    EXPECT_NEAR(o.l[44102], 0.5 * p.w1(), 1e-6);
    EXPECT_NEAR(o.l[44103], 0.5 * p.w2(), 1e-9);
    EXPECT_NEAR(Somme(o.l, 0, n), 0.5, 1e-6);
    EXPECT_EQ(Premier(o.l, 44104), -1) << "a second echo means the loop started with feedback";
    EXPECT_EQ(Premier(o.r), -1) << "cross-feedback at start";
    // With the wet scaled by the feedback the delay is silent until SetLevel.
    CDelai e;
    e.Init(kFs, kTrame);
    const Rendu s = Joue(e, Impulsion(n), Impulsion(n), 1);
    EXPECT_EQ(Premier(s.l), -1);
    EXPECT_EQ(Premier(s.r), -1);
    e.Fin();
}

// A 500 ms delay at 44.1 kHz with feedback f: the read time glides to 22050
// samples (22050.002 in the line's single precision); read before write and the
// spline's half sample put each pass 22051.5 samples after the one before,
// spread over one more sample each time. Each pass is 0.5 x f times the one
// before (the spline's 1 and the damping's 0.5), the first 0.5: every echo keeps
// the impulse's sign. The wet output is scaled by f.
TEST_F(DelaiTest, EchoesOfA500MsDelayBySignAndLevelPerPass) {
    struct Cas {
        float feedback;
        int scale;
    };
    for (const Cas c : {Cas{0.3f, 1}, Cas{0.6f, 1}, Cas{0.99f, 1}, Cas{0.6f, 0}, Cas{1.5f, 1}}) {
        CDelai e;
        e.Init(kFs, kTrame);
        e.SetTemps(500.0f, 500.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        e.SetLevel(c.feedback, c.feedback, 0.0f, 0.0f);
        Stabilise(e);
        const double f = std::min(c.feedback, 0.99f);
        const Position p = Lecture(kFs, 500.0f);
        ASSERT_EQ(p.i, 22050);
        const size_t w = p.i + 1;
        const size_t n = 6 * w + 20;
        const Rendu o = Joue(e, Impulsion(n), Impulsion(n), c.scale);
        const double wetScale = c.scale != 0 ? f : 1.0;
        // First pass: the spline's weights on the 0.5 the damping wrote.
        ASSERT_EQ(Premier(o.l), static_cast<long>(w)) << c.feedback;
        EXPECT_NEAR(o.l[w], 0.5 * p.w0() * wetScale, 1e-5) << c.feedback;
        EXPECT_NEAR(o.l[w + 1], 0.5 * p.w1() * wetScale, 1e-5) << c.feedback;
        for (int pass = 1; pass <= 5; ++pass) {
            const size_t debut = pass * w;
            EXPECT_EQ(Premier(o.l, (pass - 1) * w + 2 * pass), static_cast<long>(debut)) << "pass " << pass;
            const double attendu = std::pow(0.5, pass) * std::pow(f, pass - 1) * wetScale;
            // The float glide of the feedback stops within 4e-5 of its target: 1e-4 a pass.
            EXPECT_NEAR(Somme(o.l, debut, debut + 2 * pass + 1), attendu, 1.2e-4 * pass * std::fabs(attendu))
                << c.feedback << " pass " << pass;
            EXPECT_NEAR(Centre(o.l, debut, debut + 2 * pass + 1), pass * (22050.0 + p.f + 1.5), 1e-3 * pass)
                << "pass " << pass;
        }
        EXPECT_EQ(o.l, o.r);
        e.Fin();
    }
}

// Echoes of delays about a frame long, where a frame's reads may reach the samples the
// frame itself writes (at 32 kHz, 1 ms is 32 samples: those frames read sample by
// sample) or only those written before it (at 44.1 kHz, 44 samples and more: a frame
// reads its whole length at once, then writes). Each pass comes i + 1 samples after the
// one before and sums to 0.5 f times it, on both sides, whatever the road.
TEST(DelaiCourt, EchoesAboutAFrameLongComeOnTimeOnEitherRoad) {
    struct Cas {
        float fs, ms;
    };
    for (const Cas c :
         {Cas{44100.0f, 1.0f}, Cas{44100.0f, 1.02f}, Cas{44100.0f, 2.3f}, Cas{32000.0f, 1.0f}, Cas{32000.0f, 1.4f}}) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, " << c.ms << " ms");
        CDelai e;
        ASSERT_EQ(e.Init(c.fs, kTrame), 0);
        e.SetTemps(c.ms, c.ms, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        e.SetLevel(0.6f, 0.6f, 0.3f, 0.3f);
        // Until the read times have settled to the last bit, every frame reads sample by sample.
        Stabilise(e, 6.0f);
        const Position p = Lecture(c.fs, c.ms);
        const size_t w = static_cast<size_t>(p.i) + 1;
        // The impulse lands mid-frame.
        const size_t n = 9 * w + 100, debut = 17;
        const Rendu o = Joue(e, Impulsion(n, debut), Impulsion(n, debut), 0);
        EXPECT_EQ(Premier(o.l), static_cast<long>(debut + w));
        for (int pass = 1; pass <= 6; ++pass) {
            const size_t a = debut + pass * w, b = debut + (pass + 1) * w;
            // Equal inputs: each pass goes back in damped by half with the feedback and
            // undamped with the cross-feedback, and is read upright: 0.5 x 0.6 + 0.3
            // times the last. The float glides of the levels stop within 4e-5 of their
            // targets: 1.2e-4 a pass.
            const double attendu = 0.5 * std::pow(0.6, pass - 1);
            EXPECT_NEAR(Somme(o.l, a, b), attendu, 1.2e-4 * pass * std::fabs(attendu)) << "pass " << pass;
            EXPECT_NEAR(Centre(o.l, a, b), static_cast<double>(debut) + pass * (p.i + p.f + 1.5), 1e-3)
                << "pass " << pass;
        }
        EXPECT_EQ(o.l, o.r);
        e.Fin();
    }
}

// At 32 kHz the lines read 500 ms at exactly 16000 samples: each echo of a unit
// impulse is two samples of 0.25 (times f with the wet scaling), then 0.5 f per pass.
TEST(DelaiEntier, WholeSampleReadGivesTwoSamplesOfAQuarter) {
    CDelai e;
    e.Init(32000.0f, kTrame);
    e.SetTemps(500.0f, 500.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    e.SetLevel(0.8f, 0.8f, 0.0f, 0.0f);
    ASSERT_EQ(Lecture(32000.0f, 500.0f).f, 0.0);
    const size_t n = 3 * 32000 + 48002;
    std::vector<float> in(n), l(n), r(n);
    in[3 * 32000] = 1.0f;
    for (size_t s = 0; s < n; s += kTrame) {
        const int m = static_cast<int>(std::min<size_t>(kTrame, n - s));
        e.TraitementStereo(nullptr, nullptr, &in[s], &in[s], &l[s], &r[s], m, 1);
    }
    const size_t t = 3 * 32000 + 16001;
    EXPECT_EQ(Premier(l, 3 * 32000), static_cast<long>(t));
    EXPECT_NEAR(l[t], 0.25 * 0.8, 1e-5);
    EXPECT_NEAR(l[t + 1], 0.25 * 0.8, 1e-5);
    EXPECT_EQ(l[t + 2], 0.0f);
    // Second pass: 0.25^2 x f x (1, 2, 1), scaled by f.
    EXPECT_EQ(Premier(l, t + 2), static_cast<long>(2 * t - 3 * 32000));
    EXPECT_NEAR(l[2 * t - 3 * 32000 + 1], 0.0625 * 0.8 * 2 * 0.8, 1e-5);
    e.Fin();
}

// ---------------------------------------------------------------------------
// Times

TEST_F(DelaiTest, FreeAndSyncedTimesAndTheirLimits) {
    struct Cas {
        float timeMs;
        double factor;
        float bpm;
        int sync;
        double attenduMs;
    };
    const Cas cas[] = {
        {500.0f, 1.0, 120.0f, 1, 500.0},    // one beat at 120
        {700.0f, -2.0, 120.0f, 1, 250.0},   // half a beat
        {700.0f, 40.0, 60.0f, 1, 10000.0},  // 40 s, limited to 10 s
        {300.0f, 4.0, 0.0f, 1, 300.0},      // no tempo: the free time stays
        {300.0f, 4.0, 120.0f, 0, 300.0},    // not synced
        {0.5f, 1.0, 120.0f, 0, 1.0},        // raised to 1 ms
        {-20.0f, 1.0, 120.0f, 0, 1.0},     {25000.0f, 1.0, 120.0f, 0, 10000.0},
    };
    for (const Cas& c : cas) {
        CDelai e;
        e.Init(kFs, kTrame);
        e.SetTemps(c.timeMs, c.timeMs, 0.0f, c.factor, c.factor, 1.0, c.bpm, c.sync, 0);
        Stabilise(e);
        const size_t n = static_cast<size_t>(c.attenduMs * 44.1) + 100;
        const Rendu o = Joue(e, Impulsion(n), Impulsion(n));
        const long p = Premier(o.l);
        ASSERT_GE(p, 0) << c.timeMs;
        // Centre of the echo: the read time in samples, plus one (read before
        // write) and a half (the spline).
        const Position q = Lecture(kFs, static_cast<float>(c.attenduMs));
        EXPECT_NEAR(Centre(o.l, p, p + 3), q.i + q.f + 1.5, 0.01) << c.timeMs << " " << c.factor;
        EXPECT_EQ(o.l, o.r);
        e.Fin();
    }
}

// A positive offset lengthens the right time, a negative one shortens the left.
TEST_F(DelaiTest, OffsetRule) {
    struct Cas {
        float offsetMs;
        double factorOffset;
        int sync;
        double gaucheMs, droiteMs;
    };
    const Cas cas[] = {
        {20.0f, 1.0, 0, 300.0, 320.0},
        {-20.0f, 1.0, 0, 280.0, 300.0},
        {0.0f, 1.0, 0, 300.0, 300.0},
        {-400.0f, 1.0, 0, 1.0, 300.0},  // the left time stops at 1 ms
        // Synced at 120 BPM: the tempo division with the free offset's side.
        {20.0f, -4.0, 1, 300.0, 425.0},
        {-20.0f, -4.0, 1, 175.0, 300.0},
        {0.0f, -4.0, 1, 300.0, 300.0},
    };
    for (const Cas& c : cas) {
        d.Init(kFs, kTrame);
        d.SetTemps(300.0f, 300.0f, c.offsetMs, 1.0, 1.0, c.factorOffset, 120.0f, 0, c.sync);
        const auto [g, r] = CentresEcho(500.0);
        EXPECT_NEAR(g, c.gaucheMs * 44.1 + 1.5, 0.01) << c.offsetMs << " sync " << c.sync;
        EXPECT_NEAR(r, c.droiteMs * 44.1 + 1.5, 0.01) << c.offsetMs << " sync " << c.sync;
    }
}

// ---------------------------------------------------------------------------
// Levels

TEST_F(DelaiTest, CrossFeedbackCarriesEachLineIntoTheOtherWithinTheCap) {
    struct Cas {
        float fb, cross;
        double crossAttendu;
    };
    for (const Cas c : {Cas{0.0f, 0.5f, 0.5}, Cas{0.7f, 0.5f, 0.99 - 0.7}, Cas{0.99f, 0.3f, 0.0}}) {
        d.Init(kFs, kTrame);
        d.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        d.SetLevel(c.fb, c.fb, c.cross, c.cross);
        Stabilise(d);
        const size_t w = 4411;  // 100 ms + 1
        const Rendu o = Joue(d, Impulsion(3 * w), std::vector<float>(3 * w));
        // First pass: the left echo alone; second pass: the left line's echo crossed
        // into the right line (cross x the first echo's sum).
        EXPECT_EQ(Premier(o.r), c.crossAttendu > 0.0 ? static_cast<long>(2 * w) : -1L) << c.fb;
        EXPECT_NEAR(Somme(o.r, 2 * w, 2 * w + 5), c.crossAttendu * 0.5, 1e-4) << c.fb;
        EXPECT_NEAR(Somme(o.l, 2 * w, 2 * w + 5), c.fb * 0.25, 1e-4) << c.fb;
    }
}

TEST_F(DelaiTest, FeedbackCappedAt099) {
    d.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(1.2f, 0.5f, 0.0f, 0.0f);
    Stabilise(d);
    const size_t w = 4411;
    const Rendu o = Joue(d, Impulsion(4 * w), Impulsion(4 * w));
    EXPECT_NEAR(Somme(o.l, 2 * w, 2 * w + 5) / Somme(o.l, w, w + 3), 0.5 * 0.99, 1e-4);
    EXPECT_NEAR(Somme(o.r, 2 * w, 2 * w + 5) / Somme(o.r, w, w + 3), 0.5 * 0.5, 1e-4);
}

// With no feedback and the wet scaled by it, nothing the lines hold is heard, yet they
// keep taking the input: an echo switched on later repeats what went in while it
// was off, as it does from a feedback too small to hear.
TEST_F(DelaiTest, AnEchoSwitchedOnRepeatsWhatWentInWhileItWasOff) {
    const size_t w = 4411;  // 100 ms
    Rendu sortie;
    for (const float avant : {0.0f, 1e-30f}) {
        SCOPED_TRACE(avant);
        CDelai e;
        ASSERT_EQ(e.Init(kFs, kTrame), 0);
        e.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        e.SetLevel(avant, avant, 0.0f, 0.0f);
        Stabilise(e);
        // The impulse goes in with the echo off; half a delay later it is switched on.
        std::vector<float> x = Impulsion(w / 2);
        const Rendu off = Joue(e, x, x, 1);
        EXPECT_EQ(Premier(off.l), -1);
        e.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
        x.assign(3 * w, 0.0f);
        const Rendu on = Joue(e, x, x, 1);
        if (avant == 0.0f) {
            sortie = on;
        } else {
            // The same echoes, to float rounding, from a loop that was never at 0.
            for (size_t i = 0; i < on.l.size(); ++i) {
                ASSERT_NEAR(on.l[i], sortie.l[i], 1e-7) << i;
                ASSERT_NEAR(on.r[i], sortie.r[i], 1e-7) << i;
            }
        }
        e.Fin();
    }
    // The first echo (0.5 a pass, scaled by a feedback gliding in for half a delay)
    // comes one delay after the impulse.
    const size_t debut = w - w / 2;
    EXPECT_EQ(Premier(sortie.l), static_cast<long>(debut));
    EXPECT_GT(Somme(sortie.l, debut, debut + 3), 0.1);
}

// Damping: unit gain at 0 Hz once set (0 passes the signal: echoes of 1 per
// unit), a double pole at x' that smears the echo, and never unstable.
TEST_F(DelaiTest, DampingFilter) {
    struct Cas {
        float x;
        double pole;
    };
    for (const Cas c :
         {Cas{0.0f, 0.0}, Cas{0.5f, 0.5}, Cas{0.9f, 0.88}, Cas{1.0f, 0.96}, Cas{3.0f, 0.96}, Cas{-1.0f, 0.0}}) {
        d.Init(kFs, kTrame);
        d.SetTemps(1000.0f, 1000.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        d.SetDamp(c.x);
        const size_t w = 44101;
        const Rendu o = Joue(d, Impulsion(2 * w), std::vector<float>(2 * w));
        ASSERT_EQ(Premier(o.l), static_cast<long>(w)) << c.x;
        // First sample: the spline's first weight on (1 - x')^2; whole echo: 1.
        const double c0 = (1.0 - c.pole) * (1.0 - c.pole);
        EXPECT_NEAR(o.l[w], Lecture(kFs, 1000.0f).w0() * c0, 1e-6) << c.x;
        EXPECT_NEAR(Somme(o.l, w, 2 * w), 1.0, 1e-4) << c.x;
        for (float v : o.l) ASSERT_LE(std::fabs(v), 1.0f) << c.x;
    }
}

// ---------------------------------------------------------------------------
// Modulation inputs

TEST_F(DelaiTest, TimeModulationScalesByCToTheMinus24M) {
    struct Cas {
        int mode;
        float m;
        bool callerBuffers;
    };
    for (const Cas c :
         {Cas{kModeControle, 0.5f, false}, Cas{kModeParEchantillon, 0.5f, false}, Cas{kModeControle, -0.25f, false},
          Cas{kModeParEchantillon, 0.0f, true}, Cas{kModeControle, 2.0f, false}}) {
        d.Init(kFs, kTrame);
        d.SetTemps(1000.0f, 1000.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        std::vector<float> valeur(kTrame, c.m);
        stEchangeAudio source{};
        EchangeAudio::InitEchange(&source, c.mode, valeur.data());
        std::vector<float> mod(kTrame, 0.5f);
        if (!c.callerBuffers) {
            for (int input : {0, 1}) {
                EXPECT_EQ(d.ConnectionEntree(input, &source, 7, kTypeConnectionBipolaire, 0), 0);
                d.AmountConnectionEntree(7, input, 0, 1.0f);
            }
        }
        // Settle and send the impulse with the caller's buffers (or none).
        float* mL = c.callerBuffers ? mod.data() : nullptr;
        const size_t settle = 3 * 44100, n = settle + 4 * 44100 + 10;
        std::vector<float> in(n), outL(n), outR(n);
        in[settle] = 1.0f;
        for (size_t s = 0; s < n; s += kTrame) {
            const int m = static_cast<int>(std::min<size_t>(kTrame, n - s));
            d.TraitementStereo(mL, mL, &in[s], &in[s], &outL[s], &outR[s], m, 0);
        }
        const double m = c.callerBuffers ? 0.5 : c.m;
        const double ms = std::min(10000.0, std::max(1.0, 1000.0 * std::pow(1.059463094, -24.0 * m)));
        const long p = Premier(outL, settle);
        ASSERT_GE(p, 0);
        // A control-rate source reaches the time through a float glide that stops a
        // few 1e-5 short of the source's value: up to about 1e-4 of the time.
        const Position q = Lecture(kFs, static_cast<float>(ms));
        const double tolerance = c.mode == kModeControle ? 2e-4 * q.i : 0.02;
        EXPECT_NEAR(Centre(outL, p, p + 3) - settle, q.i + q.f + 1.5, tolerance) << c.mode << " " << c.m;
        EXPECT_EQ(outL, outR);
    }
}

TEST_F(DelaiTest, OffsetMixAndFeedbackInputs) {
    std::vector<float> valeur(kTrame, -0.5f);
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, valeur.data());
    // Offset: 20 ms x c^12 = 40 ms more on the right.
    d.SetTemps(300.0f, 300.0f, 20.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.ConnectionEntree(CDelai::kEntreeOffset, &source, 3, 0, 0);
    d.AmountConnectionEntree(3, CDelai::kEntreeOffset, 0, 1.0f);
    auto [g, r] = CentresEcho(500.0);
    EXPECT_NEAR(g, 300.0 * 44.1 + 1.5, 0.01);
    EXPECT_NEAR(r, 340.0 * 44.1 + 1.5, 0.1);
    d.DeconnectionEntree(CDelai::kEntreeOffset, 3);
    std::tie(g, r) = CentresEcho(500.0);
    EXPECT_NEAR(r, 320.0 * 44.1 + 1.5, 0.01);

    // Feedback 0.2 + 0.3 = 0.5 (limited to 0..1); wet 1 - 0.5 keeps half the dry.
    d.Init(kFs, kTrame);
    d.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(0.2f, 0.2f, 0.0f, 0.0f);
    valeur.assign(kTrame, 0.3f);
    d.ConnectionEntree(CDelai::kEntreeFeedback, &source, 4, 0, 0);
    d.AmountConnectionEntree(4, CDelai::kEntreeFeedback, 0, 1.0f);
    std::vector<float> mix(kTrame, -0.5f);
    stEchangeAudio sourceMix{};
    EchangeAudio::InitEchange(&sourceMix, kModeParEchantillon, mix.data());
    d.ConnectionEntree(CDelai::kEntreeMix, &sourceMix, 5, 0, 0);
    d.AmountConnectionEntree(5, CDelai::kEntreeMix, 0, 1.0f);
    Stabilise(d);
    const size_t w = 4411;
    const Rendu o = Joue(d, Impulsion(3 * w), Impulsion(3 * w));
    EXPECT_NEAR(o.l[0], 0.5, 1e-4);
    EXPECT_NEAR(Somme(o.l, w, w + 3), 0.5 * 0.5, 1e-4);
    EXPECT_NEAR(Somme(o.l, 2 * w, 2 * w + 5) / Somme(o.l, w, w + 3), 0.5 * 0.5, 1e-4);
    // A mix pushed past 1 keeps the wet share at 1: no dry at all.
    mix.assign(kTrame, 3.0f);
    const Rendu p = Joue(d, Impulsion(4400), Impulsion(4400));
    EXPECT_GT(std::fabs(p.l[0]), 0.0f);  // gliding back up from 0.5
    Stabilise(d, 0.5f);
    const Rendu q = Joue(d, Impulsion(10), Impulsion(10));
    EXPECT_NEAR(q.l[0], 0.0f, 1e-4);
}

TEST_F(DelaiTest, PortsTakeInputsZeroToFourWith16Slots) {
    stEchangeAudio source{};
    float v[kTrame] = {};
    EchangeAudio::InitEchange(&source, kModeControle, v);
    for (int input = 0; input <= 4; ++input) {
        for (int k = 0; k < 15; ++k) EXPECT_EQ(d.ConnectionEntree(input, &source, k, 0, 0), 0);
        EXPECT_EQ(d.ConnectionEntree(input, &source, 15, 0, 0), 1) << "15 counted: the 16th finds the list full";
    }
    for (int input : {-1, 5, 19}) EXPECT_EQ(d.ConnectionEntree(input, &source, 1, 0, 0), 0);
    d.AmountConnectionEntree(1, 7, 0, 1.0f);  // unknown inputs are ignored
    d.DeconnectionEntree(9, 1);
}

// ---------------------------------------------------------------------------
// Capacity: the lines hold 10 s at the rate they run at.

// The longest delay at each rate, set up at that rate or (as a plug-in is: made at
// 44.1 kHz, then told the host's rate) at another and then changed: an impulse comes
// back 10 s later, the spline's one sample after a read time of whole samples.
TEST(DelaiCapacite, TenSecondsAtEveryRateUpTo192kHzWhereverTheLinesWereMade) {
    struct Cas {
        float init, fs;
    };
    for (const Cas c :
         {Cas{44100.0f, 44100.0f}, Cas{48000.0f, 48000.0f}, Cas{96000.0f, 96000.0f}, Cas{192000.0f, 192000.0f},
          Cas{44100.0f, 192000.0f}, Cas{192000.0f, 44100.0f}, Cas{44100.0f, 96000.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.init << " Hz then " << c.fs << " Hz");
        CDelai e;
        e.Init(c.init, kTrame);
        if (c.fs != c.init) e.ChgtFreq(c.fs);
        e.SetTemps(10000.0f, 10000.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        const long dix = std::lround(10.0 * c.fs);
        const size_t settle = static_cast<size_t>(3 * c.fs), n = settle + static_cast<size_t>(dix) + 1000;
        std::vector<float> in(n), outL(n), outR(n);
        in[settle] = 1.0f;
        for (size_t s = 0; s < n; s += kTrame) {
            const int m = static_cast<int>(std::min<size_t>(kTrame, n - s));
            e.TraitementStereo(nullptr, nullptr, &in[s], &in[s], &outL[s], &outR[s], m, 0);
        }
        EXPECT_EQ(Premier(outL, settle) - static_cast<long>(settle), dix + 1);
        EXPECT_EQ(Premier(outR, settle) - static_cast<long>(settle), dix + 1);
        e.Fin();
    }
}

// ---------------------------------------------------------------------------
// Restart: the old content reads as silence, without clearing 30 MB in one frame.

// Renders a delay that heard `avant` before a restart, then `apres`. The time
// moves after the restart (through the whole line) so that the reads sweep the
// old content.
std::vector<float> AvantApres(const std::vector<float>& avant, const std::vector<float>& apres, bool restart,
                              std::vector<float>* droite) {
    CDelai e;
    e.Init(kFs, kTrame);
    e.SetTemps(500.0f, 500.0f, 30.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    e.SetLevel(0.6f, 0.5f, 0.3f, 0.2f);
    Joue(e, avant, avant);
    if (restart) e.Restart();
    // Impulses right after the restart meet the boundary between new and old.
    e.SetTemps(9500.0f, 40.0f, -30.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    std::vector<float> r(apres);
    for (auto& x : r) x = -x;
    const Rendu o = Joue(e, apres, r, 1);
    e.Fin();
    if (droite != nullptr) *droite = o.r;
    return o.l;
}

TEST(DelaiRestart, OldContentReadsAsSilenceSampleForSample) {
    const size_t avant = 11 * 44100, apres = 23 * 44100;  // past a whole line length
    std::vector<float> bruit(avant);
    std::uint32_t x = 12345;
    for (auto& v : bruit) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
    }
    std::vector<float> suite(apres);
    suite[0] = 1.0f;
    suite[1] = -0.5f;
    suite[7] = 0.25f;
    for (size_t i = 300000; i < 300100; ++i) suite[i] = 0.1f;
    // The reference never heard anything before: its lines were silent all along (its
    // restart sets its glides where the other's sets them).
    std::vector<float> rA, rB;
    const std::vector<float> a = AvantApres(bruit, suite, true, &rA);
    const std::vector<float> b = AvantApres(std::vector<float>(avant), suite, true, &rB);
    size_t differents = 0;
    for (size_t i = 0; i < apres; ++i) differents += (a[i] != b[i]) + (rA[i] != rB[i]);
    EXPECT_EQ(differents, 0u);
    EXPECT_NE(Premier(a), -1);
    // Without the restart the old noise comes back.
    const std::vector<float> c = AvantApres(bruit, suite, false, nullptr);
    EXPECT_NE(c, AvantApres(std::vector<float>(avant), suite, false, nullptr));
}

// After a restart a line read and written a frame at a time (the frame's reads at once
// where they reach only samples written since, or only forgotten ones, which read as
// silence; the writes in a block) gives the reads of a line read and written sample by
// sample: across the boundary between forgotten and new content, with read times moving
// within each frame and growing from frame to frame. A block written first thing after the restart keeps the samples the reads
// that straddle the boundary take.
TEST(DelaiRestart, FramesReadAndWrittenAtOnceEqualTheSampleBySampleLine) {
    constexpr float kTaux = 1000.0f;  // a sample a millisecond
    CLigneDelai parEchantillon, parTrame, blocDabord;
    for (CLigneDelai* l : {&parEchantillon, &parTrame, &blocDabord}) ASSERT_EQ(l->Init(kTaux, 1000.0f), 1);
    std::uint32_t x = 777;
    const auto bruit = [&x] {
        x = x * 1664525u + 1013904223u;
        return static_cast<double>(x >> 8) / 8388608.0 - 1.0;
    };
    for (int k = 0; k < 1500; ++k) {
        const double v = bruit();
        for (CLigneDelai* l : {&parEchantillon, &parTrame, &blocDabord}) l->Ecrit(v);
    }
    for (CLigneDelai* l : {&parEchantillon, &parTrame, &blocDabord}) l->Oublie();
    int enBloc = 0, unParUn = 0, silencieuses = 0;
    for (int f = 0; f < 24; ++f) {
        float temps[kTrame];
        double entree[kTrame], attendu[kTrame], lus[kTrame];
        for (int j = 0; j < kTrame; ++j) {
            temps[j] = 45.5f + 9.0f * static_cast<float>(f) + 0.21f * static_cast<float>(j);
            entree[j] = bruit();
        }
        for (int j = 0; j < kTrame; ++j) {
            attendu[j] = parEchantillon.Lit(temps[j]);
            parEchantillon.Ecrit(entree[j]);
        }
        if (parTrame.LitAvantEcritures(temps, lus, kTrame)) {
            ++enBloc;
            if (std::all_of(lus, lus + kTrame, [](double v) { return v == 0.0; })) ++silencieuses;
            parTrame.EcritBloc(entree, kTrame);
        } else {
            ++unParUn;
            for (int j = 0; j < kTrame; ++j) {
                lus[j] = parTrame.Lit(temps[j]);
                parTrame.Ecrit(entree[j]);
            }
        }
        for (int j = 0; j < kTrame; ++j) EXPECT_NEAR(lus[j], attendu[j], 1e-15) << f << " " << j;
        if (f == 0) {
            blocDabord.EcritBloc(entree, kTrame);
            // Reads as the sample-by-sample line's after its frame: 43 and 44 straddle.
            for (const float t : {0.0f, 41.5f, 42.3f, 43.0f, 43.6f, 44.0f, 60.0f}) {
                EXPECT_EQ(blocDabord.Lit(t), parEchantillon.Lit(t)) << t;
            }
        }
    }
    EXPECT_GT(enBloc, 10);
    // The first frame reaches only forgotten samples, the second straddles the boundary.
    EXPECT_EQ(silencieuses, 1);
    EXPECT_EQ(unParUn, 1);
    for (CLigneDelai* l : {&parEchantillon, &parTrame, &blocDabord}) l->Fin();
}

TEST(DelaiRestart, SilentAfterRestartWithSilentInputAndKeepsItsSettings) {
    CDelai e;
    e.Init(kFs, kTrame);
    e.SetTemps(200.0f, 200.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    e.SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    const size_t n = 44100;
    std::vector<float> bruit(n, 0.7f);
    Joue(e, bruit, bruit);
    for (int k = 0; k < 3; ++k) {
        e.Restart();
        const Rendu o = Joue(e, std::vector<float>(n / 3), std::vector<float>(n / 3));
        EXPECT_EQ(Premier(o.l), -1);
        EXPECT_EQ(Premier(o.r), -1);
    }
    // Times and levels survive the restart: 200 ms, feedback 0.9.
    const size_t w = 8821;
    const Rendu o = Joue(e, Impulsion(3 * w), Impulsion(3 * w));
    EXPECT_EQ(Premier(o.l), static_cast<long>(w));
    EXPECT_NEAR(Somme(o.l, 2 * w, 2 * w + 5) / Somme(o.l, w, w + 3), 0.45, 1e-4);
    e.Fin();
}

// ---------------------------------------------------------------------------
// Roads and failures

TEST_F(DelaiTest, AbsentRightBuffersActAsSilenceAndSink) {
    CDelai e;
    e.Init(kFs, kTrame);
    for (CDelai* x : {&d, &e}) {
        x->SetTemps(50.0f, 50.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        x->SetLevel(0.8f, 0.8f, 0.0f, 0.0f);
    }
    std::vector<float> in(44 * 450), zero(in.size()), a(in.size()), b(in.size()), sink(in.size());
    in[0] = 1.0f;
    for (size_t s = 0; s < in.size(); s += kTrame) {
        d.TraitementStereo(nullptr, nullptr, &in[s], nullptr, &a[s], nullptr, kTrame, 1);
        e.TraitementStereo(nullptr, nullptr, &in[s], &zero[s], &b[s], &sink[s], kTrame, 1);
    }
    EXPECT_EQ(a, b);
    e.Fin();
}

TEST_F(DelaiTest, LongCallsRunInFramePieces) {
    CDelai e;
    e.Init(kFs, kTrame);
    for (CDelai* x : {&d, &e}) x->SetTemps(1.0f, 1.5f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    std::vector<float> in(100), a(100), b(100), ar(100), br(100);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.3f * i);
    d.TraitementStereo(nullptr, nullptr, in.data(), in.data(), a.data(), ar.data(), 100, 0);
    for (int s = 0; s < 100; s += kTrame) {
        e.TraitementStereo(nullptr, nullptr, &in[s], &in[s], &b[s], &br[s], std::min(kTrame, 100 - s), 0);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(ar, br);
    e.Fin();
}

TEST_F(DelaiTest, NaNInputDoesNotPoisonTheLine) {
    d.SetTemps(10.0f, 10.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    std::vector<float> in(44100);
    in[0] = std::numeric_limits<float>::quiet_NaN();
    in[1000] = 1.0f;
    const Rendu o = Joue(d, in, in);
    for (size_t i = 1; i < in.size(); ++i) ASSERT_TRUE(std::isfinite(o.l[i])) << i;
    EXPECT_NE(Premier(o.l, 1001), -1);
}

// Whatever one bad sample is (not a number, endless, absurdly large), it enters the
// loop as silence: through damping and cross-feedback the delay sounds, from the next
// sample on, exactly as with a 0 in its place.
// Two delays with every part of the loop at work: feedback, cross-feedback, damping
// and a mix.
struct PaireGarde {
    CDelai essai, temoin;
    PaireGarde() {
        for (CDelai* d : {&essai, &temoin}) {
            d->Init(kFs, kTrame);
            d->SetTemps(10.0f, 12.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
            d->SetLevel(0.6f, 0.6f, 0.3f, 0.3f);
            d->SetDamp(0.5f);
            d->SetDryWet(0.7f);
        }
    }
    ~PaireGarde() {
        essai.Fin();
        temoin.Fin();
    }
    static std::vector<float> Sinus(size_t n) {
        std::vector<float> in(n);
        for (size_t i = 0; i < n; ++i) in[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        return in;
    }
};

TEST(DelaiGarde, BadInputSamplesEnterTheLoopAsSilence) {
    for (float x : bad_values::kEchantillons) {
        SCOPED_TRACE(x);
        PaireGarde p;
        const std::vector<float> in = PaireGarde::Sinus(22050);
        std::vector<float> zero = in, bad = in;
        zero[500] = 0.0f;
        bad[500] = x;
        const Rendu o = Joue(p.essai, bad, bad);
        const Rendu attendu = Joue(p.temoin, zero, zero);
        for (size_t i = 501; i < in.size(); ++i) {
            ASSERT_EQ(o.l[i], attendu.l[i]) << i;
            ASSERT_EQ(o.r[i], attendu.r[i]) << i;
        }
    }
}

// Levels, damping and mix that are not numbers (or endless) are ignored: the delay goes
// on as if it never got them.
TEST(DelaiGarde, BadSettingsAreIgnored) {
    for (float x : bad_values::kNonFinis) {
        SCOPED_TRACE(x);
        PaireGarde p;
        p.essai.SetLevel(x, 0.5f, 0.0f, 0.0f);
        p.essai.SetLevel(0.5f, 0.5f, x, 0.0f);
        p.essai.SetDamp(x);
        p.essai.SetDryWet(x);
        const std::vector<float> in = PaireGarde::Sinus(8820);
        const Rendu o = Joue(p.essai, in, in);
        const Rendu attendu = Joue(p.temoin, in, in);
        EXPECT_EQ(o.l, attendu.l);
        EXPECT_EQ(o.r, attendu.r);
    }
}

// Restart: nothing is heard from before, so nothing glides from there. The read times
// and levels stand at their targets at once: an impulse right after it echoes at the time
// set last, at the feedback set last, where one without it still rides the read time's
// glide from the old time.
TEST_F(DelaiTest, RestartStartsTheGlidesAtTheirTargets) {
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restart" : "no restart");
        CDelai e;
        e.Init(kFs, kTrame);
        e.SetTemps(400.0f, 400.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        e.SetLevel(0.2f, 0.2f, 0.0f, 0.0f);
        Stabilise(e);
        e.SetTemps(100.0f, 100.0f, 25.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        e.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
        if (restart) e.Restart();
        const Rendu o = Joue(e, Impulsion(22050), Impulsion(22050));
        // The offset lengthens the right time.
        const long gauche = Premier(o.l), droite = Premier(o.r);
        if (restart) {
            EXPECT_NEAR(static_cast<double>(gauche), 100.0 * 44.1, 2.0);
            EXPECT_NEAR(static_cast<double>(droite), 125.0 * 44.1, 2.0);
        } else {
            EXPECT_GT(static_cast<double>(gauche), 100.0 * 44.1 + 50.0);
        }
        e.Fin();
    }
}

// Efface: the lines and the damping states back to rest, so silence in gives silence
// out at once; levels, times and mix stay.
TEST_F(DelaiTest, EffaceSilencesTheLinesAndTheDamping) {
    d.SetTemps(10.0f, 12.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    d.SetDamp(0.9f);
    Stabilise(d);
    Joue(d, std::vector<float>(4410, 0.5f), std::vector<float>(4410, -0.5f));
    d.Efface();
    const Rendu o = Joue(d, std::vector<float>(4410), std::vector<float>(4410));
    EXPECT_EQ(Premier(o.l), -1);
    EXPECT_EQ(Premier(o.r), -1);
    // The settings are kept: an impulse echoes at the set time.
    const Rendu echo = Joue(d, Impulsion(4410), Impulsion(4410));
    EXPECT_NEAR(static_cast<double>(Premier(echo.l)), 10.0 * 44.1, 2.0);
}

// Memory running out at any allocation of Init: the delay is uninitialised and
// writes silence on every road; a later Init brings it back.
TEST(DelaiEchec, RefusedAllocationLeavesTheDelaySilent) {
    for (int refus = 0; refus < 9; ++refus) {
        CDelai e;
        refuse_alloc::refuseFrom(refus);
        e.Init(kFs, kTrame);
        refuse_alloc::refuse(-1);
        EXPECT_EQ(e.Initialise(), 0) << refus;
        std::vector<float> in(200, 0.5f), l(200, 9.0f), r(200, 9.0f);
        e.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
        e.Restart();
        e.ChgtFreq(48000.0f);
        e.TraitementStereo(nullptr, nullptr, in.data(), in.data(), l.data(), r.data(), 200, 0);
        e.TraitementMonoStereo(nullptr, nullptr, in.data(), l.data() + 100, r.data() + 100, 100);
        EXPECT_EQ(l, std::vector<float>(200, 0.0f)) << refus;
        EXPECT_EQ(r, std::vector<float>(200, 0.0f)) << refus;
        std::fill(l.begin(), l.end(), 9.0f);
        e.TraitementMono(nullptr, in.data(), l.data(), 200);
        EXPECT_EQ(l, std::vector<float>(200, 0.0f)) << refus;
        e.Init(kFs, kTrame);
        EXPECT_EQ(e.Initialise(), 1);
        e.Fin();
        e.Fin();  // twice is harmless
    }
}

// ---------------------------------------------------------------------------
// Mono roads (no caller in this plug-in)

TEST_F(DelaiTest, MonoRoadsFeedTheLinesWithoutDamping) {
    d.SetTemps(100.0f, 200.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
    d.SetDryWet(0.75f);
    {
        std::vector<float> z(3 * 44100), a(z.size()), b(z.size());
        d.TraitementMonoStereo(nullptr, nullptr, z.data(), a.data(), b.data(), static_cast<long>(z.size()));
    }
    const size_t n = 30000;
    std::vector<float> in = Impulsion(n), l(n), r(n);
    d.TraitementMonoStereo(nullptr, nullptr, in.data(), l.data(), r.data(), static_cast<long>(n));
    EXPECT_NEAR(l[0], 0.25f, 1e-4);  // the dry share
    // No damping: the line holds the impulse itself, read back as 0.5, 0.5.
    EXPECT_EQ(Premier(l, 1), 4411);
    EXPECT_NEAR(Somme(l, 4411, 4414), 0.75 * 1.0, 1e-4);
    EXPECT_NEAR(Somme(l, 8822, 8827), 0.75 * 0.5, 1e-4);
    EXPECT_EQ(Premier(r, 1), 8821);

    d.Init(kFs, kTrame);
    d.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
    {
        std::vector<float> z(3 * 44100), a(z.size());
        d.TraitementMono(nullptr, z.data(), a.data(), static_cast<long>(z.size()));
    }
    std::vector<float> m(n);
    d.TraitementMono(nullptr, in.data(), m.data(), static_cast<long>(n));
    EXPECT_EQ(m[0], 0.0f);  // no dry part
    EXPECT_EQ(Premier(m), 4411);
    EXPECT_NEAR(Somme(m, 4411, 4414), 1.0, 1e-4);
    EXPECT_NEAR(Somme(m, 8822, 8827), 0.5, 1e-4);
}

}  // namespace

// ---------------------------------------------------------------------------
// Silence: whether the lines give back anything heard, and forgetting at sleep.

// The first time (in seconds, to a frame) from the start of `n` seconds of silence at
// which the delay counts as silent, or -1.
double PremierSilence(CDelai& d, double secondes) {
    const size_t n = static_cast<size_t>(secondes * kFs);
    std::vector<float> zero(kTrame), o(kTrame);
    for (size_t s = 0; s < n; s += kTrame) {
        if (d.Silencieux()) return static_cast<double>(s) / kFs;
        d.TraitementStereo(nullptr, nullptr, zero.data(), zero.data(), o.data(), o.data(), kTrame, 0);
    }
    return -1.0;
}

// An impulse through a 100 ms echo whose passes each take 12 dB off (feedback 0.5 and
// the loop's 0.5): the echoes fall under -140 dBFS after a dozen passes, and the lines
// count as silent once a reach of the reads has passed since. With the time modulated,
// the reads may reach the whole line: silent only once 10 s were. A new line is silent.
TEST(DelaiSilence, SilentOnceTheEchoesHaveDiedOverTheReadsReach) {
    struct Cas {
        bool module;
        double auPlusTot, auPlusTard;
    };
    for (const Cas c : {Cas{false, 0.9, 1.6}, Cas{true, 10.0, 11.8}}) {
        SCOPED_TRACE(c.module ? "time modulated" : "fixed time");
        CDelai d;
        d.Init(kFs, kTrame);
        EXPECT_TRUE(d.Silencieux());
        d.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        d.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
        stEchangeAudio source{};
        float v[kTrame] = {};
        EchangeAudio::InitEchange(&source, kModeControle, v);
        if (c.module) {
            ASSERT_EQ(d.ConnectionEntree(CDelai::kEntreeTempsL, &source, 1, 0, 0), 0);
            d.AmountConnectionEntree(1, CDelai::kEntreeTempsL, 0, 0.0f);
        }
        Stabilise(d, 2.0f);
        std::vector<float> impulsion(kTrame);
        impulsion[0] = 1.0f;
        Joue(d, impulsion, impulsion);
        EXPECT_FALSE(d.Silencieux());
        const double t = PremierSilence(d, 13.0);
        EXPECT_GE(t, c.auPlusTot);
        EXPECT_LE(t, c.auPlusTard);
        d.Fin();
    }
}

// At sleep the delay forgets what lies beyond the reads' reach: a time lengthened to 10 s
// afterwards sweeps over a burst heard a second before without finding it, where a delay
// that did not sleep finds it again.
TEST(DelaiSilence, SleepForgetsWhatLiesBeyondTheReach) {
    for (const bool endort : {false, true}) {
        SCOPED_TRACE(endort ? "asleep" : "awake");
        CDelai d;
        d.Init(kFs, kTrame);
        d.SetTemps(100.0f, 100.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        Stabilise(d, 1.0f);
        const std::vector<float> salve(static_cast<size_t>(0.3 * kFs), 0.5f);
        Joue(d, salve, salve);
        ASSERT_GT(PremierSilence(d, 1.0), 0.0);
        if (endort) d.Endort();
        d.SetTemps(10000.0f, 10000.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        const size_t n = static_cast<size_t>(3 * kFs);
        const Rendu o = Joue(d, std::vector<float>(n), std::vector<float>(n));
        double crete = 0;
        for (size_t i = 0; i < n; ++i) crete = std::max(crete, static_cast<double>(std::fabs(o.l[i])));
        if (endort) {
            EXPECT_EQ(crete, 0.0);
        } else {
            EXPECT_GT(crete, 0.01);
        }
        d.Fin();
    }
}

// Asleep, the levels' and read times' glides go on as in a delay that ran through the
// silence: with the time, mix and feedback modulated, the sources holding still over many
// frames, stepped to a new value once a frame, moving within frames or jumping inside one;
// once woken by an impulse, the delay that slept sounds as the one kept awake, within the
// rounding of glides taken a frame at a time (a float glide stops short of its target by
// up to a few 1e-5, where a frame's steps at once reach it).
TEST(DelaiSilence, ASleepingDelaysGlidesAreThoseOfADelayKeptAwake) {
    struct Delai {
        CDelai d;
        std::vector<float> o;
    } delais[2];
    std::vector<float> temps(kTrame), melange(kTrame), retour(kTrame);
    stEchangeAudio sourceTemps{}, sourceMix{}, sourceRetour{};
    EchangeAudio::InitEchange(&sourceTemps, kModeControle, temps.data());
    EchangeAudio::InitEchange(&sourceMix, kModeParEchantillon, melange.data());
    EchangeAudio::InitEchange(&sourceRetour, kModeParEchantillon, retour.data());
    for (Delai& x : delais) {
        x.d.Init(kFs, kTrame);
        x.d.SetTemps(250.0f, 180.0f, 0.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        x.d.SetLevel(0.4f, 0.4f, 0.1f, 0.1f);
        x.d.SetDryWet(0.5f);
        ASSERT_EQ(x.d.ConnectionEntree(CDelai::kEntreeTempsL, &sourceTemps, 1, 0, 0), 0);
        x.d.AmountConnectionEntree(1, CDelai::kEntreeTempsL, 0, 0.5f);
        ASSERT_EQ(x.d.ConnectionEntree(CDelai::kEntreeMix, &sourceMix, 2, 0, 0), 0);
        x.d.AmountConnectionEntree(2, CDelai::kEntreeMix, 0, 0.6f);
        ASSERT_EQ(x.d.ConnectionEntree(CDelai::kEntreeFeedback, &sourceRetour, 3, 0, 0), 0);
        x.d.AmountConnectionEntree(3, CDelai::kEntreeFeedback, 0, 0.5f);
    }
    delais[1].d.Endort();
    const std::vector<float> zeros(kTrame, 0.0f);
    std::vector<float> o(kTrame);
    const auto trameEveillee = [&](CDelai& d, const float* in, float* out) {
        d.DebutTrameStereo(nullptr, nullptr);
        d.MorceauStereo(in, in, out, out, 0, kTrame, 1);
        d.FinTrameStereo();
    };
    // Twelve seconds in phases of three: the sources hold, step once a frame, move within
    // every frame, or hold and jump inside a frame every half second (as a window opens;
    // the glides settle between jumps). The sleep ends with the frame of such a jump, its
    // glides under way.
    constexpr int kDemi = 22050;  // not a whole number of frames
    const int trames = 23 * kDemi / kTrame + 1;
    for (int f = 0; f < trames; ++f) {
        const int phase = f * kTrame / (3 * static_cast<int>(kFs));
        for (int i = 0; i < kTrame; ++i) {
            const int k = f * kTrame + i;
            const float t = static_cast<float>(k) / kFs;
            const bool haut = (k / kDemi) % 2 != 0;
            temps[i] = 0.1f;
            switch (phase) {
                case 0:  // still
                    melange[i] = 0.2f;
                    retour[i] = 0.5f;
                    break;
                case 1:  // a step each frame
                    temps[i] = 0.2f * std::sin(0.05f * static_cast<float>(f));
                    melange[i] = -0.2f;
                    retour[i] = 0.3f + 0.1f * std::sin(0.03f * static_cast<float>(f));
                    break;
                case 2:  // moving within the frame
                    melange[i] = 0.3f * std::sin(6.0f * t);
                    retour[i] = 0.2f * std::sin(11.0f * t);
                    break;
                default:  // held, with a jump inside a frame
                    melange[i] = haut ? 0.3f : 0.0f;
                    retour[i] = haut ? 0.6f : 0.1f;
                    break;
            }
        }
        trameEveillee(delais[0].d, zeros.data(), o.data());
        delais[1].d.TrameMuette();
    }
    // Woken by an impulse, both then play two seconds on the last phase's modulation.
    for (Delai& x : delais) {
        std::vector<float> in(kTrame, 0.0f);
        in[0] = 1.0f;
        for (int f = 0; f < static_cast<int>(2.0f * kFs) / kTrame; ++f) {
            trameEveillee(x.d, f == 0 ? in.data() : zeros.data(), o.data());
            x.o.insert(x.o.end(), o.begin(), o.end());
        }
    }
    double crete = 0.0, ecart = 0.0;
    for (size_t i = 0; i < delais[0].o.size(); ++i) {
        crete = std::max(crete, static_cast<double>(std::fabs(delais[0].o[i])));
        ecart = std::max(ecart, std::fabs(static_cast<double>(delais[0].o[i]) - delais[1].o[i]));
    }
    std::printf("the delay that slept within %.1e of the one kept awake\n", ecart);
    EXPECT_LT(ecart, 1e-4);
    EXPECT_GT(crete, 0.01);  // the echoes sound
    for (Delai& x : delais) x.d.Fin();
}
