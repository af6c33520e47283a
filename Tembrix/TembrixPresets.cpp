// The preset manager's operations on Tembrix: its folders, the scans of its presets,
// and the loading of one preset into the active zone.
#include <cstdio>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"

namespace {

// Tag of the preset-information dialog's save button, whose skin follows the factory flag.
constexpr int kTagSauvegarde = 454;

void AjoutePreset(int numero, void* user) {
    InfoPreset info{};
    info.numero = numero;
    info.usine = numero < qpresets::kPremierPresetUtilisateur ? 1 : 0;
    static_cast<std::map<int, InfoPreset>*>(user)->insert_or_assign(numero, info);
}

}  // namespace

void CTembrix::LectureRepertoireInstall() {
    if (!qpresets::ConstruitRepertoires(kNomFabricant, kNomEffet, &repertoires)) {
        // Without a preferences folder the instance runs on its built-in defaults.
        if (zoneChunk) InitTotalePresetDefault(1);
        return;
    }
    qpresets::CreeRepertoiresUtilisateur(repertoires);
}

void CTembrix::LectureOptions() {
    // The options file is read once the preset file reader exists; until then the
    // options keep the values the constructor gave them.
}

int CTembrix::LectureFichierDefaut() {
    InitValeurDefaut();
    // The default-settings file is read once the preset file reader exists.
    return 0;
}

void CTembrix::LectureFichierMIDI() {
    // Controller assignments are read once controllers can be learned.
}

void CTembrix::EcritureFichierMIDI() {
    // Controller assignments are written once controllers can be learned.
}

void CTembrix::InitImageDisquePresets() {
    imageDisquePresets.clear();
    presetsTries.clear();
    nombrePresets = qpresets::ScanPresets(repertoires.usine, 0, qpresets::kPremierPresetUtilisateur, &AjoutePreset,
                                          &imageDisquePresets);
    nombrePresets += qpresets::ScanPresets(repertoires.utilisateur, qpresets::kPremierPresetUtilisateur, 2147483647,
                                           &AjoutePreset, &imageDisquePresets);
    if (nombrePresets == 0) {
        browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
    }
    // The sorted list and the group tree come with the preset browser.
}

void CTembrix::InitImageDisquePresetsSequencer() {
    // Sequencer presets come with the preset browser.
    nombrePresetsSequencer = 0;
}

void CTembrix::InitImageDisquePresetsMidi() {
    // MIDI-modulation presets come with the preset browser.
    nombrePresetsMidi = 0;
}

void CTembrix::InitImageDisqueRecherchePreset() { InitImageDisquePresets(); }

void CTembrix::MiseAJourIndexCourant(int /*number*/) {
    // The browser position follows the group tree, which comes with the preset browser.
}

void CTembrix::ChangeGroupePreset(int first, int second, int /*position*/) {
    lastGroupSelection1 = first;
    lastGroupSelection2 = second;
    // Choosing the preset at that position comes with the preset browser.
}

int CTembrix::GetIndexVST(const char* /*key*/) {
    // No key is known until the key table exists.
    return -1;
}

int CTembrix::GetFichierModif() {
    // The notification between instances comes with preset saving.
    return 0;
}

int CTembrix::LecturePreset(int number) {
    ParamProgramme_1_0& zone = ZoneActive();
    reprogrammingActive = 1;
    const char* repertoire = qpresets::RepertoireDuPreset(repertoires, number);

    char chemin[qpresets::kTailleChemin + 32];
    std::FILE* information = nullptr;
    if (number >= 0 && qpresets::NomFichierPreset(chemin, sizeof chemin, repertoire, number, "inf")) {
        information = std::fopen(chemin, "rb");
    }
    if (!information) {
        reprogrammingActive = 0;
        return 1;
    }
    // The information keys are read once the preset file reader exists; the number of
    // a preset is its file name.
    std::fclose(information);
    zone.info.numero = number;

    int resultat = 1;
    std::FILE* parametres = nullptr;
    if (qpresets::NomFichierPreset(chemin, sizeof chemin, repertoire, number, "prt")) {
        parametres = std::fopen(chemin, "rb");
    }
    if (parametres) {
        PresetDefault();
        // The file's keys are applied once the key table exists.
        std::fclose(parametres);
        curProgram = -1;
        programmeEnCours = 1;
        reprogramPending = 1;
        setProgram(0);
        resultat = 0;
    }
    if (TembrixEdit* ed = Editeur()) ed->ChangementTypeComposant(kTagSauvegarde, zone.info.usine == 1 ? 1 : 0);
    zone.modifiedMark = 0;
    zone.modifiedMarkShown = 0;
    updateDisplay();
    return resultat;
}
