// Dovrena's side of the preset files: its key lines, the conditions under which a read
// key is taken, its folders, and its hooks into the shared preset manager. The files'
// paths, safe writes, reading and the browser are the preset library's.
#include "Dovrena/DovrenaPresets.h"

#include "Dovrena/DovrenaKeys.h"
#include "platform/sys/text.h"
#include "presets/ControlMidi.h"
#include "presets/FichierDefaut.h"
#include "presets/InformationPreset.h"
#include "presets/TokenReader.h"

namespace dovrena {

// Dovrena's browser has no group, subgroup or position menus of its own: its preset
// menu is rebuilt at the editor's idle.
const qpresets::DescriptionPresets CDovrenaPresets::kDescriptionPresets = {
    CDovrenaEtat::kNomEffet, dovrenaidx::kSauvePreset, -1, -1, -1, dovrenaidx::kNomSousGroupe,
    dovrenaidx::kNomGroupe,  dovrenaidx::kNomPreset,
};

CDovrenaPresets::CDovrenaPresets(int numInstance) : CDovrenaEtat(numInstance) {}

// ---------------------------------------------------------------------------------
// Key table.

int CDovrenaPresets::GetNomParametre(ParamProgramme_1_0* zone, char* key, float* value, int index, int, int) {
    const char* cle = dovrenacles::CleDuParametre(index);
    if (!cle || !zone || !key || !value) return 0;
    qsys::copyText(key, dovrenacles::kTailleCle, cle);
    *value = LitMot(*zone, dovrenacles::MotDeCle(index));
    return 1;
}

bool CDovrenaPresets::OptionActive(float ZoneChunk_1_0::*option) const {
    return zoneChunk && zoneChunk.get()->*option >= 0.5f;
}

int CDovrenaPresets::AffecteParametre(ParamProgramme_1_0* zone, const char* key, float value, int) {
    if (!zone) return 0;
    const dovrenacles::CleLue lue = dovrenacles::LectureCle(key);
    if (lue.mot < 0) return 0;
    switch (lue.index) {
        case dovrenaidx::SELECT_CHOIX_SETTINGS:
            if (!OptionActive(&ZoneChunk_1_0::guiFollowPreset)) return 0;
            break;
        case dovrenaidx::VOLUME_GENERAL:
            if (!OptionActive(&ZoneChunk_1_0::outputFollowPreset)) return 0;
            break;
        case dovrenaidx::DRY_WET_LEVEL:
            // Taken, but left alone while the dry/wet does not follow presets.
            if (LitMot(*zone, motzone::enableDryWet) >= 0.5f) return 1;
            break;
        default:
            break;
    }
    // Held as a state restore would hold it: a damaged or hand-edited file never makes a
    // state that the restore refuses.
    EcritMot(*zone, lue.mot, MotDansBornes(lue.mot, value));
    if (lue.motDroit >= 0) EcritMot(*zone, lue.motDroit, MotDansBornes(lue.motDroit, value));
    return 1;
}

void CDovrenaPresets::EcritureParametres(ParamProgramme_1_0* zone, std::FILE* file) {
    char cle[dovrenacles::kTailleCle];
    float valeur = 0.0f;
    for (const dovrenaidx::Plage& plage : dovrenacles::kOrdreEcriture) {
        for (int index = plage.first; index <= plage.last; ++index) {
            if (GetNomParametre(zone, cle, &valeur, index, -1, -1)) qpresets::EcritureCleFloat(file, cle, valeur);
        }
    }
}

void CDovrenaPresets::LectureParametresFichier(ParamProgramme_1_0* zone, std::FILE* file) {
    qpresets::LectureParametres(
        file, [this, zone](const char* cle, float valeur) { AffecteParametre(zone, cle, valeur, 0); });
}

// ---------------------------------------------------------------------------------
// Files and folders.

int CDovrenaPresets::LectureFichierDefaut() {
    return qpresets::LectureFichierDefaut(
        presets.repertoires, [this] { InitValeurDefaut(); },
        [this](std::FILE* fichier) { LectureParametresFichier(&defaultZone, fichier); });
}

void CDovrenaPresets::EcritureFichierDefaut() {
    qpresets::EcritureFichierDefaut(presets.repertoires,
                                    [this](std::FILE* fichier) { EcritureParametres(&defaultZone, fichier); });
}

void CDovrenaPresets::LectureRepertoireInstall() {
    if (!presets.ConstruitRepertoires(kNomFabricant)) {
        // Without a preferences folder the instance runs on its built-in defaults.
        InitTotalePresetDefault(1);
        return;
    }
    char ancien[qpresets::kTailleChemin];
    const bool avecAncien = qpresets::AncienRepertoireUtilisateur(ancien, kNomFabricant, kNomEffet);
    qpresets::InstalleRepertoireUtilisateur(presets.repertoires, avecAncien ? ancien : nullptr);
}

// A damaged information file is reported as no preset and left as it is: a parse problem
// never costs a user's preset.
int CDovrenaPresets::ExisteInformationPreset(int kind, int number, const char* folder) {
    return qpresets::ExisteInformationPreset(kind, number, folder);
}

void CDovrenaPresets::EcritureFichierMIDI(const ControleursMidi& controleurs) {
    qpresets::EcritureControlMidi(presets.repertoires, controleurs, dovrenaidx::kNombreParametresHote);
}

bool CDovrenaPresets::LectureFichierMIDI(ControleursMidi& controleurs) {
    return qpresets::LectureControlMidi(presets.repertoires, controleurs, dovrenaidx::kNombreParametresHote);
}

// ---------------------------------------------------------------------------------
// The browser.

void CDovrenaPresets::TriListePresets() { presets.TriListePresets(); }

void CDovrenaPresets::ChangementTriGroupe(int level, int menuPosition) {
    presets.ChangementTriGroupe(level, menuPosition);
}

}  // namespace dovrena
