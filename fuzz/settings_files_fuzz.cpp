// The settings files' readers on arbitrary bytes, as another program or a broken disk
// could leave them. One effect lives for the whole run in its own temporary folders (no
// factory presets). Each input is read as:
//  - the options file: every option float is in its set (switches 0 or 1, the wheel step
//    and the meter rate 0, 1 or 2) and every mirror agrees with its option; written back,
//    the file is the eleven lines of those values, and reading it again changes nothing;
//  - the default-settings file: the read answers 1 and changes only words that a key
//    names;
//  - the controller-assignment file: both controller tables are in range and agree
//    (every assigned parameter in exactly one slot of its controller, at most 16 a
//    controller), and written back and read again they are the same tables.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "fuzz/fuzz_support.h"

using namespace tembrix;
using namespace fuzzsupport;

namespace {

class Effet : public CTembrix {
public:
    using CTembrix::controleurParametre;
    using CTembrix::CTembrix;
    using CTembrix::defaultZone;
    using CTembrix::dualKnobFlag;
    using CTembrix::freqAsBpmFlag;
    using CTembrix::guiFollowPresetFlag;
    using CTembrix::namePopUpActiveFlag;
    using CTembrix::outputFollowPresetFlag;
    using CTembrix::parametresControleur;
    using CTembrix::popUpActiveFlag;
    using CTembrix::popUpSwitchActiveFlag;
};

Effet* gEffet = nullptr;
std::string gUtilisateur;
bool gMotAvecCle[motzone::kNombreMots] = {};

void Termine() {
    delete gEffet;
    RetireDossier();
}

int Drapeau(float v) { return v >= 0.5f ? 1 : 0; }

// The options file as its writer must have written the chunk's options.
std::string LignesOptions(const ZoneChunk_1_0& c) {
    const struct {
        const char* cle;
        float valeur;
    } interrupteurs[] = {{"GAIN_OUT_ON", c.gainOutOn},
                         {"POP_UP_ACTIVE", c.popUpActive},
                         {"POP_UP_SWITCH_ACTIVE", c.popUpSwitchActive},
                         {"NOM_POP_UP_ACTIVE", c.namePopUpActive},
                         {"GUI_FOLLOW_PRESET", c.guiFollowPreset},
                         {"OUTPUT_LEVEL_FOLLOW_PRESET", c.outputFollowPreset},
                         {"FREQ_AS_BPM", c.freqAsBpm},
                         {"DUAL_KNOB_QUARVIN", c.dualKnob}};
    std::string texte;
    for (const auto& l : interrupteurs)
        texte += std::string("!") + l.cle + "#" + (l.valeur == 1.0f ? "1" : "0") + "#\n";
    const char* const pas[] = {"0.000000e+00", "1.000000e+00", "2.000000e+00"};
    texte += std::string("!INCR_WHEEL#") + pas[static_cast<int>(c.wheelIncrement)] + "#\n";
    texte += std::string("!RAFRAICHISSEMENT_VUMETRE#") + pas[static_cast<int>(c.meterRefresh)] + "#\n";
    return texte + "!SAVE_IN_PROJECT#0#\n";
}

void VerifieOptions() {
    const ZoneChunk_1_0& c = *gEffet->Chunk();
    for (float v : {c.gainOutOn, c.popUpActive, c.popUpSwitchActive, c.namePopUpActive, c.guiFollowPreset,
                    c.outputFollowPreset, c.freqAsBpm, c.dualKnob}) {
        Exige(v == 0.0f || v == 1.0f);
        Exige(!std::signbit(v));
    }
    for (float v : {c.wheelIncrement, c.meterRefresh}) Exige((v == 0.0f || v == 1.0f || v == 2.0f) && !std::signbit(v));
    Exige(gEffet->guiFollowPresetFlag == Drapeau(c.guiFollowPreset));
    Exige(gEffet->outputFollowPresetFlag == Drapeau(c.outputFollowPreset));
    Exige(gEffet->freqAsBpmFlag == Drapeau(c.freqAsBpm));
    Exige(gEffet->dualKnobFlag == Drapeau(c.dualKnob));
    Exige(gEffet->popUpActiveFlag == Drapeau(c.popUpActive));
    Exige(gEffet->popUpSwitchActiveFlag == Drapeau(c.popUpSwitchActive));
    Exige(gEffet->namePopUpActiveFlag == Drapeau(c.namePopUpActive));
}

void Options(const std::uint8_t* data, std::size_t size) {
    const std::string chemin = gUtilisateur + "options";
    Ecrit(chemin, data, size);
    gEffet->LectureOptions();
    VerifieOptions();
    const std::string attendu = LignesOptions(*gEffet->Chunk());
    gEffet->EcritureOptions();
    Exige(Lit(chemin) == attendu);
    gEffet->LectureOptions();
    VerifieOptions();
    Exige(LignesOptions(*gEffet->Chunk()) == attendu);
    std::remove(chemin.c_str());
}

void Defaut(const std::uint8_t* data, std::size_t size) {
    const std::string chemin = gUtilisateur + "InitSettings";
    Ecrit(chemin, data, size);
    gEffet->InitValeurDefaut();
    const ParamProgramme_1_0 avant = gEffet->defaultZone;
    Exige(gEffet->LectureFichierDefaut() == 1);
    for (int k = 0; k < motzone::kNombreMots; ++k) {
        const auto* lu = reinterpret_cast<const unsigned char*>(&gEffet->defaultZone) + 4 * k;
        if (!gMotAvecCle[k]) Exige(std::memcmp(lu, reinterpret_cast<const unsigned char*>(&avant) + 4 * k, 4) == 0);
    }
    // The defaults written and read back once are the same file every time: an input
    // that changed no value repeats that check only once.
    static bool defautsEcrits = false;
    const bool change = std::memcmp(&gEffet->defaultZone, &avant, sizeof avant) != 0;
    if (!change && defautsEcrits) {
        std::remove(chemin.c_str());
        return;
    }
    defautsEcrits = defautsEcrits || !change;
    gEffet->EcritureFichierDefaut();
    Exige(Lit(chemin).rfind("!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#", 0) == 0);
    Exige(gEffet->LectureFichierDefaut() == 1);
    std::remove(chemin.c_str());
}

void VerifieControleurs() {
    for (int k = 0; k < 128; ++k) {
        for (int i : gEffet->parametresControleur[k]) {
            Exige(i >= -1 && i < CTembrix::kNombreParametresHote);
            if (i >= 0) Exige(gEffet->controleurParametre[i] == k);
        }
    }
    for (int i = 0; i < CTembrix::kNombreParametresHote; ++i) {
        const int k = gEffet->controleurParametre[i];
        Exige(k >= -1 && k <= 127);
        if (k < 0) continue;
        int fois = 0;
        for (int slot : gEffet->parametresControleur[k]) fois += slot == i;
        Exige(fois == 1);
    }
}

void ControlMidi(const std::uint8_t* data, std::size_t size) {
    const std::string chemin = gUtilisateur + "ControlMIDI";
    Ecrit(chemin, data, size);
    gEffet->LectureFichierMIDI();
    VerifieControleurs();
    int parametres[CTembrix::kNombreParametresHote];
    int controleurs[128][16];
    std::memcpy(parametres, gEffet->controleurParametre, sizeof parametres);
    std::memcpy(controleurs, gEffet->parametresControleur, sizeof controleurs);
    // Tables without an assignment are written and read back once.
    static bool videEcrit = false;
    const bool vide = std::all_of(std::begin(parametres), std::end(parametres), [](int k) { return k < 0; });
    if (vide && videEcrit) {
        std::remove(chemin.c_str());
        return;
    }
    videEcrit = videEcrit || vide;
    gEffet->EcritureFichierMIDI();
    gEffet->LectureFichierMIDI();
    Exige(std::memcmp(parametres, gEffet->controleurParametre, sizeof parametres) == 0);
    Exige(std::memcmp(controleurs, gEffet->parametresControleur, sizeof controleurs) == 0);
    std::remove(chemin.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const auto& dossier = CreeDossier("settings-files-fuzz");
    EnvironnementEffet(dossier / "preferences", dossier / "support");
    gEffet = new Effet(nullptr);
    gUtilisateur = gEffet->Repertoires().utilisateur;
    Exige(!gUtilisateur.empty());
    for (int i = 0; i <= tembrixcles::kDernierIndexCle; ++i) {
        const int mot = tembrixcles::MotDeCle(i);
        if (mot >= 0 && mot < motzone::kNombreMots) gMotAvecCle[mot] = true;
    }
    std::atexit(Termine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Options(data, size);
    Defaut(data, size);
    ControlMidi(data, size);
    return 0;
}
