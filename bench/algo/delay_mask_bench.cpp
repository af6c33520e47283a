// Per-frame (44 samples) cost of the tempo delay: clock, sixteen locators, gate and two
// lines, with the filters out of the loop (the engine's), on the input or in the
// feedback path, and with every modulation input connected.
#include <benchmark/benchmark.h>

#include "Communs/Delay/DelayMask.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

constexpr int kTrame = 44;

struct Banc {
    CTablesStatiques tables;
    CFiltreDynamique fl, fr;
    CDelaiTempo d;
    float controle[kTrame], parEchantillon[kTrame];
    stEchangeAudio sc{}, sp{};
    float in[kTrame], outL[kTrame], outR[kTrame];
    bool filtres;

    // 0 no filter; 1 filters on the input; 2 in the feedback path; 3 as 1 with every
    // modulation input connected.
    explicit Banc(int cas) : filtres(cas != 0) {
        for (CFiltreDynamique* f : {&fl, &fr}) {
            f->Init(44100.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
            f->Actif(1);
            f->SetFiltre(1200.0f, 0.3f, 0.0f, CEM3320::kModeLP24, 1.0f, 0.0f, 1);
        }
        d.Init(44100.0f, kTrame, filtres ? &fl : nullptr, filtres ? &fr : nullptr);
        d.SetFiltreFeedBack(cas == 2 ? 1 : 0, 0);
        d.SetTemps(375.0f, 500.0f, 0.0f, 0.0f, 0);
        d.SetLevel(0.6f, 0.6f, 0.1f, 0.1f);
        for (int j = 0; j < 16; ++j) d.SetLocator(j, 1, j / 16.0f, j / 16.0f + 1 / 32.0f, 0.7f);
        d.SetTempoDAW(120.0, 0.0);
        d.StartStop(1, 0.0);
        for (int k = 0; k < kTrame; ++k) {
            controle[k] = 0.3f;
            parEchantillon[k] = 0.001f * k;
            in[k] = (k % 5) * 0.2f - 0.4f;
        }
        EchangeAudio::InitEchange(&sc, kModeControle, controle);
        EchangeAudio::InitEchange(&sp, kModeParEchantillon, parEchantillon);
        if (cas == 3) {
            for (int input = 0; input <= 8; ++input) {
                d.ConnectionEntree(input, &sc, 1, kTypeConnectionBipolaire, 0);
                d.ConnectionEntree(input, &sp, 2, kTypeConnectionBipolaire, 0);
                d.AmountConnectionEntree(1, input, 0, 0.2f);
                d.AmountConnectionEntree(2, input, 0, 0.2f);
            }
        }
    }
    ~Banc() {
        d.Fin();
        fl.Fin();
        fr.Fin();
    }
    void Trame() {
        if (filtres) {
            fl.InitTraitementFiltre();
            fr.InitTraitementFiltre();
        }
        d.ReInitTrigg();
        d.TraitementStereo(in, in, outL, outR, kTrame);
        if (filtres) {
            fl.FinTraitementFiltre();
            fr.FinTraitementFiltre();
        }
    }
};

void BM_Trame(benchmark::State& state) {
    Banc b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        b.Trame();
        benchmark::DoNotOptimize(b.outL);
    }
    state.counters["octets"] = static_cast<double>(b.d.Memoire());
}
BENCHMARK(BM_Trame)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
