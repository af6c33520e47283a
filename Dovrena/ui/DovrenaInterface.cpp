#include "Dovrena/ui/DovrenaInterface.h"

namespace dovrena {

CDovrenaInterface::CDovrenaInterface(CDovrenaFonctions* effect) : CInterfaceEffetFichiers(effect) {}
CDovrenaInterface::~CDovrenaInterface() {}

void CDovrenaInterface::ChangeCommentaires(char* text) { fonctions()->ChangeCommentaires(text); }

}  // namespace dovrena
