#include "presets/TokenReader.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <limits>

#include "platform/sys/numbers.h"

namespace qpresets {

namespace {

// The one reading loop of tokens, comments and values. A token ends at '#', carriage
// return or line feed and at a zero byte; a comment ends only at '#' and keeps the other
// bytes. A value ends at its first separator even before any byte, and runs on past its
// 250 kept characters to its end.
enum class Lecture { Jeton, Commentaire, Valeur, ValeurCommentaire };

// What a byte (or the end of the file) does to a token: ends the reading, separates, is
// skipped ('!'), or is kept. A token ends at a zero byte; a comment keeps zero bytes and
// line ends. Indexed by the byte + 1, the end of the file (EOF, -1) first.
enum Classe : unsigned char { kGarde, kFin, kSeparateur, kSaute };

constexpr std::array<Classe, 257> Classes(bool commentaire) {
    std::array<Classe, 257> classes{};
    for (Classe& c : classes) c = kGarde;
    classes[0] = kFin;
    classes[1 + 0] = commentaire ? kGarde : kFin;
    classes[1 + '#'] = kSeparateur;
    classes[1 + '!'] = kSaute;
    if (!commentaire) classes[1 + '\r'] = classes[1 + '\n'] = kSeparateur;
    return classes;
}
constexpr std::array<Classe, 257> kClassesJeton = Classes(false);
constexpr std::array<Classe, 257> kClassesCommentaire = Classes(true);
static_assert(EOF == -1);

int LectureJeton(std::FILE* file, char* dst, std::size_t size, Lecture mode) {
    const bool commentaire = mode == Lecture::Commentaire || mode == Lecture::ValeurCommentaire;
    const bool valeur = mode == Lecture::Valeur || mode == Lecture::ValeurCommentaire;
    const std::array<Classe, 257>& classes = commentaire ? kClassesCommentaire : kClassesJeton;
    // The bytes the caller's buffer holds besides the zero.
    const int place = size == 0 ? 0 : static_cast<int>(std::min<std::size_t>(size - 1, kLongueurJeton));
    int lus = 0;
    int resultat = 0;
    for (bool suite = true; suite;) {
        // One stream is read by one thread at a time: no lock per byte.
        const int c = file ? getc_unlocked(file) : EOF;
        switch (classes[static_cast<std::size_t>(c + 1)]) {
            case kFin:
                resultat = 1;
                suite = false;
                break;
            case kSeparateur:
                suite = lus == 0 && !valeur;
                break;
            case kSaute:
                break;
            case kGarde:
                if (lus == kLongueurJeton) break;
                if (lus < place) dst[lus] = static_cast<char>(c);
                suite = ++lus < kLongueurJeton || valeur;
                break;
        }
    }
    if (size > 0) dst[std::min(lus, place)] = 0;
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

bool EcritureLigneVersion(std::FILE* file) { return EcritureCleFloat(file, kCleVersion, 1.0); }

bool EcritureCleTexte(std::FILE* file, const char* key, const char* text) {
    if (!file || !key || !text) return false;
    return std::fprintf(file, "!%s#%s#\n", key, text) >= 0;
}

}  // namespace qpresets
