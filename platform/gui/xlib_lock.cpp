#include "platform/gui/xlib_lock.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <mutex>
#include <type_traits>

namespace qgui {

namespace {

// The record each copy offers, its name first. XrmPermStringToQuark keeps the string it is
// given, unless one equal to it is known already, and XrmQuarkToString answers with that
// kept string: the name of the first copy that registered it, and so its record (a module
// that links the kit is never unloaded). A record of another layout takes another name.
struct Offered {
    char name[24];
    std::mutex mutex;
};
static_assert(std::is_standard_layout_v<Offered>, "the name leads to its record");
Offered gOffered{"Quarvin.XlibLock.1", {}};

std::mutex& processMutex() {
    static std::mutex& shared = []() -> std::mutex& {
        const char* kept = XrmQuarkToString(XrmPermStringToQuark(gOffered.name));
        // Without a quark (no memory for one) this copy keeps its own.
        return kept ? reinterpret_cast<Offered*>(const_cast<char*>(kept))->mutex : gOffered.mutex;
    }();
    return shared;
}

}  // namespace

XlibLock::XlibLock() { processMutex().lock(); }

XlibLock::~XlibLock() { processMutex().unlock(); }

}  // namespace qgui
