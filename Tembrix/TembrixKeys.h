// Tembrix's parameter keys, as the preset, settings and default-settings files and the
// host's key requests read them: the key and zone word of an index, read from the
// parameter table (TembrixTable.h), the index of a key, and the keys that files carry
// under two spellings.
#pragma once

#include <array>
#include <cstddef>

#include "Tembrix/Chunk.h"
#include "Tembrix/TembrixIndices.h"
#include "Tembrix/TembrixTable.h"
#include "presets/TableCles.h"

namespace tembrix {

namespace tembrixcles {

// Highest index with a key; indices above it have none.
constexpr int kDernierIndexCle = tembrixidx::kDernierIndexCle;
// The last index whose key the writers write (CleEcrite).
constexpr int kDernierIndexEcrit = tembrixidx::kDernierIndexEcrit;
// Locator keys.
constexpr int kPremierLocator = tembrixidx::kLocators.first;
constexpr int kNombreLocators = tembrixidx::kLocators.size();
// A buffer receiving a key: the longest one ("AMOUNT_ADVANCED_LEVEL1_DESTINATION1") has
// 35 characters.
constexpr std::size_t kTailleCle = 36;

// The keys are the rows' (TembrixTable.h); the locators' are built there.
using tembrixtable::CleLocator;
using tembrixtable::kTailleCleLocator;
using tembrixtable::sTableNameLocators;

constexpr bool AUneCle(int index) { return index <= kDernierIndexCle && tembrixtable::ACle(index); }

// The key of an index, or null when it has none.
constexpr const char* CleDuParametre(int index) { return AUneCle(index) ? tembrixtable::kTable[index].cle : nullptr; }

// The zone word of a keyed index, -1 for an index without a key.
constexpr int MotDeCle(int index) { return AUneCle(index) ? tembrixtable::kTable[index].mot : -1; }

// Whether the preset and default-settings writers write the key of an index: every key
// but those the files are read for only, in index order.
constexpr bool CleEcrite(int index) { return AUneCle(index) && !tembrixtable::kTable[index].luSeulement; }

constexpr int kNombreCles = [] {
    int n = 0;
    for (int index = 0; index <= kDernierIndexCle; ++index) n += AUneCle(index) ? 1 : 0;
    return n;
}();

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

}  // namespace tembrix
