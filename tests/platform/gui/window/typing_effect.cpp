/*
 * Sets the effect up with one program and stereo input and output, and passes the audio straight
 * through. The program name is typedText, cut to fit.
 */
#include "tests/platform/gui/window/typing_effect.h"

#include <algorithm>
#include <cstring>

namespace wintest {

TypingEffect::TypingEffect(vst2::HostCallback master, vst2::VstInt32 numParams, vst2::VstInt32 uniqueId)
    : AudioEffectX(master, 1, numParams) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(uniqueId);
    canProcessReplacing();
}

void TypingEffect::processReplacing(float** inputs, float** outputs, vst2::VstInt32 frames) {
    vst2::passInput(inputs[0], inputs[1], outputs[0], outputs[1], frames);
}

void TypingEffect::getProgramName(char* name) {
    const std::string& typed = typedText();
    // At most kVstMaxProgNameLen - 1 bytes are copied, leaving room for the terminating zero; an
    // empty text gives an empty name.
    const std::size_t n = std::min<std::size_t>(typed.size(), vst2::kVstMaxProgNameLen - 1);
    std::memcpy(name, typed.data(), n);
    name[n] = 0;
}

}  // namespace wintest
