// The files the host reads and writes, handled so that no render destroys one: whole
// files read with a file error for what is no file, outputs written to a temporary file
// beside their name and put in place only when they are complete, and no output allowed
// over a file the render reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qhost {

// Throws HostError(kExitFile) naming `what` ("the chunk file", ...) when `path` is not a
// file that can be read: missing, a folder, or anything else that is no regular file
// (a device or a pipe is read as it comes).
void requireReadable(const std::string& path, const std::string& what);

// The most the host reads of a file it takes whole: a plug-in's state (ours are under 10 kB), and
// an editor or MIDI script (hundreds of thousands of lines).
inline constexpr std::size_t kMaxStateBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// The whole file, of at most `limit` bytes (a device or a pipe is read that far, and no further);
// throws HostError(kExitFile) when it cannot be read or holds more.
std::vector<char> readWholeFile(const std::string& path, const std::string& what, std::size_t limit);

// A plug-in's saved state (--load-chunk), whole; throws HostError(kExitFile) when it cannot
// be read, is empty or holds more than kMaxStateBytes.
std::vector<char> readStateFile(const std::string& path);

// Throws HostError(kExitUsage) when `written` names the same file as `read` (the same
// path, another path, a hard or symbolic link): writing it would destroy what is read (or
// the other file written).
void refuseOverwrite(const std::string& written, const std::string& writtenWhat, const std::string& read,
                     const std::string& readWhat);

// An output file being made. Its bytes go to a temporary file in the same folder, which
// `commit` renames to the final name; until then an existing file of that name stays as
// it was, and a failure, an exception or a terminating signal removes the temporary file.
// A final name that is a device or a pipe (/dev/null) is written directly.
class PendingFile {
public:
    // Throws HostError(kExitFile) when the file cannot be made.
    PendingFile(const std::string& path, const std::string& what);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the descriptor (once: a writer that closes it itself calls `released`),
    // flushes the file to disk and renames it; throws HostError(kExitFile) on failure.
    void commit();
    void released() { fd_ = -1; }

private:
    std::string path_;
    std::string what_;
    std::string temporary_;  // empty: written directly
    int fd_ = -1;
    bool done_ = false;
};

// Writes `bytes` as the file `path` through a PendingFile.
void writeWholeFile(const std::string& path, const std::string& what, const std::vector<char>& bytes);

// Called once before a render: a file-size limit then fails a write (and the render)
// instead of killing the process, and SIGINT, SIGTERM and SIGHUP remove the temporary
// file of the output being made before the process ends.
void prepareForWriting();

}  // namespace qhost
