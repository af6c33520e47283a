// Tembrix's editor window while the host automates parameters and renders on threads of
// its own: the window opens, idles and closes again and again, and what the other threads
// change reaches the widgets only at the window's idle calls (run under ThreadSanitizer,
// label threads, this shows that no widget and no hub is touched off the window's thread).
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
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

class FenetreThreads : public EditeurChezHote<tembrix::CTembrix, tembrix::TembrixEdit> {
protected:
    FenetreThreads() : EditeurChezHote(TEMBRIX_RESOURCES) {}
};

TEST_F(FenetreThreads, AutomationAndRenderWhileTheWindowOpensIdlesAndCloses) {
    EXPECT_NE(e->flags & effFlagsHasEditor, 0);
    RenduEnFond rendu(e);
    // The host's automation, on a thread of its own: host parameters, and the page, an
    // option and a routing word, which the effect refreshes on the calling thread.
    AutomationEnFond automation([this](float v) {
        for (int index : {1, 5, 12, 30, 67, 94, 60, 95, 381, 98}) e->setParameter(e, index, v);
    });
    OuvreIdleFerme(e, ed);
    automation.arrete();
    rendu.arrete();
    EXPECT_TRUE(rendu.finis());
}

// A refresh made on another thread waits for the window's next idle call.
TEST_F(FenetreThreads, ARefreshFromAnotherThreadWaitsForTheIdleCall) {
    ASSERT_EQ(call(effEditOpen, reinterpret_cast<void*>(1)), 1);
    call(effEditIdle);
    struct Recepteur : CReceptionMiseAJourComposant {
        std::vector<float> valeurs;
        void MiseAJourComposant(int, float v) override { valeurs.push_back(v); }
    } recepteur;
    ed->hub()->addParameterListener(40, &recepteur);
    std::thread([this] { ed->MiseAjourComposantGraphique(40, 0.25f); }).join();
    EXPECT_TRUE(recepteur.valeurs.empty());
    call(effEditIdle);
    ASSERT_FALSE(recepteur.valeurs.empty());
    EXPECT_EQ(recepteur.valeurs.front(), 0.25f);
    ed->hub()->removeParameterListener(40, &recepteur);
    call(effEditClose);
}

// The effect ignores indices that are no parameters (the bank menu's group tags among them).
TEST_F(FenetreThreads, IndicesOutsideTheParametersAreIgnored) {
    for (int index : {-1, 578, 615, 1229, 100000}) {
        e->setParameter(e, index, 0.75f);
        EXPECT_EQ(e->getParameter(e, index), 0.0f) << index;
        fx->setParameterAutomated(index, 0.75f);
        EXPECT_EQ(fx->getParameter(index), 0.0f) << index;
    }
    e->setParameter(e, 30, 0.5f);
    EXPECT_EQ(e->getParameter(e, 30), 0.5f);
}

}  // namespace

namespace {

// A drag up on the mix knob of the real window raises the host parameter it shows.
TEST_F(FenetreThreads, ADragOnTheMixKnobMovesItsParameter) {
    ASSERT_EQ(call(effEditOpen, reinterpret_cast<void*>(1)), 1);
    for (int i = 0; i < 3; ++i) call(effEditIdle);
    auto* pr = dynamic_cast<COffscreenPresenter*>(ed->getFrame()->getPresenter());
    ASSERT_NE(pr, nullptr);
    e->setParameter(e, 2, 0.5f);
    for (int i = 0; i < 3; ++i) call(effEditIdle);
    pr->drag(CPoint(62, 366), CPoint(62, 306));
    for (int i = 0; i < 3; ++i) call(effEditIdle);
    EXPECT_GT(e->getParameter(e, 2), 0.55f);
    call(effEditClose);
}

}  // namespace
