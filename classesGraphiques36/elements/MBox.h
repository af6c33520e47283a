// MBox: the bank file dialog. It runs the kit's file chooser over the editor's frame, an
// open chooser to import a bank or a save chooser to export one, and hands the chosen path
// back to the editor. For each choice the editor makes one, gives it its frame, calls
// FichierDialogue and lets it go. UI thread only; the call blocks until the chooser closes.
#pragma once

#include <cstddef>

#include "platform/gui/base_object.h"

class CFrame;
class CNewFileSelector;

class MBox : public CBaseObject {
public:
    // The editor's path buffer.
    static constexpr std::size_t kTailleChemin = 256;

    MBox() = default;
    void setFrame(CFrame* frame) { frame_ = frame; }

    // Runs the chooser titled "Choose a Quarvin Bank File" (open: a file to open, else a
    // file to save; every file can be chosen) and answers 1 with the path of the last file
    // chosen copied whole into `path`, a buffer of kTailleChemin bytes; -1 when nothing was
    // chosen, the chooser could not run or the path (with its terminator) does not fit the
    // buffer: the buffer is then left untouched, since a cut path would name another file.
    // The four texts at the end are not used.
    int FichierDialogue(char* path, bool open, char* = nullptr, char* = nullptr, char* = nullptr, char* = nullptr);
    // The same with the buffer's size given.
    int FichierDialogue(char* path, std::size_t size, bool open);

private:
    CFrame* frame_ = nullptr;
};
