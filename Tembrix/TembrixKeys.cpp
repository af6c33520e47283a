#include "Tembrix/TembrixKeys.h"

#include <array>
#include <cstring>

namespace tembrixcles {

namespace {

using qpresets::LongueurCle;
using qpresets::MemeCle;

// The table's shape, checked once at build time: named keys in strictly ascending index
// order, every key fitting a key buffer, and no two indices sharing a zone word.
constexpr bool TableCoherente() {
    for (int i = 0; i < kNombreClesNommees; ++i) {
        const CleNommee& c = kClesNommees[i];
        if (c.index < 1 || c.index > kDernierIndexCle) return false;
        if (i > 0 && kClesNommees[i - 1].index >= c.index) return false;
        if (c.index >= kPremierLocator && c.index < kPremierLocator + kNombreLocators) return false;
        if (LongueurCle(c.cle) == 0 || LongueurCle(c.cle) >= kTailleCle) return false;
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

// An other spelling is no key of its own (else a file's line would have two meanings).
constexpr bool AutresOrthographesLibres() {
    for (const AutreOrthographe& o : kAutresOrthographes) {
        for (const CleNommee& c : kClesNommees) {
            if (MemeCle(c.cle, o.autre)) return false;
        }
        for (const CleLocator& l : sTableNameLocators) {
            if (MemeCle(l.data(), o.autre)) return false;
        }
    }
    return true;
}

constexpr int NombreCles() {
    int n = 0;
    for (int index = 0; index <= kDernierIndexCle; ++index) n += AUneCle(index) ? 1 : 0;
    return n;
}

constexpr int IndexParParcours(const char* cle) {
    for (const CleNommee& c : kClesNommees) {
        if (MemeCle(c.cle, cle)) return c.index;
    }
    for (int p = 0; p < kNombreLocators; ++p) {
        if (MemeCle(sTableNameLocators[p].data(), cle)) return kPremierLocator + p;
    }
    return -1;
}

constexpr int NombreAutres() {
    int n = 0;
    for (const AutreOrthographe& o : kAutresOrthographes) n += IndexParParcours(o.ecrite) >= 0 ? 1 : 0;
    return n;
}

// Every key and every other spelling with its index, in the preset library's
// compile-time table.
inline constexpr qpresets::TableCles<1024> kTableCles = [] {
    qpresets::TableCles<1024> table;
    for (const CleNommee& c : kClesNommees) table.Ajoute(c.cle, c.index);
    for (int p = 0; p < kNombreLocators; ++p) table.Ajoute(sTableNameLocators[p].data(), kPremierLocator + p);
    // Other spellings of keys of this table (the options file has one of its own).
    for (const AutreOrthographe& o : kAutresOrthographes) {
        if (IndexParParcours(o.ecrite) >= 0) table.Ajoute(o.autre, IndexParParcours(o.ecrite));
    }
    return table;
}();

static_assert(TableCoherente());
static_assert(kTableCles.Coherente(kNombreCles + NombreAutres()));
static_assert(AutresOrthographesLibres());
static_assert(NombreCles() == kNombreCles);
static_assert(LongueurCle(sTableNameLocators[kNombreLocators - 1].data()) == kTailleCleLocator - 1);

}  // namespace

const char* OrthographeEcrite(const char* cle) {
    if (!cle) return nullptr;
    for (const AutreOrthographe& o : kAutresOrthographes) {
        if (std::strcmp(o.autre, cle) == 0) return o.ecrite;
    }
    return cle;
}

int IndexDeCle(const char* cle) { return kTableCles.Numero(cle); }

}  // namespace tembrixcles
