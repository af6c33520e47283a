// CPopUp: the floating label an editor shows near the control under the pointer or being
// edited: the parameter's name, then its value text and unit, as the effect writes them,
// on the narrowest of four backgrounds that fits the text. It reports nothing.
#pragma once

#include <cstddef>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CPopUp : public CControl, public CReceptionMiseAJourComposant {
public:
    // Holds the longest name, separator, value text, blank and unit; a longer composition
    // is cut on a character boundary.
    static constexpr std::size_t kTailleTexte = 512;

    // `size`: background 1's size at the creator's position. Backgrounds from the widest (1)
    // to the narrowest (4); background 1 is the first shown. `offset` is not used.
    CPopUp(const CRect& size, CBitmap* background1, CBitmap* background2, CBitmap* background3,
           CBitmap* background4, const CPoint& offset, CInterfaceEffetVst* facade, CViewContainer* container);

    // The top-left corner; the pop-up moves there at once.
    void SetPosition(int x, int y);
    // Chooses the background for the text: (characters + 4) x 5 pixels from the narrowest
    // up; the widest when none is wide enough.
    void SelectTaille();
    // Aims the pop-up at a parameter (-1: changes nothing). withName: "name : value unit"
    // (the name alone when the value text has at most one character), else "value unit".
    void SetIndexParametre(int index, int withName);

    const char* texte() const { return texte_; }
    int index() const { return index_; }
    int x() const { return x_; }
    int y() const { return y_; }

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;

    // Marks the pop-up dirty only: its text changes through SetIndexParametre.
    void MiseAJourComposant(int tag, float value) override;
    void AddRemoveComposant(int tag, int show) override;

private:
    // The view goes to (x, y) with the current background's size.
    void redimensionne(bool invalidate);

    CInterfaceEffetVst* facade_;
    CViewContainer* conteneur_;
    CBitmap* fonds_[4];
    CBitmap* fondCourant_;
    int index_ = 0;
    int x_ = 10;
    int y_ = 10;
    char texte_[kTailleTexte] = " ";
    int montre_ = 1;
};
