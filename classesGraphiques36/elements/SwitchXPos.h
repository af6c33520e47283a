// CSwitchXPos: a switch of F positions drawn from a film strip (one frame a position, value
// (k + 0.5) / F). Selecting: a click picks the position under the pointer along its axis.
// Stepping: a left click steps one position up, any other click one down, wrapping at the
// ends; a drag along its axis steps one position per 6 pixels (left or up raises it) and
// never wraps. On a two-frame stepping switch a right or Shift click shows the other
// position while held and puts the first back at the release.
//
// Every handled press begins an edit with the host and its release ends it; the presses
// and releases are announced to the effect (IndiqueBoutons, 0 at the release).
#pragma once

#include "classesGraphiques36/elements/PeauxComposant.h"
#include "classesGraphiques36/elements/PositionsFilm.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CSwitchXPos : public CVerticalSwitch, public CReceptionMiseAJourComposant {
public:
    // The hit box is the view's centre +- the half sizes (parent coordinates); `zone` is the
    // view in frame coordinates, its box is the zone's centre +- the same half sizes.
    CSwitchXPos(const CRect& size, CControlListener* listener, int tag, int frames, int frameHeight, int invert,
                CBitmap* strip, CBitmap* altStrip, const CPoint& offset, CInterfaceEffetVst* facade, int halfHeight,
                int halfWidth, int stepping, int horizontal, CViewContainer* container, const CRect& zone, int hover);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const long& buttons) override;
    // Frames are always drawn plainly.
    void setTransparency(bool) override {}
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CSwitchXPos(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void ChangementTypeComposant(int tag, long type) override;
    void AddRemoveComposant(int tag, int show) override;
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // The strips of skin types 2 and 3.
    void SetBitmap(CBitmap* type2, CBitmap* type3);

    const CRect& boiteClic() const { return boite_; }
    bool estMontre() const { return montre_ != 0; }

private:
    CSwitchXPos(const CSwitchXPos& other) = default;
    // Sets the value and tells the listener.
    void rapporte(float value);

    CInterfaceEffetVst* facade_;
    CViewContainer* conteneur_;
    PositionsFilm positions_;
    PeauxComposant peaux_;
    bool inverse_;
    bool pas_;
    bool horizontal_;
    bool survol_;
    CRect boite_;      // parent coordinates, edges inside
    CRect boiteZone_;  // frame coordinates, edges inside
    int montre_ = 1;
    // The press.
    bool fin_ = false;
    bool gauche_ = false;
    CPoint ancre_;
    float depart_ = 0.f;
};
