// The kit's file selector: the scripted answer, the desktop's choosers run as fixed
// commands (stand-ins on PATH record their arguments), and the chooser of our own in a
// private Xvfb, driven with xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/file_selector.h"
#include "platform/gui/frame.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace wintest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Choose a Quarvin Bank File";

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quarvin-selector-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// An editor whose host hands it the file selector's answer, as the command-line host does.
class HookedEditor : public VSTGUIEditorInterface {
public:
    explicit HookedEditor(std::optional<std::string> answer) : answer_(std::move(answer)) {}
    bool testHook(vst2::TestHook hook, std::string& value) const override {
        if (hook != vst2::TestHook::fileSelectorAnswer || !answer_) return false;
        value = *answer_;
        return true;
    }

private:
    std::optional<std::string> answer_;
};

// Runs a selector of `style` through runModal, over a frame of an editor whose host answers
// `hooked` (none: no hook): what it chose, or "<none>".
std::string choose(CNewFileSelector::Style style, const std::string& folder = "", const char* title = kTitle,
                   const char* saveName = nullptr, std::optional<std::string> hooked = std::nullopt) {
    HookedEditor editor(std::move(hooked));
    CFrame* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, &editor);
    CNewFileSelector* selector = CNewFileSelector::create(frame, style);
    selector->setTitle(title);
    selector->setInitialDirectory(folder.c_str());
    if (saveName) selector->setDefaultSaveName(saveName);
    std::string chosen = "<none>";
    if (selector->runModal()) {
        EXPECT_EQ(selector->getNumSelectedFiles(), 1);
        chosen = selector->getSelectedFile(0);
    } else {
        EXPECT_EQ(selector->getNumSelectedFiles(), 0);
    }
    EXPECT_EQ(selector->getSelectedFile(1), nullptr);
    EXPECT_EQ(selector->getSelectedFile(-1), nullptr);
    selector->forget();
    frame->forget();
    return chosen;
}

TEST(FileSelector, TheHostsAnswerIsTakenWithoutAskingAndEmptyMeansCancelled) {
    EXPECT_EQ(choose(CNewFileSelector::kSelectFile, "", kTitle, nullptr, "/some/where/bank.brnd"),
              "/some/where/bank.brnd");
    EXPECT_EQ(choose(CNewFileSelector::kSelectSaveFile, "", kTitle, nullptr, "/some/where/bank.brnd"),
              "/some/where/bank.brnd");
    EXPECT_EQ(choose(CNewFileSelector::kSelectFile, "", kTitle, nullptr, ""), "<none>");
}

// A stand-in for a desktop chooser: writes its arguments, one a line, to $FAKE_ARGS, then
// prints $FAKE_ANSWER and succeeds, or fails (cancelled) when there is none.
class DesktopChooser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        bin = folder.path() + "/bin";
        fs::create_directories(bin);
        argsFile = folder.path() + "/args.txt";
    }
    void install(const char* name) {
        const std::string script = bin + "/" + name;
        writeFile(script,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_ARGS\"\n"
                  "[ -n \"$FAKE_ANSWER\" ] || exit 1\n"
                  "printf '%s\\n' \"$FAKE_ANSWER\"\n");
        fs::permissions(script, fs::perms::owner_all);
    }

    TempFolder folder;
    std::string bin;
    std::string argsFile;
};

// The variable the plug-ins once read is nothing to them now: a shell that sets it changes
// no selector of a host.
TEST_F(DesktopChooser, TheEnvironmentAnswersNoSelector) {
    install("zenity");
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv args("FAKE_ARGS", argsFile.c_str());
    ScopedEnv answer("FAKE_ANSWER", "/asked/the/user.brnd");
    ScopedEnv old("QUARVIN_FILE_SELECTOR_ANSWER", "/from/the/shell.brnd");
    EXPECT_EQ(choose(CNewFileSelector::kSelectFile, folder.path()), "/asked/the/user.brnd");
}

TEST_F(DesktopChooser, ZenityIsRunWithFixedArgumentsAndItsAnswerTaken) {
    install("zenity");
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv args("FAKE_ARGS", argsFile.c_str());
    ScopedEnv answer("FAKE_ANSWER", "/chosen/bank one.brnd");
    const std::string start = folder.path();
    struct Case {
        CNewFileSelector::Style style;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {CNewFileSelector::kSelectFile,
         {"--file-selection", std::string("--title=") + kTitle, "--filename=" + start + "/"}},
        {CNewFileSelector::kSelectSaveFile,
         {"--file-selection", std::string("--title=") + kTitle, "--save", "--filename=" + start + "/bank.brnd"}},
        {CNewFileSelector::kSelectDirectory,
         {"--file-selection", std::string("--title=") + kTitle, "--directory", "--filename=" + start + "/"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose(c.style, start, kTitle, "bank.brnd"), "/chosen/bank one.brnd");
        EXPECT_EQ(lines(argsFile), c.expected) << c.style;
    }
}

TEST_F(DesktopChooser, KdialogServesWhenThereIsNoZenity) {
    install("kdialog");
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv args("FAKE_ARGS", argsFile.c_str());
    ScopedEnv answer("FAKE_ANSWER", "/chosen/bank.brnd");
    const std::string start = folder.path() + "/";
    EXPECT_EQ(choose(CNewFileSelector::kSelectFile, folder.path()), "/chosen/bank.brnd");
    EXPECT_EQ(lines(argsFile), (std::vector<std::string>{"--title", kTitle, "--getopenfilename", start}));
    EXPECT_EQ(choose(CNewFileSelector::kSelectSaveFile, folder.path(), kTitle, "x.brnd"), "/chosen/bank.brnd");
    EXPECT_EQ(lines(argsFile), (std::vector<std::string>{"--title", kTitle, "--getsavefilename", start + "x.brnd"}));
}

TEST_F(DesktopChooser, ACancelledChooserChoosesNothing) {
    install("zenity");
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv args("FAKE_ARGS", argsFile.c_str());
    ScopedEnv answer("FAKE_ANSWER", nullptr);
    EXPECT_EQ(choose(CNewFileSelector::kSelectFile, folder.path()), "<none>");
    EXPECT_FALSE(lines(argsFile).empty());  // it did run
}

// No shell sees the arguments: a title full of shell syntax reaches the chooser as it stands.
TEST_F(DesktopChooser, TextReachesTheChooserAsOneArgumentNeverThroughAShell) {
    install("zenity");
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv args("FAKE_ARGS", argsFile.c_str());
    ScopedEnv answer("FAKE_ANSWER", "/a");
    const std::string marker = folder.path() + "/touched";
    const std::string title = "x\"; touch " + marker + "; echo '$(touch " + marker + ")' `touch " + marker + "`";
    const std::string start = folder.path() + "/odd $(name) ; folder";
    fs::create_directories(start);
    EXPECT_EQ(choose(CNewFileSelector::kSelectFile, start, title.c_str()), "/a");
    EXPECT_EQ(lines(argsFile),
              (std::vector<std::string>{"--file-selection", "--title=" + title, "--filename=" + start + "/"}));
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DesktopChooser, OnlyAbsoluteFoldersOfPathAreSearched) {
    install("zenity");
    const std::string here = fs::current_path().string();
    fs::current_path(folder.path());
    ScopedEnv path("PATH", "bin::.");
    EXPECT_EQ(qgui::findOnPath("zenity"), "");
    fs::current_path(here);
    ScopedEnv absolute("PATH", ("/nonexistent:" + bin).c_str());
    EXPECT_EQ(qgui::findOnPath("zenity"), bin + "/zenity");
}

// The chooser of our own in a private X server.
class OwnChooser : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ok()) GTEST_SKIP() << x.why();
        alarm(60);  // a chooser that never closes fails the test rather than hanging it
        ASSERT_FALSE(folder.path().empty());
        writeFile(folder.path() + "/a.brnd", "a");
        writeFile(folder.path() + "/b.brnd", "b");
        writeFile(folder.path() + "/.hidden", "h");
        fs::create_directories(folder.path() + "/sub");
        writeFile(folder.path() + "/sub/c.brnd", "c");
    }
    void TearDown() override { alarm(0); }

    // Drives the chooser from another thread: waits for its window (found by its title),
    // focuses it and runs `steps` on it (%1 is the window), then presses `keys` (xdotool
    // key names: its `type` would take every word after it as text) as a keyboard does,
    // to the focused window. The exit code of the last xdotool run.
    std::future<int> drive(const std::vector<std::string>& steps, const std::vector<std::string>& keys = {},
                           const std::string& screenshot = "") {
        return std::async(std::launch::async, [this, steps, keys, screenshot] {
            std::vector<std::string> args{
                "search", "--sync", "--onlyvisible", "--name", std::string("^") + kTitle + "$", "windowfocus",
                "--sync", "%1"};
            args.insert(args.end(), steps.begin(), steps.end());
            const int found = x.xdotool(args);
            // The test's own connection is this thread's alone while the chooser runs.
            if (found == 0 && !screenshot.empty()) x.savePng(screenshotFolder() + "/" + screenshot, 0, 0, 1024, 768);
            if (found != 0 || keys.empty()) return found;
            std::vector<std::string> press{"key", "--delay", "20"};
            press.insert(press.end(), keys.begin(), keys.end());
            return x.xdotool(press);
        });
    }
    std::string runOwn(qgui::ChooserKind kind, const std::string& saveName = "") {
        qgui::ChooserRequest request;
        request.kind = kind;
        request.title = kTitle;
        request.folder = folder.path();
        request.saveName = saveName;
        std::string chosen;
        return qgui::runOwnChooser(request, chosen) ? chosen : "<none>";
    }
    // The middle of list row `row` in the chooser's window.
    static std::vector<std::string> clickRow(int row, int times = 1) {
        return {"mousemove",           "--window", "%1", "60", std::to_string(64 + 18 * row + 9), "click", "--repeat",
                std::to_string(times), "--delay",  "80", "1"};
    }

    XvfbSession x;
    TempFolder folder;
};

TEST_F(OwnChooser, TypingANameAndReturnChoosesThatFile) {
    auto driver = drive({"sleep", "0.3"}, {"b", "period", "b", "r", "n", "d", "Return"}, "file_chooser.png");
    EXPECT_EQ(runOwn(qgui::ChooserKind::openFile), folder.path() + "/b.brnd");
    EXPECT_EQ(driver.get(), 0);
}

TEST_F(OwnChooser, AClickEntersAFolderAndADoubleClickChoosesAFile) {
    // Rows: "..", "sub", "a.brnd", "b.brnd" (the hidden file is not listed); in sub: "..", "c.brnd".
    std::vector<std::string> steps = clickRow(1);
    for (const std::string& s : clickRow(1, 2)) steps.push_back(s);
    auto driver = drive(steps);
    EXPECT_EQ(runOwn(qgui::ChooserKind::openFile), folder.path() + "/sub/c.brnd");
    EXPECT_EQ(driver.get(), 0);
}

TEST_F(OwnChooser, AnOpenTakesOnlyAnExistingFileAndEscapeCancels) {
    auto driver = drive({}, {"m", "period", "b", "r", "n", "d", "Return", "Escape"});
    EXPECT_EQ(runOwn(qgui::ChooserKind::openFile), "<none>");
    EXPECT_EQ(driver.get(), 0);
}

TEST_F(OwnChooser, ASaveProposesItsNameAndTakesANewFile) {
    auto driver = drive({}, {"BackSpace", "X", "Return"});
    EXPECT_EQ(runOwn(qgui::ChooserKind::saveFile, "bank.brnd"), folder.path() + "/bank.brnX");
    EXPECT_EQ(driver.get(), 0);
}

// A name with letters beyond ASCII is typed and chosen whole (UTF-8).
TEST_F(OwnChooser, ANameTypedWithAccentsIsChosenWhole) {
    auto driver = drive({}, {"ctrl+a", "C", "a", "f", "eacute", "period", "b", "r", "n", "d", "Return"});
    EXPECT_EQ(runOwn(qgui::ChooserKind::saveFile, "bank.brnd"), folder.path() + "/Caf\xC3\xA9.brnd");
    EXPECT_EQ(driver.get(), 0);
}

// A path typed past the system's longest is handed on whole, for the caller to refuse: cut
// to 4095 bytes it would name another file, here one that exists.
TEST_F(OwnChooser, APathLongerThanTheSystemTakesIsHandedOnWholeNeverCut) {
    std::string deep = folder.path();
    while (deep.size() < 4090) deep += "/" + std::string(std::min<std::size_t>(200, 4090 - deep.size() - 1), 'd');
    fs::create_directories(deep);
    const std::string existing = deep + "/abcd";
    ASSERT_EQ(existing.size(), 4095u);
    writeFile(existing, "another file");
    ASSERT_TRUE(fs::is_regular_file(existing));
    auto driver = drive({}, {"a", "b", "c", "d", "e", "Return"});
    qgui::ChooserRequest request;
    request.kind = qgui::ChooserKind::openFile;
    request.title = kTitle;
    request.folder = deep;
    std::string chosen;
    ASSERT_TRUE(qgui::runOwnChooser(request, chosen));
    EXPECT_EQ(chosen, existing + "e");
    EXPECT_EQ(driver.get(), 0);
}

// With neither zenity nor kdialog on PATH, runModal opens the chooser of our own.
TEST_F(OwnChooser, IsWhatTheSelectorRunsWithoutADesktopChooser) {
    TempFolder empty;
    ScopedEnv path("PATH", empty.path().c_str());
    auto driver = drive({"mousemove", "--window", "%1", "420", "340", "click", "1"});  // the Save button
    EXPECT_EQ(choose(CNewFileSelector::kSelectSaveFile, folder.path(), kTitle, "new.brnd"),
              folder.path() + "/new.brnd");
    EXPECT_EQ(driver.get(), 0);
}

}  // namespace
}  // namespace wintest
