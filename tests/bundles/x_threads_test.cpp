// Editors in hosts that run them on several threads, and hosts whose X server goes away.
//
// Each bundle holds its own copy of the kit, and a host may open, idle and close its editors
// on more than one thread, each editor on a connection of its own. Whatever an editor does,
// the host's error handler stays the process's: it hears the host's own errors and no one
// else's; and the editors never call into Xlib's state of the process's own (not safe on two
// threads) at once, whichever bundle they come from. A server that goes away while an editor
// is open ends neither the host nor the editor's instance: the editor is gone, opens answer 0
// while no server answers, and an editor opens again once one does. Each host is a child
// process of its own (Xlib's default handlers end the process), ended by an alarm should it
// hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <latch>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "tests/bundles/x_host.h"
#include "tests/platform/gui/window/xlib_overlaps.h"
#include "tests/platform/gui/window/xvfb_session.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace xhost;

namespace {

// A host that hangs is ended by SIGALRM (exit 128 + 14).
constexpr unsigned kAlarmSeconds = 120;

enum ThreadExit {
    kRoundFailed = 20,  // an editor did not open on its window during the rounds
    kStillOpen = 21,    // an editor opened while no server answers
    kNotReopened = 22,  // no editor opened on the new server
    kOverlapped = 23,   // Xlib's calls that are not safe on two threads overlapped
};

struct Pair {
    const char* name;
    const char* first;
    const char* second;
};
const Pair kPairs[] = {
    {"TembrixAndDovrena", TEMBRIX_BUNDLE, DOVRENA_BUNDLE},
    {"DovrenaTwice", DOVRENA_BUNDLE, DOVRENA_BUNDLE},
};
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.name; }

// What a host's child process answers when all went well: with Xlib's handler in place, the
// host's own error at the end ends it through that handler.
int expectedExit(bool ownHandlers) { return ownHandlers ? kWell : kXlibDefault; }

// Rounds of open, idle and close of an instance's editor on `parent`, on this thread.
int rounds(vst2::PluginMainProc main, const Host& host, Window parent, int count, std::latch& start) {
    HostedInstance fx(main, 512);
    start.arrive_and_wait();
    if (!fx.get()) return kNoInstance;
    for (int i = 0; i < count; ++i) {
        if (openEditor(fx, host, parent) != 1) return kRoundFailed;
        idle(fx, 2);
        fx.call(vst2::effEditClose);
    }
    return kWell;
}

constexpr int kRounds = 40;

int twoThreads(const Pair& pair, bool ownHandlers) {
    alarm(kAlarmSeconds);
    Host host(ownHandlers);
    if (!host.display()) return kNoDisplay;
    const vst2::PluginMainProc first = bundleMain(pair.first), second = bundleMain(pair.second);
    const Window parents[2] = {host.window(), host.window()};
    std::latch start(2);
    int answers[2] = {kWell, kWell};
    std::thread other([&] { answers[1] = rounds(second, host, parents[1], kRounds, start); });
    answers[0] = rounds(first, host, parents[0], kRounds, start);
    other.join();
    for (const int answer : answers)
        if (answer != kWell) return answer;
    if (wintest::xlibOverlaps() != 0) return kOverlapped;
    // Xlib's handler is the process's again: the host's own error ends the process there.
    if (!ownHandlers)
        if (const int check = host.handlerCheck(); check != kWell) return check;
    if (const int check = host.ownError(); check != kWell) return check;
    return host.handlerCheck();
}

using Threads = std::tuple<Pair, bool>;

using EditorsOnTwoThreads = HostsTest<Threads>;

TEST_P(EditorsOnTwoThreads, LeaveTheHostsErrorHandlerInPlace) {
    const auto& [pair, ownHandlers] = GetParam();
    EXPECT_EQ(inChild([&] { return twoThreads(pair, ownHandlers); }), expectedExit(ownHandlers));
}

std::string handlersName(bool ownHandlers) { return ownHandlers ? "HostWithItsOwnHandlers" : "HostWithXlibsHandlers"; }

INSTANTIATE_TEST_SUITE_P(Bundles, EditorsOnTwoThreads,
                         ::testing::Combine(::testing::ValuesIn(kPairs), ::testing::Values(false, true)),
                         [](const ::testing::TestParamInfo<Threads>& info) {
                             return std::string(std::get<0>(info.param).name) + handlersName(std::get<1>(info.param));
                         });

// The host's server stops while the editor is open; later the host opens it on a new server.
int serverGoesAway(const char* bundle, bool ownHandlers) {
    alarm(kAlarmSeconds);
    auto server = std::make_unique<wintest::XvfbSession>();
    if (!server->ok()) return kNoDisplay;
    Host host(ownHandlers);
    if (!host.display()) return kNoDisplay;
    HostedInstance fx(bundleMain(bundle), 512);
    if (!fx.get()) return kNoInstance;
    const Window parent = host.window();
    if (openEditor(fx, host, parent) != 1) return kOpenAnswer;
    idle(fx, 3);
    host.serverGone();
    server->stop();
    idle(fx, 3);
    fx.call(vst2::effEditClose);
    // DISPLAY still names the server that went.
    if (openEditor(fx, host, parent) != 0) return kStillOpen;
    idle(fx, 1);
    fx.call(vst2::effEditClose);
    if (const int check = host.handlerCheck(); check != kWell) return check;

    server = std::make_unique<wintest::XvfbSession>();
    if (!server->ok()) return kNoDisplay;
    Host next(ownHandlers);
    if (!next.display()) return kNoDisplay;
    if (openEditor(fx, next, next.window()) != 1) return kNotReopened;
    idle(fx, 3);
    fx.call(vst2::effEditClose);
    if (const int check = next.handlerCheck(); check != kWell) return check;
    return host.handlerCheck();
}

using Loss = std::tuple<Bundle, bool>;

// Each host starts servers of its own.
using EditorServerGoesAway = HostsTest<Loss>;

TEST_P(EditorServerGoesAway, TheHostLivesAndOpensItOnANewServer) {
    const auto& [bundle, ownHandlers] = GetParam();
    EXPECT_EQ(inChild([&] { return serverGoesAway(bundle.path, ownHandlers); }), kWell);
}

INSTANTIATE_TEST_SUITE_P(Bundles, EditorServerGoesAway,
                         ::testing::Combine(::testing::ValuesIn(kBundles), ::testing::Values(false, true)),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             return std::string(std::get<0>(info.param).name) + handlersName(std::get<1>(info.param));
                         });

}  // namespace
