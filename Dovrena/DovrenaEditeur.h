// Dovrena's editor object as the effect holds it: the refreshes every effect asks of its
// window (interface/EditeurEffet.h) and Dovrena's own, its one mask grid with its zoom
// and play cursor. The effect calls nothing else of its editor and knows no editor
// class; the editor, built apart from the effect (Dovrena/ui), reaches the effect through
// its functions interface only.
//
// Every operation does nothing by default. The effect holds an editor without a window
// (CEditeurSansFenetre) from its construction until the bundle's entry installs the real
// editor; a program that builds the effect without the bundle keeps it.
#pragma once

#include "interface/EditeurEffet.h"

namespace dovrena {

class CDovrenaEditeur : public virtual CEditeurEffet {
public:
    // The dispatcher opcodes that belong to the editor: those both effects have.
    static bool EstEntreeEditeur(vst2::VstInt32 opcode) { return EntreeEditeurCommune(opcode); }

    // The mask grid: its length in bars, its subdivisions per beat, the beats in a bar and
    // whether the locators snap to it.
    virtual void MiseAJourGrid(int /*bars*/, int /*subdivisions*/, double /*beatsPerBar*/, int /*snap*/) {}
    virtual void ZoomGrid(float /*zoom*/, float /*offset*/) {}
    // The grid's play cursor (a fraction of the mask) and the input level.
    virtual void MiseAJourTempsGrid(float /*position*/, float /*level*/) {}
};

}  // namespace dovrena
