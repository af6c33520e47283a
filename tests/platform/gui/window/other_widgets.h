// The rest of the widget library placed in a window for the window tests, beside the knobs
// (knob_widgets.h) and the menus (menus_widgets.h): a fader, a CSwitch, a CSwitchXPos, a
// CKick, a CEditTexte, a CAfficheTexte and the value pop-up, with bitmaps drawn here. A hub
// that builds them takes the descriptors below in its CreationType<Kind>.
#pragma once

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/TypesComposants.h"

namespace widgetstest {

// Parameter indices.
constexpr int kFaderTag = 20;
constexpr int kSwitchTag = 21;
constexpr int kSwitchXPosTag = 22;
constexpr int kKickTag = 23;
constexpr int kEditTag = 24;
constexpr int kDisplayTag = 25;
constexpr int kPopUpTag = 26;

// Where they lie (frame coordinates) and their sizes. The fader runs along x: a track of
// kTrackWidth, a handle of kHandleWidth, no margins, so its handle's centre travels
// kTrackWidth - kHandleWidth pixels from kHandleWidth / 2.
constexpr int kFaderX = 20, kFaderY = 140, kTrackWidth = 120, kHandleWidth = 16, kFaderHeight = 20;
constexpr int kSwitchX = 160, kSwitchY = 140;          // 2 frames of 40 x 20
constexpr int kSwitchXPosX = 220, kSwitchXPosY = 140;  // 4 positions of 40 x 20, a click steps
constexpr int kKickX = 280, kKickY = 140;              // 2 frames of 40 x 20
constexpr int kButtonWidth = 40, kButtonHeight = 20, kPositions = 4;
constexpr int kEditX = 20, kEditY = 200;  // fields of 120 x 18
constexpr int kDisplayX = 160, kDisplayY = 200;
constexpr int kFieldWidth = 120, kFieldHeight = 18;
constexpr int kPopUpX = 20, kPopUpY = 240;

// The descriptors, each kind's index 0 (the bitmaps are made once, kept for the process).
CTypeBoutonLineaire faderType();
CTypeSwitch switchType();
CTypeSwitchXPos switchXPosType();
CTypeKick kickType();
CTypeAfficheTexte fieldType();  // a dark field with white text
CTypePopUp popUpType();

// Builds each from descriptor 0 of its kind into `container` (null: the frame).
void place_other_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container, CControlListener* listener);

}  // namespace widgetstest
