// Tembrix's descriptor tables, row by row against the editor's tables as designed: each
// descriptor's bitmaps are the cache's bitmaps of the numbers given (none where none is),
// its sizes are those of its first bitmap, and its frames, geometry, flags, fonts and colours
// are the table's; a kind is made whole at the first request of any of its descriptors;
// a menu from the descriptor without background is an empty rectangle; the editor's own
// font and hooks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "classesGraphiques36/general/TypesComposants.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tools/artwork/ArtTable.h"

using namespace tembrix;

namespace {

constexpr int _ = -1;  // no bitmap

// The cached bitmap of a number, null for none.
CBitmap* B(int n) { return n < 0 ? nullptr : CGestionBitMap::getBitmap(n); }
int Largeur(int n) { return static_cast<int>(B(n)->getWidth()); }
int Hauteur(int n) { return static_cast<int>(B(n)->getHeight()); }

class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        CBitmap::setResourceFolder(TEMBRIX_RESOURCES);
        CGestionBitMap::EnregistrementInstance();
        frame = new CFrame(CRect(0, 0, 800, 600), nullptr, nullptr);
        hub = new CTembrixInterfaceGUI(frame);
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
    CTembrixInterfaceGUI* hub = nullptr;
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
    for (int i = 0; i < 36; ++i) {
        SCOPED_TRACE("switch " + std::to_string(i));
        Verifie(hub->GetTypeSwitch(i), switches[i]);
    }
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE("kick " + std::to_string(i));
        Verifie(hub->GetTypeKick(i), kicks[i]);
    }
    EXPECT_EQ(hub->NombreTypes<CTypeKick>(), 14);
    EXPECT_EQ(hub->GetTypeKick(14), nullptr);
}

TEST_F(Tables, KnobsAndFaders) {
    struct Bouton {
        int strip, frames, demiLargeur, demiHauteur, cx, cy;
    };
    const Bouton boutons[] = {
        {3, 65, 17, 17, 27, 25}, {2, 65, 17, 17, 27, 25},  {9, 64, 16, 14, 29, 21},
        {1, 64, 16, 14, 29, 21}, {65, 65, 17, 50, 17, 29},
    };
    ASSERT_EQ(hub->GetTypeBoutonRotatif(5), nullptr);
    for (int i = 0; i < 5; ++i) {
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

    struct Double {
        int ring, ringFrames, rayon, cx, cy, side;
    };
    const Double doubles[] = {{8, 65, 20, 45, 42, 1}, {4, 5, 28, 57, 55, 0}, {6, 65, 20, 45, 44, 1}};
    ASSERT_EQ(hub->GetTypeBoutonRotatifDouble(3), nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("concentric pair " + std::to_string(i));
        const Double& r = doubles[i];
        const CTypeBoutonRotatifDouble* d = hub->GetTypeBoutonRotatifDouble(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmapExterieur, B(r.ring));
        EXPECT_EQ(d->bitmapInterieur, B(7));
        EXPECT_EQ(d->nbrFramesExterieur, r.ringFrames);
        EXPECT_EQ(d->nbrFramesInterieur, 65);
        EXPECT_EQ(d->largeurExterieur, Largeur(r.ring));
        EXPECT_EQ(d->hauteurFrameExterieur, Hauteur(r.ring) / r.ringFrames);
        EXPECT_EQ(d->hauteurFrameInterieur, Hauteur(7) / 65);
        EXPECT_TRUE(d->transparence);
        EXPECT_EQ(d->demiLargeurZone, 33);
        EXPECT_EQ(d->demiHauteurZone, 35);
        EXPECT_EQ(d->rayonInterieur, r.rayon);
        EXPECT_EQ(d->centreX, r.cx);
        EXPECT_EQ(d->centreY, r.cy);
        EXPECT_EQ(d->reserve, 0);
        EXPECT_EQ(d->inverse, r.side);
        EXPECT_EQ(d->facteurFin, 20.0f);
    }

    struct Fader {
        int handle, track, horizontal;
    };
    const Fader faders[] = {{61, 60, 1}, {67, 66, 0}};
    ASSERT_EQ(hub->GetTypeBoutonLineaire(2), nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("fader " + std::to_string(i));
        const Fader& r = faders[i];
        const CTypeBoutonLineaire* d = hub->GetTypeBoutonLineaire(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmapBouton, B(r.handle));
        EXPECT_EQ(d->bitmapFond, B(r.track));
        EXPECT_EQ(d->bitmapReserve, nullptr);
        EXPECT_TRUE(d->transparence);
        EXPECT_EQ(d->horizontal, r.horizontal);
        // The handle's travel along the track, both margins 0.
        const int poignee = r.horizontal ? Largeur(r.handle) : Hauteur(r.handle);
        const int piste = r.horizontal ? Largeur(r.track) : Hauteur(r.track);
        EXPECT_EQ(d->positionMin, poignee / 2);
        EXPECT_EQ(d->positionMax, piste - poignee / 2);
        EXPECT_EQ(d->decalageX, 0);
        EXPECT_EQ(d->facteurFin, 20.0f);
    }
}

TEST_F(Tables, SelectorsAndLed) {
    struct Selecteur {
        int skin, positions, inverse, demiLargeur, demiHauteur, horizontal;
    };
    const Selecteur selecteurs[] = {{10, 3, 1, 10, 15, 0}, {64, 2, 0, 10, 10, 1}, {57, 2, 0, 10, 10, 1}};
    ASSERT_EQ(hub->GetTypeSwitchXPos(3), nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("selector " + std::to_string(i));
        const Selecteur& r = selecteurs[i];
        const CTypeSwitchXPos* d = hub->GetTypeSwitchXPos(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmap, B(r.skin));
        EXPECT_EQ(d->bitmapAlternatif, nullptr);
        EXPECT_EQ(d->nbrFrames, r.positions);
        EXPECT_EQ(d->largeur, Largeur(r.skin));
        EXPECT_EQ(d->hauteurFrame, Hauteur(r.skin) / r.positions);
        EXPECT_EQ(d->inverse, r.inverse);
        EXPECT_EQ(d->survol, 1);
        EXPECT_EQ(d->demiLargeurZone, r.demiLargeur);
        EXPECT_EQ(d->demiHauteurZone, r.demiHauteur);
        EXPECT_EQ(d->modePas, 1);
        EXPECT_EQ(d->horizontal, r.horizontal);
    }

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
    struct Fond {
        int bitmap, nombre;
    };
    const Fond grilles[] = {{300, 16}, {301, 16}};
    const Fond pads[] = {{100, 4}, {104, 2}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CTypeAffichageGrid* g = hub->GetTypeAffichageGrid(i);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->bitmapFond, B(grilles[i].bitmap));
        EXPECT_EQ(g->largeur, Largeur(grilles[i].bitmap));
        EXPECT_EQ(g->hauteur, Hauteur(grilles[i].bitmap));
        EXPECT_EQ(g->nbrMaxLocators, grilles[i].nombre);
        EXPECT_EQ(g->jeuCouleurs, 0);
        const CTypeComposant2D* p = hub->GetTypeComposant2D(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->bitmapFond, B(pads[i].bitmap));
        EXPECT_EQ(p->largeur, Largeur(pads[i].bitmap));
        EXPECT_EQ(p->hauteur, Hauteur(pads[i].bitmap));
        EXPECT_EQ(p->nbrMaxElements, pads[i].nombre);
        EXPECT_EQ(p->drapeau, 0);
    }
    EXPECT_EQ(hub->GetTypeAffichageGrid(2), nullptr);
    EXPECT_EQ(hub->GetTypeComposant2D(2), nullptr);

    const CTypePopUp* popUp = hub->GetTypePopUp(0);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(hub->GetTypePopUp(1), nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(popUp->bitmaps[k], B(8100 + k)) << k;
}

TEST_F(Tables, TextsAndMenus) {
    struct Texte {
        int fond;
        long style;
        CFontRef police;
    };
    const Texte textes[] = {
        {9101, 1, kNormalFontSmall},    {412, 9, kNormalFontSmall}, {413, 9, kNormalFontSmall},
        {205, 1, kNormalFontVerySmall}, {203, 1, kNormalFontSmall}, {204, 1, kNormalFontSmall},
        {206, 1, kNormalFontSmall},
    };
    ASSERT_EQ(hub->GetTypeAfficheTexte(7), nullptr);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        const Texte& r = textes[i];
        const CTypeAfficheTexte* d = hub->GetTypeAfficheTexte(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bitmapFond, B(r.fond));
        EXPECT_EQ(d->largeur, Largeur(r.fond));
        EXPECT_EQ(d->hauteur, Hauteur(r.fond));
        EXPECT_EQ(d->style, r.style);
        EXPECT_EQ(d->police, r.police);
        EXPECT_EQ(d->couleurPolice, (CColor{255, 255, 255, 255}));
        EXPECT_EQ(d->couleurFond, (CColor{0, 0, 0, 255}));
        EXPECT_STREQ(d->prefixe, "");
    }

    constexpr CColor blanc{255, 255, 255, 255}, noir{0, 0, 0, 255};
    struct Menu {
        CFontRef police;
        long nombre, style;
        CColor texte, seconde;
        int fond, second, presse;
    };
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
    ASSERT_EQ(hub->GetTypeChoix(11), nullptr);
    for (int i = 0; i < 11; ++i) {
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
TEST_F(Tables, EveryBitmapTheDescriptorsNameIsInTheArtwork) {
    std::map<const CBitmap*, const qart::Art*> dessines;
    for (const qart::Art& a : qart::artTable()) {
        if (a.plugins & qart::kTembrix) dessines[B(a.number)] = &a;
    }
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
    for (int i = 0; const CTypeBoutonRotatif* d = hub->GetTypeBoutonRotatif(i); ++i) {
        nomme("knob", i, d->bitmap, d->nbrFrames);
        nomme("knob", i, d->bitmapAlternatif, d->nbrFrames);
    }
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
    for (int i = 0; const CTypePopUp* d = hub->GetTypePopUp(i); ++i) {
        for (const CBitmap* b : d->bitmaps) nomme("pop-up", i, b, 1);
    }
    EXPECT_GT(nommes.size(), 100u);
    for (const Nomme& n : nommes) {
        SCOPED_TRACE(n.ou);
        const auto trouve = dessines.find(n.bitmap);
        ASSERT_NE(trouve, dessines.end()) << "a bitmap the artwork does not draw";
        const qart::Art& a = *trouve->second;
        EXPECT_EQ(a.frames, n.frames) << "bitmap " << a.number;
        EXPECT_TRUE(n.bitmap->isLoaded()) << "bitmap " << a.number;
        EXPECT_EQ(n.bitmap->getWidth(), a.width) << "bitmap " << a.number;
        EXPECT_EQ(n.bitmap->getHeight(), a.frameHeight * a.frames) << "bitmap " << a.number;
    }
}

}  // namespace
