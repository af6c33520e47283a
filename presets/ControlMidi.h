// The controller-assignment file "ControlMIDI" of an effect's user folder: one line a host
// parameter, "PARAM<parameter>#<controller>#", -1 for none, the parameter's name after
// it when the effect writes names (only for the reader's eyes: reading skips it).
#pragma once

#include <cstdio>

#include "presets/FichierSur.h"

namespace qpresets {

inline constexpr const char* kFichierControlMidi = "ControlMIDI";
inline constexpr const char* kCleControlMidi = "PARAM";

// The lines of parameters 0 to nombre - 1, with their names when nom (int -> const char*)
// is given; false when the stream refused one.
template <typename Nom>
bool EcritureLignesControlMidi(std::FILE* file, const int* controleurs, int nombre, Nom&& nom) {
    bool ecrit = true;
    for (int i = 0; i < nombre; ++i) {
        const char* texte = nom(i);
        ecrit = (texte ? std::fprintf(file, "%s%d#%d#%s#\n", kCleControlMidi, i, controleurs[i], texte)
                       : std::fprintf(file, "%s%d#%d#\n", kCleControlMidi, i, controleurs[i])) >= 0 &&
                ecrit;
    }
    return ecrit;
}

// The whole file, written safely (the old one kept when anything failed).
template <typename Nom>
bool EcritureControlMidi(const RepertoiresPresets& repertoires, const int* controleurs, int nombre, Nom&& nom) {
    return EcritureFichierReglages(repertoires, kFichierControlMidi, [&](std::FILE* fichier) {
        return EcritureLignesControlMidi(fichier, controleurs, nombre, nom);
    });
}
inline bool EcritureControlMidi(const RepertoiresPresets& repertoires, const int* controleurs, int nombre) {
    return EcritureControlMidi(repertoires, controleurs, nombre, [](int) -> const char* { return nullptr; });
}

// The file into controleurs[0 .. nombre - 1], each -1 first: a "PARAM<parameter>" token
// and the controller after it; any other token is skipped. A later line of the same
// parameter replaces the earlier one; -1 is "none", other controllers outside 0..127,
// parameters outside 0 .. nombre - 1 and a controller cut off by the end of the file are
// ignored. False when there is no file (the
// table is then all -1).
bool LectureControlMidi(const RepertoiresPresets& repertoires, int* controleurs, int nombre);

}  // namespace qpresets
