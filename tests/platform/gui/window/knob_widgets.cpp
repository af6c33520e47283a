/*
 * Draws the knob bitmaps with cairo as vertical strips of eight square frames. Each strip is made
 * on first use and kept in a function-local static for the rest of the process. The descriptors
 * wrap these strips, and placeKnobWidgets asks the hub to build one plain knob and one dual knob.
 */
#include "tests/platform/gui/window/knob_widgets.h"

#include <cairo.h>

#include "platform/gui/bitmap.h"

namespace knobtest {

namespace {

// A strip of `frames` square frames of `size`, frame k a disc of grey 30 k + 40 over a
// clear background, with a dark mark at its angle.
CBitmap* strip(int size, int frames, double radius) {
    auto* b = new CBitmap(size, size * frames);
    cairo_t* cr = cairo_create(b->getSurface());
    for (int k = 0; k < frames; ++k) {
        // Frame 0 is 40/255 grey and frame 7 is 250/255, so the frames get lighter as the value
        // rises.
        const double g = (30.0 * k + 40.0) / 255.0;
        const double cx = size / 2.0, cy = size * k + size / 2.0;
        cairo_set_source_rgb(cr, g, g, g);
        cairo_arc(cr, cx, cy, radius, 0, 6.283185307179586);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

CBitmap* knobStrip() {
    // Made at the first call only, and never released.
    static CBitmap* b = strip(kKnobSize, 8, kKnobSize / 2.0);
    return b;
}
CBitmap* ringStrip() {
    static CBitmap* b = [] {
        CBitmap* s = strip(kDualSize, 8, kDualSize / 2.0);
        // The disc shows through a hole in the ring.
        cairo_t* cr = cairo_create(s->getSurface());
        // CLEAR makes each ring frame transparent out to kDiscRadius + 4 (19 pixels), so the disc
        // strip shows through.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        for (int k = 0; k < 8; ++k) {
            cairo_arc(cr, kDualSize / 2.0, kDualSize * k + kDualSize / 2.0, kDiscRadius + 4, 0, 6.283185307179586);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_mark_dirty(s->getSurface());
        return s;
    }();
    return b;
}
CBitmap* discStrip() {
    static CBitmap* b = strip(2 * kDiscRadius, 8, kDiscRadius);
    return b;
}

}  // namespace

CTypeBoutonRotatif knobType() { return CTypeBoutonRotatif(knobStrip(), nullptr, 8, true, -1, -1, -1, -1, 20.0f); }

CTypeBoutonRotatifDouble dualKnobType() {
    return CTypeBoutonRotatifDouble(ringStrip(), discStrip(), 8, 8, true, -1, -1, kDiscRadius, -1, -1, 0, 0, 20.0f);
}

void placeKnobWidgets(CInterfaceComposantGraphique& hub, CViewContainer* container, CControlListener* listener) {
    hub.InitBoutonRotatif(kKnobX, kKnobY, kKnobTag, 0, 0, 0, listener, container);
    hub.InitBoutonRotatifDouble(kDualX, kDualY, kRingTag, kDiscTag, 0, 0, 0, listener, container);
}

}  // namespace knobtest
