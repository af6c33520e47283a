// Dovrena's descriptor tables, row by row against the editor's tables as designed: each
// descriptor's bitmaps are the cache's bitmaps of the numbers given (none where none is),
// its sizes are those of its first bitmap, its frames, geometry, flags, fonts and colours
// the table's; a kind is made whole at the first request of any of its descriptors; a menu
// from the descriptor without background is an empty rectangle; the five-frame knob; the
// colours and hooks; the switches, pads and grids the hub builds are Dovrena's; and every
// bitmap the tables name is in Dovrena's artwork with the frames the descriptor reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dovrena/ui/DovrenaInterfaceGUI.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/BoutonRotatif.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/elements/Switch.h"
#include "platform/gui/draw_context.h"
#include "tests/classesGraphiques36/tables_essai.h"

using namespace dovrena;
using namespace tables_essai;

namespace {

class TablesDovrena : public Banc<CDovrenaInterfaceGUI> {
protected:
    TablesDovrena() : Banc(DOVRENA_RESOURCES, CRect(0, 0, 800, 500)) {}
};

TEST_F(TablesDovrena, KicksAndSwitches) {
    const Interrupteur kicks[] = {
        {9008, 9009, 2, 0, 0}, {9010, 9011, 2, 0, 0}, {8008, _, 1, 0, 1}, {8011, _, 2, 0, 1},
        {8010, _, 2, 0, 1},    {9016, _, 2, 0, 1},    {9017, _, 2, 0, 1}, {9014, _, 2, 0, 0},
        {8012, _, 2, 0, 0},    {15, _, 2, 0, 0},      {16, _, 2, 0, 0},   {17, _, 3, 0, 0},
    };
    const Interrupteur switches[] = {
        {9006, 9007, 2, 0, 0}, {9007, 9006, 2, 0, 0}, {9001, _, 2, 0, 0}, {11, 12, 3, 0, 1}, {19, 20, 3, 0, 1},
        {21, 22, 3, 0, 1},     {25, 26, 3, 0, 1},     {23, 24, 3, 0, 1},  {27, 28, 3, 0, 1}, {29, _, 3, 0, 1},
        {30, _, 3, 0, 1},      {31, _, 3, 0, 1},      {32, _, 3, 0, 1},   {33, _, 3, 0, 1},  {34, _, 3, 0, 1},
        {35, _, 3, 0, 1},      {36, _, 3, 0, 1},      {37, _, 3, 0, 1},   {38, _, 3, 0, 1},  {39, _, 3, 0, 1},
        {40, _, 3, 0, 1},      {41, _, 3, 0, 1},      {42, _, 3, 0, 1},   {43, _, 3, 0, 1},  {44, _, 3, 0, 1},
        {45, _, 3, 0, 1},      {46, 47, 3, 0, 1},     {27, 28, 3, 1, 1},  {48, _, 3, 0, 1},  {49, _, 3, 1, 1},
        {50, _, 3, 0, 1},      {51, _, 3, 0, 1},      {52, _, 3, 0, 1},   {55, _, 3, 0, 1},  {56, _, 3, 0, 1},
        {53, _, 3, 0, 1},      {54, _, 3, 0, 1},
    };
    // Asking the last switch first makes the whole table of 37, in order.
    const CTypeSwitch* dernier = hub->GetTypeSwitch(36);
    ASSERT_NE(dernier, nullptr);
    EXPECT_EQ(dernier->bitmap0, B(54));
    ASSERT_EQ(hub->NombreTypes<CTypeSwitch>(), 37);
    EXPECT_EQ(hub->GetTypeSwitch(37), nullptr);
    EXPECT_EQ(hub->GetTypeSwitch(4)->bitmap0, B(19));
    EXPECT_EQ(hub->GetTypeSwitch(4)->bitmap1, B(20));
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeSwitch, switches, "switch");
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeKick, kicks, "kick");
}

TEST_F(TablesDovrena, KnobsAndFaders) {
    const Bouton boutons[] = {
        {3, 65, 17, 17, 27, 25}, {4, 65, 10, 50, 26, 70}, {2, 65, 17, 17, 27, 25}, {9, 5, 20, 20, 27, 25}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeBoutonRotatif, boutons, "knob");
    const Double doubles[] = {{8, 65, 20, 45, 42, 1}, {6, 65, 20, 45, 44, 1}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeBoutonRotatifDouble, doubles, "concentric pair");
    const Fader faders[] = {{61, 60, 1}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeBoutonLineaire, faders, "fader");
}

TEST_F(TablesDovrena, SelectorsLedGridsPadsAndPopUp) {
    const Selecteur selecteurs[] = {
        {10, 3, 1, 10, 15, 1, 0}, {64, 2, 0, 10, 10, 1, 1}, {1, 4, 0, 22, 15, 0, 1},
        {9, 5, 0, 20, 20, 1, 1},  {57, 2, 0, 10, 10, 1, 1},
    };
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeSwitchXPos, selecteurs, "selector");
    const Fond grilles[] = {{300, 16}, {301, 16}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeAffichageGrid, grilles, "grid");
    const Fond pads[] = {{100, 7}, {100, 5}, {104, 2}};
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeComposant2D, pads, "pad");

    const CTypeLed* led = hub->GetTypeLed(0);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(hub->GetTypeLed(1), nullptr);
    EXPECT_EQ(led->bitmap0, B(64));
    EXPECT_EQ(led->bitmap1, nullptr);
    EXPECT_EQ(led->nbrFrames, 2);
    EXPECT_EQ(led->valeur, 0);
    EXPECT_TRUE(led->drapeau);

    const CTypePopUp* popUp = hub->GetTypePopUp(0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(hub->GetTypePopUp(1), nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(popUp->bitmaps[k], B(8100 + k)) << k;
}

// Against Tembrix's: the value colours of their own, rows 1, 3 and 4 of the menus in black,
// no seventh text and no modulation menus.
TEST_F(TablesDovrena, TextsAndMenus) {
    const CColor valeur{230, 243, 249, 255}, fond{48, 51, 56, 255}, noir{0, 0, 0, 255};
    const Texte textes[] = {
        {9101, 1, kNormalFontSmall, valeur, fond}, {412, 9, kNormalFontSmall, valeur, fond},
        {413, 9, kNormalFontSmall, valeur, fond},  {205, 1, kNormalFontVerySmall, valeur, fond},
        {203, 1, kNormalFontSmall, valeur, fond},  {204, 1, kNormalFontSmall, valeur, fond},
    };
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeAfficheTexte, textes, "text");
    const Menu menus[] = {
        {kNormalFont, 10, 1024, valeur, fond, 205, _, _},
        {kNormalFont, 10, 3073, noir, noir, 9003, 9002, 9002},
        {kNormalFontSmall, 4, 1024, valeur, fond, 9005, 9004, 9004},
        {kNormalFont, 10, 7169, noir, noir, _, _, _},
        {kNormalFont, 10, 3073, noir, noir, 9012, 9013, 9013},
        {kNormalFont, 10, 2048, CColor{255, 0, 0, 255}, CColor{0, 255, 0, 255}, 58, 59, 59},
        {kNormalFontSmall, 4, 1024, valeur, fond, 9015, _, _},
    };
    VerifieTable(*hub, &CInterfaceComposantGraphique::GetTypeChoix, menus, "menu");

    // A menu from the descriptor without background is an empty rectangle; one with a
    // background takes its size where it is asked, written in black.
    CChoix* vide = hub->InitChoix(120, 40, 390, 3, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(vide, nullptr);
    EXPECT_EQ(vide->getViewSize(), CRect(0, 0, 0, 0));
    CChoix* options = hub->InitChoix(120, 40, 391, 4, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->getViewSize(), CRect(120, 40, 120 + Largeur(9012), 40 + Hauteur(9012)));
    EXPECT_EQ(options->getFontColor(), kCColorNoir);
}

// The filter-type knob shows its five frames in order across its whole range, each over a
// fifth of it.
TEST_F(TablesDovrena, TheFiveFrameKnobShowsEveryFrame) {
    auto* knob = dynamic_cast<CBoutonRotatif*>(hub->InitBoutonRotatif(0, 0, 38, 3, 0, 0, nullptr, nullptr));
    ASSERT_NE(knob, nullptr);
    const CTypeBoutonRotatif* d = hub->GetTypeBoutonRotatif(3);
    const int w = d->largeur, h = d->hauteurFrame;
    // The picture of each frame of the strip, and which of them the knob draws.
    std::vector<COffscreenContext*> frames;
    for (int k = 0; k < 5; ++k) {
        frames.push_back(new COffscreenContext(w, h));
        d->bitmap->draw(frames.back(), CRect(0, 0, w, h), CPoint(0, k * h));
    }
    const auto frameDessinee = [&](float v) {
        knob->setValue(v);
        COffscreenContext image(w, h);
        knob->draw(&image);
        for (int k = 0; k < 5; ++k) {
            bool pareille = true;
            for (int y = 0; y < h && pareille; ++y)
                for (int x = 0; x < w && pareille; ++x) pareille = image.getPixel(x, y) == frames[k]->getPixel(x, y);
            if (pareille) return k;
        }
        return -1;
    };
    std::vector<int> vues;
    for (int i = 0; i <= 100; ++i) {
        const int k = frameDessinee(static_cast<float>(i) / 100.f);
        ASSERT_GE(k, 0) << i;
        if (vues.empty() || vues.back() != k) vues.push_back(k);
    }
    EXPECT_EQ(vues, (std::vector<int>{0, 1, 2, 3, 4}));
    for (COffscreenContext* f : frames) f->forget();
}

TEST_F(TablesDovrena, ColoursHooksAndDovrenasWidgets) {
    EXPECT_EQ(kColorAffValue, (CColor{230, 243, 249, 255}));
    EXPECT_EQ(kColorFondValue, (CColor{48, 51, 56, 255}));
    EXPECT_EQ(kCColorNoir, (CColor{0, 0, 0, 255}));
    EXPECT_EQ(kCColorBlanc, (CColor{255, 255, 255, 255}));

    // The hooks are those of the hub both editors stand on (Tembrix's tests play them).
    EXPECT_EQ(hub->typeGUI(), 0);
    EXPECT_EQ(hub->facteur(), 1.0);

    EXPECT_EQ(hub->varianteComposants(), VarianteComposants::Dovrena);
    auto* interrupteur = dynamic_cast<CSwitch*>(hub->InitSwitch(10, 10, 20, 4, 0, 0, nullptr, nullptr));
    auto* pad = dynamic_cast<CComposant2D*>(hub->InitComposant2D(10, 40, 366, 2, nullptr, nullptr));
    auto* grille = dynamic_cast<CAffichageGrid*>(hub->InitAffichageGrid(10, 140, 68, 0, nullptr, nullptr));
    ASSERT_TRUE(interrupteur && pad && grille);
    EXPECT_EQ(interrupteur->variante(), VarianteComposants::Dovrena);
    EXPECT_EQ(pad->variante(), VarianteComposants::Dovrena);
    EXPECT_EQ(grille->variante(), VarianteComposants::Dovrena);
}

// Every bitmap the descriptors name is drawn by the artwork generator for Dovrena, with the
// frames the descriptor reads it in, and loaded from the bundle at its table size.
TEST_F(TablesDovrena, EveryBitmapTheDescriptorsNameIsInTheArtwork) { BitmapsDansLArtwork(*hub, qart::kDovrena); }

}  // namespace
