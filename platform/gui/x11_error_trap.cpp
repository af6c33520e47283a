#include "platform/gui/x11_error_trap.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>

namespace qgui {

namespace {

// How many traps live in the process, and the handler that was in place when the first
// began; the mutex orders the handler's changes.
std::mutex gMutex;
int gTraps = 0;
std::atomic<XErrorHandler> gFormer{nullptr};

// The innermost trap of this thread.
thread_local XErrorTrap* tInnermost = nullptr;

}  // namespace

struct XErrorTrapHandler {
    // Every trap of this thread that covers the connection notes the error; an error of no
    // trap's goes to the former handler.
    static int handle(Display* display, XErrorEvent* error) {
        bool ours = false;
        for (XErrorTrap* trap = tInnermost; trap; trap = trap->outer_) {
            if (trap->closed_ || (!trap->anyDisplay_ && trap->display_ != display)) continue;
            ours = true;
            if (trap->errors_ < XErrorTrap::kNoted) trap->resources_[trap->errors_] = error->resourceid;
            ++trap->errors_;
        }
        if (ours) return 0;
        const XErrorHandler former = gFormer.load();
        return former ? former(display, error) : 0;
    }
};

XErrorTrap::XErrorTrap(Display* display) : display_(display), anyDisplay_(display == nullptr), outer_(tInnermost) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gTraps++ == 0) {
            const XErrorHandler former = XSetErrorHandler(&XErrorTrapHandler::handle);
            // Ours may have stayed in place (a host that set its own while a trap lived and
            // put ours back after): the one before it is still the former.
            if (former != &XErrorTrapHandler::handle) gFormer.store(former);
        }
    }
    tInnermost = this;
}

XErrorTrap::~XErrorTrap() {
    sync();
    tInnermost = outer_;
    std::lock_guard<std::mutex> lock(gMutex);
    if (--gTraps == 0) {
        const XErrorHandler current = XSetErrorHandler(gFormer.load());
        // One a host set while the trap lived is the host's choice: it stays.
        if (current != &XErrorTrapHandler::handle) XSetErrorHandler(current);
    }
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
    if (closed_ || !display_) return;
    // Only when a request may still fail: one whose answer (a reply, an event after it) has
    // not come yet.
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
