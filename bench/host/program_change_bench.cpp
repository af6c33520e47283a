// What the block in which the engine takes a whole program costs the host's audio thread,
// against an ordinary block of the same preset. Each row loads the bundle through its VST
// entry in a fresh process, as a host would, gives an instance the state of a heavy
// factory preset, and renders noise with the transport rolling at 120 BPM in blocks of 64
// or 512 samples, the idle timer on its own thread as in a real host. The program then
// comes again by one of two roads:
//   road 0, a program change: a MIDI program change that loads the same preset (the
//           timer's tick reads it while the host waits; the output fades out over half a
//           second from the next block, the engine takes the program, and fades in);
//   road 1, a restored state: the host hands the same state back (effSetChunk, on a
//           thread of its own while no block runs); the engine takes it at the next block.
// A change's window holds the block that takes the program; an ordinary window, rendered
// the same way without a change, follows each. Each block's time is the audio thread's CPU
// time (CLOCK_THREAD_CPUTIME_ID), the least over the repetitions of the block at the same
// place in its window (other work only ever adds to a block):
//   change_block_us    the dearest block of a change's window
//   change_block_at    where it lies, in blocks from the window's start
//   ordinary_block_us  the dearest block of an ordinary window
//   ordinary_median_us the median block of an ordinary window
//   ratio              change_block_us / ordinary_block_us
//   ratio_median       change_block_us / ordinary_median_us
// The row's time is change_block_us.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/host/bench_folder.h"
#include "bench/host/fresh_process.h"
#include "platform/vst2/vst2_abi.h"

namespace {

using namespace vst2;

constexpr double kRate = 44100.0;

// How each road runs: repetitions, the host's wait before a window (the timer's tick falls
// in it), the unmeasured start of a window (its caches are cold after the wait) and the
// measured window (a program change's holds the rest of the fade-out and the fade-in).
struct Road {
    int repetitions;
    int waitMs;
    double warm;
    double window;
};
constexpr Road kRoads[2] = {{6, 350, 0.1, 1.2}, {16, 0, 0.0, 0.3}};

VstTimeInfo& gTime = bench_folder::hostTime();
int& gBlock = bench_folder::hostBlockSize();
using bench_folder::hostCallback;

double threadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One instance on the preset's state, and the host's side of its render.
class Instance {
public:
    Instance(PluginMainProc main, std::vector<char>& chunk) : effect_(main(hostCallback)), chunk_(chunk) {
        if (!effect_) return;
        call(effOpen);
        call(effSetSampleRate, 0, nullptr, static_cast<float>(kRate));
        call(effSetBlockSize, gBlock);
        restore();
        call(effMainsChanged, 1);
        call(effStartProcess);
        in_.assign(2 * static_cast<std::size_t>(gBlock), 0.0f);
        out_.assign(2 * static_cast<std::size_t>(gBlock), 0.0f);
    }
    ~Instance() {
        if (effect_) call(effClose);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    explicit operator bool() const { return effect_ != nullptr; }

    VstIntPtr call(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, 0, value, ptr, opt);
    }
    void restore() { call(effSetChunk, static_cast<VstIntPtr>(chunk_.size()), chunk_.data()); }
    // The host parameters' values: what tells one preset from another.
    std::vector<float> parameters() {
        std::vector<float> values;
        for (int i = 0; i < effect_->numParams; ++i) values.push_back(effect_->getParameter(effect_, i));
        return values;
    }
    void programChange(int program) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.midiData[0] = static_cast<char>(0xC0);
        event.midiData[1] = static_cast<char>(program);
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&event);
        call(effProcessEvents, 0, &events);
    }
    // Renders the next `seconds` of noise; each block's CPU time into `times` when given.
    void render(double seconds, std::vector<double>* times = nullptr) {
        const long blocks = static_cast<long>(seconds * kRate / gBlock);
        float* in[2] = {in_.data(), in_.data() + gBlock};
        float* out[2] = {out_.data(), out_.data() + gBlock};
        for (long b = 0; b < blocks; ++b) {
            for (int i = 0; i < gBlock; ++i) {
                noise_ = noise_ * 1664525u + 1013904223u;
                in[0][i] = static_cast<float>(noise_ >> 8) / 16777216.0f * 0.5f - 0.25f;
                in[1][i] = 0.8f * in[0][i];
            }
            gTime.samplePos = samples_;
            gTime.ppqPos = samples_ / kRate * 2.0;
            const double start = times ? threadSeconds() : 0.0;
            effect_->processReplacing(effect_, in, out, gBlock);
            if (times) times->push_back(threadSeconds() - start);
            samples_ += gBlock;
        }
    }

private:
    AEffect* effect_;
    std::vector<char>& chunk_;
    std::vector<float> in_;
    std::vector<float> out_;
    std::uint32_t noise_ = 12345;
    double samples_ = 0.0;
};

struct Result {
    double change = -1.0;    // seconds
    double ordinary = -1.0;  // seconds
    double median = -1.0;    // seconds
    int at = -1;             // the dearest block of a change, in blocks from its window's start
};

// The MIDI program number that loads the preset the instance holds now (its group is the
// restored state's): found with the timer following rendered audio, -1 for none.
int programOfState(PluginMainProc main, std::vector<char>& chunk) {
    ::setenv("QUARVIN_TIMER", "audio", 1);
    Instance fx(main, chunk);
    if (!fx) return -1;
    const std::vector<float> state = fx.parameters();
    for (int program = 0; program < 128; ++program) {
        fx.programChange(program);
        fx.render(0.3);  // a tick
        if (fx.parameters() == state) return program;
    }
    return -1;
}

// Each block of `times` into `least`, where it is less.
void keepLeast(std::vector<double>& least, const std::vector<double>& times) {
    if (least.empty()) least = times;
    for (std::size_t b = 0; b < least.size() && b < times.size(); ++b) least[b] = std::min(least[b], times[b]);
}

[[noreturn]] void runRow(int out, int road, int preset, int block) {
    Result r;
    gBlock = block;
    gTime.sampleRate = kRate;
    gTime.tempo = 120.0;
    gTime.timeSigNumerator = 4;
    gTime.timeSigDenominator = 4;
    gTime.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    std::vector<char> chunk = bench_folder::presetState(TEMBRIX_MAKE_PRESETS, TEMBRIX_SUPPORT, preset);
    const PluginMainProc main = bench_folder::loadBundle(TEMBRIX_BUNDLE, TEMBRIX_SUPPORT);
    const int program = main && !chunk.empty() && road == 0 ? programOfState(main, chunk) : 0;
    if (main && !chunk.empty() && program >= 0) {
        // The idle timer on its own thread, as a host runs it.
        ::unsetenv("QUARVIN_TIMER");
        Instance fx(main, chunk);
        if (fx) {
            const Road& how = kRoads[road];
            fx.render(2.0);  // the first program, and every line's pages in place
            std::vector<double> change;
            std::vector<double> ordinary;
            std::vector<double> times;
            const auto window = [&fx, &times, &how](std::vector<double>& least) {
                std::this_thread::sleep_for(std::chrono::milliseconds(how.waitMs));
                fx.render(how.warm);
                times.clear();
                fx.render(how.window, &times);
                keepLeast(least, times);
            };
            for (int k = 0; k < how.repetitions; ++k) {
                if (road == 0) {
                    // The tick loads the preset during the wait; the fade starts with the
                    // next block, so that every change stands at the same place in its window.
                    fx.programChange(program);
                } else {
                    std::thread host([&fx] { fx.restore(); });
                    host.join();
                }
                window(change);
                window(ordinary);
            }
            const auto dearest = std::max_element(change.begin(), change.end());
            r.change = *dearest;
            r.at = static_cast<int>(dearest - change.begin());
            r.ordinary = *std::max_element(ordinary.begin(), ordinary.end());
            std::nth_element(ordinary.begin(), ordinary.begin() + ordinary.size() / 2, ordinary.end());
            r.median = ordinary[ordinary.size() / 2];
        }
    }
    const bool written = ::write(out, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::_exit(written ? 0 : 1);
}

void BM_TembrixWholeProgram(benchmark::State& state) {
    const int road = static_cast<int>(state.range(0));
    const int preset = static_cast<int>(state.range(1));
    const int block = static_cast<int>(state.range(2));
    const std::optional<Result> row = bench_folder::iterationInFreshProcess(
        state, [&](int out) { runRow(out, road, preset, block); }, &Result::change);
    if (!row) return;
    const Result& r = *row;
    state.counters["change_block_us"] = 1e6 * r.change;
    state.counters["change_block_at"] = r.at;
    state.counters["ordinary_block_us"] = 1e6 * r.ordinary;
    state.counters["ordinary_median_us"] = 1e6 * r.median;
    state.counters["ratio"] = r.change / r.ordinary;
    state.counters["ratio_median"] = r.change / r.median;
}

}  // namespace

// The heaviest factory presets: 9 Bar Sweep Up, 10 Two-Bar Fall, 12 Eighth Wobble, 16 Eighth
// Plucks, 20 Wide Gate, 21 Spread Drift.
BENCHMARK(BM_TembrixWholeProgram)
    ->ArgNames({"road", "preset", "block"})
    ->ArgsProduct({{0, 1}, {9, 10, 12, 16, 20, 21}, {64, 512}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
