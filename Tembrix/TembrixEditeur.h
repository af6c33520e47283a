// Tembrix's editor object as the effect holds it: the refreshes every effect asks of its
// window (interface/EditeurEffet.h) and Tembrix's own: its mask grids and their play
// cursors, its sequencer- and MIDI-preset menus, and the window-mode entry. The effect
// calls nothing else of its editor and knows no editor class; the editor, built apart
// from the effect (Tembrix/ui), reaches the effect through CTembrixFonctions only.
//
// Every operation does nothing by default. The effect holds an editor without a window
// (CEditeurSansFenetre) from its construction until the bundle's entry installs the real
// editor; a program that builds the effect without the bundle keeps it.
#pragma once

#include "interface/EditeurEffet.h"

namespace tembrix {

class CTembrixEditeur : public virtual CEditeurEffet {
public:
    // The dispatcher opcodes that belong to the editor: those both effects have, and the
    // window mode (-16).
    static bool EstEntreeEditeur(vst2::VstInt32 opcode) { return EntreeEditeurCommune(opcode) || opcode == -16; }

    // beatsPerBar counts quarter notes and may be a fraction (3.5 in 7/8).
    virtual void MiseAJourGrid(int /*grid*/, int /*bars*/, int /*division*/, double /*beatsPerBar*/, int /*snap*/) {}
    virtual void ZoomGrid(int /*grid*/, float /*zoom*/, float /*offset*/) {}
    virtual void MiseAJourTempsGrid(int /*mask*/, float /*position*/, float /*level*/) {}
    // The sequencer- and MIDI-preset menus: a rebuild at the next idle call, and the
    // check marks of the current presets.
    virtual void MiseAjourMenuPresetSequencer() {}
    virtual void MiseAjourMenuPresetMidi() {}
    virtual void CheckMenuSequencer() {}
    virtual void CheckMenuMidi() {}
};

}  // namespace tembrix
