// Every factory preset rendered through the bundle as a host plays it, compared with the
// sound it made when tests/Tembrix/golden_render.txt was written: a change that means to
// keep the sound (a refactoring, a move, a rename) must leave it as it was.
//
// Each preset reaches a new instance as a host hands it a saved state (effSetChunk), the
// idle timer following rendered audio (QUARVIN_TIMER=audio), the filters on the build of
// their loops that runs everywhere (QUARVIN_LOOPS=baseline), and plays three seconds of
// our fixed test input at 90 and at 174 BPM, the transport running from the song's start.
// The golden file keeps, per preset and tempo:
//   - the RMS of each channel over every 10 ms, compared within a small tolerance in every
//     build (a sanitizer build at -O0 may round its last bits differently);
//   - a hash of every output sample, compared exactly where the build is optimised and
//     not sanitised (TEMBRIX_GOLDEN_EXACT, set by tests/Tembrix/CMakeLists.txt), so that
//     one sample that changes fails.
//
// When a change means to change the sound, write the file anew from a normal build and
// commit it with the change that explains it:
//     cmake --build build --target tembrix_golden_render
// (it runs this test with TEMBRIX_GOLDEN_WRITE=<the file in the source tree>).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/test_host.h"

#ifndef TEMBRIX_GOLDEN_EXACT
#define TEMBRIX_GOLDEN_EXACT 0
#endif

using namespace quarvin_test;
using namespace vst2;

namespace {

// The hashes hold on every machine: the filters run their baseline build, whichever
// build the processor would pick (the reference renders test covers the picked one).
const bool kBoucleDeBase = setenv("QUARVIN_LOOPS", "baseline", 1) == 0;

constexpr int kTaux = 44100;
constexpr int kBloc = 512;
constexpr int kLongueur = 3 * kTaux;
constexpr int kFenetre = kTaux / 100;  // 10 ms
constexpr int kFenetres = kLongueur / kFenetre;
constexpr double kTempos[] = {90.0, 174.0};
// An RMS matches within this part of itself, or this much (-120 dBFS) near silence.
constexpr double kToleranceRelative = 1e-3;
constexpr double kToleranceAbsolue = 1e-6;
// Significant digits written for each RMS: well inside the tolerance.
constexpr int kChiffres = 5;

struct Empreinte {
    int preset = -1;
    double tempo = 0;
    std::string nom;
    std::uint64_t hache = 0;
    std::vector<double> rmsL, rmsR;
};

// FNV-1a over the bytes of each sample, left channel then right.
std::uint64_t Hache(const std::vector<float>& l, const std::vector<float>& r) {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::vector<float>* canal : {&l, &r}) {
        for (const float x : *canal) {
            unsigned char octets[sizeof x];
            std::memcpy(octets, &x, sizeof x);
            for (const unsigned char o : octets) h = (h ^ o) * 1099511628211ull;
        }
    }
    return h;
}

std::vector<double> Rms(const std::vector<float>& x) {
    std::vector<double> r(kFenetres);
    for (int f = 0; f < kFenetres; ++f) {
        double e = 0;
        for (int i = f * kFenetre; i < (f + 1) * kFenetre; ++i) e += static_cast<double>(x[i]) * x[i];
        r[f] = std::sqrt(e / kFenetre);
    }
    return r;
}

// The preset as a host plays it: a saved state handed to a new instance, then the input
// in blocks with the transport running at `tempo`.
Empreinte Rend(const PresetUsine& p, double tempo) {
    Empreinte e{p.numero, tempo, p.nom(), 0, {}, {}};
    hostLog().reset();
    HostedInstance fx(bundleMain(TEMBRIX_BUNDLE), kBloc);
    AEffect* effet = fx.get();
    if (!effet || !ChargePreset(effet, p)) {
        ADD_FAILURE() << "factory preset " << p.numero << " \"" << p.nom() << "\": not loaded";
        return e;
    }
    const Signal entree(kLongueur);
    std::vector<float> l, r;
    JoueStereo(effet, hostLog().time, entree.l, entree.r, l, r, tempo, kBloc);
    e.hache = Hache(l, r);
    e.rmsL = Rms(l);
    e.rmsR = Rms(r);
    return e;
}

std::string Nombre(double x) {
    char texte[32];
    const auto fin = std::to_chars(texte, texte + sizeof texte, x, std::chars_format::general, kChiffres).ptr;
    return std::string(texte, fin);
}

// One row: "= PRESET TEMPO HASH NAME", then "L" and "R" with the channel's RMS values.
std::string Ecrit(const std::vector<Empreinte>& empreintes) {
    std::string s =
        "# Tembrix's factory presets through the bundle, 3 s of the tests' input at 90 and 174 BPM.\n"
        "# Written by tests/Tembrix/golden_render_test.cpp (see there how to write it anew).\n"
        "# = preset tempo hash-of-every-sample name; L and R: each channel's RMS per 10 ms.\n";
    for (const Empreinte& e : empreintes) {
        char hache[17];
        std::snprintf(hache, sizeof hache, "%016llx", static_cast<unsigned long long>(e.hache));
        s += "= " + std::to_string(e.preset) + " " + std::to_string(static_cast<int>(e.tempo)) + " " + hache + " " +
             e.nom + "\n";
        for (const auto& [canal, v] : {std::pair{"L", &e.rmsL}, std::pair{"R", &e.rmsR}}) {
            s += canal;
            for (const double x : *v) s += " " + Nombre(x);
            s += "\n";
        }
    }
    return s;
}

// The rows of the golden file by (preset, tempo); a row it cannot read is left out.
std::map<std::pair<int, int>, Empreinte> Lit(const std::string& chemin) {
    std::map<std::pair<int, int>, Empreinte> lignes;
    std::ifstream in(chemin);
    std::string ligne;
    Empreinte* courante = nullptr;
    while (std::getline(in, ligne)) {
        if (ligne.empty() || ligne[0] == '#') continue;
        std::istringstream mots(ligne);
        std::string tete;
        mots >> tete;
        if (tete == "=") {
            int preset = -1, tempo = 0;
            std::string hache;
            mots >> preset >> tempo >> hache;
            Empreinte& e = lignes[{preset, tempo}];
            e.preset = preset;
            e.tempo = tempo;
            std::from_chars(hache.data(), hache.data() + hache.size(), e.hache, 16);
            std::getline(mots >> std::ws, e.nom);
            courante = &e;
        } else if (courante && (tete == "L" || tete == "R")) {
            std::vector<double>& v = tete == "L" ? courante->rmsL : courante->rmsR;
            std::string mot;
            while (mots >> mot) {
                double x = 0;
                std::from_chars(mot.data(), mot.data() + mot.size(), x);
                v.push_back(x);
            }
        }
    }
    return lignes;
}

std::string Golden() { return std::string(TEMBRIX_SOURCE_DIR) + "/tests/Tembrix/golden_render.txt"; }

class GoldenRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(bundleMain(TEMBRIX_BUNDLE), nullptr);
        setEnvironment("audio", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

TEST_F(GoldenRender, EveryFactoryPresetSoundsAsItDid) {
    ASSERT_TRUE(kBoucleDeBase);
    const std::vector<PresetUsine> presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    ASSERT_FALSE(presets.empty());
    std::vector<Empreinte> rendus;
    for (const PresetUsine& p : presets) {
        for (const double tempo : kTempos) rendus.push_back(Rend(p, tempo));
    }

    if (const char* cible = std::getenv("TEMBRIX_GOLDEN_WRITE")) {
        ASSERT_TRUE(TEMBRIX_GOLDEN_EXACT) << "write the golden file from an optimised build without sanitizers";
        std::ofstream out(cible, std::ios::binary | std::ios::trunc);
        out << Ecrit(rendus);
        ASSERT_TRUE(out.good()) << "cannot write " << cible;
        GTEST_SKIP() << "wrote " << cible;
    }

    const auto golden = Lit(Golden());
    ASSERT_FALSE(golden.empty()) << "cannot read " << Golden();
    EXPECT_EQ(golden.size(), rendus.size()) << "the golden file has a row for another set of presets";
    for (const Empreinte& e : rendus) {
        SCOPED_TRACE("factory preset " + std::to_string(e.preset) + " \"" + e.nom + "\" at " +
                     std::to_string(static_cast<int>(e.tempo)) + " BPM");
        const auto g = golden.find({e.preset, static_cast<int>(e.tempo)});
        if (g == golden.end()) {
            ADD_FAILURE() << "no row in the golden file";
            continue;
        }
        EXPECT_EQ(g->second.nom, e.nom);
        for (const auto& [canal, rendu, attendu] :
             {std::tuple{"left", &e.rmsL, &g->second.rmsL}, std::tuple{"right", &e.rmsR, &g->second.rmsR}}) {
            ASSERT_EQ(attendu->size(), rendu->size()) << canal;
            int ecarts = 0;
            for (std::size_t f = 0; f < rendu->size(); ++f) {
                const double a = (*attendu)[f], r = (*rendu)[f];
                if (std::fabs(a - r) <= kToleranceRelative * std::max(std::fabs(a), std::fabs(r)) + kToleranceAbsolue) {
                    continue;
                }
                if (++ecarts <= 3) {
                    ADD_FAILURE() << canal << " channel at " << f * 10 << " ms: RMS " << r << ", was " << a;
                }
            }
            EXPECT_EQ(ecarts, 0) << canal << " channel: windows out of tolerance";
        }
        if (TEMBRIX_GOLDEN_EXACT) {
            EXPECT_EQ(e.hache, g->second.hache) << "a sample changed (the RMS may still be within tolerance)";
        }
    }
}

// The golden file's numbers are read back as written, whatever the process locale (one
// that writes a decimal comma where it is installed).
TEST(GoldenRenderFile, RowsReadBackAsWritten) {
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    Empreinte e{
        7, 174.0, "A Name With Spaces", 0x0123456789abcdefull, {0.0, 0.5, 1.25e-7, 0.333333}, {1.0, 2e-3, 0.1, 0}};
    const TempFolder dossier;
    const std::string chemin = dossier.path() + "/golden.txt";
    writeFile(chemin, Ecrit({e}));
    const auto lignes = Lit(chemin);
    ASSERT_EQ(lignes.size(), 1u);
    const Empreinte& l = lignes.begin()->second;
    EXPECT_EQ(l.preset, 7);
    EXPECT_EQ(l.tempo, 174.0);
    EXPECT_EQ(l.nom, e.nom);
    EXPECT_EQ(l.hache, e.hache);
    ASSERT_EQ(l.rmsL.size(), e.rmsL.size());
    ASSERT_EQ(l.rmsR.size(), e.rmsR.size());
    for (std::size_t i = 0; i < e.rmsL.size(); ++i) {
        EXPECT_NEAR(l.rmsL[i], e.rmsL[i], 1e-4 * e.rmsL[i]);
        EXPECT_NEAR(l.rmsR[i], e.rmsR[i], 1e-4 * e.rmsR[i]);
    }
    std::setlocale(LC_ALL, avant.c_str());
}

}  // namespace
