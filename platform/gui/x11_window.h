// The X11 presenter of a frame: a child window inside the host's window, drawn with cairo
// (through pugl), whose events go to a WindowClient.
//
// Threads: all of it runs on the user-interface thread, the one that opened the window;
// idle() handles the X events that arrived since the last call and draws there. What
// other threads change, the frame marks and asks to be drawn at its next windowIdle.
//
// Another client may destroy the window: a host destroys the window it gave, and with it
// ours, before it closes the editor. The server's word of it (DestroyNotify) is noted as
// the connection reads it, wherever that is; from then on nothing is asked of the server
// about the window (its idle, its queries and its end make no request on it), and its
// client hears windowClose once, at the next idle. Every request the window makes goes
// through an XErrorTrap (x11_error_trap.h): one that fails ends nothing. The server itself
// may go away: the window is then gone as well, and nothing more is asked of that
// connection, nor read from it (its end included).
//
// Windows may be opened and closed on several threads at once, each window used on the
// thread that opened it: each has its own connection, and they are made and freed under
// the process's Xlib lock (xlib_lock.h).
#pragma once

#include "platform/gui/window_client.h"

struct PuglWorldImpl;
struct PuglViewImpl;
typedef struct _XDisplay Display;

namespace qgui {

class X11Window {
public:
    // Opens a window of width x height as a child of `parent` (an X11 window id) on the
    // display named by DISPLAY (our own connection to it; a host's connection is never
    // used from here). isOpen() tells whether it could: not when `parent` names no window.
    X11Window(WindowClient& client, unsigned long parent, int width, int height);
    // A top-level window of its own (a dialog of the kit), with this title, kept above
    // `transientFor` when that is a window id; it takes the keyboard once shown.
    struct TopLevel {
        const char* title = "";
        unsigned long transientFor = 0;
    };
    X11Window(WindowClient& client, const TopLevel& topLevel, int width, int height);
    // A pop-up (a menu) at screen level: a window no window manager places or decorates, at
    // (x, y) of the screen. With `sameConnectionAs` (an open pop-up) it shares that
    // window's connection, so that one grab of the pointer and keyboard holds for both and
    // that window's idle handles its events too; that window must outlive it.
    struct Popup {
        int x = 0;
        int y = 0;
        X11Window* sameConnectionAs = nullptr;
    };
    X11Window(WindowClient& client, const Popup& popup, int width, int height);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    bool isOpen() const { return view_ != nullptr; }
    // The window's X11 id (0 when not open).
    unsigned long nativeWindow() const;
    // Another client destroyed the window (its parent went).
    bool isGone() const { return gone_; }

    // Handles the pending events (draws what was exposed or asked for), after the
    // client's windowIdle.
    void idle();
    // The same, first waiting up to `seconds` for an event (a modal dialog's loop).
    void waitAndIdle(double seconds);
    // Asks for the whole window, or a part of it, to be drawn at the next idle.
    void invalidate();
    void invalidateRect(int x, int y, int width, int height);

    // The pointer's position in the window's coordinates; false when it is on another
    // screen or the window is not open.
    bool mousePosition(int& x, int& y) const;
    void setSize(int width, int height);
    // Moves a child window within its parent.
    void setPosition(int x, int y);
    // Gives the window the keyboard, as a click in it does (a text edit in focus asks for
    // it); a window not on the screen takes nothing.
    void takeFocus();
    // Asks for the clipboard's text: it comes to the client's windowPaste from a later
    // event, when the clipboard holds text.
    void requestPaste();

    // The screen: its size, the pointer on it, and where the window's top-left corner lies
    // on it; false when not known.
    bool screenSize(int& width, int& height) const;
    bool pointerOnScreen(int& x, int& y) const;
    bool originOnScreen(int& x, int& y) const;
    // Takes the pointer and the keyboard for the windows of this connection (a pop-up's, for
    // as long as it is open: presses outside it then come to it too); false while another
    // client holds them or the window is not shown yet. They go with the window.
    bool grabInput();
    // Lets go of the pointer this connection holds because a button was pressed in one of
    // its windows, so that a pop-up opened by that press can take it; the press's button
    // counts as released.
    void releasePointer();

private:
    friend struct X11WindowEvents;
    void create(unsigned long parent, int width, int height, const TopLevel* topLevel, const Popup* popup = nullptr);
    // Handles the pending events, waiting up to `seconds` for one first.
    void update(double seconds);
    // Frees the view (with no request on a window that is gone); the window is not open.
    void freeView();
    // Whether the connection's server is still there; when it went, the window is gone.
    bool connected() const;
    // Runs calls(display, window) with the connection's errors trapped, unless the window is
    // gone; a request that fails on the window marks it gone. False when it is gone.
    template <typename Calls>
    bool onServer(Calls&& calls) const;
    // Where the pointer is, on the screen and in the window; false when not known.
    bool pointer(int& screenX, int& screenY, int& windowX, int& windowY) const;
    void handle(const void* event);
    int buttonsWith(unsigned mods) const;

    WindowClient& client_;
    PuglWorldImpl* world_ = nullptr;
    PuglViewImpl* view_ = nullptr;
    Display* display_ = nullptr;
    unsigned long window_ = 0;
    bool ownsWorld_ = true;
    mutable bool gone_ = false;  // the server destroyed the window
    mutable bool lost_ = false;  // the server went away
    bool goneTold_ = false;      // the client heard of it
    bool grabbed_ = false;
    // The part asked for since the last update: left, top, right, bottom (empty when
    // right <= left).
    int pending_[4] = {0, 0, 0, 0};
    int heldButtons_ = 0;
    bool focusOnShow_ = false;
    bool popup_ = false;  // holds the keyboard by its grab, never by the focus
    double lastPressTime_ = -1;
    double lastPressX_ = 0;
    double lastPressY_ = 0;
};

}  // namespace qgui
