// CElementClavier: an on-screen keyboard drawn as a background picture of the whole
// keyboard with, over it, a lit picture for each lit key, one picture per key shape (black
// key, D, G, A, E/B, C/F, and a C that ends the keyboard). Its geometry is read from its
// descriptor (CTypeClavier, which it keeps and reads in place) as it is built: the origin
// of the keys in the widget, and for each shape its picture, its width and height, the
// offset of its picture from the key and its notches (the parts of a white key that a black
// key covers). Playing, numbering and lighting: ClavierCommun.h.
//
// Layout. The keys are laid out in index order from a running x (0) and the notch carry d:
//   C, F: one exclusion from (left + notch start, top) to (right, top + notch height);
//         d = width - notch start; x grows by the width.
//   D, G, A: exclusions (left, top)-(left + left notch width, top + left notch height) and
//         (left + right notch start, top)-(right, top + right notch height); d = width -
//         right notch start; x grows by the width.
//   E, B: one exclusion (left, top)-(left + notch width, top + notch height); d = 0; x grows.
//   black: its zone begins at x0 + x - d, where the key before it has its right notch; no
//         exclusion; x and d unchanged.
// A zone is (x0 + x, y0) sized by the shape; the picture is drawn at the widget's corner +
// (x0 + x - offset x, y0 - offset y) (less d for a black key), at the size of the shape's
// picture.
#pragma once

#include "classesGraphiques36/elements/ClavierCommun.h"

class CTypeClavier;

class CElementClavier : public CClavierCommun {
public:
    // The pictures, as the descriptor keeps them after its background.
    enum Image { kNoire = 0, kRe, kSol, kLa, kMiSi, kDoFa, kDernierDo, kNbrImages };

    // `descriptor` may be null (every key then has no size and no picture).
    CElementClavier(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade, int firstOctave,
                    int lastOctave, int firstNote, int lastNote, const CTypeClavier* descriptor, CBitmap* background);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CElementClavier(*this); }

    // The picture drawn for a lit key of shape `shape` (stListeImageTouche): the last-C
    // picture for a C that is the last key; null for a shape out of 0..7.
    CBitmap* RechercheImageTouche(int shape, int key) const;

private:
    CElementClavier(const CElementClavier& other) = default;
    void disposition();

    const CTypeClavier* descripteur_;
    CBitmap* images_[kNbrImages] = {};
};
