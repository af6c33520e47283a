// How the effects open their files, in one place for both of them.
//
// Writing: the new content goes to a temporary file beside the final path and takes the
// final name only when every write to it succeeded; a temporary file that is not
// installed is removed. The final path is never opened: whatever stands there (the old
// file, a link, a pipe) is replaced by the rename, so nothing is ever written through a
// link. Folders along the path are followed, links included: a user folder that the user
// keeps elsewhere (~/.config/Quarvin as a link into a synced folder) works as any other.
//
// Reading: the file is opened without waiting (a pipe in place of a file never blocks
// the caller), checked to be a regular file of a size its kind of file can have, and
// read whole into memory; the reader then works on that copy. A link in place of one of
// the effects' own files is not followed (the next write replaces it); a file the user
// picked in a dialog (a bank) may be a link.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "presets/PresetFolders.h"

namespace qpresets {

// Room for any path the effects write to, the bank files the user picks included: the
// system's longest path and its terminator.
constexpr std::size_t kTailleCheminLong = PATH_MAX;

// Names tried for one temporary file before giving up.
constexpr int kEssaisTemporaire = 16;

// Room for a final path and the temporary suffix.
constexpr std::size_t kTailleCheminTemporaire = kTailleCheminLong + 32;

// The name tried at essai (0 to kEssaisTemporaire - 1) for a temporary file of final:
// "<final>.<process>-<essai>.tmp", a name the preset scans never look at. false when it
// does not fit in dst.
bool NomTemporaire(char* dst, std::size_t taille, const char* final, int essai);

// True when a temporary file of final cannot be made for its name's length alone: final
// fits what the system takes (the whole path, and its last part) but the first name
// NomTemporaire gives it, the shortest, does not (nor, then, does any other).
bool TemporaireTropLong(const char* final);

// One temporary file beside a final path, from its creation to its installation under
// the final name. Whatever is not installed is removed when the object goes.
class FichierTemporaire {
public:
    FichierTemporaire() = default;
    ~FichierTemporaire();
    FichierTemporaire(const FichierTemporaire&) = delete;
    FichierTemporaire& operator=(const FichierTemporaire&) = delete;

    // Creates a new temporary file for final, open for writing. An existing file at a
    // tried name (another writer's, one left by a crash, a link) is never opened. false
    // when final does not fit or no tried name is free.
    bool Ouvre(const char* final);
    // The open stream; null before Ouvre succeeded and after Ferme.
    std::FILE* Fichier() const { return f_; }
    // Flushes and closes the file. When a write failed (ok false, or the stream's error
    // flag, the flush or the close says so) the file is removed and the result is false.
    bool Ferme(bool ok);
    // Renames the closed file over the final path (a link or a pipe there is replaced, a
    // folder is not). false when that fails: the temporary file is removed and the final
    // path is as it was.
    bool Installe();

private:
    void Abandonne();

    char final_[kTailleCheminLong] = {};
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

// The bytes of texte as the whole content of final, written as above.
bool EcritureTexteSure(const char* final, const char* texte);

// What a reader takes of one kind of file: its largest size in bytes, and whether a link
// in place of the file is followed.
struct RegleLecture {
    std::size_t tailleMax;
    bool suitLien;
};

// Information and parameter files of presets and partial presets: our largest is about
// 16 KiB; a file edited by hand has room to spare.
inline constexpr RegleLecture kLecturePreset{256 * 1024, false};
// "options", "InitSettings", "ControlMIDI": a few KiB.
inline constexpr RegleLecture kLectureReglages{256 * 1024, false};
// "Modif": 22 bytes a line, one line per instance that took notice.
inline constexpr RegleLecture kLectureModif{64 * 1024, false};
// A bank file the user picked: about 16 KiB a preset, thousands of presets.
inline constexpr RegleLecture kLectureBanque{64 * 1024 * 1024, true};

// A file opened for reading as every reader of the effects opens one (see the head of
// this file): its bytes, read once, and a stream over them.
class FichierLu {
public:
    FichierLu() = default;
    ~FichierLu();
    FichierLu(const FichierLu&) = delete;
    FichierLu& operator=(const FichierLu&) = delete;

    // Opens chemin under regle and reads it. false, with nothing open, when there is no
    // such file, when it is a link that regle does not follow, no regular file (a pipe,
    // a device, a folder), larger than regle allows, or cannot be read.
    bool Ouvre(const char* chemin, const RegleLecture& regle);
    // The stream over the bytes read (rewind() starts it again); null when not open.
    std::FILE* Fichier() const { return f_; }
    const char* Octets() const { return octets_.get(); }
    std::size_t Taille() const { return taille_; }

private:
    void Ferme();

    std::unique_ptr<char[]> octets_;
    std::size_t taille_ = 0;
    std::FILE* f_ = nullptr;
};

// lit(stream) over the file at chemin, opened as FichierLu does under regle; false when
// it could not be (lit is then not called).
template <typename F>
bool LectureFichierSure(const char* chemin, const RegleLecture& regle, F&& lit) {
    FichierLu lu;
    if (!lu.Ouvre(chemin, regle)) return false;
    lit(lu.Fichier());
    return true;
}

// True when chemin names a file FichierLu would open under regle; the file is not read.
bool FichierLisible(const char* chemin, const RegleLecture& regle);

// True when nothing at all is at chemin: no file, no folder, not even a link.
bool RienAuChemin(const char* chemin);

// The settings files of an effect's user folder: "<user folder><name>". Without a user
// folder (none, or one whose path did not fit) or with a name too long for the path,
// nothing is read and nothing is written.
constexpr std::size_t kTailleCheminReglages = kTailleChemin + 32;
bool CheminReglages(char (&chemin)[kTailleCheminReglages], const RepertoiresPresets& repertoires, const char* nom);

// lit(stream) over the file, read safely (kLectureReglages); false when it could not be
// opened (lit is then not called).
template <typename F>
bool LectureFichierReglages(const RepertoiresPresets& repertoires, const char* nom, F&& lit) {
    char chemin[kTailleCheminReglages];
    return CheminReglages(chemin, repertoires, nom) && LectureFichierSure(chemin, kLectureReglages, lit);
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
