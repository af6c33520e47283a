// The largest resident memory of quarvin-host rendering a stereo file through Tembrix,
// for a 10-second and a 10-minute file: the host streams its input and its output, so
// the two rows stay within a few MB of each other. (Holding the input twice as floats, as
// the host once did, takes 423 MB more for the 10 minutes.)
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/host/bench_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

using bench_folder::folder;

// Noise at -12 dBFS in 16-bit PCM, written a second at a time.
std::string input(long seconds) {
    const fs::path path = folder().path / ("in" + std::to_string(seconds) + ".wav");
    if (fs::exists(path)) return path;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return {};
    std::vector<float> second(2 * kRate);
    std::uint32_t x = 12345;
    for (long s = 0; s < seconds; ++s) {
        for (float& v : second) {
            x = x * 1664525u + 1013904223u;
            v = static_cast<float>(x >> 8) / 16777216.0f * 0.5f - 0.25f;
        }
        sf_writef_float(file, second.data(), kRate);
    }
    sf_close(file);
    return path;
}

// Runs the host and gives its largest resident memory in kB, or -1.
long render(const std::string& in) {
    const std::string out = (folder().path / "out.wav").string();
    const std::string prefs = (folder().path / "prefs").string();
    std::vector<std::string> args = {
        QHOST_BINARY, "--support", TEMBRIX_SUPPORT, "--preferences", prefs, "--bits", "16", TEMBRIX_BUNDLE, in, out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    fs::remove(out);
    return usage.ru_maxrss;
}

long gShortRenderKb = 0;

void BM_HostRenderMaxRss(benchmark::State& state) {
    const long seconds = state.range(0);
    const std::string in = input(seconds);
    long kb = 0;
    for (auto _ : state) {
        kb = render(in);
        if (kb < 0) {
            state.SkipWithError("the render failed");
            return;
        }
    }
    if (seconds == 10) gShortRenderKb = kb;
    state.counters["audio_s"] = static_cast<double>(seconds);
    state.counters["max_rss_MB"] = kb / 1024.0;
    if (gShortRenderKb > 0) state.counters["over_10s_MB"] = (kb - gShortRenderKb) / 1024.0;
}

}  // namespace

BENCHMARK(BM_HostRenderMaxRss)->Arg(10)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
