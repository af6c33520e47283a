// Per-frame (44 samples) cost of the Dovrena engine: the shared settings taken, the
// modulation wheel, the envelope and the LFO on the filters' cutoff through the fixed
// patch, a matrix slot on the resonance, the filters' frame steps, the DC blocker, the
// output gain and the meter; and the same with a setting handed over every frame, as
// automation from another thread would. Then a sleeping frame against an awake one of a
// factory-like program (echoes with feedback, the mask gating, the clock running).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "tests/algo/brendle_scenario.h"

namespace {

constexpr int kTrame = CAlgoBrendle::kLongueurTrame;

void Programme(CAlgoBrendle& a) {
    a.Init(44100.0f);
    a.SetGainOut(1.0f);
    a.SetFiltreDynamique(1200.0f, 0.6f, 0.0f, 8, 1.0f, 0.3f, 1);
    a.SetEnveloppeAttaque(0, 5.0f);
    a.SetEnveloppeDecay(0, 80.0f);
    a.SetEnveloppeSustain(0, 0.5f);
    a.SetEnveloppeRelease(0, 200.0f);
    a.SetEnveloppeLoop(0, 1);
    a.SetLfoWave(0, 1, 0, 0, 0, 0);
    a.SetLfoRate(3.0f, 1.0f, 120.0f, 0);
    a.SetAmountModulation(0, 2, 0, 0.3f);
    a.SetAmountModulation(0, 3, 0, 0.3f);
    a.SetConnectionModulation(1, 4, 1, 1, 0.0f);
    a.SetAmountModulation(1, 4, 1, 0.5f);
    a.SetMolette(0.5f, -1);
}

void BM_BrendleTrame(benchmark::State& state) {
    const int voies = static_cast<int>(state.range(0));
    const bool reglage = state.range(1) != 0;
    auto a = std::make_unique<CAlgoBrendle>();
    Programme(*a);
    std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
    for (int i = 0; i < kTrame; ++i) {
        inL[i] = static_cast<float>(0.5 * std::sin(0.05 * i));
        inR[i] = static_cast<float>(0.5 * std::cos(0.07 * i));
    }
    float g = 0.0f;
    for (auto _ : state) {
        if (reglage) {
            g = g > 1.0f ? 0.0f : g + 0.001f;
            a->SetGainOut(g);
        }
        a->Replace(inL.data(), voies == 2 ? inR.data() : nullptr, outL.data(), voies == 2 ? outR.data() : nullptr,
                   kTrame, voies, voies);
        benchmark::DoNotOptimize(outL[kTrame - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    a->Fin();
}
BENCHMARK(BM_BrendleTrame)->ArgNames({"voies", "reglage"})->Args({2, 0})->Args({1, 0})->Args({2, 1});

double SecondesCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// As a factory preset (tests/algo/brendle_scenario.h), the host playing from beat 0.
void ProgrammeUsine(CAlgoBrendle& a) {
    a.Init(44100.0f);
    brendle_test::ProgrammeUsine(a);
    a.StartStop(1, 0.0);
    a.CaleSurHote(0.0, true);
}

// secondes of music (or silence) in host blocks of 512 samples, the host's position told
// before each; the thread's CPU seconds they took.
double Rend(CAlgoBrendle& a, double secondes, bool musique, long* position) {
    constexpr int kBloc = 512;
    std::vector<float> inL(kBloc), inR(kBloc), outL(kBloc), outR(kBloc);
    const long total = static_cast<long>(secondes * 44100.0);
    const double debut = SecondesCpu();
    for (long fait = 0; fait < total; fait += kBloc) {
        for (int i = 0; i < kBloc; ++i) {
            const double t = static_cast<double>(*position + i) / 44100.0;
            inL[i] = musique ? static_cast<float>(0.3 * std::sin(2.0 * 3.14159265 * 220.0 * t) *
                                                  std::exp(-std::fmod(t, 0.5) * 8.0))
                             : 0.0f;
            inR[i] = inL[i];
        }
        a.SetTempo(120.0, 0.0);
        a.StartStop(1, 0.0);
        a.CaleSurHote(static_cast<double>(*position) / 22050.0, false);
        for (int d = 0; d < kBloc;) {
            d += a.Replace(&inL[d], &inR[d], &outL[d], &outR[d], kBloc - d, 2, 2);
        }
        benchmark::DoNotOptimize(outL[0]);
        *position += kBloc;
    }
    return SecondesCpu() - debut;
}

// A sleeping frame: the engine above after a second of music and fifteen of silence
// (asleep), fed silence; ns_per_frame on the thread's CPU clock, the host-block handling
// included, and asleep_share_pct against the same engine on music (the least of the
// rounds).
void BM_BrendleEndormi(benchmark::State& state) {
    double endormi = 1e9, eveille = 1e9;
    for (auto _ : state) {
        for (int tour = 0; tour < 3; ++tour) {
            auto a = std::make_unique<CAlgoBrendle>();
            ProgrammeUsine(*a);
            long position = 0;
            Rend(*a, 1.0, true, &position);
            Rend(*a, 15.0, false, &position);
            if (!a->Endormi()) state.SkipWithError("the engine did not fall asleep");
            endormi = std::min(endormi, Rend(*a, 20.0, false, &position));
            eveille = std::min(eveille, Rend(*a, 20.0, true, &position));
            a->Fin();
        }
    }
    const double trames = 20.0 * 44100.0 / kTrame;
    state.counters["ns_per_frame"] = 1e9 * endormi / trames;
    state.counters["awake_ns_per_frame"] = 1e9 * eveille / trames;
    state.counters["asleep_share_pct"] = 100.0 * endormi / eveille;
}
BENCHMARK(BM_BrendleEndormi)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
