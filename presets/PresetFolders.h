// Where a plug-in keeps its presets, and which presets are there: the parts of the
// preset manager that do not depend on the plug-in. Every path lives in a fixed buffer
// of kTailleChemin bytes; a path that does not fit is left empty rather than cut, so
// that no file is ever looked for at a wrong place.
#pragma once

#include <climits>
#include <cstddef>
#include <map>

#include "presets/InfoPreset.h"

namespace qpresets {

// The system's longest path and its terminator.
constexpr std::size_t kTailleChemin = PATH_MAX;

// The first user preset number; factory presets are numbered below it.
constexpr int kPremierPresetUtilisateur = 1000;

// The most kinds of partial presets an effect may have, each in a subfolder of its own.
constexpr int kGenresPartielsMax = 2;

// The folder of factory presets that a plug-in's bundle carries, beside its module.
constexpr const char* kDossierPresetsBundle = QUARVIN_BUNDLE_PRESETS;

// Folder paths, each ending with '/', or empty when unknown or too long.
struct RepertoiresPresets {
    char utilisateur[kTailleChemin];  // <preferences>/<maker>/<product>/User/
    char usine[kTailleChemin];        // <support>/<maker>/<product>/, else <bundle>/Presets/
    // The subfolders of the effect's kinds of partial presets, kind k's below each folder:
    // ... User/<subfolder k>/ and ... <product>/<subfolder k>/.
    int nombreGenres;
    char utilisateurGenre[kGenresPartielsMax][kTailleChemin];
    char usineGenre[kGenresPartielsMax][kTailleChemin];
};

// Builds every path from the user's preferences folder and the system's support
// folder, with a subfolder of each for each name of sousRepertoires (nombreGenres of
// them, the effect's kinds of partial presets). The factory folder is the support
// folder's copy when it exists (or when $QUARVIN_SUPPORT_DIR names the support folder),
// else the bundle's own (kDossierPresetsBundle beside the module this code is in). Returns false, with every path
// empty, when the preferences folder cannot be found or there are more than kGenresPartielsMax kinds. A path that does
// not fit its buffer stays empty (and so do its subfolders).
bool ConstruitRepertoires(const char* fabricant, const char* produit, RepertoiresPresets* repertoires,
                          const char* const* sousRepertoires = nullptr, int nombreGenres = 0);

// The program name an instance that found no preset at all shows the host (within the
// 23 characters hosts show of a program name).
constexpr const char* kNomSansPreset = "No presets found";

// Tells the user, in one line on stderr (the host's log), that produit found no preset in
// the folders it looked in, and that the instance passes its input through unchanged.
// For the UI thread: the instance's construction.
void SignaleAucunPreset(const char* produit, const RepertoiresPresets& repertoires);

// Creates the user folder and its kinds' subfolders where missing. Empty paths are
// skipped. Returns true when all of them exist afterwards.
bool CreeRepertoiresUtilisateur(const RepertoiresPresets& repertoires);

// Buffers of full file paths: a folder path and a file name, within the system's longest
// path.
constexpr std::size_t kTailleCheminFichier = PATH_MAX;

// "<folder>preset%.4d.<extension>" into dst; false (and dst empty) when folder is empty,
// numero is negative or the name does not fit.
bool NomFichierPreset(char* dst, std::size_t taille, const char* repertoire, int numero, const char* extension);

// The folder of a preset number: the factory folder below kPremierPresetUtilisateur,
// the user folder from it on.
const char* RepertoireDuPreset(const RepertoiresPresets& repertoires, int numero);

// Renames the ".init" file of numero in folder to its ".inf" name. The result of the
// rename: 0 done, -1 not done (also when a path does not fit).
int RenameInformationPreset(int numero, const char* repertoire);

// True when a new preset may take numero in folder: nothing is at its information file's
// path, or a file there holds exactly "!removed#". Any other information file, valid or
// not, and anything else at that path (a folder, a link, a pipe) is never overwritten. An
// empty folder has no free number.
bool NumeroLibreSurDisque(const char* repertoire, int numero);

// Renames both files of preset de in folder to the names of preset vers (information
// file first). Refuses (-1) when vers is not free on disk; a parameter file that cannot
// follow takes its information file back. The result of the last rename: 0 done.
int ChangeNumFichierPreset(int de, int vers, const char* repertoire);

// Deletes preset numero from folder: its information file is replaced by one holding
// "!removed#" (written safely, never through a link), so that other instances and later
// scans see the number as deleted and free, and its parameter file is removed. False
// when a path does not fit or the tombstone could not be written.
bool EffaceFichiersPreset(const char* repertoire, int numero);

// True when preset numero's files in folder, and the temporary files a save writes beside
// them (FichierSur.h, TemporaireTropLong), have names the system takes: the whole path and
// its last part. False for an empty folder or a negative number. A longer number never has
// a shorter name.
bool NomsFichiersPresetPossibles(const char* repertoire, int numero);

// What a free-number search answers when the number it would give has file names the
// system does not take (NomsFichiersPresetPossibles): the folder's path leaves its preset
// files no room.
constexpr int kNumeroCheminTropLong = -2;

// A number for a new user preset. From the numbers in image (the presets found on disk
// and those added since): 1000 when there is none; else, walking the numbers above 1000
// upward, the number just below the first one that does not directly follow the
// previous one (the first counts as following nothing) when that number is above 1000;
// else one above the highest number, at least 1001. A number whose information file in
// the user folder is not free (NumeroLibreSurDisque) is taken as well, and the rule is
// applied again. An empty folder is not looked at. kNumeroCheminTropLong when the number
// the rule gives has file names the system does not take; -1 when no number is left.
int RechercheNumeroLibre(const std::map<int, InfoPreset>& image, const char* repertoireUtilisateur);

// A number for a new factory preset: one above the highest factory number in image (0
// when there is none), moved up past numbers not free in the factory folder, nor in the
// user folder when one is given (a preset turned into a factory preset waits there
// under its factory number); -1 when that leaves no number below
// kPremierPresetUtilisateur.
int RechercheNumeroFactoryLibre(const std::map<int, InfoPreset>& image, const char* repertoireUsine,
                                const char* repertoireUtilisateur = nullptr);

// The existence test a scan uses: kind 1 ".inf", kind 0 ".init"; kPresetPresent,
// kPresetManquant or kPresetSupprime.
using TestExistence = int (*)(int kind, int numero, const char* repertoire);

// Builds the disk image: numbers upward from 0 in the factory folder, then from
// kPremierPresetUtilisateur in the user folder; a missing ".inf" with a present ".init"
// has it renamed (or, when the rename fails, read in place); a present preset whose
// record reads is inserted; three missing numbers in a row end a folder (tombstones and
// invalid files count as taken, not missing, a tombstone also without its parameter
// file). Returns the number of presets found.
int ScanPresets(const RepertoiresPresets& repertoires, std::map<int, InfoPreset>* image, TestExistence test = nullptr);

// Where an older install kept a plug-in's user presets, <applications>/<maker>/<product>
// (qsys::applicationsFolder); false, and dst empty, when that path is unknown or does
// not fit.
bool AncienRepertoireUtilisateur(char (&dst)[kTailleChemin], const char* fabricant, const char* produit);

// The user folder put in place: when it does not exist yet and ancien (may be null) is
// an existing folder, that folder is moved to be the user folder, its parents made
// first; a move that fails (another file system, say) leaves it where it was, and the
// user folder is then made empty. A user folder that exists already is kept as it is,
// and so is an old folder beside it. Then as CreeRepertoiresUtilisateur.
bool InstalleRepertoireUtilisateur(const RepertoiresPresets& repertoires, const char* ancien);

}  // namespace qpresets
