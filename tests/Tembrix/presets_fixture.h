// Small helpers of the preset manager's tests: whole files, a folder's files, preset file
// names, presets installed as our writer writes them, the browser's group tree as one
// line, and a file-size limit that makes writes fail.
#pragma once

#include <dirent.h>
#include <sys/resource.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/sys/text.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/PresetBrowser.h"
#include "tests/support/test_host.h"

namespace presets_test {

// The longest folder path (its '/' included) in which a user preset's files, four digits,
// and the first temporary name a save gives them (it holds this process's number) fit the
// system's longest path.
inline std::size_t DossierPresetLePlusLong() {
    char suffixe[64];
    if (!qpresets::NomTemporaire(suffixe, sizeof suffixe, "", 0)) return 0;
    return qpresets::kTailleCheminFichier - 1 - std::strlen("preset1000.inf") - std::strlen(suffixe);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Files = std::map<std::string, std::string>;

// Every file of a folder with its bytes, but the change notification's (sub-folders are
// left out).
inline Files Snapshot(const std::string& dir) {
    Files files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == "Modif" || quarvin_test::folderExists(dir + name)) continue;
            files[name] = ReadAll(dir + name);
        }
        closedir(d);
    }
    return files;
}

// While it lives, the process may not write past limit bytes of any file: such a write
// fails (SIGXFSZ is ignored meanwhile) and whatever writes the file sees a failure, the
// way a full disk shows. The previous limit and handler come back with its end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = limit;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (handler_ == SIG_ERR) return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*handler_)(int) = SIG_ERR;
    bool active_ = false;
};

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
    quarvin_test::writeFile(folder + PresetName(record.numero, "inf"), Contents(f));
    std::fclose(f);
    quarvin_test::writeFile(folder + PresetName(record.numero, "prt"), parameters);
}

// The texts of a fixture preset.
struct TextesPreset {
    int number;
    const char *name, *bank, *author, *project, *genre, *type, *feeling;
    const char* creation = "01/02/2025";
    const char* modification = "03/04/2025";
};

// Its record: the default record with these texts; a factory preset below 1000.
inline InfoPreset RecordOf(const TextesPreset& t) {
    InfoPreset r;
    qpresets::InformationParDefaut(&r, t.number);
    qsys::copyText(r.nomPreset, t.name);
    qsys::copyText(r.nomBanque, t.bank);
    qsys::copyText(r.nomAuteur, t.author);
    qsys::copyText(r.nomProjet, t.project);
    qsys::copyText(r.nomGenre, t.genre);
    qsys::copyText(r.nomType, t.type);
    qsys::copyText(r.nomFeeling, t.feeling);
    qsys::copyText(r.dateCreation, t.creation);
    qsys::copyText(r.dateModification, t.modification);
    r.usine = t.number < 1000;
    return r;
}

// The preset installed where an effect over these folders looks for its number: the
// factory folder below 1000, the user folder from 1000.
inline void InstallFixturePreset(const std::string& preferences, const std::string& support, const TextesPreset& t) {
    InstallPreset(t.number < 1000 ? support + "/Quarvin/Tembrix/" : preferences + "/Quarvin/Tembrix/User/",
                  RecordOf(t));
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
