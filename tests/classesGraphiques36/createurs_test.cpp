// The hub's creators: a widget placed from its descriptor, in its container or the frame,
// with its hit zone in frame coordinates, registered under its tag, and drawn from its
// strip for the value pushed to it.
#include <gtest/gtest.h>

#include <cairo.h>

#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "platform/gui/option_menu.h"
#include "tests/classesGraphiques36/banc_widgets.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace {

using banc::bande;

class HubEssai : public CInterfaceComposantGraphique {
public:
    explicit HubEssai(CFrame* frame) : CInterfaceComposantGraphique(frame) {}
    ~HubEssai() override {
        for (CBitmap* b : {knob, alt, skin0, skin1, handle, track, fond, presse}) b->forget();
    }

    CBitmap* knob = bande(40, 30, 5);
    CBitmap* alt = bande(40, 30, 5);
    CBitmap* skin0 = bande(20, 10, 2);
    CBitmap* skin1 = bande(20, 10, 2);
    CBitmap* handle = new CBitmap(16, 20);
    CBitmap* track = new CBitmap(30, 200);
    CBitmap* fond = new CBitmap(120, 18);
    CBitmap* presse = new CBitmap(120, 18);

    void CreationTypeBoutonRotatif() override {
        AjouteType(CTypeBoutonRotatif(knob, alt, 5, true, -1, -1, -1, -1, 20.0f));
    }
    void CreationTypeSwitch() override { AjouteType(CTypeSwitch(skin0, skin1, 2, 0, 1, nullptr, nullptr, nullptr)); }
    void CreationTypeKick() override { AjouteType(CTypeKick(skin0, skin1, 2, 0, 0, nullptr, nullptr, nullptr)); }
    void CreationTypeBoutonLineaire() override {
        AjouteType(CTypeBoutonLineaire(handle, track, 0, 0, 0, true, nullptr, 10.0f, 0));
    }
    void CreationTypeChoix() override {
        AjouteType(CTypeChoix(nullptr, 0, 0, kRedCColor, kGreenCColor, fond, nullptr, presse));
        AjouteType(CTypeChoix(nullptr, 0, 0, kRedCColor, kGreenCColor, nullptr, nullptr, nullptr));
    }
    void CreationTypeAfficheTexte() override {
        AjouteType(CTypeAfficheTexte(fond, 0, nullptr, kWhiteCColor, kBlackCColor, "Cut "));
    }
    void CreationTypePopUp() override { AjouteType(CTypePopUp(fond, fond, fond, fond)); }
};

class Ecouteur : public CControlListener {
public:
    void valueChanged(CControl*) override {}
};

class Createurs : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 500, 400), nullptr, nullptr);
        page = new CViewContainer(CRect(235, 118, 435, 318), frame);
        frame->addView(page);
        hub = new HubEssai(frame);
        facade.setInterfaceComposantGraphique(hub);
        hub->setInterfaceEffetVst(&facade);
    }
    void TearDown() override {
        // As an editor closes: the hub first, then the frame, which frees the widgets.
        delete hub;
        frame->forget();
    }

    EffetEnregistreur effet;
    CInterfaceEffetVst facade{&effet};
    Ecouteur ecouteur;
    CFrame* frame = nullptr;
    CViewContainer* page = nullptr;
    HubEssai* hub = nullptr;
};

TEST_F(Createurs, AWidgetInAContainerHasItsHitZoneInFrameCoordinates) {
    CControl* knob = hub->InitBoutonRotatif(10, 20, 40, 0, 235, 118, &ecouteur, page);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getViewSize(), CRect(10, 20, 50, 50));  // 40 x one frame of 30
    EXPECT_EQ(page->getNbViews(), 1);
    EXPECT_EQ(knob->getParentView(), page);
    EXPECT_EQ(knob->getTag(), 40);
    EXPECT_EQ(knob->getListener(), &ecouteur);
    // Drawn at (245, 138) in the frame: that is where it answers.
    struct Cas {
        int x, y, attendu;
    };
    for (const Cas& c : {Cas{245, 138, 40}, Cas{285, 168, 40}, Cas{244, 138, -1}, Cas{286, 150, -1}, Cas{10, 20, -1}})
        EXPECT_EQ(hub->GetIndexVST(c.x, c.y), c.attendu) << c.x << "," << c.y;
    EXPECT_EQ(frame->getViewAt(CPoint(245, 138), true), knob);
}

TEST_F(Createurs, WithoutAContainerTheFrameTakesTheWidget) {
    CControl* sw = hub->InitSwitch(100, 50, 12, 0, 235, 118, &ecouteur, nullptr);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->getParentView(), frame);
    EXPECT_EQ(sw->getViewSize(), CRect(100, 50, 120, 60));
    EXPECT_EQ(hub->GetIndexVST(100, 50), 12);   // the zone is the rectangle itself
    EXPECT_EQ(hub->GetIndexVST(335, 168), -1);  // (dx, dy) count only with a container
}

TEST_F(Createurs, UpdatesReachTheWidgetsBuilt) {
    CControl* a = hub->InitBoutonRotatif(0, 0, 40, 0, 235, 118, &ecouteur, page);
    CControl* b = hub->InitBoutonLineaire(60, 0, 40, 0, 235, 118, &ecouteur, page);
    CControl* c = hub->InitSwitch(100, 0, 41, 0, 235, 118, &ecouteur, page);
    ASSERT_TRUE(a && b && c);
    effet.journal.clear();  // a knob reads its value, wheel step and skin as it is built
    hub->MiseAjourComposantGraphique(40, 0.75f);
    EXPECT_EQ(a->getValue(), 0.75f);
    EXPECT_EQ(b->getValue(), 0.75f);
    EXPECT_EQ(c->getValue(), 0.625f);  // the effect's value, read as it was built
    effet.journal.clear();
    hub->MiseAjourComposantGraphique(41, 0.25f);
    EXPECT_EQ(c->getValue(), 0.25f);
    EXPECT_TRUE(effet.journal.empty());  // a widget takes a value without calling back
}

TEST_F(Createurs, ADescriptorIndexOutsideTheTableBuildsNothing) {
    EXPECT_EQ(hub->InitBoutonRotatif(0, 0, 40, 1, 0, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitBoutonRotatif(0, 0, 40, -1, 0, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitSwitchXPos(0, 0, 40, 0, 0, 0, &ecouteur, page), nullptr);  // an empty table
    EXPECT_EQ(hub->InitBoutonRotatifDouble(0, 0, 30, 31, 0, 0, 0, &ecouteur, page), nullptr);  // the same
    EXPECT_EQ(hub->InitChoix(0, 0, 40, 2, 0, nullptr, &ecouteur, page), nullptr);
    EXPECT_EQ(page->getNbViews(), 0);
    EXPECT_EQ(hub->GetIndexVST(235, 118), -1);
}

// A kind whose table the editor leaves empty has no descriptor to build from.
TEST_F(Createurs, KindsWithAnEmptyTableBuildNothing) {
    EXPECT_EQ(hub->InitAffichageGrid(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitComposant2D(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitLed(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitAffichageCourbe(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitClavier(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitClavierNouveau(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitMatriceSwitch(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitVuMetre(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitVuMetreMulti(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->InitVuMetreAiguille(0, 0, 1, 0, &ecouteur, page), nullptr);
    EXPECT_EQ(page->getNbViews(), 0);
}

TEST_F(Createurs, AButtonBuiltWithoutHitTestNeverAnswers) {
    ASSERT_NE(hub->InitKick(0, 0, 0, 60, 0, 235, 118, &ecouteur, page), nullptr);
    ASSERT_NE(hub->InitKick(30, 0, 1, 61, 0, 235, 118, &ecouteur, page), nullptr);
    EXPECT_EQ(hub->GetIndexVST(240, 120), -1);
    EXPECT_EQ(hub->GetIndexVST(270, 120), 61);
}

TEST_F(Createurs, AMenuGetsItsEntriesTheEffectsValueAndItsLook) {
    effet.reponseFloat = 2.0f;
    char un[] = "One", sep[] = "-", deux[] = "Two", trois[] = "Three";
    char* entrees[] = {un, sep, deux, trois};
    auto* menu = dynamic_cast<COptionMenu*>(hub->InitChoix(5, 6, 385, 0, 4, entrees, &ecouteur, page));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getViewSize(), CRect(5, 6, 125, 24));
    EXPECT_EQ(menu->getNbEntries(), 4);
    EXPECT_TRUE(menu->getEntry(1)->isSeparator());
    EXPECT_EQ(menu->getCurrentIndex(), 2);  // the effect's value of 385
    EXPECT_EQ(effet.journal, (std::vector<std::string>{"getParameter(385)"}));
    EXPECT_EQ(menu->getFontColor(), kRedCColor);
    EXPECT_EQ(menu->getBackgroundWhenClick(), hub->presse);

    // Without a background: an empty menu at (0, 0); a null entry list adds nothing.
    CChoix* vide = hub->InitChoix(40, 40, 386, 1, 3, nullptr, &ecouteur, page);
    ASSERT_NE(vide, nullptr);
    EXPECT_EQ(vide->getViewSize(), CRect(0, 0, 0, 0));
}

TEST_F(Createurs, TextWidgetsTakeTheirSizeAndColours) {
    auto* edit = dynamic_cast<CTextEdit*>(hub->InitEditTexte(0, 100, 459, 0, &ecouteur, page));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getViewSize(), CRect(0, 100, 120, 118));
    EXPECT_EQ(edit->getFontColor(), kWhiteCColor);
    EXPECT_EQ(edit->getBackColor(), kBlackCColor);
    auto* texte = dynamic_cast<CParamDisplay*>(hub->InitAfficheTexte(0, 120, 473, 0, &ecouteur, page));
    ASSERT_NE(texte, nullptr);
    EXPECT_EQ(texte->getTag(), 473);
    auto* pop = hub->InitPopUp(7, 8, 0, 0, nullptr);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getViewSize(), CRect(7, 8, 127, 26));
    EXPECT_EQ(pop->getListener(), nullptr);
    // Text widgets answer no hit test.
    EXPECT_EQ(hub->GetIndexVST(240, 220), -1);
}

TEST_F(Createurs, ViewIndexAsksOnlyTheReceiversOfTheViewsTag) {
    CControl* knob = hub->InitBoutonRotatif(0, 0, 40, 0, 235, 118, &ecouteur, page);
    CControl* sans = hub->InitBoutonRotatif(50, 0, 41, 0, 235, 118, nullptr, page);
    ASSERT_TRUE(knob && sans);
    EXPECT_EQ(hub->GetViewIndexVST(knob, 240, 120), 40);
    EXPECT_EQ(hub->GetViewIndexVST(knob, 290, 120), -1);  // the other knob's point: not asked
    EXPECT_EQ(hub->GetViewIndexVST(sans, 290, 120), -1);  // no listener
    EXPECT_EQ(hub->GetViewIndexVST(page, 240, 120), -1);  // no control
    EXPECT_EQ(hub->GetViewIndexVST(nullptr, 240, 120), -1);
}

// Draw the frame and read the knob's pixels: the frame shown is the strip's for the value
// pushed, and a skin change takes the other strip.
TEST_F(Createurs, AKnobShowsTheFrameOfItsValue) {
    CControl* knob = hub->InitBoutonRotatif(10, 20, 40, 0, 235, 118, &ecouteur, page);
    ASSERT_NE(knob, nullptr);
    COffscreenPresenter presenter(frame);
    auto gris = [&]() {
        presenter.idle();
        presenter.update();
        return static_cast<int>(presenter.image().getPixel(235 + 10 + 20, 118 + 20 + 15).red);
    };
    struct Cas {
        float valeur;
        int frame;
    };
    for (const Cas& c : {Cas{0.0f, 0}, Cas{0.25f, 1}, Cas{0.5f, 2}, Cas{1.0f, 4}}) {
        hub->MiseAjourComposantGraphique(40, c.valeur);
        EXPECT_NEAR(gris(), 40 * c.frame + 20, 1) << c.valeur;
    }
    auto* recepteur = dynamic_cast<CReceptionMiseAJourComposant*>(knob);
    ASSERT_NE(recepteur, nullptr);
    EXPECT_EQ(recepteur->GetBackground(), hub->knob);
    hub->ChangementTypeComposantGraphique(40, 1);
    gris();
    EXPECT_EQ(recepteur->GetBackground(), hub->alt);
    hub->ChangementTypeComposantGraphique(40, 3);  // no skin of that type: kept
    gris();
    EXPECT_EQ(recepteur->GetBackground(), hub->alt);
    EXPECT_EQ(recepteur->GetTagVST(), 40);
}

}  // namespace
