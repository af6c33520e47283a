// Golden pictures of the 2D pad and the curve display, built by the hub and drawn through
// the offscreen presenter against the echoing effect: one sheet a widget
// (golden/composant2d.png, golden/affichage_courbe.png), one cell a state, left to right in
// the order of the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/classesGraphiques36/pad_courbe_essai.h"
#include "tests/classesGraphiques36/image_doree.h"

namespace {

using namespace padcourbe;

// One cell: a bench of the cell's size whose hub builds the widget at (4, 4).
class Cellule : public Banc {
public:
    Cellule(long w, long h) : Banc(w, h, CColor{40, 40, 40, 255}) {}
    CComposant2D* pad(int descripteur) {
        return dynamic_cast<CComposant2D*>(hub->InitComposant2D(4, 4, 7, descripteur, &journal, nullptr));
    }
    CAffichageCourbe* courbe() {
        auto* c = dynamic_cast<CAffichageCourbe*>(hub->InitAffichageCourbe(4, 4, 80, 0, &journal, nullptr));
        c->setImageBouton(1, hub->courbe2);
        c->setImageBouton(2, hub->courbe4);
        return c;
    }
    // An element bound to (x, y) (y -1: none) at its values.
    void element(CComposant2D* p, CBitmap* b, int x, int y, float vx, float vy, int mode = 0) {
        p->AddElement(b, b, x, y, -1, 1, 0, 1, mode);
        effet.valeurs[x] = vx;
        if (y >= 0) effet.valeurs[y] = vy;
    }
};

struct Planche {
    const char* fichier;
    long w, h;  // a cell
    std::vector<std::function<void(Cellule&)>> etats;
};

// Curve k's values a step: a wave of its own; its row's triggers from a pattern of
// '.' silent, 'x' a note, '-' a tie.
void remplit(CAffichageCourbe* c, int pas, int k, const char* motif) {
    std::vector<float> v(static_cast<std::size_t>(pas)), t(static_cast<std::size_t>(pas));
    for (int j = 0; j < pas; ++j) {
        v[static_cast<std::size_t>(j)] =
            0.5f + 0.4f * std::sin(0.7f * static_cast<float>(j) + 1.3f * static_cast<float>(k));
        const char m = motif[j % static_cast<int>(std::strlen(motif))];
        t[static_cast<std::size_t>(j)] = m == 'x' ? 1.f : m == '-' ? 0.5f : 0.f;
    }
    c->MiseAJourCourbe(k, v.data(), pas);
    c->MiseAJourTrigg(k / 2, t.data(), pas);
}

const std::vector<Planche>& planches() {
    static const std::vector<Planche> kPlanches = {
        {"composant2d.png",
         kW + 8,
         kH + 8,
         {
             // The editor's stereo pad: two elements that move along x only, with their rays
             // to the middle, and an XY element.
             [](Cellule& s) {
                 CComposant2D* p = s.pad(0);
                 s.element(p, s.hub->gros, 1, -1, 0.2f, 0.f);
                 s.element(p, s.hub->grosVert, 2, -1, 0.85f, 0.f);
                 s.element(p, s.hub->grosBleu, 3, 4, 0.5f, 0.6f);
                 p->SetDrawRay(1, -1, 1);
                 p->SetDrawRay(2, -1, 1);
             },
             // Frames of a 65-frame strip: 0, 32 (0.5), 48 (0.25 inverted), 64 (1).
             [](Cellule& s) {
                 CComposant2D* p = s.pad(2);
                 const struct {
                     float x, f;
                     int inverse;
                 } e[] = {{0.1f, 0.f, 0}, {0.37f, 0.5f, 0}, {0.63f, 0.25f, 1}, {0.9f, 1.f, 0}};
                 int i = 10;
                 for (const auto& d : e) {
                     p->AddElement(s.hub->grosFilm, s.hub->grosFilm, i, i + 1, i + 2, 65, d.inverse, 1, 0);
                     s.effet.valeurs[i] = d.x;
                     s.effet.valeurs[i + 1] = 0.5f;
                     s.effet.valeurs[i + 2] = d.f;
                     i += 3;
                 }
             },
             // The image selector (0: the second bitmap, green; 1: the first, red) and an
             // alpha of 90 over the cross.
             [](Cellule& s) {
                 CComposant2D* p = s.pad(0);
                 p->AddElement(s.hub->gros, s.hub->grosVert, 1, 2, -1, 1, 0, 1, 0);
                 p->AddElement(s.hub->gros, s.hub->grosVert, 3, 4, -1, 1, 0, 1, 0);
                 s.element(p, s.hub->grosBleu, 5, 6, 0.5f, 0.5f);
                 for (const auto& [i, v] : {std::pair{1, 0.2f}, {2, 0.5f}, {3, 0.8f}, {4, 0.5f}})
                     s.effet.valeurs[i] = v;
                 p->ChangementImageSource(1, 1);
                 p->AlphaElement(5, 6, 90);
             },
             // The room outline at 0.5 and a circle of 0.15 of the width.
             [](Cellule& s) {
                 CComposant2D* p = s.pad(0);
                 s.element(p, s.hub->gros, 1, 2, 0.5f, 0.5f);
                 p->SetDrawRoom(0.5f);
                 p->SetDrawCircle(0.15f);
             },
             // The lock mode: a right-click in the middle of the element's travel takes it to
             // X 0.125, Y 0.875; released, it follows the pointer at a quarter of the speed
             // (40 pixels right: X + 0.054).
             [](Cellule& s) {
                 CComposant2D* p = s.pad(0);
                 p->SetLockMouse(1);
                 s.element(p, s.hub->gros, 1, 2, 0.5f, 0.5f);
                 s.image();
                 s.presenter->click(CPoint(104, 54), kRButton);
                 s.presenter->mouseMove(CPoint(144, 54), 0);
                 s.presenter->mouseMove(CPoint(184, 54), 0);
             },
             // Range modes: the left half at X 1 (top), the right half at X 0 and X 1.
             [](Cellule& s) {
                 CComposant2D* p = s.pad(0);
                 s.element(p, s.hub->gros, 1, 2, 1.f, 0.8f, 1);
                 s.element(p, s.hub->grosVert, 3, 4, 0.f, 0.5f, 2);
                 s.element(p, s.hub->grosBleu, 5, 6, 1.f, 0.2f, 2);
             },
         }},
        {"affichage_courbe.png",
         kCw + 8,
         kCh + 8,
         {
             // Zoom 1, 16 steps: curves 0 and 2 (rows 0 and 1), bars of 0.6 step with ties
             // running over the whole step, the current step 5.
             [](Cellule& s) {
                 CAffichageCourbe* c = s.courbe();
                 remplit(c, 16, 0, "x-..x.x-x.......");
                 remplit(c, 16, 2, "..x...x-..xx..x.");
                 c->SelectCourbe(1, 1);
                 c->SetTemps(0, 0.6f);
                 c->SetTemps(2, 0.3f);
                 c->MiseAJourTimeSlotCourant(5);
             },
             // 64 steps: lines doubled at 16 and 48, tripled at 32; the current step 40.
             [](Cellule& s) {
                 CAffichageCourbe* c = s.courbe();
                 remplit(c, 64, 0, "x.x-");
                 remplit(c, 64, 2, "..x.....");
                 c->SelectCourbe(1, 1);
                 c->MiseAJourTimeSlotCourant(40);
             },
             // The velocity mode: the velocity curves of rows 0 and 1.
             [](Cellule& s) {
                 CAffichageCourbe* c = s.courbe();
                 remplit(c, 16, 0, "x.x.x-x.");
                 remplit(c, 16, 1, "x.x.x-x.");
                 remplit(c, 16, 3, "..xx..x.");
                 c->SelectCourbe(1, 1);
                 c->SelectVelocite(1);
             },
             // Zoom 2, scrolled halfway.
             [](Cellule& s) {
                 CAffichageCourbe* c = s.courbe();
                 remplit(c, 32, 0, "x-x.");
                 c->SelectZoomOctave(2, 0.5f);
                 c->MiseAJourTimeSlotCourant(3);
             },
             // Zoom 4, scrolled to the bottom of its background (offset 0).
             [](Cellule& s) {
                 CAffichageCourbe* c = s.courbe();
                 remplit(c, 16, 0, "xx-.");
                 c->SelectZoomOctave(1, 0.f);
             },
             // Pairs off: curves 0, 1 and 2 in their own colours, curve 2 on row 1.
             [](Cellule& s) {
                 CAffichageCourbe* c = s.courbe();
                 remplit(c, 16, 0, "x...");
                 remplit(c, 16, 1, "x...");
                 remplit(c, 16, 2, "..x.");
                 c->DisableSelectVelocite(1);
                 c->SelectCourbe(1, 1);
                 c->SelectCourbe(2, 1);
             },
         }},
    };
    return kPlanches;
}

TEST(ImagesAffichages, EachStateMatchesItsGoldenPicture) {
    for (const Planche& p : planches()) {
        SCOPED_TRACE(p.fichier);
        const long n = static_cast<long>(p.etats.size());
        COffscreenContext planche(p.w * n, p.h);
        for (long i = 0; i < n; ++i) {
            Cellule s(p.w, p.h);
            p.etats[static_cast<std::size_t>(i)](s);
            s.image().copyFrom(&planche, CRect(i * p.w, 0, i * p.w + p.w, p.h));
        }
        doree::compare(planche, p.w * n, p.h, p.fichier);
    }
}

}  // namespace
