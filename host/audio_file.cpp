/*
 * Reads and writes audio through libsndfile. InputFile checks a file's layout once when it opens,
 * and measures its length against what the audio chunk of a WAV or AIFF header promises. It then
 * hands out planar blocks that turn into silence past the end. outputFormat picks a container and
 * a sample encoding from an output name and --bits. OutputFile takes that format, interleaves
 * planar blocks into a libsndfile stream over a PendingFile's descriptor, and only its close puts
 * the file under its name.
 */
#include "host/audio_file.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/errors.h"

namespace qhost {
namespace {

[[noreturn]] void fileError(const std::string& message) { throw HostError(kExitFile, message); }

std::string seconds(std::int64_t frames, double rate) {
    char text[32];
    // 44100 frames at 44100 Hz read as "1.000 s".
    std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(frames) / rate);
    return text;
}

// Bytes a sample takes in the formats whose audio chunk holds plain samples; 0 for the
// others (compressed, or of no fixed size).
int bytesPerSample(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return 1;
        case SF_FORMAT_PCM_16:
            return 2;
        case SF_FORMAT_PCM_24:
            return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4;
        case SF_FORMAT_DOUBLE:
            return 8;
        default:
            return 0;
    }
}

// The frames that the file's audio chunk says it holds, or -1 when that is not known
// here. libsndfile counts only the frames present, so a file cut short reads as a
// shorter file without a word; its audio chunk still says how long it was.
std::int64_t promisedFrames(SNDFILE* file, const SF_INFO& info) {
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const char* id = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ? "data"
                     : container == SF_FORMAT_AIFF                              ? "SSND"
                                                                                : nullptr;
    const int bytes = bytesPerSample(info.format);
    if (!id || bytes == 0) return -1;
    // Zeroed so that the id is terminated and every other field starts empty; libsndfile is then
    // asked for the first chunk with this four-byte id.
    SF_CHUNK_INFO wanted{};
    std::snprintf(wanted.id, sizeof wanted.id, "%s", id);
    wanted.id_size = 4;
    SF_CHUNK_ITERATOR* it = sf_get_chunk_iterator(file, &wanted);
    if (!it) return -1;
    SF_CHUNK_INFO chunk{};
    if (sf_get_chunk_size(it, &chunk) != SF_ERR_NO_ERROR) return -1;
    // A writer that could not go back to its header leaves the largest size there.
    if (chunk.datalen == 0xFFFFFFFFu) return -1;
    std::int64_t length = chunk.datalen;
    if (container == SF_FORMAT_AIFF) length -= 8;  // the chunk's offset and block size
    // For a 16-bit stereo WAV with 400000 data bytes: 400000 / (2 × 2) = 100000 frames.
    return length < 0 ? -1 : length / (static_cast<std::int64_t>(bytes) * info.channels);
}

struct Extension {
    const char* text;
    int container;
};
constexpr Extension kExtensions[] = {
    {".wav", SF_FORMAT_WAV},   {".wave", SF_FORMAT_WAV},  {".aif", SF_FORMAT_AIFF},
    {".aiff", SF_FORMAT_AIFF}, {".flac", SF_FORMAT_FLAC},
};

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
    requireReadable(path, "the input");
    SF_INFO info{};
    file_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!file_) fileError("cannot read the input '" + path + "': " + sf_strerror(nullptr));
    // The destructor does not run when the constructor throws, so the handle is closed here before
    // any check's error goes on.
    try {
        if (info.channels < 1 || info.channels > 2) {
            fileError("the input '" + path + "' has " + std::to_string(info.channels) +
                      " channels; only mono and stereo are rendered");
        }
        if (info.samplerate < 1) fileError("the input '" + path + "' has no usable sample rate");
        if (info.frames < 0 || info.frames == SF_COUNT_MAX)
            fileError("the input '" + path + "' does not say how long it is");
        sampleRate_ = info.samplerate;
        channels_ = info.channels;
        frames_ = info.frames;
        const std::int64_t promised = promisedFrames(file_, info);
        if (promised > frames_) {
            // Set before cutShort, which never returns, so that its message can quote the promised
            // length.
            frames_ = promised;
            cutShort(info.frames);
        }
    } catch (...) {
        sf_close(file_);
        throw;
    }
}

InputFile::~InputFile() {
    if (file_) sf_close(file_);
}

void InputFile::cutShort(std::int64_t present) const {
    fileError("the input '" + path_ + "' is cut short: its header promises " + seconds(frames_, sampleRate_) +
              ", only " + seconds(present, sampleRate_) + " are there");
}

void InputFile::read(float* const* planes, int n) {
    // Frames still in the file, capped at n and never below 0: with frames_ 1000, position_ 900
    // and n 256, wanted is 100, and the last 156 frames of each plane become silence.
    const int wanted = static_cast<int>(std::clamp<std::int64_t>(frames_ - position_, 0, n));
    if (wanted > 0) {
        // Sized for a whole block, so the buffer settles at one size across calls.
        interleaved_.resize(static_cast<std::size_t>(n) * channels_);
        const sf_count_t got = sf_readf_float(file_, interleaved_.data(), wanted);
        // A short read with no libsndfile error means the data ran out before the length, and it
        // is reported as a cut-short file; a read with an error is reported with the error's text.
        if (got != wanted) {
            const std::int64_t present = position_ + std::max<sf_count_t>(got, 0);
            if (sf_error(file_) != SF_ERR_NO_ERROR) {
                fileError("cannot read the input '" + path_ + "' past " + seconds(present, sampleRate_) + " of its " +
                          seconds(frames_, sampleRate_) + ": " + sf_strerror(file_));
            }
            cutShort(present);
        }
        for (int i = 0; i < wanted; ++i)
            for (int c = 0; c < channels_; ++c)
                planes[c][i] = interleaved_[static_cast<std::size_t>(i) * channels_ + c];
        position_ += wanted;
    }
    for (int c = 0; c < channels_; ++c) std::fill(planes[c] + wanted, planes[c] + n, 0.0f);
}

int outputFormat(const std::string& path, std::optional<SampleFormat> samples) {
    // The name after the last slash. With no slash, rfind gives npos, and npos + 1 wraps to 0,
    // which takes the whole path.
    std::string lower = path.substr(std::min(path.size(), path.rfind('/') + 1));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    int container = 0;
    for (const Extension& e : kExtensions) {
        const std::size_t n = std::strlen(e.text);
        // The name must hold more than the extension, so a bare ".wav" matches nothing.
        if (lower.size() > n && lower.compare(lower.size() - n, n, e.text) == 0) container = e.container;
    }
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) fileError("cannot write the output '" + path + "': it is a folder");
    // An existing file that is not a regular file, such as a device, gets WAV whatever its name.
    if (container == 0 && exists && !S_ISREG(info.st_mode)) container = SF_FORMAT_WAV;
    if (container == 0) {
        throw HostError(kExitUsage, "the output '" + path +
                                        "' names no format this host writes: end its name in .wav, .aiff or .flac");
    }
    // FLAC defaults to 24-bit PCM, the other containers to 32-bit float.
    const SampleFormat chosen =
        samples.value_or(container == SF_FORMAT_FLAC ? SampleFormat::Pcm24 : SampleFormat::Float32);
    if (container == SF_FORMAT_FLAC && chosen == SampleFormat::Float32)
        throw HostError(kExitUsage, "FLAC holds 16- or 24-bit samples: give --bits 16 or 24 for '" + path + "'");
    // The container bits and the sample encoding bits combine into one libsndfile format.
    return container | (chosen == SampleFormat::Pcm16   ? SF_FORMAT_PCM_16
                        : chosen == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24
                                                        : SF_FORMAT_FLOAT);
}

int sampleBits(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        default:
            // Float, the only other encoding outputFormat produces.
            return 32;
    }
}

bool isFlac(int format) { return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC; }

OutputFile::OutputFile(const std::string& path, double sampleRate, int channels, int format)
    : pending_(path, "the output"), channels_(channels) {
    SF_INFO info{};
    // libsndfile takes an integer rate, so a fractional rate is truncated.
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = format;
    // SF_FALSE leaves the descriptor open on sf_close; PendingFile::commit closes it.
    file_ = sf_open_fd(pending_.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!file_) fileError("cannot write the output '" + path + "': " + sf_strerror(nullptr));
    sf_command(file_, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Samples beyond full scale are clipped in PCM rather than wrapped around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputFile::~OutputFile() {
    if (file_) sf_close(file_);
}

void OutputFile::write(const float* const* planes, int frames) {
    // libsndfile takes frames interleaved: sample c of frame i goes to i × channels + c.
    interleaved_.resize(static_cast<std::size_t>(frames) * channels_);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels_; ++c) interleaved_[static_cast<std::size_t>(i) * channels_ + c] = planes[c][i];
    if (sf_writef_float(file_, interleaved_.data(), frames) != frames)
        fileError("cannot write the output '" + pending_.path() + "': " + sf_strerror(file_));
}

void OutputFile::close() {
    // Cleared first so the destructor never closes the handle a second time, even when this
    // throws.
    SNDFILE* file = file_;
    file_ = nullptr;
    // Read before sf_close, after which the handle can no longer be asked.
    const int error = sf_error(file);
    if (sf_close(file) != 0 || error != SF_ERR_NO_ERROR)
        fileError("cannot finish the output '" + pending_.path() + "': " + sf_error_number(error));
    // Reached only when the file closed cleanly; a throw above leaves the temporary file for
    // PendingFile's destructor to remove.
    pending_.commit();
}

}  // namespace qhost
