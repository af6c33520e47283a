// Dovrena's parameter keys: the key that names a parameter index in every preset and
// default-settings file, the order in which a parameter file carries them, and what a
// key read from a file sets. The keys are the parameter table's (DovrenaTable.h): a
// keyed index's zone word is the one the index reads, so an index, its key and its word
// can never disagree. They are spelled as the files spell them (SENSIVITY, RAMPE,
// TOOGLE): a change of one letter would make every existing preset lose that value.
//
// A file carries the locators of the mask as the left channel's mask 0 under the keys of
// mask 1; reading takes the keys of masks 1 to 3, each locator value going to that mask of
// both channels.
#pragma once

#include <array>
#include <cstddef>

#include "Dovrena/DovrenaIndices.h"
#include "presets/TableCles.h"

namespace dovrena::dovrenacles {

// A buffer receiving a key: the longest one ("ENVELOPE_TO_FILTER_MOD_RIGHT") has 28
// characters.
constexpr std::size_t kTailleCle = 29;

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
inline constexpr dovrenaidx::Plage kOrdreEcriture[] = {
    {dovrenaidx::TIME1_LEFT, dovrenaidx::LEVEL1_RIGHT},
    {dovrenaidx::LFO_TRIANGLE_LEFT, dovrenaidx::DELAY_FREEZE_LEFT},
    {dovrenaidx::VOLUME_GENERAL, dovrenaidx::AMOUNT_MODUL4_LEFT},
    {dovrenaidx::ACTIF_GENERAL, dovrenaidx::kDryWetEnable},
    {dovrenaidx::SELECT_CHOIX_SETTINGS, dovrenaidx::kIndices.last},
};

// The lines of a parameter file: the version line, then a line for each key.
int NombreLignesFichier();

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

}  // namespace dovrena::dovrenacles
