// What an effect asks of its editor object, the same for both effects: the old editor
// entries that hosts send through the effect's private dispatcher opcodes, the full
// refresh of a window just opened, and the refreshes of widget values and skins, of the
// settings page, of the preset menus and of the controller-assignment window. Each effect
// adds what its own window has (its mask grids and its preset kinds).
//
// This is the effect's side of the seam only: the host's side of the editor (its window,
// idle calls, keys) is the plug-in base's editor, vst2::AEffEditor, which the same object
// also is. Every operation here does nothing by default; CEditeurSansFenetre is an editor
// without a window, which an effect holds until its bundle's entry installs the real one.
#pragma once

#include "platform/vst2/audioeffectx.h"

class CEditeurEffet {
public:
    CEditeurEffet() = default;
    virtual ~CEditeurEffet() = default;
    CEditeurEffet(const CEditeurEffet&) = delete;
    CEditeurEffet& operator=(const CEditeurEffet&) = delete;

    // The editor's dispatcher opcodes both effects have: the old entries for drawing (-1,
    // and effEditDraw), the mouse (-2, and effEditMouse), the wheel (-3) and the hit test
    // of a window point (-13). The effect hands each, with its arguments as the host gave
    // them, to EntreeEditeur and answers what it answers.
    static bool EntreeEditeurCommune(vst2::VstInt32 opcode) {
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

    // Refreshes of an open window: a widget's value, a two-state widget's skin (0 or 1),
    // the settings page shown from the page selector's value.
    virtual void MiseAjourComposantGraphique(int /*tag*/, float /*value*/) {}
    virtual void ChangementTypeComposant(int /*tag*/, int /*kind*/) {}
    virtual void MiseAJourSettings(float /*page*/) {}
    // The check mark of the current preset in the bank menu.
    virtual void CheckMenuGroupe2() {}
    // The preset menus rebuilt at the next idle; the information dialog's list menus.
    virtual void MiseAjourMenuPreset() {}
    virtual void MiseAJourInfoPresets() {}
    // The controller-assignment window opened (1) or closed (0) for a parameter.
    virtual void OpenCloseFenetreMIDI(int /*open*/, int /*index*/) {}
};

// An editor object without a window, for an effect's refresh interface `Rafraichissements`
// (CEditeurEffet or one that derives from it): the host sees an editor that never opens.
template <class Rafraichissements>
class CEditeurSansFenetre : public vst2::AEffEditor, public Rafraichissements {
public:
    explicit CEditeurSansFenetre(vst2::AudioEffect* effect) : vst2::AEffEditor(effect) {}
};
