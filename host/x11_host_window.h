// The host's own top-level X11 window, in which a plug-in's editor opens as it does in a
// real Linux host: the window's id goes to effEditOpen as its parent, with the host's
// Display* beside it (as Ardour passes them).
#pragma once

#include <string>

namespace qhost {

class HostWindow {
public:
    // Opens the display DISPLAY names and maps a window of width x height titled `title`;
    // throws HostError(kExitUsage) when there is no display.
    HostWindow(int width, int height, const std::string& title);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    unsigned long id() const { return window_; }
    void* display() const { return display_; }
    // Gives the window this size.
    void resize(int width, int height);

    // Handles the window's events until `seconds` have passed or the window was asked to
    // close (the window manager's WM_DELETE_WINDOW, or the window destroyed) or lost; also
    // returns early when `wakeFd` becomes readable. Answers false once the window was asked
    // to close or lost.
    bool wait(double seconds, int wakeFd);
    bool closed() const { return closed_; }
    // The X server went away (a closed remote session, a crashed desktop): nothing more is
    // asked of the connection, nor read from it, and the process lives on. The window looks
    // at its socket before it reads or writes; a request that meets the failure itself goes
    // to the process's I/O error handler, which the host sets to one that returns, and its
    // connection's exit hook notes the loss.
    bool lost() const { return lost_; }
    // The same once the server has answered a request (or is found gone on the way).
    bool lostNow();
    // Whether the server hung up (noted in lost_), from the socket alone: no request.
    bool hungUp();

private:
    void handleEvents();

    void* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long deleteAtom_ = 0;
    bool closed_ = false;
    bool lost_ = false;
};

}  // namespace qhost
