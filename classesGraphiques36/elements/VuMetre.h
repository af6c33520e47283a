// CVuMetre: a bar meter, a column of segments drawn bottom up, each lit off, one third, two
// thirds or fully as the shown amplitude passes through its decibel step (segment i spans
// the thresholds i - 1 to i of the scale, echelles::decibelsBarre; every comparison is
// strictly above). The value pushed to its tag becomes the shown value; a push of exactly
// 0 halves it instead, so the bar falls away between peaks. It only displays: presses are
// left to the views under it, and it never calls the effect.
//
// The column: segment i's top-left corner is (left + offsetX - referenceX,
// top + offsetY - referenceY + (count - 1 - i) x pitch), its size the off image's. The
// background only gives the view its size; the segments are drawn over the column.
//
// Pushes may come from the thread that sets parameters: the shown value is atomic, and the
// meter is drawn at the next idle. Hidden (AddRemoveComposant) it draws nothing and keeps
// following its pushes.
#pragma once

#include <vector>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CVuMetre : public CControl, public CReceptionMiseAJourComposant {
public:
    // How a segment is lit: the index of its image after the background.
    enum Eclairage { kEteint = 0, kTiers, kDeuxTiers, kPlein };

    CVuMetre(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
             CViewContainer* container, int fineScale, int segmentCount, int pitch, int offsetX, int offsetY,
             int referenceX, int referenceY, CBitmap* background, CBitmap* off, CBitmap* oneThird,
             CBitmap* twoThirds, CBitmap* full);

    // Counts, geometry and images anew (UI thread): the view takes the background's size at
    // its left and top, the scale is built for the count, the shown value restarts at 0. A
    // count below 1 has no segment.
    void ModifVuMetre(int fineScale, int segmentCount, int pitch, int offsetX, int offsetY, int referenceX,
                      int referenceY, CBitmap* background, CBitmap* off, CBitmap* oneThird, CBitmap* twoThirds,
                      CBitmap* full);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVuMetre(*this); }

    void MiseAJourComposant(int tag, float value) override;
    void AddRemoveComposant(int tag, int show) override;

    float valeurAffichee() const { return valeur_.load(std::memory_order_relaxed); }
    int nombreSegments() const { return static_cast<int>(amplitudes_.size()); }
    const std::vector<float>& decibels() const { return decibels_; }
    const std::vector<float>& amplitudes() const { return amplitudes_; }
    // How segment i (0 the bottom one) is lit for the shown value; kEteint outside the column.
    Eclairage eclairage(int segment) const;
    bool isShown() const { return affiche_ != 0; }

private:
    CVuMetre(const CVuMetre& other) = default;

    CViewContainer* conteneur_;
    [[maybe_unused]] CInterfaceEffetVst* facade_;  // kept; a bar meter never calls the effect
    int affiche_ = 1;
    // Background, then the segment lit off, one third, two thirds, fully.
    CBitmap* images_[5] = {};
    int decalageY_ = 0;
    int decalageX_ = 0;
    int pas_ = 0;
    int referenceX_ = 0;
    int referenceY_ = 0;
    int hauteurSegment_ = 0;
    int largeurSegment_ = 0;
    int gauche_;
    int haut_;
    int fine_ = 0;
    elements::AtomeCopiable<float> valeur_{0.f};
    std::vector<float> decibels_;
    std::vector<float> amplitudes_;
};
