// The checked restore of a state chunk, as both effects do it: a host hands back a block
// that the effect once gave it, or something else. The block is read with the version
// first, then straight or byte-reversed (written on a machine of the other byte order),
// and its known fields are copied one by one by a table of steps, each with a range
// check; every correction is counted, and the effect takes the block only when none was
// needed. Each effect gives its own record, its own table of steps and what it does with
// a refused block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qpresets {

// What CopieChunk answers for a block whose version the effect cannot read.
inline constexpr int kVersionInconnue = -10000;

// The record version a block's version float stands for: 1 for every finite value from
// 1.0 up to (not including) 2.0, 0 for anything else, NaN and infinities included. It is
// tested before any conversion to an integer.
int VersionDuBloc(float version);

// The four bytes reversed when swap is non-zero, else the value unchanged.
int EndianSwapInt(int value, int swap);
float EndianSwapFloat(float value, int swap);

// The checks of one value. A float below min becomes min, above max max, and a value
// that is no number min (it would reach the engine otherwise); each correction lowers
// *status when counted. An int below min becomes min, above a max greater than 0 max
// (counted likewise); a max of 0 or less bounds nothing, and a value above 100000 then
// becomes min without being counted.
float CopieVerifFloat(float value, int* status, float min, float max, int counted);
int CopieVerifInt(int value, int* status, int min, int max, int counted);
// A stored text of a field of size bytes: copied whole (the bytes after its terminator
// too, so that a restored state is the saved one to the byte) when it is terminated
// inside the field and made of the bytes every entry of a text lets through (the shared
// name rule, NomPreset.h); otherwise "error" goes into the field and *status becomes 0.
// No byte beyond the field is read.
void CopieVerifChaine(char* destination, const char* source, int* status, unsigned size);

// What one step of a copy reads from the block.
enum class ChampCopie : std::uint8_t {
    Entier,      // ints, `nombre` in a row
    Flottant,    // floats, `nombre` in a row
    Texte,       // a stored text of `nombre` bytes: checked
    Libre,       // a text of `nombre` bytes that is not checked, copied whole, cut when unterminated
    Recontrole,  // floats already copied by an earlier step, checked again as they now stand
};

struct EtapeCopie {
    ChampCopie champ;
    unsigned offset;  // byte offset in the part of the record the table walks
    int nombre;
    float min;
    float max;
    int compte;  // a correction lowers the status
};

// An int without an upper bound (the preset number).
inline constexpr float kSansBorne = 0.0f;

// Runs the steps in their order over the same part of the host's block (bloc) and of the
// effect's record (dest): the status arithmetic (a rejected text sets it to 0, later
// corrections go on counting from there) depends on the order.
void CopieEtapes(std::span<const EtapeCopie> etapes, const unsigned char* bloc, unsigned char* dest, int swap,
                 int* status);

// The bounds the steps hold word mot (the float at byte 4 x mot) to: true with the
// narrowest min and max of the float steps that cover it (a word checked twice ends
// within both ranges), false when none does.
bool BornesDuMot(std::span<const EtapeCopie> etapes, int mot, float* min, float* max);

// A block a restore can read: data, and at least the record's taille bytes (bytes past
// the record are ignored). A shorter block, restored as far as it goes, would leave a mix
// of the saved state and the current one: it is refused whole and nothing changes.
constexpr bool BlocComplet(const void* data, long byteSize, std::size_t taille) {
    return data && byteSize >= 0 && static_cast<std::size_t>(byteSize) >= taille;
}

// The restore of a whole record of taille bytes from a complete block: the version is
// read straight, then byte-reversed; copie(version, copy) runs the effect's CopieChunk
// over a copy of the record (copy, taille bytes), *swap telling how to read the block's
// numbers, and answers its status, which is returned (1 when every check passed). The
// record takes the copy only then, so that a refused block leaves no trace in the fields
// a fall-back does not reset, and the record stays apart from the block when a host hands
// back the pointer it was given. *swap is left as the copy that decided read the block.
template <typename Copie>
int RestaurationBloc(void* record, unsigned char* copy, std::size_t taille, const void* data, int* swap,
                     Copie&& copie) {
    std::memcpy(copy, record, taille);
    float version;
    std::memcpy(&version, data, sizeof version);
    *swap = 0;
    int status = copie(VersionDuBloc(version), copy);
    if (status == kVersionInconnue) {
        // Perhaps written on a machine of the other byte order.
        *swap = 1;
        status = copie(VersionDuBloc(EndianSwapFloat(version, 1)), copy);
    }
    if (status >= 1) std::memcpy(record, copy, taille);
    return status;
}

}  // namespace qpresets
