// The symbols a module defines and exports (nm -D --defined-only), less those the toolchain
// adds to any shared object; `ok` false when nm could not read it.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> exportedSymbols(const std::string& module, bool& ok) {
    const std::string command = "nm -D --defined-only '" + module + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ok = pipe != nullptr;
    std::vector<std::string> exported;
    if (!pipe) return exported;
    const std::set<std::string> toolchain = {"_init", "_fini", "__bss_start", "_edata", "_end"};
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const auto space = text.find_last_of(' ');
        const std::string name = space == std::string::npos ? text : text.substr(space + 1);
        if (!name.empty() && !toolchain.count(name)) exported.push_back(name);
    }
    ok = pclose(pipe) == 0;
    return exported;
}

}  // namespace testsupport
