// Failures the host reports: a message for the user and the process exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace qhost {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 2,   // bad option or value
    kExitFile = 3,    // a file that cannot be read or written
    kExitPlugin = 4,  // a module that is not a usable VST2 plug-in
};

class HostError : public std::runtime_error {
public:
    HostError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace qhost
