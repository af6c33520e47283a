// Small helpers of the preset manager's tests: whole files and preset file names.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace presets_test {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "preset%.4d.<ext>"
inline std::string PresetName(int n, const char* ext) {
    char name[32];
    std::snprintf(name, sizeof name, "preset%.4d.%s", n, ext);
    return name;
}

}  // namespace presets_test
