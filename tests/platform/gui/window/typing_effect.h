// What both window test effects are: a stereo pass-through whose program name is the text
// typed into its editor (the tests read what reached the editor through effGetProgramName).
#pragma once

#include <string>

#include "platform/vst2/audioeffectx.h"

namespace wintest {

class TypingEffect : public vst2::AudioEffectX {
public:
    TypingEffect(vst2::HostCallback master, vst2::VstInt32 numParams, vst2::VstInt32 uniqueId);

    void processReplacing(float** inputs, float** outputs, vst2::VstInt32 frames) override;
    void getProgramName(char* name) override;

protected:
    // The text typed into the editor (UI thread).
    virtual const std::string& typedText() const = 0;
};

}  // namespace wintest
