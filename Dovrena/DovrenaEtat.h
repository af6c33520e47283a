// Dovrena's state as the effect owns it: the state chunk that the host saves and
// restores, the default table, and the operations on them: the checked restore with its
// fall-back to the defaults, the built-in default of every word, the resets of a channel,
// a zone or the whole chunk, and the reading and setting of defaults. The effect class
// derives from it and gives what needs the rest of the effect: the default-settings file
// and the reading of preset 0 after a refused block.
#pragma once

#include <memory>

#include "Dovrena/Chunk.h"

namespace dovrena {

class CDovrenaEtat : public qpresets::CopieChunkVerifiee<ZoneChunk_1_0, TablesChunk> {
public:
    static constexpr const char* kNomEffet = "Dovrena";

    // The chunk zeroed with the options at their first values; numInstance (0..262143)
    // names the default programs.
    explicit CDovrenaEtat(int numInstance);
    virtual ~CDovrenaEtat();
    CDovrenaEtat(const CDovrenaEtat&) = delete;
    CDovrenaEtat& operator=(const CDovrenaEtat&) = delete;

    ZoneChunk_1_0* Chunk() { return zoneChunk.get(); }
    // The zone that the selector designates, determined afresh on each call.
    ParamProgramme_1_0& ZoneActive();
    int NumeroInstance() const { return numInstance; }

    // -----------------------------------------------------------------------------
    // Defaults.

    // The built-in defaults of channel 0 (left) or 1 (right) into the table.
    void InitValeurDefautChannel(int channel);
    // The whole table: zeroed, then both channels and the global words.
    void InitValeurDefaut();
    // The table's word of a parameter index; 0 for an index without one.
    float GetValeurDefaut(int index);
    // Stores the default of an index (a locator's into mask 0 of both channels), held to
    // the range a restore accepts for its word, then writes the default-settings file,
    // whatever the index.
    void SetValeurDefaut(int index, float value);
    // The active zone's settings become the defaults; write non-zero then writes the
    // default-settings file.
    void MiseAJourTableValeurDefaut(int write);
    // Channel side (0 left, 1 right) of the table into channel: every setting and the
    // four masks, not the freeze or the reserved words.
    void PresetDefaultChannel(Channel_1_0* channel, int side);
    // Resets a zone from the table.
    void PresetDefaultZone(ParamProgramme_1_0* zone);
    // Names the active zone's program after the instance and resets it.
    void PresetDefault();
    // The version, the sort positions, the table and both zones at the defaults; zone A
    // selected.
    void InitTotalePresetDefault(int);
    // The metadata of zone 0 (A) or 1 (B) reset.
    void InitDefautInfo(int zone);

    // -----------------------------------------------------------------------------
    // The checked restore.

    // Restores the chunk from a host's block of byteSize bytes: 1 when the block is
    // refused (no data, or shorter than the chunk: nothing changes), else 0, with the
    // chunk the block's when every check passed and the defaults with preset 0 in both
    // zones (zone B active) otherwise. *status, when given, gets the copy's status.
    int RestaurationChunk(const void* data, long byteSize, int* status = nullptr);
    // The checked copy (CopieChunk, Copie1_1, CopieMem1_1, MotDansBornes) is the base
    // CopieChunkVerifiee's, over the tables of DovrenaChunk.cpp.

protected:
    // The default table to the default-settings file "InitSettings".
    virtual void EcritureFichierDefaut() {}
    // After a refused block: preset 0 into the active zone (the browser at its first
    // preset). Run for zone A, then zone B.
    virtual void LecturePresetZero() {}

    std::unique_ptr<ZoneChunk_1_0> zoneChunk;
    ParamProgramme_1_0 defaultZone = {};
    int numInstance = 0;
};

}  // namespace dovrena
