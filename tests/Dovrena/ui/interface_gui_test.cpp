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
#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "classesGraphiques36/general/TypesComposants.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tools/artwork/ArtTable.h"

using namespace dovrena;

namespace {

constexpr int _ = -1;  // no bitmap

CBitmap* B(int n) { return n < 0 ? nullptr : CGestionBitMap::getBitmap(n); }
int Largeur(int n) { return static_cast<int>(B(n)->getWidth()); }
int Hauteur(int n) { return static_cast<int>(B(n)->getHeight()); }

class TablesDovrena : public ::testing::Test {
protected:
    void SetUp() override {
        CBitmap::setResourceFolder(DOVRENA_RESOURCES);
        CGestionBitMap::EnregistrementInstance();
        frame = new CFrame(CRect(0, 0, 800, 500), nullptr, nullptr);
        hub = new CDovrenaInterfaceGUI(frame);
        hub->setInterfaceEffetVst(&facade);
    }
    void TearDown() override {
        delete hub;
        frame->forget();
        CGestionBitMap::LiberationInstance();
    }
    EffetEnregistreur effet;
    CInterfaceEffetVst facade{&effet};
    CFrame* frame = nullptr;
    CDovrenaInterfaceGUI* hub = nullptr;
};

// Kicks and switches: skin, second skin, frames, inverted, hover.
struct Interrupteur {
    int skin, second, frames, inverse, survol;
};
void Verifie(const CTypeSwitch* d, const Interrupteur& r) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bitmap0, B(r.skin));
    EXPECT_EQ(d->bitmap1, B(r.second));
    EXPECT_EQ(d->bitmap2, nullptr);
    EXPECT_EQ(d->bitmap3, nullptr);
    EXPECT_EQ(d->bitmapReserve, nullptr);
    EXPECT_EQ(d->nbrFrames, r.frames);
    EXPECT_EQ(d->largeur, Largeur(r.skin));
    EXPECT_EQ(d->hauteurFrame, Hauteur(r.skin) / r.frames);
    EXPECT_EQ(d->inverse, r.inverse);
    EXPECT_EQ(d->survol, r.survol);
}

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
    for (int i = 0; i < 37; ++i) {
        SCOPED_TRACE("switch " + std::to_string(i));
        Verifie(hub->GetTypeSwitch(i), switches[i]);
    }
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("kick " + std::to_string(i));
        Verifie(hub->GetTypeKick(i), kicks[i]);
    }
    EXPECT_EQ(hub->NombreTypes<CTypeKick>(), 12);
    EXPECT_EQ(hub->GetTypeKick(12), nullptr);
}

TEST_F(TablesDovrena, KnobsAndFaders) {
    struct Bouton {
        int strip, frames, demiLargeur, demiHauteur, cx, cy;
    };
    const Bouton boutons[] = {
        {3, 65, 17, 17, 27, 25}, {4, 65, 10, 50, 26, 70}, {2, 65, 17, 17, 27, 25}, {9, 5, 20, 20, 27, 25}};
    ASSERT_EQ(hub->GetTypeBoutonRotatif(4), nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("knob " + std::to_string(i));
        const Bouton& r = boutons[i];
        const CTypeBoutonRotatif* d = hub->GetTypeBoutonRotatif(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmap, B(r.strip));
        EXPECT_EQ(d->bitmapAlternatif, B(r.strip));
        EXPECT_EQ(d->nbrFrames, r.frames);
        EXPECT_EQ(d->largeur, Largeur(r.strip));
        EXPECT_EQ(d->hauteurFrame, Hauteur(r.strip) / r.frames);
        EXPECT_TRUE(d->transparence);
        EXPECT_EQ(d->demiLargeurZone, r.demiLargeur);
        EXPECT_EQ(d->demiHauteurZone, r.demiHauteur);
        EXPECT_EQ(d->centreX, r.cx);
        EXPECT_EQ(d->centreY, r.cy);
        EXPECT_EQ(d->facteurFin, 20.0f);
    }

    const int anneaux[][2] = {{8, 42}, {6, 44}};  // ring strip, disc centre y
    ASSERT_EQ(hub->GetTypeBoutonRotatifDouble(2), nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("concentric pair " + std::to_string(i));
        const CTypeBoutonRotatifDouble* d = hub->GetTypeBoutonRotatifDouble(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmapExterieur, B(anneaux[i][0]));
        EXPECT_EQ(d->bitmapInterieur, B(7));
        EXPECT_EQ(d->nbrFramesExterieur, 65);
        EXPECT_EQ(d->nbrFramesInterieur, 65);
        EXPECT_EQ(d->hauteurFrameExterieur, Hauteur(anneaux[i][0]) / 65);
        EXPECT_TRUE(d->transparence);
        EXPECT_EQ(d->demiLargeurZone, 33);
        EXPECT_EQ(d->demiHauteurZone, 35);
        EXPECT_EQ(d->rayonInterieur, 20);
        EXPECT_EQ(d->centreX, 45);
        EXPECT_EQ(d->centreY, anneaux[i][1]);
        EXPECT_EQ(d->reserve, 0);
        EXPECT_EQ(d->inverse, 1);
        EXPECT_EQ(d->facteurFin, 20.0f);
    }

    const CTypeBoutonLineaire* fader = hub->GetTypeBoutonLineaire(0);
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(hub->GetTypeBoutonLineaire(1), nullptr);
    EXPECT_EQ(fader->bitmapBouton, B(61));
    EXPECT_EQ(fader->bitmapFond, B(60));
    EXPECT_EQ(fader->bitmapReserve, nullptr);
    EXPECT_TRUE(fader->transparence);
    EXPECT_EQ(fader->horizontal, 1);
    EXPECT_EQ(fader->positionMin, Largeur(61) / 2);
    EXPECT_EQ(fader->positionMax, Largeur(60) - Largeur(61) / 2);
    EXPECT_EQ(fader->facteurFin, 20.0f);
}

TEST_F(TablesDovrena, SelectorsLedGridsPadsAndPopUp) {
    struct Selecteur {
        int skin, positions, inverse, demiLargeur, demiHauteur, pas, horizontal;
    };
    const Selecteur selecteurs[] = {{10, 3, 1, 10, 15, 1, 0},
                                    {64, 2, 0, 10, 10, 1, 1},
                                    {1, 4, 0, 22, 15, 0, 1},
                                    {9, 5, 0, 20, 20, 1, 1},
                                    {57, 2, 0, 10, 10, 1, 1}};
    ASSERT_EQ(hub->GetTypeSwitchXPos(5), nullptr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("selector " + std::to_string(i));
        const Selecteur& r = selecteurs[i];
        const CTypeSwitchXPos* d = hub->GetTypeSwitchXPos(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmap, B(r.skin));
        EXPECT_EQ(d->bitmapAlternatif, nullptr);
        EXPECT_EQ(d->nbrFrames, r.positions);
        EXPECT_EQ(d->hauteurFrame, Hauteur(r.skin) / r.positions);
        EXPECT_EQ(d->inverse, r.inverse);
        EXPECT_EQ(d->survol, 1);
        EXPECT_EQ(d->demiLargeurZone, r.demiLargeur);
        EXPECT_EQ(d->demiHauteurZone, r.demiHauteur);
        EXPECT_EQ(d->modePas, r.pas);
        EXPECT_EQ(d->horizontal, r.horizontal);
    }

    const CTypeLed* led = hub->GetTypeLed(0);
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(hub->GetTypeLed(1), nullptr);
    EXPECT_EQ(led->bitmap0, B(64));
    EXPECT_EQ(led->bitmap1, nullptr);
    EXPECT_EQ(led->nbrFrames, 2);
    EXPECT_EQ(led->valeur, 0);
    EXPECT_TRUE(led->drapeau);

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("grid " + std::to_string(i));
        const CTypeAffichageGrid* g = hub->GetTypeAffichageGrid(i);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->bitmapFond, B(300 + i));
        EXPECT_EQ(g->largeur, Largeur(300 + i));
        EXPECT_EQ(g->nbrMaxLocators, 16);
        EXPECT_EQ(g->jeuCouleurs, 0);
    }
    EXPECT_EQ(hub->GetTypeAffichageGrid(2), nullptr);

    const int pads[][2] = {{100, 7}, {100, 5}, {104, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("pad " + std::to_string(i));
        const CTypeComposant2D* p = hub->GetTypeComposant2D(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->bitmapFond, B(pads[i][0]));
        EXPECT_EQ(p->hauteur, Hauteur(pads[i][0]));
        EXPECT_EQ(p->nbrMaxElements, pads[i][1]);
        EXPECT_EQ(p->drapeau, 0);
    }
    EXPECT_EQ(hub->GetTypeComposant2D(3), nullptr);

    const CTypePopUp* popUp = hub->GetTypePopUp(0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(hub->GetTypePopUp(1), nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(popUp->bitmaps[k], B(8100 + k)) << k;
}

TEST_F(TablesDovrena, TextsAndMenus) {
    const CColor valeur{230, 243, 249, 255}, fond{48, 51, 56, 255}, noir{0, 0, 0, 255};
    struct Texte {
        int fond;
        long style;
        CFontRef police;
    };
    const Texte textes[] = {
        {9101, 1, kNormalFontSmall},    {412, 9, kNormalFontSmall}, {413, 9, kNormalFontSmall},
        {205, 1, kNormalFontVerySmall}, {203, 1, kNormalFontSmall}, {204, 1, kNormalFontSmall},
    };
    ASSERT_EQ(hub->GetTypeAfficheTexte(6), nullptr);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        const CTypeAfficheTexte* d = hub->GetTypeAfficheTexte(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmapFond, B(textes[i].fond));
        EXPECT_EQ(d->largeur, Largeur(textes[i].fond));
        EXPECT_EQ(d->style, textes[i].style);
        EXPECT_EQ(d->police, textes[i].police);
        EXPECT_EQ(d->couleurPolice, valeur);
        EXPECT_EQ(d->couleurFond, fond);
        EXPECT_STREQ(d->prefixe, "");
    }

    struct Menu {
        CFontRef police;
        long nombre, style;
        CColor texte, seconde;
        int fond, second, presse;
    };
    const Menu menus[] = {
        {kNormalFont, 10, 1024, valeur, fond, 205, _, _},
        {kNormalFont, 10, 3073, noir, noir, 9003, 9002, 9002},
        {kNormalFontSmall, 4, 1024, valeur, fond, 9005, 9004, 9004},
        {kNormalFont, 10, 7169, noir, noir, _, _, _},
        {kNormalFont, 10, 3073, noir, noir, 9012, 9013, 9013},
        {kNormalFont, 10, 2048, CColor{255, 0, 0, 255}, CColor{0, 255, 0, 255}, 58, 59, 59},
        {kNormalFontSmall, 4, 1024, valeur, fond, 9015, _, _},
    };
    ASSERT_EQ(hub->GetTypeChoix(7), nullptr);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("menu " + std::to_string(i));
        const Menu& r = menus[i];
        const CTypeChoix* d = hub->GetTypeChoix(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->police, r.police);
        EXPECT_EQ(d->reserve, r.nombre);
        EXPECT_EQ(d->style, r.style);
        EXPECT_EQ(d->couleurTexte, r.texte);
        EXPECT_EQ(d->couleur2, r.seconde);
        EXPECT_EQ(d->bitmapFond, B(r.fond));
        EXPECT_EQ(d->bitmapExtra, B(r.second));
        EXPECT_EQ(d->bitmapType0, B(r.presse));
        EXPECT_EQ(d->largeur, r.fond < 0 ? 0 : Largeur(r.fond));
        EXPECT_EQ(d->hauteur, r.fond < 0 ? 0 : Hauteur(r.fond));
    }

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

    EXPECT_EQ(hub->typeGUI(), 0);
    EXPECT_EQ(hub->facteur(), 1.0);
    for (int n : {0, 10000, 8103, -1}) {
        EXPECT_EQ(hub->gestionFullReduced(n), n);
        EXPECT_EQ(hub->TraiteFactor(n), n);
    }
    hub->setTypeGUI(1, 0.5);
    EXPECT_EQ(hub->typeGUI(), 1);
    EXPECT_EQ(hub->facteur(), 0.5);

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
TEST_F(TablesDovrena, EveryBitmapTheDescriptorsNameIsInTheArtwork) {
    struct Nomme {
        std::string ou;
        const CBitmap* bitmap;
        int frames;
    };
    std::vector<Nomme> nommes;
    auto nomme = [&](const char* genre, int i, const CBitmap* bitmap, int frames) {
        if (bitmap) nommes.push_back({std::string(genre) + " " + std::to_string(i), bitmap, frames});
    };
    for (int i = 0; const CTypeSwitch* d = hub->GetTypeSwitch(i); ++i) {
        nomme("switch", i, d->bitmap0, d->nbrFrames);
        nomme("switch", i, d->bitmap1, d->nbrFrames);
    }
    for (int i = 0; const CTypeKick* d = hub->GetTypeKick(i); ++i) {
        nomme("kick", i, d->bitmap0, d->nbrFrames);
        nomme("kick", i, d->bitmap1, d->nbrFrames);
    }
    for (int i = 0; const CTypeBoutonRotatif* d = hub->GetTypeBoutonRotatif(i); ++i)
        nomme("knob", i, d->bitmap, d->nbrFrames);
    for (int i = 0; const CTypeBoutonRotatifDouble* d = hub->GetTypeBoutonRotatifDouble(i); ++i) {
        nomme("concentric pair", i, d->bitmapExterieur, d->nbrFramesExterieur);
        nomme("concentric pair", i, d->bitmapInterieur, d->nbrFramesInterieur);
    }
    for (int i = 0; const CTypeSwitchXPos* d = hub->GetTypeSwitchXPos(i); ++i)
        nomme("selector", i, d->bitmap, d->nbrFrames);
    for (int i = 0; const CTypeLed* d = hub->GetTypeLed(i); ++i) nomme("led", i, d->bitmap0, d->nbrFrames);
    for (int i = 0; const CTypeBoutonLineaire* d = hub->GetTypeBoutonLineaire(i); ++i) {
        nomme("fader", i, d->bitmapBouton, 1);
        nomme("fader", i, d->bitmapFond, 1);
    }
    for (int i = 0; const CTypeAffichageGrid* d = hub->GetTypeAffichageGrid(i); ++i) nomme("grid", i, d->bitmapFond, 1);
    for (int i = 0; const CTypeComposant2D* d = hub->GetTypeComposant2D(i); ++i) nomme("pad", i, d->bitmapFond, 1);
    for (int i = 0; const CTypeAfficheTexte* d = hub->GetTypeAfficheTexte(i); ++i) nomme("text", i, d->bitmapFond, 1);
    for (int i = 0; const CTypeChoix* d = hub->GetTypeChoix(i); ++i) {
        for (const CBitmap* b : {d->bitmapFond, d->bitmapExtra, d->bitmapType0}) nomme("menu", i, b, 1);
    }
    for (const CBitmap* b : hub->GetTypePopUp(0)->bitmaps) nomme("pop-up", 0, b, 1);
    EXPECT_GT(nommes.size(), 100u);
    for (const Nomme& n : nommes) {
        SCOPED_TRACE(n.ou);
        const qart::Art* a = nullptr;
        for (const qart::Art& r : qart::artTable())
            if ((r.plugins & qart::kDovrena) && B(r.number) == n.bitmap) a = &r;
        ASSERT_NE(a, nullptr) << "a bitmap Dovrena's artwork does not draw";
        EXPECT_EQ(a->frames, n.frames) << "bitmap " << a->number;
        EXPECT_TRUE(n.bitmap->isLoaded()) << "bitmap " << a->number;
        EXPECT_EQ(n.bitmap->getWidth(), a->width) << "bitmap " << a->number;
        EXPECT_EQ(n.bitmap->getHeight(), a->frameHeight * a->frames) << "bitmap " << a->number;
    }
}

}  // namespace
