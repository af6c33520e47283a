// A benchmark row run in a process of its own, forked from the benchmark: what a row
// loads (a bundle, its instances, the threads they start) is gone with the process, and
// each row starts from the same state.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/host/bench_folder.h"
#include "platform/vst2/vst2_abi.h"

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

// In a row's process: the process's CPU time so far (user + system), in seconds.
inline double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// In a row's process: loads the bundle as a host would, its data folder `support` and a
// preferences folder of the process's own; answers its VST entry, or null.
inline vst2::PluginMainProc loadBundle(const char* bundlePath, const char* support) {
    ::setenv("QUARVIN_SUPPORT_DIR", support, 1);
    const std::filesystem::path prefs = folder().path / ("prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(prefs);
    ::setenv("QUARVIN_PREFERENCES_DIR", prefs.c_str(), 1);
    void* bundle = ::dlopen(bundlePath, RTLD_NOW | RTLD_LOCAL);
    return bundle ? reinterpret_cast<vst2::PluginMainProc>(::dlsym(bundle, "VSTPluginMain")) : nullptr;
}

// The state a host saves with factory preset `preset`, made by the plug-in's factory-preset
// tool (`tool --state SUPPORT N FILE`) from the presets of the data folder `support`;
// empty when the tool failed.
inline std::vector<char> presetState(const char* tool, const char* support, int preset) {
    const std::filesystem::path file = folder().path / ("preset" + std::to_string(preset) + ".chunk");
    const std::string command = std::string("'") + tool + "' --state '" + support + "' " + std::to_string(preset) +
                                " '" + file.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace bench_folder
