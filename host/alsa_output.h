// The default ALSA playback device, when the host was built with libasound and a device
// opens: interleaved 32-bit float stereo at the render's rate. Its blocking writes pace a
// real-time render.
#pragma once

#include <string>

namespace qhost {

class SoundOutput {
public:
    // Opens the default device; when none opens, isOpen() is false and why() says why.
    SoundOutput(double sampleRate, int blockFrames);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool isOpen() const { return pcm_ != nullptr; }
    const std::string& why() const { return why_; }
    // Plays `frames` interleaved stereo frames, waiting for room; an underrun is recovered
    // from. False when the device failed for good (it is then closed).
    bool play(const float* interleaved, int frames);

private:
    void* pcm_ = nullptr;
    std::string why_;
};

}  // namespace qhost
