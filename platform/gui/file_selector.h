#pragma once
// The kit's file selector: a modal chooser of one file to open or save, or of a folder.
//
// runModal asks, in this order:
// - the test hook fileSelectorAnswer of the parent frame's editor, when its host set one
//   up (test_hooks.h): its text is the choice (empty: cancelled), without asking anyone
//   (tests and the command-line host); never read from the environment;
// - the desktop's chooser, zenity or else kdialog, found on PATH and run without a shell
//   with fixed arguments (the title and the starting folder are arguments of their own,
//   never parsed by anything);
// - else a chooser of our own, an X11 window of the kit.
// The call blocks the user-interface thread until the chooser is closed.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/gui/base_object.h"

class CFrame;

class CNewFileSelector : public CBaseObject {
public:
    enum Style { kSelectFile, kSelectSaveFile, kSelectDirectory };

    // A selector over `parent` (may be null); never null.
    static CNewFileSelector* create(CFrame* parent = nullptr, Style style = kSelectFile);

    void setTitle(const char* title) { title_ = title ? title : ""; }
    void setInitialDirectory(const char* path) { initialDirectory_ = path ? path : ""; }
    void setDefaultSaveName(const char* name) { defaultSaveName_ = name ? name : ""; }
    // The X11 window the chooser of our own stays above (0: none).
    void setParentWindow(unsigned long window) { parentWindow_ = window; }

    // True when something was chosen.
    bool runModal();
    int getNumSelectedFiles() const { return static_cast<int>(selected_.size()); }
    // The chosen path at `index`, null out of range.
    const char* getSelectedFile(int index) const;
    Style getStyle() const { return style_; }

private:
    CNewFileSelector(CFrame* parent, Style style) : parent_(parent), style_(style) {}

    CFrame* parent_;
    Style style_;
    std::string title_;
    std::string initialDirectory_;
    std::string defaultSaveName_;
    unsigned long parentWindow_ = 0;
    std::vector<std::string> selected_;
};

namespace qgui {

// The most bytes a chooser's answer may have. A path longer than the system takes comes
// back whole within it, for the caller to refuse: a path cut to the system's longest
// would name another file.
constexpr std::size_t kLongestAnswer = (1 << 16) - 1;

enum class ChooserKind { openFile, saveFile, folder };

// What a chooser is asked: what to choose, its title, the folder it starts in (empty: the
// user's home folder) and, for a save, the name it proposes.
struct ChooserRequest {
    ChooserKind kind = ChooserKind::openFile;
    std::string title;
    std::string folder;
    std::string saveName;
    unsigned long parentWindow = 0;
};

// The absolute path of an executable named `program` in a folder of PATH, empty when none.
std::string findOnPath(const char* program);

// The arguments a desktop chooser (zenity or kdialog, by the executable's name) is run
// with, the program first.
std::vector<std::string> desktopChooserArguments(const std::string& program, const ChooserRequest& request);

// Runs a desktop chooser and reads its choice; false when it was cancelled or could not run.
bool runDesktopChooser(const std::string& program, const ChooserRequest& request, std::string& chosen);

// Runs the chooser of our own (an X11 window); false when it was cancelled or no window
// could be opened.
bool runOwnChooser(const ChooserRequest& request, std::string& chosen);

}  // namespace qgui
