// The window test bundle's entry point: the one symbol it shows a host.
#include "platform/vst2/audioeffectx.h"

QUARVIN_VST2_ENTRY()
