// The preset manager driven by an effect that is not Tembrix: its own product folders,
// its own widget tags and its own key lines reach the files and the editor, and the
// manager's load, save and browser keep to what the adaptor tells them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "presets/GestionnairePresets.h"
#include "presets/InformationPreset.h"
#include "presets/TokenReader.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/test_host.h"

using namespace presets_test;
using namespace quarvin_test;

namespace {

// A second effect's widget tags, none of them Tembrix's.
const qpresets::DescriptionPresets kDescription = {"Dovrena", 301, 151, 152, 153, 304, 305, 320};

// An effect of two settings zones whose parameters are a few named values; it records
// what the manager asks of it.
class EffetEssai final : public qpresets::AdaptateurPresets {
public:
    InfoPreset zones[2] = {};
    std::map<std::string, float> valeurs[2];
    int selection = 0;
    bool editeur = true;
    int lectures = 0, programmes = 0, defauts = 0, redessins = 0, affichages = 0;
    std::vector<std::pair<int, float>> rafraichis;
    std::vector<std::pair<int, int>> genres;
    int menus = 0;

    InfoPreset& InfoActive() override { return zones[selection]; }
    const InfoPreset* InfoZone(int zone) override { return &zones[zone]; }
    int ZoneActive() const override { return selection; }
    int NumeroInstance() const override { return 4242; }
    void LectureEnCours(bool enCours) override { lectures += enCours ? 1 : 0; }
    void ValeursParDefaut() override {
        ++defauts;
        valeurs[selection] = {{"DELAY_TIME", 0.5f}, {"FEEDBACK", 0.25f}};
    }
    void LitParametres(std::FILE* file) override {
        qpresets::LectureParametres(file, [this](const char* cle, float valeur) { valeurs[selection][cle] = valeur; });
    }
    void EcritParametres(std::FILE* file) override {
        for (const auto& [cle, v] : valeurs[selection]) qpresets::EcritureCleFloat(file, cle.c_str(), v);
    }
    void ProgrammeCharge() override { ++programmes; }
    void MarqueModificationEffacee() override {}
    void AffichageHote() override { ++affichages; }
    void SelectionMidi(int, int) override {}
    bool EditeurPresent() override { return editeur; }
    void RafraichitComposant(int tag, float value) override {
        if (editeur) rafraichis.emplace_back(tag, value);
    }
    void ChangementTypeComposant(int tag, int kind) override {
        if (editeur) genres.emplace_back(tag, kind);
    }
    void MiseAjourComposantGraphique(int tag, float value) override { RafraichitComposant(tag, value); }
    void MiseAjourMenuPreset() override { menus += editeur ? 1 : 0; }
    void MiseAJourInfoPresets() override {}
    void DemandeRedessin() override { ++redessins; }
};

class GestionnaireEssai : public ::testing::Test {
protected:
    void SetUp() override {
        setEnvironment("manual", prefs.path(), support.path());
        ASSERT_TRUE(qpresets::ConstruitRepertoires("Quarvin", "Dovrena", &gestionnaire.repertoires));
        ASSERT_TRUE(qpresets::CreeRepertoiresUtilisateur(gestionnaire.repertoires));
        usine = support.path() + "/Quarvin/Dovrena/";
        utilisateur = prefs.path() + "/Quarvin/Dovrena/User/";
    }

    // A preset with these texts and parameter lines in the folder of its number.
    void Installe(const TextesPreset& t, const std::string& lignes) {
        InstallPreset(t.number < 1000 ? usine : utilisateur, RecordOf(t), "!VERSION_PRESET#1.000000e+00#\n" + lignes);
    }

    TempFolder prefs, support;
    std::string usine, utilisateur;
    EffetEssai effet;
    qpresets::GestionnairePresets gestionnaire{effet, kDescription};
};

std::vector<int> Tags(const std::vector<std::pair<int, float>>& v) {
    std::vector<int> tags;
    for (const auto& [tag, valeur] : v) tags.push_back(tag);
    return tags;
}

}  // namespace

// A load reads the effect's own keys over its defaults into the active zone only, fades the
// new program in, and gives the save button the skin of a factory preset: every widget
// touched is one of the description's tags.
TEST_F(GestionnaireEssai, LoadsThroughTheAdaptorIntoTheActiveZoneWithTheEffectsTags) {
    Installe({0, "Echoes", "Factory", "Q", "P", "Dub", "Delay", "Warm"}, "!FEEDBACK#7.500000e-01#\n");
    Installe({1000, "Mine", "User", "Me", "P", "Dub", "Delay", "Cold"}, "!DELAY_TIME#1.000000e-01#\n");
    gestionnaire.InitImageDisquePresets();
    ASSERT_EQ(gestionnaire.nombrePresets, 2);

    effet.selection = 1;
    ASSERT_EQ(gestionnaire.LecturePreset(0), 0);
    EXPECT_STREQ(effet.zones[1].nomPreset, "Echoes");
    EXPECT_EQ(effet.valeurs[1], (std::map<std::string, float>{{"DELAY_TIME", 0.5f}, {"FEEDBACK", 0.75f}}));
    EXPECT_TRUE(effet.valeurs[0].empty());
    EXPECT_STREQ(effet.zones[0].nomPreset, "");
    EXPECT_EQ(effet.programmes, 1);
    EXPECT_EQ(effet.genres, (std::vector<std::pair<int, int>>{{301, 1}}));
    EXPECT_STREQ(gestionnaire.champsEdition.nom, "Echoes");

    // A preset whose files are missing changes nothing and fades nothing in.
    EXPECT_EQ(gestionnaire.LecturePreset(7), 1);
    EXPECT_STREQ(effet.zones[1].nomPreset, "Echoes");
    EXPECT_EQ(effet.programmes, 1);

    // The browser's selection refreshes the description's name displays and the menu.
    effet.rafraichis.clear();
    gestionnaire.MiseAJourIndexCourant(1000);
    gestionnaire.ChangeGroupePreset(gestionnaire.position[0], gestionnaire.position[1], gestionnaire.position[2]);
    EXPECT_EQ(Tags(effet.rafraichis), (std::vector<int>{304, 305, 320}));
    EXPECT_STREQ(effet.zones[1].nomPreset, "Mine");
    EXPECT_EQ(effet.valeurs[1].at("DELAY_TIME"), 0.1f);
    EXPECT_GE(effet.menus, 1);

    effet.rafraichis.clear();
    gestionnaire.MiseAJourAffichePreset();
    EXPECT_EQ(Tags(effet.rafraichis), (std::vector<int>{151, 152, 153, 305, 304, 320}));
}

// A new preset is written into the effect's user folder with the adaptor's key lines and
// the pending texts, listed at once, and read back as it was saved; without an editor no
// widget is touched.
TEST_F(GestionnaireEssai, SavesTheEffectsKeyLinesAsANewUserPresetAndReadsThemBack) {
    Installe({0, "Echoes", "Factory", "Q", "P", "Dub", "Delay", "Warm"}, "");
    gestionnaire.InitImageDisquePresets();
    ASSERT_EQ(gestionnaire.LecturePreset(0), 0);
    effet.editeur = false;
    effet.rafraichis.clear();
    effet.genres.clear();
    effet.valeurs[0] = {{"DELAY_TIME", 0.125f}, {"SPRAY", 1.0f}};
    gestionnaire.ChangeChampEdition(qpresets::GestionnairePresets::kEditionNom, "Spray");
    gestionnaire.ChangeChampEdition(qpresets::GestionnairePresets::kEditionBanque, " Factory");

    gestionnaire.NouveauPreset(0);
    const int numero = effet.zones[0].numero;
    EXPECT_GE(numero, qpresets::kPremierPresetUtilisateur);
    EXPECT_EQ(effet.zones[0].usine, 0);
    EXPECT_STREQ(effet.zones[0].nomBanque, "User");
    EXPECT_TRUE(effet.rafraichis.empty());
    EXPECT_TRUE(effet.genres.empty());
    const std::string lignes = ReadAll(utilisateur + PresetName(numero, "prt"));
    EXPECT_EQ(lignes, "!VERSION_PRESET#1.000000e+00#\n!DELAY_TIME#1.250000e-01#\n!SPRAY#1.000000e+00#\n");
    ASSERT_EQ(gestionnaire.image.count(numero), 1u);
    EXPECT_EQ(
        gestionnaire.SelectionPreset(gestionnaire.position[0], gestionnaire.position[1], gestionnaire.position[2]),
        numero);

    effet.valeurs[0].clear();
    ASSERT_EQ(gestionnaire.LecturePreset(numero), 0);
    EXPECT_EQ(effet.valeurs[0],
              (std::map<std::string, float>{{"DELAY_TIME", 0.125f}, {"FEEDBACK", 0.25f}, {"SPRAY", 1.0f}}));
    EXPECT_STREQ(effet.zones[0].nomPreset, "Spray");
}

// What other threads read is what the manager last published: the value texts of the
// selection in the display's order, and each zone's list positions.
TEST_F(GestionnaireEssai, PublishesTheSelectionsTextsAndEachZonesListPositions) {
    Installe({0, "Echoes", "Bank A", "Ann", "Proj", "Dub", "Delay", "Warm"}, "");
    Installe({1, "Taps", "Bank B", "Bob", "Proj", "Ska", "Tape", "Cold"}, "");
    gestionnaire.InitImageDisquePresets();
    effet.selection = 1;
    ASSERT_EQ(gestionnaire.LecturePreset(1), 0);
    effet.selection = 0;
    ASSERT_EQ(gestionnaire.LecturePreset(0), 0);
    gestionnaire.MiseAJourIndexCourant(1);

    const qpresets::AffichageNavigateur a = gestionnaire.AffichagePublie();
    const std::vector<std::string> textes(std::begin(a.textes), std::end(a.textes));
    EXPECT_EQ(textes, (std::vector<std::string>{"Bank B", "Bob", "Ska", "Tape", "Cold", "01", "Proj", "01/02/2025",
                                                "03/04/2025", "preset0001"}));
    EXPECT_STREQ(a.nomPreset, "Taps");
    // Lists in the order bank, author, genre, type, feeling, project; zone A holds preset 0.
    EXPECT_EQ(std::vector<int>(a.indexListes[0], a.indexListes[0] + 6), (std::vector<int>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(std::vector<int>(a.indexListes[1], a.indexListes[1] + 6), (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(gestionnaire.ValeurListe(0), 0.0f);
    effet.selection = 1;
    EXPECT_EQ(gestionnaire.ValeurListe(0), 1.0f);
    EXPECT_EQ(gestionnaire.ValeurListe(6), 0.0f);
}

namespace {

// A kind of partial preset of the test effect's own: two masks' tap levels, each file
// holding one mask's keys ("TAP<mask>_<n>"), which a load takes into the selected mask.
const qpresets::GenrePartiel kTaps[] = {{"Taps", true, 1, 401, 410, 420}};
const qpresets::DescriptionPresets kDescriptionTaps = {"Dovrena", 301, 151, 152, 153, 304, 305, 320, kTaps, 1};

class EffetTaps final : public qpresets::AdaptateurPresets {
public:
    InfoPreset zone = {};
    std::map<std::string, float> valeurs;
    int masque = 0;
    int positions[2] = {};
    std::vector<std::string> journal;

    InfoPreset& InfoActive() override { return zone; }
    const InfoPreset* InfoZone(int) override { return &zone; }
    int ZoneActive() const override { return 0; }
    int NumeroInstance() const override { return 4343; }
    void LectureEnCours(bool enCours) override { journal.push_back(enCours ? "reading" : "read"); }
    void ValeursParDefaut() override {}
    void LitParametres(std::FILE*) override {}
    void EcritParametres(std::FILE*) override {}
    void ProgrammeCharge() override { journal.push_back("program"); }
    void MarqueModificationEffacee() override {}
    void AffichageHote() override {}
    void SelectionMidi(int, int) override {}
    bool EditeurPresent() override { return true; }
    void RafraichitComposant(int tag, float) override { journal.push_back("tag " + std::to_string(tag)); }
    void ChangementTypeComposant(int, int) override {}
    void MiseAjourComposantGraphique(int, float) override {}
    void MiseAjourMenuPreset() override {}
    void MiseAJourInfoPresets() override {}
    void DemandeRedessin() override {}

    int MasquePartiel() override { return masque; }
    int* PositionPartielle(int genre, int mask) override {
        return genre == 0 && mask >= 0 && mask < 2 ? &positions[mask] : nullptr;
    }
    // Two taps of the mask, by index 10 * (mask + 1) + tap.
    int IndicesPartiels(int, int mask, int* indices, int taille) override {
        int n = 0;
        for (int tap = 1; tap <= 2 && n < taille; ++tap) indices[n++] = 10 * (mask + 1) + tap;
        return n;
    }
    void EcritParametre(int index, std::FILE* file) override {
        const std::string cle = "TAP" + std::to_string(index / 10) + "_" + std::to_string(index % 10);
        qpresets::EcritureCleFloat(file, cle.c_str(), valeurs[cle]);
    }
    void AffecteClePartielle(int, int mask, const char* key, float value) override {
        // The saved mask's digit gives way to the target mask's.
        std::string cle = key;
        if (cle.size() > 3) cle[3] = static_cast<char>('1' + mask);
        valeurs[cle] = value;
    }
    void ReinitialisePartiel(int genre, int mask) override {
        journal.push_back("reset " + std::to_string(genre) + " " + std::to_string(mask));
    }
    void ReinitialisePartielNouveau(int) override { journal.push_back("reset all"); }
    void MarquePartielEffacee() override { journal.push_back("clean"); }
    void ChangeParametre(int index, float value) override {
        journal.push_back("param " + std::to_string(index) + "=" + std::to_string(static_cast<int>(value)));
    }
    void MiseAjourMenuPartiel(int genre) override { journal.push_back("menu " + std::to_string(genre)); }
    void CocheMenuPartiel(int genre) override { journal.push_back("check " + std::to_string(genre)); }
};

class GestionnaireTaps : public ::testing::Test {
protected:
    void SetUp() override {
        setEnvironment("manual", prefs.path(), support.path());
        ASSERT_TRUE(gestionnaire.ConstruitRepertoires("Quarvin"));
        ASSERT_TRUE(qpresets::CreeRepertoiresUtilisateur(gestionnaire.repertoires));
        usine = support.path() + "/Quarvin/Dovrena/Taps/";
        utilisateur = prefs.path() + "/Quarvin/Dovrena/User/Taps/";
        ASSERT_EQ(std::string(gestionnaire.repertoires.usineGenre[0]), usine);
        ASSERT_EQ(std::string(gestionnaire.repertoires.utilisateurGenre[0]), utilisateur);
        writeFile(usine + "preset0000.inf", "!NOM_PRESET#Slap#\n!USINE#01#\n!NUMERO_PRESET#0000#\n");
        writeFile(usine + "preset0000.prt",
                  "!VERSION_PRESET#1.000000e+00#\n!TAP1_1#2.500000e-01#\n!TAP1_2#5.000000e-01#\n");
    }

    TempFolder prefs, support;
    std::string usine, utilisateur;
    EffetTaps effet;
    qpresets::GestionnairePresets gestionnaire{effet, kDescriptionTaps};
};

}  // namespace

// A kind of the effect's own lives in its subfolder: its factory preset loads into the
// selected mask through the adaptor (reset first, the effect's tags after), a new preset
// is written with the kind's version lines and the adaptor's key lines of that mask, a
// rename is made unique within the list, and a delete leaves a tombstone and goes back
// to the factory preset.
TEST_F(GestionnaireTaps, AKindOfTheEffectsOwnIsListedLoadedSavedRenamedAndDeleted) {
    gestionnaire.ScanPartiel(0);
    ASSERT_EQ(gestionnaire.NombrePartiels(0), 1);
    char nom[64];
    gestionnaire.NomPartiel(0, nom, 0);
    EXPECT_STREQ(nom, "Slap");

    effet.masque = 1;
    ASSERT_EQ(gestionnaire.LecturePartiel(0, 0), 0);
    EXPECT_EQ(effet.valeurs, (std::map<std::string, float>{{"TAP2_1", 0.25f}, {"TAP2_2", 0.5f}}));
    EXPECT_EQ(effet.journal,
              (std::vector<std::string>{"reading", "reset 0 1", "clean", "menu 0", "tag 411", "program", "read"}));
    EXPECT_EQ(gestionnaire.UsinePartielCourant(0, 1), 1);

    // Saved as new from mask 1, with the mask's defaults: the file holds mask 1's keys.
    effet.journal.clear();
    effet.valeurs["TAP2_2"] = 0.75f;
    ASSERT_TRUE(gestionnaire.EcriturePartiel(0, 1, 1));
    EXPECT_EQ(ReadAll(utilisateur + "preset0001.prt"),
              "!VERSION_PRESET#1.000000e+00#\n!TAP2_1#2.500000e-01#\n!TAP2_2#7.500000e-01#\n");
    EXPECT_EQ(ReadAll(utilisateur + "preset0001.inf"), "!NOM_PRESET#Preset0001#\n!USINE#00#\n!NUMERO_PRESET#0001#\n");
    EXPECT_EQ(effet.journal, (std::vector<std::string>{"reset all", "clean", "tag 401", "param 420=0"}));
    EXPECT_EQ(gestionnaire.NombrePartiels(0), 2);
    EXPECT_EQ(gestionnaire.PartielCourant(0, 1), 1);
    EXPECT_EQ(gestionnaire.PartielCourant(0, 0), 0);
    EXPECT_EQ(gestionnaire.PartielCourant(0, 2), -1);

    // Renamed to the factory preset's name: made unique.
    char nouveau[64] = "Slap";
    gestionnaire.ChangeNomPartiel(0, nouveau);
    EXPECT_STREQ(nouveau, "Slap-1");
    EXPECT_EQ(ReadAll(utilisateur + "preset0001.inf"), "!NOM_PRESET#Slap-1#\n!USINE#00#\n!NUMERO_PRESET#0001#\n");
    gestionnaire.NomPartiel(0, nom, 1);
    EXPECT_STREQ(nom, "Slap-1");

    // Deleted: a tombstone, the factory preset loaded again, the list rescanned.
    gestionnaire.EffacePartiel(0, 1);
    EXPECT_EQ(ReadAll(utilisateur + "preset0001.inf"), "!removed#");
    EXPECT_FALSE(fileExists(utilisateur + "preset0001.prt"));
    EXPECT_EQ(gestionnaire.NombrePartiels(0), 1);
    EXPECT_EQ(gestionnaire.PartielCourant(0, 1), 0);
    EXPECT_EQ(effet.valeurs.at("TAP2_2"), 0.5f);
    EXPECT_EQ(gestionnaire.NumeroPartielLibre(0), 1);
}

// An effect that has no partial presets (the first fixture's) gets no subfolder, and every
// partial operation finds nothing, writes nothing and asks nothing of the effect.
TEST_F(GestionnaireEssai, AnEffectWithoutPartialPresetsHasNoneToFindOrWrite) {
    EXPECT_EQ(gestionnaire.repertoires.nombreGenres, 0);
    for (const char* sous : {"Sequencer", "Vosk", "Taps"}) EXPECT_FALSE(folderExists(utilisateur + sous)) << sous;
    for (int genre : {-1, 0, 1, 2}) {
        SCOPED_TRACE(genre);
        gestionnaire.ScanPartiel(genre);
        EXPECT_EQ(gestionnaire.NombrePartiels(genre), 0);
        char nom[64] = "x";
        gestionnaire.NomPartiel(genre, nom, 0);
        EXPECT_STREQ(nom, "x");
        EXPECT_EQ(gestionnaire.PartielCourant(genre, 0), -1);
        EXPECT_EQ(gestionnaire.UsinePartielCourant(genre, 0), -1);
        EXPECT_EQ(gestionnaire.NumeroPartielLibre(genre), -1);
        EXPECT_EQ(gestionnaire.LecturePartiel(genre, 0), 1);
        EXPECT_FALSE(gestionnaire.EcriturePartiel(genre, 1, 1));
        EXPECT_EQ(gestionnaire.EcritureInformationPartiel(genre, "Name", 1), 1);
        gestionnaire.NouveauPartiel(genre, 1);
        gestionnaire.ChangePartiel(genre, 0);
        char renomme[64] = "Name";
        gestionnaire.ChangeNomPartiel(genre, renomme);
        gestionnaire.EffacePartiel(genre, 1);
    }
    EXPECT_EQ(Snapshot(utilisateur), Files{});
    EXPECT_EQ(effet.lectures, 0);
    EXPECT_EQ(effet.programmes, 0);
    EXPECT_TRUE(effet.rafraichis.empty());
}
