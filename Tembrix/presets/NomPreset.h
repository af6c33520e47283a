// The one character set of preset texts (names, banks, authors, projects, genres,
// types, feelings, dates, program names). Every place that produces such a text (the
// name entry, the preset-file reader, a bank import) and every place that checks one
// (the state-chunk restore) uses this set, so that a text the plug-in wrote itself is
// never refused when it comes back.
#pragma once

#include <cstddef>

namespace qpresets {

// Letters A to Z and a to z, digits, and _ ( ) + - . space / & (no byte of 128 or more).
constexpr bool CaractereDeNom(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '_': case '(': case ')': case '+': case '-': case '.': case ' ': case '/': case '&':
            return true;
        default:
            return false;
    }
}

// The length of the text in field[0..size) when it is terminated inside the field and
// made of name characters only (an empty text counts); -1 otherwise.
constexpr int LongueurTexteDeNom(const char* field, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (field[i] == 0) return static_cast<int>(i);
        if (!CaractereDeNom(field[i])) return -1;
    }
    return -1;
}

// The characters of a preset name: those of CaractereDeNom except the full stop, which
// a preset name never holds (the files' first-token check refuses it).
constexpr bool CaractereDeNomPreset(char c) { return c != '.' && CaractereDeNom(c); }

// 1 when text holds 1 to len - 1 characters, each one of A-Z, a-z, 0-9 and _ ( ) + -
// space / &, else 0. At most len bytes of text are looked at, so an unterminated field
// of len bytes is refused without reading past it.
constexpr int NomPresetValide(const char* text, int len) {
    if (!text || len < 2) return 0;
    for (int i = 0; i < len; ++i) {
        if (text[i] == 0) return i > 0 ? 1 : 0;
        if (!CaractereDeNomPreset(text[i])) return 0;
    }
    return 0;
}

}  // namespace qpresets
