// The LFO's frame paths allocate nothing, with every shape, output, input and
// trigger in use.
#include <gtest/gtest.h>

#include "Communs/Synthese/src/Lfo.h"
#include "tests/support/alloc_counter.h"

namespace {

class LfoAllocation : public ::testing::TestWithParam<CLfo::stVariante> {};

TEST_P(LfoAllocation, FramesAllocateNothing) {
    constexpr int kTrame = 44;
    CTablesStatiques tables;
    CLfo lfo(GetParam());
    lfo.Init(44100.0f, tables.GetPtrTable(kTableSinus), kTrame, 1, 1);
    float valeur[kTrame];
    for (float& v : valeur) v = 0.5f;
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, valeur);
    for (int k = 5; k <= 9; ++k) ASSERT_NE(lfo.GetStructureEchangeSortie(k), nullptr);
    for (int input = 0; input < 3; ++input) {
        lfo.ConnectionEntree(input, &source, 1, kTypeConnectionBipolaire, 0);
        lfo.AmountConnectionEntree(1, input, 0, 0.5f);
    }
    lfo.ConnectionTrigg(3, &source);
    lfo.ConnectionTrigg(4, &source);
    lfo.LfoWave(1, 1, 1, 0, 1, 1);
    lfo.LfoFrequenceSynchro(1, 120.0f);
    lfo.LfoFrequence(1.0f, 4.0);
    lfo.LfoDelay(20.0f, 10.0f);

    long allocations = 0;
    {
        alloc_counter::Watch watch;
        for (int f = 0; f < 2000; ++f) {
            valeur[0] = (f % 50 < 25) ? 0.9f : 0.0f;  // gate and restart come and go
            lfo.TraitementTrame(kTrame);
            lfo.Traitement();
            lfo.Traitement(f % 7 == 0 ? 20 : kTrame);  // steps shorter than a frame too
        }
        allocations += watch.allocations();
    }
    // The second build's per-sample mode takes its buffers when switched on, outside
    // the frames; its frames then allocate nothing either.
    lfo.SetTrameComplete(1);
    {
        alloc_counter::Watch watch;
        for (int f = 0; f < 200; ++f) lfo.Traitement(f % 3 == 0 ? 20 : kTrame);
        for (int k = 5; k <= 9; ++k) lfo.LibereStructureEchangeSortie(k);
        lfo.TraitementTrame(kTrame);
        allocations += watch.allocations();
    }
    EXPECT_EQ(allocations, 0);
    lfo.Fin();
}

// Both plug-ins' builds.
INSTANTIATE_TEST_SUITE_P(Builds, LfoAllocation, ::testing::Values(CLfo::kPremierPlugin, CLfo::kSecondPlugin));

}  // namespace
