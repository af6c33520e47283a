/*
 * Lays out editor widgets from rows. A Poseur dispatches each row by kind to the matching hub
 * builder. For knobs, faders, switches and kicks it passes the container's top-left corner as
 * their offset. Free helpers create page containers sized to their background bitmap, find a menu
 * by tag, and finish mask grids and their faders with locators and bitmaps. Bitmaps are looked up
 * by number after mapping through the editor's full/reduced numbering.
 */
#include "classesGraphiques36/editeur/Pose.h"

#include "classesGraphiques36/editeur/EditeurQuarvin.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/GestionBitMap.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

namespace qediteur {

namespace {

// True for the kinds that take the container's offset; every other kind gets 0, 0.
bool avecDecalage(Genre genre) {
    switch (genre) {
        case Genre::Rotatif:
        case Genre::RotatifDouble:
        case Genre::Lineaire:
        case Genre::Switch:
        case Genre::SwitchXPos:
        case Genre::Kick:
            return true;
        default:
            return false;
    }
}

}  // namespace

CBitmap* BitmapEditeur(int numero) {
    // The number is first mapped by gestionFullReduced, then looked up in the bitmap cache.
    return CGestionBitMap::getBitmap(CEditeurQuarvin::gestionFullReduced(numero));
}

float ValeurParametre(const CInterfaceComposantGraphique& hub, int tag) {
    CInterfaceEffetVst* facade = hub.getInterfaceEffetVst();
    return facade ? facade->getParameter(tag) : 0.0f;
}

Poseur::Poseur(CInterfaceComposantGraphique& hub, CControlListener* ecouteur, CViewContainer* conteneur,
               PoseModulation modulation)
    : hub_(hub), ecouteur_(ecouteur), conteneur_(conteneur), modulation_(modulation) {
    // Without a container the offset stays 0, 0, matching a frame at the origin.
    if (conteneur) {
        const CRect& r = conteneur->getViewSize();
        dx_ = static_cast<int>(r.left);
        dy_ = static_cast<int>(r.top);
    }
}

CView* Poseur::pose(const Ligne& l) const {
    const int dx = avecDecalage(l.genre) ? dx_ : 0;
    const int dy = avecDecalage(l.genre) ? dy_ : 0;
    CInterfaceComposantGraphique& h = hub_;
    switch (l.genre) {
        case Genre::Rotatif:
            return h.InitBoutonRotatif(l.x, l.y, l.tag, l.descripteur, dx, dy, ecouteur_, conteneur_);
        case Genre::RotatifDouble:
            return h.InitBoutonRotatifDouble(l.x, l.y, l.tag, l.tagDisque, l.descripteur, dx, dy, ecouteur_,
                                             conteneur_);
        case Genre::Lineaire:
            return h.InitBoutonLineaire(l.x, l.y, l.tag, l.descripteur, dx, dy, ecouteur_, conteneur_);
        case Genre::Switch:
            return h.InitSwitch(l.x, l.y, l.tag, l.descripteur, dx, dy, ecouteur_, conteneur_);
        case Genre::SwitchXPos:
            return h.InitSwitchXPos(l.x, l.y, l.tag, l.descripteur, dx, dy, ecouteur_, conteneur_);
        case Genre::Kick:
            // Kicks answer no hit test of their own (enabled index 0).
            return h.InitKick(l.x, l.y, 0, l.tag, l.descripteur, dx, dy, ecouteur_, conteneur_);
        case Genre::Choix:
            // Menus get the row's descriptor, 0 and null where knobs get their offset.
            return h.InitChoix(l.x, l.y, l.tag, l.descripteur, 0, nullptr, ecouteur_, conteneur_);
        case Genre::EditTexte:
            return h.InitEditTexte(l.x, l.y, l.tag, l.descripteur, ecouteur_, conteneur_);
        case Genre::AfficheTexte:
            return h.InitAfficheTexte(l.x, l.y, l.tag, l.descripteur, ecouteur_, conteneur_);
        case Genre::Pad:
            return h.InitComposant2D(l.x, l.y, l.tag, l.descripteur, ecouteur_, conteneur_);
        case Genre::Grille:
            return h.InitAffichageGrid(l.x, l.y, l.tag, l.descripteur, ecouteur_, conteneur_);
        case Genre::Source:
        case Genre::Destination:
            // Source and Destination rows are built only by the product's hook; without one they
            // yield null.
            return modulation_ ? modulation_(*this, l) : nullptr;
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

CViewContainer* NouveauConteneur(CFrame* frame, int numero, int x, int y) {
    if (!frame) return nullptr;
    CBitmap* fond = BitmapEditeur(numero);
    const CCoord w = fond ? fond->getWidth() : 0;
    const CCoord h = fond ? fond->getHeight() : 0;
    // Without a bitmap the container is 0 by 0 at (x, y).
    return new CViewContainer(CRect(x, y, x + w, y + h), frame, fond);
}

CChoix* MenuDuTag(CViewContainer* conteneur, int tag) {
    // Only the container's direct views are searched, in order; the first menu with the tag wins.
    for (long i = 0; conteneur && i < conteneur->getNbViews(); ++i) {
        auto* menu = dynamic_cast<CChoix*>(conteneur->getView(i));
        if (menu && menu->getTag() == tag) return menu;
    }
    return nullptr;
}

int LargeurBitmap(int numero) {
    CBitmap* b = BitmapEditeur(numero);
    return b ? static_cast<int>(b->getWidth()) : 0;
}

CAffichageGrid* PoseGrille(const Poseur& poseur, const Ligne& ligne, const std::array<IndicesLocator, 16>& locators) {
    auto* grille = dynamic_cast<CAffichageGrid*>(poseur.pose(ligne));
    if (!grille) return nullptr;
    // Locators are added in array order, all sixteen, whatever their values.
    for (const IndicesLocator& l : locators) grille->AddElement(l.debut, l.fin, l.on, l.selection, l.niveau, l.niveau2);
    // Then the grid is set to refresh with (0, 1) and to draw its points with bitmap 404 at index
    // 0.
    grille->setOnlyRefresh(0, 1);
    grille->setImagePoint(BitmapEditeur(404), 0);
    return grille;
}

void PoigneesGrille(CView* fader) {
    auto* f = dynamic_cast<CBoutonLineaire*>(fader);
    if (!f) return;
    // Type t gets bitmap 61 + t; a view that is not a linear fader is left untouched.
    for (int type = 0; type < 3; ++type) f->setImageBouton(type, BitmapEditeur(61 + type));
}

}  // namespace qediteur
