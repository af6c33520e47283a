#include "platform/gui/x11_error_trap.h"

#include <X11/Xlib.h>
#include <poll.h>

// Xlib's hooks into a connection (its errors, its failure); its macros min and max go.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace qgui {

namespace {

// The innermost trap of this thread.
thread_local XErrorTrap* tInnermost = nullptr;

// A connection's failure, once the process's I/O error handler returned: Xlib has marked the
// connection, and its call returns with nothing.
void connectionFailed(Display*, void*) {}

}  // namespace

struct XErrorTrapHook {
    // Every error of a connection of the kit's, as Xlib turns it from the wire: each trap of
    // this thread that covers the connection notes it, and it goes no further.
    static Bool take(Display* display, XErrorEvent* error, xError*) {
        for (XErrorTrap* trap = tInnermost; trap; trap = trap->outer_) {
            if (trap->closed_ || (!trap->anyDisplay_ && trap->display_ != display)) continue;
            if (trap->errors_ < XErrorTrap::kNoted) trap->resources_[trap->errors_] = error->resourceid;
            ++trap->errors_;
        }
        return False;
    }
};

Display* openConnection(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    // Every code, the core protocol's and the extensions' (a new connection converts them
    // all with Xlib's own step, which hands them on unchanged).
    for (int code = 0; code < 256; ++code) XESetWireToError(display, code, &XErrorTrapHook::take);
    XSetIOErrorExitHandler(display, connectionFailed, nullptr);
    return display;
}

bool connectionLost(Display* display) {
    LockDisplay(display);
    const bool failed = (display->flags & XlibDisplayIOError) != 0;
    UnlockDisplay(display);
    if (failed) return true;
    // The server's end of the socket closed: a look that neither reads nor writes.
    pollfd socket{ConnectionNumber(display), POLLRDHUP, 0};
    return poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

XErrorTrap::XErrorTrap(Display* display) : display_(display), anyDisplay_(display == nullptr), outer_(tInnermost) {
    tInnermost = this;
}

XErrorTrap::~XErrorTrap() {
    sync();
    tInnermost = outer_;
}

void XErrorTrap::cover(Display* display) {
    display_ = display;
    anyDisplay_ = display == nullptr;
}

void XErrorTrap::closed() {
    closed_ = true;
    display_ = nullptr;
    anyDisplay_ = false;
}

void XErrorTrap::sync() {
    // Never on a connection whose server went; else only when a request may still fail: one
    // whose answer (a reply, an event after it) has not come yet.
    if (closed_ || !display_ || connectionLost(display_)) return;
    if (XNextRequest(display_) - 1 != XLastKnownRequestProcessed(display_)) XSync(display_, False);
}

bool XErrorTrap::failed() {
    sync();
    return errors_ > 0;
}

bool XErrorTrap::failedOn(unsigned long resource) {
    sync();
    if (errors_ > kNoted) return true;  // more than were noted: it may be among them
    for (int i = 0; i < errors_; ++i)
        if (resources_[i] == resource) return true;
    return false;
}

}  // namespace qgui
