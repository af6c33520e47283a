// What a sleeping instance costs against one playing music, factory preset by factory
// preset: each row loads a bundle through its VST entry in a fresh process, as a host
// would, gives one instance the state a host saves with the preset, and renders in
// 512-sample blocks with the transport rolling at 120 BPM and the idle timer following
// the rendered audio: a minute of music (our test input: noise bursts on the beat over
// two tones), then a minute of silence. The silence's first kWarmUp seconds are left out
// as its warm-up; what follows counts whole, the tails that outlast the warm-up and the
// moment the engine falls asleep included.
// Counters: music_ms_per_s and asleep_ms_per_s, the CPU time (user + system) a second of
// the minute of music and of the silence after its warm-up, and asleep_share_pct, the
// second against the first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/host/fresh_process.h"
#include "platform/vst2/vst2_abi.h"

namespace {

using namespace vst2;

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;
constexpr double kTempo = 120.0;
constexpr double kMusic = 60.0;
constexpr double kWarmUp = 10.0;
constexpr double kSilence = 60.0;

struct Plugin {
    const char* name;
    const char* bundle;
    const char* tool;
};
const Plugin kPlugins[] = {{"Tembrix", TEMBRIX_BUNDLE, TEMBRIX_MAKE_PRESETS},
                           {"Dovrena", DOVRENA_BUNDLE, DOVRENA_MAKE_PRESETS}};

VstTimeInfo& gTime = bench_folder::hostTime();
using bench_folder::hostCallback;

struct Result {
    double music = -1.0;   // CPU seconds a second of the music
    double asleep = -1.0;  // CPU seconds a second of the silence after its warm-up
};

// The whole blocks that `seconds` hold.
long wholeBlocks(double seconds) { return static_cast<long>(seconds * kRate) / kBlock * kBlock; }

// The input from sample `start` on, n samples: music, or silence (empty: the renders
// then feed zeros).
struct Input {
    std::vector<float> left, right;
};
Input input(long start, long n, bool music) {
    Input in;
    if (!music) return in;
    in.left.resize(static_cast<std::size_t>(n));
    in.right.resize(static_cast<std::size_t>(n));
    std::uint32_t x = 22222u;
    for (long s = 0; s < n; ++s) {
        const long k = start + s;
        x = x * 1664525u + 1013904223u;
        const float noise = static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
        const float t = static_cast<float>(k) / static_cast<float>(kRate);
        const float hit = std::exp(-static_cast<float>(k % 11025) / 1500.0f);
        in.left[static_cast<std::size_t>(s)] = 0.5f * hit * noise + 0.15f * std::sin(6.2831853f * 110.0f * t);
        in.right[static_cast<std::size_t>(s)] = 0.4f * hit * noise + 0.15f * std::sin(6.2831853f * 165.5f * t);
    }
    return in;
}

// Renders n samples (whole blocks) from sample `start` on, music or silence, the input
// made before the clock starts: only the plug-in's calls are timed. Answers the CPU
// seconds.
double render(AEffect* e, long start, long n, bool music) {
    const Input source = input(start, n, music);
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* in[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    const double begin = bench_folder::cpuSeconds();
    for (long s = 0; s < n; s += kBlock) {
        // A host hands the plug-in its own buffers each block (the plug-in may write them).
        if (music) {
            std::copy_n(source.left.begin() + s, kBlock, inL.begin());
            std::copy_n(source.right.begin() + s, kBlock, inR.begin());
        } else {
            std::fill(inL.begin(), inL.end(), 0.0f);
            std::fill(inR.begin(), inR.end(), 0.0f);
        }
        gTime.samplePos = static_cast<double>(start + s);
        gTime.ppqPos = gTime.samplePos * kTempo / (60.0 * kRate);
        e->processReplacing(e, in, outs, kBlock);
    }
    return bench_folder::cpuSeconds() - begin;
}

[[noreturn]] void runRow(int out, const Plugin& plugin, const std::vector<char>& chunk) {
    Result r;
    ::setenv("QUARVIN_TIMER", "audio", 1);
    const PluginMainProc main = bench_folder::loadBundle(plugin.bundle, QUARVIN_SUPPORT);
    gTime.sampleRate = kRate;
    bench_folder::hostBlockSize() = kBlock;
    AEffect* e = main ? main(hostCallback) : nullptr;
    if (e) {
        gTime.tempo = kTempo;
        gTime.timeSigNumerator = 4;
        gTime.timeSigDenominator = 4;
        gTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        e->dispatcher(e, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
        e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), const_cast<char*>(chunk.data()), 0.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        const long music = wholeBlocks(kMusic);
        const long warmUp = wholeBlocks(kWarmUp);
        const long counted = wholeBlocks(kSilence) - warmUp;
        r.music = render(e, 0, music, true);
        render(e, music, warmUp, false);
        r.asleep = render(e, music + warmUp, counted, false);
        // Per second of each: the renders' lengths as rendered.
        r.music /= static_cast<double>(music) / kRate;
        r.asleep /= static_cast<double>(counted) / kRate;
    }
    const bool written = ::write(out, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::_exit(written ? 0 : 1);
}

void BM_AsleepByPreset(benchmark::State& state, const Plugin& plugin, int preset) {
    const std::vector<char> chunk = bench_folder::presetState(plugin.tool, QUARVIN_SUPPORT, preset);
    if (chunk.empty()) {
        state.SkipWithError("no preset state: the factory-preset tool failed");
        return;
    }
    Result r;
    for (auto _ : state) {
        const std::optional<Result> row =
            bench_folder::inFreshProcess<Result>([&](int out) { runRow(out, plugin, chunk); });
        if (!row || row->music <= 0.0 || row->asleep < 0.0) {
            state.SkipWithError("the row's process failed");
            return;
        }
        r = *row;
        state.SetIterationTime(r.asleep);
    }
    state.counters["music_ms_per_s"] = 1000.0 * r.music;
    state.counters["asleep_ms_per_s"] = 1000.0 * r.asleep;
    state.counters["asleep_share_pct"] = 100.0 * r.asleep / r.music;
}

// One row per factory preset of each plug-in, as many as its data folder holds.
const bool kRegistered = [] {
    for (const Plugin& plugin : kPlugins) {
        const std::filesystem::path presets = std::filesystem::path(QUARVIN_SUPPORT) / "Quarvin" / plugin.name;
        for (int n = 0; n < 1000; ++n) {
            char file[32];
            std::snprintf(file, sizeof file, "preset%.4d.inf", n);
            if (!std::filesystem::exists(presets / file)) break;
            const std::string name = std::string("BM_AsleepByPreset/") + plugin.name + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), BM_AsleepByPreset, plugin, n)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
