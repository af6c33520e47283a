// Dovrena's editor object as the effect holds it: the refreshes the effect asks of an
// open window (widget values and skins, the settings page, the mask grid, its zoom and
// play cursor, the preset menus, the MIDI panel, the full refresh after an open) and the
// old editor entries that hosts send through the effect's private dispatcher opcodes.
// The effect calls nothing else of its editor and knows no editor class; the editor,
// built apart from the effect (Dovrena/ui), reaches the effect through its functions
// interface only.
//
// On its own this is an editor without a window: every operation does nothing. The
// effect holds one from its construction until the bundle's entry installs the real
// editor; a program that builds the effect without the bundle keeps it.
#pragma once

#include "platform/vst2/audioeffectx.h"

namespace dovrena {

class CDovrenaEditeur : public vst2::AEffEditor {
public:
    using vst2::AEffEditor::AEffEditor;

    // The dispatcher opcodes that belong to the editor: the old entries for drawing (-1,
    // and effEditDraw), the mouse (-2, and effEditMouse), the wheel (-3) and the hit test
    // of a window point (-13). The effect hands each, with its arguments as the host gave
    // them, to EntreeEditeur and answers what it answers (0 without an editor).
    static bool EstEntreeEditeur(vst2::VstInt32 opcode) {
        switch (opcode) {
            case -1:
            case -2:
            case -3:
            case -13:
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
    // Skin 0 or 1 of a two-state widget.
    virtual void ChangementTypeComposant(int /*tag*/, int /*skin*/) {}
    // The settings page shown, from the page selector's value.
    virtual void MiseAJourSettings(float /*page*/) {}
    // The mask grid: its length in bars, its subdivisions per beat, the beats in a bar and
    // whether the locators snap to it.
    virtual void MiseAJourGrid(int /*bars*/, int /*subdivisions*/, int /*beatsPerBar*/, int /*snap*/) {}
    virtual void ZoomGrid(float /*zoom*/, float /*offset*/) {}
    // The grid's play cursor (a fraction of the mask) and the input level.
    virtual void MiseAJourTempsGrid(float /*position*/, float /*level*/) {}
    // The check mark of the current preset in the bank menu.
    virtual void CheckMenuGroupe2() {}
    // The preset menus rebuilt at the next idle; the information dialog's list menus.
    virtual void MiseAjourMenuPreset() {}
    virtual void MiseAJourInfoPresets() {}
    // The controller-assignment window opened (1) or closed (0) for a parameter.
    virtual void OpenCloseFenetreMIDI(int /*open*/, int /*index*/) {}
};

}  // namespace dovrena
