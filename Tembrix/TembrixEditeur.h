// Tembrix's editor object as the effect holds it: the refreshes the effect asks of an
// open window (widget values and skins, the settings page, the mask grids and their play
// cursors, the preset menus, the MIDI panel, the full refresh after an open) and the old
// editor entries that hosts send through the effect's private dispatcher opcodes. The
// effect calls nothing else of its editor and knows no editor class; the editor, built
// apart from the effect (Tembrix/ui), reaches the effect through CTembrixFonctions only.
//
// On its own this is an editor without a window: every operation does nothing. The
// effect holds one from its construction until the bundle's entry installs the real
// editor; a program that builds the effect without the bundle keeps it.
#pragma once

#include "platform/vst2/audioeffectx.h"

class CTembrixEditeur : public vst2::AEffEditor {
public:
    using vst2::AEffEditor::AEffEditor;

    // The dispatcher opcodes that belong to the editor: the old entries for drawing (-1,
    // and effEditDraw), the mouse (-2, and effEditMouse), the wheel (-3), the hit test of
    // a window point (-13) and the window mode (-16). The effect hands each, with its
    // arguments as the host gave them, to EntreeEditeur and answers what it answers.
    static bool EstEntreeEditeur(vst2::VstInt32 opcode) {
        switch (opcode) {
            case -1:
            case -2:
            case -3:
            case -13:
            case -16:
            case vst2::effEditDraw:
            case vst2::effEditMouse:
                return true;
            default:
                return false;
        }
    }
    virtual vst2::VstIntPtr EntreeEditeur(vst2::VstInt32 /*opcode*/, vst2::VstInt32 /*index*/,
                                          vst2::VstIntPtr /*value*/, void* /*ptr*/, float /*opt*/) {
        return 0;
    }

    // The pending full-refresh flag, cleared by the call: set when a window has opened,
    // so that the effect's next idle work pushes every parameter to it.
    virtual int MustUpdateComposants() { return 0; }
    // The whole window marked for redrawing.
    virtual void setDurty() {}

    // Refreshes of an open window.
    virtual void MiseAjourComposantGraphique(int /*tag*/, float /*value*/) {}
    virtual void ChangementTypeComposant(int /*tag*/, int /*kind*/) {}
    virtual void MiseAJourSettings(float /*page*/) {}
    // beatsPerBar counts quarter notes and may be a fraction (3.5 in 7/8).
    virtual void MiseAJourGrid(int /*grid*/, int /*bars*/, int /*division*/, double /*beatsPerBar*/, int /*snap*/) {}
    virtual void ZoomGrid(int /*grid*/, float /*zoom*/, float /*offset*/) {}
    virtual void MiseAJourTempsGrid(int /*mask*/, float /*position*/, float /*level*/) {}
    virtual void CheckMenuGroupe2() {}
    // The preset menus rebuilt at the next idle; the information dialog's list menus set
    // from parameters 467..472.
    virtual void MiseAjourMenuPreset() {}
    virtual void MiseAJourInfoPresets() {}
    // The sequencer- and MIDI-preset menus: a rebuild at the next idle call, and the
    // check marks of the current presets.
    virtual void MiseAjourMenuPresetSequencer() {}
    virtual void MiseAjourMenuPresetMidi() {}
    virtual void CheckMenuSequencer() {}
    virtual void CheckMenuMidi() {}
    virtual void OpenCloseFenetreMIDI(int /*open*/, int /*index*/) {}
};
