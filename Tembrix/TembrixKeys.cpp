#include "Tembrix/TembrixKeys.h"

#include <cstring>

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

static_assert(TableCoherente());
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
    cle = OrthographeEcrite(cle);
    if (!cle) return -1;
    for (const CleNommee& c : kClesNommees) {
        if (std::strcmp(c.cle, cle) == 0) return c.index;
    }
    for (int p = 0; p < kNombreLocators; ++p) {
        if (std::strcmp(sTableNameLocators[p].data(), cle) == 0) return kPremierLocator + p;
    }
    return -1;
}

}  // namespace tembrixcles
