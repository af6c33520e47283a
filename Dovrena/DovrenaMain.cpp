// The bundle's entry: the host's VSTPluginMain builds one CDovrena per call, with its editor
// and its window (hosts are offered the editor).
#include "Dovrena/Dovrena.h"
#include "Dovrena/ui/DovrenaEdit.h"

vst2::AudioEffect* createEffectInstance(vst2::HostCallback audioMaster) {
    dovrena::CDovrena* effet = new dovrena::CDovrena(audioMaster);
    effet->InstalleEditeur(new dovrena::DovrenaEdit(effet, effet), true);
    return effet;
}

QUARVIN_VST2_ENTRY()
