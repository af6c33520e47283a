// The keyboards of the tests: both built on the same geometry, so that a table of points and
// notes holds for both. White keys 20 x 80, black keys 12 x 50 straddling the line between
// two white keys (6 pixels over each), the keys' origin at (10, 6) in the widget, a C4 to C5
// range (MIDI notes 48 to 60, 13 keys). The pictures are a pixel wider than their key on
// each side (a dark rim), drawn from an offset of (1, 1).
//
// CElementClavier: a background of the whole keyboard, lit pictures in orange (the last C in
// red, the black keys in teal). CElementClavierNouveau: per semitone a strip of frames: the
// black keys 2 (dark, teal), C, F and the last C 3 (white, orange, orange joined to a lit
// key on its left by a dark bar), D, E, G, A and B 8 (white or orange by bit 4, a grey bar at
// the left for bit 1, the key before lit, a dark dot for bit 2, the key two before lit).
#pragma once

#include <cairo.h>

#include <array>
#include <memory>
#include <vector>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/TypesComposants.h"
#include "platform/gui/bitmap.h"
#include "tests/classesGraphiques36/banc_widgets.h"

namespace claviers {

inline constexpr int kX0 = 10, kY0 = 6;
inline constexpr int kLargeurBlanche = 20, kHauteurBlanche = 80;
inline constexpr int kLargeurNoire = 12, kHauteurNoire = 50;
inline constexpr int kEncoche = 6;  // what a black key covers of each white key beside it
inline constexpr int kLargeurFond = 180, kHauteurFond = 96;
struct Plage {
    int premiereOctave = 4, derniereOctave = 5, premiereNote = 0, derniereNote = 0;
};

inline bool noire(int s) { return s == 1 || s == 3 || s == 6 || s == 8 || s == 10; }
inline bool encocheGauche(int s) { return s == 2 || s == 4 || s == 7 || s == 9 || s == 11; }
inline bool encocheDroite(int s) { return s == 0 || s == 2 || s == 5 || s == 7 || s == 9; }

using banc::bande;

// A white key's body in its 22 x 82 picture, less its notches.
inline void formeBlanche(cairo_t* cr, bool gauche, bool droite) {
    const double e = kEncoche, l = kLargeurBlanche + 1, h = kHauteurBlanche + 1, hn = kHauteurNoire + 1;
    cairo_move_to(cr, gauche ? 1 + e : 1, 1);
    cairo_line_to(cr, droite ? l - e : l, 1);
    if (droite) {
        cairo_line_to(cr, l - e, hn);
        cairo_line_to(cr, l, hn);
    }
    cairo_line_to(cr, l, h);
    cairo_line_to(cr, 1, h);
    if (gauche) {
        cairo_line_to(cr, 1, hn);
        cairo_line_to(cr, 1 + e, hn);
    }
    cairo_close_path(cr);
}

// The key filled with (r, g, b) and its dark rim on the picture's margin.
inline void touche(cairo_t* cr, bool gauche, bool droite, double r, double g, double b) {
    formeBlanche(cr, gauche, droite);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}
inline void toucheNoire(cairo_t* cr, double r, double g, double b) {
    cairo_rectangle(cr, 1, 1, kLargeurNoire, kHauteurNoire);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

constexpr double kOrange[3] = {0.95, 0.6, 0.2};
constexpr double kRouge[3] = {0.9, 0.25, 0.25};
constexpr double kTurquoise[3] = {0.2, 0.7, 0.8};
constexpr double kBlanc[3] = {0.96, 0.96, 0.94};

inline CBitmap* imageBlanche(bool gauche, bool droite, const double (&c)[3]) {
    return bande(kLargeurBlanche + 2, kHauteurBlanche + 2, 1,
                 [&](cairo_t* cr, int, int, int) { touche(cr, gauche, droite, c[0], c[1], c[2]); });
}
inline CBitmap* imageNoire(const double (&c)[3]) {
    return bande(kLargeurNoire + 2, kHauteurNoire + 2, 1,
                 [&](cairo_t* cr, int, int, int) { toucheNoire(cr, c[0], c[1], c[2]); });
}

// The whole keyboard at rest, 8 white keys from the origin.
inline CBitmap* fond() {
    return bande(kLargeurFond, kHauteurFond, 1, [](cairo_t* cr, int, int, int) {
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
        cairo_paint(cr);
        cairo_set_line_width(cr, 1);
        for (int w = 0; w < 8; ++w) {
            cairo_rectangle(cr, kX0 + kLargeurBlanche * w + 0.5, kY0 + 0.5, kLargeurBlanche - 1, kHauteurBlanche - 1);
            cairo_set_source_rgb(cr, kBlanc[0], kBlanc[1], kBlanc[2]);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
            cairo_stroke(cr);
        }
        for (int w : {1, 2, 4, 5, 6}) {
            cairo_rectangle(cr, kX0 + kLargeurBlanche * w - kEncoche, kY0, kLargeurNoire, kHauteurNoire);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_fill(cr);
        }
    });
}

// The newer keyboard's strip of semitone s (12: the last C).
inline CBitmap* bandeNouveau(int s) {
    if (s < 12 && noire(s))
        return bande(kLargeurNoire + 2, kHauteurNoire + 2, 2, [](cairo_t* cr, int f, int, int) {
            if (f == 0)
                toucheNoire(cr, 0.1, 0.1, 0.1);
            else
                toucheNoire(cr, kTurquoise[0], kTurquoise[1], kTurquoise[2]);
        });
    const bool gauche = s < 12 && encocheGauche(s), droite = s < 12 && encocheDroite(s);
    const bool huit = s < 12 && gauche;  // D, E, G, A, B
    return bande(kLargeurBlanche + 2, kHauteurBlanche + 2, huit ? 8 : 3, [=](cairo_t* cr, int f, int, int) {
        const bool allumee = huit ? (f & 4) != 0 : f > 0;
        const double(&c)[3] = allumee ? kOrange : kBlanc;
        touche(cr, gauche, droite, c[0], c[1], c[2]);
        const bool barre = huit ? (f & 1) != 0 : f == 2;
        if (barre) {
            cairo_set_source_rgb(cr, huit ? 0.55 : 0.35, huit ? 0.55 : 0.2, huit ? 0.55 : 0.1);
            cairo_rectangle(cr, 2, kHauteurNoire + 2, 4, kHauteurBlanche - kHauteurNoire - 2);
            cairo_fill(cr);
        }
        if (huit && (f & 2)) {
            cairo_set_source_rgb(cr, 0.15, 0.15, 0.3);
            cairo_arc(cr, 11, kHauteurBlanche - 8, 3, 0, 6.2832);
            cairo_fill(cr);
        }
    });
}

// Every bitmap of the test keyboards, kept while the hub that holds the descriptors lives.
class Images {
public:
    Images() {
        fond_ = garde(fond());
        noire_ = garde(imageNoire(kTurquoise));
        re_ = garde(imageBlanche(true, true, kOrange));
        sol_ = garde(imageBlanche(true, true, kOrange));
        la_ = garde(imageBlanche(true, true, kOrange));
        miSi_ = garde(imageBlanche(true, false, kOrange));
        doFa_ = garde(imageBlanche(false, true, kOrange));
        dernierDo_ = garde(imageBlanche(false, false, kRouge));
        for (int s = 0; s < 13; ++s) bandes_[static_cast<std::size_t>(s)] = garde(bandeNouveau(s));
        fondNouveau_ = garde(new CBitmap(kLargeurFond, kHauteurFond));
    }
    ~Images() {
        for (CBitmap* b : toutes_) b->forget();
    }
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // Arguments as an editor's table gives them: each shape's height before its width.
    CTypeClavier type(Plage p = {}, int x0 = kX0, int y0 = kY0) const {
        const int H = kHauteurBlanche, L = kLargeurBlanche, e = kEncoche, hn = kHauteurNoire;
        const CTypeClavier::Groupe8 dga[3] = {{re_, {H, L, 1, 1, e, hn, L - e, hn}},
                                              {sol_, {H, L, 1, 1, e, hn, L - e, hn}},
                                              {la_, {H, L, 1, 1, e, hn, L - e, hn}}};
        const CTypeClavier::Groupe6 ebcf[2] = {{miSi_, {H, L, 1, 1, e, hn}}, {doFa_, {H, L, 1, 1, L - e, hn}}};
        return CTypeClavier(fond_, noire_, {kHauteurNoire, kLargeurNoire, 1, 1}, dga, ebcf, dernierDo_,
                            {0, 0, 0, 0, x0, y0, p.premiereOctave, p.derniereOctave, p.premiereNote, p.derniereNote},
                            false);
    }
    // `frames` replaces every picture's frame count when given.
    CTypeClavierNouveau typeNouveau(Plage p = {}, int frames = -1) const {
        CTypeClavierNouveau::Groupe g[13];
        for (int s = 0; s < 13; ++s) {
            const int t = s % 12;
            CBitmap* b = bandes_[static_cast<std::size_t>(s)];
            const int n = frames >= 0
                              ? frames
                              : static_cast<int>(b->getHeight()) / (noire(t) ? kHauteurNoire + 2 : kHauteurBlanche + 2);
            if (noire(t))
                g[s] = {b, {n, kHauteurNoire, kLargeurNoire, kEncoche, 0, kEncoche + 1, 1, 0, 0, 0, 0}};
            else
                g[s] = {b,
                        {n, kHauteurBlanche, kLargeurBlanche, 0, kLargeurBlanche, 1, 1, encocheGauche(t) ? kEncoche : 0,
                         encocheGauche(t) ? kHauteurNoire : 0, encocheDroite(t) ? kEncoche : 0,
                         encocheDroite(t) ? kHauteurNoire : 0}};
        }
        return CTypeClavierNouveau(
            fondNouveau_, g, {kX0, kY0, p.premiereOctave, p.derniereOctave, p.premiereNote, p.derniereNote}, false);
    }

    CBitmap* fond_;
    CBitmap* fondNouveau_;
    CBitmap* noire_;
    CBitmap* re_;
    CBitmap* sol_;
    CBitmap* la_;
    CBitmap* miSi_;
    CBitmap* doFa_;
    CBitmap* dernierDo_;
    std::array<CBitmap*, 13> bandes_{};

private:
    CBitmap* garde(CBitmap* b) {
        toutes_.push_back(b);
        return b;
    }
    std::vector<CBitmap*> toutes_;
};

// A hub whose tables hold the test keyboards: descriptor 0 of each kind on the C4 to C5
// range, descriptor 1 from E3 (note 4) to B4, descriptor 2 from C3 to B4.
class Hub : public CInterfaceComposantGraphique {
public:
    Hub(CFrame* frame, const Images& images) : CInterfaceComposantGraphique(frame), images_(images) {}
    void CreationTypeClavier() override {
        for (const Plage& p : kPlages) AjouteType(images_.type(p));
    }
    void CreationTypeClavierNouveau() override {
        for (const Plage& p : kPlages) AjouteType(images_.typeNouveau(p));
    }
    static constexpr Plage kPlages[3] = {{4, 5, 0, 0}, {3, 4, 4, 11}, {3, 4, 0, 11}};

private:
    const Images& images_;
};

}  // namespace claviers
