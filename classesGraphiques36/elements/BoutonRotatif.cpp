/*
 * Handles the rotary knob's input and skin. A press within rayon_ of the centre starts a drag, and
 * onMouseMoved turns pointer travel from the press point into a value, rebasing the start whenever
 * the button word changes; onMouseUp and removed close what the press opened. MiseAJourComposant
 * and ChangementTypeComposant only store and mark dirty, and draw swaps the strip on the UI
 * thread. The facade may be null: the knob still drags, but it reports no buttons or defaults and
 * its wheel step stays 0.
 */
#include "classesGraphiques36/elements/BoutonRotatif.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

// centreX_ and centreY_ become absolute by adding the view's top-left, so onMouseDown compares
// them with the pointer directly. rayon_ takes the smaller half side, so the round hit area fits
// inside the box.
CBoutonRotatif::CBoutonRotatif(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight,
                               CBitmap* strip0, CBitmap* strip1, const CPoint& offset, CInterfaceEffetVst* facade,
                               CViewContainer* container, int halfHeight, int halfWidth, int centreX, int centreY,
                               float fineFactor, const CRect& zone)
    : CAnimKnob(size, listener, tag, frames, frameHeight, strip0, offset),
      facade_(facade),
      conteneur_(container),
      // A factor that is not a positive number would divide the range by zero.
      facteurFin_(fineFactor > 0.f ? fineFactor : 1.f),
      bandes_{strip0, strip1},
      centreX_(static_cast<int>(size.left) + centreX),
      centreY_(static_cast<int>(size.top) + centreY),
      zoneClic_(centreX_ - halfWidth, centreY_ - halfHeight, centreX_ + halfWidth, centreY_ + halfHeight),
      zoneIndex_(zone.left + centreX - halfWidth, zone.top + centreY - halfHeight, zone.left + centreX + halfWidth,
                 zone.top + centreY + halfHeight),
      rayon_(std::min(halfWidth, halfHeight)) {
    // The stored parameter is clamped to 0..1 before it becomes the value. A skin type other than
    // 0 or 1, or one with no strip, leaves strip0 as the background.
    if (facade_) {
        setValue(elements::borne01(facade_->getParameter(tag)));
        pasMolette_ = facade_->RetourneIncrementMolette();
        const int type = facade_->GetTypeComposantGraphique(tag);
        if ((type == 0 || type == 1) && bandes_[type]) setBackground(bandes_[type]);
    }
    setDirty(false);
}

CBoutonRotatif::CBoutonRotatif(const CBoutonRotatif& other)
    : CAnimKnob(other),
      CReceptionMiseAJourComposant(other),
      facade_(other.facade_),
      conteneur_(other.conteneur_),
      facteurFin_(other.facteurFin_),
      pasMolette_(other.pasMolette_),
      bandes_{other.bandes_[0], other.bandes_[1]},
      centreX_(other.centreX_),
      centreY_(other.centreY_),
      zoneClic_(other.zoneClic_),
      zoneIndex_(other.zoneIndex_),
      rayon_(other.rayon_),
      affiche_(0) {}

void CBoutonRotatif::draw(CDrawContext* context) {
    // The acquire load pairs with the release store in ChangementTypeComposant. typeAffiche_ keeps
    // the same strip from being set again at every drawing.
    const int type = typeDemande_.load(std::memory_order_acquire);
    if (type >= 0 && type != typeAffiche_) {
        typeAffiche_ = type;
        setBackground(bandes_[type]);
    }
    CAnimKnob::draw(context);
}

CMouseEventResult CBoutonRotatif::onMouseDown(CPoint& where, const long& buttons) {
    // dy is flipped so that up is positive. The root is truncated, so a point 10.9 pixels away
    // counts as 10 and is inside a radius of 10.
    const long dx = where.h - centreX_;
    const long dy = centreY_ - where.v;
    const int distance = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (distance > rayon_) return kMouseEventNotHandled;
    enDrag_ = true;
    const auto g = gestes::Drapeaux::depuis(buttons);
    fin_ = g.fin;
    gauche_ = g.gauche;
    commande_ = g.commande;
    const int index = static_cast<int>(getTag());
    // The edit begins before any value is reported, so that the host records the default
    // gesture as an edit.
    // (A second button pressed during a drag goes on with the edit under way.)
    if (!isEditing()) beginEdit();
    // Command-left loads the stored default, clamped, and reports it at once, inside the edit just
    // opened.
    if (commande_ && gauche_ && facade_) {
        setValue(elements::borne01(facade_->GetValeurDefaut(index)));
        notifyValueChanged();
    }
    // This stores the value now held, which after a Command-left press that is also fine is the
    // default just loaded.
    if (commande_ && fin_ && facade_) facade_->SetValeurDefaut(index, getValue());
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), index);
    valeurDepart_ = getValue();
    // With a 0..1 range and no fine gesture this gives 1/200 per pixel; with a fine factor of 4 it
    // gives 1/800.
    plage_ = plage(fin_);
    valeurParPixel_ = (getMax() - getMin()) / plage_;
    motPrecedent_ = buttons;
    premier_ = where;
    dernier_ = CPoint(-1, -1);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatif::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons == 0 || !enDrag_) return kMouseEventHandled;
    fin_ = gestes::fin(buttons);
    const int index = static_cast<int>(getTag());
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), index);
    if (where != dernier_) {
        dernier_ = where;
        // delta counts pixels up plus pixels right from the press point, so 10 up and 10 right
        // give 20, and 10 up with 10 left give 0.
        const float delta = static_cast<float>((premier_.v - where.v) + (where.h - premier_.h));
        if (buttons != motPrecedent_) {
            // The rate changes: the start moves so that the value goes on from where it is.
            plage_ = plage(fin_);
            const float nouveau = (getMax() - getMin()) / plage_;
            // Example: start 0.2, rate 0.005 and delta 100 give 0.7. Pressing Shift with factor 10
            // gives a rate of 0.0005, so the start becomes 0.2 + 0.0045 × 100 = 0.65, and 0.65 +
            // 0.0005 × 100 is still 0.7.
            valeurDepart_ += (valeurParPixel_ - nouveau) * delta;
            valeurParPixel_ = nouveau;
            motPrecedent_ = buttons;
        }
        setValue(std::clamp(valeurDepart_ + valeurParPixel_ * delta, getMin(), getMax()));
        notifyValueChanged();
        invalid();
    } else if (buttons != motPrecedent_) {
        notifyValueChanged();
    }
    return kMouseEventHandled;
}

CMouseEventResult CBoutonRotatif::onMouseUp(CPoint&, const long&) {
    // A release without a press of ours (its press was not handled) ends nothing.
    if (!enDrag_) return kMouseEventHandled;
    const int index = static_cast<int>(getTag());
    // The default is stored again at release, after the drag may have changed the value.
    if (commande_ && fin_ && facade_) facade_->SetValeurDefaut(index, getValue());
    if (facade_) facade_->IndiqueBoutons(0, index);
    enDrag_ = false;
    invalid();
    return endEditOnRelease();
}

bool CBoutonRotatif::onWheel(const CPoint&, const float& distance, const long& buttons) {
    if (!getMouseEnabled()) return false;
    const int index = static_cast<int>(getTag());
    if (buttons != 0 && facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), index);
    if (facade_) pasMolette_ = facade_->RetourneIncrementMolette();
    // Example: an increment of 0.1 with a fine factor of 10 steps 0.01 per wheel unit with Shift.
    const float pas = (buttons & gestes::kMajuscule) ? pasMolette_ / facteurFin_ : pasMolette_;
    const float avant = getValue();
    setValue(elements::borne01(avant + distance * pas));
    // The edit wraps only a change that actually moved the clamped value, so a step at either end
    // sends nothing.
    if (getValue() != avant && listener) {
        beginEdit();
        notifyValueChanged();
        endEdit();
    }
    invalid();
    return true;
}

bool CBoutonRotatif::isTypeOf(const char* type) const {
    return std::strcmp(type, "CBoutonRotatif") == 0 || CAnimKnob::isTypeOf(type);
}

void CBoutonRotatif::MiseAJourComposant(int, float value) {
    // The value is clamped and the knob marked for redrawing; no listener is told, so a pushed
    // value is not sent back.
    setValue(elements::borne01(value));
    setDirty(true);
}

void CBoutonRotatif::ChangementTypeComposant(int, long type) {
    // Only a type that has a strip is stored; the dirty flag makes the next drawing pick it up.
    if ((type == 0 || type == 1) && bandes_[type]) typeDemande_.store(static_cast<int>(type), std::memory_order_release);
    setDirty(true);
}

void CBoutonRotatif::AddRemoveComposant(int, int show) {
    elements::afficheDansConteneur(*this, conteneur_, affiche_, show);
}

int CBoutonRotatif::GetIndexVST(int x, int y) {
    // A hidden knob answers -1 everywhere; a shown one gives its tag only for points inside
    // zoneIndex_.
    return affiche_ && CPoint(x, y).isInside(zoneIndex_) ? static_cast<int>(getTag()) : -1;
}

bool CBoutonRotatif::removed(CView* parent) {
    // Clears the drag, announces the release and closes the edit still open, since no onMouseUp
    // will follow.
    if (enDrag_) {
        enDrag_ = false;
        if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
        if (isEditing()) endEdit();
    }
    return CAnimKnob::removed(parent);
}
