// One lock for the whole process around the Xlib calls that are not safe on two threads at
// once.
//
// libX11 keeps some state of the process's own with no lock of its own: the locale's
// modifiers, which XSetLocaleModifiers frees and replaces, and the input methods' list and
// their shared compose table, which XOpenIM and XCloseIM change (a pugl world opens and
// closes one of each, and its views create and destroy input contexts on it). Two threads
// that make or free worlds at once free the same memory twice. An XlibLock, for as long as
// it lives, holds the lock: every world and view of the kit is made and freed under it.
//
// The process has one libX11, but each bundle of ours holds its own copy of the kit: the
// lock is the one that the first copy to take it registered under a name with GLib (which
// the process also has once, under the kit's drawing libraries), so that every copy in the
// process takes that same one. Not recursive.
#pragma once

namespace qgui {

class XlibLock {
public:
    XlibLock();
    ~XlibLock();
    XlibLock(const XlibLock&) = delete;
    XlibLock& operator=(const XlibLock&) = delete;
};

}  // namespace qgui
