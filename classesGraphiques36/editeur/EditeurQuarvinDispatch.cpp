/*
 * Turns each control change in the editor into a request to the preset adapter, and runs the
 * dialogs those requests go through. valueChanged picks the action by the control's tag, which it
 * compares with the tags in numeros_. Opening a dialog first closes what is shown through
 * FermetureDialogueOuverts. The attente... flags record which request a name entry or a
 * confirmation is answering, and closing clears them. The sNouveauNom and sNouveauNom2 buffers
 * carry field texts, chosen paths and file names between steps. Results that report a failure are
 * turned into lines on the information panel, the confirmations or the notice.
 */
#include <cstring>
#include <iterator>
#include <string>

#include "classesGraphiques36/editeur/EditeurQuarvin.h"
#include "classesGraphiques36/elements/AfficheTexte.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/EditTexte.h"
#include "classesGraphiques36/elements/MBox.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"
#include "platform/sys/float_int.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "presets/BanqueFichier.h"
#include "presets/NomPreset.h"

namespace qediteur {

namespace {

// The controller field's texts for no controller.
bool EstAucun(const char* text) {
    // The match is exact and case-sensitive, so only these three spellings count: "nOne" or "
    // None" is a number text that fails.
    return std::strcmp(text, "None") == 0 || std::strcmp(text, "none") == 0 || std::strcmp(text, "NONE") == 0;
}

// The name factory presets' bank takes: no group is renamed to it.
constexpr const char* kNomUsine = "Factory";

// What the presets are grouped by, as the sort menu names it, for a browser field code
// (bank, author, project, none, feeling, genre, type); null for none.
const char* NomDuChamp(int code) {
    // The code is the index: 0 gives "bank", 5 gives "style", and 3 has no name, so it gives null
    // like a code out of range.
    constexpr const char* kNoms[] = {"bank", "author", "project", nullptr, "feeling", "style", "type"};
    return code >= 0 && code < static_cast<int>(std::size(kNoms)) ? kNoms[code] : nullptr;
}

// Why a group could not be renamed.
const char* PourquoiPasRenomme(int resultat) {
    // A result not listed here, including any the adapter adds later, gets the default line.
    switch (resultat) {
        case qpresets::kRenommageNomVide:
            return "A name has 1 to 63 bytes, with no tab or line end";
        case qpresets::kRenommageUsine:
            return "Factory presets are never renamed";
        case qpresets::kRenommageNonEcrit:
            return "A preset could not be written";
        default:
            return "No group to rename: sort the presets by a field";
    }
}

// Why a delete deleted nothing (or not all it should), on its confirmation's line.
const char* PourquoiPasEfface(int resultat) {
    // A result not listed here gets the default line, the one for an empty place.
    switch (resultat) {
        case qpresets::kEffacementUsine:
            return "Nothing was deleted: factory presets only";
        case qpresets::kEffacementNonEcrit:
            return "A preset could not be deleted";
        default:
            return "Nothing was deleted: no preset there";
    }
}

// Why a bank file was not imported (the second line of the notice), but for a file that
// is no bank file of the product, which names it.
const char* PourquoiPasImporte(int resultat) {
    // Any result not listed, a read failure among them, gets "It could not be read."
    switch (resultat) {
        case qpresets::kImportAbsent:
            return "There is no such file.";
        case qpresets::kImportPasUnFichier:
            return "It is a folder, a pipe or a device, not a file.";
        case qpresets::kImportTropGrand:
            return "It is larger than a bank file can be (64 MiB).";
        case qpresets::kImportPasUneBanque:
            return "It is no bank file of this plug-in.";
        case qpresets::kImportSansPreset:
            return "It holds no whole preset.";
        case qpresets::kImportIntegrite:
            return "A preset in it fails its integrity check.";
        case qpresets::kImportCheminTropLong:
            return "Its path is longer than the system takes.";
        case qpresets::kImportSansDossier:
            return "There is no user folder to keep presets in.";
        case qpresets::kImportDossierTropLong:
            return "The user folder's path is too long for preset files.";
        default:
            return "It could not be read.";
    }
}

// Why a save as a new preset saved nothing, on the information panel's two lines.
struct PasSauve {
    int resultat;
    const char* lignes[2];
};
// DitPasSauve looks a result up here and uses the last entry for a result that is not listed.
constexpr PasSauve kPasSauve[] = {
    {qpresets::kSauvegardeCheminTropLong,
     {"Nothing was saved: the user folder's", "path is too long for preset files."}},
    {qpresets::kSauvegardeSansDossier, {"Nothing was saved: there is no user", "folder to keep presets in."}},
    {qpresets::kSauvegardeNonEcrite, {"Nothing was saved: a preset file", "could not be written."}},
};

// The notice's first line for a path chosen longer than the system takes.
constexpr const char* kTexteCheminTropLong = "The path chosen is longer than 4095 bytes.";
// 4096 bytes hold a path of 4095 bytes and its terminator, which is the number the notice text
// states.
static_assert(CEditeurQuarvin::kTailleChemin == 4096, "the notice names the system's longest path");
// The buffers that hold a chosen path are all one size, so a path passes from the file dialog to
// the editor and to the bank code without being cut.
static_assert(CEditeurQuarvin::kTailleChemin == static_cast<int>(MBox::kTailleChemin) &&
                  CEditeurQuarvin::kTailleChemin == static_cast<int>(qpresets::kTailleCheminBanque),
              "a chosen path crosses the file dialog, the editor and the bank files whole");

// Does nothing when the line is null, which is the case for a panel that was never built.
void Dit(CAfficheTexte* ligne, const char* texte) {
    if (ligne) ligne->ChangePrefixe(texte);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Dialogs.

void CEditeurQuarvin::OuvreDialogue(Panneau& panneau) {
    // The idle call leaves the pop-up alone while a dialog is open: it goes now.
    SetPositionPopUp(-1, 1, -1);
    // A panel for which EstSaisie holds is shown over whatever is open: nothing is closed and
    // dialogueOuvert_ keeps its value.
    if (EstSaisie(panneau)) return Montre(panneau);
    // One dialog at a time, opened afresh: what was shown closes first, with the requests
    // it waited for (each call closes the name entry, the rename, or the rest).
    for (int fois = 0; fois < 3 && (panneau.montre || DialogueMontre(&panneau)); ++fois)
        FermetureDialogueOuverts();
    Montre(panneau);
    // Set only for the other dialogs. FermeDialogue clears it for them and leaves it alone for
    // entry panels.
    dialogueOuvert_ = 1;
}

void CEditeurQuarvin::FermeDialogue(Panneau& panneau) {
    // Closing a panel that is not shown does nothing, so callers such as the close kick can close
    // a whole list of panels without checking each one.
    if (!panneau.montre) return;
    if (!EstSaisie(panneau)) dialogueOuvert_ = 0;
    Cache(panneau);
    if (frame) frame->setDirty(true);
}

void CEditeurQuarvin::FermeHelp() {
    if (!help_.montre) return;
    FermeDialogue(help_);
    // Sets the help switch back to off so it matches the closed panel.
    if (hub_) hub_->MiseAjourComposantGraphique(numeros_.switchHelp, 0.0f);
}

// True while any list is waiting for the name of its new entry.
bool CEditeurQuarvin::AttenteListeChamp() const {
    for (const ListeChamp& l : kListesChamps)
        if (this->*l.attente) return true;
    return false;
}

// The order matters: each call closes at most one of the name entry and the rename, and returns
// there. Only when neither is shown does it clear the delete waits and close the other dialogs.
void CEditeurQuarvin::FermetureDialogueOuverts() {
    // The list waits are cleared first, so closing the name entry drops the list request it was
    // opened for.
    attenteAuteur_ = attenteBanque_ = attenteType_ = attenteStyle_ = attenteFeeling_ = attenteProjet_ = 0;
    nomEntre_ = 0;
    if (editNom_.montre) return FermeDialogue(editNom_);
    // The rename wait is cleared only when the name entry was not the panel closed.
    attenteRenommeGroupe_ = 0;
    if (editRename_.montre) return FermeDialogue(editRename_);
    attenteEffacePreset_ = attenteEffaceBanque_ = 0;
    OublieDemandesPropres();
    dialogueOuvert_ = 0;
    if (confirmationBanque_.montre) {
        FermeDialogue(confirmationBanque_);
        CheckMenuGroupe2();
    }
    FermeDialoguesPropres();
    for (Panneau* p : {&confirmationPreset_, &information_}) {
        if (!p->montre) continue;
        FermeDialogue(*p);
        CheckMenuGroupe2();
    }
    if (about_.montre) {
        FermeDialogue(about_);
        CheckMenuOption();
    }
    FermeHelp();
    // The notice holds no request, so it is closed without a check; FermeDialogue ignores it when
    // it is not shown.
    FermeDialogue(notice_);
    if (midi_.montre) {
        // The MIDI panel's flag is cleared before the panel closes, so Confirmation no longer
        // closes it.
        midiSurDemande_ = 0;
        FermeDialogue(midi_);
        CheckMenuGroupe2();
    }
}

// ---------------------------------------------------------------------------------
// Texts.

bool CEditeurQuarvin::TexteDuChamp(CControl* control, char* buffer) {
    // The buffer is emptied first, so a caller that ignores the false return reads an empty name.
    buffer[0] = 0;
    auto* champ = dynamic_cast<CTextEdit*>(control);
    if (!champ) return false;
    const char* texte = champ->getText();
    // A text that would not fit in kTailleNom bytes with its terminator is refused, not cut.
    if (std::strlen(texte) >= static_cast<std::size_t>(kTailleNom)) return false;
    qsys::copyText(buffer, kTailleNom, texte);
    return true;
}

// The characters a stored preset text may hold (the state chunk's own check): every byte
// from 0x20 up, UTF-8 as typed.
int CEditeurQuarvin::checkName(const char* text, int len) {
    // A buffer length below 2 is refused; otherwise the text is accepted only when
    // LongueurTexteStocke finds a positive stored length.
    if (!text || len < 2) return 0;
    return qpresets::LongueurTexteStocke(text, static_cast<std::size_t>(len)) > 0 ? 1 : 0;
}

// With len 4, "127" (3 bytes) passes and "1270" (4 bytes, no room for a terminator) fails. "None"
// passes before the length test.
int CEditeurQuarvin::checkNumMIDI(const char* text, int len) {
    if (!text || len < 2) return 0;
    // Reads up to len + 1 bytes, so a result above len means no terminator was found where one
    // could be.
    const std::size_t n = strnlen(text, static_cast<std::size_t>(len) + 1);
    if (n > static_cast<std::size_t>(len)) return 0;
    if (EstAucun(text)) return 1;
    if (n == 0 || n >= static_cast<std::size_t>(len)) return 0;
    // A minus may stand anywhere at this stage, as in "1-2"; LectureControleur accepts it only as
    // the first byte.
    for (std::size_t i = 0; i < n; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || text[i] == '-')) return 0;
    return 1;
}

// "-1" and "None" both give -1. "5" gives 5. "-5", "128" and "-" are refused.
bool CEditeurQuarvin::LectureControleur(const char* text, int& controleur) {
    if (!text) return false;
    if (EstAucun(text)) {
        controleur = -1;
        return true;
    }
    // An optional minus, then digits only.
    const char* chiffres = text[0] == '-' ? text + 1 : text;
    if (*chiffres == 0) return false;
    for (const char* c = chiffres; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    const long n = qsys::readLong(text);
    // Keeps 0 to 127, the MIDI controller numbers, and -1, the value used for no controller.
    if (n < -1 || n > 127) return false;
    controleur = static_cast<int>(n);
    return true;
}

// The file name: what follows the last "/" (a path with none is its own name).
void CEditeurQuarvin::CheckNomFichier(const char* path, char* name) {
    const char* debut = path;
    const std::size_t n = strnlen(path, kTailleChemin);
    for (std::size_t i = n; i > 0; --i) {
        if (path[i - 1] == '/') {
            debut = path + i;
            break;
        }
    }
    qsys::copyText(name, kTailleNom, debut);
}

int CEditeurQuarvin::OpenDialogBox(char* path, bool open) {
    // Without a frame there is no dialog, and the result is -1 as for a cancel.
    if (!frame) return -1;
    auto* boite = new MBox();
    boite->setFrame(frame);
    const int choisi = boite->FichierDialogue(path, kTailleChemin, open);
    boite->forget();
    // Only 1 (a path chosen) and kCheminTropLong go through; every other result of the dialog is
    // turned into -1.
    return choisi == 1 || choisi == MBox::kCheminTropLong ? choisi : -1;
}

// Null means the name is taken. The stored-text check comes first, then the all-spaces test, then
// the reserved name.
const char* CEditeurQuarvin::PourquoiPasCeNom(const char* nom) {
    if (!checkName(nom, kLongueurNom)) return PourquoiPasRenomme(qpresets::kRenommageNomVide);
    // "   " passes checkName, since spaces are bytes from 0x20 up, but is refused here.
    if (std::strspn(nom, " ") == std::strlen(nom)) return "A name needs more than spaces";
    // The match is case-sensitive: "factory" is accepted.
    if (std::strcmp(nom, kNomUsine) == 0) return "\"Factory\" is kept for the factory presets";
    return nullptr;
}

// ---------------------------------------------------------------------------------
// The dispatch.

void CEditeurQuarvin::valueChanged(CControl* control) {
    if (!control) return;
    const int tag = static_cast<int>(control->getTag());
    // idle runs before anything else. A control change with no adapter then stops.
    idle();
    if (!adaptateur_) return;
    const float v = control->getValue();
    // The value as a menu index, saturated so that a value out of range cannot overflow the int.
    const int i = qsys::saturatedInt(v);
    // A value of exactly 0.5 counts as neither pressed nor released. Save, create and New act on
    // press; close, cancel and confirm act on release.
    const bool enfonce = v > 0.5f;
    const bool relache = v < 0.5f;
    const NumerosEditeur& n = numeros_;

    // ValeurPropre sees every change first; when it returns true, the change goes no further.
    if (ValeurPropre(control, tag, v)) return;
    if (tag == n.menuBanque) return CommandeBanque(i);
    if (tag == n.menuPresets) return CommandePreset(i);
    if (tag == n.kickSauve) {
        if (!enfonce) return;
        nomEntre_ = 0;
        // A list still waiting for a new name, or a name the field refused, stops the save before
        // anything is written.
        if (AttenteListeChamp() || NomRefuse()) return;
        // A factory preset is never saved over: the information panel stays open with its
        // texts and says how to keep them.
        if (adaptateur_->RetourneUsineCourant() != 0) {
            if (!information_.montre) return;
            Dit(texteInformation_[0], "Factory presets are kept as they are:");
            Dit(texteInformation_[1], "\"New\" saves a copy with these texts.");
            if (frame) frame->setDirty(true);
            return;
        }
        // The save runs as a press and release of the parameter, 1 then 0, and its result is read
        // back afterwards.
        adaptateur_->setParameterAutomated(tag, 1.0f);
        adaptateur_->setParameterAutomated(tag, 0.0f);
        const int resultat = adaptateur_->RetourneResultatSauvegarde();
        if (resultat == qpresets::kSauvegardeFaite) return FermeDialogue(information_);
        // Nothing saved: the information panel says why (opened for the main window's Save).
        if (!information_.montre) {
            MiseAJourInfoPresets();
            OuvreInformation();
        }
        DitPasSauve(resultat, texteInformation_);
        return;
    }
    if (tag == n.kickCree) {
        if (!enfonce) return;
        nomEntre_ = 0;
        // Create works only from the open information panel.
        if (AttenteListeChamp() || !information_.montre) return;
        NouveauDepuisInformation();
        return;
    }
    if (tag == n.kickNouveau) {
        if (!enfonce) return;
        nomEntre_ = 0;
        // A first press opens the panel; a press while it is open creates the preset from its
        // texts.
        if (!information_.montre) {
            MiseAJourInfoPresets();
            OuvreInformation();
        } else {
            NouveauDepuisInformation();
        }
        return;
    }
    if (tag == n.champNomPreset) {
        // The name rule of every panel: a name it refuses is not taken, and the panel says
        // why under its kicks. New and Save take the name the field shows: the refused one
        // while it shows it (a press on them ended the entry), then the name the preset
        // keeps, which the field shows at once when Return ended the entry.
        nomRefuse_ = TexteDuChamp(control, sNouveauNom) ? PourquoiPasCeNom(sNouveauNom)
                                                        : PourquoiPasRenomme(qpresets::kRenommageNomVide);
        if (nomRefuse_) {
            DitInformation(nomRefuse_, "The preset keeps its name.");
            auto* champ = dynamic_cast<CTextEdit*>(control);
            // Only Return puts the kept name back in the field. A press on a kick ends the entry
            // without it, and NomRefuse deals with that case.
            if (champ && champ->bWasReturnPressed && champNomPreset_) champNomPreset_->ReprendValeur();
            return;
        }
        for (CAfficheTexte* ligne : texteInformation_) Dit(ligne, "");
        adaptateur_->ChangeNomPreset(sNouveauNom);
        return;
    }
    if (tag == n.champNom) return EntreeNom(control);
    for (const ListeChamp& l : kListesChamps) {
        if (n.listes[l.liste] != tag) continue;
        // A value below the list's count chooses an existing entry. A value at or past the count
        // is the "new" entry, which opens the name entry.
        if (v < static_cast<float>(adaptateur_->RetourneNbrListeChamp(l.champ))) {
            adaptateur_->setParameterAutomated(tag, v);
        } else if (!editNom_.montre && !nomEntre_) {
            OuvreNom(l);
        }
        return;
    }
    if (tag == n.menuOptions || tag == n.menuMisc || tag == n.menuDisplay) return CommandeOption(tag, i);
    if (tag == n.kickFerme) {
        // Closes the five closable panels; any that are not shown are skipped by FermeDialogue.
        if (!relache) return;
        FermeDialogue(information_);
        FermeDialogue(midi_);
        FermeDialogue(about_);
        FermeHelp();
        FermeDialogue(notice_);
        return;
    }
    if (tag == n.kickAnnule) {
        if (!relache) return;
        FermetureDialogueOuverts();
        CheckMenuGroupe2();
        return;
    }
    if (tag == n.kickConfirme) {
        if (relache) Confirmation();
        return;
    }
    if (tag == n.switchHelp) {
        // Pressed, the switch closes every dialog and opens help; released, it closes help.
        if (enfonce) {
            FermetureDialogueOuverts();
            OuvreDialogue(help_);
        } else {
            FermeDialogue(help_);
        }
        return;
    }
    if (tag == n.midiChamp) {
        int controleur = -1;
        // Invalid text sends nothing. "None" or "-1" sends -1 to the parameter.
        if (TexteDuChamp(control, sNouveauNom) && LectureControleur(sNouveauNom, controleur))
            adaptateur_->setParameter(tag, static_cast<float>(controleur));
        return;
    }
    if (tag == n.midiMenu) {
        // Gives the adapter the chosen parameter's index, then refreshes the text that shows the
        // parameter's name.
        adaptateur_->IndiqueBoutons(160, i);
        MiseAjourComposantGraphique(n.midiAffichage, 0.0f);
        return;
    }
    if (tag >= n.premierTagGroupe && tag < n.premierTagGroupe + n.maxGroupes) {
        const int k = tag - n.premierTagGroupe;
        // k counts from the first group tag. It acts only while it is below the number of groups
        // the menu shows.
        if (k < NombreGroupesMenu(adaptateur_->RetourneNombreGroupe(7, -1)))
            adaptateur_->ChangeGroupePreset(k, adaptateur_->RetourneGroupeCourant(8), i);
        return;
    }
    // Any tag not handled above goes straight to the effect as an automated parameter.
    adaptateur_->setParameterAutomated(tag, v);
}

void CEditeurQuarvin::NouveauDepuisInformation() {
    if (NomRefuse()) return;
    // Nothing saved: the panel stays open with its texts and says why.
    if (!DitPasSauve(adaptateur_->NouveauPreset(0), texteInformation_)) FermeDialogue(information_);
}

// Returns false and writes nothing on success. Otherwise it writes the two lines for the result,
// or the last entry's lines for a result that is not listed.
bool CEditeurQuarvin::DitPasSauve(int resultat, CAfficheTexte* const (&lignes)[2]) {
    if (resultat == qpresets::kSauvegardeFaite) return false;
    const PasSauve* pourquoi = &kPasSauve[std::size(kPasSauve) - 1];
    for (const PasSauve& p : kPasSauve)
        if (p.resultat == resultat) pourquoi = &p;
    for (int i = 0; i < 2; ++i) Dit(lignes[i], pourquoi->lignes[i]);
    if (frame) frame->setDirty(true);
    return true;
}

bool CEditeurQuarvin::NomRefuse() {
    // With no refusal kept, or with the panel closed, nothing blocks the save.
    if (!information_.montre || !nomRefuse_) return false;
    // Once MontreValeur holds, the refusal is dropped and the save goes on.
    if (champNomPreset_ && champNomPreset_->MontreValeur()) {
        nomRefuse_ = nullptr;
        return false;
    }
    // The refused name itself saves nothing; the field then shows the name kept.
    DitInformation(nomRefuse_, "Nothing was saved.");
    if (champNomPreset_) champNomPreset_->ReprendValeur();
    return true;
}

void CEditeurQuarvin::DitInformation(const char* pourquoi, const char* suite) {
    std::string lignes[2] = {pourquoi, suite};
    if (CAfficheTexte* premiere = texteInformation_[0]) {
        const CCoord largeur = premiere->getViewSize().width();
        // A reason that fits the first line stays on two lines as given. A wider one is joined
        // with the follow-up text and split at the last space whose first part still fits.
        if (premiere->LargeurTexte(pourquoi) > largeur) {
            const std::string tout = lignes[0] + ". " + lignes[1];
            std::size_t coupe = tout.find(' ');
            for (std::size_t espace = coupe; espace != std::string::npos; espace = tout.find(' ', espace + 1)) {
                if (premiere->LargeurTexte(tout.substr(0, espace).c_str()) > largeur) break;
                coupe = espace;
            }
            // When no space fits, the cut stays at the first space. When the text has no space at
            // all, coupe is npos and the whole text goes on the first line with an empty second
            // line.
            lignes[0] = tout.substr(0, coupe);
            lignes[1] = coupe < tout.size() ? tout.substr(coupe + 1) : "";
        }
    }
    for (int i = 0; i < 2; ++i) Dit(texteInformation_[i], lignes[i].c_str());
    if (frame) frame->setDirty(true);
}

void CEditeurQuarvin::MontreNotice(const char* quoi, const char* pourquoi) {
    Dit(texteNotice_, quoi);
    Dit(texteNoticePourquoi_, pourquoi);
    OuvreDialogue(notice_);
}

void CEditeurQuarvin::MontreNotice(const char* avant, const char* nom, const char* apres, const char* pourquoi) {
    // Without a notice line there is nothing to fit the name to, so the three parts are joined as
    // they are.
    const std::string quoi =
        texteNotice_ ? texteNotice_->AvecNomQuiTient(avant, nom, apres) : std::string(avant) + nom + apres;
    MontreNotice(quoi.c_str(), pourquoi);
}

void CEditeurQuarvin::NomProduit(char* nom, std::size_t taille) const {
    char texte[vst2::kVstMaxEffectNameLen + 1] = "";
    auto* x = dynamic_cast<vst2::AudioEffectX*>(effect);
    // The name stays empty when the effect is not an AudioEffectX or gives no name; Importe then
    // falls back to the generic text.
    if (!x || !x->getEffectName(texte)) texte[0] = 0;
    qsys::copyText(nom, taille, texte);
}

// A bank or preset exported to the file the user chooses; a file that cannot be written
// is told in the notice.
void CEditeurQuarvin::Exporte(int (CInterfaceEffetVst::*exporte)(char*, char*), const char* quoi) {
    FermetureDialogueOuverts();
    // The chosen path goes into sNouveauNom, and its file name goes into sNouveauNom2 for the
    // notice.
    const int choisi = OpenDialogBox(sNouveauNom, false);
    if (choisi == MBox::kCheminTropLong) {
        MontreNotice(kTexteCheminTropLong, "Nothing was written.");
    } else if (choisi == 1) {
        CheckNomFichier(sNouveauNom, sNouveauNom2);
        const int resultat = (adaptateur_->*exporte)(sNouveauNom, sNouveauNom2);
        if (resultat != qpresets::kExportFait) {
            char avant[64];
            qsys::formatText(avant, "The %s could not be written to \"", quoi);
            MontreNotice(avant, sNouveauNom2, "\".",
                         resultat == qpresets::kExportTemporaireTropLong
                             ? "The path is too long for its temporary file."
                             : "Nothing was written.");
        }
    }
    // The redraw and the menu recheck also run after a cancel.
    if (frame) frame->setDirty(true);
    CheckMenuGroupe2();
}

void CEditeurQuarvin::Importe() {
    FermetureDialogueOuverts();
    const int choisi = OpenDialogBox(sNouveauNom, true);
    if (choisi == 1) {
        const int resultat = adaptateur_->ImportBanque(sNouveauNom);
        // Both results mean some presets came in, so the notice gives a count rather than
        // "nothing".
        if (resultat == qpresets::kImportIncomplet || resultat == qpresets::kImportAbime) {
            // Its whole presets came in: the notice says how many, and what did not: the rest
            // of a file cut short, or the presets a damaged one held.
            CheckNomFichier(sNouveauNom, sNouveauNom2);
            const int n = adaptateur_->RetourneNombreImportes();
            char avant[64];
            // With n 1 this gives "1 preset was imported from \""; with n 3, "3 presets were
            // imported from \"".
            qsys::formatText(avant, "%d preset%s imported from \"", n, n == 1 ? " was" : "s were");
            char pourquoi[CAfficheTexte::kTailleTexte] = "It is cut or damaged: the rest was left out.";
            if (resultat == qpresets::kImportAbime) {
                const int laisses = adaptateur_->RetourneNombreLaisses();
                qsys::formatText(pourquoi, "It is damaged: %d preset%s in it %s left out.", laisses,
                                 laisses == 1 ? "" : "s", laisses == 1 ? "was" : "were");
            }
            MontreNotice(avant, sNouveauNom2, "\".", pourquoi);
        } else if (resultat != qpresets::kImportFait) {
            CheckNomFichier(sNouveauNom, sNouveauNom2);
            char pourquoi[CAfficheTexte::kTailleTexte], produit[64];
            NomProduit(produit, sizeof produit);
            // The product's own name is used when the effect gives one.
            if (resultat == qpresets::kImportPasUneBanque && produit[0]) {
                qsys::formatText(pourquoi, "It is no %s bank file.", produit);
            } else {
                qsys::copyText(pourquoi, PourquoiPasImporte(resultat));
            }
            MontreNotice("Nothing was imported from \"", sNouveauNom2, "\".", pourquoi);
        }
    } else {
        // On a cancel or a path that is too long, nothing was read, and the menu only marks the
        // current group again.
        CheckMenuGroupe2();
        if (choisi == MBox::kCheminTropLong) MontreNotice(kTexteCheminTropLong, "Nothing was imported.");
    }
    if (frame) frame->setDirty(true);
}

void CEditeurQuarvin::OuvreInformation() {
    // Each opening starts with no refusal and blank lines, so texts from an earlier opening do not
    // carry over.
    nomRefuse_ = nullptr;
    for (CAfficheTexte* ligne : texteInformation_) Dit(ligne, "");
    OuvreDialogue(information_);
}

void CEditeurQuarvin::OuvreRenomme() {
    // The panel is opened first because ChampActif below acts only on a panel that is shown.
    OuvreDialogue(editRename_);
    const int g7 = adaptateur_->RetourneGroupeCourant(7);
    const char* champ = NomDuChamp(adaptateur_->RetourneTriCourant(7));
    char nom[kLongueurNom] = "", externe[kLongueurNom] = "";
    // A group name is read only when the presets are sorted by a named field, a group is chosen
    // and there are groups. Otherwise the line says why there is nothing to rename.
    if (champ && g7 >= 0 && adaptateur_->RetourneNombreGroupe(7, -1) > 0)
        adaptateur_->RetourneNomGroupe(nom, externe, g7, adaptateur_->RetourneGroupeCourant(8));
    char texte[CAfficheTexte::kTailleTexte];
    if (nom[0]) {
        qsys::formatText(texte, "New name for the %s \"%s\"", champ, nom);
    } else {
        qsys::copyText(texte, PourquoiPasRenomme(qpresets::kRenommageSansGroupe));
    }
    Dit(texteRenomme_, texte);
    ChampActif(editRename_, champRenomme_, nom);
}

void CEditeurQuarvin::OuvreNom(const ListeChamp& l) {
    OuvreDialogue(editNom_);
    // Set after the panel opens, since OuvreDialogue may run FermetureDialogueOuverts, which
    // clears every list wait.
    this->*l.attente = 1;
    char texte[CAfficheTexte::kTailleTexte];
    const char* champ = NomDuChamp(l.champ);
    qsys::formatText(texte, "Name of the new %s", champ ? champ : "entry");
    Dit(texteNom_, texte);
    ChampActif(editNom_, champNom_, "");
}

void CEditeurQuarvin::ChampActif(const Panneau& panneau, CTextEdit* champ, const char* nom) {
    // Does nothing for a panel that is not shown; otherwise the field gets the text and the
    // keyboard focus.
    if (!champ || !panneau.montre) return;
    champ->setText(nom);
    if (frame) frame->setFocusView(champ);
}

void CEditeurQuarvin::CommandeBanque(int entree) {
    const int n = NombreGroupesMenu(adaptateur_->RetourneNombreGroupe(7, -1));
    // The commands come after the group entries. With 4 groups, entry 6 gives command 2, which is
    // compared with the decalage offsets; a group entry gives a negative command.
    const int commande = entree - n;
    if (commande == decalageRenomme_) {
        if (!editRename_.montre) {
            OuvreRenomme();
            // Set after the panel opens, for the same reason as the other waits: opening may clear
            // them.
            attenteRenommeGroupe_ = 1;
        }
    } else if (commande == decalageEfface_) {
        FermetureDialogueOuverts();
        const int g7 = adaptateur_->RetourneGroupeCourant(7);
        const char* champ = NomDuChamp(adaptateur_->RetourneTriCourant(7));
        char nom[kLongueurNom] = "", externe[kLongueurNom] = "", texte[CAfficheTexte::kTailleTexte];
        if (n > 0 && g7 >= 0) adaptateur_->RetourneNomGroupe(nom, externe, g7, adaptateur_->RetourneGroupeCourant(8));
        if (n <= 0 || g7 < 0) {
            qsys::copyText(texte, "No group to delete");
        } else if (!champ) {
            qsys::copyText(texte, "Delete every preset for good?");
        } else {
            qsys::formatText(texte, "Delete the presets of the %s \"%s\" for good?", champ, nom);
        }
        Dit(texteConfirmationBanque_, texte);
        OuvreDialogue(confirmationBanque_);
        // The wait is set after the panel opens, because opening it closes other dialogs, which
        // clears the delete waits.
        attenteEffaceBanque_ = 1;
    } else if (commande == decalageExport_) {
        Exporte(&CInterfaceEffetVst::ExportBanque, "bank");
    } else if (commande == decalageImport_) {
        Importe();
    } else if (commande == decalageUsine_) {
        adaptateur_->ChangementUsine();
    }
    // The menu shows and marks the current group again, not the command.
    if (commande >= 0 && !ReconstructionsMenus()) CheckMenuGroupe2();
}

void CEditeurQuarvin::CommandePreset(int entree) {
    const int n = adaptateur_->RetourneNombrePreset(7, adaptateur_->RetourneGroupeCourant(7),
                                                     adaptateur_->RetourneGroupeCourant(8));
    // Entries 0 to n-1 are the presets. After them, with n = 10, entry 11 opens the information
    // panel, 13 exports and 15 asks to delete. Other entries do nothing but mark the current
    // preset again.
    if (entree >= 0 && entree < n) {
        adaptateur_->ChangePreset(entree);
        return;
    }
    if (entree == n + 5) {
        FermetureDialogueOuverts();
        char groupe[kLongueurNom] = "", externe[kLongueurNom] = "", nom[kLongueurNom] = "";
        adaptateur_->RetourneNomPreset(groupe, externe, nom, adaptateur_->RetourneGroupeCourant(7),
                                       adaptateur_->RetourneGroupeCourant(8), adaptateur_->RetournePresetCourant());
        OuvreConfirmationPreset("preset", nom);
        attenteEffacePreset_ = 1;
    } else if (entree == n + 1) {
        FermetureDialogueOuverts();
        OuvreInformation();
    } else if (entree == n + 3) {
        Exporte(&CInterfaceEffetVst::ExportPreset, "preset");
    }
    // The menu shows and marks the current preset again, not the command.
    if (!ReconstructionsMenus()) CheckMenuGroupe2();
}

void CEditeurQuarvin::OuvreConfirmationPreset(const char* genre, const char* nom) {
    char texte[CAfficheTexte::kTailleTexte];
    qsys::formatText(texte, "Delete the %s \"%s\" for good?", genre, nom ? nom : "");
    Dit(texteConfirmationPreset_, texte);
    OuvreDialogue(confirmationPreset_);
}

void CEditeurQuarvin::EntreeNom(CControl* control) {
    auto* champ = dynamic_cast<CTextEdit*>(control);
    const bool retour = champ && champ->bWasReturnPressed;
    const char* pourquoi = TexteDuChamp(control, sNouveauNom) ? PourquoiPasCeNom(sNouveauNom)
                                                              : PourquoiPasRenomme(qpresets::kRenommageNomVide);
    // A refused name takes nothing: the waits stay set and the panels stay open.
    if (pourquoi) {
        // Not taken: a list's new name waits for a good one, and the name entry says why; a
        // rename says why once Return asks for it. On Return the name goes back to the keys.
        if (AttenteListeChamp()) {
            Dit(texteNom_, pourquoi);
            if (retour) ChampActif(editNom_, champNom_, sNouveauNom);
        }
        if (attenteRenommeGroupe_ && retour) {
            Dit(texteRenomme_, pourquoi);
            ChampActif(editRename_, champRenomme_, sNouveauNom);
        }
        return;
    }
    // Each list waiting for a name gets it as entry n, the first one past its existing entries.
    // That entry is made current before the adapter takes the name.
    for (const ListeChamp& l : kListesChamps) {
        if (!(this->*l.attente)) continue;
        const int n = adaptateur_->RetourneNbrListeChamp(l.champ);
        if (CChoix* menu = this->*l.menu) {
            menu->setEntry(n, sNouveauNom, 1);
            menu->setCurrent(n, true);
        }
        (adaptateur_->*l.change)(sNouveauNom);
        nomEntre_ = 1;
        this->*l.attente = 0;
    }
    // A rename is done only on Return, unlike a list's name.
    if (attenteRenommeGroupe_ && retour) {
        // Done, the panel closes; not done, it stays open, says why and gives the name back
        // to the keys.
        const int r = adaptateur_->ChangeAllNomGroupe(7, sNouveauNom);
        if (r == qpresets::kRenommageFait) {
            attenteRenommeGroupe_ = 0;
            FermeDialogue(editRename_);
        } else {
            Dit(texteRenomme_, PourquoiPasRenomme(r));
            ChampActif(editRename_, champRenomme_, sNouveauNom);
        }
    }
    // Once a name is taken, the name entry closes whether or not a list was waiting.
    FermeDialogue(editNom_);
}

void CEditeurQuarvin::Confirmation() {
    // A delete done closes its confirmation; one that did not delete all it should leaves it
    // open, saying so, until its OK or Cancel.
    const auto fin = [this](Panneau& panneau, CAfficheTexte* ligne, int resultat) {
        if (resultat == qpresets::kEffacementFait) return FermeDialogue(panneau);
        Dit(ligne, PourquoiPasEfface(resultat));
    };
    // Read before the flags are cleared, so the check below knows whether any delete was asked
    // for.
    const bool attente = attenteEffacePreset_ || attenteEffaceBanque_;
    if (attenteEffacePreset_) {
        attenteEffacePreset_ = 0;
        fin(confirmationPreset_, texteConfirmationPreset_,
            adaptateur_->EffacePreset(adaptateur_->RetourneGroupeCourant(7), adaptateur_->RetourneGroupeCourant(8),
                                      adaptateur_->RetournePresetCourant()));
    }
    // Runs between the two deletes.
    ConfirmationPropre();
    if (attenteEffaceBanque_) {
        attenteEffaceBanque_ = 0;
        fin(confirmationBanque_, texteConfirmationBanque_,
            adaptateur_->EffaceBanque(7, adaptateur_->RetourneGroupeCourant(7)));
    }
    // An OK with no delete waiting closes both confirmations.
    if (!attente) {
        FermeDialogue(confirmationPreset_);
        FermeDialogue(confirmationBanque_);
    }
    // The MIDI panel's flag makes an OK close that panel too.
    if (midiSurDemande_) {
        midiSurDemande_ = 0;
        FermeDialogue(midi_);
    }
}

void CEditeurQuarvin::controlBeginEdit(CControl* control) {
    // edition_ is 1 while a control is being edited, then the base listener is told.
    edition_ = 1;
    CControlListener::controlBeginEdit(control);
}

void CEditeurQuarvin::controlEndEdit(CControl* control) {
    edition_ = 0;
    CControlListener::controlEndEdit(control);
}

}  // namespace qediteur
