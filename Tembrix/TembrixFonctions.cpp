// The effect's side of the editors' interface: the click report with its modifier
// latches, the option queries, the LEDs, the widget kinds and the parameters that take
// MIDI controllers. (The preset operations are in TembrixNavigation.cpp, TembrixSauvegarde.cpp,
// TembrixBanques.cpp and TembrixPresetsPartiels.cpp.)
#include "Tembrix/Tembrix.h"

namespace tembrix {

// ---------------------------------------------------------------------------------
// Clicks and options.

void CTembrix::IndiqueBoutons(int buttons, int index) {
    // Modifiers held when a click starts stay in force until the release.
    if (noteDisplayModifier == 0) noteDisplayModifier = buttons & 0xC0;
    if (freeBpmModifier == 0) freeBpmModifier = buttons & 0x18;
    boutonSouris = (buttons & 0x0A) ? 1 : 0;
    if (boutonSouris == 0) noteDisplayModifier = freeBpmModifier = 0;
    if ((buttons & 0x80) && (buttons & 0x20)) {
        // Control and Command: the MIDI assignment window for this parameter.
        noteDisplayModifier = freeBpmModifier = boutonSouris = 0;
        indexMidiEnCours = index;
        if (CTembrixEditeur* ed = Editeur()) {
            ed->OpenCloseFenetreMIDI(1, index);
            ed->MiseAjourComposantGraphique(tembrixidx::kControleurMidi, getParameter(tembrixidx::kControleurMidi));
            ed->MiseAjourComposantGraphique(tembrixidx::kApprentissageMidi,
                                            getParameter(tembrixidx::kApprentissageMidi));
        }
    } else {
        // The knobs and sliders whose value the editor shows while they move.
        indexEnEdition = index <= tembrixidx::kAmounts.last || index == tembrixidx::FILTER_TYPE ? index : -1;
    }
    if (index == tembrixidx::PITCH_BEND) rappelPitchBend = 1;
}

void CTembrix::SetProgramEnCours(int value) { programmeEnCours = value; }

float CTembrix::RetourneIncrementMolette() { return qeffet::IncrementMolette(zoneChunk->wheelIncrement); }

int CTembrix::RetourneModeDualKnob() { return zoneChunk->dualKnob >= 0.5f ? 1 : 0; }
int CTembrix::RetourneIndexEnCours() { return indexEnEdition; }
float CTembrix::GetEtatLed(int) { return 0.0f; }
void CTembrix::SetEtatLed(int, float) {}
int CTembrix::GetNbrVoiesEntreeSortie(int which) { return coteAudio.Voies(which); }

int CTembrix::GetTypeComposantGraphique(int index) {
    // The save button looks disabled on a factory preset.
    return index == tembrixidx::kSauvePreset && ZoneActive().info.usine == 1 ? 1 : 0;
}

void CTembrix::SetMatriceFloat(int, float*, int) {}
void CTembrix::GetMatriceFloat(int, float*, int) {}
int CTembrix::TestParametreMidifiable(int index) { return index <= tembrixidx::kParametresHote.last ? 1 : 0; }
void CTembrix::controlBeginEdit(CControl*) {}
void CTembrix::controlEndEdit(CControl*) {}

float CTembrix::ClipValue(float x) {
    if (x < 0.0f) return 0.0f;
    if (x > 1.0f) return 1.0f;
    return x;
}

}  // namespace tembrix
