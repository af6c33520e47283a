// The menus the window tests place through the hub, as an editor does: a long menu near the
// bottom of a 500-pixel editor, and a destination menu whose sub-menu stands for another
// parameter through its global tag. One function places them all, so that a bundle holding
// every kind of widget can place these beside the others.
#pragma once

#include <vector>

#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/TypesComposants.h"

namespace menustest {

constexpr int kEditorWidth = 400;
constexpr int kEditorHeight = 500;

// The long menu (tag 0): kLongEntries entries "Entry 0".."Entry 59", its control near the
// editor's bottom.
constexpr long kLongTag = 0;
constexpr int kLongEntries = 60;
constexpr int kLongX = 20, kLongY = 470;
// The destination menu (tag 1): "None", then the sub-menu "Filters" (tag 2: "Cutoff",
// "Reso", "Drive") whose choices stand for parameter 3 (its global tag).
constexpr long kDestinationTag = 1;
constexpr long kFiltersTag = 2;
constexpr long kFiltersParameter = 3;
constexpr int kDestinationX = 200, kDestinationY = 20;
constexpr int kMenuWidth = 120, kMenuHeight = 18;

// The Choix descriptors the menus are built from, in their table's order: 0 a background
// of kMenuWidth x kMenuHeight (style 1024: the current entry marked), 1 none (style 7169,
// a sub-menu's). The bitmaps are the caller's, which keeps them as long as the hub.
std::vector<CTypeChoix> menusDescriptors(CBitmap* background, CBitmap* pressed);

struct MenusPlaced {
    CChoix* longMenu = nullptr;
    CChoix* destination = nullptr;
    CChoix* filters = nullptr;
};

// Places the menus in `container` (the frame when null) through the hub, which has the
// descriptors above at indices `firstDescriptor` and `firstDescriptor` + 1; `tagBase` is
// added to every tag above (the global tag included), for a bundle whose other widgets
// take the low ones.
MenusPlaced place_menus_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container,
                                CControlListener* listener, long firstDescriptor = 0, long tagBase = 0);

}  // namespace menustest
