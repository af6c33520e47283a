// Saving, deleting, renaming and converting presets on the effect, against fixture
// folders: exact information files with today's dates, parameter files as the zone
// writes them, the numbers a new preset takes, saves that fail without costing the files
// already there, range-checked deletes that leave the tombstone, a group rename that
// leaves factory presets alone, the factory conversion that never lands on existing
// files, and two instances on one folder that follow each other's changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/PresetFolders.h"
#include "presets/SauvegardePreset.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/Tembrix/recording_editor.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;

namespace {

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::snprintf(text, sizeof text, " %.2d/%.2d/%.4d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

// Every field of a record, each read no further than its field.
std::string Describe(const InfoPreset& r) {
    std::string s;
    for (const char* field :
         {r.nomPreset, r.nomBanque, r.nomAuteur, r.nomProjet, r.nomGenre, r.nomType, r.nomFeeling}) {
        s += std::string(field, strnlen(field, 64)) + "|";
    }
    s += std::string(r.dateCreation, strnlen(r.dateCreation, 16)) + "|" +
         std::string(r.dateModification, strnlen(r.dateModification, 16)) + "|" +
         std::string(r.commentaires, strnlen(r.commentaires, 500)) + "|";
    return s + std::to_string(r.champLibre) + "|" + std::to_string(r.usine) + "|" + std::to_string(r.numero);
}

// An editor object that logs the widget refreshes and skin changes the effect asks for.
class RecordingEdit : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    using CEditeurSansFenetre::CEditeurSansFenetre;
    std::vector<std::string> log;
    void MiseAjourComposantGraphique(int tag, float value) override {
        log.push_back("V" + std::to_string(tag) + "=" + std::to_string(static_cast<int>(value)));
    }
    void ChangementTypeComposant(int tag, int kind) override {
        log.push_back("K" + std::to_string(tag) + "=" + std::to_string(kind));
    }
};

class Sonde : public EffetEnregistre<RecordingEdit> {
public:
    using EffetEnregistre<RecordingEdit>::EffetEnregistre;
    using CTembrix::browserPosition;
    using CTembrix::defaultZone;
    using CTembrix::fadeActive;
    using CTembrix::imageDisquePresets;
    using CTembrix::modeSauvegarde;
    using CTembrix::navigateur;
    using CTembrix::nombrePresets;
    using CTembrix::numInstance;
    using CTembrix::presetInfoEditFields;
    using CTembrix::reprogramPending;
    int program() const { return curProgram; }

    // Loads a preset and makes it the browser's position, as a selection does.
    void select(int n) {
        ASSERT_EQ(LecturePreset(n), 0) << n;
        MiseAJourIndexCourant(n);
    }
    int current() { return SelectionPreset(browserPosition[0], browserPosition[1], browserPosition[2]); }
    // Sort modes of groups and subgroups, and the tree rebuilt with them.
    void sortBy(int group, int subgroup) {
        navigateur.modeGroupe = group;
        navigateur.modeSousGroupe = subgroup;
        InitVecteurPresetTries();
    }

private:
};

struct Meta {
    const char* name;
    const char* bank = "Bank";
    const char* author = "Quarvin";
    const char* created = " 01/02/2020";
    const char* project = "-Init-";
};

// The information file our writer gives for these fields.
std::string InformationFile(const Meta& m, const std::string& modified, int factory, int number,
                            const char* comment = "Line one\r\nLine two", const char* genre = "-Init-",
                            const char* type = "-Init-", const char* feeling = "-Init-") {
    char tail[64];
    std::snprintf(tail, sizeof tail, "!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", factory, number);
    return std::string("!NOM_PRESET#") + m.name + "#\n!NOM_BANQUE#" + m.bank + "#\n!NOM_AUTEUR#" + m.author +
           "#\n!NOM_PROJET#" + m.project + "#\n!NOM_GENRE#" + genre + "#\n!NOM_TYPE#" + type + "#\n!NOM_FEELING#" +
           feeling + "#\n!DATE_CREATION#" + m.created + "#\n!COMMENTAIRES#" + comment + "#\n!DATE_MODIFICATION#" +
           modified + "#\n" + tail;
}

class SavePresets : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        factoryDir = support.path() + "/Quarvin/Tembrix/";
        userDir = prefs.path() + "/Quarvin/Tembrix/User/";
    }
    std::string dir(int n) const { return n < 1000 ? factoryDir : userDir; }
    std::string file(int n, const char* ext) const { return dir(n) + PresetName(n, ext); }
    void preset(int n, const Meta& m, const std::string& parameters = "!VERSION_PRESET#1.000000e+00#\n") {
        writeFile(file(n, "inf"), InformationFile(m, " 03/04/2021", n < 1000 ? 1 : 0, n));
        writeFile(file(n, "prt"), parameters);
    }
    // Factory presets 0 and 1, user presets 1000 to 1002.
    void standardSet() {
        preset(0, {"Factory A", "Gates"});
        preset(1, {"Factory B", "Gates"});
        preset(1000, {"User A", "Mine"});
        preset(1001, {"User B", "Mine"});
        preset(1002, {"User C", "Other"});
    }
    std::unique_ptr<Sonde> make() {
        setEnvironment("manual", prefs.path(), support.path());
        auto fx = std::make_unique<Sonde>(hostCallback);
        fx->recording();
        return fx;
    }
    // What the effect writes as the parameter file of its active zone.
    static std::string ParameterFile(Sonde& fx) {
        std::FILE* f = std::tmpfile();
        std::fputs("!VERSION_PRESET#1.000000e+00#\n", f);
        fx.EcritureParametres(&fx.ZoneActive(), f);
        std::rewind(f);
        std::string s;
        for (int c = std::getc(f); c != EOF; c = std::getc(f)) s.push_back(static_cast<char>(c));
        std::fclose(f);
        return s;
    }
    static void Pending(Sonde& fx, const char* name, const char* bank) {
        fx.ChangeNomPreset(const_cast<char*>(name));
        fx.ChangeNomBanque(const_cast<char*>(bank));
        fx.ChangeNomAuteur(const_cast<char*>("Me"));
        fx.ChangeNomProjet(const_cast<char*>("Proj"));
        fx.ChangeNomGenre(const_cast<char*>("Dub"));
        fx.ChangeNomType(const_cast<char*>("Gate"));
        fx.ChangeNomFeeling(const_cast<char*>("Calm"));
        fx.ChangeCommentaires(const_cast<char*>("Two\r\nlines"));
    }
    TempFolder prefs, support;
    std::string factoryDir, userDir;
};

// ---------------------------------------------------------------------------------
// Saving.

TEST_F(SavePresets, NewPresetTakesTheNextNumberWithTodaysDatesAndBecomesCurrent) {
    standardSet();
    auto fx = make();
    fx->select(1001);
    fx->ZoneActive().mots[3] = 0.625f;
    Pending(*fx, "Brand new", "Mine");
    const Files before = Snapshot(userDir);
    fx->recording()->log.clear();

    fx->NouveauPreset(0);

    const std::string today = Today();
    EXPECT_EQ(ReadAll(file(1003, "inf")), InformationFile({"Brand new", "Mine", "Me", today.c_str(), "Proj"}, today, 0,
                                                          1003, "Two\r\nlines", "Dub", "Gate", "Calm"));
    EXPECT_EQ(ReadAll(file(1003, "prt")), ParameterFile(*fx));
    EXPECT_NE(ReadAll(file(1003, "prt")).find("#6.250000e-01#"), std::string::npos);
    // Nothing else changed, and no temporary file is left.
    Files after = Snapshot(userDir);
    after.erase(PresetName(1003, "inf"));
    after.erase(PresetName(1003, "prt"));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fileExists(userDir + "Modif"));

    // The zone, the disk image (the whole record, under its number) and the browser.
    const InfoPreset& z = fx->ZoneActive().info;
    EXPECT_EQ(z.numero, 1003);
    EXPECT_EQ(z.usine, 0);
    EXPECT_EQ(z.dateCreation, today);
    ASSERT_EQ(fx->imageDisquePresets.count(1003), 1u);
    EXPECT_EQ(Describe(fx->imageDisquePresets.at(1003)), Describe(z));
    EXPECT_EQ(fx->imageDisquePresets.size(), 6u);  // no entry beside it
    EXPECT_EQ(fx->nombrePresets, 5);               // a save does not scan
    EXPECT_EQ(fx->current(), 1003);
    // The save's refreshes, the browser display as the save leaves it, then again once the
    // new preset is the current place.
    EXPECT_EQ(fx->recording()->log,
              (std::vector<std::string>{"K454=0", "V454=0", "V473=0", "V389=0", "V390=0", "V391=3", "V458=0", "V457=0",
                                        "V473=0", "V389=1", "V390=0", "V391=0", "V458=0", "V457=0", "V473=0"}));
    // The next scan finds exactly what the save entered.
    InfoPreset read;
    ASSERT_EQ(fx->LectureInformationPreset(1003, &read, userDir.c_str()), 0);
    EXPECT_EQ(Describe(read), Describe(z));
}

TEST_F(SavePresets, NewPresetFromTheDefaultsWritesThemAndFadesThemIn) {
    standardSet();
    auto fx = make();
    fx->select(1000);
    fx->ZoneActive().mots[3] = 0.625f;
    Pending(*fx, "From defaults", "Mine");
    fx->reprogramPending = 0;
    fx->fadeActive = 0;
    fx->NouveauPreset(1);
    EXPECT_EQ(fx->ZoneActive().mots[3], fx->defaultZone.mots[3]);
    EXPECT_EQ(ReadAll(file(1003, "prt")), ParameterFile(*fx));
    EXPECT_TRUE(StartsWith(ReadAll(file(1003, "inf")), "!NOM_PRESET#From defaults#\n"));
    EXPECT_EQ(fx->reprogramPending.load(), 1);
    EXPECT_EQ(fx->fadeActive.load(), 1);
    EXPECT_EQ(fx->program(), 0);
}

TEST_F(SavePresets, SavedAsNewAFactoryBankWithItsLeadingSpaceBecomesUser) {
    const struct {
        const char* pending;
        const char* stored;
    } cases[] = {{" Factory", "User"}, {"Factory", "Factory"}, {"Factory ", "Factory "}};
    preset(0, {"Factory A", " Factory"});
    auto fx = make();
    for (const auto& c : cases) {
        fx->select(0);
        Pending(*fx, "Copy", c.pending);
        fx->modeSauvegarde = 1;
        ASSERT_EQ(fx->EcriturePreset(0), 0);
        const int n = fx->ZoneActive().info.numero;
        EXPECT_STREQ(fx->ZoneActive().info.nomBanque, c.stored) << c.pending;
        const std::string start = std::string("!NOM_PRESET#Copy#\n!NOM_BANQUE#") + c.stored + "#\n";
        EXPECT_TRUE(StartsWith(ReadAll(file(n, "inf")), start)) << c.pending;
        EXPECT_EQ(fx->ZoneActive().info.usine, 0);
    }
}

TEST_F(SavePresets, PlainSaveKeepsNumberAndCreationDateAndDatesTheChange) {
    standardSet();
    auto fx = make();
    fx->select(1001);
    Pending(*fx, "Renamed", "Mine");
    fx->modeSauvegarde = 0;
    const Files before = Snapshot(userDir);
    ASSERT_EQ(fx->EcriturePreset(0), 0);
    EXPECT_EQ(ReadAll(file(1001, "inf")), InformationFile({"Renamed", "Mine", "Me", " 01/02/2020", "Proj"}, Today(), 0,
                                                          1001, "Two\r\nlines", "Dub", "Gate", "Calm"));
    EXPECT_EQ(ReadAll(file(1001, "prt")), ParameterFile(*fx));
    Files after = Snapshot(userDir);
    EXPECT_EQ(after.size(), before.size());  // no new number, no temporary file
    after.erase(PresetName(1001, "inf"));
    after.erase(PresetName(1001, "prt"));
    Files unchanged = before;
    unchanged.erase(PresetName(1001, "inf"));
    unchanged.erase(PresetName(1001, "prt"));
    EXPECT_EQ(after, unchanged);
    EXPECT_STREQ(fx->imageDisquePresets.at(1001).nomPreset, "Renamed");
    EXPECT_EQ(fx->imageDisquePresets.at(1001).dateModification, Today());
    EXPECT_EQ(fx->current(), 1001);
    // A factory number is never saved over.
    fx->select(0);
    fx->modeSauvegarde = 0;
    const Files factory = Snapshot(factoryDir);
    EXPECT_EQ(fx->EcriturePreset(0), 1);
    EXPECT_EQ(Snapshot(factoryDir), factory);
}

// A save whose information or parameter file cannot be written completely (the process
// may not write past a file size) reports it and leaves every file as it was: the
// preset saved over keeps its bytes, a new number gets no file, no temporary file stays.
TEST_F(SavePresets, FailedSaveLeavesThePreviousFilesAndReportsIt) {
    standardSet();
    auto fx = make();
    for (rlim_t limit : {rlim_t{64}, rlim_t{2048}}) {  // the information file, then the parameter file
        for (int asNew : {0, 1}) {
            fx->select(1001);
            Pending(*fx, "Not saved", "Mine");
            const InfoPreset zone = fx->ZoneActive().info;
            const auto image = fx->imageDisquePresets;
            const Files before = Snapshot(userDir);
            fx->modeSauvegarde = asNew;
            int result = 0;
            {
                const FileSizeLimit limite(limit);
                ASSERT_TRUE(limite.active());
                result = fx->EcriturePreset(0);
            }
            EXPECT_EQ(result, 1) << limit << " " << asNew;
            EXPECT_EQ(Snapshot(userDir), before) << limit << " " << asNew;
            EXPECT_EQ(std::memcmp(&fx->ZoneActive().info, &zone, sizeof zone), 0);
            EXPECT_EQ(fx->imageDisquePresets.size(), image.size());
            EXPECT_STREQ(fx->imageDisquePresets.at(1001).nomPreset, "User B");
        }
    }
    // Without a user folder nothing can be saved.
    std::remove((userDir + "Modif").c_str());
    for (const auto& [name, bytes] : Snapshot(userDir)) std::remove((userDir + name).c_str());
    for (const char* sub : {"Sequencer", "Vosk", ""}) rmdir((userDir + sub).c_str());
    ASSERT_FALSE(folderExists(userDir));
    fx->modeSauvegarde = 1;
    EXPECT_EQ(fx->EcriturePreset(0), 1);
    EXPECT_FALSE(folderExists(userDir));
}

// The helper under the save: a parameter writer that fails leaves both files.
TEST_F(SavePresets, WholeSaveNeedsEveryFile) {
    preset(1000, {"Kept"});
    const Files before = Snapshot(userDir);
    InfoPreset r;
    qpresets::InformationParDefaut(&r, 1000);
    const auto fails = [](std::FILE*, void*) { return false; };
    EXPECT_EQ(qpresets::EcriturePresetSure(&r, userDir.c_str(), fails, nullptr), 1);
    EXPECT_STREQ(r.dateModification, "-");
    r.numero = 1001;
    EXPECT_EQ(qpresets::EcriturePresetSure(&r, userDir.c_str(), fails, nullptr), 1);
    EXPECT_EQ(Snapshot(userDir), before);
    const auto writes = [](std::FILE* f, void*) { return std::fputs("!VERSION_PRESET#1.000000e+00#\n", f) >= 0; };
    EXPECT_EQ(qpresets::EcriturePresetSure(&r, userDir.c_str(), writes, nullptr), 0);
    EXPECT_EQ(r.dateModification, Today());
    EXPECT_EQ(Snapshot(userDir).size(), before.size() + 2);
    EXPECT_EQ(qpresets::EcriturePresetSure(&r, "", writes, nullptr), 1);
}

// ---------------------------------------------------------------------------------
// Re-finding the active preset.

TEST_F(SavePresets, RestoredPresetIsFoundByNameAndBankOrSavedUnderAFreeNumber) {
    standardSet();
    preset(1003, {"User B", "Mine"});  // the same name and bank again: the last one wins
    auto fx = make();
    InfoPreset& z = fx->ZoneActive().info;
    const Files before = Snapshot(userDir);

    // Found: the zone takes the number, nothing is written.
    std::strcpy(z.nomPreset, "User B");
    std::strcpy(z.nomBanque, "Mine");
    z.numero = 17;
    fx->RechercheNumeroEnCours();
    EXPECT_EQ(z.numero, 1003);
    EXPECT_EQ(Snapshot(userDir), before);
    EXPECT_FALSE(fileExists(userDir + "Modif"));

    // Names that fail the name check: nothing at all.
    for (const char* name : {"Dotted.name", ""}) {
        std::strcpy(z.nomPreset, name);
        z.numero = 17;
        fx->RechercheNumeroEnCours();
        EXPECT_EQ(z.numero, 17) << name;
    }
    EXPECT_EQ(Snapshot(userDir), before);

    // Not on disk: saved over a free user number, with its own dates and factory flag.
    std::strcpy(z.nomPreset, "From a project");
    std::strcpy(z.dateCreation, " 05/06/2019");
    z.usine = 0;
    fx->RechercheNumeroEnCours();
    EXPECT_EQ(z.numero, 1004);
    EXPECT_EQ(fx->modeSauvegarde, 0);
    const std::string written = ReadAll(file(1004, "inf"));
    EXPECT_TRUE(StartsWith(written, "!NOM_PRESET#From a project#\n!NOM_BANQUE#Mine#\n"));
    EXPECT_NE(written.find("!DATE_CREATION# 05/06/2019#\n"), std::string::npos);
    EXPECT_NE(written.find("!DATE_MODIFICATION#" + Today() + "#\n"), std::string::npos);
    EXPECT_STREQ(fx->presetInfoEditFields.nom, "From a project");
    // The disk image holds the whole record under its number: the browser lists it.
    ASSERT_EQ(fx->imageDisquePresets.count(1004), 1u);
    EXPECT_EQ(fx->imageDisquePresets.at(1004).numero, 1004);
    EXPECT_EQ(fx->imageDisquePresets.count(0), 1u);
    EXPECT_STREQ(fx->imageDisquePresets.at(0).nomPreset, "Factory A");
    fx->MajAPartirNom();  // now found: nothing more is written
    EXPECT_EQ(fx->current(), 1004);
    EXPECT_EQ(Snapshot(userDir).size(), before.size() + 2);
}

TEST_F(SavePresets, WithoutAnyPresetTheZoneIsSavedAsTheFirstUserPreset) {
    auto fx = make();
    ASSERT_EQ(fx->nombrePresets, 0);
    InfoPreset& z = fx->ZoneActive().info;
    std::strcpy(z.nomPreset, "Alone");
    std::strcpy(z.nomBanque, "Solo");
    fx->RechercheNumeroEnCours();
    EXPECT_EQ(fx->modeSauvegarde, 1);
    EXPECT_EQ(z.numero, 1000);
    EXPECT_EQ(z.dateCreation, Today());
    EXPECT_TRUE(fileExists(file(1000, "inf")));
    EXPECT_TRUE(fileExists(file(1000, "prt")));
}

// ---------------------------------------------------------------------------------
// Deleting.

class DeletePresets : public SavePresets {
protected:
    // Banks "Mine" (authors A: 1000, 1001; B: 1002) and "Other" (1003), factory bank
    // "Mine" (0, author A); sorted by bank, then author.
    void SetUp() override {
        SavePresets::SetUp();
        preset(0, {"Factory A", "Mine", "A"});
        preset(1000, {"U0", "Mine", "A"});
        preset(1001, {"U1", "Mine", "A"});
        preset(1002, {"U2", "Mine", "B"});
        preset(1003, {"U3", "Other", "A"});
        fx = make();
        fx->sortBy(qpresets::kChampBanque, qpresets::kChampAuteur);
    }
    std::unique_ptr<Sonde> fx;
    struct Place {
        int group, subgroup, position;
    };
    Place where(int n) {
        Place p{-1, -1, -1};
        EXPECT_TRUE(qpresets::PositionDuPreset(fx->navigateur, n, &p.group, &p.subgroup, &p.position)) << n;
        return p;
    }
};

TEST_F(DeletePresets, PlacesOutsideTheTreeDeleteNothing) {
    const Files before = Snapshot(userDir);
    const Files factory = Snapshot(factoryDir);
    using Places = std::initializer_list<std::tuple<int, int, int>>;
    for (const auto& [s, g, p] : Places{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}) fx->EffacePreset(s, g, p);
    EXPECT_FALSE(fileExists(userDir + "Modif"));  // a negative place announces nothing
    for (const auto& [s, g, p] : Places{{0, 0, 9}, {5, 0, 0}, {0, 7, 0}, {1 << 30, 1 << 30, 1 << 30}}) {
        fx->EffacePreset(s, g, p);
    }
    for (int index : {-1, 2, 99}) {
        fx->EffaceBanque(8, index);
        fx->EffaceBanque(7, index);
    }
    const Place factory0 = where(0);
    fx->EffacePreset(factory0.subgroup, factory0.group, factory0.position);  // factory: never deleted
    EXPECT_EQ(Snapshot(userDir), before);
    EXPECT_EQ(Snapshot(factoryDir), factory);
    EXPECT_EQ(fx->imageDisquePresets.size(), 5u);
}

TEST_F(DeletePresets, DeletingTheLastPresetOfASubgroupMovesToTheFirstOfTheGroup) {
    const Place p = where(1002);
    ASSERT_EQ(p.subgroup, 1);  // "Mine" / "B"
    const Files before = Snapshot(userDir);
    fx->EffacePreset(p.subgroup, p.group, p.position);
    EXPECT_EQ(ReadAll(file(1002, "inf")), "!removed#");
    EXPECT_FALSE(fileExists(file(1002, "prt")));
    Files after = Snapshot(userDir);
    after.erase(PresetName(1002, "inf"));
    Files rest = before;
    rest.erase(PresetName(1002, "inf"));
    rest.erase(PresetName(1002, "prt"));
    EXPECT_EQ(after, rest);
    EXPECT_TRUE(fileExists(userDir + "Modif"));
    EXPECT_EQ(fx->imageDisquePresets.count(1002), 0u);
    // Same group, its first subgroup's first preset, loaded.
    EXPECT_EQ(fx->browserPosition[1], p.group);
    EXPECT_EQ(fx->browserPosition[0], 0);
    EXPECT_EQ(fx->browserPosition[2], 0);
    EXPECT_EQ(fx->ZoneActive().info.numero, fx->current());
    EXPECT_EQ(fx->current(), 0);  // "Factory A" sorts before "U0"
    EXPECT_STREQ(fx->ZoneActive().info.nomPreset, "Factory A");

    // The only preset of the last group: back to group 0.
    const Place q = where(1003);
    ASSERT_EQ(q.group, 1);
    fx->EffacePreset(q.subgroup, q.group, q.position);
    EXPECT_EQ(ReadAll(file(1003, "inf")), "!removed#");
    EXPECT_EQ(fx->browserPosition[1], 0);
    EXPECT_EQ(fx->current(), 0);
}

TEST_F(DeletePresets, DeletingAGroupRemovesItsUserPresetsOnly) {
    const Place mine = where(1000);
    fx->EffaceBanque(8, mine.group);
    for (int n : {1000, 1001, 1002}) {
        EXPECT_EQ(ReadAll(file(n, "inf")), "!removed#") << n;
        EXPECT_FALSE(fileExists(file(n, "prt"))) << n;
    }
    // Three deleted numbers in a row are no gap: 1003 is still found.
    EXPECT_TRUE(StartsWith(ReadAll(file(1003, "inf")), "!NOM_PRESET#U3#\n"));
    EXPECT_TRUE(fileExists(file(0, "prt")));
    // The factory preset stays listed, in its group.
    EXPECT_EQ((std::vector<int>{0, 1003}), [&] {
        std::vector<int> v;
        for (const auto& [n, r] : fx->imageDisquePresets) v.push_back(n);
        return v;
    }());
    EXPECT_EQ(fx->current(), 0);
    EXPECT_EQ(fx->ZoneActive().info.numero, 0);

    // A subgroup of the current group.
    fx->select(1003);
    const Place other = where(1003);
    fx->EffaceBanque(7, other.subgroup);
    EXPECT_EQ(ReadAll(file(1003, "inf")), "!removed#");
    EXPECT_EQ(fx->imageDisquePresets.size(), 1u);
}

// A preset or a group deleted with a preset loaded and edited since it loaded: the loaded
// preset and the edit stay unless its own files were deleted; a delete that deletes nothing
// changes nothing, announces nothing and says why.
TEST_F(DeletePresets, TheLoadedPresetAndItsEditGoOnlyWithItsOwnFiles) {
    preset(1, {"Factory B", "Gates", "A"});  // a bank of factory presets only
    struct Cas {
        const char* nom;
        int charge;   // the preset loaded
        int vise;     // a preset of what is deleted
        bool banque;  // its bank, else itself
        int resultat;
        std::vector<int> effaces;
        int chargeApres;  // -1: the loaded preset, edited, stays
    };
    const Cas cas[] = {
        {"a factory preset", 0, 0, false, qpresets::kEffacementUsine, {}, -1},
        {"a bank of factory presets", 1, 1, true, qpresets::kEffacementUsine, {}, -1},
        {"another user preset", 1000, 1001, false, qpresets::kEffacementFait, {1001}, -1},
        {"the bank of the factory preset loaded", 0, 1000, true, qpresets::kEffacementFait, {1000, 1001, 1002}, -1},
        {"another bank", 1000, 1003, true, qpresets::kEffacementFait, {1003}, -1},
        {"the user preset loaded", 1001, 1001, false, qpresets::kEffacementFait, {1001}, 0},
        {"the bank of the user preset loaded", 1002, 1002, true, qpresets::kEffacementFait, {1000, 1001, 1002}, 1},
    };
    const Files avant = Snapshot(userDir);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every file back as it was, and a new instance on them.
        for (const auto& [nom, contenu] : avant) writeFile(userDir + nom, contenu);
        std::remove((userDir + "Modif").c_str());
        fx = make();
        fx->sortBy(qpresets::kChampBanque, qpresets::kChampAuteur);
        fx->select(c.charge);
        fx->ZoneActive().mots[3] = 0.625f;
        ParamProgramme_1_0 edite;
        std::memcpy(&edite, &fx->ZoneActive(), sizeof edite);

        const Place v = where(c.vise);
        const int r = c.banque ? fx->EffaceBanque(8, v.group) : fx->EffacePreset(v.subgroup, v.group, v.position);
        EXPECT_EQ(r, c.resultat);
        for (const auto& [nom, contenu] : avant) {
            const bool efface = std::any_of(c.effaces.begin(), c.effaces.end(),
                                            [&](int n) { return nom.rfind(PresetName(n, ""), 0) == 0; });
            if (!efface) {
                EXPECT_EQ(ReadAll(userDir + nom), contenu) << nom;
            } else if (nom.find(".inf") != std::string::npos) {
                EXPECT_EQ(ReadAll(userDir + nom), "!removed#") << nom;
            } else {
                EXPECT_FALSE(fileExists(userDir + nom)) << nom;
            }
        }
        EXPECT_EQ(fileExists(userDir + "Modif"), !c.effaces.empty());
        if (c.chargeApres < 0) {
            EXPECT_EQ(std::memcmp(&edite, &fx->ZoneActive(), sizeof edite), 0);
            EXPECT_EQ(fx->current(), c.charge) << "the browser's place follows the loaded preset";
        } else {
            EXPECT_EQ(fx->ZoneActive().info.numero, c.chargeApres);
            EXPECT_EQ(fx->current(), c.chargeApres);
            EXPECT_NE(fx->ZoneActive().mots[3], 0.625f);
        }
    }
}

// ---------------------------------------------------------------------------------
// Renaming a group's value.

TEST_F(DeletePresets, RenamingABankRewritesEveryUserPresetOfItAndNoFactoryPreset) {
    fx->select(1000);  // bank "Mine", author "A"
    const Files factory = Snapshot(factoryDir);
    const std::string other = ReadAll(file(1003, "inf"));
    const std::string parameters = ReadAll(file(1002, "prt"));
    const std::string first = ReadAll(file(1000, "inf"));

    // No value, no rename: nothing changes, and the answer says so.
    for (const char* name : {"", "\t\r\n"}) {
        EXPECT_EQ(fx->ChangeAllNomGroupe(8, const_cast<char*>(name)), qpresets::kRenommageNomVide);
        EXPECT_EQ(ReadAll(file(1000, "inf")), first) << name;
    }
    EXPECT_EQ(fx->ChangeAllNomGroupe(8, nullptr), qpresets::kRenommageNomVide);
    EXPECT_FALSE(fileExists(userDir + "Modif"));

    EXPECT_EQ(fx->ChangeAllNomGroupe(8, const_cast<char*>("Renamed bank")), qpresets::kRenommageFait);
    for (int n : {1000, 1001, 1002}) {  // also 1002, outside the current subgroup
        const char* author = n == 1002 ? "B" : "A";
        const std::string name = "U" + std::to_string(n - 1000);
        EXPECT_EQ(ReadAll(file(n, "inf")),
                  InformationFile({name.c_str(), "Renamed bank", author, " 01/02/2020"}, Today(), 0, n))
            << n;
    }
    EXPECT_EQ(ReadAll(file(1003, "inf")), other);
    EXPECT_EQ(ReadAll(file(1002, "prt")), parameters);
    EXPECT_EQ(Snapshot(factoryDir), factory);
    EXPECT_STREQ(fx->ZoneActive().info.nomBanque, "Renamed bank");
    EXPECT_STREQ(fx->imageDisquePresets.at(1001).nomBanque, "Renamed bank");
    EXPECT_STREQ(fx->imageDisquePresets.at(0).nomBanque, "Mine");
    EXPECT_EQ(fx->current(), 1000);
}

TEST_F(DeletePresets, RenamingKeepsTheValueAsWrittenBoundedToTheField) {
    fx->select(1000);  // bank "Mine"
    // Each value renames the bank that the one before gave.
    const std::string cafe = "Caf\xc3\xa9";
    const std::string longValue = std::string(62, 'x') + "\xc3\xa9";  // the cut falls inside the last character
    const struct {
        std::string name, stored;
    } kValues[] = {
        {"O'Brien's bank: v1.0, \"live\"", "O'Brien's bank: v1.0, \"live\""},
        {cafe + " \xc3\x91"
                "and\xc3\xba",
         cafe + " \xc3\x91"
                "and\xc3\xba"},
        {"Tab\there", "Tabhere"},
        {longValue + "more", std::string(62, 'x')},
    };
    for (const auto& v : kValues) {
        SCOPED_TRACE(v.name);
        fx->ChangeAllNomGroupe(8, const_cast<char*>(v.name.c_str()));
        EXPECT_EQ(fx->ZoneActive().info.nomBanque, v.stored);
        for (int n : {1000, 1001, 1002}) {
            EXPECT_NE(ReadAll(file(n, "inf")).find("!NOM_BANQUE#" + v.stored + "#\n"), std::string::npos) << n;
            EXPECT_EQ(fx->imageDisquePresets.at(n).nomBanque, v.stored) << n;
        }
    }
    EXPECT_STREQ(fx->imageDisquePresets.at(0).nomBanque, "Mine");
    EXPECT_STREQ(fx->imageDisquePresets.at(1003).nomBanque, "Other");
}

TEST_F(DeletePresets, RenamingASubgroupValueStaysInTheCurrentGroup) {
    preset(1004, {"U4", "Other", "B"});
    preset(1005, {"U5", "Other", "A"});
    fx->InitImageDisquePresets();
    fx->select(1003);  // bank "Other", author "A"
    const std::string mine = ReadAll(file(1000, "inf"));
    fx->ChangeAllNomGroupe(7, const_cast<char*>("Z"));
    EXPECT_EQ(ReadAll(file(1000, "inf")), mine);  // author "A" too, but in bank "Mine"
    for (int n : {1003, 1005}) EXPECT_NE(ReadAll(file(n, "inf")).find("!NOM_AUTEUR#Z#"), std::string::npos) << n;
    EXPECT_NE(ReadAll(file(1004, "inf")).find("!NOM_AUTEUR#B#"), std::string::npos);
    EXPECT_STREQ(fx->ZoneActive().info.nomAuteur, "Z");

    // No grouping: nothing to rename, and the answer says so.
    fx->sortBy(qpresets::kChampAucun, qpresets::kChampAucun);
    const Files before = Snapshot(userDir);
    EXPECT_EQ(fx->ChangeAllNomGroupe(8, const_cast<char*>("Y")), qpresets::kRenommageSansGroupe);
    EXPECT_EQ(fx->ChangeAllNomGroupe(7, const_cast<char*>("Y")), qpresets::kRenommageSansGroupe);
    EXPECT_EQ(Snapshot(userDir), before);
}

// A rename that cannot be done answers why and changes nothing: a group of factory
// presets only (they keep their texts), a preset file that cannot be written.
TEST_F(DeletePresets, RenamingWhatCannotBeRenamedSaysWhy) {
    preset(1, {"Factory B", "Shipped", "C"});
    fx->InitImageDisquePresets();
    const Files before = Snapshot(userDir);
    const Files factory = Snapshot(factoryDir);
    fx->select(1);
    EXPECT_EQ(fx->ChangeAllNomGroupe(7, const_cast<char*>("Z")), qpresets::kRenommageUsine);
    EXPECT_EQ(fx->ChangeAllNomGroupe(8, const_cast<char*>("Z")), qpresets::kRenommageUsine);
    EXPECT_EQ(Snapshot(userDir), before);
    EXPECT_EQ(Snapshot(factoryDir), factory);
    EXPECT_STREQ(fx->ZoneActive().info.nomBanque, "Shipped");

    fx->select(1003);
    const std::string other = ReadAll(file(1003, "inf"));
    {
        const FileSizeLimit limite(64);
        ASSERT_TRUE(limite.active());
        EXPECT_EQ(fx->ChangeAllNomGroupe(8, const_cast<char*>("Elsewhere")), qpresets::kRenommageNonEcrit);
    }
    EXPECT_EQ(ReadAll(file(1003, "inf")), other);
    EXPECT_STREQ(fx->ZoneActive().info.nomBanque, "Other");
}

// ---------------------------------------------------------------------------------
// Factory conversion.

TEST_F(SavePresets, FactoryConversionMovesTheFilesToAFreeFactoryNumberOfTheUserFolder) {
    standardSet();
    // An earlier conversion waits in the user folder under factory number 2.
    writeFile(userDir + PresetName(2, "inf"), InformationFile({"Converted"}, " 03/04/2021", 1, 2));
    writeFile(userDir + PresetName(2, "prt"), "!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#5.0e-01#\n");
    writeFile(file(1001, "prt"), "!VERSION_PRESET#1.000000e+00#\n!DRY_WET_LEVEL#2.5e-01#\n");
    auto fx = make();
    const Files factory = Snapshot(factoryDir);
    const std::string waiting = ReadAll(userDir + PresetName(2, "inf"));
    const std::string waitingParameters = ReadAll(userDir + PresetName(2, "prt"));
    EXPECT_EQ(fx->RechercheNumeroFactoryLibre(), 3);

    fx->select(0);
    EXPECT_EQ(fx->PresetCurrentToFactory(), 1);  // a factory preset already
    fx->select(1001);
    EXPECT_EQ(fx->PresetCurrentToFactory(), 0);

    EXPECT_EQ(ReadAll(userDir + PresetName(3, "inf")),
              InformationFile({"User B", "Factory", "Quarvin", " 01/02/2020", "Factory"}, Today(), 1, 3));
    EXPECT_EQ(ReadAll(userDir + PresetName(3, "prt")), "!VERSION_PRESET#1.000000e+00#\n!DRY_WET_LEVEL#2.5e-01#\n");
    EXPECT_EQ(ReadAll(userDir + PresetName(2, "inf")), waiting);
    EXPECT_EQ(ReadAll(userDir + PresetName(2, "prt")), waitingParameters);
    EXPECT_EQ(Snapshot(factoryDir), factory);
    EXPECT_TRUE(StartsWith(ReadAll(file(1000, "inf")), "!NOM_PRESET#User A#\n"));
    EXPECT_TRUE(StartsWith(ReadAll(file(1002, "inf")), "!NOM_PRESET#User C#\n"));
    // The rescan does not find the converted preset (factory numbers are looked for in
    // the factory folder), so the active zone is saved again under a free user number.
    const InfoPreset& z = fx->ZoneActive().info;
    EXPECT_GE(z.numero, 1000);
    EXPECT_STREQ(z.nomBanque, "Factory");
    EXPECT_TRUE(StartsWith(ReadAll(file(z.numero, "inf")), "!NOM_PRESET#User B#\n!NOM_BANQUE#Factory#\n"));
    EXPECT_EQ(fx->current(), z.numero);
}

TEST_F(SavePresets, FreeFactoryNumberIsFreeInBothFolders) {
    std::map<int, InfoPreset> image;
    for (int n : {0, 1, 1000}) qpresets::InformationParDefaut(&image[n], n);
    preset(2, {"Delivered"});                                             // factory folder
    writeFile(userDir + PresetName(3, "inf"), "!NOM_PRESET#Waiting#\n");  // user folder
    writeFile(userDir + PresetName(4, "inf"), "!removed#");               // a tombstone is free
    EXPECT_EQ(qpresets::RechercheNumeroFactoryLibre(image, factoryDir.c_str(), userDir.c_str()), 4);
    EXPECT_EQ(qpresets::RechercheNumeroFactoryLibre(image, factoryDir.c_str()), 3);
    EXPECT_EQ(qpresets::ChangeNumFichierPreset(1000, 3, userDir.c_str()), -1);
}

// ---------------------------------------------------------------------------------
// Two instances on one folder.

TEST_F(SavePresets, TwoInstancesFollowEachOthersChangesAndLoseNoFile) {
    standardSet();
    auto a = make();
    auto b = make();
    while (b->numInstance == a->numInstance) b = make();
    b->select(1);  // B stays on a factory preset throughout
    const auto tick10 = [](Sonde& fx) {
        for (int i = 0; i < 10; ++i) fx.IdleFunctionNonGUI();
    };
    const auto numbers = [](Sonde& fx) {
        std::vector<int> v;
        for (const auto& [n, r] : fx.imageDisquePresets) v.push_back(n);
        return v;
    };
    tick10(*a);
    tick10(*b);

    // A saves a new preset: B lists it after its check, and the files of the others stay.
    const Files before = Snapshot(userDir);
    a->select(1000);
    Pending(*a, "Shared", "Common");
    a->NouveauPreset(0);
    ASSERT_EQ(a->ZoneActive().info.numero, 1003);
    for (int i = 0; i < 9; ++i) b->IdleFunctionNonGUI();
    EXPECT_EQ(b->imageDisquePresets.count(1003), 0u);
    b->IdleFunctionNonGUI();
    EXPECT_EQ(numbers(*b), (std::vector<int>{0, 1, 1000, 1001, 1002, 1003}));
    EXPECT_STREQ(b->imageDisquePresets.at(1003).nomBanque, "Common");
    EXPECT_EQ(b->ZoneActive().info.numero, 1);  // B's own preset found again, nothing saved
    Files after = Snapshot(userDir);
    EXPECT_EQ(after.size(), before.size() + 2);
    for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
    tick10(*a);

    // A renames the bank of its group (sorted by bank): B sees the new bank.
    a->sortBy(qpresets::kChampBanque, qpresets::kChampAuteur);
    const Files beforeRename = Snapshot(userDir);
    a->ChangeAllNomGroupe(8, const_cast<char*>("Everyone"));
    tick10(*b);
    EXPECT_STREQ(b->imageDisquePresets.at(1003).nomBanque, "Everyone");
    EXPECT_STREQ(b->imageDisquePresets.at(1000).nomBanque, "Mine");
    Files afterRename = Snapshot(userDir);
    EXPECT_NE(afterRename.at(PresetName(1003, "inf")), beforeRename.at(PresetName(1003, "inf")));
    afterRename.erase(PresetName(1003, "inf"));
    Files restRename = beforeRename;
    restRename.erase(PresetName(1003, "inf"));
    EXPECT_EQ(afterRename, restRename);
    tick10(*a);

    // A deletes its preset: B drops it; every other file is as it was.
    const Files beforeDelete = Snapshot(userDir);
    qpresets::Navigateur& n = a->navigateur;
    int g = 0, s = 0, p = 0;
    ASSERT_TRUE(qpresets::PositionDuPreset(n, 1003, &g, &s, &p));
    a->EffacePreset(s, g, p);
    tick10(*b);
    EXPECT_EQ(numbers(*b), (std::vector<int>{0, 1, 1000, 1001, 1002}));
    Files afterDelete = Snapshot(userDir);
    EXPECT_EQ(afterDelete.at(PresetName(1003, "inf")), "!removed#");
    EXPECT_EQ(afterDelete.count(PresetName(1003, "prt")), 0u);
    afterDelete.erase(PresetName(1003, "inf"));
    Files rest = beforeDelete;
    rest.erase(PresetName(1003, "inf"));
    rest.erase(PresetName(1003, "prt"));
    EXPECT_EQ(afterDelete, rest);
    EXPECT_EQ(b->ZoneActive().info.numero, 1);
    // A itself moved on to a preset that exists, and its own check rescans nothing.
    EXPECT_EQ(a->imageDisquePresets.count(a->ZoneActive().info.numero), 1u);
}

}  // namespace
