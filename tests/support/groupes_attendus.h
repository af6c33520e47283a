// What a preset browser must list, worked out from the preset files themselves: the groups
// of a sort choice (the sort menus' entries: bank, author, project, type, style, feeling,
// all presets) with their presets, in the browser's order (texts byte by byte, equal names
// by number). Both products' tests hold their editors' bank menus against it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/lignes_cle.h"

namespace quarvin_test {

// One preset file's information: its number and its keys.
struct PresetLu {
    int numero = -1;
    std::map<std::string, std::string> info;
    std::string texte(const std::string& cle) const {
        const auto it = info.find(cle);
        return it == info.end() ? std::string() : it->second;
    }
    std::string nom() const { return texte("NOM_PRESET"); }
};

// The presets of folder numbered from `premier` up to the first number without a file.
inline std::vector<PresetLu> PresetsDuDossier(const std::string& dossier, int premier = 0) {
    std::vector<PresetLu> presets;
    for (int n = premier;; ++n) {
        char nom[24];
        std::snprintf(nom, sizeof nom, "/preset%.4d.inf", n);
        if (!std::ifstream(dossier + nom)) break;
        presets.push_back({n, LignesCle(dossier + nom)});
    }
    return presets;
}

// The sort menus' choices: the key of each one's field; none for "All Presets".
inline constexpr int kChoixTri = 7;
inline const char* CleDuTri(int choix) {
    constexpr const char* kCles[kChoixTri] = {"NOM_BANQUE", "NOM_AUTEUR",  "NOM_PROJET", "NOM_TYPE",
                                              "NOM_GENRE",  "NOM_FEELING", nullptr};
    return choix >= 0 && choix < kChoixTri ? kCles[choix] : nullptr;
}

struct GroupeAttendu {
    std::string nom;
    std::vector<std::string> presets;
    bool operator==(const GroupeAttendu& o) const { return nom == o.nom && presets == o.presets; }
};

// The groups a browser grouped by nothing outside and by `choix` inside lists: the distinct
// values of the field, each with its presets by name; one group "All" for the last choice.
inline std::vector<GroupeAttendu> GroupesAttendus(std::vector<PresetLu> presets, int choix) {
    const char* cle = CleDuTri(choix);
    const auto groupe = [cle](const PresetLu& p) { return cle ? p.texte(cle) : std::string("All"); };
    std::sort(presets.begin(), presets.end(), [&](const PresetLu& a, const PresetLu& b) {
        return std::make_tuple(groupe(a), a.nom(), a.numero) < std::make_tuple(groupe(b), b.nom(), b.numero);
    });
    std::vector<GroupeAttendu> groupes;
    for (const PresetLu& p : presets) {
        if (groupes.empty() || groupes.back().nom != groupe(p)) groupes.push_back({groupe(p), {}});
        groupes.back().presets.push_back(p.nom());
    }
    return groupes;
}

// A user preset of our own beside the factory ones, number 1000 in the user folder under
// `preferences` of product `produit`: the settings of the factory preset 0 of `usine`
// (the factory folder), under the name "Mine" in bank "Mine", author "Me", and "Mine" for
// every other text, which no factory preset carries.
inline void InstallePresetUtilisateur(const std::string& preferences, const std::string& produit,
                                      const std::string& usine) {
    const std::string dossier = preferences + "/Quarvin/" + produit + "/User/";
    // A folder too deep for the files' paths gets none.
    std::error_code tropLong;
    std::filesystem::create_directories(dossier, tropLong);
    std::ofstream(dossier + "preset1000.inf")
        << "!NOM_PRESET#Mine#\n!NOM_BANQUE#Mine#\n!NOM_AUTEUR#Me#\n!NOM_PROJET#Mine#\n!NOM_GENRE#Mine#\n"
           "!NOM_TYPE#Mine#\n!NOM_FEELING#Mine#\n!DATE_CREATION# 01/01/2025#\n!COMMENTAIRES#Ours.#\n"
           "!DATE_MODIFICATION# 01/01/2025#\n!USINE#00#\n!NUMERO_PRESET#1000#\n";
    std::filesystem::copy_file(usine + "/preset0000.prt", dossier + "preset1000.prt",
                               std::filesystem::copy_options::overwrite_existing, tropLong);
}

}  // namespace quarvin_test
