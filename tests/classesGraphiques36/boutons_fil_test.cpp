// The knobs take values (and the rotary knob skins) pushed from the thread that sets
// parameters while the UI thread draws them; the last push is what shows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classesGraphiques36/elements/BoutonRotatif.h"
#include "classesGraphiques36/elements/BoutonRotatifDouble.h"
#include "tests/classesGraphiques36/boutons_essai.h"

namespace {

// A hub that owns four grey strips and gives the knob type two 5-frame skins and the dual knob
// type an 8-frame ring with a 5-frame disc; its destructor releases all four strips.
class Hub : public CInterfaceComposantGraphique {
public:
    explicit Hub(CFrame* f) : CInterfaceComposantGraphique(f) {}
    ~Hub() override {
        for (CBitmap* b : {strip, alt, ring, disc}) b->forget();
    }
    CBitmap* strip = boutons::bande(40, 40, 5);
    CBitmap* alt = boutons::bande(40, 40, 5);
    CBitmap* ring = boutons::bande(60, 60, 8);
    CBitmap* disc = boutons::bande(20, 20, 5);
    void CreationTypeBoutonRotatif() override {
        AjouteType(CTypeBoutonRotatif(strip, alt, 5, true, -1, -1, -1, -1, 20.0f));
    }
    void CreationTypeBoutonRotatifDouble() override {
        AjouteType(CTypeBoutonRotatifDouble(ring, disc, 8, 5, false, -1, -1, 10, -1, -1, 0, 0, 20.0f));
    }
};

TEST(BoutonsFil, PushesFromAnotherThreadAreDrawnAtTheNextIdle) {
    CFrame* frame = new CFrame(CRect(0, 0, 200, 100), nullptr, nullptr);
    {
        boutons::Effet effet;
        CInterfaceEffetVst facade(&effet);
        Hub hub(frame);
        hub.setInterfaceEffetVst(&facade);
        auto* knob = dynamic_cast<CBoutonRotatif*>(hub.InitBoutonRotatif(10, 10, 20, 0, 0, 0, nullptr, nullptr));
        auto* dual = dynamic_cast<CBoutonRotatifDouble*>(
            hub.InitBoutonRotatifDouble(100, 10, 21, 22, 0, 0, 0, nullptr, nullptr));
        ASSERT_TRUE(knob && dual);
        COffscreenPresenter presenter(frame);
        presenter.update();

        std::atomic<bool> fini{false};
        // Races the UI loop below: 2000 rounds push 0.25 and 0.75 in turn to tags 20, 21 and 22
        // and flip knob 20's skin between 0 and 1, then one last push of 1.0 with skin 1.
        std::thread automation([&] {
            for (int i = 0; i < 2000; ++i) {
                const float v = (i % 2) ? 0.75f : 0.25f;
                for (int tag : {20, 21, 22}) hub.MiseAjourComposantGraphique(tag, v);
                hub.ChangementTypeComposantGraphique(20, i % 2);
            }
            for (int tag : {20, 21, 22}) hub.MiseAjourComposantGraphique(tag, 1.f);
            hub.ChangementTypeComposantGraphique(20, 1);
            fini = true;
        });
        // Idles and redraws for as long as the pushes run, so reads and writes overlap.
        while (!fini) {
            presenter.idle();
            presenter.update();
        }
        automation.join();
        // The last push may land after the loop's final idle, so one more idle and update takes
        // it.
        presenter.idle();
        presenter.update();
        EXPECT_EQ(knob->getValue(), 1.f);
        EXPECT_EQ(knob->GetBackground(), hub.alt);
        // A value of 1.0 picks the last frame: index 7 of the ring's 8, index 4 of the disc's 5.
        EXPECT_EQ(dual->frameAnneau(), 7);
        EXPECT_EQ(dual->frameDisque(), 4);
        // Drawn: the knob's last frame (grey 180).
        EXPECT_NEAR(presenter.image().getPixel(30, 30).red, 180, 1);
    }
    // The block has closed by now, so the presenter, hub and effect are gone before the frame is
    // released.
    frame->forget();
}

}  // namespace
