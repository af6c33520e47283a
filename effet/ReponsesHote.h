// The host's questions both effects answer alike, given the effect's names and channel
// count: what it can do, its names, its output pins, which host runs it, and the host's
// mouse-wheel message for the editor.
#pragma once

#include <cstring>

#include "platform/sys/text.h"
#include "platform/vst2/audioeffectx.h"

namespace qeffet {

// 1 for MIDI input, the stereo and mono layouts and the host's soft bypass (the effect's
// own on/off switch), -1 for anything else.
inline vst2::VstInt32 PeutFaire(const char* text) {
    static constexpr const char* kOui[] = {
        "receiveVstEvents", "receiveVstMidiEvent", "2in2out", "1in1out", "1in2out", "bypass"};
    if (text) {
        for (const char* oui : kOui) {
            if (std::strcmp(text, oui) == 0) return 1;
        }
    }
    return -1;
}

// "<vendor> <product> " into a buffer of at least 64 bytes.
inline void ChaineProduit(char* text, const char* vendor, const char* product) {
    qsys::formatText(text, vst2::kVstMaxProductStrLen, "%s %s ", vendor, product);
}

// Output pin index of outputs: "<product> <n>", active, stereo for the first two.
inline bool ProprietesSortie(vst2::VstInt32 index, vst2::VstPinProperties* properties, int outputs,
                             const char* product) {
    if (!properties || index < 0 || index >= outputs) return false;
    qsys::formatText(properties->label, "%s %1d", product, static_cast<int>(index) + 1);
    properties->flags = vst2::kVstPinIsActive | (index < 2 ? vst2::kVstPinIsStereo : 0);
    return true;
}

// Which host runs the effect, from what it says of itself.
inline int HoteLogic(vst2::AudioEffectX& effect) {
    char texte[vst2::kVstMaxProductStrLen];
    effect.getHostProductString(texte);
    return texte[0] == 0 || std::strncmp(texte, "Logic", 5) == 0 ? 1 : 0;
}
inline int HoteDuFabricant(vst2::AudioEffectX& effect, const char* vendor) {
    char texte[vst2::kVstMaxVendorStrLen];
    effect.getHostVendorString(texte);
    return std::strcmp(texte, vendor) == 0 ? 1 : 0;
}

// The host's mouse-wheel message ("stCA", "Whee"): true when it is one.
inline bool MessageMolette(vst2::VstInt32 lArg, vst2::VstIntPtr lArg2) {
    return lArg == vst2::fourCC('s', 't', 'C', 'A') && lArg2 == vst2::fourCC('W', 'h', 'e', 'e');
}

// The private text requests hand out a pointer that the caller reads after the call has
// returned and the UI lock is released. The text is copied, still under the lock, into a
// buffer of the calling thread: another thread's request, or the editor's, cannot
// overwrite it before it is read; only the same thread's next request does. Nothing is
// written without a pointer to write through.
inline void TexteParAdresse(void* ptr, const char* text) {
    thread_local char tampon[504];
    if (!ptr) return;
    qsys::copyText(tampon, text ? text : "");
    *static_cast<const char**>(ptr) = tampon;
}

}  // namespace qeffet
