// The Tembrix engine's frame path allocates nothing: frames of every length on both
// roads, with the setters, tempo and transport calls, connections and bypass that the
// effect sends between frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"
#include "tests/support/alloc_counter.h"

TEST(OrvandiAllocation, FramePathAllocatesNothing) {
    auto a = std::make_unique<CAlgoOrvandi>();
    ASSERT_EQ(a->Init(44100.0f), 0);
    // Every buffer holds 44 samples, the longest frame that n = 1 + f % 44 can ask for.
    std::vector<float> inL(44, 0.25f), inR(44, -0.25f), outL(44), outR(44);
    long allocations = 0;
    {
        alloc_counter::Watch w;
        a->SetGainOut(1.0f);
        a->SetTempo(120.0, 0.0);
        a->SetFiltreDynamique(800.0f, 0.7f, 0.0f, 8, 1.0f, 0.5f, 1);
        a->SetDelayLevel(0.6f);
        a->SetDelayTemps(120.0f, 5.0f, 1.0f, 1.0f, 1, 0);
        a->SetBalanceWidth(0.3f, 0.9f);
        for (int m = 0; m < 3; ++m) {
            a->SetMask(m, m == 1 ? 1 : 0, 4, 2);
            for (int j = 0; j < 16; ++j) a->SetLocator(m, j, 1, j / 16.0f, (j + 0.4f) / 16.0f, 0.5f, -0.5f);
        }
        for (int e = 0; e < 2; ++e) {
            a->SetEnveloppeDelay(e, 10.0f, 0.25, 120.0f, 1);
            a->SetLfoWave(e, 0, 0, 0, 0, 0, 1);
            a->SetLfoRate(e, 1.0f, 0.5f, 120.0f, 1);
        }
        // Connections and their amounts are made inside the watched scope, so routing changes
        // count as well.
        a->ConnectionEntree(8, 1, a->RechercheStructureEchange(7, 0, 0), 2, 0);
        a->AmountConnectionEntree(8, 1, 0.5f, 0, 0);
        a->ConnectionEntree(9, 2, a->RechercheStructureEchange(5, 0, 0), 1, 0);
        a->AmountConnectionEntree(9, 2, 0.5f, 0, 0);
        a->StartStop(1, -1.0);
        for (int f = 0; f < 6000; ++f) {
            // Frame lengths run from 1 to 44 over and over: f = 43 gives 44, and f = 44 gives 1.
            const int n = 1 + f % 44;
            // Stereo for f in [0, 500), mono for [500, 1000), and so on; a mono frame passes null
            // right pointers and counts of 1.
            const bool stereo = (f / 500) % 2 == 0;
            // Transport, bypass, disconnection and restart each fire at their own frame, so each
            // runs exactly once mid-render.
            if (f == 1000) a->ManualStartStop(0, -2.0, 7);
            if (f == 1500) a->ManualStartStop(1, 0.0, 0);
            if (f == 2000) a->StartStop(0, 0.0);
            if (f == 2100) a->StartStop(1, -0.5);
            // Fires at f = 0, 700, 1400 and so on with tempo 90 + f % 50; for example, f = 700
            // gives 90 and f = 1400 gives 90 again.
            if (f % 700 == 0) a->SetTempo(90.0 + f % 50, 3.0);
            if (f == 3000) a->SetByPass(1);
            if (f == 3200) a->SetByPass(0);
            if (f == 4000) a->DeconnectionEntree(8, 1);
            if (f == 4500) a->DemandeRestart();
            a->Replace(inL.data(), stereo ? inR.data() : nullptr, outL.data(), stereo ? outR.data() : nullptr, n,
                       stereo ? 2 : 1, stereo ? 2 : 1);
            (void)a->GetTempsCourant(f % 3);
            (void)a->GetLevelInCourant();
        }
        // The count is read before the watch leaves scope.
        allocations = w.allocations();
    }
    EXPECT_EQ(allocations, 0);
    // Fin runs after the count, so teardown is not measured.
    a->Fin();
}

// Falling asleep in silence and waking at a sample heard, on both roads, allocates nothing.
TEST(OrvandiAllocation, SleepAndWakeAllocateNothing) {
    auto a = std::make_unique<CAlgoOrvandi>();
    ASSERT_EQ(a->Init(44100.0f), 0);
    a->SetGainOut(1.0f);
    a->SetDelayLevel(0.3f);
    a->SetDelayTemps(200.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    std::vector<float> son(44, 0.25f), silence(44, 0.0f), outL(44), outR(44);
    alloc_counter::Watch w;
    int endormi = 0;
    // A burst every 12000 calls (some 6 s), the roads taking turns.
    for (int f = 0; f < 48000; ++f) {
        // Stereo for f in [0, 12000) and [24000, 36000), mono otherwise.
        const bool stereo = (f / 12000) % 2 == 0;
        const int n = 1 + f % 44;
        // Only the first 10 calls of each 12000-call stretch carry signal, which gives four bursts
        // in all.
        float* in = f % 12000 < 10 ? son.data() : silence.data();
        a->Replace(in, stereo ? in : nullptr, outL.data(), stereo ? outR.data() : nullptr, n, stereo ? 2 : 1,
                   stereo ? 2 : 1);
        endormi += a->Endormi() ? 1 : 0;
    }
    EXPECT_EQ(w.allocations(), 0);
    // Out of 48000 calls, 8000 is one sixth of the render.
    EXPECT_GT(endormi, 8000);  // asleep for a good part of the render
    a->Fin();
}
