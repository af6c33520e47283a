// The kit's connections to the X server, with their errors kept to the kit.
//
// Xlib reports a failed request to one error handler for the whole process, shared by the
// host and every bundle it loaded (each with its own copy of the kit); its default handler
// prints the error and ends the process. The kit's requests can fail through no fault of
// its own: a host destroys its window (and with it the editor's child window) before it
// closes the editor, or hands over an id that names no window. The kit never touches the
// process's handler. Each connection of its own (openConnection) has hooks of its own in
// Xlib from the start: every error of that connection stops there, whichever thread reads
// it, and never reaches the process's handler; the host's handler hears its own
// connections' errors, and only those, at every moment.
//
// An XErrorTrap, for as long as it lives, notes the errors of the connections it covers
// that its thread reads. Traps nest, and may live on several threads at once (each on its
// own connections). A trap lives on the stack of the thread that made it, around the
// requests it covers.
//
// A server can go away while a connection is open (it is stopped, or it crashes). Xlib then
// calls the process's I/O error handler, which the host may have set, and that handler
// either returns or ends the process (Xlib's default one does); when it returns, the
// connection's own exit hook takes over from Xlib's, which would end the process, and the
// call returns with nothing. Before the kit makes a request, connectionLost tells it
// whether the server went, from the connection's socket, without a read or a write that
// would meet the failure: the kit then makes no request on it again. Only a server that
// goes away in the midst of a request, in a host with no I/O error handler of its own, still
// ends the process there.
#pragma once

typedef struct _XDisplay Display;

namespace qgui {

// Opens a connection to the display `name` (DISPLAY when null) with the kit's hooks in place
// before its first request; null when no server answers.
Display* openConnection(const char* name);
// Whether the server of a connection of the kit's own is gone: Xlib met the failure, or the
// server hung up. Nothing may be asked of such a connection, nor may it be closed (Xlib's
// close talks to the server): it is left as it is.
bool connectionLost(Display* display);

class XErrorTrap {
public:
    // The errors of `display`; with none, those of any of the kit's connections read on this
    // thread until cover() names one (while a connection is being opened).
    explicit XErrorTrap(Display* display = nullptr);
    // Waits until the server has answered every request made so far (their errors come
    // here), then ends.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    void cover(Display* display);
    // The connection was closed (XCloseDisplay waits for its requests): nothing is left to
    // wait for, and the pointer may name another connection from now on. (A trap waits for
    // nothing on a connection whose server went.)
    void closed();

    // Once the server has answered every request made so far: whether one failed since the
    // trap began; whether one failed on `resource` (a window that is gone or never was).
    bool failed();
    bool failedOn(unsigned long resource);

private:
    friend struct XErrorTrapHook;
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
