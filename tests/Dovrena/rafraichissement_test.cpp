// Dovrena's editor refresh: the table row by row (the calls an open editor gets for a
// write, in order), the two-skin thresholds, the modified mark on the preset name, and
// which side makes the refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "actions_fixture.h"

namespace {

using namespace dovrena::dovrenaidx;
using dovrena_test::Actions;
namespace mz = dovrena::motzone;

struct Cas {
    const char* quoi;
    int index;
    float value;
    std::vector<std::pair<int, float>> mots;  // zone words set before the refresh
    std::vector<std::string> attendus;
};

std::vector<std::string> Rafraichit(Actions& a, const Cas& c) {
    for (const auto& [w, v] : c.mots) a.Mot(w) = v;
    a.editeur.appels.clear();
    a.RafraichissementEditeur(a.editeur, c.index, c.value);
    return a.editeur.appels;
}

TEST(DovrenaRafraichissement, TableRowByRow) {
    const std::vector<Cas> cas = {
        {"linked times, held to 0..1", TIME1_LEFT, 0.3f, {{0, 1.5f}, {338, 0.25f}}, {"M0:1", "M17:0.25"}},
        {"linked times from the right", TIME1_RIGHT, 0.3f, {{0, 0.5f}, {338, -2.0f}}, {"M0:0.5", "M17:0"}},
        {"feedbacks, right first", FEEDBACK1_LEFT, 0.3f, {{1, 0.2f}, {339, 0.7f}}, {"M18:0.7", "M1:0.2"}},
        {"feedbacks from the right", FEEDBACK1_RIGHT, 0.3f, {{1, 0.2f}, {339, 0.7f}}, {"M18:0.7", "M1:0.2"}},
        {"pans", PAN1_RIGHT, 0.3f, {{2, 0.1f}, {340, 0.9f}}, {"M2:0.1", "M19:0.9"}},
        {"levels", LEVEL1_LEFT, 0.3f, {{3, 0.4f}, {341, 3.0f}}, {"M3:0.4", "M20:1"}},
        {"LFO sync by word 15", LFO_SYNCHRO_LEFT, 0.9f, {{15, 0.2f}}, {"T35:0", "M35:0.9"}},
        {"envelope loop by word 24", ENVELOPE_LOOP_LEFT, 0.1f, {{24, 0.8f}}, {"T39:1", "M39:0.1"}},
        {"link by word 679, between the skins", LINK_LEFT_RIGHT, 0.5f, {{679, 0.5f}}, {"M52:0.5"}},
        {"mask toggle by word 680", TOOGLE_MASK, 1.0f, {{680, 1.0f}}, {"T65:1", "M65:1"}},
        {"sync, then both times",
         MIDI_SYNC,
         1.0f,
         {{681, 1.0f}, {0, 0.5f}, {338, 2.0f}},
         {"T53:1", "M53:1", "M0:0.5", "M17:1"}},
        {"settings page",
         SELECT_CHOIX_SETTINGS,
         0.5f,
         {{702, 0.0f}, {703, 1.0f}, {704, 0.0f}},
         {"S0.5", "M369:0", "M370:1", "M371:0"}},
        {"measure: snap skin, grid, menus, buttons",
         CHOIX_MESURE,
         0.6f,
         {{677, 0.9f},
          {682, 0.6f},
          {678, 0.3f},
          {709, 0.0f},
          {710, 1.0f},
          {711, 0.0f},
          {712, 0.0f},
          {705, 0.0f},
          {706, 0.0f},
          {707, 1.0f},
          {708, 0.0f}},
         {"T63:1", "G3,1,4,1", "M62:0.6", "M64:0.3", "M63:0.9", "M376:0", "M377:1", "M378:0", "M379:0", "M372:0",
          "M373:0", "M374:1", "M375:0"}},
        {"grid value, snap off, first quarter",
         SNAP_PRO_GRID_VALUE,
         0.1f,
         {{677, 0.2f}, {682, 0.9f}, {678, 0.1f}},
         {"T63:0", "G4,3,4,0", "M62:0.9", "M64:0.1", "M63:0.2", "M376:0", "M377:0", "M378:0", "M379:0", "M372:0",
          "M373:0", "M374:0", "M375:0"}},
        {"a locator redraws the grid", IndexLocator(7, kChampLevel), 0.3f, {}, {"M368:0"}},
        {"a selection mark redraws the grid", MarqueSelection(15), 1.0f, {}, {"M368:0"}},
        {"zone A", kSelecteurAB, 0.2f, {}, {"T300:0", "M346:1", "M347:0"}},
        {"zoom out", kZoomGrille, 0.2f, {{695, 0.2f}, {696, 0.4f}}, {"Z1,0.4", "T280:0"}},
        {"zoom in", kDefilementGrille, 0.2f, {{695, 0.9f}, {696, 0.25f}}, {"Z4,0.25", "T280:1"}},
        {"zoom between", kZoomGrille, 0.5f, {{695, 0.5f}}, {}},
        {"selection modes",
         kSelectionPairs,
         1.0f,
         {{697, 0.0f}, {698, 1.0f}, {699, 0.0f}},
         {"M281:0", "M282:1", "M283:0", "M368:0"}},
        {"page buttons",
         370,
         1.0f,
         {{702, 0.0f}, {703, 1.0f}, {704, 0.0f}, {676, 0.5f}},
         {"M369:0", "M370:1", "M371:0", "S0.5"}},
        {"measure button pressed: the grid follows",
         373,
         0.9f,
         {{705, 0.0f}, {706, 1.0f}, {707, 0.0f}, {708, 0.0f}, {682, 0.375f}, {678, 0.6f}, {677, 1.0f}},
         {"M372:0", "M373:1", "M374:0", "M375:0", "M376:0", "M377:0", "M378:0", "M379:0", "G2,2,4,1"}},
        {"grid button between: no grid",
         378,
         0.5f,
         {},
         {"M372:0", "M373:0", "M374:0", "M375:0", "M376:0", "M377:0", "M378:0", "M379:0"}},
        {"a knob pushes its stored value", VOLUME_GENERAL, 0.3f, {{690, 0.8f}}, {"M21:0.8"}},
        {"the fixed tempo pushes its BPM", kTempoFixe, 0.1f, {{687, 133.0f}}, {"M273:133"}},
        {"above the fixed tempo the value given", kNomPreset, 0.4f, {}, {"M320:0.4"}},
        {"a right-side setting", TRANSIENT_THRESHOLD_RIGHT, 0.3f, {{370, 0.9f}}, {"M400:0.3"}},
    };
    for (const Cas& c : cas) {
        Actions a;
        EXPECT_EQ(Rafraichit(a, c), c.attendus) << c.quoi;
    }
}

// The grid counts the host's bar in quarter notes: three and a half in 7/8.
TEST(DovrenaRafraichissement, TheGridCountsTheHostsBar) {
    Actions a;
    a.temps = 3.5;
    const std::vector<std::string> appels =
        Rafraichit(a, {"", CHOIX_MESURE, 0.1f, {{682, 0.1f}, {678, 0.6f}, {677, 1.0f}}, {}});
    EXPECT_NE(std::find(appels.begin(), appels.end(), "G1,2,3.5,1"), appels.end());
}

TEST(DovrenaRafraichissement, ZoneBShowsTheOtherButtons) {
    Actions a;
    a.zoneChunk->zoneSelector = 1.0f;
    EXPECT_EQ(Rafraichit(a, {"zone B", kSelecteurAB, 0.8f, {}, {}}),
              (std::vector<std::string>{"T300:1", "M346:0", "M347:1"}));
}

// A lamp written, by a click or by the host, shows the whole header of the zone then in
// force whatever value it was given: both lamps, and the copy kick's label (skin 0 "A>B",
// 1 "B>A"), before the preset display follows the zone.
TEST(DovrenaRafraichissement, ALampShowsTheWholeHeader) {
    struct Lampe {
        int index;
        float value, selecteur;
        std::vector<std::string> attendus;
    };
    const std::vector<std::string> zoneA = {"T300:0", "M346:1", "M347:0"}, zoneB = {"T300:1", "M346:0", "M347:1"};
    const Lampe lampes[] = {
        {kBoutonB, 1.0f, 1.0f, zoneB}, {kBoutonB, 0.0f, 0.0f, zoneA}, {kBoutonB, 0.5f, 1.0f, zoneB},
        {kBoutonA, 1.0f, 0.0f, zoneA}, {kBoutonA, 0.0f, 1.0f, zoneB}, {kBoutonA, 0.3f, 1.0f, zoneB},
    };
    for (const Lampe& l : lampes) {
        Actions a;
        a.zoneChunk->zoneSelector = l.selecteur;
        const std::vector<std::string> appels = Rafraichit(a, {"", l.index, l.value, {}, {}});
        const std::vector<std::string> entete(
            appels.begin(), appels.begin() + static_cast<long>(std::min(appels.size(), std::size_t{3})));
        EXPECT_EQ(entete, l.attendus) << l.index << " " << l.value;
    }
}

// Below 0.4 the first skin, above 0.6 the second, nothing between (0.4 and 0.6
// included); the value always follows.
TEST(DovrenaRafraichissement, TwoSkinThresholds) {
    const std::pair<float, std::vector<std::string>> seuils[] = {
        {0.0f, {"T35:0", "M35:0.7"}}, {0.39f, {"T35:0", "M35:0.7"}}, {0.4f, {"M35:0.7"}},          {0.5f, {"M35:0.7"}},
        {0.6f, {"M35:0.7"}},          {0.61f, {"T35:1", "M35:0.7"}}, {1.0f, {"T35:1", "M35:0.7"}},
    };
    for (const auto& [w, attendus] : seuils) {
        Actions a;
        EXPECT_EQ(Rafraichit(a, {"", LFO_SYNCHRO_LEFT, 0.7f, {{15, w}}, {}}), attendus) << w;
    }
}

// The name display follows the zone's modified mark once per change, whatever the index.
TEST(DovrenaRafraichissement, ModifiedMarkRefreshesTheNameOnce) {
    Actions a;
    dovrena::ParamProgramme_1_0& zone = a.ZoneActive();
    zone.modifiedMark = 1;
    zone.modifiedMarkShown = 0;
    EXPECT_EQ(Rafraichit(a, {"", VOLUME_GENERAL, 0.25f, {{690, 0.5f}}, {}}),
              (std::vector<std::string>{"M21:0.5", "M320:0.25"}));
    EXPECT_EQ(zone.modifiedMarkShown, 1);
    EXPECT_EQ(Rafraichit(a, {"", VOLUME_GENERAL, 0.25f, {}, {}}), (std::vector<std::string>{"M21:0.5"}));
    // Cleared by a save: shown once more, without the mark.
    zone.modifiedMark = 0;
    EXPECT_EQ(Rafraichit(a, {"", MarqueSelection(0), 1.0f, {}, {}}), (std::vector<std::string>{"M368:0", "M320:1"}));
    EXPECT_EQ(zone.modifiedMarkShown, 0);
    // The mark of the zone in use: zone B's own.
    a.zoneChunk->zoneSelector = 1.0f;
    a.zoneChunk->zoneB.modifiedMark = 1;
    EXPECT_EQ(Rafraichit(a, {"", kNomPreset, 0.0f, {}, {}}), (std::vector<std::string>{"M320:0", "M320:0"}));
    EXPECT_EQ(a.zoneChunk->zoneB.modifiedMarkShown, 1);
    EXPECT_EQ(a.zoneChunk->zoneA.modifiedMarkShown, 0);
}

// The controller panel: the controller typed and the learn switch act for the learning
// index, and the editor is not called.
TEST(DovrenaRafraichissement, ControllerPanel) {
    Actions a;
    a.parametres.learningIndex = 21;
    a.RafraichissementEditeur(a.editeur, kControleurMidi, 17.0f);
    a.RafraichissementEditeur(a.editeur, kControleurMidi, -1.0f);
    a.RafraichissementEditeur(a.editeur, kApprentissageMidi, 1.0f);
    a.RafraichissementEditeur(a.editeur, kApprentissageMidi, 0.0f);
    EXPECT_EQ(a.midi, (std::vector<std::string>{"set21,17", "set21,-1", "learn21", "stop"}));
    EXPECT_TRUE(a.editeur.appels.empty());
}

// On the UI side the refresh goes to the editor; off it (the audio thread) it is handed
// on for the editor's idle and the editor is not touched; without an editor, nothing.
TEST(DovrenaRafraichissement, SideOfTheRefresh) {
    Actions a;
    a.Mot(690) = 0.5f;
    a.MajGUIParametre(VOLUME_GENERAL, 0.5f);
    EXPECT_EQ(a.editeur.appels, (std::vector<std::string>{"M21:0.5"}));
    EXPECT_TRUE(a.differes.empty());

    a.editeur.appels.clear();
    a.coteUI = false;
    a.MajGUIParametre(VOLUME_GENERAL, 0.25f);
    EXPECT_TRUE(a.editeur.appels.empty());
    EXPECT_EQ(a.differes, (std::vector<std::pair<int, float>>{{VOLUME_GENERAL, 0.25f}}));

    a.coteUI = true;
    a.avecEditeur = false;
    a.MajGUIParametre(VOLUME_GENERAL, 0.25f);
    EXPECT_TRUE(a.editeur.appels.empty());
    EXPECT_EQ(a.differes.size(), 1u);
}

}  // namespace
