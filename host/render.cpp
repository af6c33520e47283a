#include "host/render.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "host/audio_file.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/plugin.h"
#include "host/timeline.h"

namespace qhost {

using namespace vst2;

namespace {

// Renders shorter than this show no bar unless --progress asks for one.
constexpr double kProgressMinSeconds = 10.0;

// A bar toward the render's expected length; a tail that runs longer holds it at 99 %
// until `finish`.
class Progress {
public:
    Progress(bool enabled, std::int64_t total) : enabled_(enabled && total > 0), total_(total) {}
    void update(std::int64_t done) {
        if (enabled_) show(static_cast<int>(std::min<std::int64_t>(done * 100 / total_, 99)));
    }
    void finish() {
        show(100);
        if (enabled_) std::fprintf(stderr, "\n");
    }

private:
    void show(int percent) {
        if (!enabled_ || percent == shown_) return;
        shown_ = percent;
        char bar[41];
        for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
        bar[40] = '\0';
        std::fprintf(stderr, "\rrendering [%s] %3d%%", bar, percent);
        std::fflush(stderr);
    }

    bool enabled_;
    std::int64_t total_;
    int shown_ = -1;
};

// The longest echo a plug-in can give in this song: two of its longest bars (a delay synced
// to a bar's length, with its first repeat), or the tail the plug-in says it has, if longer;
// and whether it said anything of its tail (effGetTailSize 0: nothing, 1: none, more: its
// length in samples).
struct PluginTail {
    double barsSeconds;  // two of the song's longest bars at its slowest tempo
    double saidSeconds;  // the tail it says it has, 0 for none
    bool said;
    double echoSeconds() const { return std::max(barsSeconds, saidSeconds); }
};
PluginTail pluginTail(Plugin& plugin, const Transport& transport, double rate) {
    const VstIntPtr tail = plugin.dispatch(effGetTailSize);
    return {2.0 * transport.longestBarSeconds(), tail > 1 ? static_cast<double>(tail) / rate : 0.0, tail != 0};
}

// Where a render ends. With --length, there; else after the input, into the effect's tail
// (an echo's repeats, a filter's ring), at most --tail seconds (default 30; 0: the input's
// length exactly). The file keeps a second of quiet after the last sound (HeldOutput), however
// the tail ends. A plug-in that says how long its tail is ends it once the output has stayed
// under -90 dBFS for as long as the longest echo can take (`PluginTail`, a second at least);
// one that says nothing may echo later than any wait a host could choose, so its tail is heard
// to its longest. The quiet may begin before the input's end: an output already quiet there
// gets no tail. The end follows from the samples alone, whatever the blocks, so a render
// repeats byte for byte.
//
// A tail that reaches its longest is cut there, and a longer one would give another file only
// when the output sounded in the file's last second (the file lacks part of the quiet second it
// keeps) or sounds again before the longest echo's wait from the last sound is over. For the
// second, the render goes on past its longest, writing nothing, and stops at the first sound it
// meets there: a tail cut is said then. It listens so for as long as the longest echo can take,
// or as long as the longest quiet the output broke after the input (an echo heard, which
// repeats), and a second more, but kListenPastSeconds at most; where that bound comes first, the
// render says how long it listened and the wait it did not finish (it cannot know whether a
// sound would have come).
class Ending {
public:
    static constexpr double kDefaultTailSeconds = 30.0;
    static constexpr double kListenPastSeconds = 30.0;
    static constexpr float kQuietLevel = 3.1622777e-5f;  // -90 dBFS
    static constexpr double kQuietSeconds = 1.0;

    enum class Cut {
        None,          // the file is the one any longer tail gives
        StillHeard,    // the output sounded in the last second before the longest
        SoundsAgain,   // the output sounds again past the longest, before the wait is over
        MayComeLater,  // the render stopped listening past the longest before the wait was over
    };

    Ending(const Options& options, std::int64_t inputFrames, double rate, const PluginTail& tail)
        : input_(inputFrames),
          longest_(options.length ? toSample(*options.length, rate)
                                  : inputFrames + toSample(options.tail.value_or(kDefaultTailSeconds), rate)),
          untilQuiet_(!options.length && longest_ > inputFrames),
          endsInQuiet_(tail.said),
          quiet_(toSample(kQuietSeconds, rate)),
          echo_(std::max(quiet_, toSample(tail.echoSeconds(), rate))),
          echoIsSaidTail_(tail.saidSeconds > tail.barsSeconds),
          listenPast_(toSample(kListenPastSeconds, rate)) {}

    // The frames the file may hold, from the first render sample.
    std::int64_t longest() const { return longest_; }
    std::int64_t tailFrames() const { return longest_ - input_; }
    // The render sample at which the render stops unless it ends before: its longest, or past
    // it the end of the wait for an echo, or of the listening.
    std::int64_t until() const {
        return lookingPast_ ? std::min(lastLoud_ + wait(), longest_ + listenPast_) : longest_;
    }
    bool over(std::int64_t pos) const { return ended_ || (pos >= longest_ && !lookingPast_); }
    // Once the render is over: whether its tail was cut where a longer one would, or may,
    // write more.
    Cut cut() const { return cut_; }
    // The peak of the last second before the longest (at or above the quiet level with a
    // cut StillHeard); the render sample from which the output was quiet, and the one of the
    // first sound past the longest (SoundsAgain); how long the render listened past its
    // longest, the quiet it waited for and what set that wait (MayComeLater).
    enum class Wait { Bars, SaidTail, BrokenQuiet };
    float peakAtCut() const { return peakAtCut_; }
    std::int64_t input() const { return input_; }
    std::int64_t quietFrom() const { return lastLoud_; }
    std::int64_t soundAgainAt() const { return soundAgainAt_; }
    std::int64_t listenedPast() const { return listenPast_; }
    std::int64_t waited() const { return wait(); }
    Wait waitFrom() const {
        if (brokenQuiet_ + quiet_ > echo_) return Wait::BrokenQuiet;
        return echoIsSaidTail_ ? Wait::SaidTail : Wait::Bars;
    }
    // The length the render is expected to have: the input and the quiet second after it, or
    // the longest where the tail is heard to its longest.
    std::int64_t expected() const {
        return untilQuiet_ && endsInQuiet_ ? std::min(longest_, input_ + quiet_) : longest_;
    }
    // The output from this render sample on follows the last sound by more than the second
    // the file keeps: it is written only if a sound comes after it.
    std::int64_t holdFrom() const { return untilQuiet_ ? std::max(input_, lastLoud_ + quiet_) : kNever; }

    // Of the `n` frames of output from render sample `pos` on (none of them past until()), how
    // many the render takes: all of them but in the block where it is over. Those past the
    // longest are only listened to.
    int keep(const float* const* planes, int channels, std::int64_t pos, int n) {
        if (!untilQuiet_) return n;
        if (lookingPast_) return listenPast(planes, channels, pos, n);
        for (int i = 0; i < n; ++i) {
            const std::int64_t after = pos + i + 1;
            float level = 0.0f;
            for (int c = 0; c < channels; ++c) level = std::max(level, std::fabs(planes[c][i]));
            if (level >= kQuietLevel) {
                // A sound that breaks a quiet after the input: an echo's time, at least.
                if (pos + i >= input_) brokenQuiet_ = std::max(brokenQuiet_, pos + i - lastLoud_);
                lastLoud_ = after;
            }
            if (after > longest_ - quiet_) peakAtCut_ = std::max(peakAtCut_, level);
            if (endsInQuiet_ && after >= input_ && after - lastLoud_ >= wait()) {
                ended_ = true;
                return i + 1;
            }
        }
        if (pos + n == longest_) {
            // At the longest: a file that lacks part of its quiet second is cut; one that has it
            // is the longer tail's unless a sound comes before the wait is over.
            if (lastLoud_ + quiet_ > longest_)
                cut_ = Cut::StillHeard;
            else if (lastLoud_ + wait() > longest_)
                lookingPast_ = true;
            else
                ended_ = true;
        }
        return n;
    }

private:
    // The quiet after which no echo comes: the longest echo, or the longest quiet the output
    // broke after the input and a second more.
    std::int64_t wait() const { return std::max(echo_, brokenQuiet_ + quiet_); }

    int listenPast(const float* const* planes, int channels, std::int64_t pos, int n) {
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                if (std::fabs(planes[c][i]) < kQuietLevel) continue;
                cut_ = Cut::SoundsAgain;
                soundAgainAt_ = pos + i;
                ended_ = true;
                return i + 1;
            }
            const std::int64_t after = pos + i + 1;
            if (after - lastLoud_ >= wait()) {
                ended_ = true;
                return i + 1;
            }
            if (after - longest_ >= listenPast_) {
                cut_ = Cut::MayComeLater;
                ended_ = true;
                return i + 1;
            }
        }
        return n;
    }

    std::int64_t input_;
    std::int64_t longest_;
    bool untilQuiet_;
    bool endsInQuiet_;              // the tail may end before its longest, once quiet long enough
    std::int64_t quiet_;            // the quiet the file keeps after the last sound
    std::int64_t echo_;             // the longest echo the song and the plug-in allow
    bool echoIsSaidTail_;           // that is the tail the plug-in says it has, not two bars
    std::int64_t listenPast_;       // the longest the render listens past its longest
    std::int64_t lastLoud_ = 0;     // the render sample after the last one at or above the quiet level
    std::int64_t brokenQuiet_ = 0;  // the longest quiet a sound ended after the input's end
    float peakAtCut_ = 0.0f;
    bool ended_ = false;
    bool lookingPast_ = false;  // past the longest, listening for a sound before the wait is over
    Cut cut_ = Cut::None;
    std::int64_t soundAgainAt_ = 0;
};

// Levels of a render: the peaks at the plug-in's inputs and at the written outputs (to
// tell a silent render), and the written samples beyond full scale, which PCM clips.
struct Levels {
    float in = 0.0f;
    float out = 0.0f;
    std::int64_t overFullScale = 0;
    static float peak(const float* samples, int n, float peak) {
        for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }
    void written(const float* samples, int n) {
        for (int i = 0; i < n; ++i) {
            const float level = std::fabs(samples[i]);
            out = std::max(out, level);
            overFullScale += level > 1.0f;
        }
    }
};

// The output file behind a hold: the frames from Ending::holdFrom on wait in memory until a
// sound comes after them (they are written before it); those still held when the render ends
// are dropped. The hold is never longer than the tail.
class HeldOutput {
public:
    HeldOutput(OutputFile& file, Levels& levels, int channels) : file_(file), levels_(levels), held_(channels) {}

    // The `n` frames of the render from sample `pos` on (the held ones end just before it).
    void write(const float* const* planes, std::int64_t pos, int n, std::int64_t holdFrom) {
        const std::int64_t heldAt = pos - heldFrames();
        if (holdFrom > heldAt) release(std::min<std::int64_t>(holdFrom - heldAt, heldFrames()));
        const int now = heldFrames() > 0 ? 0 : static_cast<int>(std::clamp<std::int64_t>(holdFrom - pos, 0, n));
        writeFile(planes, now);
        for (std::size_t c = 0; c < held_.size(); ++c) held_[c].insert(held_[c].end(), planes[c] + now, planes[c] + n);
    }
    std::int64_t frames() const { return written_; }

private:
    std::int64_t heldFrames() const { return held_.empty() ? 0 : static_cast<std::int64_t>(held_[0].size()); }
    void release(std::int64_t frames) {
        for (std::int64_t done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<std::int64_t>(frames - done, 65536));
            const float* planes[2] = {};
            for (std::size_t c = 0; c < held_.size(); ++c) planes[c] = held_[c].data() + done;
            writeFile(planes, n);
            done += n;
        }
        for (auto& plane : held_) plane.erase(plane.begin(), plane.begin() + frames);
    }
    void writeFile(const float* const* planes, int n) {
        if (n <= 0) return;
        for (std::size_t c = 0; c < held_.size(); ++c) levels_.written(planes[c], n);
        file_.write(planes, n);
        written_ += n;
    }

    OutputFile& file_;
    Levels& levels_;
    std::vector<std::vector<float>> held_;
    std::int64_t written_ = 0;
};

// A VstEvents record with room for `capacity` events: the record ends in a two-slot
// pointer array that hosts extend, so it lives in a buffer of the real size.
class EventList {
public:
    explicit EventList(std::size_t capacity)
        : buffer_(std::make_unique<std::byte[]>(offsetof(VstEvents, events) +
                                                std::max<std::size_t>(capacity, 2) * sizeof(VstEvent*))),
          list_(new (buffer_.get()) VstEvents{}),
          midi_(capacity) {}

    void clear() { list_->numEvents = 0; }
    void addMidi(const unsigned char (&bytes)[3], int deltaFrames) {
        const auto n = static_cast<std::size_t>(list_->numEvents);
        VstMidiEvent& event = midi_[n];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = deltaFrames;
        for (int i = 0; i < 3; ++i) event.midiData[i] = static_cast<char>(bytes[i]);
        VstEvent** slots = list_->events;
        slots[n] = reinterpret_cast<VstEvent*>(&event);
        ++list_->numEvents;
    }
    bool empty() const { return list_->numEvents == 0; }
    VstEvents* get() { return list_; }

private:
    std::unique_ptr<std::byte[]> buffer_;
    VstEvents* list_;
    std::vector<VstMidiEvent> midi_;
};

constexpr float kSilentOutput = 1.0e-5f;  // -100 dBFS
constexpr float kAudibleInput = 1.0e-3f;  // -60 dBFS

double dBFS(float level) { return 20.0 * std::log10(static_cast<double>(level)); }

void warnWhenSilent(const Options& options, const Levels& levels) {
    if (!(levels.out < kSilentOutput && levels.in >= kAudibleInput)) return;
    std::fprintf(stderr,
                 "quarvin-host: warning: the output is silent (peak below -100 dBFS) while the input is not "
                 "(peak %.1f dBFS). Likely causes:\n",
                 dBFS(levels.in));
    if (options.timerMode == "manual")
        std::fprintf(stderr,
                     "  - --timer manual: the plug-in's idle timer never runs, and a plug-in that programs its "
                     "engine on it stays silent (leave out --timer)\n");
    if (options.supportDir.empty() && !std::getenv("QUARVIN_SUPPORT_DIR"))
        std::fprintf(stderr,
                     "  - no --support folder: a plug-in that finds no presets stays silent (give --support "
                     "with the folder of its factory presets; tools/render.sh gives build/support)\n");
    else if (!options.supportDir.empty())
        std::fprintf(stderr, "  - the plug-in may have found no presets in the --support folder '%s'\n",
                     options.supportDir.c_str());
    std::fprintf(stderr, "  - its settings silence it (a preset, --load-chunk, --param, --program)\n");
}

// PCM keeps no sample beyond full scale: the writer clips it, and says so here.
void warnWhenClipped(int format, const Levels& levels) {
    const int bits = sampleBits(format);
    if (bits == 32 || levels.overFullScale == 0) return;
    std::fprintf(stderr,
                 "quarvin-host: warning: %lld sample%s over full scale (peak %+.1f dBFS) clipped in the %d-bit "
                 "output; %s\n",
                 static_cast<long long>(levels.overFullScale), levels.overFullScale == 1 ? "" : "s", dBFS(levels.out),
                 bits,
                 isFlac(format) ? "FLAC holds no float samples: a .wav or .aiff output keeps them (32-bit float "
                                  "unless --bits says otherwise)"
                                : "the 32-bit float output keeps them: leave out --bits, or give --bits 32");
}

// A tail cut at its longest where a longer one would, or may, give another file: said with
// what the render heard and the bounds it kept, as the file shows them, and how to render a
// longer one.
void warnWhenTailCut(const Ending& ending, std::int64_t written, double rate) {
    const auto seconds = [rate](std::int64_t frames) { return static_cast<double>(frames) / rate; };
    const char* const how = "(tools/render.sh: -- --tail SEC)";
    const double longest = seconds(ending.tailFrames());
    switch (ending.cut()) {
        case Ending::Cut::StillHeard:
            std::fprintf(stderr,
                         "quarvin-host: warning: the tail was cut at its longest, %.1f s after the input: the file, "
                         "%.3f s long, ends while the output still sounds (peak %.1f dBFS in its last second); "
                         "--tail SEC renders a longer one %s\n",
                         longest, seconds(written), dBFS(ending.peakAtCut()), how);
            break;
        case Ending::Cut::SoundsAgain:
            std::fprintf(stderr,
                         "quarvin-host: warning: the output was quiet from %.3f s on and sounded again at %.3f s, "
                         "past the tail's longest (%.1f s after the %.3f s input): the file, %.3f s long, ends in "
                         "that quiet; --tail SEC renders a longer one %s\n",
                         seconds(ending.quietFrom()), seconds(ending.soundAgainAt()), longest, seconds(ending.input()),
                         seconds(written), how);
            break;
        case Ending::Cut::MayComeLater: {
            const Ending::Wait from = ending.waitFrom();
            const char* const wait = from == Ending::Wait::Bars ? "two of the song's longest bars at its slowest tempo"
                                     : from == Ending::Wait::SaidTail
                                         ? "the tail the plug-in says it has"
                                         : "the longest quiet the output broke after the input, and a second";
            std::fprintf(stderr,
                         "quarvin-host: warning: the output was quiet from %.3f s on, and the render stopped "
                         "listening at %.3f s (the tail's longest, %.1f s after the %.3f s input, and %.1f s past "
                         "it), before %.1f s of quiet (%s) had passed: the file, %.3f s long, ends in that quiet; "
                         "--tail SEC listens longer %s\n",
                         seconds(ending.quietFrom()), seconds(ending.longest() + ending.listenedPast()), longest,
                         seconds(ending.input()), seconds(ending.listenedPast()), seconds(ending.waited()), wait,
                         seconds(written), how);
            break;
        }
        case Ending::Cut::None:
            break;
    }
}

void warnWhenEmpty(const Options& options, std::int64_t written, double rate) {
    const std::string input = printable(options.inputPath);
    if (written == 0)
        std::fprintf(stderr, "quarvin-host: warning: the input '%s' is empty (0 frames), and so is the output\n",
                     input.c_str());
    else
        std::fprintf(stderr,
                     "quarvin-host: warning: the input '%s' is empty (0 frames): the output holds only what "
                     "the plug-in made from silence (%.3f s)\n",
                     input.c_str(), static_cast<double>(written) / rate);
}

void checkScript(const Options& options, const AEffect& effect) {
    for (const auto& p : options.params)
        if (p.index >= effect.numParams)
            throw HostError(kExitUsage, "parameter index " + std::to_string(p.index) +
                                            " is out of range: the plug-in has " + std::to_string(effect.numParams) +
                                            " parameters");
    for (const auto& p : options.programs)
        if (p.program >= effect.numPrograms)
            throw HostError(kExitUsage, "program " + std::to_string(p.program) + " is out of range: the plug-in has " +
                                            std::to_string(effect.numPrograms) +
                                            " program(s); a plug-in whose programs are chunks takes its presets "
                                            "with --load-chunk (see --help)");
}

}  // namespace

void render(const Options& options) {
    const int format = outputFormat(options.outputPath, options.format);
    keepFilesApart(options);
    prepareForWriting();
    InputFile input(options.inputPath);
    const double rate = input.sampleRate();
    if (options.sampleRate && *options.sampleRate != rate)
        throw HostError(kExitUsage, "the input is at " + std::to_string(static_cast<long>(rate)) +
                                        " Hz and this host does not resample: leave out --rate or convert the input");
    std::vector<MidiCommand> midiCommands = options.midi;
    if (!options.midiFile.empty()) {
        const auto fromFile = readMidiFile(options.midiFile);
        midiCommands.insert(midiCommands.end(), fromFile.begin(), fromFile.end());
    }
    std::vector<char> chunk = options.loadChunk.empty() ? std::vector<char>() : readStateFile(options.loadChunk);

    const int inputs = options.inputs < 0 ? input.channels() : options.inputs;
    const int outputs = options.outputs;

    BlockSizes blocks(options.blockSize, options.randomBlocksSeed);
    Transport transport(options, rate);
    Schedule<ParamCommand> params(options.params, rate);
    Schedule<ProgramCommand> programs(options.programs, rate);
    Schedule<MidiCommand> midi(midiCommands, rate);

    HostState host;
    host.sampleRate = rate;
    host.blockSize = blocks.largest();
    host.log = options.log;
    transport.describe(host.time, 0);  // what a plug-in that asks before the first block sees

    Plugin plugin(options.pluginPath, host);
    plugin.requireReplacing();
    const AEffect& effect = plugin.effect();
    checkScript(options, effect);
    plugin.open();
    if (!chunk.empty()) plugin.restoreState(chunk, options.loadChunk);
    OutputFile output(options.outputPath, rate, outputs, format);
    plugin.resume();
    Ending ending(options, input.frames(), rate, pluginTail(plugin, transport, rate));

    // The input file's channels, then the plug-in's inputs: a mono file feeds both, a
    // stereo file given to one input is mixed down. Two pointers at least on each side,
    // as every plug-in may read both. Every output the plug-in has gets a buffer of its
    // own, and the file takes the first `outputs`; a null second one asks the plug-in for
    // one output only, which only a plug-in that says it can (canDo "1in1out" for one
    // input) is asked for. Plug-ins with more inputs get silence there.
    const bool oneOutput = outputs == 1 && plugin.canDo(std::to_string(inputs) + "in1out");
    const auto largest = static_cast<std::size_t>(blocks.largest());
    std::vector<float> fileL(largest), fileR(largest), inL(largest), inR(largest), spareIn(largest);
    float* const filePlanes[2] = {fileL.data(), fileR.data()};
    std::vector<std::vector<float>> out(std::max(2, effect.numOutputs), std::vector<float>(largest));
    std::vector<float*> inPtrs(std::max(2, effect.numInputs), spareIn.data());
    std::vector<float*> outPtrs;
    for (auto& plane : out) outPtrs.push_back(plane.data());
    inPtrs[0] = inputs >= 1 ? inL.data() : spareIn.data();
    inPtrs[1] = inputs == 2 ? inR.data() : nullptr;
    if (oneOutput) outPtrs[1] = nullptr;
    const float* outPlanes[2] = {out[0].data(), out[1].data()};
    EventList events(midi.size());
    Progress progress(options.progress || (::isatty(2) && ending.expected() > rate * kProgressMinSeconds),
                      ending.expected());
    Levels levels;
    HeldOutput written(output, levels, outputs);

    std::int64_t pos = 0;
    std::int64_t blockEnd = 0;
    while (!ending.over(pos)) {
        if (pos == blockEnd) blockEnd += blocks.next();
        // Past its longest the render only listens to the tail as it was left there (see
        // Ending): no timed command is carried out, none is written.
        const bool past = pos >= ending.longest();
        // Commands due at this sample, in this order: transport, program, parameters (a
        // parameter set together with a program change lands in the new program).
        if (!past) {
            transport.applyUntil(pos);
            programs.takeBefore(
                pos + 1, [&](const ProgramCommand& c, std::int64_t) { plugin.dispatch(effSetProgram, 0, c.program); });
            params.takeBefore(pos + 1,
                              [&](const ParamCommand& c, std::int64_t) { plugin.setParameter(c.index, c.value); });
        }
        // The block ends early where the next command falls, so that it lands on its sample.
        const std::int64_t end = past ? std::min(blockEnd, ending.until())
                                      : std::min({blockEnd, ending.until(), transport.nextCommandAt(pos),
                                                  programs.nextAt(), params.nextAt()});
        const int frames = static_cast<int>(end - pos);

        events.clear();
        if (!past)
            midi.takeBefore(end, [&](const MidiCommand& c, std::int64_t at) {
                events.addMidi(c.bytes, static_cast<int>(at - pos));
            });
        transport.describe(host.time, pos);
        if (!events.empty()) plugin.processEvents(events.get());

        input.read(filePlanes, frames);
        const bool mono = input.channels() == 1;
        for (int i = 0; i < frames; ++i) {
            inL[i] = inputs == 1 && !mono ? 0.5f * (fileL[i] + fileR[i]) : fileL[i];
            inR[i] = mono ? fileL[i] : fileR[i];
        }
        if (inputs >= 1) levels.in = Levels::peak(inL.data(), frames, levels.in);
        if (inputs == 2) levels.in = Levels::peak(inR.data(), frames, levels.in);
        if (effect.numInputs > 2) std::fill(spareIn.begin(), spareIn.end(), 0.0f);
        for (auto& plane : out) std::fill(plane.begin(), plane.begin() + frames, 0.0f);
        plugin.process(inputs == 0 ? nullptr : inPtrs.data(), outPtrs.data(), frames);
        const int kept = ending.keep(outPlanes, outputs, pos, frames);
        if (!past) written.write(outPlanes, pos, kept, ending.holdFrom());

        transport.advance(frames);
        pos += kept;
        progress.update(pos);
    }
    progress.finish();

    plugin.suspend();
    std::vector<char> state;
    if (!options.saveChunk.empty()) state = plugin.getChunk();
    output.close();
    const std::size_t unused = transport.commandsLeft() + programs.remaining() + params.remaining() + midi.remaining();
    if (unused > 0)
        std::fprintf(stderr,
                     "quarvin-host: note: %zu timed command(s) fall after the end of the render and were not used\n",
                     unused);
    if (!options.saveChunk.empty()) writeWholeFile(options.saveChunk, "the chunk file", state);
    if (input.frames() == 0) warnWhenEmpty(options, written.frames(), rate);
    warnWhenTailCut(ending, written.frames(), rate);
    warnWhenClipped(format, levels);
    warnWhenSilent(options, levels);
}

}  // namespace qhost
