// The Dovrena engine's frame path allocates nothing: frames of every length on every
// configuration, with the settings, the host's time, the routing edits, solo, freeze,
// restart and the on/off switch applied between them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "tests/support/alloc_counter.h"

TEST(BrendleAllocation, FramePathAllocatesNothing) {
    auto a = std::make_unique<CAlgoBrendle>();
    ASSERT_EQ(a->Init(44100.0f), 0);
    std::vector<float> inL(64, 0.25f), inR(64, -0.25f), outL(64), outR(64);
    long allocations = 0;
    {
        alloc_counter::Watch w;
        a->SetGainOut(1.0f);
        a->SetFiltreDynamique(800.0f, 0.7f, 0.0f, 8, 1.0f, 0.5f, 1);
        a->SetEnveloppeAttaque(0, 10.0f);
        a->SetEnveloppeLoop(0, 1);
        a->SetLfoWave(1, 0, 0, 0, 1, 0);
        a->SetLfoRate(1.0f, 0.5f, 120.0f, 1);
        a->SetEnvelopeTrigg(2);
        a->SetLfoTrigg(1);
        a->SetTypeTempo(13);
        a->SetMask(0, 4, 1);
        for (int j = 0; j < 16; ++j) a->SetLocator(j, 1, j / 16.0f, (j + 0.5f) / 16.0f, 0.8f);
        a->SetAttackReleaseLocator(2.0f, 5.0f);
        a->SetTemps(250.0f, 375.0f, 1.0f, 1.0f, 0);
        a->SetLevel(0.5f, 0.4f, 0.1f, 0.1f);
        a->SetPanLevel(0.2f, 0.8f, 1.0f, 1.0f);
        a->SetDryWet(0.5f);
        a->SetFiltreFeedBack(1, 0);
        a->SetImpulseCoeff(0, 0.5f, 0.5f);
        for (int f = 0; f < 6000; ++f) {
            // Frame lengths cycle through 1 to 64 samples, so Replace sees blocks shorter than,
            // equal to and longer than the engine's 44-sample frame, and frames get cut part-way.
            const int n = 1 + f % 64;
            // Inputs cycle 0, 1, 2 every 300 frames and outputs 1, 2 every 450, so all six host
            // configurations occur. With one output the right buffer passed is null.
            const int inputs = (f / 300) % 3;
            const int outputs = 1 + (f / 450) % 2;
            // Routing and amount edits recur every 97 and 89 frames, so they land on frames of
            // many lengths and configurations.
            if (f % 97 == 0) a->SetConnectionModulation(1 + f % 4, 2 + f % 5, f % 12, (f / 97) % 2, 0.0f);
            if (f % 89 == 0) a->SetAmountModulation(f % 7, 2 + f % 4, f % 12, 0.5f);
            if (f % 500 == 0) a->SetMolette((f % 1000) / 1000.0f, -1);
            // The switch stays off for frames 3000 to 3299, long enough to cover its crossover.
            if (f == 3000) a->SetByPass(1);
            if (f == 3300) a->SetByPass(0);
            if (f == 4500) a->DemandeRestart();
            // Every 50 frames the host time is restated. The transport plays from frame 150, which
            // is also the only call that passes true as the last argument of CaleSurHote.
            if (f % 50 == 0) {
                a->SetTempo(120.0, 0.0);
                a->StartStop(f > 100 ? 1 : 0, 0.0);
                a->CaleSurHote(f * 0.02, f == 150);
            }
            if (f == 2000) a->SetImpulseSolo(0, 1);
            if (f == 2500) a->SetImpulseSolo(0, 0);
            if (f == 4000) a->SetFreeze(1);
            if (f == 5000) a->ManualStartStop(1, 0.0, 0);
            if (f % 700 == 0) a->TapTempo();
            (void)a->GetDebutBar();
            (void)a->GetTempsCourant();
            a->Replace(inL.data(), inR.data(), outL.data(), outputs == 2 ? outR.data() : nullptr, n, inputs, outputs);
            (void)a->GetLevelInCourant();
        }
        // The count is read inside the watch's scope, so Fin's teardown below is not counted.
        allocations = w.allocations();
    }
    EXPECT_EQ(allocations, 0);
    a->Fin();
}
