// Both editors in hosts that take their window away before they close the editor, or hand
// over an id that names no window: the host goes on. Xlib's default error handler ends the
// process on the first X error of any of its connections, so each host here is a child
// process of its own under a private X server: one with no handler of its own, which must
// exit normally, and one with its own, which must hear its own errors only and find it in
// place after every call.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "tests/bundles/x_host.h"
#include "tests/platform/gui/window/xvfb_session.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace xhost;

namespace {

// What effEditOpen is given as the parent (the kit's own test tries other ids that name no
// window).
enum class Parent { window, destroyedWindowId };

struct Scenario {
    const char* name;
    Parent parent;
    bool destroyBeforeClose;  // the host destroys its window while the editor is open
    int idlesBetween;         // idle calls after that, before the close
};
const Scenario kScenarios[] = {
    {"parent destroyed, then close", Parent::window, true, 0},
    {"parent destroyed, then idle, then close", Parent::window, true, 5},
    {"a window id that no longer names a window", Parent::destroyedWindowId, false, 5},
};

unsigned long parentFor(Host& host, Parent kind) {
    const Window w = host.window();
    if (kind == Parent::destroyedWindowId) host.destroy(w);
    return w;
}

int runScenario(const char* bundle, const Scenario& scenario, bool ownHandler) {
    Host host(ownHandler);
    if (!host.display()) return kNoDisplay;
    HostedInstance fx(bundleMain(bundle), 512);
    if (!fx.get()) return kNoInstance;
    const unsigned long parent = parentFor(host, scenario.parent);
    const vst2::VstIntPtr opened = openEditor(fx, host, parent);
    if (opened != (scenario.parent == Parent::window ? 1 : 0)) return kOpenAnswer;
    if (const int check = host.handlerCheck(); check != kWell) return check;
    idle(fx, 5);  // drawn
    if (scenario.destroyBeforeClose) host.destroy(parent);
    idle(fx, scenario.idlesBetween);
    if (const int check = host.handlerCheck(); check != kWell) return check;
    fx.call(vst2::effEditClose);
    // The instance, opened again on a window that is there.
    if (openEditor(fx, host, host.window()) != 1) return kOpenAnswer;
    idle(fx, 3);
    fx.call(vst2::effEditClose);
    return host.handlerCheck();
}

// A bundle, and whether its host has an error handler of its own.
using Hosting = std::tuple<Bundle, bool>;

using EditorXErrors = HostsTest<Hosting>;

TEST_P(EditorXErrors, AHostThatTakesItsWindowAwayOrGivesNoneGoesOn) {
    const auto& [bundle, ownHandler] = GetParam();
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        EXPECT_EQ(inChild([&] { return runScenario(bundle.path, scenario, ownHandler); }), kWell);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, EditorXErrors,
                         ::testing::Combine(::testing::ValuesIn(kBundles), ::testing::Values(false, true)),
                         [](const ::testing::TestParamInfo<Hosting>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "HostWithItsOwnHandler" : "HostWithNoHandler");
                         });

// Both editors on the host's one thread: one loses its window, the other goes on drawing in
// its own, and the host's handler is the process's between every call.
TEST(EditorXErrorsTogether, OneEditorLosesItsWindowBesideTheOther) {
    wintest::XvfbSession x;
    if (!x.ok()) GTEST_SKIP() << x.why();
    TempFolder prefs;
    setEnvironment("thread", prefs.path(), builtSupportFolder());
    for (const bool ownHandler : {false, true}) {
        SCOPED_TRACE(ownHandler ? "host with its own handler" : "host with no handler");
        EXPECT_EQ(inChild([&] {
                      Host host(ownHandler);
                      if (!host.display()) return static_cast<int>(kNoDisplay);
                      HostedInstance tembrix(bundleMain(TEMBRIX_BUNDLE), 512), dovrena(bundleMain(DOVRENA_BUNDLE), 512);
                      if (!tembrix.get() || !dovrena.get()) return static_cast<int>(kNoInstance);
                      const Window lost = host.window(), kept = host.window();
                      if (openEditor(tembrix, host, lost) != 1 || openEditor(dovrena, host, kept) != 1)
                          return static_cast<int>(kOpenAnswer);
                      const auto idleBoth = [&] {
                          idle(tembrix, 1);
                          idle(dovrena, 1);
                      };
                      for (int i = 0; i < 3; ++i) idleBoth();
                      host.destroy(lost);
                      for (int i = 0; i < 5; ++i) {
                          idleBoth();
                          if (const int check = host.handlerCheck(); check != kWell) return check;
                      }
                      tembrix.call(vst2::effEditClose);
                      idle(dovrena, 2);
                      // Dovrena's window is still there, in its host's window.
                      Window root = 0, parent = 0, *children = nullptr;
                      unsigned count = 0;
                      XQueryTree(host.display(), kept, &root, &parent, &children, &count);
                      if (children) XFree(children);
                      dovrena.call(vst2::effEditClose);
                      if (count != 1) return static_cast<int>(kOpenAnswer);
                      return host.handlerCheck();
                  }),
                  kWell);
    }
}

}  // namespace
