// Tembrix under a host's threads, as a real host drives it: several instances whose
// lives overlap, the idle timer on its own thread, an audio thread processing blocks
// while a UI thread queries and sets parameters. Run under the sanitizers, this shows
// that no instance reads or frees what another one still uses.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

AEffect* newInstance() {
    static void* handle = dlopen(TEMBRIX_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    auto main = reinterpret_cast<PluginMainProc>(dlsym(handle, kPluginMainName));
    AEffect* e = main ? main(hostCallback) : nullptr;
    if (e) {
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, effSetBlockSize, 0, 1024, nullptr, 0);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
    }
    return e;
}

void close(AEffect* e) {
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}

// Processes `blocks` blocks of 1024 noise frames; answers whether every output sample
// was finite.
bool process(AEffect* e, int blocks) {
    std::vector<float> inL(1024), inR(1024), outL(1024), outR(1024);
    unsigned seed = 1;
    bool finite = true;
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < 1024; ++i) {
            seed = seed * 1664525u + 1013904223u;
            inL[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
            inR[i] = -inL[i];
        }
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e->processReplacing(e, in, out, 1024);
        for (int i = 0; i < 1024; ++i) finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
    }
    return finite;
}

class TembrixThreads : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("thread", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

TEST_F(TembrixThreads, InstancesWithOverlappingLives) {
    AEffect* a = newInstance();
    ASSERT_NE(a, nullptr);
    AEffect* b = newInstance();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(process(a, 20));
    EXPECT_TRUE(process(b, 20));
    close(a);  // b must still have everything it shares with a
    EXPECT_TRUE(process(b, 20));
    AEffect* c = newInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(process(c, 20));
    close(b);
    EXPECT_TRUE(process(c, 20));
    close(c);
}

TEST_F(TembrixThreads, InstancesBuiltAndClosedOnSeveralThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures] {
            for (int round = 0; round < 3; ++round) {
                AEffect* e = newInstance();
                if (!e || !process(e, 10)) ++failures;
                if (e) close(e);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(TembrixThreads, AudioUiAndTimerThreadsTogether) {
    AEffect* e = newInstance();
    ASSERT_NE(e, nullptr);
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        // About a second of wall-clock time, so that several timer ticks fall inside.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
        while (std::chrono::steady_clock::now() < end) {
            if (!process(e, 4)) finite = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done = true;
    });
    // The UI thread: parameter reads and writes, names, chunks, as a host's views do, and
    // the effect switched off and on (its engine built anew while no block runs).
    char text[256];
    for (int round = 0; !done; ++round) {
        if (round % 4 == 2) {
            e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0);
            e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
        }
        for (int i = 0; i < e->numParams; ++i) {
            e->setParameter(e, i, e->getParameter(e, i));
            e->dispatcher(e, effGetParamDisplay, i, 0, text, 0);
            e->dispatcher(e, effGetParamName, i, 0, text, 0);
        }
        void* chunk = nullptr;
        e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
        e->dispatcher(e, effGetProgramName, 0, 0, text, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();
    EXPECT_TRUE(finite.load());
    close(e);
}

// A host that automates on its audio thread between blocks and sends MIDI there, while its
// UI thread sets and reads parameters, asks for their texts, saves the state and restores
// an earlier one, and the timer ticks on its own thread. Under ThreadSanitizer this shows
// that no value crosses threads unguarded; everywhere it shows that the output stays
// finite and that, once both threads are quiet, the audio side and the UI side agree on
// every parameter.
TEST_F(TembrixThreads, AutomationMidiAndStateCallsOnAllThreadsAgree) {
    AEffect* e = newInstance();
    ASSERT_NE(e, nullptr);
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
        int step = 0;
        while (std::chrono::steady_clock::now() < end) {
            // Automation of the mix, the filter and a routing amount, and MIDI.
            const float v = static_cast<float>(step % 50) / 49.0f;
            for (int i : {2, 3, 4, 7, 15, 29, 35, 68}) e->setParameter(e, i, i == 68 ? 1.0f : v);
            (void)e->getParameter(e, 3);
            MidiBlock midi({{0x90, 60 + step % 12, 100}, {0xB0, 1, step % 128}, {0xE0, 0, step % 128}});
            e->dispatcher(e, effProcessEvents, 0, 0, midi.events(), 0);
            if (!process(e, 2)) finite = false;
            ++step;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        done = true;
    });
    char text[256];
    void* saved = nullptr;
    std::vector<char> earlier;
    int round = 0;
    while (!done) {
        for (int i = 0; i < e->numParams; ++i) {
            if (i == 68) continue;  // the on/off switch stays on
            e->setParameter(e, i, e->getParameter(e, i));
            e->dispatcher(e, effGetParamDisplay, i, 0, text, 0);
        }
        const auto size = e->dispatcher(e, effGetChunk, 0, 0, &saved, 0);
        ASSERT_EQ(size, 9120);
        if (earlier.empty()) {
            earlier.assign(static_cast<char*>(saved), static_cast<char*>(saved) + size);
        } else if (++round % 3 == 0) {
            e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(earlier.size()), earlier.data(), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    audio.join();
    EXPECT_TRUE(finite.load());

    // Quiet: the UI side merges what the audio side wrote, the audio side takes what the
    // UI side published at its next block, and then both answer alike.
    std::vector<float> ui(static_cast<std::size_t>(e->numParams));
    for (int i = 0; i < e->numParams; ++i) ui[static_cast<std::size_t>(i)] = e->getParameter(e, i);
    std::vector<float> side(ui.size());
    std::thread again([&] {
        process(e, 1);
        for (int i = 0; i < e->numParams; ++i) side[static_cast<std::size_t>(i)] = e->getParameter(e, i);
    });
    again.join();
    for (int i = 0; i < e->numParams; ++i)
        EXPECT_EQ(side[static_cast<std::size_t>(i)], ui[static_cast<std::size_t>(i)]) << i;
    close(e);
}

// The state a host saves is a copy: what the effect does after getChunk returns (the
// audio thread's automation and MIDI, the timer's ticks) leaves the saved bytes alone.
TEST_F(TembrixThreads, SavedStateDoesNotChangeAfterTheCall) {
    AEffect* e = newInstance();
    ASSERT_NE(e, nullptr);
    process(e, 4);
    void* saved = nullptr;
    const auto size = e->dispatcher(e, effGetChunk, 0, 0, &saved, 0);
    ASSERT_EQ(size, 9120);
    const std::vector<char> copy(static_cast<char*>(saved), static_cast<char*>(saved) + size);
    std::thread audio([e] {
        for (int b = 0; b < 50; ++b) {
            for (int i : {1, 2, 3, 6, 14}) e->setParameter(e, i, static_cast<float>(b % 7) / 7.0f);
            MidiBlock midi({{0xB0, 1, b}, {0x90, 64, 90}});
            e->dispatcher(e, effProcessEvents, 0, 0, midi.events(), 0);
            process(e, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Meanwhile the UI side merges what the audio side writes, as a host's views ask.
    for (int k = 0; k < 40; ++k) {
        (void)e->getParameter(e, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();
    (void)e->getParameter(e, 2);
    EXPECT_EQ(std::memcmp(saved, copy.data(), copy.size()), 0);
    // The next save holds what changed.
    void* next = nullptr;
    e->dispatcher(e, effGetChunk, 0, 0, &next, 0);
    EXPECT_NE(std::memcmp(next, copy.data(), copy.size()), 0);
    close(e);
}

// A host bounces faster than real time, with the idle timer on its own thread as in any
// host: the render must sound exactly as the same render paced like playback. A new
// instance takes its first program, a restored state its program and a program change
// its fade, all within the audio timeline, never waiting for a timer tick.
std::vector<float> Rendu(bool auRythme, const std::vector<char>& etat) {
    AEffect* e = newInstance();
    if (!e) return {};
    if (!etat.empty()) {
        std::vector<char> bloc = etat;
        e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(bloc.size()), bloc.data(), 0);
    }
    constexpr int kBloc = 512;
    constexpr int kBlocs = 200;  // 2.3 s
    std::vector<float> inL(kBloc), inR(kBloc), outL(kBloc), outR(kBloc), tout;
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    unsigned graine = 7;
    const auto debut = std::chrono::steady_clock::now();
    for (int b = 0; b < kBlocs; ++b) {
        for (int i = 0; i < kBloc; ++i) {
            graine = graine * 1664525u + 1013904223u;
            const double t = static_cast<double>(b * kBloc + i) / 44100.0;
            inL[i] = 0.3f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 220.0 * t)) +
                     0.1f * (static_cast<float>(graine >> 8) / 16777216.0f - 0.5f);
            inR[i] = inL[i];
        }
        {
            std::lock_guard<std::mutex> garde(hostLog().mutex);
            VstTimeInfo& t = hostLog().time;
            t.samplePos = static_cast<double>(b * kBloc);
            t.ppqPos = t.samplePos / 22050.0;
            t.flags |= kVstTransportPlaying;
        }
        // A program change from the host at 0.6 s: a fade-out, the new program, a fade-in.
        if (b == 52) e->dispatcher(e, effSetProgram, 0, 1, nullptr, 0);
        e->processReplacing(e, ins, outs, kBloc);
        for (int i = 0; i < kBloc; ++i) {
            tout.push_back(outL[i]);
            tout.push_back(outR[i]);
        }
        if (auRythme) std::this_thread::sleep_until(debut + std::chrono::microseconds((b + 1) * 11610));
    }
    close(e);
    return tout;
}

TEST_F(TembrixThreads, ABounceSoundsLikePlaybackWhateverItsSpeed) {
    // A state saved from an instance whose sound differs from the default program.
    std::vector<char> etat;
    {
        AEffect* e = newInstance();
        ASSERT_NE(e, nullptr);
        for (int i : {2, 3, 4, 15}) e->setParameter(e, i, 0.8f);
        void* data = nullptr;
        const auto n = e->dispatcher(e, effGetChunk, 0, 0, &data, 0);
        ASSERT_EQ(n, 9120);
        etat.assign(static_cast<char*>(data), static_cast<char*>(data) + n);
        close(e);
    }
    for (const std::vector<char>& depart : {std::vector<char>{}, etat}) {
        SCOPED_TRACE(depart.empty() ? "new instance" : "restored state");
        hostLog().reset();
        const std::vector<float> rapide = Rendu(false, depart);
        hostLog().reset();
        const std::vector<float> lent = Rendu(true, depart);
        ASSERT_EQ(rapide.size(), lent.size());
        ASSERT_FALSE(rapide.empty());
        std::size_t premiere = rapide.size();
        for (std::size_t i = 0; i < rapide.size() && premiere == rapide.size(); ++i) {
            if (rapide[i] != lent[i]) premiere = i;
        }
        EXPECT_EQ(premiere, rapide.size()) << "first difference at frame " << premiere / 2;
        // It sounds from the first block on, and after the program change.
        double energie[2] = {0.0, 0.0};
        for (std::size_t i = 0; i < rapide.size(); ++i) energie[i < rapide.size() / 2 ? 0 : 1] += rapide[i] * rapide[i];
        EXPECT_GT(energie[0], 1.0);
        EXPECT_GT(energie[1], 1.0);
    }
}

}  // namespace
