// Tembrix's editor-to-effect adapter: the widgets' facade on the effect, with the options
// and default-settings files and a parameter as text (CInterfaceEffetFichiers), then the
// effect's own operations: the sequencer presets, the MIDI-modulation presets and the
// preset's comments. Each forwards its arguments to the effect's operation of the same name
// and hands its answer back unchanged; the adapter keeps no state of its own.
//
// The editor builds one in open and deletes it in close; the effect outlives it. It knows
// the effect only as CTembrixFonctions. Called on the UI thread only.
#pragma once

#include "classesGraphiques36/general/InterfaceEffetFichiers.h"
#include "interface/FonctionsVST.h"

namespace tembrix {

class CTembrixInterface : public CInterfaceEffetFichiers<CTembrixFonctions> {
public:
    // `effect` is not owned (null gives null interface pointers; no editor builds one so).
    explicit CTembrixInterface(CTembrixFonctions* effect);
    ~CTembrixInterface() override;

    // Sequencer presets (one mask's locators). Names are texts of 64 bytes; a position not
    // below the count leaves `name` as it was.
    virtual void RetourneNomPresetSequencer(char* name, int position);
    virtual int RetourneNombrePresetSequencer();
    virtual int RetourneUsineSequencerCourant(int mask);
    virtual int RetournePresetSequencerCourant(int mask);
    virtual void ChangeNomPresetSequencer(char* name);
    virtual void NouveauPresetSequencer(int initDefault);
    virtual void EcriturePresetSequencer(int initDefault, int asNew);
    virtual void ChangePresetSequencer(int position);
    virtual void EffacePresetSequencer(int number);

    // MIDI-modulation presets, as the sequencer presets.
    virtual void RetourneNomPresetMidi(char* name, int position);
    virtual int RetourneNombrePresetMidi();
    virtual int RetourneUsineMidiCourant();
    virtual int RetournePresetMidiCourant();
    virtual void ChangeNomPresetMidi(char* name);
    virtual void NouveauPresetMidi(int initDefault);
    virtual void EcriturePresetMidi(int initDefault, int asNew);
    virtual void ChangePresetMidi(int position);
    virtual void EffacePresetMidi(int number);

    virtual void ChangeCommentaires(char* text);
};

}  // namespace tembrix
