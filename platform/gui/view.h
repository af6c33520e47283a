#pragma once
// Views of the kit: CView, the rectangle of a window that draws itself and takes mouse,
// wheel and keys, and CViewContainer, a view holding other views.
//
// Coordinates. A view's size (getViewSize) is given in the coordinates of its parent
// container, whose own top-left corner is their origin; the frame's origin is the window's
// top-left corner. Every event a view receives carries a point in those same coordinates
// (the parent's), so a view compares it with its own size. A container takes a point in
// its parent's coordinates and hands its children the point less its own top-left corner.
//
// Hit tests. hitTest() (which view a press, a move or the wheel goes to) uses the mouseable
// area with the pixel convention of geometry.h: right and bottom edges outside, so a point
// belongs to one view of a row of adjoining views. getViewAt() counts the right and bottom
// edges as inside (CPoint::isInside), as editors that look up the view under the mouse expect.
//
// Threads. Only the UI thread draws, dispatches events or changes the tree of views. Any
// thread may mark a view dirty (setDirty) and call invalid(): off the UI thread invalid()
// only marks the view, and the frame draws every marked view at its next idle().
//
// Ownership. Views are reference counted (CBaseObject). A container owns the reference its
// views arrive with: removeView(view) forgets it; removeView(view, false) hands it back to
// the caller, who may add the view again later or forget it.

#include "platform/gui/base_object.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/geometry.h"
#include "platform/vst2/vst2_abi.h"

#include <atomic>
#include <cstddef>
#include <vector>

class CFrame;
class CViewContainer;

// The button word handed to every mouse and wheel handler. On Linux the keys held give its
// modifier bits through the desktop's gesture table (gestures.h): Ctrl is the command key,
// Ctrl+Alt the command and control keys together.
enum CButton : long {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,  // the command key (Ctrl on Linux)
    kAlt = 1 << 6,
    kApple = 1 << 7,  // the control key (Super, or with Ctrl+Alt, on Linux)
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10,
};

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

// Keys as the host's key opcodes give them: VstKeyCode (a character, or a virtual key for
// the keys that type none, and the modifier keys held), VKEY_* and MODIFIER_*.
using vst2::VstKeyCode;
using enum vst2::VstVirtualKey;
using enum vst2::VstModifierKey;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Drawing (UI thread). drawRect draws the part of the view within updateRect (parent
    // coordinates); by default the whole view.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    virtual bool checkUpdate(const CRect& updateRect) const { return updateRect.rectOverlap(size); }

    // Redrawing. setDirty may be called from any thread; invalid() asks the frame to draw
    // the view again (off the UI thread it only marks it). A mark made off the UI thread is
    // kept apart from the UI thread's own flag: a drawing that ends by calling
    // setDirty(false) while another thread marks the view does not wipe the mark out, so
    // the change is drawn at the next idle.
    virtual void setDirty(const bool val = true);
    virtual bool isDirty() const {
        return dirty_.load(std::memory_order_acquire) || marked_.load(std::memory_order_acquire);
    }
    // Takes the view's marks (UI thread): true when it was marked or dirty; both are cleared.
    bool takeDirty();
    virtual void invalid();
    // rect in the coordinates of what the view holds: its parent's for a plain view, its
    // own for a container.
    virtual void invalidRect(CRect rect);
    // Draws the view now when it is shown (UI thread); the usual call after a change.
    void redraw() { invalid(); }

    // Mouse, wheel and keys; points in parent coordinates.
    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const long& buttons);
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    // 1 handled, -1 not.
    virtual long onKeyDown(VstKeyCode& keyCode);
    virtual long onKeyUp(VstKeyCode& keyCode);
    // Text from the clipboard (UTF-8, `length` bytes) that the view asked for (CFrame::
    // requestPaste) reaches it while it has the focus; true when taken.
    virtual bool onTextPasted(const char* /*text*/, std::size_t /*length*/) { return false; }

    virtual bool hitTest(const CPoint& where, const long& buttons = -1);
    void setMouseEnabled(const bool enable = true) { mouseEnabled_ = enable; }
    bool getMouseEnabled() const { return mouseEnabled_; }
    // The area (parent coordinates) that takes the mouse; the view's size unless set.
    void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    CRect& getMouseableArea(CRect& rect) const {
        rect = mouseableArea;
        return rect;
    }
    const CRect& getMouseableArea() const { return mouseableArea; }

    // Focus: the frame's focus view receives the keys.
    virtual void takeFocus() {}
    virtual void looseFocus() {}
    virtual bool wantsFocus() const { return wantsFocus_; }
    void setWantsFocus(bool wants) { wantsFocus_ = wants; }

    // Size and place. Moving a view moves its mouseable area with it.
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CRect& getViewSize(CRect& rect) const {
        rect = size;
        return rect;
    }
    const CRect& getViewSize() const { return size; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    // The background bitmap (a reference is taken) and transparency.
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return pBackground; }
    virtual void setTransparency(bool val) { bTransparencyEnabled = val; }
    bool getTransparency() const { return bTransparencyEnabled; }

    // Place in the tree.
    CFrame* getFrame() const { return pParentFrame; }
    CView* getParentView() const { return pParentView; }
    bool isAttached() const { return pParentView != nullptr; }
    // Called by the container that takes the view in or lets it go.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    virtual bool isContainer() const { return false; }

    // Converts a point between parent coordinates and frame coordinates.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;
    // The view's rectangle in frame coordinates.
    CRect getFrameRect() const;

    virtual bool isTypeOf(const char* type) const;
    // A copy of the view, not attached; null for views that cannot be copied.
    virtual CView* newCopy() const { return nullptr; }

protected:
    // A copy for newCopy: same size, background (one more reference), flags; not attached.
    CView(const CView& other);

    CRect size;
    CRect mouseableArea;
    CFrame* pParentFrame = nullptr;
    CView* pParentView = nullptr;
    CBitmap* pBackground = nullptr;
    bool bTransparencyEnabled = false;

private:
    friend class CViewContainer;
    friend class CFrame;
    void setParents(CFrame* frame, CView* parent);

    std::atomic<bool> dirty_{false};   // the UI thread's
    std::atomic<bool> marked_{false};  // other threads'

    bool mouseEnabled_ = true;
    bool wantsFocus_ = false;
};

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* parent, CBitmap* background = nullptr);
    ~CViewContainer() override;  // forgets its views

    // Takes the view's reference; it is drawn above the views added before it.
    virtual bool addView(CView* view);
    // As addView, the view going in just under `before`, a child of this container: drawn
    // under it and above the views under it. A null `before`, or one that is no child,
    // puts it on top.
    virtual bool addView(CView* view, CView* before);
    // As addView, giving the view a mouseable area and its mouse state.
    virtual bool addView(CView* view, const CRect& mouseArea, bool mouseEnabled = true);
    // Lets the view go: with withForget its reference is forgotten, else the caller owns it.
    // False when the view is not a child.
    virtual bool removeView(CView* view, const bool& withForget = true);
    virtual bool removeAll(const bool& withForget = true);
    // deep: also among the children of child containers.
    bool isChild(const CView* view, bool deep = false) const;
    long getNbViews() const { return static_cast<long>(children_.size()); }
    CView* getView(long index) const;
    // The topmost child whose size holds the point (parent coordinates, right and bottom
    // edges inside); with deep, the same asked again of a child container.
    virtual CView* getViewAt(const CPoint& where, bool deep = false) const;

    void setBackgroundColor(const CColor color) { backgroundColor_ = color; }
    CColor getBackgroundColor() const { return backgroundColor_; }
    // The point of the background bitmap drawn at the container's top-left corner.
    void setBackgroundOffset(const CPoint& offset) { backgroundOffset_ = offset; }
    const CPoint& getBackgroundOffset() const { return backgroundOffset_; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Draws the background within rect (the container's own coordinates).
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);

    // The dirty flag of a container speaks for its views too.
    bool isDirty() const override;
    void setDirty(const bool val = true) override;
    // Asks the frame to draw each view marked dirty (UI thread); they are unmarked.
    void invalidateDirtyViews();
    void invalidRect(CRect rect) override;  // rect in the container's own coordinates

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    long onKeyUp(VstKeyCode& keyCode) override;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool isContainer() const override { return true; }
    bool isTypeOf(const char* type) const override;

    // The child that took the last handled press and receives the moves and the release.
    CView* getMouseDownView() const { return mouseDownView_; }

    // A point of the parent's coordinates in this container's own.
    CPoint toLocal(const CPoint& where) const { return CPoint(where.h - size.left, where.v - size.top); }

protected:
    // Forgets the press capture and hover of a view that leaves this container.
    void viewLeaving(CView* view);
    virtual void forgetMouseViews(CView* view);

    std::vector<CView*> children_;
    CView* mouseDownView_ = nullptr;
    CColor backgroundColor_ = kBlackCColor;
    CPoint backgroundOffset_;
};
