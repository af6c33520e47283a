// One parameter of an effect, as the effect's own compile-time table describes it: a row
// per index of its index space. The names the host and the editor show, the value-text
// rule and the unit, the settings-zone word that holds the value, the key that names it
// in preset and settings files, the default and the bounds a restored state is held to,
// and the group of engine setters that a change of it programs. Every per-index table an
// effect needs (names, short names, keys in file order, defaults, restore bounds, the
// programming's dispatch) is read from these rows, at compile time where it can be, so
// that adding a parameter is one row plus its engine setter.
//
// Texte and Groupe are the effect's own enumerations: how it turns a value into text,
// and which of its engine setters a change calls.
#pragma once

#include <array>

#include "effet/TextesValeurs.h"

namespace qeffet {

template <class Texte, class Groupe>
struct LigneParametre {
    // Names: the long one (the editor's and a host's full name), the short one (a host's
    // 8-character field).
    const char* nom = "";
    const char* nomCourt = "";
    // How the value reads: its unit and its text rule.
    Unite unite = Unite::Aucune;
    Texte texte{};
    // The settings-zone word that holds the value, -1 for an index that stores none.
    int mot = -1;
    // The key that names the value in preset and settings files, nullptr for none.
    const char* cle = nullptr;
    // The built-in default, when the index has one (aDefaut).
    bool aDefaut = false;
    float defaut = 0.0f;
    // What a restored state is held to.
    float minimum = 0.0f;
    float maximum = 1.0f;
    // The engine setters a change programs.
    Groupe groupe{};
    // The right-hand twin of a left-hand setting, -1 for none.
    int jumeau = -1;
    // Whether a restored state takes the word from the host's block (held to minimum and
    // maximum); a word it does not take keeps what the instance held.
    bool restauree = true;
    // A key the files are read for but that the writers leave out (a view's setting that
    // older files carry).
    bool luSeulement = false;
};

// The indices of a whole program of an engine, read from a table of N rows: for each call
// of the engine's setters that a row's change makes, the first index that makes it, so
// that each call is made once. appel(i) names the call of index i (comparable with ==),
// programme(i) says whether index i programs the engine at all (an action, such as a
// tap, does not: no program repeats it), and devant(i) whether index i's call comes
// before the others (a call whose engine record another call also writes, which must
// not have the last word); the rest come in index order.
template <std::size_t N>
struct IndicesProgramme {
    std::array<short, N> indices{};
    int nombre = 0;
    constexpr const short* begin() const { return indices.data(); }
    constexpr const short* end() const { return indices.data() + nombre; }
};

template <std::size_t N, class Appel, class Programme, class Devant>
constexpr IndicesProgramme<N> PremiersDesAppels(Appel appel, Programme programme, Devant devant) {
    IndicesProgramme<N> p;
    const auto ajoute = [&](int index) {
        if (!programme(index)) return;
        for (int k = 0; k < p.nombre; ++k) {
            if (appel(p.indices[static_cast<std::size_t>(k)]) == appel(index)) return;
        }
        p.indices[static_cast<std::size_t>(p.nombre++)] = static_cast<short>(index);
    };
    for (int index = 0; index < static_cast<int>(N); ++index) {
        if (devant(index)) ajoute(index);
    }
    for (int index = 0; index < static_cast<int>(N); ++index) ajoute(index);
    return p;
}

}  // namespace qeffet
