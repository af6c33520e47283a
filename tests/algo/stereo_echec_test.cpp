// A stereo simulator whose allocations fail stays uninitialised and silent,
// whichever allocation fails, and comes to life with a later successful Init.
// The failure is injected through the test support's allocation refusal.
#include <gtest/gtest.h>

#include "Communs/SimulStereo/Stereo.h"
#include "tests/support/refuse_alloc.h"

namespace {

constexpr int kTrame = 44;

TEST(StereoEchec, AnyFailedAllocationLeavesTheSimulatorSilent) {
    // Count the allocations of one Init: 10 delay lines, 3 image arrays, 6 network buffers.
    int total;
    {
        CStereo s;
        refuse_alloc::refuse(-1);
        ASSERT_EQ(s.Init(44100.0f, kTrame), 0);
        total = refuse_alloc::count;
        s.Fin();
    }
    EXPECT_EQ(total, 19);
    for (int k = 0; k < total; ++k) {
        auto* s = new CStereo;
        refuse_alloc::refuse(k);
        EXPECT_EQ(s->Init(44100.0f, kTrame), 1) << k;
        refuse_alloc::refuse(-1);
        EXPECT_EQ(s->Initialise(), 0) << k;
        // Everything a caller does afterwards is harmless and the outputs are silent.
        s->SetByPass(0);
        s->SetLeveldB(0.0f, 0.0f, 0);
        s->ActivationSource(0, 1);
        s->SetPositionSourcePolaire(0.5f, 1.0f, 0);
        s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
        s->SetRoom(3, 990.0f, 0, 2.5f, 1);
        s->SetByPassDiffusion(0);
        s->SetRoomPending(4, 330.0f, 1, 0.0f, 0);
        s->SetStudioSize(0.3f);
        s->ChgtFreq(48000.0f);
        s->ReStart();
        float x[kTrame], outL[kTrame], outR[kTrame], wL[kTrame], wR[kTrame], sL[kTrame], sR[kTrame];
        for (int i = 0; i < kTrame; ++i) x[i] = outL[i] = outR[i] = 1.0f;
        float* in[CStereo::kNbrSources] = {x, x};
        for (int f = 0; f < 3; ++f) {
            s->SetByPass(f == 2 ? 1 : 0);
            s->Traitement(in, outL, outR, wL, wR, sL, sR, kTrame);
            for (int i = 0; i < kTrame; ++i) {
                ASSERT_EQ(outL[i], 0.0f) << k;
                ASSERT_EQ(outR[i], 0.0f) << k;
            }
        }
        EXPECT_EQ(s->RetourneNbrTaps(0, 0), 0);
        s->GetMicroSourceAttenuation(0);
        // A later Init that succeeds brings it to life.
        EXPECT_EQ(s->Init(44100.0f, kTrame), 0) << k;
        EXPECT_EQ(s->Initialise(), 1);
        s->SetByPass(1);
        s->ActivationSource(0, 1);
        s->Traitement(in, outL, outR, wL, wR, sL, sR, kTrame);
        EXPECT_EQ(outL[0], 1.0f);
        s->Fin();
        delete s;
    }
}

TEST(StereoEchec, ANetworkWithoutItsBuffersIsSilent) {
    CDiffusion d;
    refuse_alloc::refuse(3);
    EXPECT_EQ(d.Init(44100.0f, kTrame), 1);
    refuse_alloc::refuse(-1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.Etage(k).Initialise(), 0);
    for (int n = 0; n < 1000; ++n) {
        d.EntreeFifo0(1.0f);
        EXPECT_EQ(d.SortieDiffusion0(), 0.0f);
        d.EntreeFifo1(1.0f);
        EXPECT_EQ(d.SortieDiffusion1(), 0.0f);
    }
    d.ReStart();
    EXPECT_EQ(d.Init(44100.0f, kTrame), 0);
    d.Fin();
}

}  // namespace
