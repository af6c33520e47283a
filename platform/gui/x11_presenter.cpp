#include "platform/gui/x11_presenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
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
// Pop-up menus: each open menu (the menu, and the sub-menu of the entry the pointer rests
// on, beside it) in a window of its own at screen level, all on one connection that holds
// the pointer and the keyboard while the menu is open. Positions below are the screen's.

namespace {

using namespace qgui::menu;

constexpr CCoord kMarkWidth = 16;
constexpr CCoord kArrowWidth = 16;
constexpr double kScrollSeconds = 0.04;  // one row, while the pointer rests on an arrow
constexpr CCoord kDragPixels = 4;        // a press dragged this far chooses where it is released
constexpr CColor kMenuBack{43, 47, 54, 255};
constexpr CColor kMenuBorder{110, 118, 130, 255};
constexpr CColor kMenuText{232, 232, 232, 255};
constexpr CColor kMenuOff{120, 120, 120, 255};
constexpr CColor kMenuHover{61, 111, 180, 255};

class MenuRun {
public:
    MenuRun(int screenWidth, int screenHeight) : screen_(0, 0, screenWidth, screenHeight) {}

    // Opens the menu at `at`, at least `minWidth` wide, and runs its loop until it is
    // closed: the entry chosen.
    CMenuChoice run(COptionMenu& menu, const CPoint& at, CCoord minWidth) {
        opening_ = at;
        CPoint extent = measure(menu);
        extent.h = std::max(extent.h, minWidth);
        open(menu, fit(at.h, at.v, extent, at.h, at.v));
        if (levels_.empty() || !levels_.front()->window.isOpen()) return {};
        qgui::X11Window& root = levels_.front()->window;
        using Clock = std::chrono::steady_clock;
        Clock::time_point nextRow = Clock::now();
        while (!done_) {
            const bool grabbed = root.grabInput();
            // Without the grab (another client holds the pointer for a moment) or while an
            // arrow scrolls, the loop looks again soon; else it waits for the next event.
            const bool scrolling = scrollLevel_ >= 0;
            root.waitAndIdle(scrolling ? kScrollSeconds : grabbed ? -1.0 : 0.05);
            if (scrollLevel_ < 0) {
                nextRow = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(kScrollSeconds));
            } else if (Clock::now() >= nextRow) {
                scroll(static_cast<std::size_t>(scrollLevel_), scrollStep_);
                nextRow += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kScrollSeconds));
            }
        }
        close();
        return choice_;
    }

    ~MenuRun() { close(); }
    MenuRun(const MenuRun&) = delete;
    MenuRun& operator=(const MenuRun&) = delete;

private:
    static constexpr long kOutside = -2;
    static constexpr long kUpArrow = -3;
    static constexpr long kDownArrow = -4;

    struct Level;

    // A level's window hands its events to the run, in screen coordinates.
    class LevelClient : public qgui::WindowClient {
    public:
        LevelClient(MenuRun& run, Level& level) : run_(run), level_(level) {}
        void windowDraw(cairo_t* cr, int x, int y, int width, int height) override {
            run_.draw(level_, cr, x, y, width, height);
        }
        void windowMouseDown(double x, double y, int buttons) override { run_.press(screen(x, y), buttons); }
        void windowMouseUp(double x, double y, int) override { run_.release(screen(x, y)); }
        void windowMouseMoved(double x, double y, int) override { run_.hover(screen(x, y)); }
        bool windowWheel(double x, double y, float distance, bool horizontal, int) override {
            if (!horizontal) run_.wheel(screen(x, y), distance);
            return true;
        }
        bool windowKeyDown(const qgui::KeyEvent& key) override { return run_.key(key); }
        void windowClose() override { run_.done_ = true; }

    private:
        CPoint screen(double x, double y) const {
            return CPoint(level_.rect.left + static_cast<CCoord>(std::floor(x)),
                          level_.rect.top + static_cast<CCoord>(std::floor(y)));
        }
        MenuRun& run_;
        Level& level_;
    };

    struct Level {
        Level(MenuRun& run, COptionMenu& m, const CRect& r, qgui::X11Window* connection)
            : menu(&m),
              rect(r),
              client(run, *this),
              window(client, qgui::X11Window::Popup{static_cast<int>(r.left), static_cast<int>(r.top), connection},
                     static_cast<int>(r.width()), static_cast<int>(r.height())) {}
        COptionMenu* menu;
        CRect rect;
        long hovered = -1;
        long first = 0;         // the first entry shown
        bool scrolls = false;   // taller than the screen: arrows at the top and bottom
        LevelClient client;
        qgui::X11Window window;
    };

    static CCoord rowHeight(const CMenuItem* item) { return item->isSeparator() ? kSeparatorHeight : kRowHeight; }

    // The sub-menus' windows go before the menu's, which holds their connection.
    void close() {
        while (!levels_.empty()) levels_.pop_back();
    }

    CPoint measure(COptionMenu& menu) const {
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

    // At (left, top) when it fits on the screen, else at (altLeft, altTop) along the axis it
    // passes, and never past an edge: a menu taller than the screen takes its height.
    CRect fit(CCoord left, CCoord top, CPoint extent, CCoord altLeft, CCoord altTop) const {
        extent.h = std::min(extent.h, screen_.width());
        extent.v = std::min(extent.v, screen_.height());
        if (left + extent.h > screen_.right) left = altLeft;
        if (top + extent.v > screen_.bottom) top = altTop;
        left = std::clamp<CCoord>(left, 0, screen_.right - extent.h);
        top = std::clamp<CCoord>(top, 0, screen_.bottom - extent.v);
        return CRect(left, top, left + extent.h, top + extent.v);
    }

    void open(COptionMenu& menu, const CRect& rect) {
        qgui::X11Window* connection = levels_.empty() ? nullptr : &levels_.front()->window;
        levels_.push_back(std::make_unique<Level>(*this, menu, rect, connection));
        Level& level = *levels_.back();
        level.scrolls = measure(menu).v > rect.height();
    }

    // The rows' area of a level (below and above the arrows when it scrolls).
    CRect rows(const Level& level) const {
        CRect r = level.rect;
        r.top += kPadding + (level.scrolls ? kArrowHeight : 0);
        r.bottom -= kPadding + (level.scrolls ? kArrowHeight : 0);
        return r;
    }

    // The entry under p, an arrow, -1 on the menu's edge, or kOutside.
    long entryAt(const Level& level, const CPoint& p) const {
        if (!level.rect.pointInside(p)) return kOutside;
        const CRect area = rows(level);
        if (level.scrolls && p.v < area.top - kPadding) return kUpArrow;
        if (level.scrolls && p.v >= area.bottom + kPadding) return kDownArrow;
        CCoord top = area.top;
        for (long i = level.first; i < level.menu->getNbEntries() && top < area.bottom; ++i) {
            const CCoord bottom = top + rowHeight(level.menu->getEntry(i));
            if (p.v >= top && p.v < bottom && bottom <= area.bottom) return i;
            top = bottom;
        }
        return -1;
    }

    // The first entry from which the last one still shows.
    long lastFirst(const Level& level) const {
        const CCoord room = rows(level).height();
        CCoord used = 0;
        long first = level.menu->getNbEntries();
        while (first > 0 && used + rowHeight(level.menu->getEntry(first - 1)) <= room)
            used += rowHeight(level.menu->getEntry(--first));
        return first;
    }

    CCoord rowTop(const Level& level, long index) const {
        CCoord top = rows(level).top;
        for (long i = level.first; i < index; ++i) top += rowHeight(level.menu->getEntry(i));
        return top;
    }

    void scroll(std::size_t index, long by) {
        if (index >= levels_.size()) return;
        Level& level = *levels_[index];
        const long first = std::clamp(level.first + by, 0L, lastFirst(level));
        if (first == level.first) {
            scrollLevel_ = -1;
            return;
        }
        level.first = first;
        levels_.resize(index + 1);  // a sub-menu beside a moved entry closes
        level.window.invalidate();
    }

    // Makes entry `entry` of the last level the lit one, in view.
    void light(long entry) {
        Level& level = *levels_.back();
        level.hovered = entry;
        if (entry < level.first) level.first = entry;
        while (entry >= level.first && rowTop(level, entry) + rowHeight(level.menu->getEntry(entry)) > rows(level).bottom)
            ++level.first;
        level.window.invalidate();
    }

    // The pointer rests on p: its entry lights up and its sub-menu opens beside it (the
    // deeper menus of other entries close); on an arrow the menu scrolls.
    void hover(const CPoint& p) {
        if (std::abs(p.h - opening_.h) > kDragPixels || std::abs(p.v - opening_.v) > kDragPixels) moved_ = true;
        for (std::size_t i = levels_.size(); i-- > 0;) {
            Level& level = *levels_[i];
            const long entry = entryAt(level, p);
            if (entry == kOutside) continue;
            if (entry == kUpArrow || entry == kDownArrow) {
                scrollLevel_ = static_cast<long>(i);
                scrollStep_ = entry == kUpArrow ? -1 : 1;
                return;
            }
            scrollLevel_ = -1;
            if (level.hovered == entry && levels_.size() > i + 1) return;
            levels_.resize(i + 1);
            level.hovered = entry;
            level.window.invalidate();
            const CMenuItem* item = level.menu->getEntry(entry);
            if (item && item->isEnabled() && item->getSubmenu()) {
                COptionMenu* sub = item->getSubmenu();
                const CPoint extent = measure(*sub);
                const CCoord top = rowTop(level, entry) - kPadding;
                open(*sub, fit(level.rect.right - 1, top, extent, level.rect.left - extent.h + 1,
                               level.rect.bottom - extent.v));
            }
            return;
        }
        scrollLevel_ = -1;
    }

    void press(const CPoint& p, int /*buttons*/) {
        pressed_ = true;
        hover(p);
        for (std::size_t i = levels_.size(); i-- > 0;) {
            const long entry = entryAt(*levels_[i], p);
            if (entry == kOutside) continue;
            if (entry == kUpArrow || entry == kDownArrow) {
                // A page at a time.
                const long page = std::max(1L, static_cast<long>(rows(*levels_[i]).height() / kRowHeight) - 1);
                scroll(i, entry == kUpArrow ? -page : page);
            } else {
                choose(i, entry);
            }
            return;
        }
        done_ = true;  // outside every menu: dismissed
    }

    // The release of the press that opened the menu chooses when that press was dragged
    // onto an entry; other releases do nothing (their press did it).
    void release(const CPoint& p) {
        if (pressed_ || !moved_) {
            pressed_ = true;
            return;
        }
        pressed_ = true;
        for (std::size_t i = levels_.size(); i-- > 0;) {
            const long entry = entryAt(*levels_[i], p);
            if (entry == kOutside) continue;
            if (entry >= 0) choose(i, entry);
            return;
        }
    }

    void wheel(const CPoint& p, float distance) {
        for (std::size_t i = levels_.size(); i-- > 0;) {
            if (entryAt(*levels_[i], p) == kOutside) continue;
            scroll(i, distance > 0 ? -3 : 3);
            return;
        }
    }

    // The next entry from `from` (not included) by steps of `by` that is no separator;
    // `from` itself when there is none.
    static long nextEntry(const Level& level, long from, long by) {
        for (long i = from + by; i >= 0 && i < level.menu->getNbEntries(); i += by)
            if (!level.menu->getEntry(i)->isSeparator()) return i;
        return from;
    }

    // Keys act on the deepest menu open.
    bool key(const qgui::KeyEvent& key) {
        if (levels_.empty()) return false;
        Level& level = *levels_.back();
        const long count = level.menu->getNbEntries();
        switch (key.virt) {
            case VKEY_ESCAPE:
                done_ = true;
                return true;
            case VKEY_RETURN:
            case VKEY_ENTER:
                if (level.hovered >= 0) choose(levels_.size() - 1, level.hovered);
                return true;
            case VKEY_DOWN:
                if (count) light(nextEntry(level, level.hovered, 1));
                return true;
            case VKEY_UP:
                if (count) light(nextEntry(level, level.hovered < 0 ? count : level.hovered, -1));
                return true;
            case VKEY_HOME:
                if (count) light(nextEntry(level, -1, 1));
                return true;
            case VKEY_END:
                if (count) light(nextEntry(level, count, -1));
                return true;
            case VKEY_LEFT:
                if (levels_.size() > 1) levels_.pop_back();
                return true;
            case VKEY_RIGHT:
                if (level.hovered >= 0 && level.menu->getSubMenu(level.hovered)) {
                    const long entry = level.hovered;
                    level.hovered = -1;
                    hover(CPoint(level.rect.left + 1, rowTop(level, entry) + 1));
                    Level& sub = *levels_.back();
                    if (&sub != &level && sub.menu->getNbEntries()) light(nextEntry(sub, -1, 1));
                }
                return true;
            default:
                return false;
        }
    }

    void choose(std::size_t level, long entry) {
        if (level >= levels_.size()) return;
        const CMenuItem* item = levels_[level]->menu->getEntry(entry);
        if (!item || item->isSeparator() || item->isTitle() || !item->isEnabled() || item->getSubmenu()) return;
        choice_.menu = levels_[level]->menu;
        choice_.index = entry;
        done_ = true;
    }

    void draw(const Level& level, cairo_t* cr, int x, int y, int width, int height) {
        // In the window's own coordinates.
        const CRect box(0, 0, level.rect.width(), level.rect.height());
        const CPoint shift(level.rect.left, level.rect.top);
        CDrawContext context(cr, box.width(), box.height());
        context.setClipRect(CRect(x, y, x + width, y + height));
        context.setFont(kNormalFont);
        context.setFillColor(kMenuBack);
        context.fillRect(box);
        context.setFrameColor(kMenuBorder);
        context.setLineWidth(1);
        context.drawRect(box);
        COptionMenu& menu = *level.menu;
        CRect area = rows(level);
        area.offset(-shift.h, -shift.v);
        if (level.scrolls) {
            const CCoord middle = box.width() / 2;
            const bool up = level.first > 0, down = level.first < lastFirst(level);
            const CPoint upArrow[3] = {CPoint(middle - 5, kPadding + 10), CPoint(middle + 5, kPadding + 10),
                                       CPoint(middle, kPadding + 4)};
            const CCoord b = box.bottom - kPadding;
            const CPoint downArrow[3] = {CPoint(middle - 5, b - 10), CPoint(middle + 5, b - 10), CPoint(middle, b - 4)};
            context.setFillColor(up ? kMenuText : kMenuOff);
            context.drawPolygon(upArrow, 3, kDrawFilled);
            context.setFillColor(down ? kMenuText : kMenuOff);
            context.drawPolygon(downArrow, 3, kDrawFilled);
        }
        CCoord top = area.top;
        for (long i = level.first; i < menu.getNbEntries(); ++i) {
            const CMenuItem* item = menu.getEntry(i);
            const CCoord bottom = top + rowHeight(item);
            if (bottom > area.bottom) break;
            const CRect row(box.left + 1, top, box.right - 1, bottom);
            if (item->isSeparator()) {
                const CCoord middle = (top + bottom) / 2;
                context.setFrameColor(kMenuBorder);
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

    CRect screen_;
    CPoint opening_;
    std::vector<std::unique_ptr<Level>> levels_;
    CMenuChoice choice_;
    bool done_ = false;
    bool pressed_ = false;  // a press came since the menu opened (the opening one's release is past)
    bool moved_ = false;    // the pointer left the opening point
    long scrollLevel_ = -1;
    long scrollStep_ = 0;
};

}  // namespace

CMenuChoice CX11Presenter::popupMenu(COptionMenu& menu, const CRect& where) {
    if (!frame_) return {};
    // At the pointer, else below the menu's control; as wide as the control at least.
    int width = 0, height = 0, x = 0, y = 0;
    if (!window_.screenSize(width, height)) return {};
    if (!window_.pointerOnScreen(x, y)) {
        int ox = 0, oy = 0;
        if (!window_.originOnScreen(ox, oy)) return {};
        x = ox + static_cast<int>(where.left);
        y = oy + static_cast<int>(where.bottom);
    }
    // The press that opened the menu ends in the menu: the frame's window lets the pointer
    // go to it, and its views see no release.
    window_.releasePointer();
    buttons_ = 0;
    MenuRun run(width, height);
    const CMenuChoice choice = run.run(menu, CPoint(x, y), where.width());
    invalidRect(frame_->getViewSize());
    return choice;
}
