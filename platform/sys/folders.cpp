#include "platform/sys/folders.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sys/text.h"

namespace qsys {

namespace {

// Where one of the folders comes from: our own variable, then the XDG one, then a
// place under $HOME.
struct FolderSource {
    const char* ownVariable;
    const char* xdgVariable;
    const char* homeSuffix;
};

constexpr FolderSource kPreferences{"QUARVIN_PREFERENCES_DIR", "XDG_CONFIG_HOME", "/.config"};
constexpr FolderSource kApplicationSupport{"QUARVIN_SUPPORT_DIR", "XDG_DATA_HOME", "/.local/share"};

// Relative and empty values are ignored, as the XDG rules ask: a relative path would
// depend on whatever folder the host happens to run in.
const char* absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return (value && value[0] == '/') ? value : nullptr;
}

// Length of path without its trailing slashes (a lone "/" is kept).
std::size_t trimmedLength(const char* path) {
    std::size_t length = std::strlen(path);
    while (length > 1 && path[length - 1] == '/') --length;
    return length;
}

bool resolveFolder(const FolderSource& source, char* dst, std::size_t size) {
    const char* base = absoluteVariable(source.ownVariable);
    if (!base && source.xdgVariable) base = absoluteVariable(source.xdgVariable);
    const char* suffix = "";
    if (!base) {
        base = absoluteVariable("HOME");
        suffix = source.homeSuffix;
    }
    bool fitted = false;
    if (base) {
        std::size_t length = trimmedLength(base);
        // "/" as HOME: do not start the suffix with a second slash.
        if (*suffix && length == 1) length = 0;
        fitted = length <= 0x7fffffff && formatText(dst, size, "%.*s%s", static_cast<int>(length), base, suffix);
    }
    if (!fitted && dst && size > 0) dst[0] = '\0';
    return fitted;
}

}  // namespace

bool preferencesFolder(char* dst, std::size_t size) { return resolveFolder(kPreferences, dst, size); }

bool applicationSupportFolder(char* dst, std::size_t size) { return resolveFolder(kApplicationSupport, dst, size); }

bool supportFolderNamed() { return absoluteVariable(kApplicationSupport.ownVariable) != nullptr; }

bool moduleFolder(char* dst, std::size_t size) {
    Dl_info module{};
    char path[PATH_MAX];
    // Any function of this library lies in the file that linked it.
    bool found = ::dladdr(reinterpret_cast<const void*>(&moduleFolder), &module) != 0 && module.dli_fname &&
                 ::realpath(module.dli_fname, path) != nullptr;
    if (found) {
        const char* slash = std::strrchr(path, '/');
        const std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
        found = slash && formatText(dst, size, "%.*s", static_cast<int>(length), path);
    }
    if (!found && dst && size > 0) dst[0] = '\0';
    return found;
}

bool createFolders(const char* path) {
    if (!path || !*path) return false;
    std::string partial(path);
    // Each prefix ending just before a slash (and the whole path) is one level.
    for (std::size_t i = 1; i <= partial.size(); ++i) {
        if (i < partial.size() && (partial[i] != '/' || partial[i - 1] == '/')) continue;
        const std::string level = partial.substr(0, i);
        if (::mkdir(level.c_str(), 0755) != 0 && errno != EEXIST && !folderExists(level.c_str())) {
            return false;
        }
    }
    return folderExists(path);
}

bool fileExists(const char* path) {
    struct stat info;
    return path && ::stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool folderExists(const char* path) {
    struct stat info;
    return path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// An older install's applications folder: no XDG counterpart.
bool applicationsFolder(char* dst, std::size_t size) {
    constexpr FolderSource kApplications{"QUARVIN_APPLICATIONS_DIR", nullptr, "/Applications"};
    return resolveFolder(kApplications, dst, size);
}

bool moveFolder(const char* from, const char* to) {
    return from && to && folderExists(from) && !fileExists(to) && !folderExists(to) && std::rename(from, to) == 0;
}

}  // namespace qsys
