// Measures a render made inside a host as a listener hears Tembrix's gate: the level of
// every sixteenth of the host's own grid, and where the gate's edges sit against that grid,
// set against the masks of a preset file.
//
// usage: gatecheck [options] AUDIO [AUDIO_RIGHT]
//   AUDIO            the render (any channels; a second file adds its channels: a host's
//                    recording of a stereo track is two mono files)
//   --grid FILE      the host's sixteenths, "k sample" a line: sixteenth k of the song (from
//                    beat 0) starts at that sample of the host's timeline
//   --preset FILE    the preset (.prt) the instance plays
//   --offset N       the timeline sample of the render's first sample (default 0)
//   --from N --to N  the stretch of the timeline checked (default the whole render)
//   --depth DB       closed sixteenths lie at least DB under the open ones' median (default 30)
//   --lag-max MS     the gate's edges lie within MS after the grid (default 2; none before it)
//   --margin MS      each sixteenth is read without MS at both ends (default 5)
//   --ring MS        a closed sixteenth is read from MS in (default 34)
//   --save FILE      writes the level of every sixteenth checked, "k dB" a line
//   --same-as FILE   every sixteenth as loud as in FILE (written by --save) within --same-db
//                    (default 0.5), where either is within 40 dB of FILE's open median
// Exits 0 when every expectation holds, 1 otherwise, 2 on a usage or file error.
//
// The gate is the pan/level mask. A sixteenth is closed when one of its windows holds it
// whole and takes the level down by --depth or more, open when no window that acts (of any
// of the three masks) touches it; others are not judged. Each sixteenth is read without a
// few ms at both ends, where the smoothing of the mask's lanes and the stereo image's
// direct path spread the edges; a closed one from further in, since a stereo image rings on
// after the gate closes (its farther paths for some 15 ms at about 9 dB under the signal,
// then a decay of some 2 dB a ms, down to 90 dB under it). The preset's own attack and
// release times of the gate's lanes add to the three times in milliseconds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Tembrix/TembrixConversions.h"
#include "tests/integration/render_files.h"

using namespace tembrix;

namespace {

struct Window {
    double on, off;  // fractions of the mask's length
    double gain;     // what the window leaves of the level: 0 silences, 1 leaves it
    bool neutral;    // both lanes at rest: the window changes nothing
};

struct Mask {
    const char* name;
    int bars = 1;
    bool inverted = false;
    bool enabled = false;
    std::vector<Window> windows;
};

// The three masks, the gate (the pan/level mask) second.
struct Masks {
    Mask filter{"filter", 1, false, false, {}};
    Mask gate{"pan/level", 1, false, false, {}};
    Mask advanced{"advanced", 1, false, false, {}};
    double edgesMs = 0;  // the longest of the gate's attack and release times
};

bool ReadPreset(const std::string& path, Masks* masks) {
    std::ifstream in(path);
    if (!in) return false;
    std::map<std::string, double> keys;
    std::string line;
    // Lines of "!KEY#value#", numbers written locale-free.
    while (std::getline(in, line)) {
        if (line.size() < 4 || line[0] != '!') continue;
        const auto a = line.find('#');
        const auto b = line.find('#', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::istringstream value(line.substr(a + 1, b - a - 1));
        value.imbue(std::locale::classic());
        double v = 0;
        if (value >> v) keys[line.substr(1, a - 1)] = v;
    }
    const auto key = [&keys](const std::string& k) {
        const auto it = keys.find(k);
        return it == keys.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    };
    const struct {
        Mask* mask;
        const char* settings;
        const char* locators;
    } table[] = {{&masks->filter, "MASK_FILTER_", "VELMAR1_LOCATOR"},
                 {&masks->gate, "MASK_PANLEV_", "VELMAR2_LOCATOR"},
                 {&masks->advanced, "MASK_ADVANCED_", "VELMAR3_LOCATOR"}};
    for (const char* time : {"ATTACK1", "RELEASE1", "ATTACK2", "RELEASE2"}) {
        const double x = key(std::string(time) + "_MASK_PANLEV");
        if (std::isnan(x)) return false;
        masks->edgesMs =
            std::max(masks->edgesMs, static_cast<double>(tembrixconv::ParamVersTempsAttack(static_cast<float>(x))));
    }
    for (const auto& t : table) {
        Mask& mask = *t.mask;
        const std::string s = t.settings;
        // The mask's length comes by quarters of the control's range: one to four bars.
        const double length = key(s + "CHOIX_MESURE");
        if (std::isnan(length)) return false;
        mask.bars = length < 0.25 ? 1 : length < 0.5 ? 2 : length < 0.75 ? 3 : 4;
        mask.inverted = key(s + "TOOGLE_MASK") >= 0.5;
        mask.enabled = key(s + "ENABLE") >= 0.5;
        for (int j = 1; j <= 16; ++j) {
            const std::string p = t.locators + std::to_string(j) + "_";
            if (!(key(p + "ACTIF") >= 0.5)) continue;
            const double first = key(p + "LEVEL1"), second = key(p + "LEVEL2");
            // Each lane runs from +1 at the bottom of its control to -1 at its top. The pan/level
            // mask's second lane is the level: a window at -1 lets nothing through.
            const double gain = &mask == &masks->gate ? std::max(0.0, 1.0 + 2.0 * (0.5 - second)) : 1.0;
            const bool neutral = std::fabs(first - 0.5) < 1e-6 && std::fabs(second - 0.5) < 1e-6;
            mask.windows.push_back({key(p + "ON"), key(p + "OFF"), gain, neutral});
        }
    }
    return true;
}

// Adds the power summed over a file's channels to each sample's.
bool AddPower(const std::string& path, std::vector<double>* power, int* rate) {
    render_files::Audio audio;
    if (!render_files::ReadAudio(path, &audio) || (*rate != 0 && *rate != audio.rate)) return false;
    *rate = audio.rate;
    const std::size_t frames = audio.channels.empty() ? 0 : audio.channels[0].size();
    if (power->empty()) power->assign(frames, 0.0);
    power->resize(std::min(power->size(), frames));
    for (const std::vector<float>& channel : audio.channels) {
        for (std::size_t i = 0; i < power->size(); ++i) (*power)[i] += double(channel[i]) * channel[i];
    }
    return true;
}

double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-30)); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

enum class Kind { Open, Closed, Unjudged };

struct Sixteenth {
    long k;
    double db;
    Kind kind;
};

struct Options {
    std::string grid, preset, save, sameAs;
    std::vector<std::string> audio;
    double offset = 0, from = -1, to = -1;
    double depth = 30, lagMax = 2, margin = 5, ring = 34, sameDb = 0.5;
};

bool Parse(int argc, char** argv, Options* o) {
    struct Number {
        const char* name;
        double* value;
    };
    const Number numbers[] = {{"--offset", &o->offset}, {"--from", &o->from},      {"--to", &o->to},
                              {"--depth", &o->depth},   {"--lag-max", &o->lagMax}, {"--margin", &o->margin},
                              {"--ring", &o->ring},     {"--same-db", &o->sameDb}};
    struct Text {
        const char* name;
        std::string* value;
    };
    const Text texts[] = {
        {"--grid", &o->grid}, {"--preset", &o->preset}, {"--save", &o->save}, {"--same-as", &o->sameAs}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0) {
            o->audio.push_back(a);
            continue;
        }
        bool known = false;
        for (const Number& n : numbers) {
            if (a == n.name && i + 1 < argc) {
                *n.value = std::atof(argv[++i]);
                known = true;
            }
        }
        for (const Text& t : texts) {
            if (a == t.name && i + 1 < argc) {
                *t.value = argv[++i];
                known = true;
            }
        }
        if (!known) {
            std::fprintf(stderr, "gatecheck: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return !o->audio.empty() && o->audio.size() <= 2 && !o->grid.empty() && !o->preset.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    Masks masks;
    std::vector<double> grid, power;
    int rate = 0;
    if (!Parse(argc, argv, &o) || !render_files::ReadGrid(o.grid, &grid) || !ReadPreset(o.preset, &masks)) {
        std::fprintf(stderr, "gatecheck: needs a readable --grid and --preset and one or two audio files\n");
        return 2;
    }
    for (const std::string& f : o.audio) {
        if (!AddPower(f, &power, &rate)) {
            std::fprintf(stderr, "gatecheck: cannot read %s\n", f.c_str());
            return 2;
        }
    }
    const Mask& gate = masks.gate;
    if (!gate.enabled || gate.windows.empty()) {
        std::printf("the preset's pan/level mask is %s: nothing to measure against\n",
                    !gate.enabled ? "off" : "without windows");
        return 1;
    }
    const Mask* const all[] = {&masks.filter, &masks.gate, &masks.advanced};
    for (const Mask* m : all) {
        const bool acts = std::any_of(m->windows.begin(), m->windows.end(), [](const Window& w) { return !w.neutral; });
        if (m->enabled && m->inverted && acts) {
            std::printf("the preset's %s mask is inverted: not modelled\n", m->name);
            return 1;
        }
    }
    const double end = o.offset + static_cast<double>(power.size());
    const double from = o.from < 0 ? o.offset : std::max(o.from, o.offset);
    const double to = o.to < 0 ? end : std::min(o.to, end);
    std::vector<double> prefix(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i) prefix[i + 1] = prefix[i] + power[i];
    // Mean power over timeline samples [a, b).
    const auto mean = [&](double a, double b) {
        const auto i = static_cast<std::size_t>(std::lround(a - o.offset));
        const auto j = static_cast<std::size_t>(std::lround(b - o.offset));
        return j > i ? (prefix[j] - prefix[i]) / static_cast<double>(j - i) : 0.0;
    };
    const double ms = 1e-3 * rate;
    // The gate's own edges widen what is left unread at a sixteenth's ends and how late
    // an edge may lie.
    const double margin = (o.margin + masks.edgesMs) * ms;
    const double ring = (o.ring + masks.edgesMs) * ms;
    const double lagMax = (o.lagMax + masks.edgesMs) * ms;
    // A window closes the gate when it takes the level at least `depth` down.
    const double closes = std::pow(10.0, -o.depth / 20.0);

    // The level of each whole sixteenth of the stretch: closed when a window of the gate
    // that closes it holds it whole, open when no window that acts (of any mask) touches it.
    std::vector<Sixteenth> levels;
    for (std::size_t k = 0; k + 1 < grid.size(); ++k) {
        if (grid[k] < from || grid[k + 1] > to) continue;
        Kind kind = Kind::Open;
        for (const Mask* m : all) {
            if (!m->enabled) continue;
            const auto length = static_cast<std::size_t>(16 * m->bars);
            const double lo = static_cast<double>(k % length) / static_cast<double>(length);
            const double hi = lo + 1.0 / static_cast<double>(length);
            for (const Window& w : m->windows) {
                if (w.neutral || w.off <= lo + 1e-6 || w.on >= hi - 1e-6) continue;  // at rest or apart
                const bool whole = m == &gate && w.gain <= closes && w.on <= lo + 1e-6 && w.off >= hi - 1e-6;
                kind = whole && kind != Kind::Unjudged ? Kind::Closed : Kind::Unjudged;
            }
        }
        const double lead = kind == Kind::Closed ? ring : margin;
        if (grid[k + 1] - margin <= grid[k] + lead) continue;
        levels.push_back({static_cast<long>(k), Db(mean(grid[k] + lead, grid[k + 1] - margin)), kind});
    }
    if (levels.empty()) {
        std::printf("no whole sixteenth of the grid in the stretch checked\n");
        return 1;
    }
    bool ok = true;
    const auto expect = [&ok](bool holds, const std::string& what) {
        if (!holds) {
            std::printf("FAIL: %s\n", what.c_str());
            ok = false;
        }
    };

    // Where the gate's edges sit: the lag that leaves the least energy inside the windows
    // that close it, laid over the grid, within half the shortest sixteenth of the stretch.
    // Closing late leaves signal at a window's start, opening early at its end.
    const auto sampleAt = [&grid](double sixteenths) {
        const double last = static_cast<double>(grid.size() - 2);
        const auto k = static_cast<std::size_t>(std::clamp(std::floor(sixteenths), 0.0, last));
        return grid[k] + (sixteenths - static_cast<double>(k)) * (grid[k + 1] - grid[k]);
    };
    double shortest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < grid.size(); ++k) {
        if (grid[k] >= from && grid[k + 1] <= to) shortest = std::min(shortest, grid[k + 1] - grid[k]);
    }
    const int reach = static_cast<int>(shortest / 2);
    struct Span {
        double start, stop;
    };
    std::vector<Span> silent;
    const int perMask = 16 * gate.bars;
    for (int cycle = 0; static_cast<double>(cycle * perMask) < static_cast<double>(grid.size()); ++cycle) {
        for (const Window& w : gate.windows) {
            if (w.neutral || w.gain > closes) continue;
            const Span s{sampleAt(perMask * (cycle + w.on)), sampleAt(perMask * (cycle + w.off))};
            if (s.start - reach >= from && s.stop + reach <= to) silent.push_back(s);
        }
    }
    int lag = 0;
    double least = std::numeric_limits<double>::infinity();
    for (int d = -reach; d <= reach && !silent.empty(); ++d) {
        double e = 0;
        for (const Span& s : silent) e += mean(s.start + d, s.stop + d) * (s.stop - s.start);
        if (e < least) {
            least = e;
            lag = d;
        }
    }

    std::vector<double> open, closed;
    for (const Sixteenth& s : levels) {
        if (s.kind == Kind::Open) open.push_back(s.db);
        if (s.kind == Kind::Closed) closed.push_back(s.db);
    }
    const double median = Median(open);
    const double quietestOpen = open.empty() ? 0 : *std::min_element(open.begin(), open.end());
    const double loudestClosed = closed.empty() ? -300 : *std::max_element(closed.begin(), closed.end());
    std::printf(
        "%zu sixteenths from %.0f to %.0f: %zu open (median %.1f dB, the quietest %.1f dB), %zu closed (the "
        "loudest %.1f dB under the open median); the gate's edges %d samples (%.2f ms) after the grid\n",
        levels.size(), from, to, open.size(), median, quietestOpen, closed.size(), median - loudestClosed, lag,
        lag / ms);
    expect(open.size() >= 4 && closed.size() >= 4, "fewer than four open and four closed sixteenths to judge");
    expect(median > -60.0, "the open sixteenths are silent");
    for (const Sixteenth& s : levels) {
        const std::string k = std::to_string(s.k);
        if (s.kind == Kind::Open) {
            expect(s.db >= median - 3.0,
                   "open sixteenth " + k + " is " + std::to_string(median - s.db) + " dB under the others");
        }
        if (s.kind == Kind::Closed) {
            expect(s.db <= median - o.depth,
                   "closed sixteenth " + k + " is only " + std::to_string(median - s.db) + " dB under the open ones");
        }
    }
    expect(!silent.empty(), "no silencing window whole in the stretch to place the edges");
    expect(lag >= 0 && lag <= lagMax, "the gate's edges are " + std::to_string(lag) + " samples off the grid");

    if (!o.save.empty()) {
        std::ofstream out(o.save);
        out.imbue(std::locale::classic());
        out << "median " << median << "\n";
        for (const Sixteenth& s : levels) out << s.k << " " << s.db << "\n";
    }
    if (!o.sameAs.empty()) {
        std::ifstream in(o.sameAs);
        in.imbue(std::locale::classic());
        std::string word;
        double before = 0;
        if (!(in >> word >> before) || word != "median") {
            std::fprintf(stderr, "gatecheck: cannot read %s\n", o.sameAs.c_str());
            return 2;
        }
        std::map<long, double> other;
        long k = 0;
        double db = 0;
        while (in >> k >> db) other[k] = db;
        int compared = 0;
        double widest = 0;
        for (const Sixteenth& s : levels) {
            const auto it = other.find(s.k);
            if (it == other.end() || (it->second < before - 40.0 && s.db < before - 40.0)) continue;
            ++compared;
            widest = std::max(widest, std::fabs(s.db - it->second));
            expect(std::fabs(s.db - it->second) <= o.sameDb, "sixteenth " + std::to_string(s.k) + " at " +
                                                                 std::to_string(s.db) + " dB, " +
                                                                 std::to_string(it->second) + " dB before");
        }
        std::printf("%d sixteenths compared with %s: at most %.2f dB apart\n", compared, o.sameAs.c_str(), widest);
        expect(compared >= 8, "fewer than eight sixteenths to compare");
    }
    return ok ? 0 : 1;
}
