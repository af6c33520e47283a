// Dynamic filter: cost of one engine frame (44 samples) per mode and
// oversampling rate, reported as input samples per second. The first plug-in
// runs two of these at 8x on every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

void BM_FiltreTrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int quality = static_cast<int>(state.range(1));
  CTablesStatiques tables;
  CFiltreDynamique f;
  f.Init(44100.0f, 44, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
  f.Actif(1);
  f.GetStructureEchangeSortie();
  f.SetQuality(quality);
  f.SetFiltre(1500.0f, 2.5f, 0.0f, mode, 1.0f, 0.4f, 1);
  std::vector<float> in(44);
  for (int i = 0; i < 44; ++i) in[i] = 0.3f * std::sin(0.05f * i);
  for (auto _ : state) {
    f.TraitementBuffer(in.data(), 4.0f, 44);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 44);
  f.Fin();
}

// Modes 8 LP24, 9 LP12, 10 HP12, 11 BP12, 12 BP6; quality 0 = 8x, 1 = 2x.
void Arguments(benchmark::internal::Benchmark* b) {
  for (int quality : {0, 1}) {
    for (int mode = 8; mode <= 12; ++mode) b->Args({mode, quality});
  }
  b->ArgNames({"mode", "quality"});
}

BENCHMARK(BM_FiltreTrame)->Apply(Arguments);

}  // namespace
