// Per-frame (44 samples) cost of one mask: sixteen locators on, in normal and
// invert mode, with and without a modulated lane time; and with four locators on
// or none (as most masks of the factory presets are).
#include <benchmark/benchmark.h>

#include "Communs/Synthese/src/LeVelmar.h"

namespace {

constexpr int kTrame = 44;

void BM_LeVelmarTrame(benchmark::State& state) {
    const int invert = static_cast<int>(state.range(0));
    const bool module = state.range(1) != 0;
    const int locators = static_cast<int>(state.range(2));
    CLeVelmar m;
    m.Init(44100.0f, kTrame);
    m.SetTempoDAW(120.0, 0.0);
    m.SetMask(invert, 4, 1);
    for (int j = 0; j < 16; ++j) {
        m.SetLocator(j, j * locators / 16 != (j + 1) * locators / 16 ? 1 : 0, j / 16.0f, (j + 0.5f) / 16.0f, 0.5f,
                     -0.5f);
    }
    float buffer[kTrame] = {0.3f};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, buffer);
    if (module) {
        m.ConnectionEntree(9, &source, 1, kTypeConnectionBipolaire, 0);
        m.AmountConnectionEntree(1, 9, 0, 0.5f);
    }
    m.StartStop(1, 0.0);
    for (auto _ : state) {
        m.Traitement(kTrame);
        benchmark::DoNotOptimize(m.GetStructureEchangeSortie(5)->buffer[kTrame - 1]);
        m.LibereStructureEchangeSortie(5);
        m.ReInitTrigg();
    }
    m.Fin();
}
BENCHMARK(BM_LeVelmarTrame)
    ->ArgNames({"invert", "module", "locators"})
    ->Args({0, 0, 16})
    ->Args({1, 0, 16})
    ->Args({0, 1, 16})
    ->Args({0, 0, 4})
    ->Args({0, 0, 0});

}  // namespace
