#include "host/timeline.h"

#include <cmath>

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

Transport::Transport(const Options& options, double sampleRate)
    : script_(options.transport, sampleRate),
      sampleRate_(sampleRate),
      tempo_(options.tempo),
      numerator_(options.timeSigNumerator),
      denominator_(options.timeSigDenominator),
      playing_(std::none_of(options.transport.begin(), options.transport.end(),
                            [](const TransportCommand& c) { return c.action == TransportAction::Start; })) {}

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
    info.ppqPos = static_cast<double>(position_) / sampleRate_ * tempo_ / 60.0;
    info.tempo = tempo_;
    const double barQuarters = numerator_ * 4.0 / denominator_;
    // A hair of slack keeps a position that is on a bar line in rounding from falling
    // into the bar before.
    info.barStartPos = std::floor(info.ppqPos / barQuarters + 1e-9) * barQuarters;
    info.timeSigNumerator = numerator_;
    info.timeSigDenominator = denominator_;
    info.flags = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    if (playing_) info.flags |= kVstTransportPlaying;
    if (changed_) info.flags |= kVstTransportChanged;
}

void Transport::advance(int frames) {
    if (playing_) position_ += frames;
    changed_ = false;
}

}  // namespace qhost
