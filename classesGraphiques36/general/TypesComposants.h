// Widget descriptors: plain records that say how to build one look of one widget kind
// (bitmaps, frame count, sizes taken from the first bitmap, hit-zone geometry, flags, fonts
// and colours). An editor's tables build them and the component hub keeps copies; a
// creator hands the values to the widget it builds. A descriptor owns none of its bitmaps
// (they belong to the bitmap cache) and takes no reference on them.
//
// Sizes are derived once, by the constructor: width = the first bitmap's width, frame
// height = its height / frames. A frame count below 1 counts as 1, and a null first bitmap
// gives sizes of 0. Where a hit-zone or centre argument of -1 stands for "the middle", it
// is replaced by half the width or half the frame height (integer halves); any other value
// is kept. Fields marked "not read" are kept because the editors' tables pass them.
#pragma once

#include "platform/gui/color.h"

class CBitmap;
class CFontDesc;

class CTypeBoutonRotatif {
public:
    CTypeBoutonRotatif(CBitmap* strip, CBitmap* altStrip, int frames, bool transparency, int hitHalfWidth,
                       int hitHalfHeight, int centreX, int centreY, float fineFactor);

    CBitmap* bitmap;            // film strip, skin of type 0
    CBitmap* bitmapAlternatif;  // skin of type 1
    int largeur;
    int hauteurFrame;
    int nbrFrames;
    bool transparence;
    int demiLargeurZone;
    int demiHauteurZone;
    int centreX;       // from the widget's left edge
    int centreY;       // from the widget's top edge
    float facteurFin;  // drag range factor of the fine mode
};

class CTypeBoutonRotatifDouble {
public:
    CTypeBoutonRotatifDouble(CBitmap* outerStrip, CBitmap* innerStrip, int outerFrames, int innerFrames,
                             bool transparency, int hitHalfWidth, int hitHalfHeight, int innerRadius, int centreX,
                             int centreY, int spare, int invert, float fineFactor);

    CBitmap* bitmapExterieur;  // ring
    CBitmap* bitmapInterieur;  // disc
    int largeurExterieur;
    int hauteurFrameExterieur;
    int nbrFramesExterieur;
    int largeurInterieur;  // not read
    int hauteurFrameInterieur;
    int nbrFramesInterieur;
    bool transparence;
    int reserve;  // not read
    int inverse;
    int demiLargeurZone;
    int demiHauteurZone;
    int rayonInterieur;
    int centreX;  // negative: the middle
    int centreY;  // negative: the middle
    float facteurFin;
};

class CTypeBoutonLineaire {
public:
    CTypeBoutonLineaire(CBitmap* handle, CBitmap* track, int trackOffsetX, int endMargin, int startMargin,
                        bool transparency, CBitmap* spare, float fineFactor, int horizontal);

    CBitmap* bitmapBouton;   // handle
    CBitmap* bitmapFond;     // track: the widget's size
    CBitmap* bitmapReserve;  // not read
    bool transparence;
    int horizontal;   // non-zero: the handle moves along x
    int positionMin;  // handle centre at the start, in pixels along the track
    int positionMax;  // handle centre at the far end
    int decalageX;    // x of the bitmap offset point
    float facteurFin;
};

// The switch's and the kick button's descriptor.
class CTypeSwitch {
public:
    CTypeSwitch(CBitmap* skin0, CBitmap* skin1, int frames, int invert, int hover, CBitmap* spare, CBitmap* skin2,
                CBitmap* skin3);

    CBitmap* bitmap0;  // skin of type 0; gives the size
    CBitmap* bitmap1;
    CBitmap* bitmap2;
    CBitmap* bitmap3;
    CBitmap* bitmapReserve;  // not read
    int largeur;
    int hauteurFrame;
    int nbrFrames;
    int survol;   // hover flag
    int inverse;  // frames shown in reverse
    int reserve;  // 0; not read
};

class CTypeKick : public CTypeSwitch {
public:
    using CTypeSwitch::CTypeSwitch;
};

class CTypeSwitchXPos {
public:
    CTypeSwitchXPos(CBitmap* strip, CBitmap* altSkin, int frames, int invert, int hover, int hitHalfWidth,
                    int hitHalfHeight, int stepMode, int horizontal);

    CBitmap* bitmap;  // one frame per position
    CBitmap* bitmapAlternatif;
    int largeur;
    int hauteurFrame;
    int nbrFrames;
    int inverse;
    int modePas;  // how a click changes the position
    int horizontal;
    int survol;
    int demiLargeurZone;
    int demiHauteurZone;
};

class CTypeLed {
public:
    CTypeLed(CBitmap* skin0, CBitmap* skin1, int frames, int value, bool flag, CBitmap* skin2);

    CBitmap* bitmap0;
    CBitmap* bitmap1;
    CBitmap* bitmap2;  // not read
    int largeur;
    int hauteurFrame;
    int nbrFrames;
    bool drapeau;  // not read
    int valeur;    // handed to the LED
};

class CTypePopUp {
public:
    CTypePopUp(CBitmap* background0, CBitmap* background1, CBitmap* background2, CBitmap* background3);

    // The first gives the initial size; the pop-up picks one by the width of its text.
    CBitmap* bitmaps[4];
};

class CTypeChoix {
public:
    CTypeChoix(CFontDesc* font, long spare, long style, CColor textColour, CColor colour2, CBitmap* background,
               CBitmap* extra, CBitmap* typeZeroSkin);

    CFontDesc* police;
    long reserve;  // kept by the menu; not read
    long style;    // option-menu style bits
    CColor couleurTexte;
    CColor couleur2;       // not read
    CBitmap* bitmapFond;   // background and size, skin of every type but 0; may be null
    CBitmap* bitmapExtra;  // kept by the menu; not read
    CBitmap* bitmapType0;  // pressed background, skin of type 0
    int largeur;           // 0 without background
    int hauteur;
};

// Text displays and text edit fields.
class CTypeAfficheTexte {
public:
    static constexpr int kTaillePrefixe = 256;

    // `prefix` may be null (no prefix); a longer one is cut to kTaillePrefixe - 1 characters.
    CTypeAfficheTexte(CBitmap* background, long style, CFontDesc* font, const CColor& fontColour,
                      const CColor& backColour, const char* prefix);

    CBitmap* bitmapFond;
    int largeur;
    int hauteur;
    long style;
    CFontDesc* police;
    CColor couleurPolice;
    CColor couleurFond;            // text edit fields only
    char prefixe[kTaillePrefixe];  // shown before the value by text displays
};

class CTypeComposant2D {
public:
    CTypeComposant2D(CBitmap* background, int maxElements, bool flag);

    CBitmap* bitmapFond;
    int largeur;
    int hauteur;
    int nbrMaxElements;
    int drapeau;  // not read
};

class CTypeAffichageGrid {
public:
    CTypeAffichageGrid(CBitmap* background, int maxElements, int colourSet);

    CBitmap* bitmapFond;
    int largeur;
    int hauteur;
    int nbrMaxLocators;
    int jeuCouleurs;  // 0: the first palette
};

class CTypeAffichageCourbe {
public:
    // Also sets the background's transparent colour to pure green: the cached bitmap is
    // shared, so every user of it sees the change.
    CTypeAffichageCourbe(CBitmap* background, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8, int c9,
                         int c10);

    CBitmap* bitmapFond;
    long largeur;
    long hauteur;
    int c1;
    int c3;
    int c2;
    int c4;
    int c5;
    int c6;
    int c7;
    int c8;
    int c9;
    int c10;
};

class CTypeVuMetreAiguille {
public:
    CTypeVuMetreAiguille(CBitmap* b1, CBitmap* b2, int value, bool transparency);

    CBitmap* b1;
    CBitmap* b2;
    int valeur;
    bool transparence;
};

class CTypeVuMetreMulti {
public:
    CTypeVuMetreMulti(CBitmap* b1, CBitmap* b2, CBitmap* b3, CBitmap* b4, CBitmap* b5, int i1, int i2,
                      bool transparency);

    CBitmap* bitmaps[5];
    int i1;
    int i2;
    bool transparence;
};

class CTypeVuMetre {
public:
    CTypeVuMetre(CBitmap* b1, CBitmap* b2, CBitmap* b3, CBitmap* b4, CBitmap* b5, int i1, int i2, int i3, int i4,
                 int i5, int i6, int i7, bool transparency);

    CBitmap* bitmaps[5];
    int i1;
    int i2;
    int i4;
    int i5;
    int i6;
    int i7;
    int i3;
    bool transparence;
};

class CTypeMatriceSwitch {
public:
    // The twelve bitmaps and fourteen integers in argument order.
    CTypeMatriceSwitch(CBitmap* const (&bitmaps)[12], const int (&values)[14], bool transparency);

    CBitmap* bitmaps[12];
    // i1, i2, i5 to i10, i3, i4, i11 to i14 (argument numbers).
    int entiers[14];
    bool transparence;
};

// The keyboards read their descriptor in place, so their field order is their interface.
class CTypeClavier {
public:
    // One group of the argument list: a bitmap followed by its integers.
    struct Groupe8 {
        CBitmap* bitmap;
        int entiers[8];
    };
    struct Groupe6 {
        CBitmap* bitmap;
        int entiers[6];
    };

    // Arguments 1 to 59 in order: background, second bitmap, four integers, three groups of
    // eight integers, two of six, the last bitmap and its ten integers, the flag. Of the last
    // ten integers the first four are not kept.
    //
    // What CElementClavier reads: the second bitmap and the four integers are the black key,
    // the groups of eight the D, G and A keys, those of six the E/B and then the C/F keys,
    // the last bitmap the picture of a C that ends the keyboard. Each shape's integers are,
    // as kept (the arguments give the first two the other way round, height then width):
    // width, height, the picture's offset x and y, then its notches: D/G/A left notch width
    // and height, right notch start and height; E/B notch width and height; C/F notch start
    // and height. Of the last ten integers: 5th and 6th the keys' origin (x0, y0) in the
    // widget; 7th to 10th first octave, last octave, first note and last note.
    CTypeClavier(CBitmap* background, CBitmap* second, const int (&values)[4], const Groupe8 (&groups8)[3],
                 const Groupe6 (&groups6)[2], CBitmap* last, const int (&lastValues)[10], bool flag);

    // Background, second, the five groups' bitmaps, the last bitmap.
    CBitmap* bitmaps[8];
    int entiersDernier56[2];    // the 5th and 6th of the last ten integers
    int entiers[4];             // arguments 4, 3, 5, 6
    int entiersGroupes8[3][8];  // each group's integers with its first two swapped
    int entiersGroupes6[2][6];
    int largeur;  // the background's
    int hauteur;
    int entiersComposant[4];  // the last four integers, handed to the widget
    bool drapeau;
};

class CTypeClavierNouveau {
public:
    static constexpr int kNbrGroupes = 13;
    struct Groupe {
        CBitmap* bitmap;
        int k[11];
    };

    // What CElementClavierNouveau reads: group g is the picture of semitone g (12: a C that
    // ends the keyboard) with k0 its frame count, and for semitones 0 to 11 k1 the key's
    // zone height, k2 its zone width, k3 the zone's offset to the left, k4 the advance to the
    // next key, k5 and k6 the picture's offset x and y, k7 and k8 the left exclusion's width
    // and height, k9 and k10 the right exclusion's (from the zone's right edge). The six
    // integers: the keys' origin (x0, y0) in the widget, first octave, last octave, first
    // note and last note.
    CTypeClavierNouveau(CBitmap* background, const Groupe (&groups)[kNbrGroupes], const int (&values)[6], bool flag);

    CBitmap* bitmapFond;
    int k0[kNbrGroupes];
    CBitmap* bitmaps[kNbrGroupes];
    // k4, k2, k1, k3, k5, k6, k7, k8, k9, k10 of each group.
    int k4[kNbrGroupes];
    int k2[kNbrGroupes];
    int k1[kNbrGroupes];
    int k3[kNbrGroupes];
    int k5[kNbrGroupes];
    int k6[kNbrGroupes];
    int k7[kNbrGroupes];
    int k8[kNbrGroupes];
    int k9[kNbrGroupes];
    int k10[kNbrGroupes];
    int entiersDebut[2];  // the first two of the six final integers
    int largeur;
    int hauteur;
    int entiersComposant[4];  // the last four, handed to the widget
    bool drapeau;
};
