// Checks a rendered audio file against simple expectations and prints what it measured.
// usage: wavstat FILE [--channels N] [--frames N] [--max-peak X]
//                     [--tail SECONDS --tail-min-rms X] [--silent]
// Exits 0 when every expectation holds, 1 otherwise, 2 on a usage or file error.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wavstat FILE [checks]\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "wavstat: cannot read %s\n", argv[1]);
        return 2;
    }
    // The buffer holds interleaved frames, so its size is frames times channels floats; for
    // example, 1000 stereo frames need 2000 floats.
    std::vector<float> data(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    if (got != info.frames) {
        std::fprintf(stderr, "wavstat: short read\n");
        return 2;
    }

    double peak = 0.0;
    // The peak is the largest absolute sample across every channel at once, so both --silent and
    // --max-peak judge all channels together.
    for (float x : data) peak = std::max(peak, static_cast<double>(std::fabs(x)));
    std::printf("frames %lld channels %d rate %d peak %.6f\n", static_cast<long long>(info.frames), info.channels,
                info.samplerate, peak);

    bool ok = true;
    double tailSeconds = 0.0;
    // Checks run in command-line order. --tail only sets tailSeconds, so it has to come before
    // --tail-min-rms to count. A flag given last with no value falls through to the unknown-check
    // branch and exits 2.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--silent") {
            if (peak != 0.0) {
                std::printf("expected silence\n");
                ok = false;
            }
        } else if (arg == "--channels" && hasValue) {
            if (info.channels != std::atoi(argv[++i])) {
                std::printf("expected %s channels\n", argv[i]);
                ok = false;
            }
        } else if (arg == "--frames" && hasValue) {
            if (info.frames != std::atoll(argv[++i])) {
                std::printf("expected %s frames\n", argv[i]);
                ok = false;
            }
        } else if (arg == "--max-peak" && hasValue) {
            if (peak > std::atof(argv[++i])) {
                std::printf("peak above %s\n", argv[i]);
                ok = false;
            }
        } else if (arg == "--tail" && hasValue) {
            tailSeconds = std::atof(argv[++i]);
        } else if (arg == "--tail-min-rms" && hasValue) {
            const double wanted = std::atof(argv[++i]);
            // The tail is clamped to the file's length. For example, 0.5 s at 48000 Hz gives 24000
            // frames, and a file of only 10000 frames uses all 10000.
            const auto tailFrames = std::min<sf_count_t>(info.frames, static_cast<sf_count_t>(tailSeconds * info.samplerate));
            double sum = 0.0;
            // The first tail frame becomes a sample index by multiplying by the channel count,
            // because the samples are interleaved.
            const std::size_t first = static_cast<std::size_t>(info.frames - tailFrames) * info.channels;
            for (std::size_t k = first; k < data.size(); ++k) sum += static_cast<double>(data[k]) * data[k];
            // The RMS is taken over every channel's samples in the tail. With no --tail before it,
            // tailSeconds is 0, so tailFrames is 0 and the RMS is 0.
            const double rms = tailFrames > 0 ? std::sqrt(sum / static_cast<double>(data.size() - first)) : 0.0;
            std::printf("tail rms %.6f over %.3f s\n", rms, tailSeconds);
            // Written as a negation, so a NaN on either side counts as a failure.
            if (!(rms >= wanted)) {
                std::printf("tail rms below %s\n", argv[i]);
                ok = false;
            }
        } else {
            std::fprintf(stderr, "wavstat: unknown check %s\n", arg.c_str());
            return 2;
        }
    }
    return ok ? 0 : 1;
}
