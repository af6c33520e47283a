// Dovrena's editor-side actions: what a gesture does to the zone (locator resets, the
// locators kept in place in bars when the measure changes, the delay times converted when
// the sync changes), to the program (zone switches and copies) and to files (options,
// saves, new presets, preset steps), and what is refused off the UI side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "actions_fixture.h"
#include "effet/Conversions.h"
#include "presets/PresetBrowser.h"

namespace {

using namespace dovrena::dovrenaidx;
using dovrena_test::Actions;
namespace mz = dovrena::motzone;
namespace fs = std::filesystem;

constexpr int kDroite = mz::kMotsChannel;

// Locator j of the mask: start, end, on flag and level words (the left block).
struct Loc {
    float debut, fin, on, niveau;
};
void Pose(Actions& a, int j, Loc l) {
    for (int c = 0; c < 2; ++c) {
        a.Mot(mz::locatorOn + c * kDroite + j) = l.debut;
        a.Mot(mz::locatorOff + c * kDroite + j) = l.fin;
        a.Mot(mz::locatorActif + c * kDroite + j) = l.on;
        a.Mot(mz::locatorLevel + c * kDroite + j) = l.niveau;
    }
}
Loc Lit(Actions& a, int j, int c = 0) {
    return {a.Mot(mz::locatorOn + c * kDroite + j), a.Mot(mz::locatorOff + c * kDroite + j),
            a.Mot(mz::locatorActif + c * kDroite + j), a.Mot(mz::locatorLevel + c * kDroite + j)};
}
void ExpectLoc(Actions& a, int j, Loc l, const char* quoi) {
    for (int c = 0; c < 2; ++c) {
        const Loc lu = Lit(a, j, c);
        EXPECT_FLOAT_EQ(lu.debut, l.debut) << quoi << " locator " << j << " block " << c;
        EXPECT_FLOAT_EQ(lu.fin, l.fin) << quoi << " locator " << j << " block " << c;
        EXPECT_FLOAT_EQ(lu.on, l.on) << quoi << " locator " << j << " block " << c;
        EXPECT_FLOAT_EQ(lu.niveau, l.niveau) << quoi << " locator " << j << " block " << c;
    }
}

// ---------------------------------------------------------------------------------
// Locators.

// A locator switched off goes back to the whole mask at the middle level, in both blocks;
// switched on, or another field, nothing happens.
TEST(DovrenaActions, LocatorSwitchedOffIsReset) {
    struct Cas {
        int index;
        float value;
        Loc attendu;
    };
    const Loc pose{0.3f, 0.4f, 1.0f, 0.9f};
    const Cas cas[] = {
        {IndexLocator(0, kChampActif), 0.2f, {0.0f, 1.0f, 1.0f, 0.5f}},
        {IndexLocator(15, kChampActif), 0.0f, {0.0f, 1.0f, 1.0f, 0.5f}},
        {IndexLocator(6, kChampActif), 0.7f, pose},
        {IndexLocator(6, kChampLevel), 0.1f, pose},
        {IndexLocator(6, kChampOn), 0.1f, pose},
    };
    for (const Cas& c : cas) {
        Actions a;
        const int j = NumeroDuLocator(c.index);
        Pose(a, j, pose);
        a.ActionParticuliereGUIParametre(c.index, c.value);
        ExpectLoc(a, j, c.attendu, "reset");
    }
}

// The measure buttons keep the active locators in place in bars: from 1 bar to 2 the
// positions halve, back to 1 they double; inactive locators stay; each stretched locator
// programs the engine, end first, and redraws the grid.
TEST(DovrenaActions, MeasureButtonsKeepLocatorsInPlace) {
    Actions a;
    a.Geste(372, 1.0f);  // 1 bar
    Pose(a, 0, {0.2f, 0.6f, 1.0f, 0.3f});
    Pose(a, 1, {0.4f, 0.8f, 0.0f, 0.3f});
    Pose(a, 2, {0.5f, 1.0f, 1.0f, 0.3f});
    a.editeur.appels.clear();
    a.Geste(373, 1.0f);  // 2 bars
    ExpectLoc(a, 0, {0.1f, 0.3f, 1.0f, 0.3f}, "halved");
    ExpectLoc(a, 1, {0.4f, 0.8f, 0.0f, 0.3f}, "inactive");
    ExpectLoc(a, 2, {0.25f, 0.5f, 1.0f, 0.3f}, "halved");
    const std::vector<std::pair<int, float>> programmes = {{IndexLocator(0, kChampOff), 0.3f},
                                                           {IndexLocator(0, kChampOn), 0.1f},
                                                           {IndexLocator(2, kChampOff), 0.5f},
                                                           {IndexLocator(2, kChampOn), 0.25f}};
    EXPECT_EQ(a.programmes, programmes);
    EXPECT_EQ(a.editeur.appels, std::vector<std::string>(4, "M368:0"));

    // The lit button pressed again: the mask is as long as it was, nothing moves.
    a.programmes.clear();
    a.Geste(373, 1.0f);
    ExpectLoc(a, 0, {0.1f, 0.3f, 1.0f, 0.3f}, "pressed again");
    EXPECT_TRUE(a.programmes.empty());

    a.Geste(372, 1.0f);  // back to 1 bar
    ExpectLoc(a, 0, {0.2f, 0.6f, 1.0f, 0.3f}, "doubled");
    ExpectLoc(a, 2, {0.5f, 1.0f, 1.0f, 0.3f}, "doubled");
    // A release (0.6 or less) does nothing.
    a.ActionParticuliereGUIParametre(373, 0.6f);
    ExpectLoc(a, 0, {0.2f, 0.6f, 1.0f, 0.3f}, "released");
}

// From 4 bars to 1 the positions are multiplied by 4: what would pass the mask's end stops
// at it, so the zone stays one that a restore takes back as it is.
TEST(DovrenaActions, ShorterMaskKeepsLocatorsWithinIt) {
    Actions a;
    a.Geste(375, 1.0f);  // 4 bars
    Pose(a, 0, {0.1f, 0.2f, 1.0f, 0.5f});
    Pose(a, 1, {0.2f, 0.3f, 1.0f, 0.5f});
    Pose(a, 2, {0.6f, 0.9f, 1.0f, 0.5f});
    a.Geste(372, 1.0f);  // 1 bar
    ExpectLoc(a, 0, {0.4f, 0.8f, 1.0f, 0.5f}, "inside");
    ExpectLoc(a, 1, {0.8f, 1.0f, 1.0f, 0.5f}, "end held");
    ExpectLoc(a, 2, {1.0f, 1.0f, 1.0f, 0.5f}, "both held");

    std::vector<unsigned char> octets(sizeof(dovrena::ZoneChunk_1_0));
    std::memcpy(octets.data(), a.Chunk(), octets.size());
    Actions b;
    int statut = 0;
    EXPECT_EQ(b.RestaurationChunk(octets.data(), static_cast<long>(octets.size()), &statut), 0);
    EXPECT_EQ(statut, 1) << "the restore refused the stretched zone";
    for (int j = 0; j < 3; ++j) ExpectLoc(b, j, Lit(a, j), "restored");
}

// ---------------------------------------------------------------------------------
// Delay times across a sync switch.

TEST(DovrenaActions, SyncSwitchConvertsTheDelayTimes) {
    const qeffet::TablePoints& table = dovrena::CParametresDovrena::TableTempsDelay();
    struct Cas {
        const char* quoi;
        float avant, apres;    // the sync word before and after
        float gauche, droite;  // the engine's times, ms
        double tempo;
        float t0, t338;  // the time words expected
    };
    const float kIntact = 0.123f;
    const Cas cas[] = {
        {"to synchronised at 120 BPM", 0.2f, 1.0f, 250.0f, 500.0f, 120.0, qeffet::SnapTempoDelayToParam(2.0f),
         qeffet::SnapTempoDelayToParam(1.0f)},
        {"to synchronised at 90 BPM", 0.0f, 0.7f, 1000.0f, 166.66667f, 90.0,
         qeffet::SnapTempoDelayToParam(static_cast<float>(60000.0 / 90.0 / 1000.0)),
         qeffet::SnapTempoDelayToParam(static_cast<float>(60000.0 / 90.0 / 166.66667))},
        {"no host tempo: a beat of 500 ms", 0.0f, 1.0f, 500.0f, 125.0f, 0.0, qeffet::SnapTempoDelayToParam(1.0f),
         qeffet::SnapTempoDelayToParam(4.0f)},
        {"to free times", 1.0f, 0.0f, 100.0f, 3000.0f, 120.0, qeffet::TableVersParam(100.0f, table), 1.0f},
        {"to free times, between points", 0.9f, 0.3f, 20.0f, 4.0f, 120.0, qeffet::TableVersParam(20.0f, table),
         qeffet::TableVersParam(4.0f, table)},
        {"0.3 to 0.5: no time", 0.3f, 0.5f, 250.0f, 500.0f, 120.0, kIntact, kIntact},
        {"unchanged sync", 1.0f, 1.0f, 250.0f, 500.0f, 120.0, kIntact, kIntact},
    };
    for (const Cas& c : cas) {
        Actions a;
        a.tempsGauche = c.gauche, a.tempsDroite = c.droite, a.tempo = c.tempo;
        a.Geste(MIDI_SYNC, c.avant);
        a.Mot(0) = kIntact, a.Mot(338) = kIntact;
        a.Geste(MIDI_SYNC, c.apres);
        EXPECT_FLOAT_EQ(a.Mot(0), c.t0) << c.quoi;
        EXPECT_FLOAT_EQ(a.Mot(338), c.t338) << c.quoi;
    }
}

// 250 ms at 120 BPM is an eighth note: the left time reads "*2    (1/8)".
TEST(DovrenaActions, EighthNoteAfterSync) {
    Actions a;
    a.Geste(MIDI_SYNC, 0.0f);
    a.Geste(MIDI_SYNC, 1.0f);
    EXPECT_EQ(qeffet::DivisionDe(a.Mot(0)), 13);
    EXPECT_STREQ(qeffet::sTableDecompTempoAffDelay[13], "*2    (1/8)");
    EXPECT_EQ(qeffet::ParamToDecompositionTempoDelay(nullptr, 0, a.Mot(0)), -2.0f);
}

// Whatever times the engine answers, the words stay within 0..1; before any sync write
// there is nothing to convert from.
TEST(DovrenaActions, SyncConversionStaysInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float temps[] = {0.0f, -250.0f, 1e-30f, 1e9f, nan, inf, -inf};
    for (float apres : {0.0f, 1.0f}) {
        for (float t : temps) {
            Actions a;
            a.tempsGauche = t, a.tempsDroite = t;
            a.Geste(MIDI_SYNC, 1.0f - apres);
            a.Geste(MIDI_SYNC, apres);
            for (int w : {0, 338}) {
                EXPECT_TRUE(a.Mot(w) >= 0.0f && a.Mot(w) <= 1.0f) << t << " -> " << a.Mot(w);
            }
        }
    }
    Actions a;
    a.Mot(0) = 0.123f;
    a.Mot(mz::MIDI_SYNC) = 1.0f;
    a.ActionParticuliereGUIParametre(MIDI_SYNC, 1.0f);  // no sync stored before
    EXPECT_EQ(a.Mot(0), 0.123f);
}

// ---------------------------------------------------------------------------------
// Zones, options, sorts.

TEST(DovrenaActions, ZoneSwitchesReprogram) {
    for (int index : {kSelecteurAB, kBoutonA, kBoutonB}) {
        Actions a;
        a.Geste(index, 1.0f);
        EXPECT_EQ(a.reprogrammations, 1) << index;
    }
}

// The zone copy acts once per press: held down it copies once, released and pressed
// again it copies again; the active zone goes over the other whichever it is.
TEST(DovrenaActions, ZoneCopyOncePerPress) {
    Actions a;
    dovrena::ZoneChunk_1_0& c = *a.Chunk();
    c.zoneA.channel[0].time1 = 0.11f;
    a.ActionParticuliereGUIParametre(kCopieZone, 1.0f);
    EXPECT_EQ(c.zoneB.channel[0].time1, 0.11f);
    EXPECT_EQ(std::memcmp(&c.zoneA, &c.zoneB, sizeof c.zoneA), 0);
    c.zoneA.channel[0].time1 = 0.22f;
    a.ActionParticuliereGUIParametre(kCopieZone, 0.9f);  // still held
    EXPECT_EQ(c.zoneB.channel[0].time1, 0.11f);
    a.ActionParticuliereGUIParametre(kCopieZone, 0.5f);  // released
    EXPECT_EQ(c.zoneB.channel[0].time1, 0.11f);
    a.ActionParticuliereGUIParametre(kCopieZone, 1.0f);
    EXPECT_EQ(c.zoneB.channel[0].time1, 0.22f);

    a.ActionParticuliereGUIParametre(kCopieZone, 0.0f);
    c.zoneSelector = 1.0f;
    c.zoneB.channel[0].time1 = 0.33f;
    a.ActionParticuliereGUIParametre(kCopieZone, 1.0f);
    EXPECT_EQ(c.zoneA.channel[0].time1, 0.33f);
}

TEST(DovrenaActions, OptionsAreWrittenForEachOption) {
    Actions a;
    for (int index = kOptions.first; index <= kOptions.last; ++index) a.Geste(index, 1.0f);
    EXPECT_EQ(a.ecrituresOptions, kOptions.size());
    a.Geste(kTriGroupes, 1.0f);
    a.Geste(kSelecteurAB + 0, 0.0f);
    EXPECT_EQ(a.ecrituresOptions, kOptions.size());
}

// The sort indices, on the programming road, sort the browser by their stored choice.
TEST(DovrenaActions, SortIndicesSortTheBrowser) {
    Actions a;
    ASSERT_NE(a.presets.RetourneTriCourant(8), qpresets::kChampAuteur);
    ASSERT_NE(a.presets.RetourneTriCourant(7), qpresets::kChampBanque);
    a.parametres.MemorisationParametre(kTriGroupes, 1.0f);
    a.parametres.MemorisationParametre(kTriSousGroupes, 0.0f);
    a.ProgTriGroupe(kTriGroupes);
    a.ProgTriGroupe(kTriSousGroupes);
    EXPECT_EQ(a.presets.RetourneTriCourant(8), qpresets::kChampAuteur);
    EXPECT_EQ(a.presets.RetourneTriCourant(7), qpresets::kChampBanque);
    a.parametres.MemorisationParametre(kTriGroupes, 3.0f);
    a.ProgTriGroupe(kTriGroupes - 2);  // an option: no sort
    EXPECT_EQ(a.presets.RetourneTriCourant(8), qpresets::kChampAuteur);
}

// Off the UI side (a learned controller on the audio thread) only the zone's own actions
// run: no file, no program change, no zone copy, no sort, no preset step; the refreshes
// of a stretch wait for the editor's idle.
TEST(DovrenaActions, AudioSideRunsOnlyZoneActions) {
    Actions a;
    a.coteUI = false;
    dovrena::ZoneChunk_1_0& c = *a.Chunk();
    c.zoneA.channel[0].time1 = 0.11f;
    for (int index : {kCopieZone, kSelecteurAB, kBoutonA, kBoutonB, kPresetPrecedent, kPresetSuivant, kPresetVersUsine,
                      GUI_FOLLOW_PRESET, RAFRAICHISSEMENT_VUMETRE}) {
        a.ActionParticuliereGUIParametre(index, 1.0f);
    }
    a.ActionParticuliereGUIParametre(kSauvePreset, 0.0f);
    a.ActionParticuliereGUIParametre(kNouveauPreset, 0.0f);
    EXPECT_NE(c.zoneB.channel[0].time1, 0.11f);
    EXPECT_EQ(a.reprogrammations, 0);
    EXPECT_EQ(a.ecrituresOptions, 0);
    EXPECT_EQ(a.VerrouBouton(), 0);
    const int tri = a.presets.RetourneTriCourant(8);
    ASSERT_NE(tri, qpresets::kChampAuteur);
    a.parametres.MemorisationParametre(kTriGroupes, 1.0f);
    a.ProgTriGroupe(kTriGroupes);
    EXPECT_EQ(a.presets.RetourneTriCourant(8), tri);
    EXPECT_TRUE(a.editeur.appels.empty());

    // The zone's own: a reset, a stretch (its refreshes handed on), a sync conversion.
    Pose(a, 4, {0.2f, 0.4f, 1.0f, 0.9f});
    a.Geste(IndexLocator(4, kChampActif), 0.0f);
    EXPECT_EQ(Lit(a, 4).niveau, 0.5f);
    a.Geste(IndexLocator(4, kChampActif), 1.0f);
    a.Geste(372, 1.0f);
    Pose(a, 4, {0.2f, 0.4f, 1.0f, 0.9f});
    a.Geste(373, 1.0f);
    EXPECT_FLOAT_EQ(Lit(a, 4).debut, 0.1f);
    EXPECT_EQ(a.differes, (std::vector<std::pair<int, float>>{{IndexLocator(4, kChampOff), 0.2f},
                                                              {IndexLocator(4, kChampOn), 0.1f}}));
    a.Geste(MIDI_SYNC, 0.0f);
    a.Geste(MIDI_SYNC, 1.0f);
    EXPECT_EQ(qeffet::DivisionDe(a.Mot(0)), 13);
    EXPECT_TRUE(a.editeur.appels.empty());
}

// ---------------------------------------------------------------------------------
// Preset files.

class ActionsFichiers : public dovrena_test::DossierTemporaire {
protected:
    // The user folder's preset files.
    std::vector<std::string> Fichiers() {
        std::vector<std::string> noms;
        std::error_code e;
        for (const auto& f : fs::directory_iterator(Utilisateur(), e)) {
            const std::string n = f.path().filename().string();
            if (n.rfind("preset", 0) == 0) noms.push_back(n);
        }
        std::sort(noms.begin(), noms.end());
        return noms;
    }
    // A new user preset named nom, through the save-as button (pressed, released).
    static void NouveauNomme(Actions& a, const char* nom) {
        a.presets.ChangeChampEdition(qpresets::GestionnairePresets::kEditionNom, nom);
        a.ActionParticuliereGUIParametre(kNouveauPreset, 1.0f);
        a.ActionParticuliereGUIParametre(kNouveauPreset, 0.0f);
    }
};

// Save-as makes one new preset per release; save writes the zone over its preset once
// per release, never over a factory preset.
TEST_F(ActionsFichiers, SaveAndSaveAsOncePerRelease) {
    Actions a;
    a.LectureRepertoireInstall();
    a.presets.InitImageDisquePresets();
    NouveauNomme(a, "Echo");
    const std::vector<std::string> un = Fichiers();
    ASSERT_FALSE(un.empty());
    a.ActionParticuliereGUIParametre(kNouveauPreset, 0.0f);  // still released: nothing more
    EXPECT_EQ(Fichiers(), un);
    NouveauNomme(a, "Ping");
    const std::vector<std::string> deux = Fichiers();
    EXPECT_EQ(deux.size(), 2 * un.size());
    const int numero = a.ZoneActive().info.numero;
    EXPECT_GE(numero, 1000);
    char fichier[32];
    std::snprintf(fichier, sizeof fichier, "preset%.4d.prt", numero);
    const fs::path prt = Utilisateur() / fichier;
    ASSERT_TRUE(fs::exists(prt)) << prt;

    const auto sauve = [&](float temps) {
        a.ZoneActive().channel[0].time1 = temps;
        a.ActionParticuliereGUIParametre(kSauvePreset, 0.0f);
        return dovrena_test::Lire(prt);
    };
    a.ActionParticuliereGUIParametre(kSauvePreset, 1.0f);
    const std::string premier = sauve(0.25f);
    EXPECT_NE(premier.find("!TIME1_LEFT#2.500000e-01#"), std::string::npos);
    EXPECT_EQ(sauve(0.75f), premier) << "a held release saves once";
    a.ActionParticuliereGUIParametre(kSauvePreset, 1.0f);
    const std::string second = sauve(0.75f);
    EXPECT_NE(second, premier);
    EXPECT_NE(second.find("!TIME1_LEFT#7.500000e-01#"), std::string::npos);
    EXPECT_EQ(Fichiers(), deux);

    // A factory preset is never written over, and the latch stays open for the next one.
    a.ZoneActive().info.usine = 1;
    a.ActionParticuliereGUIParametre(kSauvePreset, 1.0f);
    EXPECT_EQ(sauve(0.5f), second);
    EXPECT_EQ(a.VerrouBouton(), 0);

    // Off the UI side nothing is written.
    a.ZoneActive().info.usine = 0;
    a.coteUI = false;
    EXPECT_EQ(sauve(0.5f), second);
    NouveauNomme(a, "Tap");
    EXPECT_EQ(Fichiers(), deux);
}

// The steps go through the current group and wrap at both ends; each loads the preset and
// checks it in the bank menu.
TEST_F(ActionsFichiers, PresetStepsWrap) {
    Actions a;
    a.LectureRepertoireInstall();
    a.presets.InitImageDisquePresets();
    for (const char* nom : {"Alpha", "Beta", "Gamma"}) NouveauNomme(a, nom);
    a.presets.ChangeGroupePreset(0, 0, 0);
    ASSERT_EQ(a.presets.RetourneNombrePreset(7, 0, 0), 3);
    ASSERT_STREQ(a.ZoneActive().info.nomPreset, "Alpha");
    struct Pas {
        int index;
        float value;
        const char* nom;
        int position;
    };
    const Pas pas[] = {
        {kPresetPrecedent, 1.0f, "Gamma", 2}, {kPresetSuivant, 1.0f, "Alpha", 0}, {kPresetSuivant, 1.0f, "Beta", 1},
        {kPresetSuivant, 0.5f, "Beta", 1},    {kPresetSuivant, 1.0f, "Gamma", 2}, {kPresetPrecedent, 1.0f, "Beta", 1},
    };
    for (const Pas& p : pas) {
        a.editeur.appels.clear();
        a.ActionParticuliereGUIParametre(p.index, p.value);
        EXPECT_STREQ(a.ZoneActive().info.nomPreset, p.nom);
        EXPECT_EQ(a.presets.position[2], p.position);
        const bool charge = p.value > 0.5f;
        EXPECT_EQ(std::count(a.editeur.appels.begin(), a.editeur.appels.end(), "C"), charge ? 1 : 0) << p.nom;
    }
}

// The factory button moves the current user preset's files to a free factory number (of
// the user folder, where they wait to be delivered), on a press only.
TEST_F(ActionsFichiers, FactoryButtonConvertsOnPress) {
    Actions a;
    a.LectureRepertoireInstall();
    a.presets.InitImageDisquePresets();
    NouveauNomme(a, "Echo");
    ASSERT_GE(a.ZoneActive().info.numero, 1000);
    const fs::path converti = Utilisateur() / "preset0000.inf";
    a.ActionParticuliereGUIParametre(kPresetVersUsine, 0.5f);
    EXPECT_FALSE(fs::exists(converti));
    a.ActionParticuliereGUIParametre(kPresetVersUsine, 1.0f);
    ASSERT_TRUE(fs::exists(converti));
    EXPECT_EQ(dovrena_test::Lire(converti).rfind("!NOM_PRESET#Echo#\n!NOM_BANQUE#Factory#\n", 0), 0u);
}

// A step in a browser without presets loads nothing and checks nothing.
TEST_F(ActionsFichiers, StepWithoutPresetsDoesNothing) {
    Actions a;
    a.LectureRepertoireInstall();
    a.presets.InitImageDisquePresets();
    const dovrena::ParamProgramme_1_0 avant = a.ZoneActive();
    a.ActionParticuliereGUIParametre(kPresetSuivant, 1.0f);
    a.ActionParticuliereGUIParametre(kPresetPrecedent, 1.0f);
    EXPECT_EQ(std::memcmp(&avant, &a.ZoneActive(), sizeof avant), 0);
    EXPECT_TRUE(a.editeur.appels.empty());
}

}  // namespace
