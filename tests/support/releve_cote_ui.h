// What an effect's UI side holds after a sequence of cases, as text, held against a
// reference file of one line per case (a hash of each part of the case's text). The
// whole text lands in the build folder beside it, to compare by hand when a line
// differs. QUARVIN_WRITE_REFERENCE=1 writes the reference anew from the cases.
//
// EditeurFinal records what an editor shows once every refresh asked of it is made:
// each widget's last value and skin, and the settings page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quarvin_test {

// A number to the last bit.
inline std::string Exact(double v) {
    char t[48];
    std::snprintf(t, sizeof t, "%a", v);
    return t;
}

inline std::uint64_t Fnv(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A state chunk's words in hex, the two zones' program names blanked: a default name
// carries the instance's number.
template <class Chunk>
std::string TexteChunk(const void* data, int taille) {
    std::ostringstream p;
    p << "chunk " << taille;
    if (taille != static_cast<int>(sizeof(Chunk))) return p.str() + '\n';
    Chunk c;
    std::memcpy(&c, data, sizeof c);
    std::memset(c.zoneA.programName, 0, sizeof c.zoneA.programName);
    std::memset(c.zoneB.programName, 0, sizeof c.zoneB.programName);
    const auto* octets = reinterpret_cast<const unsigned char*>(&c);
    for (std::size_t k = 0; k + 4 <= sizeof c; k += 4) {
        std::uint32_t w;
        std::memcpy(&w, octets + k, 4);
        if (k % 64 == 0) p << '\n';
        p << ' ' << std::hex << w << std::dec;
    }
    p << '\n';
    return p.str();
}

template <class Base>
class EditeurFinal : public CEditeurSansFenetre<Base> {
public:
    using CEditeurSansFenetre<Base>::CEditeurSansFenetre;
    std::map<int, float> valeurs;
    std::map<int, int> genres;
    float page = -1.0f;
    void MiseAjourComposantGraphique(int tag, float value) override { valeurs[tag] = value; }
    void ChangementTypeComposant(int tag, int kind) override { genres[tag] = kind; }
    void MiseAJourSettings(float p) override { page = p; }

    // What it shows, as text.
    std::string Texte() const {
        std::ostringstream d;
        for (const auto& [tag, v] : valeurs) d << "valeur " << tag << ' ' << Exact(v) << '\n';
        for (const auto& [tag, k] : genres) d << "genre " << tag << ' ' << k << '\n';
        d << "page " << Exact(page) << '\n';
        return d.str();
    }
};

class ReleveCoteUI {
public:
    // The parts of one case, each as text.
    void Note(const std::string& cas, const std::vector<std::string>& parties) {
        std::string ligne = cas;
        dump_ << "== " << cas << '\n';
        for (const std::string& p : parties) {
            char h[24];
            std::snprintf(h, sizeof h, " %016llx", static_cast<unsigned long long>(Fnv(p)));
            ligne += h;
            dump_ << p;
        }
        lignes_.push_back(ligne);
    }

    // The cases against the reference; dump is the whole text's file.
    void Compare(const std::string& reference, const std::string& dump) const {
        {
            std::ofstream out(dump);
            out << dump_.str();
        }
        if (const char* w = std::getenv("QUARVIN_WRITE_REFERENCE"); w && *w == '1') {
            std::ofstream out(reference);
            for (const std::string& l : lignes_) out << l << '\n';
            GTEST_SKIP() << "reference written: " << reference;
        }
        std::ifstream in(reference);
        ASSERT_TRUE(in) << reference;
        std::vector<std::string> attendues;
        for (std::string l; std::getline(in, l);) attendues.push_back(l);
        ASSERT_EQ(attendues.size(), lignes_.size());
        for (std::size_t k = 0; k < lignes_.size(); ++k) EXPECT_EQ(lignes_[k], attendues[k]) << "see " << dump;
    }

private:
    std::vector<std::string> lignes_;
    std::ostringstream dump_;
};

}  // namespace quarvin_test
