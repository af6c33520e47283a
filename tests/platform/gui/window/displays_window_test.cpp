// The library's displays in one editor, in a real X server, driven with xdotool: a drag on
// empty grid space creates a locator whose start, end and on flag reach the plug-in (as
// automation the host hears and as the values the plug-in keeps), and the host hears the
// grid's edit begin and end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/gui/window/grid_widgets.h"
#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace {

using namespace gridtest;

constexpr int kWidth = 520, kHeight = 200;

class DisplaysWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<wintest::HostedEditor>(x, DISPLAYS_BUNDLE);
        ASSERT_EQ(host->error(), "");
        wintest::HostedEditor::clearAutomation();
        ASSERT_EQ(host->open(kWidth, kHeight), 1);
        ASSERT_TRUE(host->showsSoon(5, 5, 0x203040u)) << std::hex << host->at(5, 5);
    }
    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }
    // The last value automated for `index`, once the host has heard one equal to `expected`.
    bool reaches(int index, float expected) {
        return host->idleUntil([&] {
            const auto all = wintest::HostedEditor::automation();
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (it->first == index) return it->second == expected;
            return false;
        });
    }
    static std::vector<float> heard(int index) {
        std::vector<float> values;
        for (const auto& [i, v] : wintest::HostedEditor::automation())
            if (i == index) values.push_back(v);
        return values;
    }
    float parameter(int index) { return host->effect()->getParameter(host->effect(), index); }

    wintest::XvfbSession x;
    std::unique_ptr<wintest::HostedEditor> host;
};

// From model x 120 to 250 at the grid's height 40: the new locator 0 starts at 120 / 480;
// its end, snapped to the eighths (60 px), lands on 300 / 480 (250 plus the step the press
// gave it, to the nearest line).
TEST_F(DisplaysWindow, ADragOnEmptyGridSpaceCreatesALocator) {
    const int y = kGridY + 40;
    std::string cmd = "mousemove --sync " + pt(kGridX + 120, y) + " mousedown 1";
    for (const int x1 : {150, 200, 250}) cmd += " mousemove --sync " + pt(kGridX + x1, y);
    cmd += " mouseup 1";
    ASSERT_EQ(host->xdo(cmd), 0);
    EXPECT_TRUE(reaches(kOutBase, 300.f / 480.f)) << ::testing::PrintToString(heard(kOutBase));
    EXPECT_EQ(heard(kInBase), std::vector<float>{120.f / 480.f});
    EXPECT_EQ(heard(kLevel1Base), std::vector<float>{0.5f});
    EXPECT_EQ(heard(kLevel2Base), std::vector<float>{0.5f});
    EXPECT_EQ(parameter(kInBase), 120.f / 480.f);
    EXPECT_EQ(parameter(kOutBase), 300.f / 480.f);
    EXPECT_EQ(parameter(kOnBase), 1.f);      // set without automation
    EXPECT_EQ(parameter(kSelectBase), 0.f);  // selected, then not
    // The host heard the grid's edit begin and end.
    EXPECT_TRUE(host->idleUntil([] {
        int open = 0, begun = 0;
        for (const auto& [i, d] : wintest::HostedEditor::edits())
            if (i == kGridTag) {
                open += d;
                begun += d > 0;
            }
        return begun == 1 && open == 0;
    }));
    EXPECT_TRUE(x.savePng(wintest::screenshotFolder() + "/displays.png", 0, 0, 600, 260));
}

}  // namespace
