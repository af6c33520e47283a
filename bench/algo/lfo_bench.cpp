// Per-frame (44 samples) cost of one LFO: the first engine's use (sum output, one
// sample at a time) with one shape or all of them, and the one-value-per-frame
// computation; the second plug-in's build as its engine steps it, by whole frames
// or by the shorter steps of a host block's last part.
#include <benchmark/benchmark.h>

#include "Communs/Synthese/src/Lfo.h"

namespace {

constexpr int kTrame = 44;

// An LFO at 8 Hz with its rate modulated by a held source; `formes` 0 runs the
// sine alone, 1 every shape. Answers the sum output.
stEchangeAudio* Prepare(CLfo& lfo, CTablesStatiques& tables, stEchangeAudio& source, int formes) {
    lfo.Init(44100.0f, tables.GetPtrTable(kTableSinus), kTrame, 1, 1);
    stEchangeAudio* somme = lfo.GetStructureEchangeSortie(5);
    lfo.ConnectionEntree(0, &source, 1, kTypeConnectionBipolaire, 0);
    lfo.AmountConnectionEntree(1, 0, 0, 12.0f);
    lfo.LfoWave(1, formes, formes, 0, formes, formes);
    lfo.LfoFrequenceSynchro(1, 120.0f);
    lfo.LfoFrequence(1.0f, 4.0);
    return somme;
}

void BM_LfoTrame(benchmark::State& state) {
    const int formes = static_cast<int>(state.range(0));  // 0 sine only, 1 all shapes
    const bool parTrame = state.range(1) != 0;
    CTablesStatiques tables;
    CLfo lfo;
    float valeur[kTrame] = {0.3f};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, valeur);
    stEchangeAudio* somme = Prepare(lfo, tables, source, formes);
    for (auto _ : state) {
        if (parTrame) {
            lfo.Traitement();
        } else {
            lfo.TraitementTrame(kTrame);
        }
        benchmark::DoNotOptimize(somme->buffer[kTrame - 1]);
    }
    lfo.Fin();
}
BENCHMARK(BM_LfoTrame)->ArgNames({"toutes", "parTrame"})->Args({0, 0})->Args({1, 0})->Args({1, 1});

// The same LFO's light frame (the engine asleep): the sine alone, the triangle alone (the
// shape the factory presets start from) or every shape.
void BM_LfoTrameLegere(benchmark::State& state) {
    const int formes = static_cast<int>(state.range(0));  // 0 sine, 1 triangle, 2 all shapes
    CTablesStatiques tables;
    CLfo lfo;
    float valeur[kTrame] = {0.3f};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, valeur);
    stEchangeAudio* somme = Prepare(lfo, tables, source, formes == 2 ? 1 : 0);
    if (formes == 1) lfo.LfoWave(0, 1, 0, 0, 0, 0);
    for (auto _ : state) {
        lfo.TraitementTrame(kTrame, true);
        benchmark::DoNotOptimize(somme->buffer[kTrame - 1]);
    }
    lfo.Fin();
}
BENCHMARK(BM_LfoTrameLegere)->ArgName("formes")->Arg(0)->Arg(1)->Arg(2);

// The second build, one value per step of `pas` samples, all shapes on; items are samples.
void BM_LfoSecondPas(benchmark::State& state) {
    const int pas = static_cast<int>(state.range(0));
    CTablesStatiques tables;
    CLfo lfo(CLfo::kSecondPlugin);
    float valeur[kTrame] = {0.3f};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, valeur);
    stEchangeAudio* somme = Prepare(lfo, tables, source, 1);
    for (auto _ : state) {
        lfo.Traitement(pas);
        benchmark::DoNotOptimize(somme->buffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * pas);
    lfo.Fin();
}
BENCHMARK(BM_LfoSecondPas)->ArgName("pas")->Arg(kTrame)->Arg(20);

}  // namespace
