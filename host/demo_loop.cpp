/*
 * Synthesises the demo loop sample by sample from the time alone, plus a noise generator that
 * starts from a fixed value, so every call returns the same samples.
 */
#include "host/demo_loop.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace qhost {

namespace {

struct Noise {
    // Nonzero, because the shifts and xors would keep a zero state at zero.
    std::uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to about −1 to 1.
        return static_cast<float>(state) / 4294967296.0f * 2.0f - 1.0f;
    }
};

}  // namespace

std::vector<float> demoLoop(double seconds) {
    const auto frames = static_cast<long>(seconds * kDemoRate);
    const double beat = 0.5;  // 120 BPM
    const double chord[] = {220.0, 261.63, 329.63, 392.0};
    const double pi2 = 2.0 * std::numbers::pi;

    // Negative seconds give no frames; 16 s gives 705600 frames, or 1411200 floats.
    std::vector<float> out(static_cast<std::size_t>(frames > 0 ? frames : 0) * 2);
    Noise noise;
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kDemoRate;
        // The kick's phase is the integral of a pitch of 50 + 40·e^(−30·inBeat) Hz: 90 Hz at each
        // beat, falling toward 50 Hz.
        const double inBeat = std::fmod(t, beat);
        const double inEighth = std::fmod(t, beat / 2);
        // Kick: a falling sine with a fast decay.
        const double kick =
            std::sin(pi2 * (50.0 * inBeat + 40.0 * (1.0 - std::exp(-inBeat * 30.0)) / 30.0)) * std::exp(-inBeat * 9.0);
        // Hat: noise with a very fast decay.
        const double hat = noise.next() * std::exp(-inEighth * 60.0) * 0.25;
        // Pad: the chord, each voice slightly detuned between the channels.
        double padL = 0.0;
        double padR = 0.0;
        for (double f : chord) {
            padL += std::sin(pi2 * f * t);
            // A 220 Hz voice plays at about 220.66 Hz on the right.
            padR += std::sin(pi2 * f * 1.003 * t);
        }
        // Rises from 0 at 0 s to 1 at 4 s and falls back over an 8-second cycle.
        const double swell = 0.5 - 0.5 * std::cos(pi2 * t / 8.0);
        out[2 * i] = static_cast<float>(0.45 * kick + hat + 0.06 * swell * padL);
        out[2 * i + 1] = static_cast<float>(0.45 * kick + 0.8 * hat + 0.06 * swell * padR);
    }
    return out;
}

}  // namespace qhost
