// Dovrena's parameter keys: the key that names a parameter index in every preset and
// default-settings file, the order in which a parameter file carries them, and what a
// key read from a file sets. A keyed index's zone word is the one the index reads
// (MotDuParametre), so an index, its key and its word can never disagree.
//
// A file carries the locators of the mask as the left channel's mask 0 under the keys of
// mask 1; reading takes the keys of masks 1 to 3, each locator value going to that mask of
// both channels.
#pragma once

#include <array>
#include <cstddef>

#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/MotsParametres.h"
#include "presets/TableCles.h"

namespace dovrenacles {

// A buffer receiving a key: the longest one ("ENVELOPE_TO_FILTER_MOD_RIGHT") has 28
// characters.
constexpr std::size_t kTailleCle = 29;

struct CleNommee {
    short index;
    const char* cle;
};

// The named keys in index order, spelled as the files spell them (SENSIVITY, RAMPE,
// TOOGLE): a change of one letter would make every existing preset lose that value.
#define DOVRENA_CLE(nom) \
    { dovrenaidx::nom, #nom }
inline constexpr CleNommee kClesNommees[] = {
    DOVRENA_CLE(TIME1_LEFT),
    DOVRENA_CLE(FEEDBACK1_LEFT),
    DOVRENA_CLE(PAN1_LEFT),
    DOVRENA_CLE(LEVEL1_LEFT),
    DOVRENA_CLE(FILTER_CUTOFF1_LEFT),
    DOVRENA_CLE(FILTER_RES1_LEFT),
    DOVRENA_CLE(FILTER_DRIVE1_LEFT),
    DOVRENA_CLE(FILTER_TO_LFO_MOD_LEFT),
    DOVRENA_CLE(LFO_FREQ_LEFT),
    DOVRENA_CLE(ENVELOPE_ATTACK_LEFT),
    DOVRENA_CLE(ENVELOPE_DECAY_LEFT),
    DOVRENA_CLE(ENVELOPE_SUSTAIN_LEFT),
    DOVRENA_CLE(ENVELOPE_RELEASE_LEFT),
    DOVRENA_CLE(ENVELOPE_TO_FILTER_MOD_LEFT),
    DOVRENA_CLE(ENVELOPE_TO_LEVEL_MOD_LEFT),
    DOVRENA_CLE(TRANSIENT_THRESHOLD_LEFT),
    DOVRENA_CLE(TRANSIENT_SENSIVITY_LEFT),
    DOVRENA_CLE(TIME1_RIGHT),
    DOVRENA_CLE(FEEDBACK1_RIGHT),
    DOVRENA_CLE(PAN1_RIGHT),
    DOVRENA_CLE(LEVEL1_RIGHT),
    DOVRENA_CLE(VOLUME_GENERAL),
    DOVRENA_CLE(DRY_WET_LEVEL),
    DOVRENA_CLE(ATTACK_MASK),
    DOVRENA_CLE(RELEASE_MASK),
    DOVRENA_CLE(MOLETTE),
    {dovrenaidx::AmountModul(0), "AMOUNT_MODUL1_LEFT"},
    {dovrenaidx::AmountModul(1), "AMOUNT_MODUL2_LEFT"},
    {dovrenaidx::AmountModul(2), "AMOUNT_MODUL3_LEFT"},
    {dovrenaidx::AmountModul(3), "AMOUNT_MODUL4_LEFT"},
    DOVRENA_CLE(LFO_TRIANGLE_LEFT),
    DOVRENA_CLE(LFO_SQUARE_LEFT),
    DOVRENA_CLE(LFO_RAMPE_LEFT),
    DOVRENA_CLE(LFO_SAW_LEFT),
    DOVRENA_CLE(LFO_NOISE_LEFT),
    DOVRENA_CLE(LFO_SYNCHRO_LEFT),
    DOVRENA_CLE(LFO_MODE_SYNCHRO_LEFT),
    DOVRENA_CLE(LFO_MUTE_LEFT),
    DOVRENA_CLE(FILTER_TYPE_LEFT),
    DOVRENA_CLE(ENVELOPE_LOOP_LEFT),
    DOVRENA_CLE(ENVELOPE_TRIG_TYPE_LEFT),
    DOVRENA_CLE(DELAY_FREEZE_LEFT),
    DOVRENA_CLE(ACTIF_GENERAL),
    DOVRENA_CLE(DISABLE_VELMAR),
    DOVRENA_CLE(FILTRE_FEEDBACK),
    DOVRENA_CLE(ENABLE_VELMAR_LEVEL),
    DOVRENA_CLE(SELECT_CHOIX_SETTINGS),
    DOVRENA_CLE(TYPE_GESTION_TEMPO),
    DOVRENA_CLE(LINK_LEFT_RIGHT),
    DOVRENA_CLE(MIDI_SYNC),
    {dovrenaidx::SOURCE_MODUL1_LEFT + 0, "SOURCE_MODUL1_LEFT"},
    {dovrenaidx::SOURCE_MODUL1_LEFT + 1, "SOURCE_MODUL2_LEFT"},
    {dovrenaidx::SOURCE_MODUL1_LEFT + 2, "SOURCE_MODUL3_LEFT"},
    {dovrenaidx::SOURCE_MODUL1_LEFT + 3, "SOURCE_MODUL4_LEFT"},
    {dovrenaidx::DEST_MODUL1_LEFT + 0, "DEST_MODUL1_LEFT"},
    {dovrenaidx::DEST_MODUL1_LEFT + 1, "DEST_MODUL2_LEFT"},
    {dovrenaidx::DEST_MODUL1_LEFT + 2, "DEST_MODUL3_LEFT"},
    {dovrenaidx::DEST_MODUL1_LEFT + 3, "DEST_MODUL4_LEFT"},
    DOVRENA_CLE(CHOIX_MESURE),
    DOVRENA_CLE(SNAP_PRO_GRID),
    DOVRENA_CLE(SNAP_PRO_GRID_VALUE),
    DOVRENA_CLE(TOOGLE_MASK),
    DOVRENA_CLE(QUANTIZE_START_STOP),
    DOVRENA_CLE(FILTRE_HQ),
    DOVRENA_CLE(GATE_THRESHOLD_LEFT),
    DOVRENA_CLE(ENVELOPE_MUTE_LEFT),
    DOVRENA_CLE(TRANSIENT_RELEASE_LEFT),
    DOVRENA_CLE(FILTER_CUTOFF1_RIGHT),
    DOVRENA_CLE(FILTER_RES1_RIGHT),
    DOVRENA_CLE(FILTER_DRIVE1_RIGHT),
    DOVRENA_CLE(FILTER_TO_LFO_MOD_RIGHT),
    DOVRENA_CLE(LFO_FREQ_RIGHT),
    DOVRENA_CLE(ENVELOPE_ATTACK_RIGHT),
    DOVRENA_CLE(ENVELOPE_DECAY_RIGHT),
    DOVRENA_CLE(ENVELOPE_SUSTAIN_RIGHT),
    DOVRENA_CLE(ENVELOPE_RELEASE_RIGHT),
    DOVRENA_CLE(ENVELOPE_TO_FILTER_MOD_RIGHT),
    DOVRENA_CLE(GATE_THRESHOLD_RIGHT),
    DOVRENA_CLE(TRANSIENT_RELEASE_RIGHT),
    DOVRENA_CLE(TRANSIENT_SENSIVITY_RIGHT),
    DOVRENA_CLE(TRANSIENT_THRESHOLD_RIGHT),
    DOVRENA_CLE(AMOUNT_MODUL1_RIGHT),
    DOVRENA_CLE(AMOUNT_MODUL2_RIGHT),
    DOVRENA_CLE(LFO_TRIANGLE_RIGHT),
    DOVRENA_CLE(LFO_SQUARE_RIGHT),
    DOVRENA_CLE(LFO_RAMPE_RIGHT),
    DOVRENA_CLE(LFO_SAW_RIGHT),
    DOVRENA_CLE(LFO_NOISE_RIGHT),
    DOVRENA_CLE(LFO_SYNCHRO_RIGHT),
    DOVRENA_CLE(LFO_MODE_SYNCHRO_RIGHT),
    DOVRENA_CLE(LFO_MUTE_RIGHT),
    DOVRENA_CLE(FILTER_TYPE_RIGHT),
    DOVRENA_CLE(ENVELOPE_LOOP_RIGHT),
    DOVRENA_CLE(ENVELOPE_TRIG_TYPE_RIGHT),
    DOVRENA_CLE(ENVELOPE_MUTE_RIGHT),
    DOVRENA_CLE(DELAY_FREEZE_RIGHT),
    DOVRENA_CLE(SOURCE_MODUL1_RIGHT),
    DOVRENA_CLE(SOURCE_MODUL2_RIGHT),
    DOVRENA_CLE(DEST_MODUL1_RIGHT),
    DOVRENA_CLE(DEST_MODUL2_RIGHT),
};
#undef DOVRENA_CLE
constexpr int kNombreClesNommees = static_cast<int>(std::size(kClesNommees));
static_assert(kNombreClesNommees == 100);

// Locator keys, masks 1 to 3: entry 4 (16 (mask - 1) + locator - 1) + field, fields
// "ON" (start), "OFF" (end), "ACTIF" (on flag), "LEVEL".
constexpr int kMasquesLus = 3;
constexpr int kNombreClesLocators = kMasquesLus * dovrenaidx::kLocators.size();
constexpr std::size_t kTailleCleLocator = 24;  // "VELMAR3_LOCATOR16_LEVEL" and its zero
using CleLocator = std::array<char, kTailleCleLocator>;
inline constexpr std::array<CleLocator, kNombreClesLocators> sTableNameLocators = [] {
    constexpr const char* kChamps[dovrenaidx::kChampsParLocator] = {"ON", "OFF", "ACTIF", "LEVEL"};
    std::array<CleLocator, kNombreClesLocators> table{};
    for (int p = 0; p < kNombreClesLocators; ++p) {
        const int masque = p / dovrenaidx::kLocators.size();
        const int reste = p % dovrenaidx::kLocators.size();
        table[p] = qpresets::CleLocatorVelmar<kTailleCleLocator>(masque + 1, reste / dovrenaidx::kChampsParLocator + 1,
                                                                 kChamps[reste % dovrenaidx::kChampsParLocator]);
    }
    return table;
}();

// A parameter file's key lines: the indices of these runs, each in rising order, that
// have a key (the version line comes first).
inline constexpr dovrenaidx::Plage kOrdreEcriture[] = {{0, 20}, {30, 41}, {21, 29}, {42, 49}, {50, 420}};
constexpr int kNombreLignesCles = kNombreClesNommees + dovrenaidx::kLocators.size();

// The key of an index (null when it has none) and its zone word (-1 then).
const char* CleDuParametre(int index);
int MotDeCle(int index);

// What a key read from a file sets: the words it is stored into (the right channel's
// copy of a locator, else -1), and the index of a named key (-1 for a locator key). No
// word at all for a text that is no key.
struct CleLue {
    int index;
    int mot;
    int motDroit;
};
CleLue LectureCle(const char* cle);

}  // namespace dovrenacles
