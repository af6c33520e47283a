#include "host/x11_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "host/errors.h"

namespace qhost {

namespace {
Display* dpy(void* display) { return static_cast<Display*>(display); }

// The process's I/O error handler, which Xlib calls first when the server of any connection
// goes away (the host's, a plug-in editor's): it returns, and the connection's own exit hook
// follows. Xlib's default one ends the process there, with no output written.
int ioErrorReturns(Display*) { return 0; }

// The exit hook of the host's connection: its server went; the call that met it returns with
// nothing, and the window is lost.
void serverGone(Display*, void* lost) { *static_cast<bool*>(lost) = true; }
}  // namespace

HostWindow::HostWindow(int width, int height, const std::string& title) {
    XSetIOErrorHandler(ioErrorReturns);
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw HostError(kExitUsage, "--editor needs an X display (DISPLAY names none that opens)");
    display_ = display;
    XSetIOErrorExitHandler(display, serverGone, &lost_);
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::max(width, 1)),
                                  static_cast<unsigned>(std::max(height, 1)), 0, BlackPixel(display, screen),
                                  BlackPixel(display, screen));
    XStoreName(display, window_, title.c_str());
    XClassHint hint{};
    std::string name = "quarvin-host";
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, window_, &hint);
    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    deleteAtom_ = deleteAtom;
    XSetWMProtocols(display, window_, &deleteAtom, 1);
    XSelectInput(display, window_, StructureNotifyMask);
    XMapWindow(display, window_);
    XSync(display, False);
}

HostWindow::~HostWindow() {
    // A connection whose server went is left as it is: closing it would talk to the server.
    if (hungUp()) return;
    Display* display = dpy(display_);
    if (!closed_) XDestroyWindow(display, window_);
    XCloseDisplay(display);
}

void HostWindow::resize(int width, int height) {
    if (hungUp()) return;
    XResizeWindow(dpy(display_), window_, static_cast<unsigned>(std::max(width, 1)),
                  static_cast<unsigned>(std::max(height, 1)));
    XSync(dpy(display_), False);
}

bool HostWindow::hungUp() {
    if (lost_) return true;
    // The server's end of the socket closed: a look that neither reads nor writes.
    pollfd socket{ConnectionNumber(dpy(display_)), POLLRDHUP, 0};
    lost_ = ::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
    return lost_;
}

bool HostWindow::lostNow() {
    if (!hungUp()) XSync(dpy(display_), False);
    return lost_;
}

void HostWindow::handleEvents() {
    Display* display = dpy(display_);
    while (!hungUp() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != window_) continue;
        if (event.type == ClientMessage && static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom_)
            closed_ = true;
        else if (event.type == DestroyNotify)
            closed_ = true;
    }
}

bool HostWindow::wait(double seconds, int wakeFd) {
    Display* display = dpy(display_);
    handleEvents();
    if (closed_ || hungUp()) return false;
    XFlush(display);
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const int timeout = std::max(0, static_cast<int>(seconds * 1000.0));
    while (::poll(fds, wakeFd >= 0 ? 2 : 1, timeout) < 0 && errno == EINTR) {
    }
    handleEvents();
    return !closed_ && !lost_;
}

}  // namespace qhost
