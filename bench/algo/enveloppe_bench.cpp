// Cost of one 44-sample envelope frame.
#include "Communs/Synthese/src/V110/Enveloppe.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTrame = 44;

struct Source {
    float buf[kTrame] = {};
    stEchangeAudio rec{kTypeEchangeAudio, kModeControle, buf, 0, 1.0f, 1.0f};
};

// A looping gated envelope passing through every stage; with `module` its
// eight modulation inputs are connected to a moving source and every output
// has a user.
void Trame(benchmark::State& state) {
    const bool module = state.range(0) != 0;
    CEnveloppe env;
    env.Init(44100.0f, kTrame);
    Source gate, mod;
    gate.buf[0] = 1.0f;
    env.GetStructureEchangeSortie(22);
    env.ConnectionTrigg(20, &gate.rec, 1);
    env.SetOrdre(0, 1, 1, 0, 1);
    env.TempsAttaque(5.0f);
    env.TempsDecay(20.0f);
    env.NiveauSustain(0.5f);
    env.TempsRelease(30.0f);
    if (module) {
        for (int o = 23; o <= 25; ++o) env.GetStructureEchangeSortie(o);
        for (int input = 11; input <= 18; ++input) {
            env.ConnectionEntree(input, &mod.rec, 2, 2, 0);
            env.AmountConnectionEntree(2, input, 0, 0.01f);
        }
    }
    int f = 0;
    for (auto _ : state) {
        mod.buf[0] = static_cast<float>(f++ & 63) * (1.0f / 64.0f);
        benchmark::DoNotOptimize(env.TraitementTrame(kTrame));
    }
    env.Fin();
}
BENCHMARK(Trame)->Arg(0)->Arg(1)->ArgName("modulated");

}  // namespace
