/*
 * Implements the frame, the root container that holds an editor's views, passes the presenter's
 * events to them and sends invalidation back to the presenter. The constructor marks its thread as
 * the UI thread and picks a presenter: an offscreen one when the editor's editorPng hook gives a
 * path, otherwise one from the process-wide factory when a system window is given, otherwise none
 * until setPresenter. Invalidation asked for off the UI thread only sets the dirty flag, and
 * idle() turns that into drawing. The frame keeps the focus view, the hover view and the last
 * pointer position; viewRemoved clears the first two when their view or one of its parents leaves.
 */
#include "platform/gui/frame.h"

#include "platform/gui/controls.h"
#include "platform/gui/offscreen_presenter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
// Only the constructor sets this, and nothing clears it, so a thread that has built any frame
// stays the UI thread.
thread_local bool tUiThread = false;
// Every editor built registers the same factory, on whatever thread builds it.
std::atomic<CFrame::PresenterFactory> gPresenterFactory{nullptr};
}  // namespace

bool CFrame::isUiThread() { return tUiThread; }

bool showEditorPageIfAny(VSTGUIEditorInterface& editor, long page, std::string& refusal) {
    const std::vector<std::string> pages = editor.editorPages();
    // The sign test comes first, so the cast to unsigned long cannot turn -1 into a huge index
    // that passes the size test.
    if (page >= 0 && static_cast<unsigned long>(page) < pages.size()) {
        editor.showEditorPage(static_cast<int>(page));
        return true;
    }
    refusal = "the editor has no page " + std::to_string(page);
    // An editor without pages gets "the editor has no page 0; it has no pages".
    if (pages.empty()) {
        refusal += "; it has no pages";
        return false;
    }
    refusal += "; its pages:";
    // The first name gets a leading space and the rest a comma, giving " 0 Overview, 1 Filter".
    for (std::size_t i = 0; i < pages.size(); ++i) refusal += (i ? ", " : " ") + std::to_string(i) + " " + pages[i];
    return false;
}

void CFrame::setPresenterFactory(PresenterFactory factory) { gPresenterFactory.store(factory); }

CFrame::CFrame(const CRect& rect, void* systemWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, rect.width(), rect.height()), nullptr), systemWindow_(systemWindow), editor_(editor) {
    // Set before any presenter exists, so invalidation during the presenter's construction is not
    // turned into a dirty mark.
    tUiThread = true;
    pParentFrame = this;
    std::string png;
    // The PNG hook wins over a system window. A missing script hook leaves the script empty, and
    // the image is still written.
    if (editor && editor->testHook(vst2::TestHook::editorPng, png) && !png.empty()) {
        std::string script;
        editor->testHook(vst2::TestHook::editorScript, script);
        presenter_ = makeHostedOffscreenPresenter(*this, png.c_str(), script.c_str());
        // The offscreen presenter's constructor already attached it through setPresenter, which
        // marks it as kept; ownership is set here afterwards.
        ownsPresenter_ = true;
    } else if (const PresenterFactory factory = gPresenterFactory.load(); systemWindow && factory) {
        presenter_ = factory(*this, systemWindow);
        // A factory that returns null leaves the frame with no presenter, which is not owned.
        ownsPresenter_ = presenter_ != nullptr;
    }
}

CFrame::~CFrame() {
    // The views go first (they may still ask for drawing), then the presenter is let go.
    if (presenter_) presenter_->frameClosing();
    // Both are cleared before removeAll(true), so neither refers to a view it destroys.
    focusView_ = nullptr;
    mouseOverView_ = nullptr;
    removeAll(true);
    if (presenter_) {
        // A kept presenter is told too, so it stops using the frame; an offscreen presenter nulls
        // its frame here, and its own destructor then leaves the frame alone.
        presenter_->frameClosed();
        if (ownsPresenter_) delete presenter_;
        presenter_ = nullptr;
    }
}

void CFrame::setPresenter(CFramePresenter* presenter) {
    // An owned presenter that is replaced is closed and deleted. A kept one is only dropped,
    // without frameClosed.
    if (presenter_ && ownsPresenter_) {
        presenter_->frameClosed();
        delete presenter_;
    }
    presenter_ = presenter;
    ownsPresenter_ = false;
    // The whole frame is invalidated, so the new presenter draws everything at once.
    if (presenter_) presenter_->invalidRect(size);
}

void CFrame::idle() {
    if (!isUiThread()) return;
    // Dirty marks are turned into invalidation before frameIdle, so the presenter's idle sees this
    // tick's damage.
    invalidateDirtyViews();
    if (presenter_) presenter_->frameIdle();
}

bool CFrame::setSize(CCoord width, CCoord height) {
    // A zero width or height is accepted, and the origin stays at 0, 0.
    if (width < 0 || height < 0) return false;
    size = CRect(0, 0, width, height);
    mouseableArea = size;
    if (presenter_) {
        // The size goes first: the offscreen presenter rebuilds its image there, and only then is
        // the whole frame marked as damage.
        presenter_->frameSizeChanged(size);
        presenter_->invalidRect(size);
    }
    return true;
}

void CFrame::invalidRect(CRect rect) {
    if (!isUiThread()) {
        setDirty(true);
        return;
    }
    // For example, (50, 50, -10, 20) in a 40x30 frame normalises to (-10, 20, 50, 50) and is
    // bounded to (0, 20, 40, 30).
    rect.normalize();
    rect.bound(size);
    if (rect.isEmpty() || !presenter_) return;
    presenter_->invalidRect(rect);
}

void CFrame::invalid() {
    if (!isUiThread()) {
        setDirty(true);
        return;
    }
    // The flag is cleared because the whole frame is about to be invalidated anyway.
    setDirty(false);
    invalidRect(size);
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect) {
    CRect area = updateRect;
    area.normalize();
    area.bound(size);
    if (area.isEmpty()) return;
    CViewContainer::drawRect(context, area);
}

CView* CFrame::deepestViewAt(const CPoint& where) const { return getViewAt(where, true); }

CView* CFrame::getCapturingView() const {
    CView* view = mouseDownView_;
    // The walk goes down through containers that still hold a press, to the innermost view that
    // took it.
    while (view && view->isContainer()) {
        CView* inner = static_cast<CViewContainer*>(view)->getMouseDownView();
        if (!inner) break;
        view = inner;
    }
    return view;
}

void CFrame::checkMouseViews(const CPoint& where, const long& buttons) {
    CView* view = deepestViewAt(where);
    // No enter or exit is sent while the pointer stays over the same deepest view.
    if (view == mouseOverView_) return;
    if (CView* old = mouseOverView_) {
        mouseOverView_ = nullptr;
        CPoint p = where;
        old->frameToLocal(p);
        old->onMouseExited(p, buttons);
    }
    // The exit may have changed the views: look again.
    view = deepestViewAt(where);
    mouseOverView_ = view;
    if (view) {
        CPoint p = where;
        view->frameToLocal(p);
        view->onMouseEntered(p, buttons);
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const long& buttons) {
    lastMouse_ = where;
    if (focusView_) {
        // A press elsewhere ends the focus view's editing.
        const CRect focusRect = focusView_->getFrameRect();
        // Focus ends before the press is dispatched, so the pressed view can take focus again
        // without losing it straight away.
        if (!focusRect.pointInside(where)) setFocusView(nullptr);
    }
    checkMouseViews(where, buttons);
    // A press while another is under way (a second button during a drag) that goes to
    // another view takes the press capture from the first, which then never gets its
    // release: the edit its press began ends here.
    CView* held = getCapturingView();
    if (held) held->remember();
    const CMouseEventResult result = CViewContainer::onMouseDown(where, buttons);
    // held is compared with the capture after the container has handled the press; it is forgotten
    // in every case, matching the remember above.
    if (held) {
        if (held != getCapturingView())
            if (auto* control = dynamic_cast<CControl*>(held)) control->finishEdit();
        held->forget();
    }
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const long& buttons) {
    lastMouse_ = where;
    const CMouseEventResult result = CViewContainer::onMouseUp(where, buttons);
    // The hover view is checked after the release with no buttons, so an enter or exit held back
    // during the press arrives now.
    checkMouseViews(where, 0);
    return result;
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const long& buttons) {
    lastMouse_ = where;
    // During a press the container routes the move, and the hover view is not updated until the
    // release.
    if (mouseDownView_) return CViewContainer::onMouseMoved(where, buttons);
    checkMouseViews(where, buttons);
    // A move without a press under way goes to the view under the pointer.
    if (CView* view = mouseOverView_) {
        CPoint p = where;
        view->frameToLocal(p);
        view->remember();
        const CMouseEventResult result = view->onMouseMoved(p, buttons);
        view->forget();
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CFrame::onMouseExited(CPoint& where, const long& buttons) {
    // With (-1, -1), getCurrentMouseLocation reports the position as unknown until the next event.
    lastMouse_ = CPoint(-1, -1);
    if (CView* old = mouseOverView_) {
        mouseOverView_ = nullptr;
        CPoint p = where;
        old->frameToLocal(p);
        old->onMouseExited(p, buttons);
    }
    return kMouseEventHandled;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const long& buttons) {
    lastMouse_ = where;
    return CViewContainer::onWheel(where, distance, buttons);
}

void CFrame::requestPaste() {
    if (presenter_) presenter_->requestClipboardText();
}

bool CFrame::pasteText(const char* text, std::size_t length) {
    // False when there is no focus view or the text is null; the text is then dropped.
    return focusView_ && text && focusView_->onTextPasted(text, length);
}

long CFrame::onKeyDown(VstKeyCode& keyCode) {
    // -1 tells the caller the key was not taken.
    if (!focusView_) return -1;
    return focusView_->onKeyDown(keyCode);
}

long CFrame::onKeyUp(VstKeyCode& keyCode) {
    if (!focusView_) return -1;
    return focusView_->onKeyUp(keyCode);
}

void CFrame::setFocusView(CView* view) {
    if (view == focusView_) return;
    CView* old = focusView_;
    focusView_ = view;
    if (old) old->looseFocus();
    // focusView_ is checked again because looseFocus on the old view may have moved the focus
    // elsewhere; the new view then neither takes focus nor the keyboard.
    if (view && focusView_ == view) view->takeFocus();
    if (view && focusView_ == view && view->wantsFocus() && presenter_) presenter_->takeKeyboard();
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const {
    // When the presenter does not know the position, the last event's position is used; it is
    // valid only while its x is not negative.
    if (presenter_ && presenter_->getCurrentMouseLocation(where)) return true;
    where = lastMouse_;
    return lastMouse_.h >= 0;
}

long CFrame::getCurrentMouseButtons() const { return presenter_ ? presenter_->getCurrentMouseButtons() : 0; }

void CFrame::beginEdit(long index) {
    if (editor_) editor_->beginEdit(index);
}

void CFrame::endEdit(long index) {
    if (editor_) editor_->endEdit(index);
}

void CFrame::viewRemoved(CView* view) {
    auto within = [view](CView* v) {
        // True when v is the removed view or lies inside it.
        for (; v; v = v->getParentView())
            if (v == view) return true;
        return false;
    };
    if (within(focusView_)) focusView_ = nullptr;
    if (within(mouseOverView_)) mouseOverView_ = nullptr;
}

bool CFrame::isTypeOf(const char* type) const {
    // The name is matched here first, then the container's own names are tried.
    return std::strcmp(type, "CFrame") == 0 || CViewContainer::isTypeOf(type);
}
