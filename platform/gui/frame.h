#pragma once
// The frame: the container of all views of one editor window, and the seam between the
// views and whatever shows them (a presenter: an X11 window, or an image in memory for
// tests and the command-line host).
//
// The presenter seam, all of it:
//   - drawing: the presenter calls frame->drawRect(context, rect) for a rectangle (frame
//     coordinates) it must show, with a context over its surface;
//   - events in: the presenter calls the frame's onMouseDown, onMouseUp, onMouseMoved,
//     onWheel, onKeyDown, onKeyUp and onMouseExited (the pointer left the window) with frame
//     coordinates and the button word of view.h, and frame->idle() from its timer;
//   - invalidation out: the frame calls presenter->invalidRect(rect) for what must be drawn
//     again; the presenter draws it at its next expose or update;
//   - the presenter answers the mouse position and buttons (getCurrentMouseLocation) and runs
//     pop-up menus (popupMenu).
// All of it on the UI thread. A frame built on a system window (an editor's open) asks the
// presenter factory for its presenter and owns it; a test or tool builds the frame without
// a window and attaches its own presenter (setPresenter), which it keeps.
//
// A command-line host shows an editor in an image instead: when the editor's host hands it
// a PNG file (the test hook editorPng, test_hooks.h), the frame gets an offscreen presenter
// (whatever window it is given), which plays the script of events of the hook editorScript,
// if any, once the editor's first idle is done, and writes the image as the frame closes
// (offscreen_presenter.h). Nothing of this is read from the environment.

#include "platform/gui/view.h"
#include "platform/vst2/test_hooks.h"

#include <string>
#include <vector>

class COptionMenu;
class CFrame;

// What a frame reports to the editor that owns it (an AEffGUIEditor).
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    // A control's edit begins or ends (the host is told through the effect).
    virtual void beginEdit(long /*index*/) {}
    virtual void endEdit(long /*index*/) {}
    virtual long getKnobMode() const { return 0; }
    // A test hook the host set up (platform/vst2/test_hooks.h): true with its text.
    virtual bool testHook(vst2::TestHook /*hook*/, std::string& /*value*/) const { return false; }
    // Tells the host that set up the test hooks what it should know (test_hooks.h): true when
    // it heard it; nothing by default.
    virtual bool testReport(vst2::TestReport /*report*/, const std::string& /*text*/) const { return false; }
    // The host's idle call, as the editor takes it (a script's "idle" line); nothing by default.
    virtual void doIdleStuff() {}
    // The effect's idle timer ticks `ticks` times now, on this thread (a script's "tick" line:
    // a timer that follows rendered audio never ticks while an image is drawn); nothing by
    // default.
    virtual void tickEffectTimer(int /*ticks*/) {}
    // The names of the editor's pages, page 0 first; none by default.
    virtual std::vector<std::string> editorPages() const { return {}; }
    // Shows page `page` (0 the first), one that editorPages names; nothing by default. A
    // command-line host asks for it (the hook editorPage, a script's "page" line) through
    // showEditorPageIfAny.
    virtual void showEditorPage(int /*page*/) {}
};

// Shows page `page` of the editor when it has one. Else the editor stays as it is and the
// answer is false, with what says so and names the pages there are in `refusal` ("the editor
// has no page 4; its pages: 0 Overview, 1 Filter").
bool showEditorPageIfAny(VSTGUIEditorInterface& editor, long page, std::string& refusal);

// The entry chosen in a pop-up menu: the menu that holds it (the menu itself or one of its
// sub-menus) and its index there, separators counted; menu null and index -1 when the menu
// was dismissed.
struct CMenuChoice {
    COptionMenu* menu = nullptr;
    long index = -1;
};

class CFramePresenter {
public:
    virtual ~CFramePresenter() = default;
    // The rectangle (frame coordinates) must be drawn again.
    virtual void invalidRect(const CRect& rect) = 0;
    // Mouse position (frame coordinates); false when the presenter does not know it.
    virtual bool getCurrentMouseLocation(CPoint& where) const = 0;
    virtual long getCurrentMouseButtons() const { return 0; }
    // Shows the menu (the menu's rectangle in frame coordinates is where) and answers the
    // entry chosen; called from the menu's press, it returns once the menu is closed.
    virtual CMenuChoice popupMenu(COptionMenu& menu, const CRect& where) = 0;
    // The frame was resized.
    virtual void frameSizeChanged(const CRect& /*size*/) {}
    // Asks for the clipboard's text; it comes to the frame's pasteText when it is there
    // (at once, or from a later event). A presenter without a clipboard does nothing.
    virtual void requestClipboardText() {}
    // A view that takes keys became the focus view: the window takes the keyboard at once, as
    // a click in it does. A presenter without a window does nothing.
    virtual void takeKeyboard() {}
    // The frame's idle has asked for what its views marked.
    virtual void frameIdle() {}
    // The frame is about to let its views go (its views are all still there).
    virtual void frameClosing() {}
    // The frame is going away: the presenter must not use it any more.
    virtual void frameClosed() {}
};

class CFrame : public CViewContainer {
public:
    using PresenterFactory = CFramePresenter* (*)(CFrame& frame, void* systemWindow);

    // size: the window's rectangle; only its width and height count (a frame's origin is
    // always its top-left corner). With a system window the presenter factory, when set,
    // builds the presenter.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // The factory through which frames built on a system window get their presenter.
    static void setPresenterFactory(PresenterFactory factory);
    // Attaches a presenter that the caller keeps (null detaches it).
    void setPresenter(CFramePresenter* presenter);
    CFramePresenter* getPresenter() const { return presenter_; }
    void* getSystemWindow() const { return systemWindow_; }
    VSTGUIEditorInterface* getEditor() const { return editor_; }

    // True on a thread that has built a frame (the UI thread): views drawn or changed in
    // place only there.
    static bool isUiThread();

    // Draws every view marked dirty since the last call (UI thread).
    virtual void idle();
    bool setSize(CCoord width, CCoord height);
    // Invalidation (frame coordinates) reaches the presenter; invalid() asks for all of it.
    void invalidRect(CRect rect) override;
    void invalid() override;
    void invalidate(const CRect& rect) { invalidRect(rect); }

    void drawRect(CDrawContext* context, const CRect& updateRect) override;

    // Events from the presenter (frame coordinates).
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;

    // The focus view asks for the clipboard's text; the presenter hands it to pasteText,
    // which gives it to the focus view of then (none: it is dropped).
    void requestPaste();
    bool pasteText(const char* text, std::size_t length);

    // Keys go to the focus view; the former one loses its focus, the new one takes it. One
    // that takes keys (wantsFocus) has the presenter take the keyboard for it.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView_; }
    // The view the pointer is over (deepest, as getViewAt(where, true) finds it).
    CView* getMouseOverView() const { return mouseOverView_; }
    // The deepest view whose press capture is under way, if any.
    CView* getCapturingView() const;

    bool getCurrentMouseLocation(CPoint& where) const;
    long getCurrentMouseButtons() const;

    // An edit of a control begins or ends: the editor is told.
    void beginEdit(long index);
    void endEdit(long index);

    // A view leaves the tree somewhere: the frame forgets it as focus, hover or capture.
    void viewRemoved(CView* view);

    bool isTypeOf(const char* type) const override;

private:
    void checkMouseViews(const CPoint& where, const long& buttons);
    CView* deepestViewAt(const CPoint& where) const;

    void* systemWindow_ = nullptr;
    VSTGUIEditorInterface* editor_ = nullptr;
    CFramePresenter* presenter_ = nullptr;
    bool ownsPresenter_ = false;
    CView* focusView_ = nullptr;
    CView* mouseOverView_ = nullptr;
    CPoint lastMouse_{-1, -1};
};
