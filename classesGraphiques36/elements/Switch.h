// CSwitch: a switch that toggles between its first and last positions (value (k + 0.5) / F
// for frame k). Two frames: every click toggles 0.25 and 0.75. More frames: a left press
// shows the second frame (a pressed look) and the release goes to the other end; a press
// with Shift or the right button shows the other end while held and goes back at the
// release. An exact Command + left click (word 34) takes the kit's default, 0.
//
// Every edit it begins with the host it ends, and none ends without a begin: a press
// without the left button, which gets no release, reports its toggle as an edit of its
// own. The effect hears of presses (IndiqueBoutons) and of releases (with 0).
//
// After a release without the right button or Shift, a switch with a second skin shows its
// skin for a new value below 0.5 and its second skin otherwise; Dovrena's build
// (VarianteComposants) keeps whatever background it shows.
#pragma once

#include "classesGraphiques36/elements/PeauxComposant.h"
#include "classesGraphiques36/elements/PositionsFilm.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "classesGraphiques36/general/VarianteComposants.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CSwitch : public CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    // skins 1 to 4 are those of types 0 to 3; skin 2 is also the hover skin and that of the
    // upper half of the values. `zone`: the view in frame coordinates.
    CSwitch(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight, int invert,
            CBitmap* skin1, CBitmap* skin2, CBitmap* skin3, CBitmap* skin4, const CPoint& offset,
            CInterfaceEffetVst* facade, const CRect& zone, int hover,
            VarianteComposants variante = VarianteComposants::Bibliotheque);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    void setTransparency(bool) override {}
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CSwitch(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, long type) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }
    VarianteComposants variante() const { return variante_; }

private:
    CSwitch(const CSwitch& other) = default;
    void rapporte(float value);

    CInterfaceEffetVst* facade_;
    PositionsFilm positions_;
    PeauxComposant peaux_;
    bool inverse_;
    bool survol_;
    CRect zone_;
    VarianteComposants variante_;
    bool fin_ = false;
    float depart_ = 0.f;
};
