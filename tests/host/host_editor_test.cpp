// quarvin-host --editor-png: a plug-in's editor opened through the binary interface, drawn
// by the GUI kit into an image while a script of events plays in it.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/hote_sanitizer.h"

namespace fs = std::filesystem;

namespace {

struct HostRun {
    int code = -1;
    std::string out;
    std::string err;
};

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The pixel of a PNG file; (-1, -1, -1) when it cannot be read.
Rgb pixel(const std::string& png, int x, int y, int* width = nullptr, int* height = nullptr) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    Rgb c{-1, -1, -1};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        if (width) *width = cairo_image_surface_get_width(s);
        if (height) *height = cairo_image_surface_get_height(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        c = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    cairo_surface_destroy(s);
    return c;
}

class HostEditor : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-host-editor-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }

    // Under a sanitizer the host, which draws text in the plug-in, has the kit's libraries
    // left out as the kit's own tests do (tests/support/hote_sanitizer.h).
    HostRun host(const std::vector<std::string>& args) const {
        std::string command = quarvin_test::EnvironnementSanitizerHote(dir_) + "'" + QHOST_BINARY + "'";
        for (const auto& a : args) command += " '" + a + "'";
        command += " >'" + path("out.txt") + "' 2>'" + path("err.txt") + "'";
        HostRun run;
        const int status = std::system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readText(path("out.txt"));
        run.err = readText(path("err.txt"));
        return run;
    }

    fs::path dir_;
};

// The test editor (tests/platform/gui/window/kit_editor_effect.h): a menu at (20, 20)-(140, 40)
// whose entry 1 is "Two", a text edit at (160, 20)-(300, 40), a pad at (20, 100)-(300, 220)
// that marks in red where a drag ends, on a backdrop of (32, 48, 64).
TEST_F(HostEditor, ScriptPlaysInTheEditorAndItsImageIsWritten) {
    write("events.txt",
          "# choose, type, drag\n"
          "menu 1\nclick 30 30\n"
          "click 200 30\ntype Hello\nkey return\n"
          "drag 60 150 120 180\n"
          "snapshot " +
              path("middle.png") + "\n");
    const HostRun run =
        host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "editor: 320 x 240\n");
    EXPECT_EQ(run.err, "");
    int w = 0, h = 0;
    EXPECT_EQ(pixel(path("editor.png"), 5, 5, &w, &h), (Rgb{32, 48, 64}));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(pixel(path("editor.png"), 120, 180), (Rgb{224, 32, 32}));  // the drag's end
    EXPECT_EQ(pixel(path("editor.png"), 60, 150), (Rgb{64, 64, 64}));    // not its start
    EXPECT_EQ(pixel(path("middle.png"), 120, 180), (Rgb{224, 32, 32}));
    EXPECT_FALSE(fs::exists(path("editor.png.part")));
}

// The page asked on the command line is shown before the script plays, and a script's
// "page" line changes it (the test editor lights its pad on odd pages).
TEST_F(HostEditor, PageFromTheCommandLineAndFromTheScript) {
    const Rgb lit{200, 160, 40}, dark{64, 64, 64};
    write("events.txt",
          "snapshot " + path("first.png") + "\npage 2\nidle\nsnapshot " + path("second.png") + "\npage 3\n");
    HostRun run = host({"--editor-png", path("editor.png"), "--editor-page", "1", "--editor-script", path("events.txt"),
                        KIT_EDITOR_BUNDLE});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(pixel(path("first.png"), 200, 200), lit);
    EXPECT_EQ(pixel(path("second.png"), 200, 200), dark);
    EXPECT_EQ(pixel(path("editor.png"), 200, 200), lit);
    // No page asked: the editor's own.
    write("events.txt", "idle\n");
    run = host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(pixel(path("editor.png"), 200, 200), dark);
    EXPECT_EQ(host({"--editor-page", "1", KIT_EDITOR_BUNDLE}).code, 2);
    EXPECT_EQ(host({"--editor-png", path("x.png"), "--editor-page", "x", KIT_EDITOR_BUNDLE}).code, 2);
}

// A page the editor does not have, asked on the command line or by the script, is refused
// naming the pages it has (the test editor has four), and no image is written.
TEST_F(HostEditor, APageTheEditorHasNotIsRefusedNamingThoseItHas) {
    const std::string pages = "its pages: 0 Dark, 1 Lit, 2 Dark again, 3 Lit again";
    write("events.txt", "click 30 30\npage 3\npage 4\n");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--editor-page", "4"}, "--editor-page 4: the editor has no page 4; " + pages},
        {{"--editor-page", "1000"}, "--editor-page 1000: the editor has no page 1000; " + pages},
        {{"--editor-script", path("events.txt")},
         "editor script '" + path("events.txt") + "', line 3: the editor has no page 4; " + pages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args{"--editor-png", path("editor.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(KIT_EDITOR_BUNDLE);
        const HostRun run = host(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "quarvin-host: error: " + c.says + "\n");
        EXPECT_FALSE(fs::exists(path("editor.png")));
        EXPECT_FALSE(fs::exists(path("editor.png.part")));
        EXPECT_FALSE(fs::exists(path("editor.png.script")));
    }
}

// A script that parses but cannot be played fails the run: the host names the script as the
// user gave it, the line and why, the lines after it are not played and no image is written.
// A menu answer is checked against the pop-up that takes it (the test editor's menu: 0 "One",
// 1 "Two", 2 a separator, 3 "More" holding "Alpha" and "Beta", 4 "Off" disabled).
TEST_F(HostEditor, AScriptLineThatCannotBePlayedFailsTheRunNamingIt) {
    const std::string menu = "line 1 \"menu %s\": the pop-up menu 0 cannot take it: ";
    auto said = [&](const std::string& path, const std::string& why) {
        std::string text = menu;
        text.replace(text.find("%s"), 2, path);
        return text + why;
    };
    const struct {
        std::string script;
        std::string says;
    } cases[] = {
        {"menu 9\nclick 30 30\n", said("9", "entry 9 is not there: the menu has 5 entries (0 to 4)")},
        {"menu 2\nclick 30 30\n", said("2", "entry 2 of the menu is a separator")},
        {"menu 4\nclick 30 30\n", said("4", "entry 4 of the menu (\"Off\") is disabled")},
        {"menu 3\nclick 30 30\n", said("3", "entry 3 of the menu (\"More\") opens a sub-menu")},
        {"menu 0/1\nclick 30 30\n", said("0/1", "entry 0 of the menu (\"One\") holds no sub-menu")},
        {"menu 3/2\nclick 30 30\n", said("3/2", "entry 2 is not there: its sub-menu 3 has 2 entries (0 to 1)")},
        {"click 200 30\nsnapshot " + path("none/shot.png") + "\ntype Hi\n",
         "line 2: snapshot: cannot write '" + path("none/shot.png") + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        write("events.txt", c.script + "snapshot " + path("after.png") + "\n");
        const HostRun run =
            host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "quarvin-host: error: editor script '" + path("events.txt") + "', " + c.says + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(path("after.png")));
        EXPECT_FALSE(fs::exists(path("editor.png")));
        EXPECT_FALSE(fs::exists(path("editor.png.part")));
    }
    // What a user can click plays: a sub-menu's entry, a cancelled menu.
    write("events.txt", "menu 3/1\nclick 30 30\nmenu cancel\nclick 30 30\n");
    const HostRun run =
        host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // A menu answer that no pop-up took by the script's end (the click before it, or after
    // it, opened none) was never played: the run fails naming the first such line, once the
    // script has played (its snapshot is written), and no image is written.
    const std::string pending =
        "\": no pop-up menu took it (a menu line answers the next pop-up that a line after "
        "it opens)";
    const struct {
        std::string script;
        std::string says;
    } unplayed[] = {
        {"click 30 30\nmenu 1\n", "line 2 \"menu 1" + pending},
        {"menu 1\nclick 200 30\n", "line 1 \"menu 1" + pending},
        {"menu 3/1\nclick 30 30\nmenu cancel\nmenu 0\nclick 200 30\n", "line 3 \"menu cancel" + pending},
    };
    for (const auto& c : unplayed) {
        SCOPED_TRACE(c.script);
        fs::remove(path("after.png"));
        fs::remove(path("editor.png"));
        write("events.txt", c.script + "snapshot " + path("after.png") + "\n");
        const HostRun failed =
            host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
        EXPECT_EQ(failed.code, 2);
        EXPECT_EQ(failed.err, "quarvin-host: error: editor script '" + path("events.txt") + "', " + c.says + "\n");
        EXPECT_TRUE(fs::exists(path("after.png")));
        EXPECT_FALSE(fs::exists(path("editor.png")));
        EXPECT_FALSE(fs::exists(path("editor.png.part")));
    }
    // A script from standard input ("-") is named so.
    const std::string command = "printf 'menu 9\\nclick 30 30\\n' | " + quarvin_test::EnvironnementSanitizerHote(dir_) +
                                "'" + QHOST_BINARY + "' --editor-png '" + path("editor.png") + "' --editor-script - '" +
                                KIT_EDITOR_BUNDLE + "' 2>'" + path("err.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_EQ(readText(path("err.txt")), "quarvin-host: error: editor script from standard input, " +
                                             said("9",
                                                  "entry 9 is not there: "
                                                  "the menu has 5 entries (0 to 4)") +
                                             "\n");
}

// --editor's mistakes are told before any window opens, and without an X display it says so.
TEST_F(HostEditor, EditorWindowUsageAndMissingDisplay) {
    const struct {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--editor-cycles", "2", KIT_EDITOR_BUNDLE}, 2, "--editor-cycles goes with --editor, not with a render"},
        {{"--print-params", KIT_EDITOR_BUNDLE}, 2, "--print-params goes with --editor, not with a render"},
        {{"--editor", "--info", KIT_EDITOR_BUNDLE}, 2, "--editor goes with none of"},
        {{"--editor", "--editor-png", path("x.png"), KIT_EDITOR_BUNDLE}, 2, "--editor goes with none of"},
        {{"--editor", KIT_EDITOR_BUNDLE, "a.wav", "b.wav", "c.wav"}, 2, "--editor takes the plug-in"},
        {{"--editor", "--editor-cycles", "-1", KIT_EDITOR_BUNDLE}, 2, "--editor-cycles"},
        {{"--editor", QHOST_GAIN_PLUGIN}, 4, "no editor"},
        {{"--editor", KIT_EDITOR_BUNDLE, path("missing.wav")}, 3, "missing.wav"},
        {{"--editor", KIT_EDITOR_BUNDLE, "", path("out.txt")}, 2, ".txt"},
        // It takes a state to start from, which must be there, and refuses what only a render takes.
        {{"--editor", "--load-chunk", path("none.chunk"), KIT_EDITOR_BUNDLE},
         3,
         "cannot read the chunk file '" + path("none.chunk") + "'"},
        {{"--editor", "--param", "0:1:0.5", KIT_EDITOR_BUNDLE}, 2, "--param goes with a render, not with --editor "},
        {{"--editor", "--tail", "90", KIT_EDITOR_BUNDLE}, 2, "--tail goes with a render, not with --editor "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const HostRun run = host(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // No X display: said, nothing written.
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    const HostRun run = host({"--editor", KIT_EDITOR_BUNDLE, "", path("out.wav")});
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("--editor needs an X display"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
}

TEST_F(HostEditor, WithoutAScriptTheEditorIsDrawnAsItOpens) {
    const HostRun run = host({"--editor-png", path("plain.png"), KIT_EDITOR_BUNDLE});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(pixel(path("plain.png"), 120, 180), (Rgb{64, 64, 64}));
}

// A script that does not parse is refused before the editor opens: nothing of it plays, no
// image is written, an image of that name stays as it was, and the message names the line,
// its number and what was expected (a key's names, a button's).
TEST_F(HostEditor, AScriptThatDoesNotParseIsRefusedBeforeTheEditorOpens) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"clik 566 88", "line 2 \"clik 566 88\": unknown command 'clik' (the commands: move, down, up, click,"},
        {"click 566", "line 2 \"click 566\": expected click X Y [BUTTONS]"},
        {"click 566 88 left 3", "line 2 \"click 566 88 left 3\": too many words from '3' on: expected click X Y"},
        {"drag 1 2 3 4 5 6", "line 2 \"drag 1 2 3 4 5 6\": too many words from '6' on: expected drag X1 Y1 X2 Y2"},
        {"key f13", "line 2 \"key f13\": unknown key 'f13' (a single character, or one of return, enter, escape,"},
        {"key", "line 2 \"key\": expected key NAME (a single character, or one of return, enter, escape, tab,"},
        {"click 1 2 thumb",
         "line 2 \"click 1 2 thumb\": unknown buttons 'thumb' (a number, or names joined by '+': "
         "left, middle, right, shift, command, alt, control, double, none)"},
        {"idle 2 3", "line 2 \"idle 2 3\": too many words from '3' on: expected idle [N]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        write("events.txt", std::string("click 200 30\n") + c.line + "\nidle 2\n");
        write("editor.png", "before");
        const HostRun run =
            host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
        EXPECT_EQ(run.code, 2);
        const std::string begins = "quarvin-host: error: editor script '" + path("events.txt") + "', " + c.says;
        EXPECT_EQ(run.err.substr(0, begins.size()), begins) << run.err;
        EXPECT_EQ(run.out, "");  // the editor never opened
        EXPECT_EQ(readText(path("editor.png")), "before");
        EXPECT_FALSE(fs::exists(path("editor.png.part")));
    }
    // The key names are in the help too.
    const HostRun help = host({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("return, enter, escape, tab, back, delete, left, right, up, down, home, end, space"),
              std::string::npos);
}

// A script given as a pipe, or as "-" for standard input, plays as a file does (the host reads
// it once and hands the editor what it checked), and with -v every pop-up menu's entries are
// printed as it opens.
TEST_F(HostEditor, APipedScriptPlaysAndMenusArePrintedWithLog) {
    const std::string script = "menu 1\nclick 30 30\nclick 200 30\ntype Hi\nkey return\n";
    const std::string command = "printf '" + script + "' | " + quarvin_test::EnvironnementSanitizerHote(dir_) + "'" +
                                QHOST_BINARY + "' -v --editor-png '" + path("editor.png") +
                                "' --editor-script /dev/stdin '" + KIT_EDITOR_BUNDLE + "' >'" + path("out.txt") +
                                "' 2>'" + path("err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(path("err.txt"));
    const std::string err = readText(path("err.txt"));
    EXPECT_NE(err.find("\neditor menu 0: [x] One | Two | - | More > | (off) Off\n"), std::string::npos) << err;
    EXPECT_EQ(pixel(path("editor.png"), 5, 5), (Rgb{32, 48, 64}));
    EXPECT_FALSE(fs::exists(path("editor.png.script")));
    const std::string dash = "printf '" + script + "' | " + quarvin_test::EnvironnementSanitizerHote(dir_) + "'" +
                             QHOST_BINARY + "' --editor-png '" + path("dash.png") + "' --editor-script - '" +
                             KIT_EDITOR_BUNDLE + "' >'" + path("out.txt") + "' 2>'" + path("err.txt") + "'";
    const int dashStatus = std::system(dash.c_str());
    ASSERT_TRUE(WIFEXITED(dashStatus) && WEXITSTATUS(dashStatus) == 0) << readText(path("err.txt"));
    EXPECT_EQ(pixel(path("dash.png"), 5, 5), (Rgb{32, 48, 64}));
    // Without -v, no menu is printed.
    write("events.txt", script);
    const HostRun quiet =
        host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), KIT_EDITOR_BUNDLE});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");
}

// --editor-png renders nothing: an option that only a render takes, or a render and --editor,
// is refused (exit 2) before anything loads, naming it and the modes it goes with, and no image
// is written. Those it takes stay taken.
TEST_F(HostEditor, TheOptionsOnlyARenderTakesAreRefused) {
    const std::string render = "a render", live = "a render or --editor";
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"--tail", "5"}, render},
        {{"--length", "1"}, render},
        {{"--tempo", "90"}, live},
        {{"--timesig", "3/4"}, live},
        {{"--param", "0:1:0.5"}, render},
        {{"--program", "0:0"}, render},
        {{"--midi", "0:0x90,60,100"}, render},
        {{"--start", "1"}, live},
        {{"--locate", "1:2"}, live},
        {{"--bits", "16"}, live},
        {{"--outputs", "1"}, render},
        {{"--random-blocks", "3"}, render},
        {{"--progress"}, render},
        {{"--midi-file", path("none.txt")}, render},
    };
    for (const auto& [option, modes] : refused) {
        SCOPED_TRACE(option.front());
        std::vector<std::string> args{"--editor-png", path("editor.png")};
        args.insert(args.end(), option.begin(), option.end());
        args.push_back(KIT_EDITOR_BUNDLE);
        const HostRun run = host(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "quarvin-host: error: " + option.front() + " goes with " + modes +
                               ", not with --editor-png (see --help)\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(path("editor.png")));
    }
    const HostRun run = host({"--editor-png", path("editor.png"), "--rate", "48000", "--block", "64", "--timer",
                              "manual", KIT_EDITOR_BUNDLE});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(path("editor.png")));
}

TEST_F(HostEditor, FailuresLeaveTheImageFileAsItWas) {
    write("editor.png", "before");
    // A plug-in without an editor.
    HostRun run = host({"--editor-png", path("editor.png"), QHOST_GAIN_PLUGIN});
    EXPECT_EQ(run.code, 4);
    EXPECT_NE(run.err.find("no editor"), std::string::npos) << run.err;
    EXPECT_EQ(readText(path("editor.png")), "before");
    // A script that is not there.
    run = host({"--editor-png", path("editor.png"), "--editor-script", path("none.txt"), KIT_EDITOR_BUNDLE});
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(readText(path("editor.png")), "before");
    // A state to load that is not there.
    run = host({"--editor-png", path("editor.png"), "--load-chunk", path("none.chunk"), KIT_EDITOR_BUNDLE});
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.err.find("cannot read the chunk file '" + path("none.chunk") + "'"), std::string::npos) << run.err;
    EXPECT_EQ(readText(path("editor.png")), "before");
    // A state to save over the image, the plug-in or the script.
    write("events.txt", "idle\n");
    for (const std::string& over : {path("editor.png"), std::string(KIT_EDITOR_BUNDLE), path("events.txt")}) {
        run = host({"--editor-png", path("editor.png"), "--editor-script", path("events.txt"), "--save-chunk", over,
                    KIT_EDITOR_BUNDLE});
        EXPECT_EQ(run.code, 2) << over;
        EXPECT_NE(run.err.find("the chunk file to save '" + over + "' is "), std::string::npos) << run.err;
    }
    EXPECT_EQ(readText(path("editor.png")), "before");
    // Usage.
    EXPECT_EQ(host({"--editor-script", path("none.txt"), KIT_EDITOR_BUNDLE}).code, 2);
    EXPECT_EQ(host({"--editor-png", path("x.png"), KIT_EDITOR_BUNDLE, "in.wav", "out.wav"}).code, 2);
    EXPECT_EQ(host({"--editor-png", path("x.png"), "--editor-idles", "0", KIT_EDITOR_BUNDLE}).code, 2);
}

}  // namespace
