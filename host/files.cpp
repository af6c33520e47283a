#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/errors.h"

namespace qhost {
namespace {

[[noreturn]] void fileError(const std::string& message) { throw HostError(kExitFile, message); }

std::string systemError(int error) { return std::strerror(error); }

// The temporary files being made, for the signal handler: fixed slots of plain characters,
// which a handler may read. A render makes one output at a time, then the chunk file.
constexpr int kSlots = 4;
constexpr std::size_t kSlotBytes = 4096;
char gTemporaries[kSlots][kSlotBytes];

void claimSlot(const std::string& path) {
    if (path.empty() || path.size() >= kSlotBytes) return;
    for (int i = 0; i < kSlots; ++i) {
        if (gTemporaries[i][0] != '\0') continue;
        // The first character last: a handler sees an empty slot or the whole name.
        std::memcpy(gTemporaries[i] + 1, path.c_str() + 1, path.size());
        std::atomic_signal_fence(std::memory_order_seq_cst);
        gTemporaries[i][0] = path[0];
        return;
    }
}

void releaseSlot(const std::string& path) {
    for (auto& slot : gTemporaries)
        if (path == slot) slot[0] = '\0';
}

extern "C" void removeTemporariesAndDie(int signal) {
    for (auto& slot : gTemporaries)
        if (slot[0] != '\0') ::unlink(slot);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The folder and the name of a path, for a temporary file beside it.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const auto slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void requireReadable(const std::string& path, const std::string& what) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fileError("cannot read " + what + " '" + path + "': " + systemError(errno));
    if (S_ISDIR(info.st_mode)) fileError("cannot read " + what + " '" + path + "': it is a folder");
}

std::vector<char> readWholeFile(const std::string& path, const std::string& what, std::size_t limit) {
    requireReadable(path, what);
    const auto tooLarge = [&] {
        fileError("cannot read " + what + " '" + path + "': it holds more than " + std::to_string(limit >> 20) +
                  " MiB, the most the host takes");
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit)
        tooLarge();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) fileError("cannot read " + what + " '" + path + "': " + systemError(errno));
    // Whole when its size is known; else in room that doubles, never past the limit.
    std::vector<char> bytes;
    if (S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    bool more = true;
    while (more && bytes.size() < limit) {
        const std::size_t room = std::min(sizeof buffer, limit - bytes.size());
        const std::size_t got = std::fread(buffer, 1, room, file);
        if (bytes.size() + got > bytes.capacity())
            bytes.reserve(std::min(std::max(2 * bytes.capacity(), bytes.size() + got), limit));
        bytes.insert(bytes.end(), buffer, buffer + got);
        more = got == room;
    }
    // At the limit, one byte more tells a larger file.
    char past = 0;
    const bool larger = more && std::fread(&past, 1, 1, file) == 1;
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) fileError("cannot read " + what + " '" + path + "': " + systemError(error));
    if (larger) tooLarge();
    return bytes;
}

std::vector<char> readStateFile(const std::string& path) {
    std::vector<char> bytes = readWholeFile(path, "the chunk file", kMaxStateBytes);
    if (bytes.empty()) fileError("the chunk file '" + path + "' is empty");
    return bytes;
}

void refuseOverwrite(const std::string& written, const std::string& writtenWhat, const std::string& read,
                     const std::string& readWhat) {
    if (written.empty() || read.empty()) return;
    struct stat a {
    }, b{};
    bool same = false;
    if (::stat(written.c_str(), &a) == 0) {
        // A device destroys nothing.
        same = S_ISREG(a.st_mode) && ::stat(read.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    } else {
        // Two files that do not exist yet are the same when their paths are.
        std::error_code error;
        same = std::filesystem::weakly_canonical(written, error) == std::filesystem::weakly_canonical(read, error) &&
               !error;
    }
    if (same) {
        throw HostError(kExitUsage, writtenWhat + " '" + written + "' is " + readWhat + " '" + read +
                                        "': writing it would destroy " + readWhat);
    }
}

PendingFile::PendingFile(const std::string& path, const std::string& what) : path_(path), what_(what) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) fileError("cannot write " + what + " '" + path + "': it is a folder");
    if (exists && !S_ISREG(info.st_mode)) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) fileError("cannot write " + what + " '" + path + "': " + systemError(errno));
        return;
    }
    std::string folder, name;
    splitPath(path, folder, name);
    std::string pattern = folder + "/." + name + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) fileError("cannot write " + what + " '" + path + "': " + systemError(errno));
    temporary_ = pattern;
    // (A name too long for a slot is not removed on a signal, only on every failure.)
    claimSlot(temporary_);
    // The permissions a new file would get, or those of the file it replaces.
    mode_t mode = 0;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
}

PendingFile::~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!done_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
        releaseSlot(temporary_);
    }
}

void PendingFile::commit() {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0) {
        const bool synced = temporary_.empty() || ::fsync(fd) == 0;
        const int error = errno;
        if (::close(fd) != 0 || !synced)
            fileError("cannot finish " + what_ + " '" + path_ + "': " + systemError(synced ? errno : error));
    }
    if (temporary_.empty()) {
        done_ = true;
        return;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        fileError("cannot write " + what_ + " '" + path_ + "': " + systemError(errno));
    done_ = true;
    releaseSlot(temporary_);
}

void writeWholeFile(const std::string& path, const std::string& what, const std::vector<char>& bytes) {
    PendingFile file(path, what);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fileError("cannot write " + what + " '" + path + "': " + systemError(n < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(n);
    }
    file.commit();
}

void prepareForWriting() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = removeTemporariesAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace qhost
