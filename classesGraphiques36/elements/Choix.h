// CChoix: the drop-down menu of both editors (preset, bank, sort, options, mask and MIDI
// preset menus, modulation source and destination menus). The kit's option menu with
// entries added one by one ("-" a separator), sub-menus that are CChoix themselves, a
// global tag (the parameter that a choice in this menu or sub-menu stands for; the editors
// read it in their valueChanged), and a display mode in which the closed menu shows the
// current entry of the sub-menu at its own current entry.
//
// Its value is an entry index, separators counted, -1 for none. Presses are the kit's: the
// left or right button or Control opens it, the edit spans the pop-up, a choice sets the
// chosen menu's value and tells its listener.
//
// Threads: values pushed by the effect (MiseAJourComposant) may come from the thread that
// sets parameters: they only set the current entry (which reads no entry, only their
// count) and mark the menu; a skin change is taken at the next drawing. The entries
// themselves (AjoutMenu, setEntry, sub-menus, MiseAJourMenuSousMenu's sub-menu and
// MiseAJourEnableMenu) are the UI thread's, or belong to a menu whose entries no longer
// change (the destination menus, built once).
#pragma once

#include <atomic>

#include "classesGraphiques36/general/ReceptionMiseAJourComposant.h"
#include "platform/gui/option_menu.h"

class CInterfaceEffetVst;

class CChoix : public COptionMenu, public CReceptionMiseAJourComposant {
public:
    // `fond`: the background for every skin type but 0 (and the first one shown);
    // `fondType0`: the background of skin type 0, also the one shown while the menu is
    // open; `extra` and `nombre` are only kept. Text transparency is on, no entry current.
    CChoix(const CRect& size, CControlListener* listener, long tag, CBitmap* fond, CBitmap* fondType0, CBitmap* extra,
           long style, long nombre, CInterfaceEffetVst* facade);
    ~CChoix() override;

    // Appends an entry, enabled when `enabled` is non-zero ("-": a separator).
    void AjoutMenu(const char* text, int enabled);
    // Appends a sub-menu entry titled `title` (the entry holds a reference to the sub-menu).
    void AjoutSousMenu(CChoix* sousMenu, const char* title);
    // Replaces the title and enabled state of entry `index`; nothing when it has no entry.
    void setEntry(int index, const char* text, int enabled);
    // Non-zero: the closed menu shows the current entry of its current entry's sub-menu.
    void SetSousMenuDisplayMode(int mode) { modeSousMenu_ = mode; }
    int GetSousMenuDisplayMode() const { return modeSousMenu_; }
    void SetTagGlobal(int tag) { tagGlobal_ = tag; }
    int GetTagGlobal() const { return tagGlobal_; }
    int GetNombre() const { return static_cast<int>(nombre_); }
    CBitmap* GetBitmapExtra() const { return extra_; }

    // COptionMenu
    void draw(CDrawContext* context) override;
    void looseFocus() override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

    // CReceptionMiseAJourComposant
    // The integer part of the value becomes the current entry (separators counted; -1 none).
    void MiseAJourComposant(int tag, float value) override;
    // As MiseAJourComposant with `entry`; then, when the new current entry holds a
    // sub-menu, its current entry becomes the integer part of `subEntry`.
    void MiseAJourMenuSousMenu(int tag, float entry, float subEntry) override;
    // Entry int(entry), when there is one, enabled (non-zero) or greyed out.
    void MiseAJourEnableMenu(float entry, int enabled) override;
    // Type 0: the type-0 background, any other: the background, each only when it exists.
    void ChangementTypeComposant(int tag, long type) override;
    // The tag when (x, y) lies in the view rectangle, edges included, else -1.
    int GetIndexVST(int x, int y) override;
    CBitmap* GetBackground() override { return getBackground(); }
    int GetTagVST() override { return static_cast<int>(getTag()); }

protected:
    CChoix(const CChoix& other);

private:
    CInterfaceEffetVst* facade_;
    CBitmap* fond_;
    CBitmap* fondType0_;
    CBitmap* extra_;
    long nombre_;
    CRect rectangle_;
    int actif_ = 1;
    int modeSousMenu_ = 0;
    int tagGlobal_;
    // The skin type asked for (-1: none yet), taken on at the next drawing.
    std::atomic<long> typeDemande_{-1};
};
