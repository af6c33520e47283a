// Audio files through libsndfile, both streamed block by block: the memory a render
// takes does not grow with its length, and no buffer is sized from what a header says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/options.h"

typedef struct sf_private_tag SNDFILE;

namespace qhost {

// Any format libsndfile reads (WAV, AIFF, FLAC, ...), mono or stereo.
class InputFile {
public:
    // Throws HostError(kExitFile) for a file that cannot be read, has more than two
    // channels, no usable sample rate or length, or holds less audio than its header says.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }

    // The next `n` frames into one buffer per channel; frames past the end of the file
    // are silence. Throws HostError(kExitFile) when the file ends before its length.
    void read(float* const* planes, int n);

private:
    [[noreturn]] void cutShort(std::int64_t present) const;

    std::string path_;
    SNDFILE* file_ = nullptr;
    double sampleRate_ = 0.0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t position_ = 0;
    std::vector<float> interleaved_;
};

// The libsndfile format of an output: its container from the name's extension (.wav,
// .aif or .aiff, .flac; a device such as /dev/null takes WAV) and its samples from
// --bits (FLAC: 16 or 24 bits, 24 unless asked). Throws HostError(kExitUsage) for a name
// that asks for no format written here or a sample format its container cannot hold.
int outputFormat(const std::string& path, std::optional<SampleFormat> samples);

// The bits of a sample in a format from outputFormat: 16 or 24 (PCM, which clips what is
// beyond full scale) or 32 (float, which keeps it).
int sampleBits(int format);
// Whether a format from outputFormat is FLAC (which holds no float samples).
bool isFlac(int format);

// An output file of a libsndfile format, written block by block through a PendingFile:
// the file appears under its name only when `close` succeeds. The bytes depend only on
// the samples: no time stamps are written (libsndfile's PEAK chunk carries one, so it is
// left out).
class OutputFile {
public:
    OutputFile(const std::string& path, double sampleRate, int channels, int format);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes `frames` frames from one buffer per channel; throws HostError(kExitFile).
    void write(const float* const* planes, int frames);
    void close();  // finishes the file and puts it in place; throws HostError(kExitFile)

private:
    PendingFile pending_;
    SNDFILE* file_ = nullptr;
    int channels_;
    std::vector<float> interleaved_;
};

}  // namespace qhost
