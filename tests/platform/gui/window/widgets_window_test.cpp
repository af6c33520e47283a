// One of each widget of the library in one editor, in a real X server, driven with
// xdotool: the values each gesture gives reach the plug-in (as automation the host hears),
// the long menu shows and chooses its last entry, and "Café" typed into the edit field
// reaches the plug-in whole.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gui/window/knob_widgets.h"
#include "tests/platform/gui/window/menus_widgets.h"
#include "tests/platform/gui/window/other_widgets.h"
#include "tests/platform/gui/window/widgets_window.h"

namespace widgetstest {
namespace {

using WidgetsWindow = WidgetsWindowTest;

TEST_F(WidgetsWindow, TheKnobAndTheFaderDragToTheirValues) {
    constexpr int cx = knobtest::kKnobX + knobtest::kKnobSize / 2, cy = knobtest::kKnobY + knobtest::kKnobSize / 2;
    drag(cx, cy, cx + 20, cy - 20);  // 40 pixels of the 200: +0.2
    EXPECT_TRUE(reaches(knobtest::kKnobTag, 0.7f)) << ::testing::PrintToString(heard(knobtest::kKnobTag));
    // The fader's handle at 0.5 has its centre half its travel from its start; dragged a
    // quarter of the travel to the right, it gives 0.75.
    constexpr int travel = kTrackWidth - kHandleWidth;
    constexpr int hx = kFaderX + kHandleWidth / 2 + travel / 2, hy = kFaderY + kFaderHeight / 2;
    drag(hx, hy, hx + travel / 4, hy);
    EXPECT_TRUE(reaches(kFaderTag, 0.75f)) << ::testing::PrintToString(heard(kFaderTag));
    settle();
    expectBalancedEdits(knobtest::kKnobTag);
    expectBalancedEdits(kFaderTag);
    EXPECT_TRUE(x.savePng(wintest::screenshotFolder() + "/widgets.png", 0, 0, 480, 560));
}

TEST_F(WidgetsWindow, TheSwitchesStepAndTheKickReportsPressAndRelease) {
    // Two frames stand for 0.25 and 0.75: a click toggles from the first to the second.
    click(kSwitchX + kButtonWidth / 2, kSwitchY + kButtonHeight / 2);
    EXPECT_TRUE(reaches(kSwitchTag, 0.75f)) << ::testing::PrintToString(heard(kSwitchTag));
    // Four positions stand for 0.125, 0.375, 0.625, 0.875: a left click steps up one.
    click(kSwitchXPosX + kButtonWidth / 2, kSwitchXPosY + kButtonHeight / 2);
    EXPECT_TRUE(reaches(kSwitchXPosTag, 0.375f)) << ::testing::PrintToString(heard(kSwitchXPosTag));
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(kKickX + kButtonWidth / 2, kKickY + kButtonHeight / 2) +
                        " mousedown 1"),
              0);
    EXPECT_TRUE(reaches(kKickTag, 0.75f)) << ::testing::PrintToString(heard(kKickTag));
    ASSERT_EQ(host->xdo("mouseup 1"), 0);
    EXPECT_TRUE(reaches(kKickTag, 0.25f)) << ::testing::PrintToString(heard(kKickTag));
    EXPECT_EQ(heard(kKickTag), (std::vector<float>{0.75f, 0.25f}));
    settle();
    for (const int tag : {kSwitchTag, kSwitchXPosTag, kKickTag}) expectBalancedEdits(tag);
}

// The keys work in the menu's own loop while the test idles the editor from this thread.
TEST_F(WidgetsWindow, TheLongMenuShowsAndChoosesItsLastEntry) {
    auto driver = std::async(std::launch::async, [&] {
        for (const std::string& step : {"mousemove --sync " + pt(menustest::kLongX + 10, menustest::kLongY + 9) +
                                            " click 1",
                                        std::string("key End"), std::string("key Return")}) {
            if (const int code = host->xdo(step)) return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return 0;
    });
    while (driver.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) host->idle();
    ASSERT_EQ(driver.get(), 0);
    EXPECT_TRUE(reaches(static_cast<int>(kMenusTagBase + menustest::kLongTag), menustest::kLongEntries - 1));
}

TEST_F(WidgetsWindow, TypedCafeReachesThePlugInWhole) {
    click(kEditX + 10, kEditY + kFieldHeight / 2);
    settle();
    ASSERT_EQ(host->xdo("type Caf\xC3\xA9"), 0);
    ASSERT_EQ(host->xdo("key Return"), 0);
    EXPECT_TRUE(host->idleUntil([&] { return host->programName() == "Caf\xC3\xA9"; })) << host->programName();
}

}  // namespace
}  // namespace widgetstest
