// The state chunk both effects hand their hosts: a version, two complete settings zones
// A and B (each effect's own record), the selector between them, the user's options, the
// preset browser's sort choices and reserved room. Hosts keep these bytes in their
// project files, so the layout is a file format, fixed to the byte; floats are 4 bytes in
// the writing machine's byte order. The bytes after the zones sit at the same offsets
// from zone B's end in both effects.
#pragma once

namespace qpresets {

template <typename Zone>
struct ChunkDeuxZones {
    float version;
    Zone zoneA;
    Zone zoneB;
    float zoneSelector;  // below 0.5 zone A is active, else zone B
    float gainOutOn;
    float wheelIncrement;
    float popUpActive;
    float namePopUpActive;
    float guiFollowPreset;
    float outputFollowPreset;
    float freqAsBpm;
    float meterRefresh;
    float sortChoiceLevel1;  // the subgroups' sort position (level 7)
    float sortChoiceLevel2;  // the groups' sort position (level 8)
    float popUpSwitchActive;
    unsigned char reserved[52];
    float dualKnob;
    unsigned char reservedTail[132];
};

}  // namespace qpresets
