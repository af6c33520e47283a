/*
 * Connects the editor's sequencer-preset, MIDI-preset and comment commands to the effect, so each
 * widget call reaches it through fonctions().
 */
#include "Tembrix/ui/TembrixInterface.h"

namespace tembrix {

// The effect pointer is handed to CInterfaceEffetFichiers, which every fonctions() call below
// reads; this class adds no fields.
CTembrixInterface::CTembrixInterface(CTembrixFonctions* effect) : CInterfaceEffetFichiers(effect) {}
// Empty because the effect is not owned, so nothing is released here.
CTembrixInterface::~CTembrixInterface() {}

// `name` is the caller's buffer, filled by the effect; the pointer passes through as given.
void CTembrixInterface::RetourneNomPresetSequencer(char* name, int position) {
    fonctions()->RetourneNomPresetSequencer(name, position);
}
int CTembrixInterface::RetourneNombrePresetSequencer() { return fonctions()->RetourneNombrePresetSequencer(); }
// Sequencer presets are tracked per mask, so these queries take the mask; the MIDI queries below
// take none.
int CTembrixInterface::RetourneUsineSequencerCourant(int mask) {
    return fonctions()->RetourneUsineSequencerCourant(mask);
}
int CTembrixInterface::RetournePresetSequencerCourant(int mask) {
    return fonctions()->RetournePresetSequencerCourant(mask);
}
void CTembrixInterface::ChangeNomPresetSequencer(char* name) { fonctions()->ChangeNomPresetSequencer(name); }
void CTembrixInterface::NouveauPresetSequencer(int initDefault) { fonctions()->NouveauPresetSequencer(initDefault); }
// Both flags are ints and are passed in the same order, so swapping them would still compile but
// change the call's meaning.
void CTembrixInterface::EcriturePresetSequencer(int initDefault, int asNew) {
    fonctions()->EcriturePresetSequencer(initDefault, asNew);
}
void CTembrixInterface::ChangePresetSequencer(int position) { fonctions()->ChangePresetSequencer(position); }
void CTembrixInterface::EffacePresetSequencer(int number) { fonctions()->EffacePresetSequencer(number); }

void CTembrixInterface::RetourneNomPresetMidi(char* name, int position) {
    fonctions()->RetourneNomPresetMidi(name, position);
}
int CTembrixInterface::RetourneNombrePresetMidi() { return fonctions()->RetourneNombrePresetMidi(); }
int CTembrixInterface::RetourneUsineMidiCourant() { return fonctions()->RetourneUsineMidiCourant(); }
int CTembrixInterface::RetournePresetMidiCourant() { return fonctions()->RetournePresetMidiCourant(); }
void CTembrixInterface::ChangeNomPresetMidi(char* name) { fonctions()->ChangeNomPresetMidi(name); }
void CTembrixInterface::NouveauPresetMidi(int initDefault) { fonctions()->NouveauPresetMidi(initDefault); }
void CTembrixInterface::EcriturePresetMidi(int initDefault, int asNew) {
    fonctions()->EcriturePresetMidi(initDefault, asNew);
}
void CTembrixInterface::ChangePresetMidi(int position) { fonctions()->ChangePresetMidi(position); }
void CTembrixInterface::EffacePresetMidi(int number) { fonctions()->EffacePresetMidi(number); }

void CTembrixInterface::ChangeCommentaires(char* text) { fonctions()->ChangeCommentaires(text); }

}  // namespace tembrix
