// Preset numbers: the free user and factory numbers (from the numbers known and the files
// on disk), renaming a delivered ".init" file, moving a preset to another number, the
// user folders created level by level, and the scan's rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "presets/FichierSur.h"
#include "presets/InformationPreset.h"
#include "presets/PresetFolders.h"
#include "presets/SauvegardePreset.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace qpresets;
using namespace presets_test;
using namespace quarvin_test;

namespace {

std::map<int, InfoPreset> Image(const std::vector<int>& numbers) {
    std::map<int, InfoPreset> image;
    for (int n : numbers) {
        InfoPreset r;
        InformationParDefaut(&r, n);
        r.usine = n < kPremierPresetUtilisateur;
        image[n] = r;
    }
    return image;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
}

class Folder : public ::testing::Test {
protected:
    void SetUp() override { dir = folder.path() + "/"; }
    std::string file(int n, const char* ext) const { return dir + PresetName(n, ext); }
    void preset(int n, const std::string& info = "!NOM_PRESET#P#\n", const char* ext = "inf") {
        writeFile(file(n, ext), info);
        writeFile(file(n, "prt"), "!VERSION_PRESET#1.000000e+00#\n");
    }
    TempFolder folder;
    std::string dir;
};

TEST(FreeNumbers, UserNumberFillsAGapFromItsTop) {
    const struct {
        std::vector<int> image;
        int expected;
    } cases[] = {
        {{}, 1000},
        {{0, 1, 2, 3, 4, 5, 1000, 1001, 1002}, 1003},
        {{1000, 1001, 1004}, 1003},
        {{3, 1005}, 1004},
        {{0, 1, 2}, 1001},  // factory presets only
        {{1000}, 1001},
        {{1001, 1002}, 1003},  // 1000 is no number above 1000: never a gap's top
        {{1000, 1001, 1002, 1003, 1010}, 1009},
        {{1000, 1002, 1003, 1010}, 1001},  // the first number above 1000 follows nothing
    };
    for (const auto& c : cases) {
        std::string label;
        for (int n : c.image) label += std::to_string(n) + " ";
        EXPECT_EQ(RechercheNumeroLibre(Image(c.image), nullptr), c.expected) << label;
        EXPECT_EQ(RechercheNumeroLibre(Image(c.image), ""), c.expected) << label;
    }
}

// Deleting leaves the tombstone the scans and the free-number search read as deleted.
TEST_F(Folder, DeletedPresetLeavesATombstoneAndNoParameterFile) {
    preset(1004);
    EXPECT_TRUE(EffaceFichiersPreset(dir.c_str(), 1004));
    EXPECT_EQ(ReadAll(file(1004, "inf")), "!removed#");
    EXPECT_FALSE(fileExists(file(1004, "prt")));
    EXPECT_TRUE(NumeroLibreSurDisque(dir.c_str(), 1004));
    EXPECT_FALSE(EffaceFichiersPreset("", 1004));
    EXPECT_FALSE(EffaceFichiersPreset((dir + "missing/").c_str(), 1004));
}

TEST(FreeNumbers, FactoryNumberIsOneAboveTheHighest) {
    EXPECT_EQ(RechercheNumeroFactoryLibre(Image(Range(0, 7)), nullptr), 8);
    EXPECT_EQ(RechercheNumeroFactoryLibre(Image({2, 5, 1000, 1003}), nullptr), 6);  // gaps are not reused
    EXPECT_EQ(RechercheNumeroFactoryLibre(Image({1000, 1001}), nullptr), 0);
    EXPECT_EQ(RechercheNumeroFactoryLibre(Image({}), nullptr), 0);
    EXPECT_EQ(RechercheNumeroFactoryLibre(Image({999}), nullptr), -1);  // no factory number left
}

// A number is free on disk only when its information file is absent or exactly the
// tombstone: a file that the scan did not list (invalid, or added since) is never taken
// over.
TEST_F(Folder, NumbersTakenOnDiskAreSkipped) {
    preset(1000, "!Bob's#\n");                  // fails the name check: not listed, not free either
    writeFile(file(1001, "inf"), "!removed#");  // a tombstone: free
    EXPECT_FALSE(NumeroLibreSurDisque(dir.c_str(), 1000));
    EXPECT_TRUE(NumeroLibreSurDisque(dir.c_str(), 1001));
    EXPECT_TRUE(NumeroLibreSurDisque(dir.c_str(), 1002));
    writeFile(file(1003, "inf"), "!removed#\n");  // not exactly the tombstone
    EXPECT_FALSE(NumeroLibreSurDisque(dir.c_str(), 1003));
    EXPECT_FALSE(NumeroLibreSurDisque("", 1002));

    EXPECT_EQ(RechercheNumeroLibre(Image({}), dir.c_str()), 1001);
    // With 1005 known the rule gives 1004, then 1003 (taken), then 1002.
    EXPECT_EQ(RechercheNumeroLibre(Image({1005}), dir.c_str()), 1004);
    writeFile(file(1004, "inf"), "!NOM_PRESET#Other#\n");
    EXPECT_EQ(RechercheNumeroLibre(Image({1005}), dir.c_str()), 1002);
    writeFile(file(1002, "inf"), "!NOM_PRESET#Other#\n");
    EXPECT_EQ(RechercheNumeroLibre(Image({1005}), dir.c_str()), 1001);  // the tombstone's number

    EXPECT_EQ(RechercheNumeroFactoryLibre(Image({0, 1}), dir.c_str()), 2);
    preset(2, "!NOM_PRESET#Hidden#\n");
    preset(3, "!removed#");
    EXPECT_EQ(RechercheNumeroFactoryLibre(Image({0, 1}), dir.c_str()), 3);
}

// A number taken on disk fills its place: the search gives what applying the rule again
// after each number found taken gives, over many mixes of known numbers and files on disk
// (a preset the image does not hold, a file that fails the name check, a tombstone, which
// is free).
TEST_F(Folder, NumbersTakenOnDiskFillTheirPlacesAsTheRuleAppliedAgain) {
    // The rule as written, over a set of taken numbers.
    const auto regle = [](const std::set<int>& pris) {
        if (pris.empty()) return kPremierPresetUtilisateur;
        bool premier = true;
        int precedent = 0;
        for (int a : pris) {
            if (a <= kPremierPresetUtilisateur) continue;
            if ((premier || a != precedent + 1) && a - 1 > kPremierPresetUtilisateur) return a - 1;
            premier = false;
            precedent = a;
        }
        return std::max(*pris.rbegin() + 1, kPremierPresetUtilisateur + 1);
    };
    std::mt19937 alea(20250101);
    const auto tire = [&alea](int de, int a, int pourcent) {
        std::vector<int> v;
        for (int n = de; n <= a; ++n)
            if (static_cast<int>(alea() % 100) < pourcent) v.push_back(n);
        return v;
    };
    for (int essai = 0; essai < 150; ++essai) {
        const std::string sous = dir + std::to_string(essai) + "/";
        const std::vector<int> connus = tire(995, 1020, 30);
        std::set<int> surDisque;
        for (int n : tire(1000, 1024, 45)) {
            switch (alea() % 3) {
                case 0:
                    writeFile(sous + PresetName(n, "inf"), "!NOM_PRESET#P#\n");
                    writeFile(sous + PresetName(n, "prt"), "!VERSION_PRESET#1.000000e+00#\n");
                    surDisque.insert(n);
                    break;
                case 1:
                    writeFile(sous + PresetName(n, "inf"), "!Bob's#\n");
                    surDisque.insert(n);
                    break;
                default:
                    writeFile(sous + PresetName(n, "inf"), "!removed#");
                    break;
            }
        }
        std::set<int> pris(connus.begin(), connus.end());
        int attendu = regle(pris);
        while (surDisque.contains(attendu) && !pris.contains(attendu)) {
            pris.insert(attendu);
            attendu = regle(pris);
        }
        std::string label;
        for (int n : connus) label += std::to_string(n) + " ";
        label += "| on disk:";
        for (int n : surDisque) label += " " + std::to_string(n);
        EXPECT_EQ(RechercheNumeroLibre(Image(connus), sous.c_str()), attendu) << label;
    }
}

// A user folder so deep that its preset files, or their temporary names, pass the system's
// longest path: the search says so at once, whatever the numbers known; where they just fit
// it gives the rule's number, and the preset's files can be written there.
TEST(FreeNumbers, AFolderTooDeepForItsPresetFilesSaysSoAtOnce) {
    TempFolder base;
    const std::size_t limite = DossierPresetLePlusLong();
    ASSERT_GT(limite, base.path().size() + 1);
    const struct {
        std::size_t longueur;  // of the folder's path, with its '/'
        std::vector<int> image;
        int attendu;
    } cases[] = {
        {limite, {}, 1000},
        {limite, {0, 1000, 1001, 1005}, 1004},
        {limite + 1, {}, kNumeroCheminTropLong},
        {limite + 1, {0, 1000, 1001, 1005}, kNumeroCheminTropLong},
        {limite + 1, Range(1000, 1300), kNumeroCheminTropLong},
        {kTailleCheminFichier - 1 - 14, {1000}, kNumeroCheminTropLong},  // "preset1001.inf" just fits, not its
                                                                         // temporary name
        {kTailleCheminFichier - 1 - 13, {1000}, kNumeroCheminTropLong},  // "preset1001.inf" does not fit
        {kTailleCheminFichier - 1, {}, kNumeroCheminTropLong},           // the folder fills the longest path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longueur);
        const std::string dossier = folderOfLength(base.path(), c.longueur - 1) + "/";
        ASSERT_EQ(dossier.size(), c.longueur);
        const int n = RechercheNumeroLibre(Image(c.image), dossier.c_str());
        EXPECT_EQ(n, c.attendu);
        EXPECT_EQ(NomsFichiersPresetPossibles(dossier.c_str(), 1000), c.longueur <= limite);
        if (n < 0) continue;
        InfoPreset r;
        InformationParDefaut(&r, n);
        EXPECT_EQ(EcriturePresetSure(&r, dossier.c_str(), nullptr, nullptr), 0);
        EXPECT_TRUE(fileExists(dossier + PresetName(n, "inf")));
        // Five digits make a longer name.
        EXPECT_TRUE(NomsFichiersPresetPossibles(dossier.c_str(), 9999));
        EXPECT_FALSE(NomsFichiersPresetPossibles(dossier.c_str(), 10000));
    }
}

// Importing presets into an installation without any: each new preset gets its own number.
TEST_F(Folder, SuccessiveNewPresetsNeverShareANumber) {
    std::map<int, InfoPreset> image;
    std::vector<int> given;
    for (int i = 0; i < 4; ++i) {
        const int n = RechercheNumeroLibre(image, dir.c_str());
        given.push_back(n);
        preset(n);
        // Added to the image without a scan (as a save or an import does) or not at all:
        // the files on disk keep the number taken either way.
        if (i % 2 == 0) image[n] = InfoPreset{};
    }
    EXPECT_EQ(given, (std::vector<int>{1000, 1001, 1002, 1003}));
}

TEST_F(Folder, RenameAndChangeNumber) {
    preset(5, "!NOM_PRESET#Delivered#\n", "init");
    EXPECT_EQ(RenameInformationPreset(5, dir.c_str()), 0);
    EXPECT_TRUE(fileExists(file(5, "inf")));
    EXPECT_FALSE(fileExists(file(5, "init")));
    EXPECT_NE(RenameInformationPreset(5, dir.c_str()), 0);  // nothing left to rename
    EXPECT_NE(RenameInformationPreset(5, ""), 0);

    preset(1010, "!NOM_PRESET#Moved#\n");
    writeFile(file(7, "inf"), "!removed#");  // a tombstone is replaced
    ASSERT_EQ(ChangeNumFichierPreset(1010, 7, dir.c_str()), 0);
    EXPECT_EQ(ReadAll(file(7, "inf")), "!NOM_PRESET#Moved#\n");
    EXPECT_TRUE(fileExists(file(7, "prt")));
    EXPECT_FALSE(fileExists(file(1010, "inf")));
    EXPECT_FALSE(fileExists(file(1010, "prt")));

    // Onto a preset that is there: refused, nothing moves.
    preset(1011, "!NOM_PRESET#Stays#\n");
    EXPECT_NE(ChangeNumFichierPreset(1011, 5, dir.c_str()), 0);
    EXPECT_EQ(ReadAll(file(1011, "inf")), "!NOM_PRESET#Stays#\n");
    EXPECT_EQ(ReadAll(file(5, "inf")), "!NOM_PRESET#Delivered#\n");
    // A parameter file that cannot follow takes its information file back.
    writeFile(file(1012, "inf"), "!NOM_PRESET#Half#\n");
    EXPECT_NE(ChangeNumFichierPreset(1012, 8, dir.c_str()), 0);
    EXPECT_TRUE(fileExists(file(1012, "inf")));
    EXPECT_FALSE(fileExists(file(8, "inf")));
}

TEST(UserFolders, CreatedLevelByLevelLeavingWhatExists) {
    TempFolder prefs, support;
    // "Quarvin/Tembrix" exists with a file of the user's in it; the rest does not.
    writeFile(prefs.path() + "/Quarvin/Tembrix/keep.txt", "mine");
    chmod((prefs.path() + "/Quarvin").c_str(), 0750);
    setEnvironment("manual", prefs.path(), support.path());
    RepertoiresPresets r;
    const char* const sousRepertoires[] = {"Sequencer", "Vosk"};
    ASSERT_TRUE(ConstruitRepertoires("Quarvin", "Tembrix", &r, sousRepertoires, 2));
    EXPECT_TRUE(CreeRepertoiresUtilisateur(r));
    for (const char* sub : {"/Quarvin/Tembrix/User", "/Quarvin/Tembrix/User/Sequencer", "/Quarvin/Tembrix/User/Vosk"}) {
        EXPECT_TRUE(folderExists(prefs.path() + sub)) << sub;
    }
    EXPECT_EQ(ReadAll(prefs.path() + "/Quarvin/Tembrix/keep.txt"), "mine");
    struct stat info;
    ASSERT_EQ(stat((prefs.path() + "/Quarvin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    // A second time changes nothing.
    EXPECT_TRUE(CreeRepertoiresUtilisateur(r));
    EXPECT_EQ(ReadAll(prefs.path() + "/Quarvin/Tembrix/keep.txt"), "mine");
}

// The scan's rules, on a folder pair of the test's own.
class Scan : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(r.usine, sizeof r.usine, "%s/", factory.path().c_str());
        std::snprintf(r.utilisateur, sizeof r.utilisateur, "%s/", user.path().c_str());
    }
    std::string file(int n, const char* ext) const {
        return std::string(RepertoireDuPreset(r, n)) + PresetName(n, ext);
    }
    void preset(int n, const char* ext = "inf") {
        writeFile(file(n, ext), "!NOM_PRESET#P" + std::to_string(n) + "#\n");
        writeFile(file(n, "prt"), "!VERSION_PRESET#1.000000e+00#\n");
    }
    std::vector<int> scan(TestExistence test = nullptr) {
        image.clear();
        ScanPresets(r, &image, test);
        std::vector<int> found;
        for (const auto& [n, info] : image) {
            EXPECT_EQ(info.numero, n);
            EXPECT_EQ("P" + std::to_string(n), info.nomPreset);
            found.push_back(n);
        }
        return found;
    }
    TempFolder factory, user;
    RepertoiresPresets r{};
    std::map<int, InfoPreset> image;
};

TEST_F(Scan, OneMissingNumberIsToleratedThreeEndAFolder) {
    for (int n : {0, 1, 2, 4, 1000, 1001}) preset(n);
    EXPECT_EQ(scan(), (std::vector<int>{0, 1, 2, 4, 1000, 1001}));
}

TEST_F(Scan, ThreeMissingEndTheFactoryPhase) {
    for (int n : {0, 4, 1000}) preset(n);
    EXPECT_EQ(scan(), (std::vector<int>{0, 1000}));
}

TEST_F(Scan, TombstonesCountAsTaken) {
    for (int n : {1000, 1001, 1005}) preset(n);
    EXPECT_EQ(scan(), (std::vector<int>{1000, 1001}));
    for (int n : {1002, 1003, 1004}) {
        writeFile(file(n, "inf"), "!removed#");
        writeFile(file(n, "prt"), "");
    }
    EXPECT_EQ(scan(), (std::vector<int>{1000, 1001, 1005}));
}

TEST_F(Scan, InvalidFilesAreNotListedAndEndNothing) {
    for (int n : {0, 2}) preset(n);
    writeFile(file(1, "inf"), "!removed#");
    writeFile(file(1, "prt"), "");
    for (int n : {1000, 1002}) preset(n);
    writeFile(file(1001, "inf"), "!NOM.PRESET#x#\n");
    writeFile(file(1001, "prt"), "");
    EXPECT_EQ(scan(), (std::vector<int>{0, 2, 1000, 1002}));
}

TEST_F(Scan, DeliveredInitFilesAreRenamed) {
    preset(0);
    preset(1, "init");
    preset(1000, "init");
    EXPECT_EQ(scan(), (std::vector<int>{0, 1, 1000}));
    EXPECT_TRUE(fileExists(file(1, "inf")));
    EXPECT_FALSE(fileExists(file(1, "init")));
    EXPECT_TRUE(fileExists(file(1000, "inf")));
}

// A delivered file that cannot take its ".inf" name (here a folder holds that name) is
// read where it is.
TEST_F(Scan, InitFileThatCannotBeRenamedIsReadInPlace) {
    preset(0);
    preset(1, "init");
    writeFile(file(1, "inf") + "/inside", "x");
    const TestExistence infMissing = [](int kind, int n, const char* folder) {
        return kind ? (n == 1 ? kPresetManquant : ExisteInformationPreset(1, n, folder))
                    : ExisteInformationPreset(0, n, folder);
    };
    EXPECT_EQ(scan(infMissing), (std::vector<int>{0, 1}));
    EXPECT_TRUE(fileExists(file(1, "init")));
}

// A preset that vanishes between the existence test and the read is not listed, and the
// preset read before it is not listed a second time under its number.
TEST_F(Scan, AFailedReadListsNothing) {
    preset(0);
    preset(2);
    const TestExistence claimsOne = [](int kind, int n, const char* folder) {
        return n == 1 && kind ? kPresetPresent : ExisteInformationPreset(kind, n, folder);
    };
    EXPECT_EQ(scan(claimsOne), (std::vector<int>{0, 2}));
}

TEST_F(Scan, NothingAtAll) {
    EXPECT_TRUE(scan().empty());
    RepertoiresPresets none{};
    EXPECT_EQ(ScanPresets(none, &image), 0);
}

}  // namespace
