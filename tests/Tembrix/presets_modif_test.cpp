// The change notification between instances: the "Modif" file byte for byte through a
// change's life, files that another process is still writing, the leftover cleared at
// construction, and two instances in one process where one saves and the other notices
// on its tenth idle tick and rescans.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Tembrix/Tembrix.h"
#include "presets/InformationPreset.h"
#include "presets/NotificationModif.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;
using qpresets::GetFichierModif;
using qpresets::IndiqueModificationDisque;

namespace {

class Modif : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path() + "/";
        path = dir + "Modif";
    }
    TempFolder folder;
    std::string dir, path;
};

TEST_F(Modif, AChangeFromAnnouncementToRemoval) {
    const int a = 7, b = 262143;
    ASSERT_TRUE(IndiqueModificationDisque(dir.c_str(), a));
    EXPECT_EQ(ReadAll(path), "!NUM_INSTANCE_MOD#000007#\n");
    EXPECT_EQ(GetFichierModif(dir.c_str(), a), 0);  // its own change: listed, no rescan
    EXPECT_EQ(ReadAll(path), "!NUM_INSTANCE_MOD#000007#\n!NUM_INSTANCE#000007#\n");
    EXPECT_EQ(GetFichierModif(dir.c_str(), b), 1);  // another's: listed, rescan
    EXPECT_EQ(ReadAll(path), "!NUM_INSTANCE_MOD#000007#\n!NUM_INSTANCE#000007#\n!NUM_INSTANCE#262143#\n");
    EXPECT_EQ(GetFichierModif(dir.c_str(), a), 0);  // already listed: clears the file
    EXPECT_FALSE(fileExists(path));
    EXPECT_EQ(GetFichierModif(dir.c_str(), b), 0);  // nothing left to notice
}

TEST_F(Modif, ASecondChangeStartsOver) {
    ASSERT_TRUE(IndiqueModificationDisque(dir.c_str(), 1));
    EXPECT_EQ(GetFichierModif(dir.c_str(), 2), 1);
    ASSERT_TRUE(IndiqueModificationDisque(dir.c_str(), 2));
    EXPECT_EQ(ReadAll(path), "!NUM_INSTANCE_MOD#000002#\n");
    EXPECT_EQ(GetFichierModif(dir.c_str(), 1), 1);
    EXPECT_EQ(GetFichierModif(dir.c_str(), 2), 0);
    EXPECT_EQ(ReadAll(path), "!NUM_INSTANCE_MOD#000002#\n!NUM_INSTANCE#000001#\n!NUM_INSTANCE#000002#\n");
}

TEST_F(Modif, NumbersMatchAsIntegers) {
    writeFile(path, "!NUM_INSTANCE_MOD#42#\n!NUM_INSTANCE#0000042#\n");
    EXPECT_EQ(GetFichierModif(dir.c_str(), 42), 0);  // listed already: cleared
    EXPECT_FALSE(fileExists(path));
    ASSERT_TRUE(IndiqueModificationDisque(dir.c_str(), 42));
    EXPECT_EQ(ReadAll(path), "!NUM_INSTANCE_MOD#000042#\n");
}

TEST_F(Modif, RemovedMarkerIsDeleted) {
    writeFile(path, "!removed#");
    EXPECT_EQ(GetFichierModif(dir.c_str(), 3), 0);
    EXPECT_FALSE(fileExists(path));
}

// A file another process is writing: nothing in it counts before its number is
// complete, and such a file is neither answered nor cleared.
TEST_F(Modif, PartialFilesAreReadWithoutHarm) {
    const struct {
        const char* bytes;
        int instance;
        int result;
        bool untouched;
    } cases[] = {
        {"", 5, 0, true},
        {"!NUM_INSTANCE_MO", 5, 0, true},
        {"!NUM_INSTANCE_MOD#0000", 0, 0, true},  // "0000" is not yet a number: not instance 0's change
        {"!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#00000", 0, 1, false},  // 0 not yet listed
        {"!NUM_INSTANCE_MOD#000001#\n!NUM_INSTANCE#0000", 0, 1, false},
        {"!remo", 5, 0, true},
        {"!NUM_INSTANCE_MOD#12x4#\n", 12, 0, true},  // no number at all
    };
    for (const auto& c : cases) {
        const std::string bytes = c.bytes;
        writeFile(path, bytes);
        EXPECT_EQ(GetFichierModif(dir.c_str(), c.instance), c.result) << c.bytes;
        if (c.untouched) {
            EXPECT_EQ(ReadAll(path), bytes) << c.bytes;
        } else {
            char line[32];
            std::snprintf(line, sizeof line, "!NUM_INSTANCE#%.6d#\n", c.instance);
            EXPECT_EQ(ReadAll(path), bytes + line) << c.bytes;
        }
    }
    // A zero byte ends the reading.
    static const char kZero[] = "!NUM_INSTANCE_MOD#000001#\n\0!NUM_INSTANCE#000005#\n";
    writeFile(path, std::string(kZero, sizeof kZero - 1));
    EXPECT_EQ(GetFichierModif(dir.c_str(), 5), 1);
}

TEST_F(Modif, FailuresAreQuiet) {
    EXPECT_FALSE(IndiqueModificationDisque("", 1));
    EXPECT_FALSE(IndiqueModificationDisque(nullptr, 1));
    EXPECT_EQ(GetFichierModif("", 1), 0);
    EXPECT_FALSE(IndiqueModificationDisque((dir + "missing/").c_str(), 1));
    // A disk that is full: nothing written, and the file there is kept whole.
    writeFile(path, "!removed#");
    {
        const FileSizeLimit plein(4);
        ASSERT_TRUE(plein.active());
        EXPECT_FALSE(IndiqueModificationDisque(dir.c_str(), 1));
    }
    EXPECT_EQ(ReadAll(path), "!removed#");
}

class Sonde : public CTembrix {
public:
    using CTembrix::browserPosition;
    using CTembrix::CTembrix;
    using CTembrix::idleTickCount;
    using CTembrix::imageDisquePresets;
    using CTembrix::numInstance;
};

class TwoInstances : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        // One factory preset: ours.
        const std::string resources = std::string(TEMBRIX_SOURCE_DIR) + "/resources/presets/Tembrix/";
        for (const char* ext : {".inf", ".prt"}) {
            writeFile(support.path() + "/Quarvin/Tembrix/preset0000" + ext, ReadAll(resources + "preset0000" + ext));
        }
        setEnvironment("manual", prefs.path(), support.path());
        userDir = prefs.path() + "/Quarvin/Tembrix/User/";
    }
    TempFolder prefs, support;
    std::string userDir;
};

TEST_F(TwoInstances, LeftoverFileIsClearedAtConstruction) {
    writeFile(userDir + "Modif", "!NUM_INSTANCE_MOD#000001#\n");
    Sonde fx(hostCallback);
    EXPECT_FALSE(fileExists(userDir + "Modif"));
}

TEST_F(TwoInstances, OneSavesTheOtherNoticesOnItsTenthTickAndRescans) {
    auto a = std::make_unique<Sonde>(hostCallback);
    auto b = std::make_unique<Sonde>(hostCallback);
    // The protocol needs two numbers; a rare equal draw is drawn again.
    while (b->numInstance == a->numInstance) b = std::make_unique<Sonde>(hostCallback);
    ASSERT_EQ(b->imageDisquePresets.size(), 1u);

    // A saves a new user preset as a save does: information file (which announces the
    // change) and parameter file.
    InfoPreset r;
    qpresets::InformationParDefaut(&r, a->RechercheNumeroLibre());
    std::strcpy(r.nomPreset, "Saved by A");
    ASSERT_EQ(r.numero, 1001);
    writeFile(userDir + "preset1001.prt", "!VERSION_PRESET#1.000000e+00#\n");
    ASSERT_EQ(a->EcritureInformationPreset(&r, -1), 0);

    for (int tick = 1; tick <= 9; ++tick) {
        b->IdleFunctionNonGUI();
        EXPECT_EQ(b->imageDisquePresets.count(1001), 0u) << tick;
    }
    b->IdleFunctionNonGUI();
    ASSERT_EQ(b->imageDisquePresets.count(1001), 1u);
    EXPECT_STREQ(b->imageDisquePresets.at(1001).nomPreset, "Saved by A");
    // In the browser too.
    b->MiseAJourIndexCourant(1001);
    EXPECT_EQ(b->SelectionPreset(b->browserPosition[0], b->browserPosition[1], b->browserPosition[2]), 1001);

    // A's own check lists it without a rescan; its next one clears the file.
    for (int tick = 1; tick <= 10; ++tick) a->IdleFunctionNonGUI();
    EXPECT_EQ(a->imageDisquePresets.count(1001), 0u);
    EXPECT_TRUE(fileExists(userDir + "Modif"));
    for (int tick = 1; tick <= 10; ++tick) a->IdleFunctionNonGUI();
    EXPECT_FALSE(fileExists(userDir + "Modif"));
}

}  // namespace
