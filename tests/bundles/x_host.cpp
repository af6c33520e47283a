/*
 * Holds a host's own X connection and checks the process's error handlers around the editors'
 * calls. The constructor reads the handlers in place and, with own handlers, installs counting
 * ones and records them as expected. handlerCheck compares the current handlers with those, then
 * the counters, then provokes one error of the host's own. The counters are shared by every host
 * in the process.
 */
#include "tests/bundles/x_host.h"

#include <atomic>
#include <vector>

namespace xhost {

namespace {

std::atomic<int> gHeard{0};
std::atomic<int> gHeardIo{0};

// Returns so the process goes on; any count before ownError means an error the host did not cause
// reached it.
int hostHandler(Display*, XErrorEvent*) {
    ++gHeard;
    return 0;
}

int hostIoHandler(Display*) {
    ++gHeardIo;
    return 0;
}

}  // namespace

Host::Host(bool ownHandlers) : display_(XOpenDisplay(nullptr)), ownHandlers_(ownHandlers) {
    // The handlers in place: Xlib's default ones (which end the process), or the host's.
    expected_ = XSetErrorHandler(nullptr);
    expectedIo_ = XSetIOErrorHandler(nullptr);
    if (ownHandlers_) {
        XSetErrorHandler(hostHandler);
        XSetIOErrorHandler(hostIoHandler);
        expected_ = hostHandler;
        expectedIo_ = hostIoHandler;
    }
}

Host::~Host() {
    if (!display_) return;
    if (!serverGone_) {
        XCloseDisplay(display_);
        return;
    }
    // Left open for the rest of the process.
    static auto* left = new std::vector<Display*>;
    left->push_back(display_);
}

Window Host::window() {
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 900, 700, 0, 0, 0x808000);
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
}

void Host::destroy(Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
}

int Host::handlerCheck() {
    // Reading a handler replaces it, so each is put back at once.
    const XErrorHandler now = XSetErrorHandler(nullptr);
    XSetErrorHandler(now);
    const XIOErrorHandler nowIo = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(nowIo);
    if (now != expected_ || nowIo != expectedIo_) return kHandlerChanged;
    if (gHeardIo != 0) return kIoHandlerHeardOurs;
    if (gHeard != 0) return kHandlerHeardOurs;
    // Xlib's default handler would end the process on the provoked error, so it is skipped.
    if (!ownHandlers_ || serverGone_) return kWell;
    return ownError();
}

int Host::ownError() {
    XFreePixmap(display_, DefaultRootWindow(display_));  // no pixmap: BadPixmap on the host's own connection
    XSync(display_, False);
    const bool heard = gHeard == 1;
    // Reset so the next check starts from zero.
    gHeard = 0;
    return heard ? kWell : kHandlerMissedItsOwn;
}

vst2::VstIntPtr openEditor(quarvin_test::HostedInstance& fx, const Host& host, unsigned long parent) {
    vst2::ERect* rect = nullptr;
    fx.call(vst2::effEditGetRect, 0, 0, &rect);
    return fx.call(vst2::effEditOpen, 0, reinterpret_cast<vst2::VstIntPtr>(host.display()),
                   reinterpret_cast<void*>(parent));
}

void idle(quarvin_test::HostedInstance& fx, int times) {
    for (int i = 0; i < times; ++i) fx.call(vst2::effEditIdle);
}

}  // namespace xhost
