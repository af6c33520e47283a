// Saving the active zone as a user preset, deleting presets and groups, renaming a
// group's value, turning a preset into a factory preset, and the rescan that re-finds
// the loaded preset. Least forms for now: nothing is written.
#include "Tembrix/Tembrix.h"

void CTembrix::EcriturePreset(int) {}
void CTembrix::NouveauPreset(int) { modeSauvegarde = 1; }
void CTembrix::EffacePreset(int, int, int) {}
void CTembrix::EffaceBanque(int, int) {}
void CTembrix::ChangeAllNomGroupe(int, char*) {}
void CTembrix::PresetCurrentToFactory() {}
void CTembrix::MajAPartirNom() { RechercheNumeroEnCours(); }

void CTembrix::RechercheNumeroEnCours() {
    // Matching the zone's preset to the presets on disk, and saving it as a new user
    // preset when it is not there, come with preset saving.
}

void CTembrix::InitImageDisqueRecherchePreset() {
    InitImageDisquePresets();
    MiseAJourIndexCourant(ZoneActive().info.numero);
}
