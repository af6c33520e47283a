// One of each widget of the library in one editor, in a real X server, driven with
// xdotool: the values each gesture gives reach the plug-in (as automation the host hears),
// the long menu shows and chooses its last entry, and "Café" typed into the edit field
// reaches the plug-in whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/knob_widgets.h"
#include "tests/platform/gui/window/menus_widgets.h"
#include "tests/platform/gui/window/other_widgets.h"
#include "tests/platform/gui/window/widgets_layout.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace widgetstest {
namespace {

using wintest::HostedEditor;
using wintest::XvfbSession;

class WidgetsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<HostedEditor>(x, WIDGETS_BUNDLE);
        ASSERT_EQ(host->error(), "");
        HostedEditor::clearAutomation();
        ASSERT_EQ(host->open(kWidth, kHeight), 1);
        ASSERT_TRUE(host->showsSoon(5, 5, 0x203040u)) << std::hex << host->at(5, 5);
    }
    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }
    // A drag with the left button from one window point to another, a few steps on the way.
    void drag(int x0, int y0, int x1, int y1) {
        std::string cmd = "mousemove --sync " + pt(x0, y0) + " mousedown 1";
        for (int i = 1; i <= 4; ++i) cmd += " mousemove --sync " + pt(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        ASSERT_EQ(host->xdo(cmd + " mouseup 1"), 0);
    }
    void click(int wx, int wy) { ASSERT_EQ(host->xdo("mousemove --sync " + pt(wx, wy) + " click 1"), 0); }
    // The last value automated for `index`, once the host has heard one near `expected`.
    bool reaches(int index, float expected) {
        return host->idleUntil([&] {
            const auto all = HostedEditor::automation();
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (it->first == index) return std::fabs(it->second - expected) < 1e-4f;
            return false;
        });
    }
    // The values automated for `index`, in order.
    static std::vector<float> heard(int index) {
        std::vector<float> values;
        for (const auto& [i, v] : HostedEditor::automation())
            if (i == index) values.push_back(v);
        return values;
    }
    // Every edit the host heard begin for `index`, it heard end, and none ended unbegun;
    // only parameters of the plug-in reach it.
    static void expectBalancedEdits(int index) {
        int open = 0, begun = 0;
        for (const auto& [i, d] : HostedEditor::edits()) {
            ASSERT_TRUE(i >= 0 && i < kParameters) << i;
            if (i != index) continue;
            open += d;
            begun += d > 0;
            ASSERT_GE(open, 0);
        }
        EXPECT_EQ(open, 0) << index;
        EXPECT_GE(begun, 1) << index;
    }
    void settle() {
        for (int i = 0; i < 5; ++i) host->idle();
    }

    XvfbSession x;
    std::unique_ptr<HostedEditor> host;
};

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
