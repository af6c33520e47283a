// What each control of Dovrena's editor does: its own controls (the destination menus and
// the fixed-tempo field), the shared ones with Dovrena's tags (preset browser, dialogs,
// options, MIDI panel), and the value fan-out turning destination values into menu
// positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classesGraphiques36/elements/AfficheTexte.h"
#include "platform/gui/controls.h"
#include "presets/NomPreset.h"
#include "tests/Dovrena/ui/editeur_essai.h"

using namespace essai_dovrena;
using essai_editeur::Marques;
using essai_editeur::Recepteur;
using essai_editeur::Titres;
using dovrena::DovrenaEdit;

namespace {

class DispatchDovrena : public FenetreDovrena {
protected:
    void SetUp() override {
        FenetreDovrena::SetUp();
        fx.groupes = {{"Dubs", {"d1", "d2", "d3"}}, {"Echoes", {"e1", "e2"}}};
    }
    // A text field of the window with `tag` holding `text`.
    void tape(int tag, const char* text, bool retour = false) {
        CTextEdit champ(CRect(0, 0, 1, 1), ed.get(), tag);
        champ.setText(text);
        champ.bWasReturnPressed = retour;
        ed->valueChanged(&champ);
    }
    // The journal's lines since the last clear that begin with `debut`.
    std::vector<std::string> lignes(const std::string& debut) const {
        std::vector<std::string> l;
        for (const std::string& ligne : fx.journal)
            if (ligne.rfind(debut, 0) == 0) l.push_back(ligne);
        return l;
    }
};

// Each position of a destination menu stores its table value (-1 for a separator); a
// position outside the menu stores nothing.
TEST_F(DispatchDovrena, DestinationMenusStoreTheirTableValues) {
    ouvre();
    const float valeurs[15] = {0, -1, 1, 2, 3, -1, 4, 5, -1, 6, -1, 7, 8, 9, 10};
    for (int tag = 58; tag <= 61; ++tag) {
        for (int p = 0; p < 15; ++p) {
            fx.journal.clear();
            change(tag, static_cast<float>(p));
            char attendu[64];
            std::snprintf(attendu, sizeof attendu, "setParameterAutomated(%d,%g)", tag, static_cast<double>(valeurs[p]));
            EXPECT_EQ(lignes("setParameterAutomated"), std::vector<std::string>{attendu}) << tag << " " << p;
        }
        for (float horsMenu : {15.0f, 40.0f, -1.0f, 1e30f}) {
            fx.journal.clear();
            change(tag, horsMenu);
            EXPECT_TRUE(lignes("setParameterAutomated").empty()) << tag << " " << horsMenu;
        }
    }
    // The tags beside them go to the effect as they are: 57 an amount, 62 the measure.
    fx.journal.clear();
    change(57, 3.0f);
    change(62, 14.0f);
    EXPECT_EQ(lignes("setParameterAutomated"),
              (std::vector<std::string>{"setParameterAutomated(57,3)", "setParameterAutomated(62,14)"}));
}

// A stored destination shows the first entry that stores it; a value no entry stores
// shows "None" (position 0). Only 58 to 61 are translated.
TEST_F(DispatchDovrena, StoredDestinationsShowTheirMenuPosition) {
    ouvre();
    Recepteur menu(-1, CRect()), voisin(-1, CRect());
    ed->hub()->addParameterListener(60, &menu);
    ed->hub()->addParameterListener(57, &voisin);
    for (float v : {0.0f, 1.0f, 3.0f, 4.0f, 6.0f, 7.0f, 10.0f, -1.0f, 7.5f, 11.0f, -2.0f})
        ed->MiseAjourComposantGraphique(60, v);
    EXPECT_EQ(menu.valeurs, (std::vector<float>{0, 2, 4, 6, 9, 11, 14, 1, 0, 0, 0}));
    ed->MiseAjourComposantGraphique(57, 7.0f);
    EXPECT_EQ(voisin.valeurs, std::vector<float>{7.0f});
    for (int p = 0; p < 15; ++p) {
        // Every position read back through its stored value: a round trip, separators aside.
        const float v = dovrena::sTableMenuDestinationIndirection[p];
        const int retour = DovrenaEdit::PositionDestination(v);
        EXPECT_EQ(dovrena::sTableMenuDestinationIndirection[retour], v) << p;
        if (v >= 0) {
            EXPECT_EQ(retour, p);
        }
    }
    ed->hub()->removeParameterListener(60, &menu);
    ed->hub()->removeParameterListener(57, &voisin);
}

// Beats per minute from 2 to 499, written as the field shows them: whole or with decimals,
// kept to hundredths; anything else is refused.
TEST_F(DispatchDovrena, TempoFieldTakesTwoTo499AsItShowsThem) {
    ouvre();
    struct Cas {
        const char* texte;
        const char* attendu;  // null: nothing sent
    };
    for (Cas c : {Cas{"1", nullptr}, Cas{"500", nullptr}, Cas{"2", "setParameter(273,2)"},
                  Cas{"499", "setParameter(273,499)"}, Cas{"120", "setParameter(273,120)"}, Cas{"None", nullptr},
                  Cas{"-5", nullptr}, Cas{"12a", nullptr}, Cas{"", nullptr}, Cas{"0120", "setParameter(273,120)"},
                  Cas{"95.5", "setParameter(273,95.5)"}, Cas{"96.00", "setParameter(273,96)"},
                  Cas{"120.004", "setParameter(273,120)"}, Cas{"1.99", nullptr}, Cas{"499.01", nullptr},
                  Cas{"95,5", nullptr}, Cas{"1e2", nullptr}, Cas{"9.5.1", nullptr}, Cas{".", nullptr},
                  Cas{" 95", nullptr}, Cas{"+95", nullptr}}) {
        fx.journal.clear();
        tape(273, c.texte);
        if (c.attendu) {
            EXPECT_EQ(fx.journal, std::vector<std::string>{c.attendu}) << c.texte;
        } else {
            EXPECT_TRUE(fx.journal.empty()) << c.texte;
        }
    }
    // A text too long for the buffer, all digits: refused whole.
    fx.journal.clear();
    tape(273, std::string(300, '1').c_str());
    EXPECT_TRUE(fx.journal.empty());
}

TEST_F(DispatchDovrena, ControllerFieldOfTheMidiPanel) {
    ouvre();
    struct Cas {
        const char* texte;
        const char* attendu;
    };
    for (Cas c : {Cas{"none", "setParameter(352,-1)"}, Cas{"NONE", "setParameter(352,-1)"},
                  Cas{"-1", "setParameter(352,-1)"}, Cas{"0", "setParameter(352,0)"},
                  Cas{"127", "setParameter(352,127)"}, Cas{"128", nullptr}, Cas{"-2", nullptr}, Cas{"nOne", nullptr},
                  Cas{"1-2", nullptr}, Cas{"7.5", nullptr}, Cas{"--1", nullptr}, Cas{"", nullptr}}) {
        fx.journal.clear();
        tape(352, c.texte);
        if (c.attendu) {
            EXPECT_EQ(fx.journal, std::vector<std::string>{c.attendu}) << c.texte;
        } else {
            EXPECT_TRUE(fx.journal.empty()) << c.texte;
        }
    }
    // The panel's parameter menu moves the assignment and refreshes its display.
    Recepteur affichage(-1, CRect());
    ed->hub()->addParameterListener(354, &affichage);
    fx.journal.clear();
    change(355, 17.0f);
    EXPECT_EQ(fx.journal, std::vector<std::string>{"IndiqueBoutons(160,17)"});
    EXPECT_EQ(affichage.valeurs, std::vector<float>{0.0f});
    ed->hub()->removeParameterListener(354, &affichage);
}

// The save kick, pressed, saves (301 up and down) and closes the information dialog; it
// does nothing while a new list entry is being named, nor when released.
TEST_F(DispatchDovrena, SaveKickWaitsForANewListEntry) {
    fx.listes[1] = {"Ann"};
    ouvre();
    change(303, 0.75f);  // new preset: the information dialog
    ASSERT_TRUE(ed->information_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    change(315, 1.0f);  // the author menu's New entry
    ASSERT_TRUE(ed->editNom_.montre);
    ASSERT_TRUE(ed->attenteAuteur_);
    fx.journal.clear();
    change(301, 0.75f);
    EXPECT_TRUE(lignes("setParameterAutomated(301").empty());
    EXPECT_TRUE(ed->information_.montre);

    change(337, 0.25f);  // cancel: the name entry alone goes, and its pending flag
    EXPECT_FALSE(ed->editNom_.montre);
    EXPECT_FALSE(ed->attenteAuteur_);
    EXPECT_TRUE(ed->information_.montre);
    change(301, 0.25f);  // released: nothing
    EXPECT_TRUE(lignes("setParameterAutomated(301").empty());
    change(301, 0.75f);
    EXPECT_EQ(lignes("setParameterAutomated(301"),
              (std::vector<std::string>{"setParameterAutomated(301,1)", "setParameterAutomated(301,0)"}));
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());

    // The create kick acts only with the information dialog shown; the new-preset kick
    // shown a second time creates.
    fx.journal.clear();
    change(302, 0.75f);
    EXPECT_FALSE(fx.contient("NouveauPreset(0)"));
    change(303, 0.75f);
    change(302, 0.75f);
    EXPECT_TRUE(fx.contient("NouveauPreset(0)"));
    EXPECT_FALSE(ed->information_.montre);
    fx.journal.clear();
    change(303, 0.75f);
    change(303, 0.75f);
    EXPECT_EQ(fx.journal, std::vector<std::string>{"NouveauPreset(0)"});
    EXPECT_FALSE(ed->information_.montre);
}

// A name typed for each list's New entry goes to that list, in the menu at its New entry's
// place; the list menus pick names by their index otherwise.
TEST_F(DispatchDovrena, NamesForEachListMenu) {
    struct Cas {
        int tag, champ;
        const char* change;
        CChoix* EditeurEssai::*menu;
    };
    const Cas cas[] = {{314, 0, "ChangeNomBanque", &EditeurEssai::menuBanqueInfo_},
                       {315, 1, "ChangeNomAuteur", &EditeurEssai::menuAuteur_},
                       {316, 5, "ChangeNomGenre", &EditeurEssai::menuStyle_},
                       {317, 6, "ChangeNomType", &EditeurEssai::menuType_},
                       {318, 4, "ChangeNomFeeling", &EditeurEssai::menuFeeling_},
                       {319, 2, "ChangeNomProjet", &EditeurEssai::menuProjet_}};
    for (const Cas& c : cas) fx.listes[c.champ] = {"One", "Two"};
    ouvre();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tag);
        CChoix* menu = (*ed).*c.menu;
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getTag(), c.tag);
        EXPECT_EQ(menu->getNbEntries(), 3);
        fx.journal.clear();
        change(c.tag, 1.0f);
        EXPECT_EQ(fx.journal, std::vector<std::string>{"setParameterAutomated(" + std::to_string(c.tag) + ",1)"});
        change(c.tag, 2.0f);  // New
        ASSERT_TRUE(ed->editNom_.montre);
        EXPECT_FALSE(ed->IsFenetreOuverte());  // the name entry is not modal
        tape(313, "Fresh Name");
        EXPECT_TRUE(fx.contient(std::string(c.change) + "(0,Fresh Name)"));
        EXPECT_FALSE(ed->editNom_.montre);
        // The new name stands in the menu at the New entry's place, current.
        EXPECT_STREQ(menu->getEntry(2)->getTitle(), "Fresh Name");
        EXPECT_EQ(menu->getCurrentIndex(), 2);
        // A list entry was just added: its New entry waits for the next save or cancel.
        change(c.tag, 2.0f);
        EXPECT_FALSE(ed->editNom_.montre);
        if (c.tag % 2) {
            change(337, 0.25f);
        } else {
            change(301, 0.75f);
        }
        EXPECT_FALSE(ed->nomEntre_);
    }
}

// "Factory" is no group name: the rename dialog stays open, says why and renames nothing;
// a rename the effect cannot do says why too; another name needs the Return key.
TEST_F(DispatchDovrena, RenamingABankToFactorySaysWhyAndRenamesNothing) {
    ouvre();
    change(277, 3.0f);  // two groups: "Rename ..." at 3
    ASSERT_TRUE(ed->editRename_.montre);
    EXPECT_TRUE(ed->attenteRenommeGroupe_);
    EXPECT_FALSE(ed->IsFenetreOuverte());
    tape(313, "Factory", true);
    EXPECT_TRUE(ed->editRename_.montre);
    EXPECT_TRUE(ed->attenteRenommeGroupe_);
    EXPECT_TRUE(lignes("ChangeAllNomGroupe").empty());
    ASSERT_NE(ed->texteRenomme_, nullptr);
    EXPECT_STREQ(ed->texteRenomme_->prefixe(), "\"Factory\" is kept for the factory presets");

    tape(313, "Loops");  // no Return: still waiting
    EXPECT_TRUE(ed->editRename_.montre);
    EXPECT_TRUE(lignes("ChangeAllNomGroupe").empty());
    tape(313, "bad\tname", true);  // refused, with the rule
    EXPECT_TRUE(ed->editRename_.montre);
    EXPECT_STREQ(ed->texteRenomme_->prefixe(), "A name has 1 to 63 bytes, with no tab or line end");
    fx.resultatRenommage = qpresets::kRenommageUsine;
    tape(313, "Loops", true);
    EXPECT_TRUE(ed->editRename_.montre);
    EXPECT_STREQ(ed->texteRenomme_->prefixe(), "Factory presets are never renamed");
    fx.resultatRenommage = qpresets::kRenommageFait;
    fx.journal.clear();
    tape(313, "Loops", true);
    EXPECT_EQ(lignes("ChangeAllNomGroupe"), std::vector<std::string>{"ChangeAllNomGroupe(7,Loops)"});
    EXPECT_FALSE(ed->editRename_.montre);
}

// The cancel kick closes the name entry alone; a second goes on to the other dialogs. The
// same for FermetureDialogueOuverts with the name entry and the about dialog both shown.
TEST_F(DispatchDovrena, CancelClosesTheNameEntryFirst) {
    fx.listes[0] = {"Factory", "Mine"};
    ouvre();
    for (int voie = 0; voie < 2; ++voie) {
        SCOPED_TRACE(voie);
        change(331, 5.0f);  // about
        ASSERT_TRUE(ed->about_.montre);
        change(314, 2.0f);  // the bank list's New entry
        ASSERT_TRUE(ed->editNom_.montre);
        ASSERT_TRUE(ed->attenteBanque_);
        auto annule = [&] {
            if (voie == 0) {
                change(337, 0.25f);
            } else {
                ed->FermetureDialogueOuverts();
            }
        };
        annule();
        EXPECT_FALSE(ed->editNom_.montre);
        EXPECT_FALSE(ed->cadre()->isChild(ed->editNom_.conteneur));
        EXPECT_FALSE(ed->attenteBanque_);
        EXPECT_TRUE(ed->about_.montre);
        EXPECT_TRUE(ed->IsFenetreOuverte());
        annule();
        EXPECT_FALSE(ed->about_.montre);
        EXPECT_FALSE(ed->cadre()->isChild(ed->about_.conteneur));
        EXPECT_FALSE(ed->IsFenetreOuverte());
    }
    // Pressed, the cancel kick does nothing.
    change(331, 5.0f);
    change(337, 0.75f);
    EXPECT_TRUE(ed->about_.montre);
}

// A dialog opens alone, the one shown closed: about chosen with help open closes help (its
// switch off) and the dialog-open state stays with the one shown; the value pop-up goes as
// either opens. A delete confirmation opened over the name entry and the information
// dialog keeps its request, which the others lose as they close.
TEST_F(DispatchDovrena, AboutOpenedOverHelpClosesIt) {
    fx.listes[0] = {"Mine"};
    ouvre();
    ASSERT_NE(ed->popUp(), nullptr);
    Recepteur interrupteur(-1, CRect());
    ed->hub()->addParameterListener(348, &interrupteur);
    ed->SetPositionPopUp(3, 1, -1);
    change(348, 1.0f);
    ASSERT_TRUE(ed->help_.montre);
    EXPECT_FALSE(ed->popUpMontre_);
    ed->SetPositionPopUp(3, 1, -1);
    change(331, 5.0f);  // about
    EXPECT_FALSE(ed->popUpMontre_);
    EXPECT_TRUE(ed->about_.montre);
    EXPECT_FALSE(ed->help_.montre);
    EXPECT_FALSE(ed->cadre()->isChild(ed->help_.conteneur));
    ASSERT_FALSE(interrupteur.valeurs.empty());
    EXPECT_EQ(interrupteur.valeurs.back(), 0.0f);
    change(334, 0.25f);  // close
    EXPECT_FALSE(ed->about_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());

    change(303, 0.75f);  // the information dialog
    change(314, 1.0f);   // the bank list's New entry: the name entry over it
    ASSERT_TRUE(ed->information_.montre && ed->editNom_.montre);
    change(278, 8.0f);  // "Delete Preset" after the first group's three presets
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_FALSE(ed->editNom_.montre);
    EXPECT_FALSE(ed->attenteBanque_);
    EXPECT_TRUE(ed->confirmationPreset_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    fx.preset = 1;
    change(343, 0.25f);
    EXPECT_EQ(lignes("Efface"), std::vector<std::string>{"EffacePreset(0,0,1)"});
    EXPECT_FALSE(ed->confirmationPreset_.montre);
    ed->hub()->removeParameterListener(348, &interrupteur);
}

// Every change first runs a whole idle pass: a rebuild asked before it is done before it is
// handled, and the effect's idle work runs once.
TEST_F(DispatchDovrena, AChangeRunsTheIdlePassFirst) {
    ouvre();
    ASSERT_EQ(ed->menuBanque_->getNbEntries(), 2 + 9);
    fx.groupes.push_back({"Fresh", {"f1"}});
    ed->MiseAjourMenuPreset();
    EXPECT_TRUE(ed->reconstruitBanque_);
    const int idles = fx.idles;
    // Rename is at 3 with two groups, at 4 with three: the menu's entries now say 4.
    change(277, 4.0f);
    EXPECT_FALSE(ed->reconstruitBanque_);
    EXPECT_FALSE(ed->reconstruitPresets_);
    EXPECT_EQ(fx.idles, idles + 1);
    EXPECT_EQ(ed->menuBanque_->getNbEntries(), 3 + 9);
    EXPECT_STREQ(ed->menuBanque_->getEntry(4)->getTitle(), "Rename ...");
    EXPECT_TRUE(ed->editRename_.montre);
}

// With no group at all the bank menu holds its commands only, from position 1.
TEST_F(DispatchDovrena, BankMenuWithNoGroup) {
    fx.groupes.clear();
    ouvre();
    EXPECT_EQ(Titres(ed->menuBanque_), (std::vector<std::string>{"-", "Rename ...", "Delete  : ", "-", "Export Bank",
                                                                  "Import Bank", "-", "Use Factory", "Sort By ..."}));
    EXPECT_EQ(Titres(ed->menuPresets_), std::vector<std::string>{"No Presets available"});
    for (int p : {0, 3, 6, 8, 9, -1}) change(277, static_cast<float>(p));
    EXPECT_FALSE(ed->editRename_.montre);
    EXPECT_FALSE(ed->confirmationBanque_.montre);
    EXPECT_TRUE(lignes("ChangementUsine").empty());

    change(277, 1.0f);
    EXPECT_TRUE(ed->editRename_.montre);
    change(277, 2.0f);  // the rename dialog goes, the confirmation comes
    EXPECT_FALSE(ed->editRename_.montre);
    EXPECT_TRUE(ed->confirmationBanque_.montre);
    EXPECT_TRUE(ed->attenteEffaceBanque_);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    change(343, 0.25f);
    EXPECT_TRUE(fx.contient("EffaceBanque(7,-1)"));
    EXPECT_FALSE(ed->confirmationBanque_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());

    ed->reponseFichier = "/tmp/banks/Out.qbk";
    change(277, 4.0f);
    EXPECT_TRUE(fx.contient("ExportBanque(0,/tmp/banks/Out.qbk)"));
    EXPECT_STREQ(DovrenaEdit::sNouveauNom2, "Out.qbk");
    ed->reponseFichier = "/tmp/banks/In.qbk";
    change(277, 5.0f);
    EXPECT_TRUE(fx.contient("ImportBanque(0,/tmp/banks/In.qbk)"));
    fx.journal.clear();
    ed->reponseFichier.clear();  // cancelled
    change(277, 4.0f);
    change(277, 5.0f);
    EXPECT_TRUE(lignes("ExportBanque").empty());
    EXPECT_TRUE(lignes("ImportBanque").empty());
    change(277, 7.0f);
    EXPECT_EQ(lignes("ChangementUsine"), std::vector<std::string>{"ChangementUsine()"});
}

// Two groups: the commands stand after them; the group submenus take tags 421 + i.
TEST_F(DispatchDovrena, BankMenuOfTwoGroupsAndItsSubmenus) {
    fx.groupe = 1;
    fx.preset = 1;
    ouvre();
    EXPECT_EQ(Titres(ed->menuBanque_),
              (std::vector<std::string>{" Dubs", " Echoes", "-", "Rename ...", "Delete  : Echoes", "-", "Export Bank",
                                        "Import Bank", "-", "Use Factory", "Sort By ..."}));
    ASSERT_EQ(ed->sousMenusBanque().size(), 3u);
    EXPECT_EQ(ed->menuBanque_->getSubMenu(0)->getTag(), 421);
    EXPECT_EQ(ed->menuBanque_->getSubMenu(1)->getTag(), 422);
    EXPECT_EQ(Titres(ed->menuBanque_->getSubMenu(1)), (std::vector<std::string>{" e1", " e2"}));
    EXPECT_EQ(Marques(ed->menuBanque_), std::vector<long>{1});
    EXPECT_EQ(Marques(ed->menuBanque_->getSubMenu(1)), std::vector<long>{1});
    // The sort submenu is the subgroups' sort, 271.
    const COptionMenu* tri = ed->menuBanque_->getSubMenu(10);
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->getTag(), 271);

    fx.journal.clear();
    change(421, 2.0f);
    change(422, 1.0f);
    change(423, 0.0f);  // group 2 of 2: none
    change(841, 0.0f);  // the last group tag: group 420 of 2, none
    EXPECT_EQ(fx.journal,
              (std::vector<std::string>{"ChangeGroupePreset(0,0,2)", "ChangeGroupePreset(1,0,1)"}));
    change(277, 9.0f);
    EXPECT_TRUE(fx.contient("ChangementUsine()"));
}

// Group submenus stop at 421 (tags 421 to 841), so that no tag leaves the group range; a
// larger tag is no group's.
TEST_F(DispatchDovrena, AtMost421Groups) {
    fx.groupes.assign(500, {"G", {"p"}});
    ouvre();
    const std::vector<CChoix*>& sousMenus = ed->sousMenusBanque();
    ASSERT_EQ(sousMenus.size(), 422u);  // the groups and the sort submenu
    EXPECT_EQ(sousMenus[420]->getTag(), 841);
    EXPECT_EQ(Titres(ed->menuBanque_)[422], "Rename ...");
    fx.journal.clear();
    change(841, 0.0f);
    EXPECT_TRUE(fx.contient("ChangeGroupePreset(420,0,0)"));
    fx.journal.clear();
    change(842, 0.0f);
    EXPECT_FALSE(fx.contient("ChangeGroupePreset(421,0,0)"));
}

// The preset menu: presets, then the information dialog, export and delete by their
// offsets from the preset count.
TEST_F(DispatchDovrena, PresetMenuCommands) {
    ouvre();
    EXPECT_EQ(Titres(ed->menuPresets_), (std::vector<std::string>{" d1", " d2", " d3", "-", "Open Preset Information",
                                                                   "-", "Export Preset", "-", "Delete Preset : d1"}));
    change(278, 2.0f);
    EXPECT_TRUE(fx.contient("ChangePreset(2)"));
    change(278, 4.0f);
    EXPECT_TRUE(ed->information_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    change(278, 8.0f);  // the information dialog goes, the confirmation comes
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_TRUE(ed->confirmationPreset_.montre);
    fx.preset = 2;
    change(343, 0.75f);  // pressed: nothing yet
    EXPECT_TRUE(lignes("EffacePreset").empty());
    change(343, 0.25f);
    EXPECT_EQ(lignes("EffacePreset"), std::vector<std::string>{"EffacePreset(0,0,2)"});
    EXPECT_FALSE(ed->confirmationPreset_.montre);
    change(343, 0.25f);  // no request: nothing
    EXPECT_EQ(lignes("EffacePreset").size(), 1u);
    ed->reponseFichier = "/x/Preset One.qpr";
    change(278, 6.0f);
    EXPECT_TRUE(fx.contient("ExportPreset(0,/x/Preset One.qpr)"));
    fx.journal.clear();
    for (int p : {3, 5, 7, 9, 40}) change(278, static_cast<float>(p));
    EXPECT_TRUE(fx.journal.empty());
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_FALSE(ed->confirmationPreset_.montre);
}

// The options menu and its submenus, with Dovrena's option parameters.
TEST_F(DispatchDovrena, OptionsMenuEntries) {
    ouvre();
    ASSERT_NE(ed->menuOptions_, nullptr);
    EXPECT_EQ(Titres(ed->menuOptions_), (std::vector<std::string>{"Display", "Misc", "-", "Open MIDI settings panel",
                                                                   "-", "Le Velmar:Delay About"}));
    const COptionMenu* display = ed->menuOptions_->getSubMenu(0);
    const COptionMenu* misc = ed->menuOptions_->getSubMenu(1);
    ASSERT_TRUE(display && misc);
    EXPECT_EQ(display->getTag(), 333);
    EXPECT_EQ(misc->getTag(), 332);

    // The toggles of the Display submenu, each twice: on, then off.
    struct Bascule {
        int entree, parametre;
    };
    for (Bascule b : {Bascule{0, 268}, Bascule{2, 263}, Bascule{3, 264}, Bascule{5, 265}, Bascule{6, 267},
                      Bascule{7, 266}, Bascule{9, 269}}) {
        SCOPED_TRACE(b.entree);
        for (float attendu : {1.0f, 0.0f}) {
            fx.journal.clear();
            change(333, static_cast<float>(b.entree));
            char ligne[64];
            std::snprintf(ligne, sizeof ligne, "setParameter(%d,%g)", b.parametre, static_cast<double>(attendu));
            EXPECT_EQ(fx.journal, (std::vector<std::string>{"SetProgramEnCours(0)", ligne}));
            EXPECT_EQ(display->isCheckEntry(b.entree), attendu == 1.0f);
        }
    }
    // GUI update rate (270) and wheel increment (262): one value per entry, one mark.
    struct Valeur {
        int tag, entree, parametre, valeur;
    };
    for (Valeur v : {Valeur{333, 11, 270, 0}, Valeur{333, 12, 270, 1}, Valeur{333, 13, 270, 2},
                     Valeur{332, 2, 262, 0}, Valeur{332, 3, 262, 1}, Valeur{332, 4, 262, 2}}) {
        SCOPED_TRACE(v.entree);
        fx.journal.clear();
        change(v.tag, static_cast<float>(v.entree));
        EXPECT_EQ(fx.journal, (std::vector<std::string>{"SetProgramEnCours(0)", "setParameter(" +
                                                                                    std::to_string(v.parametre) + "," +
                                                                                    std::to_string(v.valeur) + ")"}));
        const COptionMenu* m = v.tag == 333 ? display : misc;
        const int premier = v.tag == 333 ? 11 : 2;
        for (int e = premier; e < premier + 3; ++e) EXPECT_EQ(m->isCheckEntry(e), e == v.entree) << e;
    }
    // Misc's first entry keeps the current settings as the defaults; separators do nothing.
    fx.journal.clear();
    change(332, 0.0f);
    EXPECT_EQ(fx.journal, std::vector<std::string>{"MiseAJourTableValeurDefaut(1)"});
    fx.journal.clear();
    for (int e : {1, 4, 8, 10, 14, -1}) change(333, static_cast<float>(e));
    change(332, 1.0f);
    change(332, 5.0f);
    EXPECT_TRUE(lignes("setParameter(").empty());
    EXPECT_TRUE(lignes("MiseAJour").empty());

    // The options menu: the MIDI panel through the effect, the about dialog.
    fx.journal.clear();
    change(331, 3.0f);
    EXPECT_EQ(fx.journal, std::vector<std::string>{"IndiqueBoutons(160,0)"});
    change(331, 5.0f);
    EXPECT_TRUE(ed->about_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    change(334, 0.75f);  // the close kick acts released
    EXPECT_TRUE(ed->about_.montre);
    change(334, 0.25f);
    EXPECT_FALSE(ed->about_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());
}

// The help switch closes the other dialogs and opens help; the close kick turns the switch
// off with it.
TEST_F(DispatchDovrena, HelpSwitchAndCloseKick) {
    ouvre();
    Recepteur interrupteur(-1, CRect());
    ed->hub()->addParameterListener(348, &interrupteur);
    change(303, 0.75f);
    ASSERT_TRUE(ed->information_.montre);
    change(348, 1.0f);
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_TRUE(ed->help_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    change(334, 0.25f);
    EXPECT_FALSE(ed->help_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());
    EXPECT_EQ(interrupteur.valeurs, std::vector<float>{0.0f});
    change(348, 1.0f);
    change(348, 0.0f);
    EXPECT_FALSE(ed->help_.montre);
    ed->hub()->removeParameterListener(348, &interrupteur);
}

// Tags Dovrena's editor leaves to the effect: host parameters, the sort menu, page tabs,
// kicks of its own, the Env page's mute.
TEST_F(DispatchDovrena, OtherTagsGoToTheEffect) {
    ouvre();
    fx.journal.clear();
    for (int tag : {0, 49, 51, 53, 63, 66, 271, 279, 300, 350, 366, 369, 379, 385})
        change(tag, 0.75f);
    std::vector<std::string> attendu;
    for (int tag : {0, 49, 51, 53, 63, 66, 271, 279, 300, 350, 366, 369, 379, 385})
        attendu.push_back("setParameterAutomated(" + std::to_string(tag) + ",0.75)");
    EXPECT_EQ(fx.journal, attendu);
}

}  // namespace

namespace {

// The check marks the menus take from the effect: Dovrena's options (262, 263 to 270), the
// group sort's criterion, "Use Factory"; a factory preset has no delete entry.
TEST_F(DispatchDovrena, MenusMarksFollowTheEffect) {
    fx.parametres = {{268, 1.0f}, {263, 0.5f}, {264, 0.49f}, {265, 1.0f}, {267, 0.0f},
                     {266, 0.7f}, {269, 0.0f}, {270, 2.0f},  {262, 1.0f}};
    fx.usine = 1;
    fx.useFactory = 1;
    fx.tri = 5;  // genre
    ouvre();
    const COptionMenu* display = ed->menuOptions_->getSubMenu(0);
    const COptionMenu* misc = ed->menuOptions_->getSubMenu(1);
    ASSERT_TRUE(display && misc);
    EXPECT_EQ(Marques(display), (std::vector<long>{0, 2, 5, 7, 13}));
    EXPECT_EQ(Marques(misc), std::vector<long>{3});
    EXPECT_EQ(Marques(ed->menuOptions_), std::vector<long>{});
    // Two groups: "Use Factory" at 9, the sort submenu at 10, "Style Name" its fifth entry.
    EXPECT_TRUE(ed->menuBanque_->isCheckEntry(9));
    EXPECT_EQ(Marques(ed->menuBanque_->getSubMenu(10)), std::vector<long>{4});
    EXPECT_EQ(Titres(ed->menuPresets_), (std::vector<std::string>{" d1", " d2", " d3", "-",
                                                                   "Open Preset Information", "-", "Export Preset"}));
    // Each criterion of the effect's and the entry it marks.
    const long entrees[7] = {0, 1, 2, 6, 5, 4, 3};
    for (int critere = 0; critere < 7; ++critere) {
        fx.tri = critere;
        ed->CheckMenuGroupe2();
        EXPECT_EQ(Marques(ed->menuBanque_->getSubMenu(10)), std::vector<long>{entrees[critere]}) << critere;
    }
    // GUI update rate 0 and 1, wheel increments 0 and 2.
    struct Cas {
        int parametre;
        float valeur;
        const COptionMenu* menu;
        std::vector<long> marques;
    };
    for (const Cas& c : {Cas{270, 0.0f, display, {0, 2, 5, 7, 11}}, Cas{270, 1.0f, display, {0, 2, 5, 7, 12}},
                         Cas{262, 0.0f, misc, {2}}, Cas{262, 2.0f, misc, {4}}}) {
        fx.parametres[c.parametre] = c.valeur;
        ed->CheckMenuOption();
        EXPECT_EQ(Marques(c.menu), c.marques) << c.parametre << " " << c.valeur;
    }
}

}  // namespace
