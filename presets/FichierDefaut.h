// The default-settings file "InitSettings" of an effect's user folder: the default table
// in the lines of a parameter file (the version line, then a key line per parameter). The
// keys are the effect's, read and written by the functions it gives.
#pragma once

#include <cstdio>

#include "presets/FichierSur.h"
#include "presets/TokenReader.h"

namespace qpresets {

inline constexpr const char* kFichierDefaut = "InitSettings";

// Without a user folder (none, or one whose path is too long) nothing happens and the
// answer is 0: the table stays as it is. Otherwise init() brings the table back to its
// built-in values and lit(stream) applies the file's keys over them; 1 when the file was
// opened.
template <typename Init, typename Lit>
int LectureFichierDefaut(const RepertoiresPresets& repertoires, Init&& init, Lit&& lit) {
    if (repertoires.utilisateur[0] == 0) return 0;
    init();
    return LectureFichierReglages(repertoires, kFichierDefaut, lit) ? 1 : 0;
}

// The version line, then ecrit(stream) writes the key lines (their failures show in the
// stream's error flag); written safely, the old file kept when anything failed.
template <typename Ecrit>
bool EcritureFichierDefaut(const RepertoiresPresets& repertoires, Ecrit&& ecrit) {
    return EcritureFichierReglages(repertoires, kFichierDefaut, [&ecrit](std::FILE* fichier) {
        const bool version = EcritureLigneVersion(fichier);
        ecrit(fichier);
        return version;
    });
}

}  // namespace qpresets
