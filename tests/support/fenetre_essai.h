// An editor opened on a window of the test's own, for either product: its frame shown by
// the offscreen presenter (mouse, clicks and idle driven by the test), the members of the
// shared editor base within reach, and a stand-in for each widget of a tag.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/EditTexte.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "platform/gui/option_menu.h"

namespace essai_editeur {

inline CFramePresenter* presentateurEnMemoire(CFrame& frame, void*) { return new COffscreenPresenter(&frame); }

// A product's editor with the shared base's state in view.
template <class Edit>
class EditeurOuvert : public Edit {
public:
    using Edit::about_;
    using Edit::AppliqueValeur;
    using Edit::attenteAuteur_;
    using Edit::attenteBanque_;
    using Edit::attenteEffaceBanque_;
    using Edit::attenteEffacePreset_;
    using Edit::attenteFeeling_;
    using Edit::attenteProjet_;
    using Edit::attenteRenommeGroupe_;
    using Edit::attenteStyle_;
    using Edit::attenteType_;
    using Edit::champNom_;
    using Edit::champNomPreset_;
    using Edit::champRenomme_;
    using Edit::confirmationBanque_;
    using Edit::confirmationPreset_;
    using Edit::dialogueOuvert_;
    using Edit::Edit;
    using Edit::editNom_;
    using Edit::editRename_;
    using Edit::help_;
    using Edit::information_;
    using Edit::menuAuteur_;
    using Edit::menuBanque_;
    using Edit::menuBanqueInfo_;
    using Edit::menuFeeling_;
    using Edit::menuOptions_;
    using Edit::menuPresets_;
    using Edit::menuProjet_;
    using Edit::menuStyle_;
    using Edit::menuType_;
    using Edit::midi_;
    using Edit::midiSurDemande_;
    using Edit::midiX_;
    using Edit::midiY_;
    using Edit::nomEntre_;
    using Edit::notice_;
    using Edit::OuvreDialogue;
    using Edit::popUpMontre_;
    using Edit::popUpX_;
    using Edit::popUpY_;
    using Edit::rafraichissement_;
    using Edit::reconstruitBanque_;
    using Edit::reconstruitPresets_;
    using Edit::texteConfirmationBanque_;
    using Edit::texteConfirmationPreset_;
    using Edit::texteInformation_;
    using Edit::texteNom_;
    using Edit::texteNotice_;
    using Edit::texteNoticePourquoi_;
    using Edit::texteRenomme_;

    // The shared panels by the names the layout tests give them (null for another name).
    CViewContainer* panneauCommun(const std::string& nom) const {
        const std::pair<const char*, CViewContainer*> panneaux[] = {
            {"information", this->information_.conteneur},
            {"about", this->about_.conteneur},
            {"help", this->help_.conteneur},
            {"nom", this->editNom_.conteneur},
            {"rename", this->editRename_.conteneur},
            {"effacePreset", this->confirmationPreset_.conteneur},
            {"effaceBanque", this->confirmationBanque_.conteneur},
            {"midi", this->midi_.conteneur},
            {"notice", this->notice_.conteneur},
        };
        for (const auto& [n, c] : panneaux)
            if (nom == n) return c;
        return nullptr;
    }

    CFrame* cadre() const { return this->frame; }
    COffscreenPresenter* presentateur() const {
        return this->frame ? dynamic_cast<COffscreenPresenter*>(this->frame->getPresenter()) : nullptr;
    }
};

// A menu's entry titles, and the entries that carry a check mark.
inline std::vector<std::string> Titres(const COptionMenu* menu) {
    std::vector<std::string> t;
    for (long i = 0; menu && i < menu->getNbEntries(); ++i) t.emplace_back(menu->getEntry(i)->getTitle());
    return t;
}

inline std::vector<long> Marques(const COptionMenu* menu) {
    std::vector<long> m;
    for (long i = 0; menu && i < menu->getNbEntries(); ++i)
        if (menu->isCheckEntry(i)) m.push_back(i);
    return m;
}

// A widget's stand-in in the hub: what it was sent, and the index it answers over its zone.
class Recepteur : public CReceptionMiseAJourComposant {
public:
    Recepteur(int index, CRect zone) : index_(index), zone_(zone) {}
    std::vector<float> valeurs;
    std::vector<std::pair<float, float>> sousMenus;
    std::vector<long> types;
    void MiseAJourComposant(int, float value) override { valeurs.push_back(value); }
    void MiseAJourMenuSousMenu(int, float entry, float subEntry) override { sousMenus.emplace_back(entry, subEntry); }
    void ChangementTypeComposant(int, long type) override { types.push_back(type); }
    int GetIndexVST(int x, int y) override { return CPoint(x, y).isInside(zone_) ? index_ : -1; }

private:
    int index_;
    CRect zone_;
};

// The editor on a stand-in effect, with the presenter in memory and the product's bitmaps.
template <class Editeur, class Faux>
class FenetreEssaiDe : public ::testing::Test {
protected:
    explicit FenetreEssaiDe(const char* ressources) : ressources_(ressources) {}
    void SetUp() override {
        CBitmap::setResourceFolder(ressources_);
        ed = std::make_unique<Editeur>(nullptr, &fx);
        CFrame::setPresenterFactory(presentateurEnMemoire);
    }
    void TearDown() override { ed.reset(); }
    // Opens the window and serves its first idle call (menus built, refresh asked).
    void ouvre() {
        ASSERT_TRUE(ed->open(reinterpret_cast<void*>(1)));
        ed->idle();
    }
    // A control of the window with `tag` and `value`, as its change reaches the editor.
    void change(int tag, float value) {
        CControl control(CRect(0, 0, 1, 1), ed.get(), tag);
        control.setValue(value);
        ed->valueChanged(&control);
    }
    // With the pointer moved to `ou`, over the control of host parameter `index`: five idle
    // calls show no pop-up (the first takes away one shown for another control), the sixth
    // shows it with that index.
    void survolJusquAuPopUp(CPoint ou, int index) {
        COffscreenPresenter* pr = ed->presentateur();
        ASSERT_NE(pr, nullptr);
        pr->mouseMove(ou);
        for (int i = 1; i <= 5; ++i) {
            ed->idle();
            EXPECT_FALSE(ed->popUpMontre_) << i;
            if (ed->popUp()) {
                EXPECT_FALSE(ed->cadre()->isChild(ed->popUp())) << i;
            }
        }
        ed->idle();
        EXPECT_TRUE(ed->popUpMontre_);
        ASSERT_NE(ed->popUp(), nullptr);
        EXPECT_TRUE(ed->cadre()->isChild(ed->popUp()));
        EXPECT_EQ(ed->popUp()->index(), index);
        EXPECT_EQ(ed->indexSurvole(), index);
    }
    // The window open: its adapter and hub linked both ways, its frame the size of the
    // editor's rectangle `taille`.
    void verifieOuverte(const vst2::ERect& taille) {
        EXPECT_TRUE(ed->fenetreOuverte());
        ASSERT_NE(ed->adaptateur(), nullptr);
        ASSERT_NE(ed->hub(), nullptr);
        EXPECT_EQ(ed->adaptateur()->getInterfaceComposantGraphique(), ed->hub());
        EXPECT_EQ(ed->hub()->getInterfaceEffetVst(), ed->adaptateur());
        ASSERT_NE(ed->cadre(), nullptr);
        EXPECT_EQ(ed->hub()->getFrame(), ed->cadre());
        EXPECT_EQ(ed->cadre()->getViewSize(), CRect(0, 0, taille.right, taille.bottom));
    }
    // Closed: no frame, adapter or hub; nothing answers a hit test.
    void verifieFermee() {
        EXPECT_FALSE(ed->fenetreOuverte());
        EXPECT_EQ(ed->hub(), nullptr);
        EXPECT_EQ(ed->adaptateur(), nullptr);
        EXPECT_EQ(ed->cadre(), nullptr);
        EXPECT_EQ(ed->GetIndexVST(10, 10), -1);
    }
    // A window opened anew, then 100 rebuilds asked by `demande` (given the round), each
    // served by an idle call: the frame's views and the hub's receivers are as they were, and
    // the bank menu holds `sousMenus` submenus, all on the frame.
    template <class Demande>
    void reconstructionsSansReste(std::size_t sousMenus, Demande demande) {
        ouvre();
        ed->idle();
        const long vues = ed->cadre()->getNbViews();
        const int recepteurs = ed->hub()->NombreRecepteurs();
        for (int fois = 0; fois < 100; ++fois) {
            demande(fois);
            ed->idle();
        }
        EXPECT_EQ(ed->cadre()->getNbViews(), vues);
        EXPECT_EQ(ed->hub()->NombreRecepteurs(), recepteurs);
        ASSERT_EQ(ed->sousMenusBanque().size(), sousMenus);
        for (CChoix* sousMenu : ed->sousMenusBanque()) EXPECT_TRUE(ed->cadre()->isChild(sousMenu));
    }
    Faux fx;
    std::unique_ptr<Editeur> ed;

private:
    const char* ressources_;
};

}  // namespace essai_editeur
