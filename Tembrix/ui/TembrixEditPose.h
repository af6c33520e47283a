// How Tembrix's page builders lay out their widgets: the shared rows and Poseur
// (classesGraphiques36/editeur/Pose.h), and Tembrix's mask grids.
#pragma once

#include "classesGraphiques36/editeur/Pose.h"

class CAffichageGrid;

namespace tembrix {

using qediteur::Genre;
using qediteur::LargeurBitmap;
using qediteur::Ligne;
using qediteur::MenuDuTag;
using qediteur::NouveauConteneur;
using qediteur::PoigneesGrille;
using qediteur::PoseLignes;
using qediteur::Poseur;

// The mask grid of mask 0, 1 or 2 (tag 525 + mask) at (x, y) with grid descriptor
// `descripteur`, bound to the mask's sixteen locators; null when the hub builds none.
CAffichageGrid* GrilleMasque(const Poseur& poseur, int x, int y, int descripteur, int mask);

// Tembrix's modulation menus (rows of kind Source and Destination).
CView* PoseMenuModulation(const Poseur& poseur, const Ligne& ligne);

}  // namespace tembrix
