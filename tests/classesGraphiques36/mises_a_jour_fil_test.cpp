// Values and skin changes pushed through the hub from the thread that sets parameters (the
// host's audio thread during automation) while the UI thread draws: the widgets take them
// without a race and show them at the next drawing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"

namespace {

class HubDeuxSkins : public CInterfaceComposantGraphique {
public:
    explicit HubDeuxSkins(CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    ~HubDeuxSkins() override {
        a->forget();
        b->forget();
    }
    CBitmap* a = new CBitmap(20, 40);
    CBitmap* b = new CBitmap(20, 40);
    void CreationTypeSwitch() override { AjouteType(CTypeSwitch(a, b, 2, 0, 0, nullptr, nullptr, nullptr)); }
};

class Ecouteur : public CControlListener {
public:
    void valueChanged(CControl*) override {}
};

TEST(MisesAJourFil, PushesFromAnotherThreadAreDrawnAtTheNextIdle) {
    CFrame* frame = new CFrame(CRect(0, 0, 100, 100), nullptr, nullptr);
    Ecouteur ecouteur;
    {
        HubDeuxSkins hub(frame);
        CControl* sw = hub.InitSwitch(10, 10, 20, 0, 0, 0, &ecouteur, nullptr);
        ASSERT_NE(sw, nullptr);
        COffscreenPresenter presenter(frame);
        presenter.update();

        std::atomic<bool> fini{false};
        std::thread automation([&] {
            for (int i = 0; i < 2000; ++i) {
                hub.MiseAjourComposantGraphique(20, (i % 2) ? 0.75f : 0.25f);
                hub.ChangementTypeComposantGraphique(20, i % 2);
            }
            hub.MiseAjourComposantGraphique(20, 0.75f);
            hub.ChangementTypeComposantGraphique(20, 1);
            fini = true;
        });
        while (!fini) {
            presenter.idle();
            presenter.update();
        }
        automation.join();
        presenter.idle();
        presenter.update();
        EXPECT_EQ(sw->getValue(), 0.75f);
        EXPECT_EQ(dynamic_cast<CReceptionMiseAJourComposant*>(sw)->GetBackground(), hub.b);
    }
    frame->forget();
}

}  // namespace
