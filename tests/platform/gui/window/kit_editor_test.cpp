// The kit's editor base in a real X server: an AEffGUIEditor whose CFrame shows in an X11
// child of the host's window, with its option menu popping up at the click in a window of
// its own (sub-menus beside), its text edit taking keys and its views following presses and
// drags.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "tests/platform/gui/window/hosted_editor.h"
#include "tests/platform/gui/window/kit_editor_effect.h"
#include "tests/platform/gui/window/xvfb_session.h"

#include <X11/Xlib.h>  // last: its macros

namespace kittest {
namespace {

using wintest::HostedEditor;
using wintest::XvfbSession;

std::uint32_t rgb(const CColor& c) {
    return (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) | c.blue;
}

// The menu's control is clicked at (kClickX, kClickY): the menu's top-left corner lies
// there. Its rows: 2 pixels of padding, entries 18 pixels high, separators 7.
constexpr int kClickX = 40, kClickY = 30;
constexpr int kRowsTop = kClickY + 2;
constexpr int kRowX = kClickX + 20;
constexpr int rowMiddle(int row, int separatorsAbove) { return kRowsTop + 18 * row + 7 * separatorsAbove + 9; }
constexpr int kOneY = rowMiddle(0, 0);
constexpr int kTwoY = rowMiddle(1, 0);
constexpr int kMoreY = rowMiddle(2, 1);
constexpr int kOffY = rowMiddle(3, 1);

class KitEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        host = std::make_unique<HostedEditor>(x, KIT_EDITOR_BUNDLE);
        ASSERT_EQ(host->error(), "");
    }
    void openEditor() {
        ASSERT_EQ(host->open(kWidth, kHeight), 1);
        ASSERT_TRUE(host->showsSoon(5, 5, rgb(kBackdrop))) << std::hex << host->at(5, 5);
    }
    static std::string pt(int wx, int wy) { return "@" + std::to_string(wx) + "," + std::to_string(wy); }
    // Runs xdotool from another thread, while this one idles the editor (and stays in the
    // menu's loop while it is open); `whileOpen` runs after the first command.
    std::future<int> drive(const std::string& first, const std::string& then,
                           std::function<void()> whileOpen = nullptr) {
        return std::async(std::launch::async, [this, first, then, whileOpen] {
            int code = host->xdo(first);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (whileOpen) whileOpen();
            if (code == 0 && !then.empty()) code = host->xdo(then);
            return code;
        });
    }
    // Idles (as a host does) until the driver is done: its exit code.
    int finish(std::future<int>& driver) {
        while (driver.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) host->idle();
        return driver.get();
    }
    bool automated(int index, float value) {
        return host->idleUntil([&] {
            for (const auto& [i, v] : HostedEditor::automation())
                if (i == index && v == value) return true;
            return false;
        });
    }

    // The window that has the keyboard, and the editor's own.
    Window focus() const {
        x.sync();
        Window window = 0;
        int revert = 0;
        XGetInputFocus(x.display(), &window, &revert);
        return window;
    }
    Window editorWindow() const {
        const std::vector<unsigned long> children = x.children(host->parent());
        return children.size() == 1 ? children[0] : 0;
    }

    XvfbSession x;
    std::unique_ptr<HostedEditor> host;
};

TEST_F(KitEditorWindow, TheFrameShowsInAChildOfTheHostWindowAndGoesWithClose) {
    vst2::ERect* rect = nullptr;
    ASSERT_EQ(host->call(vst2::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, kWidth);
    EXPECT_EQ(rect->bottom - rect->top, kHeight);
    openEditor();
    ASSERT_EQ(x.children(host->parent()).size(), 1u);
    // The server may show the frame's first strip before the rest of its first paint.
    EXPECT_TRUE(host->showsSoon(kPadLeft, kPadTop, rgb(kPad))) << std::hex << host->at(kPadLeft, kPadTop);
    EXPECT_TRUE(host->showsSoon(kPadRight - 1, kPadBottom - 1, rgb(kPad)))
        << std::hex << host->at(kPadRight - 1, kPadBottom - 1);
    EXPECT_TRUE(host->showsSoon(kPadRight, kPadBottom, rgb(kBackdrop))) << std::hex << host->at(kPadRight, kPadBottom);
    EXPECT_TRUE(x.savePng(wintest::screenshotFolder() + "/kit_editor.png", 0, 0, 400, 300));
    host->call(vst2::effEditClose);
    x.sync();
    EXPECT_TRUE(x.children(host->parent()).empty());
}

TEST_F(KitEditorWindow, APressMarksAViewAndItsDragFollowsBeyondTheWindow) {
    openEditor();
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(60, 150) + " mousedown 1"), 0);
    ASSERT_TRUE(host->showsSoon(60, 150, rgb(kMark)));
    EXPECT_EQ(host->at(59, 150), rgb(kPad));
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(200, 170) + " mousemove --sync " + pt(kWidth + 40, kHeight + 30)), 0);
    // Held beyond the window, the mark stays in the pad's last corner.
    EXPECT_TRUE(host->showsSoon(kPadRight - 1, kPadBottom - 1, rgb(kMark)));
    EXPECT_EQ(host->at(60, 150), rgb(kPad));
    ASSERT_EQ(host->xdo("mouseup 1"), 0);
}

TEST_F(KitEditorWindow, TheMenuPopsUpAtTheClickAndAClickChooses) {
    openEditor();
    std::uint32_t menuPixel = 0;
    auto driver =
        drive("mousemove --sync " + pt(kClickX, kClickY) + " click 1", "mousemove --sync " + pt(kRowX, kTwoY) + " click 1", [&] {
            menuPixel = host->at(kClickX + 4, kTwoY);
            x.savePng(wintest::screenshotFolder() + "/kit_menu.png", 0, 0, 400, 300);
        });
    EXPECT_TRUE(automated(0, 1.0f));
    EXPECT_EQ(driver.get(), 0);
    EXPECT_EQ(menuPixel, 0x2B2F36u);  // the menu lay there while it was open
    // Closed, the frame shows again where the menu was.
    EXPECT_TRUE(host->showsSoon(kClickX + 4, kTwoY, rgb(kBackdrop)));
}

TEST_F(KitEditorWindow, ASubMenuOpensBesideItsEntryAndItsChoiceIsItsOwn) {
    openEditor();
    // The menu is its control's width (120); the sub-menu's first entry is level with "More".
    const int subX = kClickX + 120 + 20;
    auto driver = drive("mousemove --sync " + pt(kClickX, kClickY) + " click 1",
                        "mousemove --sync " + pt(kRowX, kMoreY) + " sleep 0.2 mousemove --sync " + pt(subX, kMoreY) +
                            " mousemove --sync " + pt(subX, kMoreY + 18) + " click 1");
    EXPECT_TRUE(automated(2, 1.0f));
    EXPECT_EQ(driver.get(), 0);
    for (const auto& [index, value] : HostedEditor::automation()) EXPECT_NE(index, 0) << value;
}

TEST_F(KitEditorWindow, AClickOutsideOrEscapeDismissesTheMenuAndADisabledEntryIsNoChoice) {
    openEditor();
    struct Case {
        const char* name;
        std::string then;
    };
    const Case cases[] = {
        {"outside", "mousemove --sync " + pt(250, 200) + " click 1"},
        {"escape", "key Escape"},
        {"disabled", "mousemove --sync " + pt(kRowX, kOffY) + " click 1 sleep 0.3 key Escape"},
        {"separator", "mousemove --sync " + pt(kRowX, kMoreY - 12) + " click 1 sleep 0.3 key Escape"},
    };
    // The menus' windows are the screen's: none is left once the menu is closed.
    const std::size_t windows = x.children(DefaultRootWindow(x.display())).size();
    for (const Case& c : cases) {
        // (No --sync here: xdotool waits long for a move to where the pointer already is.)
        auto driver = drive("mousemove " + pt(kClickX, kClickY) + " sleep 0.1 click 1", c.then);
        // The idle that took the press returns once the menu is gone.
        ASSERT_EQ(finish(driver), 0) << c.name;
        for (int i = 0; i < 5; ++i) host->idle();
        EXPECT_TRUE(HostedEditor::automation().empty()) << c.name;
        x.sync();
        EXPECT_EQ(x.children(DefaultRootWindow(x.display())).size(), windows) << c.name;
    }
}

TEST_F(KitEditorWindow, TheTextEditTakesTheKeysTypedIntoIt) {
    openEditor();
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(200, 30) + " click 1"), 0);
    for (int i = 0; i < 5; ++i) host->idle();
    ASSERT_EQ(host->xdo("type Hi"), 0);
    ASSERT_EQ(host->xdo("key BackSpace type o"), 0);
    ASSERT_EQ(host->xdo("key Return"), 0);
    EXPECT_TRUE(host->idleUntil([&] { return host->programName() == "Ho"; })) << host->programName();
}

// Letters beyond ASCII reach the field whole, as UTF-8, typed on a keyboard that has them.
TEST_F(KitEditorWindow, TypedCafeReachesTheTextEditIntact) {
    openEditor();
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(200, 30) + " click 1"), 0);
    for (int i = 0; i < 5; ++i) host->idle();
    ASSERT_EQ(host->xdo("type Caf\xC3\xA9"), 0);
    ASSERT_EQ(host->xdo("key Return"), 0);
    EXPECT_TRUE(host->idleUntil([&] { return host->programName() == "Caf\xC3\xA9"; })) << host->programName();
}

// Letters beyond ASCII on a keyboard that has them, each reaching the field once and in order
// however fast they come: read in one idle after the whole burst, read as they come, or typed
// at a person's pace.
TEST_F(KitEditorWindow, TypedGermanLettersReachTheTextEditWholeAtAnyPace) {
    openEditor();
    const std::string text = "Ma\xC3\x9F \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xC3\x84\xC3\x96\xC3\x9C";  // "Maß äöüß ÄÖÜ"
    struct Pace {
        const char* name;
        const char* delayMs;  // between keys
        bool idleWhileTyping;
    };
    const Pace paces[] = {{"a burst read in one idle", "1", false},
                          {"a burst read as it comes", "1", true},
                          {"a person's pace", "40", true}};
    int column = 0;
    for (const Pace& pace : paces) {
        // (Each click a pixel beside the last: xdotool waits long for a move to where the
        // pointer already is.)
        ASSERT_EQ(host->xdo("mousemove --sync " + pt(200 + column++, 30) + " click 1"), 0) << pace.name;
        for (int i = 0; i < 5; ++i) host->idle();
        const std::vector<std::string> typing{"type", "--delay", pace.delayMs, text};
        if (pace.idleWhileTyping) {
            auto driver = std::async(std::launch::async, [&] { return x.xdotool(typing); });
            ASSERT_EQ(finish(driver), 0) << pace.name;
        } else {
            ASSERT_EQ(x.xdotool(typing), 0) << pace.name;
        }
        ASSERT_EQ(host->xdo("key Return"), 0) << pace.name;
        EXPECT_TRUE(host->idleUntil([&] { return host->programName() == text; }))
            << pace.name << ": " << host->programName();
    }
}

// A click in a menu chooses and the menu goes: the keyboard stays with the editor's window,
// which the click that opened the menu gave it.
TEST_F(KitEditorWindow, AChoiceClickedInAMenuLeavesTheKeyboardWithTheEditor) {
    openEditor();
    auto driver = drive("mousemove --sync " + pt(kClickX, kClickY) + " click 1",
                        "mousemove --sync " + pt(kRowX, kOneY) + " click 1");
    ASSERT_EQ(finish(driver), 0);
    for (int i = 0; i < 5; ++i) host->idle();
    EXPECT_EQ(focus(), editorWindow());
}

// "Two" puts the text edit in focus, as a name panel does when it opens: the field takes the
// keyboard at once, as a click in it would, even from the host that had it meanwhile.
TEST_F(KitEditorWindow, AFieldAChoiceFocusesTakesTheKeyboardAtOnce) {
    openEditor();
    auto driver = drive("mousemove --sync " + pt(kClickX, kClickY) + " click 1",
                        "mousemove --sync " + pt(kRowX, kTwoY) + " click 1", [&] {
                            XSetInputFocus(x.display(), host->parent(), RevertToParent, CurrentTime);
                            x.sync();
                        });
    ASSERT_EQ(finish(driver), 0);
    EXPECT_TRUE(automated(0, 1.0f));
    ASSERT_EQ(host->xdo("type Ok"), 0);
    ASSERT_EQ(host->xdo("key Return"), 0);
    EXPECT_TRUE(host->idleUntil([&] { return host->programName() == "Ok"; })) << host->programName();
    EXPECT_EQ(focus(), editorWindow());
}

// Hosts that keep the keyboard send keys through the dispatcher (index: the character,
// value: the virtual key, opt: the modifiers); they reach the frame's focus view alike.
TEST_F(KitEditorWindow, KeysTheHostSendsAsOpcodesReachTheFocusView) {
    openEditor();
    EXPECT_EQ(host->call(vst2::effEditKeyDown, 'a', 0, nullptr, 0), 0);  // nothing has the focus yet
    ASSERT_EQ(host->xdo("mousemove --sync " + pt(200, 30) + " click 1"), 0);
    for (int i = 0; i < 5; ++i) host->idle();
    EXPECT_EQ(host->call(vst2::effEditKeyDown, 'O', 0, nullptr, vst2::MODIFIER_SHIFT), 1);
    EXPECT_EQ(host->call(vst2::effEditKeyDown, 'k', 0, nullptr, 0), 1);
    EXPECT_EQ(host->call(vst2::effEditKeyDown, 0, vst2::VKEY_RETURN, nullptr, 0), 1);
    EXPECT_TRUE(host->idleUntil([&] { return host->programName() == "Ok"; })) << host->programName();
}

TEST_F(KitEditorWindow, ViewsChangedOnAnotherThreadAreDrawnAtTheNextIdle) {
    openEditor();
    std::thread writer([&] { host->effect()->setParameter(host->effect(), 3, 1.0f); });
    writer.join();
    EXPECT_TRUE(host->showsSoon(200, 200, rgb(kPadLit)));
}

// A host that scans a plug-in unloads it and loads it again to use it: the kit (pango's and
// GLib's types) must live through that.
TEST_F(KitEditorWindow, WorksAgainAfterItsModuleIsUnloadedAndLoadedAgain) {
    openEditor();
    host.reset();
    host = std::make_unique<HostedEditor>(x, KIT_EDITOR_BUNDLE);
    ASSERT_EQ(host->error(), "");
    ASSERT_EQ(host->open(kWidth, kHeight), 1);
    EXPECT_TRUE(host->showsSoon(kPadLeft + 1, kPadTop + 1, rgb(kPad)));
}

TEST_F(KitEditorWindow, OpensAndClosesTwoHundredTimes) {
    const unsigned long parent = x.makeParent(0, 0, kWidth, kHeight, 0);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(host->call(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1) << i;
        host->idle();
        host->call(vst2::effEditClose);
    }
    x.sync();
    EXPECT_TRUE(x.children(parent).empty());
}

}  // namespace
}  // namespace kittest
