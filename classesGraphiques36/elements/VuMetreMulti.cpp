/*
 * Implements the multi-column meter. ModifVuMetreMulti, called by the constructor and by
 * reconfigurations, sizes the view, keeps the images and works out the column origin and the
 * scale. It then zeroes the values and reads them. draw reads the values again, counts each
 * meter's lit segments with segmentsAllumes and paints them with an image chosen by their height
 * in the column.
 */
#include "classesGraphiques36/elements/VuMetreMulti.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/EchellesVuMetre.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

CVuMetreMulti::CVuMetreMulti(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                             int meterCount, int segmentCount, CBitmap* background, CBitmap* spare,
                             CBitmap* segment, CBitmap* warning, CBitmap* top)
    : CControl(size, listener, tag, background),
      facade_(facade),
      gauche_(static_cast<int>(size.left)),
      haut_(static_cast<int>(size.top)) {
    ModifVuMetreMulti(meterCount, segmentCount, background, spare, segment, warning, top);
}

void CVuMetreMulti::ModifVuMetreMulti(int meterCount, int segmentCount, CBitmap* background, CBitmap* spare,
                                      CBitmap* segment, CBitmap* warning, CBitmap* top) {
    const CCoord w = background ? background->getWidth() : 0;
    const CCoord h = background ? background->getHeight() : 0;
    setViewSize(CRect(gauche_, haut_, gauche_ + w, haut_ + h), true);
    setBackground(background);
    images_[0] = background;
    images_[1] = spare;
    images_[2] = segment;
    images_[3] = warning;
    images_[4] = top;
    // Negative counts are treated as 0.
    const int segments = std::max(segmentCount, 0);
    // With 20 segments and a top of 100, the lowest segment's bottom edge is at 183.
    basY_ = haut_ + kHauteurSegment * segments + 3;
    gaucheX_ = gauche_ + 1;
    decibels_ = echelles::decibelsMulti(segments);
    amplitudes_ = echelles::amplitudes(decibels_);
    valeurs_.assign(static_cast<std::size_t>(std::max(meterCount, 0)), 0.f);
    litValeurs();
}

void CVuMetreMulti::litValeurs() {
    // Without a facade or without meters, the values stay as they are.
    if (facade_ && !valeurs_.empty())
        facade_->GetMatriceFloat(static_cast<int>(getTag()), valeurs_.data(), nombreMetres());
}

int CVuMetreMulti::segmentsAllumes(int meter) const {
    if (meter < 0 || meter >= nombreMetres()) return 0;
    const float v = valeurs_[static_cast<std::size_t>(meter)];
    int j = 0;
    while (j < nombreSegments() && v > amplitudes_[static_cast<std::size_t>(j)]) ++j;
    return j;
}

void CVuMetreMulti::draw(CDrawContext* context) {
    elements::dessineBitmap(images_[0], context, size, CPoint(0, 0), bTransparencyEnabled);
    litValeurs();
    const int n = nombreSegments();
    for (int i = 0; i < nombreMetres(); ++i) {
        const int allumes = segmentsAllumes(i);
        for (int j = 0; j < allumes; ++j) {
            // Meter 2's lowest segment spans x from gaucheX_ + 12 to gaucheX_ + 18, and y from
            // basY_ - 4 to basY_.
            const CRect r(gaucheX_ + kLargeurColonne * i, basY_ - kHauteurSegment * (j + 1),
                          gaucheX_ + kLargeurColonne * (i + 1), basY_ - kHauteurSegment * j);
            // With 20 segments, 0 to 16 take the lit image, 17 and 18 the warning image and 19 the
            // top image. With a single segment, it takes the top image.
            CBitmap* image = j < n - 3 ? images_[2] : j == n - 1 ? images_[4] : images_[3];
            elements::dessineBitmap(image, context, r, CPoint(0, 0), bTransparencyEnabled);
        }
    }
    setDirty(false);
}

bool CVuMetreMulti::isTypeOf(const char* type) const {
    return std::strcmp(type, "CVuMetreMulti") == 0 || CControl::isTypeOf(type);
}

void CVuMetreMulti::MiseAJourComposant(int, float) { setDirty(true); }
