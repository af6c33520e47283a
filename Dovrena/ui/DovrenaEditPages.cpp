// The main window and the pages of Dovrena's editor: the Grid page (the mask grid and its
// settings), the LFO page (LFO and envelope), the Time page (start and stop quantisation,
// transient pad, modulation slots) and the Env page, built and never shown. Each page is a
// container the size of its bitmap at (236, 87), built detached: the editor shows one page
// at a time by adding it to the frame. The main window's controls stand on the frame
// itself.
#include <array>
#include <cstddef>

#include "Dovrena/ui/DovrenaEdit.h"
#include "Dovrena/ui/DovrenaInterfaceGUI.h"
#include "classesGraphiques36/editeur/Pose.h"
#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/elements/Composant2D.h"
#include "platform/gui/frame.h"

namespace dovrena {

namespace {

using qediteur::Genre;
using qediteur::Ligne;
using qediteur::Poseur;
using G = Genre;

// Where the pages stand in the frame.
constexpr int kPageX = 236;
constexpr int kPageY = 87;

// In creation order.
constexpr Ligne kFenetrePrincipale[] = {
    {G::Choix, 659, 0, 4, 331},              // options
    {G::Switch, 530, 0, 0, 346},             // settings zone A
    {G::Switch, 615, 0, 1, 347},             // settings zone B
    {G::Kick, 572, 0, 0, 300},               // copy the active zone into the other
    {G::Switch, 728, 0, 2, 348},             // help
    {G::Choix, 72, 9, 2, 277},               // banks
    {G::Choix, 1, 3, 6, 271},                // sort
    {G::Choix, 289, 10, 2, 278},             // presets
    {G::Kick, 410, 0, 5, 350},               // previous preset
    {G::Kick, 410, 14, 6, 351},              // next preset
    {G::Kick, 445, 0, 1, 301},               // save
    {G::Kick, 490, 0, 7, 303},               // new preset
    {G::Switch, 19, 84, 5, 53},              // delay times synchronised to the tempo
    {G::Switch, 137, 84, 4, 52},             // left and right linked
    {G::Switch, 78, 214, 33, 41},            // freeze
    {G::RotatifDouble, 14, 136, 0, 1, 0},    // feedback (ring), time (disc), left
    {G::RotatifDouble, 133, 136, 0, 18, 17}, // the same, right
    {G::RotatifDouble, 14, 250, 1, 2, 3},    // pan (ring), level (disc), left
    {G::RotatifDouble, 133, 250, 1, 19, 20}, // the same, right
    {G::RotatifDouble, 105, 362, 0, 22, 21}, // dry/wet (ring), output level (disc)
    {G::SwitchXPos, 172, 340, 4, 49},        // dry/wet follows the preset
    {G::Rotatif, 39, 345, 1, 25},            // modulation wheel
    {G::Rotatif, 267, 376, 0, 4},            // filter cutoff
    {G::Rotatif, 326, 376, 0, 5},            // filter resonance
    {G::Rotatif, 385, 376, 0, 6},            // filter drive
    {G::Rotatif, 485, 384, 3, 38},           // filter type
    {G::Rotatif, 562, 376, 2, 7},            // LFO to filter
    {G::Rotatif, 621, 376, 2, 13},           // envelope to filter
    {G::Rotatif, 680, 376, 2, 14},           // envelope to level
    {G::Switch, 240, 359, 28, 47},           // filter in the feedback path
    {G::Switch, 298, 471, 8, 42},            // on/off
    {G::Kick, 366, 471, 11, 45},             // tap tempo
    {G::Kick, 465, 471, 9, 43},              // start
    {G::Kick, 531, 471, 10, 44},             // stop
    {G::EditTexte, 685, 476, 5, 273},        // fixed tempo, in BPM
    {G::SwitchXPos, 606, 466, 2, 51},        // tempo management
    {G::Switch, 450, 40, 9, 369},            // page tabs: Grid
    {G::Switch, 550, 40, 10, 370},           // LFO
    {G::Switch, 650, 40, 11, 371},           // Time
};

// The Grid page, after its grid.
constexpr Ligne kGrid[] = {
    {G::Rotatif, 411, 184, 0, 23},   // mask attack
    {G::Rotatif, 470, 184, 0, 24},   // mask release
    {G::Switch, 15, 210, 12, 372},   // mask length: 1 bar
    {G::Switch, 41, 210, 13, 373},   // 2 bars
    {G::Switch, 67, 210, 14, 374},   // 3 bars
    {G::Switch, 93, 210, 15, 375},   // 4 bars
    {G::Switch, 128, 210, 7, 65},    // toggle mode
    {G::Switch, 195, 210, 6, 63},    // snap
    {G::Switch, 128, 232, 29, 46},   // mask disable
    {G::Switch, 195, 232, 34, 48},   // mask level enable
    {G::Switch, 277, 210, 18, 377},  // snap value: 1 subdivision a beat
    {G::Switch, 303, 210, 19, 378},  // 2
    {G::Switch, 329, 210, 16, 376},  // 3
    {G::Switch, 355, 210, 17, 379},  // 4
    {G::Switch, 15, 184, 31, 279},   // zoom
    {G::Switch, 41, 184, 32, 281},   // select every active locator
    {G::Switch, 67, 184, 35, 282},   // select alternate locators
    {G::Switch, 93, 184, 36, 283},   // select the other alternate locators
    {G::Lineaire, 10, 165, 0, 280},  // grid scroll
};

constexpr Ligne kLFO[] = {
    {G::Rotatif, 80, 65, 0, 8},        // LFO frequency
    {G::Rotatif, 80, 138, 2, 7},       // LFO to filter
    {G::Rotatif, 270, 65, 0, 9},       // envelope attack
    {G::Rotatif, 326, 65, 0, 10},      // decay
    {G::Rotatif, 384, 65, 0, 11},      // sustain
    {G::Rotatif, 445, 65, 0, 12},      // release
    {G::Rotatif, 297, 138, 2, 13},     // envelope to filter
    {G::Rotatif, 415, 138, 2, 14},     // envelope to level
    {G::Switch, 344, 37, 26, 39},      // envelope loop
    {G::SwitchXPos, 379, 156, 0, 40},  // envelope trigger source
    {G::Switch, 35, 212, 21, 30},      // triangle
    {G::Switch, 61, 212, 24, 31},      // square
    {G::Switch, 87, 212, 23, 32},      // ramp
    {G::Switch, 113, 212, 22, 33},     // saw
    {G::Switch, 139, 212, 25, 34},     // S&H
    {G::Switch, 68, 37, 5, 35},        // LFO synchronised to the tempo
    {G::SwitchXPos, 191, 118, 0, 36},  // LFO reset
};

constexpr Ligne kTime[] = {
    {G::Choix, 85, 87, 0, 66},     // start and stop quantisation
    {G::Pad, 115, 164, 2, 366},    // transient detector
    {G::Rotatif, 324, 13, 2, 26},  // modulation slot 1: amount, destination
    {G::Choix, 394, 31, 0, 58},
    {G::Rotatif, 324, 71, 2, 27},  // slot 2
    {G::Choix, 394, 89, 0, 59},
    {G::Rotatif, 324, 135, 2, 28},  // slot 3
    {G::Choix, 394, 154, 0, 60},
    {G::Rotatif, 324, 197, 2, 29},  // slot 4
    {G::Choix, 394, 212, 0, 61},
};

constexpr const char* kEntreesQuantisation[] = {"Free", "Next Bar", "Next 1/2 Bar"};

constexpr Ligne kEnv[] = {
    {G::Rotatif, 37, 75, 0, 9},        // attack
    {G::Rotatif, 112, 75, 0, 10},      // decay
    {G::Rotatif, 187, 75, 0, 11},      // sustain
    {G::Rotatif, 262, 75, 0, 12},      // release
    {G::Rotatif, 337, 75, 2, 13},      // to filter
    {G::Rotatif, 337, 125, 2, 14},     // to level
    {G::SwitchXPos, 15, 10, 1, 39},    // loop
    {G::SwitchXPos, 440, 50, 1, 385},  // mute
    {G::SwitchXPos, 400, 50, 0, 40},   // trigger source
};

}  // namespace

CViewContainer* DovrenaEdit::ConstructionPage(int page, int bitmap) {
    if (!frame || !hub()) return nullptr;
    CViewContainer* conteneur = qediteur::NouveauConteneur(frame, bitmap, kPageX, kPageY);
    pages_[page] = {0, conteneur};
    return conteneur;
}

void DovrenaEdit::ConstructionGrid() {
    CViewContainer* page = ConstructionPage(kPageGrid, 400);
    if (!page) return;
    const Poseur poseur(*hub(), this, page);
    // Each locator's start, end, on flag, selection flag and level (one level).
    std::array<qediteur::IndicesLocator, 16> locators{};
    for (int i = 0; i < 16; ++i)
        locators[static_cast<std::size_t>(i)] = {68 + 4 * i, 69 + 4 * i, 70 + 4 * i, 284 + i, 71 + 4 * i, -1};
    grille_ = qediteur::PoseGrille(poseur, {G::Grille, 10, 8, 0, 368}, locators);
    for (const Ligne& l : kGrid) {
        CView* vue = poseur.pose(l);
        if (l.genre == G::Lineaire) qediteur::PoigneesGrille(vue);
    }
}

void DovrenaEdit::ConstructionLFO() {
    qediteur::PoseLignes(hub(), this, ConstructionPage(kPageLFO, 401), kLFO);
}

void DovrenaEdit::ConstructionEnv() {
    qediteur::PoseLignes(hub(), this, ConstructionPage(kPageEnv, 402), kEnv);
}

void DovrenaEdit::ConstructionTime() {
    CViewContainer* page = ConstructionPage(kPageTime, 403);
    if (!page) return;
    const Poseur poseur(*hub(), this, page);
    for (const Ligne& l : kTime) {
        CView* vue = poseur.pose(l);
        if (auto* menu = dynamic_cast<CChoix*>(vue)) {
            if (l.tag == 66) {
                for (const char* e : kEntreesQuantisation) menu->AjoutMenu(e, 1);
            } else {
                for (const char* e : sTableMenuDestination) menu->AjoutMenu(e, 1);
            }
        } else if (auto* pad = dynamic_cast<CComposant2D*>(vue)) {
            // X the detector's sensitivity, Y its threshold; one frame, draggable over the
            // whole pad.
            CBitmap* point = qediteur::BitmapEditeur(101);
            pad->AddElement(point, point, 16, 15, -1, 1, 0, 1, 0);
        }
    }
}

void DovrenaEdit::OpenWithFull() {
    if (!frame || !hub()) return;
    const Poseur poseur(*hub(), this, nullptr);
    for (const Ligne& l : kFenetrePrincipale) PoseFenetreCommune(poseur.pose(l), l.tag);
}

}  // namespace dovrena
