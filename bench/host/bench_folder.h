// A folder of the benchmark's own under /tmp, made at its first use and removed with its
// content when the program ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace bench_folder {

struct Folder {
    std::filesystem::path path;
    Folder() {
        char pattern[] = "/tmp/quarvin-bench-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~Folder() {
        std::error_code ignore;
        std::filesystem::remove_all(path, ignore);
    }
};

inline Folder& folder() {
    static Folder f;
    return f;
}

}  // namespace bench_folder
