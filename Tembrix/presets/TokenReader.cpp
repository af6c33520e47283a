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

// The one reading loop of tokens and comments. A token ends at '#', carriage return or
// line feed and at a zero byte; a comment ends only at '#' and keeps the other bytes.
int LectureJeton(std::FILE* file, char* dst, std::size_t size, bool commentaire) {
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
        if (lus > 0 && separateur) break;
        if (!separateur && c != '!') {
            Garde(dst, size, gardes, c);
            if (++lus == kLongueurJeton) break;
        }
    }
    if (size > 0) dst[gardes] = 0;
    return resultat;
}

}  // namespace

int LectureChaine(std::FILE* file, char* token, std::size_t size) { return LectureJeton(file, token, size, false); }

int LectureChaineCommentaires(std::FILE* file, char* text, std::size_t size) {
    return LectureJeton(file, text, size, true);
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
