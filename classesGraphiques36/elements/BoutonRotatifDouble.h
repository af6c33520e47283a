// CBoutonRotatifDouble: two parameters on one round control, an inner disc and an outer
// ring drawn from two film strips. A press picks the part under the pointer (the disc
// within its radius, else the ring within the ring's radius); a drag then changes that
// part's parameter with the knob's gestures (Gestes.h): the disc at 200 pixels for the
// whole range, the ring at 150 pixels, whose direction depends on the half pressed unless
// the user's concentric-knob option (RetourneModeDualKnob) makes both halves go the same
// way; the invert flag reverses the ring. A click on the ring that does not move turns the
// ring to the clicked angle (0 at six o'clock, clockwise: 0.25 at nine, 0.5 at twelve, 0.75
// at three). The knob sends its values to the effect itself (setParameterAutomated) and
// names the part pressed as its tag, so that the listener and the host's edits name it.
//
// Values pushed by the effect may arrive on the thread that sets parameters: they are
// stored atomically and drawn at the next drawing, on the UI thread.
#pragma once

#include <atomic>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CBoutonRotatifDouble : public CControl, public CReceptionMiseAJourComposant {
public:
    // centreX, centreY from the view's top-left (negative: the middle of the ring strip's
    // frame); zone is the view rectangle in the coordinates of GetIndexVST.
    CBoutonRotatifDouble(const CRect& size, CControlListener* listener, int ringTag, int discTag, int ringFrames,
                         int discFrames, int ringFrameHeight, int discFrameHeight, CBitmap* ringStrip,
                         CBitmap* discStrip, int centreX, int centreY, int discRadius, int halfHeight, int halfWidth,
                         int spare, int invert, const CPoint& offset, CInterfaceEffetVst* facade,
                         CViewContainer* container, float fineFactor, const CRect& zone);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CBoutonRotatifDouble(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void AddRemoveComposant(int tag, int show) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    float valeurAnneau() const { return anneau_.load(std::memory_order_relaxed); }
    float valeurDisque() const { return disque_.load(std::memory_order_relaxed); }
    // The frames drawn for the current values.
    int frameAnneau() const;
    int frameDisque() const;
    bool isShown() const { return affiche_ != 0; }

protected:
    CBoutonRotatifDouble(const CBoutonRotatifDouble& other);
    bool removed(CView* parent) override;

private:
    void envoie(int index, float value);
    std::atomic<float>& valeurDe(int index) { return index == tagDisque_ ? disque_ : anneau_; }
    // The angle of a point around the centre, clockwise from six o'clock, in radians.
    double angle(const CPoint& where) const;
    int distance(const CPoint& where) const;

    CInterfaceEffetVst* facade_;
    CViewContainer* conteneur_;
    float facteurFin_;
    float pasMolette_ = 0.f;
    int modeDouble_ = 0;
    int tagAnneau_, tagDisque_;
    int framesAnneau_, framesDisque_;
    int hauteurAnneau_, hauteurDisque_;
    int largeurAnneau_ = 0, largeurDisque_ = 0;
    int centreX_, centreY_;
    int rayonDisque_, rayonAnneau_;
    int reserve_;
    int inverse_;
    CBitmap* bandeDisque_;
    std::atomic<float> anneau_{0.f};
    std::atomic<float> disque_{0.f};
    int affiche_ = 1;
    CRect zoneClic_;    // the zone's centre +- the half sizes
    CRect zoneDisque_;  // the zone's centre +- the disc radius

    // The press.
    bool enPression_ = false;
    int cible_;
    float plageBase_ = 150.f;
    float plage_ = 150.f;
    float valeurParPixel_ = 1.f / 150.f;
    float valeurDepart_ = 0.f;
    CPoint premier_;
    CPoint dernier_{-1, -1};
    long motPrecedent_ = 0;
    bool fin_ = false, gauche_ = false, commande_ = false, bouge_ = false;
    double anglePression_ = 0.0;
};
