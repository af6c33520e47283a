// CVuMetreMulti: several narrow bar meters side by side, columns 6 pixels wide of segments
// 4 pixels high. Each time it draws it asks the effect for one amplitude per meter
// (GetMatriceFloat with its tag, its values and the meter count) and lights, bottom up,
// every segment whose threshold the meter's value is above (echelles::decibelsMulti),
// stopping at the first it is not above: the top segment with the top image, the two under
// it with the warning image, the others with the lit-segment image; unlit segments leave
// the background showing. The first column's left edge is one pixel right of the view's
// left, the lowest segment's bottom edge 4 x segments + 3 pixels below its top.
//
// A push to its tag only marks it for drawing (from any thread); the values are read on
// the UI thread as it draws. It only displays: presses are left to the views under it.
#pragma once

#include <vector>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CVuMetreMulti : public CControl, public CReceptionMiseAJourComposant {
public:
    static constexpr int kLargeurColonne = 6;
    static constexpr int kHauteurSegment = 4;

    CVuMetreMulti(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade, int meterCount,
                  int segmentCount, CBitmap* background, CBitmap* spare, CBitmap* segment, CBitmap* warning,
                  CBitmap* top);

    // Counts and images anew (UI thread): the view takes the background's size at its left
    // and top, every value restarts at 0 and is read once from the effect. Counts below 1
    // have no meter or no segment.
    void ModifVuMetreMulti(int meterCount, int segmentCount, CBitmap* background, CBitmap* spare, CBitmap* segment,
                           CBitmap* warning, CBitmap* top);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVuMetreMulti(*this); }

    void MiseAJourComposant(int tag, float value) override;

    int nombreMetres() const { return static_cast<int>(valeurs_.size()); }
    int nombreSegments() const { return static_cast<int>(amplitudes_.size()); }
    const std::vector<float>& valeurs() const { return valeurs_; }
    const std::vector<float>& decibels() const { return decibels_; }
    const std::vector<float>& amplitudes() const { return amplitudes_; }
    // How many segments of a meter its value (as last read) lights; 0 for no such meter.
    int segmentsAllumes(int meter) const;

private:
    CVuMetreMulti(const CVuMetreMulti& other) = default;
    // Asks the effect for the values (UI thread).
    void litValeurs();

    CInterfaceEffetVst* facade_;
    // Background, a spare image (kept, never drawn), lit segment, warning, top.
    CBitmap* images_[5] = {};
    int basY_ = 0;
    int gaucheX_ = 0;
    int gauche_;
    int haut_;
    std::vector<float> valeurs_;
    std::vector<float> decibels_;
    std::vector<float> amplitudes_;
};
