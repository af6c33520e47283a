// Dovrena's editor-to-effect adapter: the widgets' facade on the effect, with the options
// and default-settings files and a parameter as text (CInterfaceEffetFichiers), then the
// preset's comments and the linked settings. Each forwards its arguments to the effect's
// operation of the same name and hands its answer back unchanged; the adapter keeps no
// state of its own. It knows the effect only as CDovrenaFonctions. Called on the UI thread
// only.
#pragma once

#include "classesGraphiques36/general/InterfaceEffetFichiers.h"
#include "interface/FonctionsVST.h"

namespace dovrena {

class CDovrenaInterface : public CInterfaceEffetFichiers<CDovrenaFonctions> {
public:
    // `effect` is not owned (null gives null interface pointers; no editor builds one so).
    explicit CDovrenaInterface(CDovrenaFonctions* effect);
    ~CDovrenaInterface() override;

    virtual void ChangeCommentaires(char* text);
    virtual int ParametreEntraine(int index);
};

}  // namespace dovrena
