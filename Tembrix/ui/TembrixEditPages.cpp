// The main window and the four pages of Tembrix's editor: the Filter page (mask 0), the
// Pan/Level page (mask 1), the Advanced page (mask 2) and the Overview page (the three
// masks). Each page is a container the size of its bitmap at (235, 118), built detached:
// the editor shows one page at a time by adding it to the frame. The main window's
// controls stand on the frame itself.
#include <cstddef>

#include "Tembrix/ui/TembrixEdit.h"
#include "Tembrix/ui/TembrixEditPose.h"
#include "Tembrix/ui/TembrixInterfaceGUI.h"
#include "Tembrix/ui/TembrixMenusModulation.h"
#include "classesGraphiques36/elements/AffichageGrid.h"
#include "classesGraphiques36/elements/BoutonLineaire.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"

namespace tembrix {

// ------------------------------------------------------------------------------------
// Laying out rows.

namespace {

// Where the pages stand in the frame.
constexpr int kPageX = 235;
constexpr int kPageY = 118;

// The modulation menus' descriptors: the menu itself, and the sub-menus of a destination
// menu (no bitmap: their views are empty).
constexpr int kChoixModulation = 7;
constexpr int kChoixSousMenu = 3;

float valeur(const CInterfaceComposantGraphique& hub, int tag) { return qediteur::ValeurParametre(hub, tag); }

// The source menu: its 23 entries, then the entry whose code its parameter holds ("none"
// when no entry carries it).
CChoix* MenuSource(const Poseur& p, int x, int y, int tag) {
    CChoix* menu = p.hub().InitChoix(x, y, tag, kChoixModulation, 0, nullptr, p.ecouteur(), p.conteneur());
    if (!menu) return nullptr;
    for (const EntreeMenuModulation& e : sTableMenuSourceIndirection) menu->AjoutMenu(e.texte, 1);
    menu->MiseAJourComposant(tag, static_cast<float>(PositionSource(valeur(p.hub(), tag))));
    return menu;
}

// The destination menu: "None", then the five sub-menus, each a menu of its own on the
// frame whose choices set `tag`; the closed menu shows the chosen entry of its sub-menu.
CChoix* MenuDestination(const Poseur& p, int x, int y, int tag) {
    CChoix* menu = p.hub().InitChoix(x, y, tag, kChoixModulation, 0, nullptr, p.ecouteur(), p.conteneur());
    if (!menu) return nullptr;
    for (const EntreeMenuModulation& e : sTableSubMenuDestinationIndirection) menu->AjoutMenu(e.texte, 1);
    for (const SousMenuDestination& s : sSousMenusDestination) {
        CChoix* sous = p.hub().InitChoix(x, y, s.tag, kChoixSousMenu, 0, nullptr, p.ecouteur(), nullptr);
        if (!sous) continue;
        for (const EntreeMenuModulation& e : s.entrees) sous->AjoutMenu(e.texte, 1);
        sous->SetTagGlobal(tag);
        menu->AjoutSousMenu(sous, s.titre);
    }
    menu->SetSousMenuDisplayMode(1);
    PositionDestination position{};
    if (TrouvePositionDestination(valeur(p.hub(), tag), position))
        menu->MiseAJourMenuSousMenu(tag, static_cast<float>(position.sousMenu), static_cast<float>(position.entree));
    return menu;
}

}  // namespace

CView* PoseMenuModulation(const Poseur& poseur, const Ligne& l) {
    if (l.genre == Genre::Source) return MenuSource(poseur, l.x, l.y, l.tag);
    return MenuDestination(poseur, l.x, l.y, l.tag);
}

CAffichageGrid* GrilleMasque(const Poseur& poseur, int x, int y, int descripteur, int mask) {
    // Each locator's start, end, on flag, selection flag and two levels.
    std::array<qediteur::IndicesLocator, 16> locators{};
    for (int i = 0; i < 16; ++i) {
        const int base = 134 + 80 * mask + 5 * i;
        locators[static_cast<std::size_t>(i)] = {base, base + 1, base + 2, 405 + 16 * mask + i, base + 3, base + 4};
    }
    return qediteur::PoseGrille(poseur, {Genre::Grille, x, y, descripteur, 525 + mask}, locators);
}

Poseur TembrixEdit::PoseurDans(CViewContainer* conteneur) {
    return Poseur(*hub(), this, conteneur, PoseMenuModulation);
}

// ------------------------------------------------------------------------------------
// The main window.

namespace {

using G = Genre;

// In creation order.
constexpr Ligne kFenetrePrincipale[] = {
    {G::Choix, 659, 0, 4, 484},             // options
    {G::Switch, 530, 0, 0, 499},            // settings zone A
    {G::Switch, 615, 0, 1, 500},            // settings zone B
    {G::Kick, 572, 0, 0, 453},              // copy the active zone into the other
    {G::Switch, 728, 0, 2, 501},            // help
    {G::Choix, 72, 9, 2, 390},              // banks
    {G::Choix, 1, 3, 6, 385},               // sort
    {G::Choix, 289, 10, 2, 391},            // presets
    {G::Kick, 410, 0, 5, 503},              // previous preset
    {G::Kick, 410, 14, 6, 504},             // next preset
    {G::Kick, 445, 0, 1, 454},              // save
    {G::Kick, 490, 0, 7, 456},              // new preset
    {G::Rotatif, 35, 341, 0, 2},            // dry/wet
    {G::Rotatif, 135, 341, 0, 7},           // delay level
    {G::Rotatif, 15, 419, 0, 6},            // delay time
    {G::Rotatif, 95, 419, 0, 8},            // delay offset L/R
    {G::Rotatif, 165, 419, 0, 9},           // delay spray
    {G::SwitchXPos, 67, 408, 1, 90},        // delay synchro
    {G::SwitchXPos, 143, 408, 1, 91},       // delay offset synchro
    {G::RotatifDouble, 10, 119, 1, 83, 3},  // filter type (ring), cutoff (disc)
    {G::RotatifDouble, 135, 134, 0, 5, 4},  // drive (ring), resonance (disc)
    {G::Switch, 463, 77, 10, 528},          // page Overview
    {G::Switch, 533, 77, 7, 529},           // page Filter
    {G::Switch, 603, 77, 8, 530},           // page Pan/Level
    {G::Switch, 673, 77, 9, 531},           // page Advanced
    // The MIDI sources' two amounts and the destination of each.
    {G::Rotatif, 80, 494, 2, 48},
    {G::Rotatif, 170, 494, 2, 49},
    {G::Destination, 120, 499, 7, 106},
    {G::Destination, 210, 499, 7, 107},
    {G::Rotatif, 80, 524, 2, 50},
    {G::Rotatif, 170, 524, 2, 51},
    {G::Destination, 120, 529, 7, 108},
    {G::Destination, 210, 529, 7, 109},
    {G::Rotatif, 80, 554, 2, 52},
    {G::Rotatif, 170, 554, 2, 53},
    {G::Destination, 120, 559, 7, 110},
    {G::Destination, 210, 559, 7, 111},
    {G::Rotatif, 600, 494, 2, 54},
    {G::Rotatif, 690, 494, 2, 55},
    {G::Destination, 640, 499, 7, 112},
    {G::Destination, 730, 499, 7, 113},
    {G::Rotatif, 600, 524, 2, 56},
    {G::Rotatif, 690, 524, 2, 57},
    {G::Destination, 640, 529, 7, 114},
    {G::Destination, 730, 529, 7, 115},
    {G::EditTexte, 540, 564, 6, 118},  // the MIDI source's controller number
    {G::Rotatif, 600, 554, 2, 58},
    {G::Rotatif, 690, 554, 2, 59},
    {G::Destination, 640, 564, 7, 116},
    {G::Destination, 730, 564, 7, 117},
    {G::Rotatif, 260, 514, 4, 11},  // pitch bend
    {G::Rotatif, 302, 514, 4, 10},  // modulation wheel
    {G::Pad, 50, 264, 0, 519},      // stereo image
    {G::Pad, 350, 514, 1, 524},     // note and velocity
    {G::Choix, 350, 579, 9, 512},   // MIDI-modulation presets
    {G::Lineaire, 190, 254, 1, 1},  // general output level
};

}  // namespace

void TembrixEdit::OpenWithFull() {
    if (!frame || !hub()) return;
    const Poseur poseur = PoseurDans(nullptr);
    for (const Ligne& l : kFenetrePrincipale) {
        CView* vue = poseur.pose(l);
        auto* menu = dynamic_cast<CChoix*>(vue);
        auto* pad = dynamic_cast<CComposant2D*>(vue);
        PoseFenetreCommune(vue, l.tag);
        switch (l.tag) {
            case 519:
                padStereo_ = pad;
                if (!pad) break;
                {
                    CBitmap* point = qediteur::BitmapEditeur(101);
                    CBitmap* centre = qediteur::BitmapEditeur(102);
                    pad->AddElement(point, point, 522, -1, -1, 1, 0, 1, 0);
                    pad->AddElement(point, point, 523, -1, -1, 1, 0, 1, 0);
                    pad->AddElement(centre, centre, 520, 521, -1, 1, 0, 1, 0);
                    pad->SetDrawRay(522, -1, 1);
                    pad->SetDrawRay(523, -1, 1);
                }
                break;
            case 524:
                padNote_ = pad;
                if (pad) {
                    CBitmap* point = qediteur::BitmapEditeur(101);
                    pad->AddElement(point, point, 13, 12, -1, 1, 0, 1, 0);
                }
                break;
            case 512:
                menuMidi_ = menu;
                hub()->ChangementTypeComposantGraphique(512, 0);
                break;
            default:
                break;
        }
    }
}

void TembrixEdit::InitChoixDestination(int x, int y, int tag, CViewContainer* container) {
    if (!hub()) return;
    PoseurDans(container).pose({Genre::Destination, x, y, kChoixModulation, tag});
}

// ------------------------------------------------------------------------------------
// The pages.

namespace {

// A row of the three grid pages: one place and descriptor, the tag of each page (Filter,
// Pan/Level, Advanced).
struct LignePages {
    Genre genre;
    int x, y;
    int descripteur;
    int tags[3];
};

// The upper half of the grid pages, after the grid. The bar-count (532..535), snap-value
// (536..539) and selection buttons (402..404) carry the same tags on every page.
constexpr LignePages kHautPages[] = {
    {G::Rotatif, 303, 174, 2, {38, 40, 44}},    // mask attack 1
    {G::Rotatif, 363, 174, 2, {39, 41, 45}},    // mask release 1
    {G::Rotatif, 421, 174, 2, {36, 42, 46}},    // mask attack 2
    {G::Rotatif, 480, 174, 2, {37, 43, 47}},    // mask release 2
    {G::Switch, 18, 226, 11, {532, 532, 532}},  // bars
    {G::Switch, 44, 226, 12, {533, 533, 533}},  {G::Switch, 70, 226, 13, {534, 534, 534}},
    {G::Switch, 96, 226, 14, {535, 535, 535}},  {G::Switch, 130, 205, 5, {122, 127, 132}},  // toggle mask
    {G::Switch, 203, 205, 4, {120, 125, 130}},                                              // snap to grid
    {G::Switch, 130, 227, 28, {123, 128, 133}},                                             // mask enable
    {G::Choix, 203, 227, 8, {509, 510, 511}},                                               // sequencer presets
    {G::Switch, 18, 175, 17, {537, 537, 537}},                                              // snap values
    {G::Switch, 44, 175, 18, {538, 538, 538}},  {G::Switch, 70, 175, 15, {536, 536, 536}},
    {G::Switch, 96, 175, 16, {539, 539, 539}},  {G::Switch, 154, 175, 30, {394, 396, 398}},  // zoom
    {G::Switch, 180, 175, 31, {402, 402, 402}},                                              // select all
    {G::Switch, 206, 175, 34, {403, 403, 403}},                                              // select odd
    {G::Switch, 232, 175, 35, {404, 404, 404}},                                              // select even
    {G::Lineaire, 10, 165, 0, {395, 397, 399}},                                              // zoom offset
};

// The lower half of the Filter and Pan/Level pages: envelope and LFO.
constexpr LignePages kBasFiltrePanLev[] = {
    {G::Rotatif, 20, 310, 2, {16, 23}},     {G::Rotatif, 70, 310, 2, {17, 24}},  {G::Rotatif, 120, 310, 2, {18, 25}},
    {G::Rotatif, 160, 310, 2, {19, 26}},    {G::Rotatif, 210, 310, 2, {20, 27}}, {G::Rotatif, 260, 280, 2, {21, 29}},
    {G::Rotatif, 260, 310, 2, {22, 28}},    {G::Rotatif, 345, 280, 2, {32, 35}}, {G::Rotatif, 345, 310, 2, {31, 34}},
    {G::Rotatif, 400, 300, 2, {30, 33}},    {G::Switch, 453, 305, 20, {69, 76}},  // triangle
    {G::Switch, 480, 305, 23, {70, 77}},                                          // square
    {G::Switch, 440, 328, 21, {72, 79}},                                          // saw
    {G::Switch, 465, 328, 22, {71, 78}},                                          // ramp
    {G::Switch, 490, 328, 24, {73, 80}},                                          // S&H
    {G::SwitchXPos, 20, 330, 1, {86, 89}},                                        // envelope delay sync
    {G::SwitchXPos, 400, 330, 1, {74, 81}},                                       // LFO synchro
    {G::SwitchXPos, 15, 275, 0, {85, 88}},                                        // envelope trigger type
    {G::SwitchXPos, 510, 275, 0, {75, 82}},                                       // LFO synchro mode
};

// The lower half of the Advanced page: the third mask's two levels and the two free
// sources, each with two amounts and their destinations.
constexpr Ligne kBasAdvanced[] = {
    {G::Rotatif, 63, 282, 2, 60},      {G::Rotatif, 150, 282, 2, 61},      {G::Rotatif, 63, 323, 2, 62},
    {G::Rotatif, 150, 323, 2, 63},     {G::Rotatif, 333, 282, 2, 64},      {G::Rotatif, 422, 282, 2, 65},
    {G::Rotatif, 333, 323, 2, 66},     {G::Rotatif, 422, 323, 2, 67},      {G::Destination, 107, 290, 7, 96},
    {G::Destination, 188, 290, 7, 97}, {G::Destination, 107, 330, 7, 98},  {G::Destination, 188, 330, 7, 99},
    {G::Source, 290, 290, 7, 100},     {G::Destination, 377, 290, 7, 102}, {G::Destination, 458, 290, 7, 103},
    {G::Source, 290, 330, 7, 101},     {G::Destination, 377, 330, 7, 104}, {G::Destination, 458, 330, 7, 105},
};

// The Overview page, after its three grids.
constexpr Ligne kOverview[] = {
    {G::Switch, 329, 273, 30, 400},  // zoom of the three grids
    {G::Switch, 329, 293, 31, 402},  // select all
    {G::Switch, 329, 313, 34, 403},  // select odd
    {G::Switch, 329, 333, 35, 404},  // select even
    {G::Lineaire, 14, 268, 0, 401},  // zoom offset
    {G::Kick, 87, 292, 9, 551},     {G::Kick, 87, 312, 9, 552},   {G::Kick, 87, 332, 9, 553},    // copy
    {G::Kick, 157, 292, 10, 554},   {G::Kick, 157, 312, 10, 555}, {G::Kick, 157, 332, 10, 556},  // paste
    {G::Kick, 227, 292, 11, 557},   {G::Kick, 227, 312, 11, 558}, {G::Kick, 227, 332, 11, 559},  // random
};

constexpr int kOverviewGrilleY[3] = {8, 90, 175};

// The rows of one grid page (0 Filter, 1 Pan/Level, 2 Advanced) with that page's tags; the
// faders get the grid's handles. Answers the page's sequencer-preset menu when the rows
// hold one.
template <std::size_t N>
CChoix* poseLignes(const Poseur& poseur, const LignePages (&lignes)[N], int page) {
    CChoix* menu = nullptr;
    for (const LignePages& l : lignes) {
        CView* vue = poseur.pose({l.genre, l.x, l.y, l.descripteur, l.tags[page]});
        if (l.genre == Genre::Lineaire) PoigneesGrille(vue);
        if (l.genre == Genre::Choix) menu = dynamic_cast<CChoix*>(vue);
    }
    return menu;
}

}  // namespace

// A grid page (0 Filter, 1 Pan/Level, 2 Advanced): its container, its grid and the upper
// half's controls; the caller adds the lower half.
CViewContainer* TembrixEdit::ConstructionPageMasque(int page) {
    if (!frame || !hub()) return nullptr;
    CViewContainer* conteneur = NouveauConteneur(frame, 400 + page, kPageX, kPageY);
    pages_[page] = {0, conteneur};
    const Poseur poseur = PoseurDans(conteneur);
    grillePage_[page] = GrilleMasque(poseur, 10, 8, 0, page);
    menuSequencer_[page] = poseLignes(poseur, kHautPages, page);
    hub()->ChangementTypeComposantGraphique(509 + page, 0);
    return conteneur;
}

void TembrixEdit::ConstructionFilterGrid() {
    if (CViewContainer* page = ConstructionPageMasque(kPageFilter))
        poseLignes(PoseurDans(page), kBasFiltrePanLev, kPageFilter);
}

void TembrixEdit::ConstructionPanLevGrid() {
    if (CViewContainer* page = ConstructionPageMasque(kPagePanLev))
        poseLignes(PoseurDans(page), kBasFiltrePanLev, kPagePanLev);
}

void TembrixEdit::ConstructionAdvancedGrid() {
    if (CViewContainer* page = ConstructionPageMasque(kPageAdvanced)) PoseurDans(page).poseTout(kBasAdvanced);
}

void TembrixEdit::ConstructionOverviewGrid() {
    if (!frame || !hub()) return;
    CViewContainer* conteneur = NouveauConteneur(frame, 403, kPageX, kPageY);
    pages_[kPageOverview] = {0, conteneur};
    const Poseur poseur = PoseurDans(conteneur);
    for (int mask = 0; mask < 3; ++mask)
        grilleOverview_[mask] = GrilleMasque(poseur, 25, kOverviewGrilleY[mask], 1, mask);
    for (const Ligne& l : kOverview) {
        CView* vue = poseur.pose(l);
        if (l.genre == Genre::Lineaire) PoigneesGrille(vue);
    }
}

}  // namespace tembrix
