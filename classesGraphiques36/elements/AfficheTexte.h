// CAfficheTexte: a read-only display of a fixed prefix followed by a parameter's value text
// as the effect writes it, drawn with the background, font, colours, alignment and style
// the hub gave it from its descriptor.
#pragma once

#include <cstddef>
#include <string>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/controls.h"

class CInterfaceEffetVst;

class CAfficheTexte : public CParamDisplay, public CReceptionMiseAJourComposant {
public:
    static constexpr std::size_t kTailleTexte = 256;

    // `listener` is not kept; `prefix` null gives no prefix (a longer one than the buffer
    // is cut on a character boundary). The value is the effect's value of the tag.
    CAfficheTexte(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style,
                  CInterfaceEffetVst* facade, CViewContainer* container, const char* prefix);

    // The prefix followed by the value text; cut on a character boundary to the 255 bytes
    // of the display text.
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override { return new CAfficheTexte(*this); }

    const char* prefixe() const { return prefixe_; }
    // A new prefix (cut as the constructor cuts it), drawn at once (on another thread than
    // the window's, at the next update): a display of no tag (-1) shows a text of the
    // editor's own this way.
    void ChangePrefixe(const char* prefix);
    // The text of the last drawing.
    const char* texteAffiche() const { return texte_; }
    // The width in pixels of `texte` drawn in this display's font.
    CCoord LargeurTexte(const char* texte) const;
    // `avant`, `nom` and `apres` on one line as this display draws it: `nom` whole when the
    // line holds the three, else as much of its beginning as lets the line hold them with
    // an ellipsis after it (never cut inside a UTF-8 character). Cut to the display's text
    // bytes.
    std::string AvecNomQuiTient(const char* avant, const char* nom, const char* apres) const;

    // The value is taken (atomically) and the display marked dirty.
    void MiseAJourComposant(int tag, float value) override;
    void AddRemoveComposant(int tag, int show) override;

protected:
    CAfficheTexte(const CAfficheTexte& other);

private:
    CInterfaceEffetVst* facade_;
    char texte_[kTailleTexte] = {};
    char prefixe_[kTailleTexte] = {};
    CViewContainer* conteneur_;
    int montre_ = 1;
};
