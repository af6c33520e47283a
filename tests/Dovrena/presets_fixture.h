// Dovrena's preset side seen from a test: the state with its preset manager, in folders
// of a temporary home of its own (the environment put back afterwards), and helpers for
// files and zones.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Dovrena/DovrenaPresets.h"

namespace dovrena_test {

namespace fs = std::filesystem;

inline std::string Lire(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void Ecrire(const fs::path& p, const std::string& contenu) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contenu;
}

inline std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> lignes;
    std::stringstream s(texte);
    for (std::string l; std::getline(s, l);) lignes.push_back(l);
    return lignes;
}

class EffetPresets : public dovrena::CDovrenaPresets {
public:
    explicit EffetPresets(int instance = 11) : CDovrenaPresets(instance) { InitTotalePresetDefault(1); }
    using CDovrenaPresets::defaultZone;
};

// A home folder of its own: preferences and support folders under it, no folder named
// by the environment.
class DossierTemporaire : public ::testing::Test {
protected:
    static constexpr const char* kVariables[] = {
        "HOME",          "QUARVIN_PREFERENCES_DIR", "XDG_CONFIG_HOME", "QUARVIN_SUPPORT_DIR",
        "XDG_DATA_HOME", "QUARVIN_APPLICATIONS_DIR"};
    void SetUp() override {
        for (const char* v : kVariables) {
            const char* valeur = std::getenv(v);
            sauvees.emplace_back(v, valeur ? std::string(valeur) : std::string("\x01"));
            unsetenv(v);
        }
        char modele[] = "/tmp/dovrena_presets_XXXXXX";
        ASSERT_NE(mkdtemp(modele), nullptr);
        home = modele;
        setenv("HOME", modele, 1);
    }
    void TearDown() override {
        for (const auto& [v, valeur] : sauvees) {
            if (valeur == "\x01") {
                unsetenv(v.c_str());
            } else {
                setenv(v.c_str(), valeur.c_str(), 1);
            }
        }
        std::error_code e;
        fs::remove_all(home, e);
    }

    fs::path Utilisateur() const { return home / ".config/Quarvin/Dovrena/User"; }
    fs::path Ancien() const { return home / "Applications/Quarvin/Dovrena"; }
    fs::path Usine() const { return home / ".local/share/Quarvin/Dovrena"; }

    fs::path home;
    std::vector<std::pair<std::string, std::string>> sauvees;
};

}  // namespace dovrena_test
