// The fixture of the window tests that load the bundle holding one of each widget: an X
// server, the editor open at the bundle's size, and the gestures and checks they share.
#pragma once

#include <string>

#include "tests/platform/gui/window/bundle_window.h"
#include "tests/platform/gui/window/widgets_layout.h"

namespace widgetstest {

class WidgetsWindowTest : public wintest::BundleWindowTest {
protected:
    void SetUp() override { openEditor(WIDGETS_BUNDLE, kWidth, kHeight); }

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
    using BundleWindowTest::expectBalancedEdits;
    static void expectBalancedEdits(int index) { BundleWindowTest::expectBalancedEdits(index, kParameters); }
};

}  // namespace widgetstest
