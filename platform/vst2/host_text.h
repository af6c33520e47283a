// Text that crosses the dispatcher in either direction. The effect never writes into
// a host's buffer directly, nor reads a host's text in place: it works on a roomy local
// buffer, and the layer copies what fits the size the host convention guarantees, cut
// and terminated. Internal to the vst2 layer.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/sys/text.h"
#include "platform/vst2/vst2_abi.h"

namespace vst2::detail {

// Room for whatever an effect writes into a text request.
constexpr std::size_t kLocalTextSize = 256;

// Host buffer sizes, terminator included. Parameter texts get the eight characters the
// effects' short names use (what every plug-in built on the classic base writes, so every
// host allocates at least that); the others stay within the named lengths.
constexpr std::size_t kParamTextSize = kVstMaxParamStrLen + 1;
constexpr std::size_t kProgNameSize = kVstMaxProgNameLen;
constexpr std::size_t kEffectNameSize = kVstMaxEffectNameLen;
constexpr std::size_t kVendorSize = kVstMaxVendorStrLen;
constexpr std::size_t kProductSize = kVstMaxProductStrLen;

// A zeroed local buffer that stays terminated whatever the effect leaves in it.
struct LocalText {
    char text[kLocalTextSize] = {};
    char* get() { return text; }
    const char* terminated() {
        text[kLocalTextSize - 1] = 0;
        return text;
    }
};

// Runs fill(char*) on a local buffer and, when it answers true, hands the text to the
// host's buffer `ptr` of `hostSize` bytes. Answers whether the host got a text; nothing
// happens for a null ptr.
template <typename Fill>
bool answerText(void* ptr, std::size_t hostSize, Fill fill) {
    if (!ptr) return false;
    LocalText local;
    if (!fill(local.get())) return false;
    qsys::copyText(static_cast<char*>(ptr), hostSize, local.terminated());
    return true;
}

// A host's text as a terminated local copy that the effect may read and even write.
struct HostText : LocalText {
    explicit HostText(const void* ptr) { qsys::copyText(text, static_cast<const char*>(ptr)); }
};

}  // namespace vst2::detail
