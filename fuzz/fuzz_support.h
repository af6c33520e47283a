// What the harnesses share: the abort that reports a broken property, one scratch folder
// per process (in memory where possible, removed at exit), the environment an effect
// instance reads when it is built, whole files written and read back, and the checks of
// texts.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "presets/InfoPreset.h"
#include "presets/NomPreset.h"

namespace fuzzsupport {

// A property that does not hold ends the run as a crash, which libFuzzer keeps, after
// naming the file and line of the check.
inline void Exige(bool condition, const char* fichier = __builtin_FILE(), int ligne = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "property of %s:%d does not hold\n", fichier, ligne);
    std::abort();
}

inline std::filesystem::path& Dossier() {
    static std::filesystem::path dossier;
    return dossier;
}

// Creates the process's scratch folder, named after the harness: in memory (/dev/shm)
// where the system has it, so that the files of every input cost no disk, else in /tmp.
inline const std::filesystem::path& CreeDossier(const char* harnais) {
    const char* racine = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm/" : "/tmp/";
    std::string modele = std::string(racine) + harnais + "-XXXXXX";
    Exige(::mkdtemp(modele.data()) != nullptr);
    Dossier() = modele;
    return Dossier();
}

// Removes everything in a folder, which stays.
inline void VideDossier(const std::filesystem::path& dossier) {
    std::error_code ignore;
    for (const auto& e : std::filesystem::directory_iterator(dossier, ignore))
        std::filesystem::remove_all(e.path(), ignore);
}

// Removes the scratch folder and everything in it.
inline void RetireDossier() {
    std::error_code ignore;
    std::filesystem::remove_all(Dossier(), ignore);
}

// What an effect built next reads: a manual idle timer, its preferences folder and its
// factory folder (created empty when it does not exist).
inline void EnvironnementEffet(const std::filesystem::path& preferences, const std::filesystem::path& support) {
    std::filesystem::create_directories(support);
    ::setenv("QUARVIN_TIMER", "manual", 1);
    ::setenv("QUARVIN_PREFERENCES_DIR", preferences.c_str(), 1);
    ::setenv("QUARVIN_SUPPORT_DIR", support.c_str(), 1);
}

inline void Ecrit(const std::string& chemin, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    Exige(f != nullptr);
    if (size) Exige(std::fwrite(data, 1, size, f) == size);
    Exige(std::fclose(f) == 0);
}

inline void Ecrit(const std::string& chemin, const std::string& texte) { Ecrit(chemin, texte.data(), texte.size()); }

inline std::string Lit(const std::string& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether a fixed-size text field holds its terminating zero.
inline bool TexteTermine(const char* champ, std::size_t taille) { return ::strnlen(champ, taille) < taille; }

// Whether every text of a preset record but its comment is one that the state-chunk
// restore accepts, so that a project holding the record restores as it was saved.
inline bool TextesAcceptes(const InfoPreset& r) {
    for (const char* champ :
         {r.nomPreset, r.nomBanque, r.nomAuteur, r.nomProjet, r.nomGenre, r.nomType, r.nomFeeling}) {
        if (qpresets::LongueurTexteStocke(champ, 64) < 0) return false;
    }
    return qpresets::LongueurTexteStocke(r.dateCreation, sizeof r.dateCreation) >= 0 &&
           qpresets::LongueurTexteStocke(r.dateModification, sizeof r.dateModification) >= 0;
}

}  // namespace fuzzsupport
