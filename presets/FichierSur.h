// Writing a file so that a failure never costs the file that was there: the new content
// goes to a temporary file beside the final path and takes the final name only when
// every write to it succeeded. A temporary file that is not installed is removed.
#pragma once

#include <cstddef>
#include <cstdio>

#include "presets/PresetFolders.h"

namespace qpresets {

// Names tried for one temporary file before giving up.
constexpr int kEssaisTemporaire = 16;

// Room for a final path and the temporary suffix.
constexpr std::size_t kTailleCheminTemporaire = kTailleCheminFichier + 32;

// The name tried at essai (0 to kEssaisTemporaire - 1) for a temporary file of final:
// "<final>.<process>-<essai>.tmp", a name the preset scans never look at. false when it
// does not fit in dst.
bool NomTemporaire(char* dst, std::size_t taille, const char* final, int essai);

// One temporary file beside a final path, from its creation to its installation under
// the final name. Whatever is not installed is removed when the object goes.
class FichierTemporaire {
public:
    FichierTemporaire() = default;
    ~FichierTemporaire();
    FichierTemporaire(const FichierTemporaire&) = delete;
    FichierTemporaire& operator=(const FichierTemporaire&) = delete;

    // Creates a new temporary file for final, open for writing. An existing file at a
    // tried name (another writer's, or one left by a crash) is never opened. false when
    // final does not fit or no tried name is free.
    bool Ouvre(const char* final);
    // The open stream; null before Ouvre succeeded and after Ferme.
    std::FILE* Fichier() const { return f_; }
    // Flushes and closes the file. When a write failed (ok false, or the stream's error
    // flag, the flush or the close says so) the file is removed and the result is false.
    bool Ferme(bool ok);
    // Renames the closed file over the final path. false when that fails: the temporary
    // file is removed and the final path is as it was.
    bool Installe();

private:
    void Abandonne();

    char final_[kTailleCheminFichier] = {};
    char chemin_[kTailleCheminTemporaire] = {};
    std::FILE* f_ = nullptr;
    bool surDisque_ = false;
};

// final written in one go by ecrit(stream) (true when it wrote everything): true when
// final holds the new content; false leaves final as it was and no temporary file.
template <typename F>
bool EcritureFichierSure(const char* final, F&& ecrit) {
    FichierTemporaire t;
    return t.Ouvre(final) && t.Ferme(ecrit(t.Fichier())) && t.Installe();
}

// The settings files of an effect's user folder: "<user folder><name>". Without a user
// folder (none, or one whose path did not fit) or with a name too long for the path,
// nothing is read and nothing is written.
constexpr std::size_t kTailleCheminReglages = kTailleChemin + 32;
bool CheminReglages(char (&chemin)[kTailleCheminReglages], const RepertoiresPresets& repertoires, const char* nom);

// lit(stream) over the file, which is closed afterwards; false when it could not be
// opened (lit is then not called).
template <typename F>
bool LectureFichierReglages(const RepertoiresPresets& repertoires, const char* nom, F&& lit) {
    char chemin[kTailleCheminReglages];
    std::FILE* f = CheminReglages(chemin, repertoires, nom) ? std::fopen(chemin, "rb") : nullptr;
    if (!f) return false;
    lit(f);
    std::fclose(f);
    return true;
}

// The file written in one go by ecrit(stream), as EcritureFichierSure writes it: false,
// with the old file intact, when there is no path or a write, the close or the rename
// failed.
template <typename F>
bool EcritureFichierReglages(const RepertoiresPresets& repertoires, const char* nom, F&& ecrit) {
    char chemin[kTailleCheminReglages];
    return CheminReglages(chemin, repertoires, nom) && EcritureFichierSure(chemin, ecrit);
}

}  // namespace qpresets
