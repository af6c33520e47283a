// The preset manager's operations on Tembrix: its folders, the default-settings file,
// the key table and the key lines of parameter files. (Preset files, the scan and the
// change notification are in TembrixFichiersPresets.cpp.)
#include <cstdio>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "Tembrix/presets/TokenReader.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "platform/sys/text.h"

namespace {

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

void CTembrix::EcritureOptions() {}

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
