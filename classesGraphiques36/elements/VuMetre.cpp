/*
 * Implements the bar meter. The constructor hands everything to ModifVuMetre, which later
 * reconfigurations call too: it resizes the view at the left and top kept from construction, files
 * the images by lighting and builds the scale. draw places each segment bottom up and asks
 * eclairage for its image; eclairage compares the shown value with the amplitude thresholds.
 * MiseAJourComposant stores or halves that value atomically and marks the view for drawing.
 */
#include "classesGraphiques36/elements/VuMetre.h"

#include <cstring>

#include "classesGraphiques36/elements/EchellesVuMetre.h"

namespace {
// A missing bitmap measures 0: no background gives an empty view, and no off image gives
// zero-sized segments.
int largeurDe(const CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
int hauteurDe(const CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }
}  // namespace

CVuMetre::CVuMetre(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                   CViewContainer* container, int fineScale, int segmentCount, int pitch, int offsetX, int offsetY,
                   int referenceX, int referenceY, CBitmap* background, CBitmap* off, CBitmap* oneThird,
                   CBitmap* twoThirds, CBitmap* full)
    : CControl(size, listener, tag, background),
      conteneur_(container),
      facade_(facade),
      gauche_(static_cast<int>(size.left)),
      haut_(static_cast<int>(size.top)) {
    // gauche_ and haut_ are set first, in the initialiser list, because ModifVuMetre places the
    // view at them.
    ModifVuMetre(fineScale, segmentCount, pitch, offsetX, offsetY, referenceX, referenceY, background, off, oneThird,
                 twoThirds, full);
}

void CVuMetre::ModifVuMetre(int fineScale, int segmentCount, int pitch, int offsetX, int offsetY, int referenceX,
                            int referenceY, CBitmap* background, CBitmap* off, CBitmap* oneThird,
                            CBitmap* twoThirds, CBitmap* full) {
    setViewSize(CRect(gauche_, haut_, gauche_ + largeurDe(background), haut_ + hauteurDe(background)), true);
    setBackground(background);
    images_[0] = background;
    // Each image is filed at 1 + its lighting, so draw can index by eclairage's answer directly.
    images_[1 + kEteint] = off;
    images_[1 + kTiers] = oneThird;
    images_[1 + kDeuxTiers] = twoThirds;
    images_[1 + kPlein] = full;
    decalageY_ = offsetY;
    decalageX_ = offsetX;
    pas_ = pitch;
    referenceX_ = referenceX;
    referenceY_ = referenceY;
    largeurSegment_ = largeurDe(off);
    hauteurSegment_ = hauteurDe(off);
    fine_ = fineScale;
    decibels_ = echelles::decibelsBarre(segmentCount, fineScale);
    amplitudes_ = echelles::amplitudes(decibels_);
    valeur_.store(0.f, std::memory_order_relaxed);
}

CVuMetre::Eclairage CVuMetre::eclairage(int i) const {
    const int n = nombreSegments();
    if (i < 0 || i >= n) return kEteint;
    const float* t = amplitudes_.data();
    const float v = valeurAffichee();
    if (v > t[n - 1]) return kPlein;
    if (i == 0) return v > t[0] ? kPlein : kEteint;
    // A value that is no number compares false here too, so the segment stays off.
    if (!(v > t[i - 1])) return kEteint;
    if (v > t[i]) return kPlein;
    // The step is split in thirds. With thresholds 0.3 and 0.6, a value of 0.35 gives one third,
    // 0.45 two thirds, 0.55 full and 0.3 off.
    const float tiers = (t[i] - t[i - 1]) / 3.f;
    if (v > t[i - 1] + 2.f * tiers) return kPlein;
    if (v > t[i - 1] + tiers) return kDeuxTiers;
    return kTiers;
}

void CVuMetre::draw(CDrawContext* context) {
    // Hidden, it stays marked: it is drawn as it is once shown again.
    if (!affiche_) return;
    const int n = nombreSegments();
    const CCoord x0 = gauche_ + decalageX_ - referenceX_;
    const CCoord y0 = haut_ + decalageY_ - referenceY_;
    for (int i = 0; i < n; ++i) {
        // Segment 0 lies lowest. With 10 segments and a pitch of 5, its top is at y0 + 45 and
        // segment 9's at y0.
        const CCoord top = y0 + static_cast<CCoord>(n - 1 - i) * pas_;
        const CRect r(x0, top, x0 + largeurSegment_, top + hauteurSegment_);
        elements::dessineBitmap(images_[1 + eclairage(i)], context, r, CPoint(0, 0), bTransparencyEnabled);
    }
    setDirty(false);
}

bool CVuMetre::isTypeOf(const char* type) const {
    return std::strcmp(type, "CVuMetre") == 0 || CControl::isTypeOf(type);
}

void CVuMetre::MiseAJourComposant(int, float value) {
    if (value != 0.f) {
        valeur_.store(value, std::memory_order_relaxed);
    } else {
        // -0.0 counts as 0 too. A reconfiguration may reset the value meanwhile: the halving
        // applies to whatever value is there.
        float v = valeur_.load(std::memory_order_relaxed);
        // On failure v is reloaded with the current value, so the halving retries on the newest
        // one. The weak form may also fail spuriously, hence the loop. Successive zero pushes take
        // 0.8 to 0.4, then to 0.2.
        while (!valeur_.compare_exchange_weak(v, v * 0.5f, std::memory_order_relaxed)) {
        }
    }
    setDirty(true);
}

void CVuMetre::AddRemoveComposant(int, int show) {
    elements::afficheDansConteneur(*this, conteneur_, affiche_, show);
}
