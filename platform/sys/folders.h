// Where the plug-ins keep their files on this system.
//
// The effects ask for two places:
//  - the user's preferences folder (user presets, options, default settings, controller
//    assignments, the change-notification file): $QUARVIN_PREFERENCES_DIR when set, else
//    $XDG_CONFIG_HOME, else $HOME/.config;
//  - the system's application-support folder (factory presets): $QUARVIN_SUPPORT_DIR when
//    set, else $XDG_DATA_HOME, else $HOME/.local/share.
// Tests set both variables so that nothing ever touches a real home folder.
//
// Paths are returned without a trailing slash, cut to nothing (and false returned) when
// they do not fit the caller's buffer.
#pragma once

#include <cstddef>

namespace qsys {

bool preferencesFolder(char* dst, std::size_t size);
bool applicationSupportFolder(char* dst, std::size_t size);

// True when $QUARVIN_SUPPORT_DIR names the support folder: a place chosen outright (the
// tests, the render command), taken as it stands.
bool supportFolderNamed();

// The folder of the file this code was loaded from: a plug-in's bundle folder when the
// code is in a plug-in (each bundle links its own copy of this library), the program's
// folder otherwise. Absolute, with links resolved; false (and dst empty) when the
// loader does not tell or the path does not fit.
bool moduleFolder(char* dst, std::size_t size);

// Creates the folder at path and each missing parent, level by level; folders that exist
// are left alone. Returns true when the folder exists afterwards.
bool createFolders(const char* path);

bool fileExists(const char* path);
bool folderExists(const char* path);

// The applications folder where older installs kept their user folders:
// $QUARVIN_APPLICATIONS_DIR when set, else $HOME/Applications.
bool applicationsFolder(char* dst, std::size_t size);

// Moves the folder at from to the path to (same file system), only when nothing is at to
// yet; true when moved.
bool moveFolder(const char* from, const char* to);

}  // namespace qsys
