// Keys lit through the hub from another thread (an effect that lights what it plays, from
// the thread it plays on) while the UI thread draws and plays the keyboard: the states are
// taken without a race and the last ones are drawn at the next idle.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "classesGraphiques36/elements/ClavierCommun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/classesGraphiques36/claviers_essai.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace {

class Ecouteur : public CControlListener {
public:
    void valueChanged(CControl*) override {}
};

// The colour drawn at a point of the image.
bool proche(const CColor& a, const double (&c)[3]) {
    auto ecart = [](int v, double f) { return std::abs(v - static_cast<int>(f * 255.0 + 0.5)); };
    return ecart(a.red, c[0]) < 8 && ecart(a.green, c[1]) < 8 && ecart(a.blue, c[2]) < 8;
}

TEST(ClaviersFil, KeysLitFromAnotherThreadAreDrawnAtTheNextIdle) {
    claviers::Images images;
    Ecouteur ecouteur;
    EffetEnregistreur effet;
    CInterfaceEffetVst facade(&effet);
    CFrame* frame = new CFrame(CRect(0, 0, 400, 220), nullptr, nullptr);
    {
        COffscreenPresenter presenter(frame);
        claviers::Hub hub(frame, images);
        hub.setInterfaceEffetVst(&facade);
        auto* ancien = dynamic_cast<CClavierCommun*>(hub.InitClavier(0, 0, 5, 0, &ecouteur, nullptr));
        auto* nouveau = dynamic_cast<CClavierCommun*>(hub.InitClavierNouveau(200, 0, 5, 0, &ecouteur, nullptr));
        ASSERT_NE(ancien, nullptr);
        ASSERT_NE(nouveau, nullptr);
        presenter.update();

        std::atomic<bool> fini{false};
        std::thread effetJoue([&] {
            for (int i = 0; i < 3000; ++i) {
                hub.MiseAJourClavier(5, 48 + i % 13, i % 3 != 0);
                if (i % 97 == 0) hub.MiseAJourClavier(5, -1, 0);
                hub.MiseAjourComposantGraphique(5, 0.5f);
            }
            hub.MiseAJourClavier(5, -1, 0);
            hub.MiseAJourClavier(5, 50, 1);  // D
            fini = true;
        });
        while (!fini) {
            presenter.mouseDown(CPoint(15, 70), kLButton);
            presenter.mouseMove(CPoint(40, 70), kLButton);
            presenter.mouseUp(CPoint(40, 70), kLButton);
            presenter.idle();
            presenter.update();
        }
        effetJoue.join();
        presenter.idle();
        presenter.update();
        for (CClavierCommun* k : {ancien, nouveau}) {
            for (int t = 0; t < k->nombreTouches(); ++t) EXPECT_EQ(k->etat(t), t == 2 ? 1 : 0) << t;
            EXPECT_FALSE(k->isDirty());
        }
        // D lit, C and E unlit, on both.
        for (long x0 : {0L, 200L}) {
            EXPECT_TRUE(proche(presenter.image().getPixel(x0 + 40, 70), claviers::kOrange)) << x0;
            EXPECT_TRUE(proche(presenter.image().getPixel(x0 + 20, 70), claviers::kBlanc)) << x0;
            EXPECT_TRUE(proche(presenter.image().getPixel(x0 + 60, 70), claviers::kBlanc)) << x0;
        }
    }
    frame->forget();
}

}  // namespace
