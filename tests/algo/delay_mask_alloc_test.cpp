// The tempo delay's frame paths allocate nothing: every input connected (control and
// per-sample sources), both filter positions with the engine's filters, freeze, mono
// input and output, the clock's transport, taps, detection and host sync, the setters
// between frames and a restart.
#include <gtest/gtest.h>

#include "Communs/Delay/DelayMask.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"
#include "tests/support/alloc_counter.h"

namespace {

TEST(DelaiTempoAllocation, FramesSettersAndRestartAllocateNothing) {
    // Each buffer, both filters' Init and the delay's Init use this size of 44 samples, so every
    // TraitementStereo call processes exactly one whole frame.
    constexpr int kTrame = 44;
    CTablesStatiques tables;
    CFiltreDynamique fl, fr;
    // The filters are set up before the watch exists, so whatever their setup allocates stays
    // outside the count.
    for (CFiltreDynamique* f : {&fl, &fr}) {
        f->Init(44100.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
        f->Actif(1);
        f->SetFiltre(800.0f, 0.5f, 0.0f, CEM3320::kModeLP24, 1.0f, 0.0f, 1);
    }
    CDelaiTempo d;
    d.Init(44100.0f, kTrame, &fl, &fr);
    float controle[kTrame], parEchantillon[kTrame];
    for (int k = 0; k < kTrame; ++k) {
        controle[k] = k == 0 ? 1.0f : 0.2f;
        parEchantillon[k] = 0.01f * k;
    }
    stEchangeAudio sc{}, sp{};
    EchangeAudio::InitEchange(&sc, kModeControle, controle);
    EchangeAudio::InitEchange(&sp, kModeParEchantillon, parEchantillon);
    // Each of inputs 0 to 8 takes both sources, on connections 1 and 2, with amounts of opposite
    // sign.
    for (int input = 0; input <= 8; ++input) {
        d.ConnectionEntree(input, &sc, 1, kTypeConnectionBipolaire, 0);
        d.ConnectionEntree(input, &sp, 2, kTypeConnectionBipolaire, 0);
        d.AmountConnectionEntree(1, input, 0, 0.3f);
        d.AmountConnectionEntree(2, input, 0, -0.5f);
    }
    // The outputs are requested before counting begins, so their structures already exist when
    // frames read them.
    for (int s = CDelaiTempo::kSortieTriggLocator; s <= CDelaiTempo::kSortieLevelLocator; ++s) {
        d.GetStructureEchangeSortie(s);
    }
    for (int j = 0; j < 16; ++j) d.SetLocator(j, j % 3 == 0, j / 16.0f, j / 16.0f + 0.05f, 0.5f);
    d.SetTemps(300.0f, 300.0f, 0.5f, -3.0f, 1);
    d.SetLevel(0.7f, 0.7f, 0.2f, 0.2f);
    d.SetDryWet(0.6f);
    float in[kTrame], outL[kTrame], outR[kTrame];
    for (int k = 0; k < kTrame; ++k) in[k] = (k % 7) * 0.1f;

    // From here on every allocation counts, the tempo and transport calls below included.
    alloc_counter::Watch watch;
    d.SetTempoDAW(128.0, 0.0);
    d.StartStop(1, 0.0);
    for (int f = 0; f < 4000; ++f) {
        fl.InitTraitementFiltre();
        fr.InitTraitementFiltre();
        d.ReInitTrigg();
        // The host position is in beats: frame f starts at f·44 samples, at 128/60 beats per
        // second; frame 100 is at 4400/44100·2.133 ≈ 0.213 beats. Only frame 0 is marked as a
        // start.
        d.CaleSurHote(f * kTrame * 128.0 / 60.0 / 44100.0, f == 0);
        // Every fifth frame has a mono input and every seventh a mono output; frame 0 has both.
        d.TraitementStereo(in, f % 5 == 0 ? nullptr : in, outL, f % 7 == 0 ? nullptr : outR, kTrame);
        fl.FinTraitementFiltre();
        fr.FinTraitementFiltre();
        if (f == 1000) d.SetFiltreFeedBack(1, 1);
        if (f == 1500) d.SetFreeze(1);
        if (f == 1800) d.SetFreeze(0);
        if (f == 2000) d.SetTypeTempo(CDelaiTempo::kTempoTap);
        // Five taps, at frames 2000, 2100, 2200, 2300 and 2400, while the tap source is selected.
        if (f >= 2000 && f < 2500 && f % 100 == 0) d.TapTempo();
        if (f == 2500) d.SetTypeTempo(CDelaiTempo::kTempoDetection);
        if (f == 3000) {
            d.ManualStartStop(1, 0.0, 0);
            d.ManualStartStop(0, 1.0, 10);
            d.MaskOnOff(1, 1);
            d.SetMask(1, 3, 2);
        }
        if (f == 3500) d.Restart();
    }
    // These getters and setters also run under the watch.
    d.GetDebutBar();
    d.GetTempsCourant();
    d.GetCurrentTempo();
    d.SetAttackReleaseLocator(2.0f, 30.0f);
    d.SetPanLevel(0.1f, 0.9f, 0.8f, 0.8f);
    d.DeconnectionEntree(3, 1);
    // The Fin calls come after the check, so teardown is not counted.
    EXPECT_EQ(watch.allocations(), 0);
    d.Fin();
    fl.Fin();
    fr.Fin();
}

}  // namespace
