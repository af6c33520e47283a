// The menus of Tembrix's editor: where each entry stands and which carry check marks.
#include <gtest/gtest.h>

#include <string>

#include "tests/Tembrix/ui/editeur_essai.h"

using namespace essai_editeur;

namespace {

// Each test starts from a fake effect with three groups of four, one and two presets, group 0
// current and its preset 2 loaded. Tests change fx before ouvre(), which builds the editor's menus
// from it.
class Menus : public FenetreEssai {
protected:
    void SetUp() override {
        FenetreEssai::SetUp();
        fx.groupes = {{"Drums", {"d1", "d2", "d3", "d4"}}, {"Keys", {"k1"}}, {"Pads", {"p1", "p2"}}};
        fx.groupe = 0;
        fx.preset = 2;
    }
};

// Group entries come first, each title with a leading space, then the fixed entries. With three
// groups that puts "Sort By ..." at entry 11, and the delete entry names the current group.
TEST_F(Menus, BankMenuOfThreeGroups) {
    ouvre();
    const CChoix* banque = ed->menuBanque_;
    ASSERT_NE(banque, nullptr);
    EXPECT_EQ(Titres(banque), (std::vector<std::string>{" Drums", " Keys", " Pads", "-", "Rename ...", "Delete  : Drums",
                                                         "-", "Export Bank", "Import Bank", "-", "Use Factory",
                                                         "Sort By ..."}));
    const std::vector<std::vector<std::string>> presets = {
        {" d1", " d2", " d3", " d4"}, {" k1"}, {" p1", " p2"}};
    for (int g = 0; g < 3; ++g) {
        const COptionMenu* sousMenu = banque->getSubMenu(g);
        ASSERT_NE(sousMenu, nullptr) << g;
        // A group's submenu tag is 615 plus its position, so groups 0 to 2 take 615 to 617.
        EXPECT_EQ(sousMenu->getTag(), 615 + g);
        EXPECT_EQ(Titres(sousMenu), presets[g]);
    }
    const COptionMenu* tri = banque->getSubMenu(11);
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->getTag(), 385);
    EXPECT_EQ(Titres(tri), (std::vector<std::string>{"Bank Name", "Author Name", "Project Name", "Type Name",
                                                      "Style Name", "Feeling Name", "All Presets"}));
    // The current group and, in its submenu, the current preset.
    EXPECT_EQ(Marques(banque), std::vector<long>{0});
    EXPECT_EQ(Marques(banque->getSubMenu(0)), std::vector<long>{2});
}

TEST_F(Menus, SortAndFactoryMarks) {
    // The sort criterion is not the entry position. Criterion 5 marks entry 4, and the loop below
    // checks the other six, e.g. criterion 3 marks entry 6 and 6 marks entry 3.
    fx.tri = 5;  // genre
    fx.useFactory = 1;
    ouvre();
    EXPECT_EQ(Marques(ed->menuBanque_->getSubMenu(11)), std::vector<long>{4});  // "Style Name"
    // With three groups "Use Factory" sits at entry 10, so it is marked next to the current group.
    EXPECT_EQ(Marques(ed->menuBanque_), (std::vector<long>{0, 10}));
    struct Cas {
        int critere;
        long entree;
    };
    for (Cas c : {Cas{0, 0}, Cas{1, 1}, Cas{2, 2}, Cas{3, 6}, Cas{4, 5}, Cas{6, 3}}) {
        fx.tri = c.critere;
        // CheckMenuGroupe2 re-marks the sort submenu from fx.tri on the editor already open, with
        // no second ouvre().
        ed->CheckMenuGroupe2();
        EXPECT_EQ(Marques(ed->menuBanque_->getSubMenu(11)), std::vector<long>{c.entree}) << c.critere;
    }
}

// A factory preset (usine 1) gives only the list and the information and export entries. Once
// usine is 0 and the menu is rebuilt, a separator and a delete entry naming the current preset,
// d3, become entries 8 and 9.
TEST_F(Menus, PresetMenuAndTheDeleteEntryOfAUserPreset) {
    fx.usine = 1;
    ouvre();
    EXPECT_EQ(Titres(ed->menuPresets_), (std::vector<std::string>{" d1", " d2", " d3", " d4", "-",
                                                                   "Open Preset Information", "-", "Export Preset"}));
    EXPECT_EQ(Marques(ed->menuPresets_), std::vector<long>{2});
    fx.usine = 0;
    ed->MiseAjourMenuPreset();
    ed->idle();
    EXPECT_EQ(Titres(ed->menuPresets_).size(), 10u);
    EXPECT_EQ(Titres(ed->menuPresets_)[8], "-");
    EXPECT_EQ(Titres(ed->menuPresets_)[9], "Delete Preset : d3");

    // With no groups the preset menu holds only its placeholder, and the bank menu keeps its fixed
    // entries, its delete entry naming nothing.
    fx.groupes.clear();
    ed->MiseAjourMenuPreset();
    ed->idle();
    EXPECT_EQ(Titres(ed->menuPresets_), std::vector<std::string>{"No Presets available"});
    EXPECT_EQ(Titres(ed->menuBanque_), (std::vector<std::string>{"-", "Rename ...", "Delete  : ", "-", "Export Bank",
                                                                  "Import Bank", "-", "Use Factory", "Sort By ..."}));
}

TEST_F(Menus, MaskPresetMenusShowSaveAndDeleteForAUserPreset) {
    // Mask 1, on Init, shows only the list and "New". Mask 2, on Stutter, adds Save and Delete
    // entries naming it, and each mask's mark follows its own current preset.
    fx.sequencer = {"Init", "Gate A", "Gate B", "Stutter"};
    fx.sequencerCourant[0] = 1;
    fx.sequencerCourant[1] = 0;
    fx.sequencerCourant[2] = 3;
    fx.midi = {"Init", "Wheel"};
    fx.midiCourant = 0;
    ouvre();
    const std::vector<std::string> liste = {" Init", " Gate A", " Gate B", " Stutter", "-", "New Velmar Preset"};
    EXPECT_EQ(Titres(ed->menuSequencer_[1]), liste);
    std::vector<std::string> avecCommandes = liste;
    for (const char* e : {"Save Velmar Preset: Stutter", "-", "Delete Velmar Preset: Stutter"}) avecCommandes.push_back(e);
    EXPECT_EQ(Titres(ed->menuSequencer_[2]), avecCommandes);
    EXPECT_EQ(Marques(ed->menuSequencer_[0]), std::vector<long>{1});
    EXPECT_EQ(Marques(ed->menuSequencer_[2]), std::vector<long>{3});
    EXPECT_EQ(Titres(ed->menuMidi_), (std::vector<std::string>{" Init", " Wheel", "-", "New Vosk Preset"}));
    EXPECT_EQ(Marques(ed->menuMidi_), std::vector<long>{0});
}

TEST_F(Menus, OptionMarksFollowTheOptions) {
    // These option parameters are set before ouvre() so the marks come from them: Display marks
    // entries 0, 5 and 13, and Misc marks entry 3.
    fx.parametres[384] = 2.0f;
    fx.parametres[376] = 1.0f;
    fx.parametres[379] = 1.0f;
    fx.parametres[382] = 0.5f;
    ouvre();
    const CChoix* options = ed->menuOptions_;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Titres(options), (std::vector<std::string>{"Display", "Misc", "-", "Open MIDI settings panel", "-",
                                                          "Le Velmar:Delay About"}));
    const COptionMenu* display = options->getSubMenu(0);
    const COptionMenu* misc = options->getSubMenu(1);
    ASSERT_NE(display, nullptr);
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(display->getTag(), 486);
    EXPECT_EQ(misc->getTag(), 485);
    EXPECT_EQ(Titres(display)[13], "GUI update : fast");
    EXPECT_EQ(Marques(display), (std::vector<long>{0, 5, 13}));
    EXPECT_EQ(Marques(misc), std::vector<long>{3});
    // A toggle through the menu, and the marks after it.
    change(486, 6.0f);  // "PopUp Name On"
    // The fake's log shows the toggle as SetProgramEnCours(0) and setParameter(381,1), and entry 6
    // gains its mark.
    EXPECT_TRUE(fx.contient("SetProgramEnCours(0)"));
    EXPECT_TRUE(fx.contient("setParameter(381,1)"));
    EXPECT_EQ(Marques(display), (std::vector<long>{0, 5, 6, 13}));
    // Choosing entry 11 moves the mark from 13 to 11, so those two entries share a single mark.
    change(486, 11.0f);
    EXPECT_EQ(Marques(display), (std::vector<long>{0, 5, 6, 11}));
    // Misc entry 4 writes 2 to parameter 376 and takes the mark from entry 3, while entry 0 calls
    // MiseAJourTableValeurDefaut(1).
    change(485, 4.0f);
    EXPECT_TRUE(fx.contient("setParameter(376,2)"));
    EXPECT_EQ(Marques(misc), std::vector<long>{4});
    change(485, 0.0f);
    EXPECT_TRUE(fx.contient("MiseAJourTableValeurDefaut(1)"));
}

TEST_F(Menus, ListFieldMenusEndWithTheirNewEntryAndGreyTheFactoryBank) {
    // Each list-field menu gives its names with a leading space and ends with its "New ... .."
    // entry. The bank at entry 0, named Factory, is greyed.
    fx.listes[0] = {"Factory", "Mine"};
    fx.listes[1] = {"Ann"};
    ouvre();
    const CChoix* banques = ed->menuBanqueInfo_;
    const CChoix* auteurs = ed->menuAuteur_;
    ASSERT_NE(banques, nullptr);
    EXPECT_EQ(Titres(banques), (std::vector<std::string>{" Factory", " Mine", " New Bank .."}));
    EXPECT_FALSE(banques->getEntry(0)->isEnabled());
    EXPECT_TRUE(banques->getEntry(1)->isEnabled());
    EXPECT_EQ(Titres(auteurs), (std::vector<std::string>{" Ann", " New Author .."}));
}

// Group submenus stop at 615, so that no tag leaves the group range.
TEST_F(Menus, AtMost615Groups) {
    // 700 groups pass the limit, so only 615 group submenus are made. The last, 614, is tagged 615
    // + 614 = 1229, and 615 group entries plus a separator put "Rename ..." at 616.
    fx.groupes.assign(700, {"G", {"p"}});
    ouvre();
    const std::vector<CChoix*>& sousMenus = ed->sousMenusBanque();
    ASSERT_EQ(sousMenus.size(), 616u);  // the groups and the sort submenu
    EXPECT_EQ(sousMenus[614]->getTag(), 1229);
    EXPECT_EQ(Titres(ed->menuBanque_)[616], "Rename ...");
    // A choice in the last group's submenu, and beyond the range: the default path.
    change(1229, 0.0f);
    EXPECT_TRUE(fx.contient("ChangeGroupePreset(614,0,0)"));
    // Clearing the journal lets the next check see only the call for tag 1230, which lies past the
    // group range and goes to setParameterAutomated.
    fx.journal.clear();
    change(1230, 0.0f);
    EXPECT_TRUE(fx.contient("setParameterAutomated(1230,0)"));
}

}  // namespace
