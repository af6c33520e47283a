/*
 * Implements CSwitch on the kit's vertical switch. positions_ maps values to frames and keeps them
 * in range, peaux_ holds the skins the effect may ask for, and the mouse handlers run the gesture.
 * onMouseDown stores the end-click flag (fin_) and the starting value (depart_), begins the edit
 * and, with more than two frames, calls onMouseMoved itself to show the held look. onMouseUp reads
 * those same two fields to report the final end and then closes the edit. Values pushed by the
 * effect arrive through MiseAJourComposant, and skin requests through ChangementTypeComposant.
 */
#include "classesGraphiques36/elements/Switch.h"

#include <cstring>

#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

CSwitch::CSwitch(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight, int invert,
                 CBitmap* skin1, CBitmap* skin2, CBitmap* skin3, CBitmap* skin4, const CPoint& offset,
                 CInterfaceEffetVst* facade, const CRect& zone, int hover, VarianteComposants variante)
    : CVerticalSwitch(size, listener, tag, frames, frameHeight, frames, skin1, offset),
      facade_(facade),
      positions_(frames),
      peaux_({skin1, skin2, skin3, skin4}),
      inverse_(invert != 0),
      survol_(hover != 0),
      zone_(zone),
      variante_(variante) {
    // Without a facade the switch keeps the kit's initial value and skin.
    if (!facade_) return;
    setValue(facade_->getParameter(tag));
    peaux_.montreType(*this, facade_->GetTypeComposantGraphique(tag));
}

void CSwitch::rapporte(float value) {
    setValue(value);
    notifyValueChanged();
}

void CSwitch::draw(CDrawContext* context) {
    peaux_.prendDans(*this);
    // Example: with 4 frames and value 0.6, the frame is trunc(0.6 x 4) = 2, drawn from 2 x
    // frameHeight down the strip, or frame 1 when inverted.
    if (pBackground) pBackground->draw(context, size, CPoint(0, positions_.image(getValue(), inverse_) * heightOfOneImage));
    setDirty(false);
}

CMouseEventResult CSwitch::onMouseDown(CPoint& where, const long& buttons) {
    peaux_.prendDans(*this);
    fin_ = gestes::fin(buttons);
    const bool gauche = gestes::gaucheBrut(buttons);
    // The value is brought into range before toggling. With two frames, 0.25 + 0.5 gives 0.75, and
    // 0.75 + 0.5 = 1.25 is past the last position, so it wraps to 0.25.
    float v = positions_.borne(getValue());
    setValue(v);
    if (positions_.nombre == 2) {
        // A press that reports no buttons does not toggle, yet its current value is still reported
        // inside an edit.
        if (buttons != 0) {
            v += 0.5f;
            if (v > positions_.dernier()) v = positions_.demi();
        }
        if (!isEditing()) beginEdit();
        rapporte(v);
        invalid();
        if (!gauche) {
            // No release follows: the toggle is an edit of its own.
            endEdit();
            return kMouseEventNotHandled;
        }
    } else {
        if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), GetTagVST());
        depart_ = v;
        invalid();
        if (!gauche) return kMouseEventNotHandled;
        if (!isEditing()) beginEdit();
    }
    // When the kit takes its default value, the edit ends here and neither moves nor the release
    // follow.
    if (checkDefaultValue(buttons)) {
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Calling the move handler at once shows the held look before the pointer moves at all.
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseMoved(CPoint&, const long& buttons) {
    // With two frames the press already did everything, so moves change nothing.
    if (buttons == 0 || positions_.nombre == 2 || !isEditing()) return kMouseEventHandled;
    // An end click shows the opposite end while the button is held. A plain press shows position 1
    // instead: with 4 frames that is 0.125 + 0.25 = 0.375.
    if (fin_)
        changeValue(depart_ < 0.5f ? positions_.dernier() : positions_.demi());
    else
        changeValue(positions_.demi() + positions_.pas());
    return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseUp(CPoint&, const long&) {
    if (!isEditing() || positions_.nombre == 2) return endEditOnRelease();
    // A plain press lands on the opposite end and an end click returns to the end it started from.
    // Example, 4 frames: a plain press from 0.125 ends at 0.875.
    const bool versHaut = fin_ ? depart_ >= 0.5f : depart_ < 0.5f;
    const float v = versHaut ? positions_.dernier() : positions_.demi();
    rapporte(v);
    if (!fin_ && peaux_.peau(1) && variante_ == VarianteComposants::Bibliotheque)
        setBackground(peaux_.peau(v < 0.5f ? 0 : 1));
    invalid();
    // The release is announced with 0, as every widget's: the effect takes a non-zero word
    // for a button still held.
    if (facade_) facade_->IndiqueBoutons(0, GetTagVST());
    return endEditOnRelease();
}

CMouseEventResult CSwitch::onMouseEntered(CPoint&, const long&) {
    peaux_.survol(*this, survol_, true);
    return kMouseEventHandled;
}

CMouseEventResult CSwitch::onMouseExited(CPoint&, const long&) {
    peaux_.survol(*this, survol_, false);
    return kMouseEventHandled;
}

bool CSwitch::isTypeOf(const char* type) const {
    return std::strcmp(type, "CSwitch") == 0 || CVerticalSwitch::isTypeOf(type);
}

void CSwitch::MiseAJourComposant(int, float value) {
    // A pushed value is kept in range and is only drawn later, when the widget is marked dirty.
    setValue(positions_.borne(value));
    setDirty(true);
}

void CSwitch::ChangementTypeComposant(int, long type) {
    // The skin is only requested here; draw or the next press puts it in place on the UI thread.
    peaux_.demande(type);
    setDirty(true);
}

// zone_ is in frame coordinates; a point outside it gives -1.
int CSwitch::GetIndexVST(int x, int y) { return CPoint(x, y).isInside(zone_) ? GetTagVST() : -1; }
