#include "classesGraphiques36/elements/EditTexte.h"

#include <cstring>

#include "classesGraphiques36/general/InterfaceEffetVst.h"

CEditTexte::CEditTexte(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style,
                       CInterfaceEffetVst* facade, CViewContainer* /*container*/)
    : CTextEdit(size, listener, tag, nullptr, background, style), facade_(facade) {}

void CEditTexte::draw(CDrawContext* context) {
    if (!presence_.montre()) {
        setDirty(false);
        return;
    }
    if (!isEditingText() && facade_) setText(facade_->ParamToValue(static_cast<int>(getTag())));
    CTextEdit::draw(context);
}

bool CEditTexte::isTypeOf(const char* type) const {
    return std::strcmp(type, "CEditTexte") == 0 || CTextEdit::isTypeOf(type);
}

void CEditTexte::MiseAJourComposant(int, float) { setDirty(true); }

void CEditTexte::AddRemoveComposant(int, int show) { presence_.AddRemove(*this, show); }
