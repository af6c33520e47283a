// Tembrix's parameter keys: every index 0..579 against its key and zone word, the
// reverse lookups, the host's identifier requests, the parameter files that the key
// table writes and reads (presets, "InitSettings"), in any locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixKeys.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

class Sonde : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::defaultZone;
    using CTembrix::outputFollowPresetFlag;
};

std::string LitFichier(const std::string& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Contenu(std::FILE* f) {
    std::rewind(f);
    std::string s;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) s.push_back(static_cast<char>(c));
    return s;
}

// The keys of a parameter file in line order ("!KEY#value#" lines).
std::vector<std::string> ClesDuFichier(const std::string& texte) {
    std::vector<std::string> cles;
    std::istringstream in(texte);
    std::string ligne;
    while (std::getline(in, ligne)) {
        if (ligne.size() > 1 && ligne[0] == '!') cles.push_back(ligne.substr(1, ligne.find('#') - 1));
    }
    return cles;
}

// The expected table, written the way the key list is laid out: runs of indices onto
// runs of zone words.
struct Serie {
    int index;
    int mot;
    int nombre;
};
constexpr Serie kSeries[] = {
    {1, 0, 2},     {3, 3, 3},     {6, 7, 4},     {10, 13, 6},   {16, 23, 7},   {23, 33, 7},   {30, 43, 3},
    {33, 53, 3},   {36, 258, 4},  {40, 414, 4},  {44, 570, 4},  {48, 63, 20},  {68, 2, 1},    {69, 46, 7},
    {76, 56, 7},   {83, 6, 1},    {84, 30, 3},   {87, 40, 3},   {90, 11, 2},   {95, 765, 1},  {96, 83, 23},
    {119, 251, 4}, {123, 257, 1}, {124, 407, 4}, {128, 413, 1}, {129, 563, 4}, {133, 569, 1}, {394, 255, 2},
    {396, 411, 2}, {398, 567, 2}, {400, 723, 2}, {577, 767, 1},
};

// Keys above the writers' last index: read from files, never written.
const char* const kClesNonEcrites[] = {
    "MASK_FILTER_ZOOM_VALUE",   "MASK_FILTER_ZOOM_OFFSET",   "MASK_PANLEV_ZOOM_VALUE",
    "MASK_PANLEV_ZOOM_OFFSET",  "MASK_ADVANCED_ZOOM_VALUE",  "MASK_ADVANCED_ZOOM_OFFSET",
    "MASK_OVERVIEW_ZOOM_VALUE", "MASK_OVERVIEW_ZOOM_OFFSET", "ENABLE_DRY_WET_PRESET",
};

struct Attendu {
    std::string cle;
    int mot;
};

// Index -> expected key and word. Keys of indices 1..387 come in index order from the
// factory preset's parameter file, which every saved preset shares.
std::vector<std::optional<Attendu>> TableAttendue() {
    std::vector<std::optional<Attendu>> t(580);
    for (const Serie& s : kSeries) {
        for (int k = 0; k < s.nombre; ++k) t[s.index + k] = Attendu{"", s.mot + k};
    }
    for (int p = 0; p < 240; ++p) {
        const int m = p / 80, j = (p % 80) / 5, f = p % 5;
        static const char* const kChamps[] = {"ON", "OFF", "ACTIF", "LEVEL1", "LEVEL2"};
        char cle[40];
        std::snprintf(cle, sizeof cle, "VELMAR%d_LOCATOR%d_%s", m + 1, j + 1, kChamps[f]);
        t[134 + p] = Attendu{cle, 139 + 156 * m + 16 * f + j};
    }
    const std::vector<std::string> fichier =
        ClesDuFichier(LitFichier(builtSupportFolder() + "/Quarvin/Tembrix/preset0000.prt"));
    std::size_t n = 1;  // after VERSION_PRESET
    for (int i = 1; i <= 387; ++i) {
        if (!t[i]) continue;
        if (n < fichier.size()) {
            if (i >= 134 && i <= 373) {
                EXPECT_EQ(fichier[n], t[i]->cle) << "index " << i;
            } else {
                t[i]->cle = fichier[n];
            }
        }
        ++n;
    }
    EXPECT_EQ(n, fichier.size()) << "every key line of the factory file has its index";
    int k = 0;
    for (int i : {394, 395, 396, 397, 398, 399, 400, 401, 577}) t[i]->cle = kClesNonEcrites[k++];
    return t;
}

class Cles : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Sonde> Instance() {
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        return std::make_unique<Sonde>(hostCallback);
    }
    TempFolder prefs;
};

// Every word k of the zone holds k + 0.5, so a value names the word it came from.
void Numerote(ParamProgramme_1_0& zone) {
    for (int k = 0; k < motzone::kNombreMots; ++k) EcritMot(zone, k, static_cast<float>(k) + 0.5f);
}

TEST_F(Cles, EveryIndexHasItsKeyAndWord) {
    auto fx = Instance();
    const auto attendu = TableAttendue();
    ParamProgramme_1_0& zone = fx->ZoneActive();
    Numerote(zone);
    int cles = 0;
    for (int i = 0; i < 580; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        char cle[tembrixcles::kTailleCle];
        std::memset(cle, '?', sizeof cle);
        float valeur = -7.0f;
        const int r = fx->GetNomParametre(&zone, cle, &valeur, i, 0, -1);
        const std::string ident = fx->GetParamIdent(i);
        if (!attendu[i]) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(cle[0], '?');
            EXPECT_EQ(valeur, -7.0f);
            EXPECT_EQ(ident, "");
            EXPECT_EQ(tembrixcles::MotDeCle(i), -1);
            continue;
        }
        ++cles;
        const Attendu& a = *attendu[i];
        ASSERT_EQ(r, 1);
        EXPECT_EQ(std::string(cle), a.cle);
        EXPECT_EQ(valeur, static_cast<float>(a.mot) + 0.5f);
        EXPECT_EQ(tembrixcles::MotDeCle(i), a.mot);
        EXPECT_EQ(CTembrix::MotDuParametre(i), a.mot);
        EXPECT_EQ(ident, a.cle.substr(0, 31));
        EXPECT_EQ(fx->GetIndexVST(a.cle.c_str()), i);

        // The key stores into its word and nowhere else.
        ParamProgramme_1_0 avant = zone;
        EXPECT_EQ(fx->AffecteParametre(&zone, a.cle.c_str(), 0.25f, 0), 1);
        EXPECT_EQ(LitMot(zone, a.mot), 0.25f);
        EcritMot(zone, a.mot, LitMot(avant, a.mot));
        EXPECT_EQ(std::memcmp(&zone, &avant, sizeof zone), 0);
    }
    EXPECT_EQ(cles, 379);
}

TEST_F(Cles, OddSpellingsAndLocatorsAsFilesHaveThem) {
    struct {
        int index;
        const char* cle;
        int mot;
    } const kCas[] = {
        {16, "ADSR_DELAYFILTER_", 23},
        {13, "KEYB_TRACK", 16},
        {52, "AMOUNT_KEYBTRACK_DESTINATION1", 67},
        {55, "AMOUNT_AFTERTCH_DESTINATION2", 70},
        {122, "MASK_FILTER_TOOGLE_MASK", 254},
        {132, "MASK_ADVANCED_TOOGLE_MASK", 566},
        {68, "ACTIF_GENERAL", 2},
        {401, "MASK_OVERVIEW_ZOOM_OFFSET", 724},
        {577, "ENABLE_DRY_WET_PRESET", 767},
        {134, "VELMAR1_LOCATOR1_ON", 139},
        {138, "VELMAR1_LOCATOR1_LEVEL2", 203},
        {139, "VELMAR1_LOCATOR2_ON", 140},
        {214, "VELMAR2_LOCATOR1_ON", 295},
        {373, "VELMAR3_LOCATOR16_LEVEL2", 530},
    };
    for (const auto& c : kCas) {
        SCOPED_TRACE(c.cle);
        EXPECT_STREQ(tembrixcles::CleDuParametre(c.index), c.cle);
        EXPECT_EQ(tembrixcles::MotDeCle(c.index), c.mot);
        EXPECT_EQ(tembrixcles::IndexDeCle(c.cle), c.index);
    }
    EXPECT_STREQ(tembrixcles::sTableNameLocators[1].data(), "VELMAR1_LOCATOR1_OFF");
    EXPECT_STREQ(tembrixcles::sTableNameLocators[239].data(), "VELMAR3_LOCATOR16_LEVEL2");
}

// Every key finds its index, and its neighbours in sorted order (the key cut by a
// character, or with one more) find none.
TEST(ClesTable, EveryKeyAndNoNeighbour) {
    int cles = 0;
    for (int i = 0; i <= tembrixcles::kDernierIndexCle; ++i) {
        const char* cle = tembrixcles::CleDuParametre(i);
        if (!cle) continue;
        ++cles;
        SCOPED_TRACE(cle);
        EXPECT_EQ(tembrixcles::IndexDeCle(cle), i);
        const std::string texte = cle;
        for (const std::string& voisin : {texte.substr(0, texte.size() - 1), texte + "_", texte + "0", "!" + texte}) {
            const int index = tembrixcles::IndexDeCle(voisin.c_str());
            EXPECT_TRUE(index < 0 || tembrixcles::CleDuParametre(index) == voisin) << voisin;
        }
    }
    EXPECT_EQ(cles, tembrixcles::kNombreCles);
}

TEST_F(Cles, TextsThatAreNoKeys) {
    auto fx = Instance();
    ParamProgramme_1_0& zone = fx->ZoneActive();
    const ParamProgramme_1_0 avant = zone;
    for (const char* texte : {"",
                              "volume_general",
                              "VOLUME_GENERAL ",
                              " VOLUME_GENERAL",
                              "VOLUME_GENERALX",
                              "ADSR_FILTER_DELAY_",
                              "adsr_filter_delay",
                              "OUTPUT_FOLLOW_PRESET",
                              "OUTPUT_LEVEL_FOLLOW_PRESET",
                              "MASK_FILTER_TOGGLE_MASK",
                              "AMOUNT_AFTERTOUCH_DESTINATION1",
                              "VELMAR0_LOCATOR1_ON",
                              "VELMAR4_LOCATOR1_ON",
                              "VELMAR1_LOCATOR0_ON",
                              "VELMAR1_LOCATOR17_ON",
                              "VELMAR1_LOCATOR01_ON",
                              "VELMAR1_LOCATOR1_LEVEL3",
                              "VERSION_PRESET",
                              "NOM_PRESET",
                              "VELMAR1_LOCATOR1_O"}) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(fx->GetIndexVST(texte), -1);
        EXPECT_EQ(fx->AffecteParametre(&zone, texte, 0.125f, 0), 0);
    }
    EXPECT_EQ(fx->GetIndexVST(nullptr), -1);
    EXPECT_EQ(fx->AffecteParametre(&zone, nullptr, 0.125f, 0), 0);
    EXPECT_EQ(std::memcmp(&zone, &avant, sizeof zone), 0);
}

TEST_F(Cles, OutputLevelFromFilesOnlyWhileItFollowsPresets) {
    auto fx = Instance();
    ParamProgramme_1_0 zone{};
    zone.mots[motzone::VOLUME_GENERAL] = 0.3f;
    fx->outputFollowPresetFlag = 0;
    EXPECT_EQ(fx->AffecteParametre(&zone, "VOLUME_GENERAL", 0.9f, 0), 0);
    EXPECT_EQ(zone.mots[motzone::VOLUME_GENERAL], 0.3f);
    EXPECT_EQ(fx->GetIndexVST("VOLUME_GENERAL"), 1);
    fx->outputFollowPresetFlag = 1;
    EXPECT_EQ(fx->AffecteParametre(&zone, "VOLUME_GENERAL", 0.9f, 0), 1);
    EXPECT_EQ(zone.mots[motzone::VOLUME_GENERAL], 0.9f);
}

// The host's identifier requests: -15 gives the index of a key, -14 the key of an index.
TEST_F(Cles, HostIdentifierRequests) {
    auto fx = Instance();
    char dryWet[] = "DRY_WET_LEVEL";
    EXPECT_EQ(fx->dispatcher(-15, 0, 0, dryWet, 0.0f), 2);
    char nonCle[] = "NOT_A_KEY";
    EXPECT_EQ(fx->dispatcher(-15, 0, 0, nonCle, 0.0f), -1);
    std::string longue(300, 'A');
    EXPECT_EQ(fx->dispatcher(-15, 0, 0, longue.data(), 0.0f), -1);

    struct {
        int index;
        const char* texte;
    } const kCas[] = {
        {8, "DELAY_OFFSET_LR"},
        {60, "AMOUNT_ADVANCED_LEVEL1_DESTINAT"},
        {134, "VELMAR1_LOCATOR1_ON"},
        {0, ""},
        {578, ""},
        {-3, ""},
    };
    for (const auto& c : kCas) {
        char* texte = nullptr;
        EXPECT_EQ(fx->dispatcher(-14, c.index, 0, &texte, 0.0f), 0);
        ASSERT_NE(texte, nullptr);
        EXPECT_STREQ(texte, c.texte) << c.index;
    }
}

// The parameter writer gives the factory preset's file back byte for byte once that
// preset is loaded: same keys, same order, same number format.
TEST_F(Cles, WriterReproducesTheFactoryParameterFile) {
    auto fx = Instance();
    ASSERT_EQ(fx->LecturePreset(0), 0);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("!VERSION_PRESET#1.000000e+00#\n", f);
    fx->EcritureParametres(&fx->ZoneActive(), f);
    EXPECT_EQ(Contenu(f), LitFichier(builtSupportFolder() + "/Quarvin/Tembrix/preset0000.prt"));
    std::fclose(f);
}

// A preset's parameter file lands in the active zone through the key table: its keys set
// their words, the version line and unknown keys nothing, and every other word keeps the
// default program.
TEST_F(Cles, PresetKeysLandInTheActiveZone) {
    auto fx = Instance();
    const std::string dossier = fx->Repertoires().utilisateur;
    ASSERT_FALSE(dossier.empty());
    writeFile(dossier + "preset1000.inf", "!NOM_PRESET#Keys#\n!NUMERO_PRESET#1000#\n");
    writeFile(dossier + "preset1000.prt",
              "!VERSION_PRESET#1.000000e+00#\n"
              "!FILTER_CUTOFF#2.500000e-01#\n"
              "!NOT_A_KEY#9.000000e-01#\n"
              "!VELMAR2_LOCATOR16_LEVEL2#1.250000e-01#\r\n"
              "!MASK_OVERVIEW_ZOOM_OFFSET#3.000000e-01#\n"
              "!ADSR_DELAYFILTER_#7.500000e-01#\n"
              "!VOLUME_GENERAL#1.000000e-01#\n"
              "!FILTER_RES#");  // cut off: the value is lost, not read as 0

    for (int zoneB = 0; zoneB <= 1; ++zoneB) {
        SCOPED_TRACE(zoneB ? "zone B" : "zone A");
        fx->Chunk()->zoneSelector = static_cast<float>(zoneB);
        ParamProgramme_1_0& autre = zoneB ? fx->Chunk()->zoneA : fx->Chunk()->zoneB;
        const ParamProgramme_1_0 autreAvant = autre;
        ParamProgramme_1_0& zone = fx->ZoneActive();
        zone.mots[4] = 0.875f;  // FILTER_RES, reset to its default by the load
        fx->outputFollowPresetFlag = 1;
        ASSERT_EQ(fx->LecturePreset(1000), 0);
        EXPECT_EQ(zone.mots[3], 0.25f);
        EXPECT_EQ(LitMot(zone, 139 + 156 + 16 * 4 + 15), 0.125f);
        EXPECT_EQ(LitMot(zone, 724), 0.3f);
        EXPECT_EQ(LitMot(zone, 23), 0.75f);
        EXPECT_EQ(zone.mots[motzone::VOLUME_GENERAL], 0.1f);
        EXPECT_EQ(zone.mots[4], fx->defaultZone.mots[4]);
        EXPECT_EQ(LitMot(zone, 139), LitMot(fx->defaultZone, 139));
        EXPECT_EQ(std::memcmp(&autre, &autreAvant, sizeof autre), 0) << "the other zone is untouched";

        // With the output level not following presets, the file's level is ignored.
        fx->outputFollowPresetFlag = 0;
        zone.mots[motzone::VOLUME_GENERAL] = 0.625f;
        ASSERT_EQ(fx->LecturePreset(1000), 0);
        EXPECT_EQ(zone.mots[motzone::VOLUME_GENERAL], 0.625f);
        EXPECT_EQ(zone.mots[3], 0.25f);
    }
}

// Index 16's key under either spelling, in a preset file, in "InitSettings" and in the
// host's key-to-index request, sets the same word; the writers keep the one spelling.
TEST_F(Cles, EitherSpellingOfTheFilterEnvelopeDelayKey) {
    auto fx = Instance();
    const std::string dossier = fx->Repertoires().utilisateur;
    ASSERT_FALSE(dossier.empty());
    writeFile(dossier + "preset1000.inf", "!NOM_PRESET#Spelling#\n!NUMERO_PRESET#1000#\n");
    // Each spelling with its own value, so that a word left from the case before shows.
    struct {
        const char* cle;
        const char* texte;
        float valeur;
    } const kCas[] = {{"ADSR_DELAYFILTER_", "6.250000e-01", 0.625f}, {"ADSR_FILTER_DELAY", "3.750000e-01", 0.375f}};
    for (const auto& c : kCas) {
        SCOPED_TRACE(c.cle);
        EXPECT_EQ(tembrixcles::IndexDeCle(c.cle), 16);
        EXPECT_EQ(fx->GetIndexVST(c.cle), 16);
        std::string cle = c.cle;
        EXPECT_EQ(fx->dispatcher(-15, 0, 0, cle.data(), 0.0f), 16);
        const std::string fichier = std::string("!VERSION_PRESET#1.000000e+00#\n!") + c.cle + "#" + c.texte + "#\n";
        const std::string ligneEcrite = std::string("!ADSR_DELAYFILTER_#") + c.texte + "#\n";

        writeFile(dossier + "preset1000.prt", fichier);
        ASSERT_EQ(fx->LecturePreset(1000), 0);
        EXPECT_EQ(LitMot(fx->ZoneActive(), 23), c.valeur);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        fx->EcritureParametres(&fx->ZoneActive(), f);
        const std::string ecrit = Contenu(f);
        std::fclose(f);
        EXPECT_NE(ecrit.find(ligneEcrite), std::string::npos);
        EXPECT_EQ(ecrit.find("ADSR_FILTER_DELAY#"), std::string::npos);

        writeFile(dossier + "InitSettings", fichier);
        ASSERT_EQ(fx->LectureFichierDefaut(), 1);
        EXPECT_EQ(LitMot(fx->defaultZone, 23), c.valeur);
        fx->EcritureFichierDefaut();
        const std::string defaut = LitFichier(dossier + "InitSettings");
        EXPECT_NE(defaut.find(ligneEcrite), std::string::npos);
        EXPECT_EQ(defaut.find("ADSR_FILTER_DELAY#"), std::string::npos);
    }
    // Both spellings name one word: the later line wins.
    writeFile(dossier + "preset1000.prt", "!ADSR_DELAYFILTER_#2.500000e-01#\n!ADSR_FILTER_DELAY#5.000000e-01#\n");
    ASSERT_EQ(fx->LecturePreset(1000), 0);
    EXPECT_EQ(LitMot(fx->ZoneActive(), 23), 0.5f);
    EXPECT_STREQ(tembrixcles::CleDuParametre(16), "ADSR_DELAYFILTER_");
}

// "InitSettings" written by one instance is what the next one starts from, whatever
// locale either runs under.
class InitSettings : public Cles, public ::testing::WithParamInterface<const char*> {};

TEST_P(InitSettings, WrittenByOneInstanceReadByTheNext) {
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    if (*GetParam() && !std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << GetParam() << " is not installed";

    ParamProgramme_1_0 ecrits{};
    {
        auto premier = Instance();
        const std::string chemin = std::string(premier->Repertoires().utilisateur) + "InitSettings";
        EXPECT_FALSE(fileExists(chemin));
        EXPECT_EQ(premier->LectureFichierDefaut(), 0);
        // Every keyed word gets a value of few binary digits, which "%e" carries exactly,
        // within every word's bounds.
        for (int i = 1; i <= tembrixcles::kDernierIndexCle; ++i) {
            const int mot = tembrixcles::MotDeCle(i);
            if (mot >= 0) EcritMot(premier->defaultZone, mot, static_cast<float>(i % 45) / 64.0f + 0.25f);
        }
        ecrits = premier->defaultZone;
        premier->EcritureFichierDefaut();
        const std::string texte = LitFichier(chemin);
        EXPECT_EQ(texte.rfind("!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#", 0), 0u);
        EXPECT_EQ(texte.find(','), std::string::npos);
        const std::vector<std::string> cles = ClesDuFichier(texte);
        EXPECT_EQ(cles.size(), 1u + 370u);
        EXPECT_EQ(cles.back(), "VELMAR3_LOCATOR16_LEVEL2");
    }

    auto suivant = Instance();
    EXPECT_EQ(suivant->LectureFichierDefaut(), 1);
    for (int i = 0; i <= 579; ++i) {
        const int mot = tembrixcles::MotDeCle(i);
        if (mot < 0) continue;
        if (i <= tembrixcles::kDernierIndexEcrit) {
            EXPECT_EQ(LitMot(suivant->defaultZone, mot), LitMot(ecrits, mot)) << "index " << i;
        } else {
            EXPECT_NE(LitMot(suivant->defaultZone, mot), LitMot(ecrits, mot)) << "index " << i << " is not written";
        }
    }
    // The constructor resets zone A to the defaults it read.
    EXPECT_EQ(suivant->Chunk()->zoneA.mots[3], LitMot(ecrits, 3));
    if (*GetParam()) {
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam());
    }
    std::setlocale(LC_ALL, avant.c_str());
}

INSTANTIATE_TEST_SUITE_P(Locales, InitSettings, ::testing::Values("", "de_DE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param ? std::string("CommaDecimal") : std::string("ProcessLocale");
                         });

TEST_F(Cles, InitSettingsLeavesTheOutputLevelWhileItDoesNotFollowPresets) {
    auto fx = Instance();
    const std::string chemin = std::string(fx->Repertoires().utilisateur) + "InitSettings";
    writeFile(chemin, "!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#1.250000e-01#\n!FILTER_CUTOFF#3.750000e-01#\n");
    fx->outputFollowPresetFlag = 0;
    ASSERT_EQ(fx->LectureFichierDefaut(), 1);
    EXPECT_NE(fx->defaultZone.mots[motzone::VOLUME_GENERAL], 0.125f);
    EXPECT_EQ(fx->defaultZone.mots[3], 0.375f);
    fx->outputFollowPresetFlag = 1;
    ASSERT_EQ(fx->LectureFichierDefaut(), 1);
    EXPECT_EQ(fx->defaultZone.mots[motzone::VOLUME_GENERAL], 0.125f);
}

}  // namespace
