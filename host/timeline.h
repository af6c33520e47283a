// Time during a render: the block sizes, the timed commands of the script and the
// transport whose position the plug-in reads from the time information.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "host/options.h"
#include "platform/vst2/vst2_abi.h"

namespace qhost {

inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Seconds to the nearest sample.
std::int64_t toSample(double seconds, double sampleRate);

// Block lengths: a fixed size, or sizes from 1 to 4096 drawn from a splitmix64 sequence,
// the same for the same seed on every machine.
class BlockSizes {
public:
    static constexpr int kMaxRandom = 4096;
    BlockSizes(int fixed, std::optional<std::uint64_t> seed)
        : fixed_(fixed), random_(seed.has_value()), state_(seed.value_or(0)) {}
    int next();
    int largest() const { return random_ ? kMaxRandom : fixed_; }

private:
    int fixed_;
    bool random_;
    std::uint64_t state_;
};

// Commands with a time in seconds (anything with a `time` member), put in order of their
// sample; commands at the same sample keep the order they were given in.
template <typename Command>
class Schedule {
public:
    Schedule(const std::vector<Command>& commands, double sampleRate) {
        for (const auto& command : commands) entries_.push_back({toSample(command.time, sampleRate), command});
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });
    }
    // The sample of the next command not yet taken, or kNever.
    std::int64_t nextAt() const { return next_ < entries_.size() ? entries_[next_].at : kNever; }
    // Hands every command before sample `end` that was not yet taken to take(command, at).
    template <typename Take>
    void takeBefore(std::int64_t end, Take&& take) {
        for (; next_ < entries_.size() && entries_[next_].at < end; ++next_)
            take(entries_[next_].command, entries_[next_].at);
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t remaining() const { return entries_.size() - next_; }

private:
    struct Entry {
        std::int64_t at;
        Command command;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

// What the plug-in gets when it asks for the time with the request mask `asked`: as Ardour
// 7.3 gives it, the sample position, the rate, the wall-clock time and the transport's state
// always, and each of the musical position, tempo, bar start and time signature (and its
// valid flag) only when the mask names it; a field not asked for is 0 and its flag clear.
vst2::VstTimeInfo fieldsAsked(const vst2::VstTimeInfo& full, vst2::VstIntPtr asked);

// The host's transport: stopped or playing, at a position in samples that advances with
// the rendered audio while playing. Without any --start it plays from the first sample;
// with one it waits, stopped at 0, for the first start; with --rolling it plays from the
// first sample at that song time, and the first block does not report a change. The
// tempo map gives the position in beats, which runs on unbroken through a tempo change;
// the metre map the bars, each change from a bar line of the bars before it on.
class Transport {
public:
    Transport(const Options& options, double sampleRate);
    // Carries out the script's commands up to and including render sample `at`.
    void applyUntil(std::int64_t at);
    // The render sample of the next command, or of the next tempo change or bar line of a
    // new metre the playing transport reaches, from the block at render sample
    // `renderPos`; kNever if none.
    std::int64_t nextCommandAt(std::int64_t renderPos) const;
    std::size_t commandsLeft() const { return script_.remaining(); }
    // The longest bar of the song in seconds: its longest metre at its slowest tempo.
    double longestBarSeconds() const;
    // The time information of the block that starts at render sample `renderPos`.
    void describe(vst2::VstTimeInfo& info, std::int64_t renderPos) const;
    // After the block: moves on by its length while playing; the change is reported once.
    void advance(int frames);

private:
    // A stretch of the song at one tempo, from song sample `start` at beat `beat`.
    struct TempoSegment {
        std::int64_t start;
        double bpm;
        double beat;
    };
    const TempoSegment& segmentAt(std::int64_t position) const;
    // The song's position in beats at song sample `position`, and the first song sample
    // at or after beat `beat`.
    double beatAt(std::int64_t position) const;
    std::int64_t sampleAt(double beat) const;

    // Bars of one metre from bar line `beat` on.
    struct MetreSegment {
        double beat;
        int numerator;
        int denominator;
        double quarters() const { return numerator * 4.0 / denominator; }
    };
    const MetreSegment& metreAt(double beat) const;

    Schedule<TransportCommand> script_;
    std::vector<TempoSegment> tempoMap_;  // by start; the first at 0
    std::vector<MetreSegment> metreMap_;  // by bar line; the first at 0
    double sampleRate_;
    bool playing_;
    bool changed_ = true;  // the first block reports the transport state as new
    std::int64_t position_ = 0;
};

}  // namespace qhost
