// Dovrena's editor window while the host automates parameters and renders on threads of its
// own: the window opens, idles and closes again and again, and what the other threads
// change (values, the page, the grid's measure, zoom and play position) reaches the widgets
// only at the window's idle calls (run under ThreadSanitizer, label threads, this shows
// that no widget and no hub is touched off the window's thread).
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Dovrena/ui/DovrenaEdit.h"
#include "Dovrena/ui/DovrenaInterfaceGUI.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/support/editeur_sur_effet.h"
#include "tests/support/hote_en_fond.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

// The editor with its grid and pages within reach.
class Editeur : public dovrena::DovrenaEdit {
public:
    using DovrenaEdit::DovrenaEdit;
    using DovrenaEdit::grille_;
    using DovrenaEdit::kPageGrid;
    using DovrenaEdit::kPageTime;
    using DovrenaEdit::pages_;
    bool montree(int page) const { return pages_[page].montre != 0; }
};

class FenetreThreadsDovrena : public EditeurChezHote<dovrena::CDovrena, Editeur> {
protected:
    FenetreThreadsDovrena() : EditeurChezHote(DOVRENA_RESOURCES) {}
};

TEST_F(FenetreThreadsDovrena, AutomationAndRenderWhileTheWindowOpensIdlesAndCloses) {
    EXPECT_NE(e->flags & effFlagsHasEditor, 0);
    RenduEnFond rendu(e);
    // The host's automation, on a thread of its own: host parameters; and the effect's own
    // writes off the window's thread: the page, the measure, the grid's zoom, a destination
    // menu, a locator, the envelope mute; and the grid's play position.
    AutomationEnFond automation([this](float v) {
        for (int index : {1, 4, 21, 29, 41, 49}) e->setParameter(e, index, v);
        for (int index : {50, 62, 279, 280, 58, 70, 385}) fx->setParameter(index, v);
        ed->MiseAJourTempsGrid(v, 1.0f - v);
    });
    OuvreIdleFerme(e, ed);
    automation.arrete();
    rendu.arrete();
    EXPECT_TRUE(rendu.finis());
}

// What another thread asks of the window waits for its next idle call: a value, the page,
// the grid's measure, zoom and play position.
TEST_F(FenetreThreadsDovrena, RefreshesFromAnotherThreadWaitForTheIdleCall) {
    fx->setParameter(50, 0.0f);
    ASSERT_EQ(call(effEditOpen, reinterpret_cast<void*>(1)), 1);
    call(effEditIdle);
    ASSERT_TRUE(ed->montree(Editeur::kPageGrid));
    struct Recepteur : CReceptionMiseAJourComposant {
        std::vector<float> valeurs;
        void MiseAJourComposant(int, float v) override { valeurs.push_back(v); }
    } recepteur;
    ed->hub()->addParameterListener(40, &recepteur);
    CAffichageGrid* g = ed->grille_;
    ASSERT_NE(g, nullptr);
    const int position = g->positionTrace();
    std::thread([this] {
        ed->MiseAjourComposantGraphique(40, 0.25f);
        ed->MiseAJourSettings(1.0f);
        ed->MiseAJourGrid(3, 4, 3.5, 1);
        ed->ZoomGrid(4.0f, 1.0f);
        ed->MiseAJourTempsGrid(0.5f, 0.75f);
    }).join();
    EXPECT_TRUE(recepteur.valeurs.empty());
    EXPECT_TRUE(ed->montree(Editeur::kPageGrid));
    EXPECT_FALSE(ed->montree(Editeur::kPageTime));
    EXPECT_EQ(g->mesures(), 1);
    EXPECT_EQ(g->zoom(), 1.0f);
    EXPECT_EQ(g->positionTrace(), position);
    call(effEditIdle);
    ASSERT_FALSE(recepteur.valeurs.empty());
    EXPECT_EQ(recepteur.valeurs.front(), 0.25f);
    EXPECT_FALSE(ed->montree(Editeur::kPageGrid));
    EXPECT_TRUE(ed->montree(Editeur::kPageTime));
    EXPECT_EQ(g->mesures(), 3);
    EXPECT_EQ(g->tempsParMesure(), 3.5);
    EXPECT_EQ(g->zoom(), 4.0f);
    EXPECT_NE(g->positionTrace(), position);
    ed->hub()->removeParameterListener(40, &recepteur);
    call(effEditClose);
}

}  // namespace
