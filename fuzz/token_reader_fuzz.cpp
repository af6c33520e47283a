// The preset files' token reader on arbitrary files: every reader ends, consumes the
// file, never writes past its buffer, and hands back tokens that hold no separator;
// the key lookup answers -1 or the index whose key is the token (or the token is the
// other spelling of that key).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "fuzz/fuzz_support.h"
#include "presets/TokenReader.h"

using namespace tembrix;
using namespace fuzzsupport;

namespace {

// A stream over a copy of the input; an empty input reads as a null stream, which the
// readers take for an empty file.
std::FILE* Ouvre(std::vector<char>& octets) {
    return octets.empty() ? nullptr : fmemopen(octets.data(), octets.size(), "rb");
}

void Ferme(std::FILE* f) {
    if (f) std::fclose(f);
}

void VerifieJeton(const char* jeton, int resultat) {
    const std::size_t n = std::strlen(jeton);
    Exige(n <= static_cast<std::size_t>(qpresets::kLongueurJeton));
    Exige(std::strpbrk(jeton, "#!\r\n") == nullptr);
    // Only the end of the file or a zero byte ends a call before its token started.
    if (resultat == 0) Exige(n > 0);
}

// Token after token until the end, each one checked.
void Jetons(std::vector<char>& octets) {
    std::FILE* f = Ouvre(octets);
    char jeton[qpresets::kTailleJeton];
    for (std::size_t tours = 0; tours <= octets.size() + 1; ++tours) {
        const int r = qpresets::LectureChaine(f, jeton);
        VerifieJeton(jeton, r);
        if (!f || std::feof(f)) break;
    }
    Exige(!f || std::feof(f));
    Ferme(f);
}

// Keys and values as the parameter-file readers take them.
void ClesValeurs(std::vector<char>& octets) {
    std::FILE* f = Ouvre(octets);
    char cle[qpresets::kTailleJeton];
    for (std::size_t tours = 0; f && !std::feof(f) && tours <= octets.size() + 1; ++tours) {
        VerifieJeton(cle, qpresets::LectureChaine(f, cle));
        float valeur = 0.0f;
        qpresets::LectureFloat(f, &valeur);
        const int index = tembrixcles::IndexDeCle(cle);
        // A key found is the index's own key, or the other spelling of it.
        if (index >= 0) {
            Exige(std::strcmp(tembrixcles::CleDuParametre(index), tembrixcles::OrthographeEcrite(cle)) == 0);
        }
    }
    Ferme(f);
}

// The other readers in turn: comments, integers, floats, into short and whole buffers.
void Melange(std::vector<char>& octets) {
    std::FILE* f = Ouvre(octets);
    char texte[qpresets::kTailleJeton];
    char court[5];
    for (std::size_t tours = 0; f && !std::feof(f) && tours <= octets.size() + 1; ++tours) {
        switch (tours % 4) {
            case 0: {
                qpresets::LectureChaineCommentaires(f, texte);
                Exige(std::strlen(texte) <= static_cast<std::size_t>(qpresets::kLongueurJeton));
                Exige(std::strpbrk(texte, "#!") == nullptr);
                break;
            }
            case 1: {
                int v = 0;
                qpresets::LectureEntier(f, &v);
                break;
            }
            case 2: {
                float v = 0.0f;
                qpresets::LectureFloat(f, &v);
                break;
            }
            default:
                qpresets::LectureChaine(f, court);
                Exige(std::strlen(court) < sizeof court);
                break;
        }
    }
    Ferme(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> octets(data, data + size);
    Jetons(octets);
    ClesValeurs(octets);
    Melange(octets);
    return 0;
}
