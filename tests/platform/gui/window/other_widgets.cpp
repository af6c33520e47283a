/*
 * Draws the other widgets' bitmaps with cairo and returns one descriptor per kind. Each function
 * keeps its bitmaps in function-local statics, which are made on the first call, shared by later
 * calls and never released. place_other_widgets then builds each widget from descriptor 0 of its
 * kind. The hub must already have added those descriptors. It then moves the pop-up into its
 * place.
 */
#include "tests/platform/gui/window/other_widgets.h"

#include <cairo.h>

#include "classesGraphiques36/elements/PopUp.h"
#include "platform/gui/bitmap.h"

namespace widgetstest {

namespace {

// A strip of `frames` frames of w x h, frame k of the grey 50 k + 60 with a light border.
CBitmap* strip(int w, int h, int frames) {
    // The frames are stacked downward, so frame k starts at y = h * k.
    auto* b = new CBitmap(w, h * frames);
    cairo_t* cr = cairo_create(b->getSurface());
    for (int k = 0; k < frames; ++k) {
        // The grey rises by 50 per frame. For two frames it is 60/255 and then 110/255; for the
        // four positions it reaches 210/255 at k = 3.
        const double g = (50.0 * k + 60.0) / 255.0;
        // The whole frame is filled light first. The grey rectangle inset by one pixel then leaves
        // a one-pixel light border.
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.7);
        cairo_rectangle(cr, 0, h * k, w, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, g, g, g);
        cairo_rectangle(cr, 1, h * k + 1, w - 2, h - 2);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

}  // namespace

CTypeBoutonLineaire faderType() {
    // Both statics are initialised once, even when called from several threads, so every
    // descriptor shares the same handle and track.
    static CBitmap* handle = strip(kHandleWidth, kFaderHeight, 1);
    static CBitmap* track = strip(kTrackWidth, kFaderHeight, 1);
    return CTypeBoutonLineaire(handle, track, 0, 0, 0, false, nullptr, 20.0f, 1);
}

CTypeSwitch switchType() {
    static CBitmap* skin = strip(kButtonWidth, kButtonHeight, 2);
    return CTypeSwitch(skin, nullptr, 2, 0, 0, nullptr, nullptr, nullptr);
}

CTypeSwitchXPos switchXPosType() {
    static CBitmap* skin = strip(kButtonWidth, kButtonHeight, kPositions);
    return CTypeSwitchXPos(skin, nullptr, kPositions, 0, 0, kButtonWidth / 2, kButtonHeight / 2, 1, 0);  // stepping
}

CTypeKick kickType() {
    static CBitmap* skin = strip(kButtonWidth, kButtonHeight, 2);
    return CTypeKick(skin, nullptr, 2, 0, 0, nullptr, nullptr, nullptr);
}

CTypeAfficheTexte fieldType() {
    static CBitmap* back = strip(kFieldWidth, kFieldHeight, 1);
    return CTypeAfficheTexte(back, 0, nullptr, kWhiteCColor, kBlackCColor, nullptr);
}

CTypePopUp popUpType() {
    // Four backgrounds, each 30 pixels tall, in decreasing widths.
    static CBitmap* b200 = strip(200, 30, 1);
    static CBitmap* b150 = strip(150, 30, 1);
    static CBitmap* b100 = strip(100, 30, 1);
    static CBitmap* b60 = strip(60, 30, 1);
    return CTypePopUp(b200, b150, b100, b60);
}

void place_other_widgets(CInterfaceComposantGraphique& hub, CViewContainer* container, CControlListener* listener) {
    hub.InitBoutonLineaire(kFaderX, kFaderY, kFaderTag, 0, 0, 0, listener, container);
    hub.InitSwitch(kSwitchX, kSwitchY, kSwitchTag, 0, 0, 0, listener, container);
    hub.InitSwitchXPos(kSwitchXPosX, kSwitchXPosY, kSwitchXPosTag, 0, 0, 0, listener, container);
    hub.InitKick(kKickX, kKickY, 1, kKickTag, 0, 0, 0, listener, container);
    hub.InitEditTexte(kEditX, kEditY, kEditTag, 0, listener, container);
    hub.InitAfficheTexte(kDisplayX, kDisplayY, kDisplayTag, 0, listener, container);
    // The pop-up stands where its editor last put it (at first a corner): here, in its place.
    if (auto* pop = dynamic_cast<CPopUp*>(hub.InitPopUp(kPopUpX, kPopUpY, kPopUpTag, 0, container)))
        pop->SetPosition(kPopUpX, kPopUpY);
}

}  // namespace widgetstest
