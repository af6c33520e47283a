// What each control of Tembrix's editor does: the dispatch table, the dialogs it opens
// and closes, and the checks of typed texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classesGraphiques36/elements/AfficheTexte.h"
#include "platform/gui/controls.h"
#include "presets/NomPreset.h"
#include "tests/Tembrix/ui/editeur_essai.h"

using namespace essai_editeur;
using tembrix::TembrixEdit;

namespace {

class Dispatch : public FenetreEssai {
protected:
    void SetUp() override {
        FenetreEssai::SetUp();
        fx.groupes = {{"Drums", {"d1", "d2", "d3", "d4"}}, {"Keys", {"k1", "k2", "k3", "k4"}}, {"Pads", {"p1"}}};
    }
    // A text field of the window with `tag` holding `text`.
    void tape(int tag, const char* text, bool retour = false) {
        CTextEdit champ(CRect(0, 0, 1, 1), ed.get(), tag);
        champ.setText(text);
        champ.bWasReturnPressed = retour;
        ed->valueChanged(&champ);
    }
};

TEST(Textes, NamesKeepTheStoredTextsRule) {
    struct Cas {
        std::string texte;
        int attendu;
    };
    const Cas cas[] = {
        {"Bass (dark) 2", 1},
        {"Bass (dark) 2!", 1},        // any printable byte, as the state chunk keeps it
        {"Caf\xC3\xA9 cr\xC3\xA8me", 1},  // UTF-8 as typed
        {std::string(63, 'a'), 1},
        {std::string(64, 'a'), 0},
        {"", 0},
        {"tab\there", 0},  // a control byte
    };
    for (const Cas& c : cas) EXPECT_EQ(TembrixEdit::checkName(c.texte.c_str(), 64), c.attendu) << c.texte;
}

// The one rule of the names the name-entry and rename panels take: a stored text, not
// spaces only, not the factory presets' "Factory".
TEST(Textes, OneRuleForTheNamesThePanelsTake) {
    const char* const kOctets = "A name has 1 to 63 bytes, with no tab or line end";
    const char* const kEspaces = "A name needs more than spaces";
    const char* const kUsine = "\"Factory\" is kept for the factory presets";
    struct Cas {
        std::string texte;
        const char* pourquoi;  // null: taken
    };
    const Cas cas[] = {
        {"Ours", nullptr},
        {" Ours ", nullptr},
        {"Caf\xC3\xA9", nullptr},
        {"Factory 2", nullptr},
        {"factory", nullptr},
        {std::string(63, 'a'), nullptr},
        {"", kOctets},
        {std::string(64, 'a'), kOctets},
        {"tab\there", kOctets},
        {" ", kEspaces},
        {"   ", kEspaces},
        {"Factory", kUsine},
    };
    for (const Cas& c : cas) {
        const char* dit = TembrixEdit::PourquoiPasCeNom(c.texte.c_str());
        EXPECT_EQ(dit ? std::string(dit) : "", c.pourquoi ? std::string(c.pourquoi) : "") << c.texte;
    }
}

TEST(Textes, ControllerNumbers) {
    struct Cas {
        const char* texte;
        int attendu;
    };
    for (Cas c : {Cas{"NONE", 1}, Cas{"none", 1}, Cas{"None", 1}, Cas{"nOne", 0}, Cas{"12", 1}, Cas{"-1", 1},
                  Cas{"12a", 0}, Cas{"", 0}, Cas{" 3", 0}})
        EXPECT_EQ(TembrixEdit::checkNumMIDI(c.texte, 64), c.attendu) << c.texte;
    EXPECT_EQ(TembrixEdit::checkNumMIDI(std::string(64, '1').c_str(), 64), 0);
    EXPECT_EQ(TembrixEdit::checkNumMIDI(std::string(63, '1').c_str(), 64), 1);
}

TEST(Textes, FileNameOfAPath) {
    char nom[TembrixEdit::kTailleNom];
    struct Cas {
        const char* chemin;
        const char* attendu;
    };
    for (Cas c : {Cas{"/home/u/banks/My Bank.qbk", "My Bank.qbk"}, Cas{"/top", "top"}, Cas{"plain", "plain"},
                  Cas{"/dir/", ""}}) {
        TembrixEdit::CheckNomFichier(c.chemin, nom);
        EXPECT_STREQ(nom, c.attendu) << c.chemin;
    }
}

TEST_F(Dispatch, BankMenuCommandsStandAfterTheGroups) {
    ouvre();
    change(390, 3.0f);  // "-"
    change(390, 6.0f);  // "-"
    change(390, 9.0f);  // "-"
    EXPECT_FALSE(ed->editRename_.montre);
    EXPECT_FALSE(ed->confirmationBanque_.montre);
    EXPECT_FALSE(fx.contient("ChangementUsine()"));

    change(390, 4.0f);
    EXPECT_TRUE(ed->editRename_.montre);
    EXPECT_TRUE(ed->attenteRenommeGroupe_);
    EXPECT_FALSE(ed->IsFenetreOuverte());  // the rename dialog is not modal
    change(390, 5.0f);
    EXPECT_TRUE(ed->confirmationBanque_.montre);
    EXPECT_TRUE(ed->attenteEffaceBanque_);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    change(490, 0.0f);  // cancel: the rename dialog goes first
    EXPECT_FALSE(ed->editRename_.montre);
    change(490, 0.0f);
    EXPECT_FALSE(ed->confirmationBanque_.montre);
    EXPECT_FALSE(ed->attenteEffaceBanque_);
    change(390, 10.0f);
    EXPECT_TRUE(fx.contient("ChangementUsine()"));

    // Delete, confirmed.
    fx.groupe = 1;
    change(390, 5.0f);
    change(496, 0.0f);
    EXPECT_TRUE(fx.contient("EffaceBanque(7,1)"));
    EXPECT_FALSE(ed->confirmationBanque_.montre);
}

// Each command that opens a panel takes the value pop-up away, and none comes up while a
// panel is shown (the idle call leaves it while a dialog is open). A dialog opens alone: what was shown closes with the requests it waited
// for; the name entry and the rename go over what is shown. Run in a row, each command with
// the panels of the ones before still open.
TEST_F(Dispatch, APanelTakesThePopUpAwayAndADialogOpensAlone) {
    fx.sequencer = {"s1"};
    fx.listes[0] = {"Bank A"};
    ouvre();
    ASSERT_NE(ed->popUp(), nullptr);
    Recepteur aide(-1, CRect());
    ed->hub()->addParameterListener(501, &aide);
    using Panneau = std::remove_reference_t<decltype(ed->help_)>;
    const std::pair<const char*, Panneau*> panneaux[] = {
        {"information", &ed->information_}, {"nom", &ed->editNom_},
        {"rename", &ed->editRename_},       {"effacePreset", &ed->confirmationPreset_},
        {"effaceBanque", &ed->confirmationBanque_}, {"about", &ed->about_},
        {"help", &ed->help_},               {"midi", &ed->midi_},
        {"choixInit", &ed->choixInit_},
    };
    const auto montres = [&] {
        std::string s;
        for (const auto& [nom, p] : panneaux) {
            EXPECT_EQ(p->montre != 0, p->conteneur && ed->cadre()->isChild(p->conteneur)) << nom;
            if (p->montre) s += std::string(s.empty() ? "" : " ") + nom;
        }
        return s;
    };
    struct Cas {
        const char* commande;
        std::function<void()> fait;
        const char* montres;  // the panels shown after it
        bool modal;
    };
    const Cas cas[] = {
        {"new-preset kick", [&] { change(456, 1.0f); }, "information", true},
        {"bank list's New entry", [&] { change(467, 1.0f); }, "information nom", true},
        {"about entry", [&] { change(484, 5.0f); }, "about", true},
        {"help switch", [&] { change(501, 1.0f); }, "help", true},
        {"the effect's MIDI panel", [&] { ed->OpenCloseFenetreMIDI(1, 0); }, "midi", true},
        {"rename entry", [&] { change(390, 4.0f); }, "rename midi", true},
        {"delete-bank entry", [&] { change(390, 5.0f); }, "effaceBanque", true},
        {"mask preset's delete entry", [&] { change(509, 5.0f); }, "effacePreset", true},
        {"mask preset's new entry", [&] { change(509, 2.0f); }, "choixInit", true},
        {"delete-preset entry", [&] { change(391, 9.0f); }, "effacePreset", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        // The pop-up comes up only while no panel is shown (the panels of the commands
        // before may still be).
        ed->SetPositionPopUp(3, 1, -1);
        EXPECT_EQ(ed->popUpMontre_ != 0, montres().empty());
        EXPECT_EQ(ed->cadre()->isChild(ed->popUp()), montres().empty());
        c.fait();
        EXPECT_FALSE(ed->popUpMontre_);
        EXPECT_FALSE(ed->cadre()->isChild(ed->popUp()));
        EXPECT_EQ(montres(), c.montres);
        EXPECT_EQ(ed->IsFenetreOuverte(), c.modal);
    }
    // The help switch went off with its dialog; each confirmation kept only its own request.
    ASSERT_FALSE(aide.valeurs.empty());
    EXPECT_EQ(aide.valeurs.back(), 0.0f);
    EXPECT_FALSE(ed->attenteEffaceBanque_);
    EXPECT_TRUE(ed->attenteEffacePreset_);
    fx.preset = 2;
    fx.journal.clear();
    change(496, 0.0f);
    EXPECT_EQ(fx.journal, (std::vector<std::string>{"EffacePreset(0,0,2)"}));
    EXPECT_EQ(montres(), "");
    EXPECT_FALSE(ed->IsFenetreOuverte());
    // The new-preset choice dropped with its dialog: its kicks create nothing later.
    change(509, 2.0f);
    change(484, 5.0f);
    fx.journal.clear();
    change(488, 0.0f);
    EXPECT_TRUE(fx.journal.empty());
    ed->hub()->removeParameterListener(501, &aide);
}

TEST_F(Dispatch, PresetMenuOfTwelvePresets) {
    fx.groupes = {{"Big", {}}};
    for (int i = 0; i < 12; ++i) fx.groupes[0].presets.push_back("p" + std::to_string(i));
    ouvre();
    change(391, 4.0f);
    EXPECT_TRUE(fx.contient("ChangePreset(4)"));
    change(391, 13.0f);
    EXPECT_TRUE(ed->information_.montre);
    change(391, 17.0f);  // the information dialog closes, the confirmation opens
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_TRUE(ed->confirmationPreset_.montre);
    EXPECT_TRUE(ed->attenteEffacePreset_);
    fx.preset = 7;
    change(496, 1.0f);  // pressed: nothing yet
    EXPECT_FALSE(fx.contient("EffacePreset(0,0,7)"));
    change(496, 0.0f);
    EXPECT_TRUE(fx.contient("EffacePreset(0,0,7)"));
    EXPECT_FALSE(ed->confirmationPreset_.montre);
    EXPECT_FALSE(ed->IsFenetreOuverte());
    for (float e : {12.0f, 14.0f, 16.0f}) change(391, e);
    EXPECT_FALSE(ed->IsFenetreOuverte());
}

// The MIDI panel's controller field and the "Ctrl #" field take a controller number alike:
// 0 to 127, or none (-1); the panel's sets its assignment, the "Ctrl #" field its value as
// a control of the window does.
TEST_F(Dispatch, ControllerFields) {
    ouvre();
    struct Cas {
        const char* texte;
        int attendu;  // -2: nothing sent
    };
    const Cas cas[] = {{"NONE", -1}, {"none", -1}, {"None", -1}, {"-1", -1},    {"64", 64},  {"127", 127},
                       {"0", 0},     {"007", 7},   {"128", -2},  {"-2", -2},    {"12a", -2}, {"nOne", -2},
                       {"1-2", -2},  {"7.5", -2},  {"", -2},     {" 3", -2},    {"--1", -2}, {"99999999999999999999", -2}};
    for (const auto& [tag, envoi] : {std::pair<int, const char*>{505, "setParameter"}, {118, "setParameterAutomated"}}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::to_string(tag) + " " + c.texte);
            fx.journal.clear();
            tape(tag, c.texte);
            if (c.attendu != -2) {
                EXPECT_EQ(fx.journal, (std::vector<std::string>{std::string(envoi) + "(" + std::to_string(tag) + "," +
                                                                std::to_string(c.attendu) + ")"}));
            } else {
                EXPECT_TRUE(fx.journal.empty());
            }
        }
    }
}

TEST_F(Dispatch, NamesEnteredAndGroupRenames) {
    fx.listes[1] = {"Ann", "Bob"};
    ouvre();
    change(468, 2.0f);  // the author menu's New entry
    EXPECT_TRUE(ed->editNom_.montre);
    tape(466, "bad\tname");
    EXPECT_TRUE(ed->editNom_.montre);  // refused, no message
    tape(466, "Chlo\xC3\xA9");
    EXPECT_TRUE(fx.contient("ChangeNomAuteur(0,Chlo\xC3\xA9)"));
    EXPECT_FALSE(ed->editNom_.montre);
    change(468, 1.0f);  // an existing name: its index
    EXPECT_TRUE(fx.contient("setParameterAutomated(468,1)"));

    // A group renamed "Factory": nothing is renamed, and the dialog stays open saying why.
    change(390, 4.0f);
    tape(466, "Factory", true);
    EXPECT_TRUE(ed->editRename_.montre);
    EXPECT_TRUE(ed->attenteRenommeGroupe_);
    EXPECT_FALSE(fx.contient("ChangeAllNomGroupe(7,Factory)"));
    ASSERT_NE(ed->texteRenomme_, nullptr);
    EXPECT_STREQ(ed->texteRenomme_->prefixe(), "\"Factory\" is kept for the factory presets");
    tape(466, "Loops", false);  // not ended with Return: still pending
    EXPECT_TRUE(ed->editRename_.montre);
    tape(466, "Loops", true);
    EXPECT_TRUE(fx.contient("ChangeAllNomGroupe(7,Loops)"));
    EXPECT_FALSE(ed->editRename_.montre);

    // A text that does not fit the name buffer is refused whole.
    fx.journal.clear();
    tape(459, std::string(300, 'x').c_str());
    EXPECT_TRUE(fx.journal.empty());
    tape(459, "Fine Name");
    EXPECT_TRUE(fx.contient("ChangeNomPreset(0,Fine Name)"));
}

TEST_F(Dispatch, GroupSubmenuAndRoutingMenus) {
    ouvre();
    change(616, 3.0f);
    EXPECT_TRUE(fx.contient("ChangeGroupePreset(1,0,3)"));
    fx.journal.clear();
    change(618, 0.0f);  // group 3 of 3: none
    EXPECT_TRUE(fx.journal.empty());

    change(100, 12.0f);
    EXPECT_TRUE(fx.contient("setParameterAutomated(100,15)"));
    fx.journal.clear();
    change(101, 1.0f);  // a separator
    EXPECT_TRUE(fx.journal.empty());

    // A destination submenu sets its menu's parameter to the entry's code.
    struct Cas {
        int tag, parametre;
        float entree;
        const char* attendu;
    };
    for (Cas c : {Cas{544, 98, 1.0f, "setParameterAutomated(98,16)"}, Cas{540, 97, 2.0f, "setParameterAutomated(97,20)"},
                  Cas{541, 96, 6.0f, "setParameterAutomated(96,6)"}, Cas{543, 99, 0.0f, "setParameterAutomated(99,21)"}}) {
        CChoix sousMenu(CRect(0, 0, 0, 0), ed.get(), c.tag, nullptr, nullptr, nullptr, 0, 0, ed->adaptateur());
        for (int i = 0; i < 11; ++i) sousMenu.AjoutMenu("e", 1);
        sousMenu.SetTagGlobal(c.parametre);
        sousMenu.setValue(c.entree);
        ed->valueChanged(&sousMenu);
        EXPECT_TRUE(fx.contient(c.attendu)) << c.tag;
    }

    change(30, 0.75f);  // any other tag: the effect's
    EXPECT_TRUE(fx.contient("setParameterAutomated(30,0.75)"));
}

TEST_F(Dispatch, MaskAndMidiPresetCommands) {
    fx.sequencer = {"Init", "A", "B"};
    fx.sequencerCourant[1] = 2;
    fx.midi = {"Init", "W"};
    fx.midiCourant = 1;
    ouvre();
    change(510, 1.0f);
    EXPECT_TRUE(fx.contient("ChangePresetSequencer(1)"));
    change(510, 4.0f);  // New: the initialisation dialog finishes it
    EXPECT_TRUE(ed->choixInit_.montre);
    change(489, 0.0f);
    EXPECT_TRUE(fx.contient("NouveauPresetSequencer(0)"));
    EXPECT_FALSE(ed->choixInit_.montre);
    change(510, 5.0f);
    EXPECT_TRUE(fx.contient("EcriturePresetSequencer(0,0)"));
    change(510, 7.0f);  // delete, confirmed
    change(496, 0.0f);
    EXPECT_TRUE(fx.contient("EffacePresetSequencer(2)"));
    change(512, 3.0f);
    change(488, 0.0f);
    EXPECT_TRUE(fx.contient("NouveauPresetMidi(1)"));
    change(512, 6.0f);
    change(496, 0.0f);
    EXPECT_TRUE(fx.contient("EffacePresetMidi(1)"));
}

// A new mask or MIDI preset that the effect could not save keeps the initialisation dialog
// open, saying why on its two lines, and asks for nothing more: its next kick closes it. The
// dialog opens again without the lines.
TEST_F(Dispatch, ANewPartialPresetNotSavedKeepsTheDialogSayingWhy) {
    fx.sequencer = {"Init"};
    fx.midi = {"Init"};
    ouvre();
    // Each menu's "New" entry follows its one preset and a separator.
    constexpr int kNouveau = 2;
    struct Cas {
        int menu, kick, resultat;
        const char* lignes[2];
    };
    using namespace qpresets;
    const Cas cas[] = {
        {509,
         489,
         kSauvegardeCheminTropLong,
         {"Nothing was saved: the user folder's", "path is too long for preset files."}},
        {512, 488, kSauvegardeNonEcrite, {"Nothing was saved: a preset file", "could not be written."}},
        {510, 488, kSauvegardeSansDossier, {"Nothing was saved: there is no user", "folder to keep presets in."}},
    };
    // The new presets asked of the effect so far.
    const auto nouveaux = [this] {
        int n = 0;
        for (const std::string& l : fx.journal) n += l.rfind("NouveauPreset", 0) == 0 ? 1 : 0;
        return n;
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.menu);
        fx.resultatSauvegarde = c.resultat;
        change(c.menu, static_cast<float>(kNouveau));
        ASSERT_TRUE(ed->choixInit_.montre);
        for (CAfficheTexte* ligne : ed->texteChoixInit_) EXPECT_STREQ(ligne->prefixe(), "");
        const int avant = nouveaux();
        change(c.kick, 0.0f);
        EXPECT_EQ(nouveaux(), avant + 1);
        EXPECT_TRUE(ed->choixInit_.montre);
        for (int i = 0; i < 2; ++i) {
            CAfficheTexte* ligne = ed->texteChoixInit_[i];
            EXPECT_STREQ(ligne->prefixe(), c.lignes[i]);
            EXPECT_LE(ligne->LargeurTexte(ligne->prefixe()), ligne->getViewSize().width());
        }
        change(c.kick, 0.0f);
        EXPECT_EQ(nouveaux(), avant + 1);
        EXPECT_FALSE(ed->choixInit_.montre);
    }
}

// The control with `tag` somewhere in the container's tree (the first found), null for none.
CControl* Controle(const CViewContainer* conteneur, int tag) {
    for (long i = 0; i < conteneur->getNbViews(); ++i) {
        CView* v = conteneur->getView(i);
        if (auto* c = dynamic_cast<CControl*>(v); c && c->getTag() == tag) return c;
        if (auto* sous = dynamic_cast<CViewContainer*>(v))
            if (CControl* c = Controle(sous, tag)) return c;
    }
    return nullptr;
}

// The confirm kick with the MIDI panel open on request closes the panel, and the effect's
// periodic work resumes.
TEST_F(Dispatch, ConfirmClosesTheMidiPanelOpenedOnRequest) {
    ouvre();
    fx.parametres[507] = 12.0f;  // the effect's text of 507 names the panel's parameter
    ed->OpenCloseFenetreMIDI(1, 12);
    EXPECT_TRUE(ed->midi_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    // The panel shows the name of its parameter, and the new one when a click opens it on
    // another parameter while it is shown.
    auto* nom = dynamic_cast<CAfficheTexte*>(Controle(ed->midi_.conteneur, 507));
    ASSERT_NE(nom, nullptr);
    ed->presentateur()->update();
    EXPECT_STREQ(nom->texteAffiche(), "12");
    fx.parametres[507] = 13.0f;
    ed->OpenCloseFenetreMIDI(1, 13);
    ed->idle();
    ed->presentateur()->update();
    EXPECT_STREQ(nom->texteAffiche(), "13");
    const int avant = fx.idles;
    ed->idle();
    EXPECT_EQ(fx.idles, avant);
    change(496, 0.0f);
    EXPECT_FALSE(ed->midi_.montre);
    EXPECT_FALSE(ed->midiSurDemande_);
    ed->idle();
    EXPECT_GT(fx.idles, avant);

    // The options menu's entry asks the effect to open it; the help switch.
    change(484, 3.0f);
    EXPECT_TRUE(fx.contient("IndiqueBoutons(160,0)"));
    change(501, 1.0f);
    EXPECT_TRUE(ed->help_.montre);
    change(501, 0.0f);
    EXPECT_FALSE(ed->help_.montre);
}

TEST_F(Dispatch, SaveAndInformationKicks) {
    ouvre();
    change(456, 1.0f);
    EXPECT_TRUE(ed->information_.montre);
    change(454, 1.0f);
    EXPECT_TRUE(fx.contient("setParameterAutomated(454,1)"));
    EXPECT_TRUE(fx.contient("setParameterAutomated(454,0)"));
    EXPECT_FALSE(ed->information_.montre);
    change(456, 1.0f);
    change(456, 1.0f);
    EXPECT_TRUE(fx.contient("NouveauPreset(0)"));
    EXPECT_FALSE(ed->information_.montre);
}

// The window's own controls, clicked through the presenter as a user clicks them.
TEST_F(Dispatch, ClicksOnTheWindowsControls) {
    ouvre();
    COffscreenPresenter* pr = ed->presentateur();
    ASSERT_NE(pr, nullptr);
    auto clique = [&](int tag) {
        CControl* c = Controle(ed->cadre(), tag);
        ASSERT_NE(c, nullptr) << tag;
        const CRect r = c->getFrameRect();
        pr->click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        pr->idle();
    };
    // A page switch: the effect's parameter, by the default path.
    clique(529);
    bool page = false;
    for (const auto& l : fx.journal) page = page || l.rfind("setParameterAutomated(529,", 0) == 0;
    EXPECT_TRUE(page);
    // The information kick opens its dialog; the help switch opens help and closes the rest.
    clique(456);
    EXPECT_TRUE(ed->information_.montre);
    EXPECT_TRUE(ed->IsFenetreOuverte());
    clique(501);
    EXPECT_FALSE(ed->information_.montre);
    EXPECT_TRUE(ed->help_.montre);
    EXPECT_TRUE(ed->cadre()->isChild(ed->help_.conteneur));
    clique(487);  // the help panel's close kick
    EXPECT_FALSE(ed->help_.montre);
    EXPECT_FALSE(ed->cadre()->isChild(ed->help_.conteneur));
    EXPECT_FALSE(ed->IsFenetreOuverte());
}

}  // namespace
