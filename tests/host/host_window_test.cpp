// quarvin-host --editor in a private X server (Xvfb): the editor in the host's own window,
// driven with xdotool as a user would, the host closed as a window manager or a terminal
// closes it, and what the plug-in ended with read from the host's --print-params. The GUI
// kit's test editor runs always; Tembrix's editor is skipped while its editor does not open.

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

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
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
        std::vector<std::string> all{QHOST_BINARY, "--editor", "--print-params", "--support", TEMBRIX_SUPPORT,
                                     "--preferences", (dir / "prefs").string()};
        all.insert(all.end(), args.begin(), args.end());
        // Under a sanitizer the host, which draws text in the plug-in, has the libraries under
        // the kit left out as the kit's own tests do (tests/platform/gui/sanitizer_fonts.cpp):
        // fontconfig's one loss while it reads its configuration, and the races inside
        // fontconfig and cairo, whose own locks the sanitizer does not see.
        std::ofstream(dir / "lsan.supp") << "leak:FcInitLoadConfigAndFonts\n";
        std::ofstream(dir / "tsan.supp") << "race:libfontconfig.so.1\nrace:libcairo.so.2\n";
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
        const std::regex line(R"(editor: (\d+) x (\d+) in window 0x([0-9a-f]+))");
        for (int i = 0; i < 3000; ++i) {
            std::smatch m;
            const std::string text = out();
            if (std::regex_search(text, m, line)) {
                width = std::stoi(m[1]);
                height = std::stoi(m[2]);
                window = std::stoul(m[3], nullptr, 16);
                return true;
            }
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
        const std::regex line(R"(cycle (\d+): VmRSS (\d+) kB)");
        const std::string text = out();
        for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
            sizes[std::stoi((*it)[1])] = std::stol((*it)[2]);
        return sizes;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    std::optional<int> code_;
};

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
    // Starts Tembrix; false when the test cannot go on: skipped while Tembrix has no editor
    // that opens in a window, failed when the host ended otherwise.
    bool startTembrix(std::vector<std::string> args = {}) {
        if (start(TEMBRIX_BUNDLE, std::move(args))) return true;
        const std::string err = host->err();
        if (err.find("the editor did not open") != std::string::npos ||
            err.find("the plug-in has no editor") != std::string::npos) {
            [] { GTEST_SKIP() << "Tembrix's editor does not open in a window yet"; }();
            return false;
        }
        ADD_FAILURE() << "the host ended: " << err;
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
    int mappedTopLevels() const {
        int mapped = 0;
        for (unsigned long w : x.children(DefaultRootWindow(x.display()))) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x.display(), w, &a) && a.map_state == IsViewable) ++mapped;
        }
        return mapped;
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

// Tembrix's editor takes the size of its background (800 x 600).
TEST_F(HostWindow, TembrixEditorIsAChildOfTheHostWindowAtItsSize) {
    if (!startTembrix()) return;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    expectChildAtEditorSize(x, window, width, height);
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// A window manager's close and a terminal's Ctrl-C or kill end the host cleanly: the editor
// closed, the output file complete, about as long as the session played.
TEST_F(HostWindow, ClosingTheWindowOrASignalEndsTheHostWithItsOutput) {
    for (const int how : {0, SIGINT, SIGTERM}) {
        SCOPED_TRACE(how);
        const std::string input = (dir / "in.wav").string();
        const std::string output = (dir / ("out" + std::to_string(how) + ".wav")).string();
        ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + input + "' 1").c_str()), 0);
        ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, {}, {input, output})) << host->err();
        const auto opened = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (how == 0)
            askToClose();
        else
            host->signal(how);
        EXPECT_EQ(host->exitCode(), 0) << host->err();
        const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
        SF_INFO info{};
        SNDFILE* file = sf_open(output.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << host->err();
        sf_close(file);
        const double seconds = static_cast<double>(info.frames) / info.samplerate;
        EXPECT_EQ(info.channels, 2);
        // Paced by the clock: from the editor's opening to the end, give or take the start.
        EXPECT_GT(seconds, 1.0);
        EXPECT_LT(seconds, played + 1.0);
    }
}

TEST_F(HostWindow, TheEditorOpensOnThePageAsked) {
    ASSERT_TRUE(start(KIT_EDITOR_BUNDLE, {"--editor-page", "3"})) << host->err();
    EXPECT_TRUE(showsSoon(200, 200, kKitPadLit)) << std::hex << at(200, 200);
    host->signal(SIGTERM);
    EXPECT_EQ(host->exitCode(), 0);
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

TEST_F(HostWindow, TembrixOpenCloseCyclesKeepTheResidentSizeFlat) {
    if (!startTembrix({"--editor-cycles", "50"})) return;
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

// Dry/Wet stands at its top in the starting preset: a drag of 100 pixels down brings it
// halfway first, in both sessions, and the second then drags it 60 pixels up.
TEST_F(HostWindow, DragOnTheDryWetKnobRaisesItAndARenderHearsIt) {
    constexpr int kKnobX = 35 + 27, kKnobY = 341 + 25;  // the knob's click centre
    if (!startTembrix()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    dragBy(kKnobX, kKnobY, 100);
    askToClose();
    ASSERT_EQ(host->exitCode(), 0) << host->err();
    const auto before = host->params();
    ASSERT_EQ(before.count(2), 1u) << host->out();
    EXPECT_LT(before.at(2), 0.7f);

    if (!startTembrix()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    dragBy(kKnobX, kKnobY, 100);
    dragBy(kKnobX, kKnobY, -60);
    host->signal(SIGTERM);
    ASSERT_EQ(host->exitCode(), 0) << host->err();
    const auto after = host->params();
    EXPECT_NEAR(after.at(2) - before.at(2), 0.3f, 0.01f);
    for (const auto& [index, value] : before) {
        if (index != 2) {
            EXPECT_EQ(after.at(index), value) << index;
        }
    }

    // Renders at both values: the dry share falls as the mix goes wet.
    const std::string in = (dir / "in.wav").string();
    ASSERT_EQ(std::system(("'" + std::string(DEMO_SOURCE) + "' '" + in + "' 4").c_str()), 0);
    double share[2] = {};
    const float values[2] = {before.at(2), after.at(2)};
    for (int i = 0; i < 2; ++i) {
        const std::string out = (dir / ("render" + std::to_string(i) + ".wav")).string();
        const std::string command = "'" + std::string(QHOST_BINARY) + "' --support '" + TEMBRIX_SUPPORT +
                                    "' --preferences '" + (dir / "prefs").string() + "' --tail 0 --param 0:2:" +
                                    std::to_string(values[i]) + " '" + TEMBRIX_BUNDLE + "' '" + in + "' '" + out +
                                    "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        share[i] = dryShare(in, out);
    }
    EXPECT_LT(share[1], share[0] - 0.05) << share[0] << " -> " << share[1];
}

// One of Tembrix's bitmaps (the bundle's Resources), and where the screen shows it: the share
// of a grid of points of its rectangle, placed at (x0, y0) in the editor, where the screen
// has its colour (within 8 a channel). Controls drawn over it hide some points.
class Bitmap {
public:
    explicit Bitmap(const std::string& name) : Bitmap(fs::path(TEMBRIX_BUNDLE).parent_path() / "Resources" / name) {}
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
    template <typename At>
    double shownAt(int x0, int y0, At at) const {
        if (!ok()) return -1;
        const int w = width(), h = height();
        int same = 0, all = 0;
        for (int y = h / 20; y < h; y += h / 10) {
            const auto* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
            for (int x = w / 20; x < w; x += w / 10) {
                same += near(reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff, at(x0 + x, y0 + y), 8);
                ++all;
            }
        }
        return static_cast<double>(same) / all;
    }

private:
    cairo_surface_t* surface_;
};

// The page switches, each page's picture, and one knob of each grid page. Switches at
// (463|533|603|673, 77): Overview, Filter, Pan/Level, Advanced; a page's bitmap (403, 400,
// 401, 402) and its controls lie at the page's own position plus (235, 118); the first knob
// of a grid page is descriptor 2 at (303, 174), click centre (29, 21), dragged 60 up.
struct PageCase {
    const char* name;
    int switchX;
    const char* bitmap;
    int knobTag;  // -1: the page has no knob (Overview)
};
constexpr int kPageX = 235, kPageY = 118;

const PageCase kPages[] = {{"Overview", 463, "bmp00403.png", -1},
                           {"Filter", 533, "bmp00400.png", 38},
                           {"Pan/Level", 603, "bmp00401.png", 40},
                           {"Advanced", 673, "bmp00402.png", 44}};

// For each page, the share of the pixels where its bitmap differs from every other page's
// (its labels) that the screen shows as its bitmap has them: near 1 for the page shown, near
// 0 for the others.
using SaveEditorPng = std::function<bool(const fs::path&, int, int, int, int)>;
std::vector<double> pageShares(const SaveEditorPng& save, const fs::path& dir) {
    std::vector<std::unique_ptr<Bitmap>> pictures;
    for (const auto& page : kPages) pictures.push_back(std::make_unique<Bitmap>(std::string(page.bitmap)));
    for (const auto& picture : pictures)
        if (!picture->ok()) return {};
    const int w = pictures[0]->width(), h = pictures[0]->height();
    const fs::path shot = dir / "page.png";
    if (!save(shot, kPageX, kPageY, w, h)) return {};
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

void expectPageShown(const std::vector<double>& shares, std::size_t shown) {
    ASSERT_EQ(shares.size(), std::size(kPages));
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (i == shown)
            EXPECT_GT(shares[i], 0.6) << kPages[i].name;
        else
            EXPECT_LT(shares[i], 0.3) << kPages[i].name;
    }
}

TEST_F(HostWindow, EachPageShowsAndOneKnobOfEachMoves) {
    if (!startTembrix()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (std::size_t shown = 0; shown < std::size(kPages); ++shown) {
        const auto& page = kPages[shown];
        SCOPED_TRACE(page.name);
        click(page.switchX + 5, 77 + 5);
        // The page is drawn at the editor's next idle: a loaded machine may take a while.
        std::vector<double> shares;
        x.pumpUntil([] {}, [&] {
            shares = pageShares(saver(), dir);
            return shares.size() == 4 && shares[shown] > 0.6;
        });
        expectPageShown(shares, shown);
        if (page.knobTag >= 0) dragBy(kPageX + 303 + 29, kPageY + 174 + 21, -60);
        x.savePng(wintest::screenshotFolder() + "/host_window_page_" + std::string(page.bitmap), left, top, width,
                  height);
    }
    askToClose();
    ASSERT_EQ(host->exitCode(), 0) << host->err();
    const auto values = host->params();
    for (const auto& page : kPages) {
        if (page.knobTag >= 0) {
            ASSERT_EQ(values.count(page.knobTag), 1u) << page.name;
            EXPECT_GT(values.at(page.knobTag), 0.05f) << page.name;
        }
    }
}

// The page asked on the command line is the one the editor shows once open.
TEST_F(HostWindow, TembrixOpensOnThePageAsked) {
    if (!startTembrix({"--editor-page", "2"})) return;
    std::vector<double> shares;
    x.pumpUntil([] {}, [&] {
        shares = pageShares(saver(), dir);
        return shares.size() == 4 && shares[2] > 0.6;
    });
    expectPageShown(shares, 2);
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// Each menu of the main window, and one of a grid page and of the Advanced page, opens by a
// click in a window of its own and Escape closes it.
struct MenuCase {
    const char* name;
    int pageSwitchX;  // the page to show first, 0: none
    int x, y;         // the menu's top-left corner in the editor
};

TEST_F(HostWindow, EachMenuOpensByAClick) {
    if (!startTembrix()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const MenuCase menus[] = {
        {"options 484", 0, 659, 0},
        {"bank 390", 0, 72, 9},
        {"sort 385", 0, 1, 3},
        {"preset 391", 0, 289, 10},
        {"ModWheel destination 106", 0, 120, 499},
        {"MIDI-modulation preset 512", 0, 350, 579},
        {"Filter sequencer preset 509", 533, kPageX + 203, kPageY + 227},
        {"Advanced source 100", 673, kPageX + 290, kPageY + 290},
        {"Advanced destination 96", 673, kPageX + 107, kPageY + 290},
    };
    const int alone = mappedTopLevels();
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.name);
        if (menu.pageSwitchX) click(menu.pageSwitchX + 5, 77 + 5);
        click(menu.x + 5, menu.y + 5);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() > alone; }));
        key("Escape");
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() == alone; }));
    }
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
}

// The dialogs a click opens, directly or through an entry of the menu it opens (chosen with
// the keys: the menu opens with its corner under the pointer, on no entry): their panel's
// bitmap, centred across the 800-pixel background, shows where it stands, and its close or
// cancel kick takes it away (the new mask preset's "Keep the settings" kick, which writes the
// preset). While a modal one is open the effect's idle work (the grids' play positions)
// stands still, while the rename dialog is open it goes on, and it goes on once the panel is
// closed.
struct DialogCase {
    const char* name;
    int pageSwitchX;     // the page to show first, 0: none
    int openX, openY;    // the click that opens it (or its menu)
    const char* keys;    // the keys that choose its entry in the menu; nullptr: no menu
    const char* bitmap;  // the panel's bitmap
    int panelY;          // its top
    int closeX, closeY;  // its close or cancel kick, in the panel
    double shown;        // the share of the bitmap's points seen while it is open, at least (its
                         // controls hide the others); less by 0.3 while it is not
    bool modal;
};

// The Overview page's grids, whose play positions the effect's idle work moves while the
// demo loop plays; the dialogs' panels hide part of them.
struct Area {
    int x, y, w, h;
};
constexpr Area kGrids{260, 146, 500, 180};

TEST_F(HostWindow, DialogsOpenByAClickAndClose) {
    if (!startTembrix()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The options menu (484 at (659, 0)): Display, Misc, a separator, the MIDI panel, a
    // separator, about. The bank menu (390 at (72, 9)): the groups, then a separator,
    // "Rename ...", delete, a separator, export, import, a separator, factory, sort. The mask
    // presets' menu (509 on the Filter page): the presets, a separator, "New Velmar Preset"
    // (save, a separator and delete follow for a user's preset only).
    const DialogCase dialogs[] = {
        {"help (switch 501)", 0, 728, 0, nullptr, "bmp08009.png", 100, 30, 10, 0.8, true},
        {"preset information (kick 456)", 0, 490, 0, nullptr, "bmp08001.png", 100, 405, 180, 0.8, true},
        {"about (options menu 484)", 0, 659, 0, "End", "bmp08007.png", 100, 30, 10, 0.8, true},
        {"MIDI assignment (options menu 484)", 0, 659, 0, "End Up", "bmp08000.png", 150, 330, 135, 0.8, true},
        {"rename (bank menu 390)", 0, 72, 9, "End Up Up Up Up Up", "bmp08003.png", 300, 200, 5, 0.4, false},
        {"new mask preset (Filter page, menu 509)", 533, kPageX + 203, kPageY + 227, "End", "bmp08002.png", 100, 96,
         91, 0.8, true},
    };
    const auto screenAt = [this](int wx, int wy) { return at(wx, wy); };
    const auto shot = [this](const Area& a) { return screenRegion(a.x, a.y, a.w, a.h); };
    const int alone = mappedTopLevels();
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const Bitmap panel{std::string(dialog.bitmap)};
        ASSERT_TRUE(panel.ok());
        const int panelX = 800 / 2 - panel.width() / 2;
        EXPECT_LT(panel.shownAt(panelX, dialog.panelY, screenAt), dialog.shown - 0.3);
        if (dialog.pageSwitchX) click(dialog.pageSwitchX + 5, 77 + 5);
        click(dialog.openX + 5, dialog.openY + 5);
        if (dialog.keys) {
            ASSERT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() > alone; }));
            std::vector<std::string> args{"key"};
            for (std::istringstream keys(dialog.keys); !keys.eof();) keys >> args.emplace_back();
            args.insert(args.end(), {"Return", "sleep", "0.3"});
            ASSERT_EQ(x.xdotool(args), 0);
            EXPECT_TRUE(x.pumpUntil([] {}, [&] { return mappedTopLevels() == alone; }));
        }
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return panel.shownAt(panelX, dialog.panelY, screenAt) > dialog.shown; }));
        // The grids' part right of the panel.
        const Area beside{panelX + panel.width() + 2, kGrids.y, kGrids.x + kGrids.w - (panelX + panel.width() + 2),
                          kGrids.h};
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto before = shot(beside);
        if (dialog.modal) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            EXPECT_TRUE(shot(beside) == before) << "the play positions stand still";
        } else {
            EXPECT_TRUE(x.pumpUntil([] {}, [&] { return shot(beside) != before; })) << "the play positions move";
        }
        x.savePng(wintest::screenshotFolder() + "/host_window_dialog_" + std::string(dialog.bitmap), left, top, width,
                  height);
        click(panelX + dialog.closeX + 5, dialog.panelY + dialog.closeY + 5);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return panel.shownAt(panelX, dialog.panelY, screenAt) < dialog.shown - 0.3; }));
        const auto still = shot(kGrids);
        EXPECT_TRUE(x.pumpUntil([] {}, [&] { return shot(kGrids) != still; })) << "the play positions move again";
    }
    askToClose();
    EXPECT_EQ(host->exitCode(), 0) << host->err();
    // "Keep the settings" wrote the new mask preset in the user folder.
    int written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "prefs"))
        written += entry.path().extension() == ".prt";
    EXPECT_EQ(written, 1);
}

}  // namespace
