// The widget library's menus in a real X server, placed through the hub in the editor that
// holds one of each widget (their tags from kMenusTagBase): a 60-entry menu opened near the
// bottom of the 500-pixel editor shows at screen level, kept on the screen and scrolling,
// and its last entry can be shown and chosen; a choice in a sub-menu reaches the plug-in as
// the parameter of its global tag.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/gui/x11_presenter.h"
#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/menus_widgets.h"
#include "tests/platform/gui/window/widgets_layout.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace menustest {
namespace {

using wintest::HostedEditor;
using wintest::XvfbSession;
namespace layout = qgui::menu;
using widgetstest::kMenusTagBase;

// The test server's screen (xvfb_session.cpp).
constexpr int kScreenHeight = 768;
// The menu's colours (x11_presenter.cpp): its background and its lit entry.
constexpr std::uint32_t kMenuBack = 0x2B2F36;
constexpr std::uint32_t kMenuLit = 0x3D6FB4;

// The long menu is taller than the screen: it takes the screen's height, with arrows at its
// top and bottom, and shows as many whole rows as fit between them.
constexpr int kRowsTop = layout::kPadding + layout::kArrowHeight;
constexpr int kVisibleRows = (kScreenHeight - 2 * kRowsTop) / layout::kRowHeight;
// Scrolled to its end, the last entry is the last row shown.
constexpr int kLastRowMiddle = kRowsTop + (kVisibleRows - 1) * layout::kRowHeight + layout::kRowHeight / 2;

class MenusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<HostedEditor>(x, WIDGETS_BUNDLE);
        ASSERT_EQ(host->error(), "");
        ASSERT_EQ(host->open(kEditorWidth, kEditorHeight), 1);
        ASSERT_TRUE(host->idleUntil([&] { return host->at(5, 5) == 0x203040; })) << std::hex << host->at(5, 5);
    }
    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }
    // Runs the steps with xdotool from another thread while this one idles the editor (and
    // stays in the menu's loop while a menu is open): the first failing exit code, or 0.
    int drive(const std::vector<std::function<int()>>& steps) {
        auto driver = std::async(std::launch::async, [&] {
            for (const auto& step : steps) {
                if (const int code = step()) return code;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            return 0;
        });
        while (driver.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) host->idle();
        return driver.get();
    }
    std::function<int()> xdo(const std::string& command) {
        return [this, command] { return host->xdo(command); };
    }
    bool automated(int index, float value) {
        return host->idleUntil([&] {
            for (const auto& [i, v] : HostedEditor::automation())
                if (i == index && v == value) return true;
            return false;
        });
    }
    std::uint32_t screen(int sx, int sy) const { return x.pixel(sx, sy); }

    XvfbSession x;
    std::unique_ptr<HostedEditor> host;
};

TEST_F(MenusWindow, ASixtyEntryMenuNearTheBottomShowsOnTheScreenAndChoosesItsLastEntry) {
    const int clickX = kLongX + 10, clickY = kLongY + 9;  // the long menu's control
    const int menuX = HostedEditor::kParentX + clickX;    // its left edge on the screen
    std::uint32_t top = 0, bottom = 0, lit = 0, lastShown = 0;
    const int code = drive({
        xdo("mousemove --sync " + pt(clickX, clickY) + " click 1"),
        [&] {
            // At the click, the menu would pass the screen's bottom: it takes the screen's
            // height instead, from its top to its bottom.
            top = screen(menuX + 4, 1);
            bottom = screen(menuX + 4, kScreenHeight - 2);
            return 0;
        },
        // The wheel scrolls it to its end.
        xdo("mousemove --sync " + std::to_string(menuX + 30) + " 300 click --repeat 12 --delay 30 5"),
        xdo("mousemove --sync " + std::to_string(menuX + 30) + " " + std::to_string(kLastRowMiddle)),
        [&] {
            lit = screen(menuX + 4, kLastRowMiddle);
            lastShown = screen(menuX + 4, kLastRowMiddle + layout::kRowHeight);
            x.savePng(wintest::screenshotFolder() + "/menus_long.png", 0, 0, 1024, kScreenHeight);
            return 0;
        },
        xdo("click 1"),
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(automated(static_cast<int>(kMenusTagBase + kLongTag), kLongEntries - 1));
    EXPECT_EQ(top, kMenuBack) << std::hex << top;
    EXPECT_EQ(bottom, kMenuBack) << std::hex << bottom;
    EXPECT_EQ(lit, kMenuLit) << std::hex << lit;
    EXPECT_EQ(lastShown, kMenuBack) << std::hex << lastShown;  // no row below the last
}

TEST_F(MenusWindow, TheKeysShowAndChooseTheLastEntryToo) {
    const int code =
        drive({xdo("mousemove --sync " + pt(kLongX + 10, kLongY + 9) + " click 1"), xdo("key End"), xdo("key Return")});
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(automated(static_cast<int>(kMenusTagBase + kLongTag), kLongEntries - 1));
}

TEST_F(MenusWindow, AChoiceInASubMenuReachesThePluginAsItsGlobalTagsParameter) {
    // The destination menu opens at the click; "Filters" is its second row, and its
    // sub-menu opens beside it (the menu is its control's width), level with it.
    const int clickX = kDestinationX + 10, clickY = kDestinationY + 9;
    const int filtersY = clickY + layout::kPadding + layout::kRowHeight + layout::kRowHeight / 2;
    const int subX = clickX + kMenuWidth + 20;
    const int code = drive({
        xdo("mousemove --sync " + pt(clickX, clickY) + " click 1"),
        xdo("mousemove --sync " + pt(clickX + 20, filtersY)),
        xdo("mousemove --sync " + pt(subX, filtersY) + " mousemove --sync " + pt(subX, filtersY + layout::kRowHeight)),
        xdo("click 1"),
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(automated(static_cast<int>(kMenusTagBase + kFiltersParameter), 1.f));
    for (const auto& [index, value] : HostedEditor::automation())
        EXPECT_NE(index, kMenusTagBase + kDestinationTag) << value;
}

}  // namespace
}  // namespace menustest
