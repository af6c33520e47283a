// The 2D pad in a real X server (the gui-displays-test bundle), driven with xdotool: its XY
// element dragged, both values reach the plug-in (as automation the host hears) within one
// edit of the pad's tag; the x-only element sends X alone. The pad applies each pointer
// position at the event after it, so each drag ends with a last move of one pixel.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "tests/platform/gui/window/bundle_window.h"
#include "tests/platform/gui/window/displays_layout.h"

namespace padtest {
namespace {

using displaystest::kHeight;
using displaystest::kParameters;
using displaystest::kWidth;
constexpr int kTravelX = kPadWidth - kElementWidth;    // 180
constexpr int kTravelY = kPadHeight - kElementHeight;  // 90

class PadWindow : public wintest::BundleWindowTest {
protected:
    void SetUp() override { openEditor(DISPLAYS_BUNDLE, kWidth, kHeight); }
    // A drag with the left button through each point, the editor idled after each event so
    // that every move is an event of its own.
    void dragThrough(std::initializer_list<std::pair<int, int>> points) {
        auto at = [&](const std::pair<int, int>& p) { return pt(p.first, p.second); };
        ASSERT_EQ(host->xdo("mousemove --sync " + at(*points.begin()) + " mousedown 1"), 0);
        settle();
        for (auto it = points.begin() + 1; it != points.end(); ++it) {
            ASSERT_EQ(host->xdo("mousemove --sync " + at(*it)), 0);
            settle();
        }
        ASSERT_EQ(host->xdo("mouseup 1"), 0);
        settle();
    }
};

TEST_F(PadWindow, DraggingTheXYElementSendsBothValues) {
    // The XY element at 0.5, 0.5: its centre in the middle of the pad. 36 pixels right and
    // 18 up: X + 36 / 180, Y + 18 / 90.
    constexpr int cx = kPadX + kPadWidth / 2, cy = kPadY + kPadHeight / 2;
    dragThrough({{cx, cy}, {cx + 18, cy - 9}, {cx + 36, cy - 18}, {cx + 37, cy - 18}});
    EXPECT_TRUE(reaches(kPadXTag, 0.5f + 36.f / kTravelX)) << ::testing::PrintToString(heard(kPadXTag));
    EXPECT_TRUE(reaches(kPadYTag, 0.5f + 18.f / kTravelY)) << ::testing::PrintToString(heard(kPadYTag));
    expectBalancedEdits(kPadTag, kParameters);
    // The element is drawn where the plug-in's values put it: its centre at 136, 32 of the
    // pad, in its green.
    EXPECT_TRUE(host->showsSoon(kPadX + 136, kPadY + 32, 0x33ff66u)) << std::hex << host->at(kPadX + 136, kPadY + 32);
    EXPECT_TRUE(x.savePng(wintest::screenshotFolder() + "/pad.png", 0, 0, kWidth + 80, kHeight + 60));
}

TEST_F(PadWindow, TheXOnlyElementSendsXAlone) {
    // At X 0.2 on the bottom row: its centre at 0.2 x 180 + 10, 95.
    constexpr int cx = kPadX + 46, cy = kPadY + kPadHeight - kElementHeight / 2;
    dragThrough({{cx, cy}, {cx + 36, cy - 30}, {cx + 37, cy - 30}});
    EXPECT_TRUE(reaches(kPadRayTag, 0.2f + 36.f / kTravelX)) << ::testing::PrintToString(heard(kPadRayTag));
    EXPECT_TRUE(heard(kPadYTag).empty());
    expectBalancedEdits(kPadTag, kParameters);
}

}  // namespace
}  // namespace padtest
