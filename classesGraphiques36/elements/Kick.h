// CKick: a push button that reports 0.75 when pressed and 0.25 when released. A press
// without the left button reports 0.75 and gets no release (the button stays pressed);
// that report is an edit of its own with the host, so that every edit begun ends.
// Frames: value brought inside 0.25..0.75, frame trunc(value x F) (reversed with invert:
// 1 - index): a two-frame strip shows frame 0 released and 1 pressed, a three-frame strip
// frames 0 and 2, a one-frame strip always frame 0.
#pragma once

#include "classesGraphiques36/elements/PeauxComposant.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CKick : public CKickButton, public CReceptionMiseAJourComposant {
public:
    static constexpr float kRelache = 0.25f;
    static constexpr float kEnfonce = 0.75f;

    // `hitTest` 0: it answers no hit test by point. `zone`: the view in frame coordinates.
    CKick(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight, int invert,
          CBitmap* skin1, CBitmap* skin2, CBitmap* skin3, CBitmap* skin4, const CPoint& offset, int hitTest,
          CInterfaceEffetVst* facade, const CRect& zone, int hover);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    void setTransparency(bool) override {}
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CKick(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, long type) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // The frame index drawn for the current value.
    long image() const;

private:
    CKick(const CKick& other) = default;

    CInterfaceEffetVst* facade_;
    long frames_;
    PeauxComposant peaux_;
    bool inverse_;
    bool survol_;
    bool testZone_;
    CRect zone_;
};
