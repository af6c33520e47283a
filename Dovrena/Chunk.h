// Dovrena's persistent state: two complete settings zones, each holding the left and the
// right delay channel, the global words, the loaded preset's metadata and the program
// name; the selector between them, the user's options and the preset browser's sort
// choices. Hosts keep these bytes in their project files, so the layout is a file format,
// fixed to the byte. Floats and ints are 4 bytes in the writing machine's byte order.
#pragma once

#include <cstddef>

#include "presets/ChunkDeuxZones.h"
#include "presets/CopieVerifiee.h"
#include "presets/InfoPreset.h"
#include "presets/MotsZone.h"

namespace dovrena {

// One delay channel (338 words). The left channel is zone words 0..337, the right one
// zone words 338..675.
struct Channel_1_0 {
    float time1;  // TIME1: delay time
    float feedback1;
    float pan1;
    float level1;
    float filterCutoff1;
    float filterRes1;
    float filterDrive1;
    float filterType;
    float filterToLfoMod;  // LFO amount on the filter
    float lfoFreq;
    float lfoTriangle;
    float lfoSquare;
    float lfoRampe;
    float lfoSaw;
    float lfoNoise;
    float lfoSynchro;
    float lfoModeSynchro;
    float lfoMute;
    float envelopeAttack;
    float envelopeDecay;
    float envelopeSustain;
    float envelopeRelease;
    float envelopeToFilterMod;
    float envelopeToLevelMod;
    float envelopeLoop;
    float envelopeTrigType;
    float envelopeMute;
    float gateThreshold;
    float delayFreeze;  // never taken from a host's block
    float reserved29;
    float transientRelease;
    float transientSensivity;
    float transientThreshold;
    float transientSolo;
    float sourceModul[4];  // modulation slots 1..4: source menu number
    float destModul[4];    // destination menu number
    float amountModul[4];
    float maskValue[4];         // one value kept with each mask
    float locatorOn[4][16];     // start of locator j of mask m, a fraction of the mask
    float locatorOff[4][16];    // end
    float locatorActif[4][16];  // on from 0.5
    float locatorLevel[4][16];
    float reserved[32];
};

// One settings zone: everything a preset holds (1035 words).
struct ParamProgramme_1_0 {
    Channel_1_0 channel[2];     // left, right
    float selectChoixSettings;  // SELECT_CHOIX_SETTINGS: the editor's settings page
    float snapProGrid;
    float snapProGridValue;
    float linkLeftRight;
    float toogleMask;
    float midiSync;  // delay times follow the tempo
    float choixMesure;
    float quantizeStartStop;
    float typeGestionTempo;
    float attackMask;
    float releaseMask;
    float fixedTempo;  // BPM
    float dryWetLevel;
    float actifGeneral;
    float volumeGeneral;
    float molette;
    float disableVelmar;
    float filtreFeedback;
    float filtreHQ;
    float gridZoom;  // editor state from here to selectOddMode
    float gridScroll;
    float selectAllMode;
    float selectEvenMode;
    float selectOddMode;
    float enableVelmarLevel;
    float enableDryWet;        // below 0.5 the dry/wet follows presets
    float pageButton[3];       // radio words of the settings page
    float measureButton[4];    // of the measure
    float gridValueButton[4];  // of the grid value
    float reserved1[32];
    InfoPreset info;
    float reserved2[32];
    char programName[32];
    int modifiedMark;       // the zone differs from the preset it was loaded from
    int modifiedMarkShown;  // modifiedMark as the editor last showed it
};

// The whole state: what getChunk hands to the host (8520 bytes).
using ZoneChunk_1_0 = qpresets::ChunkDeuxZones<ParamProgramme_1_0>;

// The restore's table of one zone (DovrenaChunk.cpp).
struct TablesChunk {
    static std::span<const qpresets::EtapeCopie> EtapesZone();
};

// Word numbers of a zone (word k is the 4 bytes at zone byte 4k).
namespace motzone {
constexpr int kNombreMots = 1035;
constexpr int kMotsChannel = 338;
// Word w of channel c (0 left, 1 right).
constexpr int Channel(int c, int w) { return kMotsChannel * c + w; }

// Channel words.
constexpr int TIME1 = 0;
constexpr int FEEDBACK1 = 1;
constexpr int PAN1 = 2;
constexpr int LEVEL1 = 3;
constexpr int FILTER_CUTOFF1 = 4;
constexpr int FILTER_TYPE = 7;
constexpr int FILTER_TO_LFO_MOD = 8;
constexpr int LFO_FREQ = 9;
constexpr int LFO_TRIANGLE = 10;
constexpr int LFO_MUTE = 17;
constexpr int ENVELOPE_ATTACK = 18;
constexpr int ENVELOPE_TO_LEVEL_MOD = 23;
constexpr int ENVELOPE_LOOP = 24;
constexpr int ENVELOPE_MUTE = 26;
constexpr int GATE_THRESHOLD = 27;
constexpr int DELAY_FREEZE = 28;
constexpr int reserved29 = 29;
constexpr int TRANSIENT_RELEASE = 30;
constexpr int TRANSIENT_SENSIVITY = 31;
constexpr int TRANSIENT_THRESHOLD = 32;
constexpr int transientSolo = 33;
constexpr int SOURCE_MODUL1 = 34;
constexpr int DEST_MODUL1 = 38;
constexpr int AMOUNT_MODUL1 = 42;
constexpr int maskValue = 46;
constexpr int locatorOn = 50;
constexpr int locatorOff = 114;
constexpr int locatorActif = 178;
constexpr int locatorLevel = 242;
constexpr int channelReserved = 306;
// Field k (0 start, 1 end, 2 on, 3 level) of locator j of mask m, in a channel.
constexpr int kChampsLocator[4] = {locatorOn, locatorOff, locatorActif, locatorLevel};
constexpr int Locator(int m, int j, int k) { return kChampsLocator[k] + 16 * m + j; }

// Global words.
constexpr int SELECT_CHOIX_SETTINGS = 676;
constexpr int SNAP_PRO_GRID = 677;
constexpr int SNAP_PRO_GRID_VALUE = 678;
constexpr int LINK_LEFT_RIGHT = 679;
constexpr int TOOGLE_MASK = 680;
constexpr int MIDI_SYNC = 681;
constexpr int CHOIX_MESURE = 682;
constexpr int QUANTIZE_START_STOP = 683;
constexpr int TYPE_GESTION_TEMPO = 684;
constexpr int ATTACK_MASK = 685;
constexpr int RELEASE_MASK = 686;
constexpr int fixedTempo = 687;
constexpr int DRY_WET_LEVEL = 688;
constexpr int ACTIF_GENERAL = 689;
constexpr int VOLUME_GENERAL = 690;
constexpr int MOLETTE = 691;
constexpr int DISABLE_VELMAR = 692;
constexpr int FILTRE_FEEDBACK = 693;
constexpr int FILTRE_HQ = 694;
constexpr int gridZoom = 695;
constexpr int gridScroll = 696;
constexpr int selectAllMode = 697;
constexpr int ENABLE_VELMAR_LEVEL = 700;
constexpr int enableDryWet = 701;
constexpr int pageButton = 702;
constexpr int measureButton = 705;
constexpr int gridValueButton = 709;
constexpr int reserved1 = 713;
constexpr int info = 745;
constexpr int reserved2 = 993;
constexpr int programName = 1025;
constexpr int modifiedMark = 1033;
constexpr int modifiedMarkShown = 1034;
}  // namespace motzone

using qpresets::EcritMot;
using qpresets::LitMot;

#define QUARVIN_MOT(champ, mot) static_assert(offsetof(Channel_1_0, champ) == 4 * (mot))
QUARVIN_MOT(time1, motzone::TIME1);
QUARVIN_MOT(pan1, motzone::PAN1);
QUARVIN_MOT(level1, motzone::LEVEL1);
QUARVIN_MOT(filterCutoff1, motzone::FILTER_CUTOFF1);
QUARVIN_MOT(filterType, motzone::FILTER_TYPE);
QUARVIN_MOT(filterToLfoMod, motzone::FILTER_TO_LFO_MOD);
QUARVIN_MOT(lfoFreq, motzone::LFO_FREQ);
QUARVIN_MOT(lfoTriangle, motzone::LFO_TRIANGLE);
QUARVIN_MOT(lfoMute, motzone::LFO_MUTE);
QUARVIN_MOT(envelopeAttack, motzone::ENVELOPE_ATTACK);
QUARVIN_MOT(envelopeToLevelMod, motzone::ENVELOPE_TO_LEVEL_MOD);
QUARVIN_MOT(envelopeLoop, motzone::ENVELOPE_LOOP);
QUARVIN_MOT(envelopeMute, motzone::ENVELOPE_MUTE);
QUARVIN_MOT(gateThreshold, motzone::GATE_THRESHOLD);
QUARVIN_MOT(delayFreeze, motzone::DELAY_FREEZE);
QUARVIN_MOT(reserved29, motzone::reserved29);
QUARVIN_MOT(transientRelease, motzone::TRANSIENT_RELEASE);
QUARVIN_MOT(transientSensivity, motzone::TRANSIENT_SENSIVITY);
QUARVIN_MOT(transientThreshold, motzone::TRANSIENT_THRESHOLD);
QUARVIN_MOT(transientSolo, motzone::transientSolo);
QUARVIN_MOT(sourceModul, motzone::SOURCE_MODUL1);
QUARVIN_MOT(destModul, motzone::DEST_MODUL1);
QUARVIN_MOT(amountModul, motzone::AMOUNT_MODUL1);
QUARVIN_MOT(maskValue, motzone::maskValue);
QUARVIN_MOT(locatorOn, motzone::locatorOn);
QUARVIN_MOT(locatorOff, motzone::locatorOff);
QUARVIN_MOT(locatorActif, motzone::locatorActif);
QUARVIN_MOT(locatorLevel, motzone::locatorLevel);
QUARVIN_MOT(reserved, motzone::channelReserved);
#undef QUARVIN_MOT
static_assert(sizeof(Channel_1_0) == 4 * motzone::kMotsChannel);
static_assert(sizeof(Channel_1_0) == 1352);

#define QUARVIN_MOT(champ, mot) static_assert(offsetof(ParamProgramme_1_0, champ) == 4 * (mot))
QUARVIN_MOT(channel[0], 0);
QUARVIN_MOT(channel[1], motzone::kMotsChannel);
QUARVIN_MOT(selectChoixSettings, motzone::SELECT_CHOIX_SETTINGS);
QUARVIN_MOT(snapProGrid, motzone::SNAP_PRO_GRID);
QUARVIN_MOT(snapProGridValue, motzone::SNAP_PRO_GRID_VALUE);
QUARVIN_MOT(linkLeftRight, motzone::LINK_LEFT_RIGHT);
QUARVIN_MOT(toogleMask, motzone::TOOGLE_MASK);
QUARVIN_MOT(midiSync, motzone::MIDI_SYNC);
QUARVIN_MOT(choixMesure, motzone::CHOIX_MESURE);
QUARVIN_MOT(quantizeStartStop, motzone::QUANTIZE_START_STOP);
QUARVIN_MOT(typeGestionTempo, motzone::TYPE_GESTION_TEMPO);
QUARVIN_MOT(attackMask, motzone::ATTACK_MASK);
QUARVIN_MOT(releaseMask, motzone::RELEASE_MASK);
QUARVIN_MOT(fixedTempo, motzone::fixedTempo);
QUARVIN_MOT(dryWetLevel, motzone::DRY_WET_LEVEL);
QUARVIN_MOT(actifGeneral, motzone::ACTIF_GENERAL);
QUARVIN_MOT(volumeGeneral, motzone::VOLUME_GENERAL);
QUARVIN_MOT(molette, motzone::MOLETTE);
QUARVIN_MOT(disableVelmar, motzone::DISABLE_VELMAR);
QUARVIN_MOT(filtreFeedback, motzone::FILTRE_FEEDBACK);
QUARVIN_MOT(filtreHQ, motzone::FILTRE_HQ);
QUARVIN_MOT(gridZoom, motzone::gridZoom);
QUARVIN_MOT(gridScroll, motzone::gridScroll);
QUARVIN_MOT(selectAllMode, motzone::selectAllMode);
QUARVIN_MOT(enableVelmarLevel, motzone::ENABLE_VELMAR_LEVEL);
QUARVIN_MOT(enableDryWet, motzone::enableDryWet);
QUARVIN_MOT(pageButton, motzone::pageButton);
QUARVIN_MOT(measureButton, motzone::measureButton);
QUARVIN_MOT(gridValueButton, motzone::gridValueButton);
QUARVIN_MOT(reserved1, motzone::reserved1);
QUARVIN_MOT(info, motzone::info);
QUARVIN_MOT(reserved2, motzone::reserved2);
QUARVIN_MOT(programName, motzone::programName);
QUARVIN_MOT(modifiedMark, motzone::modifiedMark);
QUARVIN_MOT(modifiedMarkShown, motzone::modifiedMarkShown);
#undef QUARVIN_MOT
static_assert(offsetof(ParamProgramme_1_0, channel[1]) == 1352);
static_assert(offsetof(ParamProgramme_1_0, selectChoixSettings) == 2704);
static_assert(offsetof(ParamProgramme_1_0, info) == 2980);
static_assert(offsetof(ParamProgramme_1_0, info.nomBanque) == 3044);
static_assert(offsetof(ParamProgramme_1_0, info.nomAuteur) == 3108);
static_assert(offsetof(ParamProgramme_1_0, info.nomProjet) == 3172);
static_assert(offsetof(ParamProgramme_1_0, info.nomGenre) == 3236);
static_assert(offsetof(ParamProgramme_1_0, info.nomType) == 3300);
static_assert(offsetof(ParamProgramme_1_0, info.nomFeeling) == 3364);
static_assert(offsetof(ParamProgramme_1_0, info.champLibre) == 3428);
static_assert(offsetof(ParamProgramme_1_0, info.dateCreation) == 3432);
static_assert(offsetof(ParamProgramme_1_0, info.dateModification) == 3448);
static_assert(offsetof(ParamProgramme_1_0, info.commentaires) == 3464);
static_assert(offsetof(ParamProgramme_1_0, info.usine) == 3964);
static_assert(offsetof(ParamProgramme_1_0, info.numero) == 3968);
static_assert(offsetof(ParamProgramme_1_0, reserved2) == 3972);
static_assert(offsetof(ParamProgramme_1_0, programName) == 4100);
static_assert(offsetof(ParamProgramme_1_0, modifiedMark) == 4132);
static_assert(offsetof(ParamProgramme_1_0, modifiedMarkShown) == 4136);
static_assert(sizeof(ParamProgramme_1_0) == 4 * motzone::kNombreMots);
static_assert(sizeof(ParamProgramme_1_0) == 4140);

static_assert(offsetof(ZoneChunk_1_0, version) == 0);
static_assert(offsetof(ZoneChunk_1_0, zoneA) == 4);
static_assert(offsetof(ZoneChunk_1_0, zoneB) == 4144);
static_assert(offsetof(ZoneChunk_1_0, zoneSelector) == 8284);
static_assert(offsetof(ZoneChunk_1_0, gainOutOn) == 8288);
static_assert(offsetof(ZoneChunk_1_0, wheelIncrement) == 8292);
static_assert(offsetof(ZoneChunk_1_0, popUpActive) == 8296);
static_assert(offsetof(ZoneChunk_1_0, namePopUpActive) == 8300);
static_assert(offsetof(ZoneChunk_1_0, guiFollowPreset) == 8304);
static_assert(offsetof(ZoneChunk_1_0, outputFollowPreset) == 8308);
static_assert(offsetof(ZoneChunk_1_0, freqAsBpm) == 8312);
static_assert(offsetof(ZoneChunk_1_0, meterRefresh) == 8316);
static_assert(offsetof(ZoneChunk_1_0, sortChoiceLevel1) == 8320);
static_assert(offsetof(ZoneChunk_1_0, sortChoiceLevel2) == 8324);
static_assert(offsetof(ZoneChunk_1_0, popUpSwitchActive) == 8328);
static_assert(offsetof(ZoneChunk_1_0, reserved) == 8332);
static_assert(offsetof(ZoneChunk_1_0, dualKnob) == 8384);
static_assert(offsetof(ZoneChunk_1_0, reservedTail) == 8388);
static_assert(sizeof(ZoneChunk_1_0) == 8520);

}  // namespace dovrena
