// What the checkers of renders made inside a host read: the host's grid, as the session
// scripts write it, and the render's audio.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

namespace render_files {

// The host's sixteenths, "k sample" a line: sixteenth k of the song (from beat 0) starts at
// that sample of the host's timeline. False unless they run from 0 without a gap, two at least.
inline bool ReadGrid(const std::string& path, std::vector<double>* grid) {
    std::ifstream in(path);
    if (!in) return false;
    in.imbue(std::locale::classic());
    long k = 0;
    double sample = 0;
    while (in >> k >> sample) {
        if (k != static_cast<long>(grid->size())) return false;  // consecutive from 0
        grid->push_back(sample);
    }
    return grid->size() >= 2;
}

struct Audio {
    int rate = 0;
    std::vector<std::vector<float>> channels;  // each channel apart
};

// A whole file, read at its own rate.
inline bool ReadAudio(const std::string& path, Audio* audio) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return false;
    std::vector<float> data(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    if (got != info.frames) return false;
    const auto n = static_cast<std::size_t>(info.channels);
    audio->rate = info.samplerate;
    audio->channels.assign(n, std::vector<float>(static_cast<std::size_t>(info.frames)));
    for (std::size_t i = 0; i < data.size(); ++i) audio->channels[i % n][i / n] = data[i];
    return true;
}

}  // namespace render_files
