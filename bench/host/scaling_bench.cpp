// How Tembrix scales with the sample rate and the number of instances in one host: each
// row loads the bundle through its VST entry in a fresh process, as a host would, makes
// 1, 8 or 16 instances at 44.1, 96 or 192 kHz on the factory preset Spread Drift (the
// stereo simulator's sources moving: the heaviest), and renders 5 s of noise through
// all of them in 512-sample blocks with the transport rolling at 120 BPM.
// Counters: cpu_ms_per_s, the CPU time (user + system) of the render per second of
// audio for all the instances together, and per_instance_ms_per_s; rss_MB, the process's
// resident memory after the render, and MB_per_instance, what the instances added to it.
// The row's time is the render's CPU time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/host/bench_folder.h"
#include "bench/host/fresh_process.h"
#include "platform/vst2/vst2_abi.h"

namespace {

using namespace vst2;

constexpr int kBlock = 512;
constexpr double kSeconds = 5.0;
constexpr int kPreset = 21;  // Spread Drift

// The state a host saves with the preset, made once by the factory-preset tool.
const std::vector<char>& presetChunk() {
    static const std::vector<char> bytes =
        bench_folder::presetState(TEMBRIX_MAKE_PRESETS, TEMBRIX_SUPPORT, kPreset);
    return bytes;
}

// The host side of the child process: one time record for every instance.
VstTimeInfo gTime{};

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetTime:
            return reinterpret_cast<VstIntPtr>(&gTime);
        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr>(gTime.sampleRate);
        case audioMasterGetBlockSize:
            return kBlock;
        default:
            return 0;
    }
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Result {
    double cpu = -1.0;  // seconds of CPU for the render
    long before = 0;    // kB resident with the bundle loaded, before any instance
    long after = 0;     // kB resident after the render
};

// In the child: the whole row. Exits with the result written to `out`.
[[noreturn]] void runRow(int out, double rate, int count, const std::vector<char>& chunk) {
    Result r;
    ::setenv("QUARVIN_TIMER", "audio", 1);
    const PluginMainProc main = bench_folder::loadBundle(TEMBRIX_BUNDLE, TEMBRIX_SUPPORT);
    if (main) {
        gTime.sampleRate = rate;
        gTime.tempo = 120.0;
        gTime.timeSigNumerator = 4;
        gTime.timeSigDenominator = 4;
        gTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
        r.before = residentKb();
        std::vector<AEffect*> effects;
        for (int i = 0; i < count; ++i) {
            AEffect* e = main(hostCallback);
            if (!e) break;
            e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
            e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
            e->dispatcher(e, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
            e->dispatcher(e, effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), const_cast<char*>(chunk.data()),
                          0.0f);
            e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
            e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);
            effects.push_back(e);
        }
        std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
        float* in[2] = {inL.data(), inR.data()};
        float* outs[2] = {outL.data(), outR.data()};
        std::uint32_t x = 12345;
        const long blocks = static_cast<long>(kSeconds * rate / kBlock);
        if (static_cast<int>(effects.size()) == count) {
            const double start = bench_folder::cpuSeconds();
            for (long b = 0; b < blocks; ++b) {
                for (int i = 0; i < kBlock; ++i) {
                    x = x * 1664525u + 1013904223u;
                    inL[i] = static_cast<float>(x >> 8) / 16777216.0f * 0.5f - 0.25f;
                    inR[i] = 0.8f * inL[i];
                }
                gTime.samplePos = static_cast<double>(b) * kBlock;
                gTime.ppqPos = gTime.samplePos / rate * 2.0;
                for (AEffect* e : effects) e->processReplacing(e, in, outs, kBlock);
            }
            r.cpu = bench_folder::cpuSeconds() - start;
            r.after = residentKb();
        }
    }
    const bool written = ::write(out, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    // No clean-up: the process ends here, and the rows measure the render alone.
    ::_exit(written ? 0 : 1);
}

void BM_TembrixScaling(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::vector<char>& chunk = presetChunk();
    if (chunk.empty()) {
        state.SkipWithError("no preset state: the factory-preset tool failed");
        return;
    }
    Result r;
    for (auto _ : state) {
        const std::optional<Result> row =
            bench_folder::inFreshProcess<Result>([&](int out) { runRow(out, rate, count, chunk); });
        if (!row || row->cpu < 0.0) {
            state.SkipWithError("the row's process failed");
            return;
        }
        r = *row;
        state.SetIterationTime(r.cpu);
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * r.cpu / kSeconds;
    state.counters["per_instance_ms_per_s"] = 1000.0 * r.cpu / kSeconds / count;
    state.counters["rss_MB"] = r.after / 1024.0;
    state.counters["MB_per_instance"] = (r.after - r.before) / 1024.0 / count;
}

}  // namespace

BENCHMARK(BM_TembrixScaling)
    ->ArgNames({"rate", "instances"})
    ->ArgsProduct({{44100, 96000, 192000}, {1, 8, 16}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
