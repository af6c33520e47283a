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
#include "presets/FichierSur.h"
#include "presets/TokenReader.h"

namespace {

constexpr const char* kFichierOptions = "options";

// Lines 1 to 10 of the options file, in file order: the key, the option float of the
// chunk, its option parameter, the value the constructor gives it, and whether it is a
// switch (0 or 1, written "%d") or a step (0, 1 or 2, written "%e"). Line 11 is
// "SAVE_IN_PROJECT", always 0, never read.
struct LigneOption {
    const char* cle;
    float ZoneChunk_1_0::*option;
    int parametre;
    float defaut;
    bool interrupteur;
};
constexpr LigneOption kLignesOptions[] = {
    {"GAIN_OUT_ON", &ZoneChunk_1_0::gainOutOn, tembrixidx::GAIN_OUT_ON, 0.0f, true},
    {"POP_UP_ACTIVE", &ZoneChunk_1_0::popUpActive, tembrixidx::POP_UP_ACTIVE, 1.0f, true},
    {"POP_UP_SWITCH_ACTIVE", &ZoneChunk_1_0::popUpSwitchActive, tembrixidx::POP_UP_SWITCH_ACTIVE, 1.0f, true},
    {"NOM_POP_UP_ACTIVE", &ZoneChunk_1_0::namePopUpActive, tembrixidx::NOM_POP_UP_ACTIVE, 1.0f, true},
    {"GUI_FOLLOW_PRESET", &ZoneChunk_1_0::guiFollowPreset, tembrixidx::GUI_FOLLOW_PRESET, 1.0f, true},
    {"OUTPUT_LEVEL_FOLLOW_PRESET", &ZoneChunk_1_0::outputFollowPreset, tembrixidx::OUTPUT_LEVEL_FOLLOW_PRESET, 1.0f,
     true},
    {"FREQ_AS_BPM", &ZoneChunk_1_0::freqAsBpm, tembrixidx::FREQ_AS_BPM, 0.0f, true},
    {"DUAL_KNOB_QUARVIN", &ZoneChunk_1_0::dualKnob, tembrixidx::DUAL_KNOB_QUARVIN, 0.0f, true},
    {"INCR_WHEEL", &ZoneChunk_1_0::wheelIncrement, tembrixidx::INCR_WHEEL, 0.0f, false},
    {"RAFRAICHISSEMENT_VUMETRE", &ZoneChunk_1_0::meterRefresh, tembrixidx::RAFRAICHISSEMENT_VUMETRE, 0.0f, false},
};
constexpr const char* kCleSauvegardeProjet = "SAVE_IN_PROJECT";

// The line of a key read from the file, under either spelling of a key spelled two ways.
const LigneOption* LigneDeCle(const char* cle) {
    cle = tembrixcles::OrthographeEcrite(cle);
    for (const LigneOption& l : kLignesOptions) {
        if (std::strcmp(cle, l.cle) == 0) return &l;
    }
    return nullptr;
}

// A value brought into its line's set: a switch is its integer part held to 0..1, a
// step the nearest whole number held to 0..2; a NaN or an infinity is the default.
float OptionValide(const LigneOption& l, float v) {
    if (!std::isfinite(v)) return l.defaut;
    const float entier = l.interrupteur ? std::trunc(v) : std::round(v);
    const float maximum = l.interrupteur ? 1.0f : 2.0f;
    return entier <= 0.0f ? 0.0f : (entier > maximum ? maximum : entier);  // -0 written as 0
}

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
void CTembrix::LectureOptions() {
    const bool lu = qpresets::LectureFichierReglages(repertoires, kFichierOptions, [this](std::FILE* fichier) {
        char jeton[qpresets::kTailleJeton];
        int fin = 0;
        while (!fin) {
            fin = qpresets::LectureChaine(fichier, jeton);
            const LigneOption* ligne = LigneDeCle(jeton);
            if (!ligne || fin) continue;
            fin = qpresets::LectureValeur(fichier, jeton);
            if (jeton[0] == 0) continue;
            const float valeur = ligne->interrupteur ? static_cast<float>(qpresets::EntierDuJeton(jeton))
                                                     : qpresets::FloatDuJeton(jeton);
            zoneChunk->*ligne->option = OptionValide(*ligne, valeur);
        }
    });
    if (!lu) return;
    for (const LigneOption& ligne : kLignesOptions) ProgrammationUI(ligne.parametre);
}

void CTembrix::EcritureOptions() {
    qpresets::EcritureFichierReglages(repertoires, kFichierOptions,
                                      [this](std::FILE* fichier) { return EcritureLignesOptions(fichier); });
}

bool CTembrix::EcritureLignesOptions(std::FILE* file) {
    bool ecrit = true;
    for (const LigneOption& ligne : kLignesOptions) {
        const float valeur = OptionValide(ligne, zoneChunk->*ligne.option);
        char nombre[32];
        if (ligne.interrupteur) {
            qsys::formatText(nombre, "%d", static_cast<int>(valeur));
        } else {
            qsys::writeFloatE(nombre, sizeof nombre, valeur);
        }
        ecrit = qpresets::EcritureCleTexte(file, ligne.cle, nombre) && ecrit;
    }
    return qpresets::EcritureCleTexte(file, kCleSauvegardeProjet, "0") && ecrit;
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
    for (int index = 1; index <= tembrixcles::kDernierIndexEcrit; ++index) EcritureParametreFichier(zone, index, file);
}

// Every key/value pair of a parameter file into zone; the version line and keys outside
// the table change nothing. A key whose value is cut off by the end of the file (or by a
// zero byte) is dropped rather than stored as 0.
void CTembrix::LectureParametresFichier(ParamProgramme_1_0* zone, std::FILE* file) {
    qpresets::LectureParametres(
        file, [this, zone](const char* cle, float valeur) { AffecteParametre(zone, cle, valeur, 0); });
}
