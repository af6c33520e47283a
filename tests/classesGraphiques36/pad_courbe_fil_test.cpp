// Values and skins pushed through the hub to the 2D pad and the curve display from the
// thread that sets parameters, while the UI thread draws them: they only mark the widgets,
// and the last push is drawn at the next idle.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/classesGraphiques36/pad_courbe_essai.h"

namespace {

using namespace padcourbe;

TEST_F(Scene, PushesFromAnotherThreadOnlyMarkThePadAndTheCurveDisplay) {
    auto* pad = dynamic_cast<CComposant2D*>(hub->InitComposant2D(10, 10, 7, 0, &journal, nullptr));
    auto* courbe = dynamic_cast<CAffichageCourbe*>(hub->InitAffichageCourbe(10, 150, 80, 0, &journal, nullptr));
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(courbe, nullptr);
    pad->AddElement(hub->rouge, hub->rouge, 1, 2, -1, 1, 0, 1, 0);
    effet.valeurs[1] = effet.valeurs[2] = 0.5f;
    courbe->setImageBouton(1, hub->courbe2);
    std::vector<float> v(16, 0.5f);
    courbe->MiseAJourCourbe(0, v.data(), 16);
    image();

    std::atomic<bool> fini{false};
    std::thread automation([&] {
        for (int i = 0; i < 2000; ++i) {
            hub->MiseAjourComposantGraphique(7, static_cast<float>(i % 7) / 7.f);
            hub->MiseAjourComposantGraphique(80, 0.5f);
            hub->ChangementTypeComposantGraphique(80, i % 2);
        }
        hub->ChangementTypeComposantGraphique(80, 1);
        fini = true;
    });
    while (!fini) image();
    automation.join();
    image();
    EXPECT_EQ(courbe->getBackground(), hub->courbe2);
    EXPECT_FALSE(pad->isDirty());
    EXPECT_FALSE(courbe->isDirty());
}

}  // namespace
