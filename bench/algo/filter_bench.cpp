// Dynamic filter: cost of one engine frame (44 samples) per mode and
// oversampling rate, reported as input samples per second. The first plug-in
// runs two of these at 8x on every frame.
//
// Three cases: settled settings (the coefficients are derived once a frame),
// a cutoff modulated sample by sample (derived for every sample), and a filter
// that is switched off (it must cost next to nothing).
//
// The stereo pair (the engine's left and right filters, the right one with its
// cutoff modulated, both modulated alike, or both settled): the two run one after
// the other, or side by side through TraitementBufferPaire; items are the frames'
// samples of both channels.
//
// The second plug-in's build on its per-sample road (its delay runs it a sample
// at a time): one frame's start, 44 samples and its end, settled or with the
// cutoff modulated sample by sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

constexpr int kTrame = 44;

enum class Cas { Regle, CutoffModule, Eteint };

void Trame(benchmark::State& state, Cas cas) {
    const int mode = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    CTablesStatiques tables;
    CFiltreDynamique f;
    f.Init(44100.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
    f.Actif(1);
    f.GetStructureEchangeSortie();
    f.SetQuality(quality);
    f.SetFiltre(1500.0f, 2.5f, 0.0f, mode, 1.0f, 0.4f, 1);
    std::vector<float> in(kTrame);
    for (int i = 0; i < kTrame; ++i) in[i] = 0.3f * std::sin(0.05f * i);
    // A per-sample source on the cutoff input: a ramp of a few semitones.
    std::vector<float> rampe(kTrame);
    for (int i = 0; i < kTrame; ++i) rampe[i] = 0.1f * i - 2.0f;
    stEchangeAudio modulation{3, kModeParEchantillon, rampe.data(), 0, 1.0f, 1.0f};
    if (cas == Cas::CutoffModule) {
        f.ConnectionEntree(2, &modulation, 1, 0, 0);
        f.AmountConnectionEntree(1, 2, 0, 1.0f);
    }
    if (cas == Cas::Eteint) {
        f.TraitementBuffer(in.data(), 4.0f, kTrame);
        f.Actif(0);
    }
    for (auto _ : state) {
        f.TraitementBuffer(in.data(), 4.0f, kTrame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    f.Fin();
}

void Paire(benchmark::State& state, bool ensemble, bool droitModule, bool gaucheModule = false) {
    const int mode = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    CTablesStatiques tables;
    CFiltreDynamique f[2];
    std::vector<float> in[2] = {std::vector<float>(kTrame), std::vector<float>(kTrame)};
    std::vector<float> rampe(kTrame);
    for (int i = 0; i < kTrame; ++i) {
        in[0][i] = 0.3f * std::sin(0.05f * i);
        in[1][i] = 0.3f * std::cos(0.07f * i);
        rampe[i] = 0.1f * i - 2.0f;
    }
    stEchangeAudio modulation{3, kModeParEchantillon, rampe.data(), 0, 1.0f, 1.0f};
    for (CFiltreDynamique& c : f) {
        c.Init(44100.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
        c.Actif(1);
        c.GetStructureEchangeSortie();
        c.SetQuality(quality);
        c.SetFiltre(1500.0f, 2.5f, 0.0f, mode, 1.0f, 0.4f, 1);
    }
    if (droitModule) {
        f[1].ConnectionEntree(2, &modulation, 1, 0, 0);
        f[1].AmountConnectionEntree(1, 2, 0, 1.0f);
    }
    if (gaucheModule) {
        f[0].ConnectionEntree(2, &modulation, 1, 0, 0);
        f[0].AmountConnectionEntree(1, 2, 0, 1.0f);
    }
    for (auto _ : state) {
        if (ensemble) {
            CFiltreDynamique::TraitementBufferPaire(f[0], in[0].data(), f[1], in[1].data(), 4.0f, kTrame);
        } else {
            f[0].TraitementBuffer(in[0].data(), 4.0f, kTrame);
            f[1].TraitementBuffer(in[1].data(), 4.0f, kTrame);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kTrame);
    for (CFiltreDynamique& c : f) c.Fin();
}

void Echantillons(benchmark::State& state, bool module) {
    const int mode = static_cast<int>(state.range(0));
    const int quality = static_cast<int>(state.range(1));
    CTablesStatiques tables;
    CFiltreDynamique f(CFiltreDynamique::kSecondPlugin);
    f.Init(44100.0f, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
    f.Actif(1);
    f.SetQuality(quality);
    f.SetFiltre(1500.0f, 2.5f, 0.0f, mode, 1.0f, 0.4f, 1);
    std::vector<float> in(kTrame), rampe(kTrame);
    for (int i = 0; i < kTrame; ++i) {
        in[i] = 0.3f * std::sin(0.05f * i);
        rampe[i] = 0.1f * i - 2.0f;
    }
    stEchangeAudio modulation{3, kModeParEchantillon, rampe.data(), 0, 1.0f, 1.0f};
    if (module) {
        f.ConnectionEntree(2, &modulation, 1, 0, 0);
        f.AmountConnectionEntree(1, 2, 0, 1.0f);
    }
    float y = 0.0f;
    for (auto _ : state) {
        f.InitTraitementFiltre();
        for (int i = 0; i < kTrame; ++i) y += f.TraitementFiltreEch(in[i], i);
        f.FinTraitementFiltre();
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    f.Fin();
}

void BM_FiltreTrame(benchmark::State& state) { Trame(state, Cas::Regle); }
void BM_FiltreSecondEch(benchmark::State& state) { Echantillons(state, false); }
void BM_FiltreSecondEchCutoffModule(benchmark::State& state) { Echantillons(state, true); }
void BM_FiltrePaireSeparee(benchmark::State& state) { Paire(state, false, true); }
void BM_FiltrePaire(benchmark::State& state) { Paire(state, true, true); }
void BM_FiltrePaireModulee(benchmark::State& state) { Paire(state, true, true, true); }
void BM_FiltrePaireRegleeSeparee(benchmark::State& state) { Paire(state, false, false); }
void BM_FiltrePaireReglee(benchmark::State& state) { Paire(state, true, false); }
void BM_FiltreTrameCutoffModule(benchmark::State& state) { Trame(state, Cas::CutoffModule); }
void BM_FiltreTrameEteint(benchmark::State& state) { Trame(state, Cas::Eteint); }

// The floor under the pair: its feedback chain alone, one dependent step a sub-sample
// (352 a frame at 8x, 88 at 2x, the rate Dovrena's filters run at), each the table
// position's index, its line, the arctangent as a multiply-add and the next position
// as another, both filters in the lanes as the pair runs them. Everything else a
// sub-sample computes hangs off this chain, so no form of the loop that keeps its
// arithmetic runs a frame faster.
using Double2 = double __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Double2 Mad2(Double2 a, Double2 b, Double2 c) {
    return Double2{__builtin_fma(a[0], b[0], c[0]), __builtin_fma(a[1], b[1], c[1])};
}

#if defined(__x86_64__)
[[gnu::target("avx2,fma")]]
#endif
void BM_FiltreChaineSeule(benchmark::State& state) {
    CTablesStatiques tables;
    const double* segments = tables.GetPtrTable(kTableAtan)->segments;
    // A feedback that keeps the positions moving near the table's centre, where a
    // filter's feedback lies.
    const Double2 retour = Double2{-0.3, -0.31} * CEM3320::kAtanEchelle;
    const Double2 centre = Double2{1.0, 1.0} * CEM3320::kAtanCentre;
    Double2 position = centre + 0.5;
    const int pas = static_cast<int>(state.range(0)) * kTrame;
    for (auto _ : state) {
        for (int j = 0; j < pas; ++j) {
            const long i0 = static_cast<long>(position[0]);
            const long i1 = static_cast<long>(position[1]);
            const Double2 c = {segments[2 * i0], segments[2 * i1]};
            const Double2 pente = {segments[2 * i0 + 1], segments[2 * i1 + 1]};
            position = Mad2(retour, Mad2(pente, position, c), centre);
        }
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kTrame);
}

// Modes 8 LP24, 9 LP12, 10 HP12, 11 BP12, 12 BP6; quality 0 = 8x, 1 = 2x.
void Arguments(benchmark::internal::Benchmark* b) {
    for (int quality : {0, 1}) {
        for (int mode = 8; mode <= 12; ++mode) b->Args({mode, quality});
    }
    b->ArgNames({"mode", "quality"});
}

BENCHMARK(BM_FiltreTrame)->Apply(Arguments);
BENCHMARK(BM_FiltreTrameCutoffModule)->Args({8, 0})->Args({11, 0})->Args({8, 1})->ArgNames({"mode", "quality"});
BENCHMARK(BM_FiltrePaireSeparee)->Apply(Arguments);
BENCHMARK(BM_FiltrePaire)->Apply(Arguments);
BENCHMARK(BM_FiltrePaireModulee)->Args({8, 0})->Args({11, 0})->Args({8, 1})->ArgNames({"mode", "quality"});
BENCHMARK(BM_FiltrePaireRegleeSeparee)
    ->Args({8, 0})
    ->Args({11, 0})
    ->Args({8, 1})
    ->Args({9, 1})
    ->ArgNames({"mode", "quality"});
BENCHMARK(BM_FiltrePaireReglee)->Args({8, 0})->Args({11, 0})->Args({8, 1})->Args({9, 1})->ArgNames({"mode", "quality"});
BENCHMARK(BM_FiltreChaineSeule)->Arg(8)->Arg(2)->ArgName("surech");
BENCHMARK(BM_FiltreTrameEteint)->Args({11, 0})->ArgNames({"mode", "quality"});
BENCHMARK(BM_FiltreSecondEch)->Apply(Arguments);
BENCHMARK(BM_FiltreSecondEchCutoffModule)->Args({8, 0})->Args({11, 0})->Args({8, 1})->ArgNames({"mode", "quality"});

}  // namespace
