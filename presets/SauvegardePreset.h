// Saving a preset's files so that a failure never costs the preset that was there: each
// file is written to a temporary file in the preset's folder and takes its preset name
// only when every file of the save was written completely.
#pragma once

#include <cstdio>

#include "presets/InfoPreset.h"

namespace qpresets {

// Writes the content of a parameter file; false when the stream refused a write.
using EcritureContenuParametres = bool (*)(std::FILE* file, void* contexte);

// Saves preset record->numero in folder: its information file from record, with the
// modification date set to today, and, when parametres is given, its parameter file as
// parametres writes it. Both files are complete before either replaces anything; the
// parameter file takes its name first, then the information file. 0 saved, with today's
// date stored in record; 1 not saved (a path that does not fit, a file that cannot be
// created or a write that fails): the preset's files are as they were, no temporary file
// stays and record is unchanged.
int EcriturePresetSure(InfoPreset* record, const char* repertoire, EcritureContenuParametres parametres,
                       void* contexte);

// The text field of record that a browser field code selects (0 bank, 1 author,
// 2 project, 4 feeling, 5 genre, 6 type); null for 3 (no grouping) and other codes.
char* ChampDuCode(InfoPreset* record, int code);

}  // namespace qpresets
