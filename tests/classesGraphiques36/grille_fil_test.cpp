// The mask grid told of new values from the thread that sets parameters (the host's audio
// thread during automation) while the UI thread hovers, drags and draws: the update only
// marks the grid, the layout is read on the UI thread, and the last values show.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/classesGraphiques36/grille_essai.h"

namespace {

using namespace grille;

TEST(GrilleFil, UpdatesFromAnotherThreadAreReadOnTheUiThread) {
    Scene s;
    s.locator(0, 0.25f, 0.5f);
    s.locator(1, 0.6f, 0.8f);
    std::atomic<bool> fini{false};
    std::thread automation([&] {
        for (int i = 0; i < 20000; ++i) s.hub->MiseAjourComposantGraphique(kTag, static_cast<float>(i % 2));
        fini = true;
    });
    int tour = 0;
    while (!fini || tour < 50) {
        const int x = 100 + (tour * 7) % 300;
        s.move(x, 40, 0);
        if (tour % 5 == 0) {
            s.down(x, 63);
            s.move(x + 13, 50);
            s.up(x + 13, 50);
        }
        s.banc.presenter->idle();
        s.banc.presenter->update();
        ++tour;
    }
    automation.join();
    s.banc.presenter->idle();
    s.banc.presenter->update();
    EXPECT_TRUE(s.banc.editeur.equilibre());
    // The layout is the effect's last word for every locator.
    for (int i = 0; i < 16; ++i) {
        const bool on = s.effet.getParameter(kOn + i) > 0.5f;
        ASSERT_EQ(s.grid->estActif(i), on) << i;
        if (!on) continue;
        EXPECT_EQ(s.grid->rectIn(i).left, static_cast<int>(480.f * s.effet.getParameter(kIn + i) + 0.5f)) << i;
        EXPECT_EQ(s.grid->rectOut(i).right, static_cast<int>(480.f * s.effet.getParameter(kOut + i) + 0.5f)) << i;
    }
}

}  // namespace
