// What idle instances cost a host: each row loads a bundle (or both) through its VST entry
// in a fresh process, as a host would, opens 1 or 16 instances of each with their timers on their
// threads (as in a real host) and mains on, renders nothing, and measures the process's
// CPU time (user + system) over a few seconds of wall time once the instances have
// settled: the timers' wake-ups and whatever their ticks do. Counters `cpu_ms_per_s` (all
// instances together) and `per_instance_ms_per_s`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/host/fresh_process.h"
#include "platform/vst2/vst2_abi.h"

namespace {

using namespace vst2;

constexpr double kSettle = 1.0;   // seconds before the measure: the instances' start-up work
constexpr double kMeasure = 4.0;  // seconds measured

// The bundles of each row's `plugin` argument: Tembrix, Dovrena, or both in one process.
const std::vector<const char*> kBundles[] = {{TEMBRIX_BUNDLE}, {DOVRENA_BUNDLE}, {TEMBRIX_BUNDLE, DOVRENA_BUNDLE}};

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

[[noreturn]] void runRow(int out, const std::vector<const char*>& bundles, int count) {
    double cpu = -1.0;
    ::unsetenv("QUARVIN_TIMER");
    std::vector<AEffect*> effects;
    for (const char* bundlePath : bundles) {
        const PluginMainProc main = bench_folder::loadBundle(bundlePath, QUARVIN_SUPPORT);
        for (int i = 0; main && i < count; ++i) {
            AEffect* e = main(hostCallback);
            if (!e) break;
            e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
            e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
            e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
            e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
            effects.push_back(e);
        }
    }
    const int total = count * static_cast<int>(bundles.size());
    if (static_cast<int>(effects.size()) == total) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double start = bench_folder::cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasure));
        cpu = bench_folder::cpuSeconds() - start;
    }
    for (AEffect* e : effects) e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    const bool written = ::write(out, &cpu, sizeof cpu) == static_cast<ssize_t>(sizeof cpu);
    ::_exit(written ? 0 : 1);
}

void BM_Idle(benchmark::State& state) {
    const std::vector<const char*>& bundles = kBundles[state.range(0)];
    const int count = static_cast<int>(state.range(1));
    double cpu = -1.0;
    for (auto _ : state) {
        const std::optional<double> row =
            bench_folder::inFreshProcess<double>([&](int out) { runRow(out, bundles, count); });
        if (!row || *row < 0.0) {
            state.SkipWithError("the row's process failed");
            return;
        }
        cpu = *row;
        state.SetIterationTime(cpu);
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpu / kMeasure;
    state.counters["per_instance_ms_per_s"] = 1000.0 * cpu / kMeasure / (count * static_cast<double>(bundles.size()));
}

}  // namespace

// plugin 0 = Tembrix, 1 = Dovrena, 2 = both (`instances` of each).
BENCHMARK(BM_Idle)
    ->ArgNames({"plugin", "instances"})
    ->ArgsProduct({{0, 1, 2}, {1, 16}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
