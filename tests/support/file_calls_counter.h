// Counts calls to the C library's functions that open, delete or rename files while a
// scope is being watched, so that a test can show that a processing path makes none of
// those system calls. Include it in exactly one source file of a test executable that
// links the code under test statically: the executable's own definitions of these
// functions take the calls, count them and hand them on to the library's.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "tests/support/watched_count.h"

namespace file_calls_counter {

using Compte = watched_count::Count<struct FileCalls>;

// While alive, every call is counted.
class Watch : public Compte::Watch {
public:
    long calls() const { return counted(); }
};

// The library's function of that name, looked up at the first call (the look-up itself
// may allocate: the pointers are also filled as the executable starts, before any test).
template <typename F>
F next(F& slot, const char* name) {
    if (!slot) slot = reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
    return slot;
}

inline void counted() { Compte::add(); }

using FopenFn = std::FILE* (*)(const char*, const char*);
using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using PathFn = int (*)(const char*);
using RenameFn = int (*)(const char*, const char*);

inline FopenFn realFopen, realFopen64;
inline OpenFn realOpen, realOpen64;
inline OpenatFn realOpenat;
inline PathFn realRemove, realUnlink;
inline RenameFn realRename;

inline const bool lookedUp = [] {
    next(realFopen, "fopen");
    next(realFopen64, "fopen64");
    next(realOpen, "open");
    next(realOpen64, "open64");
    next(realOpenat, "openat");
    next(realRemove, "remove");
    next(realUnlink, "unlink");
    next(realRename, "rename");
    return true;
}();

// open's third argument exists only when a file may be created.
inline mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace file_calls_counter

extern "C" {

std::FILE* fopen(const char* path, const char* mode) {
    file_calls_counter::counted();
    return file_calls_counter::next(file_calls_counter::realFopen, "fopen")(path, mode);
}

std::FILE* fopen64(const char* path, const char* mode) {
    file_calls_counter::counted();
    return file_calls_counter::next(file_calls_counter::realFopen64, "fopen64")(path, mode);
}

int open(const char* path, int flags, ...) {
    file_calls_counter::counted();
    va_list args;
    va_start(args, flags);
    const mode_t mode = file_calls_counter::modeOf(flags, args);
    va_end(args);
    return file_calls_counter::next(file_calls_counter::realOpen, "open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    file_calls_counter::counted();
    va_list args;
    va_start(args, flags);
    const mode_t mode = file_calls_counter::modeOf(flags, args);
    va_end(args);
    return file_calls_counter::next(file_calls_counter::realOpen64, "open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    file_calls_counter::counted();
    va_list args;
    va_start(args, flags);
    const mode_t mode = file_calls_counter::modeOf(flags, args);
    va_end(args);
    return file_calls_counter::next(file_calls_counter::realOpenat, "openat")(folder, path, flags, mode);
}

int remove(const char* path) noexcept {
    file_calls_counter::counted();
    return file_calls_counter::next(file_calls_counter::realRemove, "remove")(path);
}

int unlink(const char* path) noexcept {
    file_calls_counter::counted();
    return file_calls_counter::next(file_calls_counter::realUnlink, "unlink")(path);
}

int rename(const char* from, const char* to) noexcept {
    file_calls_counter::counted();
    return file_calls_counter::next(file_calls_counter::realRename, "rename")(from, to);
}

}  // extern "C"
