// CAffichageCourbe: a step-sequencer display and editor. It holds curves of one value a
// step, in pairs (a value curve and a velocity curve a row), and a trigger row a pair whose
// steps start a note (1), tie to the one before (0.5) or are silent (0). It draws each shown
// curve as short bars at the height of its values over the background, marks the current
// step, and lets the mouse set triggers and drag values. Its data are no parameters of the
// effect: callers copy curves and trigger rows in and out, and each value dragged is
// announced to the listener (valueChanged, the value written as the control's value).
//
// Addressing: with pairs on (the start), row r and the velocity mode m name curve 2r + m;
// with pairs off (DisableSelectVelocite) a number is the curve itself. A curve draws its
// bars where its trigger row k / 2 has notes.
//
// Three zooms (1, 2, 4), each with its background and left margin; at zooms 2 and 4 the
// taller background scrolls by the zoom offset. Nothing is drawn while no step is in use;
// before one is, a press falls on steps of 10 pixels. A zoom without its background is laid
// out and drawn as zoom 1. Curve and trigger row numbers are checked against the counts:
// with pairs off, a curve whose partner or trigger row does not exist edits and draws
// without them.
//
// Threads: MiseAJourComposant and ChangementTypeComposant may come from the thread that
// sets parameters; they mark the display (the skin asked for is taken at the next
// drawing). The rest is the UI thread's.
#pragma once

#include <vector>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

namespace courbe {
// The curves' colours: curve k below 8 takes kCouleurs[k], the others the eighth; each has
// a greyed twin of alpha 100 for the rest of a step after its bar.
inline constexpr CColor kCouleur1{251, 0, 23, 255};
inline constexpr CColor kCouleur2{228, 143, 65, 255};
inline constexpr CColor kCouleur3{255, 0, 255, 255};
inline constexpr CColor kCouleur4{194, 195, 114, 255};
inline constexpr CColor kCouleur5{179, 196, 223, 255};
inline constexpr CColor kCouleur6{71, 190, 202, 255};
inline constexpr CColor kCouleur7{71, 190, 202, 255};
inline constexpr CColor kCouleur8{71, 190, 202, 255};
inline constexpr CColor kCouleurs[8] = {kCouleur1, kCouleur2, kCouleur3, kCouleur4,
                                        kCouleur5, kCouleur6, kCouleur7, kCouleur8};
inline constexpr unsigned char kAlphaGrise = 100;
// Step lines, the middle guide and every fourth step; the other lines; the current step.
inline constexpr CColor kCouleurNoirMoyen{30, 30, 30, 255};
inline constexpr CColor kCouleurNoirClair{55, 55, 55, 255};
inline constexpr CColor kCouleurLight{255, 255, 255, 255};
}  // namespace courbe

class CAffichageCourbe : public CControl, public CReceptionMiseAJourComposant {
public:
    // steps: every curve's capacity; the three left margins those of zooms 1, 2 and 4; the
    // legend's place, spacing between curves and length; background: zoom 1's, whose size
    // is the display's. container: where AddRemoveComposant shows and hides it (none: it
    // stays where it is).
    CAffichageCourbe(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade, int steps,
                     int curves, int triggerRows, int leftMargin1, int leftMargin2, int leftMargin4, int legendX,
                     int legendY, int legendSpacing, int legendLength, CBitmap* background,
                     CViewContainer* container = nullptr);
    ~CAffichageCourbe() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    // A copy owns its own curves and rows; it is not shown anywhere until added.
    CView* newCopy() const override;

    void MiseAJourComposant(int tag, float value) override;
    // Background 0, 1 or 2 (zooms 1, 2, 4) becomes the view's background, when it is set.
    void ChangementTypeComposant(int tag, long type) override;
    void AddRemoveComposant(int tag, int show) override;
    int GetTagVST() override { return static_cast<int>(getTag()); }

    // Copy min(n, steps) values in or out of a curve or a trigger row; the used steps
    // become that many. A number beyond the counts (or a null buffer) is ignored.
    void MiseAJourCourbe(int curve, const float* values, int n);
    void MiseAJourTrigg(int row, const float* values, int n);
    void ExtractionCourbe(int curve, float* buffer, int n);
    void ExtractionTrigg(int row, float* buffer, int n);
    // The curve the mouse edits (addressed as above), at most curves - 1; negative: none.
    void SelectEdit(int number);
    void SelectCourbe(int number, int on);
    // Pairs on: every row shows the other curve of its pair, and the edited curve moves to
    // it.
    void SelectVelocite(int mode);
    void DisableSelectVelocite(int flag);
    // A curve's bar length, in steps.
    void SetTemps(int curve, float length);
    void MiseAJourTimeSlotCourant(int step);
    // mode 4: zoom 1; 2: zoom 2; 1: zoom 4, the taller backgrounds scrolled by offset (0..1).
    void SelectZoomOctave(int mode, float offset);
    // The background of zoom 1, 2 or 4 (which 0, 1, 2); null is ignored.
    void setImageBouton(int which, CBitmap* bitmap);

    // What the tests read.
    int pasUtilises() const { return pasUtilises_; }
    int courbeEditee() const { return courbeEditee_; }
    bool courbeAffichee(int curve) const;
    float valeurCourbe(int curve, int step) const;
    float valeurTrigg(int row, int step) const;
    int zoom() const { return zoom_; }
    float largeurPas() const { return largeurPas_; }
    bool isShown() const { return affiche_ != 0; }

protected:
    CAffichageCourbe(const CAffichageCourbe& other);

private:
    // The layout of the zoom in use: margins, plot size, origin and scroll.
    void calculOffset();
    // The zoom whose background is there: 1, 2 or 4.
    int zoomEffectif() const;
    int adresse(int number) const;
    float* courbe(int k) { return courbes_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(pas_); }
    float* trigg(int r) { return triggs_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(pas_); }
    void dessineFond(CDrawContext* context);
    void dessineCourbe(CDrawContext* context, int k);
    void ligne(CDrawContext* context, const CColor& couleur, CCoord x0, CCoord y0, CCoord x1, CCoord y1);

    CInterfaceEffetVst* facade_;
    int left_, top_;
    CBitmap* fonds_[3];
    int W_, H_;
    int largeurPlot_ = 0, hauteurPlot_ = 0;
    int margeDroite_ = 6;
    int margesGauche_[3];
    int legendeX_, legendeY_, espaceLegende_, longueurLegende_;
    int margeHaut_ = 3, margeBas_ = 5, retrait_ = 2;
    CViewContainer* conteneur_;
    int affiche_;
    int pas_;
    int pasUtilises_ = 0;
    int pasCourant_ = 0;
    int zoom_ = 1;
    float decalageZoom_ = 0.f;
    int nbCourbes_, nbRangs_;
    std::vector<float> courbes_;
    std::vector<float> triggs_;
    std::vector<CColor> couleurs_, couleursGrisees_;
    std::vector<int> affichees_;
    std::vector<float> longueurs_;
    float largeurPas_ = 10.f;
    int courbeEditee_ = -1;
    int modeVelocite_ = 0;
    int pairesOff_ = 0;
    long etatEfface_ = 0, etatCommande_ = 0, etatQuantise_ = 0;
    CPoint dernier_{-1, -1};
    float valeur_ = 0.f;
    int xPression_ = 0, yPointeur_ = 0, pasPression_ = 0;
    int origineX_ = 0, origineY_ = 0;
    float defilement_ = 0.f;
    int rang_ = 0, partenaire_ = 0;
    // The skin asked for (ChangementTypeComposant), taken at the next drawing; -1 none.
    elements::AtomeCopiable<int> fondDemande_{-1};
};
