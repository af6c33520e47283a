// Small helpers of the preset manager's tests: whole files, preset file names, presets
// installed as our writer writes them, and the browser's group tree as one line.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Tembrix/presets/InformationPreset.h"
#include "Tembrix/presets/PresetBrowser.h"
#include "tests/Tembrix/test_host.h"

namespace presets_test {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "preset%.4d.<ext>"
inline std::string PresetName(int n, const char* ext) {
    char name[32];
    std::snprintf(name, sizeof name, "preset%.4d.%s", n, ext);
    return name;
}

// The rest of a file from its start.
inline std::string Contents(std::FILE* f) {
    std::rewind(f);
    std::string s;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) s.push_back(static_cast<char>(c));
    return s;
}

// A preset in folder: record's information file as our writer writes it, and a parameter
// file of the given text.
inline void InstallPreset(const std::string& folder, const InfoPreset& record,
                          const std::string& parameters = "!VERSION_PRESET#1.000000e+00#\n") {
    std::FILE* f = std::tmpfile();
    qpresets::EcritureInformation(f, record);
    tembrix_test::writeFile(folder + PresetName(record.numero, "inf"), Contents(f));
    std::fclose(f);
    tembrix_test::writeFile(folder + PresetName(record.numero, "prt"), parameters);
}

// The group tree: group{subgroup[numbers ]...}...
inline std::string Tree(const qpresets::Navigateur& navigateur) {
    std::string s;
    for (const auto& [g, group] : navigateur.groupes) {
        s += std::string(group.nom) + "{";
        for (const auto& [k, sub] : group.sousGroupes) {
            s += std::string(sub.nom) + "[";
            for (const auto& [p, leaf] : sub.presets) s += std::to_string(leaf.numero) + " ";
            s += "]";
        }
        s += "}";
    }
    return s;
}

}  // namespace presets_test
