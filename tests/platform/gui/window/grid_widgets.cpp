/*
 * Builds the test grid's descriptor and places the grid. gridType paints a solid background once
 * and pairs it with the locator count, and place_grid_widgets asks the hub for the grid, binds
 * every locator's parameters and sets its refresh and measure.
 */
#include "tests/platform/gui/window/grid_widgets.h"

#include <cairo.h>

#include "classesGraphiques36/elements/AffichageGrid.h"
#include "platform/gui/bitmap.h"

namespace gridtest {

CTypeAffichageGrid gridType() {
    // The static lambda runs only at the first call, so every later descriptor shares that one
    // bitmap.
    static CBitmap* background = [] {
        auto* b = new CBitmap(kGridWidth, kGridHeight);
        cairo_t* cr = cairo_create(b->getSurface());
        cairo_set_source_rgb(cr, 0.08, 0.10, 0.16);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo drew onto the surface directly, so it is marked dirty to tell cairo its pixels
        // changed.
        cairo_surface_mark_dirty(b->getSurface());
        return b;
    }();
    return CTypeAffichageGrid(background, kLocators, 0);
}

CAffichageGrid* place_grid_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container,
                                   CControlListener* listener) {
    // Null when the hub builds no grid or a view of another type, and the caller then gets null.
    auto* grid = dynamic_cast<CAffichageGrid*>(hub.InitAffichageGrid(kGridX, kGridY, kGridTag, 0, listener, container));
    if (!grid) return nullptr;
    // Locator i takes base plus i, e.g. locator 3: IN 3, OUT 19, ON 35, SELECT 51, LEVEL1 67,
    // LEVEL2 83.
    for (int i = 0; i < kLocators; ++i)
        grid->AddElement(kInBase + i, kOutBase + i, kOnBase + i, kSelectBase + i, kLevel1Base + i, kLevel2Base + i);
    grid->setOnlyRefresh(0, 1);
    grid->SetMesure(1, 2, 4.0, 1);
    return grid;
}

}  // namespace gridtest
