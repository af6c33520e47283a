// A child process that draws text with the kit (a host showing a plug-in's editor) run by a
// test under a sanitizer: fontconfig's one loss while it reads its configuration is left out
// of the leak check, and the races inside fontconfig and cairo, whose own locks the sanitizer
// does not see, as the kit's own tests leave them out (tests/platform/gui/sanitizer_fonts.cpp);
// any other fault still fails. Outside a sanitizer the settings change nothing.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quarvin_test {

// The environment settings to put before a shell command; the suppression files are
// written in `dir`.
inline std::string EnvironnementSanitizerHote(const std::filesystem::path& dir) {
    std::ofstream(dir / "lsan.supp") << "leak:FcInitLoadConfigAndFonts\n";
    std::ofstream(dir / "tsan.supp") << "race:libfontconfig.so.1\nrace:libcairo.so.2\n";
    const auto avec = [](const char* variable, const std::string& option) {
        const char* avant = std::getenv(variable);
        return std::string(variable) + "='" + (avant && *avant ? std::string(avant) + ":" : std::string()) + option +
               "' ";
    };
    // fontconfig is built without frame pointers: the full stacks let the suppression
    // recognise its place.
    return avec("ASAN_OPTIONS", "fast_unwind_on_malloc=0") +
           avec("LSAN_OPTIONS", "print_suppressions=0:suppressions=" + (dir / "lsan.supp").string()) +
           avec("TSAN_OPTIONS", "suppressions=" + (dir / "tsan.supp").string());
}

}  // namespace quarvin_test
