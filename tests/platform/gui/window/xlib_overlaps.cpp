/*
 * Counts how often one thread starts one of libX11's locale-modifier or input-method calls while
 * another thread is inside one. Each exported wrapper finds libX11's own definition once through
 * dlsym(RTLD_NEXT) and runs it inside watched(). watched() keeps a process-wide count of threads
 * inside and a per-thread depth, and xlibOverlaps() reads the tally.
 */
#include "tests/platform/gui/window/xlib_overlaps.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>

namespace wintest {

namespace {

std::atomic<int> gInside{0};
std::atomic<int> gOverlaps{0};
thread_local int tDepth = 0;  // libX11 may call one of them from inside another

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <typename Call>
auto watched(Call&& call) {
    // Only a thread's outermost entry touches gInside: if thread A is inside and B enters,
    // fetch_add returns 1 and gOverlaps rises by one.
    if (tDepth++ == 0 && gInside.fetch_add(1) > 0) ++gOverlaps;
    struct Leave {
        ~Leave() {
            if (--tDepth == 0) --gInside;
        }
    } leave;
    return call();
}

}  // namespace

int xlibOverlaps() { return gOverlaps; }

}  // namespace wintest

// Exported where the program asks it to (--export-dynamic-symbol), for the bundles it loads.
#define WATCHED __attribute__((visibility("default")))

extern "C" {

WATCHED char* XSetLocaleModifiers(const char* modifiers) {
    static const auto call = wintest::next<char* (*)(const char*)>("XSetLocaleModifiers");
    return wintest::watched([&] { return call(modifiers); });
}

WATCHED XIM XOpenIM(Display* display, _XrmHashBucketRec* database, char* name, char* className) {
    static const auto call = wintest::next<XIM (*)(Display*, _XrmHashBucketRec*, char*, char*)>("XOpenIM");
    return wintest::watched([&] { return call(display, database, name, className); });
}

WATCHED Status XCloseIM(XIM im) {
    static const auto call = wintest::next<Status (*)(XIM)>("XCloseIM");
    return wintest::watched([&] { return call(im); });
}

}  // extern "C"
