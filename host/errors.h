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

// Text shown to the user with every control byte (a zero byte, a line end) as '?': a
// message that quotes a file's bytes is shown whole, on its own line.
inline std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

class HostError : public std::runtime_error {
public:
    HostError(int code, const std::string& message) : std::runtime_error(printable(message)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace qhost
