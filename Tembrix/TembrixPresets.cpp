// The preset manager's operations on Tembrix: its folders, the scans of its presets,
// and the loading of one preset into the active zone.
#include <cstdio>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/presets/TokenReader.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "platform/sys/text.h"

namespace {

// Tag of the preset-information dialog's save button, whose skin follows the factory flag.
constexpr int kTagSauvegarde = 454;

void AjoutePreset(int numero, void* user) {
    InfoPreset info{};
    info.numero = numero;
    info.usine = numero < qpresets::kPremierPresetUtilisateur ? 1 : 0;
    static_cast<std::map<int, InfoPreset>*>(user)->insert_or_assign(numero, info);
}

// The file's version line: every parameter and default-settings file starts with it.
constexpr const char* kCleVersion = "VERSION_PRESET";

constexpr const char* kFichierDefaut = "InitSettings";

// "<user folder><name>" into dst; false when the user folder is unknown (an empty path:
// no preferences folder, or a folder path too long for its buffer) or the name does not
// fit.
template <std::size_t N>
bool CheminUtilisateur(char (&dst)[N], const qpresets::RepertoiresPresets& repertoires, const char* nom) {
    if (repertoires.utilisateur[0] == 0) return false;
    return qsys::formatText(dst, "%s%s", repertoires.utilisateur, nom);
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
    char chemin[qpresets::kTailleChemin + 32];
    if (!CheminUtilisateur(chemin, repertoires, kFichierDefaut)) return 0;
    std::FILE* fichier = std::fopen(chemin, "rb");
    if (!fichier) return 0;
    LectureParametresFichier(&defaultZone, fichier);
    std::fclose(fichier);
    return 1;
}

void CTembrix::EcritureFichierDefaut() {
    char chemin[qpresets::kTailleChemin + 32];
    if (!CheminUtilisateur(chemin, repertoires, kFichierDefaut)) return;
    std::FILE* fichier = std::fopen(chemin, "wb+");
    if (!fichier) return;
    qpresets::EcritureCleFloat(fichier, kCleVersion, 1.0);
    EcritureParametres(&defaultZone, fichier);
    std::fclose(fichier);
}

// ---------------------------------------------------------------------------------
// Key table: index to key and value, key to zone word, key to index.

int CTembrix::GetNomParametre(ParamProgramme_1_0* zone, char* key, float* value, int index, int, int) {
    const char* cle = tembrixcles::CleDuParametre(index);
    if (!cle || !zone || !key || !value) return 0;
    qsys::copyText(key, tembrixcles::kTailleCle, cle);
    *value = LitMot(*zone, tembrixcles::MotDeCle(index));
    return 1;
}

int CTembrix::AffecteParametre(ParamProgramme_1_0* zone, const char* key, float value, int) {
    if (!zone) return 0;
    const int index = tembrixcles::IndexDeCle(key);
    if (index < 0) return 0;
    // While the output level does not follow presets, files leave it alone.
    if (index == 1 && !outputFollowPresetFlag) return 0;
    EcritMot(*zone, tembrixcles::MotDeCle(index), value);
    return 1;
}

int CTembrix::GetIndexVST(const char* key) { return tembrixcles::IndexDeCle(key); }

void CTembrix::EcritureParametreFichier(ParamProgramme_1_0* zone, int index, std::FILE* file) {
    char cle[tembrixcles::kTailleCle];
    float valeur = 0.0f;
    if (GetNomParametre(zone, cle, &valeur, index, 0, -1)) qpresets::EcritureCleFloat(file, cle, valeur);
}

void CTembrix::EcritureParametres(ParamProgramme_1_0* zone, std::FILE* file) {
    for (int index = 1; index <= tembrixcles::kDernierIndexEcrit; ++index) EcritureParametreFichier(zone, index, file);
}

// Every key/value pair of a parameter file into zone; the version line and keys outside
// the table change nothing. A key whose value is cut off by the end of the file (or by a
// zero byte) is dropped rather than stored as 0.
void CTembrix::LectureParametresFichier(ParamProgramme_1_0* zone, std::FILE* file) {
    char cle[qpresets::kTailleJeton];
    char valeur[qpresets::kTailleJeton];
    while (file && !std::feof(file)) {
        if (qpresets::LectureChaine(file, cle) != 0) break;
        const int fin = qpresets::LectureChaine(file, valeur);
        if (fin && valeur[0] == 0) break;
        if (std::strcmp(cle, kCleVersion) != 0) AffecteParametre(zone, cle, qpresets::FloatDuJeton(valeur), 0);
        if (fin) break;
    }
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
    if (TembrixEdit* ed = Editeur()) ed->ChangementTypeComposant(kTagSauvegarde, zone.info.usine == 1 ? 1 : 0);
    zone.modifiedMark = 0;
    zone.modifiedMarkShown = 0;
    updateDisplay();
    return resultat;
}
