// The widget library's knobs in a real X server, in the bundle that holds one of each
// widget: dragged with xdotool, their values reach the plug-in (as automation the host
// hears), each inside one edit that begins and ends; Ctrl+Alt-click gives the
// controller-assignment word.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "platform/gui/gestures.h"
#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/knob_widgets.h"
#include "tests/platform/gui/window/widgets_layout.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace knobtest {
namespace {

using wintest::HostedEditor;
using wintest::XvfbSession;

using widgetstest::kButtonsIndex;
using widgetstest::kHeight;
using widgetstest::kParameters;
using widgetstest::kWidth;
constexpr int kKnobCx = kKnobX + kKnobSize / 2, kKnobCy = kKnobY + kKnobSize / 2;
constexpr int kDualCx = kDualX + kDualSize / 2, kDualCy = kDualY + kDualSize / 2;

class KnobsWindow : public ::testing::Test {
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
    void drag(int x0, int y0, int x1, int y1, const std::string& keys = "") {
        std::string cmd = "mousemove --sync " + pt(x0, y0);
        if (!keys.empty()) cmd += " keydown " + keys;
        cmd += " mousedown 1";
        for (int i = 1; i <= 4; ++i) cmd += " mousemove --sync " + pt(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        cmd += " mouseup 1";
        if (!keys.empty()) cmd += " keyup " + keys;
        ASSERT_EQ(host->xdo(cmd), 0);
    }
    // The last value automated for `index`, once the host has heard one near `expected`.
    bool reaches(int index, float expected) {
        return host->idleUntil([&] {
            const auto all = HostedEditor::automation();
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (it->first == index) return std::fabs(it->second - expected) < 1e-4f;
            return false;
        });
    }
    // Whether the host has heard `value` for `index` at all.
    bool heard(int index, float value) {
        return host->idleUntil([&] {
            for (const auto& [i, v] : HostedEditor::automation())
                if (i == index && v == value) return true;
            return false;
        });
    }
    // Every edit the host heard begin, it heard end, and none ended unbegun.
    static void expectBalancedEdits(int index) {
        int open = 0, begun = 0;
        for (const auto& [i, d] : HostedEditor::edits()) {
            ASSERT_TRUE(i >= 0 && i < kParameters) << i;  // host parameters only
            if (i != index) continue;
            open += d;
            begun += d > 0;
            ASSERT_GE(open, 0);
        }
        EXPECT_EQ(open, 0);
        EXPECT_GE(begun, 1);
    }

    // The automation heard, "index:value" (the button words as words).
    static std::string log() {
        std::string all;
        for (const auto& [i, v] : HostedEditor::automation())
            all += std::to_string(i) + ":" + std::to_string(i == kButtonsIndex ? v * 4096 : v) + " ";
        return all;
    }

    XvfbSession x;
    std::unique_ptr<HostedEditor> host;
};

TEST_F(KnobsWindow, DraggingTheKnobReachesThePlugIn) {
    drag(kKnobCx, kKnobCy, kKnobCx + 20, kKnobCy - 20);  // 40 pixels of the 200: +0.2
    EXPECT_TRUE(reaches(kKnobTag, 0.7f));
    for (int i = 0; i < 5; ++i) host->idle();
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
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(kDualCx - 30, kDualCy) + " click 1"), 0);
    EXPECT_TRUE(reaches(kRingTag, 0.25f));
    for (int i = 0; i < 5; ++i) host->idle();
    expectBalancedEdits(kRingTag);
    expectBalancedEdits(kDiscTag);
}

// The desktop's learning chord reaches the effect as Control and Command with the left
// button; Ctrl alone as Command, with which a click puts the knob to its default.
TEST_F(KnobsWindow, CtrlAltClickIsTheLearningGestureAndCtrlClickTheDefault) {
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(kKnobCx, kKnobCy) + " keydown ctrl+alt click 1 keyup ctrl+alt"), 0);
    EXPECT_TRUE(heard(kButtonsIndex,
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
    for (int i = 0; i < 5; ++i) host->idle();
    expectBalancedEdits(kKnobTag);
}

}  // namespace
}  // namespace knobtest
