/*
 * Runs the kit's file chooser over frame_ and copies the last chosen path into the caller's buffer
 * only when the whole path fits.
 */
#include "classesGraphiques36/elements/MBox.h"

#include <cstring>

#include "platform/gui/file_selector.h"

int MBox::FichierDialogue(char* path, bool open, char*, char*, char*, char*) {
    return FichierDialogue(path, kTailleChemin, open);
}

int MBox::FichierDialogue(char* path, std::size_t size, bool open) {
    int resultat = -1;
    CNewFileSelector* selector =
        CNewFileSelector::create(frame_, open ? CNewFileSelector::kSelectFile : CNewFileSelector::kSelectSaveFile);
    if (!selector) return resultat;
    selector->setTitle("Choose a Quarvin Bank File");
    if (selector->runModal() && selector->getNumSelectedFiles() >= 1) {
        const char* chosen = selector->getSelectedFile(selector->getNumSelectedFiles() - 1);
        const std::size_t length = chosen ? std::strlen(chosen) : 0;
        // length < size leaves room for the terminator, which memcpy copies with length + 1; an
        // empty path counts as no choice.
        if (path && chosen && length > 0 && length < size) {
            std::memcpy(path, chosen, length + 1);
            resultat = 1;
        } else if (length >= size) {
            resultat = kCheminTropLong;
        }
    }
    // Once created, the selector is released on every path out.
    selector->forget();
    return resultat;
}
