#pragma once
// The option menu: a control that shows its current entry and, when pressed, pops up its
// entries (through the frame's presenter) for the user to choose one.
//
// Entries are CMenuItem records: a title, enabled or not, checked or not, a separator (an
// entry titled "-"), or a sub-menu (another COptionMenu, which the entry holds a reference
// to). Indices count every entry, separators included, unless said otherwise; the value of
// a menu is the index of its current entry, -1 for none.
//
// Check marks as the pop-up shows them (isEntryChecked): with kMultipleCheckStyle (both of
// its bits, as in 3073 and 7169) every entry shows its own checked flag (checkEntry);
// otherwise, with kCheckStyle, the current entry is the one marked; without it (2048, say)
// nothing is marked.
//
// A choice: the menu that holds the chosen entry (this one or a sub-menu, at any depth)
// makes it current, takes its index as value and tells its own listener (valueChanged);
// the root menu remembers the choice (getLastResult, getLastItemMenu).

#include "platform/gui/controls.h"

#include <string>
#include <vector>

class COptionMenu;

class CMenuItem : public CBaseObject {
public:
    enum Flags : long {
        kNoFlags = 0,
        kDisabled = 1 << 0,
        kChecked = 1 << 1,
        kTitle = 1 << 2,
        kSeparator = 1 << 3,
    };

    explicit CMenuItem(const char* title, long flags = kNoFlags);
    CMenuItem(const char* title, COptionMenu* submenu);  // takes a reference to the sub-menu
    ~CMenuItem() override;

    const char* getTitle() const { return title_.c_str(); }
    void setTitle(const char* title);  // "-" makes the entry a separator
    bool isEnabled() const { return !(flags_ & kDisabled); }
    void setEnabled(bool enabled);
    bool isChecked() const { return flags_ & kChecked; }
    void setChecked(bool checked);
    bool isSeparator() const { return flags_ & kSeparator; }
    void setIsSeparator(bool separator);
    bool isTitle() const { return flags_ & kTitle; }
    COptionMenu* getSubmenu() const { return submenu_; }
    void setSubmenu(COptionMenu* submenu);

private:
    std::string title_;
    long flags_ = kNoFlags;
    COptionMenu* submenu_ = nullptr;
};

class COptionMenu : public CParamDisplay {
public:
    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, const long style = 0);
    ~COptionMenu() override;

    // Appends (index -1 or beyond the end) or inserts an entry; the menu owns it from then on.
    virtual bool addEntry(CMenuItem* item, long index = -1);
    virtual bool addEntry(const char* title, long index = -1, long itemFlags = CMenuItem::kNoFlags);
    // Appends a sub-menu entry (a reference to the sub-menu is taken).
    virtual bool addEntry(COptionMenu* submenu, const char* title);
    virtual bool addSeparator();
    virtual bool removeEntry(long index);
    virtual bool removeAllEntry();
    long getNbEntries() const { return static_cast<long>(items_.size()); }  // UI thread
    CMenuItem* getEntry(long index) const;
    COptionMenu* getSubMenu(long index) const;

    // The current entry. With countSeparator false the index counts the entries that are
    // not separators. An index without an entry leaves the menu as it was, except -1, which
    // leaves no entry current.
    virtual bool setCurrent(long index, bool countSeparator = true);
    long getCurrentIndex(bool countSeparator = true) const;
    CMenuItem* getCurrent() const { return getEntry(currentIndex_.load(std::memory_order_relaxed)); }

    // Check marks (see the file's comment); an index without an entry changes nothing.
    virtual bool checkEntry(long index, bool state);
    virtual bool checkEntryAlone(long index);
    bool isCheckEntry(long index) const;
    // Whether the pop-up marks the entry, by the menu's style.
    bool isEntryChecked(long index) const;

    // The value is the current entry's index (separators counted); -1 for none.
    void setValue(float val) override;

    long getLastResult() const { return lastResult_; }
    COptionMenu* getLastItemMenu(long& idxInMenu) const;

    // Applies a choice made in the pop-up (what a press does once the presenter answers):
    // false when the choice names no enabled entry of this menu or its sub-menus.
    bool applyChoice(const CMenuChoice& choice);

    void draw(CDrawContext* context) override;
    // A press with the left or right button or the second control key pops the menu up.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    void takeFocus() override;
    void looseFocus() override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    CBitmap* getBackgroundWhenClick() const { return bgWhenClick_; }
    // True while the pop-up is shown.
    bool isPoppedUp() const { return poppedUp_; }

protected:
    COptionMenu(const COptionMenu& other);

private:
    bool holdsMenu(const COptionMenu* menu) const;

    std::vector<CMenuItem*> items_;
    std::atomic<long> currentIndex_{-1};
    // The number of entries, for values set from other threads (which never read items_).
    std::atomic<long> entryCount_{0};
    CBitmap* bgWhenClick_ = nullptr;
    long lastResult_ = -1;
    COptionMenu* lastMenu_ = nullptr;
    std::atomic<bool> poppedUp_{false};  // looseFocus may come from any thread
};
