/*
 * Lays out and draws a keyboard whose look is set per semitone by its descriptor: each semitone
 * has its own picture, a film strip with its own frame count, zone size, notches and offsets. The
 * constructor copies the pictures and frame heights, disposition works out each key's hit zone and
 * picture rectangle once, and draw picks each key's frame from whether it and its neighbours are
 * lit.
 */
#include "classesGraphiques36/elements/ElementClavierNouveau.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/general/TypesComposants.h"

CElementClavierNouveau::CElementClavierNouveau(const CRect& size, CControlListener* listener, int tag,
                                               CInterfaceEffetVst* facade, int firstOctave, int lastOctave,
                                               int firstNote, int lastNote, const CTypeClavierNouveau* descriptor,
                                               CBitmap* background)
    : CClavierCommun(size, listener, tag, facade, firstOctave, lastOctave, firstNote, lastNote, background, true),
      descripteur_(descriptor) {
    // Every frame count starts at 1, so frameTouche and the frame heights never divide by zero,
    // even with no descriptor.
    std::fill(std::begin(nbrFrames_), std::end(nbrFrames_), 1);
    if (!descripteur_) return;
    for (int t = 0; t < kNbrImages; ++t) {
        images_[t] = descripteur_->bitmaps[t];
        nbrFrames_[t] = std::max(descripteur_->k0[t], 1);
        // For example, a strip 90 pixels high with 3 frames gives frames 30 pixels high.
        hauteurFrame_[t] = images_[t] ? static_cast<int>(images_[t]->getHeight()) / nbrFrames_[t] : 0;
    }
    disposition();
}

void CElementClavierNouveau::disposition() {
    const CTypeClavierNouveau& d = *descripteur_;
    const int x0 = d.entiersDebut[0];
    const int y0 = d.entiersDebut[1];
    int x = 0;
    for (int k = 0; k < nombreTouches(); ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const int s = semiTon(k);
        ZoneClic& z = zones_[i];
        // x advances by k4 for every key, black or white; k3 shifts this key's zone back from the
        // running x.
        const int gaucheZone = x0 + x - d.k3[s];
        z.zone = CRect(gaucheZone, y0, gaucheZone + d.k2[s], y0 + d.k1[s]);
        z.nbrExclusions = 2;
        z.exclusions[0] = CRect(z.zone.left, y0, z.zone.left + d.k7[s], y0 + d.k8[s]);
        z.exclusions[1] = CRect(z.zone.right - d.k9[s], y0, z.zone.right, y0 + d.k10[s]);
        const CCoord largeurImage = images_[s] ? images_[s]->getWidth() : 0;
        rectangles_[i] =
            CRect(CPoint(gauche() + x0 + x - d.k5[s], haut() + y0 - d.k6[s]), CPoint(largeurImage, hauteurFrame_[s]));
        x += d.k4[s];
    }
}

int CElementClavierNouveau::imageTouche(int key) const {
    const int s = semiTon(key);
    return key == nombreTouches() - 1 && s == 0 ? kDernierDo : s;
}

int CElementClavierNouveau::frameTouche(int key) const {
    const int frames = nbrFrames_[imageTouche(key)];
    int f = 0;
    if (frames == 2)
        f = allumee(key);
    else if (frames == 3)
        f = !allumee(key) ? 0 : (key >= 1 && allumee(key - 1)) ? 2 : 1;
    else
        f = 4 * allumee(key) + 2 * allumee(key - 2) + allumee(key - 1);
    return std::min(f, frames - 1);
}

void CElementClavierNouveau::RechercheImageTouche(CDrawContext* context, int semitone, int key) {
    if (semitone < 0 || semitone > 11 || key < 0 || key >= nombreTouches()) return;
    const int t = key == nombreTouches() - 1 && semitone == 0 ? kDernierDo : semitone;
    DessinImage(context, images_[t], rectangles_[static_cast<std::size_t>(key)],
                CPoint(0, static_cast<CCoord>(frameTouche(key)) * hauteurFrame_[t]));
}

void CElementClavierNouveau::draw(CDrawContext* context) {
    // Octave by octave: its black keys, then its white keys over them.
    const int n = nombreTouches();
    for (int debut = 0; debut < n;) {
        int fin = debut + 1;
        while (fin < n && semiTon(fin) != 0) ++fin;
        for (int noire = 1; noire >= 0; --noire)
            for (int k = debut; k < fin; ++k)
                if (sTableNoire[semiTon(k)] == noire) RechercheImageTouche(context, semiTon(k), k);
        debut = fin;
    }
    setDirty(false);
}

bool CElementClavierNouveau::isTypeOf(const char* type) const {
    return std::strcmp(type, "CElementClavierNouveau") == 0 || CClavierCommun::isTypeOf(type);
}
