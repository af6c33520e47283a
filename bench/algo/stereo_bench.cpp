// Per-frame (44 samples) cost of the stereo simulator. The cost driver is the
// number of taps read per sample (one interpolated delay-line read each), shown
// as the counter taps_par_echantillon: the engine's case (room 3, two sources,
// two microphones, up to 13 taps each), a single source on one output, sources
// moving every frame (tap recomputation), taps gliding after a move, larger
// rooms, ten sources, the diffusion send, and the simulator switched off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Communs/SimulStereo/Stereo.h"

namespace {

constexpr int kTrame = 44;
constexpr float kPi = 3.1415927f;

struct Banc {
    explicit Banc(int sources, int room) : s(std::make_unique<CStereo>()) {
        s->Init(44100.0f, kTrame);
        s->SetByPass(0);
        s->SetLeveldB(0.0f, 0.0f, 0);
        for (int i = 0; i < sources; ++i) {
            s->ActivationSource(i, 1);
            s->SetPositionSourcePolaire(0.5f, (0.15f + 0.7f * static_cast<float>(i) / 9.0f) * kPi, i);
        }
        s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
        s->SetRoom(room, 990.0f, 0, 2.5f, 1);
        for (int k = 0; k < 10000 && s->EnMouvement(); ++k) s->LissagePosition();
        for (int j = 0; j < kTrame; ++j) x[j] = static_cast<float>(std::sin(0.1 * j));
        for (float*& p : in) p = x;
    }
    ~Banc() { s->Fin(); }
    void Frame(bool droite) {
        s->Traitement(in, outL, droite ? outR : nullptr, workL, droite ? workR : nullptr, sendL,
                      droite ? sendR : nullptr, kTrame);
    }
    // Taps heard per sample over all active sources and the microphones in use.
    double TapsLus(int sources, bool droite) const {
        int n = 0;
        for (int m = 0; m < (droite ? 2 : 1); ++m) {
            for (int i = 0; i < sources; ++i) {
                for (int t = 0; t < s->RetourneNbrTaps(m, i); ++t) n += s->RetourneTapGain(m, i, t) > 0.0f ? 1 : 0;
            }
        }
        return n;
    }
    std::unique_ptr<CStereo> s;
    float x[kTrame], outL[kTrame], outR[kTrame], workL[kTrame], workR[kTrame], sendL[kTrame], sendR[kTrame];
    float* in[CStereo::kNbrSources] = {};
};

// Settled placement: sources, room and outputs.
void BM_StereoTrame(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    const int room = static_cast<int>(state.range(1));
    const bool droite = state.range(2) != 0;
    Banc b(sources, room);
    for (int k = 0; k < 200; ++k) b.Frame(droite);
    for (auto _ : state) {
        b.Frame(droite);
        benchmark::DoNotOptimize(b.outL[kTrame - 1]);
    }
    state.counters["taps_par_echantillon"] = b.TapsLus(sources, droite);
}
BENCHMARK(BM_StereoTrame)
    ->ArgNames({"sources", "salle", "droite"})
    ->Args({2, 3, 1})  // the engine with a stereo input
    ->Args({1, 3, 1})  // the engine with a mono input
    ->Args({1, 3, 0})
    ->Args({2, 0, 1})
    ->Args({2, 4, 1})
    ->Args({2, 7, 1})
    ->Args({10, 4, 1});

// The balance moving every frame: positions glide and taps are recomputed.
void BM_StereoBalanceEnMouvement(benchmark::State& state) {
    Banc b(2, 3);
    int f = 0;
    for (auto _ : state) {
        const float v = 0.5f + 0.5f * std::sin(0.01f * static_cast<float>(f++));
        b.s->SetPositionSourcePolaire(0.5f, (v * 0.7f + 0.15f) * kPi, 0);
        b.s->SetPositionMicro(0.5f - 0.1f * v, 0.5f, 0.5f + 0.1f * v, 0.5f, (2.0f * v - 1.0f) * kPi);
        b.Frame(true);
        benchmark::DoNotOptimize(b.outL[kTrame - 1]);
    }
}
BENCHMARK(BM_StereoBalanceEnMouvement);

// A balance jump every 50 frames (about 50 ms): between jumps the taps' gains
// and delays glide toward their new targets sample by sample.
void BM_StereoTapsGlissants(benchmark::State& state) {
    Banc b(2, 3);
    for (int k = 0; k < 200; ++k) b.Frame(true);
    int f = 0;
    for (auto _ : state) {
        if (f++ % 50 == 0) {
            const float v = (f / 50) % 2 == 0 ? 0.3f : 0.7f;
            b.s->SetPositionSourcePolaire(0.5f, (v * 0.7f + 0.15f) * kPi, 0);
        }
        b.Frame(true);
        benchmark::DoNotOptimize(b.outL[kTrame - 1]);
    }
}
BENCHMARK(BM_StereoTapsGlissants);

// Switched off: the outputs are the plain sum of the inputs.
void BM_StereoByPass(benchmark::State& state) {
    Banc b(2, 3);
    b.s->SetByPass(1);
    for (auto _ : state) {
        b.Frame(true);
        benchmark::DoNotOptimize(b.outL[kTrame - 1]);
    }
}
BENCHMARK(BM_StereoByPass);

// The diffusion send on (Large network) over the engine's case.
void BM_StereoDiffusion(benchmark::State& state) {
    Banc b(2, 3);
    b.s->SetByPassDiffusion(0);
    b.s->SetTypeDiffusion(static_cast<int>(state.range(0)));
    b.s->SetDiffusion(0.5f, 0.5f);
    for (int k = 0; k < 200; ++k) b.Frame(true);
    for (auto _ : state) {
        b.Frame(true);
        benchmark::DoNotOptimize(b.outL[kTrame - 1]);
    }
}
BENCHMARK(BM_StereoDiffusion)->ArgName("type")->Arg(CDiffusion::kTypeLarge)->Arg(CDiffusion::kTypeSmall);

}  // namespace
