// The preset manager inside the effect: construction with our factory folder, the scan
// of fixture folders into the exact disk image and group tree, loading a preset with all
// that it sets, parameter files byte for byte and round trip (in any locale), new
// numbers, range-checked selections and folders that are unknown.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/NotificationModif.h"
#include "presets/TokenReader.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/Tembrix/recording_editor.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;

namespace {

// An editor object that records the skin changes the effect asks for.
class RecordingEdit : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    using CEditeurSansFenetre::CEditeurSansFenetre;
    std::vector<std::pair<int, int>> kinds;
    void ChangementTypeComposant(int tag, int kind) override { kinds.emplace_back(tag, kind); }
};

class Sonde : public EffetEnregistre<RecordingEdit> {
public:
    using EffetEnregistre<RecordingEdit>::EffetEnregistre;
    using CTembrix::browserPosition;
    using CTembrix::defaultZone;
    using CTembrix::effectReady;
    using CTembrix::fadeActive;
    using CTembrix::imageDisquePresets;
    using CTembrix::navigateur;
    using CTembrix::nombrePresets;
    using CTembrix::numInstance;
    using CTembrix::presetInfoEditFields;
    using CTembrix::programmeEnCours;
    using CTembrix::reprogrammingActive;
    using CTembrix::reprogramPending;
    int program() const { return curProgram; }
    void setProgramRaw(int p) { curProgram = p; }

private:
};

struct Meta {
    const char* name;
    const char* bank = "Bank";
    const char* type = "-Init-";
    const char* author = "Quarvin";
};

class EffectPresets : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        factoryDir = support.path() + "/Quarvin/Tembrix/";
        userDir = prefs.path() + "/Quarvin/Tembrix/User/";
    }
    std::string file(int n, const char* ext) const { return (n < 1000 ? factoryDir : userDir) + PresetName(n, ext); }
    // A preset as our writer writes it, with a parameter file of the given lines.
    void preset(int n, const Meta& m, const std::string& parameters = "!VERSION_PRESET#1.000000e+00#\n",
                const char* ext = "inf") {
        InfoPreset r;
        qpresets::InformationParDefaut(&r, n);
        std::strcpy(r.nomPreset, m.name);
        std::strcpy(r.nomBanque, m.bank);
        std::strcpy(r.nomType, m.type);
        std::strcpy(r.nomAuteur, m.author);
        std::strcpy(r.commentaires, "Line one\r\nLine two");
        r.usine = n < 1000;
        std::FILE* f = std::tmpfile();
        qpresets::EcritureInformation(f, r);
        writeFile(file(n, ext), Contents(f));
        std::fclose(f);
        writeFile(file(n, "prt"), parameters);
    }
    std::unique_ptr<Sonde> make(const std::string& supportFolder = "") {
        setEnvironment("manual", prefs.path(), supportFolder.empty() ? support.path() : supportFolder);
        return std::make_unique<Sonde>(hostCallback);
    }
    static std::vector<int> Numbers(const Sonde& fx) {
        std::vector<int> v;
        for (const auto& [n, info] : fx.imageDisquePresets) v.push_back(n);
        return v;
    }
    static std::string Tree(const Sonde& fx) { return presets_test::Tree(fx.navigateur); }
    // Our factory presets in the support folder: how many.
    int InstalleUsine() {
        const std::string resources = std::string(TEMBRIX_SOURCE_DIR) + "/resources/presets/Tembrix/";
        int count = 0;
        for (; fileExists(resources + PresetName(count, "inf")); ++count) {
            for (const char* ext : {"inf", "prt"})
                writeFile(file(count, ext), ReadAll(resources + PresetName(count, ext)));
        }
        return count;
    }
    TempFolder prefs, support;
    std::string factoryDir, userDir;
};

TEST_F(EffectPresets, ConstructionLoadsFactoryPresetZero) {
    const std::string built = builtSupportFolder();
    const std::string factory = built + "/Quarvin/Tembrix/";
    InfoPreset expected;
    ASSERT_EQ(qpresets::LectureInformationPreset(1, 0, &expected, factory.c_str()), qpresets::kPresetPresent);
    auto fx = make(built);
    EXPECT_EQ(fx->effectReady.load(), 1);
    EXPECT_GE(fx->nombrePresets, 1);
    for (const ParamProgramme_1_0* zone : {&fx->Chunk()->zoneA, &fx->Chunk()->zoneB}) {
        EXPECT_STREQ(zone->info.nomPreset, expected.nomPreset);
        EXPECT_STREQ(zone->info.nomBanque, expected.nomBanque);
        EXPECT_EQ(zone->info.usine, 1);
        EXPECT_EQ(zone->info.numero, 0);
    }
    ChampsInfoPreset fields{};
    qpresets::RemplitChampsEdition(&fields, expected);
    EXPECT_EQ(std::memcmp(&fx->presetInfoEditFields, &fields, sizeof fields), 0);
    EXPECT_EQ(fx->SelectionPreset(fx->browserPosition[0], fx->browserPosition[1], fx->browserPosition[2]), 0);
}

TEST_F(EffectPresets, ScanGivesTheExactDiskImageAndTree) {
    preset(0, {"Init", "Factory", "Pad"});
    preset(1, {"Wide", "Factory", "Pad"});
    preset(2, {"Gate", "Factory", "Rhythm"});
    preset(4, {"Slow", "Factory", "Pad"});  // one missing number (3) is tolerated
    preset(1000, {"Mine", "User", "Rhythm"});
    preset(1001, {"Also", "User", "Bass"});
    writeFile(file(1002, "inf"), "!removed#");
    writeFile(file(1002, "prt"), "");
    writeFile(file(1003, "inf"), "!NOM.PRESET#x#\n");
    writeFile(file(1003, "prt"), "");
    preset(1004, {"Delivered", "User", "Bass"}, "!VERSION_PRESET#1.000000e+00#\n", "init");
    preset(1008, {"Beyond", "User", "Bass"});  // after three missing numbers
    auto fx = make();
    EXPECT_EQ(Numbers(*fx), (std::vector<int>{0, 1, 2, 4, 1000, 1001, 1004}));
    EXPECT_EQ(fx->nombrePresets, 7);
    EXPECT_TRUE(fileExists(file(1004, "inf")));
    // Both levels by type: groups and subgroups alike, names in byte order inside.
    EXPECT_EQ(Tree(*fx), "Bass{Bass[1001 1004 ]}Pad{Pad[0 4 1 ]}Rhythm{Rhythm[2 1000 ]}");
    EXPECT_EQ(fx->navigateur.nombreGroupes, 3);
    EXPECT_EQ(fx->SelectionPreset(0, 1, 2), 1);
    // Preset 0 is the loaded one: group Pad, its only subgroup, first position.
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({0, 1, 0}));

    // Bank groups, factory presets hidden.
    fx->navigateur.modeGroupe = qpresets::kChampBanque;
    fx->navigateur.choixUsine = 0;
    fx->InitVecteurPresetTries();
    EXPECT_EQ(Tree(*fx), "User{Bass[1001 1004 ]Rhythm[1000 ]}");
    fx->MiseAJourIndexCourant(1000);
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({1, 0, 0}));
    fx->MiseAJourIndexCourant(0);  // hidden: not in the tree
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({0, 0, 0}));
    fx->MiseAJourIndexCourant(-1);
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(fx->BanqueExiste("Factory"), 1);
}

// Only factory presets, and they are hidden: nothing to select, and the zone still holds
// the preset it played (hidden is not gone), which is found again once shown.
TEST_F(EffectPresets, HidingEveryPresetEmptiesTheSelection) {
    preset(0, {"Init", "Factory", "Pad"});
    auto fx = make();
    const std::string tree = Tree(*fx);
    fx->navigateur.choixUsine = 0;
    fx->InitVecteurPresetTries();
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({-1, -1, -1}));
    EXPECT_EQ(fx->navigateur.nombreGroupes, 0);
    EXPECT_EQ(Tree(*fx), tree);
    EXPECT_EQ(fx->ZoneActive().info.numero, 0);
    EXPECT_STREQ(fx->ZoneActive().info.nomPreset, "Init");
    EXPECT_EQ(fx->ZoneActive().info.usine, 1);
    EXPECT_EQ(fx->SelectionPreset(0, 0, 0), -1);
    fx->MiseAJourIndexCourant(0);  // nothing shown: still no place
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({-1, -1, -1}));
    fx->navigateur.choixUsine = 1;
    fx->InitVecteurPresetTries();
    fx->MiseAJourIndexCourant(0);
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({0, 0, 0}));
}

TEST_F(EffectPresets, NoPresetAtAll) {
    auto fx = make();
    EXPECT_EQ(fx->effectReady.load(), 0);
    EXPECT_EQ(fx->nombrePresets, 0);
    EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), std::vector<int>({-1, -1, -1}));
    EXPECT_EQ(fx->SelectionPreset(0, 0, 0), -1);
    fx->MiseAJourIndexCourant(-1);
    EXPECT_EQ(fx->browserPosition[0], -1);
    EXPECT_EQ(fx->RechercheNumeroLibre(), 1000);
    EXPECT_EQ(fx->RechercheNumeroFactoryLibre(), 0);
}

// A rescan that finds nothing leaves nothing of the earlier tree to select.
TEST_F(EffectPresets, RescanToNothingForgetsTheTree) {
    preset(1000, {"Mine"});
    auto fx = make();
    ASSERT_EQ(fx->SelectionPreset(0, 0, 0), 1000);
    writeFile(file(1000, "inf"), "!removed#");
    fx->InitImageDisquePresets();
    EXPECT_EQ(fx->nombrePresets, 0);
    EXPECT_EQ(fx->SelectionPreset(0, 0, 0), -1);
    EXPECT_TRUE(fx->navigateur.groupes.empty());
    EXPECT_EQ(fx->browserPosition[1], -1);
}

TEST_F(EffectPresets, LoadingAPresetSetsEverything) {
    preset(0, {"Init", "Factory"});
    preset(1000, {"Only version", "Mine", "Pad"});
    preset(1001, {"Some keys", "Mine", "Pad"},
           "!VERSION_PRESET#1.000000e+00#\n!FILTER_CUTOFF#2.500000e-01#\n!NO_SUCH_KEY#1#\n");
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    ParamProgramme_1_0& zone = fx->ZoneActive();

    // Keys the file does not name take their defaults: the zone is reset first.
    zone.mots[3] = 0.123f;
    zone.modifiedMark = zone.modifiedMarkShown = 1;
    fx->reprogramPending = 0;
    fx->reprogrammingActive = 0;
    fx->programmeEnCours = 0;
    const int updates = hostLog().updateDisplay;
    ASSERT_EQ(fx->LecturePreset(1001), 0);
    EXPECT_FLOAT_EQ(zone.mots[3], 0.25f);
    EXPECT_EQ(zone.mots[0], fx->defaultZone.mots[0]);
    EXPECT_STREQ(zone.info.nomPreset, "Some keys");
    EXPECT_EQ(zone.info.numero, 1001);
    EXPECT_EQ(zone.info.usine, 0);
    EXPECT_STREQ(fx->presetInfoEditFields.nom, "Some keys");
    EXPECT_STREQ(fx->presetInfoEditFields.banque, "Mine");
    EXPECT_STREQ(fx->presetInfoEditFields.type, "Pad");
    EXPECT_STREQ(fx->presetInfoEditFields.commentaire, "Line one\r\nLine two");
    EXPECT_STREQ(fx->presetInfoEditFields.lignesCommentaire[1], "Line two");
    EXPECT_EQ(fx->reprogrammingActive, 1);  // busy until the idle tick reprograms
    EXPECT_EQ(fx->reprogramPending.load(), 1);
    EXPECT_EQ(fx->programmeEnCours, 1);
    EXPECT_EQ(fx->program(), 0);
    EXPECT_EQ(fx->fadeActive.load(), 1);
    EXPECT_EQ(zone.modifiedMark, 0);
    EXPECT_EQ(zone.modifiedMarkShown, 0);
    EXPECT_EQ(hostLog().updateDisplay, updates + 1);
    EXPECT_EQ(ed->kinds, (std::vector<std::pair<int, int>>{{454, 0}}));

    ASSERT_EQ(fx->LecturePreset(1000), 0);
    EXPECT_EQ(std::memcmp(zone.mots + 3, fx->defaultZone.mots + 3, 16 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(zone.mots + 23, fx->defaultZone.mots + 23, 83 * sizeof(float)), 0);
    EXPECT_STREQ(zone.info.nomPreset, "Only version");
    ASSERT_EQ(fx->LecturePreset(0), 0);
    EXPECT_EQ(ed->kinds.back(), std::make_pair(454, 1));
}

TEST_F(EffectPresets, AFailedLoadChangesNothing) {
    preset(0, {"Init", "Factory"});
    preset(1000, {"No parameters"});
    std::remove(file(1000, "prt").c_str());
    preset(1001, {"Deleted"});
    writeFile(file(1001, "inf"), "!removed#");
    auto fx = make();
    RecordingEdit* ed = fx->recording();
    const ParamProgramme_1_0 before = fx->ZoneActive();
    const ChampsInfoPreset fields = fx->presetInfoEditFields;
    fx->reprogrammingActive = 0;
    const int updates = hostLog().updateDisplay;
    for (int n : {1000, 1001, 1002, 5, -1, -1000, 2147483647}) {
        EXPECT_EQ(fx->LecturePreset(n), 1) << n;
        EXPECT_EQ(std::memcmp(&fx->ZoneActive(), &before, sizeof before), 0) << n;
        EXPECT_EQ(std::memcmp(&fx->presetInfoEditFields, &fields, sizeof fields), 0) << n;
        EXPECT_EQ(fx->reprogrammingActive, 0);
    }
    EXPECT_TRUE(ed->kinds.empty());
    EXPECT_EQ(hostLog().updateDisplay, updates);
}

// Browser positions from outside (a MIDI program change, a menu) are checked: a position
// without a preset loads nothing and adds nothing to the tree.
TEST_F(EffectPresets, SelectionsOutsideTheTreeLoadNothing) {
    preset(0, {"Init", "Factory"});
    preset(1000, {"Mine"});
    auto fx = make();
    const std::string tree = Tree(*fx);
    const ParamProgramme_1_0 before = fx->ZoneActive();
    const std::vector<int> position(fx->browserPosition, fx->browserPosition + 3);
    for (const auto& [s, g, p] : std::vector<std::tuple<int, int, int>>{
             {0, 0, 2}, {1, 0, 0}, {0, 5, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1 << 30}}) {
        EXPECT_EQ(fx->SelectionPreset(s, g, p), -1);
        fx->ChangeGroupePreset(s, g, p);
        EXPECT_EQ(std::memcmp(&fx->ZoneActive(), &before, sizeof before), 0);
        EXPECT_EQ(std::vector<int>(fx->browserPosition, fx->browserPosition + 3), position);
    }
    EXPECT_EQ(Tree(*fx), tree);
    fx->ChangeGroupePreset(0, 0, 1);
    EXPECT_EQ(fx->ZoneActive().info.numero, 1000);
}

// Our factory presets are what our writer writes for what the effect loads from them.
TEST_F(EffectPresets, FactoryPresetsAreOursByteForByte) {
    const int count = InstalleUsine();
    ASSERT_GE(count, 1);
    auto fx = make();
    ASSERT_EQ(fx->nombrePresets, count);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(fx->LecturePreset(n), 0) << n;
        EXPECT_EQ(fx->ZoneActive().info.usine, 1);
        EXPECT_EQ(qpresets::NomPresetValide(fx->ZoneActive().info.nomPreset, 64), 1) << n;
        std::FILE* f = std::tmpfile();
        qpresets::EcritureCleFloat(f, "VERSION_PRESET", 1.0);
        fx->EcritureParametres(&fx->ZoneActive(), f);
        const std::string written = Contents(f);
        std::fclose(f);
        const std::string ours = ReadAll(file(n, "prt"));
        EXPECT_EQ(written, ours) << n;
        EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 371) << n;
    }
}

// A preset chosen in the editor is loaded whole at once: a host that saves the state right
// after it, with no tick between, gets a block that restores and saves back the same bytes.
// Every factory preset, and a user's preset of another version whose switched-off locator
// has its ends crossed.
TEST_F(EffectPresets, ALoadedPresetsStateSavesBackTheSameBytesWithNoTick) {
    const int count = InstalleUsine();
    ASSERT_GE(count, 10);
    preset(1000, {"Crossed"},
           "!VERSION_PRESET#1.000000e+00#\n!VELMAR1_LOCATOR1_ON#7.500000e-01#\n!VELMAR1_LOCATOR1_OFF#2.500000e-01#\n");
    auto fx = make();
    std::vector<int> numbers(static_cast<std::size_t>(count));
    std::iota(numbers.begin(), numbers.end(), 0);
    numbers.push_back(1000);
    for (const int n : numbers) {
        SCOPED_TRACE(n);
        std::lock_guard<qsys::UiLock> lock(fx->uiLock());
        ASSERT_EQ(fx->LecturePreset(n), 0);
        void* data = nullptr;
        ASSERT_EQ(fx->getChunk(&data), static_cast<int>(sizeof(ZoneChunk_1_0)));
        std::vector<unsigned char> saved(static_cast<unsigned char*>(data),
                                         static_cast<unsigned char*>(data) + sizeof(ZoneChunk_1_0));
        ASSERT_EQ(fx->setChunk(saved.data(), static_cast<int>(saved.size())), 0);
        ASSERT_EQ(fx->getChunk(&data), static_cast<int>(sizeof(ZoneChunk_1_0)));
        std::string differ;
        for (std::size_t at = 0; at < saved.size(); at += 4)
            if (std::memcmp(saved.data() + at, static_cast<unsigned char*>(data) + at, 4) != 0)
                differ += " " + std::to_string(at);
        EXPECT_EQ(differ, "");
    }
}

class ParameterRoundTrip : public EffectPresets, public ::testing::WithParamInterface<const char*> {};

TEST_P(ParameterRoundTrip, EveryKeyedWordComesBack) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (*GetParam() && !std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
    preset(0, {"Init", "Factory"});
    auto fx = make();
    ParamProgramme_1_0& zone = fx->ZoneActive();
    std::mt19937 random(7);
    // Within every word's bounds (the load holds a file's values to them).
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<std::pair<int, float>> stored;
    for (int index = 1; index <= tembrixcles::kDernierIndexEcrit; ++index) {
        const int word = tembrixcles::MotDeCle(index);
        if (word < 0) continue;
        EcritMot(zone, word, value(random));
    }
    // A locator switched off whose ends cross is the whole mask once loaded: its ends are
    // drawn apart.
    for (MaskBlock& b : zone.masques) {
        for (int j = 0; j < 16; ++j) {
            if (b.locatorActive[j] < 0.5f && b.locatorOn[j] >= b.locatorOff[j])
                std::swap(b.locatorOn[j], b.locatorOff[j]);
        }
    }
    for (int index = 1; index <= tembrixcles::kDernierIndexEcrit; ++index) {
        const int word = tembrixcles::MotDeCle(index);
        if (word >= 0) stored.emplace_back(word, LitMot(zone, word));
    }
    std::FILE* f = std::tmpfile();
    qpresets::EcritureCleFloat(f, "VERSION_PRESET", 1.0);
    fx->EcritureParametres(&zone, f);
    preset(1000, {"Round"}, Contents(f));
    std::fclose(f);
    for (const auto& [word, v] : stored) EcritMot(zone, word, 0.0f);
    ASSERT_EQ(fx->LecturePreset(1000), 0);
    for (const auto& [word, v] : stored) {
        // "%e" keeps seven significant digits.
        EXPECT_NEAR(LitMot(zone, word), v, 1e-6f * std::fabs(v) + 1e-12f) << word;
    }
    if (*GetParam()) {
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam());
    }
    std::setlocale(LC_ALL, before.c_str());
}

INSTANTIATE_TEST_SUITE_P(Locales, ParameterRoundTrip, ::testing::Values("", "de_DE.UTF-8"),
                         [](const auto& info) { return *info.param ? std::string("de_DE") : std::string("C"); });

// New presets of an import into an installation without presets each get a number of
// their own, although the scan's count stays 0.
TEST_F(EffectPresets, ImportIntoAnEmptyInstallationNumbersEachPreset) {
    auto fx = make();
    ASSERT_EQ(fx->nombrePresets, 0);
    std::vector<int> numbers;
    for (int i = 0; i < 3; ++i) {
        InfoPreset r;
        qpresets::InformationParDefaut(&r, fx->RechercheNumeroLibre());
        std::snprintf(r.nomPreset, sizeof r.nomPreset, "Imported %d", i);
        ASSERT_EQ(fx->EcritureInformationPreset(&r, -1), 0);
        writeFile(file(r.numero, "prt"), "!VERSION_PRESET#1.000000e+00#\n");
        fx->imageDisquePresets[r.numero] = r;
        numbers.push_back(r.numero);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1000, 1001, 1002}));
    EXPECT_EQ(fx->nombrePresets, 0);
    fx->InitVecteurPresetTries();
    EXPECT_EQ(fx->SelectionPreset(0, 0, 2), 1002);
    // Each write was announced.
    char line[64];
    std::snprintf(line, sizeof line, "!NUM_INSTANCE_MOD#%.6d#\n", fx->NumeroInstance());
    EXPECT_EQ(ReadAll(userDir + "Modif"), line);
}

TEST_F(EffectPresets, InformationWritesGoToTheFolderOfTheirNumber) {
    preset(0, {"Init", "Factory"});
    auto fx = make();
    InfoPreset r;
    qpresets::InformationParDefaut(&r, 1003);
    ASSERT_EQ(fx->EcritureInformationPreset(&r, -1), 0);
    const std::string user = ReadAll(file(1003, "inf"));
    EXPECT_NE(user.find("!USINE#00#\n!NUMERO_PRESET#1003#\n"), std::string::npos);
    EXPECT_EQ(std::count(user.begin(), user.end(), '\n'), 12);
    ASSERT_EQ(fx->EcritureInformationPreset(&r, 7), 0);
    EXPECT_TRUE(fileExists(factoryDir + "preset1003.inf"));

    // No folder to write into: a failure, and nothing announced.
    std::remove((userDir + "Modif").c_str());
    TempFolder empty;
    auto bare = make(empty.path() + "/none");
    ASSERT_EQ(bare->EcritureInformationPreset(&r, 7), 1);
    EXPECT_FALSE(fileExists(userDir + "Modif"));
    EXPECT_EQ(bare->EcritureInformationPreset(nullptr, -1), 1);
    r.numero = -1;
    EXPECT_EQ(bare->EcritureInformationPreset(&r, -1), 1);
}

// Without a usable preferences folder nothing is read or written, and nothing fails.
TEST_F(EffectPresets, UnknownUserFolderReadsAndWritesNothing) {
    // Longer than the system takes once the product's folders are added.
    const std::string deep = prefs.path() + "/" + std::string(qpresets::kTailleChemin - 10 - prefs.path().size(), 'p');
    setEnvironment("manual", deep, builtSupportFolder());
    auto fx = std::make_unique<Sonde>(hostCallback);
    EXPECT_EQ(fx->Repertoires().utilisateur[0], 0);
    EXPECT_EQ(fx->effectReady.load(), 1);  // the factory preset is still there
    InfoPreset r;
    qpresets::InformationParDefaut(&r, 1000);
    EXPECT_EQ(fx->EcritureInformationPreset(&r, -1), 1);
    EXPECT_EQ(fx->GetFichierModif(), 0);
    fx->IndiqueModificationDisque();
    EXPECT_EQ(fx->RechercheNumeroLibre(), 1001);
    EXPECT_EQ(fx->LecturePreset(1000), 1);
}

TEST_F(EffectPresets, InstanceNumbersAreInRange) {
    for (int i = 0; i < 8; ++i) {
        auto fx = make(builtSupportFolder());
        EXPECT_GE(fx->numInstance, 0);
        EXPECT_LE(fx->numInstance, 262143);
    }
    std::vector<int> draws;
    for (int i = 0; i < 64; ++i) draws.push_back(qpresets::TireNumeroInstance());
    std::sort(draws.begin(), draws.end());
    // 64 draws of 18 bits: a repeat is possible but rare; a source that is not seeded
    // (the same value every time) would show as many.
    EXPECT_GT(std::unique(draws.begin(), draws.end()) - draws.begin(), 60);
}

}  // namespace
