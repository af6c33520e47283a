#include "classesGraphiques36/elements/ElementClavier.h"

#include <cstring>

#include "classesGraphiques36/general/TypesComposants.h"

namespace {

using Image = CElementClavier::Image;

// The picture of each key shape of stListeImageTouche: C, D, E, F, G, A, B, black.
constexpr Image kImageDeForme[8] = {CElementClavier::kDoFa, CElementClavier::kRe,   CElementClavier::kMiSi,
                                    CElementClavier::kDoFa, CElementClavier::kSol,  CElementClavier::kLa,
                                    CElementClavier::kMiSi, CElementClavier::kNoire};
constexpr int kFormeNoire = 7;

// A shape's values as the descriptor keeps them: width, height, the picture's offset x and
// y, then the notches (C/F: notch start, notch height; D/G/A: left notch width and height,
// right notch start and height; E/B: notch width and height).
const int* valeurs(const CTypeClavier& d, Image image) {
    switch (image) {
        case CElementClavier::kNoire:
            return d.entiers;
        case CElementClavier::kRe:
        case CElementClavier::kSol:
        case CElementClavier::kLa:
            return d.entiersGroupes8[image - CElementClavier::kRe];
        case CElementClavier::kMiSi:
            return d.entiersGroupes6[0];
        default:
            return d.entiersGroupes6[1];
    }
}

CPoint tailleDe(const CBitmap* bitmap) {
    return bitmap ? CPoint(bitmap->getWidth(), bitmap->getHeight()) : CPoint(0, 0);
}

}  // namespace

CElementClavier::CElementClavier(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                                 int firstOctave, int lastOctave, int firstNote, int lastNote,
                                 const CTypeClavier* descriptor, CBitmap* background)
    : CClavierCommun(size, listener, tag, facade, firstOctave, lastOctave, firstNote, lastNote, background, false),
      descripteur_(descriptor) {
    if (!descripteur_) return;
    for (int i = 0; i < kNbrImages; ++i) images_[i] = descripteur_->bitmaps[i + 1];
    disposition();
}

void CElementClavier::disposition() {
    const CTypeClavier& d = *descripteur_;
    const int x0 = d.entiersDernier56[0];
    const int y0 = d.entiersDernier56[1];
    int x = 0;
    int report = 0;  // from the last white key's right edge back to where its right notch starts
    for (int k = 0; k < nombreTouches(); ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const int forme = stListeImageTouche[semiTon(k)];
        const Image image = kImageDeForme[forme];
        const int* v = valeurs(d, image);
        const int largeur = v[0];
        const int gaucheZone = x0 + x - (forme == kFormeNoire ? report : 0);
        ZoneClic& z = zones_[i];
        z.zone = CRect(gaucheZone, y0, gaucheZone + largeur, y0 + v[1]);
        const CRect& r = z.zone;
        switch (forme) {
            case 0:  // C, F: a notch at the right
            case 3:
                z.nbrExclusions = 1;
                z.exclusions[0] = CRect(r.left + v[4], r.top, r.right, r.top + v[5]);
                report = largeur - v[4];
                break;
            case 1:  // D, G, A: a notch on each side
            case 4:
            case 5:
                z.nbrExclusions = 2;
                z.exclusions[0] = CRect(r.left, r.top, r.left + v[4], r.top + v[5]);
                z.exclusions[1] = CRect(r.left + v[6], r.top, r.right, r.top + v[7]);
                report = largeur - v[6];
                break;
            case 2:  // E, B: a notch at the left
            case 6:
                z.nbrExclusions = 1;
                z.exclusions[0] = CRect(r.left, r.top, r.left + v[4], r.top + v[5]);
                report = 0;
                break;
            default:  // a black key
                z.nbrExclusions = 0;
                break;
        }
        rectangles_[i] = CRect(CPoint(gauche() + gaucheZone - v[2], haut() + y0 - v[3]), tailleDe(images_[image]));
        if (forme != kFormeNoire) x += largeur;
    }
}

CBitmap* CElementClavier::RechercheImageTouche(int shape, int key) const {
    if (shape < 0 || shape > kFormeNoire) return nullptr;
    if (shape == 0 && key == nombreTouches() - 1) return images_[kDernierDo];
    return images_[kImageDeForme[shape]];
}

void CElementClavier::draw(CDrawContext* context) {
    DessinImage(context, getBackground(), getViewSize());
    for (int k = 0; k < nombreTouches(); ++k)
        if (etat(k) != 0)
            DessinImage(context, RechercheImageTouche(stListeImageTouche[semiTon(k)], k),
                        rectangles_[static_cast<std::size_t>(k)]);
    setDirty(false);
}

bool CElementClavier::isTypeOf(const char* type) const {
    return std::strcmp(type, "CElementClavier") == 0 || CClavierCommun::isTypeOf(type);
}
