// Files that are not what they should be: for each file both effects read or write, a
// link (to a file in the user folder, to one outside it, to nothing), a pipe, a folder
// and a file larger than its kind may be in its place. Nothing waits, no link is written
// through or read through, the reader refuses, the writer replaces (a folder stays and
// the write fails; a bank is never written over a pipe), no temporary file stays, and the
// file works again once written. Then the safe reader itself: the bytes it reads, its
// bounds, and what it does with links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "presets/BanqueFichier.h"
#include "presets/ControlMidi.h"
#include "presets/FichierDefaut.h"
#include "presets/FichierOptions.h"
#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/NotificationModif.h"
#include "presets/PresetFolders.h"
#include "presets/SauvegardePreset.h"
#include "presets/TokenReader.h"
#include "tests/support/special_files.h"
#include "tests/support/test_host.h"

using namespace qpresets;
using namespace special_files;

namespace {

// The option floats, as an effect's chunk holds them.
struct Options {
    float gainOutOn, popUpActive, popUpSwitchActive, namePopUpActive, guiFollowPreset, outputFollowPreset, freqAsBpm,
        dualKnob, wheelIncrement, meterRefresh;
};
constexpr auto kLignesOptions = LignesOptions<Options>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});

bool VersionSeule(std::FILE* f, void*) { return EcritureLigneVersion(f); }

// One file the effects read and write, in the user folder: its reader (true when it took
// the file) and its writer (true when it reports the file written).
struct Genre {
    const char* nom;
    std::string fichier;
    RegleLecture regle;
    bool remplaceTube;      // a pipe there is replaced by the write
    bool videALecture;      // the reader clears what it cannot read (the notification file)
    std::string compagnon;  // a file the reader needs beside it, written first
    std::function<bool()> lit;
    std::function<bool()> ecrit;
};

class FichiersSpeciaux : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = racine.path() + "/User/";
        ASSERT_TRUE(quarvin_test::folderExists(racine.path()));
        std::snprintf(repertoires.utilisateur, sizeof repertoires.utilisateur, "%s", dossier.c_str());
    }
    void Vide() {
        std::filesystem::remove_all(dossier);
        std::filesystem::create_directories(dossier);
    }
    InfoPreset Record() const {
        InfoPreset r;
        InformationParDefaut(&r, 1000);
        std::strcpy(r.nomPreset, "Safe");
        return r;
    }
    std::vector<Genre> Genres() {
        const char* d = dossier.c_str();
        const std::string information = "!NOM_PRESET#Safe#\n";
        const std::string parametres = "!VERSION_PRESET#1.000000e+00#\n";
        return {
            {"options", "options", kLectureReglages, true, false, "",
             [this] { return LectureOptions(repertoires, options, kLignesOptions, [](const char* k) { return k; }); },
             [this] {
                 return EcritureFichierReglages(repertoires, kFichierOptions, [this](std::FILE* f) {
                     return EcritureLignesOptions(f, options, kLignesOptions);
                 });
             }},
            {"InitSettings", "InitSettings", kLectureReglages, true, false, "",
             [this] {
                 return LectureFichierDefaut(
                            repertoires, [] {}, [](std::FILE*) {}) == 1;
             },
             [this] {
                 return EcritureFichierDefaut(repertoires,
                                              [](std::FILE* f) { EcritureCleFloat(f, "VOLUME_GENERAL", 0.5); });
             }},
            {"ControlMIDI", "ControlMIDI", kLectureReglages, true, false, "",
             [this] { return LectureControlMidi(repertoires, controleurs.data(), 4); },
             [this] { return EcritureControlMidi(repertoires, controleurs.data(), 4); }},
            {"Modif", "Modif", kLectureModif, true, true, "", [d] { return GetFichierModif(d, 7) == 1; },
             [d] { return IndiqueModificationDisque(d, 5); }},
            {"a preset's information file", "preset1000.inf", kLecturePreset, true, false,
             "preset1000.prt\n" + parametres,
             [d] {
                 InfoPreset r;
                 return LectureInformationPreset(1, 1000, &r, d) == kPresetPresent &&
                        std::strcmp(r.nomPreset, "Safe") == 0;
             },
             [this, d] {
                 InfoPreset r = Record();
                 return EcriturePresetSure(&r, d, &VersionSeule, nullptr) == 0;
             }},
            {"a preset's parameter file", "preset1000.prt", kLecturePreset, true, false,
             "preset1000.inf\n" + information, [d] { return ExisteInformationPreset(1, 1000, d) == kPresetPresent; },
             [this, d] {
                 InfoPreset r = Record();
                 return EcriturePresetSure(&r, d, &VersionSeule, nullptr) == 0;
             }},
            {"a deleted preset's tombstone", "preset1000.inf", kLecturePreset, true, false,
             "preset1000.prt\n" + parametres, [d] { return NumeroLibreSurDisque(d, 1000); },
             [d] { return EffaceFichiersPreset(d, 1000); }},
            {"a bank file", "bank.brnd", kLectureBanque, false, false, "",
             [this] {
                 std::map<int, InfoPreset> image;
                 return ImportBanqueFichier((dossier + "bank.brnd").c_str(), "Tembrix", dossier.c_str(), image, [] {
                        }).resultat == ResultatImport::Importe;
             },
             [this] { return ExportBanqueFichier((dossier + "bank.brnd").c_str(), "Tembrix", "B", {}, repertoires); }},
        };
    }

    quarvin_test::TempFolder racine, ailleurs;
    std::string dossier;
    RepertoiresPresets repertoires{};
    Options options{};
    std::array<int, 4> controleurs{{7, -1, 12, -1}};
};

TEST_F(FichiersSpeciaux, NothingWaitsNothingGoesThroughALinkAndEveryFileWorksAgain) {
    for (const Genre& g : Genres()) {
        for (const Chose c : kChoses) {
            SCOPED_TRACE(std::string(g.nom) + ", " + Nom(c));
            Vide();
            const Cibles cibles(dossier, ailleurs.path());
            if (!g.compagnon.empty()) {
                const auto ligne = g.compagnon.find('\n');
                quarvin_test::writeFile(dossier + g.compagnon.substr(0, ligne), g.compagnon.substr(ligne + 1));
            }
            const std::string chemin = dossier + g.fichier;
            ASSERT_TRUE(Plante(c, chemin, g.regle.tailleMax, cibles));

            {
                const GardeAttente garde;
                EXPECT_FALSE(g.lit()) << "the reader took it";
                EXPECT_FALSE(garde.Sonne()) << "the reader waited";
            }
            if (g.videALecture && c != Chose::Dossier) {
                EXPECT_TRUE(Rien(chemin)) << "not cleared";
            } else {
                EXPECT_TRUE(Toujours(c, chemin));
            }
            EXPECT_TRUE(cibles.Intactes());

            const bool remplace = c != Chose::Dossier && (c != Chose::Tube || g.remplaceTube);
            {
                const GardeAttente garde;
                EXPECT_EQ(g.ecrit(), remplace);
                EXPECT_FALSE(garde.Sonne()) << "the writer waited";
            }
            EXPECT_TRUE(cibles.Intactes());
            EXPECT_TRUE(Temporaires(dossier).empty());
            if (remplace) {
                EXPECT_TRUE(Ordinaire(chemin));
                EXPECT_TRUE(g.lit()) << "the file written does not read";
            } else {
                EXPECT_TRUE(Toujours(c, chemin));
            }
        }
    }
}

// At construction an instance clears what a notification file left: a link goes (its
// file untouched), so does a pipe or a huge file; a folder stays.
TEST_F(FichiersSpeciaux, ALeftoverNotificationOfAnyKindIsCleared) {
    for (const Chose c : kChoses) {
        SCOPED_TRACE(Nom(c));
        Vide();
        const Cibles cibles(dossier, ailleurs.path());
        const std::string chemin = dossier + "Modif";
        ASSERT_TRUE(Plante(c, chemin, kLectureModif.tailleMax, cibles));
        {
            const GardeAttente garde;
            EffaceFichierModif(dossier.c_str());
            EXPECT_FALSE(garde.Sonne());
        }
        EXPECT_EQ(Rien(chemin), c != Chose::Dossier);
        EXPECT_TRUE(cibles.Intactes());
        EXPECT_TRUE(Temporaires(dossier).empty());
    }
}

// A bank is picked by the user in a dialog: one reached through a link is read (the
// user chose it), and an export over a link replaces the link, never the file behind it.
TEST_F(FichiersSpeciaux, BanksPickedThroughLinks) {
    Vide();
    const std::string vraie = ailleurs.path() + "/real.brnd";
    ASSERT_TRUE(ExportBanqueFichier(vraie.c_str(), "Tembrix", "B", {}, repertoires));
    const std::string octets = Lit(vraie);
    const std::string lien = dossier + "picked.brnd";
    ASSERT_EQ(::symlink(vraie.c_str(), lien.c_str()), 0);
    std::map<int, InfoPreset> image;
    EXPECT_EQ(ImportBanqueFichier(lien.c_str(), "Tembrix", dossier.c_str(), image, [] {}).resultat,
              ResultatImport::Importe);

    EXPECT_TRUE(ExportBanqueFichier(lien.c_str(), "Tembrix", "Other", {}, repertoires));
    EXPECT_TRUE(Ordinaire(lien));
    EXPECT_EQ(Lit(vraie), octets);
    EXPECT_EQ(Lit(lien), octets);  // the same header: no presets in either

    // A device is never written over, even when the process may.
    EXPECT_FALSE(ExportBanqueFichier("/dev/null", "Tembrix", "B", {}, repertoires));
    struct stat s {};
    ASSERT_EQ(::stat("/dev/null", &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode));
}

// ---------------------------------------------------------------------------------
// The safe reader.

std::string Flux(std::FILE* f) {
    std::string s;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) s.push_back(static_cast<char>(c));
    return s;
}

TEST_F(FichiersSpeciaux, TheReaderGivesEveryByteUpToItsBound) {
    Vide();
    const std::string chemin = dossier + "f";
    const std::string octets("a\0b#c\r\n!", 8);
    quarvin_test::writeFile(chemin, octets);
    FichierLu lu;
    ASSERT_TRUE(lu.Ouvre(chemin.c_str(), RegleLecture{8, false}));
    EXPECT_EQ(lu.Taille(), 8u);
    EXPECT_EQ(std::string(lu.Octets(), lu.Taille()), octets);
    EXPECT_EQ(Flux(lu.Fichier()), octets);
    std::rewind(lu.Fichier());
    EXPECT_EQ(Flux(lu.Fichier()), octets);
    EXPECT_FALSE(lu.Ouvre(chemin.c_str(), RegleLecture{7, false}));
    EXPECT_EQ(lu.Fichier(), nullptr);
    EXPECT_TRUE(FichierLisible(chemin.c_str(), RegleLecture{8, false}));
    EXPECT_FALSE(FichierLisible(chemin.c_str(), RegleLecture{7, false}));

    // Empty, missing, no path.
    quarvin_test::writeFile(chemin, "");
    ASSERT_TRUE(lu.Ouvre(chemin.c_str(), kLecturePreset));
    EXPECT_EQ(Flux(lu.Fichier()), "");
    EXPECT_FALSE(lu.Ouvre((dossier + "missing").c_str(), kLecturePreset));
    EXPECT_FALSE(lu.Ouvre("", kLecturePreset));
    EXPECT_FALSE(lu.Ouvre(nullptr, kLecturePreset));
    EXPECT_TRUE(RienAuChemin((dossier + "missing").c_str()));
    EXPECT_TRUE(RienAuChemin((dossier + "f/under").c_str()));
    EXPECT_FALSE(RienAuChemin(chemin.c_str()));
}

TEST_F(FichiersSpeciaux, OnlyABanksRuleFollowsALink) {
    Vide();
    const Cibles cibles(dossier, ailleurs.path());
    for (const Chose c : {Chose::LienDedans, Chose::LienDehors}) {
        SCOPED_TRACE(Nom(c));
        const std::string lien = dossier + "lien";
        std::remove(lien.c_str());
        ASSERT_TRUE(Plante(c, lien, 0, cibles));
        FichierLu lu;
        for (const RegleLecture& r : {kLecturePreset, kLectureReglages, kLectureModif}) {
            EXPECT_FALSE(lu.Ouvre(lien.c_str(), r));
        }
        ASSERT_TRUE(lu.Ouvre(lien.c_str(), kLectureBanque));
        EXPECT_EQ(std::string(lu.Octets(), lu.Taille()), Lit(cibles.Pour(c)));
    }
    // A folder the path goes through may be a link (a user folder kept elsewhere).
    const std::string vrai = ailleurs.path() + "/kept";
    std::filesystem::create_directories(vrai);
    quarvin_test::writeFile(vrai + "/options", "!GAIN_OUT_ON#1#\n");
    ASSERT_EQ(::symlink(vrai.c_str(), (dossier + "via").c_str()), 0);
    FichierLu lu;
    ASSERT_TRUE(lu.Ouvre((dossier + "via/options").c_str(), kLectureReglages));
    EXPECT_EQ(Flux(lu.Fichier()), "!GAIN_OUT_ON#1#\n");
    EXPECT_TRUE(EcritureTexteSure((dossier + "via/options").c_str(), "!GAIN_OUT_ON#0#\n"));
    EXPECT_EQ(Lit(vrai + "/options"), "!GAIN_OUT_ON#0#\n");
    EXPECT_TRUE(Temporaires(vrai).empty());
}

}  // namespace
