// Tembrix and its preset manager: what the manager works on (the active settings zone, the
// key lines, the fade of a new program, the editor's preset displays), and the effect's
// preset operations, each the manager's.
#include "Tembrix/Tembrix.h"
#include "presets/InformationPreset.h"

namespace tembrix {

// Describes Tembrix to the shared preset code. It gives the effect's name, the save button's tag,
// the browser's group, subgroup and position controls, the subgroup, group and preset name
// displays, and the partial-preset kinds with their count. The fields are aggregate-initialised,
// so their order must follow qpresets::DescriptionPresets.
const qpresets::DescriptionPresets CTembrix::kDescriptionPresets = {
    CTembrix::kNomEffet,
    tembrixidx::kSauvePreset,
    tembrixidx::kNavigateurGroupe,
    tembrixidx::kNavigateurSousGroupe,
    tembrixidx::kNavigateurPosition,
    tembrixidx::kNomSousGroupe,
    tembrixidx::kNomGroupe,
    tembrixidx::kNomPreset,
    CTembrix::kGenresPartiels,
    CTembrix::kNombreGenresPartiels,
};

// ---------------------------------------------------------------------------------
// What the manager asks of Tembrix.

void CTembrix::ProgrammeCharge() {
    // The flag is set before ProgrammeLu runs, so the program's reading already sees
    // programmeEnCours at 1.
    programmeEnCours = 1;
    ProgrammeLu();
}

// ---------------------------------------------------------------------------------
// Files and numbering.

int CTembrix::ExisteInformationPreset(int kind, int number, const char* folder) {
    // This test goes straight to the shared code and not through the manager object.
    return qpresets::ExisteInformationPreset(kind, number, folder);
}
// A null record returns -1 without touching the file.
int CTembrix::LectureParametresInformation(std::FILE* file, InfoPreset* record) {
    return record ? qpresets::LectureParametresInformation(file, record) : -1;
}
int CTembrix::LectureInformationPreset(int number, InfoPreset* record, const char* folder) {
    // From here on the file and numbering operations are forwarded to the manager object presets,
    // and their results are returned unchanged.
    return presets.LectureInformationPreset(number, record, folder);
}
int CTembrix::RechercheNumeroLibre() { return presets.RechercheNumeroLibre(); }
int CTembrix::RechercheNumeroFactoryLibre() { return presets.RechercheNumeroFactoryLibre(); }
int CTembrix::EcritureInformationPreset(InfoPreset* record, int folderNumber) {
    return presets.EcritureInformationPreset(record, folderNumber);
}
void CTembrix::IndiqueModificationDisque() { presets.IndiqueModificationDisque(); }
int CTembrix::GetFichierModif() { return presets.GetFichierModif(); }
void CTembrix::InitImageDisquePresets() { presets.InitImageDisquePresets(); }
// Loading a preset into the active zone belongs to the manager. The result is the manager's own
// status.
int CTembrix::LecturePreset(int number) { return presets.LecturePreset(number); }

// ---------------------------------------------------------------------------------
// The browser.

void CTembrix::InitVecteurPresetTries() { presets.InitVecteurPresetTries(); }
// This is the one browser query answered from the effect's own imageDisquePresets instead of the
// manager.
int CTembrix::BanqueExiste(const char* bank) { return qpresets::BanqueExiste(imageDisquePresets, bank); }
void CTembrix::MiseAJourIndexCourant(int number) { presets.MiseAJourIndexCourant(number); }
int CTembrix::SelectionPreset(int subgroup, int group, int position) {
    return presets.SelectionPreset(subgroup, group, position);
}
void CTembrix::CopieCommentaireLigne(const char* comments) { presets.CopieCommentaireLigne(comments); }

// Each text getter asks the manager for one field of the preset at subgroup, group and position,
// chosen by a qpresets::kTexte code. RetourneType asks for the factory flag's text.
void CTembrix::RetourneNomBanque(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteBanque, text, subgroup, group, position);
}
void CTembrix::RetourneNomAuteur(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteAuteur, text, subgroup, group, position);
}
void CTembrix::RetourneNomProjet(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteProjet, text, subgroup, group, position);
}
void CTembrix::RetourneNomGenre(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteGenre, text, subgroup, group, position);
}
void CTembrix::RetourneNomType(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteType, text, subgroup, group, position);
}
void CTembrix::RetourneNomFeeling(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteFeeling, text, subgroup, group, position);
}
void CTembrix::RetourneDateCreation(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteDateCreation, text, subgroup, group, position);
}
void CTembrix::RetourneDateModification(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteDateModification, text, subgroup, group, position);
}
void CTembrix::RetourneType(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteUsine, text, subgroup, group, position);
}
void CTembrix::RetourneNomFichier(char* text, int subgroup, int group, int position) {
    presets.TexteDuPreset(qpresets::kTexteNomFichier, text, subgroup, group, position);
}

// Returns the manager's position of text in the list of the field named by code.
int CTembrix::RetourneIndexListeChamp(int code, const char* text) {
    return presets.RetourneIndexListeChamp(code, text);
}

// Publishing pushes the browser's state out, while AffichageNavigateurPublie only reads back what
// was last published.
void CTembrix::PublieNavigateur() { presets.PublieNavigateur(); }
AffichageNavigateur CTembrix::AffichageNavigateurPublie() const { return presets.AffichagePublie(); }
// Browser list indices start at kPremiereListeNavigateur, so the manager receives a position
// counted from 0. For example, index kPremiereListeNavigateur + 2 reads list 2.
float CTembrix::ValeurListeNavigateur(int index) const { return presets.ValeurListe(index - kPremiereListeNavigateur); }

void CTembrix::ChangementTriGroupe(int level, int choice) { presets.ChangementTriGroupe(level, choice); }

// The argument is ignored; the manager refreshes the preset displays from its own state.
void CTembrix::MiseAJourAffichePreset(int) { presets.MiseAJourAffichePreset(); }

// ---------------------------------------------------------------------------------
// Saving, deleting, renaming, rescans and banks.

int CTembrix::EcriturePreset(int initDefaults) { return presets.EcriturePreset(initDefaults); }
// Looks up the number of the preset now in the zone. setChunk calls it after every restore whose
// status is not 0.
void CTembrix::RechercheNumeroEnCours() { presets.RechercheNumeroEnCours(); }
void CTembrix::MajAPartirNom() { presets.MajAPartirNom(); }
int CTembrix::PresetCurrentToFactory() { return presets.PresetCurrentToFactory(); }

int CTembrix::EcritureInformationPresetDummy(InfoPreset* record) {
    return presets.EcritureInformationPresetDummy(record);
}

}  // namespace tembrix
