// What a window of the kit hands to the frame it presents: draw requests with a cairo
// context, and mouse, wheel and key events in the frame's own coordinates (pixels from the
// window's top-left corner). A frame implements this; the X11 window and the offscreen
// presenter call it, always on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct _cairo cairo_t;

namespace qgui {

// Button and modifier bits of a mouse event, as the kit's mouse calls take them: the
// buttons and the keys held (the gesture table of gestures.h makes the kit's word of them).
enum MouseBits : int {
    kMouseLeft = 1 << 0,
    kMouseMiddle = 1 << 1,
    kMouseRight = 1 << 2,
    kMouseShift = 1 << 3,
    kMouseControl = 1 << 4,  // the Ctrl key
    kMouseAlt = 1 << 5,
    kMouseCommand = 1 << 6,  // the Super (Windows) key
    kMouseDoubleClick = 1 << 8,
};

// A key as the kit's key calls take it (the layout of VstKeyCode): a character for the
// keys that type one, else 0 and a virtual key (vst2::VstVirtualKey); modifier bits of
// vst2::VstModifierKey.
struct KeyEvent {
    std::int32_t character = 0;
    unsigned char virt = 0;
    unsigned char modifier = 0;
};

class WindowClient {
public:
    virtual ~WindowClient() = default;

    // Draws the part (x, y, width, height) of the frame on cr; the context is clipped to it.
    virtual void windowDraw(cairo_t* cr, int x, int y, int width, int height) = 0;

    // A press; moves while a button is held come to windowMouseMoved with that button in
    // `buttons` until the release, wherever the pointer goes.
    virtual void windowMouseDown(double /*x*/, double /*y*/, int /*buttons*/) {}
    virtual void windowMouseMoved(double /*x*/, double /*y*/, int /*buttons*/) {}
    virtual void windowMouseUp(double /*x*/, double /*y*/, int /*buttons*/) {}
    virtual void windowMouseEntered(double /*x*/, double /*y*/, int /*buttons*/) {}
    virtual void windowMouseExited(double /*x*/, double /*y*/, int /*buttons*/) {}
    // One notch of a wheel is a distance of 1 (up or right positive).
    virtual bool windowWheel(double /*x*/, double /*y*/, float /*distance*/, bool /*horizontal*/, int /*buttons*/) {
        return false;
    }
    virtual bool windowKeyDown(const KeyEvent& /*key*/) { return false; }
    virtual bool windowKeyUp(const KeyEvent& /*key*/) { return false; }
    // The clipboard's text asked for with X11Window::requestPaste (UTF-8, `length` bytes).
    virtual void windowPaste(const char* /*text*/, std::size_t /*length*/) {}

    // Called once each idle of the window before it draws: the frame asks for the parts it
    // wants drawn (X11Window::invalidate) here.
    virtual void windowIdle() {}
    // The user closed a top-level window (its close button), or another client destroyed
    // the window.
    virtual void windowClose() {}
};

}  // namespace qgui
