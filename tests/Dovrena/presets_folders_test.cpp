// Dovrena's folders (an older install's user folder moved into place), the existence
// test that a scan starts with, and the browser's two sort criteria.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "presets/InformationPreset.h"
#include "presets_fixture.h"

namespace {

using namespace dovrena_test;

class DossiersDovrena : public DossierTemporaire {};

std::string Chemin(const fs::path& p) { return p.string() + "/"; }

TEST_F(DossiersDovrena, OldFolderIsMovedIntoPlace) {
    Ecrire(Ancien() / "preset1000.inf", "old information");
    Ecrire(Ancien() / "preset1000.prt", "old parameters");
    EffetPresets p;
    p.LectureRepertoireInstall();
    EXPECT_EQ(p.Repertoires().utilisateur, Chemin(Utilisateur()));
    EXPECT_EQ(Lire(Utilisateur() / "preset1000.inf"), "old information");
    EXPECT_EQ(Lire(Utilisateur() / "preset1000.prt"), "old parameters");
    EXPECT_FALSE(fs::exists(Ancien()));
    EXPECT_TRUE(fs::is_directory(home / "Applications/Quarvin"));  // only the product's folder moves
}

// A user folder that exists already is kept, and the old folder stays beside it.
TEST_F(DossiersDovrena, ExistingUserFolderWinsAndBothStay) {
    Ecrire(Ancien() / "preset1000.inf", "old");
    Ecrire(Utilisateur() / "preset1000.inf", "new");
    EffetPresets p;
    p.LectureRepertoireInstall();
    EXPECT_EQ(Lire(Utilisateur() / "preset1000.inf"), "new");
    EXPECT_EQ(Lire(Ancien() / "preset1000.inf"), "old");
}

// Without an old folder the user folder is made empty; a file (not a folder) at the old
// place is left alone.
TEST_F(DossiersDovrena, NoOldFolderMakesAnEmptyUserFolder) {
    Ecrire(Ancien(), "a file, not a folder");
    EffetPresets p;
    p.LectureRepertoireInstall();
    EXPECT_TRUE(fs::is_directory(Utilisateur()));
    EXPECT_TRUE(fs::is_empty(Utilisateur()));
    EXPECT_EQ(Lire(Ancien()), "a file, not a folder");
}

// The factory folder is the support folder's, named after the maker and the product.
TEST_F(DossiersDovrena, FactoryFolderUnderTheSupportFolder) {
    fs::create_directories(Usine());
    EffetPresets p;
    p.LectureRepertoireInstall();
    EXPECT_EQ(p.Repertoires().usine, Chemin(Usine()));
    EXPECT_FALSE(fs::exists(home / "Applications"));
}

// Without a preferences folder: no folder paths, the defaults in place, nothing made.
TEST_F(DossiersDovrena, NoPreferencesFolderNoPaths) {
    unsetenv("HOME");
    EffetPresets p;
    p.Chunk()->zoneA.channel[0].time1 = 0.123f;
    p.LectureRepertoireInstall();
    EXPECT_EQ(p.Repertoires().utilisateur[0], 0);
    EXPECT_EQ(p.Repertoires().usine[0], 0);
    EXPECT_NE(p.Chunk()->zoneA.channel[0].time1, 0.123f);
}

// The existence test, and a scan: a damaged information file (its first token no valid
// name) is no preset, and it stays on disk as it was, also after a scan.
TEST_F(DossiersDovrena, ExistenceTestLeavesDamagedFilesAlone) {
    const std::string valide = "!NOM_PRESET#Echo dotted#\n!NUMERO_PRESET#1000#\n";
    const std::string abime = "!NOM.PRESET#Echo#\n";
    struct Cas {
        int numero;
        const char* inf;  // null: no file
        bool prt;
        int etat;
    };
    const std::vector<Cas> cas = {
        {1000, valide.c_str(), true, qpresets::kPresetPresent},
        {1001, abime.c_str(), true, qpresets::kPresetSupprime},
        {1002, "!removed#", true, qpresets::kPresetSupprime},
        {1003, valide.c_str(), false, qpresets::kPresetManquant},
        {1004, nullptr, true, qpresets::kPresetManquant},
        {1005, "", true, qpresets::kPresetSupprime},
    };
    EffetPresets p;
    p.LectureRepertoireInstall();
    const fs::path u = Utilisateur();
    auto nom = [&](int n, const char* ext) { return u / ("preset" + std::to_string(n) + "." + ext); };
    for (const Cas& c : cas) {
        if (c.inf) Ecrire(nom(c.numero, "inf"), c.inf);
        if (c.prt) Ecrire(nom(c.numero, "prt"), "!VERSION_PRESET#1.000000e+00#\n");
    }
    for (const Cas& c : cas) {
        EXPECT_EQ(p.ExisteInformationPreset(1, c.numero, p.Repertoires().utilisateur), c.etat) << c.numero;
    }
    p.Presets().InitImageDisquePresets();
    EXPECT_EQ(p.Presets().image.size(), 1u);
    EXPECT_EQ(p.Presets().image.count(1000), 1u);
    for (const Cas& c : cas) {
        if (c.inf) {
            EXPECT_EQ(Lire(nom(c.numero, "inf")), c.inf) << c.numero;
        }
        EXPECT_EQ(fs::exists(nom(c.numero, "prt")), c.prt) << c.numero;
    }
}

// ---------------------------------------------------------------------------------
// The browser's sorts.

InfoPreset Record(int numero, const char* nom, const char* banque, const char* type) {
    InfoPreset r{};
    qpresets::InformationParDefaut(&r, numero);
    std::strncpy(r.nomPreset, nom, sizeof r.nomPreset - 1);
    std::strncpy(r.nomBanque, banque, sizeof r.nomBanque - 1);
    std::strncpy(r.nomType, type, sizeof r.nomType - 1);
    return r;
}

// The group names in order, and each group's preset names in order (subgroups run
// together).
std::vector<std::string> Groupes(EffetPresets& p) {
    std::vector<std::string> noms;
    const int n = p.Presets().RetourneNombreGroupe(8, -1);
    for (int g = 0; g < n; ++g) {
        char sous[64], groupe[64];
        p.Presets().RetourneNomGroupe(sous, groupe, 0, g);
        std::string texte = groupe;
        texte += ":";
        const int sg = p.Presets().RetourneNombreSousGroupe(8, g);
        for (int s = 0; s < sg; ++s) {
            const int np = p.Presets().RetourneNombrePreset(7, s, g);
            for (int i = 0; i < np; ++i) {
                char a[64], b[64], nom[64];
                p.Presets().RetourneNomPreset(a, b, nom, s, g, i);
                texte += std::string(" ") + nom;
            }
        }
        noms.push_back(texte);
    }
    return noms;
}

TEST(DovrenaBrowserSorts, GroupCriterionFromMenuPosition) {
    struct Cas {
        std::vector<int> positions;  // menu positions given one after the other
        std::vector<std::string> groupes;
    };
    const std::vector<Cas> cas = {
        {{0}, {"A: Tap", "a: Ping", "b: Dot Echo"}},
        {{3}, {"Delay: Dot Ping", "Gate: Echo Tap"}},
        {{6}, {"All: Dot Echo Ping Tap"}},
        {{0, 7}, {"A: Tap", "a: Ping", "b: Dot Echo"}},
        {{3, 7}, {"Delay: Dot Ping", "Gate: Echo Tap"}},
        {{3, -1}, {"Delay: Dot Ping", "Gate: Echo Tap"}},
    };
    for (const Cas& c : cas) {
        EffetPresets p;
        p.Presets().image = {{1000, Record(1000, "Echo", "b", "Gate")},
                             {1001, Record(1001, "Tap", "A", "Gate")},
                             {1002, Record(1002, "Ping", "a", "Delay")},
                             {1003, Record(1003, "Dot", "b", "Delay")}};
        p.Presets().InitVecteurPresetTries();
        // Subgroups: none, so that each group lists its presets by name.
        p.ChangementTriGroupe(7, 6);
        for (int pos : c.positions) p.ChangementTriGroupe(8, pos);
        EXPECT_EQ(Groupes(p), c.groupes) << c.positions.front();
    }
}

// Level 7 sets the subgroup criterion only; the presets of a subgroup come by name.
TEST(DovrenaBrowserSorts, SubgroupCriterion) {
    EffetPresets p;
    p.Presets().image = {{1000, Record(1000, "Echo", "b", "Gate")},
                         {1001, Record(1001, "Tap", "A", "Gate")},
                         {1002, Record(1002, "Ping", "b", "Delay")}};
    p.Presets().InitVecteurPresetTries();
    p.ChangementTriGroupe(8, 0);  // groups by bank
    p.ChangementTriGroupe(7, 3);  // subgroups by type
    EXPECT_EQ(p.Presets().RetourneTriCourant(8), qpresets::kChampBanque);
    EXPECT_EQ(p.Presets().RetourneTriCourant(7), qpresets::kChampType);
    ASSERT_EQ(p.Presets().RetourneNombreGroupe(8, -1), 2);
    EXPECT_EQ(p.Presets().RetourneNombreSousGroupe(8, 1), 2);  // bank b: Delay, Gate
    char sous[64], groupe[64], nom[64];
    p.Presets().RetourneNomPreset(sous, groupe, nom, 0, 1, 0);
    EXPECT_STREQ(groupe, "b");
    EXPECT_STREQ(sous, "Delay");
    EXPECT_STREQ(nom, "Ping");
    p.Presets().RetourneNomPreset(sous, groupe, nom, 1, 1, 0);
    EXPECT_STREQ(sous, "Gate");
    EXPECT_STREQ(nom, "Echo");
}

// An empty list: no selection; the active zone's record stays the preset it holds (a
// sort is no load).
TEST(DovrenaBrowserSorts, EmptyListSelectsNothingAndKeepsTheZoneRecord) {
    EffetPresets p;
    const InfoPreset avant = p.ZoneActive().info;
    p.TriListePresets();
    EXPECT_EQ(std::memcmp(&p.ZoneActive().info, &avant, sizeof avant), 0);
    EXPECT_EQ(p.Presets().RetourneNombreGroupe(8, -1), -1);
    EXPECT_EQ(p.Presets().RetourneGroupeCourant(7), -1);
    EXPECT_EQ(p.Presets().RetourneGroupeCourant(8), -1);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------
// The controller-assignment file.

class ControlMidiDovrena : public DossierTemporaire {};

TEST_F(ControlMidiDovrena, FiftyLinesWithoutNamesAndBack) {
    EffetPresets p;
    p.LectureRepertoireInstall();
    dovrena::CDovrenaPresets::ControleursMidi controleurs;
    for (int i = 0; i < 50; ++i) controleurs[i] = -1;
    controleurs[3] = 7;
    controleurs[49] = 127;
    p.EcritureFichierMIDI(controleurs);
    const auto lignes = Lignes(Lire(Utilisateur() / "ControlMIDI"));
    ASSERT_EQ(lignes.size(), 50u);
    EXPECT_EQ(lignes[0], "PARAM0#-1#");
    EXPECT_EQ(lignes[3], "PARAM3#7#");
    EXPECT_EQ(lignes[49], "PARAM49#127#");
    dovrena::CDovrenaPresets::ControleursMidi lus;
    ASSERT_TRUE(p.LectureFichierMIDI(lus));
    EXPECT_EQ(std::vector<int>(lus, lus + 50), std::vector<int>(controleurs, controleurs + 50));
}

// Entries outside the host parameters or outside 0..127 are ignored; a name after the
// controller (as another build writes it) is skipped; the last line of a parameter wins.
TEST_F(ControlMidiDovrena, ReaderIgnoresWhatIsOutOfRange) {
    EffetPresets p;
    p.LectureRepertoireInstall();
    Ecrire(Utilisateur() / "ControlMIDI",
           "PARAM0#5#Time L#\nPARAM1#128#\nPARAM2#-2#\nPARAM50#3#\nPARAM-1#3#\nPARAM4#9#\nPARAM4#10#\nPARAMX#1#\n"
           "PARAM6#");
    dovrena::CDovrenaPresets::ControleursMidi lus;
    ASSERT_TRUE(p.LectureFichierMIDI(lus));
    std::vector<int> attendu(50, -1);
    attendu[0] = 5;
    attendu[4] = 10;
    EXPECT_EQ(std::vector<int>(lus, lus + 50), attendu);
    fs::remove(Utilisateur() / "ControlMIDI");
    lus[0] = 3;
    EXPECT_FALSE(p.LectureFichierMIDI(lus));
    EXPECT_EQ(lus[0], -1);
}

}  // namespace
