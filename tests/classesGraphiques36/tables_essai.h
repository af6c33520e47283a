// What the tests of the editors' descriptor tables share: a hub of the editor on a frame,
// with the bundle's bitmaps in the cache; the cached bitmap of a number and its sizes; the
// check of a kick's or a switch's row; and the check that every bitmap a hub's descriptors
// name is drawn by the artwork generator for the plug-in, with the frames the descriptor
// reads it in, and loaded from the bundle at its table size.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "classesGraphiques36/general/TypesComposants.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/font.h"
#include "platform/gui/frame.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tools/artwork/ArtTable.h"

namespace tables_essai {

constexpr int _ = -1;  // no bitmap

// The cached bitmap of a number, null for none.
inline CBitmap* B(int n) { return n < 0 ? nullptr : CGestionBitMap::getBitmap(n); }
inline int Largeur(int n) { return static_cast<int>(B(n)->getWidth()); }
inline int Hauteur(int n) { return static_cast<int>(B(n)->getHeight()); }

// The editor's hub (Hub) on a frame of `taille`, its bitmaps read from `ressources`.
template <class Hub>
class Banc : public ::testing::Test {
protected:
    Banc(const char* ressources, CRect taille) : ressources_(ressources), taille_(taille) {}
    void SetUp() override {
        CBitmap::setResourceFolder(ressources_);
        CGestionBitMap::EnregistrementInstance();
        frame = new CFrame(taille_, nullptr, nullptr);
        hub = new Hub(frame);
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
    Hub* hub = nullptr;

private:
    const char* ressources_;
    CRect taille_;
};

// Kicks and switches: skin, second skin, frames, inverted, hover.
struct Interrupteur {
    int skin, second, frames, inverse, survol;
};
inline void Verifie(const CTypeSwitch* d, const Interrupteur& r) {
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

// Knobs: strip (also the type-1 skin), frames, click half-width and half-height, centre.
struct Bouton {
    int strip, frames, demiLargeur, demiHauteur, cx, cy;
};
inline void Verifie(const CTypeBoutonRotatif* d, const Bouton& r) {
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

// Concentric pairs: ring strip and frames, disc radius, disc centre, side flag; the disc is
// strip 7 of 65 frames, the ring's click zone 33 x 35 half sizes.
struct Double {
    int ring, ringFrames, rayon, cx, cy, side;
};
inline void Verifie(const CTypeBoutonRotatifDouble* d, const Double& r) {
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

// Faders: handle, track, horizontal; both margins 0.
struct Fader {
    int handle, track, horizontal;
};
inline void Verifie(const CTypeBoutonLineaire* d, const Fader& r) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bitmapBouton, B(r.handle));
    EXPECT_EQ(d->bitmapFond, B(r.track));
    EXPECT_EQ(d->bitmapReserve, nullptr);
    EXPECT_TRUE(d->transparence);
    EXPECT_EQ(d->horizontal, r.horizontal);
    // The handle's travel along the track.
    const int poignee = r.horizontal ? Largeur(r.handle) : Hauteur(r.handle);
    const int piste = r.horizontal ? Largeur(r.track) : Hauteur(r.track);
    EXPECT_EQ(d->positionMin, poignee / 2);
    EXPECT_EQ(d->positionMax, piste - poignee / 2);
    EXPECT_EQ(d->decalageX, 0);
    EXPECT_EQ(d->facteurFin, 20.0f);
}

// Multi-position switches: skin, positions, inverted, click half-width and half-height,
// step mode, horizontal; all with hover and no hover skin.
struct Selecteur {
    int skin, positions, inverse, demiLargeur, demiHauteur, pas, horizontal;
};
inline void Verifie(const CTypeSwitchXPos* d, const Selecteur& r) {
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
    EXPECT_EQ(d->modePas, r.pas);
    EXPECT_EQ(d->horizontal, r.horizontal);
}

// Text displays: background, style, font, font and back colours; no prefix.
struct Texte {
    int fond;
    long style;
    CFontRef police;
    CColor texte, arriere;
};
inline void Verifie(const CTypeAfficheTexte* d, const Texte& r) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bitmapFond, B(r.fond));
    EXPECT_EQ(d->largeur, Largeur(r.fond));
    EXPECT_EQ(d->hauteur, Hauteur(r.fond));
    EXPECT_EQ(d->style, r.style);
    EXPECT_EQ(d->police, r.police);
    EXPECT_EQ(d->couleurPolice, r.texte);
    EXPECT_EQ(d->couleurFond, r.arriere);
    EXPECT_STREQ(d->prefixe, "");
}

// Menus: font, number, style, the two colours, background, second and third bitmaps.
struct Menu {
    CFontRef police;
    long nombre, style;
    CColor texte, seconde;
    int fond, second, presse;
};
inline void Verifie(const CTypeChoix* d, const Menu& r) {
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

// Grids and pads: background and capacity; colour set 0, flag 0.
struct Fond {
    int bitmap, nombre;
};
inline void VerifieFond(const auto* d, const Fond& r) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bitmapFond, B(r.bitmap));
    EXPECT_EQ(d->largeur, Largeur(r.bitmap));
    EXPECT_EQ(d->hauteur, Hauteur(r.bitmap));
}
inline void Verifie(const CTypeAffichageGrid* d, const Fond& r) {
    VerifieFond(d, r);
    EXPECT_EQ(d->nbrMaxLocators, r.nombre);
    EXPECT_EQ(d->jeuCouleurs, 0);
}
inline void Verifie(const CTypeComposant2D* d, const Fond& r) {
    VerifieFond(d, r);
    EXPECT_EQ(d->nbrMaxElements, r.nombre);
    EXPECT_EQ(d->drapeau, 0);
}

// A kind's whole table against its rows: as many descriptors as rows, each as its row says.
template <class Descripteur, class Ligne, std::size_t N>
void VerifieTable(CInterfaceComposantGraphique& hub, Descripteur* (CInterfaceComposantGraphique::*descripteur)(int),
                  const Ligne (&lignes)[N], const char* genre) {
    const int n = static_cast<int>(N);
    EXPECT_EQ((hub.*descripteur)(n), nullptr) << genre;
    EXPECT_EQ(hub.NombreTypes<Descripteur>(), n) << genre;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(std::string(genre) + " " + std::to_string(i));
        Verifie((hub.*descripteur)(i), lignes[i]);
    }
}

// Every bitmap of every descriptor of the hub is in the artwork table for `plugin`, with the
// frames the descriptor reads it in (1 for a background), and loaded at the table's size.
inline void BitmapsDansLArtwork(CInterfaceComposantGraphique& hub, qart::Plugin plugin) {
    std::map<const CBitmap*, const qart::Art*> dessines;
    for (const qart::Art& a : qart::artTable()) {
        if (a.plugins & plugin) dessines[B(a.number)] = &a;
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
    for (int i = 0; const CTypeSwitch* d = hub.GetTypeSwitch(i); ++i) {
        nomme("switch", i, d->bitmap0, d->nbrFrames);
        nomme("switch", i, d->bitmap1, d->nbrFrames);
    }
    for (int i = 0; const CTypeKick* d = hub.GetTypeKick(i); ++i) {
        nomme("kick", i, d->bitmap0, d->nbrFrames);
        nomme("kick", i, d->bitmap1, d->nbrFrames);
    }
    for (int i = 0; const CTypeBoutonRotatif* d = hub.GetTypeBoutonRotatif(i); ++i) {
        nomme("knob", i, d->bitmap, d->nbrFrames);
        nomme("knob", i, d->bitmapAlternatif, d->nbrFrames);
    }
    for (int i = 0; const CTypeBoutonRotatifDouble* d = hub.GetTypeBoutonRotatifDouble(i); ++i) {
        nomme("concentric pair", i, d->bitmapExterieur, d->nbrFramesExterieur);
        nomme("concentric pair", i, d->bitmapInterieur, d->nbrFramesInterieur);
    }
    for (int i = 0; const CTypeSwitchXPos* d = hub.GetTypeSwitchXPos(i); ++i)
        nomme("selector", i, d->bitmap, d->nbrFrames);
    for (int i = 0; const CTypeLed* d = hub.GetTypeLed(i); ++i) nomme("led", i, d->bitmap0, d->nbrFrames);
    for (int i = 0; const CTypeBoutonLineaire* d = hub.GetTypeBoutonLineaire(i); ++i) {
        nomme("fader", i, d->bitmapBouton, 1);
        nomme("fader", i, d->bitmapFond, 1);
    }
    for (int i = 0; const CTypeAffichageGrid* d = hub.GetTypeAffichageGrid(i); ++i) nomme("grid", i, d->bitmapFond, 1);
    for (int i = 0; const CTypeComposant2D* d = hub.GetTypeComposant2D(i); ++i) nomme("pad", i, d->bitmapFond, 1);
    for (int i = 0; const CTypeAfficheTexte* d = hub.GetTypeAfficheTexte(i); ++i) nomme("text", i, d->bitmapFond, 1);
    for (int i = 0; const CTypeChoix* d = hub.GetTypeChoix(i); ++i) {
        for (const CBitmap* b : {d->bitmapFond, d->bitmapExtra, d->bitmapType0}) nomme("menu", i, b, 1);
    }
    for (int i = 0; const CTypePopUp* d = hub.GetTypePopUp(i); ++i) {
        for (const CBitmap* b : d->bitmaps) nomme("pop-up", i, b, 1);
    }
    EXPECT_GT(nommes.size(), 100u);
    for (const Nomme& n : nommes) {
        SCOPED_TRACE(n.ou);
        const auto trouve = dessines.find(n.bitmap);
        ASSERT_NE(trouve, dessines.end()) << "a bitmap the artwork does not draw for " << qart::pluginName(plugin);
        const qart::Art& a = *trouve->second;
        EXPECT_EQ(a.frames, n.frames) << "bitmap " << a.number;
        EXPECT_TRUE(n.bitmap->isLoaded()) << "bitmap " << a.number;
        EXPECT_EQ(n.bitmap->getWidth(), a.width) << "bitmap " << a.number;
        EXPECT_EQ(n.bitmap->getHeight(), a.frameHeight * a.frames) << "bitmap " << a.number;
    }
}

}  // namespace tables_essai
