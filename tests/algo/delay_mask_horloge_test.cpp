// The tempo-managed delay's bar clock, measured on what it publishes frame by
// frame: lengths and tempo sources (host, fixed, tap, detection), transport and
// its restarts, beats, locator windows (normal and toggle) to the sample over a
// minute, the gate ramp with level gating, the idle's questions and the numbers
// it ignores.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Communs/Delay/DelayMask.h"
#include "Communs/Synthese/src/FenetreLocator.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
constexpr double kBeat120 = 22050.0;  // samples per beat at 120 BPM
constexpr double kBar120 = 88200.0;   // one 4/4 bar at 120 BPM

class Horloge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(d.Init(kFs, kTrame, nullptr, nullptr), 0);
        ASSERT_EQ(d.Initialise(), 1);
        for (int s = CDelaiTempo::kSortieTriggLocator; s <= CDelaiTempo::kSortieLevelLocator; ++s) {
            sortie[s - CDelaiTempo::kSortieTriggLocator] = d.GetStructureEchangeSortie(s)->buffer;
        }
        in.assign(kTrame, 0.0f);
        inR.assign(kTrame, 0.0f);
    }
    void TearDown() override { d.Fin(); }

    float* Trigg() { return sortie[0]; }
    float* Gate() { return sortie[1]; }
    float* Beat() { return sortie[2]; }
    float* Level() { return sortie[3]; }

    // One frame of n samples as the engine runs it; the level output is first set to
    // -1 so that the samples inside no window show.
    void Trame(int n = kTrame) {
        d.ReInitTrigg();
        for (int i = 0; i < kTrame; ++i) Level()[i] = -1.0f;
        d.TraitementStereo(in.data(), inR.data(), outL, outR, n);
    }
    // count samples in whole frames and a remainder.
    void Avance(long count) {
        for (; count >= kTrame; count -= kTrame) Trame();
        if (count > 0) Trame(static_cast<int>(count));
    }
    // The engine's host-time start: 120 BPM, transport playing from the bar start.
    void Joue120() {
        d.SetTempoDAW(120.0, 0.0);
        d.StartStop(1, 0.0);
    }

    CDelaiTempo d;
    float* sortie[4] = {};
    std::vector<float> in, inR;
    float outL[kTrame] = {}, outR[kTrame] = {};
};

// ---------------------------------------------------------------------------
// Lengths and tempo

TEST_F(Horloge, LengthsFollowTempoAndMaskAndBadShapesCountAsOneFourFourBar) {
    struct Cas {
        double beats;
        int bars;
        double bpm;
        double beat, mask;
    };
    const Cas cas[] = {
        {4, 1, 120.0, kBeat120, kBar120},             // beat fs/2, mask 2 fs
        {3, 2, 120.0, kBeat120, 6 * kBeat120},        // 3/4, two bars
        {3.5, 2, 120.0, kBeat120, 7 * kBeat120},      // 7/8, two bars
        {0.5, 1, 120.0, kBeat120, 0.5 * kBeat120},    // 1/8
        {4, 1, 60.0, 44100.0, 4 * 44100.0},           // half the tempo, twice the length
        {0, 1, 120.0, kBeat120, kBar120},             // a bar of no beat counts as 4/4
        {-3, 0, 120.0, kBeat120, kBar120},            // and no bar as one
        {NAN, 1, 120.0, kBeat120, kBar120},           // and a bar that is no number
        {1e12, 4, 120.0, kBeat120, 4e12 * kBeat120},  // a bar beyond any count of beats
        {7, -1, 140.0, 44100.0 * 60 / 140, 7 * 44100.0 * 60 / 140},
    };
    for (const Cas& c : cas) {
        d.SetMask(0, c.beats, c.bars);
        d.SetTempoInterne(c.bpm);
        EXPECT_DOUBLE_EQ(d.Horloge().SamplesPerBeat(), c.beat) << c.beats << "/" << c.bars;
        EXPECT_DOUBLE_EQ(d.Horloge().LongueurMasque(), c.mask) << c.beats << "/" << c.bars;
    }
}

// A fresh clock has the lengths of 120 BPM (not none, which would wrap and tick at every
// sample), though no tempo was given; stopped at 0, it ticks once.
TEST_F(Horloge, AFreshClockHasTheLengthsOf120BpmAndTicksOnceStopped) {
    EXPECT_DOUBLE_EQ(d.Horloge().SamplesPerBeat(), kBeat120);
    EXPECT_DOUBLE_EQ(d.Horloge().LongueurMasque(), kBar120);
    EXPECT_EQ(d.GetCurrentTempo(), 120.0f);
    EXPECT_EQ(d.Horloge().TempoLocked(), 0);
    int ticks = 0;
    for (int s = 0; s < 1000; ++s) {
        Trame(1);
        ticks += Beat()[0] == 1.0f;
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(d.Horloge().Position(), 0.0);
    EXPECT_EQ(d.GetTempsCourant(), 0.0f);
}

TEST_F(Horloge, TempiOfZeroOrBelowAreIgnoredAndAFixedOneFallsBackTo120) {
    d.SetMask(0, 4, 1);
    d.SetTempoDAW(90.0, 0.0);
    for (double bad : {0.0, -40.0, std::nan(""), static_cast<double>(INFINITY)}) {
        d.SetTempoDAW(bad, 0.0);
        d.SetTempoInterne(bad);
        EXPECT_EQ(d.GetCurrentTempo(), 90.0f) << bad;
        EXPECT_DOUBLE_EQ(d.Horloge().LongueurMasque(), 4 * 44100.0 * 60 / 90) << bad;
    }
    // Fixed tempo: the source selected applies it; a bad one is 120 BPM, not the last.
    d.SetTypeTempo(CDelaiTempo::kTempoFixe);
    d.SetTempoFix(100.0f);
    EXPECT_EQ(d.GetCurrentTempo(), 100.0f);
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        d.SetTempoFix(100.0f);
        d.SetTempoFix(bad);
        EXPECT_EQ(d.GetCurrentTempo(), 120.0f) << bad;
        EXPECT_DOUBLE_EQ(d.Horloge().LongueurMasque(), kBar120) << bad;
    }
    // The host's tempo is kept while another source runs, and applied when it is chosen again.
    d.SetTempoDAW(150.0, 0.0);
    EXPECT_EQ(d.GetCurrentTempo(), 120.0f);
    d.SetTypeTempo(CDelaiTempo::kTempoHote);
    EXPECT_EQ(d.GetCurrentTempo(), 150.0f);
    // Switching to tap keeps the tempo, still read until the first tap.
    d.SetTypeTempo(CDelaiTempo::kTempoTap);
    EXPECT_EQ(d.GetCurrentTempo(), 150.0f);
    // Types outside 13..16 are ignored.
    d.SetTypeTempo(12);
    d.SetTypeTempo(17);
    EXPECT_EQ(d.Horloge().TypeTempo(), CDelaiTempo::kTempoTap);
}

// Taps half a second apart, the first ten seconds after the last one: the fourth
// tap is accepted but its mean holds the long first interval (about 20.9 BPM), the
// fifth is rejected (more than 40 BPM away), the ninth locks 120 BPM.
TEST_F(Horloge, TapScenario) {
    d.SetTypeTempo(CDelaiTempo::kTempoTap);
    constexpr long kDemi = 22050;
    Avance(10 * 44100);
    const float attendu[] = {-1.0f, -1.0f, -1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, 120.0f};
    long dejaAvance = 0;
    for (int tap = 1; tap <= 9; ++tap) {
        if (tap > 1) Avance(kDemi - dejaAvance);
        dejaAvance = 0;
        d.TapTempo();
        if (tap == 4) {
            const double moyen = (10.0 * 44100 + 3 * kDemi) / 4.0;
            EXPECT_NEAR(d.GetCurrentTempo(), 44100.0 * 60 / moyen, 1e-3);
            EXPECT_NEAR(d.GetCurrentTempo(), 20.87, 0.01);
            // Every accepted tap restarts the clock at 0 at the next frame.
            Trame();
            EXPECT_EQ(d.Horloge().Running(), 1);
            EXPECT_DOUBLE_EQ(d.Horloge().Position(), kTrame);
            dejaAvance = kTrame;
            continue;
        }
        EXPECT_FLOAT_EQ(d.GetCurrentTempo(), attendu[tap - 1]) << "tap " << tap;
    }
    EXPECT_DOUBLE_EQ(d.Horloge().SamplesPerBeat(), kBeat120);
    // Taps with another source selected are not even recorded.
    d.SetTypeTempo(CDelaiTempo::kTempoHote);
    d.TapTempo();
    d.SetTypeTempo(CDelaiTempo::kTempoTap);
    EXPECT_EQ(d.GetCurrentTempo(), 120.0f);
}

// Detection from the trigger input (6): steady triggers at 120 BPM (measured at frame
// resolution) lock the tempo and build confidence 4 a trigger; one stray trigger of
// a confirmed series costs 1, 3 or 4 by how far it lies, and one more as it starts
// the count of four again (the clock both plug-ins share), and keeps the tempo.
TEST_F(Horloge, DetectionConfidenceAndStrayTriggers) {
    struct Cas {
        long interval;  // samples after the last steady trigger
        int perte;
    };
    const Cas cas[] = {{44100, 3}, {11025, 4}, {35280, 1}};  // 60, 240 and 75 BPM
    for (const Cas& c : cas) {
        CDelaiTempo e;
        e.Init(kFs, kTrame, nullptr, nullptr);
        float trigg[kTrame] = {};
        stEchangeAudio source{};
        EchangeAudio::InitEchange(&source, kModeControle, trigg);
        e.ConnectionEntree(CDelaiTempo::kEntreeTrigg, &source, 1, kTypeConnectionTrigg, 0);
        // No amount reaches the trigger input: it reads the raw sum.
        e.AmountConnectionEntree(1, CDelaiTempo::kEntreeTrigg, 0, 0.0f);
        e.SetTypeTempo(CDelaiTempo::kTempoDetection);
        float bufL[kTrame] = {}, oL[kTrame], oR[kTrame];
        long t = 0;
        auto jusqua = [&](long fin) {
            // Frames up to the one holding sample `fin`, its trigger read at that frame's start.
            while (t + kTrame <= fin) {
                e.TraitementStereo(bufL, nullptr, oL, oR, kTrame);
                t += kTrame;
            }
            trigg[0] = 1.0f;
            e.TraitementStereo(bufL, nullptr, oL, oR, kTrame);
            t += kTrame;
            trigg[0] = 0.0f;
        };
        long prochain = 1000;
        for (int k = 0; k < 8; ++k, prochain += 22050) jusqua(prochain);
        // Three to start the series; the fourth confirms a mean that holds the first
        // (short) interval, +1; each of the four later ones +4.
        ASSERT_EQ(e.Horloge().DetectConfidence(), 17);
        const float tempo = e.GetCurrentTempo();
        EXPECT_NEAR(tempo, 120.0f, 0.3f);
        jusqua(prochain - 22050 + c.interval);
        EXPECT_EQ(e.Horloge().DetectConfidence(), 17 - c.perte - 1) << c.interval;
        EXPECT_EQ(e.GetCurrentTempo(), tempo) << c.interval;
        e.Fin();
    }
}

// ---------------------------------------------------------------------------
// Transport, beats and the idle's questions

TEST_F(Horloge, RestartAtTwoAndAHalfBeatsTicksThreeTimesThenOnTheBeat) {
    Joue120();
    Avance(5000);
    d.StartStop(0, 0.0);
    Avance(3000);
    d.StartStop(1, 2.5);
    std::vector<int> ticks;
    for (int s = 0; s < 30000; ++s) {
        Trame(1);
        if (s == 0) {
            EXPECT_DOUBLE_EQ(d.Horloge().Position(), 2.5 * kBeat120 + 1);
        }
        if (Beat()[0] == 1.0f) ticks.push_back(s);
    }
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 0);
    EXPECT_EQ(ticks[1], 1);
    EXPECT_EQ(ticks[2], 2);
    // Position 3 beats: 0.5 beat - 1 sample after the restart.
    EXPECT_EQ(ticks[3], static_cast<int>(0.5 * kBeat120) - 1);
}

TEST_F(Horloge, BeatTicksOnEveryBeatAndTheTickReadsTwiceThenNot) {
    Joue120();
    std::vector<long> ticks;
    for (long f = 0; f < static_cast<long>(2 * kBar120) / kTrame; ++f) {
        Trame();
        if (Beat()[0] == 1.0f) ticks.push_back(f);
    }
    // Eight beats in two bars; the frame holding each beat start ticks, the downbeat included.
    ASSERT_EQ(ticks.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ticks[k], static_cast<long>((k * kBeat120 - 1) / kTrame)) << k;
    EXPECT_EQ(d.GetDebutBar(), 1);
    EXPECT_EQ(d.GetDebutBar(), 1);
    EXPECT_EQ(d.GetDebutBar(), 0);
}

// A bar of 7/8 (three and a half beats): a tick on each of its quarter notes, the last
// half a beat before the next bar's downbeat, which ticks again; none more.
TEST_F(Horloge, AnOddBarTicksOnItsQuarterNotesAndItsDownbeats) {
    d.SetMask(0, 3.5, 1);
    Joue120();
    std::vector<long> ticks;
    for (long f = 0; f < static_cast<long>(7 * kBeat120) / kTrame; ++f) {
        Trame();
        if (Beat()[0] == 1.0f) ticks.push_back(f);
    }
    const std::vector<double> temps = {0, 1, 2, 3, 3.5, 4.5, 5.5, 6.5};
    ASSERT_EQ(ticks.size(), temps.size());
    for (std::size_t k = 0; k < temps.size(); ++k) {
        EXPECT_EQ(ticks[k], static_cast<long>((temps[k] * kBeat120 - 1) / kTrame)) << temps[k];
    }
}

TEST_F(Horloge, TempsCourantFollowsTheTransportReportAndIsMinusOneWhileStopped) {
    // Before any report it reads the position.
    EXPECT_EQ(d.GetTempsCourant(), 0.0f);
    Joue120();
    Avance(22050);
    EXPECT_FLOAT_EQ(d.GetTempsCourant(), 22050.0f / 88200.0f);
    d.StartStop(0, 0.0);
    EXPECT_EQ(d.GetTempsCourant(), -1.0f);
    // Started by hand, the transport still stopped: -1.
    d.ManualStartStop(0, 0.0, 0);
    Avance(100);
    EXPECT_EQ(d.Horloge().Running(), 1);
    EXPECT_EQ(d.GetTempsCourant(), -1.0f);
    // The delay's restart forgets the report: the position shows again.
    d.Restart();
    EXPECT_GE(d.GetTempsCourant(), 0.0f);
}

TEST_F(Horloge, ManualStartAndStopAtTheNextFrame) {
    d.SetTempoInterne(120.0);
    d.ManualStartStop(0, 1.0, 100);
    EXPECT_EQ(d.Horloge().Running(), 0);
    Trame();
    EXPECT_EQ(d.Horloge().Running(), 1);
    EXPECT_DOUBLE_EQ(d.Horloge().Position(), 100 + kBeat120 + kTrame);
    d.ManualStartStop(1, 0.0, 0);
    Trame();
    EXPECT_EQ(d.Horloge().Running(), 0);
    const double p = d.Horloge().Position();
    Avance(1000);
    EXPECT_DOUBLE_EQ(d.Horloge().Position(), p);
    // A stop and a start in the same frame leave it running.
    d.ManualStartStop(1, 0.0, 0);
    d.ManualStartStop(0, 0.0, 0);
    Trame();
    EXPECT_EQ(d.Horloge().Running(), 1);
}

// The host's position: a start inside a bar starts in phase, and a jump while playing
// (a locate, a loop) takes the clock to the host's phase at once, with the next beat
// announced on time.
TEST_F(Horloge, HostPositionStartsInPhaseAndJumpsAtOnce) {
    d.SetLocator(0, 1, 0.5f, 0.75f, 0.4f);
    d.SetTempoDAW(120.0, 0.0);
    // The effect reports a start 1.5 beats into a bar: minus 2.5 beats to the next bar.
    d.StartStop(1, -2.5);
    d.CaleSurHote(1.5, true);
    Trame();
    EXPECT_DOUBLE_EQ(d.Horloge().Position(), 1.5 * kBeat120 + kTrame);
    // Played on: the host at 5.25 beats (1.25 beats into the second bar) jumps back to 0.5.
    Avance(static_cast<long>(3.75 * kBeat120) - kTrame);
    d.CaleSurHote(5.25, false);
    Trame();
    EXPECT_NEAR(d.Horloge().Position(), 1.25 * kBeat120 + kTrame, 1.0);
    d.CaleSurHote(0.5, false);
    std::vector<long> ticks;
    long inside = -1;
    for (long s = 0; s < static_cast<long>(kBeat120) * 2; ++s) {
        if (s == 0) {
            EXPECT_DOUBLE_EQ(d.Horloge().Position(), 0.5 * kBeat120);
        }
        Trame(1);
        if (Beat()[0] == 1.0f) ticks.push_back(s);
        if (inside < 0 && Level()[0] == 0.4f) inside = s;
    }
    // The next beat at 1 beat, not a burst for the beats skipped back over.
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], static_cast<long>(0.5 * kBeat120) - 1);
    EXPECT_EQ(inside, static_cast<long>(1.5 * kBeat120) - 1);
    // Rounding in the host's position moves nothing.
    const double p = d.Horloge().Position();
    d.CaleSurHote((p + 0.5) / kBeat120, false);
    EXPECT_DOUBLE_EQ(d.Horloge().Position(), p);
}

// ---------------------------------------------------------------------------
// Windows and the gate

// One locator over the first quarter of a 120 BPM bar: its window holds the clock over
// mask positions 0..22049 of every 88200 samples, for a minute, without drift. The
// clock's first sample after the start is at position 1, so sample k stands at k + 1.
TEST_F(Horloge, WindowOverTheFirstQuarterOfEveryBarForAMinute) {
    d.SetLocator(0, 1, 0.0f, 0.25f, 0.7f);
    d.SetAttackReleaseLocator(0.0f, 0.0f);
    Joue120();
    long faux = 0, ouverts = 0, triggers = 0;
    const long total = 60L * 44100 / kTrame * kTrame;  // whole frames: 59.9996 s
    for (long s = 0; s < total; s += kTrame) {
        Trame();
        if (Trigg()[0] == 1.0f) ++triggers;
        for (int i = 0; i < kTrame; ++i) {
            const long k = s + i;
            const bool attendu = (k + 1) % static_cast<long>(kBar120) < 22050;
            const bool dedans = Level()[i] == 0.7f;
            faux += attendu != dedans;
            ouverts += dedans;
        }
        // The gate gain at the frame's end is the window's state at its last sample.
        EXPECT_EQ(d.GainGate(), (s + kTrame) % static_cast<long>(kBar120) < 22050 ? 1.0f : 0.0f) << s;
    }
    EXPECT_EQ(faux, 0);
    // 30 windows of 22050 samples (the first one sample short, as the clock starts at
    // 1), one trigger each; the clock where 2 645 984 samples take it.
    EXPECT_EQ(ouverts, 30 * 22050 - 1);
    EXPECT_EQ(triggers, 30);
    EXPECT_DOUBLE_EQ(d.Horloge().Position(), std::fmod(static_cast<double>(total), kBar120));
}

TEST_F(Horloge, ToggleWindowsRunToTheNextLocatorsStartWhetherOnOrNot) {
    d.SetTempoInterne(120.0);
    d.SetMask(1, 4, 1);
    d.SetLocator(0, 1, 0.0f, 0.25f, 0.3f);
    d.SetLocator(1, 1, 0.5f, 0.75f, 0.6f);
    d.SetLocator(2, 0, 0.9f, 0.95f, 0.9f);
    d.ManualStartStop(0, 0.0, 0);
    struct Cas {
        double fraction;
        float level;  // -1: no window
    };
    const Cas cas[] = {{0.1, -1}, {0.3, 0.3f}, {0.49, 0.3f}, {0.6, -1}, {0.8, 0.6f}, {0.92, -1}};
    std::vector<float> vu(static_cast<size_t>(kBar120));
    for (long s = 0; s < static_cast<long>(kBar120); s += kTrame) {
        Trame();
        for (int i = 0; i < kTrame && s + i < static_cast<long>(kBar120); ++i) vu[s + i] = Level()[i];
    }
    for (const Cas& c : cas) {
        // Sample k at position k + 1.
        EXPECT_EQ(vu[static_cast<size_t>(c.fraction * kBar120) - 1], c.level) << c.fraction;
    }
    // With no locator on, toggle mode keeps the gate open.
    CDelaiTempo e;
    e.Init(kFs, kTrame, nullptr, nullptr);
    e.SetMask(1, 4, 1);
    e.SetAttackReleaseLocator(0.0f, 0.0f);
    float z[kTrame] = {}, oL[kTrame], oR[kTrame];
    e.TraitementStereo(z, z, oL, oR, kTrame);
    EXPECT_EQ(e.GainGate(), 1.0f);
    e.Fin();
}

TEST_F(Horloge, MaskOffOpensTheGateWhileTheOutputsStillFollowTheWindows) {
    d.SetLocator(0, 1, 0.5f, 0.75f, 0.5f);
    d.SetAttackReleaseLocator(5.0f, 10.0f);
    Joue120();
    // The gate starts open (gain 1) and falls with the release outside the window.
    Avance(44100 / 10);
    EXPECT_NEAR(d.GainGate(), std::exp(-10.0), 1e-5);
    d.MaskOnOff(0, 0);
    // The float gain stops within 7e-6 of 1 (the attack's last steps round away).
    Avance(44100 / 10);
    EXPECT_NEAR(d.GainGate(), 1.0f, 1e-5f);
    Avance(static_cast<long>(kBar120 / 2) - 2 * 4410 + 2 * kTrame);
    EXPECT_EQ(Gate()[0], 1.0f);
    EXPECT_EQ(Level()[0], 0.5f);
    Avance(static_cast<long>(kBar120 / 4));
    EXPECT_EQ(Gate()[0], 0.0f);
    EXPECT_NEAR(d.GainGate(), 1.0f, 1e-5f);
}

// Level gating: a locator of level 0.3 opens only for a detector level above 0.7, then
// stays open until its window ends, whatever the level does.
TEST_F(Horloge, LevelGatingOpensAboveOneMinusTheLevelAndHoldsToTheWindowsEnd) {
    d.SetLocator(0, 1, 0.0f, 0.5f, 0.3f);
    d.SetAttackReleaseLocator(0.0f, 0.0f);
    d.MaskOnOff(1, 1);
    Joue120();
    auto niveau = [this](float l, float r) {
        for (int i = 0; i < kTrame; ++i) {
            in[i] = l;
            inR[i] = r;
        }
    };
    niveau(0.69f, 0.69f);
    Avance(10000);
    EXPECT_EQ(d.GainGate(), 0.0f);
    // The detector is the mean of both sides' magnitudes.
    niveau(0.9f, -0.6f);
    Avance(kTrame);
    EXPECT_EQ(d.GainGate(), 1.0f);
    niveau(0.0f, 0.0f);
    Avance(20000);
    EXPECT_EQ(d.GainGate(), 1.0f);
    Avance(static_cast<long>(kBar120 / 2) - 30000 - kTrame + 100);
    EXPECT_EQ(d.GainGate(), 0.0f);
    // Next bar, silence: stays shut.
    Avance(static_cast<long>(kBar120 / 2) + 1000);
    EXPECT_EQ(d.GainGate(), 0.0f);
}

TEST_F(Horloge, GateRampTimes) {
    d.SetLocator(0, 1, 0.0f, 0.5f, 0.5f);
    d.SetAttackReleaseLocator(10.0f, 20.0f);
    Joue120();
    // Closed first: the gain starts at 1 outside... inside the window from sample 0 here.
    Avance(441);  // 10 ms into the window, from 1
    EXPECT_NEAR(d.GainGate(), 1.0f, 1e-6f);
    Avance(static_cast<long>(kBar120 / 2) - 441 - 1);
    // The window ended at the last sample: release of 20 ms, one step.
    Avance(882);
    EXPECT_NEAR(d.GainGate(), std::exp(-1.0), 0.01);
    Avance(static_cast<long>(kBar120 / 2) - 882 + 441);
    EXPECT_NEAR(d.GainGate(), 1.0 - std::exp(-1.0), 0.01);
}

// ---------------------------------------------------------------------------
// Numbers out of range

TEST_F(Horloge, OutOfRangeLocatorInputAndOutputNumbersAreIgnored) {
    d.SetLocator(0, 1, 0.0f, 1.0f, 0.25f);
    for (int bad : {-1, 16, 1000}) d.SetLocator(bad, 1, 0.0f, 1.0f, 0.75f);
    Joue120();
    Trame();
    for (int i = 0; i < kTrame; ++i) EXPECT_EQ(Level()[i], 0.25f);
    float x[kTrame] = {};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, x);
    for (int bad : {-1, 9, 12}) {
        EXPECT_EQ(d.ConnectionEntree(bad, &source, 1, 0, 0), 0) << bad;
        d.AmountConnectionEntree(1, bad, 0, 0.5f);
        d.DeconnectionEntree(bad, 1);
    }
    for (int bad : {-1, 0, 8, 13}) EXPECT_EQ(d.GetStructureEchangeSortie(bad), nullptr) << bad;
    d.LibereStructureEchangeSortie(13);
    // A full list: seven counted, the eighth written uncounted and reported.
    for (int k = 0; k < 7; ++k) EXPECT_EQ(d.ConnectionEntree(2, &source, 10 + k, 0, 0), 0) << k;
    EXPECT_EQ(d.ConnectionEntree(2, &source, 20, 0, 0), 1);
}

// A frame finds once which windows hold it whole or not at all: wherever that answer is
// given for a span of positions, every position in it (in quarter samples) is inside the
// window, or every one outside, in normal and toggle mode, over the mask and before it (a
// quantised start waiting), for a window over the mask's end, one that ends before it
// starts, one never programmed (before the mask) and one whose bounds are not numbers;
// and it is given for most frames.
TEST(FenetresTrame, AWindowFoundHoldingAFrameHoldsEachOfItsPositions) {
    constexpr double L = 8800.0;
    constexpr int n = 5;
    const double nan = std::nan("");
    const double debuts[n] = {0.0, 2200.5, 7000.0, -100.0, -L};
    const double fins[n] = {1000.25, 1500.0, 8000.0, 600.0, -L};
    const double debutsNaN[n] = {0.0, nan, 7000.0, -100.0, -L};
    for (const double* d : {debuts, debutsNaN}) {
        for (int invert : {0, 1}) {
            for (int j = 0; j < n; ++j) {
                int constantes = 0, trames = 0;
                for (double p = -L - 50.25; p < L; p += 11.0, ++trames) {
                    const double lo = p - 1.0, hi = p + kTrame + 1.0;
                    if (!FenetreLocator::Constant(d, fins, n, j, lo, hi, L, invert)) continue;
                    ++constantes;
                    const bool ouvert = FenetreLocator::Ouvert(d, fins, n, j, p, L, invert);
                    for (double q = lo; q <= hi; q += 0.25) {
                        ASSERT_EQ(FenetreLocator::Ouvert(d, fins, n, j, q, L, invert), ouvert)
                            << "locator " << j << " invert " << invert << " frame at " << p << " position " << q;
                    }
                }
                // Toggle windows run from a locator's end to the next one's start.
                const bool bornesNaN = d == debutsNaN && j == (invert != 0 ? 0 : 1);
                if (bornesNaN) {
                    EXPECT_EQ(constantes, 0) << j << " " << invert;
                } else {
                    EXPECT_GT(constantes, trames * 9 / 10) << j << " " << invert;
                }
            }
        }
    }
}

}  // namespace
