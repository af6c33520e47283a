// CVuMetreAiguille: a needle meter. Over its background it draws one frame of a vertical
// strip of needle pictures, each frame as tall as the background: frame k is the last
// whose threshold is at or below the value pushed to its tag (frame 0 below the first).
// With 64 frames the thresholds are the amplitudes of a decibel scale (frame 42 is 0 dB);
// with 27 frames they are the plain scale 0 to 10 in halves, compared as they are (frames
// 20 to 25 all stand for 10, so a value of 10 shows frame 26). Any other frame count has
// no scale: the needle rests on frame 0, and nothing past the scale is ever read.
//
// It only displays: presses are left to the views under it, and it never calls the
// effect. Pushes may come from the thread that sets parameters (the value is atomic).
#pragma once

#include <vector>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CVuMetreAiguille : public CControl, public CReceptionMiseAJourComposant {
public:
    CVuMetreAiguille(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                     int frameCount, CBitmap* background, CBitmap* needle);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CVuMetreAiguille(*this); }

    void MiseAJourComposant(int tag, float value) override;

    float valeurAffichee() const { return valeur_.load(std::memory_order_relaxed); }
    // The frame shown for the value pushed last.
    int frame() const;
    const std::vector<float>& echelle() const { return echelle_; }
    const std::vector<float>& seuils() const { return seuils_; }

private:
    CVuMetreAiguille(const CVuMetreAiguille& other) = default;

    [[maybe_unused]] CInterfaceEffetVst* facade_;  // kept; a needle meter never calls the effect
    CBitmap* fond_;
    int hauteurFrame_;
    CBitmap* aiguille_;
    [[maybe_unused]] int nombreFrames_;  // kept from the descriptor; the needle is drawn, not picked from frames
    [[maybe_unused]] int gauche_;
    [[maybe_unused]] int haut_;
    elements::AtomeCopiable<float> valeur_{0.f};
    std::vector<float> echelle_;  // in its own units: decibels, or the plain scale
    std::vector<float> seuils_;   // what the value is compared with
};
