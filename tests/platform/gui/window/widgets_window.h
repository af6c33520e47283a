// The fixture of the window tests that load the bundle holding one of each widget: an X
// server, the editor open at the bundle's size, and the gestures and checks they share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/widgets_layout.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace widgetstest {

class WidgetsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<wintest::HostedEditor>(x, WIDGETS_BUNDLE);
        ASSERT_EQ(host->error(), "");
        wintest::HostedEditor::clearAutomation();
        ASSERT_EQ(host->open(kWidth, kHeight), 1);
        ASSERT_TRUE(host->showsSoon(5, 5, 0x203040u)) << std::hex << host->at(5, 5);
    }

    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }
    // A drag with the left button from one window point to another, a few steps on the way,
    // with `keys` held if any.
    void drag(int x0, int y0, int x1, int y1, const std::string& keys = "") {
        std::string cmd = "mousemove --sync " + pt(x0, y0);
        if (!keys.empty()) cmd += " keydown " + keys;
        cmd += " mousedown 1";
        for (int i = 1; i <= 4; ++i) cmd += " mousemove --sync " + pt(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        cmd += " mouseup 1";
        if (!keys.empty()) cmd += " keyup " + keys;
        ASSERT_EQ(host->xdo(cmd), 0);
    }
    void click(int wx, int wy) { ASSERT_EQ(host->xdo("mousemove --sync " + pt(wx, wy) + " click 1"), 0); }
    void settle() {
        for (int i = 0; i < 5; ++i) host->idle();
    }

    // The last value automated for `index`, once the host has heard one near `expected`.
    bool reaches(int index, float expected) {
        return host->idleUntil([&] {
            const auto all = wintest::HostedEditor::automation();
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (it->first == index) return std::fabs(it->second - expected) < 1e-4f;
            return false;
        });
    }
    // Whether the host hears `value` for `index` at all.
    bool hears(int index, float value) {
        return host->idleUntil([&] {
            for (const auto& [i, v] : wintest::HostedEditor::automation())
                if (i == index && v == value) return true;
            return false;
        });
    }
    // The values automated for `index`, in order.
    static std::vector<float> heard(int index) {
        std::vector<float> values;
        for (const auto& [i, v] : wintest::HostedEditor::automation())
            if (i == index) values.push_back(v);
        return values;
    }
    // Every edit the host heard begin for `index`, it heard end, and none ended unbegun;
    // only parameters of the plug-in reach it.
    static void expectBalancedEdits(int index) {
        int open = 0, begun = 0;
        for (const auto& [i, d] : wintest::HostedEditor::edits()) {
            ASSERT_TRUE(i >= 0 && i < kParameters) << i;
            if (i != index) continue;
            open += d;
            begun += d > 0;
            ASSERT_GE(open, 0);
        }
        EXPECT_EQ(open, 0) << index;
        EXPECT_GE(begun, 1) << index;
    }

    wintest::XvfbSession x;
    std::unique_ptr<wintest::HostedEditor> host;
};

}  // namespace widgetstest
