/*
 * Implements CSwitchXPos, a switch of several positions chosen in one of two ways. In stepping
 * mode a press steps one position (left button forward, other buttons back, wrapping round) and
 * each drag past the threshold steps again without wrapping; otherwise the press picks the
 * position under the pointer along the box. Only presses inside boite_, a box of the given half
 * sizes centred on the view, are taken, while boiteZone_ is the same box around the
 * frame-coordinate zone and serves GetIndexVST. onMouseDown begins the edit and records the
 * anchor, the starting value and the end-click flag for the move and release handlers.
 */
#include "classesGraphiques36/elements/SwitchXPos.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

namespace {
// A drag steps one position when it has gone more than this many pixels from its anchor.
constexpr CCoord kSeuilPas = 5;

// Example: r = (10, 20, 50, 60) with half sizes 8 and 5 has its centre at (30, 40) and gives (22,
// 35, 38, 45).
CRect boiteAutour(const CRect& r, int demiLargeur, int demiHauteur) {
    const CCoord cx = (r.left + r.right) / 2;
    const CCoord cy = (r.top + r.bottom) / 2;
    return CRect(cx - demiLargeur, cy - demiHauteur, cx + demiLargeur, cy + demiHauteur);
}
}  // namespace

CSwitchXPos::CSwitchXPos(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight,
                         int invert, CBitmap* strip, CBitmap* altStrip, const CPoint& offset,
                         CInterfaceEffetVst* facade, int halfHeight, int halfWidth, int stepping, int horizontal,
                         CViewContainer* container, const CRect& zone, int hover)
    : CVerticalSwitch(size, listener, tag, frames, frameHeight, frames, strip, offset),
      facade_(facade),
      conteneur_(container),
      positions_(frames),
      peaux_({strip, altStrip, nullptr, nullptr}),
      inverse_(invert != 0),
      pas_(stepping != 0),
      horizontal_(horizontal != 0),
      survol_(hover != 0),
      boite_(boiteAutour(size, halfWidth, halfHeight)),
      boiteZone_(boiteAutour(zone, halfWidth, halfHeight)) {
    if (facade_) setValue(facade_->getParameter(tag));
}

void CSwitchXPos::draw(CDrawContext* context) {
    peaux_.prendDans(*this);
    if (pBackground) {
        const long k = positions_.image(getValue(), inverse_);
        pBackground->draw(context, size, CPoint(0, k * heightOfOneImage));
    }
    setDirty(false);
}

void CSwitchXPos::rapporte(float value) {
    setValue(value);
    notifyValueChanged();
}

CMouseEventResult CSwitchXPos::onMouseDown(CPoint& where, const long& buttons) {
    // A press outside the box does nothing at all: it begins no edit and tells the effect nothing.
    if (!where.isInside(boite_)) return kMouseEventNotHandled;
    peaux_.prendDans(*this);
    fin_ = gestes::fin(buttons);
    gauche_ = gestes::gaucheBrut(buttons);
    const int tag = GetTagVST();
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), tag);
    float v = positions_.borne(getValue());
    ancre_ = where;
    depart_ = v;
    if (!isEditing()) beginEdit();
    if (pas_) {
        if (gauche_) {
            // Wrapping example with 4 frames: 0.875 + 0.25 = 1.125 goes to 0.125, and 0.125 - 0.25
            // goes to 0.875.
            v += positions_.pas();
            if (v > 1.f) v = positions_.demi();
        } else {
            v -= positions_.pas();
            if (v < 0.f) v = positions_.dernier();
        }
    } else {
        // At least one pixel a position, so that a box narrower than its positions divides
        // by nothing smaller.
        const CCoord etendue = horizontal_ ? boite_.width() : boite_.height();
        const CCoord pixels = std::max<CCoord>(1, etendue / positions_.nombre);
        const CCoord decalage = horizontal_ ? where.h - boite_.left : where.v - boite_.top;
        // Example: a box 40 pixels high with 4 positions gives 10 pixels each, so a pointer 27
        // pixels below the top picks position 2, value 0.625. Offsets before or past the box are
        // clamped onto the end positions.
        v = positions_.valeur(static_cast<long>(decalage / pixels));
    }
    rapporte(v);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons == 0 || !pas_ || !isEditing()) return kMouseEventHandled;
    if (where != ancre_) {
        // d is positive when the pointer went up or left, which steps the value up. Example: with
        // the anchor at v = 100, a pointer at 94 gives d = 6 > 5, so the switch steps once and the
        // anchor moves to 94.
        const CCoord d = horizontal_ ? ancre_.h - where.h : ancre_.v - where.v;
        if (d > kSeuilPas || d < -kSeuilPas) {
            // No wrap: past an end the value stays at that end.
            float v = getValue() + (d > 0 ? positions_.pas() : -positions_.pas());
            // Example with 4 frames: 0.875 + 0.25 = 1.125 stays at 0.875.
            if (v > 1.f) v = positions_.dernier();
            if (v < 0.f) v = positions_.demi();
            ancre_ = where;
            rapporte(v);
            invalid();
        }
    } else if (positions_.nombre == 2 && fin_) {
        rapporte(depart_ < 0.5f ? positions_.dernier() : positions_.demi());
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CSwitchXPos::onMouseUp(CPoint&, const long&) {
    if (!isEditing()) return kMouseEventHandled;
    // Releasing that two-frame end click goes back to the value the press started from.
    if (positions_.nombre == 2 && fin_) {
        rapporte(depart_);
        invalid();
    }
    // The release is told to the effect as 0 before the edit is closed.
    if (facade_) facade_->IndiqueBoutons(0, GetTagVST());
    return endEditOnRelease();
}

CMouseEventResult CSwitchXPos::onMouseEntered(CPoint& where, const long& buttons) {
    peaux_.survol(*this, survol_, true);
    // The hover skin is set first, then the kit handles the entry as usual.
    return CVerticalSwitch::onMouseEntered(where, buttons);
}

CMouseEventResult CSwitchXPos::onMouseExited(CPoint& where, const long& buttons) {
    peaux_.survol(*this, survol_, false);
    return CVerticalSwitch::onMouseExited(where, buttons);
}

bool CSwitchXPos::isTypeOf(const char* type) const {
    return std::strcmp(type, "CSwitchXPos") == 0 || CVerticalSwitch::isTypeOf(type);
}

void CSwitchXPos::MiseAJourComposant(int, float value) {
    setValue(positions_.borne(value));
    setDirty(true);
}

void CSwitchXPos::ChangementTypeComposant(int, long type) {
    peaux_.demande(type);
    setDirty(true);
}

void CSwitchXPos::AddRemoveComposant(int, int show) { elements::afficheDansConteneur(*this, conteneur_, montre_, show); }

int CSwitchXPos::GetIndexVST(int x, int y) { return CPoint(x, y).isInside(boiteZone_) ? GetTagVST() : -1; }

// The constructor leaves types 2 and 3 without bitmaps, so requests for them are refused until
// these are set.
void CSwitchXPos::SetBitmap(CBitmap* type2, CBitmap* type3) {
    peaux_.fixe(2, type2);
    peaux_.fixe(3, type3);
}
