/*
 * Checks at compile time that the parameter table's keys and zone words agree with each other and
 * with the zone record's layout, and builds a lookup table from every key and other spelling to
 * its index. The scanning helpers run only during constant evaluation, where they feed the static
 * assertions and kTableCles. A table edit that breaks a rule therefore stops the build. At run
 * time IndexDeCle reads the prebuilt table, and OrthographeEcrite maps an other spelling back to
 * the written one.
 */
#include "Tembrix/TembrixKeys.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace tembrix {

namespace tembrixcles {

namespace {

using qpresets::LongueurCle;
using qpresets::MemeCle;

// The table's shape, checked once at build time: every key fitting a key buffer, no two
// keyed indices sharing a zone word, and no key above the last keyed index.
constexpr bool TableCoherente() {
    bool pris[motzone::kNombreMots] = {};
    for (int index = 0; index < tembrixtable::kNombreLignes; ++index) {
        if (!tembrixtable::ACle(index)) continue;
        const char* cle = tembrixtable::kTable[index].cle;
        // A keyed row at index 0 or past kDernierIndexCle fails the build.
        if (index < 1 || index > kDernierIndexCle) return false;
        // The length must leave room for the terminating null in a kTailleCle buffer: with 36,
        // keys of 1 to 35 characters pass.
        if (LongueurCle(cle) == 0 || LongueurCle(cle) >= kTailleCle) return false;
        const int mot = MotDeCle(index);
        // pris marks each zone word already claimed, so two keyed rows mapped to the same word
        // fail here.
        if (mot < 0 || mot >= motzone::kNombreMots || pris[mot]) return false;
        pris[mot] = true;
    }
    return true;
}

// An other spelling is no key of its own (else a file's line would have two meanings).
constexpr bool AutresOrthographesLibres() {
    for (const AutreOrthographe& o : kAutresOrthographes) {
        for (int index = 0; index <= kDernierIndexCle; ++index) {
            if (AUneCle(index) && MemeCle(CleDuParametre(index), o.autre)) return false;
        }
    }
    return true;
}

// Linear scan returning the first keyed index whose key matches, or -1; only the compile-time code
// uses it, while run-time lookups go through kTableCles.
constexpr int IndexParParcours(const char* cle) {
    for (int index = 0; index <= kDernierIndexCle; ++index) {
        if (AUneCle(index) && MemeCle(CleDuParametre(index), cle)) return index;
    }
    return -1;
}

constexpr int NombreAutres() {
    int n = 0;
    // Counts only entries whose written spelling is a key of this table, the same test the table
    // builder applies, so the total handed to Coherente matches what was added.
    for (const AutreOrthographe& o : kAutresOrthographes) n += IndexParParcours(o.ecrite) >= 0 ? 1 : 0;
    return n;
}

// Every key and every other spelling with its index, in the preset library's
// compile-time table.
inline constexpr qpresets::TableCles<1024> kTableCles = [] {
    qpresets::TableCles<1024> table;
    for (int index = 0; index <= kDernierIndexCle; ++index) {
        if (AUneCle(index)) table.Ajoute(CleDuParametre(index), index);
    }
    // Other spellings of keys of this table (the options file has one of its own).
    for (const AutreOrthographe& o : kAutresOrthographes) {
        // The other spelling is added under the same index as its written spelling, so both
        // resolve to one parameter.
        if (IndexParParcours(o.ecrite) >= 0) table.Ajoute(o.autre, IndexParParcours(o.ecrite));
    }
    return table;
}();

// The rows against the zone record: the word of every index that names a field of the
// record is that field's offset.
constexpr std::size_t OctetDuMot(int index) { return 4u * static_cast<std::size_t>(tembrixtable::kTable[index].mot); }
// Byte offset of mask block m inside the record; OctetDuMot turns a word number into bytes at four
// per word.
constexpr std::size_t Bloc(int m) { return offsetof(ParamProgramme_1_0, masques) + sizeof(MaskBlock) * m; }
using Zone = ParamProgramme_1_0;

constexpr bool LignesSurLeRecord() {
    using namespace tembrixidx;
    constexpr std::size_t kChampsLocator[kChampsParLocator] = {
        offsetof(MaskBlock, locatorOn), offsetof(MaskBlock, locatorOff), offsetof(MaskBlock, locatorActive),
        offsetof(MaskBlock, locatorLevel1), offsetof(MaskBlock, locatorLevel2)};
    constexpr std::size_t kReglages[kReglagesParMasque] = {
        offsetof(MaskBlock, choixMesure), offsetof(MaskBlock, snapProGrid), offsetof(MaskBlock, snapProGridValue),
        offsetof(MaskBlock, toogleMask), offsetof(MaskBlock, enable)};
    constexpr std::size_t kTemps[4] = {offsetof(MaskBlock, attack1), offsetof(MaskBlock, release1),
                                       offsetof(MaskBlock, attack2), offsetof(MaskBlock, release2)};
    for (int m = 0; m < 3; ++m) {
        for (int j = 0; j < kLocatorsParMasque; ++j) {
            for (int f = 0; f < kChampsParLocator; ++f) {
                // Each locator field is a float[16], so locator j sits 4*j bytes into it: for mask
                // 1, j = 3 and the off field, the word must be at Bloc(1) + offsetof(locatorOff) +
                // 12.
                if (OctetDuMot(IndexLocator(m, j, f)) != Bloc(m) + kChampsLocator[f] + sizeof(float) * j) return false;
            }
        }
        for (int k = 0; k < kReglagesParMasque; ++k) {
            if (OctetDuMot(ReglageMasque(m, k)) != Bloc(m) + kReglages[k]) return false;
        }
        for (int k = 0; k < 4; ++k) {
            if (OctetDuMot(TempsMasque(m, k)) != Bloc(m) + kTemps[k]) return false;
        }
    }
    for (int g = 0; g < 4; ++g) {
        // A zoom pair takes two consecutive indices, value then offset, checked over four blocks.
        if (OctetDuMot(ZoomMasque(g)) != Bloc(g) + offsetof(MaskBlock, zoomValue)) return false;
        if (OctetDuMot(ZoomMasque(g) + 1) != Bloc(g) + offsetof(MaskBlock, zoomOffset)) return false;
    }
    constexpr std::size_t kOnglets[4] = {offsetof(Zone, pageTabOverview), offsetof(Zone, pageTabFilter),
                                         offsetof(Zone, pageTabPanLev), offsetof(Zone, pageTabAdvanced)};
    constexpr std::size_t kModes[3] = {offsetof(Zone, selectAllMode), offsetof(Zone, selectEvenMode),
                                       offsetof(Zone, selectOddMode)};
    for (int k = 0; k < 4; ++k) {
        if (OctetDuMot(tembrixidx::kOnglets[k]) != kOnglets[k]) return false;
        if (OctetDuMot(kBoutonsMesure[k]) != offsetof(Zone, barChoiceButton) + sizeof(float) * k) return false;
        if (OctetDuMot(kBoutonsGrille[k]) != offsetof(Zone, snapValueButton) + sizeof(float) * k) return false;
    }
    for (int k = 0; k < 3; ++k) {
        if (OctetDuMot(kModesSelection[k]) != kModes[k]) return false;
    }
    if (OctetDuMot(SELECT_CHOIX_SETTINGS) != offsetof(Zone, selectChoixSettings)) return false;
    if (OctetDuMot(ENABLE_DRY_WET_PRESET) != offsetof(Zone, enableDryWetPreset)) return false;
    // Every other word lies among the sound words.
    for (int i = 0; i < tembrixtable::kNombreLignes; ++i) {
        const int mot = tembrixtable::kTable[i].mot;
        // A word inside the mask blocks, below selectAllMode, must belong to a locator, mask
        // setting, mask time or zoom index.
        if (mot >= 0 && mot >= motzone::kPremierMasque && mot < motzone::selectAllMode && !kLocators.contains(i) &&
            !kReglagesMasques.contains(i) && !kTempsMasques.contains(i) && !kZooms.contains(i)) {
            return false;
        }
        // No word may fall in the bytes between the end of the mots array and the first mask
        // block.
        if (mot >= 0 && OctetDuMot(i) >= sizeof(Zone::mots) && OctetDuMot(i) < offsetof(Zone, masques)) return false;
    }
    return true;
}

static_assert(TableCoherente());
static_assert(LignesSurLeRecord());
// The key table is checked against the number of entries added: one per key plus one per other
// spelling whose written spelling resolved.
static_assert(kTableCles.Coherente(kNombreCles + NombreAutres()));
static_assert(AutresOrthographesLibres());
// The last locator name fills its buffer up to the terminating null.
static_assert(LongueurCle(sTableNameLocators[kNombreLocators - 1].data()) == kTailleCleLocator - 1);

}  // namespace

const char* OrthographeEcrite(const char* cle) {
    if (!cle) return nullptr;
    for (const AutreOrthographe& o : kAutresOrthographes) {
        // Only an exact, case-sensitive match on an other spelling is translated; a written
        // spelling or unknown text comes back as the same pointer.
        if (std::strcmp(o.autre, cle) == 0) return o.ecrite;
    }
    return cle;
}

// Reads the prebuilt compile-time table, so a call does not scan the parameter rows.
int IndexDeCle(const char* cle) { return kTableCles.Numero(cle); }

}  // namespace tembrixcles

}  // namespace tembrix
