// The bundle's entry: the host's VSTPluginMain builds one CDovrena per call.
#include "Dovrena/Dovrena.h"

vst2::AudioEffect* createEffectInstance(vst2::HostCallback audioMaster) { return new dovrena::CDovrena(audioMaster); }

QUARVIN_VST2_ENTRY()
