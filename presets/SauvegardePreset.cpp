#include "presets/SauvegardePreset.h"

#include <cstdio>

#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetFolders.h"

namespace qpresets {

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

    // Both files are written aside before either takes its name; what is not installed
    // goes with its temporary object.
    FichierTemporaire information, valeurs;
    if (!information.Ouvre(inf) || !information.Ferme(EcritureInformation(information.Fichier(), ecrit))) return 1;
    if (parametres &&
        !(valeurs.Ouvre(prt) && valeurs.Ferme(parametres(valeurs.Fichier(), contexte)) && valeurs.Installe())) {
        return 1;
    }
    if (!information.Installe()) {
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
        case kChampBanque:
            return r->nomBanque;
        case kChampAuteur:
            return r->nomAuteur;
        case kChampProjet:
            return r->nomProjet;
        case kChampFeeling:
            return r->nomFeeling;
        case kChampGenre:
            return r->nomGenre;
        case kChampType:
            return r->nomType;
        default:
            return nullptr;
    }
}

}  // namespace qpresets
