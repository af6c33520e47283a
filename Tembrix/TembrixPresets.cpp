// What of Tembrix the preset files hold: its folders, the lines of the settings files of
// the user folder ("options", "InitSettings"; "ControlMIDI" is read and written in
// TembrixMidi.cpp), the key table and the key lines of parameter files. The files' paths,
// safe writes and reading are the preset library's; the manager's operations are driven
// from TembrixGestionnairePresets.cpp and TembrixPresetsPartiels.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "presets/FichierDefaut.h"
#include "presets/FichierOptions.h"
#include "presets/FichierSur.h"
#include "presets/TokenReader.h"

namespace tembrix {

namespace {

// The options' lines, in file order.
constexpr auto kLignesOptions = qpresets::LignesOptions<ZoneChunk_1_0>({
    tembrixidx::GAIN_OUT_ON,
    tembrixidx::POP_UP_ACTIVE,
    tembrixidx::POP_UP_SWITCH_ACTIVE,
    tembrixidx::NOM_POP_UP_ACTIVE,
    tembrixidx::GUI_FOLLOW_PRESET,
    tembrixidx::OUTPUT_LEVEL_FOLLOW_PRESET,
    tembrixidx::FREQ_AS_BPM,
    tembrixidx::DUAL_KNOB_QUARVIN,
    tembrixidx::INCR_WHEEL,
    tembrixidx::RAFRAICHISSEMENT_VUMETRE,
});

}  // namespace

void CTembrix::LectureRepertoireInstall() {
    if (!presets.ConstruitRepertoires(kNomFabricant)) {
        // Without a preferences folder the instance runs on its built-in defaults.
        if (zoneChunk) InitTotalePresetDefault(1);
        return;
    }
    qpresets::CreeRepertoiresUtilisateur(repertoires);
}

// ---------------------------------------------------------------------------------
// Settings files: their paths and safe writes are the preset library's.

// Every key up to the end of the file; a key cut off by the end or followed by an empty
// value changes nothing. The values are held to their option's set, and the option
// parameters then bring their mirrors in line with the options.
// Every key up to the end of the file; the values are held to their option's set, and
// the option parameters then bring their mirrors in line with the options.
void CTembrix::LectureOptions() {
    if (!qpresets::LectureOptions(repertoires, *zoneChunk, kLignesOptions, tembrixcles::OrthographeEcrite)) return;
    for (const auto& ligne : kLignesOptions) ProgrammationUI(ligne.parametre);
}

void CTembrix::EcritureOptions() { qpresets::EcritureOptions(repertoires, *zoneChunk, kLignesOptions); }

bool CTembrix::EcritureLignesOptions(std::FILE* file) {
    return qpresets::EcritureLignesOptions(file, *zoneChunk, kLignesOptions);
}

// Without a user folder (none, or one whose path is too long) the table stays as it is.
int CTembrix::LectureFichierDefaut() {
    return qpresets::LectureFichierDefaut(
        repertoires, [this] { InitValeurDefaut(); },
        [this](std::FILE* fichier) { LectureParametresFichier(&defaultZone, fichier); });
}

void CTembrix::EcritureFichierDefaut() {
    qpresets::EcritureFichierDefaut(repertoires,
                                    [this](std::FILE* fichier) { EcritureParametres(&defaultZone, fichier); });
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
    // Held as a state restore would hold it: a damaged or hand-edited file never makes a
    // state the restore refuses.
    const int mot = tembrixcles::MotDeCle(index);
    EcritMot(*zone, mot, MotDansBornes(mot, value));
    return 1;
}

int CTembrix::GetIndexVST(const char* key) { return tembrixcles::IndexDeCle(key); }

void CTembrix::EcritureParametreFichier(ParamProgramme_1_0* zone, int index, std::FILE* file) {
    char cle[tembrixcles::kTailleCle];
    float valeur = 0.0f;
    if (GetNomParametre(zone, cle, &valeur, index, 0, -1)) qpresets::EcritureCleFloat(file, cle, valeur);
}

void CTembrix::EcritureParametres(ParamProgramme_1_0* zone, std::FILE* file) {
    for (int index = 0; index < tembrixidx::kNombreIndices; ++index) {
        if (tembrixcles::CleEcrite(index)) EcritureParametreFichier(zone, index, file);
    }
}

// Every key/value pair of a parameter file into zone; the version line and keys outside
// the table change nothing. A key whose value is cut off by the end of the file (or by a
// zero byte) is dropped rather than stored as 0.
void CTembrix::LectureParametresFichier(ParamProgramme_1_0* zone, std::FILE* file) {
    qpresets::LectureParametres(
        file, [this, zone](const char* cle, float valeur) { AffecteParametre(zone, cle, valeur, 0); });
}

}  // namespace tembrix
