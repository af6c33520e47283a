// The factory presets as the tests read them from the built factory folder: their
// information and parameter lines, and where the preset browser places each one when an
// instance starts (grouped by bank, the banks and the names within a bank in byte order),
// which is what a MIDI bank select and program change pick.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tembrix_test {

struct PresetUsine {
    int numero = -1;
    std::map<std::string, std::string> information;  // key -> text
    std::map<std::string, float> valeurs;            // parameter key -> value
    int banque = -1;                                 // subgroup a bank select picks
    int position = -1;                               // program number within it
    std::string nom() const { return information.count("NOM_PRESET") ? information.at("NOM_PRESET") : ""; }
    std::string nomBanque() const { return information.count("NOM_BANQUE") ? information.at("NOM_BANQUE") : ""; }
};

// "!KEY#value#" lines of a preset file.
inline std::map<std::string, std::string> LignesCle(const std::string& chemin) {
    std::map<std::string, std::string> lignes;
    std::ifstream in(chemin);
    std::string ligne;
    while (std::getline(in, ligne)) {
        if (ligne.size() < 4 || ligne[0] != '!') continue;
        const auto diese = ligne.find('#');
        const auto fin = ligne.rfind('#');
        if (diese == std::string::npos || fin <= diese) continue;
        lignes[ligne.substr(1, diese - 1)] = ligne.substr(diese + 1, fin - diese - 1);
    }
    return lignes;
}

// Every factory preset of folder (numbers 0 upward until the first gap), placed as the
// browser places them.
inline std::vector<PresetUsine> LitPresetsUsine(const std::string& dossier) {
    std::vector<PresetUsine> presets;
    for (int n = 0; n < 1000; ++n) {
        char nom[16];
        std::snprintf(nom, sizeof nom, "preset%.4d", n);
        const std::string base = dossier + "/" + nom;
        std::ifstream sonde(base + ".inf");
        if (!sonde) break;
        PresetUsine p;
        p.numero = n;
        p.information = LignesCle(base + ".inf");
        for (const auto& [cle, texte] : LignesCle(base + ".prt")) {
            p.valeurs[cle] = std::strtof(texte.c_str(), nullptr);
        }
        presets.push_back(p);
    }
    std::vector<std::string> banques;
    for (const PresetUsine& p : presets) banques.push_back(p.nomBanque());
    std::sort(banques.begin(), banques.end());
    banques.erase(std::unique(banques.begin(), banques.end()), banques.end());
    for (PresetUsine& p : presets) {
        p.banque = static_cast<int>(std::find(banques.begin(), banques.end(), p.nomBanque()) - banques.begin());
        p.position = 0;
        for (const PresetUsine& q : presets) {
            if (q.nomBanque() != p.nomBanque()) continue;
            if (q.nom() < p.nom() || (q.nom() == p.nom() && q.numero < p.numero)) ++p.position;
        }
    }
    return presets;
}

}  // namespace tembrix_test
