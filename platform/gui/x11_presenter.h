#pragma once
// The presenter of a frame in a host's window: an X11 child window (x11_window.h) of the
// frame's size inside the system window the editor was opened on, drawing the frame on
// expose and at idle, and handing mouse, wheel and keys to it. Pop-up menus open as child
// windows of the editor's window, over the menu's place (a sub-menu beside its entry), and
// take the pointer while they are open: a click outside dismisses them, as Escape does.
//
// A frame built on a system window gets this presenter once registerX11Presenter() has run
// (AEffGUIEditor does it). All of it runs on the UI thread; what other threads change the
// frame marks dirty, and idle() draws it.

#include <memory>

#include "platform/gui/frame.h"
#include "platform/gui/window_client.h"
#include "platform/gui/x11_window.h"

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
