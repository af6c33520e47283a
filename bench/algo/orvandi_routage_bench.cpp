// What the Tembrix engine's routing setters cost when a whole routing is sent: the fixed
// patch's four amounts, the four trigger types and ten user slots each given its amount,
// as the effect sends them when a program is taken again. Row 0 sends what the engine
// already holds (every call a repeat); row 1 sends two routings in turn (every call
// carried out: amounts written, triggers and connections rewired). Time per whole routing.
#include <benchmark/benchmark.h>

#include <memory>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace {

// Routing k (0 or 1): wheel, bend, velocity, aftertouch and keyboard (users 8, 15, 16, 5, 7)
// on the level, balance, width, cutoff and resonance (users 23, 21, 22, 18, 19).
void Routage(CAlgoOrvandi& a, int k) {
    static constexpr int kSources[5] = {8, 15, 16, 5, 7};
    static constexpr int kDestinations[5] = {23, 21, 22, 18, 19};
    for (int e = 0; e < 2; ++e) {
        a.SetAmountADSR(e, 0.2f + 0.1f * k, 0.3f);
        a.SetAmountLFO(e, 0.1f, 0.4f - 0.2f * k);
        a.SetEnvelopeTrigg(e, 2 - k);
        a.SetLfoTrigg(e, 1 + k);
    }
    for (int slot = 0; slot < 10; ++slot) {
        const int s = kSources[slot % 5];
        const int d = kDestinations[(slot + k) % 5];
        a.SetAmountModulation(slot, s, d, 0.05f * static_cast<float>(slot + k));
    }
}

void Connecte(CAlgoOrvandi& a, int k) {
    static constexpr int kSources[5] = {8, 15, 16, 5, 7};
    static constexpr int kDestinations[5] = {23, 21, 22, 18, 19};
    for (int slot = 0; slot < 10; ++slot) {
        a.SetConnectionModulation(slot, kSources[slot % 5], kDestinations[(slot + k) % 5], 1, 0.0f);
    }
}

void BM_OrvandiRoutage(benchmark::State& state) {
    const bool alterne = state.range(0) != 0;
    auto a = std::make_unique<CAlgoOrvandi>();
    a->Init(44100.0f);
    Connecte(*a, 0);
    Routage(*a, 0);
    int k = 0;
    for (auto _ : state) {
        if (alterne) {
            k = 1 - k;
            Connecte(*a, k);
        }
        Routage(*a, k);
        benchmark::DoNotOptimize(a->ConnexionUtilisateurAppliquee(0));
    }
    a->Fin();
}
BENCHMARK(BM_OrvandiRoutage)->ArgName("alterne")->Arg(0)->Arg(1);

}  // namespace
