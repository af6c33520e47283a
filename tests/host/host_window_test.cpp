// quarvin-host --editor in a private X server (Xvfb): the editor in the host's own window,
// driven with xdotool as a user would, the host closed as a window manager or a terminal
// closes it, and what the plug-in ended with read from the host's --print-params: the GUI
// kit's test editor, and the editors of Tembrix and Dovrena from one table of cases each.

#include <gtest/gtest.h>
// After the test library, whose names X11's macros (None, Bool) would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gui/window/xvfb_session.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run of quarvin-host --editor, its output and errors in files of the test's folder.
class HostProcess {
public:
    HostProcess(const fs::path& dir, int run, const std::vector<std::string>& args)
        : out_(dir / ("out" + std::to_string(run) + ".txt")), err_(dir / ("err" + std::to_string(run) + ".txt")) {
        std::vector<std::string> all{QHOST_BINARY, "--editor", "--print-params", "--support", SUPPORT_DIR,
                                     "--preferences", (dir / "prefs").string()};
        all.insert(all.end(), args.begin(), args.end());
        // Under a sanitizer the host, which draws text in the plug-in, has the libraries under
        // the kit left out as the kit's own tests do (tests/platform/gui/sanitizer_fonts.cpp):
        // fontconfig's one loss while it reads its configuration, and the races inside
        // fontconfig and cairo, whose own locks the sanitizer does not see. And libX11's one
        // unlock too many as a request of a connection returns after its server went away in
        // its midst (the editor closing as the server goes), harmless with glibc's mutexes on a
        // connection one thread uses (tests/platform/gui/window/x11_errors_test.cpp).
        std::ofstream(dir / "lsan.supp") << "leak:FcInitLoadConfigAndFonts\n";
        std::ofstream(dir / "tsan.supp") << "race:libfontconfig.so.1\nrace:libcairo.so.2\nmutex:libX11.so.6\n";
        const auto withOption = [](const char* variable, const std::string& option) {
            const char* before = std::getenv(variable);
            return (before && *before ? std::string(before) + ":" : std::string()) + option;
        };
        const std::string lsan = withOption("LSAN_OPTIONS", "suppressions=" + (dir / "lsan.supp").string());
        const std::string tsan = withOption("TSAN_OPTIONS", "suppressions=" + (dir / "tsan.supp").string());
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            setenv("TSAN_OPTIONS", tsan.c_str(), 1);
            std::freopen(out_.c_str(), "w", stdout);
            std::freopen(err_.c_str(), "w", stderr);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~HostProcess() {
        if (pid_ > 0 && !code_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Waits for the editor's line ("editor: W x H in window 0x..."): true with its fields once
    // it is there, false when the host ended first (or after 30 s).
    bool editorOpened(int& width, int& height, unsigned long& window) {
        for (int i = 0; i < 3000; ++i) {
            const std::string text = out();
            for (auto at = text.find("editor: "); at != std::string::npos; at = text.find("editor: ", at + 1))
                if (std::sscanf(text.c_str() + at, "editor: %d x %d in window 0x%lx", &width, &height, &window) == 3)
                    return true;
            if (ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool ended() {
        if (code_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    // The exit code, once the host has ended (30 s at most; -1 if it did not).
    int exitCode() {
        for (int i = 0; i < 3000 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return code_.value_or(-1);
    }
    void signal(int number) const { kill(pid_, number); }
    std::string out() const { return readText(out_); }
    std::string err() const { return readText(err_); }

    // The values --print-params printed at the end.
    std::map<int, float> params() const {
        std::map<int, float> values;
        std::istringstream lines(out());
        std::string word;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            int index = 0;
            std::string value;
            if (fields >> word >> index >> value && word == "param") values[index] = std::strtof(value.c_str(), nullptr);
        }
        return values;
    }
    // The resident sizes --editor-cycles printed, by cycle.
    std::map<int, long> residentSizes() const {
        std::map<int, long> sizes;
        const std::string text = out();
        for (auto at = text.find("cycle "); at != std::string::npos; at = text.find("cycle ", at + 1)) {
            int cycle = 0;
            long kilobytes = 0;
            if (std::sscanf(text.c_str() + at, "cycle %d: VmRSS %ld kB", &cycle, &kilobytes) == 2)
                sizes[cycle] = kilobytes;
        }
        return sizes;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    std::optional<int> code_;
};

// Where an editor's controls lie, in the editor's pixels.

// A page, its switch, and one knob of it (its click centre; tag -1: none).
struct PageCase {
    const char* name;
    int switchX, switchY;  // a point of its switch
    const char* bitmap;    // its background
    int knobTag, knobX, knobY;
};

// A menu the main window or a page shows (page: the index of the page to show first, -1:
// none), by its top-left corner.
struct MenuCase {
    const char* name;
    int page;
    int x, y;
};

// A dialog a click opens, directly or through an entry of the menu it opens (chosen with
// the keys: the menu opens with its corner under the pointer, on no entry).
struct DialogCase {
    const char* name;
    int page;            // the page to show first, -1: none
    int openX, openY;    // the click that opens it (or its menu)
    const char* keys;    // the keys that choose its entry in the menu; nullptr: no menu
    const char* bitmap;  // the panel's bitmap
    int panelY;          // its top (centred across the window)
    int closeX, closeY;  // its close or cancel kick, in the panel
    double shown;        // the share of the bitmap's points seen while it is open, at least (its
                         // controls hide the others), among those where it differs from what it
                         // covers; less by 0.3 once it is closed
    bool modal;
};

struct Area {
    int x, y, w, h;
};

struct EditorCase {
    const char* name;
    const char* bundle;
    int width, height;    // the background's size
    int pageX, pageY;     // where the pages stand
    std::vector<PageCase> pages;
    std::vector<MenuCase> menus;
    std::vector<DialogCase> dialogs;
    Area grids;           // the grids whose play positions the effect's idle work moves while
                          // the demo loop plays (on the page shown at first)
    int presetsWritten;   // the presets the dialogs' kicks write
};

// Tembrix: page switches at (463|533|603|673, 77): Overview, Filter, Pan/Level, Advanced; a
// page's bitmap and its controls lie at the page's own position plus (235, 118); the first
// knob of a grid page is descriptor 2 at (303, 174), click centre (29, 21).
// The options menu (484 at (659, 0)): Display, Misc, a separator, the MIDI panel, a
// separator, about. The bank menu (390 at (72, 9)): the groups, then a separator,
// "Rename ...", delete, a separator, export, import, a separator, factory, sort. The mask
// presets' menu (509 on the Filter page): the presets, a separator, "New Velmar Preset"
// (save, a separator and delete follow for a user's preset only).
const EditorCase kTembrix{
    "Tembrix", TEMBRIX_BUNDLE, 800, 600, 235, 118,
    {{"Overview", 468, 82, "bmp00403.png", -1, 0, 0},
     {"Filter", 538, 82, "bmp00400.png", 38, 235 + 303 + 29, 118 + 174 + 21},
     {"Pan/Level", 608, 82, "bmp00401.png", 40, 235 + 303 + 29, 118 + 174 + 21},
     {"Advanced", 678, 82, "bmp00402.png", 44, 235 + 303 + 29, 118 + 174 + 21}},
    {{"options 484", -1, 659, 0},
     {"bank 390", -1, 72, 9},
     {"sort 385", -1, 1, 3},
     {"preset 391", -1, 289, 10},
     {"ModWheel destination 106", -1, 120, 499},
     {"MIDI-modulation preset 512", -1, 350, 579},
     {"Filter sequencer preset 509", 1, 235 + 203, 118 + 227},
     {"Advanced source 100", 3, 235 + 290, 118 + 290},
     {"Advanced destination 96", 3, 235 + 107, 118 + 290}},
    {{"help (switch 501)", -1, 728, 0, nullptr, "bmp08009.png", 100, 30, 10, 0.8, true},
     {"preset information (kick 456)", -1, 490, 0, nullptr, "bmp08001.png", 100, 405, 180, 0.8, true},
     {"about (options menu 484)", -1, 659, 0, "End", "bmp08007.png", 100, 30, 10, 0.8, true},
     {"MIDI assignment (options menu 484)", -1, 659, 0, "End Up", "bmp08000.png", 150, 330, 135, 0.8, true},
     {"rename (bank menu 390)", -1, 72, 9, "End Up Up Up Up Up", "bmp08004.png", 300, 200, 5, 0.4, false},
     // Its "Keep the settings" kick writes the new mask preset.
     {"new mask preset (Filter page, menu 509)", 1, 235 + 203, 118 + 227, "End", "bmp08002.png", 100, 96, 91, 0.8,
      true}},
    {260, 146, 500, 180},  // the Overview page's grids
    1};

// Dovrena: page tabs 369, 370, 371 at (450|550|650, 40): Grid, LFO, Time (bitmaps 400, 401,
// 403); the pages stand at (236, 87). One knob a page, each dragged 60 up: "Attack Mask" (23,
// descriptor 0, 54 x 50) at (411, 184) on the Grid page, "LFO Frequency" (8, descriptor 0)
// at (80, 65) on the LFO page, "Amount Modulation1" (26, descriptor 2, 54 x 50) at (324, 13)
// on the Time page. Its options and bank menus have the entries of Tembrix's.
const EditorCase kDovrena{
    "Dovrena", DOVRENA_BUNDLE, 800, 500, 236, 87,
    {{"Grid", 460, 50, "bmp00400.png", 23, 236 + 411 + 27, 87 + 184 + 25},
     {"LFO", 560, 50, "bmp00401.png", 8, 236 + 80 + 27, 87 + 65 + 25},
     {"Time", 660, 50, "bmp00403.png", 26, 236 + 324 + 27, 87 + 13 + 25}},
    {{"options 331", -1, 659, 0},
     {"bank 277", -1, 72, 9},
     {"sort 271", -1, 1, 3},
     {"preset 278", -1, 289, 10},
     {"Time start and stop quantisation 66", 2, 236 + 85, 87 + 87},
     {"Time destination 58", 2, 236 + 394, 87 + 31},
     {"Time destination 61", 2, 236 + 394, 87 + 212}},
    {{"help (switch 348)", -1, 728, 0, nullptr, "bmp08009.png", 100, 30, 10, 0.8, true},
     {"preset information (kick 303)", -1, 490, 0, nullptr, "bmp08001.png", 100, 405, 180, 0.8, true},
     {"about (options menu 331)", -1, 659, 0, "End", "bmp08007.png", 100, 30, 10, 0.8, true},
     {"MIDI assignment (options menu 331)", -1, 659, 0, "End Up", "bmp08000.png", 150, 330, 135, 0.8, true},
     {"rename (bank menu 277)", -1, 72, 9, "End Up Up Up Up Up", "bmp08004.png", 300, 200, 5, 0.4, false},
     {"delete bank (bank menu 277)", -1, 72, 9, "End Up Up Up Up", "bmp08006.png", 100, 303, 91, 0.8, true}},
    {246, 95, 520, 152},  // the Grid page's grid
    0};

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        // A window that went with its host is no failure of the test's own requests.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        char pattern[] = "/tmp/quarvin-host-window-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        host.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Starts the host on `bundle` and waits for its editor; false (the host ended) when the
    // editor did not open.
    bool start(const std::string& bundle, std::vector<std::string> args = {},
               const std::vector<std::string>& files = {}) {
        args.push_back(bundle);
        args.insert(args.end(), files.begin(), files.end());
        host.reset();
        host = std::make_unique<HostProcess>(dir, ++runs, args);
        if (!host->editorOpened(width, height, window)) return false;
        x.sync();
        // Where the window lies on the screen (no window manager moves it, but ask).
        Window child = 0;
        XTranslateCoordinates(x.display(), window, DefaultRootWindow(x.display()), 0, 0, &left, &top, &child);
        return true;
    }
    // Starts the host on an editor's plug-in; false (a failure) when its editor did not open.
    bool startEditor(const EditorCase& editor, std::vector<std::string> args = {}) {
        if (start(editor.bundle, std::move(args))) return true;
        ADD_FAILURE() << editor.name << ": the host ended: " << host->err();
        return false;
    }

    // What a window manager sends when its close button is pressed.
    void askToClose() const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x.display(), window, False, NoEventMask, &event);
        x.sync();
    }

    std::uint32_t at(int wx, int wy) const { return x.pixel(left + wx, top + wy); }
    // The editor's rectangle (wx, wy, w, h) on the screen, written as a PNG.
    bool saveEditorPng(const fs::path& png, int wx, int wy, int w, int h) const {
        return x.savePng(png.string(), left + wx, top + wy, w, h);
    }
    std::function<bool(const fs::path&, int, int, int, int)> saver() const {
        return [this](const fs::path& png, int wx, int wy, int w, int h) { return saveEditorPng(png, wx, wy, w, h); };
    }
    // The screen's pixels of the editor's rectangle (wx, wy, w, h), row by row.
    std::vector<std::uint32_t> screenRegion(int wx, int wy, int w, int h) const {
        std::vector<std::uint32_t> pixels;
        XImage* image =
            XGetImage(x.display(), DefaultRootWindow(x.display()), left + wx, top + wy, static_cast<unsigned>(w),
                      static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < h; ++y)
            for (int x0 = 0; x0 < w; ++x0) pixels.push_back(XGetPixel(image, x0, y) & 0xffffff);
        XDestroyImage(image);
        return pixels;
    }
    bool showsSoon(int wx, int wy, std::uint32_t rgb) const {
        return x.pumpUntil([] {}, [&] { return at(wx, wy) == rgb; });
    }
    // Waits for the editor's window to show its background (a loaded machine may take a while
    // to draw it; a gesture before then may be lost); the share of its points shown.
    double waitDrawn(const EditorCase& editor);
    std::pair<std::map<int, float>, std::map<int, float>> dragUpBy60(const EditorCase& editor, int tag, int kx, int ky,
                                                                     int downFirst);
    std::vector<std::string> screen(int wx, int wy) const { return {std::to_string(left + wx), std::to_string(top + wy)}; }
    // A press at window point (wx, wy), a move of `pixels` down (negative: up) in steps of
    // 5, a release: a drag on a knob.
    void dragBy(int wx, int wy, int pixels) const {
        std::vector<std::string> args{"mousemove"};
        for (const auto& s : screen(wx, wy)) args.push_back(s);
        args.insert(args.end(), {"sleep", "0.1", "mousedown", "1"});
        const int step = pixels < 0 ? -5 : 5;
        for (int moved = step; std::abs(moved) <= std::abs(pixels); moved += step) {
            args.push_back("mousemove");
            for (const auto& s : screen(wx, wy + moved)) args.push_back(s);
            args.insert(args.end(), {"sleep", "0.02"});
        }
        args.insert(args.end(), {"sleep", "0.1", "mouseup", "1", "sleep", "0.2"});
        ASSERT_EQ(x.xdotool(args), 0);
    }
    void click(int wx, int wy) const {
        std::vector<std::string> args{"mousemove"};
        for (const auto& s : screen(wx, wy)) args.push_back(s);
        args.insert(args.end(), {"sleep", "0.1", "click", "1", "sleep", "0.3"});
        ASSERT_EQ(x.xdotool(args), 0);
    }
    void key(const std::string& name) const { ASSERT_EQ(x.xdotool({"key", name, "sleep", "0.3"}), 0); }

    // The windows mapped at the screen's top level (the host's, and any pop-up menu).
    std::vector<unsigned long> mappedTopLevelWindows() const {
        std::vector<unsigned long> mapped;
        for (unsigned long w : x.children(DefaultRootWindow(x.display()))) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x.display(), w, &a) && a.map_state == IsViewable) mapped.push_back(w);
        }
        return mapped;
    }
    int mappedTopLevels() const { return static_cast<int>(mappedTopLevelWindows().size()); }
    // Waits for a window mapped at the top level that is not among `before` (a pop-up menu):
    // its id, 0 when none came.
    unsigned long newTopLevel(const std::vector<unsigned long>& before) const {
        unsigned long found = 0;
        x.pumpUntil([] {},
                    [&] {
                        for (unsigned long w : mappedTopLevelWindows())
                            if (std::find(before.begin(), before.end(), w) == before.end()) found = w;
                        return found != 0;
                    });
        return found;
    }

    wintest::XvfbSession x;
    fs::path dir;
    std::unique_ptr<HostProcess> host;
    int runs = 0;
    int width = 0, height = 0;
    unsigned long window = 0;
    int left = 0, top = 0;
};

// The kit's test editor (tests/platform/gui/window/kit_editor_effect.h): 320 x 240 on a
// backdrop of (32, 48, 64), a pad at (20, 100)-(300, 220) lit (200, 160, 40) on odd pages.
constexpr std::uint32_t kKitBackdrop = 0x203040, kKitPad = 0x404040, kKitPadLit = 0xc8a028;

// The host's window has the size effEditGetRect gave (the size the host printed), and the
// editor's window is its one child, at its top-left corner and of the same size.
void expectChildAtEditorSize(const wintest::XvfbSession& x, unsigned long window, int width, int height) {
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(x.display(), window, &a));
    EXPECT_EQ(a.width, width);
    EXPECT_EQ(a.height, height);
    const auto children = x.children(window);
    ASSERT_EQ(children.size(), 1u);
    XWindowAttributes c{};
    ASSERT_TRUE(XGetWindowAttributes(x.display(), children[0], &c));
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
}

TEST_F(HostWindow, TheEditorIsAChildOfTheHostWindowAtItsSize) {
    ASSERT_TRUE(start(KIT_EDITOR_BUNDLE)) << host->err();
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    expectChildAtEditorSize(x, window, width, height);
    EXPECT_TRUE(showsSoon(5, 5, kKitBackdrop)) << std::hex << at(5, 5);
    EXPECT_EQ(at(200, 200), kKitPad);
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// The plug-ins' editors, each from its table of cases.
class EditorWindow : public HostWindow, public ::testing::WithParamInterface<const EditorCase*> {
protected:
    const EditorCase& editor() const { return *GetParam(); }
    void showPage(std::size_t index);
};

INSTANTIATE_TEST_SUITE_P(Editors, EditorWindow, ::testing::Values(&kTembrix, &kDovrena),
                         [](const ::testing::TestParamInfo<const EditorCase*>& info) {
                             return std::string(info.param->name);
                         });

// An editor takes the size of its background (Tembrix's 800 x 600, Dovrena's 800 x 500).
TEST_P(EditorWindow, IsAChildOfTheHostWindowAtItsSize) {
    if (!startEditor(editor())) return;
    EXPECT_EQ(width, editor().width);
    EXPECT_EQ(height, editor().height);
    expectChildAtEditorSize(x, window, width, height);
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// The output of a session that ended: in place, stereo, its header telling about as long as
// the session played, and no temporary of it left in its folder.
void expectWhole(const fs::path& output, double played, const std::string& err) {
    SF_INFO info{};
    SNDFILE* file = sf_open(output.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << err;
    sf_close(file);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_EQ(info.channels, 2);
    // Paced by the clock: from the editor's opening to the end, give or take the start.
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, played + 1.0);
    for (const auto& entry : fs::directory_iterator(output.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind("." + output.filename().string(), 0), 0u) << entry.path();
}

// The bytes of `seconds` of stereo 32-bit float audio at the rate of the file `input`.
std::uintmax_t stereoFloatBytes(const fs::path& input, double seconds) {
    SF_INFO info{};
    SNDFILE* file = sf_open(input.c_str(), SFM_READ, &info);
    if (file) sf_close(file);
    return static_cast<std::uintmax_t>(seconds * info.samplerate) * 2 * sizeof(float);
}

// The size of the temporary that `output` is being written to (0: none there).
std::uintmax_t temporarySize(const fs::path& output) {
    std::uintmax_t size = 0;
    for (const auto& entry : fs::directory_iterator(output.parent_path())) {
        std::error_code error;
        const auto bytes = entry.file_size(error);
        if (entry.path().filename().string().rfind("." + output.filename().string() + ".", 0) == 0 && !error)
            size = std::max(size, bytes);
    }
    return size;
}

// A window manager's close and a terminal's Ctrl-C, kill or hang-up (the terminal closed)
// end the host cleanly: the editor closed, the output file complete, about as long as the
// session played (which is at least 1.5 s, and more than 1.2 s of audio written: the render
// keeps to the clock, but a loaded machine running a sanitizer build may play slower).
TEST_F(HostWindow, ClosingTheWindowOrASignalEndsTheHostWithItsOutput) {
    for (const int how : {0, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(how);
        const std::string input = (dir / "in.wav").string();
        const std::string output = (dir / ("out" + std::to_string(how) + ".wav")).string();
        ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + input + "' 1").c_str()), 0);
        ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, {}, {input, output})) << host->err();
        const auto opened = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const auto enough = stereoFloatBytes(input, 1.2);
        ASSERT_GT(enough, 0u);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return temporarySize(output) > enough; }, 60));
        if (how == 0)
            askToClose();
        else
            host->signal(how);
        EXPECT_EQ(host->exitCode(), 0) << host->err();
        expectWhole(output, std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(),
                    host->err());
    }
}

// An X server that goes away (a closed remote session, a crashed desktop) ends the host as
// Ctrl-C does, saying so: its output complete, no temporary of it left.
TEST_F(HostWindow, AServerThatGoesAwayEndsTheHostWithItsOutput) {
    const std::string input = (dir / "in.wav").string();
    const fs::path output = dir / "out.wav";
    ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + input + "' 1").c_str()), 0);
    ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, {}, {input, output.string()})) << host->err();
    const auto opened = std::chrono::steady_clock::now();
    EXPECT_TRUE(showsSoon(5, 5, kKitBackdrop)) << std::hex << at(5, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.stop();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
    EXPECT_NE(host->err().find("quarvin-host: the X server went away: the session ends\n"), std::string::npos)
        << host->err();
    expectWhole(output, std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(),
                host->err());
}

// A signal ends the session as Ctrl-C does while the editor's pop-up menu is open, whose loop
// runs inside a call of the editor's that does not come back: the host gives the editor 3 s,
// then ends the session without it, saying so; the recording is put in place, whole. A state
// asked for cannot be taken then (the plug-in is still in that call): that is said, and the host
// ends with exit 3.
TEST_F(HostWindow, ASignalEndsTheSessionWhileAMenuIsOpen) {
    const std::string input = (dir / "in.wav").string();
    ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + input + "' 1").c_str()), 0);
    const fs::path state = dir / "state.chunk";
    const struct {
        int signal;
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {SIGINT, {}, 0},
        {SIGTERM, {}, 0},
        {SIGHUP, {}, 0},
        {SIGTERM, {"--save-chunk", state.string()}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.args.empty() ? "" : " saving the state"));
        const fs::path output = dir / ("out" + std::to_string(runs) + ".wav");
        ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, c.args, {input, output.string()})) << host->err();
        const auto opened = std::chrono::steady_clock::now();
        EXPECT_TRUE(showsSoon(5, 5, kKitBackdrop)) << std::hex << at(5, 5);
        const int alone = mappedTopLevels();
        click(60, 30);
        ASSERT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() > alone; }));
        host->signal(c.signal);
        EXPECT_EQ(host->exitCode(), c.code) << host->err();
        EXPECT_NE(host->err().find("quarvin-host: the plug-in's editor did not come back from a call (a menu, a "
                                   "dialog) within 3 s of the signal: the session ends without it\n"),
                  std::string::npos)
            << host->err();
        expectWhole(output, std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(),
                    host->err());
        if (c.code != 0) {
            EXPECT_NE(host->err().find("quarvin-host: error: the state was not saved to the chunk file '" +
                                       state.string() + "': the plug-in was still in that call\n"),
                      std::string::npos)
                << host->err();
            EXPECT_FALSE(fs::exists(state));
        }
    }
}

// Xlib's own exit inside a call of the plug-in's (a connection of its editor's, with no exit
// hook of its own, failing while the editor opens) ends the session as the other ways do: the
// recording put in place, whole, no temporary of it left. The X server gone, the host ends as a
// lost server ends it (exit 0); the connection broken with the server still there, with the
// exit's own code (Xlib's: 1), saying the plug-in ended it.
TEST_F(HostWindow, XlibsExitWhileTheEditorOpensEndsTheSessionWithItsOutput) {
    const std::string input = (dir / "in.wav").string();
    ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + input + "' 1").c_str()), 0);
    const struct {
        const char* name;
        bool serverGoes;
        int code;
        const char* said;
    } cases[] = {
        {"its connection broken", false, 1, "quarvin-host: the plug-in ended the process in a call of its editor\n"},
        {"the server gone", true, 0, "quarvin-host: the X server went away: the session ends\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = dir / ("out" + std::to_string(runs) + ".wav");
        if (!c.serverGoes) ::setenv("QUARVIN_TEST_X_EXIT", "1.5", 1);
        host = std::make_unique<HostProcess>(dir, ++runs,
                                             std::vector<std::string>{QHOST_X_EXIT_PLUGIN, input, output.string()});
        ::unsetenv("QUARVIN_TEST_X_EXIT");
        const auto opened = std::chrono::steady_clock::now();
        EXPECT_TRUE(x.pumpUntil([] {},
                                [&] {
                                    return host->ended() ||
                                           host->err().find("x-exit fixture: the editor opens\n") != std::string::npos;
                                },
                                30))
            << host->err();
        if (c.serverGoes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            x.stop();
        }
        EXPECT_EQ(host->exitCode(), c.code) << host->err();
        EXPECT_NE(host->err().find(c.said), std::string::npos) << host->err();
        expectWhole(output, std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(),
                    host->err());
    }
}

TEST_F(HostWindow, TheEditorOpensOnThePageAsked) {
    ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, {"--editor-page", "3"})) << host->err();
    EXPECT_TRUE(showsSoon(200, 200, kKitPadLit)) << std::hex << at(200, 200);
    host->signal(SIGTERM);
    EXPECT_EQ(host->exitCode(), 0);
}

// A page the editor does not have ends the host at the editor's first idle, naming the pages
// it has; the output is not put in place.
TEST_F(HostWindow, APageTheEditorHasNotEndsTheHostNamingThoseItHas) {
    const fs::path output = dir / "refused.wav";
    host = std::make_unique<HostProcess>(
        dir, ++runs, std::vector<std::string>{"--editor-page", "4", KIT_EDITOR_BUNDLE, "", output.string()});
    EXPECT_EQ(host->exitCode(), 2);
    EXPECT_NE(host->err().find("quarvin-host: error: --editor-page 4: the editor has no page 4; its pages: 0 Dark, "
                               "1 Lit, 2 Dark again, 3 Lit again\n"),
              std::string::npos)
        << host->err();
    EXPECT_FALSE(fs::exists(output));
}

// 50 opens and closes keep the resident size flat. The first cycles fill what stays for the
// process (fonts, the drawing library's caches, the X connection's buffers). From the 10th
// on, a lost editor would show in every cycle: its views and bitmaps (Tembrix's background
// alone is 800 x 600 x 4 bytes, and it loads some hundred bitmaps) would grow the size by
// megabytes a cycle. What may move it is the allocator taking more room once, in one cycle
// (measured: one step of about 1.6 MB in some runs of Tembrix's, between cycles 15 and 20,
// flat before and after). So from cycle 10 to 50 the size may grow by that one largest step
// and 1 MB more: a loss of 25 kB a cycle or more fails.
void expectFlatResidentSize(HostProcess& host) {
    const auto sizes = host.residentSizes();
    ASSERT_EQ(sizes.size(), 50u) << host.out() << host.err();
    long largestStep = 0;
    for (int cycle = 11; cycle <= 50; ++cycle)
        largestStep = std::max(largestStep, sizes.at(cycle) - sizes.at(cycle - 1));
    EXPECT_LT(sizes.at(50) - sizes.at(10) - largestStep, 1024)
        << "cycle 10: " << sizes.at(10) << " kB, cycle 50: " << sizes.at(50) << " kB, largest step " << largestStep
        << " kB";
}

TEST_F(HostWindow, OpenCloseCyclesKeepTheResidentSizeFlat) {
    ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, {"--editor-cycles", "50"})) << host->err();
    host->signal(SIGTERM);
    EXPECT_EQ(host->exitCode(), 0);
    expectFlatResidentSize(*host);
}

TEST_P(EditorWindow, OpenCloseCyclesKeepTheResidentSizeFlat) {
    if (!startEditor(editor(), {"--editor-cycles", "50"})) return;
    host->signal(SIGTERM);
    EXPECT_EQ(host->exitCode(), 0);
    expectFlatResidentSize(*host);
}

// The share of the input in a render (the least-squares gain of the input in the output):
// Tembrix's dry/wet mix moves it, about -0.31 for the whole course of parameter 2 with
// preset 0.
double dryShare(const std::string& input, const std::string& output) {
    auto read = [](const std::string& path) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        std::vector<float> samples;
        if (!file) return samples;
        samples.resize(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        return samples;
    };
    const auto in = read(input), out = read(output);
    double cross = 0, power = 0;
    for (std::size_t i = 0; i < std::min(in.size(), out.size()); ++i) {
        cross += static_cast<double>(in[i]) * out[i];
        power += static_cast<double>(in[i]) * in[i];
    }
    return power > 0 ? cross / power : 0.0;
}

// The parameters two sessions of an editor ended with: each drags the knob at (kx, ky) (its
// click centre) `downFirst` pixels down first, and the second then drags it 60 pixels up.
// Every parameter but `tag` ends as it was; `tag` is raised by 0.3.
std::pair<std::map<int, float>, std::map<int, float>> HostWindow::dragUpBy60(const EditorCase& editor, int tag, int kx,
                                                                             int ky, int downFirst) {
    std::map<int, float> ended[2];
    for (int session = 0; session < 2; ++session) {
        if (!startEditor(editor)) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_GT(waitDrawn(editor), 0.4) << editor.name;
        if (downFirst) dragBy(kx, ky, downFirst);
        if (session == 1) dragBy(kx, ky, -60);
        if (session == 0)
            askToClose();
        else
            host->signal(SIGTERM);
        EXPECT_EQ(host->exitCode(), 0) << host->err();
        ended[session] = host->params();
    }
    const auto& [before, after] = ended;
    EXPECT_EQ(before.count(tag), 1u) << host->out();
    EXPECT_EQ(after.count(tag), 1u) << host->out();
    if (!before.count(tag) || !after.count(tag)) return {};
    EXPECT_NEAR(after.at(tag) - before.at(tag), 0.3f, 0.01f);
    for (const auto& [index, value] : before) {
        if (index != tag) {
            EXPECT_EQ(after.at(index), value) << index;
        }
    }
    return {before, after};
}

// Dry/Wet stands at its top in the starting preset: a drag of 100 pixels down brings it
// halfway first, in both sessions, and the second then drags it 60 pixels up.
TEST_F(HostWindow, DragOnTheDryWetKnobRaisesItAndARenderHearsIt) {
    const auto [before, after] = dragUpBy60(kTembrix, 2, 35 + 27, 341 + 25, 100);
    ASSERT_EQ(before.count(2), 1u);
    ASSERT_EQ(after.count(2), 1u);
    EXPECT_LT(before.at(2), 0.7f);

    // Renders at both values: the dry share falls as the mix goes wet.
    const std::string in = (dir / "in.wav").string();
    ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + in + "' 4").c_str()), 0);
    double share[2] = {};
    const float values[2] = {before.at(2), after.at(2)};
    for (int i = 0; i < 2; ++i) {
        const std::string out = (dir / ("render" + std::to_string(i) + ".wav")).string();
        const std::string command = "'" + std::string(QHOST_BINARY) + "' --support '" + SUPPORT_DIR +
                                    "' --preferences '" + (dir / "prefs").string() + "' --tail 0 --param 0:2:" +
                                    std::to_string(values[i]) + " '" + TEMBRIX_BUNDLE + "' '" + in + "' '" + out +
                                    "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        share[i] = dryShare(in, out);
    }
    EXPECT_LT(share[1], share[0] - 0.05) << share[0] << " -> " << share[1];
}

// Dovrena's Filter Resonance (tag 5, descriptor 0 at (326, 376): a 54 x 50 frame), 0.3 in the
// starting preset, dragged 60 pixels up.
TEST_F(HostWindow, DragOnDovrenaResonanceKnobRaisesIt) {
    const auto [before, after] = dragUpBy60(kDovrena, 5, 326 + 27, 376 + 25, 0);
    ASSERT_EQ(before.count(5), 1u);
    EXPECT_NEAR(before.at(5), 0.3f, 0.01f);
}

// One of an editor's bitmaps (its bundle's Resources), and where the screen shows it: the share
// of a grid of points of its rectangle, placed at (x0, y0) in the editor, where the screen
// has its colour (within 8 a channel). Controls drawn over it hide some points.
class Bitmap {
public:
    Bitmap(const EditorCase& editor, const std::string& name)
        : Bitmap(fs::path(editor.bundle).parent_path() / "Resources" / name) {}
    explicit Bitmap(const fs::path& png) : surface_(cairo_image_surface_create_from_png(png.c_str())) {
        cairo_surface_flush(surface_);
    }
    ~Bitmap() { cairo_surface_destroy(surface_); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    std::uint32_t pixel(int x, int y) const {
        const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
    }
    static bool near(std::uint32_t p, std::uint32_t q, int tolerance) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)) > tolerance)
                return false;
        return true;
    }
    // The screen's colours at the points shownAt looks at, the bitmap placed at (x0, y0).
    template <typename At>
    std::vector<std::uint32_t> under(int x0, int y0, At at) const {
        std::vector<std::uint32_t> colours;
        forPoints([&](int x, int y, std::uint32_t) { colours.push_back(at(x0 + x, y0 + y)); });
        return colours;
    }
    // The share among the points where the bitmap differs from what the screen showed there
    // before (`before`, from under): for a panel alike in part to what it covers.
    template <typename At>
    double shownAt(int x0, int y0, At at, const std::vector<std::uint32_t>& before) const {
        if (!ok()) return -1;
        int same = 0, all = 0;
        std::size_t i = 0;
        forPoints([&](int x, int y, std::uint32_t p) {
            if (i < before.size() && near(p, before[i++], 8)) return;
            same += near(p, at(x0 + x, y0 + y), 8);
            ++all;
        });
        return all ? static_cast<double>(same) / all : 0.0;
    }

private:
    // Calls f(x, y, colour) for a grid of 10 x 10 points of the bitmap.
    template <typename F>
    void forPoints(F f) const {
        if (!ok()) return;
        const int w = width(), h = height();
        for (int y = h / 20; y < h; y += h / 10) {
            const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
            for (int x = w / 20; x < w; x += w / 10) f(x, y, reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff);
        }
    }
    cairo_surface_t* surface_;
};

double HostWindow::waitDrawn(const EditorCase& editor) {
    const Bitmap fond(editor, "bmp10000.png");
    const auto screenAt = [this](int wx, int wy) { return at(wx, wy); };
    double share = 0;
    x.pumpUntil([] {}, [&] {
        share = fond.shownAt(0, 0, screenAt, {});
        return share > 0.4;
    });
    return share;
}

// For each page, the share of the pixels where its bitmap differs from every other page's
// (its labels) that the screen shows as its bitmap has them: near 1 for the page shown, near
// 0 for the others.
using SaveEditorPng = std::function<bool(const fs::path&, int, int, int, int)>;
std::vector<double> pageShares(const EditorCase& editor, const SaveEditorPng& save, const fs::path& dir) {
    std::vector<std::unique_ptr<Bitmap>> pictures;
    for (const auto& page : editor.pages) pictures.push_back(std::make_unique<Bitmap>(editor, page.bitmap));
    for (const auto& picture : pictures)
        if (!picture->ok()) return {};
    const int w = pictures[0]->width(), h = pictures[0]->height();
    const fs::path shot = dir / "page.png";
    if (!save(shot, editor.pageX, editor.pageY, w, h)) return {};
    const Bitmap screen(shot);
    std::vector<double> shares;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        int distinct = 0, seen = 0;
        for (int y = 0; y < h; ++y)
            for (int x0 = 0; x0 < w; ++x0) {
                const std::uint32_t p = pictures[i]->pixel(x0, y);
                bool own = true;
                for (std::size_t j = 0; j < pictures.size() && own; ++j)
                    own = j == i || !Bitmap::near(p, pictures[j]->pixel(x0, y), 32);
                if (!own) continue;
                ++distinct;
                seen += Bitmap::near(p, screen.pixel(x0, y), 24);
            }
        shares.push_back(distinct ? static_cast<double>(seen) / distinct : 0.0);
    }
    return shares;
}

void expectPageShown(const EditorCase& editor, const std::vector<double>& shares, std::size_t shown) {
    ASSERT_EQ(shares.size(), editor.pages.size());
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (i == shown)
            EXPECT_GT(shares[i], 0.6) << editor.pages[i].name;
        else
            EXPECT_LT(shares[i], 0.3) << editor.pages[i].name;
    }
}

// Shows page `index` by its switch and waits for it: the page is drawn at the editor's next
// idle, and a loaded machine may take a while.
void EditorWindow::showPage(std::size_t index) {
    const PageCase& page = editor().pages[index];
    click(page.switchX, page.switchY);
    std::vector<double> shares;
    x.pumpUntil([] {}, [&] {
        shares = pageShares(editor(), saver(), dir);
        return shares.size() == editor().pages.size() && shares[index] > 0.6;
    });
    expectPageShown(editor(), shares, index);
}

// The page switches, each page's picture, and one knob of each page dragged 60 up: it ends
// higher than in a session that left it alone.
TEST_P(EditorWindow, EachPageShowsAndOneKnobOfEachMoves) {
    if (!startEditor(editor())) return;
    askToClose();
    ASSERT_EQ(host->exitCode(), 0) << host->err();
    const auto before = host->params();

    if (!startEditor(editor())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (std::size_t shown = 0; shown < editor().pages.size(); ++shown) {
        const auto& page = editor().pages[shown];
        SCOPED_TRACE(page.name);
        showPage(shown);
        if (page.knobTag >= 0) dragBy(page.knobX, page.knobY, -60);
        x.savePng(wintest::screenshotFolder() + "/host_window_" + editor().name + "_page_" + page.bitmap, left, top,
                  width, height);
    }
    askToClose();
    ASSERT_EQ(host->exitCode(), 0) << host->err();
    const auto values = host->params();
    for (const auto& page : editor().pages) {
        if (page.knobTag >= 0) {
            ASSERT_EQ(values.count(page.knobTag), 1u) << page.name;
            ASSERT_EQ(before.count(page.knobTag), 1u) << page.name;
            EXPECT_GT(values.at(page.knobTag), std::min(before.at(page.knobTag) + 0.05f, 0.99f)) << page.name;
        }
    }
}

// The page asked on the command line (--editor-page) is the one the editor shows once open.
TEST_P(EditorWindow, OpensOnThePageAsked) {
    for (std::size_t asked = 0; asked < editor().pages.size(); ++asked) {
        SCOPED_TRACE(editor().pages[asked].name);
        if (!startEditor(editor(), {"--editor-page", std::to_string(asked)})) return;
        std::vector<double> shares;
        x.pumpUntil([] {}, [&] {
            shares = pageShares(editor(), saver(), dir);
            return shares.size() == editor().pages.size() && shares[asked] > 0.6;
        });
        expectPageShown(editor(), shares, asked);
        askToClose();
        EXPECT_EQ(host->exitCode(), 0) << host->err();
    }
}

// --editor restores the state of --load-chunk before the window opens, and saves the state the
// session ends with to --save-chunk: a knob dragged in one session is saved (another state than
// a new instance's), and the next session starts from it: the parameters it ends with are the
// first's, and, ended by a signal, it saves them again. (The words of the page shown are the
// editor's own: a restore leaves them.)
TEST_P(EditorWindow, StartsFromTheStateLoadedAndSavesTheOneItEndsWith) {
    std::size_t page = 0;
    while (page < editor().pages.size() && editor().pages[page].knobTag < 0) ++page;
    ASSERT_LT(page, editor().pages.size());
    const PageCase& knob = editor().pages[page];
    const fs::path fresh = dir / "fresh.chunk", first = dir / "first.chunk", second = dir / "second.chunk";
    // The parameters' texts of a state, as --list-params prints them from it (none: a new instance's,
    // saved to `fresh`).
    const auto listed = [&](const fs::path& state) {
        const fs::path out = dir / "listed.txt";
        const std::string command =
            "'" + std::string(QHOST_BINARY) + "' --support '" + SUPPORT_DIR + "' --preferences '" +
            (dir / "prefs").string() + "' --list-params " +
            (state.empty() ? "--save-chunk '" + fresh.string() + "'" : "--load-chunk '" + state.string() + "'") + " '" +
            editor().bundle + "' >'" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return readText(out);
    };
    const std::string freshTexts = listed({});

    if (!startEditor(editor(), {"--save-chunk", first.string()})) return;
    EXPECT_GT(waitDrawn(editor()), 0.4);
    if (page > 0) showPage(page);
    dragBy(knob.knobX, knob.knobY, -60);
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
    const auto dragged = host->params();
    ASSERT_TRUE(fs::exists(first)) << host->err();

    if (!startEditor(editor(), {"--load-chunk", first.string(), "--save-chunk", second.string()})) return;
    EXPECT_GT(waitDrawn(editor()), 0.4);
    host->signal(SIGTERM);
    EXPECT_EQ(host->exitCode(), 0) << host->err();
    EXPECT_EQ(host->params(), dragged);
    ASSERT_TRUE(fs::exists(second)) << host->err();
    EXPECT_EQ(listed(second), listed(first));
    EXPECT_NE(listed(second), freshTexts);
}

// Each menu of the main window, and one of a page or more, opens by a click in a window of
// its own and Escape closes it.
TEST_P(EditorWindow, EachMenuOpensByAClick) {
    if (!startEditor(editor())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int alone = mappedTopLevels();
    for (const auto& menu : editor().menus) {
        SCOPED_TRACE(menu.name);
        if (menu.page >= 0) showPage(static_cast<std::size_t>(menu.page));
        click(menu.x + 5, menu.y + 5);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() > alone; }));
        key("Escape");
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() == alone; }));
    }
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// The dialogs a click opens: their panel's bitmap, centred across the window, shows where it
// stands, and its close or cancel kick takes it away. While a modal one is open the effect's
// idle work (the grids' play positions) stands still, while the rename dialog is open it
// goes on, and it goes on once the panel is closed.
TEST_P(EditorWindow, DialogsOpenByAClickAndClose) {
    if (!startEditor(editor())) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Area grids = editor().grids;
    const auto screenAt = [this](int wx, int wy) { return at(wx, wy); };
    const auto shot = [this](const Area& a) { return screenRegion(a.x, a.y, a.w, a.h); };
    const int alone = mappedTopLevels();
    for (const auto& dialog : editor().dialogs) {
        SCOPED_TRACE(dialog.name);
        const Bitmap panel(editor(), dialog.bitmap);
        ASSERT_TRUE(panel.ok());
        const int panelX = editor().width / 2 - panel.width() / 2;
        const auto covered = panel.under(panelX, dialog.panelY, screenAt);
        const auto shown = [&] { return panel.shownAt(panelX, dialog.panelY, screenAt, covered); };
        if (dialog.page >= 0) showPage(static_cast<std::size_t>(dialog.page));
        click(dialog.openX + 5, dialog.openY + 5);
        if (dialog.keys) {
            ASSERT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() > alone; }));
            std::vector<std::string> args{"key"};
            for (std::istringstream keys(dialog.keys); !keys.eof();) keys >> args.emplace_back();
            args.insert(args.end(), {"Return", "sleep", "0.3"});
            ASSERT_EQ(x.xdotool(args), 0);
            EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() == alone; }));
        }
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return shown() > dialog.shown; })) << shown();
        // The grids' part right of the panel.
        const Area beside{panelX + panel.width() + 2, grids.y, grids.x + grids.w - (panelX + panel.width() + 2),
                          grids.h};
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto before = shot(beside);
        if (dialog.modal) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            EXPECT_TRUE(shot(beside) == before) << "the play positions stand still";
        } else {
            EXPECT_TRUE(x.pumpUntil([] {}, [&] { return shot(beside) != before; })) << "the play positions move";
        }
        x.savePng(wintest::screenshotFolder() + "/host_window_" + editor().name + "_dialog_" + dialog.bitmap, left,
                  top, width, height);
        click(panelX + dialog.closeX + 5, dialog.panelY + dialog.closeY + 5);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return shown() < dialog.shown - 0.3; })) << shown();
        const auto still = shot(grids);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return shot(grids) != still; })) << "the play positions move again";
    }
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
    // Tembrix's "Keep the settings" wrote the new mask preset in the user folder; Dovrena's
    // cases write none.
    int written = 0;
    if (fs::exists(dir / "prefs"))
        for (const auto& entry : fs::recursive_directory_iterator(dir / "prefs"))
            written += entry.path().extension() == ".prt";
    EXPECT_EQ(written, editor().presetsWritten);
}

// The rename panel, chosen with a click in the bank menu, opens with the group's name selected
// and takes the keys typed at once, with no click in its field: the name typed and Return
// rename the group. A user's preset in the current group, a copy of the first factory preset,
// is the one renamed (factory presets keep their texts).
TEST_P(EditorWindow, TheRenamePanelTakesTheKeysTypedAsItOpens) {
    const fs::path factory = fs::path(SUPPORT_DIR) / "Quarvin" / editor().name;
    const fs::path user = dir / "prefs" / "Quarvin" / editor().name / "User";
    fs::create_directories(user);
    std::string inf = readText(factory / "preset0000.inf");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"!USINE#01#", "!USINE#00#"},
                                   {"!NUMERO_PRESET#0000#", "!NUMERO_PRESET#1000#"}}) {
        ASSERT_NE(inf.find(from), std::string::npos) << from;
        inf.replace(inf.find(from), from.size(), to);
    }
    std::ofstream(user / "preset1000.inf") << inf;
    std::ofstream(user / "preset1000.prt") << readText(factory / "preset0000.prt");
    const auto rename = std::find_if(editor().dialogs.begin(), editor().dialogs.end(),
                                     [](const DialogCase& d) { return std::string(d.name).rfind("rename", 0) == 0; });
    ASSERT_NE(rename, editor().dialogs.end());

    if (!startEditor(editor())) return;
    EXPECT_GT(waitDrawn(editor()), 0.4);
    const auto before = mappedTopLevelWindows();
    click(rename->openX + 5, rename->openY + 5);
    const unsigned long menu = newTopLevel(before);
    ASSERT_NE(menu, 0u);
    // "Rename ..." lit with the keys, then clicked where it is lit.
    std::vector<std::string> keys{"key"};
    for (std::istringstream names(rename->keys); !names.eof();) names >> keys.emplace_back();
    keys.insert(keys.end(), {"sleep", "0.3"});
    ASSERT_EQ(x.xdotool(keys), 0);
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(x.display(), menu, &a));
    constexpr std::uint32_t kLit = 0x3D6FB4;  // a lit entry's band
    int litTop = -1, litBottom = -1;
    for (int y = a.y; y < a.y + a.height; ++y) {
        if (x.pixel(a.x + 3, y) != kLit) continue;
        if (litTop < 0) litTop = y;
        litBottom = y;
    }
    ASSERT_GT(litBottom, litTop);
    ASSERT_EQ(x.xdotool({"mousemove", std::to_string(a.x + a.width / 2), std::to_string((litTop + litBottom) / 2),
                         "sleep", "0.2", "click", "1"}),
              0);
    ASSERT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() == static_cast<int>(before.size()); }));
    ASSERT_EQ(x.xdotool({"type", "Xy"}), 0);
    ASSERT_EQ(x.xdotool({"key", "Return"}), 0);
    EXPECT_TRUE(x.pumpUntil([] {}, [&] { return readText(user / "preset1000.inf").find("#Xy#") != std::string::npos; }))
        << readText(user / "preset1000.inf");
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// The preset menu of Dovrena's 500-pixel window with more presets than the screen has room
// for (a bank of 60, one group when sorted by type): the kit opens its menus at screen level,
// so the menu takes the screen's height and scrolls, and its last preset can be seen and
// chosen with the mouse. The presets are copies of the first factory preset, the last one
// with its Filter Resonance (parameter 5) at 0.9: choosing it loads that value.
TEST_F(HostWindow, DovrenaPresetMenuShowsAndChoosesItsLastEntryOnAFullScreen) {
    constexpr int kPresets = 60;
    const fs::path factory = fs::path(SUPPORT_DIR) / "Quarvin" / "Dovrena";
    const fs::path bank = dir / "support" / "Quarvin" / "Dovrena";
    fs::create_directories(bank);
    const std::string prt = readText(factory / "preset0000.prt"), inf = readText(factory / "preset0000.inf");
    ASSERT_NE(prt.find("!FILTER_RES1_LEFT#3.000000e-01#"), std::string::npos);
    ASSERT_NE(inf.find("!NOM_PRESET#Eighth Echo#"), std::string::npos);
    ASSERT_NE(inf.find("!NUMERO_PRESET#0000#"), std::string::npos);
    for (int i = 0; i < kPresets; ++i) {
        char number[12], name[24];
        std::snprintf(number, sizeof number, "%04d", i);
        std::snprintf(name, sizeof name, "Echo %02d", i);
        std::string text = inf;
        text.replace(text.find("Eighth Echo"), 11, name);
        text.replace(text.find("#0000#") + 1, 4, number);
        std::ofstream(bank / ("preset" + std::string(number) + ".inf")) << text;
        text = prt;
        if (i == kPresets - 1) text.replace(text.find("3.000000e-01", text.find("!FILTER_RES1_LEFT#")), 12, "9.000000e-01");
        std::ofstream(bank / ("preset" + std::string(number) + ".prt")) << text;
    }

    if (!startEditor(kDovrena, {"--support", (dir / "support").string()})) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto before = mappedTopLevelWindows();
    click(289 + 5, 10 + 5);
    const unsigned long menu = newTopLevel(before);
    ASSERT_NE(menu, 0u);
    // On the screen, as tall as it.
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(x.display(), menu, &a));
    const int screenHeight = DisplayHeight(x.display(), DefaultScreen(x.display()));
    EXPECT_GE(a.y, 0);
    EXPECT_EQ(a.height, screenHeight);
    // Its rows: the presets, a separator, "Open Preset Information", a separator, "Export
    // Preset" (no delete for a factory preset), between the scroll arrows.
    std::vector<int> rows(kPresets, 18);
    rows.insert(rows.end(), {7, 18, 7, 18});
    const int areaTop = a.y + 2 + 14, areaBottom = a.y + a.height - 2 - 14;
    // Scrolled to its end with the wheel, the entries from `first` on show.
    std::vector<std::string> wheel{"mousemove", std::to_string(a.x + a.width / 2), std::to_string(a.y + a.height / 2)};
    for (int i = 0; i < 30; ++i) wheel.insert(wheel.end(), {"click", "5", "sleep", "0.02"});
    wheel.insert(wheel.end(), {"sleep", "0.3"});
    ASSERT_EQ(x.xdotool(wheel), 0);
    int first = static_cast<int>(rows.size()), used = 0;
    while (first > 0 && used + rows[static_cast<std::size_t>(first - 1)] <= areaBottom - areaTop)
        used += rows[static_cast<std::size_t>(--first)];
    ASSERT_LT(first, kPresets);
    int top = areaTop;
    for (int i = first; i < kPresets - 1; ++i) top += rows[static_cast<std::size_t>(i)];
    x.savePng(wintest::screenshotFolder() + "/host_window_Dovrena_preset_menu_end.png", a.x, a.y, a.width, a.height);
    std::vector<std::string> choose{"mousemove", std::to_string(a.x + a.width / 2), std::to_string(top + 9),
                                    "sleep", "0.2", "click", "1", "sleep", "0.3"};
    ASSERT_EQ(x.xdotool(choose), 0);
    EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() == static_cast<int>(before.size()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    askToClose();
    ASSERT_EQ(host->exitCode(), 0) << host->err();
    const auto values = host->params();
    ASSERT_EQ(values.count(5), 1u) << host->out();
    EXPECT_NEAR(values.at(5), 0.9f, 1e-6f);
}

}  // namespace
