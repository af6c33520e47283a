// Writes our demo input: a short stereo loop at 120 BPM (kick on every beat, a closed
// hat on every eighth, a sustained minor chord) for rendering through the plug-ins.
// Entirely synthesised here, deterministic, so renders can be compared across runs.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

struct Noise {
    std::uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967296.0f * 2.0f - 1.0f;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUTPUT.wav [SECONDS]\n", argv[0]);
        return 2;
    }
    const int rate = 44100;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 16.0;
    if (!(seconds > 0.0 && seconds <= 600.0)) {
        std::fprintf(stderr, "%s: SECONDS must be in (0, 600]\n", argv[0]);
        return 2;
    }
    const auto frames = static_cast<long>(seconds * rate);
    const double beat = 0.5;  // 120 BPM
    const double chord[] = {220.0, 261.63, 329.63, 392.0};
    const double pi2 = 2.0 * std::numbers::pi;

    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    Noise noise;
    for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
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
            padR += std::sin(pi2 * f * 1.003 * t);
        }
        const double swell = 0.5 - 0.5 * std::cos(pi2 * t / 8.0);
        out[2 * i] = static_cast<float>(0.45 * kick + hat + 0.06 * swell * padL);
        out[2 * i + 1] = static_cast<float>(0.45 * kick + 0.8 * hat + 0.06 * swell * padR);
    }

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], sf_strerror(nullptr));
        return 3;
    }
    const sf_count_t written = sf_writef_float(file, out.data(), frames);
    sf_close(file);
    return written == frames ? 0 : 3;
}
