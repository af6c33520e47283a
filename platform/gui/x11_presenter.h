#pragma once
// The presenter of a frame in a host's window: an X11 child window (x11_window.h) of the
// frame's size inside the system window the editor was opened on, drawing the frame on
// expose and at idle, and handing mouse, wheel and keys to it.
//
// Pop-up menus open at screen level, each in a window of its own: the menu with its
// top-left corner at the pointer (where the click was), a sub-menu beside the entry that
// holds it (on the other side when there is no room); each moved up or left as far as it
// must to stay on the screen. A menu taller than the screen takes the screen's height and
// scrolls: arrows at its top and bottom scroll it while the pointer rests on them (a click
// on one turns a page), as do the wheel and the keys (Up, Down, Home, End; Right and Left
// open and close a sub-menu). While a menu is open its windows hold the pointer and the
// keyboard: a click on an entry chooses it, as does Return for the lit entry, and as does
// the release of the opening press when it was dragged onto an entry; a click outside
// every menu dismisses it, as Escape does.
//
// The menu's loop runs inside the call that opened it, as VSTGUI's does: the option
// menu's press (COptionMenu::onMouseDown, reached from the host's effEditIdle through the
// frame) returns only once the menu is closed, with the choice made. Meanwhile the host's
// UI thread is held in that call, and the editor's own window is neither drawn nor given
// events until it returns.
//
// A frame built on a system window gets this presenter once registerX11Presenter() has run
// (AEffGUIEditor does it). All of it runs on the UI thread; what other threads change the
// frame marks dirty, and idle() draws it.

#include <memory>

#include "platform/gui/frame.h"
#include "platform/gui/window_client.h"
#include "platform/gui/x11_window.h"

// How a pop-up menu lays out its entries (pixels): rows, separators, the padding at its
// top and bottom, and the arrows of a menu that scrolls.
namespace qgui::menu {
constexpr int kRowHeight = 18;
constexpr int kSeparatorHeight = 7;
constexpr int kPadding = 2;
constexpr int kArrowHeight = 14;
}  // namespace qgui::menu

class CX11Presenter : public CFramePresenter, public qgui::WindowClient {
public:
    // A child window of `parent` (an X11 window id); isOpen() tells whether it could be made.
    CX11Presenter(CFrame& frame, unsigned long parent);
    ~CX11Presenter() override;

    bool isOpen() const { return window_.isOpen(); }
    unsigned long nativeWindow() const { return window_.nativeWindow(); }
    // The frame's idle (what was marked dirty is invalidated), then the window's events and
    // drawing.
    void idle() { window_.idle(); }
    // The presenter of a frame when it is one of these, else null.
    static CX11Presenter* of(const CFrame* frame);

    // CFramePresenter
    void invalidRect(const CRect& rect) override;
    bool getCurrentMouseLocation(CPoint& where) const override;
    long getCurrentMouseButtons() const override { return buttons_; }
    CMenuChoice popupMenu(COptionMenu& menu, const CRect& where) override;
    void frameSizeChanged(const CRect& size) override;
    void frameClosed() override { frame_ = nullptr; }
    void requestClipboardText() override { window_.requestPaste(); }
    void takeKeyboard() override { window_.takeFocus(); }

    // qgui::WindowClient
    void windowDraw(cairo_t* cr, int x, int y, int width, int height) override;
    void windowMouseDown(double x, double y, int buttons) override;
    void windowMouseMoved(double x, double y, int buttons) override;
    void windowMouseUp(double x, double y, int buttons) override;
    void windowMouseExited(double x, double y, int buttons) override;
    bool windowWheel(double x, double y, float distance, bool horizontal, int buttons) override;
    bool windowKeyDown(const qgui::KeyEvent& key) override;
    bool windowKeyUp(const qgui::KeyEvent& key) override;
    void windowPaste(const char* text, std::size_t length) override {
        if (frame_) frame_->pasteText(text, length);
    }
    void windowIdle() override;

    // The kit's button word for the window's mouse bits.
    static long kitButtons(int mouseBits);

private:
    CFrame* frame_;
    qgui::X11Window window_;
    long buttons_ = 0;
};

// Makes frames built on a system window present themselves in an X11 child window.
void registerX11Presenter();
