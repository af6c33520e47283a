// Bank files: the export of a subgroup or of one preset, and the import of a bank file
// as new user presets. Least forms for now: nothing is written or read.
#include "Tembrix/Tembrix.h"

void CTembrix::ImportBanque(char*) {}
void CTembrix::ExportBanque(char*, char*) {}
void CTembrix::ExportPreset(char*, char*) {}
