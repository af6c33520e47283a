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

namespace tembrixcles {

// Highest index with a key; indices above it have none.
constexpr int kDernierIndexCle = 577;
// The preset and default-settings writers walk indices 1 to this one: the zoom keys and
// ENABLE_DRY_WET_PRESET lie above it and are read from files but never written.
constexpr int kDernierIndexEcrit = 387;
// Locator keys: indices 134 to 373.
constexpr int kPremierLocator = 134;
constexpr int kNombreLocators = 240;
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
// one letter would make every existing preset lose that value.
using motzone::Masque;
inline constexpr CleNommee kClesNommees[kNombreClesNommees] = {
    {1, 0, "VOLUME_GENERAL"},
    {2, 1, "DRY_WET_LEVEL"},
    {3, 3, "FILTER_CUTOFF"},
    {4, 4, "FILTER_RES"},
    {5, 5, "FILTER_DRIVE"},
    {6, 7, "DELAY_TIME"},
    {7, 8, "DELAY_LEVEL"},
    {8, 9, "DELAY_OFFSET_LR"},
    {9, 10, "DELAY_SPRAY"},
    {10, 13, "MOLETTE"},
    {11, 14, "PITCH_BEND"},
    {12, 15, "VELOCITE"},
    {13, 16, "KEYB_TRACK"},
    {14, 17, "BALANCE"},
    {15, 18, "STEREO_WIDTH"},
    {16, 23, "ADSR_DELAYFILTER_"},
    {17, 24, "ADSR_FILTER_ATTACK"},
    {18, 25, "ADSR_FILTER_DECAY"},
    {19, 26, "ADSR_FILTER_SUSTAIN"},
    {20, 27, "ADSR_FILTER_RELEASE"},
    {21, 28, "ADSR_FILTER_AMOUNT_FREQ"},
    {22, 29, "ADSR_FILTER_AMOUNT_RES"},
    {23, 33, "ADSR_PANLEV_DELAY"},
    {24, 34, "ADSR_PANLEV_ATTACK"},
    {25, 35, "ADSR_PANLEV_DECAY"},
    {26, 36, "ADSR_PANLEV_SUSTAIN"},
    {27, 37, "ADSR_PANLEV_RELEASE"},
    {28, 38, "ADSR_PANLEV_AMOUNT_PAN"},
    {29, 39, "ADSR_PANLEV_AMOUNT_LEV"},
    {30, 43, "LFO_FILTER_FREQ"},
    {31, 44, "LFO_FILTER_AMOUNT_RES"},
    {32, 45, "LFO_FILTER_AMOUNT_FREQ"},
    {33, 53, "LFO_PANLEV_FREQ"},
    {34, 54, "LFO_PANLEV_AMOUNT_PAN"},
    {35, 55, "LFO_PANLEV_AMOUNT_LEV"},
    {36, Masque(0, 120), "ATTACK1_MASK_FILTER"},
    {37, Masque(0, 121), "RELEASE1_MASK_FILTER"},
    {38, Masque(0, 122), "ATTACK2_MASK_FILTER"},
    {39, Masque(0, 123), "RELEASE2_MASK_FILTER"},
    {40, Masque(1, 120), "ATTACK1_MASK_PANLEV"},
    {41, Masque(1, 121), "RELEASE1_MASK_PANLEV"},
    {42, Masque(1, 122), "ATTACK2_MASK_PANLEV"},
    {43, Masque(1, 123), "RELEASE2_MASK_PANLEV"},
    {44, Masque(2, 120), "ATTACK1_MASK_ADVANCED"},
    {45, Masque(2, 121), "RELEASE1_MASK_ADVANCED"},
    {46, Masque(2, 122), "ATTACK2_MASK_ADVANCED"},
    {47, Masque(2, 123), "RELEASE2_MASK_ADVANCED"},
    {48, 63, "AMOUNT_MOD_WHEEL_DESTINATION1"},
    {49, 64, "AMOUNT_MOD_WHEEL_DESTINATION2"},
    {50, 65, "AMOUNT_VELOCITY_DESTINATION1"},
    {51, 66, "AMOUNT_VELOCITY_DESTINATION2"},
    {52, 67, "AMOUNT_KEYBTRACK_DESTINATION1"},
    {53, 68, "AMOUNT_KEYBTRACK_DESTINATION2"},
    {54, 69, "AMOUNT_AFTERTCH_DESTINATION1"},
    {55, 70, "AMOUNT_AFTERTCH_DESTINATION2"},
    {56, 71, "AMOUNT_PITCHBEND_DESTINATION1"},
    {57, 72, "AMOUNT_PITCHBEND_DESTINATION2"},
    {58, 73, "AMOUNT_CONTR_DESTINATION1"},
    {59, 74, "AMOUNT_CONTR_DESTINATION2"},
    {60, 75, "AMOUNT_ADVANCED_LEVEL1_DESTINATION1"},
    {61, 76, "AMOUNT_ADVANCED_LEVEL1_DESTINATION2"},
    {62, 77, "AMOUNT_ADVANCED_LEVEL2_DESTINATION1"},
    {63, 78, "AMOUNT_ADVANCED_LEVEL2_DESTINATION2"},
    {64, 79, "AMOUNT_SOURCE1_DESTINATION1"},
    {65, 80, "AMOUNT_SOURCE1_DESTINATION2"},
    {66, 81, "AMOUNT_SOURCE2_DESTINATION1"},
    {67, 82, "AMOUNT_SOURCE2_DESTINATION2"},
    {68, 2, "ACTIF_GENERAL"},
    {69, 46, "LFO_FILTER_TRIANGLE"},
    {70, 47, "LFO_FILTER_SQUARE"},
    {71, 48, "LFO_FILTER_RAMPE"},
    {72, 49, "LFO_FILTER_SAW"},
    {73, 50, "LFO_FILTER_NOISE"},
    {74, 51, "LFO_FILTER_SYNCHRO"},
    {75, 52, "LFO_FILTER_MODE_SYNCHRO"},
    {76, 56, "LFO_PANLEV_TRIANGLE"},
    {77, 57, "LFO_PANLEV_SQUARE"},
    {78, 58, "LFO_PANLEV_RAMPE"},
    {79, 59, "LFO_PANLEV_SAW"},
    {80, 60, "LFO_PANLEV_NOISE"},
    {81, 61, "LFO_PANLEV_SYNCHRO"},
    {82, 62, "LFO_PANLEV_MODE_SYNCHRO"},
    {83, 6, "FILTER_TYPE"},
    {84, 30, "ADSR_FILTER_LOOP"},
    {85, 31, "ADSR_FILTER_TRIG_TYPE"},
    {86, 32, "ADSR_FILTER_DELAY_SYNCHRO"},
    {87, 40, "ADSR_PANLEV_LOOP"},
    {88, 41, "ADSR_PANLEV_TRIG_TYPE"},
    {89, 42, "ADSR_PANLEV_DELAY_SYNCHRO"},
    {90, 11, "DELAY_SYNCHRO"},
    {91, 12, "DELAY_OFFSET_LR_SYNCHRO"},
    {95, 765, "SELECT_CHOIX_SETTINGS"},
    {96, 83, "DEST_ADVANCED_LEV1_MODUL1"},
    {97, 84, "DEST_ADVANCED_LEV1_MODUL2"},
    {98, 85, "DEST_ADVANCED_LEV2_MODUL1"},
    {99, 86, "DEST_ADVANCED_LEV2_MODUL2"},
    {100, 87, "SOURCE_MODUL1"},
    {101, 88, "SOURCE_MODUL2"},
    {102, 89, "DEST_SOURCE1_MODUL1"},
    {103, 90, "DEST_SOURCE1_MODUL2"},
    {104, 91, "DEST_SOURCE2_MODUL1"},
    {105, 92, "DEST_SOURCE2_MODUL2"},
    {106, 93, "DEST_MODWHEEL_MODUL1"},
    {107, 94, "DEST_MODWHEEL_MODUL2"},
    {108, 95, "DEST_VELOCITE_MODUL1"},
    {109, 96, "DEST_VELOCITE_MODUL2"},
    {110, 97, "DEST_KBTRACK_MODUL1"},
    {111, 98, "DEST_KBTRACK_MODUL2"},
    {112, 99, "DEST_AFTERTOUCH_MODUL1"},
    {113, 100, "DEST_AFTERTOUCH_MODUL2"},
    {114, 101, "DEST_PBEND_MODUL1"},
    {115, 102, "DEST_PBEND_MODUL2"},
    {116, 103, "DEST_CONTRMIDI_MODUL1"},
    {117, 104, "DEST_CONTRMIDI_MODUL2"},
    {118, 105, "SOURCE_CONTRMIDI_MODUL"},
    {119, Masque(0, 113), "MASK_FILTER_CHOIX_MESURE"},
    {120, Masque(0, 114), "MASK_FILTER_SNAP_PRO_GRID"},
    {121, Masque(0, 115), "MASK_FILTER_SNAP_PRO_GRID_VALUE"},
    {122, Masque(0, 116), "MASK_FILTER_TOOGLE_MASK"},
    {123, Masque(0, 119), "MASK_FILTER_ENABLE"},
    {124, Masque(1, 113), "MASK_PANLEV_CHOIX_MESURE"},
    {125, Masque(1, 114), "MASK_PANLEV_SNAP_PRO_GRID"},
    {126, Masque(1, 115), "MASK_PANLEV_SNAP_PRO_GRID_VALUE"},
    {127, Masque(1, 116), "MASK_PANLEV_TOOGLE_MASK"},
    {128, Masque(1, 119), "MASK_PANLEV_ENABLE"},
    {129, Masque(2, 113), "MASK_ADVANCED_CHOIX_MESURE"},
    {130, Masque(2, 114), "MASK_ADVANCED_SNAP_PRO_GRID"},
    {131, Masque(2, 115), "MASK_ADVANCED_SNAP_PRO_GRID_VALUE"},
    {132, Masque(2, 116), "MASK_ADVANCED_TOOGLE_MASK"},
    {133, Masque(2, 119), "MASK_ADVANCED_ENABLE"},
    {394, Masque(0, 117), "MASK_FILTER_ZOOM_VALUE"},
    {395, Masque(0, 118), "MASK_FILTER_ZOOM_OFFSET"},
    {396, Masque(1, 117), "MASK_PANLEV_ZOOM_VALUE"},
    {397, Masque(1, 118), "MASK_PANLEV_ZOOM_OFFSET"},
    {398, Masque(2, 117), "MASK_ADVANCED_ZOOM_VALUE"},
    {399, Masque(2, 118), "MASK_ADVANCED_ZOOM_OFFSET"},
    {400, Masque(3, 117), "MASK_OVERVIEW_ZOOM_VALUE"},
    {401, Masque(3, 118), "MASK_OVERVIEW_ZOOM_OFFSET"},
    {577, 767, "ENABLE_DRY_WET_PRESET"},
};

// Locator keys: "VELMAR" + mask 1..3 + "_LOCATOR" + locator 1..16 + "_" + field, at
// position 80m + 5j + f (the index less 134), in the order mask, locator, field.
constexpr std::size_t kTailleCleLocator = 25;  // "VELMAR3_LOCATOR16_LEVEL2" and its zero
using CleLocator = std::array<char, kTailleCleLocator>;

constexpr CleLocator CleDeLocator(int position) {
    constexpr const char* kChamps[5] = {"ON", "OFF", "ACTIF", "LEVEL1", "LEVEL2"};
    CleLocator cle{};
    std::size_t n = 0;
    auto ajoute = [&](const char* texte) {
        while (*texte) cle[n++] = *texte++;
    };
    auto ajouteNombre = [&](int v) {
        if (v >= 10) cle[n++] = static_cast<char>('0' + v / 10);
        cle[n++] = static_cast<char>('0' + v % 10);
    };
    ajoute("VELMAR");
    ajouteNombre(position / 80 + 1);
    ajoute("_LOCATOR");
    ajouteNombre((position % 80) / 5 + 1);
    ajoute("_");
    ajoute(kChamps[position % 5]);
    return cle;
}

inline constexpr std::array<CleLocator, kNombreLocators> sTableNameLocators = [] {
    std::array<CleLocator, kNombreLocators> table{};
    for (int p = 0; p < kNombreLocators; ++p) table[p] = CleDeLocator(p);
    return table;
}();

// Zone word of locator position p: each mask block holds its 16 ON words, then the 16
// OFF, ACTIF, LEVEL1 and LEVEL2 words.
constexpr int MotDeLocator(int position) {
    const int m = position / 80;
    const int j = (position % 80) / 5;
    const int f = position % 5;
    return Masque(m, 1 + 16 * f + j);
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
