#include "platform/gui/x11_presenter.h"

#include <algorithm>
#include <vector>

#include "platform/gui/draw_context.h"
#include "platform/gui/gestures.h"
#include "platform/gui/option_menu.h"

namespace {

CFramePresenter* makeX11Presenter(CFrame& frame, void* systemWindow) {
    auto* presenter = new CX11Presenter(frame, reinterpret_cast<unsigned long>(systemWindow));
    if (presenter->isOpen()) return presenter;
    delete presenter;
    return nullptr;
}

VstKeyCode kitKey(const qgui::KeyEvent& key) {
    VstKeyCode code{};
    code.character = key.character;
    code.virt = key.virt;
    code.modifier = key.modifier;
    return code;
}

}  // namespace

void registerX11Presenter() { CFrame::setPresenterFactory(makeX11Presenter); }

CX11Presenter::CX11Presenter(CFrame& frame, unsigned long parent)
    : frame_(&frame),
      window_(*this, parent, static_cast<int>(frame.getViewSize().width()),
              static_cast<int>(frame.getViewSize().height())) {}

CX11Presenter::~CX11Presenter() = default;

CX11Presenter* CX11Presenter::of(const CFrame* frame) {
    return frame ? dynamic_cast<CX11Presenter*>(frame->getPresenter()) : nullptr;
}

long CX11Presenter::kitButtons(int bits) {
    static constexpr struct {
        int bit;
        long button;
    } kTable[] = {
        {qgui::kMouseLeft, kLButton},
        {qgui::kMouseMiddle, kMButton},
        {qgui::kMouseRight, kRButton},
        {qgui::kMouseDoubleClick, kDoubleClick},
    };
    long buttons = 0;
    for (const auto& entry : kTable)
        if (bits & entry.bit) buttons |= entry.button;
    // The keys held give the modifier bits through the desktop's gesture table.
    return buttons | qgui::modifierWord(bits);
}

static_assert(qgui::word::kLeft == kLButton && qgui::word::kMiddle == kMButton && qgui::word::kRight == kRButton);
static_assert(qgui::word::kShift == kShift && qgui::word::kCommand == kControl && qgui::word::kOption == kAlt &&
              qgui::word::kControl == kApple);

void CX11Presenter::invalidRect(const CRect& rect) {
    CRect r = rect;
    r.normalize();
    window_.invalidateRect(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width()),
                           static_cast<int>(r.height()));
}

bool CX11Presenter::getCurrentMouseLocation(CPoint& where) const {
    int x = 0, y = 0;
    if (!window_.mousePosition(x, y)) return false;
    where = CPoint(x, y);
    return true;
}

void CX11Presenter::frameSizeChanged(const CRect& size) {
    window_.setSize(static_cast<int>(size.width()), static_cast<int>(size.height()));
}

void CX11Presenter::windowDraw(cairo_t* cr, int x, int y, int width, int height) {
    if (!frame_) return;
    const CRect size = frame_->getViewSize();
    CDrawContext context(cr, size.width(), size.height());
    const CRect area(x, y, x + width, y + height);
    context.setClipRect(area);
    frame_->drawRect(&context, area);
}

void CX11Presenter::windowMouseDown(double x, double y, int bits) {
    buttons_ = kitButtons(bits) & (kLButton | kMButton | kRButton);
    CPoint where(static_cast<CCoord>(x), static_cast<CCoord>(y));
    if (frame_) frame_->onMouseDown(where, kitButtons(bits));
}

void CX11Presenter::windowMouseMoved(double x, double y, int bits) {
    CPoint where(static_cast<CCoord>(x), static_cast<CCoord>(y));
    if (frame_) frame_->onMouseMoved(where, kitButtons(bits));
}

void CX11Presenter::windowMouseUp(double x, double y, int bits) {
    buttons_ &= ~kitButtons(bits);
    CPoint where(static_cast<CCoord>(x), static_cast<CCoord>(y));
    if (frame_) frame_->onMouseUp(where, kitButtons(bits));
}

void CX11Presenter::windowMouseExited(double x, double y, int bits) {
    CPoint where(static_cast<CCoord>(x), static_cast<CCoord>(y));
    if (frame_) frame_->onMouseExited(where, kitButtons(bits));
}

bool CX11Presenter::windowWheel(double x, double y, float distance, bool horizontal, int bits) {
    // The kit's wheel is the vertical one.
    if (horizontal || !frame_) return false;
    return frame_->onWheel(CPoint(static_cast<CCoord>(x), static_cast<CCoord>(y)), distance, kitButtons(bits));
}

bool CX11Presenter::windowKeyDown(const qgui::KeyEvent& key) {
    VstKeyCode code = kitKey(key);
    return frame_ && frame_->onKeyDown(code) != -1;
}

bool CX11Presenter::windowKeyUp(const qgui::KeyEvent& key) {
    VstKeyCode code = kitKey(key);
    return frame_ && frame_->onKeyUp(code) != -1;
}

void CX11Presenter::windowIdle() {
    if (frame_) frame_->idle();
}

// ---------------------------------------------------------------------------------------
// Pop-up menus. While a menu is open a window of the frame's size lies over the editor's:
// it shows the frame as it is, with the open menus over it (the menu, and the sub-menu of
// each entry the pointer rests on, beside it), and takes every event: a click on an entry
// chooses it, a click elsewhere or Escape dismisses the menu, Return chooses the entry
// under the pointer.

namespace {

constexpr CCoord kRowHeight = 18;
constexpr CCoord kSeparatorHeight = 7;
constexpr CCoord kPadding = 2;
constexpr CCoord kMarkWidth = 16;
constexpr CCoord kArrowWidth = 16;
constexpr CColor kMenuBack{43, 47, 54, 255};
constexpr CColor kMenuBorder{110, 118, 130, 255};
constexpr CColor kMenuText{232, 232, 232, 255};
constexpr CColor kMenuOff{120, 120, 120, 255};
constexpr CColor kMenuHover{61, 111, 180, 255};

class MenuRun : public qgui::WindowClient {
public:
    MenuRun(CFrame& frame, unsigned long editorWindow)
        : frame_(frame),
          window_(*this, editorWindow, static_cast<int>(frame.getViewSize().width()),
                  static_cast<int>(frame.getViewSize().height())) {}

    CMenuChoice run(COptionMenu& menu, const CRect& where) {
        if (!window_.isOpen()) return {};
        open(menu, placeBelow(menu, where));
        while (!done_) {
            window_.takeFocus();
            window_.waitAndIdle(0.02);
        }
        return choice_;
    }

    void windowDraw(cairo_t* cr, int x, int y, int width, int height) override {
        const CRect size = frame_.getViewSize();
        CDrawContext context(cr, size.width(), size.height());
        const CRect area(x, y, x + width, y + height);
        context.setClipRect(area);
        frame_.drawRect(&context, area);
        context.setFont(kNormalFont);
        for (const Level& level : levels_) drawLevel(context, level);
    }

    void windowMouseMoved(double x, double y, int) override {
        hover(CPoint(static_cast<CCoord>(x), static_cast<CCoord>(y)));
    }

    void windowMouseDown(double x, double y, int) override {
        const CPoint p(static_cast<CCoord>(x), static_cast<CCoord>(y));
        hover(p);
        for (std::size_t i = levels_.size(); i-- > 0;) {
            const long entry = entryAt(levels_[i], p);
            if (entry == kOutside) continue;
            choose(i, entry);
            return;
        }
        done_ = true;  // outside every menu: dismissed
    }

    bool windowKeyDown(const qgui::KeyEvent& key) override {
        if (key.virt == VKEY_ESCAPE) {
            done_ = true;
            return true;
        }
        if ((key.virt == VKEY_RETURN || key.virt == VKEY_ENTER) && !levels_.empty()) {
            choose(levels_.size() - 1, levels_.back().hovered);
            return true;
        }
        return false;
    }

    void windowClose() override { done_ = true; }

private:
    static constexpr long kOutside = -2;

    struct Level {
        COptionMenu* menu;
        CRect rect;
        long hovered = -1;
    };

    static CCoord rowHeight(const CMenuItem* item) { return item->isSeparator() ? kSeparatorHeight : kRowHeight; }

    CPoint measure(COptionMenu& menu) {
        COffscreenContext scratch(1, 1);
        scratch.setFont(kNormalFont);
        CCoord width = 0, height = 2 * kPadding;
        for (long i = 0; i < menu.getNbEntries(); ++i) {
            const CMenuItem* item = menu.getEntry(i);
            height += rowHeight(item);
            if (!item->isSeparator()) width = std::max(width, scratch.getStringWidth(item->getTitle()));
        }
        return CPoint(width + kMarkWidth + kArrowWidth + 2 * kPadding, height);
    }

    // Within the frame where it can be: moved left or up when it would pass the right or
    // bottom edge, never past the left or top one.
    CRect fit(CCoord left, CCoord top, const CPoint& extent, CCoord altLeft, CCoord altTop) const {
        const CRect frame = frame_.getViewSize();
        if (left + extent.h > frame.right) left = altLeft;
        if (top + extent.v > frame.bottom) top = altTop;
        left = std::max<CCoord>(0, std::min(left, frame.right - extent.h));
        top = std::max<CCoord>(0, std::min(top, frame.bottom - extent.v));
        return CRect(left, top, left + extent.h, top + extent.v);
    }

    // Below the menu's control, or above it when there is no room below.
    CRect placeBelow(COptionMenu& menu, const CRect& where) {
        CPoint extent = measure(menu);
        extent.h = std::max(extent.h, where.width());
        return fit(where.left, where.bottom, extent, where.left, where.top - extent.v);
    }

    void open(COptionMenu& menu, const CRect& rect) {
        levels_.push_back({&menu, rect});
        window_.invalidate();
    }

    CCoord rowTop(const Level& level, long index) const {
        CCoord top = level.rect.top + kPadding;
        for (long i = 0; i < index; ++i) top += rowHeight(level.menu->getEntry(i));
        return top;
    }

    long entryAt(const Level& level, const CPoint& p) const {
        if (!level.rect.pointInside(p)) return kOutside;
        CCoord top = level.rect.top + kPadding;
        for (long i = 0; i < level.menu->getNbEntries(); ++i) {
            const CCoord bottom = top + rowHeight(level.menu->getEntry(i));
            if (p.v >= top && p.v < bottom) return i;
            top = bottom;
        }
        return -1;
    }

    // The pointer rests on an entry: it lights up, and its sub-menu opens beside it (the
    // deeper menus of other entries close).
    void hover(const CPoint& p) {
        for (std::size_t i = levels_.size(); i-- > 0;) {
            const long entry = entryAt(levels_[i], p);
            if (entry == kOutside) continue;
            if (levels_[i].hovered == entry && levels_.size() > i + 1) return;
            levels_.resize(i + 1);
            levels_[i].hovered = entry;
            const CMenuItem* item = levels_[i].menu->getEntry(entry);
            if (item && item->isEnabled() && item->getSubmenu()) {
                COptionMenu* sub = item->getSubmenu();
                const CPoint extent = measure(*sub);
                const CRect& parent = levels_[i].rect;
                const CCoord top = rowTop(levels_[i], entry) - kPadding;
                open(*sub, fit(parent.right - 1, top, extent, parent.left - extent.h + 1, parent.bottom - extent.v));
            }
            window_.invalidate();
            return;
        }
    }

    void choose(std::size_t level, long entry) {
        if (level >= levels_.size()) return;
        const CMenuItem* item = levels_[level].menu->getEntry(entry);
        if (!item || item->isSeparator() || item->isTitle() || !item->isEnabled() || item->getSubmenu()) return;
        choice_.menu = levels_[level].menu;
        choice_.index = entry;
        done_ = true;
    }

    void drawLevel(CDrawContext& context, const Level& level) {
        context.setFillColor(kMenuBack);
        context.fillRect(level.rect);
        context.setFrameColor(kMenuBorder);
        context.setLineWidth(1);
        context.drawRect(level.rect);
        COptionMenu& menu = *level.menu;
        CCoord top = level.rect.top + kPadding;
        for (long i = 0; i < menu.getNbEntries(); ++i) {
            const CMenuItem* item = menu.getEntry(i);
            const CCoord bottom = top + rowHeight(item);
            const CRect row(level.rect.left + 1, top, level.rect.right - 1, bottom);
            if (item->isSeparator()) {
                const CCoord middle = (top + bottom) / 2;
                context.moveTo(CPoint(row.left + kPadding, middle));
                context.lineTo(CPoint(row.right - 1 - kPadding, middle));
            } else {
                const bool lit = i == level.hovered && item->isEnabled() && !item->isTitle();
                if (lit) {
                    context.setFillColor(kMenuHover);
                    context.fillRect(row);
                }
                if (menu.isEntryChecked(i)) {
                    context.setFillColor(kMenuText);
                    context.fillRect(CRect(row.left + 5, top + 6, row.left + 11, top + 12));
                }
                context.setFontColor(item->isEnabled() ? kMenuText : kMenuOff);
                context.drawString(item->getTitle(), CRect(row.left + kMarkWidth, top, row.right - kArrowWidth, bottom),
                                   false, kLeftText);
                if (item->getSubmenu()) {
                    const CPoint arrow[3] = {CPoint(row.right - 11, top + 5), CPoint(row.right - 11, top + 13),
                                             CPoint(row.right - 6, top + 9)};
                    context.setFillColor(kMenuText);
                    context.drawPolygon(arrow, 3, kDrawFilled);
                }
            }
            top = bottom;
        }
    }

    CFrame& frame_;
    qgui::X11Window window_;
    std::vector<Level> levels_;
    CMenuChoice choice_;
    bool done_ = false;
};

}  // namespace

CMenuChoice CX11Presenter::popupMenu(COptionMenu& menu, const CRect& where) {
    if (!frame_) return {};
    // The frame's window does not move while its menu is open: what the press began ends
    // with the menu.
    buttons_ = 0;
    MenuRun run(*frame_, window_.nativeWindow());
    const CMenuChoice choice = run.run(menu, where);
    invalidRect(frame_->getViewSize());
    return choice;
}
