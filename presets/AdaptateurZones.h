// The part of an effect's AdaptateurPresets that only works on its two-zone state: the
// active zone's and each zone's metadata, which zone is active, and the modified marks.
// Effet gives ZoneActive() (the active zone) and Chunk() (its ChunkDeuxZones, null while
// it has none); the effect's own adaptor derives from this and gives the rest.
#pragma once

#include "presets/GestionnairePresets.h"
#include "presets/MotsZone.h"

namespace qpresets {

template <typename Effet>
class AdaptateurZones : public AdaptateurPresets {
public:
    explicit AdaptateurZones(Effet& effet) : effet_(effet) {}

    InfoPreset& InfoActive() override { return effet_.ZoneActive().info; }

    const InfoPreset* InfoZone(int zone) override {
        const auto* chunk = effet_.Chunk();
        if (!chunk) return nullptr;
        return zone == 0 ? &chunk->zoneA.info : &chunk->zoneB.info;
    }

    int ZoneActive() const override { return NumeroZone(effet_.Chunk()->zoneSelector); }

    void MarqueModificationEffacee() override {
        auto& zone = effet_.ZoneActive();
        zone.modifiedMark = 0;
        zone.modifiedMarkShown = 0;
    }

protected:
    Effet& effet_;
};

}  // namespace qpresets
