/*
 * Drives a lamp that either follows the effect's LED state at each drawing or shows values pushed
 * to its tag, clamped to the strip by positions_. A left press sends 0 to its parameter. Skins are
 * swapped through peaux_ at drawing time, and affiche_, set through AddRemoveComposant, decides
 * whether it answers hit tests.
 */
#include "classesGraphiques36/elements/Led.h"

#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

namespace {
// Takes r by value, so the caller's rectangle is left as it was.
CRect deplace(CRect r, const CPoint& by) { return r.offset(by.h, by.v); }
}  // namespace

// The kit's switch counts its positions by frames, so a drag picks a frame of the strip.
CLed::CLed(const CRect& size, CControlListener* listener, int tag, int frameCount, int frameHeight, int invert,
           CBitmap* skin0, CBitmap* skin1, const CPoint& offset, CInterfaceEffetVst* facade,
           CViewContainer* container)
    : CVerticalSwitch(size, listener, tag, frameCount, frameHeight, frameCount, skin0, offset),
      facade_(facade),
      positions_(frameCount),
      inverse_(invert != 0),
      peaux_({skin0, skin1, nullptr, nullptr}),
      conteneur_(container),
      zone_(deplace(size, offset)) {
    if (facade_) setValue(facade_->getParameter(tag));
    setDirty(false);
}

void CLed::draw(CDrawContext* context) {
    peaux_.prendDans(*this);
    if (lectureLed_ && facade_) setValue(facade_->getEtatLed(static_cast<int>(getTag())));
    if (pBackground) {
        // The value is kept within the strip; a value pushed meanwhile from another thread
        // is not overwritten.
        float lue = getValue();
        const float tenue = positions_.borne(lue);
        // compare_exchange_strong writes the clamped value only if the atomic still holds the
        // value read. If another thread stored a value in between, the exchange fails and that
        // newer value stays for the next drawing.
        if (tenue != lue) value.compare_exchange_strong(lue, tenue, std::memory_order_relaxed);
        pBackground->draw(context, size, CPoint(0, positions_.image(tenue, inverse_) * heightOfOneImage));
    }
    setDirty(false);
}

CMouseEventResult CLed::onMouseDown(CPoint&, const long& buttons) {
    // Presses without the left button are not handled, so they fall to the views under the lamp.
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (!isEditing()) beginEdit();
    if (facade_) facade_->setParameterAutomated(static_cast<int>(getTag()), 0.f);
    return kMouseEventHandled;
}

bool CLed::isTypeOf(const char* type) const {
    return std::strcmp(type, "CLed") == 0 || CVerticalSwitch::isTypeOf(type);
}

void CLed::MiseAJourComposant(int, float value) {
    // An equal value costs no redraw.
    if (value == getValue()) return;
    setValue(positions_.borne(value));
    setDirty(true);
    invalid();
}

void CLed::ChangementTypeComposant(int, long type) {
    peaux_.demande(type);
    setDirty(true);
    invalid();
}

void CLed::AddRemoveComposant(int, int show) { elements::afficheDansConteneur(*this, conteneur_, affiche_, show); }

int CLed::GetIndexVST(int x, int y) {
    // Once hidden through AddRemoveComposant (affiche_ 0), it answers no hit.
    return affiche_ && CPoint(x, y).isInside(zone_) ? static_cast<int>(getTag()) : -1;
}
