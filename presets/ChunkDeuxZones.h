// The state chunk both effects hand their hosts: a version, two complete settings zones
// A and B (each effect's own record), the selector between them, the user's options, the
// preset browser's sort choices and reserved room. Hosts keep these bytes in their
// project files, so the layout is a file format, fixed to the byte; floats are 4 bytes in
// the writing machine's byte order. The bytes after the zones sit at the same offsets
// from zone B's end in both effects.
#pragma once

#include <cstring>

#include "platform/sys/text.h"
#include "presets/MotsZone.h"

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

// The whole chunk at the defaults: the version 1.0, the subgroups sorted by author (1)
// and the groups by bank (0); initValeurDefaut() builds the default table,
// initDefautInfo(z) resets the metadata of zone z (0 A, 1 B), presetDefault() resets the
// active zone: zone B, then zone A, which stays selected. The first 124 bytes of the
// reserved tail are zeroed.
template <typename Zone, typename Valeurs, typename Info, typename Preset>
void InitTotaleDeuxZones(ChunkDeuxZones<Zone>& c, Valeurs&& initValeurDefaut, Info&& initDefautInfo,
                         Preset&& presetDefault) {
    c.version = 1.0f;
    c.sortChoiceLevel2 = 0.0f;
    c.sortChoiceLevel1 = 1.0f;
    initValeurDefaut();
    initDefautInfo(0);
    initDefautInfo(1);
    c.zoneSelector = 1.0f;
    presetDefault();
    c.zoneSelector = 0.0f;
    presetDefault();
    std::memset(c.reservedTail, 0, 124);
}

// The active zone copied over the other one.
template <typename Zone>
void CopieZoneActive(ChunkDeuxZones<Zone>& c) {
    if (NumeroZone(c.zoneSelector) == 0) {
        c.zoneB = c.zoneA;
    } else {
        c.zoneA = c.zoneB;
    }
}

// The program name of a default preset: the effect's name, its instance number in six
// digits, then A or B for the zone the selector designates ("Tembrix001234A").
template <std::size_t N>
void NomProgrammeDefaut(char (&nom)[N], const char* effet, int instance, float selecteur) {
    qsys::formatText(nom, "%s%.6d%c", effet, instance, NumeroZone(selecteur) == 0 ? 'A' : 'B');
}

}  // namespace qpresets
