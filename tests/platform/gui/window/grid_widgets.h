// The mask grid of the widget library placed in a window for the window tests: one grid of
// 16 locators (two levels each) with a background drawn here. A hub that builds it takes
// the descriptor below in its CreationTypeAffichageGrid.
#pragma once

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"

class CAffichageGrid;

namespace gridtest {

// Parameter indices of locator i: IN, OUT, ON, SELECT, LEVEL1 and LEVEL2 at the base plus
// i; the grid answers to kGridTag, under which the plug-in tells it of every change.
constexpr int kLocators = 16;
constexpr int kInBase = 0, kOutBase = 16, kOnBase = 32, kSelectBase = 48, kLevel1Base = 64, kLevel2Base = 80;
constexpr int kGridTag = 96;
constexpr int kGridParameters = 97;

// Where it lies (frame coordinates) and its size: 480 x 126, one bar of 4 beats cut in
// eighths (60 px), snap on.
constexpr int kGridX = 20, kGridY = 20, kGridWidth = 480, kGridHeight = 126;

// The descriptor (its background made at the first call, kept for the process).
CTypeAffichageGrid gridType();

// Builds the grid from descriptor 0 of its kind into `container` (null: the frame) and
// binds its locators; null when the hub builds none.
CAffichageGrid* place_grid_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container,
                                   CControlListener* listener);

}  // namespace gridtest
