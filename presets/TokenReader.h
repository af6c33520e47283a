// The text format of every preset, bank, settings and notification file, and the one
// token reader that reads them all.
//
// A key line is "!" key "#" value "#" line feed. The reader knows no keys: it cuts the
// bytes into tokens separated by '!', '#', carriage returns and line feeds, and each
// caller decides which token is a key and which a value. So an empty value ("##") gives
// no token at all, and the writers never write one.
//
// Numbers are written with "%e" and read with '.' as the decimal point whatever the
// process locale is; the process locale is never touched.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace qpresets {

// A token holds at most 250 characters; a longer run of characters reads as several
// tokens. A buffer that receives a whole token holds kTailleJeton bytes.
constexpr int kLongueurJeton = 250;
constexpr std::size_t kTailleJeton = kLongueurJeton + 1;

// Reads one token into token (at most size - 1 bytes of it are kept, always
// terminated; the token itself is cut at 250 characters whatever the buffer, so the
// file reads the same into any buffer). A token starts at the first byte that is no
// separator and ends at the next '#', carriage return or line feed (consumed), after 250
// characters, at a zero byte or at the end of the file; a '!' inside it is dropped.
// Returns 1 when the end of the file or a zero byte ended it, else 0.
int LectureChaine(std::FILE* file, char* token, std::size_t size);

template <std::size_t N>
int LectureChaine(std::FILE* file, char (&token)[N]) {
    return LectureChaine(file, token, N);
}

// Reads one comment: like a token, but only '#' ends it, so line ends are kept (also at
// its start) and a zero byte is kept like any byte; '#' before its first byte and '!'
// anywhere are dropped; 250 characters end it. Returns 1 at the end of the file.
int LectureChaineCommentaires(std::FILE* file, char* text, std::size_t size);

template <std::size_t N>
int LectureChaineCommentaires(std::FILE* file, char (&text)[N]) {
    return LectureChaineCommentaires(file, text, N);
}

// Reads the value that follows a key whose token ended at its '#': like LectureChaine
// (or, with commentaire, like LectureChaineCommentaires), except that a separator before
// the first byte ends an empty value instead of being skipped, and that the value is read
// up to its end whatever its length: the first 250 characters are kept (at most size - 1
// of them), the rest is dropped. So "!KEY##" reads as an empty value, and a value that
// is too long never shifts the pairing of keys and values. Returns 1 when the end of the
// file (or, outside a comment, a zero byte) ended it.
int LectureValeur(std::FILE* file, char* value, std::size_t size, bool commentaire = false);

template <std::size_t N>
int LectureValeur(std::FILE* file, char (&value)[N], bool commentaire = false) {
    return LectureValeur(file, value, N, commentaire);
}

// The key and value pairs of a parameter file, as every load reads them: a key, then a
// value, each a token (the separators before it skipped); a key cut off by the end of
// the file, or a value cut off before its first byte, ends the reading. Each pair goes to
// paire(key, value); false when paire returned false (and the reading stopped there).
template <typename Paire>
bool LecturePaires(std::FILE* file, Paire&& paire) {
    char cle[kTailleJeton];
    char valeur[kTailleJeton];
    while (file && !std::feof(file)) {
        if (LectureChaine(file, cle) != 0) break;
        const int fin = LectureChaine(file, valeur);
        if (fin && valeur[0] == 0) break;
        if (!paire(static_cast<const char*>(cle), static_cast<const char*>(valeur))) return false;
        if (fin) break;
    }
    return true;
}

// Reads one token and stores its leading decimal integer (blanks skipped, optional
// sign; 0 when it does not begin with one; clamped to the int range) into *value.
// Returns what LectureChaine returned.
int LectureEntier(std::FILE* file, int* value);

// Reads one token and stores its leading floating-point number ('.' as decimal point,
// blanks skipped, stops at anything else such as a ','; 0 when there is none) as a
// float into *value. Returns what LectureChaine returned.
int LectureFloat(std::FILE* file, float* value);

// The conversions of LectureEntier and LectureFloat, for callers that already hold the
// token.
int EntierDuJeton(const char* token);
float FloatDuJeton(const char* token);

// Writes the key line "!key#value#\n" with the value in "%e" ("5.000000e-01").
// Returns false when the stream refused the line.
bool EcritureCleFloat(std::FILE* file, const char* key, double value);

// Writes the key line "!key#text#\n".
bool EcritureCleTexte(std::FILE* file, const char* key, const char* text);

// The version line that heads every parameter file and the default-settings file:
// "!VERSION_PRESET#1.000000e+00#" (a partial preset's file may hold it more than once).
// Readers skip it wherever it stands.
constexpr const char* kCleVersion = "VERSION_PRESET";
bool EcritureLigneVersion(std::FILE* file);

// The key lines of a parameter file as every load reads them (LecturePaires), the
// version lines left out: each key goes to affecte(key, value) with its value as a float.
template <typename Affecte>
void LectureParametres(std::FILE* file, Affecte&& affecte) {
    LecturePaires(file, [&](const char* cle, const char* valeur) {
        if (std::strcmp(cle, kCleVersion) != 0) affecte(cle, FloatDuJeton(valeur));
        return true;
    });
}

}  // namespace qpresets
