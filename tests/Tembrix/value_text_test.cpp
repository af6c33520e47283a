// Tembrix's value texts: the text of each index for a value, the tempo-synced and
// note-name forms, the dialog texts, and the parameter list the command-line host prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "platform/sys/text.h"
#include "presets/InformationPreset.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"
#include "tests/support/version_produit.h"

using namespace tembrix;

// The test process's environment, which posix_spawn passes unchanged to the spawned host.
extern char** environ;

using namespace quarvin_test;

namespace {

// Brings protected members of CTembrix into reach and takes its constructors, so a Textes is the
// real effect with those members open to the tests.
class Textes : public CTembrix {
public:
    using CTembrix::browserPosition;
    using CTembrix::CTembrix;
    using CTembrix::freqAsBpmFlag;
    using CTembrix::imageDisquePresets;
    using CTembrix::noteDisplayModifier;
    using CTembrix::presetInfoEditFields;
};

class TembrixValueText : public ::testing::Test {
protected:
    // The environment points at a fresh preferences folder and the built support folder before the
    // effect is constructed, so the effect uses these folders from its construction on.
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<Textes>(hostCallback);
    }
    std::string text(int index, float value) { return fx->ConvertParamToValue(index, value); }
    TempFolder prefs;
    std::unique_ptr<Textes> fx;
};

// One row: the parameter index, the value given and the text ConvertParamToValue must return.
struct Cas {
    int index;
    float value;
    const char* text;
};

TEST_F(TembrixValueText, PlainRows) {
    // Every tempo switch off, notes as frequencies, rates in Hz.
    for (int sync : {74, 81, 86, 89, 90, 91}) fx->setParameter(sync, 0.0f);
    // Index 21 is bipolar: 0 reads -100.00 and 0.5 reads 0.00. Index 83 turns from LP12 to LP24
    // between 0.19 and 0.2. Index 8 reads as index 6 at twice its distance from 0.5, so 0.25 gives
    // 6's 300.00 (its text at 0.5) with the side. Index 579 at 2.0 reads as at 0.5.
    const Cas cas[] = {
        {1, 0.5f, "0.70"},           {1, 1.0f, "4.00"},           {2, 0.5f, "50.00"},
        {2, 1.5f, "150.00"},         {7, 1.5f, "100.00"},         {9, -0.5f, "0.00"},
        {5, 0.25f, "25.00"},         {10, 1.0f, "100.00"},        {11, 0.5f, "50.00"},
        {19, 0.1f, "10.00"},         {26, 0.3f, "30.00"},         {21, 0.5f, "0.00"},
        {21, 0.0f, "-100.00"},       {67, 1.0f, "100.00"},        {48, 0.75f, "50.00"},
        {3, 0.7f, "1000.00"},        {4, 0.0f, "0.20"},           {4, 0.1f, "0.71"},
        {4, 1.0f, "40.00"},          {6, 0.5f, "300.00"},         {6, 0.05f, "5.00"},
        {8, 0.5f, "Center"},         {8, 0.25f, "300.00->Left"},  {8, 0.75f, "300.00->Right"},
        {16, 0.5f, "300.00"},        {23, 1.0f, "3000.00"},       {17, 0.1f, "1.00"},
        {36, 1.0f, "10000.00"},      {20, 1.0f, "15000.00"},      {27, 0.3f, "30.00"},
        {30, 0.55f, "0.42"},         {33, 0.0f, "0.00"},          {83, 0.2f, "LP24"},
        {83, 0.19f, "LP12"},         {83, 0.4f, "BP6"},           {83, 0.6f, "BP12"},
        {83, 0.95f, "HP12"},         {579, 0.0f, "Free"},         {579, 1.0f, "Next Bar"},
        {579, 0.5f, "Next 1/2 Bar"}, {579, 2.0f, "Next 1/2 Bar"},
        // The "Ctrl #" field's controller: its number, "None" for none.
        {118, 0.0f, "0"},            {118, 74.0f, "74"},          {118, 127.0f, "127"},
        {118, -1.0f, "None"},
    };
    for (const Cas& c : cas) EXPECT_EQ(text(c.index, c.value), c.text) << c.index << " " << c.value;
    // Row 498 must read as the product's version text.
    EXPECT_TRUE(TexteVersionProduit(text(498, 0.0f)));
}

TEST_F(TembrixValueText, RowsWithoutTextAreEmpty) {
    // Indices below zero or far past the table, and the listed rows, give an empty text at both
    // values. Index 83, the filter type between the two ranges, is the one row there with text.
    std::vector<int> vides = {0, 12, 13, 14, 15, -1, -100000, 580, 2000000, 92, 134, 373, 386, 388, 500, 506, 519, 578};
    for (int i = 68; i <= 82; ++i) vides.push_back(i);
    for (int i = 84; i <= 117; ++i) vides.push_back(i);
    for (int i : vides) {
        EXPECT_EQ(text(i, 0.5f), "") << i;
        EXPECT_EQ(text(i, 1.0f), "") << i;
    }
}

TEST_F(TembrixValueText, NoteNames) {
    fx->setParameter(3, 0.7f);
    // With noteDisplayModifier on, index 3 shows the nearest note padded to three characters, then
    // + or - when the frequency lies above or below it (nothing on it), then the frequency. In
    // this numbering 440 Hz is A3, so 455 Hz is just under Bb3.
    fx->noteDisplayModifier = 1;
    const Cas cas[] = {
        {3, 0.7f, "B4  +(1000.00 Hz)"},
        {3, 0.0f, "C-1 -(5.00 Hz)"},
        {3, 1.0f, "Db9 +(18000.00 Hz)"},
    };
    for (const Cas& c : cas) EXPECT_EQ(text(c.index, c.value), c.text) << c.value;
    char t[32];
    fx->AfficheFreqNotes(440.0f, 1, t);
    EXPECT_STREQ(t, "A3  (440.00 Hz)");
    fx->AfficheFreqNotes(455.0f, 1, t);
    EXPECT_STREQ(t, "Bb3 -(455.00 Hz)");
    fx->AfficheFreqNotes(440.0f, 0, t);
    EXPECT_STREQ(t, "440.00");
    fx->AfficheFreqNotes(440.0f, 1, nullptr);  // nothing to write into
    // The unit goes with the note form.
    EXPECT_STREQ(fx->ParamToUnit(3), "");
}

TEST_F(TembrixValueText, TempoSyncedRows) {
    // Turning these switches on puts the delay, envelope and LFO rows checked below in note
    // values.
    fx->setParameter(90, 1.0f);
    fx->setParameter(91, 1.0f);
    fx->setParameter(86, 1.0f);
    fx->setParameter(74, 1.0f);
    // Each the note value of what plays: the delay's length (a quarter over 1.25 at 0.5, four
    // whole notes at the top), an envelope's delay and an LFO's cycle read the other way round
    // (a quarter times 1.25 at 0.5; the envelope's at 1 - v).
    const Cas cas[] = {
        {6, 0.5f, "1/5"},
        {6, 1.0f, "4/1"},
        {6, 19.0f / 36.0f, "1/4"},
        {8, 0.5f, "Center"},
        {8, 0.25f, "1/5->Left"},
        {8, 0.75f, "1/5->Right"},
        {8, 0.0f, "4/1->Left"},
        {16, 0.5f, "5/16"},
        {16, 0.0f, "1/64"},
        {30, 0.5f, "5/16"},
    };
    for (const Cas& c : cas) EXPECT_EQ(text(c.index, c.value), c.text) << c.index << " " << c.value;
    // A host's eight characters take the offset's side as its letter, and the rest as it is.
    EXPECT_STREQ(fx->TexteHote(8, 0.25f), "1/5->L");
    // TexteHote leaves texts without a side, such as Center and 5/16, as they are.
    EXPECT_STREQ(fx->TexteHote(8, 0.5f), "Center");
    EXPECT_STREQ(fx->TexteHote(16, 0.5f), "5/16");
}

TEST_F(TembrixValueText, LfoRateInBpmSnapsTheCopyOnly) {
    // With sync off and the BPM flag on, index 30 at 0.55 reads 25.00 instead of the 0.42 of the
    // plain rows. The stored value read back must not move.
    fx->setParameter(74, 0.0f);
    fx->freqAsBpmFlag = 1;
    fx->setParameter(30, 0.55f);
    const float avant = fx->getParameter(30);
    EXPECT_EQ(text(30, 0.55f), "25.00");
    EXPECT_EQ(fx->getParameter(30), avant);
}

TEST_F(TembrixValueText, DialogTextsAndMidiPanel) {
    ChampsInfoPreset& c = fx->presetInfoEditFields;
    std::memset(&c, 'x', sizeof c);  // unterminated fields are read no further than their size
    std::strcpy(c.nom, "Name");
    std::strcpy(c.feeling, "Calm");
    std::strcpy(c.lignesCommentaire[4], "fifth line");
    EXPECT_EQ(text(459, 0.0f), "Name");
    EXPECT_EQ(text(464, 0.0f), "Calm");
    EXPECT_EQ(text(517, 0.0f), "fifth line");
    // Unterminated fields give their whole size: 64 bytes at 460, 51 at 513 and 500 at 518.
    EXPECT_EQ(text(460, 0.0f), std::string(64, 'x'));
    EXPECT_EQ(text(513, 0.0f), std::string(51, 'x'));
    EXPECT_EQ(text(518, 0.0f), std::string(500, 'x').substr(0, 500));

    EXPECT_EQ(text(505, 0.0f), "None");
    EXPECT_EQ(text(507, 0.0f), "");
    // setMIDI_Index(3) picks the parameter the MIDI panel shows, so 507 gives its name.
    // SetControlMidi(3, 7) then makes 505 give the controller number instead of None.
    fx->setMIDI_Index(3);
    EXPECT_EQ(text(507, 0.0f), "Filter Cutoff");
    fx->SetControlMidi(3, 7);
    EXPECT_EQ(text(505, 0.0f), "7");
}

TEST_F(TembrixValueText, BrowserTexts) {
    const std::string nom = text(473, 0.0f);
    ASSERT_FALSE(nom.empty());
    ASSERT_NE(nom.back(), '*');
    EXPECT_NE(text(457, 0.0f), "");
    // Setting the active zone's modified mark appends an asterisk to the preset name at 473.
    fx->ZoneActive().modifiedMark = 1;
    EXPECT_EQ(text(473, 0.0f), nom + "*");
    fx->ZoneActive().modifiedMark = 0;
    fx->browserPosition[0] = fx->browserPosition[1] = fx->browserPosition[2] = -1;
    fx->PublieNavigateur();  // what the UI thread does after every change of the selection
    // With every browser position at -1, the name and rows 457 and 458 each read a dash.
    EXPECT_EQ(text(473, 0.0f), "-");
    EXPECT_EQ(text(457, 0.0f), "-");
    EXPECT_EQ(text(458, 0.0f), "-");
}

// The fields of the preset at the browser's position (474 to 483), from a fixture
// installation of one factory and one user preset with every field distinct (numbers
// near the start of each folder, which the scan reaches).
class TembrixPresetFieldTexts : public ::testing::Test {
protected:
    using Champs = presets_test::TextesPreset;
    // Numbers 2 and 1001 lie on either side of 1000, the bound that decides whether index 479 is
    // expected to read "01" or "00".
    static constexpr Champs kPresets[] = {
        {2, "Name", "FactBank", "FactAuthor", "FactProject", "FactGenre", "FactType", "FactFeel", "2013-10-20",
         "2013-10-21"},
        {1001, "Name", "UserBank", "UserAuthor", "UserProject", "UserGenre", "UserType", "UserFeel", "2020-01-02",
         "2021-03-04"},
    };
    void SetUp() override {
        hostLog().reset();
        // The presets are installed before the environment is set and the effect is made, so the
        // effect's scan finds both, as the size check on imageDisquePresets confirms.
        for (const Champs& c : kPresets) presets_test::InstallFixturePreset(prefs.path(), support.path(), c);
        setEnvironment("manual", prefs.path(), support.path());
        fx = std::make_unique<Textes>(hostCallback);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> v;
        for (int index = 474; index <= 483; ++index) v.emplace_back(fx->ConvertParamToValue(index, 0.0f));
        return v;
    }
    TempFolder prefs, support;
    std::unique_ptr<Textes> fx;
};

TEST_F(TembrixPresetFieldTexts, EachIndexShowsItsFieldOfThePresetAtThePosition) {
    ASSERT_EQ(fx->imageDisquePresets.size(), 2u);
    for (const Champs& c : kPresets) {
        // MiseAJourIndexCourant puts the browser on the preset of that number, and SelectionPreset
        // must map the position back to it.
        fx->MiseAJourIndexCourant(c.number);
        ASSERT_EQ(fx->SelectionPreset(fx->browserPosition[0], fx->browserPosition[1], fx->browserPosition[2]),
                  c.number);
        char fichier[16];
        std::snprintf(fichier, sizeof fichier, "preset%.4d", c.number);
        // Indices 474 to 483 in order: bank, author, genre, type, feeling, 01 or 00, project,
        // creation date, modification date and file name. %.4d pads the number to four digits,
        // e.g. preset0002.
        const std::vector<std::string> expected = {
            c.bank,    c.author,   c.genre,        c.type, c.feeling, c.number < 1000 ? "01" : "00",
            c.project, c.creation, c.modification, fichier};
        EXPECT_EQ(texts(), expected) << c.number;
    }
}

TEST_F(TembrixPresetFieldTexts, DashWithoutAPresetThere) {
    const std::vector<std::string> dashes(10, "-");
    ASSERT_EQ(fx->imageDisquePresets.size(), 2u);
    fx->MiseAJourIndexCourant(kPresets[0].number);
    const int sous = fx->browserPosition[0], groupe = fx->browserPosition[1];
    // Each of these positions gives ten dashes: a -1 in any coordinate, preset index 50, a group
    // 50 past the one found, or all three at -1.
    const int positions[][3] = {{-1, groupe, 0},    {sous, -1, 0},          {sous, groupe, -1},
                                {sous, groupe, 50}, {sous, groupe + 50, 0}, {-1, -1, -1}};
    for (const auto& p : positions) {
        std::copy(p, p + 3, fx->browserPosition);
        fx->PublieNavigateur();
        EXPECT_EQ(texts(), dashes) << p[0] << " " << p[1] << " " << p[2];
    }
    // Nothing on disk any more: every position is empty.
    fx->MiseAJourIndexCourant(kPresets[0].number);
    // After the factory preset is selected again, clearing the scan result leaves its position
    // with nothing to show.
    fx->imageDisquePresets.clear();
    fx->PublieNavigateur();
    EXPECT_EQ(texts(), dashes);
}

TEST_F(TembrixPresetFieldTexts, FullFieldsAreCutAtTheirOwnSize) {
    fx->MiseAJourIndexCourant(kPresets[1].number);
    InfoPreset& r = fx->imageDisquePresets.at(kPresets[1].number);
    // Unterminated fields: a creation date of all 16 bytes runs into the modification
    // date, a bank of all 64 bytes into the author.
    std::memset(r.dateCreation, '1', sizeof r.dateCreation);
    std::memset(r.nomBanque, 'B', sizeof r.nomBanque);
    fx->PublieNavigateur();
    // The creation date reads all 16 of its bytes, but the bank reads 63 of its 64, as does
    // RetourneNomBanque into a 64-byte buffer. The modification date still reads as installed.
    EXPECT_EQ(fx->ConvertParamToValue(481, 0.0f), std::string(16, '1'));
    EXPECT_EQ(fx->ConvertParamToValue(474, 0.0f), std::string(63, 'B'));
    char t[64];
    fx->RetourneNomBanque(t, fx->browserPosition[0], fx->browserPosition[1], fx->browserPosition[2]);
    EXPECT_EQ(std::string(t), std::string(63, 'B'));
    fx->RetourneDateModification(t, fx->browserPosition[0], fx->browserPosition[1], fx->browserPosition[2]);
    EXPECT_STREQ(t, kPresets[1].modification);
}

TEST_F(TembrixValueText, PanText) {
    const Cas cas[] = {
        {0, 0.5f, " C "}, {0, 0.0f, "L "}, {0, 1.0f, "R "}, {0, 0.25f, "L:50.00%"}, {0, 0.75f, "R:50.00%"}};
    for (const Cas& c : cas) {
        char t[16];
        fx->AffichePan(c.value, t);
        EXPECT_STREQ(t, c.text) << c.value;
    }
}

TEST_F(TembrixValueText, HostDisplayAndLabelGoThroughTheTexts) {
    for (int sync : {74, 81, 86, 89, 90, 91}) fx->setParameter(sync, 0.0f);
    fx->setParameter(2, 0.5f);
    fx->setParameter(6, 0.5f);
    char t[64];
    // The host's display and label calls give the same texts and unit as the value texts, and
    // index 0's display is empty.
    fx->getParameterDisplay(2, t);
    EXPECT_STREQ(t, "50.00");
    fx->getParameterLabel(6, t);
    EXPECT_STREQ(t, "ms");
    fx->getParameterDisplay(6, t);
    EXPECT_STREQ(t, "300.00");
    fx->getParameterDisplay(0, t);
    EXPECT_STREQ(t, "");
}

// The command-line host's parameter list: 95 rows of index, short name, unit and the
// display text, cut to the eight characters a host buffer holds.
TEST(TembrixHostList, AllParametersWithNamesUnitsAndTexts) {
    TempFolder prefs;
    const std::string out = prefs.path() + "/list.txt";
    std::vector<std::string> all = {QHOST_BINARY,         "--preferences", prefs.path(),  "--support",
                                    builtSupportFolder(), "--list-params", TEMBRIX_BUNDLE};
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opening the list file on descriptor 1 in the child sends the host's standard output there,
    // truncated first.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path without searching PATH, and the child gets this
    // process's environment.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The list is read only after the host has exited normally with status 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string content;
    char buf[4096];
    // Reads the whole file in pieces of up to 4096 bytes until fread returns 0.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) content.append(buf, n);
    std::fclose(f);
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream l(line);
        while (std::getline(l, cell, '\t')) cells.push_back(cell);
        // getline on tab-separated cells drops an empty last cell, so a line ending in a tab gets
        // that cell back here.
        if (!line.empty() && line.back() == '\t') cells.push_back("");
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 96u);  // the heading and 95 parameters
    for (int i = 0; i < 95; ++i) {
        ASSERT_GE(rows[i + 1].size(), 3u) << i;
        EXPECT_EQ(rows[i + 1][0], std::to_string(i));
    }
    auto cell = [&](int index, int column) {
        // A row without a fourth cell reads as an empty text; name and unit cells are taken as
        // they are.
        return rows[index + 1].size() > 3 || column < 3 ? rows[index + 1][column] : std::string();
    };
    // Names, units and texts of the factory preset's values.
    EXPECT_EQ(cell(0, 1), "none");
    EXPECT_EQ(cell(0, 3), "");
    EXPECT_EQ(cell(1, 1), "Gen Lev ");
    EXPECT_EQ(cell(2, 1), "Dry/Wet ");
    EXPECT_EQ(cell(3, 1), "FilterFr");
    EXPECT_EQ(cell(3, 2), "Hz");
    EXPECT_EQ(cell(4, 2), "");
    EXPECT_EQ(cell(5, 2), "%");
    EXPECT_EQ(cell(10, 1), "ModWheel");
    EXPECT_EQ(cell(11, 1), "PitchBnd");
    EXPECT_EQ(cell(11, 3), "50.00");
    EXPECT_EQ(cell(12, 3), "");
    EXPECT_EQ(cell(13, 3), "");
    for (int i = 68; i <= 82; ++i) EXPECT_EQ(cell(i, 3), "") << i;
    const std::string filtre = cell(83, 3);
    EXPECT_TRUE(filtre == "LP12" || filtre == "LP24" || filtre == "BP6" || filtre == "BP12" || filtre == "HP12")
        << filtre;
    for (int i = 84; i <= 94; ++i) EXPECT_EQ(cell(i, 3), "") << i;
    for (int i = 1; i <= 11; ++i) EXPECT_NE(cell(i, 3), "") << i;
    // Every display text fits the eight characters of a host buffer.
    for (int i = 0; i < 95; ++i) EXPECT_LE(cell(i, 3).size(), 8u) << i;
}

}  // namespace
