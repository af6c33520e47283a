// An editor's adapter tried on real effects, for either plug-in. Jumeaux: two instances
// of an effect, each over its own preference folder and the built factory presets; each
// step is played once through the adapter on the first and once on the second directly,
// and both must then be alike: what the adapter reads of the first against the second's
// own answers (the test's survey), their states as the host saves them (but the words each
// instance holds of its own) and their user folders' files. A step marked as changing must
// change what is compared, so that a step forwarded to nothing shows.
//
// VerifieFichiersReglages: the options file written, read and written again through the
// adapter, and the default-settings file read and written through it while the options file
// stays as it was (same bytes, same file: the effects replace a file by renaming a new one
// over it, so a rewrite changes it).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

namespace quarvin_test {

template <class Effet>
struct Instance {
    explicit Instance(const char* product) : product_(product) {
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<Effet>(hostCallback);
    }
    std::string User() const { return prefs.path() + "/Quarvin/" + product_ + "/User/"; }
    // The state the host saves, through the dispatcher.
    std::string Etat() {
        vst2::AEffect* record = fx->getAeffect();
        void* data = nullptr;
        const auto n = record->dispatcher(record, vst2::effGetChunk, 0, 0, &data, 0);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(n)) : std::string();
    }
    // The user folder's files (the change notification left out).
    std::set<std::string> Fichiers() const {
        std::set<std::string> noms;
        for (const auto& e : std::filesystem::recursive_directory_iterator(User())) {
            if (e.is_regular_file() && e.path().filename() != "Modif") {
                noms.insert(std::filesystem::relative(e.path(), User()).string());
            }
        }
        return noms;
    }
    TempFolder prefs;
    std::string product_;
    std::unique_ptr<Effet> fx;
};

// The 32-bit words where two saved states differ.
inline std::set<size_t> MotsDifferents(const std::string& a, const std::string& b) {
    std::set<size_t> mots;
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
        if (a[k] != b[k]) mots.insert(k / 4);
    }
    if (a.size() != b.size()) mots.insert(std::max(a.size(), b.size()) / 4);
    return mots;
}

// One step: `faire(t)` for the adapter or the effect's interface.
template <class Etape>
struct Pas {
    const char* nom;
    bool change;
    Etape faire;
};
template <class Etape>
Pas(const char*, bool, Etape) -> Pas<Etape>;

// The steps both plug-ins' adapters have: comments, which wait in the information dialog's
// fields until the preset is saved, and a parameter value as text.
inline auto PasCommuns() {
    return std::make_tuple(Pas{"comments", false,
                               [](auto& t) {
                                   char texte[500] = "Comments typed in the information dialog";
                                   t.ChangeCommentaires(texte);
                               }},
                           Pas{"save the preset as new", true, [](auto& t) { t.NouveauPreset(0); }},
                           Pas{"a value as text", false, [](auto& t) {
                                   char texte[16] = "0.5";
                                   t.setParameterAutomatedTexte(3, texte);
                               }});
}

// Plays the steps of `pas` (a tuple of Pas) through `adaptateur` on a.fx and directly on
// `jumeau` (b.fx as the adapter knows it); releve(t) is the survey of what t answers.
template <class Adaptateur, class Fonctions, class Effet, class Releve, class... Etapes>
void JoueJumeaux(Adaptateur& adaptateur, Fonctions& jumeau, Instance<Effet>& a, Instance<Effet>& b, Releve releve,
                 const std::tuple<Pas<Etapes>...>& pas) {
    std::string avant = releve(jumeau), etatAvant = b.Etat();
    EXPECT_EQ(releve(adaptateur), avant);
    // What is each instance's own in the state (its number in the zones' program names),
    // before any step.
    const std::set<size_t> propres = MotsDifferents(a.Etat(), etatAvant);
    ASSERT_LE(propres.size(), 8u);
    auto joue = [&](const auto& un) {
        SCOPED_TRACE(un.nom);
        un.faire(adaptateur);
        un.faire(jumeau);
        const std::string apres = releve(jumeau), etat = b.Etat();
        EXPECT_EQ(releve(adaptateur), apres);
        EXPECT_EQ(MotsDifferents(a.Etat(), etat), propres);
        EXPECT_EQ(a.Fichiers(), b.Fichiers());
        if (un.change) {
            EXPECT_TRUE(apres != avant || etat != etatAvant) << "the step changed nothing";
        }
        avant = apres;
        etatAvant = etat;
    };
    std::apply([&](const auto&... p) { (joue(p), ...); }, pas);
}

inline std::string LitFichier(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// `user` is the effect's user folder (with its final '/'); `index` a parameter whose default
// the default-settings file holds.
template <class Adaptateur>
void VerifieFichiersReglages(Adaptateur& a, const std::string& user, int index) {
    const std::string options = user + "options", defaut = user + "InitSettings";

    // Options: written, changed on disk, read, written again as read.
    std::remove(options.c_str());
    a.EcritureOptions();
    std::string texte = LitFichier(options);
    const std::string avant = "!POP_UP_ACTIVE#1#", apres = "!POP_UP_ACTIVE#0#";
    const auto ou = texte.find(avant);
    ASSERT_NE(ou, std::string::npos) << texte;
    texte.replace(ou, avant.size(), apres);
    writeFile(options, texte);
    a.LectureOptions();
    std::remove(options.c_str());
    a.EcritureOptions();
    ASSERT_EQ(LitFichier(options), texte);
    const ino_t inode = Inode(options);

    // Default settings: with no file nothing is read; a file holding 0.375 for the index,
    // put back after the table was set to 0.5, is read through the adapter, then written
    // through it as it was.
    a.SetValeurDefaut(index, 0.375f);
    const std::string fichier = LitFichier(defaut);
    ASSERT_FALSE(fichier.empty());
    std::remove(defaut.c_str());
    EXPECT_EQ(a.LectureFichierDefaut(), 0);
    a.SetValeurDefaut(index, 0.5f);
    ASSERT_EQ(a.GetValeurDefaut(index), 0.5f);
    writeFile(defaut, fichier);
    EXPECT_EQ(a.LectureFichierDefaut(), 1);
    EXPECT_EQ(a.GetValeurDefaut(index), 0.375f);
    std::remove(defaut.c_str());
    a.EcritureFichierDefaut();
    EXPECT_EQ(LitFichier(defaut), fichier);

    EXPECT_EQ(Inode(options), inode);
    EXPECT_EQ(LitFichier(options), texte);
}

}  // namespace quarvin_test
