// The engine rewired while frames run on another thread, as a host's UI thread
// reprograms it during playback: no frame may read a trigger or an input list
// half rewired (under the sanitizers a stale or null pointer would show), and a
// frame that starts during an edit is silent rather than half processed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/algo/orvandi_scenario.h"

namespace {

using orvandi_test::kTrame;
using orvandi_test::Scenario;

TEST(OrvandiThreads, RewiringWhileFramesRunReadsNoHalfEditedRouting) {
    Scenario s;
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::atomic<int> sounding{0};
    std::atomic<int> frames{0};
    std::atomic<int> k{0};  // edits made
    std::thread audio([&] {
        std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
        // 6000 frames at least, and on until the editing thread has made 256 edits (it may
        // start late) and some frames have sounded: on a loaded machine the
        // editing thread may be descheduled in the middle of an edit for as long as a burst of
        // frames lasts, and each of those frames is rightly silent.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int f = 0; f < 6000 || k.load() < 256 || (sounding.load() <= 10 && std::chrono::steady_clock::now() < limit); ++f) {
            for (int i = 0; i < kTrame; ++i) inL[i] = inR[i] = Scenario::Signal(f * kTrame + i);
            s->Replace(inL.data(), inR.data(), outL.data(), outR.data(), kTrame, 2, 2);
            bool silent = true;
            for (int i = 0; i < kTrame; ++i) {
                if (!std::isfinite(outL[i]) || !std::isfinite(outR[i])) finite = false;
                if (outL[i] != 0.0f) silent = false;
            }
            if (!silent) ++sounding;
            ++frames;
        }
        done = true;
    });
    // Trigger modes and user cells switched over and over: each switch takes sources
    // off inputs and trigger pointers and puts others on.
    while (!done) {
        s->SetEnvelopeTrigg(k % 2, k % 4);
        s->SetLfoTrigg((k + 1) % 2, (k / 2) % 4);
        s->SetConnectionModulation(k % 4, k % 7, 4 + k % 5, (k / 3) % 2, 0.5f);
        ++k;
        std::this_thread::yield();  // frames run between the edits too
        // Now and then a pause of two whole frames, so that frames with no edit around them
        // sound however the threads are scheduled on a loaded machine.
        if (k % 64 == 0) {
            const int f = frames.load();
            while (!done && frames.load() < f + 2) std::this_thread::yield();
        }
    }
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GE(k.load(), 256);
    EXPECT_GT(sounding.load(), 10);
}

TEST(OrvandiThreads, AFrameDuringAnEditIsSilentAndTheNextOneSounds) {
    Scenario s;
    s.Rend(200);
    std::vector<float> in(kTrame, 0.5f), outL(kTrame, 9.0f), outR(kTrame, 9.0f);
    {
        const CAlgoOrvandi::Recablage edition(*s);
        EXPECT_EQ(s->Replace(in.data(), in.data(), outL.data(), outR.data(), kTrame, 2, 2), kTrame);
        EXPECT_EQ(outL, std::vector<float>(kTrame, 0.0f));
        EXPECT_EQ(outR, std::vector<float>(kTrame, 0.0f));
    }
    const orvandi_test::Trace t = s.Rend(4);
    double crete = 0.0;
    for (float v : t.l) crete = std::fmax(crete, std::fabs(v));
    EXPECT_GT(crete, 0.01);
}

}  // namespace
