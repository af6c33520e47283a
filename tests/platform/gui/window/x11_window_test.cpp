// The editor window in a real X server: a private Xvfb, a parent window made as a host
// makes one, the test bundle loaded through its entry point and its editor opened as a
// child of that parent through the dispatcher, then clicked, dragged, scrolled and typed
// into with xdotool, and the screen read back.
// gtest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/window_effect.h"
#include "tests/platform/gui/window/xvfb_session.h"
#include "tests/support/exported_symbols.h"

namespace wintest {
namespace {

using vst2::AEffect;
using vst2::VstInt32;
using vst2::VstIntPtr;
using Host = HostedEditor;

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<HostedEditor>(x, WINDOW_TEST_BUNDLE);
        ASSERT_EQ(host->error(), "");
        effect = host->effect();
    }

    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return host->call(opcode, index, value, ptr, opt);
    }
    void idle() { host->idle(); }
    unsigned long openEditor() {
        EXPECT_EQ(host->open(kWidth, kHeight), 1);
        return host->parent();
    }
    std::uint32_t at(int wx, int wy) const { return host->at(wx, wy); }
    bool showsSoon(int wx, int wy, std::uint32_t rgb) { return host->showsSoon(wx, wy, rgb); }
    // The bar's filled width read from the screen.
    int fillWidth() const {
        int width = 0;
        while (width < kBarWidth && at(kBarLeft + width, kBarTop + kBarHeight / 2) == kFill) ++width;
        return width;
    }
    bool fillBecomes(int width) {
        return host->idleUntil([&] { return fillWidth() == width; });
    }
    std::string programName() { return host->programName(); }
    int xdo(const std::string& command) { return host->xdo(command); }
    // The xdotool words for window pixel (wx, wy).
    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }
    static std::vector<float> automated() {
        std::vector<float> values;
        for (const auto& [index, value] : Host::automation())
            if (index == 0) values.push_back(value);
        return values;
    }

    XvfbSession x;
    std::unique_ptr<HostedEditor> host;
    AEffect* effect = nullptr;
};

TEST_F(EditorWindow, AnswersItsRectangleBeforeAndAfterOpenAndOpensAsAChildOfTheHostWindow) {
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(call(vst2::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, kWidth);
    EXPECT_EQ(rect->bottom, kHeight);

    const unsigned long parent = openEditor();
    const std::vector<unsigned long> children = x.children(parent);
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(x.display(), children[0], &attributes));
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);

    vst2::ERect* after = nullptr;
    ASSERT_EQ(call(vst2::effEditGetRect, 0, 0, &after), 1);
    EXPECT_EQ(after->right - after->left, kWidth);
    EXPECT_EQ(after->bottom - after->top, kHeight);

    // Drawn at the first idles: the background, the track, and half the bar filled.
    ASSERT_TRUE(showsSoon(5, 5, kBackground)) << std::hex << at(5, 5);
    EXPECT_EQ(at(kBarLeft + kBarWidth - 1, kBarTop + 1), kTrack);
    EXPECT_EQ(fillWidth(), kBarWidth / 2);
    EXPECT_EQ(at(kWidth - 1, kHeight - 1), kBackground);  // the last pixel is the editor's

    EXPECT_TRUE(x.savePng(screenshotFolder() + "/editor_window.png", 0, 0, Host::kParentX * 2 + kWidth,
                          Host::kParentY * 2 + kHeight));

    // Closed, the child goes and the host's window shows again.
    call(vst2::effEditClose);
    XSync(x.display(), False);
    EXPECT_TRUE(x.children(parent).empty());
    EXPECT_EQ(at(5, 5), Host::kParentColour);
}

TEST_F(EditorWindow, RefusesToOpenWithoutAParentWindow) { EXPECT_EQ(call(vst2::effEditOpen, 0, 0, nullptr), 0); }

TEST_F(EditorWindow, ClicksReachTheFrameWithTheirButtonAndPlace) {
    openEditor();
    ASSERT_TRUE(showsSoon(5, 5, kBackground));
    ASSERT_EQ(xdo("mousemove --sync @100,100 click 1"), 0);
    ASSERT_TRUE(showsSoon(100, 100, kLeftClick)) << std::hex << at(100, 100);
    // The marker's corner is the click's pixel.
    EXPECT_EQ(at(99, 100), kBackground);
    EXPECT_EQ(at(100, 99), kBackground);
    EXPECT_EQ(at(100 + kMarkerSize - 1, 100 + kMarkerSize - 1), kLeftClick);
    EXPECT_EQ(at(100 + kMarkerSize, 100), kBackground);

    ASSERT_EQ(xdo("mousemove --sync " + pt(200, 120) + " click 3"), 0);
    ASSERT_TRUE(showsSoon(200, 120, kRightClick)) << std::hex << at(200, 120);
    EXPECT_EQ(at(100, 100), kBackground);

    ASSERT_EQ(xdo("mousemove --sync " + pt(60, 150) + " click --repeat 2 --delay 50 1"), 0);
    EXPECT_TRUE(showsSoon(60, 150, kDoubleClick)) << std::hex << at(60, 150);
    EXPECT_TRUE(automated().empty());
}

TEST_F(EditorWindow, ADragAlongTheBarFollowsThePointerAndAutomatesTheParameter) {
    openEditor();
    ASSERT_TRUE(showsSoon(5, 5, kBackground));
    ASSERT_EQ(xdo("mousemove --sync " + pt(kBarLeft + 28, kBarTop + 10) + " mousedown 1"), 0);
    ASSERT_TRUE(fillBecomes(28)) << fillWidth();
    // Dragged on past the window's right edge: the press keeps the moves, the value stops at 1.
    ASSERT_EQ(xdo("mousemove --sync " + pt(kBarLeft + 140, kBarTop + 60) + " mousemove --sync " +
                  pt(kBarLeft + 210, kBarTop + 90)),
              0);
    ASSERT_TRUE(fillBecomes(210)) << fillWidth();
    ASSERT_EQ(xdo("mousemove --sync " + pt(kWidth + 30, kBarTop + 10) + " mouseup 1"), 0);
    ASSERT_TRUE(fillBecomes(kBarWidth)) << fillWidth();
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 1.0f);

    const std::vector<float> values = automated();
    ASSERT_GE(values.size(), 3u);
    EXPECT_FLOAT_EQ(values.front(), 28.0f / kBarWidth);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);

    // Released: moves over the bar change nothing more.
    Host::clearAutomation();
    ASSERT_EQ(xdo("mousemove --sync " + pt(kBarLeft + 50, kBarTop + 10)), 0);
    for (int i = 0; i < 10; ++i) idle();
    EXPECT_TRUE(automated().empty());
}

TEST_F(EditorWindow, TheWheelOverTheBarStepsTheValue) {
    openEditor();
    ASSERT_TRUE(showsSoon(5, 5, kBackground));
    ASSERT_EQ(xdo("mousemove --sync " + pt(kBarLeft + 5, kBarTop + 5) + " click 4 click 4"), 0);
    const int up = static_cast<int>(std::lround(kBarWidth * (0.5 + 2 * kWheelStep)));
    ASSERT_TRUE(fillBecomes(up)) << fillWidth();
    ASSERT_EQ(xdo("click 5 click 5 click 5"), 0);
    const int down = static_cast<int>(std::lround(kBarWidth * (0.5 - kWheelStep)));
    EXPECT_TRUE(fillBecomes(down)) << fillWidth();
    // Away from the bar the wheel is not taken.
    ASSERT_EQ(xdo("mousemove --sync " + pt(150, 150) + " click 4"), 0);
    for (int i = 0; i < 10; ++i) idle();
    EXPECT_EQ(fillWidth(), down);
}

TEST_F(EditorWindow, KeysTypedAfterAClickReachTheFrame) {
    openEditor();
    ASSERT_TRUE(showsSoon(5, 5, kBackground));
    ASSERT_EQ(xdo("mousemove --sync " + pt(150, 150) + " click 1"), 0);
    ASSERT_TRUE(showsSoon(150, 150, kLeftClick));
    ASSERT_EQ(xdo("type Ab1"), 0);
    ASSERT_TRUE(host->idleUntil([this] { return programName() == "Ab1"; })) << programName();
    ASSERT_EQ(xdo("key BackSpace type z"), 0);
    ASSERT_TRUE(host->idleUntil([this] { return programName() == "Abz"; })) << programName();
    ASSERT_EQ(xdo("key Escape type x"), 0);
    EXPECT_TRUE(host->idleUntil([this] { return programName() == "x"; })) << programName();
}

TEST_F(EditorWindow, ThePointerEnteringAndLeavingIsTold) {
    openEditor();
    ASSERT_TRUE(showsSoon(5, 5, kBackground));
    ASSERT_EQ(xdo("mousemove --sync " + pt(150, 100)), 0);
    ASSERT_TRUE(showsSoon(kHoverLeft, kHoverTop, kHover));
    ASSERT_EQ(xdo("mousemove --sync " + pt(kWidth + 20, 100)), 0);
    EXPECT_TRUE(showsSoon(kHoverLeft, kHoverTop, kBackground));
}

// Another thread changes the value (as a host's automation does on its audio thread):
// it only marks the editor, and the window shows the value after the next idles.
TEST_F(EditorWindow, ValuesSetFromAnotherThreadAreDrawnAtTheNextIdle) {
    openEditor();
    ASSERT_TRUE(showsSoon(5, 5, kBackground));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) effect->setParameter(effect, 0, (i % 2) ? 0.25f : 0.75f);
    });
    for (int i = 0; i < 50; ++i) {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    writer.join();
    effect->setParameter(effect, 0, 0.25f);
    EXPECT_TRUE(fillBecomes(kBarWidth / 4)) << fillWidth();
}

TEST_F(EditorWindow, OpensAndClosesManyTimes) {
    const unsigned long parent = x.makeParent(Host::kParentX, Host::kParentY, kWidth, kHeight, Host::kParentColour);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(call(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1) << i;
        idle();
        call(vst2::effEditClose);
    }
    XSync(x.display(), False);
    EXPECT_TRUE(x.children(parent).empty());
    ASSERT_EQ(call(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    EXPECT_TRUE(showsSoon(5, 5, kBackground));
}

// pugl is built into the bundle with hidden symbols: a host sees the entry point alone.
TEST(EditorWindowBundle, ExportsOnlyTheEntryPoint) {
    bool ok = false;
    const std::vector<std::string> exported = testsupport::exportedSymbols(WINDOW_TEST_BUNDLE, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(exported, std::vector<std::string>{"VSTPluginMain"});
}

}  // namespace
}  // namespace wintest
