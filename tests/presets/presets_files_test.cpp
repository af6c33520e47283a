// The preset information file: its twelve lines byte for byte, the reader's defaults
// and results, the existence test, round trips of every field (texts that the line
// format cannot carry, empty values, values longer than their fields), write errors, and
// our factory preset read and written back unchanged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "presets/InformationPreset.h"
#include "presets/NomPreset.h"
#include "presets/PresetFolders.h"
#include "presets/TokenReader.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace qpresets;
using namespace presets_test;
using namespace quarvin_test;

namespace {

// What the library writer puts into a stream for record.
std::string Written(const InfoPreset& record) {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(EcritureInformation(f, record));
    std::rewind(f);
    std::string s;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
}

// Reads bytes the way LectureInformationPreset does, from the defaults of number.
InfoPreset ReadBack(const std::string& bytes, int number) {
    InfoPreset r;
    InformationParDefaut(&r, number);
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    while (!std::feof(f)) LectureParametresInformation(f, &r);
    std::fclose(f);
    return r;
}

InfoPreset Sample() {
    InfoPreset r;
    InformationParDefaut(&r, 1003);
    std::strcpy(r.nomPreset, "Bass (dub) 1");
    std::strcpy(r.nomBanque, "My Bank");
    std::strcpy(r.nomAuteur, "Quarvin");
    std::strcpy(r.nomProjet, "Live");
    std::strcpy(r.nomGenre, "Dub");
    std::strcpy(r.nomType, "Bass");
    std::strcpy(r.nomFeeling, "Dark");
    std::strcpy(r.dateCreation, " 02/03/2024");
    std::strcpy(r.dateModification, " 04/05/2025");
    std::strcpy(r.commentaires, "Line one\nLine two");
    return r;
}

const char* const kSampleFile =
    "!NOM_PRESET#Bass (dub) 1#\n"
    "!NOM_BANQUE#My Bank#\n"
    "!NOM_AUTEUR#Quarvin#\n"
    "!NOM_PROJET#Live#\n"
    "!NOM_GENRE#Dub#\n"
    "!NOM_TYPE#Bass#\n"
    "!NOM_FEELING#Dark#\n"
    "!DATE_CREATION# 02/03/2024#\n"
    "!COMMENTAIRES#Line one\nLine two#\n"
    "!DATE_MODIFICATION# 04/05/2025#\n"
    "!USINE#00#\n"
    "!NUMERO_PRESET#1003#\n";

void ExpectSameRecord(const InfoPreset& a, const InfoPreset& b) {
    const auto texts = [](const InfoPreset& r) {
        return std::vector<std::string>{r.nomPreset, r.nomBanque,  r.nomAuteur,    r.nomProjet,        r.nomGenre,
                                        r.nomType,   r.nomFeeling, r.dateCreation, r.dateModification, r.commentaires};
    };
    EXPECT_EQ(texts(a), texts(b));
    EXPECT_EQ(a.usine, b.usine);
    EXPECT_EQ(a.numero, b.numero);
}

TEST(InformationFile, TwelveLinesByteForByte) {
    EXPECT_EQ(Written(Sample()), kSampleFile);
    InfoPreset factory = Sample();
    factory.usine = 1;
    factory.numero = 7;
    const std::string text = Written(factory);
    EXPECT_NE(text.find("!USINE#01#\n!NUMERO_PRESET#0007#\n"), std::string::npos);
    ExpectSameRecord(ReadBack(kSampleFile, 1003), Sample());
}

TEST(InformationFile, DefaultsForMissingKeys) {
    const InfoPreset r = ReadBack("!NOM_PRESET#Solo#\n", 1042);
    EXPECT_STREQ(r.nomPreset, "Solo");
    EXPECT_STREQ(r.nomBanque, "BankDefault");
    EXPECT_STREQ(r.nomAuteur, "Quarvin");
    for (const char* field : {r.nomProjet, r.nomGenre, r.nomType, r.nomFeeling}) EXPECT_STREQ(field, "-Init-");
    EXPECT_STREQ(r.dateCreation, "-");
    EXPECT_STREQ(r.dateModification, "-");
    EXPECT_STREQ(r.commentaires, "-");
    EXPECT_EQ(r.champLibre, 0);
    EXPECT_EQ(r.usine, 0);
    EXPECT_EQ(r.numero, 1042);
}

TEST(InformationFile, KeyResults) {
    struct Case {
        const char* bytes;
        int result;
    } cases[] = {
        {"!NOM_PRESET#A#\n", 0},
        {"!NUMERO_PRESET#0005#\n", 0},  // the record's own number
        {"!NUMERO_PRESET#0006#\n", 1},  // another number: the file name wins
        {"!DEBUT_INFORMATION_PRESET#\n", 2},
        {"!FIN_INFORMATION_PRESET#\n", 3},
        {"!SOMETHING_ELSE#\n", 0},
        {"!NOM_PRESET#A", -1},  // the value ran into the end of the file
        {"", -1},
        {"!FIN_INFORMATION_PRESET", -1},  // the end of the file comes first
    };
    for (const Case& c : cases) {
        InfoPreset r;
        InformationParDefaut(&r, 5);
        std::string bytes = c.bytes;
        std::FILE* f = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        EXPECT_EQ(LectureParametresInformation(f, &r), c.result) << c.bytes;
        EXPECT_EQ(r.numero, 5);
        std::fclose(f);
    }
}

TEST(InformationFile, TextsTheFormatCannotCarryAreLeftOut) {
    InfoPreset r = Sample();
    std::strcpy(r.nomPreset, "Hash#Bang!");
    std::strcpy(r.nomBanque, "two\nlines\r");
    std::strcpy(r.nomGenre, "NUMERO_PRESET#0001");
    std::strcpy(r.commentaires, "first # line!\r\nsecond");
    const std::string text = Written(r);
    // Still twelve lines that start with their keys.
    int lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines += line.rfind('!', 0) == 0;
    EXPECT_EQ(lines, 12);
    const InfoPreset back = ReadBack(text, 1003);
    EXPECT_STREQ(back.nomPreset, "HashBang");
    EXPECT_STREQ(back.nomBanque, "twolines");
    EXPECT_STREQ(back.nomGenre, "NUMERO_PRESET0001");
    EXPECT_STREQ(back.commentaires, "first  line\r\nsecond");
    EXPECT_STREQ(back.nomType, "Bass");
    EXPECT_EQ(back.usine, 0);
    EXPECT_EQ(back.numero, 1003);
}

TEST(InformationFile, EmptyValuesReadBackEmpty) {
    InfoPreset r = Sample();
    r.nomBanque[0] = 0;
    r.commentaires[0] = 0;
    r.dateCreation[0] = 0;
    const std::string text = Written(r);
    EXPECT_NE(text.find("!NOM_BANQUE##\n!NOM_AUTEUR#Quarvin#\n"), std::string::npos);
    ExpectSameRecord(ReadBack(text, 1003), r);
}

TEST(InformationFile, LongTextsAreCutToWhatTheFieldsHold) {
    InfoPreset r = Sample();
    std::memset(r.nomPreset, 'n', sizeof r.nomPreset);  // not even terminated
    std::memset(r.dateCreation, 'd', sizeof r.dateCreation);
    std::memset(r.commentaires, 'c', sizeof r.commentaires - 1);
    r.commentaires[sizeof r.commentaires - 1] = 0;
    const InfoPreset back = ReadBack(Written(r), 1003);
    EXPECT_EQ(std::string(back.nomPreset), std::string(63, 'n'));
    EXPECT_EQ(std::string(back.dateCreation), std::string(15, 'd'));
    EXPECT_EQ(std::string(back.commentaires), std::string(250, 'c'));  // what the comment reader takes
    EXPECT_STREQ(back.nomBanque, "My Bank");
    EXPECT_EQ(back.numero, 1003);

    // Too long in a file written elsewhere: cut when read, and the next keys still pair.
    const std::string file = "!NOM_PRESET#" + std::string(300, 'x') + "#\n!COMMENTAIRES#" + std::string(400, 'y') +
                             "NOM_BANQUE\n#\n!NOM_BANQUE#B#\n!USINE#01#\n";
    const InfoPreset cut = ReadBack(file, 3);
    EXPECT_EQ(std::string(cut.nomPreset), std::string(63, 'x'));
    EXPECT_EQ(std::string(cut.commentaires), std::string(250, 'y'));
    EXPECT_STREQ(cut.nomBanque, "B");
    EXPECT_EQ(cut.usine, 1);
}

// A text is kept as it was written (any byte from 0x20 up, UTF-8 included), bounded to its
// field: control bytes are left out, and a character that the cut would split goes whole.
// What the reader keeps is what the state-chunk restore accepts.
TEST(InformationFile, TextsAreKeptAsWrittenBoundedToTheirFields) {
    const std::string e = "\xc3\xa9", euro = "\xe2\x82\xac";
    const std::string file =
        "!NOM_PRESET#Plain#\n!NOM_BANQUE#Hip Hop, Trap#\n!NOM_AUTEUR#O'Brien#\n!NOM_PROJET#a:b; \"c\"#\n"
        "!NOM_GENRE#Caf" +
        e +
        " \xc3\x91"
        "and\xc3\xba#\n!NOM_TYPE#tab\there\x01#\n!NOM_FEELING#" +
        std::string(62, 'f') + e + "#\n!DATE_CREATION#2025-08-01 " + euro + euro + "#\n!DATE_MODIFICATION#" +
        std::string(14, 'm') + e + "#\n!COMMENTAIRES#one\ttwo#\n";
    const InfoPreset r = ReadBack(file, 1003);
    EXPECT_STREQ(r.nomBanque, "Hip Hop, Trap");
    EXPECT_STREQ(r.nomAuteur, "O'Brien");
    EXPECT_STREQ(r.nomProjet, "a:b; \"c\"");
    EXPECT_EQ(std::string(r.nomGenre), "Caf" + e +
                                           " \xc3\x91"
                                           "and\xc3\xba");
    EXPECT_STREQ(r.nomType, "tabhere");
    EXPECT_EQ(std::string(r.nomFeeling), std::string(62, 'f'));  // the cut falls inside the last character
    EXPECT_EQ(std::string(r.dateCreation), "2025-08-01 " + euro);
    EXPECT_EQ(std::string(r.dateModification), std::string(14, 'm'));
    EXPECT_STREQ(r.commentaires, "one\ttwo");  // the comment is free text

    // A character that ends exactly at the field's end stays.
    const InfoPreset full = ReadBack("!NOM_TYPE#" + std::string(61, 't') + e + "#\n", 1003);
    EXPECT_EQ(std::string(full.nomType), std::string(61, 't') + e);

    for (const InfoPreset* record : {&r, &full}) {
        for (const char* field : {record->nomPreset, record->nomBanque, record->nomAuteur, record->nomProjet,
                                  record->nomGenre, record->nomType, record->nomFeeling}) {
            EXPECT_GE(LongueurTexteStocke(field, 64), 0) << field;
        }
        EXPECT_GE(LongueurTexteStocke(record->dateCreation, 16), 0);
        EXPECT_GE(LongueurTexteStocke(record->dateModification, 16), 0);
    }
}

// The factory flag is 0 or 1 whatever number a file gives: any but 0 is no user preset.
TEST(InformationFile, FactoryFlagIsZeroOrOne) {
    const std::pair<const char*, int> cases[] = {{"00", 0}, {"01", 1}, {"40", 1}, {"-3", 1}, {"x", 0}, {"0.9", 0}};
    for (const auto& [value, flag] : cases) {
        EXPECT_EQ(ReadBack(std::string("!USINE#") + value + "#\n!NOM_TYPE#T#\n", 1003).usine, flag) << value;
    }
}

TEST(InformationFile, CommentSpanningLinesSurvivesAndBangDoesNot) {
    InfoPreset r = Sample();
    std::strcpy(r.commentaires, "\nA first line,\r\nthen a second!");
    const InfoPreset back = ReadBack(Written(r), 1003);
    EXPECT_STREQ(back.commentaires, "\nA first line,\r\nthen a second");
}

class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override { dir = folder.path() + "/"; }
    std::string file(int n, const char* ext) const { return dir + PresetName(n, ext); }
    void preset(int n, const std::string& info, const char* ext = "inf") {
        writeFile(file(n, ext), info);
        writeFile(file(n, "prt"), "!VERSION_PRESET#1.000000e+00#\n");
    }
    TempFolder folder;
    std::string dir;
};

TEST_F(PresetFiles, ExistenceStates) {
    preset(0, kSampleFile);
    preset(1, "!removed#");
    preset(2, "!NOM.PRESET#x#\n");           // a full stop fails the name check
    preset(3, "");                           // empty: fails the name check too
    writeFile(file(4, "inf"), kSampleFile);  // no parameter file
    preset(5, kSampleFile, "init");
    preset(6, "!Bob's#\n");
    const struct {
        int kind, number, state;
    } cases[] = {{1, 0, kPresetPresent},  {1, 1, kPresetSupprime}, {1, 2, kPresetSupprime}, {1, 3, kPresetSupprime},
                 {1, 4, kPresetManquant}, {1, 5, kPresetManquant}, {0, 5, kPresetPresent},  {0, 0, kPresetManquant},
                 {1, 6, kPresetSupprime}, {1, 7, kPresetManquant}, {1, -1, kPresetManquant}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExisteInformationPreset(c.kind, c.number, dir.c_str()), c.state) << c.kind << " " << c.number;
    }
    EXPECT_EQ(ExisteInformationPreset(1, 0, ""), kPresetManquant);
    EXPECT_EQ(ExisteInformationPreset(1, 0, nullptr), kPresetManquant);
}

TEST_F(PresetFiles, ReaderLeavesTheRecordUnlessPresent) {
    preset(1, "!removed#");
    writeFile(file(2, "inf"), kSampleFile);
    InfoPreset r;
    std::memset(&r, 0x5A, sizeof r);
    const InfoPreset before = r;
    EXPECT_EQ(LectureInformationPreset(1, 1, &r, dir.c_str()), kPresetSupprime);
    EXPECT_EQ(LectureInformationPreset(1, 2, &r, dir.c_str()), kPresetManquant);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    preset(3, kSampleFile);
    EXPECT_EQ(LectureInformationPreset(1, 3, &r, dir.c_str()), kPresetPresent);
    InfoPreset expected = Sample();
    expected.numero = 3;  // the number of a preset is its file name
    ExpectSameRecord(r, expected);
}

TEST_F(PresetFiles, WriterSetsTodayAndReportsFailures) {
    InfoPreset r = Sample();
    ASSERT_EQ(EcritureInformationPreset(&r, dir.c_str()), 0);
    char today[16];
    DateDuJour(today);
    EXPECT_EQ(std::strlen(today), 11u);
    EXPECT_STREQ(r.dateModification, today);
    InfoPreset expected = Sample();
    std::strcpy(expected.dateModification, today);
    EXPECT_EQ(ReadAll(file(1003, "inf")), Written(expected));

    // A file that cannot be created, a path that does not fit, a disk that is full.
    InfoPreset other = Sample();
    EXPECT_EQ(EcritureInformationPreset(&other, (dir + "missing/").c_str()), 1);
    EXPECT_STREQ(other.dateModification, " 04/05/2025");
    EXPECT_EQ(EcritureInformationPreset(&other, ""), 1);
    const std::string longFolder = "/" + std::string(kTailleCheminFichier, 'f') + "/";
    EXPECT_EQ(EcritureInformationPreset(&other, longFolder.c_str()), 1);
    other.numero = -1;
    EXPECT_EQ(EcritureInformationPreset(&other, dir.c_str()), 1);
    other.numero = 1004;
    const FileSizeLimit plein(16);
    ASSERT_TRUE(plein.active());
    EXPECT_EQ(EcritureInformationPreset(&other, dir.c_str()), 1);
    EXPECT_FALSE(fileExists(file(1004, "inf")));
}

// Our factory presets read as valid factory records and our writer gives their bytes back.
TEST(FactoryPresets, InformationFilesAreOursByteForByte) {
    const std::string dir = std::string(TEMBRIX_SOURCE_DIR) + "/resources/presets/Tembrix/";
    int n = 0;
    for (;; ++n) {
        InfoPreset r;
        if (LectureInformationPreset(1, n, &r, dir.c_str()) != kPresetPresent) break;
        EXPECT_EQ(r.usine, 1) << n;
        EXPECT_EQ(r.numero, n);
        EXPECT_EQ(Written(r), ReadAll(dir + PresetName(n, "inf"))) << n;
    }
    EXPECT_GE(n, 1);
    EXPECT_EQ(ExisteInformationPreset(1, n + 1, dir.c_str()), kPresetManquant);
}

// Numbers and dates are the same text under a comma-decimal locale.
TEST(InformationFile, SameBytesUnderACommaDecimalLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(Written(Sample()), kSampleFile);
    ExpectSameRecord(ReadBack(kSampleFile, 1003), Sample());
    char today[16];
    DateDuJour(today);
    EXPECT_EQ(std::strlen(today), 11u);
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
