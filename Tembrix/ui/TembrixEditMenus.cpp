// Tembrix's own menus, the mask-preset menus of the grid pages and the MIDI-preset menu of
// the main window, and the new-preset initialisation dialog their New entries open.
#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixEditPose.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/Choix.h"
#include "platform/sys/text.h"

namespace tembrix {

namespace {

constexpr int kTailleTexte = 64;
constexpr int kTailleTitre = 80;

void Titre(char (&titre)[kTailleTitre], const char* nom) { qsys::formatText(titre, " %s", nom); }

}  // namespace

// ---------------------------------------------------------------------------------
// Rebuild requests: flags only, served by the next idle call.

void TembrixEdit::MiseAjourMenuPresetSequencer() {
    if (!SurThreadFenetre()) return Differe(kDemandeMenuSequencer);
    reconstruitSequencer_ = 1;
}

void TembrixEdit::MiseAjourMenuPresetMidi() {
    if (!SurThreadFenetre()) return Differe(kDemandeMenuMidi);
    reconstruitMidi_ = 1;
}

// ---------------------------------------------------------------------------------
// The mask-preset and MIDI-preset menus: the presets, "-", the New entry, and for a
// user preset its save, "-" and delete entries.

namespace {

template <class Nom>
void RemplitMenuPartiel(CChoix* menu, int n, Nom nomDe, const char* nouveau, bool utilisateur, int courant) {
    if (!menu) return;
    char nom[kTailleTexte], titre[kTailleTitre];
    for (int i = 0; i < n; ++i) {
        nom[0] = 0;
        nomDe(nom, i);
        Titre(titre, nom);
        menu->AjoutMenu(titre, 1);
    }
    menu->AjoutMenu("-", 1);
    menu->AjoutMenu(nouveau, 1);
    if (!utilisateur) return;
    nom[0] = 0;
    nomDe(nom, courant);
    qsys::formatText(titre, "Save Velmar Preset: %s", nom);
    menu->AjoutMenu(titre, 1);
    menu->AjoutMenu("-", 1);
    qsys::formatText(titre, "Delete Velmar Preset: %s", nom);
    menu->AjoutMenu(titre, 1);
}

// Clears the marks of the presets and commands, marks the current preset.
void MarqueMenuPartiel(COptionMenu* menu, int n, int courant) {
    if (!menu) return;
    for (int i = 0; i < n; ++i) menu->checkEntry(i, false);
    for (int e : {n + 1, n + 2, n + 4}) menu->checkEntry(e, false);
    menu->checkEntry(courant, true);
}

}  // namespace

void TembrixEdit::EffacementMenuPresetsSequencer() {
    for (CChoix* menu : menuSequencer_)
        if (menu) menu->removeAllEntry();
}

void TembrixEdit::EffacementMenuPresetsMidi() {
    if (menuMidi_) menuMidi_->removeAllEntry();
}

void TembrixEdit::ConstructionMenuPresetsSequencer() {
    if (!adaptateur()) return;
    EffacementMenuPresetsSequencer();
    CTembrixInterface* a = adaptateur();
    const int n = a->RetourneNombrePresetSequencer();
    for (int k = 0; k < 3; ++k) {
        RemplitMenuPartiel(
            menuSequencer_[k], n, [a](char* nom, int i) { a->RetourneNomPresetSequencer(nom, i); },
            "New Velmar Preset", a->RetourneUsineSequencerCourant(k) == 0, a->RetournePresetSequencerCourant(k));
    }
    CheckMenuSequencer();
    for (int tag : {509, 510, 511}) ChangementTypeComposant(tag, 0);
}

void TembrixEdit::ConstructionMenuPresetsMidi() {
    if (!adaptateur()) return;
    EffacementMenuPresetsMidi();
    CTembrixInterface* a = adaptateur();
    RemplitMenuPartiel(
        menuMidi_, a->RetourneNombrePresetMidi(), [a](char* nom, int i) { a->RetourneNomPresetMidi(nom, i); },
        "New Vosk Preset", a->RetourneUsineMidiCourant() == 0, a->RetournePresetMidiCourant());
    CheckMenuMidi();
    ChangementTypeComposant(512, 0);
}

void TembrixEdit::CheckMenuSequencer() {
    if (!SurThreadFenetre()) return Differe(kDemandeCheckSequencer);
    if (!fenetreOuverte_ || !adaptateur()) return;
    const int n = adaptateur()->RetourneNombrePresetSequencer();
    for (int k = 0; k < 3; ++k) MarqueMenuPartiel(menuSequencer_[k], n, adaptateur()->RetournePresetSequencerCourant(k));
}

void TembrixEdit::CheckMenuMidi() {
    if (!SurThreadFenetre()) return Differe(kDemandeCheckMidi);
    if (!fenetreOuverte_ || !adaptateur()) return;
    MarqueMenuPartiel(menuMidi_, adaptateur()->RetourneNombrePresetMidi(), adaptateur()->RetournePresetMidiCourant());
}


// ---------------------------------------------------------------------------------
// The new-preset initialisation dialog: keep the current settings, or start from the
// default ones.

namespace {

constexpr int kBitmapChoixInit = 8002;

constexpr Ligne kChoixInit[] = {
    {Genre::Kick, 96, 91, 3, 489},   // keep the current settings
    {Genre::Kick, 303, 91, 3, 488},  // start from the default settings
};

}  // namespace

void TembrixEdit::ConstructionChoixInitNouveauPreset() {
    CViewContainer* panneau = ConstructionPanneau(choixInit_, kBitmapChoixInit, 100);
    PoseLignes(hub(), this, panneau, kChoixInit);
    // Between its title and its kicks, why a new preset was not saved.
    for (int i = 0; i < 2; ++i) texteChoixInit_[i] = LigneDePanneau(panneau, 30, 42 + 18 * i, 340);
}

}  // namespace tembrix
