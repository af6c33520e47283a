// The bundle entry's work, apart from the effect base: only a module that defines its
// VSTPluginMain (QUARVIN_VST2_ENTRY) needs createEffectInstance, so a program that builds
// an effect object itself links the base without it.
#include "platform/vst2/audioeffectx.h"

namespace vst2 {

AEffect* pluginMain(HostCallback audioMaster) {
    if (!audioMaster) return nullptr;
    try {
        AudioEffect* effect = createEffectInstance(audioMaster);
        return effect ? effect->getAeffect() : nullptr;
    } catch (...) {
        // An exception must not unwind into the host's C code.
        return nullptr;
    }
}

}  // namespace vst2
