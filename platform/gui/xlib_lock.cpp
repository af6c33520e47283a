#include "platform/gui/xlib_lock.h"

#include <glib.h>

#include <mutex>
#include <type_traits>

namespace qgui {

namespace {

// The record each copy offers, its name first. GLib keeps the first string interned under a
// name without copying it, and answers every later interning of that name with it, under a
// lock of its own: the name of the first copy that offered it, and so its record (a module
// that links the kit is never unloaded). (libX11's own table of names would do the same,
// but may file one name twice while another thread makes it grow.) A record of another
// layout takes another name.
struct Offered {
    char name[24];
    std::mutex mutex;
};
static_assert(std::is_standard_layout_v<Offered>, "the name leads to its record");
Offered gOffered{"Quarvin.XlibLock.1", {}};

std::mutex& processMutex() {
    static std::mutex& shared = []() -> std::mutex& {
        const char* kept = g_intern_static_string(gOffered.name);
        return reinterpret_cast<Offered*>(const_cast<char*>(kept))->mutex;
    }();
    return shared;
}

}  // namespace

XlibLock::XlibLock() { processMutex().lock(); }

XlibLock::~XlibLock() { processMutex().unlock(); }

}  // namespace qgui
