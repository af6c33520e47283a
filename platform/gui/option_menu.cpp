/*
 * Implements menu entries and the option menu control. A CMenuItem keeps a title, flag bits and a
 * counted reference to a sub-menu. A COptionMenu owns its entries and keeps the current index in
 * an atomic, next to an atomic entry count, so that a value set off the UI thread checks only the
 * count; the control's value mirrors that index. A press pops the menu up through the frame's
 * presenter, and applyChoice then checks the answer against this menu and its nested sub-menus,
 * makes the entry current in the menu that holds it and records it as the last result. Removing
 * entries shifts or clears the current index and the last result so they keep naming the same
 * entry.
 */
#include "platform/gui/option_menu.h"

#include <cstring>

// ---------------------------------------------------------------------------------------
// CMenuItem

CMenuItem::CMenuItem(const char* title, long flags) : flags_(flags) { setTitle(title); }

// Flags start at none; setSubmenu takes the reference.
CMenuItem::CMenuItem(const char* title, COptionMenu* submenu) {
    setTitle(title);
    setSubmenu(submenu);
}

// Setting no sub-menu releases the reference this entry held.
CMenuItem::~CMenuItem() { setSubmenu(nullptr); }

void CMenuItem::setTitle(const char* title) {
    title_ = title ? title : "";
    // Only "-" sets the separator flag; any other title leaves the flags as they were.
    if (title_ == "-") flags_ |= kSeparator;
}

void CMenuItem::setEnabled(bool enabled) {
    if (enabled)
        flags_ &= ~kDisabled;
    else
        flags_ |= kDisabled;
}

void CMenuItem::setChecked(bool checked) {
    if (checked)
        flags_ |= kChecked;
    else
        flags_ &= ~kChecked;
}

void CMenuItem::setIsSeparator(bool separator) {
    if (separator)
        flags_ |= kSeparator;
    else
        flags_ &= ~kSeparator;
}

void CMenuItem::setSubmenu(COptionMenu* submenu) {
    // Returning on the same menu keeps a repeated set from forgetting the reference it still
    // needs; otherwise the new menu is remembered before the old one is forgotten.
    if (submenu == submenu_) return;
    if (submenu) submenu->remember();
    if (submenu_) submenu_->forget();
    submenu_ = submenu;
}

// ---------------------------------------------------------------------------------------
// COptionMenu

COptionMenu::COptionMenu(const CRect& size, CControlListener* l, long t, CBitmap* background, CBitmap* bgWhenClick,
                         const long st)
    : CParamDisplay(size, background, st) {
    setListener(l);
    setTag(t);
    if (bgWhenClick) {
        bgWhenClick->remember();
        bgWhenClick_ = bgWhenClick;
    }
    // The base setter is used so a new menu starts with no current entry and value -1.
    CControl::setValue(-1.f);
    setWantsFocus(true);
    setDirty(false);
}

COptionMenu::COptionMenu(const COptionMenu& other)
    : CParamDisplay(other), currentIndex_(other.currentIndex_.load()), bgWhenClick_(other.bgWhenClick_) {
    if (bgWhenClick_) bgWhenClick_->remember();
    // Sub-menus are shared, not cloned: each copied entry takes its own reference to the same
    // sub-menu.
    for (const CMenuItem* item : other.items_) {
        CMenuItem* copy =
            item->getSubmenu() ? new CMenuItem(item->getTitle(), item->getSubmenu()) : new CMenuItem(item->getTitle());
        copy->setEnabled(item->isEnabled());
        copy->setChecked(item->isChecked());
        copy->setIsSeparator(item->isSeparator());
        items_.push_back(copy);
    }
    entryCount_.store(static_cast<long>(items_.size()));
}

COptionMenu::~COptionMenu() {
    removeAllEntry();
    if (bgWhenClick_) bgWhenClick_->forget();
}

CView* COptionMenu::newCopy() const { return new COptionMenu(*this); }

bool COptionMenu::addEntry(CMenuItem* item, long index) {
    if (!item) return false;
    // With 3 entries, index -1 or 3 appends; index 1 inserts before the second entry, and a
    // current index of 1 or 2 becomes 2 or 3.
    if (index < 0 || index >= getNbEntries()) {
        items_.push_back(item);
    } else {
        items_.insert(items_.begin() + index, item);
        // The current entry stays the same entry.
        const long current = currentIndex_.load(std::memory_order_relaxed);
        if (current >= index) setCurrent(current + 1);
    }
    // Published with release so that setCurrent, reading with acquire, sees the new count.
    entryCount_.store(static_cast<long>(items_.size()), std::memory_order_release);
    return true;
}

bool COptionMenu::addEntry(const char* title, long index, long itemFlags) {
    return addEntry(new CMenuItem(title, itemFlags), index);
}

bool COptionMenu::addEntry(COptionMenu* submenu, const char* title) {
    return addEntry(new CMenuItem(title, submenu), -1);
}

bool COptionMenu::addSeparator() { return addEntry(new CMenuItem("-", CMenuItem::kSeparator)); }

bool COptionMenu::removeEntry(long index) {
    if (index < 0 || index >= getNbEntries()) return false;
    CMenuItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    entryCount_.store(static_cast<long>(items_.size()), std::memory_order_release);
    const long current = currentIndex_.load(std::memory_order_relaxed);
    // With entry 2 current, removing entry 0 makes entry 1 current; removing entry 2 leaves none.
    if (current == index)
        setCurrent(-1);
    else if (current > index)
        setCurrent(current - 1);
    // Only a result this menu recorded in its own entries is cleared; one recorded in a sub-menu
    // stays.
    if (lastMenu_ == this && lastResult_ == index) {
        lastMenu_ = nullptr;
        lastResult_ = -1;
    }
    // The entry is released only after it is out of the list and every index is adjusted.
    item->forget();
    return true;
}

bool COptionMenu::removeAllEntry() {
    // Entries go before the count says so, so that a value pushed meanwhile finds none.
    entryCount_.store(0, std::memory_order_release);
    for (CMenuItem* item : items_) item->forget();
    items_.clear();
    currentIndex_.store(-1, std::memory_order_relaxed);
    // The base setter is used so the value goes to -1 without going back through setCurrent.
    CControl::setValue(-1.f);
    lastMenu_ = nullptr;
    lastResult_ = -1;
    setDirty(true);
    return true;
}

CMenuItem* COptionMenu::getEntry(long index) const {
    if (index < 0 || index >= getNbEntries()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

COptionMenu* COptionMenu::getSubMenu(long index) const {
    const CMenuItem* item = getEntry(index);
    return item ? item->getSubmenu() : nullptr;
}

bool COptionMenu::setCurrent(long index, bool countSeparator) {
    if (index == -1) {
        currentIndex_.store(-1, std::memory_order_relaxed);
        CControl::setValue(-1.f);
        setDirty(true);
        return true;
    }
    // With entries A, "-", B, index 1 skips the separator and makes entry 2 current.
    if (!countSeparator) {
        // The index-th entry that is not a separator (UI thread: it reads the entries).
        long seen = -1;
        long found = -1;
        for (long i = 0; i < getNbEntries(); ++i) {
            if (items_[static_cast<size_t>(i)]->isSeparator()) continue;
            if (++seen == index) {
                found = i;
                break;
            }
        }
        if (found < 0) return false;
        index = found;
    }
    // Any thread: only the count of entries is read.
    if (index < 0 || index >= entryCount_.load(std::memory_order_acquire)) return false;
    currentIndex_.store(index, std::memory_order_relaxed);
    // CControl's setter keeps the override, which calls setCurrent, from running again.
    CControl::setValue(static_cast<float>(index));
    setDirty(true);
    return true;
}

long COptionMenu::getCurrentIndex(bool countSeparator) const {
    const long current = currentIndex_.load(std::memory_order_relaxed);
    // With entries A, "-", B and B current at 2, the loop counts A and B and returns 1.
    if (countSeparator || current < 0) return current;
    long index = -1;
    for (long i = 0; i <= current && i < getNbEntries(); ++i)
        if (!items_[static_cast<size_t>(i)]->isSeparator()) ++index;
    return index;
}

void COptionMenu::setValue(float val) {
    // The integer part names the entry; -1 (or any negative value) none. A value naming no
    // entry changes nothing.
    const long index = val < 0.f ? -1 : static_cast<long>(val);
    setCurrent(index, true);
}

bool COptionMenu::checkEntry(long index, bool state) {
    CMenuItem* item = getEntry(index);
    // A separator takes no check mark here, though checkEntryAlone sets or clears the flag on
    // every entry.
    if (!item || item->isSeparator()) return false;
    item->setChecked(state);
    setDirty(true);
    return true;
}

bool COptionMenu::checkEntryAlone(long index) {
    if (!getEntry(index)) return false;
    for (long i = 0; i < getNbEntries(); ++i) items_[static_cast<size_t>(i)]->setChecked(i == index);
    setDirty(true);
    return true;
}

bool COptionMenu::isCheckEntry(long index) const {
    const CMenuItem* item = getEntry(index);
    return item && item->isChecked();
}

bool COptionMenu::isEntryChecked(long index) const {
    const CMenuItem* item = getEntry(index);
    if (!item || item->isSeparator()) return false;
    // The multiple-check test comes first, so under that style the current index marks nothing.
    if (isMultipleCheck(style)) return item->isChecked();
    if (style & kCheckStyle) return index == currentIndex_.load(std::memory_order_relaxed);
    return false;
}

COptionMenu* COptionMenu::getLastItemMenu(long& idxInMenu) const {
    // -1 when no choice has been recorded.
    idxInMenu = lastMenu_ ? lastResult_ : -1;
    return lastMenu_;
}

bool COptionMenu::holdsMenu(const COptionMenu* menu) const {
    // Sub-menus nest a few levels at most; the depth bound keeps a menu that holds itself
    // from looping.
    struct Walk {
        static bool find(const COptionMenu* in, const COptionMenu* menu, int depth) {
            // A menu nested deeper than this bound is reported as not held.
            if (depth > 16) return false;
            for (const CMenuItem* item : in->items_) {
                const COptionMenu* sub = item->getSubmenu();
                if (!sub) continue;
                if (sub == menu || find(sub, menu, depth + 1)) return true;
            }
            return false;
        }
    };
    return Walk::find(this, menu, 0);
}

bool COptionMenu::applyChoice(const CMenuChoice& choice) {
    COptionMenu* menu = choice.menu;
    // A choice in a menu this one cannot reach is refused, and the last result is cleared.
    if (!menu || (menu != this && !holdsMenu(menu))) {
        lastMenu_ = nullptr;
        lastResult_ = -1;
        return false;
    }
    const CMenuItem* item = menu->getEntry(choice.index);
    // An entry holding a sub-menu cannot itself be chosen, nor can a separator or a disabled
    // entry.
    if (!item || item->isSeparator() || !item->isEnabled() || item->getSubmenu()) {
        lastMenu_ = nullptr;
        lastResult_ = -1;
        return false;
    }
    lastMenu_ = menu;
    lastResult_ = choice.index;
    // The choice's index counts separators, so setCurrent is told to count them too.
    menu->setCurrent(choice.index, true);
    menu->invalid();
    menu->notifyValueChanged();
    return true;
}

void COptionMenu::draw(CDrawContext* context) {
    const CMenuItem* current = getCurrent();
    // A separator that is current shows as empty text.
    const char* title = current && !current->isSeparator() ? current->getTitle() : "";
    drawText(context, title, poppedUp_ && bgWhenClick_ ? bgWhenClick_ : nullptr);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const long& buttons) {
    // Any other button leaves the press to other views.
    if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
    CFrame* frame = getFrame();
    // The menu may be let go by the listener that hears of the choice: hold it till the end.
    remember();
    beginEdit();
    poppedUp_ = true;
    invalid();
    CMenuChoice choice;
    // Without a frame or presenter the choice stays default-constructed and goes to applyChoice as
    // it is.
    if (frame && frame->getPresenter()) choice = frame->getPresenter()->popupMenu(*this, getFrameRect());
    // Cleared before the choice is applied, so the redraw no longer uses the pressed background.
    poppedUp_ = false;
    invalid();
    applyChoice(choice);
    endEdit();
    forget();
    // The pop-up has already answered, so the press asks for no move or up events.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// Taking focus changes nothing; the pop-up opens only on a press.
void COptionMenu::takeFocus() {}

void COptionMenu::looseFocus() {
    // A lost focus ends the pressed look even if the pop-up had not returned.
    poppedUp_ = false;
    setDirty(true);
}

bool COptionMenu::isTypeOf(const char* type) const {
    return std::strcmp(type, "COptionMenu") == 0 || CParamDisplay::isTypeOf(type);
}
