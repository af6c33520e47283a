// The character rules of preset texts.
//
// Stored texts (a preset's name, bank, author, project, genre, type, feeling and dates,
// and a zone's program name) are kept as the user wrote them: any byte from 0x20 up,
// UTF-8 included, terminated inside their fields. Every place where such a text enters
// the plug-in (the preset-file reader, a bank import or export, the name entry, the
// renames) copies it with CopieTexteChamp, and the state-chunk restore checks it with
// LongueurTexteStocke: a text the plug-in holds is never refused when a host hands it
// back. Only control bytes and a missing terminator are refused, which no entry produces.
//
// Preset names on disk keep a narrower set (NomPresetValide): the files' first-token
// check and the re-finding of a restored preset use it.
#pragma once

#include <cstddef>

namespace qpresets {

// What a rename of a group (a bank, an author ... of the browser) did: done; no name to
// give; no group to rename (the presets are grouped by no field, or none is listed); the
// group holds factory presets only, which keep their texts; a preset's files could not be
// written (or there is no user folder).
enum ResultatRenommage : int {
    kRenommageFait = 0,
    kRenommageNomVide = 1,
    kRenommageSansGroupe = 2,
    kRenommageUsine = 3,
    kRenommageNonEcrit = 4,
};

// What a delete (a preset, or a group of the browser) did: its user presets deleted; no
// preset at that place; factory presets only, which are never deleted; a user preset's files
// could not be deleted (or there is no user folder).
enum ResultatEffacement : int {
    kEffacementFait = 0,
    kEffacementSansPreset = 1,
    kEffacementUsine = 2,
    kEffacementNonEcrit = 3,
};

// What a save as a new preset did: saved; not saved, a file could not be written; not
// saved, there is no user folder; not saved, the user folder's path leaves its preset
// files (and their temporary names) no room within the system's longest path.
enum ResultatSauvegarde : int {
    kSauvegardeFaite = 0,
    kSauvegardeNonEcrite = 1,
    kSauvegardeSansDossier = 2,
    kSauvegardeCheminTropLong = 3,
};

// A byte of a stored text: anything but a control byte (below 0x20) and the terminator.
constexpr bool OctetDeTexte(char c) { return static_cast<unsigned char>(c) >= 0x20; }

// The length of the text in field[0..size) when it is terminated inside the field and
// made of text bytes only (an empty text counts); -1 otherwise.
constexpr int LongueurTexteStocke(const char* field, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (field[i] == 0) return static_cast<int>(i);
        if (!OctetDeTexte(field[i])) return -1;
    }
    return -1;
}

// The length of text[0..longueur) without a UTF-8 character that is cut short at its
// end (a lead byte whose continuation bytes are not all there).
constexpr std::size_t SansCaractereCoupe(const char* text, std::size_t longueur) {
    const auto octet = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t debut = longueur;
    while (debut > 0 && longueur - debut < 3 && (octet(debut - 1) & 0xC0u) == 0x80u) --debut;
    if (debut == 0 || octet(debut - 1) < 0xC0u) return longueur;
    const unsigned tete = octet(debut - 1);
    const std::size_t attendus = tete >= 0xF0u ? 4 : tete >= 0xE0u ? 3 : 2;
    return longueur - (debut - 1) < attendus ? debut - 1 : longueur;
}

// Copies the text src into the field dst[0..size) as it was written, bounded: control
// bytes are left out (the files and the editor cannot show them), the text is cut to
// size - 1 bytes, and a UTF-8 character that the cut would split is left out whole. At
// most max bytes of src are read (src need not be terminated within them). Returns the
// length written.
constexpr std::size_t CopieTexteChamp(char* dst, std::size_t size, const char* src, std::size_t max) {
    if (!dst || size == 0) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; src && i < max && src[i] != 0; ++i) {
        if (!OctetDeTexte(src[i])) continue;
        if (n + 1 == size) {
            n = SansCaractereCoupe(dst, n);
            break;
        }
        dst[n++] = src[i];
    }
    dst[n] = 0;
    return n;
}

// The same into a whole field, reading at most as many bytes of src as the field holds
// unless told otherwise.
template <std::size_t N>
constexpr std::size_t CopieTexteChamp(char (&dst)[N], const char* src, std::size_t max = N) {
    return CopieTexteChamp(dst, N, src, max);
}

// The characters of a preset name on disk: letters A to Z and a to z, digits, and
// _ ( ) + - space / & (no full stop, no byte of 128 or more).
constexpr bool CaractereDeNomPreset(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '_':
        case '(':
        case ')':
        case '+':
        case '-':
        case ' ':
        case '/':
        case '&':
            return true;
        default:
            return false;
    }
}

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
