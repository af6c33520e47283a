// Sequencer presets (one mask's locators) and MIDI-modulation presets: their lists,
// files and menus. Least forms for now: none are listed.
#include "Tembrix/Tembrix.h"
#include "platform/sys/text.h"

namespace {

constexpr int kTailleTexte = 64;

void Tiret(char* texte) {
    if (texte) qsys::copyText(texte, kTailleTexte, "-");
}

}  // namespace

void CTembrix::RetourneNomPresetSequencer(char* name, int) { Tiret(name); }
int CTembrix::RetourneNombrePresetSequencer() { return nombrePresetsSequencer; }
int CTembrix::RetourneUsineSequencerCourant(int) { return 0; }
int CTembrix::RetournePresetSequencerCourant(int mask) {
    return mask >= 0 && mask < 3 ? ZoneActive().sequencerPresetNumber[mask] : -1;
}
void CTembrix::ChangeNomPresetSequencer(char*) {}
void CTembrix::NouveauPresetSequencer(int) {}
void CTembrix::EcriturePresetSequencer(int, int) {}
void CTembrix::ChangePresetSequencer(int) {}
void CTembrix::EffacePresetSequencer(int) {}
void CTembrix::RetourneNomPresetMidi(char* name, int) { Tiret(name); }
int CTembrix::RetourneNombrePresetMidi() { return nombrePresetsMidi; }
int CTembrix::RetourneUsineMidiCourant() { return 0; }
int CTembrix::RetournePresetMidiCourant() { return ZoneActive().midiPresetNumber; }
void CTembrix::ChangeNomPresetMidi(char*) {}
void CTembrix::NouveauPresetMidi(int) {}
void CTembrix::EcriturePresetMidi(int, int) {}
void CTembrix::ChangePresetMidi(int) {}
void CTembrix::EffacePresetMidi(int) {}

void CTembrix::InitImageDisquePresetsSequencer() { nombrePresetsSequencer = 0; }

void CTembrix::InitImageDisquePresetsMidi() { nombrePresetsMidi = 0; }
