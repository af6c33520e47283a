/*
 * Shows a fixed prefix followed by the effect's value text for the display's tag. Each draw builds
 * that text anew from prefixe_ and the facade's ParamToValue, cuts it on a UTF-8 boundary into
 * texte_ and draws it, so texteAffiche returns what was last drawn. Updates from the hub only
 * store the value and mark the display dirty, while ChangePrefixe swaps the prefix and
 * invalidates. AvecNomQuiTient measures candidate lines with LargeurTexte to fit a name into the
 * view width.
 */
#include "classesGraphiques36/elements/AfficheTexte.h"

#include <cstring>
#include <string>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/text_line.h"

namespace {

// Copies text into a buffer of `size` bytes, cut on a character boundary.
void copieUtf8(char* dst, std::size_t size, const std::string& text) {
    // Passing size - 1 keeps one byte for the terminating zero; each caller passes a 256-byte
    // buffer.
    const std::size_t n = qgui::utf8Fit(text.data(), text.size(), size - 1);
    std::memcpy(dst, text.data(), n);
    dst[n] = 0;
}

}  // namespace

CAfficheTexte::CAfficheTexte(const CRect& size, CControlListener* /*listener*/, long tag, CBitmap* background,
                             long style, CInterfaceEffetVst* facade, CViewContainer* container,
                             const char* prefix)
    : CParamDisplay(size, background, style), facade_(facade), conteneur_(container) {
    copieUtf8(prefixe_, sizeof prefixe_, prefix ? prefix : "");
    setTag(tag);
    if (facade_) setValue(facade_->getParameter(static_cast<int>(tag)));
}

CAfficheTexte::CAfficheTexte(const CAfficheTexte& other)
    : CParamDisplay(other),
      CReceptionMiseAJourComposant(),
      facade_(other.facade_),
      conteneur_(other.conteneur_),
      montre_(other.montre_) {
    std::memcpy(texte_, other.texte_, sizeof texte_);
    std::memcpy(prefixe_, other.prefixe_, sizeof prefixe_);
}

void CAfficheTexte::draw(CDrawContext* context) {
    std::string texte = prefixe_;
    // A null value text draws the prefix alone.
    if (facade_)
        if (const char* valeur = facade_->ParamToValue(static_cast<int>(getTag()))) texte += valeur;
    copieUtf8(texte_, sizeof texte_, texte);
    drawText(context, texte_, nullptr);
}

CCoord CAfficheTexte::LargeurTexte(const char* texte) const {
    // Measured on an image of its own: the same layout as the drawing's, whatever the
    // window.
    COffscreenContext mesure(1, 1);
    mesure.setFont(fontID);
    return mesure.getStringWidth(texte);
}

std::string CAfficheTexte::AvecNomQuiTient(const char* avant, const char* nom, const char* apres) const {
    static constexpr const char* kEllipse = "\xE2\x80\xA6";
    const std::string debut = avant ? avant : "", fin = apres ? apres : "", entier = nom ? nom : "";
    const CCoord largeur = getViewSize().width();
    const auto tient = [&](const std::string& t) {
        // Staying under kTailleTexte bytes means the line also fits the display buffer with its
        // terminator.
        return t.size() < kTailleTexte && LargeurTexte(t.c_str()) <= largeur;
    };
    std::string texte = debut + entier + fin;
    if (tient(texte)) return texte;
    // The longest beginning of the name, on a character boundary, that fits with the
    // ellipsis: the widths grow with the bytes kept.
    const auto avec = [&](std::size_t octets) {
        return debut + entier.substr(0, qgui::utf8Fit(entier.data(), entier.size(), octets)) + kEllipse + fin;
    };
    // Binary search: bas is the longest kept length known to fit, with 0 taken even when nothing
    // fits, and rounding milieu up makes each step shrink the range. For a 10-byte name, bas 0 and
    // haut 10 try 5, then 8 or 2, and so on.
    std::size_t bas = 0, haut = entier.size();
    while (bas < haut) {
        const std::size_t milieu = (bas + haut + 1) / 2;
        if (tient(avec(milieu)))
            bas = milieu;
        else
            haut = milieu - 1;
    }
    texte = avec(bas);
    // When even the ellipsis alone is too long, the result is still cut to the buffer's 255 bytes.
    texte.resize(qgui::utf8Fit(texte.data(), texte.size(), kTailleTexte - 1));
    return texte;
}

void CAfficheTexte::ChangePrefixe(const char* prefix) {
    copieUtf8(prefixe_, sizeof prefixe_, prefix ? prefix : "");
    invalid();
}

bool CAfficheTexte::isTypeOf(const char* type) const {
    return std::strcmp(type, "CAfficheTexte") == 0 || CParamDisplay::isTypeOf(type);
}

void CAfficheTexte::MiseAJourComposant(int, float value) {
    setValue(value);
    setDirty(true);
}

void CAfficheTexte::AddRemoveComposant(int, int show) {
    elements::afficheDansConteneur(*this, conteneur_, montre_, show);
}
