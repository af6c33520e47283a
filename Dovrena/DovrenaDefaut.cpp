// Dovrena's default program: the built-in value of every word, the resets of a channel,
// a zone or the whole chunk to it, and the default of one parameter read or set.
#include <cstring>
#include <iterator>

#include "Dovrena/DovrenaEtat.h"
#include "Dovrena/MotsParametres.h"
#include "platform/sys/text.h"
#include "presets/InformationPreset.h"

namespace dovrena {

namespace {

using qpresets::CopieMots;

// The masks a channel holds, and the locators of each.
constexpr int kMasques = static_cast<int>(std::size(Channel_1_0{}.locatorOn));
constexpr int kLocatorsParMasque = static_cast<int>(std::size(Channel_1_0{}.locatorOn[0]));

// A channel word that no index reads, with its built-in default (the other channel words
// and the global ones take their rows' defaults, the rest stays 0).
constexpr int kMotsReservesDefaut[] = {motzone::reserved29};
constexpr float kDefautReserve = 0.5f;

// A global word with a default: a reset takes it from the table and making the current
// settings the defaults copies it, but for the settings page, the dry/wet and the output
// level, which a reset takes only under their own conditions, and the dry/wet enable,
// which it never takes.
constexpr bool Globale(const Ligne& l) { return l.aDefaut && l.mot >= 2 * motzone::kMotsChannel; }
constexpr bool ResetConditionnel(int mot) {
    return mot == motzone::SELECT_CHOIX_SETTINGS || mot == motzone::DRY_WET_LEVEL || mot == motzone::VOLUME_GENERAL ||
           mot == motzone::enableDryWet;
}
// The editor's grid words have no default of their own, yet travel with both.
constexpr int kMotsGrille[] = {motzone::gridZoom, motzone::gridScroll};

// The channel words that travel with a channel's settings: all but the freeze word and
// the reserved words, the masks included.
void CopieChannel(Channel_1_0& dst, const Channel_1_0& src) {
    CopieMots(dst, src, motzone::TIME1, motzone::GATE_THRESHOLD);
    CopieMots(dst, src, motzone::reserved29, motzone::channelReserved - 1);
}

bool Active(float option) { return option >= 0.5f; }

}  // namespace

// A row's default: a channel word's in both channels alike is InitValeurDefautChannel's;
// a locator's holds for every mask.
void CDovrenaEtat::InitValeurDefautChannel(int channel) {
    if (channel < 0 || channel > 1) return;
    for (const Ligne& l : kTableParametres) {
        if (!l.aDefaut || l.mot < 0 || l.mot >= motzone::kMotsChannel) continue;
        const bool locator = l.groupe == Groupe::Locator;
        for (int m = 0; m < (locator ? kMasques : 1); ++m) {
            EcritMot(defaultZone, motzone::Channel(channel, l.mot + m * kLocatorsParMasque), l.defaut);
        }
    }
    for (const int w : kMotsReservesDefaut) EcritMot(defaultZone, motzone::Channel(channel, w), kDefautReserve);
}

void CDovrenaEtat::InitValeurDefaut() {
    // Every word first at 0: the freeze words, the fixed tempo and the editor's state
    // have no built-in value and read 0.
    std::memset(&defaultZone, 0, sizeof defaultZone);
    InitValeurDefautChannel(0);
    InitValeurDefautChannel(1);
    for (const Ligne& l : kTableParametres) {
        if (Globale(l)) EcritMot(defaultZone, l.mot, l.defaut);
    }
}

float CDovrenaEtat::GetValeurDefaut(int index) {
    const int mot = MotDeValeurDefaut(index);
    return mot < 0 ? 0.0f : LitMot(defaultZone, mot);
}

void CDovrenaEtat::SetValeurDefaut(int index, float value) {
    const int mot = MotDeValeurDefaut(index);
    if (mot >= 0) {
        // Held to what a restore accepts, so that a zone reset to it saves and restores.
        value = MotDansBornes(mot, value);
        EcritMot(defaultZone, mot, value);
        // A locator's default is the same in both channels.
        if (dovrenaidx::kLocators.contains(index)) EcritMot(defaultZone, motzone::Channel(1, mot), value);
    }
    EcritureFichierDefaut();
}

void CDovrenaEtat::MiseAJourTableValeurDefaut(int write) {
    const ParamProgramme_1_0& zone = ZoneActive();
    for (const Ligne& l : kTableParametres) {
        if (Globale(l)) EcritMot(defaultZone, l.mot, LitMot(zone, l.mot));
    }
    for (const int w : kMotsGrille) EcritMot(defaultZone, w, LitMot(zone, w));
    CopieChannel(defaultZone.channel[0], zone.channel[0]);
    CopieChannel(defaultZone.channel[1], zone.channel[1]);
    if (write) EcritureFichierDefaut();
}

void CDovrenaEtat::PresetDefaultChannel(Channel_1_0* channel, int side) {
    if (!channel || side < 0 || side > 1) return;
    CopieChannel(*channel, defaultZone.channel[side]);
}

void CDovrenaEtat::PresetDefaultZone(ParamProgramme_1_0* zone) {
    if (!zone) return;
    ParamProgramme_1_0& z = *zone;
    z.modifiedMark = 0;
    z.modifiedMarkShown = 0;
    // The page follows a reset only while pages follow presets, as with a preset file.
    if (Active(zoneChunk->guiFollowPreset)) z.selectChoixSettings = defaultZone.selectChoixSettings;
    for (const Ligne& l : kTableParametres) {
        if (Globale(l) && !ResetConditionnel(l.mot)) EcritMot(z, l.mot, LitMot(defaultZone, l.mot));
    }
    for (const int w : kMotsGrille) EcritMot(z, w, LitMot(defaultZone, w));
    if (z.enableDryWet < 0.5f) z.dryWetLevel = defaultZone.dryWetLevel;
    PresetDefaultChannel(&z.channel[0], 0);
    PresetDefaultChannel(&z.channel[1], 1);
    if (Active(zoneChunk->outputFollowPreset)) z.volumeGeneral = defaultZone.volumeGeneral;
}

void CDovrenaEtat::PresetDefault() {
    ParamProgramme_1_0& zone = ZoneActive();
    qpresets::NomProgrammeDefaut(zone.programName, kNomEffet, numInstance, zoneChunk->zoneSelector);
    PresetDefaultZone(&zone);
}

void CDovrenaEtat::InitDefautInfo(int zone) {
    qpresets::InfoDefautZone(zone == 0 ? &zoneChunk->zoneA.info : &zoneChunk->zoneB.info);
}

void CDovrenaEtat::InitTotalePresetDefault(int) {
    // Bytes 8388..8511 of the chunk zeroed.
    qpresets::InitTotaleDeuxZones(
        *zoneChunk, [this] { InitValeurDefaut(); }, [this](int zone) { InitDefautInfo(zone); },
        [this] { PresetDefault(); });
}

}  // namespace dovrena
