// Tembrix's descriptor tables, row by row against the editor's tables as designed: each
// descriptor's bitmaps are the cache's bitmaps of the numbers given (none where none is),
// its sizes are those of its first bitmap, and its frames, geometry, flags, fonts and colours
// are the table's; a kind is made whole at the first request of any of its descriptors;
// a menu from the descriptor without background is an empty rectangle; the editor's own
// font and hooks.
#include <gtest/gtest.h>

#include <string>

#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/Choix.h"
#include "platform/gui/draw_context.h"
#include "tests/classesGraphiques36/tables_essai.h"

using namespace tembrix;
using namespace tables_essai;

namespace {

class Tables : public Banc<CTembrixInterfaceGUI> {
protected:
    Tables() : Banc(TEMBRIX_RESOURCES, CRect(0, 0, 800, 600)) {}
};

TEST_F(Tables, KicksAndSwitches) {
    const Interrupteur kicks[] = {
        {9008, 9009, 2, 0, 0}, {9010, 9011, 2, 0, 0}, {8008, _, 1, 0, 1}, {8011, _, 2, 0, 1}, {8010, _, 2, 0, 1},
        {9016, _, 2, 0, 1},    {9017, _, 2, 0, 1},    {9014, _, 2, 0, 0}, {8012, _, 2, 0, 0}, {15, _, 3, 0, 1},
        {16, _, 3, 0, 1},      {17, _, 3, 0, 1},      {18, _, 3, 0, 1},   {20, _, 3, 0, 1},
    };
    const Interrupteur switches[] = {
        {9006, 9007, 2, 0, 0}, {9007, 9006, 2, 0, 0}, {9001, _, 2, 0, 0}, {11, 12, 3, 0, 1}, {25, 26, 3, 0, 1},
        {23, 24, 3, 0, 1},     {27, 28, 3, 0, 1},     {29, _, 3, 0, 1},   {30, _, 3, 0, 1},  {31, _, 3, 0, 1},
        {19, _, 3, 0, 1},      {32, _, 3, 0, 1},      {33, _, 3, 0, 1},   {34, _, 3, 0, 1},  {35, _, 3, 0, 1},
        {36, _, 3, 0, 1},      {37, _, 3, 0, 1},      {38, _, 3, 0, 1},   {39, _, 3, 0, 1},  {40, _, 3, 0, 1},
        {41, _, 3, 0, 1},      {42, _, 3, 0, 1},      {43, _, 3, 0, 1},   {44, _, 3, 0, 1},  {45, _, 3, 0, 1},
        {46, 47, 3, 0, 1},     {27, 28, 3, 1, 1},     {48, _, 3, 0, 1},   {49, _, 3, 1, 1},  {50, _, 3, 0, 1},
        {51, _, 3, 0, 1},      {52, _, 3, 0, 1},      {55, _, 3, 0, 1},   {56, _, 3, 0, 1},  {53, _, 3, 0, 1},
        {54, _, 3, 0, 1},
    };
    // Asking the last switch first makes the whole table, in order.
    const CTypeSwitch* dernier = hub->GetTypeSwitch(35);
    ASSERT_NE(dernier, nullptr);
    EXPECT_EQ(dernier->bitmap0, B(54));
    ASSERT_EQ(hub->NombreTypes<CTypeSwitch>(), 36);
    EXPECT_EQ(hub->GetTypeSwitch(36), nullptr);
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeSwitch, switches, "switch");
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeKick, kicks, "kick");
}

TEST_F(Tables, KnobsAndFaders) {
    const Bouton boutons[] = {
        {3, 65, 17, 17, 27, 25}, {2, 65, 17, 17, 27, 25},  {9, 64, 16, 14, 29, 21},
        {1, 64, 16, 14, 29, 21}, {65, 65, 17, 50, 17, 29},
    };
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeBoutonRotatif, boutons, "knob");
    const Double doubles[] = {{8, 65, 20, 45, 42, 1}, {4, 5, 28, 57, 55, 0}, {6, 65, 20, 45, 44, 1}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeBoutonRotatifDouble, doubles, "concentric pair");
    const Fader faders[] = {{61, 60, 1}, {67, 66, 0}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeBoutonLineaire, faders, "fader");
}

TEST_F(Tables, SelectorsAndLed) {
    const Selecteur selecteurs[] = {{10, 3, 1, 10, 15, 1, 0}, {64, 2, 0, 10, 10, 1, 1}, {57, 2, 0, 10, 10, 1, 1}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeSwitchXPos, selecteurs, "selector");

    const CTypeLed* led = hub->GetTypeLed(0);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(hub->GetTypeLed(1), nullptr);
    EXPECT_EQ(led->bitmap0, B(64));
    EXPECT_EQ(led->bitmap1, nullptr);
    EXPECT_EQ(led->bitmap2, nullptr);
    EXPECT_EQ(led->nbrFrames, 2);
    EXPECT_EQ(led->hauteurFrame, Hauteur(64) / 2);
    EXPECT_EQ(led->valeur, 0);
    EXPECT_TRUE(led->drapeau);
}

TEST_F(Tables, GridsPadsAndPopUp) {
    const Fond grilles[] = {{300, 16}, {301, 16}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeAffichageGrid, grilles, "grid");
    const Fond pads[] = {{100, 4}, {104, 2}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeComposant2D, pads, "pad");

    const CTypePopUp* popUp = hub->GetTypePopUp(0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(hub->GetTypePopUp(1), nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(popUp->bitmaps[k], B(8100 + k)) << k;
}

TEST_F(Tables, TextsAndMenus) {
    constexpr CColor blanc{255, 255, 255, 255}, noir{0, 0, 0, 255};
    const Texte textes[] = {
        {9101, 1, kNormalFontSmall, blanc, noir},    {412, 9, kNormalFontSmall, blanc, noir},
        {413, 9, kNormalFontSmall, blanc, noir},     {205, 1, kNormalFontVerySmall, blanc, noir},
        {203, 1, kNormalFontSmall, blanc, noir},     {204, 1, kNormalFontSmall, blanc, noir},
        {206, 1, kNormalFontSmall, blanc, noir},
    };
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeAfficheTexte, textes, "text");

    const Menu menus[] = {
        {kNormalFont, 10, 1024, blanc, noir, 205, _, _},
        {kNormalFont, 10, 3073, blanc, noir, 9003, 9002, 9002},
        {kNormalFontSmall, 4, 1024, blanc, noir, 9005, 9004, 9004},
        {kNormalFont, 10, 7169, blanc, noir, _, _, _},
        {kNormalFont, 10, 3073, blanc, noir, 9012, 9013, 9013},
        {kNormalFont, 10, 2048, CColor{255, 0, 0, 255}, CColor{0, 255, 0, 255}, 58, 59, 59},
        {kNormalFontSmall, 4, 1024, blanc, noir, 9015, _, _},
        {gNormalFontVeryVerySmall, 4, 1024, noir, blanc, 206, _, _},
        {kNormalFont, 10, 3073, blanc, noir, 91, _, _},
        {kNormalFont, 10, 3073, blanc, noir, 93, _, _},
        {kNormalFont, 10, 3073, blanc, noir, 91, _, _},
    };
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeChoix, menus, "menu");
}

// A menu from the descriptor without background is an empty rectangle, wherever it is
// asked; one with a background takes its size at the place asked.
TEST_F(Tables, MenuWithoutBackgroundIsAnEmptyRectangle) {
    CChoix* vide = hub->InitChoix(120, 40, 390, 3, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(vide, nullptr);
    EXPECT_EQ(vide->getViewSize(), CRect(0, 0, 0, 0));
    CChoix* plein = hub->InitChoix(120, 40, 391, 1, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(plein, nullptr);
    EXPECT_EQ(plein->getViewSize(), CRect(120, 40, 120 + Largeur(9003), 40 + Hauteur(9003)));
    EXPECT_EQ(plein->getFontColor(), kColorAffValue);
}

// The editor's own font and colours, and the hooks that leave numbers as they are.
TEST_F(Tables, FontColoursAndHooks) {
    EXPECT_STREQ(gNormalFontVeryVerySmall->getName(), "Arial Narrow");
    EXPECT_EQ(gNormalFontVeryVerySmall->getSize(), 9);
    EXPECT_EQ(gNormalFontVeryVerySmall->getStyle(), 0);
    // Whatever face stands for it here is narrower than the kit's "Arial" of the same size.
    COffscreenContext image(200, 20);
    image.setFont(kNormalFontVerySmall);
    const CCoord arial = image.getStringWidth("Filter Cutoff Env 1");
    image.setFont(gNormalFontVeryVerySmall);
    const CCoord etroite = image.getStringWidth("Filter Cutoff Env 1");
    EXPECT_GT(etroite, 0);
    EXPECT_LT(etroite, arial);

    EXPECT_EQ(kColorAffValue, (CColor{255, 255, 255, 255}));
    EXPECT_EQ(kColorFondValue, (CColor{0, 0, 0, 255}));
    EXPECT_EQ(kColorAffValueMenuMod, (CColor{0, 0, 0, 255}));
    EXPECT_EQ(kColorFondValueMenuMod, (CColor{255, 255, 255, 255}));
    EXPECT_EQ(kCColorBlanc, (CColor{255, 255, 255, 255}));

    EXPECT_EQ(hub->typeGUI(), 0);
    EXPECT_EQ(hub->facteur(), 1.0);
    for (int n : {0, 10000, 8103, -1}) {
        EXPECT_EQ(hub->gestionFullReduced(n), n);
        EXPECT_EQ(hub->TraiteFactor(n), n);
    }
    hub->setTypeGUI(1, 0.5);
    EXPECT_EQ(hub->typeGUI(), 1);
    EXPECT_EQ(hub->facteur(), 0.5);
    EXPECT_EQ(hub->gestionFullReduced(10000), 10000);
}

// Every bitmap the descriptors name is drawn by the artwork generator for Tembrix, with the
// frames the descriptor reads it in, and loaded from the bundle at its table size.
TEST_F(Tables, EveryBitmapTheDescriptorsNameIsInTheArtwork) { BitmapsDansLArtwork(*hub, qart::kTembrix); }

}  // namespace
