#include "Dovrena/DovrenaKeys.h"

namespace dovrenacles {

namespace {

using dovrenaidx::kLocators;

// Number of a locator key in the lookup table: above every index.
constexpr int kBaseLocators = dovrenaidx::kIndices.last + 1;

// The key of every index 0..420. (Whether an index has one is told by a flag: a
// compile-time test of a key pointer against null is not a constant expression in every
// build.)
struct EntreeCle {
    bool presente;
    const char* cle;
};
inline constexpr std::array<EntreeCle, dovrenaidx::kNombreIndices> kParIndex = [] {
    std::array<EntreeCle, dovrenaidx::kNombreIndices> table{};
    for (EntreeCle& e : table) e = {false, nullptr};
    for (const CleNommee& c : kClesNommees) table[c.index] = {true, c.cle};
    // The mask's indices carry the keys of mask 1.
    for (int p = 0; p < kLocators.size(); ++p) table[kLocators.first + p] = {true, sTableNameLocators[p].data()};
    return table;
}();

inline constexpr qpresets::TableCles<1024> kTableCles = [] {
    qpresets::TableCles<1024> table;
    for (const CleNommee& c : kClesNommees) table.Ajoute(c.cle, c.index);
    for (int p = 0; p < kNombreClesLocators; ++p) table.Ajoute(sTableNameLocators[p].data(), kBaseLocators + p);
    return table;
}();

// The table's shape, checked once at build time: named keys in strictly rising index
// order outside the mask, each fitting a key buffer, each index reading a word, and no
// two keys sharing a word.
constexpr bool TableCoherente() {
    for (int i = 0; i < kNombreClesNommees; ++i) {
        const CleNommee& c = kClesNommees[i];
        if (i > 0 && kClesNommees[i - 1].index >= c.index) return false;
        if (kLocators.contains(c.index) || dovrena::MotDuParametre(c.index) < 0) return false;
        if (qpresets::LongueurCle(c.cle) == 0 || qpresets::LongueurCle(c.cle) >= kTailleCle) return false;
    }
    bool pris[dovrena::motzone::kNombreMots] = {};
    int cles = 0;
    for (int index = 0; index < dovrenaidx::kNombreIndices; ++index) {
        if (!kParIndex[index].presente) continue;
        const int mot = dovrena::MotDuParametre(index);
        if (mot < 0 || mot >= dovrena::motzone::kNombreMots || pris[mot]) return false;
        pris[mot] = true;
        ++cles;
    }
    return cles == kNombreLignesCles;
}

// Every keyed index lies in one of the runs of the write order, and the runs do not
// overlap, so that each key is written exactly once.
constexpr bool OrdreComplet() {
    int couvert[dovrenaidx::kNombreIndices] = {};
    for (const dovrenaidx::Plage& p : kOrdreEcriture) {
        for (int index = p.first; index <= p.last; ++index) ++couvert[index];
    }
    for (int index = 0; index < dovrenaidx::kNombreIndices; ++index) {
        if (couvert[index] > 1 || (kParIndex[index].presente && couvert[index] != 1)) return false;
    }
    return true;
}

static_assert(TableCoherente());
static_assert(OrdreComplet());
static_assert(kTableCles.Coherente(kNombreClesNommees + kNombreClesLocators));

}  // namespace

const char* CleDuParametre(int index) {
    return index >= 0 && index < dovrenaidx::kNombreIndices && kParIndex[index].presente ? kParIndex[index].cle
                                                                                         : nullptr;
}

int MotDeCle(int index) { return CleDuParametre(index) ? dovrena::MotDuParametre(index) : -1; }

CleLue LectureCle(const char* cle) {
    const int n = kTableCles.Numero(cle);
    if (n < 0) return {-1, -1, -1};
    if (n < kBaseLocators) return {n, dovrena::MotDuParametre(n), -1};
    const int p = n - kBaseLocators;
    const int masque = p / kLocators.size();
    const int reste = p % kLocators.size();
    const int mot =
        dovrena::motzone::Locator(masque, reste / dovrenaidx::kChampsParLocator, reste % dovrenaidx::kChampsParLocator);
    return {-1, mot, dovrena::motzone::Channel(1, mot)};
}

}  // namespace dovrenacles
