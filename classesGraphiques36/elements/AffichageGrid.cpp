// The mask grid's layout from the parameters, its update, zoom and time grid, and its
// mouse editing. The picture is in AffichageGridDessin.cpp.
#include "classesGraphiques36/elements/AffichageGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "effet/Locators.h"
#include "effet/TempsHote.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

namespace {

// A size from the background, at least one pixel so that nothing divides by it.
int dimension(CBitmap* background, CCoord fallback, bool width) {
    const CCoord d = background ? (width ? background->getWidth() : background->getHeight()) : fallback;
    return std::max(1, static_cast<int>(d));
}

// What float rounding may leave of a position on a line, in lines: a position stored as a
// float is within this of the line it was written on, however fine the grid.
constexpr double kCheveuLignes = 1e-3;

// int(v + 0.5) held to 0..limit; what is not a number counts as 0.
int arrondiBorne(double v, int limit) {
    const double d = v + 0.5;
    if (!(d > 0.0)) return 0;
    if (d >= limit) return limit;
    return static_cast<int>(d);
}

}  // namespace

CAffichageGrid::CAffichageGrid(const CRect& size, CControlListener* listener, long tag, CInterfaceEffetVst* facade,
                               CBitmap* background, int capacity, int colourSet, VarianteComposants variante)
    : CControl(size, listener, tag, background),
      facade_(facade),
      variante_(variante),
      W_(dimension(background, size.width(), true)),
      H_(dimension(background, size.height(), false)),
      left_(static_cast<int>(size.left)),
      top_(static_cast<int>(size.top)),
      fond_(background),
      plageNiveau_(H_ - 6),
      capacite_(std::max(0, capacity)),
      rectIn_(static_cast<std::size_t>(capacite_)),
      rectOut_(static_cast<std::size_t>(capacite_)),
      rectCorps_(static_cast<std::size_t>(capacite_)),
      rectNiveau1_(static_cast<std::size_t>(capacite_)),
      rectNiveau2_(static_cast<std::size_t>(capacite_)),
      indexIn_(static_cast<std::size_t>(capacite_), -1),
      indexOut_(static_cast<std::size_t>(capacite_), -1),
      indexOn_(static_cast<std::size_t>(capacite_), -1),
      indexNiveau1_(static_cast<std::size_t>(capacite_), -1),
      indexNiveau2_(static_cast<std::size_t>(capacite_), -1),
      actif_(static_cast<std::size_t>(capacite_), 0),
      indexSelect_(static_cast<std::size_t>(capacite_), -1),
      selectionne_(static_cast<std::size_t>(capacite_), 0),
      niveauxProches_(static_cast<std::size_t>(capacite_), 0),
      rectTaille_(size),
      pas_(0.f),
      coucheTravail_(W_, H_),
      coucheStatique_(W_, H_),
      valeursTrace_(static_cast<std::size_t>(W_), 0.f),
      fondusTrace_(static_cast<std::size_t>(W_), 0.f) {
    calculePas();
    initCouleurs(colourSet);
}

CAffichageGrid::Couche::Couche(int width, int height) : contexte_(new COffscreenContext(width, height, kBlackCColor)) {}

CAffichageGrid::Couche::Couche(const Couche& other)
    : Couche(static_cast<int>(other.contexte_->getWidth()), static_cast<int>(other.contexte_->getHeight())) {}

CAffichageGrid::Couche::~Couche() { contexte_->forget(); }

CAffichageGrid::~CAffichageGrid() { nombre_ = 0; }

bool CAffichageGrid::isTypeOf(const char* type) const {
    return std::strcmp(type, "CAffichageGrid") == 0 || CControl::isTypeOf(type);
}

CView* CAffichageGrid::newCopy() const {
    auto* copie = new CAffichageGrid(*this);
    // Its layers are new: drawn whole at its first drawing. It is in no press.
    copie->redessine_ = 1;
    copie->locatorCourant_ = -1;
    std::fill(std::begin(copie->drags_), std::end(copie->drags_), 0);
    copie->occupe_ = 0;
    copie->gardeCorps_ = 0;
    return copie;
}

int CAffichageGrid::GetIndexVST(int x, int y) {
    const bool dedans =
        x >= rectTaille_.left && x <= rectTaille_.right && y >= rectTaille_.top && y <= rectTaille_.bottom;
    return dedans ? static_cast<int>(getTag()) : -1;
}

// ---------------------------------------------------------------------------------
// Binding, time grid and zoom.

void CAffichageGrid::AddElement(int in, int out, int on, int select, int level1, int level2) {
    if (nombre_ >= capacite_) return;
    const int i = nombre_++;
    indexIn_[i] = in;
    indexOut_[i] = out;
    indexOn_[i] = on;
    indexSelect_[i] = select;
    indexNiveau1_[i] = level1;
    indexNiveau2_[i] = level2;
    deuxNiveaux_ = level2 != -1;
    actif_[i] = 0;
    selectionne_[i] = 0;
    placeLocator(i, W_ / 2 - 50, W_ / 2 + 50, H_ / 2, H_ / 2);
}

double CAffichageGrid::pasDuMasque() const { return qeffet::PasGrille(mesures_, subdivisions_, tempsParMesure_); }

void CAffichageGrid::calculePas() { pas_ = static_cast<float>(W_ * pasDuMasque()); }

double CAffichageGrid::lignesDuMasque() const { return 1.0 / pasDuMasque(); }

int CAffichageGrid::derniereLigne() const {
    return std::max(1, static_cast<int>(std::ceil(lignesDuMasque() - kCheveuLignes)));
}

float CAffichageGrid::positionLigne(int n) const { return static_cast<float>(std::min(1.0, n * pasDuMasque())); }

int CAffichageGrid::pixelDuTemps(double temps) const {
    const double total = std::max(tempsParMesure_, 0.0) * std::max(mesures_, 1);
    return total > 0.0 ? static_cast<int>(temps * W_ / total + 0.5) : 0;
}

int CAffichageGrid::pixelDeLigne(int n) const {
    return std::min(W_, pixelDuTemps(static_cast<double>(n) / std::max(subdivisions_, 1)));
}

int CAffichageGrid::vueDuPixel(int modelX) const {
    return static_cast<int>(std::floor(static_cast<double>(decalageZoom_) + static_cast<double>(modelX) * zoom_ + 0.5));
}

int CAffichageGrid::ligneAuOuAvant(int v) const {
    const int derniere = derniereLigne();
    if (!(pas_ > 0.f)) return 0;
    // A first guess from the model position; the pixels the lines are drawn on decide.
    const double x = (static_cast<double>(v) - decalageZoom_) / zoom_;
    int n = std::clamp(static_cast<int>(std::floor((x + 0.5) / static_cast<double>(pas_))), 0, derniere);
    while (n > 0 && vueDeLigne(n) > v) --n;
    while (n < derniere && vueDeLigne(n + 1) <= v) ++n;
    return n;
}

int CAffichageGrid::ligneProche(int v) const {
    const int n = ligneAuOuAvant(v);
    // Half-way between two lines' pixels counts for the later one.
    return n < derniereLigne() && vueDeLigne(n + 1) - v <= v - vueDeLigne(n) ? n + 1 : n;
}

void CAffichageGrid::SetMesure(int bars, int subdivisions, double beatsPerBar, int snap) {
    mesures_ = std::max(1, bars);
    subdivisions_ = std::max(1, subdivisions);
    // The effect's own reading of the host's bar: nonsense is 4/4, the rest held to its limits.
    tempsParMesure_ = (std::isfinite(beatsPerBar) && beatsPerBar > 0.0)
                          ? std::clamp(beatsPerBar, qeffet::kMesureMin, qeffet::kMesureMax)
                          : qeffet::kMesureQuatreQuatre;
    snap_ = snap;
    calculePas();
    longueurTraceParMesures(bars);
    redessine_ = 1;
    setDirty(true);
}

void CAffichageGrid::setZoom(float zoom, float offset) {
    zoom_ = zoom >= 1.f ? zoom : 1.f;  // what is not a number is 1 too
    decalageZoom_ = -(static_cast<float>(W_) * zoom_ - static_cast<float>(W_)) * elements::borne01(offset);
    redessine_ = 1;
    setDirty(true);
}

int CAffichageGrid::TraiteZoomInH(int modelX) const {
    return arrondiBorne(static_cast<double>(decalageZoom_) + static_cast<double>(modelX) * zoom_, W_);
}

int CAffichageGrid::TraiteZoomOutH(int viewX) const {
    return arrondiBorne((static_cast<double>(viewX) - decalageZoom_) / zoom_, W_);
}

void CAffichageGrid::ActifElement(int onIndex, int state) {
    for (int i = 0; i < nombre_; ++i)
        if (indexOn_[i] == onIndex) actif_[i] = state;
    redessine_ = 1;
    setDirty(true);
}

void CAffichageGrid::ReDrawAll() {
    redessine_ = 1;
    locatorJoue_ = -1;
    // The editors call it when the pointer has left the grid: its hover marking goes.
    if (locatorCourant_ < 0) {
        locatorSurvole_ = -1;
        partieSurvolee_ = kPartieCorps;
        indiqueCurseur_ = kCurseurAucun;
    }
    setDirty(true);
    invalid();
}

// ---------------------------------------------------------------------------------
// Layout and update.

void CAffichageGrid::placeLocator(int i, int xIn, int xOut, int y1, int y2) {
    const int h = H_;
    rectIn_[i] = CRect(xIn, 0, xIn + largeurPoignee_, h);
    rectOut_[i] = CRect(xOut - largeurPoignee_, 0, xOut, h);
    const CCoord droiteIn = rectIn_[i].right;
    const CCoord gaucheOut = rectOut_[i].left;
    rectCorps_[i] = CRect(droiteIn, 0, gaucheOut, h);
    const int e = demiEpaisseurNiveau_;
    const bool proches = variante_ == VarianteComposants::Bibliotheque && deuxNiveaux_ && std::abs(y2 - y1) < 3;
    niveauxProches_[i] = proches ? 1 : 0;
    if (proches) {
        // Side by side, so that both stay within reach.
        const CCoord milieu = (droiteIn + gaucheOut) / 2;
        rectNiveau1_[i] = CRect(droiteIn, y1 - e, milieu, y1 + e);
        rectNiveau2_[i] = CRect(milieu, y2 - e, gaucheOut, y2 + e);
    } else {
        rectNiveau1_[i] = CRect(droiteIn, y1 - e, gaucheOut, y1 + e);
        rectNiveau2_[i] = CRect(droiteIn, y2 - e, gaucheOut, y2 + e);
    }
}

float CAffichageGrid::lit(int index) const {
    return (facade_ && index >= 0) ? elements::borne01(facade_->getParameter(index)) : 0.f;
}

void CAffichageGrid::ecrit(int index, float value, bool automated) {
    if (!facade_ || index < 0) return;
    if (automated)
        facade_->setParameterAutomated(index, value);
    else
        facade_->setParameter(index, value);
}

void CAffichageGrid::litParametres() {
    const int plage = plageNiveau();
    const auto centre = [&](float v) { return static_cast<int>(static_cast<float>(plage) * v + 0.5f) + 3; };
    for (int i = 0; i < nombre_; ++i) {
        if (!(lit(indexOn_[i]) > 0.5f)) {
            actif_[i] = 0;
            continue;
        }
        actif_[i] = 1;
        selectionne_[i] = lit(indexSelect_[i]) > 0.5f ? 1 : 0;
        const int xIn = static_cast<int>(static_cast<float>(W_) * lit(indexIn_[i]) + 0.5f);
        const int xOut = static_cast<int>(static_cast<float>(W_) * lit(indexOut_[i]) + 0.5f);
        const int y1 = centre(lit(indexNiveau1_[i]));
        const int y2 = (deuxNiveaux_ && indexNiveau2_[i] >= 0) ? centre(lit(indexNiveau2_[i])) : y1;
        placeLocator(i, xIn, xOut, y1, y2);
    }
}

void CAffichageGrid::MiseAJourComposant(int, float) {
    miseAJourDemandee_.levee.store(true, std::memory_order_release);
    setDirty(true);
}

void CAffichageGrid::appliqueMiseAJour() {
    // A press that creates a locator writes its values one by one: the layout is read once
    // they are all written.
    if (occupe_) return;
    const bool demandee = miseAJourDemandee_.levee.exchange(false, std::memory_order_acq_rel);
    if (!demandee && misAJour_) return;
    misAJour_ = 1;
    litParametres();
    redessine_ = 1;
    setDirty(true);
    invalid();
}

// ---------------------------------------------------------------------------------
// Editing.

CPoint CAffichageGrid::pointModele(const CPoint& where) const {
    return CPoint(TraiteZoomOutH(static_cast<int>(where.h - size.left)), where.v - size.top);
}

int CAffichageGrid::vueDuPointeur(const CPoint& where) const {
    return std::clamp(static_cast<int>(where.h - size.left), 0, W_);
}

void CAffichageGrid::eteintLocator(int i) {
    actif_[i] = 0;
    ecrit(indexOn_[i], 0.f, true);
}

void CAffichageGrid::prendLocator(int i) {
    // A later hit replaces an earlier one: the drags of another locator end.
    if (locatorCourant_ >= 0 && locatorCourant_ != i) std::fill(std::begin(drags_), std::end(drags_), 0);
    locatorCourant_ = i;
}

bool CAffichageGrid::surPoignee(int i, bool in) const {
    // A handle is closed on its outer edge and open on the body's side; open at the top.
    const CRect& r = in ? rectIn_[i] : rectOut_[i];
    const CCoord x = pointSouris_.h;
    const CCoord y = pointSouris_.v;
    const bool dansX = in ? (r.left <= x && x < r.right) : (r.left < x && x <= r.right);
    return dansX && r.top < y && y <= r.bottom;
}

int CAffichageGrid::TestMouseOverLocatorLevel(int i, CPoint&) {
    if (!valide(i) || !actif_[i]) return 0;
    const CCoord x = pointSouris_.h;
    const CCoord y = pointSouris_.v;
    int touche = 0;
    const auto survole = [&](int curseur, int partie) {
        indiqueCurseur_ = curseur;
        locatorSurvole_ = i;
        partieSurvolee_ = partie;
        touche = 1;
    };
    if (surPoignee(i, true)) survole(kCurseurHorizontal, kPartieIn);
    if (surPoignee(i, false)) survole(kCurseurHorizontal, kPartieOut);
    const auto surBarre = [&](const CRect& r) { return r.left <= x && x <= r.right && r.top < y && y <= r.bottom; };
    if (surBarre(rectNiveau1_[i])) survole(kCurseurVertical, kPartieNiveau1);
    if (deuxNiveaux_ && surBarre(rectNiveau2_[i])) survole(kCurseurVertical, kPartieNiveau2);
    return touche;
}

int CAffichageGrid::TestMouseOverLocatorINT(int i, CPoint&) {
    if (!valide(i) || !actif_[i]) return 0;
    const CCoord x = pointSouris_.h;
    const CCoord y = pointSouris_.v;
    if (rectIn_[i].right <= x && x <= rectOut_[i].left && 0 < y && y <= H_) {
        indiqueCurseur_ = kCurseurMain;
        locatorSurvole_ = i;
        return 1;
    }
    return 0;
}

int CAffichageGrid::pressePoignee(int i, bool in) {
    if (!valide(i) || !actif_[i] || !surPoignee(i, in)) return 0;
    if (modeEffacement_) {
        eteintLocator(i);
        return 1;
    }
    const int bord = static_cast<int>(in ? rectIn_[i].left : rectOut_[i].right);
    decalageSaisie_ = static_cast<int>(pointSouris_.h) - bord;
    decalageVue_ = vueSouris_ - vueDuPixel(bord);
    prendLocator(i);
    drags_[in ? kDragIn : kDragOut] = 1;
    return 1;
}

int CAffichageGrid::TestMouseLocatorIN(int i, CPoint&) { return pressePoignee(i, true); }

int CAffichageGrid::TestMouseLocatorOUT(int i, CPoint&) { return pressePoignee(i, false); }

int CAffichageGrid::TestMouseLocatorINT(int i, CPoint&) {
    if (!valide(i) || !actif_[i]) return 0;
    const CCoord x = pointSouris_.h;
    const CCoord y = pointSouris_.v;
    const CCoord gaucheIn = rectIn_[i].left;
    const CCoord droiteOut = rectOut_[i].right;
    if (!(gaucheIn <= x && x <= droiteOut && 0 < y && y <= H_)) return 0;
    const CRect& b1 = rectNiveau1_[i];
    const CRect& b2 = rectNiveau2_[i];
    const auto dansBarre = [&](const CRect& r) { return r.top < y && y <= r.bottom; };
    const auto saisitNiveau = [&](int drag, const CRect& r) {
        decalageSaisie_ = static_cast<int>(y - (r.top + demiEpaisseurNiveau_));
        prendLocator(i);
        drags_[drag] = 1;
    };
    if (variante_ == VarianteComposants::Dovrena) {
        // One bar at most: the first, else the second.
        if (dansBarre(b1))
            saisitNiveau(kDragNiveau1, b1);
        else if (deuxNiveaux_ && dansBarre(b2))
            saisitNiveau(kDragNiveau2, b2);
    } else if (!deuxNiveaux_) {
        if (dansBarre(b1)) saisitNiveau(kDragNiveau1, b1);
    } else if (!niveauxProches_[i]) {
        if (dansBarre(b1)) saisitNiveau(kDragNiveau1, b1);
        if (dansBarre(b2)) saisitNiveau(kDragNiveau2, b2);
    } else if (dansBarre(b1)) {
        if (x > b1.right || x <= b1.left)
            saisitNiveau(kDragNiveau2, b2);
        else
            saisitNiveau(kDragNiveau1, b1);
    }
    if (locatorCourant_ != i) {
        if (modeEffacement_) {
            eteintLocator(i);
            return 1;
        }
        decalageSaisie_ = static_cast<int>(x - gaucheIn);
        etendue_ = static_cast<int>(droiteOut - gaucheIn);
        const int vueIn = vueDuPixel(static_cast<int>(gaucheIn));
        decalageVue_ = vueSouris_ - vueIn;
        cellules_ = std::max(1, ligneProche(vueDuPixel(static_cast<int>(droiteOut))) - ligneProche(vueIn));
        prendLocator(i);
        drags_[kDragCorps] = 1;
    }
    return 1;
}

void CAffichageGrid::creeLocator() {
    int slot = -1;
    for (int i = 0; i < nombre_ && slot < 0; ++i)
        if (!actif_[i]) slot = i;
    if (slot < 0) return;
    occupe_ = 1;
    actif_[slot] = 1;
    locatorCourant_ = slot;
    drags_[kDragOut] = 1;
    int gaucheIn = static_cast<int>(pointSouris_.h);
    int droiteOut = std::min(static_cast<int>(pas_ + static_cast<float>(gaucheIn)), W_);
    // Snapping, it starts on the line drawn at or before the click, in the view's pixels (the
    // last line before the mask's end at the latest), and gives the effect that line's own
    // position, not the whole pixel the line is drawn on: that pixel can lie before the line,
    // and the effect snaps a locator that is not on yet down, onto the line before.
    const int ligne = std::min(ligneAuOuAvant(vueSouris_), derniereLigne() - 1);
    if (snap_) {
        gaucheIn = pixelDeLigne(ligne);
        droiteOut = pixelDeLigne(ligne + 1);
    }
    placeLocator(slot, gaucheIn, droiteOut, H_ / 2, H_ / 2);
    // Its end is held where the press is: the drag's first step leaves it there.
    decalageSaisie_ = static_cast<int>(pointSouris_.h) - droiteOut;
    decalageVue_ = vueSouris_ - vueDuPixel(droiteOut);
    const float t = static_cast<float>(rectNiveau1_[slot].top) / static_cast<float>(plageNiveau());
    const float w = static_cast<float>(W_);
    const float debut = snap_ ? positionLigne(ligne) : static_cast<float>(gaucheIn) / w;
    const float fin = snap_ ? positionLigne(ligne + 1) : static_cast<float>(droiteOut) / w;
    ecrit(indexIn_[slot], elements::borne01(debut), true);
    ecrit(indexOut_[slot], elements::borne01(fin), true);
    ecrit(indexNiveau1_[slot], elements::borne01(1.f - t), true);
    if (deuxNiveaux_) ecrit(indexNiveau2_[slot], elements::borne01(t), true);
    ecrit(indexOn_[slot], 1.f, false);
    occupe_ = 0;
    ecrit(indexSelect_[slot], 1.f, false);
    ecrit(indexSelect_[slot], 0.f, false);
}

CMouseEventResult CAffichageGrid::onMouseDown(CPoint& where, const long& buttons) {
    appliqueMiseAJour();
    const int tag = static_cast<int>(getTag());
    dernierPoint_ = CPoint(-1, -1);
    pointSouris_ = pointModele(where);
    vueSouris_ = vueDuPointeur(where);
    modeEffacement_ = buttons & kModeEffacement;
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), tag);
    locatorCourant_ = -1;
    // A press that came without the release of the one before starts from no drag.
    std::fill(std::begin(drags_), std::end(drags_), 0);
    int touche = 0;
    if (buttons != 0) {
        CPoint p = pointSouris_;
        const int h = locatorSurvole_;
        if (valide(h)) {
            touche |= TestMouseLocatorIN(h, p);
            touche |= TestMouseLocatorOUT(h, p);
            touche |= TestMouseLocatorINT(h, p);
            if (touche && (buttons & kBoutonCommande)) {
                if (lit(indexSelect_[h]) > 0.5f) {
                    for (int i = 0; i < nombre_; ++i) ecrit(indexSelect_[i], 0.f, false);
                } else {
                    ecrit(indexSelect_[h], 1.f, false);
                }
            }
        }
        using Test = int (CAffichageGrid::*)(int, CPoint&);
        for (Test test : {&CAffichageGrid::TestMouseLocatorIN, &CAffichageGrid::TestMouseLocatorOUT,
                          &CAffichageGrid::TestMouseLocatorINT}) {
            if (locatorCourant_ >= 0 || touche) break;
            for (int i = 0; i < nombre_; ++i) touche |= (this->*test)(i, p);
        }
    }
    // Empty space makes a new locator; a press that switched one off makes none.
    if (locatorCourant_ < 0 && !touche) creeLocator();
    invalid();
    if (!isEditing()) beginEdit();
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

void CAffichageGrid::survol(const CPoint& where) {
    indiqueCurseur_ = kCurseurAucun;
    const int avant = locatorSurvole_;
    locatorSurvole_ = -1;
    partieSurvolee_ = kPartieCorps;
    pointSouris_ = pointModele(where);
    vueSouris_ = vueDuPointeur(where);
    CPoint p = pointSouris_;
    if (valide(avant)) {
        // The handles and bars before the body, here as for every other locator.
        TestMouseOverLocatorLevel(avant, p);
        if (indiqueCurseur_ == kCurseurAucun) TestMouseOverLocatorINT(avant, p);
    }
    if (locatorSurvole_ < 0) {
        for (int i = 0; i < nombre_; ++i) TestMouseOverLocatorLevel(i, p);
        if (indiqueCurseur_ == kCurseurAucun)
            for (int i = 0; i < nombre_; ++i) TestMouseOverLocatorINT(i, p);
    }
    if (locatorSurvole_ >= 0 || avant >= 0) {
        redessine_ = 1;
        setDirty(true);
    }
}

CMouseEventResult CAffichageGrid::onMouseMoved(CPoint& where, const long& buttons) {
    appliqueMiseAJour();
    if (locatorCourant_ < 0) survol(where);
    traiteMouse(where, buttons);
    appliqueMiseAJour();
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

void CAffichageGrid::traiteMouse(CPoint& where, const long&) {
    if (gardeCorps_) return;
    pointSouris_ = pointModele(where);
    vueSouris_ = vueDuPointeur(where);
    const int i = locatorCourant_;
    // The point a step goes by is the view's: zoomed, a move within one model pixel still
    // moves the pointer over the lines.
    const CPoint point(vueSouris_, pointSouris_.v);
    if (!valide(i) || point == dernierPoint_) return;
    const float w = static_cast<float>(W_);
    const int mx = static_cast<int>(pointSouris_.h);
    const int my = static_cast<int>(pointSouris_.v);
    // Snapping, an edge goes to the line whose drawn pixel it is dropped on (the nearest, by
    // the view pixels the lines are drawn on and the pointer is at) and the effect is given
    // that line's own position; the locator keeps at least one step, from the other end's
    // stored position.
    const int xv = vueSouris_ - decalageVue_;
    const auto enLignes = [&](int index) { return static_cast<double>(lit(index)) / pasDuMasque(); };
    if (drags_[kDragIn]) {
        const int x = mx - decalageSaisie_;
        float debut = static_cast<float>(x) / w;
        if (snap_) {
            const int avantFin = static_cast<int>(std::floor(enLignes(indexOut_[i]) - 1.0 + kCheveuLignes));
            debut = positionLigne(std::max(0, std::min(ligneProche(xv), avantFin)));
        } else if (const int gaucheOut = static_cast<int>(rectOut_[i].left); gaucheOut - x < kLongueurMinimale) {
            debut = static_cast<float>(gaucheOut - kLongueurMinimale) / w;
        }
        ecrit(indexIn_[i], elements::borne01(debut), true);
    }
    if (drags_[kDragOut]) {
        const int x = mx - decalageSaisie_;
        float fin = static_cast<float>(x) / w;
        if (snap_) {
            const int apresDebut = static_cast<int>(std::ceil(enLignes(indexIn_[i]) + 1.0 - kCheveuLignes));
            fin = positionLigne(std::min(std::max(ligneProche(xv), apresDebut), derniereLigne()));
        } else if (const int droiteIn = static_cast<int>(rectIn_[i].right); x - droiteIn < kLongueurMinimale) {
            fin = static_cast<float>(droiteIn + kLongueurMinimale) / w;
        }
        ecrit(indexOut_[i], elements::borne01(fin), true);
    }
    const float plage = static_cast<float>(plageNiveau());
    const float niveau = elements::borne01((static_cast<float>(my - decalageSaisie_) - 3.f) / plage);
    if (drags_[kDragNiveau1]) ecrit(indexNiveau1_[i], niveau, true);
    if (drags_[kDragNiveau2]) ecrit(indexNiveau2_[i], niveau, true);
    if (drags_[kDragCorps]) {
        gardeCorps_ = 1;
        const int x = mx - decalageSaisie_;
        float debut, fin;
        if (snap_) {
            // Its cells kept, both ends on lines, the mask's end counting as one. The effect
            // keeps a locator a step long at least: a single cell never goes into the bar's
            // shorter last one.
            const int derniere = derniereLigne();
            int n = std::clamp(ligneProche(xv), 0, std::max(0, derniere - cellules_));
            while (n > 0 && std::min(lignesDuMasque(), static_cast<double>(n + cellules_)) - n < 1.0 - kCheveuLignes)
                --n;
            debut = positionLigne(n);
            fin = positionLigne(std::min(n + cellules_, derniere));
        } else {
            int gauche = std::max(x, 0);
            int droite = gauche + etendue_;
            if (droite > W_) {
                droite = W_;
                gauche = W_ - etendue_;
            }
            debut = static_cast<float>(gauche) / w;
            fin = static_cast<float>(droite) / w;
        }
        // The effect keeps a locator's start a step before its end: moved later, its end goes
        // first, so that neither write is held back by where the other end was.
        debut = elements::borne01(debut);
        fin = elements::borne01(fin);
        const bool versLaFin = debut > lit(indexIn_[i]);
        if (versLaFin) ecrit(indexOut_[i], fin, true);
        ecrit(indexIn_[i], debut, true);
        if (!versLaFin) ecrit(indexOut_[i], fin, true);
        gardeCorps_ = 0;
    }
    redessine_ = 1;
    setDirty(true);
    dernierPoint_ = point;
}

CMouseEventResult CAffichageGrid::onMouseUp(CPoint&, const long&) {
    if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    std::fill(std::begin(drags_), std::end(drags_), 0);
    locatorCourant_ = -1;
    appliqueMiseAJour();
    if (isDirty()) invalid();
    return endEditOnRelease();
}

bool CAffichageGrid::removed(CView* parent) {
    // Taken out of its window during a press: the press ends here, with its edit.
    if (locatorCourant_ >= 0 || isEditing()) {
        if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
        std::fill(std::begin(drags_), std::end(drags_), 0);
        locatorCourant_ = -1;
    }
    return CControl::removed(parent);
}
