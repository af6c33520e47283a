/*
 * A slider running vertically or horizontally whose value, from 0 to 1, places the handle's centre
 * over course_ pixels, starting positionMin_ pixels in. A drag keeps the value it had at the press
 * and moves it by the mouse's offset from the press point, slowed by facteurFin_ for a fine drag;
 * a wheel step uses the facade's increment. Each change goes through rapporte inside a
 * beginEdit/endEdit pair. Skin requests wait in the atomic typeDemande_ until prendPeau applies
 * them before drawing, dragging or wheeling.
 */
#include "classesGraphiques36/elements/BoutonLineaire.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

CBoutonLineaire::CBoutonLineaire(const CRect& size, CControlListener* listener, int tag, int minPos, int maxPos,
                                 CBitmap* handle, CBitmap* track, const CPoint& offset, CInterfaceEffetVst* facade,
                                 CViewContainer* container, float fineFactor, const CRect& zone, int horizontal)
    : CVerticalSlider(size, listener, tag, minPos, maxPos, handle, track, offset, kBottom),
      facade_(facade),
      conteneur_(container),
      poignees_({handle, nullptr, nullptr, nullptr}),
      // A factor that is no positive number would make a fine drag divide by zero.
      facteurFin_(fineFactor > 0.f ? fineFactor : 1.f),
      decalageX_(static_cast<int>(offset.h)),
      positionMin_(minPos),
      course_(maxPos - minPos),
      horizontal_(horizontal != 0),
      zone_(zone) {
    // Without a facade the value and the wheel increment keep their initial values.
    if (!facade_) return;
    setValue(facade_->getParameter(tag));
    increment_ = facade_->RetourneIncrementMolette();
}

CBoutonLineaire::CBoutonLineaire(const CBoutonLineaire& other)
    : CVerticalSlider(other),
      CReceptionMiseAJourComposant(other),
      facade_(other.facade_),
      conteneur_(other.conteneur_),
      poignees_(other.poignees_),
      facteurFin_(other.facteurFin_),
      increment_(other.increment_),
      decalageX_(other.decalageX_),
      positionMin_(other.positionMin_),
      course_(other.course_),
      horizontal_(other.horizontal_),
      zone_(other.zone_),
      montre_(other.montre_) {}

// Vertically, value 1 puts the handle at the top. With course_ 100, positionMin_ 10, a 20-pixel
// handle and value 0.25, top is size.top + 75 + 10 - 10, so the centre lies 85 pixels down.
CRect CBoutonLineaire::rectangleBouton() const {
    const CCoord w = pHandle ? pHandle->getWidth() : 0;
    const CCoord h = pHandle ? pHandle->getHeight() : 0;
    const float v = getValue();
    if (horizontal_) {
        const CCoord left = size.left + decalageX_ + static_cast<CCoord>(v * static_cast<float>(course_)) +
                            positionMin_ - w / 2;
        return CRect(left, size.top, left + w, size.top + h);
    }
    const CCoord left = size.left + decalageX_;
    const CCoord top =
        size.top + static_cast<CCoord>((1.f - v) * static_cast<float>(course_)) + positionMin_ - h / 2;
    return CRect(left, top, left + w, top + h);
}

void CBoutonLineaire::prendPeau() {
    // Exchanging with -1 applies each request once; later calls see -1 and return.
    const long type = typeDemande_.exchange(-1, std::memory_order_acq_rel);
    if (type < 0) return;
    // A request stored as 3 changes no handle but still resets the course below.
    if (CBitmap* poignee = poignees_.peau(type); poignee && type <= 2) setHandle(poignee);
    // The handle now runs over the whole track, whatever margins the descriptor gave.
    const CCoord poignee = pHandle ? (horizontal_ ? pHandle->getWidth() : pHandle->getHeight()) : 0;
    const CCoord piste = horizontal_ ? size.width() : size.height();
    // With a 120-pixel track and a 20-pixel handle, positionMin_ is 10 and course_ 100, so the
    // centre runs from 10 to 110.
    positionMin_ = static_cast<int>(poignee / 2);
    course_ = static_cast<int>(piste - poignee / 2 - positionMin_);
    setDirty(true);
}

void CBoutonLineaire::rapporte(float value) {
    setValue(value);
    notifyValueChanged();
}

void CBoutonLineaire::draw(CDrawContext* context) {
    prendPeau();
    if (pBackground) pBackground->draw(context, size);
    if (pHandle) pHandle->draw(context, rectangleBouton());
    setDirty(false);
}

CMouseEventResult CBoutonLineaire::onMouseDown(CPoint& where, const long& buttons) {
    if (isEditing()) {
        // A second button during the drag: the drag goes on (the press keeps the release
        // that ends its edit).
        if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), GetTagVST());
        return kMouseEventHandled;
    }
    prendPeau();
    const auto g = gestes::Drapeaux::depuis(buttons);
    fin_ = g.fin;
    commande_ = g.commande;
    const int tag = GetTagVST();
    if (g.commande && g.gauche && facade_) {
        // The default, reported as an edit of its own: the press may not go on to a drag.
        beginEdit();
        rapporte(facade_->GetValeurDefaut(tag));
        endEdit();
        invalid();
    }
    // Command with the fine flag stores the current value as the new default; with the left button
    // as well, it stores the default just restored.
    if (g.commande && g.fin && facade_) facade_->SetValeurDefaut(tag, getValue());
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), tag);
    if (!where.isInside(rectangleBouton())) {
        // No release follows a press beside the handle: the effect hears of it now.
        if (facade_) facade_->IndiqueBoutons(0, tag);
        return kMouseEventNotHandled;
    }
    // prise_ is the press's distance from the slider's edge, so the drag moves from there instead
    // of jumping the handle to the mouse.
    prise_ = horizontal_ ? where.h - size.left : where.v - size.top;
    depart_ = getValue();
    invalid();
    beginEdit();
    return kMouseEventHandled;
}

CMouseEventResult CBoutonLineaire::onMouseMoved(CPoint& where, const long& buttons) {
    if (buttons == 0) return kMouseEventNotHandled;
    if (!isEditing()) return kMouseEventHandled;
    const bool fin = gestes::fin(buttons);
    const int tag = GetTagVST();
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), tag);
    if (course_ > 0) {
        // Vertically, moving up raises the value, since screen y grows downward.
        const CCoord m = horizontal_ ? where.h - size.left - prise_ : size.top + prise_ - where.v;
        const float course = static_cast<float>(course_) * (fin ? facteurFin_ : 1.f);
        // With course_ 100 and facteurFin_ 4, a fine drag of 40 pixels from 0.5 gives 0.6, and a
        // plain one gives 0.9.
        const float v = std::clamp(depart_ + static_cast<float>(m) / course, 0.f, 1.f);
        if (v != getValue()) {
            rapporte(v);
            invalid();
        }
    }
    // With command held at the press, a fine drag keeps the default following the value.
    if (commande_ && fin && facade_) facade_->SetValeurDefaut(tag, getValue());
    return kMouseEventHandled;
}

CMouseEventResult CBoutonLineaire::onMouseUp(CPoint&, const long&) {
    // Without an open edit the release is only consumed.
    if (!isEditing()) return kMouseEventHandled;
    if (facade_) facade_->IndiqueBoutons(0, GetTagVST());
    invalid();
    return endEditOnRelease();
}

bool CBoutonLineaire::onWheel(const CPoint&, const float& distance, const long& buttons) {
    if (!getMouseEnabled()) return false;
    prendPeau();
    if (buttons != 0 && facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), GetTagVST());
    if (facade_) increment_ = facade_->RetourneIncrementMolette();
    // Shift slows the wheel: an increment of 0.01 with facteurFin_ 4 steps by 0.0025.
    const float pas = (buttons & kShift) ? increment_ / facteurFin_ : increment_;
    const float v = std::clamp(getValue() + distance * pas, 0.f, 1.f);
    // At either end the step is consumed with nothing reported.
    if (v == getValue()) return true;
    // An edit of its own, unless a drag's edit is open.
    const bool edition = !isEditing();
    if (edition) beginEdit();
    rapporte(v);
    if (edition) endEdit();
    invalid();
    return true;
}

bool CBoutonLineaire::isTypeOf(const char* type) const {
    return std::strcmp(type, "CBoutonLineaire") == 0 || CVerticalSlider::isTypeOf(type);
}

void CBoutonLineaire::MiseAJourComposant(int, float value) {
    // A negative or NaN value fails value >= 0 and becomes 0.
    setValue(std::clamp(value >= 0.f ? value : 0.f, 0.f, 1.f));
    setDirty(true);
}

void CBoutonLineaire::ChangementTypeComposant(int, long type) {
    // Any type outside 0 to 2 is stored as 3 and picked up by the next prendPeau call.
    typeDemande_.store(type >= 0 && type <= 2 ? type : 3, std::memory_order_release);
    setDirty(true);
}

void CBoutonLineaire::AddRemoveComposant(int, int show) {
    elements::afficheDansConteneur(*this, conteneur_, montre_, show);
}

// Reports the tag only for a point inside zone_, else -1.
int CBoutonLineaire::GetIndexVST(int x, int y) { return CPoint(x, y).isInside(zone_) ? GetTagVST() : -1; }

void CBoutonLineaire::setImageBouton(int type, CBitmap* bitmap) {
    // A null bitmap or a type outside 0 to 2 leaves the handles as they are.
    if (bitmap && type >= 0 && type <= 2) poignees_.fixe(type, bitmap);
}
