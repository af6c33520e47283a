// The kit's X requests and their errors, in a private Xvfb: a trap takes its connection's
// errors while the host's handler stays the process's; a window whose parent is destroyed
// notes it and asks nothing more of the server about itself; a parent that names no window
// gets no child; windows on two threads at once; a server that goes away.
// gtest before Xlib, whose macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <atomic>
#include <thread>
#include <vector>

#include "platform/gui/window_client.h"
#include "platform/gui/x11_error_trap.h"
#include "platform/gui/x11_window.h"
#include "tests/platform/gui/window/xlib_overlaps.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace wintest {
namespace {

using qgui::XErrorTrap;

// A host's own handler: it counts what reaches it.
std::atomic<int> gHostHeard{0};
int hostHandler(Display*, XErrorEvent*) {
    ++gHostHeard;
    return 0;
}

// The handler in place now.
XErrorHandler currentHandler() {
    const XErrorHandler now = XSetErrorHandler(nullptr);
    XSetErrorHandler(now);
    return now;
}

// A request that fails on `display`: freeing a pixmap that is a window (the root).
void failOn(Display* display) { XFreePixmap(display, DefaultRootWindow(display)); }

class XErrors : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        former = XSetErrorHandler(hostHandler);
        installed = true;
        gHostHeard = 0;
    }
    void TearDown() override {
        if (installed) XSetErrorHandler(former);
    }
    XvfbSession x;
    XErrorHandler former = nullptr;
    bool installed = false;
};

// The kit's connection's errors stay in its trap, and go no further outside one; the host's
// own connection's errors reach the host's handler even while a trap lives, which stays the
// process's handler throughout.
TEST_F(XErrors, ATrapTakesItsConnectionsErrorsAndTheHostsHandlerStays) {
    Display* ours = qgui::openConnection(nullptr);
    ASSERT_NE(ours, nullptr);
    {
        XErrorTrap trap(ours);
        EXPECT_EQ(currentHandler(), hostHandler);
        EXPECT_FALSE(trap.failed());
        failOn(ours);
        EXPECT_TRUE(trap.failed());
        EXPECT_TRUE(trap.failedOn(DefaultRootWindow(ours)));
        EXPECT_FALSE(trap.failedOn(DefaultRootWindow(ours) + 1));
        failOn(x.display());
        XSync(x.display(), False);
        EXPECT_EQ(gHostHeard, 1);
    }
    EXPECT_EQ(currentHandler(), hostHandler);
    EXPECT_EQ(gHostHeard, 1);
    failOn(ours);  // outside every trap: it stops at the connection all the same
    XSync(ours, False);
    EXPECT_EQ(gHostHeard, 1);
    XCloseDisplay(ours);
}

// Traps nest: each one around a failed request notes it. A handler the host sets while a
// trap lives is the host's choice, and stays.
TEST_F(XErrors, NestedTrapsAndAHandlerSetMeanwhile) {
    Display* ours = qgui::openConnection(nullptr);
    ASSERT_NE(ours, nullptr);
    {
        XErrorTrap outer(ours);
        {
            XErrorTrap inner(ours);
            failOn(ours);
            EXPECT_TRUE(inner.failed());
        }
        EXPECT_TRUE(outer.failed());
        EXPECT_EQ(currentHandler(), hostHandler);
    }
    EXPECT_EQ(currentHandler(), hostHandler);
    {
        XErrorTrap trap(ours);
        XSetErrorHandler(former);  // the host changes its mind while the trap lives
    }
    EXPECT_EQ(currentHandler(), former);
    XCloseDisplay(ours);
    EXPECT_EQ(gHostHeard, 0);
}

// Editors on two threads, each with its own connection and traps that come and go as they
// please: each trap notes its own connection's errors only, none reaches the host, and the
// host's handler is the process's once they are done.
TEST_F(XErrors, TrapsOnTwoThreadsAtOnce) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&wrong, t] {
            Display* ours = qgui::openConnection(nullptr);
            if (!ours) {
                ++wrong;
                return;
            }
            for (int i = 0; i < 200; ++i) {
                XErrorTrap trap(ours);
                const bool fail = (i + t) % 3 == 0;
                if (fail) failOn(ours);
                XSync(ours, False);
                if (trap.failed() != fail) ++wrong;
            }
            XCloseDisplay(ours);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(gHostHeard, 0);
    EXPECT_EQ(currentHandler(), hostHandler);
}

struct Client : qgui::WindowClient {
    void windowDraw(cairo_t*, int, int, int, int) override { ++draws; }
    void windowClose() override { ++closes; }
    int draws = 0;
    int closes = 0;
};

// A window that is gone (its client told once already): it answers every question with
// nothing, waits for nothing, and its client hears no more of it.
void expectGone(qgui::X11Window& window, const Client& client) {
    EXPECT_TRUE(window.isGone());
    EXPECT_EQ(client.closes, 1);
    int wx = 0, wy = 0;
    EXPECT_FALSE(window.mousePosition(wx, wy));
    EXPECT_FALSE(window.pointerOnScreen(wx, wy));
    EXPECT_FALSE(window.originOnScreen(wx, wy));
    EXPECT_FALSE(window.grabInput());
    window.setSize(300, 200);
    window.takeFocus();
    window.requestPaste();
    window.releasePointer();
    window.waitAndIdle(-1);
    window.idle();
    EXPECT_EQ(client.closes, 1);
}

// A window whose parent another client destroys: it learns of it from the server's word,
// tells its client once, and from then on no request of its own fails (none is made on the
// window), through idles, queries and its end.
TEST_F(XErrors, AWindowWhoseParentIsDestroyedAsksNothingMoreOfIt) {
    Client client;
    const unsigned long parent = x.makeParent(10, 10, 200, 100, 0x808000);
    auto window = std::make_unique<qgui::X11Window>(client, parent, 200, 100);
    ASSERT_TRUE(window->isOpen());
    ASSERT_TRUE(x.pumpUntil([&] { window->idle(); }, [&] { return client.draws > 0; }));
    XDestroyWindow(x.display(), parent);
    x.sync();
    // Every error of the kit's connections that this thread reads, from here on.
    XErrorTrap all;
    window->invalidate();
    window->idle();
    expectGone(*window, client);
    window.reset();
    EXPECT_FALSE(all.failed());
    EXPECT_EQ(gHostHeard, 0);
}

// Windows opened, drawn and closed on two threads at once, each on its own connection, as a
// host that runs its editors on several threads has them: every one opens, Xlib's calls that
// are not safe on two threads never overlap, and nothing reaches the host's handler.
TEST_F(XErrors, WindowsOnTwoThreadsAtOnce) {
    const unsigned long parents[2] = {x.makeParent(10, 10, 200, 100, 0x808000),
                                      x.makeParent(220, 10, 200, 100, 0x800080)};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const unsigned long parent : parents) {
        threads.emplace_back([&wrong, parent] {
            for (int i = 0; i < 30; ++i) {
                Client client;
                qgui::X11Window window(client, parent, 200, 100);
                if (!window.isOpen()) ++wrong;
                window.invalidate();
                window.idle();
                window.idle();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(xlibOverlaps(), 0);
    EXPECT_EQ(gHostHeard, 0);
    EXPECT_EQ(currentHandler(), hostHandler);
}

// A host's own I/O error handler, which counts what reaches it and returns.
std::atomic<int> gHostHeardIo{0};
int hostIoHandler(Display*) {
    ++gHostHeardIo;
    return 0;
}

// The server goes away while a window is open: the window learns it at its next idle,
// without a read or a write on its connection, tells its client once, answers every
// question with nothing and ends without a word to the server. A call that meets the
// failure itself goes to the process's I/O error handler, as Xlib has it; when that handler
// returns, the call returns with nothing and the process lives. None of it reaches the
// host's error handler.
TEST_F(XErrors, AServerThatGoesAway) {
    const XIOErrorHandler formerIo = XSetIOErrorHandler(hostIoHandler);
    gHostHeardIo = 0;
    Client client;
    const unsigned long parent = x.makeParent(10, 10, 200, 100, 0x808000);
    auto window = std::make_unique<qgui::X11Window>(client, parent, 200, 100);
    ASSERT_TRUE(window->isOpen());
    ASSERT_TRUE(x.pumpUntil([&] { window->idle(); }, [&] { return client.draws > 0; }));
    Display* bare = qgui::openConnection(nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(qgui::connectionLost(bare));
    x.stop();
    EXPECT_TRUE(qgui::connectionLost(bare));

    window->invalidate();
    window->idle();
    expectGone(*window, client);
    window.reset();
    EXPECT_EQ(gHostHeardIo, 0);

#if !defined(__SANITIZE_THREAD__)
    // (libX11 1.8 unlocks the connection's mutex once more as such a call returns, harmless
    // with glibc's mutexes on a connection no other thread uses, which ThreadSanitizer
    // reports: that part is left to the other builds.)
    XSync(bare, False);
    EXPECT_EQ(gHostHeardIo, 1);
#endif
    EXPECT_TRUE(qgui::connectionLost(bare));
    EXPECT_EQ(gHostHeard, 0);
    XSetIOErrorHandler(formerIo);
    // Left open, as every connection whose server went (closing one talks to the server).
    static auto* left = new std::vector<Display*>;
    left->push_back(bare);
}

// A parent id that names no window (one destroyed, a pixmap's) gets no child window.
TEST_F(XErrors, AParentThatNamesNoWindowGetsNoChild) {
    const unsigned long destroyed = x.makeParent(10, 10, 50, 50, 0x808000);
    XDestroyWindow(x.display(), destroyed);
    const Pixmap pixmap = XCreatePixmap(x.display(), DefaultRootWindow(x.display()), 8, 8,
                                        static_cast<unsigned>(DefaultDepth(x.display(), DefaultScreen(x.display()))));
    x.sync();
    for (const unsigned long parent : {static_cast<unsigned long>(destroyed), static_cast<unsigned long>(pixmap)}) {
        Client client;
        qgui::X11Window window(client, parent, 100, 100);
        EXPECT_FALSE(window.isOpen()) << parent;
        window.idle();
        EXPECT_EQ(client.draws, 0);
    }
    XFreePixmap(x.display(), pixmap);
    x.sync();
    EXPECT_EQ(gHostHeard, 0);
}

}  // namespace
}  // namespace wintest
