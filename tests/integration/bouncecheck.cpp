// Whether two renders of one session are the same, sample for sample: the same rate, the
// same channels and length, and every sample the same float. Prints the first sample where
// they part, the largest difference and the reference's peak, for the report.
//
// usage: bouncecheck REFERENCE OTHER
// Exits 0 when they are the same, 1 when they differ, 2 on a usage or file error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/integration/render_files.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bouncecheck REFERENCE OTHER\n");
        return 2;
    }
    render_files::Audio a, b;
    for (const auto& [path, audio] : {std::pair{argv[1], &a}, std::pair{argv[2], &b}}) {
        if (!render_files::ReadAudio(path, audio) || audio->channels.empty()) {
            std::fprintf(stderr, "bouncecheck: cannot read %s\n", path);
            return 2;
        }
    }
    if (a.rate != b.rate || a.channels.size() != b.channels.size() || a.channels[0].size() != b.channels[0].size()) {
        std::printf("different formats: %d Hz, %zu channels, %zu samples against %d Hz, %zu channels, %zu samples\n",
                    a.rate, a.channels.size(), a.channels[0].size(), b.rate, b.channels.size(), b.channels[0].size());
        return 1;
    }
    long premier = -1, ou = -1;
    double pire = 0.0, crete = 0.0;
    for (std::size_t c = 0; c < a.channels.size(); ++c) {
        for (std::size_t i = 0; i < a.channels[c].size(); ++i) {
            const double x = a.channels[c][i], y = b.channels[c][i];
            crete = std::max(crete, std::fabs(x));
            if (x == y) continue;
            const double d = std::fabs(x - y);
            if (premier < 0 || static_cast<long>(i) < premier) premier = static_cast<long>(i);
            if (!(d <= pire)) {
                pire = d;
                ou = static_cast<long>(i);
            }
        }
    }
    const double taux = a.rate > 0 ? a.rate : 1;
    if (premier < 0) {
        std::printf("the same, sample for sample (%zu samples, peak %.3f)\n", a.channels[0].size(), crete);
        return 0;
    }
    std::printf("they part at sample %ld (%.4f s), by up to %.3g at %.4f s (peak %.3f)\n", premier, premier / taux,
                pire, ou / taux, crete);
    return 1;
}
