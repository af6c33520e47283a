/*
 * Draws the pad's bitmaps and places the pad with its two elements. The background and the element
 * bitmap are each made once in a function-local static and kept for the process. Both elements,
 * and both states of each, share the one element bitmap.
 */
#include "tests/platform/gui/window/pad_widgets.h"

#include <cairo.h>

#include "classesGraphiques36/elements/Composant2D.h"
#include "platform/gui/bitmap.h"

namespace padtest {

namespace {

// A bitmap of w x h in one colour with a darker border.
CBitmap* block(int w, int h, double r, double g, double b) {
    auto* bitmap = new CBitmap(w, h);
    cairo_t* cr = cairo_create(bitmap->getSurface());
    // The whole bitmap is painted at half strength first, then the inner rectangle at full
    // strength, which leaves a one-pixel darker border.
    cairo_set_source_rgb(cr, r / 2, g / 2, b / 2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(bitmap->getSurface());
    return bitmap;
}

CBitmap* element() {
    static CBitmap* bitmap = block(kElementWidth, kElementHeight, 0.2, 1.0, 0.4);
    return bitmap;
}

}  // namespace

CTypeComposant2D padType() {
    static CBitmap* background = block(kPadWidth, kPadHeight, 0.3, 0.3, 0.6);
    return CTypeComposant2D(background, 3, false);
}

void place_pad_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container, CControlListener* listener) {
    auto* pad = dynamic_cast<CComposant2D*>(hub.InitComposant2D(kPadX, kPadY, kPadTag, 0, listener, container));
    // If the pad was not built as a CComposant2D, no elements are added.
    if (!pad) return;
    // This element passes -1 where the XY element passes kPadYTag; the window test checks that it
    // sends X alone.
    pad->AddElement(element(), element(), kPadRayTag, -1, -1, 1, 0, 1, 0);
    pad->AddElement(element(), element(), kPadXTag, kPadYTag, -1, 1, 0, 1, 0);
    // The ray is attached to the x-only element's parameter kPadRayTag.
    pad->SetDrawRay(kPadRayTag, -1, 1);
}

}  // namespace padtest
