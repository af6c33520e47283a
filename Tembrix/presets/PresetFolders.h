// Where a plug-in keeps its presets, and which presets are there: the parts of the
// preset manager that do not depend on the plug-in. Every path lives in a fixed buffer
// of kTailleChemin bytes; a path that does not fit is left empty rather than cut, so
// that no file is ever looked for at a wrong place.
#pragma once

#include <cstddef>

namespace qpresets {

constexpr std::size_t kTailleChemin = 200;

// The first user preset number; factory presets are numbered below it.
constexpr int kPremierPresetUtilisateur = 1000;

// Folder paths, each ending with '/', or empty when unknown or too long.
struct RepertoiresPresets {
    char utilisateur[kTailleChemin];       // <preferences>/<maker>/<product>/User/
    char utilisateurSequencer[kTailleChemin];  // ... User/Sequencer/
    char utilisateurMidi[kTailleChemin];       // ... User/Vosk/
    char usine[kTailleChemin];                 // <support>/<maker>/<product>/
    char usineSequencer[kTailleChemin];        // ... Sequencer/
    char usineMidi[kTailleChemin];             // ... Vosk/
};

// Builds every path from the user's preferences folder and the system's support
// folder. Returns false, with every path empty, when the preferences folder cannot be
// found. A path that does not fit its buffer stays empty (and so do its subfolders).
bool ConstruitRepertoires(const char* fabricant, const char* produit, RepertoiresPresets* repertoires);

// Creates the user folder and its two subfolders where missing. Empty paths are
// skipped. Returns true when all three exist afterwards.
bool CreeRepertoiresUtilisateur(const RepertoiresPresets& repertoires);

// "<folder>preset%.4d.<extension>" into dst; false (and dst empty) when folder is empty
// or the name does not fit.
bool NomFichierPreset(char* dst, std::size_t taille, const char* repertoire, int numero, const char* extension);

// The folder of a preset number: the factory folder below kPremierPresetUtilisateur,
// the user folder from it on.
const char* RepertoireDuPreset(const RepertoiresPresets& repertoires, int numero);

// A preset is present when its information file exists.
bool PresetPresent(const char* repertoire, int numero);

// Scans numbers upward from premier, below limite, calling trouve(numero, user) for
// each present preset, and stops after three missing numbers in a row. An empty folder
// path finds nothing. Returns the number of presets found.
using PresetTrouve = void (*)(int numero, void* user);
int ScanPresets(const char* repertoire, int premier, int limite, PresetTrouve trouve, void* user);

}  // namespace qpresets
