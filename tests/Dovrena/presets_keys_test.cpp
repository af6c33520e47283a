// Dovrena's preset files: the key lines in their order (a golden file of our own values),
// the round trip file -> words -> file, and what each kind of key read does to a zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Dovrena/DovrenaKeys.h"
#include "presets/FichierDefaut.h"
#include "presets_fixture.h"

namespace {

using dovrena::LitMot;
using dovrena::ParamProgramme_1_0;
using namespace dovrena_test;

const fs::path kGolden = fs::path(DOVRENA_TEST_DIR) / "preset_golden.prt";

// Our own value of zone word w (0..1, as the restore takes it).
float Valeur(int w) { return static_cast<float>((w * 37) % 101) / 100.0f; }

// Every setting word (those before the metadata) at its own value.
void RemplitZone(ParamProgramme_1_0& zone) {
    for (int w = 0; w < dovrena::motzone::info; ++w) dovrena::EcritMot(zone, w, Valeur(w));
}

std::string Ecrit(EffetPresets& p, ParamProgramme_1_0& zone) {
    std::FILE* f = std::tmpfile();
    qpresets::EcritureLigneVersion(f);
    p.EcritureParametres(&zone, f);
    std::string texte(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(texte.data(), 1, texte.size(), f), texte.size());
    std::fclose(f);
    return texte;
}

void LitTexte(EffetPresets& p, ParamProgramme_1_0& zone, const std::string& texte) {
    std::FILE* f = std::tmpfile();
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::rewind(f);
    p.LectureParametresFichier(&zone, f);
    std::fclose(f);
}

class FichierDefautTest : public DossierTemporaire {};

// The default-settings file, written through the safe write, is the golden file byte for
// byte: 165 lines in the file order.
TEST_F(FichierDefautTest, WrittenFileIsTheGoldenFileInOrder) {
    EffetPresets p;
    p.LectureRepertoireInstall();
    RemplitZone(p.defaultZone);
    p.EcritureFichierDefaut();
    const std::string ecrit = Lire(Utilisateur() / "InitSettings");
    const std::string attendu = Lire(kGolden);
    ASSERT_FALSE(attendu.empty());
    EXPECT_EQ(ecrit, attendu);

    const auto lignes = Lignes(ecrit);
    ASSERT_EQ(lignes.size(), 165u);
    EXPECT_EQ(lignes[0], "!VERSION_PRESET#1.000000e+00#");
    EXPECT_EQ(lignes[1].rfind("!TIME1_LEFT#", 0), 0u);
    EXPECT_EQ(lignes[21].rfind("!LEVEL1_RIGHT#", 0), 0u);
    EXPECT_EQ(lignes[22].rfind("!LFO_TRIANGLE_LEFT#", 0), 0u);
    EXPECT_EQ(lignes[164].rfind("!DEST_MODUL2_RIGHT#", 0), 0u);
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        if (lignes[i].rfind("!VELMAR1_LOCATOR16_LEVEL#", 0) == 0) {
            ASSERT_LT(i + 1, lignes.size());
            EXPECT_EQ(lignes[i + 1].rfind("!FILTRE_HQ#", 0), 0u);
        }
    }
    // Read back over the built-in defaults, it gives the same table, but for the dry/wet
    // level: the built-in table's dry/wet does not follow files, so it keeps its default.
    EffetPresets relu;
    relu.LectureRepertoireInstall();
    const float dryWet = LitMot(relu.defaultZone, dovrena::motzone::DRY_WET_LEVEL);
    EXPECT_EQ(relu.LectureFichierDefaut(), 1);
    const auto relues = Lignes(Ecrit(relu, relu.defaultZone));
    ASSERT_EQ(relues.size(), lignes.size());
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        if (lignes[i].rfind("!DRY_WET_LEVEL#", 0) == 0) {
            EXPECT_EQ(LitMot(relu.defaultZone, dovrena::motzone::DRY_WET_LEVEL), dryWet);
        } else {
            EXPECT_EQ(relues[i], lignes[i]);
        }
    }
}

// The file is written with '.' as the decimal point whatever the process locale.
TEST(DovrenaPresetFile, WritesAndReadsLocaleFree) {
    const char* ancienne = std::setlocale(LC_NUMERIC, nullptr);
    const std::string garde = ancienne ? ancienne : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    EffetPresets p;
    ParamProgramme_1_0 zone = p.ZoneActive();
    RemplitZone(zone);
    const std::string texte = Ecrit(p, zone);
    ParamProgramme_1_0 relue = p.ZoneActive();
    LitTexte(p, relue, texte);
    std::setlocale(LC_NUMERIC, garde.c_str());
    EXPECT_EQ(texte, Lire(kGolden));
    EXPECT_EQ(LitMot(relue, 4), Valeur(4));
}

// file -> words -> file gives the same bytes; the locators read land in both channels.
TEST(DovrenaPresetFile, RoundTripIsByteForByte) {
    EffetPresets p;
    const std::string golden = Lire(kGolden);
    ParamProgramme_1_0& zone = p.ZoneActive();
    LitTexte(p, zone, golden);
    EXPECT_EQ(Ecrit(p, zone), golden);
    for (int j = 0; j < 16; ++j) {
        for (int k = 0; k < 4; ++k) {
            const int mot = dovrena::motzone::Locator(0, j, k);
            EXPECT_EQ(LitMot(zone, mot), Valeur(mot));
            EXPECT_EQ(LitMot(zone, dovrena::motzone::Channel(1, mot)), Valeur(mot));
        }
    }
}

// Indices without a key answer 0 and write nothing; keyed ones give their key and word.
TEST(DovrenaPresetKeys, KeyOfIndex) {
    EffetPresets p;
    ParamProgramme_1_0 zone = p.ZoneActive();
    RemplitZone(zone);
    struct Cas {
        int index;
        const char* cle;  // null: none
        int mot;
    };
    const Cas cas[] = {
        {0, "TIME1_LEFT", 0},
        {16, "TRANSIENT_SENSIVITY_LEFT", 31},
        {28, "AMOUNT_MODUL3_LEFT", 44},
        {42, "ACTIF_GENERAL", 689},
        {43, nullptr, 0},
        {45, nullptr, 0},
        {49, nullptr, 0},
        {67, nullptr, 0},
        {68, "VELMAR1_LOCATOR1_ON", 50},
        {131, "VELMAR1_LOCATOR16_LEVEL", 257},
        {132, nullptr, 0},
        {274, nullptr, 0},
        {275, "FILTRE_HQ", 694},
        {276, nullptr, 0},
        {383, nullptr, 0},
        {384, "GATE_THRESHOLD_LEFT", 27},
        {419, "DEST_MODUL2_RIGHT", 377},
        {420, nullptr, 0},
        {-1, nullptr, 0},
        {421, nullptr, 0},
    };
    for (const Cas& c : cas) {
        char cle[dovrena::dovrenacles::kTailleCle] = "untouched";
        float valeur = -5.0f;
        const int r = p.GetNomParametre(&zone, cle, &valeur, c.index, -1, -1);
        if (c.cle) {
            EXPECT_EQ(r, 1) << c.index;
            EXPECT_STREQ(cle, c.cle) << c.index;
            EXPECT_EQ(valeur, Valeur(c.mot)) << c.index;
        } else {
            EXPECT_EQ(r, 0) << c.index;
            EXPECT_STREQ(cle, "untouched") << c.index;
            EXPECT_EQ(valeur, -5.0f) << c.index;
        }
    }
}

// What one key read does: the words it changes (every other word of the zone stays) and
// the answer, with the options and the dry/wet enable set as given.
TEST(DovrenaPresetKeys, ReadingOneKey) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Cas {
        const char* cle;
        float valeur;
        bool suitPage, suitVolume;
        float dryWetEnable;
        int reponse;
        std::vector<std::pair<int, float>> mots;  // changed words and their values
    };
    const std::vector<Cas> cas = {
        {"TIME1_LEFT", 0.3f, true, true, 0.0f, 1, {{0, 0.3f}}},
        {"TIME1_RIGHT", 0.3f, true, true, 0.0f, 1, {{338, 0.3f}}},  // one channel, no link
        {"VELMAR2_LOCATOR3_ACTIF", 1.0f, true, true, 0.0f, 1, {{196, 1.0f}, {534, 1.0f}}},
        {"VELMAR1_LOCATOR1_ON", 0.25f, true, true, 0.0f, 1, {{50, 0.25f}, {388, 0.25f}}},
        {"VELMAR3_LOCATOR16_LEVEL", 0.5f, true, true, 0.0f, 1, {{289, 0.5f}, {627, 0.5f}}},
        {"VELMAR4_LOCATOR1_ON", 0.5f, true, true, 0.0f, 0, {}},
        {"VELMAR1_LOCATOR17_ON", 0.5f, true, true, 0.0f, 0, {}},
        {"time1_left", 0.3f, true, true, 0.0f, 0, {}},
        {"TIME1_LEFT ", 0.3f, true, true, 0.0f, 0, {}},
        {"VERSION_PRESET", 1.0f, true, true, 0.0f, 0, {}},
        {"", 1.0f, true, true, 0.0f, 0, {}},
        {"SELECT_CHOIX_SETTINGS", 0.5f, false, true, 0.0f, 0, {}},
        {"SELECT_CHOIX_SETTINGS", 0.5f, true, true, 0.0f, 1, {{676, 0.5f}}},
        {"VOLUME_GENERAL", 0.4f, true, false, 0.0f, 0, {}},
        {"VOLUME_GENERAL", 0.4f, true, true, 0.0f, 1, {{690, 0.4f}}},
        {"DRY_WET_LEVEL", 0.4f, true, true, 1.0f, 1, {}},
        {"DRY_WET_LEVEL", 0.4f, true, true, 0.0f, 1, {{688, 0.4f}}},
        // Damaged values are held to what a restore accepts.
        {"VELMAR1_LOCATOR2_OFF", 7.0f, true, true, 0.0f, 1, {{115, 1.0f}, {453, 1.0f}}},
        {"VELMAR1_LOCATOR2_LEVEL", -3.0f, true, true, 0.0f, 1, {{243, 0.0f}, {581, 0.0f}}},
        {"FEEDBACK1_LEFT", nan, true, true, 0.0f, 1, {{1, dovrena::CDovrenaEtat::MotDansBornes(1, nan)}}},
    };
    for (const Cas& c : cas) {
        EffetPresets p;
        p.Chunk()->guiFollowPreset = c.suitPage ? 1.0f : 0.0f;
        p.Chunk()->outputFollowPreset = c.suitVolume ? 1.0f : 0.0f;
        ParamProgramme_1_0 zone = p.ZoneActive();
        RemplitZone(zone);
        dovrena::EcritMot(zone, dovrena::motzone::enableDryWet, c.dryWetEnable);
        ParamProgramme_1_0 attendu = zone;
        for (const auto& [mot, v] : c.mots) dovrena::EcritMot(attendu, mot, v);
        EXPECT_EQ(p.AffecteParametre(&zone, c.cle, c.valeur, 0), c.reponse) << c.cle;
        EXPECT_EQ(std::memcmp(&zone, &attendu, sizeof zone), 0) << c.cle;
        // Whatever a file holds, the host gets back a state that its restore takes whole.
        p.Chunk()->zoneA = zone;
        p.Chunk()->zoneB = zone;
        std::vector<unsigned char> bloc(sizeof(dovrena::ZoneChunk_1_0));
        std::memcpy(bloc.data(), p.Chunk(), bloc.size());
        int status = 0;
        EXPECT_EQ(p.RestaurationChunk(bloc.data(), static_cast<long>(bloc.size()), &status), 0) << c.cle;
        EXPECT_EQ(status, 1) << c.cle;
        EXPECT_EQ(std::memcmp(p.Chunk(), bloc.data(), bloc.size()), 0) << c.cle;
    }
    EffetPresets p;
    ParamProgramme_1_0 zone = p.ZoneActive();
    EXPECT_EQ(p.AffecteParametre(&zone, nullptr, 1.0f, 0), 0);
    EXPECT_EQ(p.AffecteParametre(nullptr, "TIME1_LEFT", 1.0f, 0), 0);
}

// A file lacking keys, with a damaged line and a key twice: the missing keys keep the
// zone's values, a key cut off by the end of the file is dropped, the last of two wins.
TEST(DovrenaPresetFile, MissingDamagedAndRepeatedKeys) {
    EffetPresets p;
    ParamProgramme_1_0 zone = p.ZoneActive();
    p.PresetDefaultZone(&zone);
    const ParamProgramme_1_0 defaut = zone;
    LitTexte(p, zone,
             "!VERSION_PRESET#1.000000e+00#\n!FILTER_CUTOFF1_LEFT#2.500000e-01#\n!NO_SUCH_KEY#1#\n"
             "!TIME1_LEFT#1.000000e-01#\r\n!TIME1_LEFT#2.000000e-01#\n!FEEDBACK1_LEFT#");
    EXPECT_EQ(LitMot(zone, 4), 0.25f);
    EXPECT_EQ(LitMot(zone, 342), LitMot(defaut, 342));  // FILTER_CUTOFF1_RIGHT missing
    EXPECT_EQ(LitMot(zone, 0), 0.2f);
    EXPECT_EQ(LitMot(zone, 1), LitMot(defaut, 1));
}

}  // namespace

namespace {

// Saved through the preset manager as a new user preset and loaded back into the other
// zone: the parameter file is the 165 lines of the zone, and the loaded zone's settings
// are the saved ones.
TEST_F(FichierDefautTest, SavedPresetLoadsBackTheSameSettings) {
    struct Effet : EffetPresets {
        int charges = 0;
        void ProgrammeCharge() override { ++charges; }
    } p;
    p.LectureRepertoireInstall();
    RemplitZone(p.ZoneActive());
    p.Presets().ChangeChampEdition(qpresets::GestionnairePresets::kEditionNom, "Dotted echo");
    p.Presets().NouveauPreset(0);
    const int numero = p.ZoneActive().info.numero;
    ASSERT_GE(numero, 1000);
    char nom[32];
    std::snprintf(nom, sizeof nom, "preset%.4d.prt", numero);
    const std::string fichier = Lire(Utilisateur() / nom);
    EXPECT_EQ(fichier, Lire(kGolden));

    ParamProgramme_1_0 sauvee = p.ZoneActive();
    p.Chunk()->zoneSelector = 1.0f;  // zone B, at the defaults
    ASSERT_EQ(p.Presets().LecturePreset(numero), 0);
    EXPECT_EQ(p.charges, 1);
    const ParamProgramme_1_0& chargee = p.ZoneActive();
    EXPECT_STREQ(chargee.info.nomPreset, "Dotted echo");
    // Every keyed word as saved (but for the three that options may hold back).
    for (int index = 0; index <= dovrena::dovrenaidx::kIndices.last; ++index) {
        const int mot = dovrena::dovrenacles::MotDeCle(index);
        if (mot < 0 || index == dovrena::dovrenaidx::SELECT_CHOIX_SETTINGS || index == dovrena::dovrenaidx::VOLUME_GENERAL ||
            index == dovrena::dovrenaidx::DRY_WET_LEVEL) {
            continue;
        }
        EXPECT_EQ(LitMot(chargee, mot), LitMot(sauvee, mot)) << index;
    }
}

}  // namespace
