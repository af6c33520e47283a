// The 2D pad placed in a window for the window tests: a pad of 200 x 100 holding an XY
// element (20 x 10) and an element that moves along x only and carries its ray, as the
// editors' stereo pad does. A hub that builds it takes padType() in its
// CreationTypeComposant2D.
#pragma once

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/TypesComposants.h"

namespace padtest {

// Parameter indices, after the grid's in the displays bundle: the pad's own tag (its
// edits), the XY element's X and Y, and the x-only element's X; kPadEnd follows them.
constexpr int kPadTag = 97;
constexpr int kPadXTag = 98;
constexpr int kPadYTag = 99;
constexpr int kPadRayTag = 100;
constexpr int kPadEnd = 101;

// Where it lies (its container's coordinates) and its sizes. An element of kElementWidth x
// kElementHeight travels (kPadWidth - kElementWidth) x (kPadHeight - kElementHeight).
constexpr int kPadX = 20, kPadY = 170, kPadWidth = 200, kPadHeight = 100;  // below the grid
constexpr int kElementWidth = 20, kElementHeight = 10;

// The descriptor, index 0 of its kind (the bitmaps are made once, kept for the process).
CTypeComposant2D padType();

// Builds the pad from descriptor 0 into `container` (null: the frame) and adds its two
// elements.
void place_pad_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container, CControlListener* listener);

}  // namespace padtest
