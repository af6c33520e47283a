// What Tembrix's own controls do: the modulation menus, the "Ctrl #" field, the
// partial-preset menus and the new-preset initialisation dialog. Every other control is the
// shared dispatch's.
#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "Tembrix/ui/TembrixMenusModulation.h"
#include "classesGraphiques36/elements/AfficheTexte.h"
#include "classesGraphiques36/elements/Choix.h"
#include "platform/sys/float_int.h"

namespace tembrix {

namespace {

// The "Ctrl #" field: the controller that feeds the learned-controller modulation source.
constexpr int kChampControleur = 118;

}  // namespace

bool TembrixEdit::ValeurPropre(CControl* control, int tag, float v) {
    CTembrixInterface* a = adaptateur();
    const int i = qsys::saturatedInt(v);
    switch (tag) {
        case kChampControleur: {
            // Taken as the MIDI panel's controller field takes it; anything else leaves the
            // value, which the field shows again.
            int controleur = -1;
            if (TexteDuChamp(control, sNouveauNom) && LectureControleur(sNouveauNom, controleur))
                a->setParameterAutomated(tag, static_cast<float>(controleur));
            return true;
        }
        case 100:
        case 101: {
            const float s = ValeurEntree(sTableMenuSourceIndirection, i);
            if (s >= 0.0f) a->setParameterAutomated(tag, s);
            return true;
        }
        case 488:
        case 489: {
            if (!(v < 0.5f)) return true;
            const int depuisDefaut = tag == 488 ? 1 : 0;
            const bool nouveau = nouveauPresetSequencer_ || nouveauPresetMidi_;
            if (nouveauPresetSequencer_) {
                nouveauPresetSequencer_ = 0;
                a->NouveauPresetSequencer(depuisDefaut);
            }
            if (nouveauPresetMidi_) {
                nouveauPresetMidi_ = 0;
                a->NouveauPresetMidi(depuisDefaut);
            }
            // A new preset not saved keeps the dialog open, saying why, until one of its kicks.
            if (!nouveau || !DitPasSauve(a->RetourneResultatSauvegarde(), texteChoixInit_)) FermeDialogue(choixInit_);
            return true;
        }
        case 509:
        case 510:
        case 511:
        case 512:
            CommandePartiel(tag, i);
            return true;
        case 540:
        case 541:
        case 542:
        case 543:
        case 544: {
            auto* sousMenu = dynamic_cast<CChoix*>(control);
            const SousMenuDestination* groupe = SousMenuDuTag(tag);
            const float d = groupe ? ValeurEntree(groupe->entrees, i) : -1.0f;
            if (sousMenu && d >= 0.0f) a->setParameterAutomated(sousMenu->GetTagGlobal(), d);
            return true;
        }
        default:
            return false;
    }
}

// The mask-preset menus (509, 510, 511) and the MIDI-preset menu (512).
void TembrixEdit::CommandePartiel(int tag, int entree) {
    CTembrixInterface* a = adaptateur();
    const bool midi = tag == 512;
    const int n = midi ? a->RetourneNombrePresetMidi() : a->RetourneNombrePresetSequencer();
    if (entree >= 0 && entree < n) {
        if (midi) {
            a->ChangePresetMidi(entree);
        } else {
            a->ChangePresetSequencer(entree);
        }
    } else if (entree == n + 1) {
        for (CAfficheTexte* ligne : texteChoixInit_)
            if (ligne) ligne->ChangePrefixe("");
        OuvreDialogue(choixInit_);
        (midi ? nouveauPresetMidi_ : nouveauPresetSequencer_) = 1;
    } else if (entree == n + 4) {
        char nom[64] = "";
        if (midi) {
            a->RetourneNomPresetMidi(nom, a->RetournePresetMidiCourant());
        } else {
            a->RetourneNomPresetSequencer(nom, a->RetournePresetSequencerCourant(MasqueDuMenu(tag)));
        }
        // Opening a dialog forgets the requests of the one it closes: this one's come after.
        OuvreConfirmationPreset(midi ? "Vosk preset" : "Velmar preset", nom);
        (midi ? attenteEffaceMidi_ : attenteEffaceSequencer_) = 1;
        tagMenuSequencer_ = tag;
    } else if (entree == n + 2) {
        if (midi) {
            a->EcriturePresetMidi(0, 0);
        } else {
            a->EcriturePresetSequencer(0, 0);
        }
    }
    if (midi) {
        CheckMenuMidi();
    } else {
        CheckMenuSequencer();
    }
}

void TembrixEdit::OublieDemandesPropres() {
    attenteEffaceSequencer_ = attenteEffaceMidi_ = 0;
    tagMenuSequencer_ = 0;
}

void TembrixEdit::FermeDialoguesPropres() {
    if (!choixInit_.montre) return;
    // Closed without its kicks: no new preset is waiting any more.
    nouveauPresetSequencer_ = nouveauPresetMidi_ = 0;
    FermeDialogue(choixInit_);
    CheckMenuGroupe2();
}

void TembrixEdit::ConfirmationPropre() {
    CTembrixInterface* a = adaptateur();
    if (attenteEffaceSequencer_) {
        attenteEffaceSequencer_ = 0;
        a->EffacePresetSequencer(a->RetournePresetSequencerCourant(MasqueDuMenu(tagMenuSequencer_)));
        FermeDialogue(confirmationPreset_);
    }
    if (attenteEffaceMidi_) {
        attenteEffaceMidi_ = 0;
        a->EffacePresetMidi(a->RetournePresetMidiCourant());
        FermeDialogue(confirmationPreset_);
    }
}

}  // namespace tembrix
