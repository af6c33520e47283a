// The knobs of the widget library placed in a window for the window tests: a rotary knob
// and a dual concentric knob, with strips drawn here. A hub that builds them takes the
// descriptors below in its CreationTypeBoutonRotatif and CreationTypeBoutonRotatifDouble.
#pragma once

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"

namespace knobtest {

// Parameter indices: the knob, the dual knob's ring and disc.
constexpr int kKnobTag = 0;
constexpr int kRingTag = 1;
constexpr int kDiscTag = 2;

// Where they lie (frame coordinates): the knob 60 x 60 at (20, 20), centre (50, 50), radius
// 30; the dual knob 80 x 80 at (120, 20), centre (160, 60), ring radius 40, disc radius 15.
constexpr int kKnobX = 20, kKnobY = 20, kKnobSize = 60;
constexpr int kDualX = 120, kDualY = 20, kDualSize = 80, kDiscRadius = 15;

// The strips (made at the first call, kept for the process: the bitmap cache's part).
CTypeBoutonRotatif knobType();
CTypeBoutonRotatifDouble dualKnobType();

// Builds both knobs from descriptor 0 of each kind into `container` (null: the frame).
void placeKnobWidgets(CInterfaceComposantGraphique& hub, CViewContainer* container, CControlListener* listener);

}  // namespace knobtest
