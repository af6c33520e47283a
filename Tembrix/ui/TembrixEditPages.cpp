#include "Tembrix/ui/TembrixEdit.h"

namespace tembrix {

void TembrixEdit::OpenWithFull() {}
void TembrixEdit::ConstructionFilterGrid() {}
void TembrixEdit::ConstructionPanLevGrid() {}
void TembrixEdit::ConstructionAdvancedGrid() {}
void TembrixEdit::ConstructionOverviewGrid() {}
void TembrixEdit::InitChoixDestination(int /*x*/, int /*y*/, int /*tag*/, CViewContainer* /*container*/) {}

}  // namespace tembrix
