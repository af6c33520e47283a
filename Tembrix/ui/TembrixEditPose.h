// How the page and panel builders of Tembrix's editor lay out their widgets: each builder
// keeps a table of rows (kind, place, descriptor, tag) and hands them one by one to a
// Poseur, which builds each through the hub into one container. Knobs, faders, switches
// and kicks take the container's place in the frame as their click zone's offset, so that
// their zones lie in frame coordinates; menus, text fields, pads and grids take none.
#pragma once

#include "platform/gui/view.h"

class CAffichageGrid;
class CBitmap;
class CChoix;
class CControl;
class CControlListener;
class CFrame;
class CInterfaceComposantGraphique;
class CViewContainer;

namespace tembrix {

// Source and Destination are the modulation menus: a source menu with its entries, a
// destination menu with its sub-menus (TembrixMenusModulation.h).
enum class Genre {
    Rotatif,
    RotatifDouble,
    Lineaire,
    Switch,
    SwitchXPos,
    Kick,
    Choix,
    EditTexte,
    AfficheTexte,
    Pad,
    Grille,
    Source,
    Destination
};

struct Ligne {
    Genre genre;
    int x, y;
    int descripteur;
    int tag;
    int tagDisque = -1;  // the disc of a double knob (`tag` drives its ring)
};

class Poseur {
public:
    // `conteneur` null: the frame (at 0, 0).
    Poseur(CInterfaceComposantGraphique& hub, CControlListener* ecouteur, CViewContainer* conteneur);

    // The widget of a row, built in the container; null when the hub builds none.
    CView* pose(const Ligne& ligne) const;
    template <class Lignes>
    void poseTout(const Lignes& lignes) const {
        for (const Ligne& l : lignes) pose(l);
    }

    CViewContainer* conteneur() const { return conteneur_; }

private:
    CChoix* MenuSource(int x, int y, int tag) const;
    CChoix* MenuDestination(int x, int y, int tag) const;

    CInterfaceComposantGraphique& hub_;
    CControlListener* ecouteur_;
    CViewContainer* conteneur_;
    int dx_ = 0, dy_ = 0;
};

// The rows built in `conteneur`; nothing when it is null (its builder had no frame).
template <class Lignes>
void PoseLignes(CInterfaceComposantGraphique* hub, CControlListener* ecouteur, CViewContainer* conteneur,
                const Lignes& lignes) {
    if (hub && conteneur) Poseur(*hub, ecouteur, conteneur).poseTout(lignes);
}

// The menu of `tag` among the views of `conteneur` (null when there is none).
CChoix* MenuDuTag(CViewContainer* conteneur, int tag);

// A page or panel: a container the size of bitmap `numero` with its top-left corner at
// (x, y) in the frame, the bitmap as background, not attached to the frame. Null without
// a frame.
CViewContainer* NouveauConteneur(CFrame* frame, int numero, int x, int y);

// The width of bitmap `numero` (0 when the cache has none).
int LargeurBitmap(int numero);

// The mask grid of mask 0, 1 or 2 (tag 525 + mask) at (x, y) with grid descriptor
// `descripteur`, bound to the mask's sixteen locators; null when the hub builds none.
CAffichageGrid* GrilleMasque(const Poseur& poseur, int x, int y, int descripteur, int mask);

// A grid fader's handles for the component types 0, 1 and 2 (bitmaps 61, 62, 63).
void PoigneesGrille(CView* fader);

}  // namespace tembrix
