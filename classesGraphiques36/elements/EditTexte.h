// CEditTexte: a text field showing a parameter's value text as the effect writes it, which
// the user can type into (the kit's CTextEdit: UTF-8, select-all on focus, paste). When the
// user commits, the listener is told and the editor reads the text and applies it.
#pragma once

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CEditTexte : public CTextEdit, public CReceptionMiseAJourComposant {
public:
    CEditTexte(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style,
               CInterfaceEffetVst* facade, CViewContainer* container);

    // The text is the effect's value text of the tag, read again at each drawing (but not
    // while the user is typing into the field).
    void draw(CDrawContext* context) override;
    // The value text read again now, unless the user is typing.
    void ReprendValeur();
    // Whether the field holds the value text: not while the user types, nor with a text typed
    // that the effect did not take, until the value text is read again.
    bool MontreValeur() const;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CEditTexte(*this); }

    // Marks the field dirty: the value text is read at the drawing, on the UI thread (an
    // update may come from the thread that sets parameters, where the field's text must not
    // change under a drawing).
    void MiseAJourComposant(int tag, float value) override;
    void AddRemoveComposant(int tag, int show) override;

protected:
    CEditTexte(const CEditTexte& other)
        : CTextEdit(other),
          CReceptionMiseAJourComposant(),
          facade_(other.facade_),
          conteneur_(other.conteneur_),
          montre_(other.montre_) {}

private:
    CInterfaceEffetVst* facade_;
    CViewContainer* conteneur_;
    int montre_ = 1;
};
