// Per-frame (44 samples) cost of the Dovrena engine: the shared settings taken, the
// modulation wheel, the envelope and the LFO on the filters' cutoff through the fixed
// patch, a matrix slot on the resonance, the filters' frame steps, the DC blocker, the
// output gain and the meter; and the same with a setting handed over every frame, as
// automation from another thread would.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"

namespace {

constexpr int kTrame = CAlgoBrendle::kLongueurTrame;

void Programme(CAlgoBrendle& a) {
    a.Init(44100.0f);
    a.SetGainOut(1.0f);
    a.SetFiltreDynamique(1200.0f, 0.6f, 0.0f, 8, 1.0f, 0.3f, 1);
    a.SetEnveloppeAttaque(0, 5.0f);
    a.SetEnveloppeDecay(0, 80.0f);
    a.SetEnveloppeSustain(0, 0.5f);
    a.SetEnveloppeRelease(0, 200.0f);
    a.SetEnveloppeLoop(0, 1);
    a.SetLfoWave(0, 1, 0, 0, 0, 0);
    a.SetLfoRate(3.0f, 1.0f, 120.0f, 0);
    a.SetAmountModulation(0, 2, 0, 0.3f);
    a.SetAmountModulation(0, 3, 0, 0.3f);
    a.SetConnectionModulation(1, 4, 1, 1, 0.0f);
    a.SetAmountModulation(1, 4, 1, 0.5f);
    a.SetMolette(0.5f, -1);
}

void BM_BrendleTrame(benchmark::State& state) {
    const int voies = static_cast<int>(state.range(0));
    const bool reglage = state.range(1) != 0;
    auto a = std::make_unique<CAlgoBrendle>();
    Programme(*a);
    std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
    for (int i = 0; i < kTrame; ++i) {
        inL[i] = static_cast<float>(0.5 * std::sin(0.05 * i));
        inR[i] = static_cast<float>(0.5 * std::cos(0.07 * i));
    }
    float g = 0.0f;
    for (auto _ : state) {
        if (reglage) {
            g = g > 1.0f ? 0.0f : g + 0.001f;
            a->SetGainOut(g);
        }
        a->Replace(inL.data(), voies == 2 ? inR.data() : nullptr, outL.data(), voies == 2 ? outR.data() : nullptr,
                   kTrame, voies, voies);
        benchmark::DoNotOptimize(outL[kTrame - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    a->Fin();
}
BENCHMARK(BM_BrendleTrame)->ArgNames({"voies", "reglage"})->Args({2, 0})->Args({1, 0})->Args({2, 1});

}  // namespace
