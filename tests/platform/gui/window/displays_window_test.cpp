// The library's displays in one editor, in a real X server, driven with xdotool: a drag on
// empty grid space creates a locator whose start, end and on flag reach the plug-in (as
// automation the host hears and as the values the plug-in keeps), and the host hears the
// grid's edit begin and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gui/window/bundle_window.h"
#include "tests/platform/gui/window/displays_layout.h"

namespace {

using namespace gridtest;
using displaystest::kHeight;
using displaystest::kParameters;
using displaystest::kWidth;

class DisplaysWindow : public wintest::BundleWindowTest {
protected:
    void SetUp() override { openEditor(DISPLAYS_BUNDLE, kWidth, kHeight); }
    float parameter(int index) { return host->effect()->getParameter(host->effect(), index); }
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
    // The host heard the grid's edit begin and end, once.
    for (int i = 0; i < 5; ++i) host->idle();
    expectBalancedEdits(kGridTag, kParameters);
    EXPECT_EQ(wintest::HostedEditor::edits().size(), 2u);
    EXPECT_TRUE(x.savePng(wintest::screenshotFolder() + "/displays.png", 0, 0, kWidth + 80, kHeight + 60));
}

}  // namespace
