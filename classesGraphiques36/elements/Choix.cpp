/*
 * Implements the drop-down menu on top of the kit's option menu. The constructor and the copy each
 * take a reference on the three bitmaps, and the destructor drops them, so every instance, copies
 * included, holds its own. Values pushed by the effect go through MiseAJourComposant and its
 * sub-menu and enable variants, which set the kit's state and mark the view dirty. A skin change
 * only records the requested type in an atomic. draw swaps the background on its next call and, in
 * sub-menu display mode, draws the current sub-menu entry's title instead of the menu's own.
 */
#include "classesGraphiques36/elements/Choix.h"

#include <cstring>

namespace {
// These helpers accept null, so a menu can be built without some of its bitmaps.
void retient(CBitmap* b) {
    if (b) b->remember();
}
void oublie(CBitmap* b) {
    if (b) b->forget();
}
}  // namespace

CChoix::CChoix(const CRect& size, CControlListener* listener, long tag, CBitmap* fond, CBitmap* fondType0,
               CBitmap* extra, long style, long nombre, CInterfaceEffetVst* facade)
    : COptionMenu(size, listener, tag, fond, fondType0, style),
      facade_(facade),
      fond_(fond),
      fondType0_(fondType0),
      extra_(extra),
      nombre_(nombre),
      rectangle_(size),
      tagGlobal_(static_cast<int>(tag)) {
    retient(fond_);
    retient(fondType0_);
    retient(extra_);
    setTextTransparency(true);
    // This calls the kit's setValue directly, not this class's override, so no entry is current
    // until the effect pushes a value.
    COptionMenu::setValue(-1.f);
}

CChoix::CChoix(const CChoix& other)
    : COptionMenu(other),
      CReceptionMiseAJourComposant(other),
      facade_(other.facade_),
      fond_(other.fond_),
      fondType0_(other.fondType0_),
      extra_(other.extra_),
      nombre_(other.nombre_),
      rectangle_(other.rectangle_),
      actif_(other.actif_),
      modeSousMenu_(other.modeSousMenu_),
      tagGlobal_(other.tagGlobal_),
      typeDemande_(other.typeDemande_.load()) {
    // The copy takes its own references, which its destructor balances.
    retient(fond_);
    retient(fondType0_);
    retient(extra_);
}

CChoix::~CChoix() {
    oublie(fond_);
    oublie(fondType0_);
    oublie(extra_);
}

CView* CChoix::newCopy() const { return new CChoix(*this); }

bool CChoix::isTypeOf(const char* type) const {
    return std::strcmp(type, "CChoix") == 0 || COptionMenu::isTypeOf(type);
}

void CChoix::AjoutMenu(const char* text, int enabled) {
    addEntry(text, -1, enabled ? CMenuItem::kNoFlags : CMenuItem::kDisabled);
}

void CChoix::AjoutSousMenu(CChoix* sousMenu, const char* title) {
    if (sousMenu) addEntry(sousMenu, title);
}

void CChoix::setEntry(int index, const char* text, int enabled) {
    CMenuItem* item = getEntry(index);
    if (!item) return;
    item->setEnabled(enabled != 0);
    item->setTitle(text);
    setDirty(true);
}

void CChoix::looseFocus() { COptionMenu::looseFocus(); }

void CChoix::MiseAJourComposant(int /*tag*/, float value) {
    setValue(value);
    looseFocus();
    setDirty(true);
}

void CChoix::MiseAJourMenuSousMenu(int tag, float entry, float subEntry) {
    MiseAJourComposant(tag, entry);
    if (COptionMenu* sub = getSubMenu(getCurrentIndex())) sub->setValue(subEntry);
    looseFocus();
    setDirty(true);
}

void CChoix::MiseAJourEnableMenu(float entry, int enabled) {
    if (CMenuItem* item = getEntry(static_cast<long>(entry))) item->setEnabled(enabled != 0);
    looseFocus();
    setDirty(true);
}

void CChoix::ChangementTypeComposant(int /*tag*/, long type) {
    // When the bitmap for the requested type is missing, the call returns before storing anything,
    // so a request never leads draw to set a null background.
    if ((type == 0 ? fondType0_ : fond_) == nullptr) return;
    // The release store pairs with the acq_rel exchange in draw, which may run on another thread.
    // Any non-zero type is stored as 1; for example, type 3 selects fond_.
    typeDemande_.store(type == 0 ? 0 : 1, std::memory_order_release);
    setDirty(true);
}

int CChoix::GetIndexVST(int x, int y) {
    const bool dedans = x >= rectangle_.left && x <= rectangle_.right && y >= rectangle_.top && y <= rectangle_.bottom;
    return actif_ && dedans ? static_cast<int>(getTag()) : -1;
}

void CChoix::draw(CDrawContext* context) {
    // Exchanging with -1 consumes the request, so each skin change sets the background once rather
    // than on every drawing.
    const long type = typeDemande_.exchange(-1, std::memory_order_acq_rel);
    if (type >= 0) setBackground(type == 0 ? fondType0_ : fond_);
    const COptionMenu* sub = modeSousMenu_ ? getSubMenu(getCurrentIndex()) : nullptr;
    if (!sub) {
        COptionMenu::draw(context);
        return;
    }
    const CMenuItem* choisi = sub->getCurrent();
    const char* titre = choisi && !choisi->isSeparator() ? choisi->getTitle() : nullptr;
    // The title is null when the sub-menu has no current entry or when that entry is a separator.
    // While the menu is popped up, the click background is passed as well.
    drawText(context, titre, isPoppedUp() ? getBackgroundWhenClick() : nullptr);
}
