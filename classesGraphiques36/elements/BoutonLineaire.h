// CBoutonLineaire: a fader, a handle bitmap sliding along a track bitmap, vertically (value
// 0 at the bottom) or horizontally (0 at the left). Only a press on the handle starts a
// drag; the drag follows the pointer one value of the range per `travel` pixels (the fine
// factor times finer with Shift or the right button), always recomputed from the press
// point, so that taking or leaving the fine key mid-drag rescales the whole movement.
// Command with the left button puts the parameter to its stored default (even beside the
// handle); Command with the fine gesture stores the value as the default; the wheel steps
// the value by the user's increment (divided by the fine factor with Shift).
//
// The handle has three skins (types 0, 1, 2); choosing one (ChangementTypeComposant, from
// any thread; taken on by the UI thread) also makes the handle run over the whole track.
// Every edit begun with the host ends: the default a Command-click gives is an edit of its
// own, the drag another; a second button pressed during the drag keeps the drag. A press
// beside the handle is announced to the effect with its
// release at once, since none follows.
#pragma once

#include <atomic>

#include "classesGraphiques36/elements/PeauxComposant.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CBoutonLineaire : public CVerticalSlider, public CReceptionMiseAJourComposant {
public:
    // `minPos`, `maxPos`: the handle centre's range along the track, from the view's start
    // (left, or top for a vertical fader); `offset`: the handle's shift from the view's left.
    // `zone`: the view in frame coordinates.
    CBoutonLineaire(const CRect& size, CControlListener* listener, int tag, int minPos, int maxPos, CBitmap* handle,
                    CBitmap* track, const CPoint& offset, CInterfaceEffetVst* facade, CViewContainer* container,
                    float fineFactor, const CRect& zone, int horizontal);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CBoutonLineaire(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, long type) override;
    void AddRemoveComposant(int tag, int show) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // The handle of skin type 0, 1 or 2; a null bitmap or another type changes nothing.
    void setImageBouton(int type, CBitmap* bitmap);

    // The handle's rectangle (parent coordinates) for the current value.
    CRect rectangleBouton() const;
    int positionMin() const { return positionMin_; }
    int course() const { return course_; }

private:
    CBoutonLineaire(const CBoutonLineaire& other);
    // UI thread: the skin asked for since the last call, with the travel it gives.
    void prendPeau();
    void rapporte(float value);

    CInterfaceEffetVst* facade_;
    CViewContainer* conteneur_;
    PeauxComposant poignees_;
    // -1: none; else the type asked for (one out of 0..2 only recomputes the travel).
    std::atomic<long> typeDemande_{-1};
    float facteurFin_;
    float increment_ = 0.1f;
    int decalageX_;
    int positionMin_;
    int course_;
    bool horizontal_;
    CRect zone_;
    int montre_ = 1;
    // The drag.
    bool fin_ = false;
    bool commande_ = false;
    CCoord prise_ = 0;
    float depart_ = 0.f;
};
