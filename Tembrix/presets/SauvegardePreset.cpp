#include "Tembrix/presets/SauvegardePreset.h"

#include <unistd.h>

#include <cerrno>

#include "Tembrix/presets/InformationPreset.h"
#include "Tembrix/presets/PresetBrowser.h"
#include "Tembrix/presets/PresetFolders.h"
#include "platform/sys/text.h"

namespace qpresets {

namespace {

// Names tried for one temporary file before giving up.
constexpr int kEssaisTemporaire = 16;

// A temporary file next to a preset file: "<file>.<process>-<try>.tmp", a name the scans
// never look at.
struct FichierTemporaire {
    char chemin[kTailleCheminFichier] = {};
    std::FILE* f = nullptr;
};

// Creates a new temporary file for final; an existing file (another writer's, or one
// left by a crash) is never opened.
bool OuvreTemporaire(const char* final, FichierTemporaire* t) {
    for (int i = 0; i < kEssaisTemporaire; ++i) {
        if (!qsys::formatText(t->chemin, sizeof t->chemin, "%s.%ld-%d.tmp", final, static_cast<long>(getpid()), i)) {
            return false;
        }
        t->f = std::fopen(t->chemin, "wbx");
        if (t->f) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Flushes and closes a temporary file; when a write failed (ok false, or now), the file
// is removed and the result is false.
bool FermeTemporaire(FichierTemporaire* t, bool ok) {
    ok = std::fflush(t->f) == 0 && !std::ferror(t->f) && ok;
    ok = std::fclose(t->f) == 0 && ok;
    t->f = nullptr;
    if (!ok) std::remove(t->chemin);
    return ok;
}

}  // namespace

int EcriturePresetSure(InfoPreset* record, const char* repertoire, EcritureContenuParametres parametres,
                       void* contexte) {
    if (!record) return 1;
    char inf[kTailleCheminFichier];
    char prt[kTailleCheminFichier];
    if (!NomFichierPreset(inf, sizeof inf, repertoire, record->numero, ExtensionInformation(1)) ||
        (parametres && !NomFichierPreset(prt, sizeof prt, repertoire, record->numero, "prt"))) {
        return 1;
    }
    InfoPreset ecrit = *record;
    DateDuJour(ecrit.dateModification);

    FichierTemporaire information, valeurs;
    if (!OuvreTemporaire(inf, &information)) return 1;
    if (!FermeTemporaire(&information, EcritureInformation(information.f, ecrit))) return 1;
    if (parametres) {
        bool ok = OuvreTemporaire(prt, &valeurs);
        ok = ok && FermeTemporaire(&valeurs, parametres(valeurs.f, contexte));
        if (ok && std::rename(valeurs.chemin, prt) != 0) {
            std::remove(valeurs.chemin);
            ok = false;
        }
        if (!ok) {
            std::remove(information.chemin);
            return 1;
        }
    }
    if (std::rename(information.chemin, inf) != 0) {
        std::remove(information.chemin);
        // A parameter file is no preset without its information file: where the number
        // held no preset, the one just put there goes again.
        if (parametres && NumeroLibreSurDisque(repertoire, record->numero)) std::remove(prt);
        return 1;
    }
    qsys::copyText(record->dateModification, ecrit.dateModification);
    return 0;
}

char* ChampDuCode(InfoPreset* r, int code) {
    if (!r) return nullptr;
    switch (code) {
        case kChampBanque: return r->nomBanque;
        case kChampAuteur: return r->nomAuteur;
        case kChampProjet: return r->nomProjet;
        case kChampFeeling: return r->nomFeeling;
        case kChampGenre: return r->nomGenre;
        case kChampType: return r->nomType;
        default: return nullptr;
    }
}

}  // namespace qpresets
