// The preset manager's folders, file names and scans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tembrix/presets/PresetFolders.h"
#include "tests/Tembrix/test_host.h"

using namespace qpresets;
using namespace tembrix_test;

namespace {

// The user folders sit under the preferences root and the factory folders under the support root,
// each ending in a slash; preset 999 still resolves to the factory folder and 1000 to the user
// one.
TEST(PresetFolders, BuiltFromTheTwoRoots) {
    TempFolder prefs, support;
    setEnvironment("manual", prefs.path(), support.path());
    RepertoiresPresets r;
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r));
    EXPECT_EQ(std::string(r.utilisateur), prefs.path() + "/Quarvin/Tembrix/User/");
    EXPECT_EQ(std::string(r.utilisateurSequencer), prefs.path() + "/Quarvin/Tembrix/User/Sequencer/");
    EXPECT_EQ(std::string(r.utilisateurMidi), prefs.path() + "/Quarvin/Tembrix/User/Vosk/");
    EXPECT_EQ(std::string(r.usine), support.path() + "/Quarvin/Tembrix/");
    EXPECT_EQ(std::string(r.usineSequencer), support.path() + "/Quarvin/Tembrix/Sequencer/");
    EXPECT_EQ(std::string(r.usineMidi), support.path() + "/Quarvin/Tembrix/Vosk/");
    EXPECT_STREQ(RepertoireDuPreset(r, 999), r.usine);
    EXPECT_STREQ(RepertoireDuPreset(r, 1000), r.utilisateur);
    // Success is checked on the deepest user folder, the one under User.
    EXPECT_TRUE(CreeRepertoiresUtilisateur(r));
    EXPECT_TRUE(folderExists(r.utilisateurMidi));
    // The factory folder is installed content: never created by an instance.
    EXPECT_FALSE(folderExists(r.usine));
}

TEST(PresetFolders, TooLongMeansNoPath) {
    TempFolder prefs, support;
    // The root fits, the product folder under it does not.
    const std::string deep = prefs.path() + "/" + std::string(185 - prefs.path().size(), 'p');
    setEnvironment("manual", deep, support.path());
    RepertoiresPresets r;
    // Building still succeeds: each path that does not fit is left empty, while the factory paths
    // under the short support root are kept.
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r));
    EXPECT_EQ(r.utilisateur[0], 0);
    EXPECT_EQ(r.utilisateurSequencer[0], 0);
    EXPECT_EQ(r.utilisateurMidi[0], 0);
    EXPECT_NE(r.usine[0], 0);
    EXPECT_FALSE(CreeRepertoiresUtilisateur(r));
    // The buffer starts non-empty, so the check below shows that a failed build clears it.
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
    // "/f/preset0007.inf" needs 17 characters plus the terminator, so 10 bytes fail and leave the
    // buffer empty.
    char tiny[10];
    EXPECT_FALSE(NomFichierPreset(tiny, sizeof tiny, "/f/", 7, "inf"));
    EXPECT_STREQ(tiny, "");
}

TEST(PresetFolders, ScanStopsAfterThreeMissingInARow) {
    TempFolder folder;
    const std::string dir = folder.path() + "/";
    // From 0 the scan finds 0, 1, 3 and 6, with gaps of one and two; the three misses at 7, 8 and
    // 9 end it before 11.
    for (int n : {0, 1, 3, 6, 11}) {
        char name[32];
        std::snprintf(name, sizeof name, "preset%.4d.inf", n);
        writeFile(dir + name, "!NOM_PRESET#x#\n");
    }
    // A parameter file alone is no preset.
    writeFile(dir + "preset0002.prt", "!VERSION_PRESET#1.000000e+00#\n");
    std::vector<int> found;
    auto collect = [](int n, void* user) { static_cast<std::vector<int>*>(user)->push_back(n); };
    EXPECT_EQ(ScanPresets(dir.c_str(), 0, 1000, collect, &found), 4);
    EXPECT_EQ(found, (std::vector<int>{0, 1, 3, 6}));
    found.clear();
    // With an upper bound of 4 the scan ends early and finds only 0, 1 and 3.
    EXPECT_EQ(ScanPresets(dir.c_str(), 0, 4, collect, &found), 3);
    EXPECT_EQ(ScanPresets("", 0, 1000, collect, &found), 0);
    // A null callback is passed here because the range from 1000 holds no preset file in this
    // folder.
    EXPECT_EQ(ScanPresets(dir.c_str(), 1000, 2000, nullptr, nullptr), 0);
}

}  // namespace
