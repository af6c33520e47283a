#include "Tembrix/ui/TembrixEdit.h"

namespace tembrix {

void TembrixEdit::ConstructionSaisieInformation() {}
void TembrixEdit::ConstructionHelp() {}
void TembrixEdit::ConstructionAbout() {}
void TembrixEdit::ConstructionChoixInitNouveauPreset() {}
void TembrixEdit::ConstructionEditNom() {}
void TembrixEdit::ConstructionEditRename() {}
void TembrixEdit::ConstructionConfirmationDeletePreset() {}
void TembrixEdit::ConstructionConfirmationDeleteBank() {}
void TembrixEdit::ConstructionMIDI2() {}

}  // namespace tembrix
