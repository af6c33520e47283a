#include "presets/NotificationModif.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/sys/idle_timer.h"
#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/PresetFolders.h"
#include "presets/TokenReader.h"

namespace qpresets {

namespace {

constexpr const char* kCleModif = "NUM_INSTANCE_MOD";
constexpr const char* kCleInstance = "NUM_INSTANCE";
constexpr const char* kRetire = "removed";

bool CheminModif(char (&chemin)[kTailleCheminFichier], const char* repertoire) {
    return repertoire && repertoire[0] && qsys::formatText(chemin, "%s%s", repertoire, kNomFichierModif);
}

// The removed marker, then the deletion. Whatever stands at the path (our file, a link,
// a pipe) is replaced by the marker, never written through; a folder is left alone.
void Efface(const char* chemin) {
    struct stat etat {};
    if (::lstat(chemin, &etat) != 0 || S_ISDIR(etat.st_mode)) return;
    EcritureTexteSure(chemin, "!removed#");
    std::remove(chemin);
}

// The number of a complete entry: a value ended by its separator (not by the end of the
// file, as when another process is still writing it), of 1 to 9 digits; -1 otherwise.
int NumeroComplet(const char* valeur, int fin) {
    if (fin) return -1;
    const std::size_t n = std::strlen(valeur);
    if (n == 0 || n > 9) return -1;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (valeur[i] < '0' || valeur[i] > '9') return -1;
        v = v * 10 + (valeur[i] - '0');
    }
    return v;
}

}  // namespace

int TireNumeroInstance() {
    std::uint32_t tirage = 0;
    try {
        std::random_device source;
        tirage = source();
    } catch (...) {
        // No system source: the high-resolution clock and a per-process counter stand in.
        static std::uint32_t compteur = 0;
        const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        tirage = static_cast<std::uint32_t>(t) ^ static_cast<std::uint32_t>(t >> 32) ^ (++compteur * 2654435761u);
    }
    const std::uint32_t n = (qsys::tickCountMs() & 0xFFFFu) + (tirage & 0x3FFFFu);
    return static_cast<int>(n & 0x3FFFFu);
}

bool IndiqueModificationDisque(const char* repertoire, int instance) {
    char chemin[kTailleCheminFichier];
    if (!CheminModif(chemin, repertoire)) return false;
    return EcritureFichierSure(
        chemin, [instance](std::FILE* f) { return std::fprintf(f, "!%s#%.6d#\n", kCleModif, instance) >= 0; });
}

int GetFichierModif(const char* repertoire, int instance) {
    char chemin[kTailleCheminFichier];
    if (!CheminModif(chemin, repertoire)) return 0;
    FichierLu lu;
    if (!lu.Ouvre(chemin, kLectureModif)) {
        // Not a notification file of ours (a link, a pipe, a file far too large): cleared,
        // so that the next change is noticed again.
        if (!RienAuChemin(chemin)) Efface(chemin);
        return 0;
    }
    std::FILE* f = lu.Fichier();

    char jeton[kTailleJeton];
    char valeur[kTailleJeton];
    int fin = LectureChaine(f, jeton);
    if (std::strcmp(jeton, kRetire) == 0) {
        std::remove(chemin);
        return 0;
    }
    bool changement = false;
    bool sienne = false;
    bool notee = false;
    while (true) {
        const bool modif = std::strcmp(jeton, kCleModif) == 0;
        if (!fin && (modif || std::strcmp(jeton, kCleInstance) == 0)) {
            fin = LectureValeur(f, valeur);
            const int numero = NumeroComplet(valeur, fin);
            if (numero >= 0 && modif) {
                changement = true;
                sienne = numero == instance;
            } else if (numero >= 0) {
                notee = notee || numero == instance;
            }
        }
        if (fin || std::feof(f) || std::ferror(f)) break;
        fin = LectureChaine(f, jeton);
    }

    // Still being written (or no change in it): nothing to notice yet.
    if (!changement) return 0;
    if (notee) {
        Efface(chemin);
        return 0;
    }
    // Listed: the file as it was read, and this instance's line after it.
    const bool ok = EcritureFichierSure(chemin, [&lu, instance](std::FILE* ajout) {
        return std::fwrite(lu.Octets(), 1, lu.Taille(), ajout) == lu.Taille() &&
               std::fprintf(ajout, "!%s#%.6d#\n", kCleInstance, instance) >= 0;
    });
    if (!ok) return 0;
    return sienne ? 0 : 1;
}

void EffaceFichierModif(const char* repertoire) {
    char chemin[kTailleCheminFichier];
    if (!CheminModif(chemin, repertoire)) return;
    // Whatever is there: a file of ours, or a link or a pipe put in its place.
    if (!RienAuChemin(chemin)) Efface(chemin);
}

}  // namespace qpresets
