// The fixture of the window tests that load a test bundle: an X server, the bundle's
// editor open at its size, and the checks they share on what the host heard.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace wintest {

class BundleWindowTest : public ::testing::Test {
protected:
    // Loads `bundle` and opens its editor at width x height, once it shows its backdrop
    // (0x203040); skips without an X server.
    void openEditor(const char* bundle, int width, int height) {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<HostedEditor>(x, bundle);
        ASSERT_EQ(host->error(), "");
        HostedEditor::clearAutomation();
        ASSERT_EQ(host->open(width, height), 1);
        ASSERT_TRUE(host->showsSoon(5, 5, 0x203040u)) << std::hex << host->at(5, 5);
    }

    // A few idle calls of the editor, for what a gesture set going to show.
    void settle() {
        for (int i = 0; i < 5; ++i) host->idle();
    }

    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }

    // The last value automated for `index`, once the host has heard one near `expected`.
    bool reaches(int index, float expected) {
        return host->idleUntil([&] {
            const auto all = HostedEditor::automation();
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                if (it->first == index) return std::fabs(it->second - expected) < 1e-4f;
            return false;
        });
    }
    // Whether the host hears `value` for `index` at all.
    bool hears(int index, float value) {
        return host->idleUntil([&] {
            for (const auto& [i, v] : HostedEditor::automation())
                if (i == index && v == value) return true;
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
    // only parameters of the plug-in (0 to parameters - 1) reach it.
    static void expectBalancedEdits(int index, int parameters) {
        int open = 0, begun = 0;
        for (const auto& [i, d] : HostedEditor::edits()) {
            ASSERT_TRUE(i >= 0 && i < parameters) << i;
            if (i != index) continue;
            open += d;
            begun += d > 0;
            ASSERT_GE(open, 0);
        }
        EXPECT_EQ(open, 0) << index;
        EXPECT_GE(begun, 1) << index;
    }

    XvfbSession x;
    std::unique_ptr<HostedEditor> host;
};

}  // namespace wintest
