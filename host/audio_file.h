// Audio files through libsndfile: the input read whole, the output written block by block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/options.h"

typedef struct sf_private_tag SNDFILE;

namespace qhost {

struct InputAudio {
    double sampleRate = 0.0;
    int channels = 0;                         // 1 or 2
    std::vector<std::vector<float>> planes;  // one per channel
    std::int64_t frames() const { return planes.empty() ? 0 : static_cast<std::int64_t>(planes[0].size()); }
};

// Any format libsndfile reads (WAV, AIFF, FLAC, ...), mono or stereo; throws
// HostError(kExitFile) otherwise.
InputAudio readAudio(const std::string& path);

// A WAV file of 32-bit float or 16/24-bit PCM. The bytes depend only on the samples:
// no time stamps are written (libsndfile's PEAK chunk carries one, so it is left out).
class OutputFile {
public:
    OutputFile(const std::string& path, double sampleRate, int channels, SampleFormat format);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes `frames` frames from one buffer per channel; throws HostError(kExitFile).
    void write(const float* const* planes, int frames);
    void close();  // flushes; throws HostError(kExitFile) when that fails

private:
    std::string path_;
    SNDFILE* file_ = nullptr;
    int channels_;
    std::vector<float> interleaved_;
};

}  // namespace qhost
