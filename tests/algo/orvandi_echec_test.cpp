// An engine whose memory runs out at any one of the allocations of its Init, its own
// or its modules', never crashes and never outputs anything but finite samples, on
// every road of inputs and outputs; one whose own frame buffers are missing stays
// silent until an Init succeeds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"
#include "tests/support/refuse_alloc.h"

namespace {

constexpr int kTrame = 44;

struct Road {
    int inputs;
    int outputs;
};

// Runs a few frames of a sine on one road; answers whether every sample was finite,
// and the largest magnitude seen.
bool Render(CAlgoOrvandi& e, Road road, float* peak) {
    std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
    bool finite = true;
    for (int frame = 0; frame < 40; ++frame) {
        for (int i = 0; i < kTrame; ++i) {
            inL[i] = 0.5f * std::sin(0.05f * static_cast<float>(frame * kTrame + i));
            inR[i] = -inL[i];
        }
        const int n = frame % 2 ? kTrame : 17;
        e.Replace(road.inputs >= 1 ? inL.data() : nullptr, road.inputs >= 2 ? inR.data() : nullptr, outL.data(),
                  road.outputs >= 2 ? outR.data() : nullptr, n, road.inputs, road.outputs);
        for (int i = 0; i < n; ++i) {
            finite = finite && std::isfinite(outL[i]) && (road.outputs < 2 || std::isfinite(outR[i]));
            *peak = std::max(*peak, std::fabs(outL[i]));
        }
    }
    return finite;
}

TEST(OrvandiEchec, AnyRefusedAllocationOfInitIsSurvived) {
    int total = 0;
    {
        CAlgoOrvandi e;
        refuse_alloc::refuse(-1);
        e.Init(44100.0f);
        total = refuse_alloc::count;
        e.Fin();
    }
    ASSERT_GT(total, 20);
    for (int k = 0; k < total; ++k) {
        CAlgoOrvandi e;
        refuse_alloc::refuse(k);
        e.Init(44100.0f);
        refuse_alloc::refuse(-1);
        e.SetGainOut(1.0f);
        for (Road road : {Road{2, 2}, Road{1, 2}, Road{1, 1}, Road{0, 2}, Road{2, 1}}) {
            float peak = 0.0f;
            EXPECT_TRUE(Render(e, road, &peak)) << "allocation " << k << " refused";
        }
        e.Fin();
    }
}

// Without its own frame buffers the engine is not initialised: every road is silent.
TEST(OrvandiEchec, MissingFrameBuffersLeaveTheEngineSilent) {
    // The engine's own buffers are allocated last in Init: refuse the very last one.
    int total = 0;
    {
        CAlgoOrvandi e;
        refuse_alloc::refuse(-1);
        e.Init(44100.0f);
        total = refuse_alloc::count;
        e.Fin();
    }
    CAlgoOrvandi e;
    refuse_alloc::refuse(total - 1);
    EXPECT_EQ(e.Init(44100.0f), 1);
    refuse_alloc::refuse(-1);
    e.SetGainOut(1.0f);
    for (Road road : {Road{2, 2}, Road{1, 2}, Road{1, 1}}) {
        float peak = 0.0f;
        EXPECT_TRUE(Render(e, road, &peak));
        EXPECT_EQ(peak, 0.0f);
    }
    // A later Init with memory to spare brings it to life.
    EXPECT_EQ(e.Init(44100.0f), 0);
    e.Fin();
}

}  // namespace
