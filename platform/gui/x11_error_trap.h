// The kit's X requests with their errors kept to the kit.
//
// Xlib reports a failed request to one error handler for the whole process, and its default
// handler prints the error and ends the process. The kit's requests can fail through no
// fault of its own: a host destroys its window (and with it the editor's child window)
// before it closes the editor, or hands over an id that names no window. An XErrorTrap, for
// as long as it lives, takes the errors of its connection read on its thread and notes
// them; the errors of other connections (a host's own) go on to the handler that was there.
//
// The first trap of the process puts the kit's handler in place and the last one to end
// gives the former one back (one a host set meanwhile stays): between the kit's calls the
// host's handler, or Xlib's, is the process's. Traps nest, and may live on several threads
// at once (each on its own connections). A trap lives on the stack of the thread that made
// it, around the requests it covers.
#pragma once

typedef struct _XDisplay Display;

namespace qgui {

class XErrorTrap {
public:
    // The errors of `display`; with none, those of any connection read on this thread until
    // cover() names one (while a connection is being opened).
    explicit XErrorTrap(Display* display = nullptr);
    // Waits until the server has answered every request made so far (their errors come
    // here), then ends.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    void cover(Display* display);
    // The connection was closed (XCloseDisplay waits for its requests): nothing is left to
    // wait for, and the pointer may name another connection from now on.
    void closed();

    // Once the server has answered every request made so far: whether one failed since the
    // trap began; whether one failed on `resource` (a window that is gone or never was).
    bool failed();
    bool failedOn(unsigned long resource);

private:
    friend struct XErrorTrapHandler;
    void sync();

    Display* display_;
    bool anyDisplay_;
    bool closed_ = false;
    XErrorTrap* outer_;  // the enclosing trap of this thread
    int errors_ = 0;
    // The resources of the first failed requests.
    static constexpr int kNoted = 8;
    unsigned long resources_[kNoted] = {};
};

}  // namespace qgui
