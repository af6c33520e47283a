// Measures a render made inside a host of a masked echo stopped and started by hand, each
// quantised to the next bar line: it sounds before the stop's bar line, falls silent once
// the last echo let in before that line has sounded, and sounds again only from the start's
// bar line on (and does, within two bars of it). Every channel together.
//
// usage: startcheck AUDIO STOP_LINE START_LINE TAIL
//   STOP_LINE, START_LINE  the bar lines the stop and the start wait for, in seconds
//   TAIL                   how long after the stop's line an echo let in before it sounds
// Exits 0 when every expectation holds, 1 otherwise, 2 on a usage or file error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/integration/render_files.h"

int main(int argc, char** argv) {
    render_files::Audio audio;
    if (argc != 5 || !render_files::ReadAudio(argv[1], &audio) || audio.rate <= 0 || audio.channels.empty()) {
        std::fprintf(stderr, "usage: startcheck AUDIO STOP_LINE START_LINE TAIL\n");
        return 2;
    }
    const double stop = std::atof(argv[2]), start = std::atof(argv[3]), tail = std::atof(argv[4]);
    const long n = static_cast<long>(audio.channels[0].size());
    const auto at = [&](double s) { return std::clamp(std::lround(s * audio.rate), 0L, n); };
    const auto level = [&](long i) {
        float m = 0.0f;
        for (const auto& c : audio.channels) m = std::max(m, std::fabs(c[static_cast<std::size_t>(i)]));
        return m;
    };
    const auto peakDb = [&](long a, long b) {
        float m = 0.0f;
        for (long i = a; i < b; ++i) m = std::max(m, level(i));
        return 20.0 * std::log10(std::max(m, 1e-9f));
    };
    if (at(start + 3.0 * (start - stop)) >= n && at(start + 1.0) >= n) {
        std::fprintf(stderr, "startcheck: the render ends before the start's bar line\n");
        return 2;
    }
    constexpr double kSilence = -60.0;
    bool ok = true;
    const double before = peakDb(at(0.1), at(stop));
    std::printf("before the stop's line at %.3f s: peak %.1f dBFS\n", stop, before);
    if (before < -40.0) {
        std::printf("FAIL: no sound before the stop\n");
        ok = false;
    }
    long i = at(stop + tail);
    while (i < n && 20.0 * std::log10(std::max(level(i), 1e-9f)) < kSilence) ++i;
    std::printf("silent from %.3f s to %.3f s; the start's line at %.3f s\n", stop + tail, double(i) / audio.rate,
                start);
    if (i < at(start)) {
        std::printf("FAIL: sound again before the start's bar line\n");
        ok = false;
    }
    if (i >= std::min(n, at(start + 2.0 * (start - stop)))) {
        std::printf("FAIL: no sound after the start\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
