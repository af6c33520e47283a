/*
 * Drives a grid of rows x columns cells, each holding a float that draw shows with one of eight
 * band images, or nothing at 0. ModifMatriceSwitch lays out the hit zones, drawing rectangles and
 * row and column marks, then reads the whole array from the effect. A press or drag toggles the
 * cells under the pointer between 0 and the selected pin value and sends the whole array back with
 * SetMatriceFloat. Values pushed from another thread only raise relire_, and the UI thread reads
 * them again at the next drawing or press. Disabled rows and columns are skipped by every hit
 * test.
 */
#include "classesGraphiques36/elements/MatriceSwitch.h"

#include <algorithm>
#include <cstring>

#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/frame.h"

namespace {

int largeurDe(const CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
int hauteurDe(const CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }

// The rectangle centred on (x, y) reaching `demiLargeur` and `demiHauteur` from it.
CRect autour(int x, int y, int demiLargeur, int demiHauteur) {
    return CRect(x - demiLargeur, y - demiHauteur, x + demiLargeur, y + demiHauteur);
}

}  // namespace

CMatriceSwitch::CMatriceSwitch(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                               int rows, int columns, int hitY, int hitX, int rowMarkY, int rowMarkX, int columnMarkY,
                               int columnMarkX, int drawY, int drawX, int columnStep, int rowStep, int hitHeight,
                               int hitWidth, CBitmap* above75, CBitmap* above50, CBitmap* above25, CBitmap* above0,
                               CBitmap* below75, CBitmap* below50, CBitmap* below25, CBitmap* below0,
                               CBitmap* spare, CBitmap* background, CBitmap* rowMark, CBitmap* columnMark)
    : CControl(size, listener, tag, background),
      facade_(facade),
      gauche_(static_cast<int>(size.left)),
      haut_(static_cast<int>(size.top)) {
    ModifMatriceSwitch(gauche_, haut_, rows, columns, hitY, hitX, rowMarkY, rowMarkX, columnMarkY, columnMarkX, drawY,
                       drawX, columnStep, rowStep, hitHeight, hitWidth, above75, above50, above25, above0, below75,
                       below50, below25, below0, spare, background, rowMark, columnMark);
}

void CMatriceSwitch::ModifMatriceSwitch(int left, int top, int rows, int columns, int hitY, int hitX, int rowMarkY,
                                        int rowMarkX, int columnMarkY, int columnMarkX, int drawY, int drawX,
                                        int columnStep, int rowStep, int hitHeight, int hitWidth, CBitmap* above75,
                                        CBitmap* above50, CBitmap* above25, CBitmap* above0, CBitmap* below75,
                                        CBitmap* below50, CBitmap* below25, CBitmap* below0, CBitmap* spare,
                                        CBitmap* background, CBitmap* rowMark, CBitmap* columnMark) {
    gauche_ = left;
    haut_ = top;
    largeurFond_ = largeurDe(background);
    hauteurFond_ = hauteurDe(background);
    // The view's extent comes from the background bitmap, not from the size given at construction;
    // without a background it is empty.
    setViewSize(CRect(left, top, left + largeurFond_, top + hauteurFond_), true);
    rectangleVue_ = getViewSize();
    setBackground(background);
    fond_ = background;
    CBitmap* const images[kNombreBandes] = {above75, above50, above25, above0, below75, below50, below25, below0};
    std::copy(images, images + kNombreBandes, images_);
    reserve_ = spare;
    marqueLigne_ = rowMark;
    marqueColonne_ = columnMark;

    // Negative counts become 0, which leaves no cells, marks or zones.
    lignes_ = std::max(rows, 0);
    colonnes_ = std::max(columns, 0);
    pasLigne_ = rowStep;
    pasColonne_ = columnStep;
    const int demiLargeurZone = hitWidth / 2, demiHauteurZone = hitHeight / 2;
    const int demiLargeurDessin = largeurDe(above75) / 2, demiHauteurDessin = hauteurDe(above75) / 2;
    zones_.assign(static_cast<std::size_t>(cellules()), CRect());
    dessins_.assign(static_cast<std::size_t>(cellules()), CRect());
    for (int r = 0; r < lignes_; ++r)
        for (int c = 0; c < colonnes_; ++c) {
            // Cells are numbered row by row, cell = r x columns + c, so with 4 columns cell 6 is
            // row 1, column 2.
            const auto cellule = static_cast<std::size_t>(r * colonnes_ + c);
            // Hit zones are relative to the view's corner (see pointeur). For example, hitX 10,
            // columnStep 20 and hitWidth 8 put column 2's zone from 46 to 54.
            zones_[cellule] = autour(hitX + c * columnStep, hitY + r * rowStep, demiLargeurZone, demiHauteurZone);
            dessins_[cellule] =
                autour(drawX + c * columnStep, drawY + r * rowStep, demiLargeurDessin, demiHauteurDessin);
        }
    rectLignes_.clear();
    for (int r = 0; r < lignes_; ++r)
        rectLignes_.push_back(autour(rowMarkX + (columnStep * (colonnes_ - 1)) / 2, rowMarkY + r * rowStep,
                                     largeurDe(rowMark) / 2, hauteurDe(rowMark) / 2));
    rectColonnes_.clear();
    for (int c = 0; c < colonnes_; ++c)
        rectColonnes_.push_back(autour(columnMarkX + c * columnStep, columnMarkY + (rowStep * lignes_) / 2,
                                       largeurDe(columnMark) / 2, hauteurDe(columnMark) / 2));

    valeurs_.assign(static_cast<std::size_t>(cellules()), 0.f);
    // The request is cleared before the read so that the fresh read covers any pending one.
    relire_.store(false, std::memory_order_relaxed);
    litValeurs();
    // Every rebuild enables all rows and columns again.
    lignesInactives_.assign(static_cast<std::size_t>(lignes_), 0);
    colonnesInactives_.assign(static_cast<std::size_t>(colonnes_), 0);
}

int CMatriceSwitch::bande(float v) {
    // The bounds are strict: 0.75 falls in the band above 0.5, 1 in the top band, and exactly 0
    // (or NaN) in none, so that cell is not drawn.
    if (v < -0.75f) return kDessous75;
    if (v < -0.5f) return kDessous50;
    if (v < -0.25f) return kDessous25;
    if (v < 0.f) return kDessous0;
    if (v > 0.75f) return kDessus75;
    if (v > 0.5f) return kDessus50;
    if (v > 0.25f) return kDessus25;
    if (v > 0.f) return kDessus0;
    return -1;
}

float CMatriceSwitch::valeurDuPin(int kind) {
    static constexpr float kValeurs[8] = {1.f, 0.75f, 0.5f, 0.25f, -1.f, -0.75f, -0.5f, -0.25f};
    // Any kind outside 0 to 7 gives 1.
    return kind >= 0 && kind < 8 ? kValeurs[kind] : 1.f;
}

void CMatriceSwitch::SelectPin(int kind) { sortePin_ = kind; }

void CMatriceSwitch::DisableLigne(int row, int disabled) {
    if (row >= 0 && row < lignes_) lignesInactives_[static_cast<std::size_t>(row)] = disabled;
}

void CMatriceSwitch::DisableColonne(int column, int disabled) {
    if (column >= 0 && column < colonnes_) colonnesInactives_[static_cast<std::size_t>(column)] = disabled;
}

bool CMatriceSwitch::active(int row, int column) const {
    return lignesInactives_[static_cast<std::size_t>(row)] == 0 &&
           colonnesInactives_[static_cast<std::size_t>(column)] == 0;
}

CPoint CMatriceSwitch::pointeur(const CPoint& where) const {
    // Pointer positions are taken relative to the view's corner moved 2 across and 4 down, the
    // frame the hit zones were built in.
    return CPoint(where.h - (gauche_ + 2), where.v - (haut_ + 4));
}

bool CMatriceSwitch::sous(int cell, const CPoint& p) const {
    const CRect& z = zones_[static_cast<std::size_t>(cell)];
    // The left and bottom edges belong to the zone and the right and top do not, so zones that
    // just touch never both take a point.
    return z.left <= p.h && p.h < z.right && z.top < p.v && p.v <= z.bottom;
}

int CMatriceSwitch::celluleSous(const CPoint& p) const {
    for (int r = 0; r < lignes_; ++r)
        for (int c = 0; c < colonnes_; ++c)
            if (active(r, c) && sous(r * colonnes_ + c, p)) return r * colonnes_ + c;
    return -1;
}

int CMatriceSwitch::EclaireLigneColonne(int noRow, int noColumn, CPoint& where) {
    // A lit state is first turned to -1, so a pointer leaving the view ends the lighting and the
    // call answers -1.
    if (eclairage_ == 1) {
        eclairage_ = -1;
        setDirty(true);
    }
    if (!where.isInside(rectangleVue_)) return eclairage_;
    eclairage_ = 1;
    const int cellule = celluleSous(pointeur(where));
    // Over no active cell, the row and column lit before are kept.
    if (cellule >= 0) {
        ligneEclairee_ = cellule / colonnes_;
        colonneEclairee_ = cellule % colonnes_;
    }
    // noRow, or a single row, lights no row mark; columns work the same way.
    if (noRow || lignes_ <= 1) ligneEclairee_ = -1;
    if (noColumn || colonnes_ <= 1) colonneEclairee_ = -1;
    setDirty(true);
    return 1;
}

void CMatriceSwitch::SetLigneColonneEclairee(int row, int column, int state) {
    ligneEclairee_ = row;
    colonneEclairee_ = column;
    eclairage_ = state;
    setDirty(true);
}

void CMatriceSwitch::litValeurs() {
    if (facade_ && cellules() > 0) facade_->GetMatriceFloat(static_cast<int>(getTag()), valeurs_.data(), cellules());
}

void CMatriceSwitch::prendRelecture() {
    // exchange clears the flag as it reads it, so each request leads to one read even when draw
    // and a press both check it.
    if (relire_.exchange(false, std::memory_order_acq_rel)) litValeurs();
}

void CMatriceSwitch::draw(CDrawContext* context) {
    prendRelecture();
    const bool transparent = bTransparencyEnabled;
    // Drawn in this order: the background, then the lit row and column marks, then every non-zero
    // cell over them.
    elements::dessineBitmap(fond_, context, size, CPoint(0, 0), transparent);
    auto place = [&](CRect r) { return r.offset(gauche_, haut_); };
    if (eclairage_ == 1) {
        if (ligneEclairee_ >= 0 && ligneEclairee_ < lignes_)
            elements::dessineBitmap(marqueLigne_, context, place(rectLignes_[static_cast<std::size_t>(ligneEclairee_)]),
                                    CPoint(0, 0), transparent);
        if (colonneEclairee_ >= 0 && colonneEclairee_ < colonnes_)
            elements::dessineBitmap(marqueColonne_, context,
                                    place(rectColonnes_[static_cast<std::size_t>(colonneEclairee_)]), CPoint(0, 0),
                                    transparent);
    }
    for (int cellule = 0; cellule < cellules(); ++cellule) {
        const int b = bande(valeurs_[static_cast<std::size_t>(cellule)]);
        if (b >= 0)
            elements::dessineBitmap(images_[b], context, place(dessins_[static_cast<std::size_t>(cellule)]),
                                    CPoint(0, 0), transparent);
    }
    setDirty(false);
}

CMouseEventResult CMatriceSwitch::onMouseDown(CPoint& where, const long& buttons) {
    prendRelecture();
    // The pin value is fixed at the press, so SelectPin during a drag affects only the next
    // gesture.
    valeurPin_ = valeurDuPin(sortePin_);
    // The last scanned point is reset so that the press point, unless it maps to (-1, -1), is
    // scanned by the onMouseMoved call below.
    dernierScanne_ = CPoint(-1, -1);
    courant_ = pointeur(where);
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), static_cast<int>(getTag()));
    commence_ = bascule_ = change_ = 0;
    derniereBasculee_ = -1;
    enGeste_ = true;
    // A second button during the gesture goes on with the edit under way.
    if (!isEditing()) beginEdit();
    invalid();
    return onMouseMoved(where, buttons);
}

CMouseEventResult CMatriceSwitch::onMouseMoved(CPoint& where, const long& buttons) {
    // Moves over it without a press of its own (hovering, a drag begun elsewhere, or after
    // another view took the press away and ended its edit) change nothing.
    if (!gestes::boutonEnfonce(buttons) || !enGeste_ || !isEditing()) return kMouseEventHandled;
    const int tag = static_cast<int>(getTag());
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), tag);
    // Each move scans courant_, the position kept from the previous event, and only then stores
    // the new one. A position is therefore toggled when the next event arrives, and an unmoved
    // pointer is not scanned twice.
    if (courant_ != dernierScanne_) {
        for (int r = 0; r < lignes_; ++r)
            for (int c = 0; c < colonnes_; ++c) {
                const int cellule = r * colonnes_ + c;
                if (!active(r, c) || !sous(cellule, courant_)) continue;
                // A cell toggles on its first hit in the gesture, and later only if it is not the
                // last cell toggled, so moving inside one cell does not flip it back and forth.
                if (!commence_ || cellule != derniereBasculee_) {
                    float& v = valeurs_[static_cast<std::size_t>(cellule)];
                    // 0 becomes the pin value and any other value becomes 0; with pin 0.5, a cell
                    // at -0.25 goes to 0.
                    v = v == 0.f ? valeurPin_ : 0.f;
                    change_ = bascule_ = 1;
                    derniereBasculee_ = cellule;
                }
                // Once anything has changed in the gesture, each active cell hit sends the whole
                // array again.
                if (change_ && facade_) facade_->SetMatriceFloat(tag, valeurs_.data(), cellules());
                setDirty(true);
                commence_ = 1;
            }
        dernierScanne_ = courant_;
    }
    courant_ = pointeur(where);
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CMatriceSwitch::onMouseUp(CPoint&, const long&) {
    enGeste_ = false;
    if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    if (isDirty()) invalid();
    return endEditOnRelease();
}

bool CMatriceSwitch::removed(CView* parent) {
    // If the view is removed during a gesture, it reports no buttons held, so the effect is not
    // left with the press reported.
    if (enGeste_) {
        enGeste_ = false;
        if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    }
    return CControl::removed(parent);
}

bool CMatriceSwitch::isTypeOf(const char* type) const {
    return std::strcmp(type, "CMatriceSwitch") == 0 || CControl::isTypeOf(type);
}

void CMatriceSwitch::MiseAJourComposant(int, float) {
    // The pushed value is not used; the whole array is read again. Off the UI thread only relire_
    // is raised, with release order, for the next draw or press to read.
    if (CFrame::isUiThread()) {
        relire_.store(false, std::memory_order_relaxed);
        litValeurs();
    } else {
        relire_.store(true, std::memory_order_release);
    }
    setDirty(true);
    invalid();
}
