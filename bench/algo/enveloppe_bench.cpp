// Cost of one 44-sample envelope frame (the first plug-in's build), and of the
// second plug-in's build stepped by whole frames or by shorter steps.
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
template <class Env>
void Pas(benchmark::State& state, bool module, int pas) {
    Env env;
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
        benchmark::DoNotOptimize(env.Traitement(pas));
    }
    state.SetItemsProcessed(state.iterations() * pas);
    env.Fin();
}

void Trame(benchmark::State& state) { Pas<CEnveloppe>(state, state.range(0) != 0, kTrame); }
BENCHMARK(Trame)->Arg(0)->Arg(1)->ArgName("modulated");

void BM_EnveloppeSecond(benchmark::State& state) {
    Pas<CEnveloppeSecond>(state, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EnveloppeSecond)->ArgName("pas")->Arg(kTrame)->Arg(20);

}  // namespace
