// What switching an instance on costs the host's thread, and what a host parameter written
// on the processing thread waits meanwhile. Each row loads a bundle through its VST entry
// in a fresh process, as a host would, its idle timer ticked by hand (nothing else on the
// UI lock), the host's rate told before anything else.
//
// BM_MainsOn (rows plugin:P/what:W/rate:R; plugin 0 Tembrix, 1 Dovrena): the CPU time of
// the thread that calls effMainsChanged(1) (CLOCK_THREAD_CPUTIME_ID: the kernel's work for
// it included, as the pages of a line put in place), the least of kRepeats:
//   what 0  a new instance's first on (kRepeats instances in one process);
//   what 1  on after off, the engine having played a second of noise before each off.
// Counters `on_ms` (the least), `on_median_ms` and `wall_ms` (the least wall time).
//
// BM_ParameterWait (rows plugin:P/what:W/rate:R): a thread processes 512-sample blocks of
// noise at R, the transport playing, and writes the general level before each block, as a
// host's automation does on its processing thread; meanwhile the host's UI thread,
// kChanges times a tenth of a second apart, switches the instance off and on (what 0),
// changes the rate to 44.1 kHz and back to R (what 1), or does nothing (what 2: what the
// machine's scheduling alone costs a write); what 3: both threads real-time (SCHED_FIFO,
// the processing thread above the UI thread, as hosts run them), the UI thread changes
// the rate kRateChanges times, to 44.1 kHz and back to R in turn, kRateGap apart.
// Counters: `longest_us`, the longest wall time of one level write, `median_us` its
// median, and `over_1ms` how many took longer than a millisecond; `realtime` 1 when the
// system let both threads run real-time (0: the row ran at normal priority). The row's
// time is the longest.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "bench/host/fresh_process.h"
#include "platform/vst2/vst2_abi.h"

namespace {

using namespace vst2;

constexpr int kRepeats = 7;
constexpr int kChanges = 10;
constexpr int kRateChanges = 100;
constexpr auto kRateGap = std::chrono::milliseconds(20);
constexpr int kBlock = 512;

const char* const kBundles[] = {TEMBRIX_BUNDLE, DOVRENA_BUNDLE};
// The general level's host parameter of each.
constexpr int kLevel[] = {1, 21};

VstTimeInfo& gTime = bench_folder::hostTime();
using bench_folder::hostCallback;

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One instance at the host's rate, off as a host makes it.
class Instance {
public:
    Instance(PluginMainProc main, float rate) : effect_(main ? main(hostCallback) : nullptr), rate_(rate) {
        if (!effect_) return;
        call(effOpen);
        call(effSetSampleRate, 0, nullptr, rate);
        call(effSetBlockSize, kBlock);
        in_.assign(2 * kBlock, 0.0f);
        out_.assign(2 * kBlock, 0.0f);
    }
    ~Instance() {
        if (effect_) call(effClose);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    explicit operator bool() const { return effect_ != nullptr; }
    AEffect* effect() const { return effect_; }

    VstIntPtr call(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, 0, value, ptr, opt);
    }
    // effMainsChanged(1): its thread's CPU time and its wall time, in seconds.
    std::pair<double, double> on() {
        const double wall = wallSeconds();
        const double cpu = threadSeconds();
        call(effMainsChanged, 1);
        return {threadSeconds() - cpu, wallSeconds() - wall};
    }
    // One block of noise, the transport playing on.
    void block() {
        float* in[2] = {in_.data(), in_.data() + kBlock};
        float* out[2] = {out_.data(), out_.data() + kBlock};
        for (int i = 0; i < kBlock; ++i) {
            noise_ = noise_ * 1664525u + 1013904223u;
            in[0][i] = static_cast<float>(noise_ >> 8) / 16777216.0f * 0.5f - 0.25f;
            in[1][i] = 0.8f * in[0][i];
        }
        gTime.samplePos = samples_;
        gTime.ppqPos = samples_ / rate_ * 2.0;
        effect_->processReplacing(effect_, in, out, kBlock);
        samples_ += kBlock;
    }
    void play(double seconds) {
        for (long b = 0; b < static_cast<long>(seconds * rate_ / kBlock); ++b) block();
    }

private:
    AEffect* effect_;
    float rate_;
    std::vector<float> in_;
    std::vector<float> out_;
    std::uint32_t noise_ = 12345;
    double samples_ = 0.0;
};

void hostTimeAt(float rate) {
    gTime.sampleRate = rate;
    gTime.tempo = 120.0;
    gTime.timeSigNumerator = 4;
    gTime.timeSigDenominator = 4;
    gTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
}

PluginMainProc loadRow(int plugin, float rate) {
    ::setenv("QUARVIN_TIMER", "manual", 1);
    hostTimeAt(rate);
    return bench_folder::loadBundle(kBundles[plugin], QUARVIN_SUPPORT);
}

struct OnResult {
    double least = -1.0;
    double median = -1.0;
    double wall = -1.0;
};

[[noreturn]] void runOn(int out, int plugin, int what, float rate) {
    OnResult r;
    const PluginMainProc main = loadRow(plugin, rate);
    std::vector<double> cpu, wall;
    std::vector<std::unique_ptr<Instance>> kept;
    for (int k = 0; main && k < kRepeats; ++k) {
        if (what == 0) {
            auto fx = std::make_unique<Instance>(main, rate);
            if (!*fx) break;
            const auto [c, w] = fx->on();
            cpu.push_back(c);
            wall.push_back(w);
            kept.push_back(std::move(fx));
        } else {
            if (kept.empty()) {
                kept.push_back(std::make_unique<Instance>(main, rate));
                if (!*kept.back()) break;
                kept.back()->on();
            }
            Instance& fx = *kept.back();
            fx.play(1.0);
            fx.call(effMainsChanged, 0);
            const auto [c, w] = fx.on();
            cpu.push_back(c);
            wall.push_back(w);
        }
    }
    if (static_cast<int>(cpu.size()) == kRepeats) {
        r.least = *std::min_element(cpu.begin(), cpu.end());
        r.median = median(cpu);
        r.wall = *std::min_element(wall.begin(), wall.end());
    }
    kept.clear();
    const bool written = ::write(out, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::_exit(written ? 0 : 1);
}

void BM_MainsOn(benchmark::State& state) {
    const int plugin = static_cast<int>(state.range(0));
    const int what = static_cast<int>(state.range(1));
    const auto rate = static_cast<float>(state.range(2));
    const std::optional<OnResult> r = bench_folder::iterationInFreshProcess<OnResult>(
        state, [&](int out) { runOn(out, plugin, what, rate); }, &OnResult::least);
    if (!r) return;
    state.counters["on_ms"] = 1000.0 * r->least;
    state.counters["on_median_ms"] = 1000.0 * r->median;
    state.counters["wall_ms"] = 1000.0 * r->wall;
}
BENCHMARK(BM_MainsOn)
    ->ArgNames({"plugin", "what", "rate"})
    ->ArgsProduct({{0, 1}, {0, 1}, {44100, 192000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

struct WaitResult {
    double longest = -1.0;
    double median = -1.0;
    int over = 0;
    int realtime = 0;
};

// The calling thread real-time (SCHED_FIFO) at priority; false where the system refuses.
bool realTime(int priority) {
    sched_param p{};
    p.sched_priority = priority;
    return ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &p) == 0;
}

[[noreturn]] void runWait(int out, int plugin, int what, float rate) {
    WaitResult r;
    const PluginMainProc main = loadRow(plugin, rate);
    Instance fx(main, rate);
    if (fx) {
        fx.on();
        fx.play(1.0);
        std::atomic<bool> done{false};
        std::atomic<bool> audioRealTime{false};
        std::vector<double> writes;
        writes.reserve(1 << 18);
        const bool uiRealTime = what == 3 && realTime(10);
        std::thread audio([&] {
            if (what == 3) audioRealTime = realTime(20);
            AEffect* e = fx.effect();
            while (!done.load()) {
                const double start = wallSeconds();
                e->setParameter(e, kLevel[plugin], 0.5f);
                writes.push_back(wallSeconds() - start);
                fx.block();
            }
        });
        for (int k = 0; what == 3 && k < kRateChanges; ++k) {
            std::this_thread::sleep_for(kRateGap);
            fx.call(effSetSampleRate, 0, nullptr, k % 2 == 0 ? 44100.0f : rate);
        }
        for (int k = 0; what != 3 && k < kChanges; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (what == 0) {
                fx.call(effMainsChanged, 0);
                fx.call(effMainsChanged, 1);
            } else if (what == 1) {
                fx.call(effSetSampleRate, 0, nullptr, 44100.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                fx.call(effSetSampleRate, 0, nullptr, rate);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
        audio.join();
        r.realtime = uiRealTime && audioRealTime ? 1 : 0;
        if (!writes.empty()) {
            r.longest = *std::max_element(writes.begin(), writes.end());
            r.median = median(writes);
            r.over = static_cast<int>(std::count_if(writes.begin(), writes.end(), [](double w) { return w > 1e-3; }));
        }
    }
    const bool written = ::write(out, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::_exit(written ? 0 : 1);
}

void BM_ParameterWait(benchmark::State& state) {
    const int plugin = static_cast<int>(state.range(0));
    const int what = static_cast<int>(state.range(1));
    const auto rate = static_cast<float>(state.range(2));
    const std::optional<WaitResult> r = bench_folder::iterationInFreshProcess<WaitResult>(
        state, [&](int out) { runWait(out, plugin, what, rate); }, &WaitResult::longest);
    if (!r) return;
    state.counters["longest_us"] = 1e6 * r->longest;
    state.counters["median_us"] = 1e6 * r->median;
    state.counters["over_1ms"] = r->over;
    state.counters["realtime"] = r->realtime;
}
BENCHMARK(BM_ParameterWait)
    ->ArgNames({"plugin", "what", "rate"})
    ->ArgsProduct({{0, 1}, {0, 2}, {44100, 192000}})
    ->Args({0, 1, 192000})
    ->Args({1, 1, 192000})
    ->Args({0, 3, 192000})
    ->Args({1, 3, 192000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
