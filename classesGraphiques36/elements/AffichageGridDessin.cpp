// The picture of the mask grid: the two layers, the colours and the play trace.
//
// The static layer holds the background, the time grid and the locators; it is drawn again
// only when the redraw flag is set. Every drawing copies it onto the working layer, stamps
// the trace over it and copies the result onto the screen; a refresh (no rebuild) also
// draws the play marker.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classesGraphiques36/elements/AffichageGrid.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

namespace {

// The fifteen colours of a set, by role.
struct JeuCouleurs {
    CColor locatorVertIn;         // IN edge ramp
    CColor locatorVertOut;        // OUT edge ramp
    CColor locatorVertInSelect;   // IN ramp, IN handle hovered
    CColor locatorVertOutSelect;  // OUT ramp, OUT handle hovered
    CColor locatorHorz1;          // level-1 bar
    CColor locatorHorz1Select;    // level-1 bar hovered
    CColor locatorHorz2;          // level-2 bar
    CColor locatorHorz2Select;    // level-2 bar hovered
    CColor mesure;                // bar lines
    CColor beat;                  // beat lines and guide lines
    CColor interBeat;             // subdivision lines
    CColor fond;                  // body
    CColor fondActif;             // body under the play position
    CColor fondSelect;            // body selected or hovered
    CColor fondActifSelect;       // body selected or hovered, under the play position
};

constexpr JeuCouleurs kColors_Delay{
    {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 132, 35, 255},    {219, 88, 157, 255},  {204, 0, 0, 255},
    {204, 125, 0, 255},   {255, 255, 255, 255}, {15, 69, 145, 255},   {215, 39, 67, 255},   {255, 255, 255, 125},
    {0, 132, 52, 255},    {167, 241, 255, 150}, {167, 241, 255, 200}, {167, 211, 255, 150}, {167, 211, 255, 200},
};
constexpr JeuCouleurs kColors_Stravo{
    {139, 0, 0, 255},   {178, 34, 34, 255},   {220, 20, 60, 255},   {233, 150, 122, 255}, {204, 0, 0, 255},
    {204, 125, 0, 255}, {255, 255, 255, 255}, {255, 125, 255, 255}, {215, 39, 67, 255},   {125, 125, 125, 125},
    {150, 8, 9, 255},   {105, 105, 105, 150}, {200, 200, 200, 150}, {180, 180, 180, 150}, {240, 240, 240, 150},
};
constexpr JeuCouleurs kColors_Stravo_Or{
    {255, 0, 0, 255},   {220, 20, 60, 255},   {255, 99, 71, 255},   {255, 20, 60, 255},   {204, 0, 0, 255},
    {204, 125, 0, 255}, {255, 255, 255, 255}, {255, 125, 255, 255}, {229, 169, 127, 255}, {125, 125, 125, 125},
    {150, 8, 9, 255},   {254, 181, 127, 75},  {255, 225, 191, 150}, {255, 225, 191, 90},  {255, 255, 191, 150},
};

// The set that setColorVelmar chooses, or none.
const JeuCouleurs* jeu(int set) {
    switch (set) {
        case 0:
            return &kColors_Delay;
        case 1:
            return &kColors_Stravo;
        case 2:
            return &kColors_Stravo_Or;
        default:
            return nullptr;
    }
}

CColor avecAlpha(CColor c, int alpha) {
    c.alpha = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

void ligne(CDrawContext& c, CCoord x0, CCoord y0, CCoord x1, CCoord y1, const CColor& couleur) {
    c.setFrameColor(couleur);
    c.moveTo(CPoint(x0, y0));
    c.lineTo(CPoint(x1, y1));
}

// The trace never holds more points than its buffers, which hold one a pixel of the width.
int longueurUtile(int longueur, int largeur) { return std::clamp(longueur, 0, std::max(largeur, 0)); }

// Whether a position of the grid, in beats, lies on a whole multiple of `unite` beats.
bool multiple(double temps, double unite) {
    if (unite <= 0.0) return false;
    const double q = temps / unite;
    return std::fabs(q - std::round(q)) < 1e-9;
}

}  // namespace

void CAffichageGrid::initCouleurs(int colourSet) { setColorVelmar(colourSet == 0 ? 0 : 1); }

void CAffichageGrid::longueurTraceParMesures(int bars) {
    static constexpr int kLongueurs[4] = {240, 200, 160, 80};
    if (bars >= 1 && bars <= 4) longueurTrace_ = kLongueurs[bars - 1];
    longueurTrace_ = longueurUtile(longueurTrace_, W_);
}

void CAffichageGrid::setOnlyRefresh(int mode, int trace) {
    modeAffichage_ = mode;
    traceActive_ = trace;
}

void CAffichageGrid::setImagePoint(CBitmap* bitmap, int index) {
    if (index < 0 || index >= kNombreImagesPoint) return;
    imagesPoint_[index] = bitmap;
    tampon_ = bitmap;
    hauteurTampon_ = bitmap ? static_cast<int>(bitmap->getHeight()) : 0;
    largeurTampon_ = bitmap ? static_cast<int>(bitmap->getWidth()) : 0;
}

void CAffichageGrid::setColorVelmar(int set) {
    const JeuCouleurs* j = jeu(set);
    if (!j) return;
    couleurLocatorVertIn_ = j->locatorVertIn;
    couleurLocatorVertOut_ = j->locatorVertOut;
    couleurLocatorVertInSelect_ = j->locatorVertInSelect;
    couleurLocatorVertOutSelect_ = j->locatorVertOutSelect;
    couleurLocatorHorz1_ = j->locatorHorz1;
    couleurLocatorHorz1Select_ = j->locatorHorz1Select;
    couleurLocatorHorz2_ = j->locatorHorz2;
    couleurLocatorHorz2Select_ = j->locatorHorz2Select;
    couleurMesure_ = j->mesure;
    couleurBeat_ = j->beat;
    couleurInterBeat_ = j->interBeat;
    couleurFond_ = j->fond;
    couleurFondActif_ = j->fondActif;
    couleurFondSelect_ = j->fondSelect;
    couleurFondActifSelect_ = j->fondActifSelect;
}

void CAffichageGrid::MajPositionCourante(float position, float value) {
    if (W_ <= 0) return;
    // A level that is not a number traces as silence; a position that is not one stops.
    value = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
    int* p = historiquePositions_;
    float* q = historiqueValeurs_;
    if (!(position >= 0.f)) {
        if (traceEffacee_) return;
        traceEffacee_ = 1;
        redessine_ = 1;
        std::fill(valeursTrace_.begin(), valeursTrace_.end(), 0.f);
        p[0] = p[1] = p[2] = 0;
        setDirty(true);
        return;
    }
    position = std::min(position, 1.f);
    traceEffacee_ = 0;
    const int px = static_cast<int>(static_cast<float>(W_) * position + 0.5f);
    if (px == p[0]) return;

    p[2] = p[1];
    p[1] = p[0];
    p[0] = px;
    q[2] = q[1];
    q[1] = q[0];
    q[0] = value;
    const int d = std::abs(p[0] - p[1]);

    // Index 0 is the newest point, each further index one pixel older. The older points
    // move back by d (those that would leave the buffer are dropped), then the d new ones
    // are laid on the quadratic B-spline through the last three values.
    const int n = longueurUtile(longueurTrace_, W_);
    float* v = valeursTrace_.data();
    for (int i = std::min(n, W_ - 1 - d); i >= 1; --i) v[i + d] = v[i];
    v[0] = q[0];
    const int nouveaux = std::min(d, W_ - 1);
    for (int j = 1; j <= nouveaux; ++j) {
        const float f = static_cast<float>(j) / static_cast<float>(d);
        v[j] = q[0] * (1.f - f) * (1.f - f) / 2.f + q[1] * (-f * f + f + 0.5f) + q[2] * f * f / 2.f;
    }

    // The older a point, the fainter: faster for longer masks, whose trace is shorter.
    static constexpr float kFacteurs[4] = {0.992f, 0.99f, 0.97f, 0.95f};
    const float facteur = kFacteurs[std::clamp(mesures_, 1, 4) - 1];
    float fondu = 1.f;
    for (int j = 0; j < n; ++j) {
        fondusTrace_[j] = fondu;
        fondu *= facteur;
    }

    int joue = -1;
    for (int i = 0; i < nombre_; ++i)
        if (actif_[i] && rectIn_[i].left < px && px < rectOut_[i].right) joue = i;
    if (joue != locatorJoue_) {
        locatorJoue_ = joue;
        redessine_ = 1;
    }
    if (traceActive_ && p[0] < p[1]) redessine_ = 1;
    setDirty(true);
}

void CAffichageGrid::AfficheScope(CDrawContext* layer) {
    const int n = longueurUtile(longueurTrace_, W_);
    if (!layer || !tampon_ || n <= 0) return;
    const int amplitude = static_cast<int>(H_ * 0.33);
    const int milieu = static_cast<int>(H_ * 0.5);
    int& p0 = historiquePositions_[0];
    if (p0 < 0 || p0 >= W_) p0 = 0;
    if (TraiteZoomInH(p0 - n + 1) >= W_ || TraiteZoomInH(p0) <= 0) return;

    const auto y = [&](int j) { return static_cast<int>(milieu - amplitude * valeursTrace_[j] + 0.5f); };
    DrawMoveTo(TraiteZoomInH(p0), y(0));
    // The points played before the grid's start, in the mask's previous turn, go on from
    // its right edge as a stroke of their own.
    bool tourPrecedent = false;
    for (int j = 0; j < n; ++j) {
        int modele = p0 - j;
        if (modele < 0) {
            modele += W_;
            if (!tourPrecedent) {
                tourPrecedent = true;
                DrawMoveTo(TraiteZoomInH(modele), y(j));
            }
        }
        const int x = TraiteZoomInH(modele);
        if (x < W_) DrawLineTo(x, y(j), fondusTrace_[j], layer);
    }
}

void CAffichageGrid::DrawMoveTo(int x, int y) {
    plumeX_ = x;
    plumeY_ = y - hauteurTampon_ / 2;
}

void CAffichageGrid::DrawLineTo(int x, int y, float alpha, CDrawContext* layer) {
    if (x < 0) return;
    const int yt = y - hauteurTampon_ / 2;
    const int dx = x - plumeX_;
    const int dy = yt - plumeY_;
    const int octet = std::clamp(static_cast<int>(alpha * 255.f), 0, 255);
    const auto tamponne = [&](int sx, int sy) {
        if (!tampon_ || !layer || octet == 0) return;
        tampon_->drawAlphaBlend(layer, CRect(sx, sy, sx + largeurTampon_, sy + hauteurTampon_), CPoint(0, 0),
                                static_cast<unsigned char>(octet));
    };
    // From the pen (left out) to the new point (included).
    const int sensX = dx < 0 ? -1 : 1;
    const int sensY = dy < 0 ? -1 : 1;
    if (std::abs(dx) < 2 && std::abs(dy) < 2) {
        tamponne(x, yt);
    } else if (std::abs(dy) < 2) {
        for (int c = plumeX_ + sensX; c != x + sensX; c += sensX) tamponne(c, yt);
    } else if (std::abs(dx) < 2) {
        for (int r = plumeY_ + sensY; r != yt + sensY; r += sensY) tamponne(x, r);
    } else {
        // One stamp a column, on the line through both points (rounded toward zero).
        for (int c = plumeX_ + sensX; c != x + sensX; c += sensX) tamponne(c, (plumeY_ * dx + (c - plumeX_) * dy) / dx);
    }
    plumeX_ = x;
    plumeY_ = yt;
}

void CAffichageGrid::dessineCoucheStatique() {
    COffscreenContext* couche = coucheStatique_;
    CDrawContext& c = *couche;
    const CRect tout(0, 0, W_, H_);
    // The layer is cleared first, so that nothing of the last picture shows through a
    // transparent background.
    c.setFillColor(kBlackCColor);
    c.fillRect(tout);
    if (fond_) {
        if (getTransparency())
            fond_->drawTransparent(&c, tout);
        else
            fond_->draw(&c, tout);
    }

    // The time grid, in beats (quarter notes): bar lines, then the beats that are not on a
    // bar line, then the subdivisions that are on neither. The bar may hold a fraction of a
    // beat (7/8 is 3.5 beats): the lines stand where the mask plays.
    const double temps = std::max(tempsParMesure_, 0.0);
    const int mesures = std::max(mesures_, 1);
    const int subdivisions = std::max(subdivisions_, 1);
    const double total = temps * mesures;
    const auto verticale = [&](double t, const CColor& couleur) {
        const int x = TraiteZoomInH(pixelDuTemps(t));
        ligne(c, x, 0, x, H_, couleur);
    };
    if (total > 0.0) {
        for (int m = 0; m < mesures; ++m) verticale(m * temps, couleurMesure_);
        for (int k = 0; k < total; ++k)
            if (!multiple(k, temps)) verticale(k, couleurBeat_);
        if (subdivisions > 1)
            for (int k = 0; static_cast<double>(k) / subdivisions < total; ++k) {
                const double t = static_cast<double>(k) / subdivisions;
                if (k % subdivisions != 0 && !multiple(t, temps)) verticale(t, couleurInterBeat_);
            }
    }

    // Guide lines, twelve each side of the middle, not zoomed; the centre line in white.
    const double g = (H_ - 5) / 24.0;
    const int h2 = H_ / 2;
    for (int i = 1; i <= 12; ++i) {
        const int bas = static_cast<int>(h2 + 1 + i * g + 0.5);
        const int haut = static_cast<int>(h2 - i * g + 0.5);
        ligne(c, 0, bas, W_, bas, couleurBeat_);
        ligne(c, 0, haut, W_, haut, couleurBeat_);
    }
    ligne(c, 0, h2 + 1, W_, h2 + 1, kWhiteCColor);

    for (int i = 0; i < nombre_; ++i)
        if (actif_[i]) dessineLocator(c, i);
}

void CAffichageGrid::dessineLocator(CDrawContext& c, int i) {
    const bool selectionne = selectionne_[i] != 0;
    const bool marque = selectionne || locatorSurvole_ == i;
    const bool joue = locatorJoue_ == i;
    // The body.
    const int gauche = TraiteZoomInH(static_cast<int>(rectCorps_[i].left));
    const int droite = TraiteZoomInH(static_cast<int>(rectCorps_[i].right));
    if (gauche != droite) {
        const CColor& fond =
            marque ? (joue ? couleurFondActifSelect_ : couleurFondSelect_) : (joue ? couleurFondActif_ : couleurFond_);
        c.setFillColor(fond);
        c.setFrameColor(fond);
        c.drawRect(CRect(gauche, 0, droite, H_), kDrawFilledAndStroked);
    }
    // The handles' inner edges.
    const int xi = TraiteZoomInH(static_cast<int>(rectIn_[i].right));
    const int xo = TraiteZoomInH(static_cast<int>(rectOut_[i].left));

    // The edge ramps, fading away from the body over the handles.
    // Both take the alpha of the IN colour.
    const CColor& a = marque && partieSurvolee_ == kPartieIn ? couleurLocatorVertInSelect_ : couleurLocatorVertIn_;
    const CColor& b = marque && partieSurvolee_ == kPartieOut ? couleurLocatorVertOutSelect_ : couleurLocatorVertOut_;
    const int n = static_cast<int>(6.f * zoom_);
    const float parPas = 1.f / static_cast<float>(n + 2);
    for (int k = 0; k < n; ++k) {
        const int alpha = static_cast<int>(static_cast<float>(n - k) * a.alpha * parPas);
        ligne(c, xi - k, 0, xi - k, H_, avecAlpha(a, alpha));
        ligne(c, xo + k, 0, xo + k, H_, avecAlpha(b, alpha));
    }

    // The selection outline.
    if (selectionne) {
        c.setLineStyle(kLineOnOffDash);
        c.setLineWidth(3);
        c.setFrameColor(kBlackCColor);
        c.moveTo(CPoint(xi, H_ - 1));
        c.lineTo(CPoint(xi, 1));
        c.lineTo(CPoint(xo, 1));
        c.lineTo(CPoint(xo, H_ - 1));
        c.lineTo(CPoint(xi, H_ - 1));
        c.setLineWidth(1);
        c.setLineStyle(kLineSolid);
    }

    // The level bars: five rows, 60 %, 40 % and 20 % of the colour's alpha from the centre out.
    if (modeAffichage_ == 0 || modeAffichage_ == 2) {
        const auto barre = [&](const CRect& r, const CColor& couleur) {
            const int x0 = TraiteZoomInH(static_cast<int>(r.left));
            const int x1 = TraiteZoomInH(static_cast<int>(r.right));
            const int centre = static_cast<int>(r.top) + demiEpaisseurNiveau_;
            for (int k = 0; k < 3; ++k) {
                const CColor rangee =
                    avecAlpha(couleur, static_cast<int>(static_cast<float>(3 - k) * couleur.alpha * 0.2f));
                ligne(c, x0, centre + k, x1, centre + k, rangee);
                if (k > 0) ligne(c, x0, centre - k, x1, centre - k, rangee);
            }
        };
        barre(rectNiveau1_[i],
              marque && partieSurvolee_ == kPartieNiveau1 ? couleurLocatorHorz1Select_ : couleurLocatorHorz1_);
        if (deuxNiveaux_)
            barre(rectNiveau2_[i],
                  marque && partieSurvolee_ == kPartieNiveau2 ? couleurLocatorHorz2Select_ : couleurLocatorHorz2_);
    }
    c.setFrameColor(kWhiteCColor);
}

void CAffichageGrid::draw(CDrawContext* context) {
    appliqueMiseAJour();
    COffscreenContext* statique = coucheStatique_;
    COffscreenContext* travail = coucheTravail_;
    if (!context || !statique || !travail || W_ <= 0 || H_ <= 0) {
        setDirty(false);
        return;
    }
    const bool reconstruit = redessine_ != 0;
    if (reconstruit) dessineCoucheStatique();
    statique->copyFrom(travail, CRect(0, 0, W_, H_), CPoint(0, 0));
    if (traceActive_) AfficheScope(travail);
    travail->copyFrom(context, getViewSize(), CPoint(0, 0));
    if (reconstruit) {
        redessine_ = 0;
    } else if (modeAffichage_ == 1 || modeAffichage_ == 2) {
        // The play marker, on refreshes only.
        const CCoord x = getViewSize().left + TraiteZoomInH(historiquePositions_[0]);
        const CCoord y = getViewSize().top + H_;
        ligne(*context, x - 2, y - 2, x + 2, y - 2, kRedCColor);
        ligne(*context, x - 2, y - 1, x + 2, y - 1, kRedCColor);
        context->setFrameColor(kWhiteCColor);
    }
    setDirty(false);
}
