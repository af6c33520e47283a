/*
 * Implements the needle meter. The scale and thresholds are built once from the frame count,
 * frame() picks the frame for the stored value, and draw paints the background and then the needle
 * strip shifted to that frame.
 */
#include "classesGraphiques36/elements/VuMetreAiguille.h"

#include <cstring>

#include "classesGraphiques36/elements/EchellesVuMetre.h"

CVuMetreAiguille::CVuMetreAiguille(const CRect& size, CControlListener* listener, int tag,
                                   CInterfaceEffetVst* facade, int frameCount, CBitmap* background,
                                   CBitmap* needle)
    : CControl(size, listener, tag, background),
      facade_(facade),
      fond_(background),
      hauteurFrame_(background ? static_cast<int>(background->getHeight()) : 0),
      aiguille_(needle),
      nombreFrames_(frameCount),
      gauche_(static_cast<int>(size.left)),
      haut_(static_cast<int>(size.top)),
      echelle_(echelles::echelleAiguille(frameCount)),
      seuils_(echelles::seuilsAiguille(frameCount)) {}

int CVuMetreAiguille::frame() const {
    // The thresholds rise: the last one at or below the value. A value that is no number is
    // below every threshold.
    const float v = valeurAffichee();
    int k = 0;
    // The loop stops at the first threshold above v. Thresholds 0, 0.5 and 1 with v = 0.7 give
    // frame 1; an empty threshold list gives frame 0.
    for (int i = 0; i < static_cast<int>(seuils_.size()) && seuils_[static_cast<std::size_t>(i)] <= v; ++i) k = i;
    return k;
}

void CVuMetreAiguille::draw(CDrawContext* context) {
    elements::dessineBitmap(fond_, context, size, CPoint(0, 0), bTransparencyEnabled);
    // The strip is shifted by whole frames: with frames 40 pixels high, frame 3 is read from y =
    // 120.
    elements::dessineBitmap(aiguille_, context, size, CPoint(0, static_cast<CCoord>(hauteurFrame_) * frame()),
                            bTransparencyEnabled);
    setDirty(false);
}

bool CVuMetreAiguille::isTypeOf(const char* type) const {
    return std::strcmp(type, "CVuMetreAiguille") == 0 || CControl::isTypeOf(type);
}

void CVuMetreAiguille::MiseAJourComposant(int, float value) {
    valeur_.store(value, std::memory_order_relaxed);
    setDirty(true);
}
