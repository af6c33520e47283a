// CMatriceSwitch: a pin matrix of rows x columns cells, each holding a value from -1 to 1,
// exchanged with the effect as one array of cells row by row (cell = row x columns +
// column) under the widget's tag: read with GetMatriceFloat, sent whole with
// SetMatriceFloat after every change.
//
// A click toggles the cell under the pointer between 0 and the value of the pin chosen
// with SelectPin (kinds 0 to 7: 1, 0.75, 0.5, 0.25, -1, -0.75, -0.5, -0.25; any other 1);
// a drag toggles each further cell it enters, but not again the cell it toggled last until
// another cell came in between. A move is scanned one event late: each event scans the
// point the previous event left, then leaves its own. Every scan over a cell after the
// first toggle sends the whole array again. The gesture is one edit with the host, begun
// at the press and ended at the release, and the effect hears of the buttons at the press
// and of 0 at the release (IndiqueBoutons). Disabled rows and columns take no clicks and
// no highlight but are still drawn.
//
// Layout, in pixels from the widget's left and top: the hit zone of cell (r, c) is centred
// on (hitX + c x columnStep, hitY + r x rowStep), hitWidth x hitHeight (halves rounded
// toward zero); its picture is centred on (drawX + c x columnStep, drawY + r x rowStep), as
// large as the above-0.75 image; row r's highlight is centred on (rowMarkX + (columnStep x
// (columns - 1)) / 2, rowMarkY + r x rowStep), column c's on (columnMarkX + c x columnStep,
// columnMarkY + (rowStep x rows) / 2), each the size of its image. The point that the hit
// tests take is the pointer less (left + 2, top + 4); a cell holds it when
// hit.left <= x < hit.right and hit.top < y <= hit.bottom.
//
// A cell is drawn with the image of its value's band (below -0.75, -0.5, -0.25, 0, then
// above 0.75, 0.5, 0.25, 0, bounds excluded); 0 draws nothing.
//
// Everything runs on the UI thread. A push to its tag from another thread (the effect's
// parameter road) is not read there: the widget reads the effect's array at its next
// drawing or press, on the UI thread.
#pragma once

#include <vector>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CMatriceSwitch : public CControl, public CReceptionMiseAJourComposant {
public:
    // The cell images by band, in the order of the constructor's arguments.
    enum Bande { kDessus75 = 0, kDessus50, kDessus25, kDessus0, kDessous75, kDessous50, kDessous25, kDessous0 };
    static constexpr int kNombreBandes = 8;

    CMatriceSwitch(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade, int rows,
                   int columns, int hitY, int hitX, int rowMarkY, int rowMarkX, int columnMarkY, int columnMarkX,
                   int drawY, int drawX, int columnStep, int rowStep, int hitHeight, int hitWidth, CBitmap* above75,
                   CBitmap* above50, CBitmap* above25, CBitmap* above0, CBitmap* below75, CBitmap* below50,
                   CBitmap* below25, CBitmap* below0, CBitmap* spare, CBitmap* background, CBitmap* rowMark,
                   CBitmap* columnMark);

    // The whole layout anew (UI thread), the widget at (left, top) of its container with the
    // background's size; the values are read again from the effect and every row and column
    // is enabled. Counts below 1 have no cell.
    void ModifMatriceSwitch(int left, int top, int rows, int columns, int hitY, int hitX, int rowMarkY, int rowMarkX,
                            int columnMarkY, int columnMarkX, int drawY, int drawX, int columnStep, int rowStep,
                            int hitHeight, int hitWidth, CBitmap* above75, CBitmap* above50, CBitmap* above25,
                            CBitmap* above0, CBitmap* below75, CBitmap* below50, CBitmap* below25, CBitmap* below0,
                            CBitmap* spare, CBitmap* background, CBitmap* rowMark, CBitmap* columnMark);

    void SelectPin(int kind);
    // Not 0: the row (column) takes no clicks and no highlight. An index outside the matrix
    // is ignored.
    void DisableLigne(int row, int disabled);
    void DisableColonne(int column, int disabled);
    // Highlights the row and the column of the first enabled cell under `where` (parent
    // coordinates): 1 when `where` lies in the view (edges included), else -1 with the
    // highlight off. A point over no cell keeps the row and column highlighted before;
    // noRow (noColumn) not 0 clears the row (column); a single row or column is never
    // highlighted.
    int EclaireLigneColonne(int noRow, int noColumn, CPoint& where);
    int GetLigneEclairee() const { return ligneEclairee_; }
    int GetColonneEclairee() const { return colonneEclairee_; }
    // Sets the highlighted row and column and the state (1 on, -1 off) as they are given;
    // a row or column outside the matrix is not drawn.
    void SetLigneColonneEclairee(int row, int column, int state);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CMatriceSwitch(*this); }

    void MiseAJourComposant(int tag, float value) override;

    int lignes() const { return lignes_; }
    int colonnes() const { return colonnes_; }
    const std::vector<float>& valeurs() const { return valeurs_; }
    float valeurPin() const { return valeurPin_; }
    // The band a value is drawn with, -1 for none (0, or no number).
    static int bande(float value);
    // The value pin kind k writes.
    static float valeurDuPin(int kind);
    // Rectangles relative to the widget's left and top; empty for an index outside the
    // matrix.
    CRect zoneCellule(int cell) const { return element(zones_, cell); }
    CRect dessinCellule(int cell) const { return element(dessins_, cell); }
    CRect rectangleLigne(int row) const { return element(rectLignes_, row); }
    CRect rectangleColonne(int column) const { return element(rectColonnes_, column); }

protected:
    // Taken out of its window in the middle of a gesture, it ends it.
    bool removed(CView* parent) override;

private:
    CMatriceSwitch(const CMatriceSwitch& other) = default;

    static CRect element(const std::vector<CRect>& rects, int index) {
        return index >= 0 && index < static_cast<int>(rects.size()) ? rects[static_cast<std::size_t>(index)] : CRect();
    }
    int cellules() const { return lignes_ * colonnes_; }
    bool active(int row, int column) const;
    // The hit tests' point for a pointer at `where` (parent coordinates).
    CPoint pointeur(const CPoint& where) const;
    bool sous(int cell, const CPoint& p) const;
    // The first enabled cell under p, -1 for none.
    int celluleSous(const CPoint& p) const;
    // Reads the effect's array (UI thread).
    void litValeurs();
    // Reads it when a push from another thread asked for it.
    void prendRelecture();

    CInterfaceEffetVst* facade_;
    int gauche_;
    int haut_;
    CBitmap* fond_ = nullptr;
    int largeurFond_ = 0;
    int hauteurFond_ = 0;
    CBitmap* images_[kNombreBandes] = {};
    CBitmap* reserve_ = nullptr;  // kept, never drawn
    CBitmap* marqueLigne_ = nullptr;
    CBitmap* marqueColonne_ = nullptr;
    int colonneEclairee_ = -1;
    int ligneEclairee_ = -1;
    int eclairage_ = -1;
    std::vector<CRect> zones_;
    std::vector<CRect> dessins_;
    std::vector<CRect> rectLignes_;
    std::vector<CRect> rectColonnes_;
    CRect rectangleVue_;
    std::vector<float> valeurs_;
    std::vector<int> lignesInactives_;
    std::vector<int> colonnesInactives_;
    int lignes_ = 0;
    int colonnes_ = 0;
    int pasLigne_ = 0;
    int pasColonne_ = 0;
    int sortePin_ = 0;
    float valeurPin_ = 1.f;
    elements::AtomeCopiable<bool> relire_{false};

    // The gesture.
    bool enGeste_ = false;
    CPoint dernierScanne_{-1, -1};
    CPoint courant_;
    int commence_ = 0;
    int bascule_ = 0;
    int change_ = 0;
    int derniereBasculee_ = -1;
};
