// The displays take the values pushed from the thread that sets parameters (the host's
// audio thread during automation) while the UI thread draws them: without a race, showing
// the last push at the next idle, and calling the effect only from the UI thread (the
// matrix reads the effect's array there, at its next drawing, not on the pushing thread).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/classesGraphiques36/affichages_essai.h"

namespace {

using namespace affichages;

// Counts the calls the effect gets off the thread that built it.
class EffetFil : public Effet {
public:
    std::thread::id ui = std::this_thread::get_id();
    std::atomic<int> horsUi{0};
    void GetMatriceFloat(int index, float* values, int size) override {
        if (std::this_thread::get_id() != ui) ++horsUi;
        Effet::GetMatriceFloat(index, values, size);
    }
    float GetEtatLed(int index) override {
        if (std::this_thread::get_id() != ui) ++horsUi;
        return Effet::GetEtatLed(index);
    }
};

TEST(AffichagesFil, PushesFromAnotherThreadAreDrawnAtTheNextIdle) {
    EffetFil effet;
    CInterfaceEffetVst facade(&effet);
    Banc b;
    b.hub->setInterfaceEffetVst(&facade);
    effet.cellules.assign(12, 0.f);
    Hub& h = *b.hub;
    auto* vu = dynamic_cast<CVuMetre*>(h.InitVuMetre(10, 10, 1, 0, &b.ecouteur, nullptr));
    auto* aiguille = dynamic_cast<CVuMetreAiguille*>(h.InitVuMetreAiguille(50, 10, 2, 0, &b.ecouteur, nullptr));
    auto* multi = dynamic_cast<CVuMetreMulti*>(h.InitVuMetreMulti(100, 10, 3, 0, &b.ecouteur, nullptr));
    auto* led = dynamic_cast<CLed*>(h.InitLed(150, 10, 4, 0, &b.ecouteur, nullptr));
    auto* matrice = dynamic_cast<CMatriceSwitch*>(h.InitMatriceSwitch(200, 10, 5, 0, &b.ecouteur, nullptr));
    ASSERT_TRUE(vu && aiguille && multi && led && matrice);
    led->setLedParametre(0);
    b.image();

    // The array the effect will give once the pushes begin.
    const std::vector<float> fin = {1.f, 0.f, -0.5f, 0.f, 0.f, 0.25f, 0.f, 0.f, 0.f, 0.f, 0.f, -1.f};
    effet.cellules = fin;
    std::atomic<bool> fini{false};
    std::thread automation([&] {
        for (int i = 0; i < 2000; ++i) {
            const bool impair = i % 2;
            h.MiseAjourComposantGraphique(1, impair ? 0.f : 0.5f);
            h.MiseAjourComposantGraphique(2, impair ? 2.f : 0.1f);
            h.MiseAjourComposantGraphique(3, 0.f);
            h.MiseAjourComposantGraphique(4, impair ? 0.f : 1.f);
            h.ChangementTypeComposantGraphique(4, i % 3);
            h.MiseAjourComposantGraphique(5, 0.f);
        }
        h.MiseAjourComposantGraphique(1, 0.5f);
        h.MiseAjourComposantGraphique(2, 1.f);
        h.MiseAjourComposantGraphique(4, 1.f);
        h.ChangementTypeComposantGraphique(4, 1);
        h.MiseAjourComposantGraphique(5, 0.f);
        fini = true;
    });
    while (!fini) b.image();
    automation.join();
    b.image();

    EXPECT_EQ(effet.horsUi.load(), 0);
    EXPECT_EQ(vu->valeurAffichee(), 0.5f);
    EXPECT_EQ(aiguille->frame(), 42);
    EXPECT_EQ(frameDe(b.image().getPixel(70, 25)), 42);
    EXPECT_EQ(led->getValue(), 0.875f);
    EXPECT_EQ(led->GetBackground(), h.led1);
    EXPECT_EQ(b.pixel(160, 15), (Teinte{4 * 3 + 3, 2 * kVoirLed, 60}));  // frame 3 of skin 1
    EXPECT_EQ(matrice->valeurs(), fin);
}

}  // namespace
