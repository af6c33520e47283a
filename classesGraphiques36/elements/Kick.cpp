/*
 * Drives a momentary button: a press raises its value to 0.75 and notifies, a left-button release
 * drops it to 0.25, and draw picks the strip frame from the value through image(). The skin set in
 * peaux_ is taken up at each drawing and press, after ChangementTypeComposant or hover has asked
 * for a change. The effect hears which buttons are held through IndiqueBoutons.
 */
#include "classesGraphiques36/elements/Kick.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

CKick::CKick(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight, int invert,
             CBitmap* skin1, CBitmap* skin2, CBitmap* skin3, CBitmap* skin4, const CPoint& offset, int hitTest,
             CInterfaceEffetVst* facade, const CRect& zone, int hover)
    : CKickButton(size, listener, tag, frameHeight, skin1, offset),
      facade_(facade),
      frames_(frames < 1 ? 1 : frames),
      peaux_({skin1, skin2, skin3, skin4}),
      inverse_(invert != 0),
      survol_(hover != 0),
      testZone_(hitTest != 0),
      zone_(zone) {
    // Without a facade no initial value or skin type is read.
    if (!facade_) return;
    setValue(facade_->getParameter(tag));
    peaux_.montreType(*this, facade_->GetTypeComposantGraphique(tag));
}

long CKick::image() const {
    // A value below 0.25 (or NaN, which fails the comparison) reads as 0.25, and one above 0.75
    // reads as 0.75. With F = 2, 0.25 x 2 = 0.5 gives frame 0 and 0.75 x 2 = 1.5 gives frame 1.
    const float v = std::clamp(getValue() >= kRelache ? getValue() : kRelache, kRelache, kEnfonce);
    // The min keeps k at most F - 1.
    const long k = std::min(static_cast<long>(v * static_cast<float>(frames_)), frames_ - 1);
    // Reversed from the strip's last frame, so that no strip is read before its first.
    return inverse_ ? frames_ - 1 - k : k;
}

void CKick::draw(CDrawContext* context) {
    peaux_.prendDans(*this);
    if (pBackground) pBackground->draw(context, size, CPoint(0, image() * heightOfOneImage));
    setDirty(false);
}

CMouseEventResult CKick::onMouseDown(CPoint& where, const long& buttons) {
    peaux_.prendDans(*this);
    // A press with no button bits reports nothing; the tag tells the effect which control the word
    // comes from.
    if (buttons != 0 && facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), GetTagVST());
    if (!isEditing()) beginEdit();
    if (getValue() >= 0.5f) {
        // Left pressed by an earlier press of another button: released first, so that every
        // press reaches the effect as a rise of the value, which is what a request is.
        setValue(kRelache);
        notifyValueChanged();
    }
    setValue(kEnfonce);
    notifyValueChanged();
    invalid();
    if (!gestes::gaucheBrut(buttons)) {
        // No release follows: the button stays pressed, and the edit ends here.
        endEdit();
        return kMouseEventNotHandled;
    }
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseMoved(CPoint&, const long& buttons) {
    if (buttons == 0) return kMouseEventNotHandled;
    // During a drag the button stays pressed. If a pushed value (MiseAJourComposant) changed it
    // meanwhile, it is set back to 0.75 and redrawn, without a notification.
    if (getValue() != kEnfonce) {
        setValue(kEnfonce);
        invalid();
    }
    return kMouseEventHandled;
}

CMouseEventResult CKick::onMouseUp(CPoint&, const long&) {
    // A release with no edit under way, as after a press without the left button, changes nothing.
    if (!isEditing()) return kMouseEventHandled;
    setValue(kRelache);
    notifyValueChanged();
    invalid();
    if (facade_) facade_->IndiqueBoutons(0, GetTagVST());
    return endEditOnRelease();
}

CMouseEventResult CKick::onMouseEntered(CPoint& where, const long& buttons) {
    peaux_.survol(*this, survol_, true);
    return CKickButton::onMouseEntered(where, buttons);
}

CMouseEventResult CKick::onMouseExited(CPoint& where, const long& buttons) {
    peaux_.survol(*this, survol_, false);
    return CKickButton::onMouseExited(where, buttons);
}

bool CKick::isTypeOf(const char* type) const { return std::strcmp(type, "CKick") == 0 || CKickButton::isTypeOf(type); }

void CKick::MiseAJourComposant(int, float value) {
    // Values pushed from the effect are stored without notifyValueChanged, so they are not sent
    // back as edits.
    if (value != getValue()) setValue(value);
    setDirty(true);
}

void CKick::ChangementTypeComposant(int, long type) {
    peaux_.demande(type);
    setDirty(true);
}

int CKick::GetIndexVST(int x, int y) { return testZone_ && CPoint(x, y).isInside(zone_) ? GetTagVST() : -1; }
