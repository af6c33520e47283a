/*
 * Runs a private Xvfb server for a test and gives the test a connection, the screen and xdotool.
 * The constructor finds Xvfb and xdotool on PATH, forks Xvfb with -displayfd on a pipe, reads back
 * the display number and sets DISPLAY. It then opens a thread-enabled Xlib connection and binds
 * accented letters to spare keys; any failure returns early with display_ null and why_ set. The
 * other methods work through display_ and so presuppose ok(), while xdotool runs as a child
 * process against the same display.
 */
#include "tests/platform/gui/window/xvfb_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace wintest {

namespace {

// The capital sharp s (U+1E9E) as a key symbol.
constexpr KeySym kCapitalSharpS = 0x1001E9E;

// Tries each colon-separated PATH folder in order and returns the first folder/program that is
// executable, or an empty string when PATH is unset or none is; empty entries, as in
// "/usr/bin::/bin", are skipped.
std::string onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string list(path);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return folder + "/" + program;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// argv points into the strings of args, which must outlive the call; with quiet, the child's
// output and errors go to /dev/null. Returns -1 when the spawn fails.
pid_t spawn(const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

}  // namespace

std::string screenshotFolder() {
    const char* build = std::getenv("QUARVIN_BUILD_DIR");
    const std::string folder = std::string(build ? build : ".") + "/screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

XvfbSession::XvfbSession() {
    if (onPath("Xvfb").empty()) {
        why_ = "no X server can be started here: Xvfb is not installed (tools/setup.sh installs it)";
        return;
    }
    xdotool_ = onPath("xdotool");
    if (xdotool_.empty()) {
        why_ = "xdotool is not installed (tools/setup.sh installs it)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = "no pipe for Xvfb";
        return;
    }
    // Close-on-exec is set for the read end only: the write end must survive the exec so that Xvfb
    // can write to it.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server goes with the test, however the test ends (a failed test's abort included).
    const std::string fd = std::to_string(fds[1]);
    server_ = fork();
    if (server_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; the pipe then closes with nothing written, and the parent
        // reports that Xvfb did not start.
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Reads one byte at a time until a newline, end of file or 20 s; the 200 ms poll lets the
    // deadline be checked. A server writing "42\n" gives ":42".
    while (server_ > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not start";
        return;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    // The tests may read the screen from a second thread while the first is held in a
    // modal loop (an open pop-up menu).
    XInitThreads();
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) {
        why_ = "no connection to Xvfb on " + name_;
        return;
    }
    giveKey(XK_eacute, XK_Eacute);
    giveKey(XK_adiaeresis, XK_Adiaeresis);
    giveKey(XK_odiaeresis, XK_Odiaeresis);
    giveKey(XK_udiaeresis, XK_Udiaeresis);
    giveKey(XK_ssharp, kCapitalSharpS);
}

XvfbSession::~XvfbSession() { stop(); }

// display_ and server_ are reset, so a second call, or the destructor after it, does nothing;
// waitpid reaps the server so that it leaves no zombie.
void XvfbSession::stop() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    if (server_ > 0) {
        kill(server_, SIGTERM);
        int status = 0;
        waitpid(server_, &status, 0);
    }
    server_ = -1;
}

// rgb is used as the raw background pixel, which reads as 0xRRGGBB on the 24-bit screen the server
// starts with; XSync makes the window exist and be mapped before the caller looks.
unsigned long XvfbSession::makeParent(int x, int y, int width, int height, std::uint32_t rgb) {
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed where asked, whatever manages windows
    attributes.background_pixel = rgb;
    const Window window = XCreateWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, window);
    XSync(display_, False);
    return window;
}

// Reads a 1x1 image of the root window and keeps the low 24 bits; 0xFFFFFFFF, which no masked
// value can equal, means the read failed.
std::uint32_t XvfbSession::pixel(int x, int y) const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    const std::uint32_t value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

// Paints the root window into a width x height image offset by (-x, -y), so screen point (x, y)
// lands at the image's corner: x = 100 with width = 200 copies columns 100 to 299.
bool XvfbSession::savePng(const std::string& path, int x, int y, int width, int height) const {
    const int screen = DefaultScreen(display_);
    cairo_surface_t* root =
        cairo_xlib_surface_create(display_, RootWindow(display_, screen), DefaultVisual(display_, screen),
                                  DisplayWidth(display_, screen), DisplayHeight(display_, screen));
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(shot);
    cairo_set_source_surface(cr, root, -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    cairo_surface_destroy(root);
    return written;
}

bool XvfbSession::giveKey(unsigned long lower, unsigned long upper) {
    int first = 0, last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKey);
    if (!map) return false;
    // The highest key that types nothing (xdotool takes its spare keys from the lowest).
    int free = -1;
    // Scans downward and stops at the first code whose every symbol is NoSymbol: with codes up to
    // 255 and 255 taken, that is 254 if 254 is empty.
    for (int code = last; code >= first && free < 0; --code) {
        bool empty = true;
        for (int i = 0; i < perKey; ++i) empty = empty && map[(code - first) * perKey + i] == NoSymbol;
        if (empty) free = code;
    }
    XFree(map);
    if (free < 0) return false;
    KeySym both[2] = {lower, upper};
    // One key code with two symbols: lower unshifted and upper with Shift. XSync makes the new map
    // reach the server before xdotool types.
    XChangeKeyboardMapping(display_, free, 2, both, 1);
    XSync(display_, False);
    return true;
}

void XvfbSession::sync() const { XSync(display_, False); }

std::vector<unsigned long> XvfbSession::children(unsigned long window) const {
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> found;
    if (XQueryTree(display_, window, &root, &parent, &list, &count)) {
        found.assign(list, list + count);
        if (list) XFree(list);
    }
    return found;
}

int XvfbSession::xdotool(const std::vector<std::string>& args) const { return wait(xdotoolAsync(args)); }

pid_t XvfbSession::xdotoolAsync(const std::vector<std::string>& args) const {
    std::vector<std::string> all{xdotool_};
    all.insert(all.end(), args.begin(), args.end());
    return spawn(all, false);
}

// Gives -1 for a failed spawn's pid or a failed waitpid. Otherwise it gives the exit code, or 128
// plus the signal, so a child killed by SIGKILL (9) gives 137.
int XvfbSession::wait(pid_t pid) {
    if (pid <= 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// step runs before each check, so it runs at least once even when done already holds; done is
// asked before the deadline is, so a success in the last round still counts.
bool XvfbSession::pumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                            double seconds) const {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    for (;;) {
        step();
        XSync(display_, False);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace wintest
