// The stereo simulator's frame paths allocate nothing: rendering with moving
// sources and microphones, pan mode, missing inputs, bypass, the diffusion send
// with pending room and type changes, the restart and the attenuation query.
#include <gtest/gtest.h>

#include <cmath>

#include "Communs/SimulStereo/Stereo.h"
#include "tests/support/alloc_counter.h"

namespace {

// Frame length in samples, given to Init as the block size and used to size every buffer below.
constexpr int kTrame = 44;

TEST(StereoAllocation, FramesAllocateNothing) {
    auto* s = new CStereo;
    ASSERT_EQ(s->Init(44100.0f, kTrame), 0);
    s->SetByPass(0);
    s->SetLeveldB(0.0f, 0.0f, 1);
    for (int i = 0; i < 3; ++i) s->ActivationSource(i, 1);
    s->SetRoom(3, 990.0f, 1, 0.0f, 1);
    float x[kTrame], outL[kTrame], outR[kTrame], workL[kTrame], workR[kTrame], sendL[kTrame], sendR[kTrame];
    // All three sources read the same buffer x, and the loop sets source 1 to null on every 50th
    // frame so that the missing-input path is counted.
    float* in[CStereo::kNbrSources] = {x, x, x};

    // Counting starts after Init, the source activation and the first SetRoom, so their
    // allocations are not counted, while the diffusion switch-on and everything in the loop are.
    alloc_counter::Watch watch;
    s->SetByPassDiffusion(0);
    s->SetDiffusion(0.5f, 0.5f);
    for (int f = 0; f < 600; ++f) {
        for (int i = 0; i < kTrame; ++i) x[i] = static_cast<float>(std::sin(0.1 * (f * kTrame + i)));
        const float b = 0.5f + 0.5f * static_cast<float>(std::sin(0.01 * f));
        s->SetPositionSourcePolaire(0.5f, (b * 0.7f + 0.15f) * 3.1415927f, 0);
        s->SetPositionSource(b, 0.8f, 1);
        s->SetPositionMicro(0.5f - 0.1f * b, 0.5f, 0.5f + 0.1f * b, 0.5f, (2.0f * b - 1.0f) * 3.1415927f);
        s->SetPanPot(f % 200 < 100 ? 1 : 0, b, 2);
        // The pending room, diffusion type and studio size changes land at frames 100, 200 and
        // 250, and a direct room change at frame 300, so each one is applied while the count is
        // running.
        if (f == 100) s->SetRoomPending(7, 660.0f, 0, 2.5f, 0);
        if (f == 200) s->SetTypeDiffusionPending(CDiffusion::kTypeSmall);
        if (f == 250) s->SetStudioSizePending(0.4f);
        if (f == 300) s->SetRoom(4, 990.0f, 1, 0.0f, 1);
        in[1] = f % 50 == 0 ? nullptr : x;
        s->ActivationSource(2, f % 70 < 60 ? 1 : 0);
        s->SetByPass(f % 150 == 149 ? 1 : 0);
        // Every third frame passes null for the right output, work and send buffers, so the
        // left-only path is counted too.
        s->Traitement(in, outL, f % 3 == 0 ? nullptr : outR, workL, f % 3 == 0 ? nullptr : workR, sendL,
                      f % 3 == 0 ? nullptr : sendR, kTrame);
        s->GetMicroSourceAttenuation(0);
        // The restart at frame 400 also falls inside the count, and frames keep running after it.
        if (f == 400) s->ReStart();
    }
    EXPECT_EQ(watch.allocations(), 0);
    s->Fin();
    delete s;
}

}  // namespace
