// What the factory-preset writers of both plug-ins share: a preset's information file
// (twelve key lines, fixed dates, so that every run writes the same bytes) and a scratch
// folder for the effect instance's own folders while a writer runs.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "presets/TokenReader.h"

namespace usine {

// What the browser shows of a factory preset.
struct Information {
    const char* nom;
    const char* banque;
    const char* genre;
    const char* type;
    const char* feeling;
    const char* commentaire;
};

// The information file of factory preset `numero`; false when it could not be written.
inline bool EcritInformation(const std::string& chemin, const Information& p, int numero) {
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f) return false;
    char numeroTexte[8];
    std::snprintf(numeroTexte, sizeof numeroTexte, "%.4d", numero);
    const char* const lignes[12][2] = {
        {"NOM_PRESET", p.nom},
        {"NOM_BANQUE", p.banque},
        {"NOM_AUTEUR", "Quarvin"},
        {"NOM_PROJET", "Factory"},
        {"NOM_GENRE", p.genre},
        {"NOM_TYPE", p.type},
        {"NOM_FEELING", p.feeling},
        {"DATE_CREATION", " 01/01/2025"},
        {"COMMENTAIRES", p.commentaire},
        {"DATE_MODIFICATION", " 01/01/2025"},
        {"USINE", "01"},
        {"NUMERO_PRESET", numeroTexte},
    };
    bool ok = true;
    for (const auto& l : lignes) ok = qpresets::EcritureCleTexte(f, l[0], l[1]) && ok;
    return std::fclose(f) == 0 && ok;
}

// A scratch folder for the effect instance's own folders (never the user's), removed
// with the object; the instance reads the environment when it is built. support, when
// given, is the folder whose Quarvin/<Name>/ holds the factory presets.
class Scratch {
public:
    explicit Scratch(const char* support) {
        if (!mkdtemp(chemin_)) {
            chemin_[0] = 0;
            return;
        }
        setenv("QUARVIN_PREFERENCES_DIR", chemin_, 1);
        setenv("QUARVIN_SUPPORT_DIR", support ? support : chemin_, 1);
        setenv("QUARVIN_TIMER", "manual", 1);
    }
    ~Scratch() {
        std::error_code erreur;
        if (chemin_[0]) std::filesystem::remove_all(chemin_, erreur);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool ok() const { return chemin_[0] != 0; }
    const char* chemin() const { return chemin_; }

private:
    char chemin_[32] = "/tmp/quarvin-presets-XXXXXX";
};

}  // namespace usine
