// Tembrix's persistent state: two complete settings zones, the selector between them,
// the user's options and the preset browser's sort choices. Hosts keep these bytes in
// their project files, so the layout is a file format, fixed to the byte. Floats and
// ints are 4 bytes in the writing machine's byte order.
#pragma once

#include <cstddef>

#include "presets/ChunkDeuxZones.h"
#include "presets/CopieVerifiee.h"
#include "presets/InfoPreset.h"
#include "presets/MotsZone.h"

namespace tembrix {

// One mask's block inside a zone (156 words).
struct MaskBlock {
    float maskHeader;  // carried with the block
    float locatorOn[16];
    float locatorOff[16];
    float locatorActive[16];
    float locatorLevel1[16];
    float locatorLevel2[16];
    float maskSpare1[32];
    float choixMesure;       // CHOIX_MESURE: mask length by quarters
    float snapProGrid;       // SNAP_PRO_GRID
    float snapProGridValue;  // SNAP_PRO_GRID_VALUE: grid division by quarters
    float toogleMask;        // TOOGLE_MASK
    float zoomValue;         // ZOOM_VALUE
    float zoomOffset;        // ZOOM_OFFSET
    float enable;            // ENABLE
    float attack1, release1, attack2, release2;
    float maskSpare2[32];
};

// One settings zone: everything a preset holds (1110 words).
struct ParamProgramme_1_0 {
    float mots[106];  // sound parameter words 0..105, addressed by word number (see below)
    float spare1[32];
    MaskBlock masques[4];  // filter, pan/level, advanced, overview
    float selectAllMode;
    float selectEvenMode;
    float selectOddMode;
    float selectChoixSettings;  // SELECT_CHOIX_SETTINGS: editor page by quarters
    float restartMode;
    float enableDryWetPreset;  // ENABLE_DRY_WET_PRESET
    float pageTabFilter, pageTabPanLev, pageTabAdvanced, pageTabOverview;
    float barChoiceButton[4];
    float snapValueButton[4];
    float spare2[32];
    InfoPreset info;
    int sequencerPresetNumber[3];
    float spare3[2];
    int midiPresetNumber;
    float spare4[34];
    char programName[32];
    int modifiedMark;
    int modifiedMarkShown;
};

// The whole state: what getChunk hands to the host (9120 bytes).
using ZoneChunk_1_0 = qpresets::ChunkDeuxZones<ParamProgramme_1_0>;

// The restore's table of one zone (TembrixChunk.cpp).
struct TablesChunk {
    static std::span<const qpresets::EtapeCopie> EtapesZone();
};

// Word numbers of a zone (word k is the 4 bytes at zone byte 4k).
namespace motzone {
constexpr int kNombreMots = 1110;
constexpr int VOLUME_GENERAL = 0;
constexpr int DRY_WET_LEVEL = 1;
constexpr int ACTIF_GENERAL = 2;
constexpr int stereoWidthLeft = 19;
constexpr int stereoWidthRight = 20;
constexpr int balancePadX = 21;
constexpr int balancePadY = 22;
constexpr int kPremierMasque = 138;
constexpr int kMotsMasque = 156;
constexpr int selectAllMode = 762;
constexpr int SELECT_CHOIX_SETTINGS = 765;
constexpr int restartMode = 766;
constexpr int ENABLE_DRY_WET_PRESET = 767;
constexpr int pageTabFilter = 768;
constexpr int pageTabOverview = 771;
constexpr int barChoiceButton = 772;
constexpr int snapValueButton = 776;
constexpr int spare2 = 780;
constexpr int info = 812;
constexpr int spare3 = 1063;
constexpr int programName = 1100;
constexpr int modifiedMark = 1108;

// Word of block word k of mask block m.
constexpr int Masque(int m, int k) { return kPremierMasque + kMotsMasque * m + k; }
}  // namespace motzone

// Word k of a zone, read and written through the zone's bytes.
using qpresets::EcritMot;
using qpresets::LitMot;

#define QUARVIN_MOT(champ, mot) static_assert(offsetof(ParamProgramme_1_0, champ) == 4 * (mot))
QUARVIN_MOT(mots, 0);
QUARVIN_MOT(spare1, 106);
QUARVIN_MOT(masques, motzone::kPremierMasque);
QUARVIN_MOT(masques[1], 294);
QUARVIN_MOT(masques[2], 450);
QUARVIN_MOT(masques[3], 606);
QUARVIN_MOT(selectAllMode, motzone::selectAllMode);
QUARVIN_MOT(selectEvenMode, 763);
QUARVIN_MOT(selectOddMode, 764);
QUARVIN_MOT(selectChoixSettings, motzone::SELECT_CHOIX_SETTINGS);
QUARVIN_MOT(restartMode, motzone::restartMode);
QUARVIN_MOT(enableDryWetPreset, motzone::ENABLE_DRY_WET_PRESET);
QUARVIN_MOT(pageTabFilter, motzone::pageTabFilter);
QUARVIN_MOT(pageTabPanLev, 769);
QUARVIN_MOT(pageTabAdvanced, 770);
QUARVIN_MOT(pageTabOverview, motzone::pageTabOverview);
QUARVIN_MOT(barChoiceButton, motzone::barChoiceButton);
QUARVIN_MOT(snapValueButton, motzone::snapValueButton);
QUARVIN_MOT(spare2, motzone::spare2);
QUARVIN_MOT(info, motzone::info);
QUARVIN_MOT(sequencerPresetNumber, 1060);
QUARVIN_MOT(spare3, motzone::spare3);
QUARVIN_MOT(midiPresetNumber, 1065);
QUARVIN_MOT(spare4, 1066);
QUARVIN_MOT(programName, motzone::programName);
QUARVIN_MOT(modifiedMark, motzone::modifiedMark);
QUARVIN_MOT(modifiedMarkShown, 1109);
#undef QUARVIN_MOT

static_assert(offsetof(ParamProgramme_1_0, programName) == 4400);
static_assert(offsetof(ParamProgramme_1_0, info) == 3248);
static_assert(offsetof(ParamProgramme_1_0, info.commentaires) == 3732);
static_assert(offsetof(ParamProgramme_1_0, info.numero) == 4236);
static_assert(sizeof(ParamProgramme_1_0) == 4 * motzone::kNombreMots);
static_assert(sizeof(ParamProgramme_1_0) == 4440);

static_assert(offsetof(MaskBlock, locatorOn) == 4 * 1);
static_assert(offsetof(MaskBlock, locatorOff) == 4 * 17);
static_assert(offsetof(MaskBlock, locatorActive) == 4 * 33);
static_assert(offsetof(MaskBlock, locatorLevel1) == 4 * 49);
static_assert(offsetof(MaskBlock, locatorLevel2) == 4 * 65);
static_assert(offsetof(MaskBlock, maskSpare1) == 4 * 81);
static_assert(offsetof(MaskBlock, choixMesure) == 4 * 113);
static_assert(offsetof(MaskBlock, zoomValue) == 4 * 117);
static_assert(offsetof(MaskBlock, zoomOffset) == 4 * 118);
static_assert(offsetof(MaskBlock, enable) == 4 * 119);
static_assert(offsetof(MaskBlock, attack1) == 4 * 120);
static_assert(offsetof(MaskBlock, release2) == 4 * 123);
static_assert(offsetof(MaskBlock, maskSpare2) == 4 * 124);
static_assert(sizeof(MaskBlock) == 4 * motzone::kMotsMasque);

static_assert(offsetof(ZoneChunk_1_0, version) == 0);
static_assert(offsetof(ZoneChunk_1_0, zoneA) == 4);
static_assert(offsetof(ZoneChunk_1_0, zoneB) == 4444);
static_assert(offsetof(ZoneChunk_1_0, zoneSelector) == 8884);
static_assert(offsetof(ZoneChunk_1_0, gainOutOn) == 8888);
static_assert(offsetof(ZoneChunk_1_0, wheelIncrement) == 8892);
static_assert(offsetof(ZoneChunk_1_0, popUpActive) == 8896);
static_assert(offsetof(ZoneChunk_1_0, namePopUpActive) == 8900);
static_assert(offsetof(ZoneChunk_1_0, guiFollowPreset) == 8904);
static_assert(offsetof(ZoneChunk_1_0, outputFollowPreset) == 8908);
static_assert(offsetof(ZoneChunk_1_0, freqAsBpm) == 8912);
static_assert(offsetof(ZoneChunk_1_0, meterRefresh) == 8916);
static_assert(offsetof(ZoneChunk_1_0, sortChoiceLevel1) == 8920);
static_assert(offsetof(ZoneChunk_1_0, sortChoiceLevel2) == 8924);
static_assert(offsetof(ZoneChunk_1_0, popUpSwitchActive) == 8928);
static_assert(offsetof(ZoneChunk_1_0, reserved) == 8932);
static_assert(offsetof(ZoneChunk_1_0, dualKnob) == 8984);
static_assert(offsetof(ZoneChunk_1_0, reservedTail) == 8988);
static_assert(sizeof(ZoneChunk_1_0) == 9120);

}  // namespace tembrix
