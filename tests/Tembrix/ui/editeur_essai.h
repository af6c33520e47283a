// Tembrix's editor opened on a window of the test's own (the shared fixture), with its own
// pages, grids and menus within reach.
#pragma once

#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixInterface.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "tests/Tembrix/ui/faux_tembrix.h"
#include "tests/support/fenetre_essai.h"

namespace essai_editeur {

class EditeurEssai : public EditeurOuvert<tembrix::TembrixEdit> {
public:
    using EditeurOuvert::EditeurOuvert;
    using TembrixEdit::choixInit_;
    using TembrixEdit::grilleOverview_;
    using TembrixEdit::grillePage_;
    using TembrixEdit::kPageAdvanced;
    using TembrixEdit::kPageFilter;
    using TembrixEdit::kPageOverview;
    using TembrixEdit::kPagePanLev;
    using TembrixEdit::menuMidi_;
    using TembrixEdit::menuSequencer_;
    using TembrixEdit::pages_;
    using TembrixEdit::texteChoixInit_;
};

class FenetreEssai : public FenetreEssaiDe<EditeurEssai, FauxTembrix> {
protected:
    FenetreEssai() : FenetreEssaiDe(TEMBRIX_RESOURCES) {}
};

}  // namespace essai_editeur
