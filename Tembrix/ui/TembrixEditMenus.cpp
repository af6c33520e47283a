#include "Tembrix/ui/TembrixEdit.h"

namespace tembrix {

void TembrixEdit::MiseAjourMenuPreset() {}
void TembrixEdit::MiseAjourMenuPresetSequencer() {}
void TembrixEdit::MiseAjourMenuPresetMidi() {}
void TembrixEdit::MiseAJourInfoPresets() {}
void TembrixEdit::CheckMenuGroupe2() {}
void TembrixEdit::CheckMenuSequencer() {}
void TembrixEdit::CheckMenuMidi() {}
void TembrixEdit::CheckMenuOption() {}
void TembrixEdit::ConstructionMenuOption() {}
void TembrixEdit::ConstructionMenuGroupe1() {}
void TembrixEdit::ConstructionMenuGroupe2() {}
void TembrixEdit::ConstructionMenuPresets() {}
void TembrixEdit::ConstructionMenuPresetsSequencer() {}
void TembrixEdit::ConstructionMenuPresetsMidi() {}
void TembrixEdit::EffacementMenuPresets() {}
void TembrixEdit::EffacementMenuPresetsSequencer() {}
void TembrixEdit::EffacementMenuPresetsMidi() {}

}  // namespace tembrix
