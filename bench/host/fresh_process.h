// A benchmark row run in a process of its own, forked from the benchmark: what a row
// loads (a bundle, its instances, the threads they start) is gone with the process, and
// each row starts from the same state.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace bench_folder {

// Runs row(fd) in a child process; row writes one T to fd and ends the process. Answers
// that T, or nothing when there is no pipe or the child wrote none.
template <class T, class Row>
std::optional<T> inFreshProcess(Row&& row) {
    int pipe[2];
    if (::pipe(pipe) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe[0]);
        row(pipe[1]);
        ::_exit(1);  // a row that returns wrote nothing to trust
    }
    ::close(pipe[1]);
    T value{};
    const bool read = pid > 0 && ::read(pipe[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    ::close(pipe[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (!read) return std::nullopt;
    return value;
}

}  // namespace bench_folder
