/*
 * Binds a text field to one parameter. Each drawing refreshes its text from the effect's value
 * text for the tag, unless the user is typing, and updates from the effect only mark it dirty so
 * that the refresh happens at the next drawing.
 */
#include "classesGraphiques36/elements/EditTexte.h"

#include <cstring>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"

CEditTexte::CEditTexte(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style,
                       CInterfaceEffetVst* facade, CViewContainer* container)
    : CTextEdit(size, listener, tag, nullptr, background, style), facade_(facade), conteneur_(container) {}

void CEditTexte::draw(CDrawContext* context) {
    ReprendValeur();
    CTextEdit::draw(context);
}

void CEditTexte::ReprendValeur() {
    // Skipped while editing so the user's unfinished text is not overwritten; with no facade the
    // text stays as it is.
    if (!isEditingText() && facade_) setText(facade_->ParamToValue(static_cast<int>(getTag())));
}

bool CEditTexte::MontreValeur() const {
    const char* valeur = !isEditingText() && facade_ ? facade_->ParamToValue(static_cast<int>(getTag())) : nullptr;
    return valeur && std::strcmp(getText(), valeur) == 0;
}

bool CEditTexte::isTypeOf(const char* type) const {
    return std::strcmp(type, "CEditTexte") == 0 || CTextEdit::isTypeOf(type);
}

void CEditTexte::MiseAJourComposant(int, float) { setDirty(true); }

void CEditTexte::AddRemoveComposant(int, int show) { elements::afficheDansConteneur(*this, conteneur_, montre_, show); }
