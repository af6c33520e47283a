// MBox: the bank file dialog. It runs the kit's file chooser over the editor's frame, an
// open chooser to import a bank or a save chooser to export one, and hands the chosen path
// back to the editor. For each choice the editor makes one, gives it its frame, calls
// FichierDialogue and lets it go. UI thread only; the call blocks until the chooser closes.
#pragma once

#include <climits>
#include <cstddef>

#include "platform/gui/base_object.h"

class CFrame;
class CNewFileSelector;

class MBox : public CBaseObject {
public:
    // The editor's path buffer: the system's longest path and its terminator.
    static constexpr std::size_t kTailleChemin = PATH_MAX;
    // What FichierDialogue answers for a path chosen that does not fit the buffer.
    static constexpr int kCheminTropLong = -2;

    MBox() = default;
    void setFrame(CFrame* frame) { frame_ = frame; }

    // Runs the chooser titled "Choose a Quarvin Bank File" (open: a file to open, else a
    // file to save; every file can be chosen) and answers 1 with the path of the last file
    // chosen copied whole into `path`, a buffer of kTailleChemin bytes; -1 when nothing was
    // chosen or the chooser could not run; kCheminTropLong when the path (with its
    // terminator) does not fit the buffer. Unless it answers 1 the buffer is left
    // untouched, since a cut path would name another file. The four texts at the end are
    // not used.
    int FichierDialogue(char* path, bool open, char* = nullptr, char* = nullptr, char* = nullptr, char* = nullptr);
    // The same with the buffer's size given.
    int FichierDialogue(char* path, std::size_t size, bool open);

private:
    CFrame* frame_ = nullptr;
};
