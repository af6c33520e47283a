#include "Tembrix/TembrixKeys.h"

#include <algorithm>
#include <array>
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

// Every key and every other spelling with its index, sorted by text: a lookup is a binary
// search of about nine comparisons, built once at compile time (no allocation, so any
// thread may look a key up).
struct CleIndex {
    const char* cle;
    short index;
};

constexpr int Compare(const char* a, const char* b) {
    std::size_t n = 0;
    while (a[n] && a[n] == b[n]) ++n;
    return static_cast<unsigned char>(a[n]) - static_cast<unsigned char>(b[n]);
}

constexpr int IndexParParcours(const char* cle) {
    for (const CleNommee& c : kClesNommees) {
        if (Egales(c.cle, cle)) return c.index;
    }
    for (int p = 0; p < kNombreLocators; ++p) {
        if (Egales(sTableNameLocators[p].data(), cle)) return kPremierLocator + p;
    }
    return -1;
}

// Other spellings of keys of this table (the options file has one of its own).
constexpr std::size_t NombreAutresCles() {
    std::size_t n = 0;
    for (const AutreOrthographe& o : kAutresOrthographes) n += IndexParParcours(o.ecrite) >= 0 ? 1 : 0;
    return n;
}

constexpr std::size_t kNombreEntrees = kNombreCles + NombreAutresCles();

constexpr std::array<CleIndex, kNombreEntrees> kClesTriees = [] {
    std::array<CleIndex, kNombreEntrees> table{};
    std::size_t n = 0;
    for (const CleNommee& c : kClesNommees) table[n++] = {c.cle, c.index};
    for (int p = 0; p < kNombreLocators; ++p) {
        table[n++] = {sTableNameLocators[p].data(), static_cast<short>(kPremierLocator + p)};
    }
    for (const AutreOrthographe& o : kAutresOrthographes) {
        if (IndexParParcours(o.ecrite) >= 0) table[n++] = {o.autre, static_cast<short>(IndexParParcours(o.ecrite))};
    }
    std::sort(table.begin(), table.end(), [](const CleIndex& a, const CleIndex& b) { return Compare(a.cle, b.cle) < 0; });
    return table;
}();

// No text twice, and no other spelling without its key.
constexpr bool TableTrieeCoherente() {
    for (std::size_t i = 0; i < kClesTriees.size(); ++i) {
        if (kClesTriees[i].index < 0) return false;
        if (i > 0 && Compare(kClesTriees[i - 1].cle, kClesTriees[i].cle) >= 0) return false;
    }
    return true;
}

static_assert(TableCoherente());
static_assert(TableTrieeCoherente());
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
    const auto it = std::lower_bound(kClesTriees.begin(), kClesTriees.end(), cle,
                                     [](const CleIndex& e, const char* t) { return std::strcmp(e.cle, t) < 0; });
    return it != kClesTriees.end() && std::strcmp(it->cle, cle) == 0 ? it->index : -1;
}

}  // namespace tembrixcles
