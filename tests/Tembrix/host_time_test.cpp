// Host time and transport: what the effect makes of the host's tempo, bar position,
// transport and time signature, and when it runs the masks' manual start and stop.
//
// The engine's masks are read back through the effect's engine: their tempo, and their
// play position as a fraction of a one-bar 4/4 loop (88200 samples at 120 BPM), which
// shows every start, stop and restart offset to the sample. The last tests load the
// bundle as a host does and feed it scripted time records.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "tests/support/carte_mesures.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

constexpr double kFs = 44100.0;
constexpr double kBeat120 = 22050.0;  // samples per beat at 120 BPM
constexpr double kBar120 = 88200.0;   // one 4/4 bar at 120 BPM
constexpr int kBlock = 441;           // 0.02 beat at 120 BPM
constexpr int kFlagsPlaying =
    vst2::kVstTransportPlaying | vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid;
constexpr int kResent[] = {119, 124, 129, 86, 89, 74, 81, 90};

// The phase of a host position (quarter notes) in a one-bar 4/4 loop at 120 BPM, in samples.
long phaseOf(double ppq) {
    const double phase = std::fmod(ppq, 4.0);
    return std::lround((phase < 0.0 ? phase + 4.0 : phase) * kBeat120);
}

// The time record the host hands out on the next getTime, and the filters asked with.
struct ScriptedTime {
    std::mutex mutex;
    vst2::VstTimeInfo time{};
    bool answer = true;
    std::vector<vst2::VstIntPtr> filters;
};

ScriptedTime& scripted() {
    static ScriptedTime s;
    return s;
}

vst2::VstIntPtr scriptedHost(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                             void* ptr, float opt) {
    if (opcode == vst2::audioMasterGetTime) {
        ScriptedTime& s = scripted();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.filters.push_back(value);
        return s.answer ? reinterpret_cast<vst2::VstIntPtr>(&s.time) : 0;
    }
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

void setTime(double ppq, double samplePos, double tempo = 120.0, int flags = kFlagsPlaying, int num = 4, int den = 4) {
    ScriptedTime& s = scripted();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.time = {};
    s.time.sampleRate = kFs;
    s.time.ppqPos = ppq;
    s.time.samplePos = samplePos;
    s.time.tempo = tempo;
    s.time.timeSigNumerator = num;
    s.time.timeSigDenominator = den;
    s.time.flags = flags;
    s.answer = true;
}

// The effect from inside: its host-time members, its engine, and the parameters it
// re-sends. Re-sent parameters are recorded and not passed on, so that the masks keep
// the shape each test gives them.
class Timed : public CTembrix {
public:
    using CTembrix::algo;
    using CTembrix::AppliqueDemandes;
    using CTembrix::beatsPerBar;
    using CTembrix::currentBar;
    using CTembrix::DemandeStartStopManuel;
    using CTembrix::lastTempo;
    using CTembrix::positionInBar;
    using CTembrix::requestBar;
    using CTembrix::requestPosition;
    using CTembrix::startRequest;
    using CTembrix::stopRequest;
    using CTembrix::TempoProgrammation;
    using CTembrix::tempsHote;

    explicit Timed(vst2::HostCallback host) : CTembrix(host) {}

    std::vector<int> resent;
    bool passResent = false;  // program the re-sent parameters as well

    void RenvoiAudio(int index) override {
        for (int i : kResent) {
            if (i == index) {
                resent.push_back(index);
                if (!passResent) return;
            }
        }
        CTembrix::RenvoiAudio(index);
    }

    // The audio side takes it at the next block.
    void setRestartMode(float mode) {
        ZoneActive().restartMode = mode;
        PublieZone();
    }

    // Runs one host block of n samples (silent input, stereo).
    void block(int n) {
        std::vector<float> in(static_cast<std::size_t>(n), 0.0f), outL(in), outR(in);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        processReplacing(ins, outs, n);
    }

    // Mask 0's play position in samples of a loop of the given length.
    long position(double loop = kBar120) { return std::lround(static_cast<double>(algo.GetTempsCourant(0)) * loop); }
};

class HostTime : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setTime(0.0, 0.0);
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<Timed>(scriptedHost);
        // Engine on (not bypassed), mask 0 one bar of four beats.
        fx->setParameter(CTembrix::kParametreActifGeneral, 1.0f);
        fx->algo.SetMask(0, 0, 4, 1);
        fx->setRestartMode(0.0f);
    }

    // A block at musical position ppq (120 BPM, 4/4 unless given).
    void playAt(double ppq, int flags = kFlagsPlaying, int n = kBlock, int num = 4, int den = 4) {
        setTime(ppq, ppq * kBeat120 + 1.0, 120.0, flags, num, den);
        fx->block(n);
    }
    // A block at ppq in the bars of `carte`, the host telling where each began.
    void playIn(const CarteMesures& carte, double ppq, int flags = kFlagsPlaying) {
        setTime(ppq, ppq * kBeat120 + 1.0, 120.0, flags);
        {
            std::lock_guard<std::mutex> guard(scripted().mutex);
            carte.Decrit(scripted().time, true);
        }
        fx->block(kBlock);
    }

    TempFolder prefs;
    std::unique_ptr<Timed> fx;
};

// ---------------------------------------------------------------------------------
// Tempo.

TEST_F(HostTime, TempoClampedToTheMasksRangeAndOnlyNumbersCount) {
    struct Case {
        double host;
        double kept;  // lastTempo afterwards and the masks' tempo
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{0.5, 1.0}, Case{400.0, 350.0}, Case{-20.0, 1.0}, Case{inf, 350.0}, Case{97.5, 97.5},
                          Case{nan, 97.5}, Case{1.0, 1.0}, Case{350.0, 350.0}}) {
        setTime(0.0, 0.0, c.host);
        fx->block(64);
        EXPECT_EQ(fx->lastTempo, c.kept) << c.host;
        EXPECT_EQ(fx->algo.GetCurrentTempo(), static_cast<float>(c.kept)) << c.host;
        EXPECT_EQ(fx->TempoProgrammation(), c.kept) << c.host;
    }
}

TEST_F(HostTime, WithoutAHostTempoTheEffectProgramsWith120) {
    EXPECT_EQ(fx->TempoProgrammation(), 120.0);
    // Time records without a valid tempo, then no record at all.
    setTime(0.0, 0.0, 90.0, vst2::kVstTransportPlaying | vst2::kVstPpqPosValid);
    fx->block(64);
    EXPECT_EQ(fx->lastTempo, -1.0);
    EXPECT_EQ(fx->TempoProgrammation(), 120.0);
    scripted().answer = false;
    fx->block(64);
    EXPECT_EQ(fx->TempoProgrammation(), 120.0);
    EXPECT_TRUE(fx->resent.empty());
    EXPECT_EQ(fx->algo.GetCurrentTempo(), 120.0f);
    // The first valid tempo replaces it.
    setTime(0.0, 64.0, 90.0);
    fx->block(64);
    EXPECT_EQ(fx->TempoProgrammation(), 90.0);
}

TEST_F(HostTime, ATempoChangeResendsTheEightSyncedParametersOnce) {
    setTime(0.0, 0.0, 120.0);
    fx->block(64);
    EXPECT_EQ(fx->resent, std::vector<int>(std::begin(kResent), std::end(kResent)));
    fx->resent.clear();
    for (int k = 1; k <= 5; ++k) {
        setTime(k * 64 / kBeat120, k * 64.0, 120.0);
        fx->block(64);
    }
    EXPECT_TRUE(fx->resent.empty());
    setTime(6 * 64 / kBeat120, 6 * 64.0, 121.0);
    fx->block(64);
    EXPECT_EQ(fx->resent, std::vector<int>(std::begin(kResent), std::end(kResent)));
}

// Through a tempo change the masks keep the host's phase to the sample: after the change
// their position is the host's position at the new tempo, whether the host's previous
// block ran at the old tempo or already at the new one, and it stays so as the host plays
// on at the new tempo.
TEST_F(HostTime, ATempoChangeKeepsTheMasksOnTheHostsPosition) {
    const double loop140 = 4.0 * kFs * 60.0 / 140.0;  // 75600
    const double beat140 = kFs * 60.0 / 140.0;        // 18900
    for (const bool previousAtNewTempo : {false, true}) {
        SCOPED_TRACE(previousAtNewTempo ? "previous block at the new tempo" : "previous block at the old tempo");
        SetUp();
        double ppq = 0.0;
        long g = 0;
        for (int k = 0; k < 203; ++k, g += kBlock, ppq += kBlock / kBeat120) playAt(ppq);
        ASSERT_EQ(fx->position(), phaseOf(ppq));
        // The host's previous block (taken as this one's length) ran at one tempo or the other.
        if (previousAtNewTempo) ppq += kBlock / beat140 - kBlock / kBeat120;
        for (int k = 0; k < 20; ++k, g += kBlock, ppq += kBlock / beat140) {
            setTime(ppq, static_cast<double>(g), 140.0);
            fx->block(kBlock);
            double phase = std::fmod(ppq + kBlock / beat140, 4.0) * beat140;
            EXPECT_NEAR(fx->position(loop140), phase, 1.0) << "block " << k;
        }
    }
}

// ---------------------------------------------------------------------------------
// Signature and bar position.

// The bar is the host's, counted in quarter notes: 4n/d of its signature n/d (an odd x/8
// bar ends on an eighth, a bar of 2/2 holds four quarter notes, one of 12/16 three).
TEST_F(HostTime, SignatureGivesBeatsPerBarAndBarLength) {
    struct Case {
        int num, den;
        bool valid;
        double beats;  // beatsPerBar afterwards
        int bar;       // at P = 7.5
        double inBar;
    };
    // A bar of 3 beats puts 7.5 in bar 2 at its half; a bar of 4 in bar 1 at 7/8.
    for (const Case& c :
         {Case{6, 8, true, 3.0, 2, 0.5}, Case{7, 8, true, 3.5, 2, 0.5 / 3.5}, Case{5, 8, true, 2.5, 3, 0.0},
          Case{12, 8, true, 6.0, 1, 0.25}, Case{1, 8, true, 0.5, 15, 0.0}, Case{3, 4, true, 3.0, 2, 0.5},
          Case{3, 2, true, 6.0, 1, 0.25}, Case{2, 2, true, 4.0, 1, 0.875}, Case{12, 16, true, 3.0, 2, 0.5},
          Case{5, 4, true, 5.0, 1, 0.5}, Case{3, 4, false, 4.0, 1, 0.875}, Case{1, 64, true, 0.125, 60, 0.0},
          Case{64, 1, true, 128.0, 0, 7.5 / 128}, Case{0, 4, true, 4.0, 1, 0.875}, Case{4, 0, true, 4.0, 1, 0.875},
          Case{-3, 4, true, 4.0, 1, 0.875}, Case{3, -8, true, 4.0, 1, 0.875}}) {
        const int flags = c.valid ? kFlagsPlaying : kFlagsPlaying & ~vst2::kVstTimeSigValid;
        setTime(7.5, 7.5 * kBeat120, 120.0, flags, c.num, c.den);
        fx->block(64);
        EXPECT_EQ(fx->beatsPerBar, c.beats) << c.num << "/" << c.den;
        EXPECT_EQ(fx->currentBar, c.bar) << c.num << "/" << c.den;
        EXPECT_DOUBLE_EQ(fx->positionInBar, c.inBar) << c.num << "/" << c.den;
    }
}

// A new bar length reprograms the three masks on the block that brings it, as a new
// tempo does; the same length under another signature, or a stopped transport, does not.
TEST_F(HostTime, ASignatureChangeAloneResendsTheMaskLengths) {
    const std::vector<int> masks = {119, 124, 129};
    struct Step {
        int num, den;
        bool playing;
        bool resent;
    };
    playAt(0.0);  // the first tempo
    double ppq = 0.02;
    for (const Step& s :
         {Step{4, 4, true, false}, Step{4, 4, true, false}, Step{3, 4, true, true}, Step{3, 4, true, false},
          Step{6, 8, true, false}, Step{7, 8, true, true}, Step{7, 8, true, false}, Step{4, 4, false, false},
          Step{4, 4, false, false}, Step{4, 4, true, true}, Step{4, 4, true, false}, Step{2, 2, true, false},
          Step{12, 16, true, true}, Step{3, 4, true, false}}) {
        fx->resent.clear();
        playAt(ppq, s.playing ? kFlagsPlaying : kFlagsPlaying & ~vst2::kVstTransportPlaying, kBlock, s.num, s.den);
        ppq += 0.02;
        const std::vector<int> expected = s.resent ? masks : std::vector<int>{};
        EXPECT_EQ(fx->resent, expected) << s.num << "/" << s.den << (s.playing ? " playing" : " stopped");
    }
    // The first block of a host that plays in 3/4 brings a tempo and a bar: the masks get
    // the tempo's re-send and then the bar's.
    SetUp();
    fx->resent.clear();
    playAt(0.0, kFlagsPlaying, kBlock, 3, 4);
    std::vector<int> expected(std::begin(kResent), std::end(kResent));
    expected.insert(expected.end(), masks.begin(), masks.end());
    EXPECT_EQ(fx->resent, expected);
}

// Stopped, the masks run on at the tempo in force from where they stand. A start puts them
// at once at the phase of the host's position, inside a bar as on a bar line (a count-in
// before the song's start counts as the bars before it); a host that tells no position,
// or one beyond any bar count, starts from its song's start.
TEST_F(HostTime, TheTransportsStartPutsTheMasksOnTheHostsPositionAtOnce) {
    struct Case {
        double ppq;
        int flags;
        int bar;
        double inBar;
        long phase;  // the mask's position in samples at the start
        int num = 4, den = 4;
    };
    const int noPosition = kFlagsPlaying & ~vst2::kVstPpqPosValid;
    // The mask is one 4/4 bar here whatever the host's signature (the test does not pass
    // the re-sent mask lengths on): its phase is the host's position modulo four beats.
    for (const Case& c : {Case{9.0, kFlagsPlaying, 2, 0.25, 22050}, Case{8.0, kFlagsPlaying, 2, 0.0, 0},
                          Case{-1.0, kFlagsPlaying, 0, -0.25, 3 * 22050}, Case{9.0, noPosition, 0, 0.0, 0},
                          Case{1e30, kFlagsPlaying, 0, 0.0, 0}, Case{9.7, kFlagsPlaying, 2, 1.7 / 4, 37485},
                          Case{9.0, kFlagsPlaying, 2, 2.0 / 3.5, 22050, 7, 8}}) {
        SetUp();
        playAt(0.0);
        const int stopped = vst2::kVstTempoValid | vst2::kVstPpqPosValid;
        playAt(0.02, stopped);
        EXPECT_EQ(fx->position(), 2 * kBlock) << c.ppq;
        playAt(0.02, stopped);
        EXPECT_EQ(fx->position(), 3 * kBlock) << c.ppq;
        playAt(c.ppq, c.flags, kBlock, c.num, c.den);
        EXPECT_EQ(fx->currentBar, c.bar) << c.ppq;
        EXPECT_DOUBLE_EQ(fx->positionInBar, c.inBar) << c.ppq;
        EXPECT_EQ(fx->position(), (c.phase + kBlock) % 88200) << c.ppq;
    }
}

// ---------------------------------------------------------------------------------
// Manual start and stop.

TEST_F(HostTime, RequestsAreRaisedOneAtATime) {
    playAt(9.0);
    fx->setRestartMode(3.0f);  // never executes while playing
    fx->setParameter(573, 0.5f);
    EXPECT_EQ(fx->startRequest, 0);
    fx->setParameter(573, 1.0f);
    EXPECT_EQ(fx->startRequest, 1);
    EXPECT_EQ(fx->requestBar, 2);
    EXPECT_EQ(fx->requestPosition, 0.25f);
    playAt(10.0);
    fx->setParameter(574, 1.0f);  // refused: a start is pending
    fx->setParameter(573, 1.0f);
    EXPECT_EQ(fx->stopRequest, 0);
    EXPECT_EQ(fx->requestPosition, 0.25f);
    EXPECT_EQ(fx->getParameter(573), 0.0f);
    EXPECT_EQ(fx->getParameter(574), 0.0f);
}

// Each case: the mode, the request, the musical position it is made at, the blocks
// that follow (the last of them executes it) and where the mask then stands.
struct Quantisation {
    const char* name;
    float mode;
    int request;  // 573 start, 574 stop
    double madeAt;
    std::vector<double> blocks;
    long expected;  // mask position after the executing block (a start)
};

// A stop is applied as the first engine frame of the executing block begins: the mask
// holds at the phase of the host's position there. The frames run on from block to block
// and begin afresh with a block at a jump of the host's position; here the block before
// the executing one always jumps, so the frame it began ends 43 samples (44 - 441 mod 44)
// into the executing block.
constexpr long kFinDeTrame = (44 - kBlock % 44) % 44;
constexpr long kHeld = -1;
// A block's start 100 samples before the moment at beat x.
constexpr double kAvantLigne(double x) { return x - 100.0 / kBeat120; }

class Quantised : public HostTime, public ::testing::WithParamInterface<Quantisation> {};

TEST_P(Quantised, RunsAtTheModesMoment) {
    const Quantisation& q = GetParam();
    fx->setRestartMode(q.mode);
    playAt(0.0);
    playAt(q.madeAt);
    fx->setParameter(q.request, 1.0f);
    for (std::size_t k = 0; k < q.blocks.size(); ++k) {
        playAt(q.blocks[k]);
        const bool last = k + 1 == q.blocks.size();
        EXPECT_EQ(fx->startRequest + fx->stopRequest, last ? 0 : 1) << q.name << " block " << k;
        // Until then the mask runs on the host's position, wherever the host jumps: at a
        // block's end it stands at the phase of the block's start and 441 samples (0.02 beat).
        if (!last) {
            EXPECT_EQ(fx->position(), phaseOf(q.blocks[k] + 0.02)) << q.name << " block " << k;
        }
    }
    if (q.request == 573) {
        EXPECT_EQ(fx->position(), q.expected) << q.name;
    } else {
        // Stopped as the executing block's first frame begins, at the host's phase there;
        // it holds while the host plays on.
        const long stopped = fx->position();
        playAt(q.blocks.back() + 0.02);
        EXPECT_EQ(fx->position(), stopped) << q.name;
        EXPECT_EQ(stopped, (phaseOf(q.blocks.back()) + kFinDeTrame) % 88200) << q.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Quantised,
    ::testing::Values(
        Quantisation{"mode0_start", 0.0f, 573, 9.0, {9.02}, kBlock},
        Quantisation{"mode0_stop", 0.0f, 574, 9.0, {9.02}, kHeld},
        // Mode 1: a start and a stop wait for the next bar line; the start is carried out in
        // the block the line falls in (here 100 samples into it), the masks starting there.
        Quantisation{"mode1_start", 1.0f, 573, 9.0, {9.02, 11.5, kAvantLigne(12.0)}, kBlock - 100},
        Quantisation{"mode1_stop", 1.0f, 574, 9.0, {9.5, 11.98, 12.0}, kHeld},
        Quantisation{"mode1_7_truncates", 1.7f, 574, 9.0, {11.98, 12.0}, kHeld},
        // Mode 2: the next half bar.
        // A host that rounds its position to its ticks (1/1920 beat, a few samples off): the
        // start waits all the same.
        Quantisation{"mode1_start_rounded", 1.0f, 573, 9.0, {9.0203, 9.0401, 10.9997, kAvantLigne(12.0)}, kBlock - 100},
        Quantisation{"mode2_start_first_half", 2.0f, 573, 9.0, {9.02, kAvantLigne(10.0)}, kBlock - 100},
        Quantisation{"mode2_start_second_half", 2.0f, 573, 10.5, {10.52, kAvantLigne(12.0)}, kBlock - 100},
        Quantisation{"mode2_stop_first_half", 2.0f, 574, 9.0, {9.5, 9.98, 10.0}, kHeld},
        Quantisation{"mode2_stop_second_half", 2.0f, 574, 10.5, {11.0, 11.98, 12.0}, kHeld},
        // A fractional mode below 1 truncates to 0 while playing.
        Quantisation{"mode0_5_playing", 0.5f, 573, 9.0, {9.02}, kBlock}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTime, OtherModesWaitAndOnlyModeZeroRunsWhileStopped) {
    const int stopped = vst2::kVstTempoValid | vst2::kVstPpqPosValid;
    for (float mode : {3.0f, 30.0f, 0.5f, 1.0f, -7.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SetUp();
        fx->setRestartMode(mode);
        playAt(9.0);
        fx->setParameter(573, 1.0f);
        for (double p : {9.02, 12.0, 14.0}) playAt(p, stopped);
        EXPECT_EQ(fx->startRequest, 1) << mode;
        if (mode >= 2.0f || mode < -1.0f || std::isnan(mode)) {
            for (double p : {14.0, 16.0, 18.0}) playAt(p);
            EXPECT_EQ(fx->startRequest, 1) << mode;
        }
    }
    // Mode 0 with the transport stopped: the next block, beats 0, and the mask runs.
    SetUp();
    playAt(9.0);
    playAt(9.02, stopped);
    fx->setParameter(573, 1.0f);
    playAt(9.04, stopped);
    EXPECT_EQ(fx->startRequest, 0);
    EXPECT_EQ(fx->position(), kBlock);
    playAt(9.06, stopped);
    EXPECT_EQ(fx->position(), 2 * kBlock);
    // And with no time information at all.
    fx->setParameter(574, 1.0f);
    scripted().answer = false;
    fx->block(kBlock);
    EXPECT_EQ(fx->stopRequest, 0);
}

// A stop and a start pending together: the stop runs first, so the start's quantised
// offset is the one the masks keep; under mode 1 the start waits with the stop for the
// next bar.
TEST_F(HostTime, StopRunsBeforeStartInOneBlock) {
    playAt(9.0);
    fx->setRestartMode(1.0f);
    fx->requestBar = 2;
    fx->tempsHote.requestLigne = fx->tempsHote.lignesMesure.load();
    fx->requestPosition = 0.25f;
    fx->stopRequest = 1;
    fx->startRequest = 1;
    playAt(9.02);
    EXPECT_EQ(fx->startRequest, 1);
    EXPECT_EQ(fx->stopRequest, 1);
    playAt(12.0);
    EXPECT_EQ(fx->startRequest, 0);
    EXPECT_EQ(fx->stopRequest, 0);
    // Started on the bar line at 12.0.
    EXPECT_EQ(fx->position(), kBlock);

    fx->setRestartMode(0.0f);
    fx->stopRequest = 1;
    fx->startRequest = 1;
    playAt(12.02);
    EXPECT_EQ(fx->startRequest + fx->stopRequest, 0);
    EXPECT_EQ(fx->position(), kBlock);  // running, restarted at 0
}

// ---------------------------------------------------------------------------------
// Songs whose metre changes, the host telling where each bar began.

// The song's bar that holds ppq: its index from the song's start.
int barIndex(const std::vector<CarteMesures::Barre>& bars, double ppq) {
    int k = 0;
    while (k + 1 < static_cast<int>(bars.size()) && bars[k + 1].debut <= ppq + 1e-9) ++k;
    return k;
}

// The number a bar takes from its line's position alone: its nearest whole number of bars
// of its own length from the song's start, a half going to the later one.
int numberFromPosition(const CarteMesures::Barre& bar) {
    return static_cast<int>(std::floor(bar.debut / bar.metre.noires() + 0.5));
}

// A song's bars are numbered as the host plays them, whatever their metres (the number a
// mask of several bars takes its turn from): played from the song's start, each bar line
// is the next number. A locate while the transport rolls, or a start, into a bar played
// before gives the number play-through gave it, after the effect was switched off and on
// too. Only a bar not yet played takes its line's nearest whole number of bars of its
// metre from the song's start; a play-through from before it then counts it anew.
TEST_F(HostTime, BarsAreNumberedAsTheHostPlaysThem) {
    constexpr double kStep = 0.02;  // a block, in beats
    for (const ChansonChangeante& song : kChangements) {
        SCOPED_TRACE(song.nom);
        SetUp();
        const std::vector<CarteMesures::Barre> bars = Barres(song.carte, song.fin);
        // Blocks from bar `from` to the end of bar `to`, the bar holding each numbered so.
        const auto play = [&](int from, int to, const char* what, const auto& number) {
            int wrong = 0;
            const long first = std::lround(bars[from].debut / kStep);
            const long last = std::lround((bars[to].debut + bars[to].metre.noires()) / kStep);
            for (long i = first; i < last; ++i) {
                const double ppq = static_cast<double>(i) * kStep;
                playIn(song.carte, ppq);
                const int k = barIndex(bars, ppq);
                const double inBar = (ppq - bars[k].debut) / bars[k].metre.noires();
                if ((fx->currentBar != number(k) || std::fabs(fx->positionInBar - inBar) > 1e-9) && wrong++ < 3) {
                    ADD_FAILURE() << what << ": at " << ppq << " bar " << fx->currentBar << " at " << fx->positionInBar
                                  << ", not " << number(k) << " at " << inBar;
                }
            }
        };
        const auto counted = [](int k) { return k; };
        const int lastBar = static_cast<int>(bars.size()) - 1;
        // A bar the instance has not played: where its line stands. It plays on from there
        // counting its bars.
        const int guessed = lastBar - 2;
        play(guessed, lastBar, "a start in a part not played",
             [&](int k) { return numberFromPosition(bars[guessed]) + k - guessed; });
        // From the song's start, through every change.
        playIn(song.carte, 0.0, kFlagsPlaying & ~vst2::kVstTransportPlaying);
        play(0, lastBar, "played through", counted);
        // Locates into every bar, the last first, while the transport rolls.
        for (int k = lastBar; k >= 0; --k) {
            playIn(song.carte, bars[k].debut + 0.3 * bars[k].metre.noires());
            EXPECT_EQ(fx->currentBar, k) << "a locate into bar " << k;
        }
        // Stopped, off and on, started in a bar after every change.
        playIn(song.carte, 1.0, kFlagsPlaying & ~vst2::kVstTransportPlaying);
        fx->suspend();
        fx->resume();
        play(lastBar - 1, lastBar, "a start after off and on", counted);
    }
}

// A quantised stop or start acts on the first bar line the host gives after the request,
// at every change of metre: the song is played from two bars before the change to a
// request made in the bar before it, at 0.3 or 0.7 of it; "next bar" (mode 1) stops on the block at
// the change's line and starts the masks there; "next half bar" (mode 2) does so for a
// request in the second half of the bar, and at its half for one in the first. A start
// waits as a stop does, and is carried out in the block its moment falls in.
TEST_F(HostTime, QuantisedRequestsActOnTheNextBarLineAtEveryMetreChange) {
    constexpr double kStep = 0.02;
    for (const ChansonChangeante& song : kChangements) {
        for (const double line : song.changements) {
            const double before = song.carte.A(line - 1e-6).metre.noires();  // the bar before the change
            for (const float mode : {1.0f, 2.0f}) {
                for (const double at : {0.3, 0.7}) {
                    for (const int request : {573, 574}) {
                        SCOPED_TRACE(::testing::Message() << song.nom << ", the change at " << line << ", mode " << mode
                                                          << (request == 573 ? ", start" : ", stop") << " at " << at
                                                          << " of the bar before");
                        SetUp();
                        fx->setRestartMode(mode);
                        const double made = line - before + at * before;
                        // The moment it acts on: the next bar line, or the next half bar.
                        const double due = mode == 2.0f && at < 0.5 ? line - 0.5 * before : line;
                        long i = std::lround(song.carte.A(line - before - 1e-6).debut / kStep);
                        for (; i * kStep < made - 1e-9; ++i) playIn(song.carte, static_cast<double>(i) * kStep);
                        fx->setParameter(request, 1.0f);
                        if (request == 573) {
                            // Waiting through every block before the one the moment falls in,
                            // carried out there: the masks start at the moment.
                            for (; (i + 1) * kStep < due - 1e-9; ++i) {
                                playIn(song.carte, static_cast<double>(i) * kStep);
                                ASSERT_EQ(fx->startRequest, 1) << "at " << i * kStep;
                            }
                            playIn(song.carte, static_cast<double>(i) * kStep);
                            EXPECT_EQ(fx->startRequest, 0);
                            const double end = static_cast<double>(i + 1) * kStep;
                            // (A half bar of 7/8 falls between two samples.)
                            EXPECT_NEAR(fx->position(), (end - due) * kBeat120, 1.0);
                            continue;
                        }
                        for (; i * kStep < due - 1e-9; ++i) {
                            playIn(song.carte, static_cast<double>(i) * kStep);
                            ASSERT_EQ(fx->stopRequest, 1) << "at " << i * kStep;
                        }
                        playIn(song.carte, static_cast<double>(i) * kStep);
                        EXPECT_EQ(fx->stopRequest, 0) << "still waiting at " << due;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------
// The mask keeps the host's bars through the whole effect.

// Mask 0 with one locator from 0.25 to 0.5 of a one-bar loop at 120 BPM, shaped by the
// effect from its settings and the host's signature: its window opens on the first
// sample at or after a quarter of each host bar (samples counted from 1, as the mask
// counts them: it advances before it looks) and its position is the host's bar phase at
// every engine frame, whatever the host's block sizes (the frames run on from block to
// block).
class GateWatch : public Timed {
public:
    using Timed::Timed;
    const float* gate = nullptr;  // mask 0's smoothed level 1: 0.5 in the window, 0 outside
    CarteMesures carte;           // the host's bars
    bool started = false;         // a frame has begun
    long sample = 0;              // samples checked so far
    long opened = 0;
    long failures = 0;
    float last = 0.0f;

    // The host's bar that holds song sample s: its first sample and its length.
    struct Bar {
        long start, length;
    };
    Bar barAt(long s) const {
        const CarteMesures::Barre b = carte.A(static_cast<double>(s) / kBeat120);
        return {std::lround(b.debut * kBeat120), std::lround(b.metre.noires() * kBeat120)};
    }
    // The first position in a bar of `length` samples at which the window is open.
    static long opening(long length) { return static_cast<long>(std::ceil(0.25 * static_cast<double>(length))); }
    // The windows that open within the first `total` samples: one a bar.
    long openings(long total) const {
        long n = 0;
        for (Bar b = barAt(0); b.start + opening(b.length) <= total; b = barAt(b.start + b.length)) ++n;
        return n;
    }

    void check(int n) {
        for (int i = 0; i < n; ++i) {
            ++sample;
            const Bar b = barAt(sample);
            const long pos = sample - b.start;
            const double at = static_cast<double>(pos);
            const float expected = at >= 0.25 * b.length && at < 0.5 * b.length ? 0.5f : 0.0f;
            if (gate[i] != expected && failures++ < 5) ADD_FAILURE() << "sample " << sample;
            if (last == 0.0f && gate[i] == 0.5f) {
                ++opened;
                if (pos != opening(b.length) && failures++ < 5) ADD_FAILURE() << "opened at " << sample;
            }
            last = gate[i];
        }
        // The play position is the host's phase in the bar, to the sample (in a loop of the
        // bar the mask was last given: a bar line inside a block of the host's brings the
        // next bar's length with the next block).
        const long phase = std::lround(static_cast<double>(algo.GetTempsCourant(0)) * beatsPerBar * kBeat120);
        const long expected = sample - barAt(sample).start;
        if (phase != expected && failures++ < 5)
            ADD_FAILURE() << "phase " << phase << " at " << sample << ", not " << expected;
    }

    // What the last block left of the frame under way.
    void checkEnd() {
        const int left = algo.RestantTrame();
        check(left == 44 ? 44 : 44 - left);
    }

protected:
    // Runs as each engine frame begins: the frame before is whole in the mask's buffer.
    void LissageControlMIDI() override {
        if (started) check(44);
        started = true;
        Timed::LissageControlMIDI();
    }
};

// A GateWatch on a new effect in bars of `carte`, its mask 0 one bar with the window the
// watch looks for, programmed by the effect from its settings and the host's signature.
std::unique_ptr<GateWatch> watchedEffect(const CarteMesures& carte) {
    auto fx = std::make_unique<GateWatch>(scriptedHost);
    fx->setParameter(CTembrix::kParametreActifGeneral, 1.0f);
    fx->setRestartMode(0.0f);
    // One bar, windows on the locators; the effect programs the loop itself.
    MaskBlock& shape = fx->ZoneActive().masques[0];
    shape.choixMesure = 0.0f;
    shape.toogleMask = 0.0f;
    fx->passResent = true;
    fx->setParameter(119, fx->getParameter(119));
    // The engine takes its program from the zone (as at the first block), then the
    // locator gets the exact shape the watch looks for.
    fx->AppliqueDemandes();
    fx->algo.SetAttackReleaseLocator(0, 0.0f, 0.0f, 0.0f, 0.0f);
    fx->algo.SetLocator(0, 0, 1, 0.25f, 0.5f, 0.5f, -0.5f);
    fx->gate = fx->algo.RechercheStructureEchange(9, 0, 0)->buffer;
    fx->carte = carte;
    return fx;
}

TEST(HostTimeSync, LocatorOpensOnTheHostsBeatWithRandomBlocks) {
    struct Case {
        unsigned seed;
        int num, den;
        long bar;    // the host's bar in samples at 120 BPM
        long total;  // samples rendered: at least 16 bars
    };
    for (const Case& c :
         {Case{1u, 4, 4, 88200, 60L * 44100}, Case{2u, 4, 4, 88200, 60L * 44100}, Case{3u, 3, 4, 66150, 30L * 44100},
          Case{4u, 6, 8, 66150, 30L * 44100}, Case{5u, 7, 8, 77175, 30L * 44100}, Case{6u, 5, 8, 55125, 30L * 44100}}) {
        SCOPED_TRACE(::testing::Message() << c.num << "/" << c.den << " seed " << c.seed);
        hostLog().reset();
        TempFolder prefs;
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        auto fx = watchedEffect(CarteMesures({c.num, c.den}));

        std::mt19937 random(c.seed);
        std::uniform_int_distribution<int> size(1, 4096);
        const long total = c.total;
        long g = 0;
        while (g < total) {
            const int n = static_cast<int>(std::min<long>(size(random), total - g));
            setTime(g / kBeat120, static_cast<double>(g), 120.0, kFlagsPlaying, c.num, c.den);
            fx->block(n);
            g += n;
        }
        fx->checkEnd();
        EXPECT_EQ(fx->sample, total);
        // One window for every host bar whose opening falls within the 60 s.
        EXPECT_EQ(fx->opened, (total - GateWatch::opening(c.bar)) / c.bar + 1);
        EXPECT_EQ(fx->failures, 0);
    }
}

// The same through changes of metre (one 3/4 bar in 4/4, 4/4 then 7/8, 4/4 then 5/8), the
// host telling where each bar began: the window opens at a quarter of each host bar, the
// first of a new metre too, and the position is the host's phase in its bar at every
// frame, whichever of the host's blocks (1 to 4096 samples) holds a bar line.
TEST(HostTimeSync, LocatorOpensOnTheHostsBeatThroughMetreChanges) {
    for (const Chanson& chanson : kChansons) {
        for (const unsigned seed : {7u, 8u}) {
            SCOPED_TRACE(::testing::Message() << chanson.nom << ", seed " << seed);
            hostLog().reset();
            TempFolder prefs;
            setEnvironment("manual", prefs.path(), builtSupportFolder());
            auto fx = watchedEffect(chanson.carte);
            std::mt19937 random(seed);
            std::uniform_int_distribution<int> size(1, 4096);
            const long total = 20L * 44100 + 1000;
            long g = 0;
            while (g < total) {
                const int n = static_cast<int>(std::min<long>(size(random), total - g));
                setTime(g / kBeat120, static_cast<double>(g));
                {
                    std::lock_guard<std::mutex> guard(scripted().mutex);
                    chanson.carte.Decrit(scripted().time, true);
                }
                fx->block(n);
                g += n;
            }
            fx->checkEnd();
            EXPECT_EQ(fx->sample, total);
            EXPECT_EQ(fx->opened, fx->openings(total));
            EXPECT_EQ(fx->failures, 0);
        }
    }
}

// ---------------------------------------------------------------------------------
// Through the bundle, as a host loads it.

vst2::PluginMainProc pluginMain() {
    static void* handle = dlopen(TEMBRIX_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return reinterpret_cast<vst2::PluginMainProc>(dlsym(handle, vst2::kPluginMainName));
}

// The effect asks for the time once per processed block, with tempo, musical position,
// transport, bar start and time signature (a host may fill only what is asked for), and
// survives any record a host may send.
TEST(HostTimeBundle, AsksOncePerBlockAndTakesAnyRecord) {
    hostLog().reset();
    TempFolder prefs;
    // The idle timer on rendered audio: the first tick programs the new instance.
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    vst2::PluginMainProc main = pluginMain();
    ASSERT_NE(main, nullptr);
    vst2::AEffect* e = main(scriptedHost);
    ASSERT_NE(e, nullptr);
    e->setParameter(e, 68, 0.0f);  // bypassed: the output is the input once programmed

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Record {
        double ppq, tempo;
        int flags, num, den;
    };
    const int all = kFlagsPlaying;
    const std::vector<Record> records = {
        {0.0, 120.0, all, 4, 4},  {1.0, 0.0, all, 0, 0},    {2.0, 1e12, all, 1, 8},
        {nan, nan, all, 4, 4},    {inf, -inf, all, -5, -5}, {-1e300, 60.0, all, 2147483647, 8},
        {1e300, 60.0, all, 3, 4}, {4.0, 90.0, 0, 4, 4},     {5.0, 90.0, all, 7, 8},
    };
    std::vector<float> inL(512, 0.25f), inR(512, -0.25f), outL(512), outR(512);
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    {
        std::lock_guard<std::mutex> guard(scripted().mutex);
        scripted().filters.clear();
    }
    int blocks = 0;
    for (int round = 0; round < 3; ++round) {
        for (const Record& r : records) {
            setTime(r.ppq, blocks * 512.0, r.tempo, r.flags, r.num, r.den);
            if (round == 2) scripted().answer = false;
            e->processReplacing(e, ins, outs, 512);
            ++blocks;
            for (int i = 0; i < 512; ++i) {
                ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << blocks;
                ASSERT_LE(std::fabs(outL[i]), 0.25f);
            }
        }
    }
    {
        std::lock_guard<std::mutex> guard(scripted().mutex);
        ASSERT_EQ(static_cast<int>(scripted().filters.size()), blocks);
        for (vst2::VstIntPtr f : scripted().filters) EXPECT_EQ(f, 0x2E02);
    }
    // The bypassed input comes through as it is.
    EXPECT_EQ(outL[511], 0.25f);
    e->dispatcher(e, vst2::effClose, 0, 0, nullptr, 0);
}

}  // namespace
