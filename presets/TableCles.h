// What every effect's key table is built from: the spelling of the locator keys, and a
// key-to-number table built at compile time, so that reading a file's key hashes its
// text once and compares it with one key, rarely two (no allocation: any thread may look
// a key up). Keys compare exactly: case-sensitive, whole string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qpresets {

constexpr std::size_t LongueurCle(const char* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

constexpr bool MemeCle(const char* a, const char* b) {
    std::size_t n = 0;
    while (a[n] && a[n] == b[n]) ++n;
    return a[n] == b[n];
}

// FNV-1a.
constexpr std::uint32_t HacheCle(const char* texte) {
    std::uint32_t h = 2166136261u;
    for (; *texte; ++texte) h = (h ^ static_cast<unsigned char>(*texte)) * 16777619u;
    return h;
}

// A locator key: "VELMAR" + mask (from 1) + "_LOCATOR" + locator (from 1) + "_" + field,
// in a buffer of N bytes (the caller's N holds the longest one and its zero).
template <std::size_t N>
constexpr std::array<char, N> CleLocatorVelmar(int masque, int locator, const char* champ) {
    std::array<char, N> cle{};
    std::size_t n = 0;
    auto ajoute = [&](const char* texte) {
        while (*texte) cle[n++] = *texte++;
    };
    auto ajouteNombre = [&](int v) {
        if (v >= 10) cle[n++] = static_cast<char>('0' + v / 10);
        cle[n++] = static_cast<char>('0' + v % 10);
    };
    ajoute("VELMAR");
    ajouteNombre(masque);
    ajoute("_LOCATOR");
    ajouteNombre(locator);
    ajoute("_");
    ajoute(champ);
    return cle;
}

// Keys with a number each (a parameter index, or whatever the effect makes of it), in
// an open-addressed hash table of Taille slots (a power of two, kept under half full).
// Built in a constant expression with Ajoute; Numero answers at run time as well.
template <std::size_t Taille>
class TableCles {
    static_assert(Taille > 0 && (Taille & (Taille - 1)) == 0);

public:
    constexpr TableCles() {
        for (Case& c : cases_) c = {nullptr, -1};
    }

    // key must outlive the table; numero is not negative.
    constexpr void Ajoute(const char* cle, int numero) {
        std::size_t i = HacheCle(cle) & kMasque;
        // (A slot is told empty by its number: a compile-time test of a key pointer
        // against null is not a constant expression in every build.)
        while (cases_[i].numero >= 0) i = (i + 1) & kMasque;
        cases_[i] = {cle, numero};
        ++nombre_;
    }

    // The number of a key, -1 for a text that is no key (also a null text).
    constexpr int Numero(const char* cle) const {
        if (!cle) return -1;
        return cases_[CaseDe(cle)].numero;
    }

    // Every key at the slot its search reaches (so none is there twice), expected keys
    // in all, and the table under half full.
    constexpr bool Coherente(std::size_t attendues) const {
        for (std::size_t i = 0; i < Taille; ++i) {
            if (cases_[i].numero >= 0 && CaseDe(cases_[i].cle) != i) return false;
        }
        return nombre_ == attendues && 2 * nombre_ < Taille;
    }

private:
    static constexpr std::size_t kMasque = Taille - 1;
    struct Case {
        const char* cle;
        int numero;
    };

    // The slot of a text, or the empty slot where its search ends.
    constexpr std::size_t CaseDe(const char* cle) const {
        std::size_t i = HacheCle(cle) & kMasque;
        while (cases_[i].numero >= 0 && !MemeCle(cases_[i].cle, cle)) i = (i + 1) & kMasque;
        return i;
    }

    std::array<Case, Taille> cases_{};
    std::size_t nombre_ = 0;
};

}  // namespace qpresets
