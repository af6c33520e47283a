// The delay's frame paths allocate nothing: both stereo roads, the mono roads,
// every modulation input connected (per-sample and control-rate sources), and
// a restart between frames.
#include <gtest/gtest.h>

#include "Communs/Delay/Delai.h"
#include "tests/support/alloc_counter.h"

namespace {

TEST(DelaiAllocation, FramesAndRestartAllocateNothing) {
    constexpr int kTrame = 44;
    CDelai d;
    d.Init(44100.0f, kTrame);
    float controle[kTrame], parEchantillon[kTrame];
    for (int k = 0; k < kTrame; ++k) {
        controle[k] = 0.2f;
        parEchantillon[k] = 0.01f * k;
    }
    stEchangeAudio sc{}, sp{};
    EchangeAudio::InitEchange(&sc, kModeControle, controle);
    EchangeAudio::InitEchange(&sp, kModeParEchantillon, parEchantillon);
    for (int input = 0; input <= 4; ++input) {
        d.ConnectionEntree(input, &sc, 1, kTypeConnectionBipolaire, 0);
        d.ConnectionEntree(input, &sp, 2, kTypeConnectionBipolaire, 0);
        d.AmountConnectionEntree(1, input, 0, 0.3f);
        d.AmountConnectionEntree(2, input, 0, 0.5f);
    }
    d.SetTemps(300.0f, 300.0f, -20.0f, 1.0, 1.0, 1.0, 120.0f, 1, 1);
    d.SetLevel(0.7f, 0.7f, 0.2f, 0.2f);
    d.SetDamp(0.5f);
    float in[kTrame], mod[kTrame], outL[kTrame], outR[kTrame];
    for (int k = 0; k < kTrame; ++k) {
        in[k] = (k % 7) * 0.1f;
        mod[k] = 0.05f;
    }

    alloc_counter::Watch watch;
    for (int f = 0; f < 3000; ++f) {
        d.TraitementStereo(f % 2 ? mod : nullptr, mod, in, in, outL, outR, kTrame, 1);
        d.TraitementStereo(nullptr, nullptr, in, nullptr, outL, nullptr, kTrame, 1);
        if (f % 500 == 0) d.Restart();
    }
    d.TraitementMonoStereo(mod, mod, in, outL, outR, kTrame);
    d.TraitementMono(mod, in, outL, kTrame);
    d.SetTemps(500.0f, 400.0f, 10.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
    d.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(watch.allocations(), 0);
    // A new rate sizes the lines for it (on the thread that sets it, not the audio one);
    // the frames after it allocate nothing either.
    d.ChgtFreq(48000.0f);
    alloc_counter::Watch apres;
    d.TraitementStereo(nullptr, nullptr, in, in, outL, outR, kTrame, 1);
    d.Restart();
    d.TraitementStereo(nullptr, nullptr, in, in, outL, outR, kTrame, 1);
    EXPECT_EQ(apres.allocations(), 0);
    d.Fin();
}

}  // namespace
