#include "platform/gui/x11_window.h"

#include <X11/Xlib.h>
#include <cairo.h>
// This copy of pugl declares its functions without C linkage of their own.
extern "C" {
#include <pugl/pugl.h>

#include "platform/gui/pugl/image_backend.h"
#include "platform/gui/pugl/open_display.h"
}
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gui/x11_error_trap.h"
#include "platform/gui/xlib_lock.h"
#include "platform/vst2/vst2_abi.h"

// Xlib's hooks into how a connection reads its events; its macros min and max go.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace qgui {

namespace {

// Two presses closer than this in time and space make a double click.
constexpr double kDoubleClickSeconds = 0.4;
constexpr double kDoubleClickPixels = 4;

int modifierBits(PuglMods mods) {
    int bits = 0;
    if (mods & PUGL_MOD_SHIFT) bits |= kMouseShift;
    if (mods & PUGL_MOD_CTRL) bits |= kMouseControl;
    if (mods & PUGL_MOD_ALT) bits |= kMouseAlt;
    if (mods & PUGL_MOD_SUPER) bits |= kMouseCommand;
    return bits;
}

unsigned char keyModifiers(PuglMods mods) {
    unsigned char bits = 0;
    if (mods & PUGL_MOD_SHIFT) bits |= vst2::MODIFIER_SHIFT;
    if (mods & PUGL_MOD_ALT) bits |= vst2::MODIFIER_ALTERNATE;
    if (mods & PUGL_MOD_SUPER) bits |= vst2::MODIFIER_COMMAND;
    if (mods & PUGL_MOD_CTRL) bits |= vst2::MODIFIER_CONTROL;
    return bits;
}

int buttonBit(std::uint32_t button) {
    switch (button) {
        case 0:
            return kMouseLeft;
        case 1:
            return kMouseRight;
        case 2:
            return kMouseMiddle;
        default:
            return 0;
    }
}

// The virtual key of a key pugl reports, 0 for one that types a character.
unsigned char virtualKey(std::uint32_t key) {
    struct Pair {
        std::uint32_t key;
        unsigned char virt;
    };
    static constexpr Pair kTable[] = {
        {PUGL_KEY_BACKSPACE, vst2::VKEY_BACK},
        {'\t', vst2::VKEY_TAB},
        {'\r', vst2::VKEY_RETURN},
        {PUGL_KEY_ESCAPE, vst2::VKEY_ESCAPE},
        {PUGL_KEY_DELETE, vst2::VKEY_DELETE},
        {PUGL_KEY_LEFT, vst2::VKEY_LEFT},
        {PUGL_KEY_UP, vst2::VKEY_UP},
        {PUGL_KEY_RIGHT, vst2::VKEY_RIGHT},
        {PUGL_KEY_DOWN, vst2::VKEY_DOWN},
        {PUGL_KEY_PAGE_UP, vst2::VKEY_PAGEUP},
        {PUGL_KEY_PAGE_DOWN, vst2::VKEY_PAGEDOWN},
        {PUGL_KEY_HOME, vst2::VKEY_HOME},
        {PUGL_KEY_END, vst2::VKEY_END},
        {PUGL_KEY_INSERT, vst2::VKEY_INSERT},
        {PUGL_KEY_SHIFT_L, vst2::VKEY_SHIFT},
        {PUGL_KEY_SHIFT_R, vst2::VKEY_SHIFT},
        {PUGL_KEY_CTRL_L, vst2::VKEY_CONTROL},
        {PUGL_KEY_CTRL_R, vst2::VKEY_CONTROL},
        {PUGL_KEY_ALT_L, vst2::VKEY_ALT},
        {PUGL_KEY_ALT_R, vst2::VKEY_ALT},
        {PUGL_KEY_NUM_LOCK, vst2::VKEY_NUMLOCK},
        {PUGL_KEY_SCROLL_LOCK, vst2::VKEY_SCROLL},
        {PUGL_KEY_PAUSE, vst2::VKEY_PAUSE},
        {PUGL_KEY_PRINT_SCREEN, vst2::VKEY_SNAPSHOT},
    };
    if (key >= PUGL_KEY_F1 && key <= PUGL_KEY_F12)
        return static_cast<unsigned char>(vst2::VKEY_F1 + (key - PUGL_KEY_F1));
    for (const Pair& p : kTable)
        if (p.key == key) return p.virt;
    return 0;
}

// Xlib's step that turns an event read from the server into an XEvent.
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// The windows open, and the connections of ours with the step each had for DestroyNotify
// before ours took its place: what that step looks up as a connection reads.
struct Connection {
    Display* display;
    const X11Window* owner;
    WireToEvent former;
};
std::mutex gOpenMutex;
std::vector<Connection> gConnections;
std::vector<X11Window*> gWindows;
// The worlds whose server went away, with their connection: Xlib closes a connection only
// by talking to its server, so they stay as they are for the life of the process (some
// kilobytes for each server that goes), the list too.
std::vector<PuglWorldImpl*>& lostWorlds() {
    static auto* worlds = new std::vector<PuglWorldImpl*>;
    return *worlds;
}

// Waits up to `seconds` (with no end when negative) for the server to send something, or to
// go away: the wait is on the socket, so that nothing is read from a server that went.
// Events read already come first.
void awaitServer(Display* display, double seconds) {
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return;
    pollfd socket{ConnectionNumber(display), POLLIN | POLLRDHUP, 0};
    poll(&socket, 1, seconds < 0 ? -1 : static_cast<int>(std::ceil(seconds * 1000)));
}

}  // namespace

struct X11WindowEvents {
    // pugl's callback, turned into the client's calls.
    static PuglStatus onEvent(PuglView* view, const PuglEvent* event) {
        static_cast<X11Window*>(puglGetHandle(view))->handle(event);
        return PUGL_SUCCESS;
    }

    // Every DestroyNotify our connections read, before anything else sees it (pugl drops
    // it): the window it names is gone.
    static Bool destroyNotify(Display* display, XEvent* event, xEvent* wire) {
        WireToEvent former = nullptr;
        {
            std::lock_guard<std::mutex> lock(gOpenMutex);
            for (const Connection& c : gConnections)
                if (c.display == display) former = c.former;
        }
        if (!former || !former(display, event, wire)) return False;
        std::lock_guard<std::mutex> lock(gOpenMutex);
        for (X11Window* w : gWindows) {
            if (w->display_ != display || w->window_ != event->xdestroywindow.window) continue;
            w->gone_ = true;
            // What pugl still has to do in this update draws nothing on it.
            if (w->view_) quarvinForgetWindow(w->view_);
        }
        return True;
    }

    static void watch(X11Window& window) {
        std::lock_guard<std::mutex> lock(gOpenMutex);
        gWindows.push_back(&window);
    }

    static void forget(const X11Window& window) {
        std::lock_guard<std::mutex> lock(gOpenMutex);
        gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), &window), gWindows.end());
        gConnections.erase(std::remove_if(gConnections.begin(), gConnections.end(),
                                          [&](const Connection& c) { return c.owner == &window; }),
                           gConnections.end());
    }

    static void keepLost(PuglWorldImpl* world) {
        std::lock_guard<std::mutex> lock(gOpenMutex);
        lostWorlds().push_back(world);
    }

    // A connection of the window's own: its DestroyNotify events pass through ours.
    static void watchConnection(const X11Window& window) {
        const WireToEvent former = XESetWireToEvent(window.display_, DestroyNotify, destroyNotify);
        std::lock_guard<std::mutex> lock(gOpenMutex);
        gConnections.push_back(Connection{window.display_, &window, former});
    }
};

X11Window::X11Window(WindowClient& client, unsigned long parent, int width, int height) : client_(client) {
    if (parent != 0) create(parent, width, height, nullptr);
}

X11Window::X11Window(WindowClient& client, const TopLevel& topLevel, int width, int height) : client_(client) {
    create(0, width, height, &topLevel);
}

X11Window::X11Window(WindowClient& client, const Popup& popup, int width, int height) : client_(client) {
    if (popup.sameConnectionAs && !popup.sameConnectionAs->isOpen()) return;
    create(0, width, height, nullptr, &popup);
}

void X11Window::create(unsigned long parent, int width, int height, const TopLevel* topLevel, const Popup* popup) {
    if (width <= 0 || height <= 0) return;
    if (popup && popup->sameConnectionAs && !popup->sameConnectionAs->connected()) return;
    // Worlds and views are made (their connection, input method and input context) under the
    // process's one lock.
    XlibLock lock;
    // A connection being opened has no Display yet: the trap takes what this thread reads
    // until it has.
    XErrorTrap trap(popup && popup->sameConnectionAs ? popup->sameConnectionAs->display_ : nullptr);
    if (popup && popup->sameConnectionAs) {
        world_ = popup->sameConnectionAs->world_;
        display_ = popup->sameConnectionAs->display_;
        ownsWorld_ = false;
    } else {
        quarvinSetDisplayOpener(openConnection);
        world_ = puglNewWorld(PUGL_MODULE, 0);
        if (!world_) return;
        display_ = static_cast<Display*>(puglGetNativeWorld(world_));
        trap.cover(display_);
        X11WindowEvents::watchConnection(*this);
        puglSetClassName(world_, "Quarvin");
    }
    // A parent that names no window (one gone already, or never one) gets no child.
    XWindowAttributes parentAttributes;
    if (parent != 0 && !XGetWindowAttributes(display_, static_cast<Window>(parent), &parentAttributes)) return;
    PuglView* view = puglNewView(world_);
    if (!view) return;
    puglSetHandle(view, this);
    puglSetBackend(view, quarvinImageBackend());
    puglSetEventFunc(view, X11WindowEvents::onEvent);
    puglSetViewHint(view, PUGL_RESIZABLE, PUGL_FALSE);
    puglSetSizeHint(view, PUGL_DEFAULT_SIZE, static_cast<PuglSpan>(std::min(width, 10000)),
                    static_cast<PuglSpan>(std::min(height, 10000)));
    if (topLevel) {
        puglSetWindowTitle(view, topLevel->title ? topLevel->title : "");
        if (topLevel->transientFor) puglSetTransientParent(view, static_cast<PuglNativeView>(topLevel->transientFor));
        focusOnShow_ = true;
    } else if (!popup) {
        puglSetParentWindow(view, static_cast<PuglNativeView>(parent));
    }
    if (puglRealize(view) != PUGL_SUCCESS) {
        puglFreeView(view);
        return;
    }
    view_ = view;
    window_ = puglGetNativeView(view_);
    X11WindowEvents::watch(*this);
    if (popup) {
        popup_ = true;
        // Placed where asked and shown at once, without a window manager's say.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.save_under = True;
        XChangeWindowAttributes(display_, window_, CWOverrideRedirect | CWSaveUnder, &attributes);
        XMoveWindow(display_, window_, popup->x, popup->y);
    }
    puglShow(view_);
    // The window exists on the server before open returns, so that a host that looks for
    // its child finds it. When it could not be made as asked (its parent went meanwhile, or
    // could hold no such child), it is not open.
    XSync(display_, False);
    if (trap.failed()) {
        XWindowAttributes attributes;
        if (connected() && !XGetWindowAttributes(display_, window_, &attributes)) gone_ = true;
        freeView();
    }
}

X11Window::~X11Window() {
    if (!world_) return;
    XlibLock lock;
    if (!connected()) {
        // Nothing is asked of a server that went: what is left on the connection stays.
        freeView();
        X11WindowEvents::forget(*this);
        if (ownsWorld_) X11WindowEvents::keepLost(world_);
        return;
    }
    XErrorTrap trap(display_);
    if (grabbed_) {
        XUngrabKeyboard(display_, CurrentTime);
        XUngrabPointer(display_, CurrentTime);
    }
    freeView();
    X11WindowEvents::forget(*this);
    if (ownsWorld_) {
        puglFreeWorld(world_);
        trap.closed();
    }
}

void X11Window::freeView() {
    if (!view_) return;
    // With no request on a window that is gone, nor any on a connection whose server went.
    if (lost_)
        quarvinForgetConnection(view_);
    else if (gone_)
        quarvinForgetWindow(view_);
    puglFreeView(view_);
    view_ = nullptr;
}

unsigned long X11Window::nativeWindow() const { return view_ ? puglGetNativeView(view_) : 0; }

bool X11Window::connected() const {
    if (!lost_ && display_ && connectionLost(display_)) lost_ = gone_ = true;
    return !lost_;
}

template <typename Calls>
bool X11Window::onServer(Calls&& calls) const {
    if (!view_ || gone_ || !connected()) return false;
    XErrorTrap trap(display_);
    calls(display_, static_cast<Window>(window_));
    if (connected() && trap.failedOn(window_)) gone_ = true;
    return !gone_;
}

void X11Window::idle() { update(0.0); }

void X11Window::waitAndIdle(double seconds) { update(seconds); }

void X11Window::update(double seconds) {
    if (!view_) return;
    client_.windowIdle();
    // Asked-for drawing joins the exposures at the end of this update (PUGL_UPDATE).
    onServer([&](Display* display, Window) {
        if (seconds != 0) awaitServer(display, seconds);
        if (!connected()) return;
        puglUpdate(world_, 0);
    });
    if (gone_ && !goneTold_) {
        goneTold_ = true;
        client_.windowClose();
    }
}

void X11Window::invalidate() { invalidateRect(0, 0, 10000, 10000); }

void X11Window::invalidateRect(int x, int y, int width, int height) {
    if (!view_ || width <= 0 || height <= 0) return;
    // Clipped to the window, so that the span fits pugl's 16-bit fields.
    const PuglRect frame = puglGetFrame(view_);
    const int x0 = std::clamp(x, 0, static_cast<int>(frame.width));
    const int y0 = std::clamp(y, 0, static_cast<int>(frame.height));
    const int x1 = std::clamp(x + width, 0, static_cast<int>(frame.width));
    const int y1 = std::clamp(y + height, 0, static_cast<int>(frame.height));
    if (x1 <= x0 || y1 <= y0) return;
    int* p = pending_;
    if (p[2] <= p[0]) {
        p[0] = x0, p[1] = y0, p[2] = x1, p[3] = y1;
    } else {
        p[0] = std::min(p[0], x0), p[1] = std::min(p[1], y0), p[2] = std::max(p[2], x1), p[3] = std::max(p[3], y1);
    }
}

bool X11Window::pointer(int& screenX, int& screenY, int& windowX, int& windowY) const {
    bool known = false;
    onServer([&](Display* display, Window window) {
        Window root = 0, child = 0;
        unsigned int mask = 0;
        known = XQueryPointer(display, window, &root, &child, &screenX, &screenY, &windowX, &windowY, &mask) != False;
    });
    return known && !gone_;
}

bool X11Window::mousePosition(int& x, int& y) const {
    int screenX = 0, screenY = 0;
    return pointer(screenX, screenY, x, y);
}

void X11Window::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const bool resized = onServer([&](Display*, Window) {
        puglSetSize(view_, static_cast<unsigned>(std::min(width, 10000)),
                    static_cast<unsigned>(std::min(height, 10000)));
    });
    if (resized) invalidate();
}

void X11Window::setPosition(int x, int y) {
    onServer([&](Display*, Window) { puglSetPosition(view_, x, y); });
}

void X11Window::takeFocus() {
    if (!view_ || gone_ || !connected()) return;
    // pugl asks first whether the window is on the screen: one that is not takes nothing.
    // What fails is trapped, and says nothing of the window being gone (DestroyNotify does):
    // it may have been unmapped between the question and the request.
    XErrorTrap trap(display_);
    puglGrabFocus(view_);
}

bool X11Window::screenSize(int& width, int& height) const {
    if (!display_) return false;
    const int screen = DefaultScreen(display_);
    width = DisplayWidth(display_, screen);
    height = DisplayHeight(display_, screen);
    return width > 0 && height > 0;
}

bool X11Window::pointerOnScreen(int& x, int& y) const {
    int windowX = 0, windowY = 0;
    return pointer(x, y, windowX, windowY);
}

bool X11Window::originOnScreen(int& x, int& y) const {
    bool known = false;
    onServer([&](Display* display, Window window) {
        Window child = 0;
        known = XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) != False;
    });
    return known && !gone_;
}

bool X11Window::grabInput() {
    if (grabbed_ && !gone_) return true;
    onServer([&](Display* display, Window window) {
        constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        if (XGrabPointer(display, window, True, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime) != GrabSuccess)
            return;
        if (XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
            XUngrabPointer(display, CurrentTime);
            return;
        }
        grabbed_ = true;
    });
    return grabbed_ && !gone_;
}

void X11Window::releasePointer() {
    onServer([&](Display* display, Window) { XUngrabPointer(display, CurrentTime); });
    heldButtons_ = 0;
}

void X11Window::requestPaste() {
    onServer([&](Display*, Window) { puglPaste(view_); });
}

int X11Window::buttonsWith(unsigned mods) const { return heldButtons_ | modifierBits(mods); }

void X11Window::handle(const void* any) {
    const PuglEvent& event = *static_cast<const PuglEvent*>(any);
    switch (event.type) {
        case PUGL_UPDATE:
            if (pending_[2] > pending_[0]) {
                const int* p = pending_;
                puglPostRedisplayRect(view_,
                                      PuglRect{static_cast<PuglCoord>(p[0]), static_cast<PuglCoord>(p[1]),
                                               static_cast<PuglSpan>(p[2] - p[0]), static_cast<PuglSpan>(p[3] - p[1])});
                pending_[0] = pending_[1] = pending_[2] = pending_[3] = 0;
            }
            break;
        case PUGL_EXPOSE: {
            auto* cr = static_cast<cairo_t*>(puglGetContext(view_));
            if (!cr) break;
            if (focusOnShow_ && puglGrabFocus(view_) == PUGL_SUCCESS) focusOnShow_ = false;
            const PuglExposeEvent& e = event.expose;
            cairo_save(cr);
            cairo_rectangle(cr, e.x, e.y, e.width, e.height);
            cairo_clip(cr);
            client_.windowDraw(cr, e.x, e.y, e.width, e.height);
            cairo_restore(cr);
            break;
        }
        case PUGL_BUTTON_PRESS: {
            const PuglButtonEvent& e = event.button;
            const int bit = buttonBit(e.button);
            if (!bit) break;
            // Keys typed after a click in the window are the window's (text edit, menus). A
            // pop-up holds them by its grab instead: a focus of its own would go nowhere once
            // it closed, and leave no window the keys.
            if (!popup_) puglGrabFocus(view_);
            const bool twice = lastPressTime_ >= 0 && e.time - lastPressTime_ < kDoubleClickSeconds &&
                               std::fabs(e.x - lastPressX_) <= kDoubleClickPixels &&
                               std::fabs(e.y - lastPressY_) <= kDoubleClickPixels;
            lastPressTime_ = twice ? -1 : e.time;
            lastPressX_ = e.x;
            lastPressY_ = e.y;
            heldButtons_ |= bit;
            client_.windowMouseDown(e.x, e.y, bit | modifierBits(e.state) | (twice ? kMouseDoubleClick : 0));
            break;
        }
        case PUGL_BUTTON_RELEASE: {
            const PuglButtonEvent& e = event.button;
            const int bit = buttonBit(e.button);
            if (!bit) break;
            heldButtons_ &= ~bit;
            client_.windowMouseUp(e.x, e.y, bit | modifierBits(e.state));
            break;
        }
        case PUGL_MOTION:
            client_.windowMouseMoved(event.motion.x, event.motion.y, buttonsWith(event.motion.state));
            break;
        case PUGL_POINTER_IN:
            client_.windowMouseEntered(event.crossing.x, event.crossing.y, buttonsWith(event.crossing.state));
            break;
        case PUGL_POINTER_OUT:
            client_.windowMouseExited(event.crossing.x, event.crossing.y, buttonsWith(event.crossing.state));
            break;
        case PUGL_SCROLL: {
            const PuglScrollEvent& e = event.scroll;
            float distance = 0;
            bool horizontal = false;
            switch (e.direction) {
                case PUGL_SCROLL_UP:
                    distance = 1;
                    break;
                case PUGL_SCROLL_DOWN:
                    distance = -1;
                    break;
                case PUGL_SCROLL_LEFT:
                    distance = -1;
                    horizontal = true;
                    break;
                case PUGL_SCROLL_RIGHT:
                    distance = 1;
                    horizontal = true;
                    break;
                case PUGL_SCROLL_SMOOTH:
                    horizontal = std::fabs(e.dx) > std::fabs(e.dy);
                    distance = static_cast<float>(horizontal ? e.dx : e.dy);
                    break;
            }
            if (distance != 0) client_.windowWheel(e.x, e.y, distance, horizontal, buttonsWith(e.state));
            break;
        }
        case PUGL_KEY_PRESS:
        case PUGL_KEY_RELEASE: {
            // Keys that type nothing come here; typed characters come as PUGL_TEXT, shifted
            // as the keyboard types them. With Control or Super held the key itself is
            // given, since nothing is typed then.
            const PuglKeyEvent& e = event.key;
            KeyEvent key;
            key.virt = virtualKey(e.key);
            key.modifier = keyModifiers(e.state);
            const bool chord = (e.state & (PUGL_MOD_CTRL | PUGL_MOD_SUPER)) != 0;
            if (!key.virt) {
                if (e.key < 0x20 || e.key >= PUGL_KEY_F1) break;
                if (event.type == PUGL_KEY_PRESS && !chord) break;  // its PUGL_TEXT follows
                key.character = static_cast<std::int32_t>(e.key);
                if (e.key == ' ') key.virt = vst2::VKEY_SPACE;
            }
            if (event.type == PUGL_KEY_PRESS)
                client_.windowKeyDown(key);
            else
                client_.windowKeyUp(key);
            break;
        }
        case PUGL_TEXT: {
            const PuglTextEvent& e = event.text;
            if (e.character < 0x20 || e.character == 0x7f) break;
            if (e.state & (PUGL_MOD_CTRL | PUGL_MOD_SUPER)) break;  // given as the key press
            KeyEvent key;
            key.character = static_cast<std::int32_t>(e.character);
            key.modifier = keyModifiers(e.state);
            if (e.character == ' ') key.virt = vst2::VKEY_SPACE;
            client_.windowKeyDown(key);
            break;
        }
        case PUGL_DATA_OFFER: {
            // Plain text (pugl names UTF8_STRING so) is the one kind taken from a clipboard.
            const std::uint32_t kinds = puglGetNumClipboardTypes(view_);
            for (std::uint32_t i = 0; i < kinds; ++i) {
                const char* kind = puglGetClipboardType(view_, i);
                if (kind &&
                    (std::strcmp(kind, "text/plain") == 0 || std::strcmp(kind, "text/plain;charset=utf-8") == 0)) {
                    puglAcceptOffer(view_, &event.offer, i);
                    break;
                }
            }
            break;
        }
        case PUGL_DATA: {
            std::size_t length = 0;
            const void* data = puglGetClipboard(view_, event.data.typeIndex, &length);
            if (data) client_.windowPaste(static_cast<const char*>(data), length);
            break;
        }
        case PUGL_CLOSE:
            client_.windowClose();
            break;
        default:
            break;
    }
}

}  // namespace qgui
