// The fader, driven through the offscreen presenter: a press on the handle only, the drag
// rescaled from the press point, the default gestures, the wheel, the handle skins and the
// travel they give, and its edits with the host.
#include <gtest/gtest.h>

#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "tests/classesGraphiques36/banc_widgets.h"

namespace {

constexpr int kTag = 12;

class Fader : public ::testing::Test {
protected:
    ~Fader() override {
        for (CBitmap* x : {piste, poignee, poignee2, pisteH, poigneeH}) x->forget();
    }
    // Vertical: a track 20 x 120 at (50, 20), a handle 20 x 10, centre from 10 to 110:
    // travel 100, fine factor 20.
    CBoutonLineaire* vertical(float value, float fine = 20.f) {
        b.effet.reponseFloat = value;
        const CRect r(50, 20, 70, 140);
        auto* w = new CBoutonLineaire(r, &b.ecouteur, kTag, 10, 110, poignee, piste, CPoint(0, 0), &b.facade,
                                      b.frame, fine, r, 0);
        b.frame->addView(w);
        b.oublie();
        return w;
    }

    banc::Banc b;
    CBitmap* piste = banc::bande(20, 120, 1);
    CBitmap* poignee = banc::bande(20, 10, 1, 100);
    CBitmap* poignee2 = banc::bande(20, 20, 1, 60);
    CBitmap* pisteH = banc::bande(200, 16, 1);
    CBitmap* poigneeH = banc::bande(12, 16, 1, 100);
};

TEST_F(Fader, TheHandleSitsWhereItsValueSays) {
    CBoutonLineaire* w = vertical(0.2f);
    EXPECT_EQ(w->rectangleBouton(), CRect(50, 105, 70, 115));  // 20 + 80 + 10 - 5
    w->MiseAJourComposant(kTag, 1.f);
    EXPECT_EQ(w->rectangleBouton(), CRect(50, 25, 70, 35));
    w->MiseAJourComposant(kTag, 7.f);  // clamped
    EXPECT_FLOAT_EQ(w->getValue(), 1.f);

    // Horizontal, value 1, a handle 12 wide, minimum 10, travel 80, offset x 3:
    // the handle's left edge at view left + offset x + 84.
    b.effet.reponseFloat = 1.f;
    const CRect r(100, 200, 300, 216);
    CBoutonLineaire h(r, &b.ecouteur, kTag, 10, 90, poigneeH, pisteH, CPoint(3, 0), &b.facade, nullptr, 20.f, r, 1);
    EXPECT_EQ(h.rectangleBouton().left, 100 + 3 + 84);
    EXPECT_EQ(h.rectangleBouton().top, 200);
}

TEST_F(Fader, ADragOfTheHandleFollowsThePointerFromThePressPoint) {
    struct Cas {
        long boutons;
        int versY;
        float attendu;
    };
    const Cas cas[] = {
        {kLButton, 60, 0.7f},              // 50 pixels up over a travel of 100
        {kLButton | kShift, 60, 0.225f},   // fine: 20 times finer
        {kRButton, 60, 0.225f},            // the right button is fine too
        {kLButton, 200, 0.f},              // clamped
        {kLButton, -100, 1.f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.boutons << " to y " << c.versY);
        CBoutonLineaire* w = vertical(0.2f);
        b.presenter->mouseDown(CPoint(60, 110), c.boutons);
        b.presenter->mouseMove(CPoint(60, c.versY), c.boutons);
        EXPECT_FLOAT_EQ(w->getValue(), c.attendu);
        b.presenter->mouseUp(CPoint(60, c.versY), c.boutons);
        EXPECT_FLOAT_EQ(b.ecouteur.valeurs.back(), c.attendu);
        EXPECT_EQ(b.appels("IndiqueBoutons").front(), "IndiqueBoutons(" + std::to_string(c.boutons) + ",12)");
        EXPECT_EQ(b.appels("IndiqueBoutons").back(), "IndiqueBoutons(0,12)");
        EXPECT_TRUE(b.appels("SetValeurDefaut").empty());
        b.frame->removeView(w);
    }
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.editeur.debuts, 5);
}

TEST_F(Fader, TheFineKeyMidDragRescalesTheWholeMovement) {
    CBoutonLineaire* w = vertical(0.2f);
    b.presenter->mouseDown(CPoint(60, 110), kLButton);
    b.presenter->mouseMove(CPoint(60, 60), kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.7f);
    b.presenter->mouseMove(CPoint(60, 60), kLButton | kShift);  // pulled back towards the start
    EXPECT_FLOAT_EQ(w->getValue(), 0.225f);
    b.presenter->mouseMove(CPoint(60, 60), kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.7f);
    b.presenter->mouseUp(CPoint(60, 60), kLButton);
}

TEST_F(Fader, OnlyAPressOnTheHandleDrags) {
    CBoutonLineaire* w = vertical(0.2f);
    // Edges included: (50..70, 105..115); the kit gives the view no press on its right edge.
    for (CPoint p : {CPoint(50, 105), CPoint(69, 115), CPoint(60, 104), CPoint(60, 116)}) {
        b.oublie();
        b.presenter->mouseDown(p, kLButton);
        b.presenter->mouseMove(CPoint(p.h, p.v - 30), kLButton);
        b.presenter->mouseUp(CPoint(p.h, p.v - 30), kLButton);
        const bool surPoignee = p.v >= 105 && p.v <= 115;
        EXPECT_EQ(b.ecouteur.valeurs.empty(), !surPoignee) << p.h << "," << p.v;
        // Beside the handle the effect hears of the press and of its release at once.
        using Mots = std::vector<std::string>;
        const Mots attendus = surPoignee ? Mots{"IndiqueBoutons(2,12)", "IndiqueBoutons(2,12)", "IndiqueBoutons(0,12)"}
                                         : Mots{"IndiqueBoutons(2,12)", "IndiqueBoutons(0,12)"};
        EXPECT_EQ(b.appels("IndiqueBoutons"), attendus);
        w->MiseAJourComposant(kTag, 0.2f);
    }
    EXPECT_TRUE(b.editeur.equilibre());
}

TEST_F(Fader, DefaultGestures) {
    CBoutonLineaire* w = vertical(0.2f);
    b.effet.reponseFloat = 0.625f;  // the stored default
    // Command + left beside the handle: the default, reported, although the press is not handled.
    b.presenter->click(CPoint(60, 40), kControl | kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.625f);
    EXPECT_EQ(b.ecouteur.valeurs, std::vector<float>{0.625f});
    EXPECT_EQ(b.appels("GetValeurDefaut"), std::vector<std::string>{"GetValeurDefaut(12)"});
    EXPECT_EQ(b.editeur.debuts, 1);
    EXPECT_TRUE(b.editeur.equilibre());

    // Command + right on the handle: the value stored as default at the press and at every
    // move while fine; none at the release.
    w->MiseAJourComposant(kTag, 0.2f);
    b.oublie();
    b.presenter->mouseDown(CPoint(60, 110), kControl | kRButton);
    EXPECT_EQ(b.appels("SetValeurDefaut"), std::vector<std::string>{"SetValeurDefaut(12,0.2)"});
    b.presenter->mouseMove(CPoint(60, 70), kControl | kRButton);
    b.presenter->mouseUp(CPoint(60, 70), kControl | kRButton);
    EXPECT_EQ(b.appels("SetValeurDefaut"),
              (std::vector<std::string>{"SetValeurDefaut(12,0.2)", "SetValeurDefaut(12,0.22)"}));

    // Control + Command: the effect's learning gesture; neither default gesture.
    b.oublie();
    b.presenter->click(CPoint(60, 40), kControl | kApple | kLButton);
    EXPECT_TRUE(b.appels("GetValeurDefaut").empty());
    EXPECT_TRUE(b.appels("SetValeurDefaut").empty());
    EXPECT_EQ(b.appels("IndiqueBoutons").front(), "IndiqueBoutons(162,12)");
    EXPECT_TRUE(b.editeur.equilibre());
}

TEST_F(Fader, TheWheelStepsByTheUsersIncrement) {
    CBoutonLineaire* w = vertical(0.5f);
    b.effet.reponseFloat = 0.05f;  // the wheel increment
    struct Cas {
        float distance;
        long boutons;
        float attendu;
    };
    for (const Cas& c : {Cas{1.f, 0, 0.55f}, Cas{-2.f, 0, 0.45f}, Cas{1.f, kShift, 0.4525f},
                         Cas{1.f, kRButton, 0.5025f}, Cas{-30.f, 0, 0.f}}) {
        b.presenter->wheel(CPoint(60, 60), c.distance, c.boutons);
        EXPECT_NEAR(w->getValue(), c.attendu, 1e-6) << c.distance << " " << c.boutons;
    }
    // Shift divides by the fine factor; the right button does not.
    EXPECT_EQ(b.editeur.debuts, 5);
    EXPECT_TRUE(b.editeur.equilibre());
    EXPECT_EQ(b.appels("IndiqueBoutons"), (std::vector<std::string>{"IndiqueBoutons(16,12)", "IndiqueBoutons(8,12)"}));
}

TEST_F(Fader, ASkinChangeMakesTheHandleRunOverTheWholeTrack) {
    // A 200-pixel track and a 20-pixel handle: minimum 10, travel 180, whatever the margins.
    b.effet.reponseFloat = 0.f;
    auto* piste200 = banc::bande(20, 200, 1);
    const CRect r(150, 10, 170, 210);
    auto* w = new CBoutonLineaire(r, &b.ecouteur, kTag, 30, 150, poignee, piste200, CPoint(0, 0), &b.facade, b.frame,
                                  20.f, r, 0);
    b.frame->addView(w);
    w->setImageBouton(1, poignee2);
    w->setImageBouton(2, nullptr);  // nothing
    w->setImageBouton(5, poignee2);  // nothing
    w->ChangementTypeComposant(kTag, 1);
    b.presenter->idle();
    b.presenter->update();
    EXPECT_EQ(w->getHandle(), poignee2);
    EXPECT_EQ(w->positionMin(), 10);
    EXPECT_EQ(w->course(), 180);
    // A type without a handle keeps the handle and still takes the whole track.
    w->ChangementTypeComposant(kTag, 2);
    b.presenter->idle();
    b.presenter->update();
    EXPECT_EQ(w->getHandle(), poignee2);
    EXPECT_EQ(w->course(), 180);
    w->ChangementTypeComposant(kTag, 0);
    b.presenter->idle();
    b.presenter->update();
    EXPECT_EQ(w->getHandle(), poignee);
    EXPECT_EQ(w->positionMin(), 5);
    EXPECT_EQ(w->course(), 190);
    piste200->forget();
}

TEST_F(Fader, NoTravelLeavesTheValueAndHidingKeepsTheWidget) {
    b.effet.reponseFloat = 0.4f;
    const CRect r(150, 10, 170, 130);
    auto* w = new CBoutonLineaire(r, &b.ecouteur, kTag, 60, 60, poignee, piste, CPoint(0, 0), &b.facade, b.frame,
                                  20.f, r, 0);
    b.frame->addView(w);
    b.oublie();
    b.presenter->mouseDown(CPoint(160, 70), kLButton);
    b.presenter->mouseMove(CPoint(160, 20), kLButton);
    b.presenter->mouseUp(CPoint(160, 20), kLButton);
    EXPECT_FLOAT_EQ(w->getValue(), 0.4f);
    EXPECT_TRUE(b.ecouteur.valeurs.empty());

    w->AddRemoveComposant(kTag, 0);
    EXPECT_FALSE(b.frame->isChild(w));
    EXPECT_EQ(w->GetIndexVST(150, 10), kTag);  // answers while hidden
    EXPECT_EQ(w->GetIndexVST(170, 130), kTag);
    EXPECT_EQ(w->GetIndexVST(171, 130), -1);
    w->AddRemoveComposant(kTag, 1);
    EXPECT_TRUE(b.frame->isChild(w));
    EXPECT_TRUE(w->isTypeOf("CBoutonLineaire"));
    EXPECT_TRUE(w->isTypeOf("CVerticalSlider"));
}

}  // namespace
