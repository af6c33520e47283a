// The preset files' token reader and key-line writer: tokens cut at the separators, at
// 250 characters, at a zero byte and at the end of the file; comments that keep their
// line ends; numbers read with a decimal point in every locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "presets/TokenReader.h"

using namespace qpresets;

namespace {

// A stream holding exactly these bytes (zero bytes included), read from the start.
std::FILE* Flux(const std::string& octets) {
    // Writes with the string's own size rather than as a C string, so zero bytes inside a case
    // reach the file; the rewind makes the first read start at byte 0, and a null return lets each
    // caller stop with ASSERT_NE.
    std::FILE* f = std::tmpfile();
    if (!f) return nullptr;
    std::fwrite(octets.data(), 1, octets.size(), f);
    std::rewind(f);
    return f;
}

// Rewinds first, so the whole file is read whatever position the writers left, and getc keeps
// every byte, zero bytes included.
std::string Contenu(std::FILE* f) {
    std::rewind(f);
    std::string s;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) s.push_back(static_cast<char>(c));
    return s;
}

enum class Lecture { Chaine, Commentaire, Entier, Float };

// One read of a case: texte is checked for the two string readers, nombre for the two number
// readers, and resultat is the expected return, 1 where the input ran out (end of file or zero
// byte) during the read, else 0.
struct Pas {
    Lecture lecture;
    std::string texte;  // Chaine, Commentaire
    double nombre;      // Entier, Float
    int resultat;
};

// Step builders; the result defaults to 0, so only the reads that meet the end name 1.
Pas Chaine(std::string t, int r = 0) { return {Lecture::Chaine, std::move(t), 0.0, r}; }
Pas Commentaire(std::string t, int r = 0) { return {Lecture::Commentaire, std::move(t), 0.0, r}; }
// The int goes through a double and is cast back in Joue, which is exact for every int value, the
// clamped limits included.
Pas Entier(int v, int r = 0) { return {Lecture::Entier, "", static_cast<double>(v), r}; }
Pas Float(double v, int r = 0) { return {Lecture::Float, "", v, r}; }

struct Cas {
    const char* nom;
    std::string octets;
    std::vector<Pas> pas;
};

std::vector<Cas> Cas_() {
    const std::string a300(300, 'a');
    // Each case lists its reads in order on one stream. For example, "AB\0CD#" gives "AB" with 1,
    // yet the next call still reads "CD", so a 1 does not mean the stream is used up.
    return {
        {"key line then the end of the file",
         "!VOLUME_GENERAL#7.500000e-01#\n",
         {Chaine("VOLUME_GENERAL"), Float(0.75), Chaine("", 1)}},
        {"carriage return and line feed",
         "!VOLUME_GENERAL#7.500000e-01#\r\n!DRY_WET_LEVEL#5.000000e-01#\r\n",
         {Chaine("VOLUME_GENERAL"), Float(0.75), Chaine("DRY_WET_LEVEL"), Float(0.5), Chaine("", 1)}},
        {"an empty value gives no token",
         "!NOM_BANQUE##\n!NOM_AUTEUR#Quarvin#\n",
         {Chaine("NOM_BANQUE"), Chaine("NOM_AUTEUR"), Chaine("Quarvin")}},
        {"section marker without value",
         "!DEBUT_PRESET#\n!NOM_PRESET#Init#\n",
         {Chaine("DEBUT_PRESET"), Chaine("NOM_PRESET"), Chaine("Init")}},
        {"300 characters are two tokens",
         a300 + "#",
         {Chaine(std::string(250, 'a')), Chaine(std::string(50, 'a')), Chaine("", 1)}},
        {"exactly 250 characters leave the separator for the next call",
         std::string(250, 'b') + "#c#",
         {Chaine(std::string(250, 'b')), Chaine("c"), Chaine("", 1)}},
        {"a run cut by the end of the file", "!KEY#tail", {Chaine("KEY"), Chaine("tail", 1), Chaine("", 1)}},
        {"'!' inside a value disappears", "!KEY#va!l!ue#\n", {Chaine("KEY"), Chaine("value")}},
        {"separators before a token are skipped", "\n\r##!!\n!KEY#1#", {Chaine("KEY"), Entier(1)}},
        {"spaces are part of a token", "!K# 01/01/2025#\n", {Chaine("K"), Chaine(" 01/01/2025")}},
        {"lines without '!' read alike",
         "PARAM12#7#Filter Cutoff#\n",
         {Chaine("PARAM12"), Entier(7), Chaine("Filter Cutoff"), Chaine("", 1)}},
        {"a zero byte ends the token and reports the end",
         std::string("AB\0CD#", 6),
         {Chaine("AB", 1), Chaine("CD"), Chaine("", 1)}},
        {"a zero byte before any character", std::string("\0X#", 3), {Chaine("", 1), Chaine("X")}},
        {"an empty file", "", {Chaine("", 1), Float(0.0, 1), Entier(0, 1), Commentaire("", 1)}},
        {"two-line comment keeps its line feed, loses its '!'",
         "!COMMENTAIRES#first line\nsecond! line#\n!NEXT#",
         {Chaine("COMMENTAIRES"), Commentaire("first line\nsecond line"), Chaine("NEXT")}},
        {"a comment keeps line ends at its start", "#\r\nabc#", {Commentaire("\r\nabc")}},
        {"a comment keeps zero bytes", std::string("a\0b#", 4), {Commentaire(std::string("a"))}},
        {"a comment stops at 250 characters",
         std::string(260, 'x') + "#",
         {Commentaire(std::string(250, 'x')), Commentaire(std::string(10, 'x'))}},
        {"a comment cut by the end of the file", "#abc", {Commentaire("abc", 1)}},
        {"zero-padded preset number", "!NUMERO_PRESET#0042#\n", {Chaine("NUMERO_PRESET"), Entier(42)}},
        {"integers: sign, blanks, junk",
         "#-#  -17x#abc#+5#",
         {Entier(0), Entier(-17), Entier(0), Entier(5), Entier(0, 1)}},
        {"integers beyond the int range are clamped",
         "#99999999999#-99999999999#",
         {Entier(2147483647), Entier(-2147483647 - 1)}},
        {"floats: comma stops, blanks skipped, junk is 0",
         "#1,5#  2.5#abc#-3.000000e-02#",
         {Float(1.0), Float(2.5), Float(0.0), Float(-0.03)}},
        {"floats beyond the float range become infinite", "#1e300#-1e300#", {Float(HUGE_VAL), Float(-HUGE_VAL)}},
    };
}

// Runs one case on a fresh stream; its steps share that stream, so each read starts where the
// previous one stopped, and the two traces name the failing case and step.
void Joue(const Cas& cas) {
    SCOPED_TRACE(cas.nom);
    std::FILE* f = Flux(cas.octets);
    ASSERT_NE(f, nullptr);
    for (std::size_t i = 0; i < cas.pas.size(); ++i) {
        const Pas& p = cas.pas[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (p.lecture) {
            case Lecture::Chaine:
            case Lecture::Commentaire: {
                char jeton[kTailleJeton];
                // Filling with '?' first means an expected empty string matches only if the reader
                // wrote the terminator itself.
                std::memset(jeton, '?', sizeof jeton);
                const int r =
                    p.lecture == Lecture::Chaine ? LectureChaine(f, jeton) : LectureChaineCommentaires(f, jeton);
                EXPECT_EQ(r, p.resultat);
                EXPECT_EQ(std::string(jeton), p.texte);
                break;
            }
            case Lecture::Entier: {
                // Starts far from any expected value, so a step expecting 0 (the empty file, junk
                // text) proves the reader stored 0 rather than leaving v alone.
                int v = 12345;
                EXPECT_EQ(LectureEntier(f, &v), p.resultat);
                EXPECT_EQ(v, static_cast<int>(p.nombre));
                break;
            }
            case Lecture::Float: {
                float v = 12345.0f;
                EXPECT_EQ(LectureFloat(f, &v), p.resultat);
                // Compared as float, so -0.03 as double is rounded the same way the reader's float
                // is, and HUGE_VAL cast to float is infinity.
                EXPECT_EQ(v, static_cast<float>(p.nombre));
                break;
            }
        }
    }
    std::fclose(f);
}

TEST(TokenReader, EdgeCases) {
    for (const Cas& cas : Cas_()) Joue(cas);
}

// A buffer smaller than a token keeps what fits; the file still reads as the same
// tokens, so a short buffer never shifts the pairing of keys and values.
TEST(TokenReader, ShortBufferKeepsTheTokenization) {
    // Holds a 10-character key, then 300 'z' which the readers cut into runs of 250 and 50, then
    // "END".
    std::FILE* f = Flux("!ABCDEFGHIJ#HI#\n" + std::string(300, 'z') + "#END#");
    ASSERT_NE(f, nullptr);
    // Room for three characters and the terminator: "ABCDEFGHIJ" comes back as "ABC", but the
    // whole token is still consumed.
    char petit[4];
    EXPECT_EQ(LectureChaine(f, petit), 0);
    EXPECT_STREQ(petit, "ABC");
    EXPECT_EQ(LectureChaine(f, petit), 0);
    EXPECT_STREQ(petit, "HI");
    EXPECT_EQ(LectureChaine(f, petit), 0);  // the first 250 z
    EXPECT_STREQ(petit, "zzz");
    EXPECT_EQ(LectureChaineCommentaires(f, petit), 0);  // the last 50
    EXPECT_STREQ(petit, "zzz");
    EXPECT_EQ(LectureChaine(f, petit), 0);
    EXPECT_STREQ(petit, "END");
    // A zero-sized buffer receives nothing at all.
    std::rewind(f);
    char sentinelle = '?';
    // The third argument is the buffer size; with 0 the reader must not even write a terminator,
    // so the sentinel stays '?'.
    EXPECT_EQ(LectureChaine(f, &sentinelle, 0), 0);
    EXPECT_EQ(sentinelle, '?');
    std::fclose(f);
}

TEST(TokenReader, NullStreamReadsAsAnEmptyFile) {
    // Starts as "x", so the empty result shows that the reader cleared the buffer for a null
    // stream.
    char jeton[kTailleJeton] = "x";
    EXPECT_EQ(LectureChaine(nullptr, jeton), 1);
    EXPECT_STREQ(jeton, "");
    float v = 3.0f;
    EXPECT_EQ(LectureFloat(nullptr, &v), 1);
    EXPECT_EQ(v, 0.0f);
}

TEST(TokenReader, WrittenLinesReadBack) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EcritureLigneVersion(f));  // the version line every parameter file begins with
    ASSERT_TRUE(EcritureCleFloat(f, "VOLUME_GENERAL", 0.5));
    ASSERT_TRUE(EcritureCleFloat(f, "SOURCE_CONTRMIDI_MODUL", -130.0));
    ASSERT_TRUE(EcritureCleTexte(f, "NOM_PRESET", "Init"));
    // Each line is '!', key, '#', the value in %e form with six decimals, '#' and a line feed;
    // -130.0 becomes -1.300000e+02.
    EXPECT_EQ(Contenu(f),
              "!VERSION_PRESET#1.000000e+00#\n!VOLUME_GENERAL#5.000000e-01#\n"
              "!SOURCE_CONTRMIDI_MODUL#-1.300000e+02#\n!NOM_PRESET#Init#\n");
    std::rewind(f);
    char cle[kTailleJeton];
    float v = 0.0f;
    // Return codes are ignored here: the keys are read only to move past them to each value.
    LectureChaine(f, cle);
    LectureFloat(f, &v);
    EXPECT_EQ(v, 1.0f);
    LectureChaine(f, cle);
    LectureFloat(f, &v);
    EXPECT_EQ(v, 0.5f);
    LectureChaine(f, cle);
    LectureFloat(f, &v);
    EXPECT_EQ(v, -130.0f);
    std::fclose(f);
    EXPECT_FALSE(EcritureCleFloat(nullptr, "K", 1.0));
}

// Under a comma-decimal locale the lines still carry a point, read back the same, and
// the process locale is what it was.
TEST(TokenReader, CommaDecimalLocale) {
    // The name is copied at once, since the string that setlocale returns may be overwritten by
    // the next setlocale call.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    // Under de_DE the C library's own number conversions use a comma, so this test means something
    // only when that locale exists.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EcritureCleFloat(f, "DELAY_TIME", 0.25);
    EXPECT_EQ(Contenu(f), "!DELAY_TIME#2.500000e-01#\n");
    std::rewind(f);
    char cle[kTailleJeton];
    float v = 0.0f;
    LectureChaine(f, cle);
    LectureFloat(f, &v);
    EXPECT_EQ(v, 0.25f);
    // The writer and the reader must leave the process locale as they found it.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "de_DE.UTF-8");
    std::fclose(f);
    // Restores the locale the process had, so the tests that follow run under it.
    std::setlocale(LC_ALL, avant.c_str());
}

// A parameter file's key lines as a load reads them: the version lines, wherever they
// stand and however often, reach no one; every other key comes with its number, and a
// key cut off by the end of the file is dropped.
TEST(TokenReader, ParameterLinesLeaveTheVersionLinesOut) {
    // This local Cas hides the namespace-level Cas inside this test.
    struct Cas {
        const char* nom;
        std::string fichier;
        std::vector<std::pair<std::string, float>> lus;
    };
    const Cas cas[] = {
        {"one version line", "!VERSION_PRESET#1.000000e+00#\n!DELAY_TIME#2.500000e-01#\n", {{"DELAY_TIME", 0.25f}}},
        {"two version lines",
         "!VERSION_PRESET#1.000000e+00#\n!VERSION_PRESET#1.000000e+00#\n!A#1#\n!B#-2.5e+00#\n",
         {{"A", 1.0f}, {"B", -2.5f}}},
        {"a version line among the keys", "!A#1#\n!VERSION_PRESET#1#\n!B#3#\n", {{"A", 1.0f}, {"B", 3.0f}}},
        {"a key cut off by the end", "!VERSION_PRESET#1#\n!A#5.0e-01#\n!B", {{"A", 0.5f}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::FILE* f = Flux(c.fichier);
        ASSERT_NE(f, nullptr);
        std::vector<std::pair<std::string, float>> lus;
        // emplace_back builds a std::string from cle at once, so the vector keeps no pointer into
        // the reader's buffer.
        LectureParametres(f, [&](const char* cle, float valeur) { lus.emplace_back(cle, valeur); });
        // Pairs are compared in order with exact float equality, so a version line that slipped
        // through, or a reordered key, fails.
        EXPECT_EQ(lus, c.lus);
        std::fclose(f);
    }
}

}  // namespace
