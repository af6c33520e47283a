// A product's bank menu and its dialogs on the real effect, as a host runs it (the effect
// driven through its dispatcher, the window drawn in memory): the menus as they pop up
// (the presenter's menu log), their submenus, the panels and their lines of text, and the
// file selector answered as a host's test hook answers it. Both products' tests use it with
// their own numbers; the groups they expect come from the preset files themselves.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "classesGraphiques36/elements/AfficheTexte.h"
#include "classesGraphiques36/elements/Choix.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "platform/vst2/test_hooks.h"
#include "presets/PresetBrowser.h"
#include "tests/Tembrix/presets_fixture.h"
#include "tests/support/editeur_sur_effet.h"
#include "tests/support/fenetre_essai.h"
#include "tests/support/groupes_attendus.h"

namespace essai_menu_banque {

// The editor with its state in view, and the file selector answered from a queue, in turn
// (none left: cancelled).
template <class Edit>
class EditeurMenus : public essai_editeur::EditeurOuvert<Edit> {
public:
    using essai_editeur::EditeurOuvert<Edit>::EditeurOuvert;
    mutable std::deque<std::string> reponsesFichier;
    bool testHook(vst2::TestHook hook, std::string& value) const override {
        if (hook != vst2::TestHook::fileSelectorAnswer) return false;
        value.clear();
        if (!reponsesFichier.empty()) {
            value = reponsesFichier.front();
            reponsesFichier.pop_front();
        }
        return true;
    }
};

// An entry of a menu as it pops up: its title without the leading space the editor gives
// it, whether it is marked and whether it holds a submenu.
struct Entree {
    std::string titre;
    bool marquee = false;
    bool sousMenu = false;
};

// The entries of a line of the menu log ("390: [x]  Gate > | - | Rename ...").
inline std::vector<Entree> Entrees(const std::string& ligne) {
    std::vector<Entree> entrees;
    std::string reste = ligne.substr(ligne.find(':') + 1);
    for (;;) {
        const auto fin = reste.find(" | ");
        std::string t = reste.substr(0, fin);
        Entree e;
        if (t.rfind(" ", 0) == 0) t.erase(0, 1);
        if (t.rfind("[x] ", 0) == 0) {
            e.marquee = true;
            t.erase(0, 4);
        }
        if (t.size() >= 2 && t.compare(t.size() - 2, 2, " >") == 0) {
            e.sousMenu = true;
            t.erase(t.size() - 2);
        }
        if (t.rfind(" ", 0) == 0) t.erase(0, 1);
        e.titre = t;
        entrees.push_back(e);
        if (fin == std::string::npos) break;
        reste = reste.substr(fin + 3);
    }
    return entrees;
}

// What a product gives: the folder name of its presets, the value text of the loaded
// preset's name.
struct Produit {
    const char* nom;
    int tagNomPreset;
};

template <class Effet, class Edit>
class MenuBanqueSurEffet : public quarvin_test::EditeurChezHote<Effet, EditeurMenus<Edit>> {
protected:
    using Base = quarvin_test::EditeurChezHote<Effet, EditeurMenus<Edit>>;
    MenuBanqueSurEffet(const char* ressources, Produit produit) : Base(ressources), produit_(produit) {}

    // With the user preset "Mine" beside the factory presets.
    void SetUp() override {
        quarvin_test::InstallePresetUtilisateur(this->dossierPrefs(), produit_.nom, usine());
        Base::SetUp();
    }

    std::string usine() const { return quarvin_test::builtSupportFolder() + "/Quarvin/" + produit_.nom; }
    // The presets the browser holds: the factory ones and "Mine".
    std::vector<quarvin_test::PresetLu> presets() const {
        std::vector<quarvin_test::PresetLu> p = quarvin_test::PresetsDuDossier(usine());
        for (const auto& u :
             quarvin_test::PresetsDuDossier(this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User", 1000))
            p.push_back(u);
        return p;
    }

    // The window opened by the host, its menus built by its first idle calls.
    void ouvre() {
        ASSERT_EQ(this->call(vst2::effEditOpen, reinterpret_cast<void*>(1)), 1);
        idle();
    }
    void idle() {
        for (int i = 0; i < 2; ++i) this->call(vst2::effEditIdle);
    }
    COffscreenPresenter* pr() const { return this->ed->presentateur(); }
    CChoix* banque() const { return this->ed->menuBanque_; }
    CChoix* presetsMenu() const { return this->ed->menuPresets_; }

    // A click on a menu of the main window: it pops up and takes the answer queued.
    void clique(CControl* menu) {
        const CRect& r = menu->getViewSize();
        pr()->click(CPoint(r.left + 4, r.top + 4));
    }
    // The entries a menu pops up with (dismissed).
    std::vector<Entree> entrees(CChoix* menu) {
        pr()->queueMenuChoice({});
        const std::size_t avant = pr()->menuLog().size();
        clique(menu);
        EXPECT_EQ(pr()->menuLog().size(), avant + 1);
        return pr()->menuLog().empty() ? std::vector<Entree>{} : Entrees(pr()->menuLog().back());
    }
    // A choice in a menu as the user makes it, then the host's idle calls.
    void choisit(CChoix* menu, std::vector<long> chemin) {
        pr()->queueMenuChoice(std::move(chemin));
        clique(menu);
        idle();
    }
    // The groups the bank menu pops up with: the entries holding a submenu before its
    // commands.
    std::vector<Entree> groupes() {
        std::vector<Entree> g;
        for (const Entree& e : entrees(banque())) {
            if (!e.sousMenu || e.titre == "Sort By ...") continue;
            g.push_back(e);
        }
        return g;
    }
    // The sort choice `choix` taken in the bank menu's sort submenu.
    void trie(int choix) {
        const int n = static_cast<int>(groupes().size());
        choisit(banque(), {n + 8, choix});
    }
    // The titles of a submenu's entries, and which one it marks (-1: none).
    static std::vector<std::string> titres(COptionMenu* menu, int* marquee = nullptr) {
        std::vector<std::string> t;
        if (marquee) *marquee = -1;
        for (long i = 0; menu && i < menu->getNbEntries(); ++i) {
            std::string s = menu->getEntry(i)->getTitle();
            if (s.rfind(" ", 0) == 0) s.erase(0, 1);
            t.push_back(s);
            if (marquee && menu->isEntryChecked(i)) *marquee = *marquee == -1 ? static_cast<int>(i) : -2;
        }
        return t;
    }
    // The title the closed menu shows (its current entry's).
    static std::string titreAffiche(CChoix* menu) {
        const CMenuItem* e = menu ? menu->getCurrent() : nullptr;
        std::string s = e ? e->getTitle() : "";
        if (s.rfind(" ", 0) == 0) s.erase(0, 1);
        return s;
    }
    // The name of the preset the effect has loaded, as its value text gives it to a host.
    std::string charge() {
        const char* nom = nullptr;
        this->e->dispatcher(this->e, -11, produit_.tagNomPreset, 0, &nom, 0.0f);
        return nom ? nom : "";
    }
    // The loaded preset's file information.
    quarvin_test::PresetLu presetCharge() const {
        const std::string nom = const_cast<MenuBanqueSurEffet*>(this)->charge();
        for (const auto& p : presets())
            if (p.nom() == nom) return p;
        return {};
    }
    // The group the loaded preset stands in for sort choice `choix`.
    std::string groupeCharge(int choix) const {
        const char* cle = quarvin_test::CleDuTri(choix);
        return cle ? presetCharge().texte(cle) : "All";
    }
    static std::string texte(CAfficheTexte* ligne) { return ligne ? ligne->prefixe() : "<none>"; }
    bool montre(CViewContainer* panneau) const {
        return panneau && this->ed->getFrame() && this->ed->getFrame()->isChild(panneau);
    }

    // The bank menu grouped by sort choice `choix`: the groups it pops up with are the
    // values of that field over the presets, each submenu holds its group's presets in
    // order, the loaded preset's group and the preset in it are marked, so are "Use
    // Factory" and the choice in the sort submenu, and the closed menu shows the loaded
    // preset's group.
    void VerifieGroupement(int choix) {
        const auto attendus = quarvin_test::GroupesAttendus(presets(), choix);
        const std::vector<Entree> tout = entrees(banque());
        std::vector<std::string> noms;
        int marquees = 0;
        for (const Entree& e : tout) {
            if (e.titre == "Use Factory") {
                EXPECT_TRUE(e.marquee);
            }
            if (!e.sousMenu || e.titre == "Sort By ...") continue;
            noms.push_back(e.titre);
            if (e.marquee) {
                ++marquees;
                EXPECT_EQ(e.titre, groupeCharge(choix));
            }
        }
        EXPECT_EQ(marquees, 1);
        ASSERT_EQ(noms.size(), attendus.size());
        for (std::size_t i = 0; i < attendus.size(); ++i) {
            EXPECT_EQ(noms[i], attendus[i].nom);
            int marquee = -1;
            EXPECT_EQ(titres(banque()->getSubMenu(static_cast<long>(i)), &marquee), attendus[i].presets);
            if (attendus[i].nom == groupeCharge(choix)) {
                ASSERT_GE(marquee, 0);
                EXPECT_EQ(attendus[i].presets[static_cast<std::size_t>(marquee)], charge());
            } else {
                EXPECT_EQ(marquee, -1) << attendus[i].nom;
            }
        }
        int marqueTri = -1;
        titres(banque()->getSubMenu(static_cast<long>(noms.size()) + 8), &marqueTri);
        EXPECT_EQ(marqueTri, choix);
        EXPECT_EQ(titreAffiche(banque()), groupeCharge(choix));
    }

    // Each sort choice of the bank menu, chosen there.
    void VerifieChaqueTri() {
        ouvre();
        for (int choix = 0; choix < quarvin_test::kChoixTri; ++choix) {
            SCOPED_TRACE(choix);
            trie(choix);
            VerifieGroupement(choix);
        }
    }

    // A state saved with another sort choice (and, for the last, grouped by bank outside),
    // restored by the host while the editor is open on the groups by type: after the host's
    // idle calls the bank menu is grouped by the restored choice, which its sort submenu
    // marks, within one outer group of every preset while the window is open; the state
    // keeps both choices as restored. Closed, the window leaves the outer groups sorted as
    // the state says.
    void VerifieTriRestaure() {
        ouvre();
        VerifieGroupement(3);
        using Etat = std::remove_pointer_t<decltype(this->fx->Chunk())>;
        for (const auto& [choix, externe] : {std::pair{0, 6.0f}, std::pair{1, 6.0f}, std::pair{2, 0.0f}}) {
            SCOPED_TRACE(choix);
            void* donnees = nullptr;
            ASSERT_EQ(this->e->dispatcher(this->e, vst2::effGetChunk, 0, 0, &donnees, 0.0f),
                      static_cast<vst2::VstIntPtr>(sizeof(Etat)));
            Etat etat;
            std::memcpy(&etat, donnees, sizeof etat);
            etat.sortChoiceLevel1 = static_cast<float>(choix);
            etat.sortChoiceLevel2 = externe;
            ASSERT_EQ(this->e->dispatcher(this->e, vst2::effSetChunk, 0, sizeof etat, &etat, 0.0f), 0);
            idle();
            VerifieGroupement(choix);
            EXPECT_EQ(this->fx->Chunk()->sortChoiceLevel1, static_cast<float>(choix));
            EXPECT_EQ(this->fx->Chunk()->sortChoiceLevel2, externe);
            EXPECT_EQ(this->fx->RetourneTriCourant(8), qpresets::kChampAucun);
        }
        this->call(vst2::effEditClose);
        EXPECT_EQ(this->fx->RetourneTriCourant(8), qpresets::kChampBanque);
        EXPECT_EQ(this->fx->Chunk()->sortChoiceLevel2, 0.0f);
    }

    // A key pressed on the keyboard (a name of the presenter's scripts: "return").
    void touche(const char* nom) {
        VstKeyCode k{};
        ASSERT_TRUE(COffscreenPresenter::parseKey(nom, k));
        pr()->key(k);
    }
    // A click at (x, y) of a panel shown.
    void cliquePanneau(CViewContainer* panneau, int x, int y) {
        ASSERT_NE(panneau, nullptr);
        const CRect& r = panneau->getViewSize();
        pr()->click(CPoint(r.left + x, r.top + y));
    }

    // After any command of the bank menu, and of the preset menu, the closed menu shows the
    // loaded preset's group (its preset) again, and pops up with that group marked, the
    // command not.
    void VerifieMenusApresCommandes() {
        ouvre();
        trie(3);
        // Rename, delete, the separators, export and import (cancelled), "Use Factory" off
        // (the user preset is loaded in place of the factory one) and on again.
        for (int commande : {1, 2, 3, 4, 5, 6, 7, 7}) {
            SCOPED_TRACE(commande);
            const int n = static_cast<int>(groupes().size());
            choisit(banque(), {n + commande});
            EXPECT_EQ(titreAffiche(banque()), groupeCharge(3));
            int marquees = 0;
            for (const Entree& e : entrees(banque())) {
                if (!e.marquee) continue;
                if (e.titre == "Use Factory") continue;
                ++marquees;
                EXPECT_EQ(e.titre, groupeCharge(3));
            }
            EXPECT_EQ(marquees, 1);
            this->ed->FermetureDialogueOuverts();
        }
        ASSERT_EQ(charge(), "Mine");
        // The preset menu, its presets followed by six entries for a user preset: information,
        // a separator, export (cancelled), delete.
        for (int commande : {1, 2, 3, 5}) {
            SCOPED_TRACE(commande);
            const int p = static_cast<int>(presetsMenu()->getNbEntries()) - 6;
            choisit(presetsMenu(), {p + commande});
            EXPECT_EQ(titreAffiche(presetsMenu()), "Mine");
            int marquees = 0;
            for (const Entree& e : entrees(presetsMenu())) {
                if (!e.marquee) continue;
                ++marquees;
                EXPECT_EQ(e.titre, "Mine");
            }
            EXPECT_EQ(marquees, 1);
            this->ed->FermetureDialogueOuverts();
        }
    }

    // "Use Factory" off: the factory preset loaded gives way to the user preset, the only
    // one listed, and the mark goes; on again: every group is back, the mark too, and the
    // user preset stays loaded and marked.
    void VerifieUsine() {
        ouvre();
        trie(0);
        EXPECT_NE(charge(), "Mine");
        choisit(banque(), {static_cast<long>(groupes().size()) + 7});
        EXPECT_EQ(charge(), "Mine");
        std::vector<Entree> tout = entrees(banque());
        ASSERT_GE(tout.size(), 2u);
        EXPECT_EQ(tout[0].titre, "Mine");
        EXPECT_TRUE(tout[0].marquee);
        EXPECT_EQ(tout[1].titre, "-");
        for (const Entree& e : tout)
            if (e.titre == "Use Factory") {
                EXPECT_FALSE(e.marquee);
            }
        EXPECT_EQ(titres(banque()->getSubMenu(0)), std::vector<std::string>{"Mine"});
        EXPECT_EQ(titreAffiche(presetsMenu()), "Mine");

        choisit(banque(), {1 + 7});
        EXPECT_EQ(charge(), "Mine");
        const auto attendus = quarvin_test::GroupesAttendus(presets(), 0);
        tout = entrees(banque());
        ASSERT_GT(tout.size(), attendus.size());
        for (std::size_t i = 0; i < attendus.size(); ++i) {
            EXPECT_EQ(tout[i].titre, attendus[i].nom);
            EXPECT_EQ(tout[i].marquee, attendus[i].nom == "Mine");
        }
        for (const Entree& e : tout)
            if (e.titre == "Use Factory") {
                EXPECT_TRUE(e.marquee);
            }
        EXPECT_EQ(titreAffiche(banque()), "Mine");
    }

    // A name typed over the one in a name panel's field (none typed: the one there erased)
    // and Return: the panel stays open, its line says why, and the name typed is in the field
    // again, selected, with the keys.
    struct Refus {
        const char* tape;
        const char* dit;
    };
    static constexpr Refus kNomsRefuses[] = {{"Factory", "\"Factory\" is kept for the factory presets"},
                                             {"   ", "A name needs more than spaces"},
                                             {"", "A name has 1 to 63 bytes, with no tab or line end"}};
    template <class Liste>
    void VerifieRefus(CViewContainer* panneau, CTextEdit* champ, CAfficheTexte* ligne, const Liste& refus) {
        for (const Refus& c : refus) {
            SCOPED_TRACE(c.tape);
            if (*c.tape) {
                pr()->typeText(c.tape);
            } else {
                touche("back");
            }
            touche("return");
            idle();
            EXPECT_TRUE(montre(panneau));
            EXPECT_EQ(texte(ligne), c.dit);
            EXPECT_EQ(std::string(champ->getText()), c.tape);
            EXPECT_EQ(this->ed->getFrame()->getFocusView(), champ);
            EXPECT_TRUE(champ->isEditingText());
            EXPECT_EQ(champ->isAllSelected(), *c.tape != 0);
        }
    }
    void VerifieRefus(CViewContainer* panneau, CTextEdit* champ, CAfficheTexte* ligne,
                      std::initializer_list<Refus> refus) {
        VerifieRefus<std::initializer_list<Refus>>(panneau, champ, ligne, refus);
    }

    // The rename panel opens on the loaded preset's group: its name in the field, which
    // has the keys with the whole name selected, and what it renames on its line. A rename
    // that cannot be done says why and leaves the panel open; one that can, closes it.
    void VerifieRenomme() {
        ouvre();
        trie(0);
        const auto ouvreRenomme = [this] { choisit(banque(), {static_cast<long>(groupes().size()) + 1}); };
        ouvreRenomme();
        CViewContainer* panneau = this->ed->editRename_.conteneur;
        CTextEdit* champ = this->ed->champRenomme_;
        ASSERT_TRUE(montre(panneau));
        ASSERT_NE(champ, nullptr);
        const std::string banqueUsine = groupeCharge(0);
        EXPECT_EQ(std::string(champ->getText()), banqueUsine);
        EXPECT_EQ(this->ed->getFrame()->getFocusView(), champ);
        EXPECT_TRUE(champ->isEditingText());
        EXPECT_TRUE(champ->isAllSelected());
        EXPECT_EQ(texte(this->ed->texteRenomme_), "New name for the bank \"" + banqueUsine + "\"");

        // Typed over the name: a factory bank keeps its name, and no name the rule refuses
        // is taken.
        VerifieRefus(panneau, champ, this->ed->texteRenomme_, {{"Loops", "Factory presets are never renamed"}});
        VerifieRefus(panneau, champ, this->ed->texteRenomme_, kNomsRefuses);
        for (const Entree& e : groupes()) EXPECT_NE(e.titre, "Loops");
        this->ed->FermetureDialogueOuverts();
        EXPECT_FALSE(montre(panneau));

        // The user preset's bank: renamed, the panel closes, the menu lists the new name.
        const auto g = quarvin_test::GroupesAttendus(presets(), 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            if (g[i].nom == "Mine") choisit(banque(), {static_cast<long>(i), 0});
        ASSERT_EQ(charge(), "Mine");
        ouvreRenomme();
        EXPECT_EQ(std::string(champ->getText()), "Mine");
        EXPECT_EQ(texte(this->ed->texteRenomme_), "New name for the bank \"Mine\"");
        pr()->typeText("Ours");
        touche("return");
        idle();
        EXPECT_FALSE(montre(panneau));
        bool ours = false;
        for (const Entree& e : groupes()) {
            EXPECT_NE(e.titre, "Mine");
            ours = ours || (e.titre == "Ours" && e.marquee);
        }
        EXPECT_TRUE(ours);
        EXPECT_EQ(quarvin_test::LignesCle(this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User/preset1000.inf")
                      .at("NOM_BANQUE"),
                  "Ours");

        // Not grouped by a field: nothing to rename, said at once and again on Return.
        trie(6);
        ouvreRenomme();
        const std::string pasDeGroupe = "No group to rename: sort the presets by a field";
        EXPECT_EQ(std::string(champ->getText()), "");
        EXPECT_EQ(texte(this->ed->texteRenomme_), pasDeGroupe);
        pr()->typeText("All of them");
        touche("return");
        EXPECT_TRUE(montre(panneau));
        EXPECT_EQ(texte(this->ed->texteRenomme_), pasDeGroupe);
        EXPECT_EQ(std::string(champ->getText()), "All of them");
    }

    // The delete confirmations name what they delete: the presets of the group (by the sort
    // choice's field, or every preset), the preset; confirmed, the user preset goes.
    void VerifieConfirmations() {
        ouvre();
        CViewContainer* banqueConfirme = this->ed->confirmationBanque_.conteneur;
        CViewContainer* presetConfirme = this->ed->confirmationPreset_.conteneur;
        struct Cas {
            int choix;
            const char* champ;  // null: every preset
        };
        for (const Cas& c : {Cas{0, "bank"}, Cas{1, "author"}, Cas{3, "type"}, Cas{4, "style"}, Cas{6, nullptr}}) {
            SCOPED_TRACE(c.choix);
            trie(c.choix);
            choisit(banque(), {static_cast<long>(groupes().size()) + 2});
            EXPECT_TRUE(montre(banqueConfirme));
            EXPECT_EQ(texte(this->ed->texteConfirmationBanque_),
                      c.champ ? std::string("Delete the presets of the ") + c.champ + " \"" + groupeCharge(c.choix) +
                                    "\" for good?"
                              : std::string("Delete every preset for good?"));
            this->ed->FermetureDialogueOuverts();
        }
        // The user preset, from the preset menu ("All": one group, every preset in it).
        const auto g = quarvin_test::GroupesAttendus(presets(), 6);
        for (std::size_t j = 0; j < g[0].presets.size(); ++j)
            if (g[0].presets[j] == "Mine") choisit(banque(), {0, static_cast<long>(j)});
        ASSERT_EQ(charge(), "Mine");
        choisit(presetsMenu(), {presetsMenu()->getNbEntries() - 1});
        EXPECT_TRUE(montre(presetConfirme));
        EXPECT_EQ(texte(this->ed->texteConfirmationPreset_), "Delete the preset \"Mine\" for good?");
        cliquePanneau(presetConfirme, 96 + 5, 91 + 5);  // OK
        idle();
        EXPECT_FALSE(montre(presetConfirme));
        EXPECT_EQ(quarvin_test::LignesCle(this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User/preset1000.inf")
                      .count("NOM_PRESET"),
                  0u);
        for (const Entree& e : entrees(presetsMenu())) EXPECT_NE(e.titre, "Mine");
    }

    // The group of the factory preset loaded (grouped by type: factory presets only) deleted
    // and confirmed: nothing is deleted, the panel stays open and says so, the state the
    // host saves is as it was and the menu lists the same groups; its OK then closes it.
    void VerifieEffacementSansRien() {
        ouvre();
        trie(3);
        const std::string charge0 = charge();
        ASSERT_NE(charge0, "Mine");
        const std::vector<Entree> groupes0 = groupes();
        using Etat = std::remove_pointer_t<decltype(this->fx->Chunk())>;
        const auto etat = [this] {
            std::vector<unsigned char> octets(sizeof(Etat));
            std::memcpy(octets.data(), this->fx->Chunk(), sizeof(Etat));
            return octets;
        };
        const std::vector<unsigned char> etat0 = etat();
        const std::string mien = this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User/preset1000.inf";
        const auto mien0 = quarvin_test::LignesCle(mien);

        CViewContainer* panneau = this->ed->confirmationBanque_.conteneur;
        choisit(banque(), {static_cast<long>(groupes0.size()) + 2});
        ASSERT_TRUE(montre(panneau));
        cliquePanneau(panneau, 96 + 5, 91 + 5);  // OK
        idle();
        EXPECT_TRUE(montre(panneau));
        EXPECT_EQ(texte(this->ed->texteConfirmationBanque_), "Nothing was deleted: factory presets only");
        EXPECT_TRUE(etat() == etat0);
        EXPECT_EQ(charge(), charge0);
        EXPECT_EQ(quarvin_test::LignesCle(mien), mien0);
        cliquePanneau(panneau, 96 + 5, 91 + 5);  // OK again
        idle();
        EXPECT_FALSE(montre(panneau));
        EXPECT_TRUE(etat() == etat0);
        EXPECT_EQ(charge(), charge0);
        const std::vector<Entree> groupes1 = groupes();
        ASSERT_EQ(groupes1.size(), groupes0.size());
        for (std::size_t i = 0; i < groupes0.size(); ++i) {
            EXPECT_EQ(groupes1[i].titre, groupes0[i].titre);
            EXPECT_EQ(groupes1[i].marquee, groupes0[i].marquee);
        }
    }

    // A bank (a preset) exported where nothing can be written: nothing is written, and a
    // notice says so, naming the file; it goes with its OK. Where it can be written: no
    // notice, and the file is there.
    void VerifieExports() {
        namespace fs = std::filesystem;
        ouvre();
        const std::string dossier = this->dossierPrefs() + "/exports";
        fs::create_directories(dossier + "/folder.brnd");
        ASSERT_EQ(::mkfifo((dossier + "/fifo.brnd").c_str(), 0600), 0);
        // A name the file system cannot take beside it (its temporary name is longer still).
        const std::string longue = "/tmp/quarvin-" + std::string(235, 'n') + ".brnd";
        ASSERT_LT(longue.size(), 256u);
        const auto type = [](const std::string& chemin) {
            struct stat s;
            return ::lstat(chemin.c_str(), &s) == 0 ? static_cast<int>(s.st_mode & S_IFMT) : 0;
        };
        struct Cas {
            std::string chemin;
            int type;  // what stands there, before and after
        };
        const Cas cas[] = {{dossier + "/fifo.brnd", S_IFIFO},
                           {dossier + "/folder.brnd", S_IFDIR},
                           {dossier + "/missing/bank.brnd", 0},
                           {longue, 0},
                           {"/dev/null", S_IFCHR}};
        CViewContainer* notice = this->ed->notice_.conteneur;
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.chemin);
            ASSERT_EQ(type(c.chemin), c.type);
            this->ed->reponsesFichier = {c.chemin};
            choisit(banque(), {static_cast<long>(groupes().size()) + 4});
            EXPECT_TRUE(this->ed->reponsesFichier.empty());
            EXPECT_EQ(type(c.chemin), c.type);
            EXPECT_TRUE(montre(notice));
            const std::string nom = fs::path(c.chemin).filename().string();
            if (nom.size() < 64) {
                EXPECT_EQ(texte(this->ed->texteNotice_), "The bank could not be written to \"" + nom + "\".");
            } else {
                VerifieNomCoupe("The bank could not be written to \"", nom, "\".");
            }
            // The one name the file system takes but not its temporary file's: said so.
            EXPECT_EQ(texte(this->ed->texteNoticePourquoi_),
                      c.chemin == longue ? "The path is too long for its temporary file." : "Nothing was written.");
            cliquePanneau(notice, 176 + 5, 76 + 5);  // OK
            idle();
            EXPECT_FALSE(montre(notice));
        }
        EXPECT_TRUE(fs::is_empty(dossier + "/folder.brnd"));
        // The preset, from the preset menu.
        this->ed->reponsesFichier = {"/dev/null"};
        choisit(presetsMenu(), {presetsMenu()->getNbEntries() - 1});
        EXPECT_TRUE(montre(notice));
        EXPECT_EQ(texte(this->ed->texteNotice_), "The preset could not be written to \"null\".");
        this->ed->FermetureDialogueOuverts();
        EXPECT_FALSE(montre(notice));
        // Written: no notice.
        this->ed->reponsesFichier = {dossier + "/bank.brnd"};
        choisit(banque(), {static_cast<long>(groupes().size()) + 4});
        EXPECT_FALSE(montre(notice));
        std::ifstream ecrit(dossier + "/bank.brnd");
        std::string premiere;
        std::getline(ecrit, premiere);
        EXPECT_EQ(premiere, std::string("!TYPE_EXPORT#") + produit_.nom + "#");
    }

    // The notice's first line names a file the line cannot hold whole: it holds the
    // beginning of the name, cut between two characters, and an ellipsis inside the quotes,
    // and the line holds it whole.
    void VerifieNomCoupe(const std::string& avant, const std::string& nom, const std::string& apres) {
        const std::string dit = texte(this->ed->texteNotice_);
        const std::string ellipse = "\xE2\x80\xA6";
        ASSERT_GT(dit.size(), avant.size() + ellipse.size() + apres.size()) << dit;
        EXPECT_EQ(dit.substr(0, avant.size()), avant);
        EXPECT_EQ(dit.substr(dit.size() - ellipse.size() - apres.size()), ellipse + apres);
        const std::string debut = dit.substr(avant.size(), dit.size() - avant.size() - ellipse.size() - apres.size());
        EXPECT_FALSE(debut.empty());
        EXPECT_EQ(nom.substr(0, debut.size()), debut);
        if (debut.size() < nom.size()) {
            EXPECT_NE(static_cast<unsigned char>(nom[debut.size()]) & 0xC0u, 0x80u) << "cut inside a character";
        }
        const CCoord largeur = this->ed->texteNotice_->getViewSize().width();
        EXPECT_LE(this->ed->texteNotice_->LargeurTexte(dit.c_str()), largeur);
        // One character more would not have fitted.
        std::size_t n = debut.size() + 1;
        while (n < nom.size() && (static_cast<unsigned char>(nom[n]) & 0xC0u) == 0x80u) ++n;
        const std::string plus = avant + nom.substr(0, n) + ellipse + apres;
        EXPECT_GT(this->ed->texteNotice_->LargeurTexte(plus.c_str()), largeur);
    }

    // The user folder's files, by name, with their contents.
    std::map<std::string, std::string> fichiersUtilisateur() const {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> f;
        std::error_code absent;  // no user folder: no file
        for (const auto& e :
             fs::directory_iterator(this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User", absent)) {
            if (!e.is_regular_file() || e.path().filename() == "Modif") continue;
            std::ifstream in(e.path());
            f[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return f;
    }
    // The notice's two lines.
    std::pair<std::string, std::string> notice() const {
        return {texte(this->ed->texteNotice_), texte(this->ed->texteNoticePourquoi_)};
    }
    // Command `commande` of the bank menu (after its groups), the file selector answering
    // `chemin`.
    void banqueFichier(int commande, const std::string& chemin) {
        this->ed->reponsesFichier = {chemin};
        choisit(banque(), {static_cast<long>(groupes().size()) + commande});
        EXPECT_TRUE(this->ed->reponsesFichier.empty());
    }

    // A bank file that cannot be imported: nothing comes in, nothing changes, and the notice
    // names the file and says why; it goes with its OK. A path longer than the system takes
    // is told before anything is read. One that can: no notice, its presets are listed.
    void VerifieImports() {
        namespace fs = std::filesystem;
        ouvre();
        trie(0);
        const std::string dossier = this->dossierPrefs() + "/imports";
        fs::create_directories(dossier + "/folder.brnd");
        ASSERT_EQ(::mkfifo((dossier + "/fifo.brnd").c_str(), 0600), 0);
        std::ofstream(dossier + "/garbage.brnd") << "garbage\n";
        std::ofstream(dossier + "/other.brnd") << "!TYPE_EXPORT#Other#\n!VERSION#1.00#\n";
        std::ofstream(dossier + "/empty.brnd") << "!TYPE_EXPORT#" << produit_.nom << "#\n!VERSION#1.00#\n";
        const std::string pasUneBanque = std::string("It is no ") + produit_.nom + " bank file.";
        const std::string pasUnFichier = "It is a folder, a pipe or a device, not a file.";
        struct Cas {
            std::string chemin, quoi, pourquoi;
        };
        const auto rien = [](const char* nom) { return std::string("Nothing was imported from \"") + nom + "\"."; };
        const Cas cas[] = {
            {dossier + "/missing.brnd", rien("missing.brnd"), "There is no such file."},
            {dossier + "/nofolder/bank.brnd", rien("bank.brnd"), "There is no such file."},
            {dossier + "/folder.brnd", rien("folder.brnd"), pasUnFichier},
            {dossier + "/fifo.brnd", rien("fifo.brnd"), pasUnFichier},
            {dossier + "/garbage.brnd", rien("garbage.brnd"), pasUneBanque},
            {dossier + "/other.brnd", rien("other.brnd"), pasUneBanque},
            {dossier + "/empty.brnd", rien("empty.brnd"), "It holds no whole preset."},
            {"/" + std::string(4095, 'p'), "The path chosen is longer than 4095 bytes.", "Nothing was imported."},
        };
        const auto fichiers = fichiersUtilisateur();
        const std::vector<Entree> avant = groupes();
        CViewContainer* panneau = this->ed->notice_.conteneur;
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.chemin.substr(0, 80));
            banqueFichier(5, c.chemin);
            EXPECT_TRUE(montre(panneau));
            EXPECT_EQ(notice(), std::make_pair(c.quoi, c.pourquoi));
            cliquePanneau(panneau, 176 + 5, 76 + 5);  // OK
            idle();
            EXPECT_FALSE(montre(panneau));
            EXPECT_EQ(fichiersUtilisateur(), fichiers);
            const std::vector<Entree> apres = groupes();
            ASSERT_EQ(apres.size(), avant.size());
            for (std::size_t i = 0; i < avant.size(); ++i) EXPECT_EQ(apres[i].titre, avant[i].titre);
        }
        // Cancelled: no notice.
        banqueFichier(5, "");
        EXPECT_FALSE(montre(panneau));
    }

    // Paths up to the system's longest cross the file dialog, the editor and the bank files
    // whole: a bank exported through a path of 300 bytes is there, and imported through a
    // path of more again; a path longer than the system takes is told, and nothing is
    // written.
    void VerifieCheminsLongs() {
        namespace fs = std::filesystem;
        ouvre();
        trie(0);
        CViewContainer* panneau = this->ed->notice_.conteneur;
        const std::string dossier = this->dossierPrefs() + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
        fs::create_directories(dossier);
        const std::string sortie = dossier + "/Long way.brnd";
        ASSERT_GT(sortie.size(), 256u + 20u);
        banqueFichier(4, sortie);
        EXPECT_FALSE(montre(panneau));
        ASSERT_TRUE(fs::is_regular_file(sortie));
        const std::string entree = dossier + "/" + std::string(40, 'f') + ".brnd";
        fs::copy_file(sortie, entree);
        banqueFichier(5, entree);
        EXPECT_FALSE(montre(panneau));
        // The bank the export named after its file, once more.
        bool importee = false;
        for (const Entree& e : groupes()) importee = importee || e.titre == "Long way";
        EXPECT_TRUE(importee);

        const auto fichiers = fichiersUtilisateur();
        const std::string tropLong = dossier + "/" + std::string(4096 - dossier.size() - 1, 'x');
        ASSERT_EQ(tropLong.size(), 4096u);
        banqueFichier(4, tropLong);
        EXPECT_TRUE(montre(panneau));
        EXPECT_EQ(notice(), std::make_pair(std::string("The path chosen is longer than 4095 bytes."),
                                           std::string("Nothing was written.")));
        this->ed->FermetureDialogueOuverts();
        EXPECT_EQ(fichiersUtilisateur(), fichiers);
        for (const auto& e : fs::directory_iterator(dossier))
            EXPECT_TRUE(e.path() == sortie || e.path() == entree) << e.path();

        // A path that the system takes but not with its temporary file's name (the process
        // number and a few bytes more, so its length depends on this process): one byte
        // past the longest that takes it. The notice says so, and nothing is written.
        char suffixe[64];
        ASSERT_TRUE(qpresets::NomTemporaire(suffixe, sizeof suffixe, "", 0));
        const std::size_t longueur = 4095 - std::strlen(suffixe) + 1;
        std::string profond = dossier + "/deep";
        while (profond.size() < 4060)
            profond += "/" + std::string(std::min<std::size_t>(200, 4060 - profond.size() - 1), 'z');
        fs::create_directories(profond);
        ASSERT_GT(longueur, profond.size() + 1);
        const std::string presque = profond + "/" + std::string(longueur - profond.size() - 1, 'y');
        ASSERT_EQ(presque.size(), longueur);
        banqueFichier(4, presque);
        EXPECT_TRUE(montre(panneau));
        EXPECT_EQ(notice(),
                  std::make_pair("The bank could not be written to \"" + fs::path(presque).filename().string() + "\".",
                                 std::string("The path is too long for its temporary file.")));
        this->ed->FermetureDialogueOuverts();
        EXPECT_TRUE(fs::is_empty(profond));
    }

    // The preset menu's "Open Preset Information" (the entry after the presets and a
    // separator).
    void ouvreInformation() {
        // A user preset's menu ends with a separator and its delete.
        const long entrees = presetsMenu()->getNbEntries();
        const std::string dernier = entrees > 0 ? presetsMenu()->getEntry(entrees - 1)->getTitle() : "";
        const long n = entrees - (dernier.find("Delete") != std::string::npos ? 6 : 4);
        choisit(presetsMenu(), {n + 1});
        ASSERT_TRUE(montre(this->ed->information_.conteneur));
    }
    // The pending text of the information panel's field of `tag`, as the effect gives it.
    std::string texteEnAttente(int tag) {
        const char* t = nullptr;
        this->e->dispatcher(this->e, -11, tag, 0, &t, 0.0f);
        return t ? t : "";
    }

    // The information panel's Save on a factory preset: nothing is written, and the panel
    // stays open with the name typed, saying that factory presets are kept and "New" saves
    // a copy; "New" then does. On a user preset the Save saves and closes it.
    void VerifieSauveUsine() {
        ouvre();
        ASSERT_NE(charge(), "Mine");
        const int champNomPreset = this->ed->numeros().champNomPreset;
        CViewContainer* info = this->ed->information_.conteneur;
        const auto fichiers = fichiersUtilisateur();
        ouvreInformation();
        EXPECT_EQ(texte(this->ed->texteInformation_[0]), "");
        cliquePanneau(info, 144 + 5, 45 + 5);  // the name
        pr()->typeText("Kept");
        touche("return");
        cliquePanneau(info, 345 + 5, 180 + 5);  // Save
        idle();
        EXPECT_TRUE(montre(info));
        EXPECT_EQ(texte(this->ed->texteInformation_[0]), "Factory presets are kept as they are:");
        EXPECT_EQ(texte(this->ed->texteInformation_[1]), "\"New\" saves a copy with these texts.");
        EXPECT_EQ(texteEnAttente(champNomPreset), "Kept");
        EXPECT_EQ(fichiersUtilisateur(), fichiers);
        EXPECT_NE(charge(), "Kept");

        cliquePanneau(info, 285 + 5, 180 + 5);  // New
        idle();
        EXPECT_FALSE(montre(info));
        EXPECT_EQ(charge(), "Kept");
        EXPECT_EQ(quarvin_test::LignesCle(this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User/preset1001.inf")
                      .at("NOM_PRESET"),
                  "Kept");

        // A user preset now: the Save saves and closes; the panel opens again without the
        // lines.
        ouvreInformation();
        EXPECT_EQ(texte(this->ed->texteInformation_[0]), "");
        EXPECT_EQ(texte(this->ed->texteInformation_[1]), "");
        cliquePanneau(info, 345 + 5, 180 + 5);
        idle();
        EXPECT_FALSE(montre(info));
    }

    // The name entry, from the New entry of a list of the information panel: it opens with
    // its field empty and holding the keys, and a line that says what it names. A name the
    // rule refuses keeps it open, says why and gives the name back to the keys, selected; a
    // good one is the list's new entry and the panel closes.
    void VerifieSaisieNom() {
        ouvre();
        CViewContainer* panneau = this->ed->editNom_.conteneur;
        CViewContainer* info = this->ed->information_.conteneur;
        CTextEdit* champ = this->ed->champNom_;
        ASSERT_NE(champ, nullptr);
        struct Liste {
            CChoix* menu;
            int y;  // its place in the information panel
            const char* nom;
        };
        for (const Liste& l :
             {Liste{this->ed->menuBanqueInfo_, 81, "bank"}, Liste{this->ed->menuAuteur_, 117, "author"}}) {
            SCOPED_TRACE(l.nom);
            ouvreInformation();
            ASSERT_NE(l.menu, nullptr);
            pr()->queueMenuChoice({l.menu->getNbEntries() - 1});  // " New ... .."
            cliquePanneau(info, 144 + 5, l.y + 5);
            idle();
            ASSERT_TRUE(montre(panneau));
            EXPECT_EQ(texte(this->ed->texteNom_), std::string("Name of the new ") + l.nom);
            EXPECT_EQ(std::string(champ->getText()), "");
            EXPECT_EQ(this->ed->getFrame()->getFocusView(), champ);
            EXPECT_TRUE(champ->isEditingText());
            VerifieRefus(panneau, champ, this->ed->texteNom_, kNomsRefuses);
            pr()->typeText("Ours");
            touche("return");
            idle();
            EXPECT_FALSE(montre(panneau));
            EXPECT_EQ(titreAffiche(l.menu), "Ours");
            this->ed->FermetureDialogueOuverts();
            this->ed->FermetureDialogueOuverts();
        }
    }

    // The user presets in the user folder: information files that are no tombstones.
    int presetsUtilisateur() const {
        int n = 0;
        for (const auto& [nom, contenu] : fichiersUtilisateur())
            if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".inf") == 0 && contenu != "!removed#") ++n;
        return n;
    }

    // A bank file cut at several points, or damaged in its middle: its whole presets come
    // in, the others do not, and the notice names the file and says how many came in; for a
    // file cut short, that the rest was left out; for one damaged before its end, how many
    // of its presets were. The whole file comes in without a notice.
    void VerifieImportsIncomplets() {
        namespace fs = std::filesystem;
        ouvre();
        trie(0);
        CViewContainer* panneau = this->ed->notice_.conteneur;
        const std::string dossier = this->dossierPrefs() + "/imports";
        fs::create_directories(dossier);
        // The loaded preset's bank, exported.
        const std::string entier = dossier + "/whole.brnd";
        banqueFichier(4, entier);
        ASSERT_FALSE(montre(panneau));
        std::string octets;
        {
            std::ifstream in(entier, std::ios::binary);
            octets.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Where each block begins (its start line) and where its name line is.
        std::vector<std::size_t> debuts, noms;
        for (std::size_t at = octets.find("!DEBUT_INFORMATION_PRESET#"); at != std::string::npos;
             at = octets.find("!DEBUT_INFORMATION_PRESET#", at + 1)) {
            debuts.push_back(at);
            noms.push_back(octets.find("!NOM_PRESET#", at));
        }
        const int n = static_cast<int>(debuts.size());
        ASSERT_GE(n, 4) << "a bank of a few presets";
        ASSERT_LT(octets.size() - 56, octets.rfind("!FIN_PRESET#"));
        ASSERT_GT(octets.size() - 56, octets.rfind("!DEBUT_PRESET#"));
        // The third block's parameter lines, zeroed in their middle (a lost stretch of a
        // disk), or its information block without its end line.
        std::string zeros = octets;
        const std::size_t milieu =
            (octets.find("!DEBUT_PRESET#", debuts[2]) + octets.find("!FIN_PRESET#", debuts[2])) / 2;
        zeros.replace(milieu, 40, std::string(40, '\0'));
        std::string sansFin = octets;
        sansFin.erase(sansFin.find("!FIN_INFORMATION_PRESET#\n", debuts[2]), 25);
        // The second block's information without its end line too; or the last block cut.
        std::string deux = zeros;
        deux.erase(deux.find("!FIN_INFORMATION_PRESET#\n", debuts[1]), 25);
        const std::string zerosCourt = zeros.substr(0, zeros.size() - 56);
        struct Cas {
            std::string nom, octets;
            int importes;
            std::string pourquoi;
        };
        const std::string coupe = "It is cut or damaged: the rest was left out.";
        const std::string unAbime = "It is damaged: 1 preset in it was left out.";
        const std::string deuxAbimes = "It is damaged: 2 presets in it were left out.";
        const Cas cas[] = {
            {"short.brnd", octets.substr(0, octets.size() - 56), n - 1, coupe},
            {"in the last name.brnd", octets.substr(0, noms[static_cast<std::size_t>(n - 1)] + 5), n - 1, coupe},
            {"second.brnd", octets.substr(0, noms[1] + 5), 1, coupe},
            {"after a start.brnd", octets.substr(0, octets.find("!DEBUT_PRESET#", debuts[1]) + 15), 1, coupe},
            {"zeros.brnd", zeros, n - 1, unAbime},
            {"no end line.brnd", sansFin, n - 1, unAbime},
            {"two damaged.brnd", deux, n - 2, deuxAbimes},
            {"damaged and short.brnd", zerosCourt, n - 2, deuxAbimes},
        };
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.nom);
            const std::string chemin = dossier + "/" + c.nom;
            std::ofstream(chemin, std::ios::binary) << c.octets;
            const int avant = presetsUtilisateur();
            banqueFichier(5, chemin);
            EXPECT_EQ(presetsUtilisateur() - avant, c.importes);
            ASSERT_TRUE(montre(panneau));
            const std::string combien = c.importes == 1 ? "1 preset was" : std::to_string(c.importes) + " presets were";
            EXPECT_EQ(notice(), std::make_pair(combien + " imported from \"" + c.nom + "\".", c.pourquoi));
            EXPECT_LE(this->ed->texteNoticePourquoi_->LargeurTexte(c.pourquoi.c_str()),
                      this->ed->texteNoticePourquoi_->getViewSize().width());
            cliquePanneau(panneau, 176 + 5, 76 + 5);  // OK
            idle();
            EXPECT_FALSE(montre(panneau));
        }
        // Whole: every preset, no notice.
        const int avant = presetsUtilisateur();
        banqueFichier(5, entier);
        EXPECT_FALSE(montre(panneau));
        EXPECT_EQ(presetsUtilisateur() - avant, n);
    }

    // A user preset, in the bank of the loaded factory preset, whose parameter file holds a
    // line keyed by one of the words that frame a bank's blocks, with a value or with an
    // empty one (it loads all the same): that bank exported, then imported, brings every
    // preset back without a notice, each loading as the one it came from, word for word.
    void VerifieMotsDeCadre() {
        namespace fs = std::filesystem;
        ouvre();
        trie(0);
        CViewContainer* panneau = this->ed->notice_.conteneur;
        const std::string groupe = groupeCharge(0);
        const std::string utilisateur = this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User/";
        // "Mine" joins that bank.
        std::string information;
        {
            std::ifstream in(utilisateur + "preset1000.inf", std::ios::binary);
            information.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string mineBanque = "!NOM_BANQUE#Mine#";
        ASSERT_NE(information.find(mineBanque), std::string::npos);
        information.replace(information.find(mineBanque), mineBanque.size(), "!NOM_BANQUE#" + groupe + "#");
        std::ofstream(utilisateur + "preset1000.inf", std::ios::binary) << information;
        this->fx->InitImageDisqueRecherchePreset();
        idle();
        // The bank's presets, by name, with their parameter files.
        std::map<std::string, std::string> originaux;
        for (const quarvin_test::PresetLu& p : presets()) {
            if (p.texte("NOM_BANQUE") != groupe) continue;
            char nom[24];
            std::snprintf(nom, sizeof nom, "preset%.4d.prt", p.numero);
            originaux[p.nom()] = (p.numero < 1000 ? usine() + "/" : utilisateur) + nom;
        }
        ASSERT_EQ(originaux.count("Mine"), 1u);
        ASSERT_GE(originaux.size(), 3u) << "a bank of a few presets";
        std::string parametres;
        {
            std::ifstream in(originaux["Mine"], std::ios::binary);
            parametres.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::size_t apresVersion = parametres.find('\n') + 1;
        ASSERT_GT(apresVersion, 0u);
        ASSERT_LT(apresVersion, parametres.size());
        // A parameter file as a load reads it, over the zone loaded now.
        const auto charge = [this](const std::string& chemin) {
            auto zone = this->fx->ZoneActive();
            std::FILE* f = std::fopen(chemin.c_str(), "rb");
            EXPECT_NE(f, nullptr) << chemin;
            if (f) {
                this->fx->LectureParametresFichier(&zone, f);
                std::fclose(f);
            }
            return zone;
        };
        const std::string dossier = this->dossierPrefs() + "/framing";
        fs::create_directories(dossier);
        for (const char* mot : {"DEBUT_INFORMATION_PRESET", "FIN_INFORMATION_PRESET", "DEBUT_PRESET", "FIN_PRESET"}) {
            for (const char* valeur : {"5.000000e-01", ""}) {
                const std::string ligne = std::string("!") + mot + "#" + valeur + "#\n";
                SCOPED_TRACE(ligne);
                std::string avec = parametres;
                avec.insert(apresVersion, ligne);
                std::ofstream(originaux["Mine"], std::ios::binary) << avec;
                const std::string chemin = dossier + "/" + mot + (*valeur ? " value" : " empty") + ".brnd";
                banqueFichier(4, chemin);
                ASSERT_FALSE(montre(panneau)) << notice().second;
                const auto avant = fichiersUtilisateur();
                banqueFichier(5, chemin);
                EXPECT_FALSE(montre(panneau)) << notice().second;
                this->ed->FermetureDialogueOuverts();
                std::map<std::string, std::string> venus;  // by name, their parameter files
                for (const auto& [nom, contenu] : fichiersUtilisateur()) {
                    if (avant.count(nom) || nom.size() < 4 || nom.compare(nom.size() - 4, 4, ".inf") != 0) continue;
                    if (contenu == "!removed#") continue;
                    const std::string prt = utilisateur + nom.substr(0, nom.size() - 4) + ".prt";
                    venus[quarvin_test::LignesCle(utilisateur + nom)["NOM_PRESET"]] = prt;
                }
                std::vector<std::string> attendus, arrives;
                for (const auto& o : originaux) attendus.push_back(o.first);
                for (const auto& v : venus) arrives.push_back(v.first);
                EXPECT_EQ(arrives, attendus);
                for (const auto& [nom, prt] : venus) {
                    if (!originaux.count(nom)) continue;
                    SCOPED_TRACE(nom);
                    const auto original = charge(originaux[nom]);
                    const auto importe = charge(prt);
                    EXPECT_EQ(std::memcmp(&original, &importe, sizeof original), 0);
                }
            }
        }
    }

    // A file name longer than the notice's line can show: the line shows its beginning,
    // never cut inside a character, and an ellipsis inside the quotes.
    void VerifieNomsLongsDansLaNotice() {
        ouvre();
        const std::string dossier = this->dossierPrefs() + "/long names";
        std::filesystem::create_directories(dossier);
        // Plain wide letters, and two-byte and three-byte characters where the cut falls.
        std::string e, euro;
        for (int i = 0; i < 80; ++i) e += "\xC3\xA9";         // é
        for (int i = 0; i < 60; ++i) euro += "\xE2\x82\xAC";  // €
        for (const std::string& n : {std::string(60, 'W') + ".brnd", e + ".brnd", euro + ".brnd"}) {
            SCOPED_TRACE(n);
            banqueFichier(5, dossier + "/" + n);  // no such file
            ASSERT_TRUE(montre(this->ed->notice_.conteneur));
            VerifieNomCoupe("Nothing was imported from \"", n, "\".");
            EXPECT_EQ(texte(this->ed->texteNoticePourquoi_), "There is no such file.");
            this->ed->FermetureDialogueOuverts();
        }
    }

    // The information panel's name field takes the names the other panels take: one that
    // the rule refuses is not taken, and the panel says why.
    void VerifieNomInformation() {
        ouvre();
        const int champNomPreset = this->ed->numeros().champNomPreset;
        CViewContainer* info = this->ed->information_.conteneur;
        ouvreInformation();
        const std::string avant = texteEnAttente(champNomPreset);
        ASSERT_FALSE(avant.empty());
        for (const Refus& c : kNomsRefuses) {
            if (!*c.tape) continue;
            SCOPED_TRACE(c.tape);
            cliquePanneau(info, 144 + 5, 45 + 5);  // the name
            pr()->typeText(c.tape);
            touche("return");
            idle();
            EXPECT_TRUE(montre(info));
            EXPECT_EQ(texte(this->ed->texteInformation_[0]), c.dit);
            EXPECT_EQ(texte(this->ed->texteInformation_[1]), "The preset keeps its name.");
            EXPECT_EQ(texteEnAttente(champNomPreset), avant);
        }
        cliquePanneau(info, 144 + 5, 45 + 5);
        pr()->typeText("Good one");
        touche("return");
        idle();
        EXPECT_EQ(texte(this->ed->texteInformation_[0]), "");
        EXPECT_EQ(texteEnAttente(champNomPreset), "Good one");
    }

    // "New" in the information panel with a user folder deep down: saved when its files fit
    // the system's longest path; else nothing is saved and the panel stays open saying
    // why.
    void VerifieNouveauDossierLong(bool tient) {
        ouvre();
        CViewContainer* info = this->ed->information_.conteneur;
        const int avant = presetsUtilisateur();
        ouvreInformation();
        cliquePanneau(info, 285 + 5, 180 + 5);  // New
        idle();
        if (tient) {
            EXPECT_FALSE(montre(info));
            EXPECT_EQ(presetsUtilisateur(), avant + 1);
            return;
        }
        EXPECT_TRUE(montre(info));
        EXPECT_EQ(presetsUtilisateur(), avant);
        EXPECT_EQ(texte(this->ed->texteInformation_[0]), "Nothing was saved: the user folder's");
        EXPECT_EQ(texte(this->ed->texteInformation_[1]), "path is too long for preset files.");
        for (CAfficheTexte* ligne : this->ed->texteInformation_)
            EXPECT_LE(ligne->LargeurTexte(texte(ligne).c_str()), ligne->getViewSize().width());
    }

    // A click on the main window's control of `tag` (not a panel's).
    void cliqueFenetre(int tag) {
        CFrame* cadre = this->ed->getFrame();
        for (long i = 0; cadre && i < cadre->getNbViews(); ++i) {
            auto* c = dynamic_cast<CControl*>(cadre->getView(i));
            if (!c || c->getTag() != tag) continue;
            const CRect& r = c->getViewSize();
            pr()->click(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            return;
        }
        ADD_FAILURE() << "no control " << tag << " in the main window";
    }
    // The user preset "Mine" loaded, from the bank menu grouped by bank.
    void chargeMien() {
        trie(0);
        const auto g = quarvin_test::GroupesAttendus(presets(), 0);
        for (std::size_t i = 0; i < g.size(); ++i)
            if (g[i].nom == "Mine") choisit(banque(), {static_cast<long>(i), 0});
        ASSERT_EQ(charge(), "Mine");
    }
    // The information panel's two lines say `pourquoi` then `suite`, whole, each within its
    // width: each on its own line, or as one text broken between two words.
    void VerifieLignesInformation(const std::string& pourquoi, const std::string& suite) {
        const std::string l0 = texte(this->ed->texteInformation_[0]), l1 = texte(this->ed->texteInformation_[1]);
        if (l0 == pourquoi) {
            EXPECT_EQ(l1, suite);
        } else {
            EXPECT_EQ(l0 + " " + l1, pourquoi + ". " + suite);
            EXPECT_LT(l0.size(), pourquoi.size());
        }
        for (CAfficheTexte* ligne : this->ed->texteInformation_)
            EXPECT_LE(ligne->LargeurTexte(texte(ligne).c_str()), ligne->getViewSize().width()) << texte(ligne);
    }

    // A name the rule refuses, typed in the information panel: every button that takes the
    // name (the panel's New and Save, the main window's New and Save) takes the name the field
    // shows. The press that ends the entry takes the refused name and saves nothing: the panel
    // stays open, its two lines hold the whole reason and that nothing was saved, and the
    // loaded user preset keeps its name and its files. The field then shows the name kept,
    // "Mine", and the same button takes it: New saves a copy, Save saves "Mine", the panel
    // closes. After Return, which shows the name kept at once, the first press takes it.
    void VerifieNomRefuseParChaqueBouton() {
        ouvre();
        chargeMien();
        const auto& n = this->ed->numeros();
        CViewContainer* info = this->ed->information_.conteneur;
        struct Bouton {
            const char* nom;
            std::function<void()> clique;
            int copies;  // presets it adds when it saves
        };
        const Bouton boutons[] = {
            {"New", [&] { cliquePanneau(info, 285 + 5, 180 + 5); }, 1},
            {"Save", [&] { cliquePanneau(info, 345 + 5, 180 + 5); }, 0},
            {"the main window's New", [&] { cliqueFenetre(n.kickNouveau); }, 1},
            {"the main window's Save", [&] { cliqueFenetre(n.kickSauve); }, 0},
        };
        const auto champ = [&] { return std::string(this->ed->champNomPreset_->getText()); };
        for (const Refus& r : kNomsRefuses) {
            for (const Bouton& b : boutons) {
                for (bool retour : {true, false}) {
                    SCOPED_TRACE(std::string("\"") + r.tape + "\", " + b.nom + (retour ? ", after Return" : ""));
                    const auto fichiers = fichiersUtilisateur();
                    const int avant = presetsUtilisateur();
                    ouvreInformation();
                    cliquePanneau(info, 144 + 5, 45 + 5);  // the name
                    if (*r.tape) {
                        pr()->typeText(r.tape);
                    } else {
                        touche("back");
                    }
                    if (retour) {
                        touche("return");
                        idle();
                        VerifieLignesInformation(r.dit, "The preset keeps its name.");
                    } else {
                        b.clique();
                        idle();
                        EXPECT_TRUE(montre(info));
                        VerifieLignesInformation(r.dit, "Nothing was saved.");
                        EXPECT_TRUE(fichiersUtilisateur() == fichiers) << "a refused name saved";
                        EXPECT_EQ(charge(), "Mine");
                    }
                    EXPECT_EQ(champ(), "Mine");
                    EXPECT_EQ(texteEnAttente(n.champNomPreset), "Mine");
                    b.clique();
                    idle();
                    EXPECT_FALSE(montre(info));
                    EXPECT_EQ(presetsUtilisateur(), avant + b.copies);
                    EXPECT_EQ(charge(), "Mine");
                    this->ed->FermetureDialogueOuverts();
                }
            }
        }
        const int avant = presetsUtilisateur();
        ouvreInformation();
        cliquePanneau(info, 144 + 5, 45 + 5);
        pr()->typeText("Kept");
        cliquePanneau(info, 285 + 5, 180 + 5);  // New
        idle();
        EXPECT_FALSE(montre(info));
        EXPECT_EQ(charge(), "Kept");
        EXPECT_EQ(presetsUtilisateur(), avant + 1);
    }

    // A user folder deep down. Where a user preset's files and their temporary names fit the
    // system's longest path, New saves and a bank's presets come in. Where they do not, each
    // finishes at once, writes nothing and says that the user folder's path is too long: New
    // on the information panel's lines, the import in the notice, naming the file; and the
    // Save of the user preset "Mine" (where its files could be put there by hand), from the
    // panel or the main window, on the panel's lines.
    void VerifieDossierProfond(bool tient) {
        namespace fs = std::filesystem;
        ouvre();
        CViewContainer* info = this->ed->information_.conteneur;
        CViewContainer* panneauNotice = this->ed->notice_.conteneur;
        const auto tropLong = [this] {
            EXPECT_EQ(texte(this->ed->texteInformation_[0]), "Nothing was saved: the user folder's");
            EXPECT_EQ(texte(this->ed->texteInformation_[1]), "path is too long for preset files.");
        };
        const auto fichiers = fichiersUtilisateur();
        const int avant = presetsUtilisateur();

        ouvreInformation();
        cliquePanneau(info, 285 + 5, 180 + 5);  // New
        idle();
        EXPECT_EQ(montre(info), !tient);
        EXPECT_EQ(presetsUtilisateur(), avant + (tient ? 1 : 0));
        if (!tient) {
            tropLong();
            EXPECT_EQ(fichiersUtilisateur(), fichiers);
        }
        this->ed->FermetureDialogueOuverts();

        // A bank of two presets, beside the user folder.
        const std::string banque = this->prefs.path() + "/deep.brnd";
        std::ofstream(banque)
            << "!TYPE_EXPORT#" << produit_.nom << "#\n!VERSION#1.00#\n"
            << "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#Down#\n!NOM_BANQUE#Deep#\n"
               "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!VERSION_PRESET#1.000000e+00#\n!FIN_PRESET#\n"
            << "!DEBUT_INFORMATION_PRESET#\n!NOM_PRESET#Under#\n!NOM_BANQUE#Deep#\n"
               "!FIN_INFORMATION_PRESET#\n!DEBUT_PRESET#\n!VERSION_PRESET#1.000000e+00#\n!FIN_PRESET#\n";
        const auto avantImport = fichiersUtilisateur();
        banqueFichier(5, banque);
        EXPECT_EQ(montre(panneauNotice), !tient);
        if (tient) {
            EXPECT_EQ(presetsUtilisateur(), avant + 3);
        } else {
            EXPECT_EQ(notice(), std::make_pair(std::string("Nothing was imported from \"deep.brnd\"."),
                                               std::string("The user folder's path is too long for preset files.")));
            EXPECT_EQ(fichiersUtilisateur(), avantImport);
        }
        this->ed->FermetureDialogueOuverts();

        // "Mine", where the test could put its files.
        std::error_code pasIci;
        if (!fs::exists(this->dossierPrefs() + "/Quarvin/" + produit_.nom + "/User/preset1000.inf", pasIci)) return;
        chargeMien();
        const auto avantSauve = fichiersUtilisateur();
        for (bool fenetre : {false, true}) {
            SCOPED_TRACE(fenetre ? "the main window's Save" : "the panel's Save");
            if (fenetre) {
                cliqueFenetre(this->ed->numeros().kickSauve);
            } else {
                ouvreInformation();
                cliquePanneau(info, 345 + 5, 180 + 5);
            }
            idle();
            EXPECT_EQ(montre(info), !tient);
            if (!tient) {
                tropLong();
                EXPECT_EQ(fichiersUtilisateur(), avantSauve);
            }
            this->ed->FermetureDialogueOuverts();
        }
        EXPECT_EQ(charge(), "Mine");
    }

    Produit produit_;
};

// A fixture whose preferences folder's path has Longueur bytes (folders of at most 200
// bytes each, made before the effect).
template <class Base, std::size_t Longueur>
class DossierLong : public Base {
protected:
    using Base::Base;
    void SetUp() override {
        dossier_ = quarvin_test::folderOfLength(this->prefs.path(), Longueur);
        Base::SetUp();
    }
    std::string dossierPrefs() const override { return dossier_.empty() ? this->prefs.path() : dossier_; }

private:
    std::string dossier_;
};

// The depth of a preferences folder: `octets` bytes, or, with 0, `plus` bytes more than the
// deepest one in which a user preset's files and their temporary names fit.
struct Profondeur {
    const char* nom;
    std::size_t octets;
    int plus;
};
inline std::string NomProfondeur(const ::testing::TestParamInfo<Profondeur>& p) { return p.param.nom; }

template <class Base>
class DossierProfond : public Base, public ::testing::WithParamInterface<Profondeur> {
protected:
    using Base::Base;
    void SetUp() override {
        const Profondeur p = this->GetParam();
        // The user folder: the preferences folder and "/Quarvin/<product>/User/".
        const std::size_t noms = std::strlen("/Quarvin//User/") + std::strlen(this->produit_.nom);
        longueur_ =
            p.octets
                ? p.octets
                : static_cast<std::size_t>(static_cast<long>(presets_test::DossierPresetLePlusLong() - noms) + p.plus);
        tient_ = longueur_ + noms <= presets_test::DossierPresetLePlusLong();
        dossier_ = quarvin_test::folderOfLength(this->prefs.path(), longueur_);
        ASSERT_EQ(dossier_.size(), longueur_);
        Base::SetUp();
    }
    std::string dossierPrefs() const override { return dossier_.empty() ? this->prefs.path() : dossier_; }
    // Whether a user preset's files fit.
    bool tient() const { return tient_; }

private:
    std::string dossier_;
    std::size_t longueur_ = 0;
    bool tient_ = false;
};

// Ten bytes less deep than the deepest folder that takes a user preset's files (the deepest
// that takes a partial preset's, ten bytes deeper in "Sequencer/"), that one and one byte
// deeper; the deepest where a preset file itself fits (4059) and one byte deeper (4060),
// deeper again, the deepest where the user folder's own path fits (4073) and one byte
// deeper.
inline const Profondeur kProfondeurs[] = {{"TenBytesLess", 0, -10}, {"Deepest", 0, 0},      {"OneByteDeeper", 0, 1},
                                          {"Bytes4059", 4059, 0},   {"Bytes4060", 4060, 0}, {"Bytes4065", 4065, 0},
                                          {"Bytes4070", 4070, 0},   {"Bytes4073", 4073, 0}, {"Bytes4074", 4074, 0}};

}  // namespace essai_menu_banque
