// CLed: a lamp that shows one frame of a strip, chosen as a switch's is: the value, held
// within half a frame of each end ((k + 0.5) / F for frame k), gives frame
// trunc(value x F), counted from the strip's other end when inverted. While its read-LED
// flag is set (as built) every drawing takes the value from the effect's LED state for its
// tag (getEtatLed); cleared, it shows the values pushed to its tag. A left press sends 0 to
// its parameter (setParameterAutomated) as an edit of its own with the host, begun at the
// press and ended at the release; a drag over it chooses among its frames as the kit's
// vertical switch does. Other presses are left to the views under it.
//
// Skins: types 0 and 1 are those it was built with, type 2 the one SetBitmap2 gives; a
// type without a skin changes nothing. Values and skin changes may come from the thread
// that sets parameters: they are stored atomically and taken at the next drawing.
#pragma once

#include "classesGraphiques36/elements/PeauxComposant.h"
#include "classesGraphiques36/elements/PositionsFilm.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CLed : public CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    // frameHeight: the height of one frame of skin0's strip; the hit rectangle of GetIndexVST
    // is `size` moved by `offset`.
    CLed(const CRect& size, CControlListener* listener, int tag, int frameCount, int frameHeight, int invert,
         CBitmap* skin0, CBitmap* skin1, const CPoint& offset, CInterfaceEffetVst* facade,
         CViewContainer* container);

    // Not 0: each drawing reads the effect's LED state.
    void setLedParametre(int on) { lectureLed_ = on; }
    void SetBitmap2(CBitmap* bitmap) { peaux_.fixe(2, bitmap); }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    // The lamp's look never turns transparent.
    void setTransparency(bool) override {}
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CLed(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, long type) override;
    void AddRemoveComposant(int tag, int show) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // The frame the value shows (as it will be drawn when the read-LED flag is cleared).
    long frame() const { return positions_.image(getValue(), inverse_); }
    bool isShown() const { return affiche_ != 0; }

private:
    CLed(const CLed& other) = default;

    CInterfaceEffetVst* facade_;
    PositionsFilm positions_;
    bool inverse_;
    int lectureLed_ = 1;
    PeauxComposant peaux_;
    CViewContainer* conteneur_;
    int affiche_ = 1;
    CRect zone_;
};
