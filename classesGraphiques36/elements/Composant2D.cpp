/*
 * Implements a 2D pad: up to capacity elements, each a bitmap whose horizontal and vertical
 * positions stand for two effect parameters read through the facade. draw reads those parameters,
 * places each active element along its travel (course), stores the resulting zone and draws the
 * element with its frame and alpha, together with an optional room outline, rays and circle. The
 * mouse handlers hit-test the zones from the last drawing and turn pointer positions back into
 * parameter values through setParameterAutomated. With the lock on, a press with the right button
 * or Shift captures the element, so it keeps following the pointer at a quarter of the speed after
 * the release until that button is pressed again.
 */
#include "classesGraphiques36/elements/Composant2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/elements/Gestes.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

namespace {

// The room outline, drawn once in each.
constexpr CColor kColorRoom{255, 255, 255, 50};
constexpr CColor kColorRoom1{255, 255, 255, 30};
constexpr CColor kColorRay{255, 0, 0, 255};

int largeurDe(const CBitmap* b) { return b ? static_cast<int>(b->getWidth()) : 0; }
int hauteurDe(const CBitmap* b) { return b ? static_cast<int>(b->getHeight()) : 0; }

}  // namespace

// W_ is at least 1 even without a background. zoneEtendue_ reaches from two pad widths and heights
// before the pad's corner (never below 0) to three after it; for example, a 100x50 pad at (300,
// 200) gives (100, 100, 600, 350).
CComposant2D::CComposant2D(const CRect& size, CControlListener* listener, int tag, CInterfaceEffetVst* facade,
                           CBitmap* background, int capacity, VarianteComposants variante)
    : CControl(size, listener, tag, background),
      facade_(facade),
      variante_(variante),
      left_(static_cast<int>(size.left)),
      top_(static_cast<int>(size.top)),
      fond_(background),
      W_(std::max(largeurDe(background), 1)),
      H_(hauteurDe(background)),
      anglePiece_(std::tan(static_cast<float>(H_) / static_cast<float>(W_))),
      demiDiagonale_(
          std::sqrt(static_cast<float>(W_) * static_cast<float>(W_) + static_cast<float>(H_) * static_cast<float>(H_)) /
          2.f),
      demiAnglePiece_(anglePiece_ / 2.f),
      capacite_(std::max(capacity, 0)),
      elements_(static_cast<std::size_t>(capacite_)),
      zoneEtendue_(std::max(0, left_ - 2 * W_), std::max(0, top_ - 2 * H_), left_ + 3 * W_, top_ + 3 * H_) {
    setDirty(false);
}

// The defaulted copy also copies the gesture state as it stands, which is why newCopy calls repos
// on the copy.
CComposant2D::CComposant2D(const CComposant2D& other) = default;

CComposant2D::~CComposant2D() { nombre_ = 0; }

CView* CComposant2D::newCopy() const {
    auto* copie = new CComposant2D(*this);
    copie->repos();
    return copie;
}

// Drops the grabbed element, the press and any capture (which restores the mouseable area to the
// view's size). Resetting dernier_ to (-1, -1) means the next position is always applied.
void CComposant2D::repos() {
    saisi_ = -1;
    enPression_ = false;
    capture(false);
    dernier_ = CPoint(-1, -1);
}

bool CComposant2D::isTypeOf(const char* type) const {
    return std::strcmp(type, "CComposant2D") == 0 || CControl::isTypeOf(type);
}

// Computes the travel of an element inside the pad. hw and hh are half its width and frame height,
// rX and rY are how far its top-left corner can move, and x0 is where its horizontal travel
// starts. For example, with W_ 200, H_ 100, width 20, frame height 10 and mode 2: rX = 100 - 20 =
// 80, x0 = 100, rY = 100 - 10 = 90, so the element moves within the right half.
CComposant2D::Course CComposant2D::course(const Element& e, int largeur) const {
    Course c{};
    c.hw = largeur / 2;
    c.hh = e.hauteurFrame / 2;
    c.rY = H_ - 2 * c.hh;
    switch (e.mode) {
        case 1:
            c.rX = W_ / 2 - 2 * c.hw;
            c.x0 = 0;
            break;
        case 2:
            c.rX = W_ / 2 - 2 * c.hw;
            c.x0 = W_ / 2;
            break;
        default:  // 0, and any mode the pad does not know: the whole width
            c.rX = W_ - 2 * c.hw;
            c.x0 = 0;
            break;
    }
    return c;
}

float CComposant2D::lit(int index) const {
    // A negative index is an axis with no parameter, and reads as 0.
    if (index < 0 || !facade_) return 0.f;
    return elements::borne01(facade_->getParameter(index));
}

void CComposant2D::AddElement(CBitmap* first, CBitmap* second, int xIndex, int yIndex, int frameIndex, int frames,
                              int invert, int draggable, int rangeMode) {
    if (capacite_ < 1) return;  // no slot at all
    // nombre_ never exceeds capacite_ - 1, so this slot index stays in range.
    Element& e = elements_[static_cast<std::size_t>(nombre_)];
    e = Element{};
    e.premier = first;
    e.second = second;
    e.deplacable = draggable;
    e.indexX = xIndex;
    e.indexY = yIndex;
    e.indexFrame = frameIndex;
    e.frames = std::max(frames, 1);
    // frames is at least 1, so the division is defined. For example, a 40-pixel-tall strip of 4
    // frames gives frames 10 pixels high.
    e.hauteurFrame = hauteurDe(first) / e.frames;
    e.inverse = invert;
    e.actif = 1;
    e.mode = rangeMode;
    const int w = largeurDe(first), h = hauteurDe(first);
    // The element starts centred in the pad; the first draw then places it from its parameters.
    e.zone = CRect(W_ / 2 - w / 2, H_ / 2 - h / 2, W_ / 2 - w / 2 + w, H_ / 2 - h / 2 + h);
    // The last slot takes every element added once the count reaches it, and is not used.
    if (++nombre_ >= capacite_) nombre_ = capacite_ - 1;
}

template <class F>
void CComposant2D::pourLaPaire(int xIndex, int yIndex, F f) {
    for (int i = 0; i < nombre_; ++i) {
        Element& e = elements_[static_cast<std::size_t>(i)];
        if (e.indexX == xIndex && e.indexY == yIndex) f(e);
    }
    // The pad is marked dirty even when no element matches the pair.
    setDirty(true);
}

void CComposant2D::ActifElement(int xIndex, int yIndex, int on) {
    pourLaPaire(xIndex, yIndex, [&](Element& e) { e.actif = on; });
}

void CComposant2D::AlphaElement(int xIndex, int yIndex, int alpha) {
    pourLaPaire(xIndex, yIndex, [&](Element& e) { e.alpha = static_cast<unsigned char>(alpha); });
}

void CComposant2D::SetDrawRay(int xIndex, int yIndex, int on) {
    // Rays are drawn only in the Bibliotheque variant; other variants ignore the call.
    if (variante_ != VarianteComposants::Bibliotheque) return;
    pourLaPaire(xIndex, yIndex, [&](Element& e) { e.rayon = on; });
}

void CComposant2D::ChangementImageSource(int element, int selector) {
    if (element < 0 || element >= capacite_) return;
    Element& e = elements_[static_cast<std::size_t>(element)];
    // An unchanged selector marks nothing dirty.
    if (e.selecteur == selector) return;
    e.selecteur = selector;
    setDirty(true);
}

// The radius in pixels is a fraction of the pad width; a value of 0 or less draws no circle. For
// example, 0.25 on a 200-wide pad gives 50.
void CComposant2D::SetDrawCircle(float fraction) { cercle_ = static_cast<int>(static_cast<float>(W_) * fraction); }

CRect CComposant2D::rectangleElement(int i) const {
    if (i < 0 || i >= capacite_) return CRect();
    return elements_[static_cast<std::size_t>(i)].zone;
}

int CComposant2D::frameElement(int i) const {
    if (i < 0 || i >= capacite_) return 0;
    const Element& e = elements_[static_cast<std::size_t>(i)];
    if (e.indexFrame == -1) return 0;
    float f = lit(e.indexFrame);
    if (e.inverse == 1) f = 1.f - f;
    // The frame comes from the parameter, inverted when inverse is 1. With 8 frames, a value of
    // 0.5 gives int(7 x 0.5) = 3, and a value of 1 gives the last frame, 7.
    return static_cast<int>(static_cast<float>(e.frames - 1) * f);
}

void CComposant2D::MiseAJourComposant(int, float) {
    setDirty(true);
    // Only the Dovrena variant asks for a redraw at once; other variants are only marked dirty.
    if (variante_ == VarianteComposants::Dovrena) invalid();
}

void CComposant2D::draw(CDrawContext* context) {
    if (fond_) fond_->draw(context, size);
    // With no elements, only the background is drawn.
    if (nombre_ == 0) return;
    context->setLineWidth(1);
    context->setLineStyle(kLineSolid);

    // piece_ moves the distance d along the half diagonal from the piecePres_ fraction to the
    // pieceLoin_ fraction. The ten points are read as five point pairs (five segments of the room
    // outline), drawn once in each of the two translucent colours.
    if (piece_ > 0.f) {
        const float d = demiDiagonale_ * (piecePres_ + (pieceLoin_ - piecePres_) * piece_);
        const float cx = d * std::cos(anglePiece_);
        const float sy = d * std::sin(anglePiece_);
        const float e = sy + cx / std::cos(demiAnglePiece_);
        const auto x = [&](float v) { return static_cast<CCoord>(static_cast<float>(left_) + v); };
        const auto y = [&](float v) { return static_cast<CCoord>(static_cast<float>(top_) + v); };
        const float w = static_cast<float>(W_);
        const CPoint lignes[] = {
            CPoint(x(cx), y(sy)),     CPoint(x(cx), y(0.f)),    CPoint(x(w - cx), y(sy)), CPoint(x(w - cx), y(0.f)),
            CPoint(x(cx), y(sy)),     CPoint(x(w - cx), y(sy)), CPoint(x(cx), y(sy)),     CPoint(x(0.f), y(e)),
            CPoint(x(w - cx), y(sy)), CPoint(x(w), y(e)),
        };
        for (const CColor& couleur : {kColorRoom, kColorRoom1}) {
            context->setFrameColor(couleur);
            context->drawLines(lignes, 10);
        }
    }

    bool unDessine = false;
    Course dernier{};
    for (int i = 0; i < nombre_; ++i) {
        Element& e = elements_[static_cast<std::size_t>(i)];
        if (!e.actif) continue;
        // A non-zero selector picks the first bitmap; zero picks the second.
        CBitmap* bitmap = e.selecteur ? e.premier : e.second;
        const Course c = course(e, largeurDe(bitmap));
        const float vx = lit(e.indexX);
        // The vertical axis is inverted, so a parameter of 1 puts the element at the top of its
        // travel.
        const float vy = 1.f - lit(e.indexY);
        const float gx = static_cast<float>(c.x0) + static_cast<float>(c.rX) * vx;
        const float gy = static_cast<float>(c.rY) * vy;
        // The zone is stored relative to the pad and is what the next press hit-tests. For
        // example, rX 80, x0 100 and a value of 0.5 give gx = 140.
        e.zone = CRect(static_cast<CCoord>(gx), static_cast<CCoord>(gy), static_cast<CCoord>(gx + 2.f * c.hw),
                       static_cast<CCoord>(gy + 2.f * c.hh));
        // This selects the frame's row in the vertical strip.
        const CPoint source(0, static_cast<CCoord>(e.hauteurFrame) * frameElement(i));
        CRect ou = e.zone;
        ou.offset(left_, top_);
        if (bitmap) bitmap->drawAlphaBlend(context, ou, source, e.alpha);
        if (e.rayon) {
            context->setFillColor(kColorRay);
            // The ray is a thin bar from the element's centre to the pad's middle near the bottom.
            // normalize keeps the rectangle valid when the element lies right of the middle.
            context->fillRect(CRect(static_cast<CCoord>(static_cast<float>(left_) + gx + static_cast<float>(c.hw)),
                                    top_ + H_ + 2 - c.hh - c.hh / 2, left_ + W_ / 2, top_ + H_ - 2 - c.hh / 2)
                                  .normalize());
        }
        dernier = c;
        unDessine = true;
    }

    // The circle stands on the travel of the last element drawn; with none drawn, none.
    if (cercle_ > 0 && unDessine) {
        const int cx = left_ + dernier.rX / 2 + dernier.hw;
        const int cy = top_ + dernier.rY / 2;
        context->setFrameColor(kColorRoom);
        context->drawEllipse(CRect(cx - cercle_, cy + cercle_, cx + cercle_, cy + 2 * dernier.hh - cercle_));
    }
    setDirty(false);
}

void CComposant2D::capture(bool on) {
    capture_ = on ? 1 : 0;
    // While captured the pad takes presses over its extended area.
    setMouseableArea(on ? zoneEtendue_ : size);
}

CMouseEventResult CComposant2D::onMouseDown(CPoint& where, const long& buttons) {
    dernier_ = CPoint(-1, -1);
    souris_ = CPoint(where.h - left_, where.v - top_);
    fin_ = buttons & gestes::kMasqueFin;
    const int tag = static_cast<int>(getTag());
    // The facade hears the button word on every press, before any element is picked.
    if (facade_) facade_->IndiqueBoutons(static_cast<int>(buttons), tag);
    saisi_ = -1;
    if (buttons != 0) {
        for (int i = 0; i < nombre_; ++i) {
            const Element& e = elements_[static_cast<std::size_t>(i)];
            if (!e.deplacable || !e.actif) continue;
            // Left and bottom edges in, top and right edges out.
            const bool touche = e.zone.left <= souris_.h && souris_.h < e.zone.right && e.zone.top < souris_.v &&
                                souris_.v <= e.zone.bottom;
            if (!touche) continue;
            saisi_ = i;  // without the lock the search goes on: the topmost hit wins
            if (verrou_) {
                // With the lock on, the first hit ends the search. A press holding the right
                // button or Shift captures the element, and finCapture_ records that state so that
                // traiteMouse can see it change.
                capture(fin_ != 0);
                finCapture_ = static_cast<int>(fin_);
                break;
            }
        }
    }
    invalid();
    // One edit from the press to the release, or to the end of a capture.
    if (!isEditing()) beginEdit();
    enPression_ = true;
    // The press goes through the move handler so that its first position is handled at once.
    onMouseMoved(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CComposant2D::onMouseMoved(CPoint& where, const long& buttons) {
    // A drag is the pad's between its press and the release (moves with a button held that
    // began elsewhere drag nothing), or while an element is captured.
    if (capture_ || (enPression_ && gestes::boutonEnfonce(buttons))) traiteMouse(where, buttons);
    if (isDirty()) invalid();
    // A capture that ended on a move without a press ends its edit.
    if (!capture_ && !enPression_ && isEditing()) endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CComposant2D::onMouseUp(CPoint& where, const long& buttons) {
    if (facade_) facade_->IndiqueBoutons(0, static_cast<int>(getTag()));
    enPression_ = false;
    // Captured, the element goes on following the pointer. The release's word names the
    // button let go: what is held after it is the word without its buttons, so that a fine
    // button let go leaves the capture to the next fine press.
    if (capture_) onMouseMoved(where, buttons & ~gestes::kBoutonsSouris);
    // Without a capture, or with a capture that holds no element, the edit ends at the release. A
    // capture holding an element keeps the edit open until onMouseMoved sees the capture end.
    if (!capture_ || saisi_ < 0) {
        if (isDirty()) invalid();
        if (isEditing()) endEdit();
    }
    return kMouseEventHandled;
}

void CComposant2D::traiteMouse(const CPoint& where, long buttons) {
    // As on the keyboard, the position applied is the previous event's (souris_), and only when it
    // differs from the last position applied.
    if (saisi_ >= 0 && souris_ != dernier_) {
        const Element& e = elements_[static_cast<std::size_t>(saisi_)];
        const Course c = course(e, largeurDe(e.premier));
        // Captured: a quarter of the speed, from the travel's origin.
        const float lent = capture_ ? 4.f : 1.f;
        if (c.rX != 0) {
            // For example, with rX 80, x0 100 and hw 10, a pointer at 150 without capture gives
            // (150 - 10 - 100) / 80 = 0.5; captured, the same pointer gives 40 / 320 = 0.125.
            const float vx = elements::borne01(static_cast<float>(souris_.h - c.hw - c.x0) / (lent * c.rX));
            if (e.indexX >= 0 && facade_) facade_->setParameterAutomated(e.indexX, vx);
        }
        if (c.rY != 0) {
            const float vy = elements::borne01(static_cast<float>(souris_.v - c.hh) / (lent * c.rY));
            // Inverted to match draw, so the top of the travel sends 1.
            if (e.indexY >= 0 && facade_) facade_->setParameterAutomated(e.indexY, 1.f - vy);
        }
        setDirty(true);
        dernier_ = souris_;
    }
    souris_ = CPoint(where.h - left_, where.v - top_);
    fin_ = buttons & gestes::kMasqueFin;
    // Without the lock, no capture state is tracked.
    if (!verrou_) return;
    if (!capture_) {
        // While not captured, finCapture_ follows each event's Shift or right-button state, so a
        // change is measured from the latest event.
        finCapture_ = static_cast<int>(fin_);
    } else if (fin_ != finCapture_) {
        // The right button or Shift let go keeps the capture; pressed again, it ends it.
        finCapture_ = static_cast<int>(fin_);
        if (fin_ != 0) capture(false);
    }
}

bool CComposant2D::removed(CView* parent) {
    // Leaving the window drops any grab and capture, so no later move drives parameters.
    repos();
    return CControl::removed(parent);
}
