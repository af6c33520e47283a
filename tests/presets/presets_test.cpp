// The preset manager's folders, file names and scans.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/sys/folders.h"
#include "presets/PresetFolders.h"
#include "tests/support/test_host.h"

using namespace qpresets;
using namespace quarvin_test;

namespace {

// Tembrix's two kinds of partial presets, each in its subfolder.
const char* const kSousRepertoires[] = {"Sequencer", "Vosk"};

TEST(PresetFolders, BuiltFromTheTwoRoots) {
    TempFolder prefs, support;
    setEnvironment("manual", prefs.path(), support.path());
    RepertoiresPresets r;
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r, kSousRepertoires, 2));
    EXPECT_EQ(std::string(r.utilisateur), prefs.path() + "/Quarvin/Tembrix/User/");
    EXPECT_EQ(std::string(r.utilisateurGenre[0]), prefs.path() + "/Quarvin/Tembrix/User/Sequencer/");
    EXPECT_EQ(std::string(r.utilisateurGenre[1]), prefs.path() + "/Quarvin/Tembrix/User/Vosk/");
    EXPECT_EQ(std::string(r.usine), support.path() + "/Quarvin/Tembrix/");
    EXPECT_EQ(std::string(r.usineGenre[0]), support.path() + "/Quarvin/Tembrix/Sequencer/");
    EXPECT_EQ(std::string(r.usineGenre[1]), support.path() + "/Quarvin/Tembrix/Vosk/");
    EXPECT_STREQ(RepertoireDuPreset(r, 999), r.usine);
    EXPECT_STREQ(RepertoireDuPreset(r, 1000), r.utilisateur);
    EXPECT_TRUE(CreeRepertoiresUtilisateur(r));
    EXPECT_TRUE(folderExists(r.utilisateurGenre[1]));
    // The factory folder is installed content: never created by an instance.
    EXPECT_FALSE(folderExists(r.usine));
}

// The factory folder: the data folder's copy when there is one, else the one beside the
// module (here the test program); a support folder named outright is taken as it stands.
TEST(PresetFolders, FactoryFolderIsTheDataCopyElseTheBundles) {
    TempFolder prefs, home, support;
    setEnvironment("manual", prefs.path(), support.path());
    const char* homeAvant = std::getenv("HOME");
    const std::string savedHome = homeAvant ? homeAvant : "";
    unsetenv("QUARVIN_SUPPORT_DIR");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", home.path().c_str(), 1);
    char module[kTailleChemin];
    ASSERT_TRUE(qsys::moduleFolder(module, sizeof module));
    RepertoiresPresets r;
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r, kSousRepertoires, 2));
    EXPECT_EQ(std::string(r.usine), std::string(module) + "/Presets/");
    EXPECT_EQ(std::string(r.usineGenre[1]), std::string(module) + "/Presets/Vosk/");
    EXPECT_EQ(std::string(r.utilisateur), prefs.path() + "/Quarvin/Tembrix/User/");

    const std::string donnees = home.path() + "/.local/share/Quarvin/Tembrix/";
    ASSERT_TRUE(qsys::createFolders(donnees.c_str()));
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r, kSousRepertoires, 2));
    EXPECT_EQ(std::string(r.usine), donnees);
    EXPECT_EQ(std::string(r.usineGenre[0]), donnees + "Sequencer/");
    // Another product has no data folder yet: its bundle's.
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Dovrena", &r));
    EXPECT_EQ(std::string(r.usine), std::string(module) + "/Presets/");

    // Named outright, even without the product's folder in it.
    setenv("QUARVIN_SUPPORT_DIR", support.path().c_str(), 1);
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Dovrena", &r));
    EXPECT_EQ(std::string(r.usine), support.path() + "/Quarvin/Dovrena/");
    if (savedHome.empty()) {
        unsetenv("HOME");
    } else {
        setenv("HOME", savedHome.c_str(), 1);
    }
}

// An effect without partial presets has no subfolder to build or create; more kinds than
// the folders hold is refused with every path empty.
TEST(PresetFolders, KindsOfPartialPresetsAreOptional) {
    TempFolder prefs, support;
    setEnvironment("manual", prefs.path(), support.path());
    RepertoiresPresets r;
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Dovrena", &r));
    EXPECT_EQ(r.nombreGenres, 0);
    EXPECT_EQ(std::string(r.utilisateur), prefs.path() + "/Quarvin/Dovrena/User/");
    EXPECT_EQ(r.utilisateurGenre[0][0], 0);
    EXPECT_EQ(r.usineGenre[0][0], 0);
    EXPECT_TRUE(CreeRepertoiresUtilisateur(r));
    EXPECT_TRUE(folderExists(r.utilisateur));
    for (const char* sub : kSousRepertoires) EXPECT_FALSE(folderExists(r.utilisateur + std::string(sub))) << sub;

    const char* const trop[] = {"A", "B", "C"};
    EXPECT_FALSE(ConstruitRepertoires("Quarvin", "Dovrena", &r, trop, 3));
    EXPECT_EQ(r.utilisateur[0], 0);
    EXPECT_EQ(r.usine[0], 0);
    EXPECT_EQ(r.nombreGenres, 0);
}

TEST(PresetFolders, TooLongMeansNoPath) {
    TempFolder prefs, support;
    // The root fits, the product folder under it does not.
    const std::string deep = prefs.path() + "/" + std::string(kTailleChemin - 15 - prefs.path().size(), 'p');
    setEnvironment("manual", deep, support.path());
    RepertoiresPresets r;
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r, kSousRepertoires, 2));
    EXPECT_EQ(r.utilisateur[0], 0);
    EXPECT_EQ(r.utilisateurGenre[0][0], 0);
    EXPECT_EQ(r.utilisateurGenre[1][0], 0);
    EXPECT_NE(r.usine[0], 0);
    EXPECT_FALSE(CreeRepertoiresUtilisateur(r));
    char name[64] = "x";
    EXPECT_FALSE(NomFichierPreset(name, sizeof name, r.utilisateur, 1000, "inf"));
    EXPECT_STREQ(name, "");
}

TEST(PresetFolders, FileNames) {
    char name[64];
    ASSERT_TRUE(NomFichierPreset(name, sizeof name, "/f/", 7, "inf"));
    EXPECT_STREQ(name, "/f/preset0007.inf");
    ASSERT_TRUE(NomFichierPreset(name, sizeof name, "/f/", 1003, "prt"));
    EXPECT_STREQ(name, "/f/preset1003.prt");
    char tiny[10];
    EXPECT_FALSE(NomFichierPreset(tiny, sizeof tiny, "/f/", 7, "inf"));
    EXPECT_STREQ(tiny, "");
}

TEST(PresetFolders, ScanStopsAfterThreeMissingInARow) {
    TempFolder folder;
    RepertoiresPresets r{};
    std::snprintf(r.usine, sizeof r.usine, "%s/", folder.path().c_str());
    const std::string dir = r.usine;
    for (int n : {0, 1, 3, 6, 11}) {
        char name[32];
        std::snprintf(name, sizeof name, "preset%.4d", n);
        writeFile(dir + name + ".inf", "!NOM_PRESET#x#\n");
        writeFile(dir + name + ".prt", "!VERSION_PRESET#1.000000e+00#\n");
    }
    // A parameter file alone is no preset.
    writeFile(dir + "preset0002.prt", "!VERSION_PRESET#1.000000e+00#\n");
    std::map<int, InfoPreset> image;
    EXPECT_EQ(ScanPresets(r, &image), 4);
    std::vector<int> found;
    for (const auto& entry : image) found.push_back(entry.first);
    EXPECT_EQ(found, (std::vector<int>{0, 1, 3, 6}));
    // Without folders nothing is found, and the image is emptied.
    RepertoiresPresets none{};
    EXPECT_EQ(ScanPresets(none, &image), 0);
    EXPECT_TRUE(image.empty());
}

}  // namespace
