/*
 * Builds a tree of drawable, mouse-handling views under a CFrame. On the UI thread redraw requests
 * go up the parent chain as invalidRect in the parent's coordinates; from other threads they only
 * set atomic flags, which invalidateDirtyViews turns into invalidations later. Drawing runs down
 * the tree: a container shifts the context's offset by its origin, clips to the update area,
 * paints its background, then each child checkUpdate accepts. Backgrounds and children are held
 * through remember and forget, and a container forgets its children in its destructor. A mouse
 * press goes to the topmost child that hits and takes it, which then gets moves and the release.
 */
#include "platform/gui/view.h"

#include "platform/gui/frame.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------
// CView

CView::CView(const CRect& rect) : size(rect), mouseableArea(rect) {}

// The copy shares the other view's background, so it takes its own reference; parents, dirty flags
// and mouse-down state are not copied.
CView::CView(const CView& other)
    : CBaseObject(),
      size(other.size),
      mouseableArea(other.mouseableArea),
      pBackground(other.pBackground),
      bTransparencyEnabled(other.bTransparencyEnabled),
      mouseEnabled_(other.mouseEnabled_),
      wantsFocus_(other.wantsFocus_) {
    if (pBackground) pBackground->remember();
}

CView::~CView() {
    // Gives back the reference taken in setBackground or the copy constructor.
    if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
    if (pBackground) {
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, size);
        else
            pBackground->draw(context, size);
    }
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/) { draw(context); }

void CView::setDirty(const bool val) {
    // Off the UI thread a redraw request only sets marked_, for takeDirty to pick up; clearing,
    // and setting on the UI thread, write dirty_.
    if (val && !CFrame::isUiThread())
        marked_.store(true, std::memory_order_release);
    else
        dirty_.store(val, std::memory_order_release);
}

bool CView::takeDirty() {
    // Each flag is read and cleared in one step, so a mark made meanwhile is not lost; either flag
    // set answers true.
    const bool marked = marked_.exchange(false, std::memory_order_acq_rel);
    const bool dirty = dirty_.exchange(false, std::memory_order_acq_rel);
    return marked || dirty;
}

void CView::invalid() {
    // Off the UI thread the request is deferred to invalidateDirtyViews.
    if (!CFrame::isUiThread()) {
        setDirty(true);
        return;
    }
    // What was marked so far is drawn by the drawing this asks for.
    marked_.store(false, std::memory_order_release);
    setDirty(false);
    // size is in the parent's coordinates, which is what the parent's invalidRect takes.
    if (pParentView) pParentView->invalidRect(size);
}

void CView::invalidRect(CRect rect) {
    if (!CFrame::isUiThread()) {
        setDirty(true);
        return;
    }
    // A plain view passes rect up unchanged; containers translate it to their parent's
    // coordinates.
    if (pParentView) pParentView->invalidRect(rect);
}

// These defaults answer not implemented (or -1 for keys), which a container reads as leave to try
// the views beneath or the next child.
CMouseEventResult CView::onMouseDown(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseUp(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseMoved(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseEntered(CPoint&, const long&) { return kMouseEventNotImplemented; }
CMouseEventResult CView::onMouseExited(CPoint&, const long&) { return kMouseEventNotImplemented; }
bool CView::onWheel(const CPoint&, const float&, const long&) { return false; }
long CView::onKeyDown(VstKeyCode&) { return -1; }
long CView::onKeyUp(VstKeyCode&) { return -1; }

// Hits are tested against mouseableArea, not the drawn size, so the two may differ.
bool CView::hitTest(const CPoint& where, const long&) { return mouseableArea.pointInside(where); }

void CView::setViewSize(const CRect& rect, bool invalidate) {
    // Invalidated before and after the change, so both the old and the new area are redrawn.
    if (invalidate) invalid();
    // A mouseable area that was the view's size follows the new size; another one moves
    // with the view.
    if (mouseableArea == size)
        mouseableArea = rect;
    else
        mouseableArea.offset(rect.left - size.left, rect.top - size.top);
    size = rect;
    if (invalidate) invalid();
}

void CView::setBackground(CBitmap* background) {
    if (background == pBackground) return;
    // The new bitmap is remembered before the old one is forgotten.
    if (background) background->remember();
    if (pBackground) pBackground->forget();
    pBackground = background;
    setDirty(true);
}

bool CView::attached(CView* parent) {
    // A null parent leaves the view with no frame and no parent.
    setParents(parent ? parent->getFrame() : nullptr, parent);
    return true;
}

bool CView::removed(CView* /*parent*/) {
    setParents(nullptr, nullptr);
    return true;
}

void CView::setParents(CFrame* frame, CView* parent) {
    pParentFrame = frame;
    pParentView = parent;
}

CPoint& CView::localToFrame(CPoint& point) const {
    // Adds each container's origin up to the frame, whose own origin is not added: (3,4) in a
    // container at (10,20) directly under the frame becomes (13,24).
    for (const CView* p = pParentView; p && p != pParentFrame; p = p->pParentView)
        point.offset(p->size.left, p->size.top);
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const {
    for (const CView* p = pParentView; p && p != pParentFrame; p = p->pParentView)
        point.offset(-p->size.left, -p->size.top);
    return point;
}

CRect CView::getFrameRect() const {
    // size's corner is in the parent's coordinates, so it goes through localToFrame; width and
    // height are kept.
    CPoint topLeft(size.left, size.top);
    localToFrame(topLeft);
    return CRect(topLeft, size.getSize());
}

// Each class answers for its own name and defers to its base for the rest.
bool CView::isTypeOf(const char* type) const { return std::strcmp(type, "CView") == 0; }

// ---------------------------------------------------------------------------------------
// CViewContainer

// The frame is learnt when the container is added to it: a container that is never shown
// keeps no pointer to a frame that may be gone before it.
CViewContainer::CViewContainer(const CRect& rect, CFrame* /*parent*/, CBitmap* background) : CView(rect) {
    if (background) setBackground(background);
    // setBackground marked the new container dirty; it is cleared so an unshown container is not
    // reported dirty.
    setDirty(false);
}

CViewContainer::~CViewContainer() { removeAll(true); }

bool CViewContainer::addView(CView* view) { return addView(view, nullptr); }

bool CViewContainer::addView(CView* view, CView* before) {
    // Null, the container itself and a view already a child are refused.
    if (!view || view == this || isChild(view)) return false;
    // find answers end() when before is null or no child, so the view is appended, drawn on top
    // and hit first.
    children_.insert(std::find(children_.begin(), children_.end(), before), view);
    // Attached first, so the view has a parent to send its invalidation to.
    view->attached(this);
    view->invalid();
    return true;
}

bool CViewContainer::addView(CView* view, const CRect& mouseArea, bool mouseEnabled) {
    if (!addView(view)) return false;
    view->setMouseableArea(mouseArea);
    view->setMouseEnabled(mouseEnabled);
    return true;
}

void CViewContainer::viewLeaving(CView* view) {
    // A leaving view gets no more mouse moves or release, and the frame's viewRemoved runs before
    // it loses its parents.
    forgetMouseViews(view);
    if (pParentFrame) pParentFrame->viewRemoved(view);
}

void CViewContainer::forgetMouseViews(CView* view) {
    if (mouseDownView_ == view) mouseDownView_ = nullptr;
}

bool CViewContainer::removeView(CView* view, const bool& withForget) {
    const auto it = std::find(children_.begin(), children_.end(), view);
    if (it == children_.end()) return false;
    // Invalidated while still attached, so the area it covered is redrawn.
    view->invalid();
    viewLeaving(view);
    children_.erase(it);
    view->removed(this);
    // Forgetting may free the view; nothing touches it after this.
    if (withForget) view->forget();
    return true;
}

bool CViewContainer::removeAll(const bool& withForget) {
    // Removes from the back; unlike removeView, no child is invalidated.
    while (!children_.empty()) {
        CView* view = children_.back();
        viewLeaving(view);
        children_.pop_back();
        view->removed(this);
        if (withForget) view->forget();
    }
    mouseDownView_ = nullptr;
    return true;
}

bool CViewContainer::isChild(const CView* view, bool deep) const {
    for (CView* child : children_) {
        if (child == view) return true;
        // A deep search also looks inside child containers.
        if (deep && child->isContainer() && static_cast<CViewContainer*>(child)->isChild(view, true)) return true;
    }
    return false;
}

CView* CViewContainer::getView(long index) const {
    // An index out of range answers null.
    if (index < 0 || index >= getNbViews()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep) const {
    const CPoint local = toLocal(where);
    // Last child first, as later children are drawn on top. A deep search answers whatever the
    // topmost child container under the point answers, null included, without trying the views
    // beneath.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        CView* child = *it;
        if (!local.isInside(child->getViewSize())) continue;
        if (deep && child->isContainer()) return static_cast<CViewContainer*>(child)->getViewAt(local, true);
        return child;
    }
    return nullptr;
}

// Draws the whole container through drawRect.
void CViewContainer::draw(CDrawContext* context) { drawRect(context, size); }

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect) {
    if (pBackground) {
        // The background is drawn in local coordinates, cut to the container's box.
        CRect whole(0, 0, size.width(), size.height());
        CRect part = rect;
        part.bound(whole);
        if (part.isEmpty()) return;
        // The bitmap is read at the same spot as the part, shifted by backgroundOffset_: a part at
        // (30,40) with no offset reads the bitmap from (30,40).
        const CPoint offset(backgroundOffset_.h + part.left, backgroundOffset_.v + part.top);
        if (bTransparencyEnabled)
            pBackground->drawTransparent(context, part, offset);
        else
            pBackground->draw(context, part, offset);
    } else if (!bTransparencyEnabled) {
        // With no bitmap an opaque container fills with its colour; a transparent one draws
        // nothing.
        context->setFillColor(backgroundColor_);
        context->fillRect(rect);
    }
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect) {
    // updateRect is in the parent's coordinates: draw within it and within the container.
    CRect area = updateRect;
    area.bound(size);
    if (area.isEmpty()) return;

    const CPoint oldOffset = context->getOffset();
    CRect oldClip;
    context->getClipRect(oldClip);

    // Children draw in the container's coordinates: at origin (100,50), update area
    // (120,60,140,80) becomes local (20,10,40,30), and the old clip is shifted the same way before
    // bounding.
    context->setOffset(CPoint(oldOffset.h + size.left, oldOffset.v + size.top));
    CRect local = area;
    local.offset(-size.left, -size.top);
    CRect clip = local;
    CRect oldClipLocal = oldClip;
    oldClipLocal.offset(-size.left, -size.top);
    clip.bound(oldClipLocal);
    context->setClipRect(clip);
    drawBackgroundRect(context, clip);

    for (CView* child : children_) {
        if (!child->checkUpdate(clip)) continue;
        CRect childClip = child->getViewSize();
        childClip.normalize();
        // Each child is clipped to its own normalized box and to the update area.
        childClip.bound(clip);
        if (childClip.isEmpty()) continue;
        context->setClipRect(childClip);
        child->drawRect(context, childClip);
        // The container's clip is restored for the next child.
        context->setClipRect(clip);
    }

    // Offset and clip go back for the parent's further drawing.
    context->setOffset(oldOffset);
    context->setClipRect(oldClip);
    // Only the container's own flag: the override would also clear children outside the update
    // area that were not drawn.
    CView::setDirty(false);
}

bool CViewContainer::isDirty() const {
    // Dirty if the container or any direct child is.
    if (CView::isDirty()) return true;
    for (CView* child : children_)
        if (child->isDirty()) return true;
    return false;
}

void CViewContainer::setDirty(const bool val) {
    CView::setDirty(val);
    // Clearing on the UI thread reaches the children; setting, or clearing off it, touches only
    // this container.
    if (!val && CFrame::isUiThread())
        for (CView* child : children_) child->setDirty(false);
}

void CViewContainer::invalidateDirtyViews() {
    // A marked or dirty container redraws its whole area, which covers its children, so they are
    // cleared and not visited.
    if (takeDirty()) {
        invalid();
        setDirty(false);
        return;
    }
    for (CView* child : children_) {
        // Otherwise child containers are searched in turn and dirty leaf views invalidate
        // themselves.
        if (child->isContainer()) {
            static_cast<CViewContainer*>(child)->invalidateDirtyViews();
        } else if (child->isDirty()) {
            child->invalid();
        }
    }
}

void CViewContainer::invalidRect(CRect rect) {
    if (!CFrame::isUiThread()) {
        setDirty(true);
        return;
    }
    // rect is in this container's own coordinates when a child asks.
    rect.offset(size.left, size.top);
    rect.bound(size);
    if (rect.isEmpty()) return;
    if (pParentView) pParentView->invalidRect(rect);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const long& buttons) {
    const CPoint local = toLocal(where);
    // Cleared first, so a press no view takes leaves no target for moves and release.
    mouseDownView_ = nullptr;
    // Topmost first; a view that does not handle the press lets the views under it try. A
    // view may add or remove views while it handles the press: the press goes on over the
    // views as they were, those still here.
    const std::vector<CView*> views = children_;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* child = *it;
        // Skips views an earlier handler removed.
        if (std::find(children_.begin(), children_.end(), child) == children_.end()) continue;
        if (!child->getMouseEnabled() || !child->hitTest(local, buttons)) continue;
        CPoint p = local;
        // Held across the call, so a view that removes itself is not freed while its handler runs.
        child->remember();
        const CMouseEventResult result = child->onMouseDown(p, buttons);
        const bool stillHere = std::find(children_.begin(), children_.end(), child) != children_.end();
        child->forget();
        // Not implemented or not handled lets the views beneath try.
        if (result == kMouseEventNotImplemented || result == kMouseEventNotHandled) continue;
        // Only a handled press by a view still here becomes the target of moves and release; other
        // answers return without it.
        if (result == kMouseEventHandled && stillHere) mouseDownView_ = child;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const long& buttons) {
    CView* view = mouseDownView_;
    if (!view) return kMouseEventNotHandled;
    // The capture ends before the handler runs, so views it removes leave no stale target.
    mouseDownView_ = nullptr;
    CPoint local = toLocal(where);
    view->remember();
    const CMouseEventResult result = view->onMouseUp(local, buttons);
    view->forget();
    return result;
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const long& buttons) {
    CView* view = mouseDownView_;
    // Moves reach only the view that took the press; with none, a move is unhandled.
    if (!view) return kMouseEventNotHandled;
    CPoint local = toLocal(where);
    view->remember();
    const CMouseEventResult result = view->onMouseMoved(local, buttons);
    view->forget();
    return result;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const long& buttons) {
    const CPoint local = toLocal(where);
    for (size_t i = children_.size(); i-- > 0;) {
        // A handler may remove children; indices beyond the new count are skipped rather than
        // read.
        if (i >= children_.size()) continue;
        CView* child = children_[i];
        if (!child->getMouseEnabled() || !child->hitTest(local, buttons)) continue;
        if (child->onWheel(local, distance, buttons)) return true;
    }
    return false;
}

long CViewContainer::onKeyDown(VstKeyCode& keyCode) {
    for (size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        // Keys go to each child, topmost first, whatever its position; the first answer other than
        // -1 ends the search with 1.
        if (children_[i]->onKeyDown(keyCode) != -1) return 1;
    }
    return -1;
}

long CViewContainer::onKeyUp(VstKeyCode& keyCode) {
    for (size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        if (children_[i]->onKeyUp(keyCode) != -1) return 1;
    }
    return -1;
}

bool CViewContainer::attached(CView* parent) {
    CView::attached(parent);
    // Each child attaches again to this container, so a new frame reaches the whole subtree.
    for (CView* child : children_) child->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent) {
    mouseDownView_ = nullptr;
    // Each child runs its removal first, containers recursing.
    for (CView* child : children_) child->removed(this);
    // The children stay ours; they only lose the frame.
    for (CView* child : children_) child->setParents(nullptr, this);
    return CView::removed(parent);
}

bool CViewContainer::isTypeOf(const char* type) const {
    return std::strcmp(type, "CViewContainer") == 0 || CView::isTypeOf(type);
}
