// Bank files: the export of a subgroup or a preset byte for byte, its import into another
// installation (free numbers, a unique bank name, user presets of today, parameter lines
// rewritten), refused headers, the integrity code and its rollback, files cut short,
// failed writes and paths that do not fit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/BanqueFichier.h"
#include "presets/InformationPreset.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace presets_test;
using namespace quarvin_test;
namespace fs = std::filesystem;

namespace {

class Sonde : public CTembrix {
public:
    using CTembrix::browserPosition;
    using CTembrix::CTembrix;
    using CTembrix::defaultZone;
    using CTembrix::imageDisquePresets;
};

std::string Today() {
    char date[16];
    qpresets::DateDuJour(date);
    return date;
}

// The fields of a preset as the fixtures and the expected files spell them.
struct Fiche {
    std::string name;
    std::string bank = "Live";
    std::string type = "Pad";
    std::string author = "Quarvin";
    std::string created = " 01/02/2025";
    std::string modified = " 03/04/2025";
    std::string comment = "Line one\r\nLine two";
    int factory = 0;
};

// The twelve lines of an information file, written out here rather than by the writer.
std::string InfoLines(const Fiche& f, int number) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "!USINE#%.2d#\n!NUMERO_PRESET#%.4d#\n", f.factory, number);
    return "!NOM_PRESET#" + f.name + "#\n!NOM_BANQUE#" + f.bank + "#\n!NOM_AUTEUR#" + f.author +
           "#\n!NOM_PROJET#-Init-#\n!NOM_GENRE#-Init-#\n!NOM_TYPE#" + f.type + "#\n!NOM_FEELING#-Init-#\n" +
           "!DATE_CREATION#" + f.created + "#\n!COMMENTAIRES#" + f.comment + "#\n!DATE_MODIFICATION#" + f.modified +
           "#\n" + tail;
}

std::string Parameters(const char* volume) {
    return std::string("!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#") + volume + "#\n!DRY_WET#2.500000e-01#\n";
}

const std::string kHeader = "!TYPE_EXPORT#Tembrix#\n!VERSION#1.00#\n";

std::string Block(const std::string& info, const std::string& parameters) {
    return "!DEBUT_INFORMATION_PRESET#\n" + info + "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n" + parameters +
           "!FIN_PRESET#\n";
}

// The files of a folder, by name, with their contents.
std::map<std::string, std::string> Listing(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ignore;
    for (const auto& e : fs::directory_iterator(folder, ignore)) {
        if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path().string());
    }
    return files;
}

std::vector<int> Numbers(const std::map<int, InfoPreset>& image) {
    std::vector<int> v;
    for (const auto& [n, info] : image) v.push_back(n);
    return v;
}

class Installation {
public:
    Installation() {
        userDir = prefs.path() + "/Quarvin/Tembrix/User/";
        factoryDir = support.path() + "/Quarvin/Tembrix/";
        fs::create_directories(userDir);
        fs::create_directories(factoryDir);
    }
    std::string file(int n, const char* ext) const { return (n < 1000 ? factoryDir : userDir) + PresetName(n, ext); }
    void preset(int n, const Fiche& f, const std::string& parameters) {
        writeFile(file(n, "inf"), InfoLines(f, n));
        writeFile(file(n, "prt"), parameters);
    }
    std::unique_ptr<Sonde> make() {
        setEnvironment("manual", prefs.path(), support.path());
        return std::make_unique<Sonde>(hostCallback);
    }
    TempFolder prefs, support;
    std::string userDir, factoryDir;
};

class Banks : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        // Installation A: a subgroup "Pad" of three presets (one of them a factory preset)
        // and one more preset in "Rhythm".
        a.preset(0, alpha, Parameters("1.000000e+00"));
        a.preset(1000, beta, Parameters("5.000000e-01"));
        a.preset(1001, gamma, Parameters("2.000000e-01"));
        a.preset(1002, {"Delta", "Live", "Rhythm"}, Parameters("7.000000e-01"));
        bankPath = out.path() + "/Live Set.brnd";
    }
    // The file an export of the Pad subgroup under bank must hold.
    std::string ExpectedExport(const std::string& bank, const std::string& today) const {
        std::string s = kHeader;
        const Fiche* fiches[] = {&alpha, &beta, &gamma};
        const int numbers[] = {0, 1000, 1001};
        const char* volumes[] = {"1.000000e+00", "5.000000e-01", "2.000000e-01"};
        for (int i = 0; i < 3; ++i) {
            Fiche f = *fiches[i];
            f.bank = bank;
            f.modified = today;
            s += Block(InfoLines(f, numbers[i]), Parameters(volumes[i]));
        }
        return s;
    }
    // Exports A's Pad subgroup (its second preset selected) to bankPath.
    void ExportPad() {
        auto fx = a.make();
        fx->ChangeGroupePreset(0, 0, 1);
        ASSERT_EQ(fx->ZoneActive().info.numero, 1000);
        char bank[] = "Live Set.brnd";
        fx->ExportBanque(bankPath.data(), bank);
    }
    // A bank of three blocks, "One", middle and "Three", imported into B's user folder
    // emptied first; names gets the names of the presets that came in, in file order.
    qpresets::BilanImport ImportBetween(const std::string& middle, std::map<int, InfoPreset>& image,
                                        std::vector<std::string>& names) {
        const std::string one = Block(InfoLines({"One"}, 5), "!VERSION_PRESET#1.0#\n!DRY_WET#0.5#\n");
        const std::string three = Block(InfoLines({"Three"}, 7), "!VERSION_PRESET#1.0#\n");
        for (const auto& e : Listing(b.userDir)) fs::remove(b.userDir + e.first);
        writeFile(bankPath, kHeader + one + middle + three);
        const auto bilan = qpresets::ImportBanqueFichier(bankPath.c_str(), "Tembrix", b.userDir.c_str(), image, [] {});
        names.clear();
        for (int n : bilan.numeros) names.push_back(image.at(n).nomPreset);
        return bilan;
    }
    Fiche alpha{"Alpha", "Live", "Pad", "Someone", " 01/02/2025", " 03/04/2025", "Line one\r\nLine two", 1};
    Fiche beta{"Beta"};
    Fiche gamma{"Gamma"};
    Installation a, b;
    TempFolder out;
    std::string bankPath;
};

TEST_F(Banks, ExportOfASubgroupIsByteForByte) {
    const std::string today = Today();
    ExportPad();
    if (Today() != today) GTEST_SKIP() << "the date changed during the export";
    EXPECT_EQ(ReadAll(bankPath), ExpectedExport("Live Set.brnd", today));
    // The scratch file holds the last preset's lines.
    Fiche last = gamma;
    last.bank = "Live Set.brnd";
    last.modified = today;
    EXPECT_EQ(ReadAll(a.userDir + "presetDummy.inf"), InfoLines(last, 1001));
    // No preset file changed.
    EXPECT_EQ(ReadAll(a.file(1000, "inf")), InfoLines(beta, 1000));

    // The scratch writer on its own: today's date into the record too, nothing announced.
    auto fx = a.make();
    std::remove((a.userDir + "Modif").c_str());
    InfoPreset r;
    qpresets::InformationParDefaut(&r, 1234);
    ASSERT_EQ(fx->EcritureInformationPresetDummy(&r), 0);
    EXPECT_STREQ(r.dateModification, Today().c_str());
    EXPECT_EQ(ReadAll(a.userDir + "presetDummy.inf").substr(0, 26), "!NOM_PRESET#PresetDefault#");
    EXPECT_FALSE(fileExists(a.userDir + "Modif"));
    fs::remove(a.userDir + "presetDummy.inf");
    fs::create_directories(a.userDir + "presetDummy.inf");
    EXPECT_EQ(fx->EcritureInformationPresetDummy(&r), 1);
}

TEST_F(Banks, ExportOfOnePresetAndOfNothing) {
    const std::string today = Today();
    auto fx = a.make();
    fx->ChangeGroupePreset(0, 1, 0);  // Rhythm: Delta
    char bank[] = "Single";
    EXPECT_EQ(fx->ExportPreset(bankPath.data(), bank), 0);  // written
    if (Today() != today) GTEST_SKIP() << "the date changed during the export";
    Fiche delta{"Delta", "Single", "Rhythm"};
    delta.modified = today;
    EXPECT_EQ(ReadAll(bankPath), kHeader + Block(InfoLines(delta, 1002), Parameters("7.000000e-01")));

    // A preset whose files are gone leaves its start line alone.
    fs::remove(a.file(1002, "prt"));
    fx->ExportPreset(bankPath.data(), bank);
    EXPECT_EQ(ReadAll(bankPath), kHeader + "!DEBUT_INFORMATION_PRESET#\n");

    // Without presets there is no subgroup and no preset: the header only.
    Installation empty;
    auto none = empty.make();
    ASSERT_EQ(none->browserPosition[0], -1);
    EXPECT_EQ(none->ExportBanque(bankPath.data(), bank), 0);
    EXPECT_EQ(ReadAll(bankPath), kHeader);
    EXPECT_EQ(none->ExportPreset(bankPath.data(), bank), 0);
    EXPECT_EQ(ReadAll(bankPath), kHeader);
}

// An export that cannot be written answers so, as a failed save does (1), and leaves what
// stands there as it was: a pipe, a folder, a folder that is not there, a name the file
// system cannot take beside it (which it says: 2), a device.
TEST_F(Banks, ExportsThatCannotBeWrittenSaySo) {
    auto fx = a.make();
    fx->ChangeGroupePreset(0, 0, 0);
    char bank[] = "Live";
    const std::string dossier = out.path();
    fs::create_directories(dossier + "/folder.brnd");
    ASSERT_EQ(::mkfifo((dossier + "/fifo.brnd").c_str(), 0600), 0);
    const std::string longue = "/tmp/quarvin-" + std::string(235, 'n') + ".brnd";
    for (std::string chemin : {dossier + "/fifo.brnd", dossier + "/folder.brnd", dossier + "/missing/bank.brnd", longue,
                               std::string("/dev/null")}) {
        SCOPED_TRACE(chemin);
        const bool avant = fs::exists(fs::symlink_status(chemin));
        const int pourquoi = chemin == longue ? qpresets::kExportTemporaireTropLong : qpresets::kExportNonEcrit;
        EXPECT_EQ(fx->ExportBanque(chemin.data(), bank), pourquoi);
        EXPECT_EQ(fx->ExportPreset(chemin.data(), bank), pourquoi);
        EXPECT_EQ(fs::exists(fs::symlink_status(chemin)), avant);
    }
    EXPECT_TRUE(fs::is_fifo(dossier + "/fifo.brnd"));
    EXPECT_TRUE(fs::is_empty(dossier + "/folder.brnd"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(fx->ExportBanque(bankPath.data(), bank), 0);
    EXPECT_TRUE(fileExists(bankPath));
}

// Into an installation that already holds the bank "Live Set": the next free numbers,
// the bank name followed by 1, then by 2; user presets of today with the creation date of
// the file; the current preset stays selected.
TEST_F(Banks, ImportTakesFreeNumbersAndAUniqueBankName) {
    ExportPad();
    b.preset(1000, {"Mine", "Live Set", "Bass"}, Parameters("3.000000e-01"));
    b.preset(1001, {"Other", "Elsewhere", "Bass"}, Parameters("3.000000e-01"));
    auto fx = b.make();
    fx->ChangeGroupePreset(0, 0, 1);
    ASSERT_EQ(fx->ZoneActive().info.numero, 1001);
    std::remove((b.userDir + "Modif").c_str());

    const std::string today = Today();
    fx->ImportBanque(bankPath.data());
    fx->ImportBanque(bankPath.data());
    if (Today() != today) GTEST_SKIP() << "the date changed during the import";

    EXPECT_EQ(Numbers(fx->imageDisquePresets), (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}));
    const Fiche* fiches[] = {&alpha, &beta, &gamma};
    const char* volumes[] = {"1.000000e+00", "5.000000e-01", "2.000000e-01"};
    for (int i = 0; i < 6; ++i) {
        const int n = 1002 + i;
        Fiche f = *fiches[i % 3];
        f.bank = i < 3 ? "Live Set1" : "Live Set2";
        f.modified = today;
        f.factory = 0;
        SCOPED_TRACE(n);
        EXPECT_EQ(ReadAll(b.file(n, "inf")), InfoLines(f, n));
        EXPECT_EQ(ReadAll(b.file(n, "prt")), Parameters(volumes[i % 3]));
        const InfoPreset& r = fx->imageDisquePresets.at(n);
        EXPECT_STREQ(r.nomBanque, f.bank.c_str());
        EXPECT_STREQ(r.dateModification, today.c_str());
        EXPECT_STREQ(r.dateCreation, " 01/02/2025");
        EXPECT_EQ(r.usine, 0);
        EXPECT_EQ(r.numero, n);
    }
    EXPECT_FALSE(fs::exists(b.userDir + "presetDummy.inf"));
    // The browser lists them (all of type Pad), and the current preset keeps its place.
    EXPECT_EQ(fx->SelectionPreset(0, 1, 0), 1002);  // Alpha, first of the Pad group
    EXPECT_EQ(fx->SelectionPreset(fx->browserPosition[0], fx->browserPosition[1], fx->browserPosition[2]), 1001);
    EXPECT_EQ(fx->ZoneActive().info.numero, 1001);
    // The writes were announced to the other instances.
    EXPECT_TRUE(fileExists(b.userDir + "Modif"));
}

TEST(BankName, CutsTheExtensionAndCountsUp) {
    std::map<int, InfoPreset> image;
    int n = 1000;
    const std::string accented = std::string(61, 'E') + "\xc3\xa9";  // 63 bytes
    for (const std::string& bank : std::vector<std::string>{"Live", "Live1", std::string(63, 'A'), "Z", "Z1", "Z2",
                                                            "Z3", "Z4", "Z5", "Z6", "Z7", "Z8", "Z9", accented}) {
        InfoPreset r;
        qpresets::InformationParDefaut(&r, n);
        std::strcpy(r.nomBanque, bank.c_str());
        image[n++] = r;
    }
    const struct {
        std::string bank;
        std::string expected;
    } cases[] = {
        {"Set.brnd", "Set"},
        {"Live.brnd", "Live2"},
        {"Live", "Live2"},
        {"a.brnd.brnd", "a"},
        {"x.brndy", "x"},
        {"Z", "Z10"},
        {std::string(63, 'A'), std::string(62, 'A') + "1"},
        {std::string(70, 'B'), std::string(63, 'B')},
        // The name gives way to its counter a whole character at a time.
        {accented, std::string(61, 'E') + "1"},
        {"O'Brien: Caf\xc3\xa9, Trap.brnd", "O'Brien: Caf\xc3\xa9, Trap"},
    };
    for (const auto& c : cases) {
        char name[64];
        ASSERT_TRUE(qpresets::NomBanqueImport(name, c.bank.c_str(), image)) << c.bank;
        EXPECT_EQ(std::string(name), c.expected) << c.bank;
    }
    // Every name a 62-character base can take up to 20 already exists: the search goes on
    // to 21, and each name fits its field.
    const std::string base(63, 'C');
    for (int k = 0; k <= 20; ++k) {
        InfoPreset r;
        qpresets::InformationParDefaut(&r, n);
        std::string bank = k == 0 ? base : base.substr(0, 63 - std::to_string(k).size()) + std::to_string(k);
        std::strcpy(r.nomBanque, bank.c_str());
        image[n++] = r;
    }
    char name[64];
    ASSERT_TRUE(qpresets::NomBanqueImport(name, base.c_str(), image));
    EXPECT_EQ(std::string(name), base.substr(0, 61) + "21");
}

// The parameter block's lines come out as "!key#value#\n" from their two tokens; a block
// that lacks keys has the export's defaults, not the block before's.
TEST_F(Banks, ForeignBlocksAreRewritten) {
    const std::string bank = kHeader +
                             "!DEBUT_INFORMATION_PRESET#\r\n!NOM_PRESET#First#\r\n!NOM_AUTEUR#Someone#\r\n"
                             "!NOM_BANQUE#Foreign.brnd#\r\n!USINE#01#\r\n!NUMERO_PRESET#0007#\r\n"
                             "!FIN_INFORMATION_PRESET#\r\n!DEBUT_PRESET#\r\n!VERSION_PRESET#1.0#\r\n"
                             "!VOLUME_GENERAL#0.5#\r\n\r\n!DRY_WET##\r\n!FIN_PRESET#\r\n"
                             "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#Second#\n!FIN_INFORMATION_PRESET#\n"
                             "!DEBUT_PRESET#\n!FIN_PRESET#\n";
    writeFile(bankPath, bank);
    auto fx = b.make();
    fx->ImportBanque(bankPath.data());
    ASSERT_EQ(Numbers(fx->imageDisquePresets), (std::vector<int>{1000, 1001}));
    EXPECT_EQ(ReadAll(b.file(1000, "prt")), "!VERSION_PRESET#1.0#\n!VOLUME_GENERAL#0.5#\n!DRY_WET##\n");
    EXPECT_EQ(ReadAll(b.file(1001, "prt")), "");
    const InfoPreset& first = fx->imageDisquePresets.at(1000);
    EXPECT_STREQ(first.nomAuteur, "Someone");
    EXPECT_STREQ(first.nomBanque, "Foreign");
    EXPECT_EQ(first.usine, 0);
    const InfoPreset& second = fx->imageDisquePresets.at(1001);
    EXPECT_STREQ(second.nomPreset, "Second");
    EXPECT_STREQ(second.nomAuteur, "Quarvin");
    EXPECT_STREQ(second.commentaires, "Enjoy");
    EXPECT_STREQ(second.nomBanque, "Foreign");
    // The new preset loads.
    EXPECT_EQ(fx->LecturePreset(1000), 0);
    EXPECT_STREQ(fx->ZoneActive().info.nomPreset, "First");
}

// A bank whose presets name the filter envelope's delay under either spelling: each
// imported preset loads that value.
TEST_F(Banks, EitherSpellingOfAKeyKeepsItsValueThroughAnImport) {
    const char* const cles[] = {"ADSR_DELAYFILTER_", "ADSR_FILTER_DELAY"};
    const char* const textes[] = {"6.250000e-01", "3.750000e-01"};
    std::string bank = kHeader;
    for (int i = 0; i < 2; ++i) {
        bank += Block(InfoLines(beta, 1000 + i),
                      std::string("!VERSION_PRESET#1.000000e+00#\n!") + cles[i] + "#" + textes[i] + "#\n");
    }
    writeFile(bankPath, bank);
    auto fx = b.make();
    fx->ImportBanque(bankPath.data());
    ASSERT_EQ(Numbers(fx->imageDisquePresets), (std::vector<int>{1000, 1001}));
    const float valeurs[] = {0.625f, 0.375f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cles[i]);
        ASSERT_EQ(fx->LecturePreset(1000 + i), 0);
        EXPECT_EQ(LitMot(fx->ZoneActive(), 23), valeurs[i]);
    }
}

// Headers of another product or of no bank, and files that do not open: nothing changes.
TEST_F(Banks, ForeignHeadersAreRefused) {
    const std::string block = Block(InfoLines(beta, 1000), Parameters("5.000000e-01"));
    b.preset(1000, {"Mine", "Live Set", "Bass"}, Parameters("3.000000e-01"));
    auto fx = b.make();
    std::remove((b.userDir + "Modif").c_str());
    const auto before = Listing(b.userDir);
    const std::string dovrena = "!TYPE_EXPORT#Dovrena#\n!VERSION#1.00#\n" + block;
    for (const std::string& content :
         std::vector<std::string>{dovrena, "!TYPE_EXPORTS#Tembrix#\n!VERSION#1.00#\n" + block,
                                  "!TYPE_EXPORT#Tembrix#\n!VERSIONS#1#\n" + block, "!TYPE_EXPORT#Tembrix\n",
                                  std::string(), "!TYPE_EXPORT#Tembri#\n!VERSION#1.00#\n" + block}) {
        writeFile(bankPath, content);
        fx->ImportBanque(bankPath.data());
        EXPECT_EQ(Numbers(fx->imageDisquePresets), std::vector<int>{1000}) << content;
        EXPECT_EQ(Listing(b.userDir), before) << content;
    }
    char missing[] = "/nonexistent/bank.brnd";
    fx->ImportBanque(missing);
    fx->ImportBanque(nullptr);
    EXPECT_EQ(Listing(b.userDir), before);

    // The second plug-in reads its own bank files with the same reader, and refuses ours.
    writeFile(bankPath, dovrena);
    std::map<int, InfoPreset> image;
    int announced = 0;
    const auto count = [&] { ++announced; };
    const auto theirs = qpresets::ImportBanqueFichier(bankPath.c_str(), "Dovrena", b.userDir.c_str(), image, count);
    EXPECT_EQ(theirs.resultat, qpresets::ResultatImport::Importe);
    EXPECT_EQ(theirs.numeros, std::vector<int>{1001});
    EXPECT_EQ(announced, 1);
    ExportPad();
    const auto ours = qpresets::ImportBanqueFichier(bankPath.c_str(), "Dovrena", b.userDir.c_str(), image, count);
    EXPECT_EQ(ours.resultat, qpresets::ResultatImport::Refuse);
    EXPECT_EQ(Numbers(image), std::vector<int>{1001});

    // A right header without blocks imports nothing and keeps the selection.
    writeFile(bankPath, kHeader);
    const int current = fx->ZoneActive().info.numero;
    fx->ImportBanque(bankPath.data());
    EXPECT_EQ(fx->ZoneActive().info.numero, current);
}

// A two-block bank whose second block carries the integrity keys, the code spelled as
// given for its final size.
std::string IntegrityBank(const std::string& keys) {
    return kHeader + Block(InfoLines({"One"}, 5), Parameters("5.000000e-01")) + "!DEBUT_INFORMATION_PRESET#\n" + keys +
           InfoLines({"Two"}, 6) + "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n" + Parameters("2.000000e-01") +
           "!FIN_PRESET#\n";
}

// The code that fits the file it is written into: the size depends on the code's digits,
// so the two are settled together.
std::string FittingBank(int type, bool signedCode) {
    std::uint32_t code = 0;
    std::string bank;
    for (int round = 0; round < 8; ++round) {
        const std::string spelled = signedCode ? std::to_string(static_cast<std::int32_t>(code)) : std::to_string(code);
        bank = IntegrityBank("!TYPE_PRO_BANQUE#" + std::to_string(type) + "#\n!RESULT_PRO_BANQUE#" + spelled + "#\n");
        std::uint32_t next = static_cast<std::uint32_t>(bank.size());
        if (type >= 0 && type < 3) next ^= qpresets::kConstantesIntegrite[type];
        if (next == code) return bank;
        code = next;
    }
    ADD_FAILURE() << "no fitting code";
    return bank;
}

// What an import answers the editor: presets came in, or why none did; whatever the
// answer but the first, no preset came in.
TEST_F(Banks, AnImportAnswersWhyNothingCameIn) {
    ExportPad();
    b.preset(1000, {"Mine", "Live Set", "Bass"}, Parameters("3.000000e-01"));
    const std::string dossier = out.path() + "/imports/";
    fs::create_directories(dossier + "folder.brnd");
    writeFile(dossier + "garbage.brnd", "garbage\n");
    writeFile(dossier + "theirs.brnd", "!TYPE_EXPORT#Dovrena#\n!VERSION#1.00#\n");
    writeFile(dossier + "empty.brnd", kHeader);
    writeFile(dossier + "bad.brnd", IntegrityBank("!TYPE_PRO_BANQUE#0#\n!RESULT_PRO_BANQUE#12345#\n"));
    // One byte over the largest bank file read, without writing it (a file with a hole).
    { std::ofstream(dossier + "huge.brnd"); }
    fs::resize_file(dossier + "huge.brnd", 64u * 1024u * 1024u + 1u);
    const struct {
        std::string chemin;
        int attendu;
    } cases[] = {
        {dossier + "missing.brnd", qpresets::kImportAbsent},
        {dossier + "nofolder/bank.brnd", qpresets::kImportAbsent},
        {dossier + "folder.brnd", qpresets::kImportPasUnFichier},
        {"/dev/null", qpresets::kImportPasUnFichier},
        {dossier + "huge.brnd", qpresets::kImportTropGrand},
        {dossier + "garbage.brnd", qpresets::kImportPasUneBanque},
        {dossier + "theirs.brnd", qpresets::kImportPasUneBanque},
        {dossier + "empty.brnd", qpresets::kImportSansPreset},
        {dossier + "bad.brnd", qpresets::kImportIntegrite},
        {"/" + std::string(qpresets::kTailleCheminBanque, 'p'), qpresets::kImportCheminTropLong},
        {bankPath, qpresets::kImportFait},
    };
    auto fx = b.make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chemin.substr(0, 80));
        const auto avant = Listing(b.userDir);
        std::string chemin = c.chemin;
        EXPECT_EQ(fx->ImportBanque(chemin.data()), c.attendu);
        if (c.attendu == qpresets::kImportFait) {
            EXPECT_EQ(Numbers(fx->imageDisquePresets), (std::vector<int>{1000, 1001, 1002, 1003}));
            continue;
        }
        EXPECT_EQ(Numbers(fx->imageDisquePresets), std::vector<int>{1000});
        // (An integrity failure takes back what came in before it: tombstones stay.)
        if (c.attendu != qpresets::kImportIntegrite) {
            EXPECT_EQ(Listing(b.userDir), avant);
        }
    }
    EXPECT_EQ(fx->ImportBanque(nullptr), qpresets::kImportAbsent);
}

TEST_F(Banks, IntegrityCodeChecksTheFileSize) {
    const struct {
        std::string bank;
        bool fits;
    } cases[] = {
        {FittingBank(0, false), true},
        {FittingBank(1, false), true},
        {FittingBank(2, false), true},
        {FittingBank(2, true), true},
        {FittingBank(7, false), true},  // a type without a constant: the code is the size
        {IntegrityBank("!TYPE_PRO_BANQUE#0#\n!RESULT_PRO_BANQUE#12345#\n"), false},
        {IntegrityBank("!TYPE_PRO_BANQUE#0#\n!NOM_PRESET#x#\n!RESULT_PRO_BANQUE#12345#\n"), false},
        {IntegrityBank("!TYPE_PRO_BANQUE#0#\n!RESULT_PRO_BANQUE#none#\n"), false},
        {IntegrityBank("!TYPE_PRO_BANQUE#0#\n!RESULT_PRO_BANQUE#99999999999#\n"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Installation fresh;
        fresh.preset(1000, {"Mine", "Live Set", "Bass"}, Parameters("3.000000e-01"));
        fresh.preset(1001, {"Other", "Elsewhere", "Bass"}, Parameters("3.000000e-01"));
        auto fx = fresh.make();
        fx->ChangeGroupePreset(0, 0, 1);
        ASSERT_EQ(fx->ZoneActive().info.numero, 1001);
        fx->ZoneActive().info.nomPreset[0] = 'X';  // shows that the current preset is read again
        const auto before = Listing(fresh.userDir);
        writeFile(bankPath, c.bank);
        fx->ImportBanque(bankPath.data());
        if (c.fits) {
            EXPECT_EQ(Numbers(fx->imageDisquePresets), (std::vector<int>{1000, 1001, 1002, 1003}));
            EXPECT_STREQ(fx->imageDisquePresets.at(1003).nomPreset, "Two");
            EXPECT_EQ(fx->ZoneActive().info.nomPreset[0], 'X');
            continue;
        }
        // The first block's preset is taken back, the others are untouched.
        EXPECT_EQ(Numbers(fx->imageDisquePresets), (std::vector<int>{1000, 1001}));
        EXPECT_EQ(ReadAll(fresh.file(1002, "inf")), "!removed#");
        EXPECT_FALSE(fileExists(fresh.file(1002, "prt")));
        EXPECT_FALSE(fileExists(fresh.file(1003, "inf")));
        auto after = Listing(fresh.userDir);
        after.erase("preset1002.inf");
        after.erase("Modif");
        auto expected = before;
        expected.erase("Modif");
        EXPECT_EQ(after, expected);
        EXPECT_EQ(fx->ZoneActive().info.numero, 1001);
        EXPECT_STREQ(fx->ZoneActive().info.nomPreset, "Other");
        EXPECT_EQ(fx->SelectionPreset(fx->browserPosition[0], fx->browserPosition[1], fx->browserPosition[2]), 1001);
        EXPECT_EQ(fx->SelectionPreset(0, 0, 2), -1);
    }
}

// Information files on disk are no bank: the integrity keys there are passed over.
TEST(BankIntegrity, KeysOutsideAnImportArePassedOver) {
    TempFolder folder;
    const std::string dir = folder.path() + "/";
    writeFile(dir + "preset1000.inf",
              "!NOM_PRESET#Kept#\n!TYPE_PRO_BANQUE#0#\n!RESULT_PRO_BANQUE#1#\n!NOM_AUTEUR#Me#\n");
    writeFile(dir + "preset1000.prt", "");
    InfoPreset r;
    ASSERT_EQ(qpresets::LectureInformationPreset(1, 1000, &r, dir.c_str()), qpresets::kPresetPresent);
    EXPECT_STREQ(r.nomPreset, "Kept");
    EXPECT_STREQ(r.nomAuteur, "Me");
    // The end of the file inside the keys is the end of the file, before the failure.
    const std::int64_t size = 1;
    for (const char* text : {"!TYPE_PRO_BANQUE#0", "!TYPE_PRO_BANQUE#0#!RESULT_PRO_BANQUE", "!TYPE_PRO_BANQUE#0#!X",
                             "!TYPE_PRO_BANQUE#0#!RESULT_PRO_BANQUE#1"}) {
        std::FILE* f = std::tmpfile();
        std::fputs(text, f);
        std::rewind(f);
        EXPECT_EQ(qpresets::LectureParametresInformation(f, &r, &size), -1) << text;
        std::fclose(f);
    }
}

// A bank cut anywhere: the import ends, exactly the blocks whose end line is whole are
// kept, and no information file is left without its parameter file. The import says the
// file is cut once a lost block's first key has begun, and never for a cut after a block's
// end line or for the whole file.
TEST_F(Banks, EveryCutOfABankImportsTheWholeBlocksOnly) {
    const std::string full = kHeader + Block(InfoLines({"One"}, 5), "!VERSION_PRESET#1.0#\n!DRY_WET#0.5#\n") +
                             Block(InfoLines({"Two"}, 6), "!VERSION_PRESET#1.0#\n");
    std::vector<std::size_t> ends;
    for (std::size_t p = full.find("FIN_PRESET"); p != std::string::npos; p = full.find("FIN_PRESET", p + 1)) {
        ends.push_back(p + std::strlen("FIN_PRESET"));
    }
    ASSERT_EQ(ends.size(), 2u);
    std::vector<std::size_t> firstKeys;
    const std::string start = "!DEBUT_INFORMATION_PRESET#\n";
    for (std::size_t p = full.find(start); p != std::string::npos; p = full.find(start, p + 1)) {
        firstKeys.push_back(p + start.size());
    }
    ASSERT_EQ(firstKeys.size(), 2u);
    b.preset(1000, {"Mine"}, Parameters("3.000000e-01"));
    const std::string mine = ReadAll(b.file(1000, "inf"));
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        for (const auto& e : Listing(b.userDir)) {
            if (e.first.rfind("preset1000.", 0) != 0) fs::remove(b.userDir + e.first);
        }
        writeFile(bankPath, full.substr(0, cut));
        std::map<int, InfoPreset> image;
        qpresets::InformationParDefaut(&image[1000], 1000);
        const auto bilan = qpresets::ImportBanqueFichier(bankPath.c_str(), "Tembrix", b.userDir.c_str(), image, [] {});
        std::vector<int> expected;
        for (std::size_t k = 0; k < ends.size(); ++k) {
            if (cut >= ends[k]) expected.push_back(1001 + static_cast<int>(k));
        }
        ASSERT_EQ(bilan.numeros, expected) << "cut at " << cut;
        const std::size_t lost = expected.size();
        if (lost < ends.size() && cut > firstKeys[lost] + 1) {
            EXPECT_TRUE(bilan.abime()) << "cut at " << cut;
            EXPECT_TRUE(bilan.coupe) << "cut at " << cut;
            EXPECT_EQ(bilan.laisses, 1) << "cut at " << cut;
            EXPECT_EQ(qpresets::ResultatPourEditeur(bilan),
                      lost == 0 ? qpresets::kImportSansPreset : qpresets::kImportIncomplet)
                << "cut at " << cut;
        }
        if (cut == full.size() || (lost > 0 && cut <= ends[lost - 1] + 2)) {
            EXPECT_FALSE(bilan.abime()) << "cut at " << cut;
        }
        EXPECT_EQ(bilan.resultat,
                  cut < kHeader.size() - 6 ? qpresets::ResultatImport::Refuse : qpresets::ResultatImport::Importe)
            << cut;
        for (const auto& [name, content] : Listing(b.userDir)) {
            if (name.size() != 14 || name.rfind("preset", 0) != 0 || name.substr(10) != ".inf") continue;
            const int n = std::stoi(name.substr(6, 4));
            if (content == "!removed#") continue;
            EXPECT_TRUE(image.count(n)) << name << " cut at " << cut;
            EXPECT_TRUE(fileExists(b.file(n, "prt"))) << name << " cut at " << cut;
        }
        EXPECT_EQ(ReadAll(b.file(1000, "inf")), mine);
    }
}

// A bank damaged in its middle (lines of a block lost, zero bytes in it): the damaged block
// is left out, the whole blocks before and after it come in, and the import says the file
// is damaged. A lone start line (an export's preset whose files did not open) is no damage,
// and neither is a block whole but for its start line.
TEST_F(Banks, ADamagedMiddleBlockIsLeftOutAndTheOthersComeIn) {
    const std::string two = Block(InfoLines({"Two"}, 6), "!VERSION_PRESET#1.0#\n!DRY_WET#0.25#\n!VOLUME#0.5#\n");
    const auto without = [](std::string s, const std::string& what) { return s.erase(s.find(what), what.size()); };
    std::string zeros = two;
    zeros.replace(zeros.find("!DRY_WET") + 3, 6, std::string(6, '\0'));
    struct Case {
        const char* what;
        std::string middle;
        std::vector<std::string> names;
        bool damaged;
    };
    const Case cases[] = {
        {"whole", two, {"One", "Two", "Three"}, false},
        {"a lone start line before it", "!DEBUT_INFORMATION_PRESET#\n" + two, {"One", "Two", "Three"}, false},
        {"no end of its information", without(two, "!FIN_INFORMATION_PRESET#\n"), {"One", "Three"}, true},
        {"no start of its parameters", without(two, "!DEBUT_PRESET#\n"), {"One", "Three"}, true},
        {"no end of its parameters", without(two, "!FIN_PRESET#\n"), {"One", "Three"}, true},
        {"no start line", without(two, "!DEBUT_INFORMATION_PRESET#\n"), {"One", "Two", "Three"}, false},
        {"zero bytes in a parameter", zeros, {"One", "Three"}, true},
        {"lines lost from its information", two.substr(0, two.find("!NOM_AUTEUR")), {"One", "Three"}, true},
        {"lines lost from its parameters", two.substr(0, two.find("!VOLUME")), {"One", "Three"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, InfoPreset> image;
        std::vector<std::string> names;
        const auto bilan = ImportBetween(c.middle, image, names);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(bilan.abime(), c.damaged);
        // One block left out, before the end of the file: the import says so, not that the
        // file is cut.
        EXPECT_EQ(bilan.laisses, c.damaged ? 1 : 0);
        EXPECT_FALSE(bilan.coupe);
        EXPECT_EQ(qpresets::ResultatPourEditeur(bilan), c.damaged ? qpresets::kImportAbime : qpresets::kImportFait);
        // Nothing of the damaged block stays behind.
        int kept = 0;
        for (const auto& [name, content] : Listing(b.userDir))
            if (name.size() == 14 && name.substr(10) == ".inf" && content != "!removed#") ++kept;
        EXPECT_EQ(kept, static_cast<int>(c.names.size()));
    }
}

// A line that frames a block is read whole, its value too, so that the next key is read as
// a key; a line keyed by a framing word with a value, among a block's parameters, is one of
// the preset's own lines, as exports before this one copied them. Every block comes in
// whole, between two others, and nothing is said to be damaged.
TEST_F(Banks, FramingLinesAreReadWholeAndKeyLinesAmongParametersKept) {
    const std::string info = InfoLines({"Two"}, 6);
    const std::string parameters = "!VERSION_PRESET#1.0#\n!DRY_WET#0.25#\n";
    const auto line = [](const char* from, const char* to, const std::string& s) {
        std::string t = s;
        return t.replace(t.find(from), std::strlen(from), to);
    };
    struct Case {
        const char* what;
        std::string middle;
        std::string file;  // the middle preset's parameter file
    };
    const Case cases[] = {
        {"start line with a value",
         line("!DEBUT_INFORMATION_PRESET#\n", "!DEBUT_INFORMATION_PRESET#COMMENTAIRES#\n", Block(info, parameters)),
         parameters},
        {"information's end line with a value",
         line("!FIN_INFORMATION_PRESET#\n", "!FIN_INFORMATION_PRESET#NOM_PRESET#\n", Block(info, parameters)),
         parameters},
        {"parameters' start line with a value", line("!DEBUT_PRESET#\n", "!DEBUT_PRESET#1#\n", Block(info, parameters)),
         parameters},
        {"parameters' end line with a value", line("!FIN_PRESET#\n", "!FIN_PRESET#1#\n", Block(info, parameters)),
         parameters},
        {"framing lines without their separator",
         line("!DEBUT_PRESET#\n", "!DEBUT_PRESET\n",
              line("!FIN_INFORMATION_PRESET#\n", "!FIN_INFORMATION_PRESET\r\n", Block(info, parameters))),
         parameters},
        {"framing words keying parameters",
         Block(info,
               "!VERSION_PRESET#1.0#\n!DEBUT_PRESET#0#\n!DEBUT_INFORMATION_PRESET#5.000000e-01#\n"
               "!FIN_INFORMATION_PRESET#NOM_PRESET#\n!DRY_WET#0.25#\n"),
         "!VERSION_PRESET#1.0#\n!DEBUT_PRESET#0#\n!DEBUT_INFORMATION_PRESET#5.000000e-01#\n"
         "!FIN_INFORMATION_PRESET#NOM_PRESET#\n!DRY_WET#0.25#\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, InfoPreset> image;
        std::vector<std::string> names;
        const auto bilan = ImportBetween(c.middle, image, names);
        EXPECT_EQ(names, (std::vector<std::string>{"One", "Two", "Three"}));
        if (names.size() != 3) continue;
        EXPECT_FALSE(bilan.abime());
        EXPECT_EQ(qpresets::ResultatPourEditeur(bilan), qpresets::kImportFait);
        EXPECT_EQ(ReadAll(b.file(bilan.numeros[1], "prt")), c.file);
        EXPECT_STREQ(image.at(bilan.numeros[1]).nomAuteur, "Quarvin");
        EXPECT_STREQ(image.at(bilan.numeros[1]).commentaires, "Line one\r\nLine two");
    }
}

// Parameter files as a cut copy or a hand edit leave them go into the bank as their key
// and value pairs load: a file cut in a value or in a key, or holding keys that frame a
// bank's blocks, no longer takes the rest of the bank with it. Each preset imported
// loads as its original did, and a file of the writer's own lines keeps its bytes.
TEST_F(Banks, ParameterFilesExportAsTheyLoad) {
    const std::string head = "!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#";
    struct Case {
        const char* what;
        std::string file;
        std::string block;  // the lines of its block in the bank
    } const cases[] = {
        {"cut in a value", head + "4.5", head + "4.5#\n"},
        {"cut in a key", head + "2.5e-01#\n!DRY_WE", head + "2.5e-01#\n"},
        {"cut after a key", head + "2.5e-01#\n!FILTER_CUTOFF#", head + "2.5e-01#\n"},
        {"the end marker as a key", head + "3e-01#\n!FIN_PRESET#1#\n!FILTER_RES#2e-01#\n",
         head + "3e-01#\n!FILTER_RES#2e-01#\n"},
        {"line ends of another system", "!VOLUME_GENERAL#1.5e-01#\r\n!FILTER_RES#5e-01#\r\n",
         "!VOLUME_GENERAL#1.5e-01#\n!FILTER_RES#5e-01#\n"},
        // As an import of a bank without an end line once wrote it: the next block's frame
        // and keys, each empty value pairing a key with the next line's key.
        {"the frame of another block",
         head + "3e-01#\n!DEBUT_INFORMATION_PRESET##\n!NOM_PRESET#Next#\n"
                "!FIN_INFORMATION_PRESET##\n!DEBUT_PRESET##\n!FILTER_RES#2e-01#\n",
         head + "3e-01#\n!Next#FIN_INFORMATION_PRESET#\n"},
        // A run of characters longer than a token: a key of a whole token, the rest its value.
        {"a key of a whole token before an end word",
         head + "3e-01#\n!" + std::string(250, 'K') + "FIN_PRESET#\n!FILTER_RES#2e-01#\n",
         head + "3e-01#\n!" + std::string(250, 'K') + "#FIN_PRESET#\n!FILTER_RES#2e-01#\n"},
        {"the writer's lines", Parameters("6.000000e-01"), Parameters("6.000000e-01")},
    };
    std::vector<int> numbers;
    std::string expected = kHeader;
    const std::string today = Today();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int n = 1003 + static_cast<int>(i);
        Fiche f{cases[i].what};
        a.preset(n, f, cases[i].file);
        numbers.push_back(n);
        f.bank = "Cuts";
        f.modified = today;
        expected += Block(InfoLines(f, n), cases[i].block);
    }
    auto fx = a.make();
    ASSERT_TRUE(qpresets::ExportBanqueFichier(bankPath.c_str(), "Tembrix", "Cuts", numbers, fx->Repertoires()));
    if (Today() != today) GTEST_SKIP() << "the date changed during the export";
    EXPECT_EQ(ReadAll(bankPath), expected);

    std::map<int, InfoPreset> image;
    const auto bilan = qpresets::ImportBanqueFichier(bankPath.c_str(), "Tembrix", b.userDir.c_str(), image, [] {});
    ASSERT_EQ(bilan.resultat, qpresets::ResultatImport::Importe);
    ASSERT_EQ(bilan.numeros.size(), std::size(cases));
    auto load = [&fx](const std::string& path) {
        ParamProgramme_1_0 zone = fx->defaultZone;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_NE(file, nullptr) << path;
        if (file) {
            fx->LectureParametresFichier(&zone, file);
            std::fclose(file);
        }
        return zone;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_STREQ(image.at(bilan.numeros[i]).nomPreset, cases[i].what);
        const ParamProgramme_1_0 original = load(a.file(numbers[i], "prt"));
        const ParamProgramme_1_0 imported = load(b.file(bilan.numeros[i], "prt"));
        EXPECT_EQ(std::memcmp(&original, &imported, sizeof original), 0);
    }
}

// A parameter file that cannot be created leaves no information file behind.
TEST_F(Banks, AParameterFileThatCannotBeCreatedLeavesNothing) {
    ExportPad();
    b.preset(1000, {"Mine"}, Parameters("3.000000e-01"));
    // A folder holding a file stands where 1001's parameter file would go.
    fs::create_directories(b.file(1001, "prt"));
    writeFile(b.file(1001, "prt") + "/keep", "x");
    auto fx = b.make();
    fx->ImportBanque(bankPath.data());
    EXPECT_EQ(Numbers(fx->imageDisquePresets), std::vector<int>{1000});
    EXPECT_EQ(ReadAll(b.file(1001, "inf")), "!removed#");
    EXPECT_TRUE(fileExists(b.file(1001, "prt") + "/keep"));
    EXPECT_EQ(fx->SelectionPreset(0, 0, 1), -1);
}

// An export that cannot be written whole leaves no bank file; paths that do not fit are
// refused before anything is opened; a bank name is cut to its field.
TEST_F(Banks, FailedExportsAndLongPathsLeaveNothing) {
    auto fx = a.make();
    fx->ChangeGroupePreset(0, 0, 0);
    char bank[] = "Live";
    fs::create_directories(a.userDir + "presetDummy.inf/inside");
    EXPECT_EQ(fx->ExportBanque(bankPath.data(), bank), 1);
    EXPECT_FALSE(fs::exists(bankPath));
    EXPECT_FALSE(qpresets::ExportBanqueFichier(bankPath.c_str(), "Tembrix", "Live", {1000}, fx->Repertoires()));
    EXPECT_FALSE(fs::exists(bankPath));
    fs::remove_all(a.userDir + "presetDummy.inf");

    std::string longPath = out.path();
    while (longPath.size() < qpresets::kTailleCheminBanque) longPath += "/.";
    longPath += "/long.brnd";
    EXPECT_EQ(fx->ExportBanque(longPath.data(), bank), 1);
    EXPECT_FALSE(fs::exists(out.path() + "/long.brnd"));
    std::string noFolder = out.path() + "/missing/bank.brnd";
    EXPECT_EQ(fx->ExportBanque(noFolder.data(), bank), 1);
    EXPECT_FALSE(fs::exists(noFolder));

    // The same bank at a path that fits, then its import through the long path: refused.
    std::string tooLong(100, 'N');
    fx->ExportBanque(bankPath.data(), tooLong.data());
    EXPECT_NE(ReadAll(bankPath).find("!NOM_BANQUE#" + std::string(63, 'N') + "#\n"), std::string::npos);
    fs::copy_file(bankPath, out.path() + "/long.brnd");
    auto other = b.make();
    other->ImportBanque(longPath.data());
    EXPECT_TRUE(other->imageDisquePresets.empty());
    other->ImportBanque(bankPath.data());
    EXPECT_EQ(Numbers(other->imageDisquePresets), (std::vector<int>{1000, 1001, 1002}));
    EXPECT_STREQ(other->imageDisquePresets.at(1000).nomBanque, std::string(63, 'N').c_str());
}

}  // namespace
