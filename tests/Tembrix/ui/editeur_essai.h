// Tembrix's editor opened on a window of the test's own: its frame shown by the offscreen
// presenter (mouse, clicks and idle driven by the test) and its members within reach.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/PopUp.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/Tembrix/ui/faux_tembrix.h"

namespace essai_editeur {

inline CFramePresenter* presentateurEnMemoire(CFrame& frame, void*) { return new COffscreenPresenter(&frame); }

class EditeurEssai : public tembrix::TembrixEdit {
public:
    using TembrixEdit::TembrixEdit;
    using TembrixEdit::about_;
    using TembrixEdit::AppliqueValeur;
    using TembrixEdit::attenteEffaceBanque_;
    using TembrixEdit::attenteEffacePreset_;
    using TembrixEdit::attenteRenommeGroupe_;
    using TembrixEdit::choixInit_;
    using TembrixEdit::confirmationBanque_;
    using TembrixEdit::confirmationPreset_;
    using TembrixEdit::dialogueOuvert_;
    using TembrixEdit::editNom_;
    using TembrixEdit::editRename_;
    using TembrixEdit::grilleOverview_;
    using TembrixEdit::grillePage_;
    using TembrixEdit::help_;
    using TembrixEdit::information_;
    using TembrixEdit::kPageAdvanced;
    using TembrixEdit::kPageFilter;
    using TembrixEdit::kPageOverview;
    using TembrixEdit::kPagePanLev;
    using TembrixEdit::menuAuteur_;
    using TembrixEdit::menuBanque_;
    using TembrixEdit::menuBanqueInfo_;
    using TembrixEdit::menuMidi_;
    using TembrixEdit::menuOptions_;
    using TembrixEdit::menuPresets_;
    using TembrixEdit::menuSequencer_;
    using TembrixEdit::midi_;
    using TembrixEdit::midiSurDemande_;
    using TembrixEdit::pages_;
    using TembrixEdit::popUpMontre_;
    using TembrixEdit::popUpX_;
    using TembrixEdit::popUpY_;
    using TembrixEdit::rafraichissement_;
    using TembrixEdit::reconstruitBanque_;

    CFrame* cadre() const { return frame; }
    COffscreenPresenter* presentateur() const {
        return frame ? dynamic_cast<COffscreenPresenter*>(frame->getPresenter()) : nullptr;
    }
};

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

// The editor on the stand-in effect, with the presenter in memory.
class FenetreEssai : public ::testing::Test {
protected:
    void SetUp() override {
        CBitmap::setResourceFolder(TEMBRIX_RESOURCES);
        ed = std::make_unique<EditeurEssai>(nullptr, &fx);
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
    FauxTembrix fx;
    std::unique_ptr<EditeurEssai> ed;
};

}  // namespace essai_editeur
