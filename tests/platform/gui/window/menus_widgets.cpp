/*
 * Builds the Choix descriptor table and places the long menu and the destination menu through a
 * hub. The destination menu carries the filters menu as a sub-menu. The hub must already hold the
 * two descriptors at firstDescriptor and firstDescriptor + 1.
 */
#include "tests/platform/gui/window/menus_widgets.h"

#include <string>

namespace menustest {

std::vector<CTypeChoix> menusDescriptors(CBitmap* background, CBitmap* pressed) {
    // Only descriptor 0 carries the bitmaps; descriptor 1 has none.
    return {
        CTypeChoix(nullptr, 10, 1024, kWhiteCColor, kBlackCColor, background, nullptr, pressed),
        CTypeChoix(nullptr, 10, 7169, kWhiteCColor, kBlackCColor, nullptr, nullptr, nullptr),
    };
}

MenusPlaced place_menus_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container,
                                CControlListener* listener, long firstDescriptor, long tagBase) {
    MenusPlaced placed;
    placed.longMenu = hub.InitChoix(kLongX, kLongY, tagBase + kLongTag, firstDescriptor, 0, nullptr, listener, container);
    // InitChoix can return null, so each menu is filled only when it was built.
    if (placed.longMenu) {
        // The entries take the indices 0 to 59, so choosing the last one gives 59 (kLongEntries -
        // 1).
        for (int i = 0; i < kLongEntries; ++i) placed.longMenu->AjoutMenu(("Entry " + std::to_string(i)).c_str(), 1);
        placed.longMenu->setCurrent(0);
    }
    placed.destination =
        hub.InitChoix(kDestinationX, kDestinationY, tagBase + kDestinationTag, firstDescriptor, 0, nullptr, listener, container);
    placed.filters = hub.InitChoix(0, 0, tagBase + kFiltersTag, firstDescriptor + 1, 0, nullptr, listener, container);
    // If either menu is missing, the destination menu stays empty.
    if (placed.destination && placed.filters) {
        for (const char* entry : {"Cutoff", "Reso", "Drive"}) placed.filters->AjoutMenu(entry, 1);
        // With a tag base of 0, the filters menu keeps tag 2, but its choices are sent under 3.
        placed.filters->SetTagGlobal(static_cast<int>(tagBase + kFiltersParameter));
        placed.destination->AjoutMenu("None", 1);
        placed.destination->AjoutSousMenu(placed.filters, "Filters");
        placed.destination->SetSousMenuDisplayMode(1);
        placed.destination->setCurrent(0);
    }
    return placed;
}

}  // namespace menustest
