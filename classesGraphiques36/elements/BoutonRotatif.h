// CBoutonRotatif: the film-strip rotary knob of both editors. A press inside the circle
// inscribed in its hit box starts a drag: 200 pixels up or right raise the value by the
// whole range, the right button or Shift make the drag finer by the descriptor's factor
// (changing it mid-drag rebases the drag, so the value does not jump). Command with the
// left button puts the parameter back to the effect's stored default, Command with the
// right button or Shift stores the current value as the default (at the press and at the
// release); the wheel steps by the user's wheel increment (divided by the fine factor with
// Shift). Every press and move is announced with IndiqueBoutons(word, tag), the release
// with IndiqueBoutons(0, tag).
//
// Values and skin changes may arrive on the thread that sets parameters: they are stored
// atomically and taken on at the next drawing, on the UI thread.
#pragma once

#include <atomic>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CBoutonRotatif : public CAnimKnob, public CReceptionMiseAJourComposant {
public:
    // size: the view rectangle; strip0 is the skin of type 0 (and the kit's background),
    // strip1 that of type 1; halfHeight, halfWidth and the centre (from the view's top-left)
    // give the hit box; zone is the view rectangle in the coordinates of GetIndexVST.
    CBoutonRotatif(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight,
                   CBitmap* strip0, CBitmap* strip1, const CPoint& offset, CInterfaceEffetVst* facade,
                   CViewContainer* container, int halfHeight, int halfWidth, int centreX, int centreY,
                   float fineFactor, const CRect& zone);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CBoutonRotatif(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, long type) override;
    void AddRemoveComposant(int tag, int show) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }
    virtual void setImageSeparee(int /*index*/, CBitmap* /*bitmap*/) {}

    // A hidden knob (AddRemoveComposant) is out of its container.
    bool isShown() const { return affiche_ != 0; }
    int rayon() const { return rayon_; }
    bool isDragging() const { return enDrag_; }

protected:
    CBoutonRotatif(const CBoutonRotatif& other);
    // A knob taken out of its window ends its drag (and the edit its press began).
    bool removed(CView* parent) override;

private:
    float plage(bool fin) const { return 200.f * (fin ? facteurFin_ : 1.f); }

    CInterfaceEffetVst* facade_;
    CViewContainer* conteneur_;
    float facteurFin_;
    float pasMolette_ = 0.f;
    CBitmap* bandes_[2];
    int centreX_;
    int centreY_;
    CRect zoneClic_;    // the hit box, view coordinates (the parent's)
    CRect zoneIndex_;   // the same box in the zone rectangle
    int rayon_;
    int affiche_ = 1;
    // -1: the strip the knob was built with, until a skin type is asked for.
    std::atomic<int> typeDemande_{-1};
    int typeAffiche_ = -1;

    // The drag.
    bool enDrag_ = false;
    bool fin_ = false;
    bool gauche_ = false;
    bool commande_ = false;
    CPoint premier_;
    CPoint dernier_{-1, -1};
    float valeurDepart_ = 0.f;
    float plage_ = 200.f;
    float valeurParPixel_ = 1.f / 200.f;
    long motPrecedent_ = 0;
};
