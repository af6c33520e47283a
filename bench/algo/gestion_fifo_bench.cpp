// Per-frame (44 samples) cost of the delay line: one write and one read of the
// given type per sample, on a 10 s line (the delays') with a slowly moving delay.
#include <benchmark/benchmark.h>

#include "Communs/GestionFifo/GestionFifo.h"

namespace {

constexpr int kTrame = 44;

void BM_EcritureLecture(benchmark::State& state) {
  CGestionFifo ligne;
  ligne.Init(44100.0f, 10000.0f);
  ligne.SetTypeInterp(static_cast<int>(state.range(0)));
  float ms = 250.0f;
  double x = 0.0;
  for (auto _ : state) {
    for (int n = 0; n < kTrame; ++n) {
      ligne.EntreeFifo(x);
      x = ligne.SortieFifo(ms) * 0.5 + 0.25;
      ms += 0.0137f;
      if (ms > 2500.0f) ms = 250.0f;
    }
    benchmark::DoNotOptimize(x);
  }
  ligne.Fin();
}
// 1 linear, 2 all-pass, 3 spline (the delays'), 4 inverse spline (the stereo simulator's), 5 truncation.
BENCHMARK(BM_EcritureLecture)->DenseRange(1, 5);

void BM_BucketBrigade(benchmark::State& state) {
  CGestionFifo ligne;
  ligne.Init(44100.0f, 200.0f);
  double x = 0.0;
  for (auto _ : state) {
    for (int n = 0; n < kTrame; ++n) {
      ligne.EntreeFifo(x);
      x = ligne.SortieFifoBBD1(20.0f) * 0.5 + 0.25;
    }
    benchmark::DoNotOptimize(x);
  }
  ligne.Fin();
}
BENCHMARK(BM_BucketBrigade);

}  // namespace
