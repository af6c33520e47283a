// Envelope: stage order, stage lengths against the followers' closed forms,
// trigger and gate thresholds, gate, loop and cycle modes, modulation readings
// and floors, idle outputs and the life cycle.
#include "Communs/Synthese/src/V110/Enveloppe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

constexpr float kFs = 44100.0f;
constexpr int kTrame = 44;
// Samples per millisecond exactly as a float product gives it.
const double kSpm = static_cast<double>(0.001f * kFs);

// A control output that the test drives: only its first float is read.
struct Source {
    float buf[kTrame] = {};
    stEchangeAudio rec{kTypeEchangeAudio, kModeControle, buf, 0, 1.0f, 1.0f};
    Source() = default;
    Source(const Source&) = delete;
    void Set(float v) { buf[0] = v; }
};

// The step of a stage of ms milliseconds, as the envelope stores it.
double Coef(double ms) { return static_cast<float>(1.0 - std::exp(-1.0 / (ms * static_cast<float>(kSpm)))); }

// Two cascaded one-pole followers both starting at x0 and aiming at T, with
// steps a1 then a2: the second follower after k samples, in closed form.
double Cascade(double x0, double T, double a1, double a2, int k) {
    const double r1 = 1.0 - a1;
    const double r2 = 1.0 - a2;
    if (std::fabs(r1 - r2) < 1e-15) return T + (x0 - T) * (std::pow(r2, k) + k * a2 * std::pow(r1, k));
    return T + (x0 - T) * (std::pow(r2, k) + a2 * r1 * (std::pow(r1, k) - std::pow(r2, k)) / (r1 - r2));
}

// First k at which the cascade crosses the level (upward or downward).
int Franchit(double x0, double T, double a1, double a2, double level, bool up) {
    for (int k = 1; k < 10000000; ++k) {
        const double y = Cascade(x0, T, a1, a2, k);
        if (up ? y > level : y < level) return k;
    }
    return -1;
}

// Attack from 0 to peak P: one-pole (first follower passes) or two-pole.
int Attaque(double ms, int curve, double P = 1.0) {
    const double c = Coef(ms);
    return curve == 1 ? Franchit(0.0, 1.4 * P, c, 0.75 * c, P - 0.001, true)
                      : Franchit(0.0, 1.4 * P, 1.0, c, P - 0.001, true);
}
// Decay from the peak toward 0.8 L, ending below L + 0.001.
int Decay(double ms, double L, int curve, double from = 1.0) {
    const double c = Coef(ms);
    return Franchit(from, 0.8 * L, c, curve == 1 ? 0.75 * c : 1.0, L + 0.001, false);
}
// One-pole release from L toward -0.2, ending below 0.001.
int Release(double ms, double L) { return Franchit(L, -0.2, Coef(ms), 1.0, 0.001, false); }

int Echantillons(double ms) { return static_cast<int>(ms * kSpm); }

struct Pas {
    int stage;
    float v;
};
using Trace = std::vector<Pas>;

// The stages in order of appearance, repeats folded.
std::vector<int> Sequence(const Trace& t) {
    std::vector<int> s;
    for (const Pas& p : t) {
        if (s.empty() || s.back() != p.stage) s.push_back(p.stage);
    }
    return s;
}

std::array<int, 11> Durees(const Trace& t) {
    std::array<int, 11> d{};
    for (const Pas& p : t) ++d[static_cast<std::size_t>(p.stage)];
    return d;
}

float Max(const Trace& t) {
    float m = -1e9f;
    for (const Pas& p : t) m = std::max(m, p.v);
    return m;
}

float PlusGrandSaut(const Trace& t) {
    float m = 0.0f;
    for (std::size_t i = 1; i < t.size(); ++i) m = std::max(m, std::fabs(t[i].v - t[i - 1].v));
    return m;
}

template <class Env>
class EnveloppeFixture {
public:
    EnveloppeFixture() {
        env.Init(kFs, kTrame);
        out22 = env.GetStructureEchangeSortie(22)->buffer;
    }
    ~EnveloppeFixture() { env.Fin(); }

    void BrancheTrigger() { env.ConnectionTrigg(19, &trig.rec, 100); }
    void BrancheGate() { env.ConnectionTrigg(20, &gate.rec, 200); }
    // Connects a fresh control source to a modulation input with its amount.
    void Module(int input, float v, float amount, int type = kTypeConnectionBipolaire) {
        Source& s = mods[nMods];
        s.Set(v);
        env.ConnectionEntree(input, &s.rec, 300 + nMods, type, 0);
        env.AmountConnectionEntree(300 + nMods, input, 0, amount);
        ++nMods;
    }

    // One frame of one sample: the stage the frame ends in and the value.
    Pas Un() {
        const int s = env.TraitementTrame(1);
        return {s, out22[0]};
    }
    // n one-sample frames; the trigger is high for the first `pulse` of them.
    Trace Rend(int n, int pulse = 0) {
        Trace t;
        for (int i = 0; i < n; ++i) {
            trig.Set(i < pulse ? 1.0f : 0.0f);
            t.push_back(Un());
        }
        trig.Set(0.0f);
        return t;
    }
    // Runs until the stage is reached (or the limit), the reaching frame included.
    Trace Jusqua(int stage, int limit = 2000000) {
        Trace t;
        while (static_cast<int>(t.size()) < limit) {
            t.push_back(Un());
            if (t.back().stage == stage) break;
        }
        return t;
    }
    // One trigger pulse, then on until idle.
    Trace Note() {
        Trace t = Rend(1, 1);
        Trace r = Jusqua(CEnveloppe::kEtatFin);
        t.insert(t.end(), r.begin(), r.end());
        return t;
    }

    Env env;
    const float* out22 = nullptr;
    Source trig, gate;
    Source mods[8];
    int nMods = 0;
};

class Enveloppe : public ::testing::Test, public EnveloppeFixture<CEnveloppe> {};

// ---------------------------------------------------------------------------
// Stages

TEST_F(Enveloppe, TriggerWithoutGateRunsDelayAttackDecayThenReleasesToZero) {
    env.SetOrdre(0, 1, 1, 0, 0);
    env.TempsAttaque(5.0f);
    env.TempsDecay(20.0f);
    env.NiveauSustain(0.5f);
    env.TempsRelease(30.0f);
    env.TempsDelay(2.0f, 0.0, 0.0f, 0);
    BrancheTrigger();
    const Trace t = Note();
    // The one sample of sustain is the decay's end handing over to the release.
    EXPECT_EQ(Sequence(t), (std::vector<int>{10, 0, 1, 3, 4, 5}));
    EXPECT_EQ(Durees(t)[3], 1);
    // The attack's last sample lands on the peak itself.
    EXPECT_EQ(Max(t), 1.0f);
    EXPECT_EQ(t.back().v, 0.0f);
    // No click anywhere: every step of the curve is small.
    EXPECT_LT(PlusGrandSaut(t), 0.01f);
    // It stays idle at 0.
    const Trace repos = Rend(500);
    for (const Pas& p : repos) {
        ASSERT_EQ(p.stage, 5);
        ASSERT_EQ(p.v, 0.0f);
    }
    EXPECT_EQ(env.SortieEtatInterne(), 5);
}

struct CasTemps {
    float attack, decay, sustain, release, delay;
    int attackCurve, decayCurve;
};
void PrintTo(const CasTemps& c, std::ostream* os) {
    *os << "A" << c.attack << "/" << c.attackCurve << " D" << c.decay << "/" << c.decayCurve << " S" << c.sustain
        << " R" << c.release << " delay" << c.delay;
}

class EnveloppeTemps : public ::testing::TestWithParam<CasTemps>, public EnveloppeFixture<CEnveloppe> {};

TEST_P(EnveloppeTemps, StageLengthsFollowTheFollowersAt44k1) {
    const CasTemps c = GetParam();
    env.SetOrdre(c.attackCurve, c.decayCurve, 0, 0, 0);
    env.TempsAttaque(c.attack);
    env.TempsDecay(c.decay);
    env.NiveauSustain(c.sustain);
    env.TempsRelease(c.release);
    env.TempsDelay(c.delay, 0.0, 0.0f, 0);
    BrancheTrigger();
    const auto d = Durees(Note());
    // The note-on frame from rest (stage 7) hands over to the delay.
    EXPECT_EQ(d[10], Echantillons(c.delay) + 1);
    EXPECT_NEAR(d[0], Attaque(c.attack, c.attackCurve), 1);
    EXPECT_NEAR(d[1], Decay(c.decay, c.sustain, c.decayCurve), 1);
    EXPECT_NEAR(d[4], Release(c.release, c.sustain), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnveloppeTemps,
                         ::testing::Values(CasTemps{5, 20, 0.5f, 30, 3, 0, 0}, CasTemps{50, 200, 0.2f, 300, 0, 0, 1},
                                           CasTemps{1, 1, 0.8f, 10, 10, 1, 1}, CasTemps{20, 5, 0.0f, 10, 0.5f, 1, 0},
                                           CasTemps{0.001f, 0.1f, 0.3f, 15, 0, 0, 0}));

TEST_F(Enveloppe, TimeSettersRaiseToTheirFloors) {
    env.SetOrdre(0, 0, 0, 0, 0);
    env.TempsAttaque(-3.0f);  // 0.001 ms
    env.TempsDecay(0.0f);     // 0.1 ms
    env.TempsRelease(1.0f);   // 10 ms
    env.NiveauSustain(0.5f);
    BrancheTrigger();
    const auto d = Durees(Note());
    EXPECT_EQ(d[0], Attaque(0.001, 0));
    EXPECT_NEAR(d[1], Decay(0.1, 0.5, 0), 1);
    EXPECT_NEAR(d[4], Release(10.0, 0.5), 1);
}

TEST_F(Enveloppe, SustainZeroDecaysToZeroAndTheReleaseEndsAtOnce) {
    env.SetOrdre(0, 1, 1, 0, 0);
    env.TempsDecay(5.0f);
    env.NiveauSustain(0.0f);
    BrancheTrigger();
    const Trace t = Note();
    const auto d = Durees(t);
    EXPECT_NEAR(d[1], Decay(5.0, 0.0, 1), 1);
    EXPECT_EQ(d[4], 1);
    EXPECT_EQ(t.back().v, 0.0f);
}

TEST_F(Enveloppe, HoldKeepsThePeakAndASlopeLevelInsertsTheSlope) {
    env.SetOrdre(0, 0, 0, 0, 0);
    env.TempsOn(1.0f);
    env.NiveauSlop(0.5f);
    env.TempsSlop(5.0f);
    env.NiveauSustain(0.2f);
    env.TempsDecay(10.0f);
    BrancheTrigger();
    const Trace t = Note();
    EXPECT_EQ(Sequence(t), (std::vector<int>{10, 0, 9, 2, 1, 3, 4, 5}));
    const auto d = Durees(t);
    EXPECT_EQ(d[9], Echantillons(1.0));
    // The slope leaves the peak toward S = 0.5 and ends just above it; the
    // decay then goes on from there.
    EXPECT_NEAR(d[2], Franchit(1.0, 0.5, Coef(5.0), 1.0, 0.501, false), 1);
    EXPECT_NEAR(d[1], Decay(10.0, 0.2, 0, 0.501), 2);
    for (const Pas& p : t) {
        if (p.stage == 9) {
            ASSERT_EQ(p.v, 1.0f);
        }
    }
}

TEST_F(Enveloppe, NegativeHoldAndDelayTimesCountAsZero) {
    env.TempsOn(-3.0f);
    env.TempsDelay(-5.0f, 0.0, 0.0f, 0);
    BrancheTrigger();
    const auto d = Durees(Note());
    EXPECT_EQ(d[9], 0);
    EXPECT_EQ(d[10], 1);
}

struct CasDelay {
    float ms;
    double factor;
    float bpm;
    int sync;
    double attendu;
};
void PrintTo(const CasDelay& c, std::ostream* os) {
    *os << c.ms << "ms x" << c.factor << " at " << c.bpm << " sync" << c.sync;
}

class EnveloppeDelay : public ::testing::TestWithParam<CasDelay>, public EnveloppeFixture<CEnveloppe> {};

TEST_P(EnveloppeDelay, DelayFollowsTheBeatOrTheTime) {
    const CasDelay c = GetParam();
    env.TempsDelay(c.ms, c.factor, c.bpm, c.sync);
    BrancheTrigger();
    Rend(1, 1);
    const Trace t = Jusqua(CEnveloppe::kEtatAttaque);
    EXPECT_EQ(static_cast<int>(t.size()), Echantillons(c.attendu) + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnveloppeDelay,
                         ::testing::Values(CasDelay{7.0f, 2.0, 120.0f, 1, 1000.0},
                                           CasDelay{7.0f, -2.0, 120.0f, 1, 250.0},
                                           CasDelay{30.0f, -2.0, 120.0f, 0, 30.0}, CasDelay{30.0f, 2.0, 0.0f, 1, 30.0},
                                           CasDelay{0.0f, 0.5, -120.0f, 1, 0.0}));

// ---------------------------------------------------------------------------
// Triggers and gates

TEST_F(Enveloppe, GateAloneStartsAbove04AndReleasesBelow01) {
    env.SetOrdre(0, 1, 1, 0, 0);
    env.NiveauSustain(0.5f);
    BrancheGate();
    struct Etape {
        float gate;
        int stage;  // where the envelope stands after a while
    };
    // Between the thresholds nothing changes, in either direction; both are strict.
    const Etape etapes[] = {{0.4f, 6},   {0.3f, 6},  {0.41f, 3}, {0.25f, 3}, {0.1f, 3},
                            {0.099f, 5}, {0.35f, 5}, {0.4f, 5},  {0.9f, 3}};
    for (const Etape& e : etapes) {
        gate.Set(e.gate);
        const Trace t = Rend(20000);
        EXPECT_EQ(t.back().stage, e.stage) << "gate " << e.gate;
    }
    // The sustain holds at L.
    EXPECT_NEAR(out22[0], 0.5f, 1e-4f);
}

TEST_F(Enveloppe, TriggerThresholdIsStrictlyAbove04) {
    BrancheTrigger();
    trig.Set(0.4f);
    Un();
    EXPECT_EQ(Rend(100).back().stage, 6);
    trig.Set(0.4001f);
    Un();
    trig.Set(0.0f);
    EXPECT_NE(Un().stage, 6);
}

TEST_F(Enveloppe, TriggerWithHeldGateSustainsUntilTheGateFalls) {
    env.SetOrdre(0, 1, 1, 0, 0);
    env.NiveauSustain(0.6f);
    BrancheTrigger();
    BrancheGate();
    gate.Set(1.0f);
    Rend(1, 1);
    Trace t = Rend(30000);
    EXPECT_EQ(t.back().stage, 3);
    EXPECT_NEAR(t.back().v, 0.6f, 1e-4f);
    gate.Set(0.2f);  // between the thresholds: still held
    EXPECT_EQ(Rend(5000).back().stage, 3);
    gate.Set(0.05f);
    t = Jusqua(CEnveloppe::kEtatFin, 100000);
    EXPECT_EQ(t.back().stage, 5);
    EXPECT_EQ(t.back().v, 0.0f);
}

TEST_F(Enveloppe, TriggerWithGateNotAbove04RunsWithoutSustain) {
    env.NiveauSustain(0.6f);
    BrancheTrigger();
    BrancheGate();
    gate.Set(0.3f);
    const auto d = Durees(Note());
    EXPECT_EQ(d[3], 1);
}

TEST_F(Enveloppe, NoteOnDuringReleaseRestartsFromTheCurrentValue) {
    env.SetOrdre(0, 1, 1, 0, 0);
    env.NiveauSustain(0.7f);
    env.TempsAttaque(10.0f);
    env.TempsRelease(200.0f);
    env.TempsDelay(3.0f, 0.0, 0.0f, 0);
    BrancheGate();
    gate.Set(1.0f);
    Rend(20000);
    gate.Set(0.0f);
    Trace t = Rend(6000);
    ASSERT_EQ(t.back().stage, 4);
    const float avant = t.back().v;
    ASSERT_GT(avant, 0.05f);
    ASSERT_LT(avant, 0.65f);
    gate.Set(1.0f);
    t = Rend(Echantillons(3.0));
    // The delay holds where the release was, with no jump, then attacks upward.
    for (const Pas& p : t) {
        ASSERT_EQ(p.stage, 10);
        ASSERT_NEAR(p.v, avant, 1e-6f);
    }
    t = Jusqua(CEnveloppe::kEtatDecay);
    EXPECT_LT(PlusGrandSaut(t), 0.01f);
    EXPECT_EQ(Max(t), 1.0f);
}

TEST_F(Enveloppe, NoteOnFromRestPassesOneFrameInStage7) {
    BrancheTrigger();
    env.TempsDelay(1.0f, 0.0, 0.0f, 0);
    trig.Set(1.0f);
    // A whole frame: the note-on frame from rest writes the first follower and
    // leaves the delay to the next frame.
    EXPECT_EQ(env.TraitementTrame(kTrame), 10);
    for (int i = 0; i < kTrame; ++i) EXPECT_EQ(out22[i], 0.0f);
    trig.Set(0.0f);
    // The 44-sample delay then takes one more frame, ending with the attack.
    EXPECT_EQ(env.TraitementTrame(kTrame), 10);
    EXPECT_EQ(env.TraitementTrame(1), 0);
}

TEST_F(Enveloppe, RemovingTheGateConnectionReleases) {
    env.NiveauSustain(0.5f);
    BrancheGate();
    gate.Set(1.0f);
    ASSERT_EQ(Rend(20000).back().stage, 3);
    env.DeconnectionTrigg(20, 200);
    EXPECT_EQ(Un().stage, 4);
}

// ---------------------------------------------------------------------------
// Loop and cycle

// Sample indices where an attack starts.
std::vector<int> Attaques(const Trace& t) {
    std::vector<int> a;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i].stage == 0 && t[i - 1].stage != 0) a.push_back(static_cast<int>(i));
    }
    return a;
}

TEST_F(Enveloppe, LoopRepeatsWhileTheGateHoldsAndStopsWhenItFalls) {
    env.SetOrdre(0, 0, 0, 0, 1);
    env.TempsAttaque(2.0f);
    env.TempsDecay(5.0f);
    env.NiveauSustain(0.5f);
    env.TempsRelease(10.0f);
    env.TempsDelay(1.0f, 0.0, 0.0f, 0);
    BrancheGate();
    gate.Set(1.0f);
    const Trace t = Rend(20000);
    const auto a = Attaques(t);
    ASSERT_GE(a.size(), 4u);
    // Every period is the same: attack, decay, one sample of sustain, release
    // and the delay again.
    const int periode = Attaque(2.0, 0) + Decay(5.0, 0.5, 0) + Release(10.0, 0.5) + Echantillons(1.0) + 2;
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_NEAR(a[i] - a[i - 1], periode, 2);
    gate.Set(0.05f);
    Jusqua(CEnveloppe::kEtatFin, 100000);
    const Trace apres = Rend(20000);
    EXPECT_TRUE(Attaques(apres).empty());
    EXPECT_EQ(apres.back().stage, 5);
    EXPECT_EQ(apres.back().v, 0.0f);
}

TEST_F(Enveloppe, CycleModeWaitsThenStartsAgainAfterATriggerWithoutGate) {
    env.SetOrdre(0, 0, 0, 1, 1);
    env.TempsAttaque(1.0f);
    env.TempsDecay(2.0f);
    env.NiveauSustain(0.5f);
    env.TempsRelease(10.0f);
    env.TempsOff(2.0f);
    BrancheTrigger();
    const Trace t = Rend(20000, 1);
    const auto a = Attaques(t);
    ASSERT_GE(a.size(), 3u);
    // Each loop-wait lasts the off time: the entering frame plus offSamples.
    int attente = 0;
    for (std::size_t i = a[1]; i < static_cast<std::size_t>(a[2]); ++i) attente += t[i].stage == 8;
    EXPECT_EQ(attente, Echantillons(2.0) + 1);
    // The sustain is skipped: one sample at each decay's end.
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i].stage == 3) {
            ASSERT_EQ(t[i + 1].stage, 4);
        }
    }
}

TEST_F(Enveloppe, CycleModeGateFallEndsTheCycleAfterTheLoopWait) {
    env.SetOrdre(0, 0, 0, 1, 1);
    env.NiveauSustain(0.5f);
    env.TempsRelease(10.0f);
    env.TempsOff(1.0f);
    BrancheTrigger();
    BrancheGate();
    gate.Set(1.0f);
    Trace t = Rend(5000, 1);
    ASSERT_GE(Attaques(t).size(), 2u);
    // The fall does not release: the current cycle runs on to its loop wait.
    Jusqua(CEnveloppe::kEtatAttaque);
    gate.Set(0.0f);
    t = Jusqua(CEnveloppe::kEtatFin, 100000);
    EXPECT_EQ(Sequence(t), (std::vector<int>{0, 1, 3, 4, 8, 5}));
}

TEST_F(Enveloppe, CycleWithoutLoopGoesIdleAfterOneWaitSample) {
    env.SetOrdre(0, 0, 0, 1, 0);
    env.TempsOff(5.0f);
    BrancheTrigger();
    const Trace t = Note();
    EXPECT_EQ(Durees(t)[8], 1);
}

// ---------------------------------------------------------------------------
// Modulation

struct CasModTemps {
    int input;
    float amount;  // the source is at 1.0
    double effMs;  // time the stage should then take
};
void PrintTo(const CasModTemps& c, std::ostream* os) { *os << "input" << c.input << " amount" << c.amount; }

class EnveloppeModTemps : public ::testing::TestWithParam<CasModTemps>, public EnveloppeFixture<CEnveloppe> {};

TEST_P(EnveloppeModTemps, TimeInputsStretchBy2Pow8sWithFloors) {
    const CasModTemps c = GetParam();
    env.SetOrdre(0, 0, 0, 0, 0);
    env.TempsAttaque(10.0f);
    env.TempsDecay(100.0f);
    env.TempsRelease(100.0f);
    env.NiveauSustain(0.5f);
    Module(c.input, 1.0f, c.amount);
    BrancheTrigger();
    const auto d = Durees(Note());
    switch (c.input) {
        case 12:
            EXPECT_NEAR(d[0], Attaque(c.effMs, 0), 1);
            break;
        case 13:
            EXPECT_NEAR(d[1], Decay(c.effMs, 0.5, 0), 1);
            break;
        case 14:
            EXPECT_NEAR(d[4], Release(c.effMs, 0.5), 1);
            break;
        default:
            FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnveloppeModTemps,
                         ::testing::Values(CasModTemps{12, 0.125f, 20.0}, CasModTemps{12, -0.125f, 5.0},
                                           CasModTemps{12, -2.0f, 0.1}, CasModTemps{13, 0.125f, 200.0},
                                           CasModTemps{13, -2.0f, 0.3}, CasModTemps{14, -0.25f, 25.0},
                                           CasModTemps{14, -2.0f, 0.3}, CasModTemps{12, 0.0f, 10.0}));

TEST_F(Enveloppe, ReleaseOffUsesTheShort10msReleaseWhateverItsInput) {
    env.SetOrdre(0, 0, 0, 0, 0);
    env.TempsRelease(500.0f);
    env.NiveauSustain(0.5f);
    env.ReleaseOn(0);
    Module(14, 1.0f, 0.5f);
    BrancheTrigger();
    EXPECT_NEAR(Durees(Note())[4], Release(10.0, 0.5), 1);
}

TEST_F(Enveloppe, HoldAndLoopWaitInputsAddSecondsAndStopAtZero) {
    env.SetOrdre(0, 0, 0, 1, 1);
    env.TempsOn(1.0f);
    env.TempsOff(1.0f);
    Module(16, 1.0f, 0.002f);  // + 2 ms
    Module(17, 1.0f, 0.004f);  // + 4 ms
    BrancheTrigger();
    BrancheGate();
    gate.Set(1.0f);
    Rend(1, 1);
    // Run one whole cycle from attack to attack.
    Jusqua(CEnveloppe::kEtatAttaque);
    Trace t = Jusqua(CEnveloppe::kEtatAttenteBoucle);
    Trace r = Jusqua(CEnveloppe::kEtatAttaque);
    t.insert(t.end(), r.begin(), r.end());
    EXPECT_EQ(Durees(t)[9], Echantillons(3.0));
    EXPECT_EQ(Durees(t)[8], Echantillons(5.0) + 1);
    // Far below zero: no hold, and a loop wait of no samples.
    env.AmountConnectionEntree(300, 16, 0, -0.5f);
    env.AmountConnectionEntree(301, 17, 0, -0.5f);
    t = Jusqua(CEnveloppe::kEtatAttenteBoucle);
    r = Jusqua(CEnveloppe::kEtatAttaque);
    t.insert(t.end(), r.begin(), r.end());
    EXPECT_EQ(Durees(t)[9], 0);
    EXPECT_EQ(Durees(t)[8], 1);
}

TEST_F(Enveloppe, LevelInputsScaleAndNeverGoNegative) {
    env.SetOrdre(0, 0, 0, 0, 0);
    env.NiveauSustain(0.8f);
    BrancheGate();
    Module(11, 1.0f, 0.5f);
    gate.Set(1.0f);
    Rend(20000);
    EXPECT_NEAR(out22[0], 0.4f, 1e-4f);
    // A negative product holds the sustain at 0.
    env.AmountConnectionEntree(300, 11, 0, -0.5f);
    Rend(20000);
    EXPECT_EQ(out22[0], 0.0f);
}

TEST_F(Enveloppe, AttackLevelIsTakenAtNoteOn) {
    env.SetOrdre(0, 0, 0, 0, 0);
    env.TempsOn(10.0f);
    Module(15, 1.0f, 0.5f);
    BrancheTrigger();
    Rend(1, 1);
    env.AmountConnectionEntree(300, 15, 0, 1.0f);  // too late for this note
    const Trace t = Jusqua(CEnveloppe::kEtatFin);
    // The attack ends on the peak, and the hold keeps it.
    EXPECT_EQ(Max(t), 0.5f);
    EXPECT_EQ(Durees(t)[9], Echantillons(10.0));
    EXPECT_EQ(Max(Note()), 1.0f);
    // A negative product is no level at all, never a negative peak.
    env.AmountConnectionEntree(300, 15, 0, -1.0f);
    for (const Pas& p : Note()) {
        ASSERT_EQ(p.v, 0.0f);
    }
}

TEST_F(Enveloppe, ReleaseDuringAOnePoleAttackLeavesFromTheCurrentValue) {
    // The one-pole attack runs its first follower at the target; a one-pole
    // release must start from the output, not from there.
    env.SetOrdre(0, 0, 0, 0, 0);
    env.TempsAttaque(50.0f);
    env.TempsRelease(50.0f);
    BrancheGate();
    gate.Set(1.0f);
    Trace t = Rend(600);
    ASSERT_EQ(t.back().stage, 0);
    gate.Set(0.0f);
    const Trace r = Jusqua(CEnveloppe::kEtatFin);
    t.insert(t.end(), r.begin(), r.end());
    EXPECT_LT(PlusGrandSaut(t), 0.01f);
    EXPECT_LT(r.front().v, t[599].v);
}

TEST_F(Enveloppe, OutputAmountReadsUnipolarSourcesAdditively) {
    stEchangeAudio* o23 = env.GetStructureEchangeSortie(23);
    stEchangeAudio* o24 = env.GetStructureEchangeSortie(24);
    stEchangeAudio* o25 = env.GetStructureEchangeSortie(25);
    env.SetOutLevel(0.8f);
    env.NiveauSustain(0.5f);
    env.TempsRelease(100.0f);
    BrancheGate();
    gate.Set(1.0f);
    Rend(20000);
    gate.Set(0.0f);  // releasing: a moving curve
    struct Cas {
        float v, amount;
        int type;
        float m;
    };
    const Cas cas[] = {{1.0f, -0.5f, kTypeConnectionUnipolaire, 0.5f},
                       {0.5f, 1.0f, kTypeConnectionBipolaire, 0.5f},
                       {1.0f, -1.0f, kTypeConnectionBipolaire, 0.0f},
                       {1.0f, -3.0f, kTypeConnectionUnipolaire, 0.0f}};
    for (const Cas& c : cas) {
        Module(18, c.v, c.amount, c.type);
        env.TraitementTrame(kTrame);
        for (int i = 0; i < kTrame; ++i) {
            const float e = out22[i];
            ASSERT_FLOAT_EQ(o23->buffer[i], 0.8f * c.m * e);
            ASSERT_FLOAT_EQ(o24->buffer[i], 2.0f * e - 1.0f);
            ASSERT_FLOAT_EQ(o25->buffer[i], 0.8f * c.m * (2.0f * e - 1.0f));
        }
        env.DeconnectionEntree(18, 300 + nMods - 1);
    }
}

TEST_F(Enveloppe, SecondModulationVersionCentresUnipolarAndLimitsTheAmount) {
    stEchangeAudio* o23 = env.GetStructureEchangeSortie(23);
    env.SetVersion(1);
    env.NiveauSustain(0.4f);
    BrancheGate();
    gate.Set(1.0f);
    // Sustain: 1 + (2 x 0.75 x 1 - 1) = 1.5.
    Module(11, 0.75f, 1.0f, kTypeConnectionUnipolaire);
    Rend(20000);
    EXPECT_NEAR(out22[0], 0.6f, 1e-4f);
    struct Cas {
        float v, amount;
        int type;
        float m;
    };
    const Cas cas[] = {{-1.0f, 0.5f, kTypeConnectionBipolaire, 0.75f},
                       {0.5f, 2.0f, kTypeConnectionBipolaire, 1.0f},
                       {0.25f, 1.0f, kTypeConnectionUnipolaire, 0.5f},
                       {0.0f, 3.0f, kTypeConnectionUnipolaire, 0.0f}};
    for (const Cas& c : cas) {
        Module(18, c.v, c.amount, c.type);
        env.TraitementTrame(kTrame);
        EXPECT_FLOAT_EQ(o23->buffer[0], c.m * out22[0]);
        env.DeconnectionEntree(18, 300 + nMods - 1);
    }
}

// ---------------------------------------------------------------------------
// Idle outputs and life cycle

TEST_F(Enveloppe, RestartWritesTheIdleOutputsOnce) {
    stEchangeAudio* o[3] = {env.GetStructureEchangeSortie(23), env.GetStructureEchangeSortie(24),
                            env.GetStructureEchangeSortie(25)};
    env.SetOutLevel(0.5f);
    env.NiveauSustain(0.5f);
    BrancheGate();
    gate.Set(1.0f);
    Rend(20000);
    gate.Set(0.0f);
    env.Restart();
    EXPECT_EQ(env.TraitementTrame(kTrame), 6);
    for (int i = 0; i < kTrame; ++i) {
        ASSERT_EQ(out22[i], 0.0f);
        ASSERT_EQ(o[0]->buffer[i], 0.0f);
        ASSERT_EQ(o[1]->buffer[i], -1.0f);
        ASSERT_EQ(o[2]->buffer[i], -0.5f);
    }
    // Once only: later frames leave the buffers alone.
    o[1]->buffer[0] = 7.0f;
    env.TraitementTrame(kTrame);
    EXPECT_EQ(o[1]->buffer[0], 7.0f);
    // A new level asks for the idle values again.
    env.SetOutLevel(0.25f);
    env.TraitementTrame(kTrame);
    EXPECT_EQ(o[2]->buffer[kTrame - 1], -0.25f);
}

TEST_F(Enveloppe, WithoutUsersItComputesNothingAndRestsOnce) {
    EXPECT_EQ(env.GetStructureEchangeSortie(21), nullptr);
    EXPECT_EQ(env.GetStructureEchangeSortie(26), nullptr);
    env.NiveauSustain(0.5f);
    BrancheGate();
    gate.Set(1.0f);
    Rend(20000);
    ASSERT_GT(out22[0], 0.4f);
    env.LibereStructureEchangeSortie(22);
    env.LibereStructureEchangeSortie(22);  // never below zero
    EXPECT_EQ(env.OnOff(), 0);
    EXPECT_EQ(env.SortieEtatInterne(), 6);
    // The next frame puts it to rest once, then nothing moves.
    EXPECT_EQ(env.TraitementTrame(kTrame), 6);
    EXPECT_EQ(out22[0], 0.0f);
    const_cast<float*>(out22)[0] = 3.0f;
    gate.Set(0.0f);
    env.TraitementTrame(kTrame);
    gate.Set(1.0f);
    EXPECT_EQ(env.TraitementTrame(kTrame), 6);
    EXPECT_EQ(out22[0], 3.0f);
    // One user again: it follows the gate.
    env.GetStructureEchangeSortie(24);
    EXPECT_EQ(env.TraitementTrame(kTrame), 10);
}

TEST_F(Enveloppe, InactiveStopsTheEnvelopeUntilTheNextNote) {
    env.NiveauSustain(0.5f);
    BrancheTrigger();
    BrancheGate();
    gate.Set(1.0f);
    Rend(10000, 1);
    env.SetInActif(0);
    EXPECT_EQ(Un().stage, 3);
    env.SetInActif(1);
    EXPECT_EQ(Un().stage, 6);
    EXPECT_EQ(out22[0], 0.0f);
    EXPECT_EQ(Rend(1, 1).back().stage, 10);
}

TEST(EnveloppeVie, FailedAllocationLeavesItSilentAndANewInitRecovers) {
    for (int longueur : {0, -5}) {
        CEnveloppe env;
        env.Init(kFs, longueur);
        Source trig;
        env.ConnectionTrigg(19, &trig.rec, 1);
        stEchangeAudio* r = env.GetStructureEchangeSortie(22);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->buffer, nullptr);
        trig.Set(1.0f);
        EXPECT_EQ(env.TraitementTrame(kTrame), 6);
        env.NoteOff();
        env.Restart();
        EXPECT_EQ(env.TraitementTrame(kTrame), 6);
        env.Init(kFs, kTrame);
        env.ConnectionTrigg(19, &trig.rec, 1);
        r = env.GetStructureEchangeSortie(22);
        ASSERT_NE(r->buffer, nullptr);
        EXPECT_EQ(env.TraitementTrame(kTrame), 10);
        env.Fin();
        env.Fin();  // twice is harmless
        EXPECT_EQ(r->buffer, nullptr);
    }
}

TEST(EnveloppeVie, ListsHoldTheirCapacityLessOne) {
    auto compte = [](auto& env, int capacite) {
        Source s;
        env.Init(kFs, kTrame);
        int plein = 0;
        for (int k = 0; k < capacite; ++k) plein += env.ConnectionEntree(11, &s.rec, k, 2, 0);
        const int dernier = env.ConnectionEntree(11, &s.rec, 99, 2, 0);
        env.Fin();
        return plein * 10 + dernier;
    };
    CEnveloppe premier;
    CEnveloppeSecond second;
    // Only the capacity-th connection and the ones after it answer full.
    EXPECT_EQ(compte(premier, 16), 11);
    EXPECT_EQ(compte(second, 8), 11);
    EXPECT_EQ(CEnveloppe::kNbrSlots, 16);
    EXPECT_EQ(CEnveloppeSecond::kNbrSlots, 8);
}

class EnveloppeSecond : public ::testing::Test, public EnveloppeFixture<CEnveloppeSecond> {};

TEST_F(EnveloppeSecond, AnUncountedEntryDoesNotModulate) {
    env.NiveauSustain(0.5f);
    BrancheGate();
    gate.Set(1.0f);
    for (int k = 0; k < 7; ++k) Module(11, 1.0f, 1.0f);
    Module(11, 1.0f, 0.0f);  // the eighth sits uncounted: a zero product would silence the sustain
    Rend(20000);
    EXPECT_NEAR(out22[0], 0.5f, 1e-4f);
}

TEST_F(EnveloppeSecond, AThousandMillisecondAttackTakesItsTimeAtEveryStepLength) {
    // Steps of these lengths in turn: whole frames, a host's blocks cut into frames
    // (64-sample blocks: 44 then 20; 100: 44, 44, 12), or steady shorter steps. Each
    // step moves the envelope on by its own length, so the attack's curve lands on
    // the same samples whatever the steps: 1 - 1/e of its target after 1000 ms
    // (44100 samples), the peak where the follower's closed form puts it.
    struct Cas {
        const char* nom;
        std::vector<int> pas;
    };
    const Cas cas[] = {
        {"frames", {44}}, {"blocks of 64", {44, 20}}, {"blocks of 100", {44, 44, 12}}, {"1", {1}}, {"7", {7}},
        {"20", {20}},
    };
    const int crete = Attaque(1000.0, 0);
    for (const Cas& c : cas) {
        env.Init(kFs, kTrame);
        out22 = env.GetStructureEchangeSortie(22)->buffer;
        env.SetOrdre(0, 1, 1, 0, 0);
        env.TempsAttaque(1000.0f);
        env.TempsDecay(100.0f);
        env.NiveauSustain(0.5f);
        env.TempsRelease(100.0f);
        BrancheGate();
        gate.Set(1.0f);
        std::vector<float> v;
        for (size_t k = 0; v.size() < 70000; ++k) {
            const int n = c.pas[k % c.pas.size()];
            env.Traitement(n);
            v.insert(v.end(), out22, out22 + n);
        }
        // The note is taken at the start of a step, and the step that finds it at rest
        // holds the rest value: the attack's first sample is the first above 0.
        const auto debut = std::find_if(v.begin(), v.end(), [](float x) { return x > 0.0f; }) - v.begin();
        ASSERT_LE(debut, c.pas[0] + 1) << c.nom;
        EXPECT_NEAR(v[debut + 44100 - 1], 1.4 * (1.0 - std::exp(-1.0)), 1e-4) << c.nom;
        const auto fin = std::find_if(v.begin(), v.end(), [](float x) { return x >= 0.999f; }) - v.begin();
        EXPECT_NEAR(fin - debut + 1, crete, 1) << c.nom;
    }
}

// A frame nobody hears runs light: its first sample as ever, then, where no stage can end
// in the rest of it, the rest at once (the output holding its first sample). Over minutes
// of frames of triggers and gates, a light envelope stays with one that computed every
// sample: the same stage at the end of every frame (so each stage ends on the same frame),
// the first sample and the followers within rounding; in every stage (delay, attack, hold,
// slope, decay, sustain, release, loop wait), one- and two-pole, looping and cycling.
TEST(EnveloppeLegere, LightFramesKeepTheStagesAndTheValuesOfEverySampleComputed) {
    struct Cas {
        const char* nom;
        int courbeA, courbeD, courbeR, cycle, boucle;
        float attaque, decay, sustain, release, tenue, attente, delai, pente;
        int periode, impulsion, porte;  // frames: trigger every `periode`, gate high for `porte` of them
    };
    const Cas cas[] = {
        {"plucks without gate, two-pole", 0, 1, 1, 0, 0, 0.2f, 75.0f, 0.1f, 5.0f, 0.0f, 1.0f, 0.0f, 1.0f, 500, 1, 0},
        {"held gate, sustain", 1, 0, 0, 0, 0, 30.0f, 200.0f, 0.6f, 400.0f, 0.0f, 1.0f, 0.0f, 1.0f, 2000, 1, 900},
        {"hold and slope", 0, 1, 0, 0, 0, 5.0f, 50.0f, 0.3f, 20.0f, 40.0f, 1.0f, 0.0f, 0.5f, 700, 1, 0},
        {"looping with a delay", 0, 0, 1, 0, 1, 3.0f, 30.0f, 0.4f, 60.0f, 0.0f, 1.0f, 25.0f, 1.0f, 3000, 1, 2500},
        {"cycling with a loop wait", 1, 1, 1, 1, 1, 8.0f, 40.0f, 0.5f, 30.0f, 0.0f, 90.0f, 0.0f, 1.0f, 5000, 1, 4000},
        {"long release", 0, 0, 0, 0, 0, 1.0f, 10.0f, 0.8f, 3000.0f, 0.0f, 1.0f, 0.0f, 1.0f, 4000, 1, 30},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EnveloppeFixture<CEnveloppe> leger, entier;
        for (EnveloppeFixture<CEnveloppe>* f : {&leger, &entier}) {
            f->env.SetOrdre(c.courbeA, c.courbeD, c.courbeR, c.cycle, c.boucle);
            f->env.TempsAttaque(c.attaque);
            f->env.TempsDecay(c.decay);
            f->env.NiveauSustain(c.sustain);
            f->env.TempsRelease(c.release);
            f->env.TempsOn(c.tenue);
            f->env.TempsOff(c.attente);
            f->env.TempsDelay(c.delai, 0.0, 0.0f, 0);
            f->env.NiveauSlop(c.pente);
            f->env.TempsSlop(25.0f);
            f->BrancheTrigger();
            f->BrancheGate();
        }
        const int trames = static_cast<int>(120.0 * kFs / kTrame);
        int echecs = 0, legeres = 0;
        for (int t = 0; t < trames && echecs < 5; ++t) {
            const int phase = t % c.periode;
            for (EnveloppeFixture<CEnveloppe>* f : {&leger, &entier}) {
                f->trig.Set(phase < c.impulsion ? 1.0f : 0.0f);
                f->gate.Set(phase < c.porte ? 1.0f : 0.0f);
            }
            const int a = leger.env.TraitementTrame(kTrame, true);
            const int b = entier.env.TraitementTrame(kTrame);
            const float x = leger.out22[0], y = entier.out22[0];
            legeres += leger.out22[kTrame - 1] == x && entier.out22[kTrame - 1] != y ? 1 : 0;
            if ((a != b || !(std::fabs(x - y) <= 1e-6f * std::max(1.0f, std::fabs(y)))) && echecs++ < 5) {
                ADD_FAILURE() << "frame " << t << ": stage " << a << " against " << b << ", " << x << " against " << y;
            }
        }
        EXPECT_EQ(echecs, 0);
        // The light form was taken, on frames where the samples moved.
        EXPECT_GT(legeres, 100);
    }
}

}  // namespace
