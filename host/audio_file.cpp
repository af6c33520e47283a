#include "host/audio_file.h"

#include <sndfile.h>

#include "host/errors.h"

namespace qhost {

InputAudio readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw HostError(kExitFile, "cannot read the input '" + path + "': " + sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2) {
        sf_close(file);
        throw HostError(kExitFile, "the input '" + path + "' has " + std::to_string(info.channels) +
                                       " channels; only mono and stereo are rendered");
    }
    InputAudio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (got != info.frames) throw HostError(kExitFile, "the input '" + path + "' is cut short");
    audio.planes.assign(info.channels, std::vector<float>(static_cast<std::size_t>(info.frames)));
    for (sf_count_t i = 0; i < info.frames; ++i)
        for (int c = 0; c < info.channels; ++c) audio.planes[c][i] = interleaved[i * info.channels + c];
    return audio;
}

OutputFile::OutputFile(const std::string& path, double sampleRate, int channels, SampleFormat format)
    : path_(path), channels_(channels) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (format == SampleFormat::Pcm16   ? SF_FORMAT_PCM_16
                                   : format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24
                                                                   : SF_FORMAT_FLOAT);
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) throw HostError(kExitFile, "cannot write the output '" + path + "': " + sf_strerror(nullptr));
    sf_command(file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Samples beyond full scale are clipped in PCM rather than wrapped around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() {
    if (file_) sf_close(file_);
}

void OutputFile::write(const float* const* planes, int frames) {
    interleaved_.resize(static_cast<std::size_t>(frames) * channels_);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels_; ++c) interleaved_[static_cast<std::size_t>(i) * channels_ + c] = planes[c][i];
    if (sf_writef_float(file_, interleaved_.data(), frames) != frames)
        throw HostError(kExitFile, "cannot write the output '" + path_ + "': " + sf_strerror(file_));
}

void OutputFile::close() {
    SNDFILE* file = file_;
    file_ = nullptr;
    if (file && sf_close(file) != 0) throw HostError(kExitFile, "cannot finish the output '" + path_ + "'");
}

}  // namespace qhost
