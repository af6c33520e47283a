#include "classesGraphiques36/elements/AfficheTexte.h"

#include <cstring>
#include <string>

#include "classesGraphiques36/elements/Commun.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/text_line.h"

namespace {

// Copies text into a buffer of `size` bytes, cut on a character boundary.
void copieUtf8(char* dst, std::size_t size, const std::string& text) {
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
    if (facade_)
        if (const char* valeur = facade_->ParamToValue(static_cast<int>(getTag()))) texte += valeur;
    copieUtf8(texte_, sizeof texte_, texte);
    drawText(context, texte_, nullptr);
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
