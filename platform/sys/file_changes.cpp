#include "platform/sys/file_changes.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace qsys {

namespace {

constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM |
                                        IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What ends a watch: its folder removed, moved away or unmounted, or the watch dropped.
constexpr std::uint32_t kWatchEnds = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems whose changes may come from other machines, which the kernel does not
// notify: NFS, SMB/CIFS (three kinds), FUSE, Ceph, AFS and 9P.
constexpr long kNetworkFileSystems[] = {0x6969,     0x517B,     0xFF534D42, 0xFE534D42,
                                        0x65735546, 0x00C36400, 0x5346414F, 0x01021997};

bool onNetworkFileSystem(const char* folder) {
    struct statfs info {};
    if (::statfs(folder, &info) != 0) return false;
    const long type = static_cast<long>(info.f_type);
    return std::find(std::begin(kNetworkFileSystems), std::end(kNetworkFileSystems), type) !=
           std::end(kNetworkFileSystems);
}

}  // namespace

struct detail::WatchedFile {
    std::string folder;
    std::string name;
    int wd = -1;  // -1 once the watch is lost
    std::uint64_t changes = 0;
    int users = 0;
};

namespace {

// The process's notification descriptor and the files watched through it. Never
// destroyed (a tick of an instance a host never closed may still ask at exit), and held in
// the module's own storage: once the last watch stops, the descriptor is closed and
// nothing of it is left on the heap, so a module unloaded then leaves nothing behind.
class Watches {
public:
    static Watches& get() {
        alignas(Watches) static unsigned char storage[sizeof(Watches)];
        static Watches* const watches = new (storage) Watches();
        return *watches;
    }

    detail::WatchedFile* add(const char* folder, const char* name) {
        std::lock_guard<std::mutex> guard(mutex_);
        for (const auto& e : entries_) {
            if (e->folder == folder && e->name == name && e->wd >= 0) {
                ++e->users;
                return e.get();
            }
        }
        if (onNetworkFileSystem(folder)) return nullptr;
        if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) return nullptr;
        const int wd = ::inotify_add_watch(fd_, folder, kFolderEvents);
        if (wd < 0) {
            closeWhenUnused();
            return nullptr;
        }
        auto entry = std::make_unique<detail::WatchedFile>();
        entry->folder = folder;
        entry->name = name;
        entry->wd = wd;
        entry->users = 1;
        entries_.push_back(std::move(entry));
        return entries_.back().get();
    }

    void release(detail::WatchedFile* entry) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (--entry->users > 0) return;
        const int wd = entry->wd;
        entries_.erase(std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == entry; }));
        const bool shared = std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->wd == wd; });
        if (wd >= 0 && !shared) ::inotify_rm_watch(fd_, wd);
        closeWhenUnused();
    }

    // The entry's change count after what the kernel queued so far; none while the watch
    // is lost (after trying to make it again).
    bool changes(detail::WatchedFile* entry, std::uint64_t* count) {
        std::lock_guard<std::mutex> guard(mutex_);
        drain();
        if (entry->wd < 0) rewatch(entry);
        *count = entry->changes;
        return entry->wd >= 0;
    }

    bool holds(const detail::WatchedFile* entry) {
        std::lock_guard<std::mutex> guard(mutex_);
        return entry->wd >= 0;
    }

private:
    void closeWhenUnused() {
        if (!entries_.empty()) return;
        entries_.shrink_to_fit();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void rewatch(detail::WatchedFile* entry) {
        if (fd_ < 0 || onNetworkFileSystem(entry->folder.c_str())) return;
        const int wd = ::inotify_add_watch(fd_, entry->folder.c_str(), kFolderEvents);
        if (wd < 0) return;
        entry->wd = wd;
        ++entry->changes;  // anything may have happened while it was lost
    }

    void drain() {
        if (fd_ < 0) return;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                if (got < 0 && errno == EINTR) continue;
                return;  // nothing more queued (EAGAIN), or nothing to be read
            }
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = event.len > 0 ? buffer + at + sizeof event : "";
                take(event, name);
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

    void take(const inotify_event& event, const char* name) {
        for (const auto& e : entries_) {
            if (event.mask & IN_Q_OVERFLOW) {
                ++e->changes;  // events were lost: anything may have changed
            } else if (e->wd >= 0 && e->wd == event.wd) {
                if (event.mask & kWatchEnds) {
                    if ((event.mask & IN_MOVE_SELF) && fd_ >= 0) ::inotify_rm_watch(fd_, e->wd);
                    e->wd = -1;
                    ++e->changes;
                } else if (std::strcmp(name, e->name.c_str()) == 0) {
                    ++e->changes;
                }
            }
        }
    }

    std::mutex mutex_;
    int fd_ = -1;
    std::vector<std::unique_ptr<detail::WatchedFile>> entries_;
};

}  // namespace

FileChanges::~FileChanges() { stop(); }

bool FileChanges::watch(const char* folder, const char* name) {
    stop();
    if (!folder || !folder[0] || !name || !name[0]) return false;
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    entry_ = Watches::get().add(path.c_str(), name);
    looked_ = false;
    return entry_ != nullptr;
}

void FileChanges::stop() {
    if (!entry_) return;
    Watches::get().release(entry_);
    entry_ = nullptr;
}

bool FileChanges::watching() const { return entry_ && Watches::get().holds(entry_); }

bool FileChanges::mayHaveChanged() {
    if (!entry_ || !looked_) return true;
    std::uint64_t count = 0;
    if (!Watches::get().changes(entry_, &count)) return true;
    return count != seen_;
}

void FileChanges::lookingAt() {
    if (!entry_) return;
    std::uint64_t count = 0;
    looked_ = Watches::get().changes(entry_, &count);
    seen_ = count;
}

}  // namespace qsys
