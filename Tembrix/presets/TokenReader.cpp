#include "Tembrix/presets/TokenReader.h"

#include <cfloat>
#include <climits>
#include <limits>

#include "platform/sys/numbers.h"

namespace qpresets {

namespace {

// Keeps one byte of a token while the caller's buffer has room for it and the zero.
void Garde(char* dst, std::size_t size, std::size_t& gardes, int c) {
    if (gardes + 1 < size) dst[gardes++] = static_cast<char>(c);
}

// The one reading loop of tokens, comments and values. A token ends at '#', carriage
// return or line feed and at a zero byte; a comment ends only at '#' and keeps the other
// bytes. A value ends at its first separator even before any byte, and runs on past its
// 250 kept characters to its end.
enum class Lecture { Jeton, Commentaire, Valeur, ValeurCommentaire };

int LectureJeton(std::FILE* file, char* dst, std::size_t size, Lecture mode) {
    const bool commentaire = mode == Lecture::Commentaire || mode == Lecture::ValeurCommentaire;
    const bool valeur = mode == Lecture::Valeur || mode == Lecture::ValeurCommentaire;
    std::size_t gardes = 0;
    int lus = 0;
    int resultat = 0;
    while (true) {
        const int c = file ? std::getc(file) : EOF;
        if (c == EOF || (c == 0 && !commentaire)) {
            resultat = 1;
            break;
        }
        const bool separateur = c == '#' || (!commentaire && (c == '\r' || c == '\n'));
        if ((lus > 0 || valeur) && separateur) break;
        if (!separateur && c != '!') {
            if (lus < kLongueurJeton) {
                Garde(dst, size, gardes, c);
                if (++lus == kLongueurJeton && !valeur) break;
            }
        }
    }
    if (size > 0) dst[gardes] = 0;
    return resultat;
}

}  // namespace

int LectureChaine(std::FILE* file, char* token, std::size_t size) {
    return LectureJeton(file, token, size, Lecture::Jeton);
}

int LectureChaineCommentaires(std::FILE* file, char* text, std::size_t size) {
    return LectureJeton(file, text, size, Lecture::Commentaire);
}

int LectureValeur(std::FILE* file, char* value, std::size_t size, bool commentaire) {
    return LectureJeton(file, value, size, commentaire ? Lecture::ValeurCommentaire : Lecture::Valeur);
}

int EntierDuJeton(const char* token) {
    const long v = qsys::readLong(token);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float FloatDuJeton(const char* token) {
    const double v = qsys::readDouble(token);
    // Beyond the float range the value becomes an infinity, as a C conversion gives on
    // our machines, without the undefined conversion.
    if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

int LectureEntier(std::FILE* file, int* value) {
    char jeton[kTailleJeton];
    const int resultat = LectureChaine(file, jeton);
    if (value) *value = EntierDuJeton(jeton);
    return resultat;
}

int LectureFloat(std::FILE* file, float* value) {
    char jeton[kTailleJeton];
    const int resultat = LectureChaine(file, jeton);
    if (value) *value = FloatDuJeton(jeton);
    return resultat;
}

bool EcritureCleFloat(std::FILE* file, const char* key, double value) {
    char nombre[64];
    qsys::writeFloatE(nombre, sizeof nombre, value);
    return EcritureCleTexte(file, key, nombre);
}

bool EcritureCleTexte(std::FILE* file, const char* key, const char* text) {
    if (!file || !key || !text) return false;
    return std::fprintf(file, "!%s#%s#\n", key, text) >= 0;
}

}  // namespace qpresets
