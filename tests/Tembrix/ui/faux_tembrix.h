// A stand-in for Tembrix's effect as its editor sees it (CTembrixFonctions): the shared
// stand-in (its preset tree, parameters and log of commands), with the mask-preset and
// MIDI-preset lists.
#pragma once

#include <string>
#include <vector>

#include "interface/FonctionsVST.h"
#include "tests/support/faux_effet.h"

// Answers the editor's sequencer-preset and MIDI-preset queries from fields a test sets directly,
// and passes each preset command to note with its name and arguments, so a test can look for it
// afterwards.
class FauxTembrix : public FauxEffet<CTembrixFonctions> {
public:
    // Preset names by position; their sizes are the counts the editor is given.
    std::vector<std::string> sequencer, midi;
    // Current sequencer preset for each of the three masks, indexed by the mask argument.
    int sequencerCourant[3] = {0, 0, 0};
    int midiCourant = 0;

    void RetourneNomPresetSequencer(char* name, int position) override { nom(sequencer, name, position); }
    int RetourneNombrePresetSequencer() override { return static_cast<int>(sequencer.size()); }
    // A position of 0 or below reads as the factory preset: a current position of 0 gives 1, and
    // one of 2 gives 0.
    int RetourneUsineSequencerCourant(int mask) override { return sequencerCourant[mask] <= 0 ? 1 : 0; }
    int RetournePresetSequencerCourant(int mask) override { return sequencerCourant[mask]; }
    // Renames, here and for MIDI, are neither stored nor passed to note.
    void ChangeNomPresetSequencer(char*) override {}
    void NouveauPresetSequencer(int mask) override { note("NouveauPresetSequencer", mask); }
    void EcriturePresetSequencer(int a, int b) override { note("EcriturePresetSequencer", a, b); }
    void ChangePresetSequencer(int position) override { note("ChangePresetSequencer", position); }
    void EffacePresetSequencer(int position) override { note("EffacePresetSequencer", position); }
    void RetourneNomPresetMidi(char* name, int position) override { nom(midi, name, position); }
    int RetourneNombrePresetMidi() override { return static_cast<int>(midi.size()); }
    // Same rule as the sequencer's: a midiCourant of 0 or below counts as factory.
    int RetourneUsineMidiCourant() override { return midiCourant <= 0 ? 1 : 0; }
    int RetournePresetMidiCourant() override { return midiCourant; }
    void ChangeNomPresetMidi(char*) override {}
    void NouveauPresetMidi(int reset) override { note("NouveauPresetMidi", reset); }
    void EcriturePresetMidi(int a, int b) override { note("EcriturePresetMidi", a, b); }
    void ChangePresetMidi(int position) override { note("ChangePresetMidi", position); }
    void EffacePresetMidi(int position) override { note("EffacePresetMidi", position); }
};
