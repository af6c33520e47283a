// Tembrix's parameter keys: the one table that joins a parameter index, the key that
// names it in every preset, settings and default-settings file, and the zone word that
// holds its value. The store, the read-back, the defaults, the chunk and the file
// readers and writers all take a keyed index's word from here, so an index, its key and
// its word can never disagree. (The few words that belong to an index without a key,
// such as the editor's page buttons, are the store's own.)
#pragma once

#include <array>
#include <cstddef>

#include "Tembrix/Chunk.h"
#include "Tembrix/TembrixIndices.h"
#include "presets/TableCles.h"

namespace tembrixcles {

// Highest index with a key; indices above it have none.
constexpr int kDernierIndexCle = tembrixidx::kDernierIndexCle;
// The preset and default-settings writers walk indices 1 to this one: the zoom keys and
// ENABLE_DRY_WET_PRESET lie above it and are read from files but never written.
constexpr int kDernierIndexEcrit = tembrixidx::kDernierIndexEcrit;
// Locator keys.
constexpr int kPremierLocator = tembrixidx::kLocators.first;
constexpr int kNombreLocators = tembrixidx::kLocators.size();
constexpr int kNombreClesNommees = 139;
constexpr int kNombreCles = kNombreClesNommees + kNombreLocators;
// A buffer receiving a key: the longest one ("AMOUNT_ADVANCED_LEVEL1_DESTINATION1") has
// 35 characters.
constexpr std::size_t kTailleCle = 36;

struct CleNommee {
    short index;
    short mot;  // zone word
    const char* cle;
};

// The named keys in index order, spelled as the files have always spelled them
// (TOOGLE, AFTERTCH, KEYBTRACK beside KEYB_TRACK, ADSR_DELAYFILTER_ ...): a change of
// one letter would make every existing preset lose that value. Each key is the name of
// its index, so the two cannot disagree.
using motzone::Masque;
#define TEMBRIX_CLE(nom, mot) \
    { tembrixidx::nom, mot, #nom }
inline constexpr CleNommee kClesNommees[kNombreClesNommees] = {
    TEMBRIX_CLE(VOLUME_GENERAL, 0),
    TEMBRIX_CLE(DRY_WET_LEVEL, 1),
    TEMBRIX_CLE(FILTER_CUTOFF, 3),
    TEMBRIX_CLE(FILTER_RES, 4),
    TEMBRIX_CLE(FILTER_DRIVE, 5),
    TEMBRIX_CLE(DELAY_TIME, 7),
    TEMBRIX_CLE(DELAY_LEVEL, 8),
    TEMBRIX_CLE(DELAY_OFFSET_LR, 9),
    TEMBRIX_CLE(DELAY_SPRAY, 10),
    TEMBRIX_CLE(MOLETTE, 13),
    TEMBRIX_CLE(PITCH_BEND, 14),
    TEMBRIX_CLE(VELOCITE, 15),
    TEMBRIX_CLE(KEYB_TRACK, 16),
    TEMBRIX_CLE(BALANCE, 17),
    TEMBRIX_CLE(STEREO_WIDTH, 18),
    TEMBRIX_CLE(ADSR_DELAYFILTER_, 23),
    TEMBRIX_CLE(ADSR_FILTER_ATTACK, 24),
    TEMBRIX_CLE(ADSR_FILTER_DECAY, 25),
    TEMBRIX_CLE(ADSR_FILTER_SUSTAIN, 26),
    TEMBRIX_CLE(ADSR_FILTER_RELEASE, 27),
    TEMBRIX_CLE(ADSR_FILTER_AMOUNT_FREQ, 28),
    TEMBRIX_CLE(ADSR_FILTER_AMOUNT_RES, 29),
    TEMBRIX_CLE(ADSR_PANLEV_DELAY, 33),
    TEMBRIX_CLE(ADSR_PANLEV_ATTACK, 34),
    TEMBRIX_CLE(ADSR_PANLEV_DECAY, 35),
    TEMBRIX_CLE(ADSR_PANLEV_SUSTAIN, 36),
    TEMBRIX_CLE(ADSR_PANLEV_RELEASE, 37),
    TEMBRIX_CLE(ADSR_PANLEV_AMOUNT_PAN, 38),
    TEMBRIX_CLE(ADSR_PANLEV_AMOUNT_LEV, 39),
    TEMBRIX_CLE(LFO_FILTER_FREQ, 43),
    TEMBRIX_CLE(LFO_FILTER_AMOUNT_RES, 44),
    TEMBRIX_CLE(LFO_FILTER_AMOUNT_FREQ, 45),
    TEMBRIX_CLE(LFO_PANLEV_FREQ, 53),
    TEMBRIX_CLE(LFO_PANLEV_AMOUNT_PAN, 54),
    TEMBRIX_CLE(LFO_PANLEV_AMOUNT_LEV, 55),
    TEMBRIX_CLE(ATTACK1_MASK_FILTER, Masque(0, 120)),
    TEMBRIX_CLE(RELEASE1_MASK_FILTER, Masque(0, 121)),
    TEMBRIX_CLE(ATTACK2_MASK_FILTER, Masque(0, 122)),
    TEMBRIX_CLE(RELEASE2_MASK_FILTER, Masque(0, 123)),
    TEMBRIX_CLE(ATTACK1_MASK_PANLEV, Masque(1, 120)),
    TEMBRIX_CLE(RELEASE1_MASK_PANLEV, Masque(1, 121)),
    TEMBRIX_CLE(ATTACK2_MASK_PANLEV, Masque(1, 122)),
    TEMBRIX_CLE(RELEASE2_MASK_PANLEV, Masque(1, 123)),
    TEMBRIX_CLE(ATTACK1_MASK_ADVANCED, Masque(2, 120)),
    TEMBRIX_CLE(RELEASE1_MASK_ADVANCED, Masque(2, 121)),
    TEMBRIX_CLE(ATTACK2_MASK_ADVANCED, Masque(2, 122)),
    TEMBRIX_CLE(RELEASE2_MASK_ADVANCED, Masque(2, 123)),
    TEMBRIX_CLE(AMOUNT_MOD_WHEEL_DESTINATION1, 63),
    TEMBRIX_CLE(AMOUNT_MOD_WHEEL_DESTINATION2, 64),
    TEMBRIX_CLE(AMOUNT_VELOCITY_DESTINATION1, 65),
    TEMBRIX_CLE(AMOUNT_VELOCITY_DESTINATION2, 66),
    TEMBRIX_CLE(AMOUNT_KEYBTRACK_DESTINATION1, 67),
    TEMBRIX_CLE(AMOUNT_KEYBTRACK_DESTINATION2, 68),
    TEMBRIX_CLE(AMOUNT_AFTERTCH_DESTINATION1, 69),
    TEMBRIX_CLE(AMOUNT_AFTERTCH_DESTINATION2, 70),
    TEMBRIX_CLE(AMOUNT_PITCHBEND_DESTINATION1, 71),
    TEMBRIX_CLE(AMOUNT_PITCHBEND_DESTINATION2, 72),
    TEMBRIX_CLE(AMOUNT_CONTR_DESTINATION1, 73),
    TEMBRIX_CLE(AMOUNT_CONTR_DESTINATION2, 74),
    TEMBRIX_CLE(AMOUNT_ADVANCED_LEVEL1_DESTINATION1, 75),
    TEMBRIX_CLE(AMOUNT_ADVANCED_LEVEL1_DESTINATION2, 76),
    TEMBRIX_CLE(AMOUNT_ADVANCED_LEVEL2_DESTINATION1, 77),
    TEMBRIX_CLE(AMOUNT_ADVANCED_LEVEL2_DESTINATION2, 78),
    TEMBRIX_CLE(AMOUNT_SOURCE1_DESTINATION1, 79),
    TEMBRIX_CLE(AMOUNT_SOURCE1_DESTINATION2, 80),
    TEMBRIX_CLE(AMOUNT_SOURCE2_DESTINATION1, 81),
    TEMBRIX_CLE(AMOUNT_SOURCE2_DESTINATION2, 82),
    TEMBRIX_CLE(ACTIF_GENERAL, 2),
    TEMBRIX_CLE(LFO_FILTER_TRIANGLE, 46),
    TEMBRIX_CLE(LFO_FILTER_SQUARE, 47),
    TEMBRIX_CLE(LFO_FILTER_RAMPE, 48),
    TEMBRIX_CLE(LFO_FILTER_SAW, 49),
    TEMBRIX_CLE(LFO_FILTER_NOISE, 50),
    TEMBRIX_CLE(LFO_FILTER_SYNCHRO, 51),
    TEMBRIX_CLE(LFO_FILTER_MODE_SYNCHRO, 52),
    TEMBRIX_CLE(LFO_PANLEV_TRIANGLE, 56),
    TEMBRIX_CLE(LFO_PANLEV_SQUARE, 57),
    TEMBRIX_CLE(LFO_PANLEV_RAMPE, 58),
    TEMBRIX_CLE(LFO_PANLEV_SAW, 59),
    TEMBRIX_CLE(LFO_PANLEV_NOISE, 60),
    TEMBRIX_CLE(LFO_PANLEV_SYNCHRO, 61),
    TEMBRIX_CLE(LFO_PANLEV_MODE_SYNCHRO, 62),
    TEMBRIX_CLE(FILTER_TYPE, 6),
    TEMBRIX_CLE(ADSR_FILTER_LOOP, 30),
    TEMBRIX_CLE(ADSR_FILTER_TRIG_TYPE, 31),
    TEMBRIX_CLE(ADSR_FILTER_DELAY_SYNCHRO, 32),
    TEMBRIX_CLE(ADSR_PANLEV_LOOP, 40),
    TEMBRIX_CLE(ADSR_PANLEV_TRIG_TYPE, 41),
    TEMBRIX_CLE(ADSR_PANLEV_DELAY_SYNCHRO, 42),
    TEMBRIX_CLE(DELAY_SYNCHRO, 11),
    TEMBRIX_CLE(DELAY_OFFSET_LR_SYNCHRO, 12),
    TEMBRIX_CLE(SELECT_CHOIX_SETTINGS, 765),
    TEMBRIX_CLE(DEST_ADVANCED_LEV1_MODUL1, 83),
    TEMBRIX_CLE(DEST_ADVANCED_LEV1_MODUL2, 84),
    TEMBRIX_CLE(DEST_ADVANCED_LEV2_MODUL1, 85),
    TEMBRIX_CLE(DEST_ADVANCED_LEV2_MODUL2, 86),
    TEMBRIX_CLE(SOURCE_MODUL1, 87),
    TEMBRIX_CLE(SOURCE_MODUL2, 88),
    TEMBRIX_CLE(DEST_SOURCE1_MODUL1, 89),
    TEMBRIX_CLE(DEST_SOURCE1_MODUL2, 90),
    TEMBRIX_CLE(DEST_SOURCE2_MODUL1, 91),
    TEMBRIX_CLE(DEST_SOURCE2_MODUL2, 92),
    TEMBRIX_CLE(DEST_MODWHEEL_MODUL1, 93),
    TEMBRIX_CLE(DEST_MODWHEEL_MODUL2, 94),
    TEMBRIX_CLE(DEST_VELOCITE_MODUL1, 95),
    TEMBRIX_CLE(DEST_VELOCITE_MODUL2, 96),
    TEMBRIX_CLE(DEST_KBTRACK_MODUL1, 97),
    TEMBRIX_CLE(DEST_KBTRACK_MODUL2, 98),
    TEMBRIX_CLE(DEST_AFTERTOUCH_MODUL1, 99),
    TEMBRIX_CLE(DEST_AFTERTOUCH_MODUL2, 100),
    TEMBRIX_CLE(DEST_PBEND_MODUL1, 101),
    TEMBRIX_CLE(DEST_PBEND_MODUL2, 102),
    TEMBRIX_CLE(DEST_CONTRMIDI_MODUL1, 103),
    TEMBRIX_CLE(DEST_CONTRMIDI_MODUL2, 104),
    TEMBRIX_CLE(SOURCE_CONTRMIDI_MODUL, 105),
    TEMBRIX_CLE(MASK_FILTER_CHOIX_MESURE, Masque(0, 113)),
    TEMBRIX_CLE(MASK_FILTER_SNAP_PRO_GRID, Masque(0, 114)),
    TEMBRIX_CLE(MASK_FILTER_SNAP_PRO_GRID_VALUE, Masque(0, 115)),
    TEMBRIX_CLE(MASK_FILTER_TOOGLE_MASK, Masque(0, 116)),
    TEMBRIX_CLE(MASK_FILTER_ENABLE, Masque(0, 119)),
    TEMBRIX_CLE(MASK_PANLEV_CHOIX_MESURE, Masque(1, 113)),
    TEMBRIX_CLE(MASK_PANLEV_SNAP_PRO_GRID, Masque(1, 114)),
    TEMBRIX_CLE(MASK_PANLEV_SNAP_PRO_GRID_VALUE, Masque(1, 115)),
    TEMBRIX_CLE(MASK_PANLEV_TOOGLE_MASK, Masque(1, 116)),
    TEMBRIX_CLE(MASK_PANLEV_ENABLE, Masque(1, 119)),
    TEMBRIX_CLE(MASK_ADVANCED_CHOIX_MESURE, Masque(2, 113)),
    TEMBRIX_CLE(MASK_ADVANCED_SNAP_PRO_GRID, Masque(2, 114)),
    TEMBRIX_CLE(MASK_ADVANCED_SNAP_PRO_GRID_VALUE, Masque(2, 115)),
    TEMBRIX_CLE(MASK_ADVANCED_TOOGLE_MASK, Masque(2, 116)),
    TEMBRIX_CLE(MASK_ADVANCED_ENABLE, Masque(2, 119)),
    TEMBRIX_CLE(MASK_FILTER_ZOOM_VALUE, Masque(0, 117)),
    TEMBRIX_CLE(MASK_FILTER_ZOOM_OFFSET, Masque(0, 118)),
    TEMBRIX_CLE(MASK_PANLEV_ZOOM_VALUE, Masque(1, 117)),
    TEMBRIX_CLE(MASK_PANLEV_ZOOM_OFFSET, Masque(1, 118)),
    TEMBRIX_CLE(MASK_ADVANCED_ZOOM_VALUE, Masque(2, 117)),
    TEMBRIX_CLE(MASK_ADVANCED_ZOOM_OFFSET, Masque(2, 118)),
    TEMBRIX_CLE(MASK_OVERVIEW_ZOOM_VALUE, Masque(3, 117)),
    TEMBRIX_CLE(MASK_OVERVIEW_ZOOM_OFFSET, Masque(3, 118)),
    TEMBRIX_CLE(ENABLE_DRY_WET_PRESET, 767),
};
#undef TEMBRIX_CLE

// Locator keys: "VELMAR" + mask 1..3 + "_LOCATOR" + locator 1..16 + "_" + field, at
// position 80m + 5j + f (the index less the first locator's), in the order mask,
// locator, field.
constexpr std::size_t kTailleCleLocator = 25;  // "VELMAR3_LOCATOR16_LEVEL2" and its zero
using CleLocator = std::array<char, kTailleCleLocator>;

constexpr CleLocator CleDeLocator(int position) {
    constexpr const char* kChamps[5] = {"ON", "OFF", "ACTIF", "LEVEL1", "LEVEL2"};
    const int index = kPremierLocator + position;
    return qpresets::CleLocatorVelmar<kTailleCleLocator>(tembrixidx::MasqueDuLocator(index) + 1,
                                                         tembrixidx::NumeroDuLocator(index) + 1,
                                                         kChamps[tembrixidx::ChampDuLocator(index)]);
}

inline constexpr std::array<CleLocator, kNombreLocators> sTableNameLocators = [] {
    std::array<CleLocator, kNombreLocators> table{};
    for (int p = 0; p < kNombreLocators; ++p) table[p] = CleDeLocator(p);
    return table;
}();

// Zone word of locator position p: each mask block holds its 16 ON words, then the 16
// OFF, ACTIF, LEVEL1 and LEVEL2 words.
constexpr int MotDeLocator(int position) {
    const int index = kPremierLocator + position;
    const int m = tembrixidx::MasqueDuLocator(index);
    const int j = tembrixidx::NumeroDuLocator(index);
    const int f = tembrixidx::ChampDuLocator(index);
    return Masque(m, 1 + tembrixidx::kLocatorsParMasque * f + j);
}

// Key and zone word of every index 0..577 (a null key: no key, word -1).
struct EntreeCle {
    short mot;
    const char* cle;
};

inline constexpr std::array<EntreeCle, kDernierIndexCle + 1> kParIndex = [] {
    std::array<EntreeCle, kDernierIndexCle + 1> table{};
    for (EntreeCle& e : table) e = {-1, nullptr};
    for (const CleNommee& c : kClesNommees) table[c.index] = {c.mot, c.cle};
    for (int p = 0; p < kNombreLocators; ++p) {
        table[kPremierLocator + p] = {static_cast<short>(MotDeLocator(p)), sTableNameLocators[p].data()};
    }
    return table;
}();

// (Whether an index has a key is told by its word: a compile-time test of the key
// pointer against null is not a constant expression in every build.)
constexpr bool AUneCle(int index) { return index >= 0 && index <= kDernierIndexCle && kParIndex[index].mot >= 0; }

// The key of an index, or null when it has none.
constexpr const char* CleDuParametre(int index) { return AUneCle(index) ? kParIndex[index].cle : nullptr; }

// The zone word of a keyed index, -1 for an index without a key.
constexpr int MotDeCle(int index) { return AUneCle(index) ? kParIndex[index].mot : -1; }

// Keys that files carry under two spellings: the first is the one the writers write, the
// second one that files of other builds carry. Every reader (parameter, preset, bank,
// default-settings and options files, the host's key-to-index request) takes either, so
// a value written under the other spelling is not lost.
struct AutreOrthographe {
    const char* ecrite;
    const char* autre;
};
inline constexpr AutreOrthographe kAutresOrthographes[] = {
    {"ADSR_DELAYFILTER_", "ADSR_FILTER_DELAY"},              // index 16
    {"OUTPUT_LEVEL_FOLLOW_PRESET", "OUTPUT_FOLLOW_PRESET"},  // options file, parameter 378
};

// The spelling the writers use for a key read from a file: the key itself unless it is
// the other spelling of one. A null text stays null.
const char* OrthographeEcrite(const char* cle);

// The index of a key (exact, case-sensitive, whole-string match, either spelling of a key
// spelled two ways), -1 for a text that is no key. A null text is no key.
int IndexDeCle(const char* cle);

}  // namespace tembrixcles
