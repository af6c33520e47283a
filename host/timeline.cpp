#include "host/timeline.h"

#include <cmath>
#include <utility>

namespace qhost {

using namespace vst2;

std::int64_t toSample(double seconds, double sampleRate) { return std::llround(seconds * sampleRate); }

int BlockSizes::next() {
    if (!random_) return fixed_;
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return 1 + static_cast<int>(z % kMaxRandom);
}

namespace {

// Slack, in beats, that keeps a position on a bar line in rounding from falling into the
// bar before.
constexpr double kSlack = 1e-9;

}  // namespace

Transport::Transport(const Options& options, double sampleRate)
    : script_(options.transport, sampleRate),
      sampleRate_(sampleRate),
      playing_(options.rollingAt.has_value() ||
               std::none_of(options.transport.begin(), options.transport.end(),
                            [](const TransportCommand& c) { return c.action == TransportAction::Start; })) {
    // The tempo map: the changes by song sample (the last given wins at one sample), each
    // segment starting on the beat where the one before it arrives.
    std::vector<std::pair<std::int64_t, double>> changes{{0, options.tempo}};
    for (const TempoChange& c : options.tempoChanges) changes.emplace_back(toSample(c.time, sampleRate), c.bpm);
    std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [start, bpm] : changes) {
        if (!tempoMap_.empty() && tempoMap_.back().start == start) {
            tempoMap_.back().bpm = bpm;
            continue;
        }
        const double beat = tempoMap_.empty()
                                ? 0.0
                                : tempoMap_.back().beat + static_cast<double>(start - tempoMap_.back().start) /
                                                              sampleRate_ * tempoMap_.back().bpm / 60.0;
        tempoMap_.push_back({start, bpm, beat});
    }
    // The metre map, on the tempo map's beats: each change from the first bar line at or
    // after its time on (changes that reach one bar line: the last given wins).
    metreMap_.push_back({0.0, options.timeSigNumerator, options.timeSigDenominator});
    std::vector<MetreChange> metres = options.metreChanges;
    std::stable_sort(metres.begin(), metres.end(),
                     [](const MetreChange& a, const MetreChange& b) { return a.time < b.time; });
    for (const MetreChange& c : metres) {
        const MetreSegment& last = metreMap_.back();
        const double beat = beatAt(toSample(c.time, sampleRate));
        const double bars = std::ceil((beat - last.beat) / last.quarters() - kSlack);
        if (bars <= 0.0) {
            metreMap_.back().numerator = c.numerator;
            metreMap_.back().denominator = c.denominator;
        } else {
            metreMap_.push_back({last.beat + bars * last.quarters(), c.numerator, c.denominator});
        }
    }
    if (options.rollingAt) {
        position_ = toSample(*options.rollingAt, sampleRate);
        changed_ = false;
    }
}

double Transport::beatAt(std::int64_t position) const {
    const TempoSegment& segment = segmentAt(position);
    return segment.beat + static_cast<double>(position - segment.start) / sampleRate_ * segment.bpm / 60.0;
}

std::int64_t Transport::sampleAt(double beat) const {
    const auto after = std::upper_bound(tempoMap_.begin(), tempoMap_.end(), beat,
                                        [](double b, const TempoSegment& s) { return b < s.beat; });
    const TempoSegment& segment = after == tempoMap_.begin() ? tempoMap_.front() : *(after - 1);
    return segment.start +
           static_cast<std::int64_t>(std::ceil((beat - segment.beat) * 60.0 / segment.bpm * sampleRate_ - 1e-6));
}

const Transport::MetreSegment& Transport::metreAt(double beat) const {
    const auto after = std::upper_bound(metreMap_.begin(), metreMap_.end(), beat + kSlack,
                                        [](double b, const MetreSegment& m) { return b < m.beat; });
    return after == metreMap_.begin() ? metreMap_.front() : *(after - 1);
}

const Transport::TempoSegment& Transport::segmentAt(std::int64_t position) const {
    const auto after = std::upper_bound(tempoMap_.begin(), tempoMap_.end(), position,
                                        [](std::int64_t p, const TempoSegment& s) { return p < s.start; });
    return after == tempoMap_.begin() ? tempoMap_.front() : *(after - 1);
}

std::int64_t Transport::nextCommandAt(std::int64_t renderPos) const {
    std::int64_t next = script_.nextAt();
    if (playing_) {
        // The segment after the one the transport is in.
        const TempoSegment* change = &segmentAt(position_) + 1;
        if (change != tempoMap_.data() + tempoMap_.size())
            next = std::min(next, renderPos + (change->start - position_));
        // The next bar line where the metre changes.
        for (const MetreSegment* m = &metreAt(beatAt(position_)) + 1; m != metreMap_.data() + metreMap_.size(); ++m) {
            const std::int64_t at = sampleAt(m->beat);
            if (at <= position_) continue;
            next = std::min(next, renderPos + (at - position_));
            break;
        }
    }
    return next;
}

double Transport::longestBarSeconds() const {
    double slowest = tempoMap_.front().bpm;
    for (const TempoSegment& segment : tempoMap_) slowest = std::min(slowest, segment.bpm);
    double quarters = 0.0;
    for (const MetreSegment& metre : metreMap_) quarters = std::max(quarters, metre.quarters());
    return quarters * 60.0 / slowest;
}

void Transport::applyUntil(std::int64_t at) {
    script_.takeBefore(at + 1, [this](const TransportCommand& command, std::int64_t) {
        switch (command.action) {
            case TransportAction::Start:
                changed_ = changed_ || !playing_;
                playing_ = true;
                break;
            case TransportAction::Stop:
                changed_ = changed_ || playing_;
                playing_ = false;
                break;
            case TransportAction::Locate:
                position_ = toSample(command.target, sampleRate_);
                changed_ = true;
                break;
        }
    });
}

void Transport::describe(VstTimeInfo& info, std::int64_t renderPos) const {
    info = VstTimeInfo{};
    info.samplePos = static_cast<double>(position_);
    info.sampleRate = sampleRate_;
    // Wall-clock time stands in for rendered time so that renders repeat exactly.
    info.nanoSeconds = static_cast<double>(renderPos) / sampleRate_ * 1.0e9;
    info.ppqPos = beatAt(position_);
    info.tempo = segmentAt(position_).bpm;
    // The bar that holds the position: a hair of slack keeps a position that is on a bar
    // line in rounding from falling into the bar before.
    const MetreSegment& metre = metreAt(info.ppqPos);
    const double barQuarters = metre.quarters();
    info.barStartPos = metre.beat + std::floor((info.ppqPos - metre.beat) / barQuarters + 1e-9) * barQuarters;
    info.timeSigNumerator = metre.numerator;
    info.timeSigDenominator = metre.denominator;
    info.flags = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    if (playing_) info.flags |= kVstTransportPlaying;
    if (changed_) info.flags |= kVstTransportChanged;
}

VstTimeInfo fieldsAsked(const VstTimeInfo& full, VstIntPtr asked) {
    // The fields a request leaves out unless it names them; the rest (positions in samples
    // and wall-clock time, the rate, the transport's state) is always told.
    constexpr VstInt32 kMasked = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    VstTimeInfo t = full;
    t.flags = full.flags & (~kMasked | static_cast<VstInt32>(asked));
    if (!(t.flags & kVstPpqPosValid)) t.ppqPos = 0.0;
    if (!(t.flags & kVstTempoValid)) t.tempo = 0.0;
    if (!(t.flags & kVstBarsValid)) t.barStartPos = 0.0;
    if (!(t.flags & kVstTimeSigValid)) t.timeSigNumerator = t.timeSigDenominator = 0;
    return t;
}

void Transport::advance(int frames) {
    if (playing_) position_ += frames;
    changed_ = false;
}

}  // namespace qhost
