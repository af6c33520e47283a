// The "options" file of the user folder, as both effects read and write it: ten lines, in
// file order, of the chunk's option floats (a switch 0 or 1 written "%d", or a step 0, 1
// or 2 written "%e"), and an eleventh "SAVE_IN_PROJECT", always 0, never read. Chunk is
// the effect's state chunk; each effect gives the parameter indices of its options.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/sys/numbers.h"
#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/TokenReader.h"

namespace qpresets {

inline constexpr const char* kFichierOptions = "options";
inline constexpr const char* kCleSauvegardeProjet = "SAVE_IN_PROJECT";

// One line: the key, the option float of the chunk, its option parameter, the value the
// constructor gives it, and whether it is a switch or a step.
template <class Chunk>
struct LigneOption {
    const char* cle;
    float Chunk::*option;
    int parametre;
    float defaut;
    bool interrupteur;
};

// The option parameters of an effect, one per line.
struct IndicesOptions {
    int gainOutOn, popUpActive, popUpSwitchActive, namePopUpActive, guiFollowPreset, outputFollowPreset, freqAsBpm,
        dualKnob, wheelIncrement, meterRefresh;
};

template <class Chunk>
constexpr std::array<LigneOption<Chunk>, 10> LignesOptions(const IndicesOptions& i) {
    return {{
        {"GAIN_OUT_ON", &Chunk::gainOutOn, i.gainOutOn, 0.0f, true},
        {"POP_UP_ACTIVE", &Chunk::popUpActive, i.popUpActive, 1.0f, true},
        {"POP_UP_SWITCH_ACTIVE", &Chunk::popUpSwitchActive, i.popUpSwitchActive, 1.0f, true},
        {"NOM_POP_UP_ACTIVE", &Chunk::namePopUpActive, i.namePopUpActive, 1.0f, true},
        {"GUI_FOLLOW_PRESET", &Chunk::guiFollowPreset, i.guiFollowPreset, 1.0f, true},
        {"OUTPUT_LEVEL_FOLLOW_PRESET", &Chunk::outputFollowPreset, i.outputFollowPreset, 1.0f, true},
        {"FREQ_AS_BPM", &Chunk::freqAsBpm, i.freqAsBpm, 0.0f, true},
        {"DUAL_KNOB_QUARVIN", &Chunk::dualKnob, i.dualKnob, 0.0f, true},
        {"INCR_WHEEL", &Chunk::wheelIncrement, i.wheelIncrement, 0.0f, false},
        {"RAFRAICHISSEMENT_VUMETRE", &Chunk::meterRefresh, i.meterRefresh, 0.0f, false},
    }};
}

// A value brought into its line's set: a switch is its integer part held to 0..1, a
// step the nearest whole number held to 0..2; a NaN or an infinity is the default.
template <class Chunk>
float OptionValide(const LigneOption<Chunk>& l, float v) {
    if (!std::isfinite(v)) return l.defaut;
    const float entier = l.interrupteur ? std::trunc(v) : std::round(v);
    const float maximum = l.interrupteur ? 1.0f : 2.0f;
    return entier <= 0.0f ? 0.0f : (entier > maximum ? maximum : entier);  // -0 written as 0
}

// Every key up to the end of the file into chunk (orthographe maps a key read to the
// spelling of the table); a key cut off by the end or followed by an empty value changes
// nothing. False without a file.
template <class Chunk, std::size_t N, class Orthographe>
bool LectureOptions(const RepertoiresPresets& repertoires, Chunk& chunk,
                    const std::array<LigneOption<Chunk>, N>& lignes, Orthographe&& orthographe) {
    return LectureFichierReglages(repertoires, kFichierOptions, [&](std::FILE* fichier) {
        char jeton[kTailleJeton];
        int fin = 0;
        while (!fin) {
            fin = LectureChaine(fichier, jeton);
            const char* cle = orthographe(jeton);
            const LigneOption<Chunk>* ligne = nullptr;
            for (const LigneOption<Chunk>& l : lignes) {
                if (std::strcmp(cle, l.cle) == 0) ligne = &l;
            }
            if (!ligne || fin) continue;
            fin = LectureValeur(fichier, jeton);
            if (jeton[0] == 0) continue;
            const float valeur = ligne->interrupteur ? static_cast<float>(EntierDuJeton(jeton)) : FloatDuJeton(jeton);
            chunk.*ligne->option = OptionValide(*ligne, valeur);
        }
    });
}

// The lines of chunk's options; false when the stream refused one.
template <class Chunk, std::size_t N>
bool EcritureLignesOptions(std::FILE* file, const Chunk& chunk, const std::array<LigneOption<Chunk>, N>& lignes) {
    bool ecrit = true;
    for (const LigneOption<Chunk>& ligne : lignes) {
        const float valeur = OptionValide(ligne, chunk.*ligne.option);
        char nombre[32];
        if (ligne.interrupteur) {
            qsys::formatText(nombre, "%d", static_cast<int>(valeur));
        } else {
            qsys::writeFloatE(nombre, sizeof nombre, valeur);
        }
        ecrit = EcritureCleTexte(file, ligne.cle, nombre) && ecrit;
    }
    return EcritureCleTexte(file, kCleSauvegardeProjet, "0") && ecrit;
}

template <class Chunk, std::size_t N>
void EcritureOptions(const RepertoiresPresets& repertoires, const Chunk& chunk,
                     const std::array<LigneOption<Chunk>, N>& lignes) {
    EcritureFichierReglages(repertoires, kFichierOptions,
                            [&](std::FILE* fichier) { return EcritureLignesOptions(fichier, chunk, lignes); });
}

}  // namespace qpresets
