// Writes our demo input (host/demo_loop.h) to a file, for rendering through the plug-ins.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/demo_loop.h"

int main(int argc, char** argv) {
    // A first argument that starts with '-', such as "-h", is treated as a request for usage
    // rather than as a file name.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUTPUT.wav [SECONDS]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : qhost::kDemoSeconds;
    // The negated test also rejects NaN, and a non-numeric SECONDS, which atof turns into 0.
    if (!(seconds > 0.0 && seconds <= 600.0)) {
        std::fprintf(stderr, "%s: SECONDS must be in (0, 600]\n", argv[0]);
        return 2;
    }
    const std::vector<float> out = qhost::demoLoop(seconds);
    // The file has two channels, so each frame is one interleaved pair of samples.
    const auto frames = static_cast<sf_count_t>(out.size() / 2);

    SF_INFO info{};
    info.samplerate = qhost::kDemoRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        // Passing null makes sf_strerror report the error from the failed open.
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], sf_strerror(nullptr));
        return 3;
    }
    const sf_count_t written = sf_writef_float(file, out.data(), frames);
    sf_close(file);
    // A short write still closes the file and exits with 3.
    return written == frames ? 0 : 3;
}
