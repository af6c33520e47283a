// Tembrix's preset files: the existence test, numbering, information files, the scan of
// the preset folders, the change notification between instances, and the loading of one
// preset into the active zone. The file formats and rules are quarvin_presets'; what is
// Tembrix's own is where its folders are, its instance number and its settings zone.
#include <cstdio>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/presets/InformationPreset.h"
#include "Tembrix/presets/NotificationModif.h"
#include "platform/sys/text.h"

namespace {

// Tag of the preset-information dialog's save button, whose skin follows the factory flag.
constexpr int kTagSauvegarde = tembrixidx::kSauvePreset;

}  // namespace

int CTembrix::ExisteInformationPreset(int kind, int number, const char* folder) {
    return qpresets::ExisteInformationPreset(kind, number, folder);
}

int CTembrix::RenameInformationPreset(int number, const char* folder) {
    return qpresets::RenameInformationPreset(number, folder);
}

int CTembrix::ChangeNumFichierPreset(int from, int to, const char* folder) {
    return qpresets::ChangeNumFichierPreset(from, to, folder);
}

int CTembrix::RechercheNumeroLibre() { return qpresets::RechercheNumeroLibre(imageDisquePresets, repertoires.utilisateur); }

int CTembrix::RechercheNumeroFactoryLibre() {
    return qpresets::RechercheNumeroFactoryLibre(imageDisquePresets, repertoires.usine, repertoires.utilisateur);
}

int CTembrix::EcritureInformationPreset(InfoPreset* record, int folderNumber) {
    if (!record) return 1;
    const int numero = folderNumber >= 0 ? folderNumber : record->numero;
    if (numero < 0) return 1;
    if (qpresets::EcritureInformationPreset(record, qpresets::RepertoireDuPreset(repertoires, numero)) != 0) {
        return 1;
    }
    IndiqueModificationDisque();
    return 0;
}

int CTembrix::LectureParametresInformation(std::FILE* file, InfoPreset* record) {
    return record ? qpresets::LectureParametresInformation(file, record) : -1;
}

int CTembrix::LectureInformationPreset(int number, InfoPreset* record, const char* folder) {
    return qpresets::LectureInformationPreset(1, number, record, folder);
}

void CTembrix::IndiqueModificationDisque() { qpresets::IndiqueModificationDisque(repertoires.utilisateur, numInstance); }

int CTembrix::GetFichierModif() { return qpresets::GetFichierModif(repertoires.utilisateur, numInstance); }

void CTembrix::InitImageDisquePresets() {
    nombrePresets = qpresets::ScanPresets(repertoires, &imageDisquePresets);
    if (nombrePresets > 0) {
        InitVecteurPresetTries();
        return;
    }
    // Nothing on disk: no selection, and nothing left of an earlier tree to select from.
    browserPosition[0] = browserPosition[1] = browserPosition[2] = -1;
    qpresets::VideModele(navigateur);
}

int CTembrix::LecturePreset(int number) {
    ParamProgramme_1_0& zone = ZoneActive();
    reprogrammingActive = 1;
    const char* repertoire = qpresets::RepertoireDuPreset(repertoires, number);
    if (LectureInformationPreset(number, &zone.info, repertoire) != qpresets::kPresetPresent) {
        reprogrammingActive = 0;
        return 1;
    }
    qpresets::RemplitChampsEdition(&presetInfoEditFields, zone.info);

    int resultat = 1;
    char chemin[qpresets::kTailleCheminFichier];
    std::FILE* parametres = nullptr;
    if (qpresets::NomFichierPreset(chemin, sizeof chemin, repertoire, number, "prt")) {
        parametres = std::fopen(chemin, "rb");
    }
    if (parametres) {
        // Keys missing from the file keep their defaults.
        PresetDefault();
        LectureParametresFichier(&zone, parametres);
        std::fclose(parametres);
        curProgram = -1;
        programmeEnCours = 1;
        reprogramPending = 1;
        setProgram(0);
        resultat = 0;
    }
    if (CTembrixEditeur* ed = Editeur()) ed->ChangementTypeComposant(kTagSauvegarde, zone.info.usine == 1 ? 1 : 0);
    zone.modifiedMark = 0;
    zone.modifiedMarkShown = 0;
    PublieNavigateur();
    updateDisplay();
    return resultat;
}
