/*
 * Drives a two-part knob whose ring and disc values live in two atomics, read by draw and written
 * by drags, the wheel, still clicks and the effect's pushes. onMouseDown picks the target part,
 * retags the control to it and opens an edit. onMouseMoved turns pointer travel from the press
 * point into a value for that part and sends it through envoie, which writes the atomic, the
 * control value and the effect's parameter. onMouseUp either keeps the dragged value or, for a
 * still click on the ring, sets it from the press angle. valeurDe maps every tag but the disc's to
 * the ring.
 */
#include "classesGraphiques36/elements/BoutonRotatifDouble.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

namespace {
// At least one frame, so that the clamp's upper bound frames-1 in frameAnneau and frameDisque is
// never negative.
int auMoinsUn(int n) { return n < 1 ? 1 : n; }
constexpr double kPi = std::numbers::pi;
}  // namespace

CBoutonRotatifDouble::CBoutonRotatifDouble(const CRect& size, CControlListener* listener, int ringTag, int discTag,
                                           int ringFrames, int discFrames, int ringFrameHeight, int discFrameHeight,
                                           CBitmap* ringStrip, CBitmap* discStrip, int centreX, int centreY,
                                           int discRadius, int halfHeight, int halfWidth, int spare, int invert,
                                           const CPoint&, CInterfaceEffetVst* facade, CViewContainer* container,
                                           float fineFactor, const CRect& zone)
    : CControl(size, listener, ringTag, ringStrip),
      facade_(facade),
      conteneur_(container),
      facteurFin_(fineFactor > 0.f ? fineFactor : 1.f),
      tagAnneau_(ringTag),
      tagDisque_(discTag),
      framesAnneau_(auMoinsUn(ringFrames)),
      framesDisque_(auMoinsUn(discFrames)),
      hauteurAnneau_(ringFrameHeight),
      hauteurDisque_(discFrameHeight),
      largeurAnneau_(ringStrip ? static_cast<int>(ringStrip->getWidth()) : 0),
      largeurDisque_(discStrip ? static_cast<int>(discStrip->getWidth()) : 0),
      centreX_(static_cast<int>(size.left) + (centreX < 0 ? largeurAnneau_ / 2 : centreX)),
      centreY_(static_cast<int>(size.top) + (centreY < 0 ? ringFrameHeight / 2 : centreY)),
      rayonDisque_(discRadius),
      rayonAnneau_(std::min(largeurAnneau_, ringFrameHeight) / 2),
      reserve_(spare),
      inverse_(invert),
      bandeDisque_(discStrip),
      cible_(ringTag) {
    // The hit boxes are centred on the middle of zone, not on centreX_ and centreY_; GetIndexVST
    // tests them in zone coordinates.
    const CCoord mx = (zone.left + zone.right) / 2;
    const CCoord my = (zone.top + zone.bottom) / 2;
    zoneClic_ = CRect(mx - halfWidth, my - halfHeight, mx + halfWidth, my + halfHeight);
    zoneDisque_ = CRect(mx - discRadius, my - discRadius, mx + discRadius, my + discRadius);
    if (facade_) {
        // Values outside 0..1 are held at the nearer end, so that no frame is drawn that the
        // strips do not have.
        anneau_.store(elements::borne01(facade_->getParameter(ringTag)), std::memory_order_relaxed);
        disque_.store(elements::borne01(facade_->getParameter(discTag)), std::memory_order_relaxed);
        pasMolette_ = facade_->RetourneIncrementMolette();
        modeDouble_ = facade_->RetourneModeDualKnob();
    }
    // The control's own value starts as the ring's, matching the ring tag the control is built
    // with.
    setValue(valeurAnneau());
    setDirty(false);
}

CBoutonRotatifDouble::CBoutonRotatifDouble(const CBoutonRotatifDouble& other)
    : CControl(other),
      CReceptionMiseAJourComposant(other),
      facade_(other.facade_),
      conteneur_(other.conteneur_),
      facteurFin_(other.facteurFin_),
      pasMolette_(other.pasMolette_),
      modeDouble_(other.modeDouble_),
      tagAnneau_(other.tagAnneau_),
      tagDisque_(other.tagDisque_),
      framesAnneau_(other.framesAnneau_),
      framesDisque_(other.framesDisque_),
      hauteurAnneau_(other.hauteurAnneau_),
      hauteurDisque_(other.hauteurDisque_),
      largeurAnneau_(other.largeurAnneau_),
      largeurDisque_(other.largeurDisque_),
      centreX_(other.centreX_),
      centreY_(other.centreY_),
      rayonDisque_(other.rayonDisque_),
      rayonAnneau_(other.rayonAnneau_),
      reserve_(other.reserve_),
      inverse_(other.inverse_),
      bandeDisque_(other.bandeDisque_),
      anneau_(other.valeurAnneau()),
      disque_(other.valeurDisque()),
      affiche_(0),
      zoneClic_(other.zoneClic_),
      zoneDisque_(other.zoneDisque_),
      cible_(other.tagAnneau_) {}

int CBoutonRotatifDouble::frameDisque() const {
    // The disc maps 0..1 onto frames 0..N-1 by truncation, so only 1.0 reaches the last one.
    // Example: with 64 frames, 0.5 gives 31 (0.5 × 63 = 31.5).
    return std::clamp(static_cast<int>(valeurDisque() * static_cast<float>(framesDisque_ - 1)), 0, framesDisque_ - 1);
}

int CBoutonRotatifDouble::frameAnneau() const {
    // The ring's frames split 0..1 into equal bands.
    return std::clamp(static_cast<int>(valeurAnneau() * static_cast<float>(framesAnneau_)), 0, framesAnneau_ - 1);
}

void CBoutonRotatifDouble::draw(CDrawContext* context) {
    // The disc is drawn first, centred on the knob centre; the ring strip is then drawn over it
    // across the whole view.
    if (bandeDisque_) {
        const CRect disque(centreX_ - largeurDisque_ / 2, centreY_ - hauteurDisque_ / 2,
                           centreX_ - largeurDisque_ / 2 + largeurDisque_, centreY_ - hauteurDisque_ / 2 + hauteurDisque_);
        bandeDisque_->draw(context, disque, CPoint(0, static_cast<CCoord>(frameDisque()) * hauteurDisque_));
    }
    if (pBackground) pBackground->draw(context, size, CPoint(0, static_cast<CCoord>(frameAnneau()) * hauteurAnneau_));
    setDirty(false);
}

int CBoutonRotatifDouble::distance(const CPoint& where) const {
    const double dx = static_cast<double>(where.h - centreX_);
    const double dy = static_cast<double>(centreY_ - where.v);
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

double CBoutonRotatifDouble::angle(const CPoint& where) const {
    const double dx = static_cast<double>(where.h - centreX_);
    const double dy = static_cast<double>(centreY_ - where.v);  // up is positive
    // Example: a point down-left (dx -1, dy -1) gives atan(1) = π/4, or 0.125 of a turn. Up-right
    // (1, 1) gives 3π/2 − π/4 = 5π/4, or 0.625.
    if (dx < 0) {
        if (dy < 0) return std::atan(dx / dy);
        if (dy == 0) return kPi / 2;
        return kPi / 2 + std::atan(-dy / dx);
    }
    if (dx == 0) return dy < 0 ? 0.0 : kPi;
    if (dy < 0) return 3 * kPi / 2 + std::atan(-dy / dx);
    if (dy == 0) return 3 * kPi / 2;
    return 3 * kPi / 2 - std::atan(dy / dx);
}

void CBoutonRotatifDouble::envoie(int index, float value) {
    // The atomic, the control value and the effect's parameter are written together, so draw, the
    // listener and the host all see the same value.
    valeurDe(index).store(value, std::memory_order_relaxed);
    setValue(value);
    if (facade_) facade_->setParameterAutomated(index, value);
}

CMouseEventResult CBoutonRotatifDouble::onMouseDown(CPoint& where, const long& buttons) {
    // Presses outside the ring radius are left to other views.
    if (distance(where) > rayonAnneau_) return kMouseEventNotHandled;
    bouge_ = false;
    if (facade_) modeDouble_ = facade_->RetourneModeDualKnob();
    const auto g = gestes::Drapeaux::depuis(buttons);
    fin_ = g.fin;
    gauche_ = g.gauche;
    commande_ = g.commande;
    anglePression_ = angle(where);
    if (distance(where) < rayonDisque_) {
        cible_ = tagDisque_;
        plageBase_ = 200.f;
    } else {
        cible_ = tagAnneau_;
        const bool aGauche = where.h < centreX_;
        const bool monte = modeDouble_ ? true : !aGauche;  // without the option the left half goes down
        // A negative range makes the value fall as delta rises. Example: without the concentric
        // option and with invert 0, a press on the left half gives -150, so dragging up lowers the
        // ring.
        plageBase_ = (monte != (inverse_ != 0)) ? 150.f : -150.f;
    }
    // The edit names the part pressed; a press on the other part during an edit ends the
    // edit of the first.
    if (isEditing() && getTag() != cible_) finishEdit();
    setTag(cible_);
    if (!isEditing()) beginEdit();
    enPression_ = true;
    float valeur = valeurDe(cible_).load(std::memory_order_relaxed);
    setValue(valeur);
    valeurDepart_ = valeur;
    plage_ = plageBase_;
    // Command-left sets the target to its clamped default and makes that the drag's start.
    if (commande_ && gauche_ && facade_) {
        valeur = elements::borne01(facade_->GetValeurDefaut(cible_));
        valeurDepart_ = valeur;
        envoie(cible_, valeur);
    }
    if (commande_ && fin_ && facade_) facade_->SetValeurDefaut(cible_, valeurDe(cible_).load());
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), cible_);
    motPrecedent_ = buttons;
    // A fine press counts as moved, so its release does not jump to the clicked angle.
    if (fin_) {
        bouge_ = true;
        plage_ = facteurFin_ * plageBase_;
    }
    // Every press drags from its own point (the middle button too).
    premier_ = where;
    dernier_ = CPoint(-1, -1);
    valeurParPixel_ = 1.f / plage_;
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatifDouble::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons == 0 || !enPression_) return kMouseEventHandled;
    const auto g = gestes::Drapeaux::depuis(buttons);
    fin_ = g.fin;
    gauche_ = g.gauche;
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), cible_);
    if (where != dernier_) {
        dernier_ = where;
        const float delta = static_cast<float>((premier_.v - where.v) + (where.h - premier_.h));
        // Moves of one pixel or less still count as a still click.
        if (std::fabs(delta) > 1.f) bouge_ = true;
        if (buttons != motPrecedent_) {
            // Fine stays once taken, until the release.
            if (fin_) plage_ = facteurFin_ * plageBase_;
            const float nouveau = 1.f / plage_;
            valeurDepart_ += (valeurParPixel_ - nouveau) * delta;
            valeurParPixel_ = nouveau;
            motPrecedent_ = buttons;
        }
        envoie(cible_, elements::borne01(valeurDepart_ + valeurParPixel_ * delta));
        notifyValueChanged();
        invalid();
    }
    // With Command and the fine gesture, the default follows every move, not just the press.
    if (commande_ && fin_ && facade_) facade_->SetValeurDefaut(cible_, valeurDe(cible_).load());
    return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatifDouble::onMouseUp(CPoint&, const long&) {
    if (!enPression_) return kMouseEventHandled;
    enPression_ = false;
    // A still click on the ring sets it from the press angle. Example: three o'clock is 3π/2 / 2π
    // = 0.75, or 0.25 when inverted.
    if (!bouge_ && !commande_ && cible_ == tagAnneau_) {
        const float v = static_cast<float>(anglePression_ / (2 * kPi));
        envoie(tagAnneau_, elements::borne01(inverse_ ? 1.f - v : v));
    }
    if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    invalid();
    return endEditOnRelease();
}

bool CBoutonRotatifDouble::onWheel(const CPoint& where, const float& distanceMolette, const long& buttons) {
    if (!getMouseEnabled()) return false;
    if (facade_) pasMolette_ = facade_->RetourneIncrementMolette();
    const bool disque = distance(where) < rayonDisque_;
    const int cible = disque ? tagDisque_ : tagAnneau_;
    // Shift makes the step finer on the disc only; the ring divides by 1.
    const float diviseur = disque ? facteurFin_ : 1.f;
    if (buttons != 0 && facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), cible);
    float pas = distanceMolette * pasMolette_;
    if (buttons & gestes::kMajuscule) pas /= diviseur;
    const float valeur = elements::borne01(valeurDe(cible).load(std::memory_order_relaxed) + pas);
    // The wheel's edit names the part it changes (outside a press, which keeps its own).
    if (!isEditing()) setTag(cible);
    beginEdit();
    valeurDe(cible).store(valeur, std::memory_order_relaxed);
    if (facade_) facade_->setParameterAutomated(cible, valeur);
    endEdit();
    invalid();
    return true;
}

bool CBoutonRotatifDouble::isTypeOf(const char* type) const {
    return std::strcmp(type, "CBoutonRotatifDouble") == 0 || CControl::isTypeOf(type);
}

void CBoutonRotatifDouble::MiseAJourComposant(int tag, float value) {
    // A tag other than the disc's updates the ring. An unchanged value returns before setDirty, so
    // a repeated push causes no redraw.
    std::atomic<float>& cible = valeurDe(tag);
    const float v = elements::borne01(value);
    if (cible.load(std::memory_order_relaxed) == v) return;
    cible.store(v, std::memory_order_relaxed);
    setDirty(true);
}

void CBoutonRotatifDouble::AddRemoveComposant(int, int show) {
    elements::afficheDansConteneur(*this, conteneur_, affiche_, show);
}

int CBoutonRotatifDouble::GetIndexVST(int x, int y) {
    const CPoint p(x, y);
    // The disc box is tested first, so where the two boxes overlap the disc wins.
    if (p.isInside(zoneDisque_)) return tagDisque_;
    if (p.isInside(zoneClic_)) return tagAnneau_;
    return -1;
}

bool CBoutonRotatifDouble::removed(CView* parent) {
    // Clears the press and announces the release, since no onMouseUp will follow once the view is
    // gone.
    if (enPression_) {
        enPression_ = false;
        if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    }
    return CControl::removed(parent);
}
