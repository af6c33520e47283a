// The bundle's entry: the host's VSTPluginMain builds one CTembrix per call.
#include "Tembrix/Tembrix.h"

vst2::AudioEffect* createEffectInstance(vst2::HostCallback audioMaster) { return new CTembrix(audioMaster); }

QUARVIN_VST2_ENTRY()
