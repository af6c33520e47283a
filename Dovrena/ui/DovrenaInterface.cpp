/*
 * The adapter's construction and its two effect calls, each reaching the effect through
 * fonctions().
 */
#include "Dovrena/ui/DovrenaInterface.h"

namespace dovrena {

CDovrenaInterface::CDovrenaInterface(CDovrenaFonctions* effect) : CInterfaceEffetFichiers(effect) {}
CDovrenaInterface::~CDovrenaInterface() {}

void CDovrenaInterface::ChangeCommentaires(char* text) { fonctions()->ChangeCommentaires(text); }
// A negative answer means no linked other side; DovrenaEdit::beginEdit then begins no second edit.
int CDovrenaInterface::ParametreEntraine(int index) { return fonctions()->ParametreEntraine(index); }

}  // namespace dovrena
