#include "Dovrena/DovrenaEtat.h"

namespace dovrena {

CDovrenaEtat::CDovrenaEtat(int numInstance) : zoneChunk(std::make_unique<ZoneChunk_1_0>()), numInstance(numInstance) {
    // The chunk starts zeroed (value-initialised); the options take their first values,
    // which the options file may then change.
    zoneChunk->popUpActive = 1.0f;
    zoneChunk->namePopUpActive = 1.0f;
    zoneChunk->guiFollowPreset = 1.0f;
    zoneChunk->outputFollowPreset = 1.0f;
    zoneChunk->popUpSwitchActive = 1.0f;
}

CDovrenaEtat::~CDovrenaEtat() = default;

ParamProgramme_1_0& CDovrenaEtat::ZoneActive() {
    return qpresets::ZoneSelectionnee(zoneChunk->zoneSelector, zoneChunk->zoneA, zoneChunk->zoneB);
}

}  // namespace dovrena
