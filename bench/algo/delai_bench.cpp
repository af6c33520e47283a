// Per-frame (44 samples) cost of the stereo delay, and what a restart costs in
// the frame that runs it: clearing both 10 s lines at once (the two lines are
// 2 x 1 920 000 doubles, 30.7 MB) against forgetting them, which the delay does.
#include <benchmark/benchmark.h>

#include <vector>

#include "Communs/Delay/Delai.h"
#include "Communs/GestionFifo/GestionFifo.h"

namespace {

constexpr int kTrame = 44;

struct Banc {
    CDelai d;
    float controle[kTrame];
    stEchangeAudio source{};
    float in[kTrame], outL[kTrame], outR[kTrame];

    explicit Banc(bool module, float feedback = 0.7f) {
        d.Init(44100.0f, kTrame);
        d.SetTemps(500.0f, 500.0f, 20.0f, 1.0, 1.0, 1.0, 120.0f, 0, 0);
        d.SetLevel(feedback, feedback, 0.0f, 0.0f);
        for (int k = 0; k < kTrame; ++k) {
            controle[k] = 0.1f;
            in[k] = (k % 5) * 0.2f - 0.4f;
        }
        EchangeAudio::InitEchange(&source, kModeControle, controle);
        if (module) {
            // The engine's patch: time on inputs 0 and 1, offset on 4, feedback on 3.
            for (int input : {0, 1, 3, 4}) {
                d.ConnectionEntree(input, &source, 1, kTypeConnectionBipolaire, 0);
                d.AmountConnectionEntree(1, input, 0, 0.5f);
            }
        }
    }
    ~Banc() { d.Fin(); }
    void Trame() { d.TraitementStereo(nullptr, nullptr, in, in, outL, outR, kTrame, 1); }
};

// 0: set values only; 1: time, offset and feedback modulated (a c^m power per
// sample and time); 2: set values with no feedback, the echo switched off (the
// lines are written, not read).
void BM_Trame(benchmark::State& state) {
    Banc b(state.range(0) == 1, state.range(0) == 2 ? 0.0f : 0.7f);
    for (auto _ : state) {
        b.Trame();
        benchmark::DoNotOptimize(b.outL);
    }
}
BENCHMARK(BM_Trame)->Arg(0)->Arg(1)->Arg(2);

// The frame that runs a restart, as the delay does it.
void BM_TrameAvecRestart(benchmark::State& state) {
    Banc b(true);
    for (auto _ : state) {
        b.d.Restart();
        b.Trame();
        benchmark::DoNotOptimize(b.outL);
    }
}
BENCHMARK(BM_TrameAvecRestart);

// What a frame would pay to clear both lines at once (two 10 s lines zeroed).
void BM_EffacementCompletDesLignes(benchmark::State& state) {
    CGestionFifo l, r;
    l.Init(44100.0f, CDelai::kDelaiMaxMs);
    r.Init(44100.0f, CDelai::kDelaiMaxMs);
    for (auto _ : state) {
        l.ReInitFifo();
        r.ReInitFifo();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * 2 * 960000 * static_cast<int64_t>(sizeof(double)));
    l.Fin();
    r.Fin();
}
BENCHMARK(BM_EffacementCompletDesLignes)->Unit(benchmark::kMillisecond);

}  // namespace
