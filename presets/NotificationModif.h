// The change notification between instances of one plug-in: the file "Modif" in the
// user folder. The instance that changed preset files writes
//   !NUM_INSTANCE_MOD#%.6d#
// and every instance that takes notice of that change appends
//   !NUM_INSTANCE#%.6d#
// The first instance that finds itself already listed clears the file: it writes the
// nine bytes "!removed#" (which only matter when the deletion fails) and deletes it.
//
// Every write (the announcement, a line "appended", the marker) goes to a temporary file
// renamed over "Modif", the file read before it with the new line after it for an
// append: the file is never written through, so a link put in its place is replaced and
// what it pointed to is untouched. It is read as FichierLu reads (never through a link,
// never waiting on a pipe); anything there that cannot be read so is cleared.
//
// Other processes may be writing the file while it is read: only entries whose number is
// complete (its '#' read, digits only) count, and a file without a complete change entry
// is left for a later check rather than answered or cleared.
#pragma once

namespace qpresets {

// The file's name in the user folder.
constexpr const char* kNomFichierModif = "Modif";

// Instance numbers: 0 to kNumeroInstanceMax, written with six digits.
constexpr int kNumeroInstanceMax = 262143;

// A new instance number, 0 to kNumeroInstanceMax: the low 16 bits of the millisecond
// tick count added to an 18-bit draw of the system's random source, kept to 18 bits.
// Instances in other processes (hosts that sandbox plug-ins) draw independently.
int TireNumeroInstance();

// Announces a change by instance: the file is created or emptied and holds the one
// change line. false when the folder is unknown or the file could not be written.
bool IndiqueModificationDisque(const char* repertoireUtilisateur, int instance);

// 1 when another instance announced a change that instance has not yet taken notice of
// (instance is then listed in the file), else 0. Clears the file when it is a removed
// marker or already lists instance.
int GetFichierModif(const char* repertoireUtilisateur, int instance);

// Clears a file left from an earlier run, if there is one.
void EffaceFichierModif(const char* repertoireUtilisateur);

}  // namespace qpresets
