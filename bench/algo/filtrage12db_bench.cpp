// Table-driven 12 dB filter: cost of one engine frame (44 samples) of block
// filtering per type, settled and with the kernel being rebuilt and faded in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Communs/Filtrage/src/Filtre12db.h"

namespace {

void Prepare(CFiltrage12dB& f, int type, float freq, float gain, float q) {
    f.Init(44100.0f, 44);
    f.SetCorrection(1);
    f.SetTypeFiltre(type);
    f.SetParamFiltre(freq, gain, q);
    f.CalculFiltreDirecte();
}

// Settled: the sections and the committed kernel run with fixed coefficients.
void BM_Filtrage12dBTrame(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    CFiltrage12dB f;
    Prepare(f, type, 6000.0f, 6.0f, 1.0f);
    std::vector<float> in(44), out(44);
    for (int i = 0; i < 44; ++i) in[i] = 0.3f * std::sin(0.05f * i);
    for (int i = 0; i < 100; ++i) f.Filtrage12dB(in.data(), out.data(), 44);
    for (auto _ : state) {
        f.Filtrage12dB(in.data(), out.data(), 44);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 44);
    state.SetLabel(std::to_string(f.LongueurCorrectionActive()) + " taps");
    f.Fin();
}

// The frequency moves every 8 frames: a correction cycle and a cross-fade
// (two kernels) keep running.
void BM_Filtrage12dBTrameEnMouvement(benchmark::State& state) {
    CFiltrage12dB f;
    Prepare(f, 14, 10000.0f, -10.0f, 1.0f);
    std::vector<float> in(44), out(44);
    for (int i = 0; i < 44; ++i) in[i] = 0.3f * std::sin(0.05f * i);
    int n = 0;
    for (auto _ : state) {
        if ((++n & 7) == 0) f.SetParamFiltre(9000.0f + 100.0f * ((n >> 3) & 15), -10.0f, 1.0f);
        f.Filtrage12dB(in.data(), out.data(), 44);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 44);
    f.Fin();
}

// 2 first-order high-pass, 7 low-pass, 10 shelf, 14 bell, 18 24 dB band-pass, 19 double bell, 20 loudness.
BENCHMARK(BM_Filtrage12dBTrame)->ArgName("type")->Arg(2)->Arg(7)->Arg(10)->Arg(14)->Arg(18)->Arg(19)->Arg(20);
BENCHMARK(BM_Filtrage12dBTrameEnMouvement);

}  // namespace
