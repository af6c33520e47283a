#include "Tembrix/TembrixKeys.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace tembrixcles {

namespace {

constexpr std::size_t Longueur(const char* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// The table's shape, checked once at build time: named keys in strictly ascending index
// order, every key fitting a key buffer, and no two indices sharing a zone word.
constexpr bool TableCoherente() {
    for (int i = 0; i < kNombreClesNommees; ++i) {
        const CleNommee& c = kClesNommees[i];
        if (c.index < 1 || c.index > kDernierIndexCle) return false;
        if (i > 0 && kClesNommees[i - 1].index >= c.index) return false;
        if (c.index >= kPremierLocator && c.index < kPremierLocator + kNombreLocators) return false;
        if (Longueur(c.cle) == 0 || Longueur(c.cle) >= kTailleCle) return false;
    }
    bool pris[motzone::kNombreMots] = {};
    for (int index = 0; index <= kDernierIndexCle; ++index) {
        const int mot = MotDeCle(index);
        if (mot < 0) continue;
        if (mot >= motzone::kNombreMots || pris[mot]) return false;
        pris[mot] = true;
    }
    return true;
}

constexpr bool Egales(const char* a, const char* b) {
    std::size_t n = 0;
    while (a[n] && a[n] == b[n]) ++n;
    return a[n] == b[n];
}

// An other spelling is no key of its own (else a file's line would have two meanings).
constexpr bool AutresOrthographesLibres() {
    for (const AutreOrthographe& o : kAutresOrthographes) {
        for (const CleNommee& c : kClesNommees) {
            if (Egales(c.cle, o.autre)) return false;
        }
        for (const CleLocator& l : sTableNameLocators) {
            if (Egales(l.data(), o.autre)) return false;
        }
    }
    return true;
}

constexpr int NombreCles() {
    int n = 0;
    for (int index = 0; index <= kDernierIndexCle; ++index) n += AUneCle(index) ? 1 : 0;
    return n;
}

// Every key and every other spelling with its index, in an open-addressed hash table
// built at compile time: a lookup hashes the text once and compares it with one key,
// rarely two (no allocation, so any thread may look a key up).
struct CleIndex {
    const char* cle;
    short index;
};

constexpr int IndexParParcours(const char* cle) {
    for (const CleNommee& c : kClesNommees) {
        if (Egales(c.cle, cle)) return c.index;
    }
    for (int p = 0; p < kNombreLocators; ++p) {
        if (Egales(sTableNameLocators[p].data(), cle)) return kPremierLocator + p;
    }
    return -1;
}

// FNV-1a.
constexpr std::uint32_t Hache(const char* texte) {
    std::uint32_t h = 2166136261u;
    for (; *texte; ++texte) h = (h ^ static_cast<unsigned char>(*texte)) * 16777619u;
    return h;
}

constexpr std::size_t kTailleTable = 1024;  // a power of two, under half full
constexpr std::size_t kMasque = kTailleTable - 1;

constexpr std::array<CleIndex, kTailleTable> kTableCles = [] {
    std::array<CleIndex, kTailleTable> table{};
    for (CleIndex& c : table) c = {nullptr, -1};
    // (A slot is told empty by its index: a compile-time test of a key pointer against
    // null is not a constant expression in every build.)
    auto ajoute = [&table](const char* cle, int index) {
        std::size_t i = Hache(cle) & kMasque;
        while (table[i].index >= 0) i = (i + 1) & kMasque;
        table[i] = {cle, static_cast<short>(index)};
    };
    for (const CleNommee& c : kClesNommees) ajoute(c.cle, c.index);
    for (int p = 0; p < kNombreLocators; ++p) ajoute(sTableNameLocators[p].data(), kPremierLocator + p);
    // Other spellings of keys of this table (the options file has one of its own).
    for (const AutreOrthographe& o : kAutresOrthographes) {
        if (IndexParParcours(o.ecrite) >= 0) ajoute(o.autre, IndexParParcours(o.ecrite));
    }
    return table;
}();

// The slot of a text in the table, or the empty slot where its search ends.
constexpr std::size_t Case(const char* cle, bool (*egales)(const char*, const char*)) {
    std::size_t i = Hache(cle) & kMasque;
    while (kTableCles[i].index >= 0 && !egales(kTableCles[i].cle, cle)) i = (i + 1) & kMasque;
    return i;
}

// Every key and other spelling found at its own slot (so none is there twice), and the
// table under half full. (That each finds its own index, the tests show.)
constexpr bool TableHacheeCoherente() {
    std::size_t pleines = 0;
    for (std::size_t i = 0; i < kTailleTable; ++i) {
        const CleIndex& c = kTableCles[i];
        if (c.index < 0) continue;
        ++pleines;
        if (Case(c.cle, Egales) != i) return false;
    }
    std::size_t autres = 0;
    for (const AutreOrthographe& o : kAutresOrthographes) autres += IndexParParcours(o.ecrite) >= 0 ? 1 : 0;
    return pleines == kNombreCles + autres && 2 * pleines < kTailleTable;
}

static_assert(TableCoherente());
static_assert(TableHacheeCoherente());
static_assert(AutresOrthographesLibres());
static_assert(NombreCles() == kNombreCles);
static_assert(Longueur(sTableNameLocators[kNombreLocators - 1].data()) == kTailleCleLocator - 1);

}  // namespace

const char* OrthographeEcrite(const char* cle) {
    if (!cle) return nullptr;
    for (const AutreOrthographe& o : kAutresOrthographes) {
        if (std::strcmp(o.autre, cle) == 0) return o.ecrite;
    }
    return cle;
}

int IndexDeCle(const char* cle) {
    if (!cle) return -1;
    return kTableCles[Case(cle, [](const char* a, const char* b) { return std::strcmp(a, b) == 0; })].index;
}

}  // namespace tembrixcles
