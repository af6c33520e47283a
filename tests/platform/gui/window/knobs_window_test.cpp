// The widget library's knobs in a real X server, in the bundle that holds one of each
// widget: dragged with xdotool, their values reach the plug-in (as automation the host
// hears), each inside one edit that begins and ends; Ctrl+Alt-click gives the
// controller-assignment word.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/gestures.h"
#include "tests/platform/gui/window/knob_widgets.h"
#include "tests/platform/gui/window/widgets_window.h"

namespace knobtest {
namespace {

using wintest::HostedEditor;
using widgetstest::kButtonsIndex;
constexpr int kKnobCx = kKnobX + kKnobSize / 2, kKnobCy = kKnobY + kKnobSize / 2;
constexpr int kDualCx = kDualX + kDualSize / 2, kDualCy = kDualY + kDualSize / 2;

class KnobsWindow : public widgetstest::WidgetsWindowTest {
protected:
    // The automation heard, "index:value" (the button words as words).
    static std::string log() {
        std::string all;
        for (const auto& [i, v] : HostedEditor::automation())
            all += std::to_string(i) + ":" + std::to_string(i == kButtonsIndex ? v * 4096 : v) + " ";
        return all;
    }
};

TEST_F(KnobsWindow, DraggingTheKnobReachesThePlugIn) {
    drag(kKnobCx, kKnobCy, kKnobCx + 20, kKnobCy - 20);  // 40 pixels of the 200: +0.2
    EXPECT_TRUE(reaches(kKnobTag, 0.7f));
    settle();
    expectBalancedEdits(kKnobTag);
    EXPECT_TRUE(x.savePng(wintest::screenshotFolder() + "/knobs.png", 0, 0, 300, 180));
}

TEST_F(KnobsWindow, DraggingTheDualKnobsRingAndDiscReachesThePlugIn) {
    // The ring's right half, 30 pixels up: +30 / 150; the disc, 40 pixels right: +40 / 200.
    drag(kDualCx + 25, kDualCy, kDualCx + 25, kDualCy - 30);
    EXPECT_TRUE(reaches(kRingTag, 0.7f));
    drag(kDualCx, kDualCy, kDualCx + 40, kDualCy);
    EXPECT_TRUE(reaches(kDiscTag, 0.7f));
    // A click at nine o'clock on the ring turns it there.
    click(kDualCx - 30, kDualCy);
    EXPECT_TRUE(reaches(kRingTag, 0.25f));
    settle();
    expectBalancedEdits(kRingTag);
    expectBalancedEdits(kDiscTag);
}

// The desktop's learning chord reaches the effect as Control and Command with the left
// button; Ctrl alone as Command, with which a click puts the knob to its default.
TEST_F(KnobsWindow, CtrlAltClickIsTheLearningGestureAndCtrlClickTheDefault) {
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(kKnobCx, kKnobCy) + " keydown ctrl+alt click 1 keyup ctrl+alt"), 0);
    EXPECT_TRUE(hears(kButtonsIndex,
                      static_cast<float>(qgui::word::kLeft | qgui::word::kCommand | qgui::word::kControl) / 4096.f))
        << log();
    EXPECT_TRUE(reaches(kButtonsIndex, 0.f)) << log();  // the release
    // No default gesture.
    for (const auto& [i, v] : HostedEditor::automation()) EXPECT_NE(i, kKnobTag) << v;
    // The pointer is still over the knob: a synced move to where it already is would wait
    // for a motion that never comes.
    ASSERT_EQ(host->xdo("keydown ctrl click 1 keyup ctrl"), 0);
    EXPECT_TRUE(reaches(kKnobTag, 0.25f));
    EXPECT_TRUE(reaches(kButtonsIndex, 0.f)) << log();  // the release
    settle();
    expectBalancedEdits(kKnobTag);
}

}  // namespace
}  // namespace knobtest
