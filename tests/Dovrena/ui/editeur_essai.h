// Dovrena's editor opened on a window of the test's own (the shared fixture), with its
// pages and its mask grid within reach.
#pragma once

#include <string>

#include "Dovrena/ui/DovrenaEdit.h"
#include "Dovrena/ui/DovrenaInterface.h"
#include "Dovrena/ui/DovrenaInterfaceGUI.h"
#include "tests/Dovrena/ui/faux_dovrena.h"
#include "platform/vst2/test_hooks.h"
#include "tests/support/fenetre_essai.h"

namespace essai_dovrena {

class EditeurEssai : public essai_editeur::EditeurOuvert<dovrena::DovrenaEdit> {
public:
    using EditeurOuvert::EditeurOuvert;
    using DovrenaEdit::grille_;
    using DovrenaEdit::kPageEnv;
    using DovrenaEdit::kPageGrid;
    using DovrenaEdit::kPageLFO;
    using DovrenaEdit::kPageTime;
    using DovrenaEdit::pages_;

    // The file selector's answer, as a host's test hook gives it: empty, cancelled.
    std::string reponseFichier;
    bool testHook(vst2::TestHook hook, std::string& value) const override {
        if (hook != vst2::TestHook::fileSelectorAnswer) return false;
        value = reponseFichier;
        return true;
    }

    // Which of the Grid, LFO and Time pages are children of the frame, as three digits in
    // that order ("100": the Grid page alone); the Env page's shown flag as a fourth.
    std::string pagesMontrees() const {
        std::string s;
        for (int p : {kPageGrid, kPageLFO, kPageTime, kPageEnv}) {
            const bool enfant = cadre() && pages_[p].conteneur && cadre()->isChild(pages_[p].conteneur);
            EXPECT_EQ(enfant, pages_[p].montre != 0) << "page " << p << ": shown flag and frame differ";
            s += enfant ? '1' : '0';
        }
        return s;
    }
};

class FenetreDovrena : public essai_editeur::FenetreEssaiDe<EditeurEssai, FauxDovrena> {
protected:
    FenetreDovrena() : FenetreEssaiDe(DOVRENA_RESOURCES) {}
};

}  // namespace essai_dovrena
