// A private X server for a test: Xvfb on a display number it picks itself (-displayfd,
// so that tests running side by side never meet), a parent window as a host makes one,
// the screen read back, and xdotool driven against it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace wintest {

class XvfbSession {
public:
    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // False with why() telling the reason when no server could be started (no Xvfb, no
    // xdotool): the tests then skip.
    bool ok() const { return display_ != nullptr; }
    const std::string& why() const { return why_; }
    // ":N"; DISPLAY is set to it for this process and the programs it runs.
    const std::string& name() const { return name_; }
    Display* display() const { return display_; }
    // Ends the server while the test goes on (its own connection closed first): the server
    // goes away as one that crashes or is shut down does. ok() is false from then on.
    void stop();

    // A mapped top-level window at (x, y) of width x height, filled with `rgb`: what a
    // host gives a plug-in's editor.
    unsigned long makeParent(int x, int y, int width, int height, std::uint32_t rgb);
    // The colour (0xRRGGBB) of a pixel of the screen.
    std::uint32_t pixel(int x, int y) const;
    // The screen's rectangle written as a PNG.
    bool savePng(const std::string& path, int x, int y, int width, int height) const;
    // Waits until the server has done what was asked of it.
    void sync() const;
    // The windows that are children of `window`.
    std::vector<unsigned long> children(unsigned long window) const;

    // Gives a key of the keyboard that types nothing the letters `lower` and, with Shift,
    // `upper` (X key symbols), as a keyboard whose layout has them: xdotool then types them
    // with that key. A letter that no key types, xdotool binds to a spare key for one key
    // stroke and unbinds at once; a window that reads its events a moment later (an editor
    // its host idles) then finds that key bound to nothing, and the letter is lost. The
    // session's keyboard has é, ä, ö, ü and ß (É, Ä, Ö, Ü, ẞ) so from the start, as a German
    // or French one has them. False when no key is free.
    bool giveKey(unsigned long lower, unsigned long upper);

    // Runs xdotool with these arguments and waits for it: its exit code.
    int xdotool(const std::vector<std::string>& args) const;
    // Starts xdotool and returns at once; wait() collects it.
    pid_t xdotoolAsync(const std::vector<std::string>& args) const;
    static int wait(pid_t pid);

    // Calls `step` (a host's idle) every 10 ms until `done` holds or `seconds` pass. The
    // default leaves room for a loaded 2-core machine running a sanitizer build, where a
    // redraw can take seconds; a wait that succeeds returns as soon as `done` holds.
    bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds = 30) const;

private:
    pid_t server_ = -1;
    Display* display_ = nullptr;
    std::string name_;
    std::string why_;
    std::string xdotool_;  // its full path: a test may change PATH while it runs
};

// Where a test writes its screenshots (the build's folder for them).
std::string screenshotFolder();

}  // namespace wintest
