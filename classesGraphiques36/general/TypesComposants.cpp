/*
 * Builds component descriptors, each from the values of one table row: the constructors store the
 * bitmaps and numbers and derive pixel sizes from the bitmaps once, at construction. A null bitmap
 * measures 0 by 0, and a frame count below 1 counts as 1. A value of -1 for a hit-zone half-size
 * or a centre means half the matching size. The matrix switch and both keyboards also reorder
 * their integers into the layout their fields keep. A bitmap resized later does not update a
 * descriptor.
 */
#include "classesGraphiques36/general/TypesComposants.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/bitmap.h"

namespace {

// A kAucun bitmap reaches these constructors as null, so these helpers give 0 for it instead of
// dereferencing it.
int largeurDe(const CBitmap* bitmap) { return bitmap ? static_cast<int>(bitmap->getWidth()) : 0; }
int hauteurDe(const CBitmap* bitmap) { return bitmap ? static_cast<int>(bitmap->getHeight()) : 0; }
// A strip has at least one frame, whatever its table says.
int framesValides(int frames) { return std::max(frames, 1); }
// Example: a 1200-pixel strip of 30 frames gives 40-pixel frames. A frame count of 0 divides by 1,
// so the whole strip is one frame. Remainders are dropped: 100 pixels in 3 frames gives 33.
int hauteurFrameDe(const CBitmap* strip, int frames) { return hauteurDe(strip) / framesValides(frames); }
// -1 stands for the middle of `size`.
int ouMilieu(int value, int size) { return value == -1 ? size / 2 : value; }

}  // namespace

// The defaults read largeur and hauteurFrame. C++ initialises members in declaration order, not in
// list order, so those fields must be declared before the zone and centre fields. Example: a strip
// 41 wide and 200 high with 5 frames and -1 everywhere gives frame height 40, half-zone 20 by 20
// and centre (20, 20).
CTypeBoutonRotatif::CTypeBoutonRotatif(CBitmap* strip, CBitmap* altStrip, int frames, bool transparency,
                                       int hitHalfWidth, int hitHalfHeight, int centreX_, int centreY_,
                                       float fineFactor)
    : bitmap(strip),
      bitmapAlternatif(altStrip),
      largeur(largeurDe(strip)),
      hauteurFrame(hauteurFrameDe(strip, frames)),
      nbrFrames(framesValides(frames)),
      transparence(transparency),
      demiLargeurZone(ouMilieu(hitHalfWidth, largeur)),
      demiHauteurZone(ouMilieu(hitHalfHeight, hauteurFrame)),
      centreX(ouMilieu(centreX_, largeur)),
      centreY(ouMilieu(centreY_, hauteurFrame)),
      facteurFin(fineFactor) {}

// Only the hit half-sizes default through -1, from the outer strip's width and frame height.
// centreX and centreY are stored as given, so -1 stays -1 here, unlike in the single knob. Each
// strip's frame height uses its own frame count.
CTypeBoutonRotatifDouble::CTypeBoutonRotatifDouble(CBitmap* outerStrip, CBitmap* innerStrip, int outerFrames,
                                                   int innerFrames, bool transparency, int hitHalfWidth,
                                                   int hitHalfHeight, int innerRadius, int centreX_, int centreY_,
                                                   int spare, int invert, float fineFactor)
    : bitmapExterieur(outerStrip),
      bitmapInterieur(innerStrip),
      largeurExterieur(largeurDe(outerStrip)),
      hauteurFrameExterieur(hauteurFrameDe(outerStrip, outerFrames)),
      nbrFramesExterieur(framesValides(outerFrames)),
      largeurInterieur(largeurDe(innerStrip)),
      hauteurFrameInterieur(hauteurFrameDe(innerStrip, innerFrames)),
      nbrFramesInterieur(framesValides(innerFrames)),
      transparence(transparency),
      reserve(spare),
      inverse(invert),
      demiLargeurZone(ouMilieu(hitHalfWidth, largeurExterieur)),
      demiHauteurZone(ouMilieu(hitHalfHeight, hauteurFrameExterieur)),
      rayonInterieur(innerRadius),
      centreX(centreX_),
      centreY(centreY_),
      facteurFin(fineFactor) {}

namespace {
// Sizes along the fader's axis: widths when it moves along x, else heights.
int tailleAxe(const CBitmap* bitmap, int horizontal) { return horizontal ? largeurDe(bitmap) : hauteurDe(bitmap); }
}  // namespace

// The handle's centre ranges from startMargin plus half a handle up to the track length minus
// endMargin and half a handle. Both are measured along x when horizontal is non-zero, else along
// y. Example: vertical, a 20-pixel handle on a 200-pixel track with margins 5 and 5 gives 15 to
// 185.
CTypeBoutonLineaire::CTypeBoutonLineaire(CBitmap* handle, CBitmap* track, int trackOffsetX, int endMargin,
                                         int startMargin, bool transparency, CBitmap* spare, float fineFactor,
                                         int horizontal_)
    : bitmapBouton(handle),
      bitmapFond(track),
      bitmapReserve(spare),
      transparence(transparency),
      horizontal(horizontal_),
      positionMin(startMargin + tailleAxe(handle, horizontal_) / 2),
      positionMax(tailleAxe(track, horizontal_) - endMargin - tailleAxe(handle, horizontal_) / 2),
      decalageX(trackOffsetX),
      facteurFin(fineFactor) {}

// Width and frame height come from skin0 alone, and reserve is always 0. invert comes before
// hover, as in the table row.
CTypeSwitch::CTypeSwitch(CBitmap* skin0, CBitmap* skin1, int frames, int invert, int hover, CBitmap* spare,
                         CBitmap* skin2, CBitmap* skin3)
    : bitmap0(skin0),
      bitmap1(skin1),
      bitmap2(skin2),
      bitmap3(skin3),
      bitmapReserve(spare),
      largeur(largeurDe(skin0)),
      hauteurFrame(hauteurFrameDe(skin0, frames)),
      nbrFrames(framesValides(frames)),
      survol(hover),
      inverse(invert),
      reserve(0) {}

// Half-sizes of -1 default to half the strip width and half a frame's height. This carries the
// same declaration-order need as the rotary knob.
CTypeSwitchXPos::CTypeSwitchXPos(CBitmap* strip, CBitmap* altSkin, int frames, int invert, int hover, int hitHalfWidth,
                                 int hitHalfHeight, int stepMode, int horizontal_)
    : bitmap(strip),
      bitmapAlternatif(altSkin),
      largeur(largeurDe(strip)),
      hauteurFrame(hauteurFrameDe(strip, frames)),
      nbrFrames(framesValides(frames)),
      inverse(invert),
      modePas(stepMode),
      horizontal(horizontal_),
      survol(hover),
      demiLargeurZone(ouMilieu(hitHalfWidth, largeur)),
      demiHauteurZone(ouMilieu(hitHalfHeight, hauteurFrame)) {}

CTypeLed::CTypeLed(CBitmap* skin0, CBitmap* skin1, int frames, int value, bool flag, CBitmap* skin2)
    : bitmap0(skin0),
      bitmap1(skin1),
      bitmap2(skin2),
      largeur(largeurDe(skin0)),
      hauteurFrame(hauteurFrameDe(skin0, frames)),
      nbrFrames(framesValides(frames)),
      drapeau(flag),
      valeur(value) {}

CTypePopUp::CTypePopUp(CBitmap* background0, CBitmap* background1, CBitmap* background2, CBitmap* background3)
    : bitmaps{background0, background1, background2, background3} {}

// The size is the whole background bitmap, not one frame, and the font pointer is kept as given.
CTypeChoix::CTypeChoix(CFontDesc* font, long spare, long style_, CColor textColour, CColor colour2, CBitmap* background,
                       CBitmap* extra, CBitmap* typeZeroSkin)
    : police(font),
      reserve(spare),
      style(style_),
      couleurTexte(textColour),
      couleur2(colour2),
      bitmapFond(background),
      bitmapExtra(extra),
      bitmapType0(typeZeroSkin),
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)) {}

// prefixe starts zero-filled, so a null prefix leaves an empty string.
CTypeAfficheTexte::CTypeAfficheTexte(CBitmap* background, long style_, CFontDesc* font, const CColor& fontColour,
                                     const CColor& backColour, const char* prefix)
    : bitmapFond(background),
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)),
      style(style_),
      police(font),
      couleurPolice(fontColour),
      couleurFond(backColour),
      prefixe{} {
    if (prefix) {
        // strnlen stops at kTaillePrefixe - 1 characters, so a longer prefix is cut there and the
        // last slot always holds the terminator. The source need not be terminated within that
        // bound.
        const std::size_t n = strnlen(prefix, kTaillePrefixe - 1);
        std::memcpy(prefixe, prefix, n);
        prefixe[n] = '\0';
    }
}

CTypeComposant2D::CTypeComposant2D(CBitmap* background, int maxElements, bool flag)
    : bitmapFond(background),
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)),
      nbrMaxElements(maxElements),
      drapeau(flag ? 1 : 0) {}

CTypeAffichageGrid::CTypeAffichageGrid(CBitmap* background, int maxElements, int colourSet)
    : bitmapFond(background),
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)),
      nbrMaxLocators(maxElements),
      jeuCouleurs(colourSet) {}

CTypeAffichageCourbe::CTypeAffichageCourbe(CBitmap* background, int c1_, int c2_, int c3_, int c4_, int c5_, int c6_,
                                           int c7_, int c8_, int c9_, int c10_)
    : bitmapFond(background),
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)),
      c1(c1_),
      c3(c3_),
      c2(c2_),
      c4(c4_),
      c5(c5_),
      c6(c6_),
      c7(c7_),
      c8(c8_),
      c9(c9_),
      c10(c10_) {
    // This changes the bitmap object itself, so every other user of that same CBitmap object also
    // draws with this transparent colour. A null background is skipped.
    if (background) background->setTransparentColor(MakeCColor(0, 255, 0, 0));
}

CTypeVuMetreAiguille::CTypeVuMetreAiguille(CBitmap* b1_, CBitmap* b2_, int value, bool transparency)
    : b1(b1_), b2(b2_), valeur(value), transparence(transparency) {}

CTypeVuMetreMulti::CTypeVuMetreMulti(CBitmap* b1, CBitmap* b2, CBitmap* b3, CBitmap* b4, CBitmap* b5, int i1_, int i2_,
                                     bool transparency)
    : bitmaps{b1, b2, b3, b4, b5}, i1(i1_), i2(i2_), transparence(transparency) {}

CTypeVuMetre::CTypeVuMetre(CBitmap* b1, CBitmap* b2, CBitmap* b3, CBitmap* b4, CBitmap* b5, int i1_, int i2_, int i3_,
                           int i4_, int i5_, int i6_, int i7_, bool transparency)
    : bitmaps{b1, b2, b3, b4, b5},
      i1(i1_),
      i2(i2_),
      i4(i4_),
      i5(i5_),
      i6(i6_),
      i7(i7_),
      i3(i3_),
      transparence(transparency) {}

CTypeMatriceSwitch::CTypeMatriceSwitch(CBitmap* const (&bitmaps_)[12], const int (&values)[14], bool transparency)
    : transparence(transparency) {
    // The array-reference parameters fix the counts at 12 bitmaps and 14 integers at compile time.
    std::copy(bitmaps_, bitmaps_ + 12, bitmaps);
    // Argument numbers (from 1) in the declared order.
    static constexpr int kOrdre[14] = {1, 2, 5, 6, 7, 8, 9, 10, 3, 4, 11, 12, 13, 14};
    // Field i takes argument kOrdre[i]: entiers[2] gets values[4] and entiers[8] gets values[2],
    // while arguments 1, 2 and 11 to 14 keep their place.
    for (int i = 0; i < 14; ++i) entiers[i] = values[kOrdre[i] - 1];
}

namespace {
// A group's integers as the keyboards keep them: the first two swapped.
template <int N>
void copiePremiersInverses(const int (&from)[N], int (&to)[N]) {
    // Example: {7, 9, 4} becomes {9, 7, 4}. N must be at least 2 for the swap.
    std::copy(from, from + N, to);
    std::swap(to[0], to[1]);
}
}  // namespace

// The eight bitmaps are packed as background, second, the three eight-groups' bitmaps, the two
// six-groups' bitmaps, then last. The four leading integers get the groups' first-two swap.
// lastValues[4] and [5] go to entiersDernier56, and [6] to [9] go to entiersComposant.
CTypeClavier::CTypeClavier(CBitmap* background, CBitmap* second, const int (&values)[4], const Groupe8 (&groups8)[3],
                           const Groupe6 (&groups6)[2], CBitmap* last, const int (&lastValues)[10], bool flag)
    : bitmaps{background,        second, groups8[0].bitmap, groups8[1].bitmap, groups8[2].bitmap, groups6[0].bitmap,
              groups6[1].bitmap, last},
      entiersDernier56{lastValues[4], lastValues[5]},
      entiers{values[1], values[0], values[2], values[3]},
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)),
      entiersComposant{lastValues[6], lastValues[7], lastValues[8], lastValues[9]},
      drapeau(flag) {
    for (int g = 0; g < 3; ++g) copiePremiersInverses(groups8[g].entiers, entiersGroupes8[g]);
    for (int g = 0; g < 2; ++g) copiePremiersInverses(groups6[g].entiers, entiersGroupes6[g]);
}

CTypeClavierNouveau::CTypeClavierNouveau(CBitmap* background, const Groupe (&groups)[kNbrGroupes],
                                         const int (&values)[6], bool flag)
    : bitmapFond(background),
      entiersDebut{values[0], values[1]},
      largeur(largeurDe(background)),
      hauteur(hauteurDe(background)),
      entiersComposant{values[2], values[3], values[4], values[5]},
      drapeau(flag) {
    // Transposes the groups: groups[g].k[j] ends up in kj[g], so groups[2].k[5] lands in k5[2],
    // and bitmaps[g] keeps group g's bitmap.
    for (int g = 0; g < kNbrGroupes; ++g) {
        const int(&k)[11] = groups[g].k;
        bitmaps[g] = groups[g].bitmap;
        k0[g] = k[0];
        k1[g] = k[1];
        k2[g] = k[2];
        k3[g] = k[3];
        k4[g] = k[4];
        k5[g] = k[5];
        k6[g] = k[6];
        k7[g] = k[7];
        k8[g] = k[8];
        k9[g] = k[9];
        k10[g] = k[10];
    }
}
