// The "!KEY#value#" lines of a preset, settings or bank file as the tests read them.
#pragma once

#include <fstream>
#include <map>
#include <string>

namespace quarvin_test {

// Each key of the file at chemin with the text of its value (the last one for a key given twice).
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

}  // namespace quarvin_test
