// Bank files: several presets, information and parameters, in one text file that carries
// them from one installation to another. Shared by both plug-ins; each passes its
// product name, which the header carries and the import requires.
//
//   !TYPE_EXPORT#<product>#
//   !VERSION#1.00#
//   then per preset:
//   !DEBUT_INFORMATION_PRESET#
//   <the twelve lines of its information file, with the bank of the export>
//   !FIN_INFORMATION_PRESET#
//   !DEBUT_PRESET#
//   <its parameter file's key and value pairs as a load reads them, "!key#value#" each,
//    but for keys among the four words above, which a load passes over>
//   !FIN_PRESET#
//
// A preset whose files cannot be opened leaves a lone start line, which the import reads
// past. The import turns every complete block into a new user preset with a free number,
// all under one bank name that it makes unique. It reads a line keyed by one of the four
// words whole, value and all; among a block's parameters such a line with a value (as
// earlier exports copied a parameter file's lines) is one of the preset's own.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "presets/FichierSur.h"
#include "presets/InfoPreset.h"
#include "presets/PresetFolders.h"

namespace qpresets {

// Room for the path of a bank file, as the bank-file dialog hands it over; a longer
// path is refused (nothing is read or written).
constexpr std::size_t kTailleCheminBanque = kTailleCheminLong;

// The scratch file of an export, in the user folder.
constexpr const char* kFichierDummy = "presetDummy.inf";

// The record an export reads each information file into: the reader's defaults
// (InformationParDefaut) with the comment "Enjoy".
void InformationExportParDefaut(InfoPreset* record, int numero);

// Writes record as "presetDummy.inf" in the user folder, with today's modification date
// (stored into record too). 0 written, 1 not.
int EcritureInformationDummy(InfoPreset* record, const char* repertoireUtilisateur);

// Writes a bank file at chemin holding the presets numeros (each read from the folder of
// its number), each with its bank set to banque (bounded to its field by
// CopieTexteChamp). The file is written beside chemin, in the folder the user picked,
// and renamed over it: a link at chemin is replaced, never written through. true when
// the whole file was written; false when chemin does not fit, a folder, a pipe or a
// device stands there (never written over), the file cannot be created or a write
// fails, and then whatever was at chemin is as it was.
bool ExportBanqueFichier(const char* chemin, const char* produit, const char* banque, const std::vector<int>& numeros,
                         const RepertoiresPresets& repertoires);

// The bank name of an import, from the bank of its first block: that bank cut before its
// first ".brnd", then the first of the name itself, the name followed by 1, 2, 3 ...
// that no preset of image carries; the name is cut as much as its number needs to fit
// 63 bytes, never inside a UTF-8 character. false when no name is free (not with a
// finite image).
bool NomBanqueImport(char (&nom)[64], const char* banque, const std::map<int, InfoPreset>& image);

// What an export of a bank file did, as the effect answers the editor: written; not
// written; not written because a temporary file beside the path cannot have a name the
// system takes (the path, or its file name, leaves it no room).
enum ResultatExportBanque : int {
    kExportFait = 0,
    kExportNonEcrit = 1,
    kExportTemporaireTropLong = 2,
};

// Why an export at chemin wrote nothing: kExportTemporaireTropLong for a path that fits
// kTailleCheminBanque but leaves its temporary file no name the system takes, else
// kExportNonEcrit.
ResultatExportBanque PourquoiPasExporte(const char* chemin);

enum class ResultatImport {
    Refuse,     // the file did not open or its header is not the product's: nothing changed
    Importe,    // the complete blocks before the end of the file (maybe none) were imported
    Integrite,  // a block's integrity code failed: every preset of this file was taken back
};

// What an import of a bank file did, as the effect answers the editor: presets came in,
// or why none did (nothing changed then).
enum ResultatImportBanque : int {
    kImportFait = 0,
    kImportAbsent = 1,          // nothing at the path (nor a folder on the way)
    kImportPasUnFichier = 2,    // a folder, a pipe or a device
    kImportTropGrand = 3,       // larger than a bank file can be (kLectureBanque)
    kImportIllisible = 4,       // not allowed to be read, or a read failed
    kImportPasUneBanque = 5,    // its header is not a bank file of the product
    kImportSansPreset = 6,      // no whole preset in it
    kImportIntegrite = 7,       // a block's integrity code failed
    kImportCheminTropLong = 8,  // the path does not fit kTailleCheminBanque
    kImportSansDossier = 9,     // no user folder to write the presets into
    kImportIncomplet = 10,      // cut short: its whole presets came in, and only they
    kImportAbime = 11,          // damaged before its end: its whole presets came in, and only they
    // The user folder's path leaves preset files no room.
    kImportDossierTropLong = 12,
};

struct BilanImport {
    ResultatImport resultat = ResultatImport::Refuse;
    // Refuse: why (kImportAbsent to kImportPasUneBanque, kImportCheminTropLong or
    // kImportSansDossier).
    ResultatImportBanque refus = kImportAbsent;
    std::vector<int> numeros;  // the presets imported and kept, in file order
    // Importe: the blocks begun and left out, for the file is cut or damaged (a block cut
    // short by the end of the file or by a zero byte, a block's lines out of their order);
    // only its whole blocks came in. coupe: one of them is the block the end of the file
    // cut short.
    int laisses = 0;
    bool coupe = false;
    bool abime() const { return laisses > 0; }
};

// The answer to the editor of an import that ended with bilan.
ResultatImportBanque ResultatPourEditeur(const BilanImport& bilan);

// Reads the bank file at chemin (as FichierLu reads it under kLectureBanque: a link the
// user picked is followed, a pipe or a file over 64 MiB is refused) into new user
// presets in repertoireUtilisateur, each entered into image with its whole record (user
// preset, the unique bank name, today's modification date). Every number comes from
// RechercheNumeroLibre. A block whose files cannot be created is passed over; a damaged
// block (see BilanImport::laisses) is passed over up to the next block's start line; a
// block cut short by the end of the file, or whose parameter lines cannot be written,
// stops the import. Either way the block leaves no file behind (its number is a
// tombstone again).
// annonce is called after each information file written and after files were taken back.
BilanImport ImportBanqueFichier(const char* chemin, const char* produit, const char* repertoireUtilisateur,
                                std::map<int, InfoPreset>& image, const std::function<void()>& annonce);

}  // namespace qpresets
