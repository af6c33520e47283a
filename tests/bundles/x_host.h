#pragma once
// A host of the X error tests on a connection of its own to the test's X server: windows for
// the editors it opens, and the check that its error handler is still the process's and still
// hears its own errors (and no one else's). Each such host runs in a child process of its
// own (quarvin_test::inChild): Xlib's default handlers end the process.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/gui/window/xvfb_session.h"
#include "tests/support/test_host.h"

// After the test's headers (gtest), whose names Xlib's macros (None, Bool) would take.
#include <X11/Xlib.h>

namespace xhost {

// The two bundles.
struct Bundle {
    const char* name;
    const char* path;
};
inline constexpr Bundle kBundles[] = {{"Tembrix", TEMBRIX_BUNDLE}, {"Dovrena", DOVRENA_BUNDLE}};
inline void PrintTo(const Bundle& bundle, std::ostream* out) { *out << bundle.name; }

// Tests of such hosts: the test's own X server (skipped without one) and fresh preferences.
template <typename Param>
class HostsTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        quarvin_test::setEnvironment("thread", prefs.path(), quarvin_test::builtSupportFolder());
    }
    wintest::XvfbSession x;
    quarvin_test::TempFolder prefs;
};

// Exit codes of the hosts: 0 all well; 1 is Xlib's default handlers'.
enum Exit {
    kWell = 0,
    kXlibDefault = 1,
    kNoDisplay = 2,
    kNoInstance = 3,
    kOpenAnswer = 4,      // effEditOpen answered what it should not
    kHandlerChanged = 5,  // the process's handler is not the host's after the editors' calls
    kHandlerHeardOurs = 6,
    kHandlerMissedItsOwn = 7,
    kIoHandlerHeardOurs = 8,
};

class Host {
public:
    // On DISPLAY's server; with `ownHandlers`, an error handler and an I/O error handler of
    // the host's own (which count what reaches them and return), else Xlib's.
    explicit Host(bool ownHandlers);
    // Closes the connection unless the server went away meanwhile (kept open then, as a
    // host whose server went must leave it: any request on it would end the process).
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Display* display() const { return display_; }
    // A mapped window for an editor; destroyed, for one whose id names no window any more.
    Window window();
    void destroy(Window w);
    // The server is gone: nothing more is asked of it.
    void serverGone() { serverGone_ = true; }

    // The host's handlers are the process's and have heard nothing of the editors'
    // connections; with handlers of its own, the host's own error (a request that fails on
    // its own connection) reaches its handler.
    int handlerCheck();
    // The host's own error, whatever its handler: Xlib's ends the process (exit code 1).
    int ownError();

private:
    Display* display_;
    bool ownHandlers_;
    bool serverGone_ = false;
    XErrorHandler expected_ = nullptr;
    XIOErrorHandler expectedIo_ = nullptr;
};

// effEditGetRect, then effEditOpen on `parent` with the host's connection beside it (as
// Ardour gives it): the answer.
vst2::VstIntPtr openEditor(quarvin_test::HostedInstance& fx, const Host& host, unsigned long parent);
void idle(quarvin_test::HostedInstance& fx, int times);

}  // namespace xhost
