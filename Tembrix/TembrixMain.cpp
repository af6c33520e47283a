// The bundle's entry: the host's VSTPluginMain builds one CTembrix per call, with its editor
// and its window (hosts are offered the editor).
#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"

vst2::AudioEffect* createEffectInstance(vst2::HostCallback audioMaster) {
    tembrix::CTembrix* effet = new tembrix::CTembrix(audioMaster);
    effet->InstalleEditeur(new tembrix::TembrixEdit(effet, effet), true);
    return effet;
}

QUARVIN_VST2_ENTRY()
