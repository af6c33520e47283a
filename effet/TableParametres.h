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

}  // namespace qeffet
