#include "Tembrix/ui/TembrixEdit.h"

namespace tembrix {

void TembrixEdit::valueChanged(CControl* /*control*/) {}
void TembrixEdit::controlBeginEdit(CControl* /*control*/) { edition_ = 1; }
void TembrixEdit::controlEndEdit(CControl* /*control*/) { edition_ = 0; }
void TembrixEdit::FermetureDialogueOuverts() {}
int TembrixEdit::checkName(const char* /*text*/, int /*len*/) { return 0; }
int TembrixEdit::checkNumMIDI(const char* /*text*/, int /*len*/) { return 0; }
void TembrixEdit::CheckNomFichier(const char* /*path*/, char* name) { name[0] = '\0'; }
int TembrixEdit::OpenDialogBox(char* /*path*/, bool /*open*/) { return -1; }

}  // namespace tembrix
