// Per-frame (44 samples) cost of the whole Tembrix engine with every module running:
// three masks of sixteen locators on a running clock, both envelopes and LFOs, both
// dynamic filters, the stereo simulator, the tempo-synced delay, and the level and
// balance inputs fed by a mask and an LFO.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace {

constexpr int kTrame = CAlgoOrvandi::kLongueurTrame;

void Programme(CAlgoOrvandi& a, int model) {
    a.Init(44100.0f);
    a.SetGainOut(1.0f);
    a.SetDryWet(0.7f);
    a.SetDelayStereoSpray(0.5f);
    a.SetBalanceWidth(0.4f, 0.8f);
    a.SetFiltreDynamique(1200.0f, 0.6f, 0.0f, model, 1.0f, 0.3f, 1);
    a.SetDelayLevel(0.5f);
    a.SetDelayTemps(250.0f, 10.0f, 1.0f, 1.0f, 0, 0);
    for (int e = 0; e < 2; ++e) {
        a.SetEnveloppeAttaque(e, 5.0f);
        a.SetEnveloppeDecay(e, 80.0f);
        a.SetEnveloppeSustain(e, 0.5f);
        a.SetEnveloppeRelease(e, 200.0f);
        a.SetEnveloppeLoop(e, 1);
        a.SetLfoWave(e, 0, 1, 0, 0, 0, 0);
        a.SetLfoRate(e, 3.0f, 1.0f, 120.0f, 0);
    }
    a.SetTempo(120.0, 0.0);
    for (int m = 0; m < 3; ++m) {
        a.SetMask(m, m == 2 ? 1 : 0, 4, 1);
        a.SetAttackReleaseLocator(m, 5.0f, 10.0f, 5.0f, 10.0f);
        for (int j = 0; j < 16; ++j) a.SetLocator(m, j, 1, j / 16.0f, (j + 0.5f) / 16.0f, 0.5f, -0.5f);
    }
    a.StartStop(1, 0.0);
    // Level from mask 0's smoothed level, balance from LFO 0.
    a.ConnectionEntree(8, 1, a.RechercheStructureEchange(9, 0, 0), 2, 0);
    a.AmountConnectionEntree(8, 1, 0.5f, 0, 0);
    a.ConnectionEntree(7, 2, a.RechercheStructureEchange(4, 0, 0), 1, 0);
    a.AmountConnectionEntree(7, 2, 0.5f, 0, 0);
}

void BM_OrvandiTrame(benchmark::State& state) {
    const int voies = static_cast<int>(state.range(0));
    const int model = static_cast<int>(state.range(1));
    auto a = std::make_unique<CAlgoOrvandi>();
    Programme(*a, model);
    std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
    for (int i = 0; i < kTrame; ++i) {
        inL[i] = static_cast<float>(0.5 * std::sin(0.05 * i));
        inR[i] = static_cast<float>(0.5 * std::cos(0.07 * i));
    }
    for (auto _ : state) {
        a->Replace(inL.data(), voies == 2 ? inR.data() : nullptr, outL.data(), voies == 2 ? outR.data() : nullptr,
                   kTrame, voies, voies);
        benchmark::DoNotOptimize(outL[kTrame - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    a->Fin();
}
// Stereo and mono roads; low-pass 24 dB (8) and band-pass 6 dB (12).
BENCHMARK(BM_OrvandiTrame)->ArgNames({"voies", "filtre"})->Args({2, 8})->Args({1, 8})->Args({2, 12});

// The engine as the effect programs it for two factory presets, on a running clock at
// 120 BPM: the lightest, Init (every control at its default: envelope and LFO amounts 0,
// no locator on, an open low-pass, half-wet echo at feedback 0.5), and the heaviest,
// Offbeat Plucks (four locators of mask 0 trigger envelope 0 onto the band-pass cutoff
// and resonance, a sixteenth-triplet echo at feedback 0.2, fully wet).
void ProgrammeEffet(CAlgoOrvandi& a, bool lourd) {
    a.Init(44100.0f);
    a.SetTempo(120.0, 0.0);
    a.SetGainOut(lourd ? 0.14f : 0.7f);
    a.SetDryWet(lourd ? 1.0f : 0.5f);
    a.SetDelayStereoSpray(0.5f);
    a.SetBalanceWidth(0.5f, 0.5f);
    if (lourd) {
        a.SetFiltreDynamique(300.0f, 1.0f, 0.0f, 11, 1.0f, 0.0f, 1);
        a.SetDelayTemps(25.5556f, 0.0f, -6.0f, -32.0f, 1, 0);
        a.SetDelayLevel(0.2f);
    } else {
        a.SetFiltreDynamique(1000.0f, 0.1f, 0.0f, 9, 1.0f, 0.0f, 1);
        a.SetDelayTemps(300.0f, 0.0f, -1.25f, -32.0f, 0, 0);
        a.SetDelayLevel(0.5f);
    }
    for (int e = 0; e < 2; ++e) {
        const bool pluck = lourd && e == 0;
        a.SetEnveloppeDelay(e, 0.0f, 0.0, 120.0f, 0);
        a.SetEnveloppeAttaque(e, 0.2f);
        a.SetEnveloppeDecay(e, pluck ? 75.0f : 0.2f);
        a.SetEnveloppeSustain(e, pluck ? 0.1f : 1.0f);
        a.SetEnveloppeRelease(e, pluck ? 5.0f : 10.0f);
        a.SetEnveloppeLoop(e, 0);
        a.SetAmountADSR(e, pluck ? 0.7f : 0.0f, pluck ? 0.2f : 0.0f);
        a.SetEnvelopeTrigg(e, pluck ? 2 : 1);
        a.SetLfoRate(e, 0.3f, -1.25f, 120.0f, 0);
        a.SetLfoTrigg(e, 2);
        a.SetLfoWave(e, 0, 1, 0, 0, 0, 0);
        a.SetAmountLFO(e, 0.0f, 0.0f);
    }
    for (int m = 0; m < 3; ++m) {
        a.SetMask(m, 0, 4, 1);
        a.SetMaskOnOff(m, 1);
        a.SetAttackReleaseLocator(m, 0.2f, 0.2f, 0.2f, 0.2f);
        for (int j = 0; j < 16; ++j) {
            const bool on = lourd && m == 0 && j < 4;
            const float debut = j / 4.0f + 0.125f;
            a.SetLocator(m, j, on ? 1 : 0, debut, debut + 0.04f, 0.0f, 0.0f);
        }
    }
    a.StartStop(1, 0.0);
}

void BM_OrvandiProgramme(benchmark::State& state) {
    const bool lourd = state.range(0) != 0;
    auto a = std::make_unique<CAlgoOrvandi>();
    ProgrammeEffet(*a, lourd);
    // A second of a stereo signal, processed frame after frame so that the masks'
    // windows, the envelopes and the echo all come round.
    constexpr int kLongueur = 44100 / kTrame * kTrame;
    std::vector<float> inL(kLongueur), inR(kLongueur), outL(kTrame), outR(kTrame);
    for (int i = 0; i < kLongueur; ++i) {
        inL[i] = static_cast<float>(0.3 * std::sin(0.031 * i) + 0.1 * std::sin(0.29 * i));
        inR[i] = static_cast<float>(0.3 * std::sin(0.037 * i) + 0.1 * std::sin(0.23 * i));
    }
    int position = 0;
    for (auto _ : state) {
        a->Replace(&inL[position], &inR[position], outL.data(), outR.data(), kTrame, 2, 2);
        benchmark::DoNotOptimize(outL[kTrame - 1]);
        position += kTrame;
        if (position >= kLongueur) position = 0;
    }
    state.SetItemsProcessed(state.iterations() * kTrame);
    a->Fin();
}
BENCHMARK(BM_OrvandiProgramme)->ArgName("lourd")->Arg(0)->Arg(1);

// Asleep in silence: 60 s of silence against 60 s of music through one of the two
// programs above, in host blocks of 512 samples, on the thread's CPU clock. Three
// rounds, interleaved, the least of each kept: a new instance given 60 s of music, a
// new instance given 60 s of silence, and 60 s of silence after the music (where the
// echoes and the stereo image die away before the engine sleeps). share_pct is the
// silence's cost against the music's; asleep_share_pct that of a further minute of
// silence on the instance that slept through the first (asleep all along).
double SecondesCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Renders `secondes` of music (or silence) through a; answers the CPU seconds.
double Rend(CAlgoOrvandi& a, double secondes, bool musique) {
    constexpr int kBloc = 512;
    std::vector<float> inL(kBloc), inR(kBloc), outL(kBloc), outR(kBloc);
    const long n = static_cast<long>(secondes * 44100.0);
    const double debut = SecondesCpu();
    for (long s = 0; s < n; s += kBloc) {
        const int m = static_cast<int>(std::min<long>(kBloc, n - s));
        for (int i = 0; i < m; ++i) {
            const double t = static_cast<double>(s + i);
            inL[i] = musique ? static_cast<float>(0.3 * std::sin(0.031 * t) + 0.1 * std::sin(0.29 * t)) : 0.0f;
            inR[i] = musique ? static_cast<float>(0.3 * std::sin(0.037 * t) + 0.1 * std::sin(0.23 * t)) : 0.0f;
        }
        for (int fait = 0; fait < m;) {
            fait += a.Replace(&inL[fait], &inR[fait], &outL[fait], &outR[fait], m - fait, 2, 2);
        }
        benchmark::DoNotOptimize(outL[0]);
    }
    return SecondesCpu() - debut;
}

void BM_OrvandiSilenceContreMusique(benchmark::State& state) {
    const bool lourd = state.range(0) != 0;
    constexpr double kMinute = 60.0;
    double musique = 1e9, silence = 1e9, apres = 1e9, endormi = 1e9;
    for (auto _ : state) {
        for (int tour = 0; tour < 3; ++tour) {
            auto a = std::make_unique<CAlgoOrvandi>();
            ProgrammeEffet(*a, lourd);
            musique = std::min(musique, Rend(*a, kMinute, true));
            apres = std::min(apres, Rend(*a, kMinute, false));
            a->Fin();
            auto b = std::make_unique<CAlgoOrvandi>();
            ProgrammeEffet(*b, lourd);
            silence = std::min(silence, Rend(*b, kMinute, false));
            endormi = std::min(endormi, Rend(*b, kMinute, false));
            b->Fin();
        }
    }
    state.counters["music_ms"] = 1e3 * musique;
    state.counters["silence_ms"] = 1e3 * silence;
    state.counters["silence_after_music_ms"] = 1e3 * apres;
    state.counters["share_pct"] = 100.0 * silence / musique;
    state.counters["after_music_share_pct"] = 100.0 * apres / musique;
    state.counters["asleep_share_pct"] = 100.0 * endormi / musique;
}
BENCHMARK(BM_OrvandiSilenceContreMusique)->ArgName("lourd")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// The asleep minute alone, finer: the engine programmed as above, put to sleep by 10 s of
// silence, then fed silence in host blocks of 512 samples; ns_per_frame is what a sleeping
// 44-sample frame costs on the thread's CPU clock, the host-block handling included.
void BM_OrvandiEndormi(benchmark::State& state) {
    const bool lourd = state.range(0) != 0;
    auto a = std::make_unique<CAlgoOrvandi>();
    ProgrammeEffet(*a, lourd);
    Rend(*a, 10.0, false);
    constexpr int kBloc = 512;
    std::vector<float> inL(kBloc, 0.0f), inR(kBloc, 0.0f), outL(kBloc), outR(kBloc);
    long echantillons = 0;
    const double debut = SecondesCpu();
    for (auto _ : state) {
        for (int fait = 0; fait < kBloc;) {
            fait += a->Replace(&inL[fait], &inR[fait], &outL[fait], &outR[fait], kBloc - fait, 2, 2);
        }
        benchmark::DoNotOptimize(outL[0]);
        echantillons += kBloc;
    }
    state.counters["ns_per_frame"] = 1e9 * (SecondesCpu() - debut) * kTrame / static_cast<double>(echantillons);
    a->Fin();
}
BENCHMARK(BM_OrvandiEndormi)->ArgName("lourd")->Arg(0)->Arg(1);

}  // namespace
