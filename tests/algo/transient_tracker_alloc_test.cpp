// The transient follower's frames, connections and settings allocate nothing.
#include <gtest/gtest.h>

#include <vector>

#include "Communs/Synthese/src/TransientTracker.h"
#include "tests/support/alloc_counter.h"

namespace {

TEST(TransientTrackerAllocation, FramesConnectionsAndSettingsAllocateNothing) {
    constexpr int kTrame = 44;
    CTransientTracker t;
    t.Init(44100.0f, kTrame);
    std::vector<float> signal(kTrame, 0.01f), droite(kTrame, -0.01f);
    // Input 0 will read from signal through this source.
    stEchangeAudio source{kTypeEchangeAudio, kModeParEchantillon, signal.data(), 0, 1.0f, 1.0f};
    long n = 0;
    {
        alloc_counter::Watch watch;
        // Claiming all four outputs is done inside the watch too.
        for (int o = 1; o <= 4; ++o) t.GetStructureEchangeSortie(o);
        t.ConnectionEntree(0, &source, 3, kTypeConnectionBipolaire, 0);
        t.AmountConnectionEntree(3, 0, 0, 1.0f);
        t.Actif(1);
        for (int f = 0; f < 2000; ++f) {
            // Every 100th frame puts a 1.0 click at sample 7 over a 0.01 bed.
            signal[7] = f % 100 == 0 ? 1.0f : 0.01f;
            // Changing the settings halfway through must not allocate either.
            if (f == 1000) t.SetTransientTracker(0.3f, 0.6f, 20.0f, 0.7f);
            t.CalculParamImpulse(0.5f, static_cast<float>(f % 10) / 10.0f);
            t.SetTimeImpulse(0.0f, 30.0f);
            // Every 7th frame processes 20 samples instead of 44, which exercises short frames.
            t.TraitementMonoSampleSize(signal.data(), f % 7 == 0 ? 20 : kTrame);
            t.TraitementBuffer(signal.data(), droite.data());
            t.Traitement();
            t.ReInitTrigg();
        }
        // The rate change, the disconnection and the release of the outputs are all counted as
        // well.
        t.ChgtFreq(48000.0f);
        t.DeconnectionEntree(0, 3);
        for (int o = 1; o <= 4; ++o) t.LibereStructureEchangeSortie(o);
        t.Traitement();
        // The count is read before the watch leaves scope.
        n = watch.allocations();
    }
    EXPECT_EQ(n, 0);
    t.Fin();
}

}  // namespace
