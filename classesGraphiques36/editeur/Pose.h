// How the editors' page and panel builders lay out their widgets: each builder keeps a
// table of rows (kind, place, descriptor, tag) and hands them one by one to a Poseur, which
// builds each through the hub into one container. Knobs, faders, switches and kicks take
// the container's place in the frame as their click zone's offset, so that their zones lie
// in frame coordinates; menus, text fields, pads and grids take none.
#pragma once

#include <array>

#include "platform/gui/view.h"

class CAffichageGrid;
class CBitmap;
class CChoix;
class CControl;
class CControlListener;
class CFrame;
class CInterfaceComposantGraphique;
class CViewContainer;

namespace qediteur {

// Source and Destination are a product's modulation menus, built by its own hook.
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

class Poseur;
// Builds a row of kind Source or Destination.
using PoseModulation = CView* (*)(const Poseur& poseur, const Ligne& ligne);

class Poseur {
public:
    // `conteneur` null: the frame (at 0, 0).
    Poseur(CInterfaceComposantGraphique& hub, CControlListener* ecouteur, CViewContainer* conteneur,
           PoseModulation modulation = nullptr);

    // The widget of a row, built in the container; null when the hub builds none.
    CView* pose(const Ligne& ligne) const;
    template <class Lignes>
    void poseTout(const Lignes& lignes) const {
        for (const Ligne& l : lignes) pose(l);
    }

    CInterfaceComposantGraphique& hub() const { return hub_; }
    CControlListener* ecouteur() const { return ecouteur_; }
    CViewContainer* conteneur() const { return conteneur_; }

private:
    CInterfaceComposantGraphique& hub_;
    CControlListener* ecouteur_;
    CViewContainer* conteneur_;
    PoseModulation modulation_;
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

// Bitmap `numero` from the cache (null when it has none), and its width (0 then).
CBitmap* BitmapEditeur(int numero);
int LargeurBitmap(int numero);

// The parameters of a mask grid's locator: its start, end, on flag, selection flag and two
// levels (-1: a grid of one level).
struct IndicesLocator {
    int debut, fin, on, selection, niveau, niveau2;
};
// A mask grid built from its row and bound to its sixteen locators, drawing its points with
// bitmap 404; null when the hub builds none.
CAffichageGrid* PoseGrille(const Poseur& poseur, const Ligne& ligne, const std::array<IndicesLocator, 16>& locators);

// A grid fader's handles for the component types 0, 1 and 2 (bitmaps 61, 62, 63).
void PoigneesGrille(CView* fader);

// A parameter's value as the hub's facade reads it (0 without one).
float ValeurParametre(const CInterfaceComposantGraphique& hub, int tag);

}  // namespace qediteur
