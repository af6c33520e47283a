// What the factory-preset writers of both plug-ins share: their command line, the writing
// of every preset of a table (its parameter file and its information file of twelve key
// lines, fixed dates, so that every run writes the same bytes) and a scratch folder for
// the effect instance's own folders while a writer runs.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "presets/TokenReader.h"

// The last words of the comment of a preset whose steps lie on the beats of a 4/4 bar:
// its masks share out the host's bar, whatever the metre, so that in another one its
// steps leave the beats they are named after.
#define USINE_QUATRE_QUATRE " Written for 4/4: in other metres its pattern spreads over the host's bar."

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

// A word of a parameter index and its value, for the writers' tables of settings.
struct Reglage {
    int index;
    float valeur;
};

// A factory preset: what the browser shows, and what it changes in the default program.
template <class Zone>
struct Preset {
    Information info;
    std::function<void(Zone&)> regle;
};

// Every preset of the table into folder (ending in '/'), numbered from 0: the default
// program with its changes, written by ecrit(zone, file) after the version line, and its
// information file. 0, or 3 when a file could not be written.
template <class Zone, class Ecrit>
int EcritPresets(const std::string& dossier, const std::vector<Preset<Zone>>& presets, const Zone& defaut,
                 Ecrit&& ecrit) {
    for (std::size_t n = 0; n < presets.size(); ++n) {
        const int numero = static_cast<int>(n);
        Zone z = defaut;
        presets[n].regle(z);
        char base[32];
        std::snprintf(base, sizeof base, "preset%.4d", numero);
        std::FILE* f = std::fopen((dossier + base + ".prt").c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "cannot write %s%s.prt\n", dossier.c_str(), base);
            return 3;
        }
        qpresets::EcritureLigneVersion(f);
        ecrit(z, f);
        if (std::fclose(f) != 0 || !EcritInformation(dossier + base + ".inf", presets[n].info, numero)) {
            std::fprintf(stderr, "cannot write %s%s\n", dossier.c_str(), base);
            return 3;
        }
        std::printf("%s  %-24s %s\n", base, presets[n].info.nom, presets[n].info.banque);
    }
    return 0;
}

// The writers' command line: FOLDER, the presets into it (presets(folder ending in '/'));
// or --state SUPPORT_DIR N OUTPUT, the state of factory preset N (etat(support, n,
// output)). Answers the exit status.
inline int Principal(int argc, char** argv, const std::function<int(const char*, int, const char*)>& etat,
                     const std::function<int(const std::string&)>& presets) {
    if (argc == 5 && std::string(argv[1]) == "--state") {
        char* fin = nullptr;
        const long numero = std::strtol(argv[3], &fin, 10);
        if (!fin || *fin || numero < 0 || numero > 999) {
            std::fprintf(stderr, "%s: a factory preset number is 0 to 999\n", argv[0]);
            return 2;
        }
        return etat(argv[2], static_cast<int>(numero), argv[4]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n       %s --state SUPPORT_DIR N OUTPUT.chunk\n", argv[0], argv[0]);
        return 2;
    }
    return presets(std::string(argv[1]) + "/");
}

}  // namespace usine
