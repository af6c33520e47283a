// Measures a render made inside a host as a listener hears Dovrena's echo of one impulse:
// where the dry impulse lands against the host's grid and at what level, then the first
// two echoes: their times after the dry (the echo time plus the line's read), the first
// one's level at 1 kHz against the dry's, their polarity (each echo keeps the dry's) and
// the fading of the repeats. Each channel is measured alone.
//
// usage: echocheck [options] AUDIO
//   --grid FILE      the host's sixteenths, "k sample" a line: sixteenth k of the song (from
//                    beat 0) starts at that sample of the host's timeline (the render's first)
//   --at K           the impulse was played on sixteenth K
//   --beats B        the echo time, in beats
//   --level X        the impulse's level (default 0.5, -6 dBFS)
//   --lag N          the dry lands N samples after the grid (default the engine's frame)
//   --first DB       the first echo against the dry at 1 kHz (default -6)
// Exits 0 when every expectation holds, 1 otherwise, 2 on a usage or file error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "tests/Dovrena/mesures.h"
#include "tests/integration/render_files.h"

namespace {

using namespace dovrena_audition;

struct Options {
    std::string grid, audio;
    double at = -1, beats = 0, level = 0.5, lag = CAlgoBrendle::kLatence, first = -6.0;
};

bool Parse(int argc, char** argv, Options* o) {
    const struct {
        const char* name;
        double* value;
    } numbers[] = {
        {"--at", &o->at}, {"--beats", &o->beats}, {"--level", &o->level}, {"--lag", &o->lag}, {"--first", &o->first}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        bool known = false;
        if (a == "--grid" && i + 1 < argc) {
            o->grid = argv[++i];
            known = true;
        }
        for (const auto& n : numbers) {
            if (a == n.name && i + 1 < argc) {
                *n.value = std::atof(argv[++i]);
                known = true;
            }
        }
        if (!known && a.rfind("--", 0) != 0 && o->audio.empty()) {
            o->audio = a;
            known = true;
        }
        if (!known) {
            std::fprintf(stderr, "echocheck: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return !o->audio.empty() && !o->grid.empty() && o->at >= 0 && o->beats > 0 && o->level > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<double> grid;
    render_files::Audio audio;
    if (!Parse(argc, argv, &o) || !render_files::ReadGrid(o.grid, &grid) || !render_files::ReadAudio(o.audio, &audio) ||
        audio.rate != kTaux) {
        std::fprintf(stderr, "echocheck: needs a readable --grid, --at, --beats and an audio file at %d Hz\n", kTaux);
        return 2;
    }
    const auto k = static_cast<std::size_t>(o.at);
    if (k + 4 >= grid.size()) {
        std::fprintf(stderr, "echocheck: sixteenth %zu is not on the grid\n", k);
        return 2;
    }
    const std::vector<std::vector<float>>& channels = audio.channels;
    bool ok = true;
    const auto expect = [&ok](bool holds, const std::string& what) {
        if (!holds) {
            std::printf("FAIL: %s\n", what.c_str());
            ok = false;
        }
    };
    const auto sign = [](float x) { return x < 0.0f ? -1 : 1; };
    // The echo time in samples, from the beat's length where the impulse was played.
    const double period = o.beats * (grid[k + 4] - grid[k]);
    const long beat = static_cast<long>(grid[k]);
    // The second echo's window inside the render.
    for (const std::vector<float>& x : audio.channels) {
        if (beat < 100 || static_cast<double>(x.size()) < grid[k] + 300 + 2.0 * (period + kLecture) + 61) {
            std::fprintf(stderr, "echocheck: the render ends before the impulse's second echo\n");
            return 2;
        }
    }
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const std::vector<float>& x = channels[c];
        const long dry = PositionCrete(x, beat - 100, beat + 200);
        const auto echo = [&](double n) {
            const long at = dry + static_cast<long>(n * period);
            return PositionCrete(x, at - 60, at + 60);
        };
        const long e1 = echo(1.0), e2 = echo(2.0);
        // At 1 kHz against the dry's (whatever the line's interpolation does to the pulse).
        const auto level = [&](long p) {
            return Db(Raie(x, p - 512, 1024, 1000.0) / Raie(x, dry - 512, 1024, 1000.0));
        };
        const double dryDb = Db(Crete(x, dry, dry + 1) / o.level);
        const double before = Db(Crete(x, 0, dry - 2));
        std::printf(
            "channel %zu: the dry %ld samples after the grid at %+.2f dB, %.1f dBFS before it; echoes %ld and %ld "
            "samples after it (%.0f designed), at %+.2f and %+.2f dB at 1 kHz, polarity %+d %+d %+d\n",
            c, dry - beat, dryDb, before, e1 - dry, e2 - dry, period, level(e1), level(e2), sign(x[dry]), sign(x[e1]),
            sign(x[e2]));
        const std::string ch = "channel " + std::to_string(c) + ": ";
        expect(dry - beat == static_cast<long>(o.lag),
               ch + "the dry is not " + std::to_string(o.lag) + " samples late");
        expect(std::fabs(dryDb) <= 1.0, ch + "the dry is not at unity");
        expect(before < -60.0, ch + "sound before the impulse");
        expect(std::fabs(double(e1 - dry) - (period + kLecture)) <= 1.0, ch + "the first echo is off its time");
        expect(std::fabs(double(e2 - dry) - 2.0 * (period + kLecture)) <= 2.0, ch + "the second echo is off its time");
        expect(std::fabs(level(e1) - o.first) <= 1.0, ch + "the first echo is off its level");
        expect(level(e2) < level(e1) - 3.0 && level(e2) > level(e1) - 20.0, ch + "the repeats do not fade as designed");
        expect(sign(x[e1]) == sign(x[dry]) && sign(x[e2]) == sign(x[dry]),
               ch + "an echo came back with the dry's polarity inverted");
    }
    expect(channels.size() == 2, "not a stereo render");
    return ok ? 0 : 1;
}
