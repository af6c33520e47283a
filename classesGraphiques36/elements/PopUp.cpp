/*
 * Builds and draws the floating label. SetIndexParametre composes the text from the effect's name,
 * value and unit and copies it into the fixed buffer; SelectTaille picks a background wide enough
 * for that text; SetPosition moves the corner. All three go through redimensionne, which keeps the
 * view's size and mouse area equal to the current background placed at (x_, y_). draw calls it
 * again before painting the background and the centred text, and showing or hiding goes through
 * the container helper with the montre_ flag.
 */
#include "classesGraphiques36/elements/PopUp.h"

#include <cstring>
#include <string>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/text_line.h"

namespace {

// A null text becomes an empty string, so the concatenations in SetIndexParametre never start from
// a null pointer.
std::string texteDe(const char* t) { return t ? std::string(t) : std::string(); }

// The number of characters of a UTF-8 text (continuation bytes are not counted).
std::size_t caracteres(const char* text) {
    std::size_t n = 0;
    // A byte whose top two bits are 10 continues a character, so a two-byte character counts once.
    for (const char* p = text; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

// A missing bitmap has width 0, so it never fits a text and the search in SelectTaille moves past
// it to a wider one.
CCoord largeur(const CBitmap* b) { return b ? b->getWidth() : 0; }

}  // namespace

CPopUp::CPopUp(const CRect& size, CBitmap* background1, CBitmap* background2, CBitmap* background3,
               CBitmap* background4, const CPoint& /*offset*/, CInterfaceEffetVst* facade, CViewContainer* container)
    : CControl(size, nullptr, 0, background1),
      facade_(facade),
      conteneur_(container),
      fonds_{background1, background2, background3, background4},
      fondCourant_(background1) {}

void CPopUp::redimensionne(bool invalidate) {
    // Without a current background the view shrinks to zero size at (x_, y_).
    const CCoord w = fondCourant_ ? fondCourant_->getWidth() : 0;
    const CCoord h = fondCourant_ ? fondCourant_->getHeight() : 0;
    const CRect voulu(x_, y_, x_ + w, y_ + h);
    // An unchanged box returns before any invalidation, so the call at each drawing costs nothing
    // once the size is right.
    if (voulu == size) return;
    if (invalidate) invalid();  // where it was
    setViewSize(voulu, invalidate);
    setMouseableArea(voulu);
}

void CPopUp::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
    redimensionne(true);
}

void CPopUp::SelectTaille() {
    // Example: "Gain : 3 dB" has 11 characters, so it needs (11 + 4) x 5 = 75 pixels.
    const CCoord besoin = static_cast<CCoord>((caracteres(texte_) + 4) * 5);
    CBitmap* choisi = fonds_[3];
    // The search runs from the narrowest background toward the widest and stops at the first that
    // is at least as wide as needed. With widths 200, 150, 100 and 60 and a need of 75, 60 is too
    // narrow and 100 fits, so background 3 is chosen.
    for (int k = 2; k >= 0 && besoin > largeur(choisi); --k) choisi = fonds_[k];
    if (!choisi) return;  // a missing background is never chosen
    fondCourant_ = choisi;
    setBackground(choisi);
    redimensionne(true);
}

void CPopUp::SetIndexParametre(int index, int withName) {
    index_ = index;
    // index_ is stored even for -1, but the text and size stay as they were.
    if (index == -1) return;
    // Each text lives in the effect's buffer until its next call: copied at once.
    std::string texte;
    if (withName) {
        texte = texteDe(facade_->ParamName(index, 0));
        const std::string valeur = texteDe(facade_->ParamToValue(index));
        if (valeur.size() > 1) texte += " : " + valeur + " " + texteDe(facade_->ParamToUnit(index));
    } else {
        texte = texteDe(facade_->ParamToValue(index));
        texte += " " + texteDe(facade_->ParamToUnit(index));
    }
    // The limit of kTailleTexte - 1 leaves room for the terminating zero written just after the
    // copied bytes.
    const std::size_t n = qgui::utf8Fit(texte.data(), texte.size(), kTailleTexte - 1);
    std::memcpy(texte_, texte.data(), n);
    texte_[n] = 0;
    redimensionne(true);
    invalid();
}

void CPopUp::draw(CDrawContext* context) {
    // The size follows the background here without invalidating, since the view is being drawn
    // anyway.
    redimensionne(false);
    CControl::draw(context);  // the background
    const CCoord w = fondCourant_ ? fondCourant_->getWidth() : 0;
    const CCoord h = fondCourant_ ? fondCourant_->getHeight() : 0;
    context->setFont(kNormalFontSmall);
    context->setFontColor(kWhiteCColor);
    // The text is centred in the background's box less its bottom 10 pixels.
    context->drawString(texte_, CRect(x_, y_, x_ + w, y_ + h - 10), false, kCenterText);
    setDirty(false);
}

bool CPopUp::isTypeOf(const char* type) const { return std::strcmp(type, "CPopUp") == 0 || CControl::isTypeOf(type); }

void CPopUp::MiseAJourComposant(int, float) { setDirty(true); }

void CPopUp::AddRemoveComposant(int, int show) { elements::afficheDansConteneur(*this, conteneur_, montre_, show); }
