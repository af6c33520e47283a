// CLed: the frame it shows for a value (pushed, or the effect's LED state), redraws only
// for a change, its skins, its hit rectangle, and what a click sends to the effect and the
// host. Frames and skins are read back from the picture: each strip's frame k has the red
// 4 k + 3, skin 0 the green 40, skin 1 80, skin 2 120.
#include <gtest/gtest.h>

#include <string>

#include "tests/classesGraphiques36/affichages_essai.h"

namespace {

using namespace affichages;

constexpr int kTag = 50;

class Led : public ::testing::Test {
protected:
    // A LED of 4 frames 20 x 10 at (10, 20) of the frame, built by the hub from descriptor
    // 0 (or 1, inverted), the effect's value of its parameter being `parametre`.
    CLed* construit(int descripteur = 0, float parametre = 0.f) {
        b.effet.reponseFloat = parametre;
        auto* led = dynamic_cast<CLed*>(b.hub->InitLed(10, 20, kTag, descripteur, &b.ecouteur, nullptr));
        b.effet.journal.clear();
        return led;
    }
    CColor pixel() { return b.image().getPixel(20, 25); }
    int frame() { return frameDe(pixel()); }
    int peau() { return pixel().green / kVoirLed - 1; }

    Banc b;
};

TEST_F(Led, TheHubBuildsItFromItsDescriptor) {
    CLed* led = construit();
    ASSERT_NE(led, nullptr);
    EXPECT_TRUE(led->isTypeOf("CLed"));
    EXPECT_TRUE(led->isTypeOf("CVerticalSwitch"));
    EXPECT_EQ(led->getViewSize(), CRect(10, 20, 30, 30));
    EXPECT_EQ(led->getNumSubPixmaps(), 4);
    EXPECT_EQ(led->getHeightOfOneImage(), 10);
    EXPECT_EQ(led->GetBackground(), b.hub->led0);
    EXPECT_EQ(led->GetTagVST(), kTag);
    EXPECT_FALSE(led->getTransparency());  // the hub asks for it; the lamp keeps its look
    led->setTransparency(true);
    EXPECT_FALSE(led->getTransparency());
}

TEST_F(Led, ItShowsTheFrameOfItsValueOrOfTheEffectsLedState) {
    struct Cas {
        const char* nom;
        int descripteur;  // 1: inverted
        int lecture;      // the read-LED flag
        float parametre;  // the effect's value as it is built
        float etat;       // the effect's LED state
        std::vector<float> pousses;
        int frame;
        float valeur;  // the control value once drawn
    };
    const Cas cas[] = {
        {"0 pushed", 0, 0, 0.9f, 0.f, {0.f}, 0, 0.125f},
        {"1 pushed", 0, 0, 0.f, 0.f, {1.f}, 3, 0.875f},
        {"0 pushed, inverted", 1, 0, 0.9f, 0.f, {0.f}, 3, 0.125f},
        {"1 pushed, inverted", 1, 0, 0.f, 0.f, {1.f}, 0, 0.875f},
        {"0.3", 0, 0, 0.f, 0.f, {0.3f}, 1, 0.3f},
        {"0.3 inverted", 1, 0, 0.f, 0.f, {0.3f}, 2, 0.3f},
        {"0.75", 0, 0, 0.f, 0.f, {0.75f}, 3, 0.75f},
        {"the effect's value as built", 0, 0, 0.6f, 0.f, {}, 2, 0.6f},
        {"an outside value as built", 0, 0, 7.f, 0.f, {}, 3, 0.875f},
        {"the state 0 whatever is pushed", 0, 1, 0.9f, 0.f, {1.f}, 0, 0.125f},
        {"the state 0, inverted", 1, 1, 0.9f, 0.f, {1.f}, 3, 0.125f},
        {"the state 1", 0, 1, 0.f, 1.f, {0.f}, 3, 0.875f},
        {"the state 0.6", 0, 1, 0.f, 0.6f, {}, 2, 0.6f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        b.effet.etatLed = c.etat;
        CLed* led = construit(c.descripteur, c.parametre);
        ASSERT_NE(led, nullptr);
        led->setLedParametre(c.lecture);
        for (float v : c.pousses) b.hub->MiseAjourComposantGraphique(kTag, v);
        EXPECT_EQ(frame(), c.frame);
        EXPECT_EQ(led->getValue(), c.valeur);
        EXPECT_EQ(b.appels("GetEtatLed").size(), c.lecture ? 1u : 0u);
        b.frame->removeView(led);
        b.nouveauHub();  // the next LED under the same tag, alone
    }
}

// A value equal to the one it holds changes nothing; the value it holds is the pushed one
// brought within the strip, so a second push of 0 is a change again.
TEST_F(Led, OnlyAChangedValueIsDrawnAgain) {
    CLed* led = construit();
    led->setLedParametre(0);
    b.hub->MiseAjourComposantGraphique(kTag, 0.375f);
    b.image();
    ASSERT_FALSE(led->isDirty());
    b.hub->MiseAjourComposantGraphique(kTag, 0.375f);
    EXPECT_FALSE(led->isDirty());
    b.presenter->idle();
    EXPECT_TRUE(b.presenter->pendingArea().isEmpty());
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    b.image();
    b.hub->MiseAjourComposantGraphique(kTag, 0.f);
    b.presenter->idle();
    EXPECT_FALSE(b.presenter->pendingArea().isEmpty());
    EXPECT_EQ(led->getValue(), 0.125f);
}

TEST_F(Led, SkinsOfTypesZeroToTwoWhenThereIsOne) {
    CLed* led = construit();
    CBitmap* const peaux[] = {b.hub->led0, b.hub->led1, b.hub->led2};
    struct Etape {
        long type;
        bool bitmap2;  // SetBitmap2 first
        int peau;
    };
    const Etape etapes[] = {{1, false, 1}, {2, false, 1}, {3, false, 1}, {-1, false, 1},
                            {0, false, 0}, {2, true, 2},  {1, false, 1}, {2, false, 2}};
    for (const Etape& e : etapes) {
        if (e.bitmap2) led->SetBitmap2(b.hub->led2);
        b.hub->ChangementTypeComposantGraphique(kTag, e.type);
        EXPECT_EQ(peau(), e.peau) << e.type;
        EXPECT_EQ(led->GetBackground(), peaux[e.peau]);
    }
}

// The hit rectangle is the LED's rectangle moved by the bitmap offset (1, 0) the hub gives
// it, edges included; a hidden LED answers none.
TEST_F(Led, ItAnswersHitTestsInItsRectangleMovedByItsOffset) {
    construit();
    struct Cas {
        int x, y, attendu;
    };
    for (const Cas& c : {Cas{11, 20, kTag}, Cas{31, 30, kTag}, Cas{20, 25, kTag}, Cas{10, 25, -1}, Cas{32, 25, -1},
                         Cas{20, 19, -1}, Cas{20, 31, -1}})
        EXPECT_EQ(b.hub->GetIndexVST(c.x, c.y), c.attendu) << c.x << "," << c.y;
    b.hub->AddRemoveComposant(kTag, 0);
    EXPECT_EQ(b.hub->GetIndexVST(20, 25), -1);
    b.hub->AddRemoveComposant(kTag, 1);
    EXPECT_EQ(b.hub->GetIndexVST(20, 25), kTag);
}

// A left press sends 0 to its parameter, inside one edit with the host that the release
// ends; any other press is left to the views under it.
TEST_F(Led, ALeftClickSendsZeroAsAnEditOfItsOwn) {
    CLed* led = construit(0, 0.8f);
    CPoint p(15, 25);
    EXPECT_EQ(led->onMouseDown(p, kRButton), kMouseEventNotHandled);
    EXPECT_EQ(led->onMouseDown(p, kMButton | kShift), kMouseEventNotHandled);
    EXPECT_TRUE(b.effet.journal.empty());
    EXPECT_EQ(b.editeur.debuts, 0);

    b.presenter->mouseDown(CPoint(15, 25), kLButton);
    EXPECT_EQ(b.effet.journal, (std::vector<std::string>{"setParameterAutomated(50,0)"}));
    EXPECT_EQ(b.editeur.debuts, 1);
    EXPECT_TRUE(led->isEditing());
    b.presenter->mouseUp(CPoint(15, 25), kLButton);
    EXPECT_EQ(b.editeur.fins, 1);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.ecouteur.debuts, 1);
    EXPECT_EQ(b.ecouteur.fins, 1);
    EXPECT_TRUE(b.ecouteur.valeurs.empty());  // a click without a drag reports no value
}

// Dragging over it picks among its four frames as a vertical switch of four positions
// would, and reports each to the listener within the edit of the press.
TEST_F(Led, ADragPicksAmongItsFrames) {
    construit();
    b.presenter->mouseDown(CPoint(15, 20), kLButton);
    for (int y = 20; y < 30; ++y) b.presenter->mouseMove(CPoint(15, y), kLButton);
    b.presenter->mouseUp(CPoint(15, 29), kLButton);
    const std::vector<float> attendu = {1.f / 3.f, 2.f / 3.f, 1.f};  // 0 was the value already
    EXPECT_EQ(b.ecouteur.valeurs, attendu);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.editeur.debuts, 1);
}

}  // namespace
