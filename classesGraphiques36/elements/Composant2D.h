// CComposant2D: the XY pad. A background on which draggable elements sit, each a bitmap
// whose horizontal place shows one parameter and whose vertical place another (X 0 at the
// left end, Y 1 at the top). The pad keeps no values: it reads the parameters each time it
// draws, and a drag sends both values to the effect itself (setParameterAutomated), within
// one edit of the pad's tag. An element may also show a frame of a film strip chosen by a
// third parameter, travel in the left or right half only, and carry a red ray bar along
// the bottom; the pad can draw a perspective room outline and a circle.
//
// What the pad does as it always has:
//   - a drag step applies the pointer recorded at the event before it, then records the
//     new one: a drag lags one event behind, and the first step after a press applies the
//     press point itself;
//   - capacity - 1 elements are usable: an element added when the count reaches the
//     capacity lands in the last slot and is neither drawn nor handled;
//   - with the lock mode (SetLockMouse), a right-button or Shift press on an element
//     captures it: it goes on following the pointer at a quarter of the speed, through the
//     release and the moves without a button, until the next right-button or Shift press;
//     while captured the pad takes presses over five times its area around it;
//   - the ray bar runs from the element's centre to the pad's middle, hh - 4 pixels tall
//     through the bottom row of travel.
// An axis on which an element has no travel (it fills the pad that way) is not dragged:
// nothing divides by its travel of 0 and no value is sent for it.
//
// Dovrena's build (VarianteComposants) has no ray: SetDrawRay does nothing and none is
// drawn; its MiseAJourComposant also asks for the pad to be drawn at once (invalid()).
//
// Threads: MiseAJourComposant only marks the pad dirty, and in Dovrena's build calls
// invalid(), which off the UI thread marks it too (any thread); drawing and the mouse are
// the UI thread's.
#pragma once

#include <vector>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "classesGraphiques36/general/VarianteComposants.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CComposant2D : public CControl, public CReceptionMiseAJourComposant {
public:
    // size: the pad's rectangle (its container's coordinates); background: its picture,
    // whose size is the pad's; capacity: the number of element slots.
    CComposant2D(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                 CBitmap* background, int capacity, VarianteComposants variante = VarianteComposants::Bibliotheque);
    ~CComposant2D() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    // A copy owns its own elements; it holds no element and no capture.
    CView* newCopy() const override;

    void MiseAJourComposant(int tag, float value) override;
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // One element bound to xIndex and yIndex (-1: none, read as 0 and never sent); with
    // frameIndex other than -1 a parameter chooses the frame of `first` (a strip of
    // `frames` frames; invert reverses it). selector 0 (the start) draws `second`, another
    // selector `first`. rangeMode 0: the whole width, 1: the left half, 2: the right half.
    void AddElement(CBitmap* first, CBitmap* second, int xIndex, int yIndex, int frameIndex, int frames, int invert,
                    int draggable, int rangeMode);
    // Set the flag, the alpha or the ray of every element bound to exactly (xIndex, yIndex);
    // in Dovrena's build the ray stays off.
    void ActifElement(int xIndex, int yIndex, int on);
    void AlphaElement(int xIndex, int yIndex, int alpha);
    void SetDrawRay(int xIndex, int yIndex, int on);
    // The image selector of the element at `element`.
    void ChangementImageSource(int element, int selector);
    void SetLockMouse(int on) { verrou_ = on; }
    // A circle of radius int(W x fraction); 0 none.
    void SetDrawCircle(float fraction);
    // The room outline's amount; 0 none.
    void SetDrawRoom(float amount) { piece_ = amount; }

    // What the tests read.
    int nombreElements() const { return nombre_; }
    int capacite() const { return capacite_; }
    // Where element i was last drawn, in pad coordinates (y downward).
    CRect rectangleElement(int i) const;
    // The frame element i shows for its frame parameter's value.
    int frameElement(int i) const;
    int elementSaisi() const { return saisi_; }
    bool estCapture() const { return capture_ != 0; }
    VarianteComposants variante() const { return variante_; }

protected:
    CComposant2D(const CComposant2D& other);
    // A pad taken out of its window lets its element go and ends its edit.
    bool removed(CView* parent) override;

private:
    struct Element {
        unsigned char alpha = 255;
        CBitmap* premier = nullptr;
        CBitmap* second = nullptr;
        int selecteur = 0;
        int deplacable = 0;
        CRect zone;  // hit rectangle, pad coordinates
        int indexX = -1, indexY = -1, indexFrame = -1;
        int frames = 1;
        int hauteurFrame = 0;
        int inverse = 0;
        int actif = 0;
        int mode = 0;
        int rayon = 0;
    };
    // An element's travel for a drawn width: half sizes, travels and horizontal origin.
    struct Course {
        int hw, hh, rX, rY, x0;
    };
    Course course(const Element& e, int largeur) const;
    float lit(int index) const;
    template <class F>
    void pourLaPaire(int xIndex, int yIndex, F f);
    // The drag step: applies the point recorded at the last event, records the new one.
    void traiteMouse(const CPoint& where, long buttons);
    void capture(bool on);
    // Idle: nothing held, no capture, no press.
    void repos();

    CInterfaceEffetVst* facade_;
    VarianteComposants variante_;
    int left_, top_;
    CBitmap* fond_;
    int W_, H_;
    int cercle_ = 0;
    float piece_ = 0.f;
    float piecePres_ = 0.15f, pieceLoin_ = 0.5f;
    float anglePiece_;
    float demiDiagonale_;
    float demiAnglePiece_;
    int capacite_;
    int nombre_ = 0;
    std::vector<Element> elements_;
    CRect zoneEtendue_;
    int verrou_ = 0;
    int capture_ = 0;
    int finCapture_ = 0;
    long fin_ = 0;
    CPoint dernier_{-1, -1};
    CPoint souris_;
    int saisi_ = -1;
    bool enPression_ = false;
};
