// What the widgets share beyond the gestures: values held to 0..1, and the show/hide order
// of AddRemoveComposant.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include "platform/gui/view.h"

namespace elements {

// A value held to 0..1; what is not a number counts as 0.
inline float borne01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// An atomic value that a widget's copy (newCopy) copies: the copy starts from the value read.
template <class T>
class AtomeCopiable : public std::atomic<T> {
public:
    AtomeCopiable(T v = T()) : std::atomic<T>(v) {}
    AtomeCopiable(const AtomeCopiable& other) : std::atomic<T>(other.load(std::memory_order_relaxed)) {}
    AtomeCopiable& operator=(const AtomeCopiable&) = delete;
};

// Draws `bitmap`, when there is one, into `rect` from its point `from`; a view set
// transparent leaves out the bitmap's transparent colour, as the kit's own controls do.
inline void dessineBitmap(CBitmap* bitmap, CDrawContext* context, const CRect& rect, const CPoint& from,
                          bool transparent) {
    if (!bitmap) return;
    if (transparent)
        bitmap->drawTransparent(context, rect, from);
    else
        bitmap->draw(context, rect, from);
}

// Where a container keeps the widgets it hides: a container of no size of its own, which
// neither draws nor takes events nor answers getViewAt. The views it holds stay in the tree
// (they go with the window that holds them, so a widget hidden when the editor closes is
// freed with the others) but out of sight.
class CReserveCachee : public CViewContainer {
public:
    explicit CReserveCachee(CFrame* frame) : CViewContainer(CRect(-1, -1, -1, -1), frame) { setMouseEnabled(false); }
    void draw(CDrawContext*) override {}
    void drawRect(CDrawContext*, const CRect&) override {}
    bool hitTest(const CPoint&, const long& = -1) override { return false; }
    CView* getViewAt(const CPoint&, bool = false) const override { return nullptr; }
    bool onWheel(const CPoint&, const float&, const long&) override { return false; }
    long onKeyDown(VstKeyCode&) override { return -1; }
    long onKeyUp(VstKeyCode&) override { return -1; }
    bool isTypeOf(const char* type) const override {
        return std::string_view(type) == "CReserveCachee" || CViewContainer::isTypeOf(type);
    }

    // The container's own, made at its first use.
    static CReserveCachee* de(CViewContainer& container) {
        for (long i = 0; i < container.getNbViews(); ++i)
            if (CView* v = container.getView(i); v && v->isTypeOf("CReserveCachee")) return static_cast<CReserveCachee*>(v);
        auto* reserve = new CReserveCachee(container.getFrame());
        container.addView(reserve, CRect(), false);
        return reserve;
    }
};

// Shows (show non-zero) or hides the view: a hidden view moves from its container to the
// container's CReserveCachee, and back when shown (on top of the others, as a view added
// again). `shown` follows; a repeated order changes nothing. UI thread.
// Every widget that can be hidden (AddRemoveComposant) hides this way: hidden, it takes no
// event and draws nothing, an edit or a text entry under way ends as it leaves (the kit's
// removed), and it is freed with the window whether it is shown or not.
inline void afficheDansConteneur(CView& view, CViewContainer* container, int& shown, int show) {
    if (!container) return;
    if (show && !shown) {
        CReserveCachee* reserve = CReserveCachee::de(*container);
        if (reserve->removeView(&view, false)) container->addView(&view);
        shown = 1;
    } else if (!show && shown) {
        if (!container->removeView(&view, false)) return;
        CReserveCachee::de(*container)->addView(&view);
        shown = 0;
    }
}

}  // namespace elements
