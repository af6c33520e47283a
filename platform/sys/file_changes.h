// Whether a file may have changed since it was last looked at, as the kernel's file
// notifications tell it (inotify), so that a periodic check need not open the file each
// time. One notification descriptor serves the process, with one watch per folder shared
// by every FileChanges of that folder; what the kernel queued is read without blocking
// when a FileChanges is asked, so nothing waits or wakes up for it.
//
// A change is any creation, write, removal, rename to or from the file's name, or change
// of its attributes. Where no watch can be had (no such folder, no notifications, the
// limit of watches reached, a folder on a network file system, whose changes made on other
// machines the kernel never hears of) or the folder has been removed or moved away since,
// mayHaveChanged() always answers true: the caller looks every time, as without a watch.
// A lost watch is made again at the next question, once its folder is back.
// All of it may be used from any thread.
#pragma once

#include <cstdint>

namespace qsys {

namespace detail {
struct WatchedFile;
}

class FileChanges {
public:
    FileChanges() = default;
    ~FileChanges();  // stops watching
    FileChanges(const FileChanges&) = delete;
    FileChanges& operator=(const FileChanges&) = delete;

    // Watches the file `name` in `folder` (a path with or without its final '/'); a watch
    // already made is stopped first. False when no watch can be made.
    bool watch(const char* folder, const char* name);
    void stop();
    // Whether a watch is made and still holds (its folder was not removed or moved).
    bool watching() const;

    // True when the file may have changed since the last call of lookingAt(), and before
    // the first.
    bool mayHaveChanged();
    // Called just before the file is looked at: the changes that count for the next
    // question are those from now on (the look's own writes included).
    void lookingAt();

private:
    detail::WatchedFile* entry_ = nullptr;
    std::uint64_t seen_ = 0;
    bool looked_ = false;
};

}  // namespace qsys
