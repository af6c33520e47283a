// The state a host saves with one of Dovrena's factory presets loaded in both zones,
// made by the preset manager from the factory folder of the environment
// (QUARVIN_SUPPORT_DIR): what a test hands a bundle's setChunk to load that preset as a
// host's project would.
#pragma once

#include <vector>

#include "Dovrena/DovrenaPresets.h"

namespace dovrena_test {

// Empty when there is no preset of that number.
inline std::vector<unsigned char> EtatDuPreset(int numero) {
    class Etat : public dovrena::CDovrenaPresets {
    public:
        Etat() : CDovrenaPresets(5) { InitTotalePresetDefault(1); }
    } etat;
    etat.LectureRepertoireInstall();
    dovrena::ZoneChunk_1_0* chunk = etat.Chunk();
    for (const float zone : {1.0f, 0.0f}) {
        chunk->zoneSelector = zone;
        if (etat.Presets().LecturePreset(numero) != 0) return {};
    }
    const auto* octets = reinterpret_cast<const unsigned char*>(chunk);
    return std::vector<unsigned char>(octets, octets + sizeof *chunk);
}

}  // namespace dovrena_test
