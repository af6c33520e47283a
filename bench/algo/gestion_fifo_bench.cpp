// Per-frame (44 samples) cost of the delay line: one write and one read of the
// given type per sample, on a 10 s line (the delays') with a slowly moving delay;
// and the stereo simulator's case, 13 taps of a 200 ms line read at fixed
// delays, one read per tap and sample or one block read per tap. Last, what a
// host waits for when it changes the rate: the delay's two 10 s lines sized for
// 192 kHz and back for 44.1 kHz, with the standard allocation (0) and with the
// pages the plug-in takes from the system in place (1).
#include <benchmark/benchmark.h>

#include "Communs/GestionFifo/GestionFifo.h"
#include "platform/sys/pages.h"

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

constexpr int kTaps = 13;
constexpr float kRetards[kTaps] = {3.1f,  5.7f,  8.25f, 11.9f, 14.3f, 17.0f, 22.6f,
                                   27.1f, 33.3f, 41.8f, 47.2f, 55.5f, 61.4f};

void BM_TapsLectureParEchantillon(benchmark::State& state) {
    CGestionFifo ligne;
    ligne.Init(44100.0f, 200.0f);
    ligne.SetTypeInterp(CGestionFifo::kInterpSplineInverse);
    double x = 0.1, acc[kTrame];
    for (auto _ : state) {
        for (int n = 0; n < kTrame; ++n) {
            ligne.EntreeFifo(x);
            double a = 0.0;
            for (float ms : kRetards) a += 0.5 * ligne.SortieFifoSplineInverse(ms);
            acc[n] = a;
            x = -x;
        }
        benchmark::DoNotOptimize(acc);
    }
    ligne.Fin();
}
BENCHMARK(BM_TapsLectureParEchantillon);

void BM_TapsLectureParBloc(benchmark::State& state) {
    CGestionFifo ligne;
    ligne.Init(44100.0f, 200.0f);
    double x = 0.1, acc[kTrame];
    CGestionFifo::PoidsSpline poids[kTaps];
    for (int t = 0; t < kTaps; ++t) poids[t] = ligne.CalculPoidsSpline(kRetards[t], 1.0);
    for (auto _ : state) {
        for (int n = 0; n < kTrame; ++n) {
            ligne.EntreeFifo(x);
            acc[n] = 0.0;
            x = -x;
        }
        for (const auto& p : poids) ligne.AjouteSplineBloc(p, 0.5, acc, kTrame);
        benchmark::DoNotOptimize(acc);
    }
    ligne.Fin();
}
BENCHMARK(BM_TapsLectureParBloc);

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

constexpr CGestionFifo::Memoire kEnPlace{qsys::allocateZeroedPages, qsys::freeZeroedPages};

void BM_ChangementDeTaux(benchmark::State& state) {
    CGestionFifo::InstalleMemoire(state.range(0) != 0 ? &kEnPlace : nullptr);
    CGestionFifo lignes[2];
    for (CGestionFifo& l : lignes) l.InitAuTaux(44100.0f, 10000.0f);
    for (auto _ : state) {
        for (const float taux : {192000.0f, 44100.0f}) {
            for (CGestionFifo& l : lignes) l.ChgtFreq(taux);
        }
        benchmark::DoNotOptimize(lignes[0].Capacite());
    }
    for (CGestionFifo& l : lignes) l.Fin();
    CGestionFifo::InstalleMemoire(nullptr);
}
BENCHMARK(BM_ChangementDeTaux)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
