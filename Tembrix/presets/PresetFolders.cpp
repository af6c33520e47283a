/*
 * Builds the six preset folder paths from the preferences and support folders, creates the user
 * folders, names preset files and counts the presets present by number. ConstruitRepertoires fills
 * the user branch and, only when the support folder is found, the factory branch. Each subfolder
 * path is built only from a root that fitted. PresetPresent looks for the "inf" file that
 * NomFichierPreset names, and ScanPresets relies on it to find presets.
 */
#include "Tembrix/presets/PresetFolders.h"

#include <initializer_list>


#include "platform/sys/folders.h"
#include "platform/sys/text.h"

namespace qpresets {

namespace {

// Missing numbers in a row that end a scan.
constexpr int kManquesMax = 3;

void Vide(RepertoiresPresets* r) {
    r->utilisateur[0] = r->utilisateurSequencer[0] = r->utilisateurMidi[0] = 0;
    r->usine[0] = r->usineSequencer[0] = r->usineMidi[0] = 0;
}

// A folder and its two subfolders, all or nothing per path.
void Branche(char (&racine)[kTailleChemin], char (&sequencer)[kTailleChemin], char (&midi)[kTailleChemin],
             const char* base, const char* fabricant, const char* produit, const char* fin) {
    if (!qsys::formatText(racine, "%s/%s/%s/%s", base, fabricant, produit, fin)) racine[0] = 0;
    // The root already ends with '/' because fin is "User/" or empty, so "Sequencer/" is appended
    // directly; an empty root empties both subfolders.
    if (!racine[0] || !qsys::formatText(sequencer, "%sSequencer/", racine)) sequencer[0] = 0;
    if (!racine[0] || !qsys::formatText(midi, "%sVosk/", racine)) midi[0] = 0;
}

}  // namespace

bool ConstruitRepertoires(const char* fabricant, const char* produit, RepertoiresPresets* r) {
    // Clearing first means the early false return leaves every path empty, and a missing support
    // folder leaves the factory paths empty.
    Vide(r);
    char preferences[kTailleChemin];
    if (!qsys::preferencesFolder(preferences, sizeof preferences)) return false;
    Branche(r->utilisateur, r->utilisateurSequencer, r->utilisateurMidi, preferences, fabricant, produit, "User/");
    char support[kTailleChemin];
    if (qsys::applicationSupportFolder(support, sizeof support)) {
        Branche(r->usine, r->usineSequencer, r->usineMidi, support, fabricant, produit, "");
    }
    return true;
}

bool CreeRepertoiresUtilisateur(const RepertoiresPresets& r) {
    bool tous = true;
    for (const char* chemin : {r.utilisateur, r.utilisateurSequencer, r.utilisateurMidi}) {
        // An empty path is never created, yet it still makes the result false.
        if (!chemin[0] || !qsys::createFolders(chemin)) tous = false;
    }
    return tous;
}

bool NomFichierPreset(char* dst, std::size_t taille, const char* repertoire, int numero, const char* extension) {
    // The number is padded to four digits: 7 with "inf" gives "preset0007.inf".
    if (!repertoire || !repertoire[0] || !qsys::formatText(dst, taille, "%spreset%.4d.%s", repertoire, numero,
                                                           extension)) {
        if (dst && taille > 0) dst[0] = 0;
        return false;
    }
    return true;
}

const char* RepertoireDuPreset(const RepertoiresPresets& r, int numero) {
    return numero < kPremierPresetUtilisateur ? r.usine : r.utilisateur;
}

bool PresetPresent(const char* repertoire, int numero) {
    // The extra 32 bytes leave room for the file name after a folder path that fills
    // kTailleChemin.
    char chemin[kTailleChemin + 32];
    return NomFichierPreset(chemin, sizeof chemin, repertoire, numero, "inf") && qsys::fileExists(chemin);
}

int ScanPresets(const char* repertoire, int premier, int limite, PresetTrouve trouve, void* user) {
    if (!repertoire || !repertoire[0]) return 0;
    int trouves = 0;
    int manques = 0;
    // With presets 0, 1 and 5, the misses at 2, 3 and 4 stop the loop before 5, so the scan
    // returns 2.
    for (int numero = premier; numero < limite && manques < kManquesMax; ++numero) {
        if (PresetPresent(repertoire, numero)) {
            manques = 0;
            ++trouves;
            if (trouve) trouve(numero, user);
        } else {
            ++manques;
        }
    }
    return trouves;
}

}  // namespace qpresets
