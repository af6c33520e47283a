// CElementClavierNouveau: an on-screen keyboard that draws every key itself from a strip of
// frames per semitone (pictures 0 to 11, and picture 12 for a C that ends the keyboard). A
// key's frame follows its own state and, by the number of frames of its picture, the states
// of the keys to its left:
//   2 frames: 1 when lit, else 0;
//   3 frames: 0 unlit; lit, 2 when the key to its left is lit too, else 1;
//   any other count (8 expected): 4 x L(k) + 2 x L(k - 2) + L(k - 1), L being 1 for a lit
//   key and 0 for an unlit one or none (so key 0 shows 4 x L(0)).
// A frame past the strip's end shows its last frame; a picture said to have fewer than one
// frame has one. Its background is never drawn: each octave draws its black keys, then its
// white keys over them.
//
// Geometry, read from the descriptor (CTypeClavierNouveau, kept and read in place) as it is
// built, per semitone s: a zone of (zone width x zone height) at (x0 + x - zone offset, y0),
// less two exclusions (left, top)-(left + left width, top + left height) and
// (right - right width, top)-(right, top + right height); the picture of s drawn at the
// widget's corner + (x0 + x - offset x, y0 - offset y) at the size of one frame of picture s;
// then x grows by the advance of s. Playing, numbering and lighting: ClavierCommun.h.
#pragma once

#include "classesGraphiques36/elements/ClavierCommun.h"

class CTypeClavierNouveau;

class CElementClavierNouveau : public CClavierCommun {
public:
    static constexpr int kNbrImages = 13;
    static constexpr int kDernierDo = 12;  // the picture of a C that ends the keyboard

    // `descriptor` may be null (every key then has no size and no picture).
    CElementClavierNouveau(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                           int firstOctave, int lastOctave, int firstNote, int lastNote,
                           const CTypeClavierNouveau* descriptor, CBitmap* background);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CElementClavierNouveau(*this); }

    // The picture (0 to 12) and the frame that key k shows now.
    int imageTouche(int key) const;
    int frameTouche(int key) const;
    // Draws key `key` of semitone `semitone`.
    void RechercheImageTouche(CDrawContext* context, int semitone, int key);

private:
    CElementClavierNouveau(const CElementClavierNouveau& other) = default;
    void disposition();

    const CTypeClavierNouveau* descripteur_;
    int nbrFrames_[kNbrImages] = {};
    CBitmap* images_[kNbrImages] = {};
    int hauteurFrame_[kNbrImages] = {};
};
