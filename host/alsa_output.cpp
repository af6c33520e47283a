/*
 * Plays render output on the default ALSA device as interleaved little-endian float stereo. Each
 * failure records its text in why_ and leaves pcm_ null, so isOpen() and play() then report the
 * device gone. A build without libasound gets the stubs at the end, which never open.
 */
#include "host/alsa_output.h"

#ifdef QHOST_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace qhost {

#ifdef QHOST_HAVE_ALSA

namespace {
snd_pcm_t* pcmOf(void* pcm) { return static_cast<snd_pcm_t*>(pcm); }

// The library's own messages (several lines for a machine without a card) are left out: the
// host says once what went wrong.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

SoundOutput::SoundOutput(double sampleRate, int blockFrames) {
    // Installed before the open, so the library's messages about a failed open are silenced too.
    snd_lib_error_set_handler(quietAlsa);
    snd_pcm_t* pcm = nullptr;
    int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (error < 0) {
        why_ = snd_strerror(error);
        return;
    }
    // About four blocks of latency, at least 40 ms.
    const double blocks = 4.0 * blockFrames / sampleRate;
    // Latency in microseconds: 512-frame blocks at 44100 Hz give 4 × 512 / 44100 ≈ 46.4 ms, so
    // 46439; 256-frame blocks give 23.2 ms, which is raised to 40000.
    const auto latency = static_cast<unsigned>((blocks > 0.04 ? blocks : 0.04) * 1e6);
    error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                               static_cast<unsigned>(sampleRate), 1, latency);
    if (error < 0) {
        why_ = snd_strerror(error);
        snd_pcm_close(pcm);
        return;
    }
    pcm_ = pcm;
}

SoundOutput::~SoundOutput() {
    if (!pcm_) return;
    // Drop discards frames still queued rather than waiting for them to play.
    snd_pcm_drop(pcmOf(pcm_));
    snd_pcm_close(pcmOf(pcm_));
}

bool SoundOutput::play(const float* interleaved, int frames) {
    if (!pcm_) return false;
    while (frames > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcmOf(pcm_), interleaved, static_cast<snd_pcm_uframes_t>(frames));
        // A successful recovery returns 0, so the loop retries the same frames; only a failed
        // recovery stays negative.
        if (written < 0) written = snd_pcm_recover(pcmOf(pcm_), static_cast<int>(written), 1);
        if (written < 0) {
            why_ = snd_strerror(static_cast<int>(written));
            snd_pcm_close(pcmOf(pcm_));
            pcm_ = nullptr;
            return false;
        }
        interleaved += written * 2;
        frames -= static_cast<int>(written);
    }
    return true;
}

#else

SoundOutput::SoundOutput(double, int) : why_("this quarvin-host was built without libasound") {}
SoundOutput::~SoundOutput() = default;
bool SoundOutput::play(const float*, int) { return false; }

#endif

}  // namespace qhost
