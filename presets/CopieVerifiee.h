// The checked restore of a state chunk, as both effects do it: a host hands back a block
// that the effect once gave it, or something else. The block is read with the version
// first, then straight or byte-reversed (written on a machine of the other byte order),
// and its known fields are copied one by one by a table of steps, each with a range
// check; every correction is counted, and the effect takes the block only when none was
// needed. Each effect gives its own record, its own table of steps and what it does with
// a refused block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "presets/InfoPreset.h"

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

// The steps that open a zone's copy in both effects (their zones name these fields
// alike): the modified marks, then the stored texts (program name, dates, author, bank,
// preset name, project), then the genre, type, feeling and comments. Those four travel
// with the preset as the others do: kept from the state the instance held before, they
// would make the next save write a mix of two presets. They were never checked, so they
// never refuse a block; they are taken whole, cut when unterminated.
template <typename Zone>
constexpr std::array<EtapeCopie, 13> EtapesMarquesEtTextes() {
    constexpr auto texte = [](std::size_t offset, std::size_t taille) {
        return EtapeCopie{ChampCopie::Texte, static_cast<unsigned>(offset), static_cast<int>(taille), 0, 0, 0};
    };
    constexpr auto libre = [](std::size_t offset, std::size_t taille) {
        return EtapeCopie{ChampCopie::Libre, static_cast<unsigned>(offset), static_cast<int>(taille), 0, 0, 0};
    };
    return {{
        {ChampCopie::Entier, static_cast<unsigned>(offsetof(Zone, modifiedMarkShown)), 1, 0, 1, 1},
        {ChampCopie::Entier, static_cast<unsigned>(offsetof(Zone, modifiedMark)), 1, 0, 1, 1},
        texte(offsetof(Zone, programName), sizeof(Zone::programName)),
        texte(offsetof(Zone, info) + offsetof(InfoPreset, dateCreation), sizeof(InfoPreset::dateCreation)),
        texte(offsetof(Zone, info) + offsetof(InfoPreset, dateModification), sizeof(InfoPreset::dateModification)),
        texte(offsetof(Zone, info) + offsetof(InfoPreset, nomAuteur), sizeof(InfoPreset::nomAuteur)),
        texte(offsetof(Zone, info) + offsetof(InfoPreset, nomBanque), sizeof(InfoPreset::nomBanque)),
        texte(offsetof(Zone, info) + offsetof(InfoPreset, nomPreset), sizeof(InfoPreset::nomPreset)),
        texte(offsetof(Zone, info) + offsetof(InfoPreset, nomProjet), sizeof(InfoPreset::nomProjet)),
        libre(offsetof(Zone, info) + offsetof(InfoPreset, nomGenre), sizeof(InfoPreset::nomGenre)),
        libre(offsetof(Zone, info) + offsetof(InfoPreset, nomType), sizeof(InfoPreset::nomType)),
        libre(offsetof(Zone, info) + offsetof(InfoPreset, nomFeeling), sizeof(InfoPreset::nomFeeling)),
        libre(offsetof(Zone, info) + offsetof(InfoPreset, commentaires), sizeof(InfoPreset::commentaires)),
    }};
}

// Then the preset number (0 when negative or above 100000, never a failure) and the
// factory flag (0 or 1).
template <typename Zone>
constexpr std::array<EtapeCopie, 2> EtapesNumeroEtUsine() {
    return {{
        {ChampCopie::Entier, static_cast<unsigned>(offsetof(Zone, info) + offsetof(InfoPreset, numero)), 1, 0,
         kSansBorne, 0},
        {ChampCopie::Entier, static_cast<unsigned>(offsetof(Zone, info) + offsetof(InfoPreset, usine)), 1, 0, 1, 1},
    }};
}

// The record's own fields that a restore takes, before the zones, in both effects: the
// two sort positions and the selector. Nothing else outside the zones comes from the
// block (the options come from the options file).
template <typename Chunk>
inline constexpr EtapeCopie kEtapesRecord[] = {
    {ChampCopie::Flottant, static_cast<unsigned>(offsetof(Chunk, sortChoiceLevel1)), 1, 0, 30, 1},
    {ChampCopie::Flottant, static_cast<unsigned>(offsetof(Chunk, sortChoiceLevel2)), 1, 0, 30, 1},
    {ChampCopie::Flottant, static_cast<unsigned>(offsetof(Chunk, zoneSelector)), 1, 0, 1, 1},
};

// Runs the steps in their order over the same part of the host's block (bloc) and of the
// effect's record (dest): the status arithmetic (a rejected text sets it to 0, later
// corrections go on counting from there) depends on the order.
void CopieEtapes(std::span<const EtapeCopie> etapes, const unsigned char* bloc, unsigned char* dest, int swap,
                 int* status);

// The bounds the steps hold word mot (the float at byte 4 x mot) to: true with the
// narrowest min and max of the float steps that cover it (a word checked twice ends
// within both ranges), false when none does.
bool BornesDuMot(std::span<const EtapeCopie> etapes, int mot, float* min, float* max);

// A value for word mot held to the bounds the steps hold it to (a value that is no
// number to the lower bound); a word no step checks is returned as it is.
float MotDansBornes(std::span<const EtapeCopie> etapes, int mot, float value);

// CopieMem1_1 of a record of two zones: the steps of a zone over zone z (0 A, 1 B).
template <typename Chunk>
void CopieMemZone(Chunk* destination, const void* source, int zone, std::span<const EtapeCopie> etapes, int swap,
                  int* status) {
    const std::size_t debut = zone == 0 ? offsetof(Chunk, zoneA) : offsetof(Chunk, zoneB);
    CopieEtapes(etapes, static_cast<const unsigned char*>(source) + debut,
                reinterpret_cast<unsigned char*>(destination) + debut, swap, status);
}

// Copie1_1 of a record of two zones: the record's own steps, then copieMem(zone, status)
// for zone A and zone B; the status, 1 when every check passed.
template <typename Chunk, typename Mem>
int CopieDeuxZones(Chunk* destination, const void* source, std::span<const EtapeCopie> etapesChunk, int swap,
                   Mem&& copieMem) {
    int status = 1;
    CopieEtapes(etapesChunk, static_cast<const unsigned char*>(source), reinterpret_cast<unsigned char*>(destination),
                swap, &status);
    copieMem(0, &status);
    copieMem(1, &status);
    return status;
}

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

// The checked copy of an effect's record of two zones, as a base of the effect: its
// CopieChunk, Copie1_1 and CopieMem1_1 run the record's own steps (kEtapesRecord) and the
// table of one zone that Tables::EtapesZone() gives, reading the block's numbers as the
// byte-swap switch says.
template <typename Chunk, typename Tables>
class CopieChunkVerifiee {
public:
    // Copie1_1 when kind and version are both 1, else kVersionInconnue.
    int CopieChunk(int kind, int version, Chunk* destination, const void* source) {
        if (kind == 1 && version == 1) return Copie1_1(destination, source);
        return kVersionInconnue;
    }
    // The record's own fields, then zone A and zone B: 1 when every check passed.
    int Copie1_1(Chunk* destination, const void* source) {
        return CopieDeuxZones(destination, source, kEtapesRecord<Chunk>, swapBytes,
                              [&](int zone, int* status) { CopieMem1_1(destination, source, zone, status); });
    }
    // The checked words of zone 0 (A) or 1 (B).
    void CopieMem1_1(Chunk* destination, const void* source, int zone, int* status) {
        CopieMemZone(destination, source, zone, Tables::EtapesZone(), swapBytes, status);
    }
    int EndianSwapInt(int value) const { return qpresets::EndianSwapInt(value, swapBytes); }
    float EndianSwapFloat(float value) const { return qpresets::EndianSwapFloat(value, swapBytes); }
    // A value for zone word mot, held to the bounds the restore checks that word against
    // (unchanged for a word it does not check): what an effect stores from a file or an
    // edit, so that a state it saves always restores as saved.
    static float MotDansBornes(int mot, float value) {
        return qpresets::MotDansBornes(Tables::EtapesZone(), mot, value);
    }

protected:
    // The restore of the whole record from a complete block (BlocComplet), as
    // RestaurationBloc does it: the copy's status.
    int RestaurationRecord(Chunk* record, const void* data) {
        Chunk copie;
        return RestaurationBloc(record, reinterpret_cast<unsigned char*>(&copie), sizeof copie, data, &swapBytes,
                                [this, data](int version, unsigned char* r) {
                                    return CopieChunk(1, version, reinterpret_cast<Chunk*>(r), data);
                                });
    }

    int swapBytes = 0;  // the block's numbers are read byte-reversed
};

}  // namespace qpresets
