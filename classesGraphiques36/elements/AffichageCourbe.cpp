/*
 * Shows and edits step-sequencer curves and their trigger rows, both kept as flat float arrays of
 * capacity steps each: curve k's step s is at k * steps + s. Callers copy data in and out through
 * MiseAJourCourbe and MiseAJourTrigg, and each copy sets the one used-step count that every curve
 * and row shares. The layout fields (origin, plot size, step width, scroll) are written only by
 * calculOffset, which both draw and onMouseDown call first. Drawing then paints the background,
 * step lines, current-step mark, guides and each shown curve. A press sets a trigger by its
 * modifiers and hands over to onMouseMoved, which writes the dragged value.
 */
#include "classesGraphiques36/elements/AffichageCourbe.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

namespace {

// A null bitmap measures 0, so a display built without a background has W_ and H_ of 0.
int largeurDe(const CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
int hauteurDe(const CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }

// The layout of each zoom: the margins around the plot and the inset of the values; the
// plot's height is the background's less the three.
struct Marges {
    int droite, haut, bas, retrait;
};
// Rows follow rangZoom (zoom 1, 2, 4). At zoom 1 with a 60-pixel background, the plot is 60 - 3 -
// 5 - 2 = 50 high.
constexpr Marges kMarges[3] = {{6, 3, 5, 2}, {7, 9, 8, 4}, {7, 9, 8, 8}};

// The index of zoom 1, 2 or 4 among the backgrounds and margins.
constexpr int rangZoom(int zoom) { return zoom == 4 ? 2 : zoom == 2 ? 1 : 0; }

// Alt quantises dragged values to 96ths.
constexpr float kQuantum = 96.f;

}  // namespace

// Negative counts become 0 and leave the arrays empty. Backgrounds 1 and 2 start null, so zooms 2
// and 4 fall back to zoom 1 until setImageBouton sets them.
CAffichageCourbe::CAffichageCourbe(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                                   int steps, int curves, int triggerRows, int leftMargin1, int leftMargin2,
                                   int leftMargin4, int legendX, int legendY, int legendSpacing, int legendLength,
                                   CBitmap* background, CViewContainer* container)
    : CControl(size, listener, tag, background),
      facade_(facade),
      left_(static_cast<int>(size.left)),
      top_(static_cast<int>(size.top)),
      fonds_{background, nullptr, nullptr},
      W_(largeurDe(background)),
      H_(hauteurDe(background)),
      margesGauche_{leftMargin1, leftMargin2, leftMargin4},
      legendeX_(legendX),
      legendeY_(legendY),
      espaceLegende_(legendSpacing),
      longueurLegende_(legendLength),
      conteneur_(container),
      affiche_(1),
      pas_(std::max(steps, 0)),
      nbCourbes_(std::max(curves, 0)),
      nbRangs_(std::max(triggerRows, 0)),
      courbes_(static_cast<std::size_t>(nbCourbes_) * static_cast<std::size_t>(pas_), 0.f),
      triggs_(static_cast<std::size_t>(nbRangs_) * static_cast<std::size_t>(pas_), 0.f),
      affichees_(static_cast<std::size_t>(nbCourbes_), 0),
      longueurs_(static_cast<std::size_t>(nbCourbes_), 1.f) {
    for (int k = 0; k < nbCourbes_; ++k) {
        // Curves from the eighth on share kCouleurs[7]; each curve gets one entry, so any index up
        // to k is in range.
        const CColor c = courbe::kCouleurs[std::min(k, 7)];
        couleurs_.push_back(c);
        couleursGrisees_.push_back(CColor{c.red, c.green, c.blue, courbe::kAlphaGrise});
    }
    // Only curve 0 is shown at first.
    if (nbCourbes_ > 0) affichees_[0] = 1;
    // Starts clean; in any case draw returns at once while no step is in use.
    setDirty(false);
}

// The vectors are copied element by element, so the copy owns its data. The bitmap, facade and
// container pointers are copied as pointers and shared.
CAffichageCourbe::CAffichageCourbe(const CAffichageCourbe& other) = default;

CAffichageCourbe::~CAffichageCourbe() = default;

CView* CAffichageCourbe::newCopy() const {
    auto* copie = new CAffichageCourbe(*this);
    // Hidden until AddRemoveComposant shows it, so isShown is false.
    copie->affiche_ = 0;
    return copie;
}

bool CAffichageCourbe::isTypeOf(const char* type) const {
    return std::strcmp(type, "CAffichageCourbe") == 0 || CControl::isTypeOf(type);
}

// A requested zoom only counts once its background is set.
int CAffichageCourbe::zoomEffectif() const {
    if (zoom_ == 2 && fonds_[1]) return 2;
    if (zoom_ == 4 && fonds_[2]) return 4;
    return 1;
}

// With pairs on, number 3 in velocity mode 1 is curve 7; with pairs off, it is curve 3. The result
// is unchecked, so callers test its range.
int CAffichageCourbe::adresse(int number) const { return pairesOff_ ? number : 2 * number + modeVelocite_; }

bool CAffichageCourbe::courbeAffichee(int curve) const {
    return curve >= 0 && curve < nbCourbes_ && affichees_[static_cast<std::size_t>(curve)] != 0;
}

float CAffichageCourbe::valeurCourbe(int curve, int step) const {
    if (curve < 0 || curve >= nbCourbes_ || step < 0 || step >= pas_) return 0.f;
    return courbes_[static_cast<std::size_t>(curve) * static_cast<std::size_t>(pas_) + static_cast<std::size_t>(step)];
}

float CAffichageCourbe::valeurTrigg(int row, int step) const {
    if (row < 0 || row >= nbRangs_ || step < 0 || step >= pas_) return 0.f;
    return triggs_[static_cast<std::size_t>(row) * static_cast<std::size_t>(pas_) + static_cast<std::size_t>(step)];
}

// Example at zoom 1 with W_ 200 and left margin 20: the plot is 200 - 20 - 6 = 174 wide, and 16
// used steps give steps of 10.875. At zoom 2 with a 120-high background, H_ 60 and offset 0.25,
// the scroll is 60 * 0.75 = 45; offset 1 scrolls to the top.
void CAffichageCourbe::calculOffset() {
    const int z = zoomEffectif();
    const int i = rangZoom(z);
    const Marges& m = kMarges[i];
    margeDroite_ = m.droite;
    margeHaut_ = m.haut;
    margeBas_ = m.bas;
    retrait_ = m.retrait;
    // Zoom 1 uses H_, the height of the background given at construction.
    const int hauteur = z == 1 ? H_ : hauteurDe(fonds_[i]);
    largeurPlot_ = W_ - margesGauche_[i] - m.droite;
    hauteurPlot_ = hauteur - m.haut - m.bas - m.retrait;
    origineX_ = left_ + margesGauche_[i];
    origineY_ = top_ + m.haut;
    defilement_ = z == 1 ? 0.f : static_cast<float>(hauteur - H_) * (1.f - decalageZoom_);
    // With no step in use the width stays as it was (10 at first): nothing divides by 0.
    if (pasUtilises_ > 0) largeurPas_ = static_cast<float>(largeurPlot_) / static_cast<float>(pasUtilises_);
}

// Copies between the caller's buffer and a curve or a row: min(n, steps) values, which
// become the used steps. Nothing for a number beyond the count or a null buffer.
void CAffichageCourbe::MiseAJourCourbe(int curve, const float* values, int n) {
    if (curve < 0 || curve >= nbCourbes_ || !values) return;
    // A negative n gives 0 used steps, which stops drawing. The count is shared, so the last copy
    // sets it for every curve and row.
    pasUtilises_ = std::clamp(n, 0, pas_);
    std::copy_n(values, pasUtilises_, courbe(curve));
    setDirty(true);
}

void CAffichageCourbe::MiseAJourTrigg(int row, const float* values, int n) {
    if (row < 0 || row >= nbRangs_ || !values) return;
    pasUtilises_ = std::clamp(n, 0, pas_);
    std::copy_n(values, pasUtilises_, trigg(row));
    setDirty(true);
}

void CAffichageCourbe::ExtractionCourbe(int curve, float* buffer, int n) {
    if (curve < 0 || curve >= nbCourbes_ || !buffer) return;
    // Extraction also resets the used steps but does not mark the display dirty.
    pasUtilises_ = std::clamp(n, 0, pas_);
    std::copy_n(courbe(curve), pasUtilises_, buffer);
}

void CAffichageCourbe::ExtractionTrigg(int row, float* buffer, int n) {
    if (row < 0 || row >= nbRangs_ || !buffer) return;
    pasUtilises_ = std::clamp(n, 0, pas_);
    std::copy_n(trigg(row), pasUtilises_, buffer);
}

void CAffichageCourbe::SelectEdit(int number) {
    const int k = adresse(number);
    // A number past the end selects the last curve. With no curves, min gives -1, so nothing is
    // edited.
    courbeEditee_ = k < 0 ? -1 : std::min(k, nbCourbes_ - 1);
}

void CAffichageCourbe::SelectCourbe(int number, int on) {
    const int k = adresse(number);
    if (k < 0 || k >= nbCourbes_) return;
    // Any nonzero value shows the curve.
    affichees_[static_cast<std::size_t>(k)] = on;
    setDirty(true);
    invalid();
}

void CAffichageCourbe::SelectVelocite(int mode) {
    if (pairesOff_) return;
    const int nouveau = mode != 0 ? 1 : 0;
    if (nouveau == modeVelocite_) return;
    // Each row's shown flag moves to the other curve of its pair. With 5 curves, going from mode 0
    // to 1 moves 0 to 1 and 2 to 3; curve 4 has no partner and keeps its flag.
    for (int r = 0; 2 * r + 1 < nbCourbes_; ++r) {
        const auto de = static_cast<std::size_t>(2 * r + modeVelocite_);
        const auto vers = static_cast<std::size_t>(2 * r + nouveau);
        affichees_[vers] = affichees_[de];
        affichees_[de] = 0;
    }
    if (courbeEditee_ >= 0) {
        // The edited curve moves within its pair. In the 5-curve case, curve 4 would become 5,
        // which does not exist, so it stays 4.
        const int k = courbeEditee_ - courbeEditee_ % 2 + nouveau;
        if (k < nbCourbes_) courbeEditee_ = k;
    }
    modeVelocite_ = nouveau;
    setDirty(true);
}

// With pairs off, SelectVelocite does nothing; the velocity mode is kept for when pairs come back
// on.
void CAffichageCourbe::DisableSelectVelocite(int flag) { pairesOff_ = flag != 0 ? 1 : 0; }

void CAffichageCourbe::SetTemps(int curve, float length) {
    if (curve < 0 || curve >= nbCourbes_) return;
    // dessineCourbe scales this by the step width; the starting 1 is a full step.
    longueurs_[static_cast<std::size_t>(curve)] = length;
    setDirty(true);
}

void CAffichageCourbe::MiseAJourTimeSlotCourant(int step) {
    pasCourant_ = step;
    setDirty(true);
}

void CAffichageCourbe::SelectZoomOctave(int mode, float offset) {
    switch (mode) {
        case 2:
            zoom_ = 2;
            // Only zooms 2 and 4 keep an offset; the default case resets it to 0.
            decalageZoom_ = elements::borne01(offset);
            break;
        case 1:
            zoom_ = 4;
            decalageZoom_ = elements::borne01(offset);
            break;
        default:  // 4, and any other mode
            zoom_ = 1;
            decalageZoom_ = 0.f;
            break;
    }
    setDirty(true);
    invalid();
}

void CAffichageCourbe::setImageBouton(int which, CBitmap* bitmap) {
    if (which < 0 || which > 2 || !bitmap) return;
    // Slot 0 only reaches the view through a ChangementTypeComposant request taken at draw.
    fonds_[which] = bitmap;
}

void CAffichageCourbe::MiseAJourComposant(int, float) {
    setDirty(true);
    invalid();
}

void CAffichageCourbe::ChangementTypeComposant(int, long type) {
    // The release store pairs with draw's acquire exchange, so a request made on another thread is
    // seen there. Types outside 0..2 only mark the display dirty.
    if (type >= 0 && type <= 2) fondDemande_.store(static_cast<int>(type), std::memory_order_release);
    setDirty(true);
}

void CAffichageCourbe::AddRemoveComposant(int, int show) {
    elements::afficheDansConteneur(*this, conteneur_, affiche_, show);
}

void CAffichageCourbe::ligne(CDrawContext* context, const CColor& couleur, CCoord x0, CCoord y0, CCoord x1, CCoord y1) {
    // The frame colour and pen position stay set after the call; dessineCourbe continues from the
    // lineTo end.
    context->setFrameColor(couleur);
    context->moveTo(CPoint(x0, y0));
    context->lineTo(CPoint(x1, y1));
}

void CAffichageCourbe::dessineFond(CDrawContext* context) {
    const int z = zoomEffectif();
    CBitmap* fond = z == 1 ? getBackground() : fonds_[rangZoom(z)];
    if (!fond) return;
    if (z == 1) {
        // Zoom 1 draws the view's current background, which may have been switched by a request.
        elements::dessineBitmap(fond, context, size, CPoint(0, 0), getTransparency());
        return;
    }
    // The taller background, scrolled: drawn whole off screen, its visible part copied.
    COffscreenContext image(fond->getWidth(), fond->getHeight(), kTransparentCColor);
    elements::dessineBitmap(fond, &image, CRect(0, 0, fond->getWidth(), fond->getHeight()), CPoint(0, 0),
                            getTransparency());
    // The scroll is rounded to the nearest pixel: 45.4 copies from row 45.
    image.copyFrom(context, size, CPoint(0, static_cast<CCoord>(defilement_ + 0.5f)));
}

void CAffichageCourbe::draw(CDrawContext* context) {
    // The exchange takes the request and clears it in one step. A request for an unset background
    // is dropped.
    const int demande = fondDemande_.exchange(-1, std::memory_order_acquire);
    if (demande >= 0 && fonds_[demande]) setBackground(fonds_[demande]);
    // With no used steps, even the background is skipped and the dirty flag stays set.
    if (pasUtilises_ == 0) return;
    calculOffset();
    dessineFond(context);
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);

    using namespace courbe;
    const float lp = largeurPas_;
    const CCoord haut = origineY_, bas = origineY_ + hauteurPlot_;
    // Step lines are rounded: with steps of 10.875, step 3 is at 32.625 + 0.5, which is 33 pixels.
    const auto xPas = [&](int s) { return origineX_ + static_cast<CCoord>(static_cast<float>(s) * lp + 0.5f); };
    ligne(context, kCouleurNoirClair, xPas(0), haut, xPas(0), bas);
    // Every fourth line is darker; every sixteenth gets a second line to its right, and every
    // thirty-second a third to its left.
    for (int s = 1; s < pasUtilises_; ++s) {
        const CColor& c = s % 4 == 0 ? kCouleurNoirMoyen : kCouleurNoirClair;
        const CCoord x = xPas(s);
        ligne(context, c, x, haut, x, bas);
        if (s % 16 == 0) ligne(context, c, x + 1, haut, x + 1, bas);
        if (s % 32 == 0) ligne(context, c, x - 1, haut, x - 1, bas);
    }

    // The mark starts one pixel past the step's line and runs to the next line, on the display's
    // bottom two rows.
    const CCoord debut = origineX_ + static_cast<CCoord>(static_cast<float>(pasCourant_) * lp + 1.5f);
    const CCoord fin = origineX_ + static_cast<CCoord>(static_cast<float>(pasCourant_ + 1) * lp + 0.5f);
    for (int rang : {2, 1}) ligne(context, kCouleurLight, debut, top_ + H_ - rang, fin, top_ + H_ - rang);

    if (zoomEffectif() == 1) {
        struct Guide {
            float f;
            CColor c;
        };
        for (const Guide& g :
             {Guide{0.5f, kCouleurNoirMoyen}, Guide{0.25f, kCouleurNoirClair}, Guide{0.75f, kCouleurNoirClair}}) {
            // At zoom 1 the scroll is 0. A 50-high plot with inset 2 puts the middle guide 27
            // below the origin.
            const CCoord y =
                origineY_ + static_cast<CCoord>(static_cast<float>(hauteurPlot_) * g.f - defilement_ + 0.5f) + retrait_;
            ligne(context, g.c, origineX_, y, origineX_ + largeurPlot_, y);
        }
    }

    for (int k = 0; k < nbCourbes_; ++k)
        if (affichees_[static_cast<std::size_t>(k)]) dessineCourbe(context, k);
    setDirty(false);
}

void CAffichageCourbe::dessineCourbe(CDrawContext* context, int k) {
    // With pairs on, curves 2r and 2r + 1 share a colour and a legend row.
    const int c = pairesOff_ ? k : k / 2;
    const CColor& couleur = couleurs_[static_cast<std::size_t>(c)];
    const CColor& grise = couleursGrisees_[static_cast<std::size_t>(c)];
    const float lp = largeurPas_;
    // Truncated: steps of 10.875 and a length of 0.5 give 5 pixels.
    const int barre = static_cast<int>(lp * longueurs_[static_cast<std::size_t>(k)]);

    const CCoord lx = left_ + legendeX_, ly = top_ + legendeY_ + espaceLegende_ * c;
    for (int i = 0; i < 2; ++i) ligne(context, couleur, lx, ly + i, lx + longueurLegende_, ly + i);

    // A curve draws where its pair's trigger row has notes; a row that does not exist
    // (pairs off, more curves than rows) draws no bars.
    const int rang = k / 2;
    if (rang >= nbRangs_) return;
    const float* t = trigg(rang);
    const float* v = courbe(k);
    // Insets of 4 and 8 (zooms 2 and 4) draw bars four lines thick; zoom 1 draws two.
    const int lignes = retrait_ > 3 ? 4 : 2;
    for (int j = 0; j < pasUtilises_; ++j) {
        // Both starts (1) and ties (0.5) pass; written as a negation, so a NaN is skipped.
        if (!(t[j] > 0.4f)) continue;
        // A value of 1 is at the plot's top. A bar scrolled above the display's top gives a
        // negative y and is skipped.
        const int y = static_cast<int>(static_cast<float>(hauteurPlot_) * (1.f - v[j]) - defilement_ + 0.5f) + retrait_;
        if (y < 0) continue;
        const int debut = static_cast<int>(static_cast<float>(j) * lp + 0.5f);
        // A tie on the next step (the first after the last) runs the bar over the whole step.
        const float suivant = t[(j + 1) % pasUtilises_];
        const int longueur = suivant > 0.4f && suivant < 0.6f ? std::max(barre, static_cast<int>(lp)) : barre;
        for (int i = 0; i < lignes; ++i) {
            const CCoord ligneY = origineY_ + y - i;
            // The coloured bar runs first, then the greyed line carries on from the pen to the end
            // of the step.
            ligne(context, couleur, origineX_ + debut + 1, ligneY, origineX_ + debut + longueur, ligneY);
            context->setFrameColor(grise);
            context->lineTo(CPoint(origineX_ + debut + static_cast<int>(lp), ligneY));
        }
    }
}

CMouseEventResult CAffichageCourbe::onMouseDown(CPoint& where, const long& buttons) {
    // With no edited curve, the press is dropped whole; even the facade is not told of the
    // buttons.
    if (courbeEditee_ < 0) return kMouseEventHandled;
    // A press can come before any drawing, so the layout is computed here.
    calculOffset();
    etatEfface_ = buttons & gestes::kMasqueFin;
    etatCommande_ = buttons & gestes::kCommande;
    etatQuantise_ = buttons & kAlt;
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), static_cast<int>(getTag()));
    xPression_ = static_cast<int>(where.h);
    // Every press sets its step's value, even where the last drag ended.
    dernier_ = CPoint(-1, -1);
    // A step outside the curves (or no width to measure one by) is no step.
    const double pas = static_cast<double>(where.h - origineX_) / static_cast<double>(largeurPas_);
    // Truncation toward zero makes a pixel just left of the origin step 0. The upper bound is the
    // capacity, not the used steps. A NaN from a zero-width step fails both tests.
    pasPression_ = pas > -1.0 && pas < static_cast<double>(pas_) ? static_cast<int>(pas) : -1;
    rang_ = courbeEditee_ / 2;
    // Curve 5 is on row 2 and its partner is curve 4.
    partenaire_ = courbeEditee_ % 2 == 0 ? courbeEditee_ + 1 : courbeEditee_ - 1;
    if (pasPression_ >= 0 && rang_ < nbRangs_) {
        float& t = trigg(rang_)[pasPression_];
        // The partner curve's value, when that curve exists.
        const auto partenaire = [&](float valeur) {
            if (partenaire_ < nbCourbes_) courbe(partenaire_)[pasPression_] = valeur;
        };
        // A plain press turns a silent step into a note start. Command makes the step a tie. The
        // erase bit, without command, silences it. Either way, a note created from silence sets
        // its partner to 0.5.
        if (!etatEfface_ && !etatCommande_) {
            if (t == 0.f) {
                t = 1.f;
                partenaire(0.5f);
            }
        } else if (etatCommande_) {
            if (t == 0.f) partenaire(0.5f);
            t = 0.5f;
        } else if (t != 0.f) {
            t = 0.f;
        }
    }
    invalid();
    // dernier_ was reset, so this call writes the value under the press point.
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CAffichageCourbe::onMouseMoved(CPoint& where, const long& buttons) {
    // Moves with no button down, or with no curve edited, do nothing.
    if (!gestes::boutonEnfonce(buttons) || courbeEditee_ < 0) return kMouseEventHandled;
    if (where != dernier_) {
        yPointeur_ = static_cast<int>(where.v);
        if (pasPression_ >= 0 && hauteurPlot_ > 0) {
            // This inverts draw's y. With a plot of 50, inset 2, no scroll and a press 27 below
            // the origin: 1 - 25/50 = 0.5.
            float v = elements::borne01(1.f - (static_cast<float>(where.v - origineY_ - retrait_) + defilement_) /
                                                  static_cast<float>(hauteurPlot_));
            // Alt truncates to 96ths: 0.5052 * 96 = 48.5, which becomes 48/96 = 0.5.
            if (etatQuantise_) v = static_cast<float>(static_cast<int>(v * kQuantum)) / kQuantum;
            courbe(courbeEditee_)[pasPression_] = v;
            valeur_ = v;
            setValue(v);
            notifyValueChanged();
            setDirty(true);
        }
        dernier_ = where;
    }
    // Re-read after the write, so a change of Alt takes effect from the next move.
    etatQuantise_ = buttons & kAlt;
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CAffichageCourbe::onMouseUp(CPoint&, const long&) {
    // On release, the facade is told that no button is pressed.
    if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    if (isDirty()) invalid();
    return endEditOnRelease();
}
