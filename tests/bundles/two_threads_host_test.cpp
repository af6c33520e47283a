// Both bundles in a host that processes one instance on two threads: thread A gives it
// block after block, as an audio thread does, while thread B gives it a block now and then
// and otherwise writes the general level, every other write under a mutex of the host's,
// or changes the sample rate and switches the effect off and on. The host's time callback,
// which the effect calls inside each block, either asks for the effect's state
// (effGetChunk) or takes that same mutex. No such order of calls may hang the effect; B's
// last write is the value both sides read at the end.
//
// Each case runs in a process of its own under an alarm: a hang ends that process, never
// the test run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace std::chrono_literals;

namespace {

struct Bundle {
    const char* name;
    const char* path;
    int level;  // the general level's host parameter
};

const Bundle kBundles[] = {{"Tembrix", TEMBRIX_BUNDLE, 1}, {"Dovrena", DOVRENA_BUNDLE, 21}};

// What the host's time callback does before it answers.
enum class Callback { GetChunk, HostMutex };

// What thread B does between its blocks.
enum class Calls { Writes, RateAndOnOff };

struct Case {
    Bundle bundle;
    Callback callback;
    Calls calls = Calls::Writes;
};

std::string caseName(const Case& c) {
    return std::string(c.bundle.name) +
           (c.callback == Callback::GetChunk ? "TimeCallbackGetsTheChunk" : "TimeCallbackTakesTheHostsMutex") +
           (c.calls == Calls::Writes ? "" : "WhileTheRateChangesAndItGoesOffAndOn");
}

void PrintTo(const Case& c, std::ostream* out) { *out << caseName(c); }

constexpr int kBlock = 64;
// How long the two threads run, and the alarm that ends a process that hangs.
constexpr auto kRun = 2s;
constexpr unsigned kAlarmSeconds = 20;

// The host's side of one case: its mutex and the callback's choice.
struct Host {
    std::mutex mutex;
    Callback callback = Callback::GetChunk;
};
Host* host = nullptr;

// The time record it answers is the test host's (set once, before the threads start).
vst2::VstIntPtr hostOfTwoThreads(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                                 vst2::VstIntPtr value, void* ptr, float opt) {
    if (opcode == vst2::audioMasterGetTime && host && effect) {
        if (host->callback == Callback::GetChunk) {
            void* data = nullptr;
            effect->dispatcher(effect, vst2::effGetChunk, 0, 0, &data, 0.0f);
        } else {
            const std::lock_guard<std::mutex> lock(host->mutex);
        }
    }
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

// One block of a quiet input on the calling thread.
void block(vst2::AEffect* e) {
    float inL[kBlock], inR[kBlock], outL[kBlock], outR[kBlock];
    for (int i = 0; i < kBlock; ++i) inL[i] = inR[i] = (i % 16 < 8 ? 0.1f : -0.1f);
    float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    e->processReplacing(e, in, out, kBlock);
}

// The exit codes of a case's process.
enum Answer { kWell = 0, kNoInstance = 1, kLastWriteLost = 2 };

int twoThreads(const Case& c) {
    ::alarm(kAlarmSeconds);
    TempFolder prefs;
    setEnvironment("thread", prefs.path(), builtSupportFolder());
    hostLog().reset();
    {
        // Playing at 120 BPM in 4/4.
        const std::lock_guard<std::mutex> lock(hostLog().mutex);
        hostLog().time.flags |= vst2::kVstTransportPlaying;
    }
    Host h;
    h.callback = c.callback;
    host = &h;
    HostedInstance fx(bundleMain(c.bundle.path), kBlock, &hostOfTwoThreads);
    vst2::AEffect* e = fx.get();
    if (!e) return kNoInstance;
    const int level = c.bundle.level;
    std::atomic<bool> done{false};

    // Thread A: a block, then a pause, as an audio thread waits for its next period.
    std::thread a([&] {
        while (!done.load()) {
            block(e);
            std::this_thread::sleep_for(100us);
        }
    });
    // Thread B (this one): a block, then writes of the level, every other one under the
    // host's mutex, or a new rate and an off and on.
    const auto end = std::chrono::steady_clock::now() + kRun;
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        block(e);
        if (c.calls == Calls::RateAndOnOff) {
            fx.call(vst2::effSetSampleRate, 0, 0, nullptr, round % 2 ? 48000.0f : 44100.0f);
            fx.call(vst2::effMainsChanged, 0, 0);
            fx.call(vst2::effMainsChanged, 0, 1);
            continue;
        }
        for (int k = 0; k < 32; ++k) {
            const float value = static_cast<float>((round * 32 + k) % 100) * 0.01f;
            if (k % 2 == 0) {
                const std::lock_guard<std::mutex> lock(h.mutex);
                e->setParameter(e, level, value);
            } else {
                e->setParameter(e, level, value);
            }
        }
    }
    done = true;
    a.join();

    // B's last write, then a block: the processing thread and a UI call read it.
    e->setParameter(e, level, 0.42f);
    block(e);
    const float processing = e->getParameter(e, level);
    float ui = -1.0f;
    std::thread([&] {
        fx.call(vst2::effGetProgram);
        ui = e->getParameter(e, level);
    }).join();
    host = nullptr;
    return processing == 0.42f && ui == 0.42f ? kWell : kLastWriteLost;
}

class HostOnTwoThreads : public ::testing::TestWithParam<Case> {};

TEST_P(HostOnTwoThreads, NeverHangsAndKeepsTheLastWrite) {
    const int answer = inChild([&] { return twoThreads(GetParam()); });
    EXPECT_NE(answer, 128 + SIGALRM) << "the effect hung (the alarm ended the host after " << kAlarmSeconds << " s)";
    EXPECT_EQ(answer, kWell);
}

INSTANTIATE_TEST_SUITE_P(Bundles, HostOnTwoThreads,
                         ::testing::Values(Case{kBundles[0], Callback::GetChunk}, Case{kBundles[0], Callback::HostMutex},
                                           Case{kBundles[1], Callback::GetChunk}, Case{kBundles[1], Callback::HostMutex},
                                           Case{kBundles[0], Callback::GetChunk, Calls::RateAndOnOff},
                                           Case{kBundles[1], Callback::GetChunk, Calls::RateAndOnOff}),
                         [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param); });

}  // namespace
