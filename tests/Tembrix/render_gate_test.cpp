// The README's render through the command-line host: our demo loop through the factory
// preset an instance starts on (the straight eighths gate) at 120 BPM. The gate closes
// in time with the bars to the sample, and the filter shapes the spectrum.
//
// Each check compares two renders that differ in one setting only: the host restores
// the same state into both (so that both start alike), with the gate's locators switched
// off, or the cutoff lowered, in one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "tests/Tembrix/fichiers_rendu.h"
#include "tests/support/test_host.h"

using namespace tembrix;

namespace {

namespace fs = std::filesystem;
using Octets = quarvin_test::Octets;

constexpr int kTaux = 44100;
constexpr int kHuitieme = 11025;  // samples of an eighth note at 120 BPM
constexpr std::size_t kZones[2] = {4, 4444};

Octets Lit(const fs::path& chemin) { return quarvin_test::LitFichier(chemin); }
void Ecrit(const fs::path& chemin, const Octets& octets) { quarvin_test::EcritFichier(chemin, octets); }

// The float samples of a 32-bit float WAV written by the host, per channel.
std::vector<std::vector<float>> Canaux(const Octets& wav) {
    std::vector<std::vector<float>> canaux;
    std::size_t i = 12;
    int nombre = 0;
    while (i + 8 <= wav.size()) {
        std::uint32_t taille = 0;
        std::memcpy(&taille, &wav[i + 4], 4);
        if (std::memcmp(&wav[i], "fmt ", 4) == 0) {
            std::uint16_t c = 0;
            std::memcpy(&c, &wav[i + 10], 2);
            nombre = c;
        }
        if (std::memcmp(&wav[i], "data", 4) == 0 && nombre > 0) {
            const std::size_t n = std::min<std::size_t>(taille, wav.size() - i - 8) / 4 / nombre;
            canaux.assign(nombre, std::vector<float>(n));
            for (std::size_t k = 0; k < n; ++k) {
                for (int c = 0; c < nombre; ++c) std::memcpy(&canaux[c][k], &wav[i + 8 + 4 * (k * nombre + c)], 4);
            }
            return canaux;
        }
        i += 8 + taille + (taille & 1);
    }
    return canaux;
}

// Sets a parameter's word in both zones of a saved state.
void EcritMot(Octets& etat, int index, float valeur) {
    const int mot = tembrixcles::MotDeCle(index);
    ASSERT_GE(mot, 0);
    for (std::size_t zone : kZones) std::memcpy(&etat[zone + 4 * static_cast<std::size_t>(mot)], &valeur, 4);
}

float LitMot(const Octets& etat, int index) {
    float v = 0;
    std::memcpy(&v, &etat[kZones[0] + 4 * static_cast<std::size_t>(tembrixcles::MotDeCle(index))], 4);
    return v;
}

// A stereo 32-bit float WAV at 44.1 kHz of a sine of amplitude 0.25 on the left channel
// and, when `droite`, the same on the right one (else silence there); silent before
// `debut` seconds.
void EcritSinus(const fs::path& chemin, double hz, double secondes, double debut, bool droite) {
    const auto n = static_cast<std::uint32_t>(secondes * kTaux);
    std::vector<float> x(2 * static_cast<std::size_t>(n), 0.0f);
    for (std::uint32_t i = static_cast<std::uint32_t>(debut * kTaux); i < n; ++i) {
        x[2 * i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * hz * i / kTaux));
        if (droite) x[2 * i + 1] = x[2 * i];
    }
    quarvin_test::EcritWavStereo(chemin, x);
}

// Largest magnitude over both channels on [debut, fin).
double Crete(const std::vector<std::vector<float>>& c, int debut, int fin) {
    double m = 0;
    for (const auto& canal : c) {
        for (int i = debut; i < fin; ++i) m = std::max(m, static_cast<double>(std::fabs(canal[i])));
    }
    return m;
}

// Where a gated render parts from the open one: the summed difference of both channels
// at each sample, and in *crete the open render's peak over both channels.
std::vector<double> Ecarts(const std::vector<std::vector<float>>& g, const std::vector<std::vector<float>>& r,
                           double* crete) {
    const std::size_t n = g[0].size();
    std::vector<double> ecart(n);
    *crete = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ecart[i] = std::fabs(g[0][i] - r[0][i]) + std::fabs(g[1][i] - r[1][i]);
        *crete = std::max(*crete, static_cast<double>(std::fabs(r[0][i]) + std::fabs(r[1][i])));
    }
    return ecart;
}

// Power of the signal at one frequency over [debut, fin) (Goertzel).
double Puissance(const std::vector<float>& x, int debut, int fin, double hz) {
    const double w = 2.0 * M_PI * hz / kTaux;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int i = debut; i < fin; ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / (fin - debut);
}

class RenderGate : public ::testing::Test {
protected:
    static int Lance(std::vector<std::string> args) { return quarvin_test::runProgram(std::move(args)); }
    // Renders the demo loop at 120 BPM from a saved state (or as a new instance starts),
    // with more host options when given, and returns the channels.
    std::vector<std::vector<float>> Rend(const std::string& nom, const Octets* etat, double secondes,
                                         const std::string& entree = {}, const std::vector<std::string>& plus = {}) {
        std::vector<std::string> args = {QHOST_BINARY,
                                         "--preferences",
                                         prefs.path(),
                                         "--support",
                                         quarvin_test::builtSupportFolder(),
                                         "--tempo",
                                         "120",
                                         "--length",
                                         std::to_string(secondes)};
        args.insert(args.end(), plus.begin(), plus.end());
        if (etat) {
            const fs::path chemin = fs::path(dossier.path()) / (nom + ".chunk");
            Ecrit(chemin, *etat);
            args.insert(args.end(), {"--load-chunk", chemin.string()});
        }
        const fs::path sortie = fs::path(dossier.path()) / (nom + "-rendu.wav");
        args.insert(args.end(), {TEMBRIX_BUNDLE, entree.empty() ? Demo() : entree, sortie.string()});
        EXPECT_EQ(Lance(args), 0) << nom;
        return Canaux(Lit(sortie));
    }
    std::string Demo() {
        const fs::path demo = fs::path(dossier.path()) / "demo.wav";
        if (!fs::exists(demo)) {
            EXPECT_EQ(Lance({DEMO_SOURCE, demo.string(), "8"}), 0);
        }
        return demo.string();
    }
    // The state a new instance starts with: factory preset 0 in both zones.
    Octets EtatDeDepart() {
        const fs::path chemin = fs::path(dossier.path()) / "depart.chunk";
        EXPECT_EQ(Lance({QHOST_BINARY, "--preferences", prefs.path(), "--support", quarvin_test::builtSupportFolder(),
                         "--length", "0.1", "--save-chunk", chemin.string(), TEMBRIX_BUNDLE, Demo(),
                         (fs::path(dossier.path()) / "court.wav").string()}),
                  0);
        return Lit(chemin);
    }
    // A sine of 997 Hz through the one-output road from preset 0's state with the short
    // windows of the tests below (the gated render, first) and with them off (the open
    // one), with more host options; answers the one channel of each.
    std::pair<std::vector<float>, std::vector<float>> RendFenetres(const std::string& nom, double secondes,
                                                                   const std::vector<std::string>& plus);
    quarvin_test::TempFolder prefs;
    quarvin_test::TempFolder dossier;
};

TEST_F(RenderGate, TheStartingPresetGatesEveryEighthToTheSample) {
    const Octets porte = EtatDeDepart();
    ASSERT_EQ(porte.size(), 9120u);
    // Preset 0's gate: the pan/level mask over one bar, silent in the second half of
    // each eighth.
    for (int j = 0; j < 8; ++j) {
        const int base = 134 + 80 + 5 * j;
        ASSERT_EQ(LitMot(porte, base + 2), 1.0f) << j;
        ASSERT_EQ(LitMot(porte, base), (2 * j + 1) / 16.0f) << j;
    }
    Octets ouvert = porte;
    for (int j = 0; j < 16; ++j) EcritMot(ouvert, 134 + 80 + 5 * j + 2, 0.0f);

    const double secondes = 6.0;
    const auto g = Rend("porte", &porte, secondes);
    const auto r = Rend("ouvert", &ouvert, secondes);
    ASSERT_EQ(g.size(), 2u);
    ASSERT_EQ(r.size(), 2u);
    const int n = static_cast<int>(g[0].size());
    ASSERT_EQ(n, static_cast<int>(secondes * kTaux));

    // Where the gate acts: the two renders part.
    double crete = 0;
    const std::vector<double> ecart = Ecarts(g, r, &crete);
    ASSERT_GT(crete, 0.01);
    // Nothing differs before the first window, the second half of the first eighth.
    int premier = 0;
    while (premier < n && ecart[premier] == 0.0) ++premier;
    EXPECT_GE(premier, kHuitieme / 2);
    // Well under 2 ms late, if at all (the starting preset hears the input's own image).
    EXPECT_LE(premier, kHuitieme / 2 + 88);

    // Every window opens one eighth after the one before, to the sample: the first
    // sample that stands out of what the previous window left behind.
    std::vector<int> ouvertures;
    for (int k = 1; (k + 1) * kHuitieme < n; ++k) {
        const int attendu = premier + k * kHuitieme;
        double avant = 0;
        for (int i = attendu - 600; i < attendu - 50; ++i) avant = std::max(avant, ecart[i]);
        int i = attendu - 50;
        while (i < attendu + 200 && ecart[i] <= 1e-5 * crete) ++i;
        EXPECT_LT(avant, 5e-6 * crete) << "eighth " << k;
        ouvertures.push_back(i);
    }
    ASSERT_GE(ouvertures.size(), 20u);
    const int decalage = ouvertures[0] - (premier + kHuitieme);
    EXPECT_LE(std::abs(decalage), 3);
    for (std::size_t k = 0; k < ouvertures.size(); ++k) {
        EXPECT_EQ(ouvertures[k], ouvertures[0] + static_cast<int>(k) * kHuitieme) << "eighth " << k + 1;
    }

    // Inside each window the gate silences the signal: at least 30 dB below the open render.
    double ferme = 0, libre = 0;
    for (int k = 8; (k + 1) * kHuitieme < n; ++k) {
        const int debut = ouvertures[k - 1] + 1500;
        const int fin = premier + k * kHuitieme + kHuitieme / 2 - 100;
        for (int i = debut; i < fin; ++i) {
            ferme += static_cast<double>(g[0][i]) * g[0][i] + static_cast<double>(g[1][i]) * g[1][i];
            libre += static_cast<double>(r[0][i]) * r[0][i] + static_cast<double>(r[1][i]) * r[1][i];
        }
    }
    EXPECT_LT(ferme, libre * 1e-3);
}

TEST_F(RenderGate, TheFilterCutsTheHighsOfTheDemo) {
    const Octets ouvert = EtatDeDepart();
    ASSERT_EQ(ouvert.size(), 9120u);
    ASSERT_EQ(LitMot(ouvert, 3), 1.0f);  // preset 0's low-pass is wide open
    Octets sombre = ouvert;
    EcritMot(sombre, 3, 0.5f);   // 300 Hz
    EcritMot(sombre, 83, 0.3f);  // 24 dB a octave
    const auto a = Rend("ouvert", &ouvert, 4.0);
    const auto b = Rend("sombre", &sombre, 4.0);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    const int debut = 2 * kTaux, fin = 4 * kTaux;
    // Below the cutoff the kick passes; above it the hat and the pad lose more than 20 dB
    // at 4 and 8 kHz against what the open filter lets through.
    for (int c = 0; c < 2; ++c) {
        const double basA = Puissance(a[c], debut, fin, 55.0), basB = Puissance(b[c], debut, fin, 55.0);
        const double hautA = Puissance(a[c], debut, fin, 4000.0) + Puissance(a[c], debut, fin, 8000.0);
        const double hautB = Puissance(b[c], debut, fin, 4000.0) + Puissance(b[c], debut, fin, 8000.0);
        ASSERT_GT(basA, 0.0);
        ASSERT_GT(hautA, 0.0);
        EXPECT_GT(basB / basA, 0.1) << c;
        EXPECT_LT((hautB / basB) / (hautA / basA), 1e-2) << c;
    }
}

// A sine through the gate: where a window ends, the gate's level lane brings the signal
// back without a burst of its own. The peak over the first 20 ms after the gate opens is
// read against the peak over the last 40 ms before it closes again, and against the
// same reading of the sine starting from silence with the gate's locators off: what
// stands out at a window's end is the stereo image's own onset. The starting preset
// passes the input's own image (stereo width 0), where nothing stands out; a simulated
// room with the same sine on both channels would have both its sources carry it, and at
// a frequency where their paths to a microphone cancel, the first milliseconds (before
// the farther path arrives) would stand several times above what follows, gate or no
// gate.
TEST_F(RenderGate, AWindowEndBringsTheSignalBackAsAnOnsetWould) {
    const Octets porte = EtatDeDepart();
    ASSERT_EQ(porte.size(), 9120u);
    Octets ouvert = porte;
    for (int j = 0; j < 16; ++j) EcritMot(ouvert, 134 + 80 + 5 * j + 2, 0.0f);
    struct Cas {
        double hz;
        bool deuxCanaux;
    };
    for (const Cas c : {Cas{440.0, false}, Cas{220.0, true}, Cas{400.0, true}, Cas{1100.0, true}}) {
        SCOPED_TRACE(::testing::Message() << c.hz << (c.deuxCanaux ? " Hz on both channels" : " Hz on the left"));
        const std::string nom = "sinus" + std::to_string(static_cast<int>(c.hz)) + (c.deuxCanaux ? "-lr" : "-l");
        const fs::path continu = fs::path(dossier.path()) / (nom + ".wav");
        const fs::path attaque = fs::path(dossier.path()) / (nom + "-attaque.wav");
        EcritSinus(continu, c.hz, 4.0, 0.0, c.deuxCanaux);
        // Starts where the gate's sixth eighth opens.
        EcritSinus(attaque, c.hz, 4.0, 6.0 * kHuitieme / kTaux, c.deuxCanaux);
        const auto g = Rend(nom, &porte, 4.0, continu.string());
        const auto a = Rend(nom + "-attaque", &ouvert, 4.0, attaque.string());
        ASSERT_EQ(g.size(), 2u);
        ASSERT_EQ(a.size(), 2u);
        // Each eighth opens at its start and closes at its half; from the sixth on, the
        // output gain has risen.
        const auto Rapport = [](const std::vector<std::vector<float>>& x, int o) {
            const double tenu = Crete(x, o + kHuitieme / 2 - 1800, o + kHuitieme / 2 - 50);
            EXPECT_GT(tenu, 0.01);
            return Crete(x, o, o + 882) / tenu;
        };
        const double seul = Rapport(a, 6 * kHuitieme);
        if (!c.deuxCanaux) {
            EXPECT_LT(seul, 1.1);
        }
        for (int k = 6; k < 14; ++k) EXPECT_NEAR(Rapport(g, k * kHuitieme) / seul, 1.0, 0.1) << "eighth " << k;
    }
}

// The host's bars in every metre: one window on the pan/level mask of one bar, silent
// from the middle of the bar to three quarters of it, over a sine whose cycles fit a beat
// exactly. The host starts its transport (at its song's start) once the new instance's
// program change has faded in; until then the mask runs on its own. Each window must
// open one host bar after the one before, to the sample, for sixteen bars: a mask that
// counted its bar differently would slide against the host's.
TEST_F(RenderGate, AOneBarMaskRepeatsOncePerHostBarInEveryMetre) {
    const Octets depart = EtatDeDepart();
    ASSERT_EQ(depart.size(), 9120u);
    ASSERT_LT(LitMot(depart, 124), 0.25f);  // one bar
    Octets porte = depart;
    for (int j = 0; j < 16; ++j) EcritMot(porte, 134 + 80 + 5 * j + 2, 0.0f);
    Octets ouvert = porte;
    EcritMot(porte, 134 + 80, 0.5f);
    EcritMot(porte, 134 + 80 + 1, 0.75f);
    EcritMot(porte, 134 + 80 + 2, 1.0f);

    struct Metre {
        const char* signature;
        int mesure;  // the host's bar at 120 BPM, in samples
    };
    const int debut = 2 * kTaux;  // where the transport starts
    const int barres = 16;
    for (const Metre m :
         {Metre{"4/4", 4 * 22050}, Metre{"3/4", 3 * 22050}, Metre{"2/2", 2 * 44100}, Metre{"5/8", 5 * 11025},
          Metre{"6/8", 6 * 11025}, Metre{"7/8", 7 * 11025}, Metre{"12/16", 12 * 11025 / 2}}) {
        SCOPED_TRACE(m.signature);
        std::string nom = "mesure";
        for (const char* c = m.signature; *c; ++c) nom += *c == '/' ? '-' : *c;
        const double secondes = (debut + (barres + 0.5) * m.mesure) / kTaux;
        const fs::path sinus = fs::path(dossier.path()) / (nom + ".wav");
        EcritSinus(sinus, 440.0, secondes, 0.0, false);
        const std::vector<std::string> hote = {"--timesig", m.signature, "--start", "2"};
        const auto g = Rend(nom + "-porte", &porte, secondes, sinus.string(), hote);
        const auto r = Rend(nom + "-ouvert", &ouvert, secondes, sinus.string(), hote);
        ASSERT_EQ(g.size(), 2u);
        ASSERT_EQ(r.size(), 2u);
        const int n = static_cast<int>(g[0].size());
        ASSERT_EQ(n, static_cast<int>(std::lround(secondes * kTaux)));
        double crete = 0;
        const std::vector<double> ecart = Ecarts(g, r, &crete);
        ASSERT_GT(crete, 0.01);
        // Each bar: nothing differs until its window, which opens half a bar in (the
        // input's own image passes it on time; 2 ms at most).
        std::vector<int> ouvertures;
        int depuis = debut;
        for (int k = 0; k < barres; ++k) {
            const int milieu = debut + k * m.mesure + m.mesure / 2;
            int i = depuis;
            while (i < n && ecart[i] <= 1e-5 * crete) ++i;
            double avant = 0;
            for (int j = std::max(depuis, milieu - 2000); j < milieu - 1; ++j) avant = std::max(avant, ecart[j]);
            EXPECT_LT(avant, 5e-6 * crete) << "bar " << k;
            EXPECT_GE(i, milieu - 1) << "bar " << k;
            EXPECT_LE(i, milieu + 88) << "bar " << k;
            ouvertures.push_back(i);
            // On past this window, into the quiet part of the bar.
            depuis = debut + k * m.mesure + m.mesure * 7 / 8;
        }
        for (int k = 1; k < barres; ++k) {
            EXPECT_EQ(ouvertures[k] - ouvertures[0], k * m.mesure) << "bar " << k;
        }
        // Inside the windows the gate silences the sine: 30 dB below the open render.
        double ferme = 0, libre = 0;
        for (int k = 0; k < barres; ++k) {
            for (int i = ouvertures[k] + 1500; i < debut + k * m.mesure + m.mesure * 3 / 4 - 100; ++i) {
                ferme += static_cast<double>(g[0][i]) * g[0][i] + static_cast<double>(g[1][i]) * g[1][i];
                libre += static_cast<double>(r[0][i]) * r[0][i] + static_cast<double>(r[1][i]) * r[1][i];
            }
        }
        EXPECT_LT(ferme, libre * 1e-3);
    }
}

// ---------------------------------------------------------------------------------
// The gate's windows against the host's position, to the sample.
//
// With one input and one output the engine's road is filter, level, echo and output gain,
// without the stereo image. With no echo and the processed signal alone, a render with
// the pan/level mask's windows over the same render with them all off is the gate's gain
// itself, sample by sample. Its edges (where it crosses one half) are set against the
// windows the mask is designed with, laid over the host's position at every sample.

// A closed window of a one-bar mask, in fractions of the bar.
struct Fenetre {
    double debut, fin;
};

// Windows as short as 0.002 of the bar, some 0.0025 apart: far below the 0.04 of a bar
// that the editor keeps between a locator's ends.
const std::vector<Fenetre> kCourtes = {{0.0625, 0.0675}, {0.1, 0.11},   {0.125, 0.15625}, {0.16, 0.17},
                                       {0.25, 0.289},    {0.3, 0.302},  {0.5, 0.53},      {0.535, 0.56},
                                       {0.75, 0.7525},   {0.755, 0.76}, {0.9, 0.98},      {0.985, 1.0}};

// From render sample `rendu` on the host's position is `hote` samples of its song, and it
// advances with the render: the first block, a start, a locate, a loop's return. A stop
// is none: the masks run on from where they stand.
// From render sample `rendu` on, the host's position at that sample, in samples of the
// bar's phase, and the bar's length from there (0: the bar the caller gives).
struct Repere {
    int rendu;
    double hote;
    double barre = 0;
};

double Echantillons(double secondes) { return static_cast<double>(std::llround(secondes * kTaux)); }

// An edge of the gate: where its gain crosses one half (between two samples), closing or
// opening.
struct Bord {
    double echantillon;
    bool ferme;
};

// Preset 0's state with the pan/level mask's windows replaced by `fenetres` (closed
// inside, at the levels of preset 0's first window), one bar long, with its shortest
// smoothing, the processed signal alone and no echo.
Octets AvecFenetres(const Octets& depart, const std::vector<Fenetre>& fenetres) {
    Octets etat = depart;
    const int base = 134 + 80;
    const float level1 = LitMot(depart, base + 3);
    const float level2 = LitMot(depart, base + 4);
    for (int j = 0; j < 16; ++j) {
        const bool actif = j < static_cast<int>(fenetres.size());
        EcritMot(etat, base + 5 * j, actif ? static_cast<float>(fenetres[j].debut) : 0.0f);
        EcritMot(etat, base + 5 * j + 1, actif ? static_cast<float>(fenetres[j].fin) : 0.0f);
        EcritMot(etat, base + 5 * j + 2, actif ? 1.0f : 0.0f);
        EcritMot(etat, base + 5 * j + 3, level1);
        EcritMot(etat, base + 5 * j + 4, level2);
    }
    EcritMot(etat, 124, 0.0f);  // one bar
    EcritMot(etat, 127, 0.0f);  // the windows themselves, not the spaces between them
    for (int i = 40; i <= 43; ++i) EcritMot(etat, i, 0.0f);
    EcritMot(etat, 2, 1.0f);  // dry/wet: processed only
    EcritMot(etat, 7, 0.0f);  // no echo
    return etat;
}

Octets SansFenetres(const Octets& etat) {
    Octets ouvert = etat;
    for (int j = 0; j < 16; ++j) EcritMot(ouvert, 134 + 80 + 5 * j + 2, 0.0f);
    return ouvert;
}

// The edges of the gate in render g against the open render o: its gain is read where o
// stands clear of zero, and an edge lies where it crosses one half.
std::vector<Bord> BordsMesures(const std::vector<float>& g, const std::vector<float>& o) {
    double crete = 0;
    for (float v : o) crete = std::max(crete, static_cast<double>(std::fabs(v)));
    std::vector<Bord> bords;
    double avant = 0;
    int iAvant = -1;
    for (int i = 0; i < static_cast<int>(o.size()); ++i) {
        if (std::fabs(o[i]) < 0.3 * crete) continue;
        const double gain = static_cast<double>(g[i]) / o[i];
        if (iAvant >= 0 && (avant >= 0.5) != (gain >= 0.5)) {
            bords.push_back({iAvant + (i - iAvant) * (avant - 0.5) / (avant - gain), gain < 0.5});
        }
        avant = gain;
        iAvant = i;
    }
    return bords;
}

// The designed edges: the mask's position at render sample i is the host's one sample on
// (the mask advances before it looks), closed inside a window [debut, fin) of the bar. A
// state that a jump of the host's position ends within a few samples (shorter than the
// 0.2 ms smoothing can show) is left out.
std::vector<Bord> BordsAttendus(const std::vector<Fenetre>& fenetres, const std::vector<Repere>& reperes, double barre,
                                int n) {
    const auto ferme = [&](int i) {
        const Repere* r = &reperes.front();
        for (const Repere& x : reperes) {
            if (x.rendu <= i) r = &x;
        }
        const double b = r->barre > 0 ? r->barre : barre;
        double phase = std::fmod(r->hote + (i - r->rendu) + 1, b);
        if (phase < 0) phase += b;
        for (const Fenetre& f : fenetres) {
            if (phase >= static_cast<float>(f.debut) * b && phase < static_cast<float>(f.fin) * b) return true;
        }
        return false;
    };
    std::vector<Bord> bords;
    bool avant = ferme(0);
    for (int i = 1; i < n; ++i) {
        const bool f = ferme(i);
        if (f == avant) continue;
        avant = f;
        if (!bords.empty() && bords.back().ferme != f && i - bords.back().echantillon < 4) {
            bords.pop_back();
        } else {
            bords.push_back({static_cast<double>(i), f});
        }
    }
    return bords;
}

// Every designed edge in [debut, fin) is met by a measured one of its kind, and every
// measured one there by a designed one, within `tolerance` samples; answers the largest
// distance and counts the designed edges in *nombre.
double Ecart(const std::vector<Bord>& mesures, const std::vector<Bord>& attendus, double debut, double fin,
             double tolerance, int* nombre) {
    const auto proche = [](const std::vector<Bord>& dans, const Bord& b) {
        double d = std::numeric_limits<double>::infinity();
        for (const Bord& x : dans) {
            if (x.ferme == b.ferme) d = std::min(d, std::fabs(x.echantillon - b.echantillon));
        }
        return d;
    };
    double pire = 0;
    *nombre = 0;
    for (const Bord& a : attendus) {
        if (a.echantillon < debut || a.echantillon >= fin - tolerance) continue;
        ++*nombre;
        const double d = proche(mesures, a);
        EXPECT_LE(d, tolerance) << (a.ferme ? "closing" : "opening") << " designed at sample " << a.echantillon;
        pire = std::max(pire, d);
    }
    for (const Bord& m : mesures) {
        if (m.echantillon < debut + tolerance || m.echantillon >= fin - tolerance) continue;
        const double d = proche(attendus, m);
        EXPECT_LE(d, tolerance) << (m.ferme ? "closing" : "opening") << " measured at sample " << m.echantillon;
        pire = std::max(pire, d);
    }
    return pire;
}

// One bar of 4/4 at a tempo, in samples.
double Barre(double bpm) { return 4.0 * 60.0 / bpm * kTaux; }

// The one-output road, a sine on the one input.
const std::vector<std::string> kMono = {"--inputs", "1", "--outputs", "1"};

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::pair<std::vector<float>, std::vector<float>> RenderGate::RendFenetres(const std::string& nom, double secondes,
                                                                           const std::vector<std::string>& plus) {
    const Octets depart = EtatDeDepart();
    EXPECT_EQ(depart.size(), 9120u);
    const Octets porte = AvecFenetres(depart, kCourtes);
    const Octets ouvert = SansFenetres(porte);
    const fs::path sinus = fs::path(dossier.path()) / "sinus997.wav";
    EcritSinus(sinus, 997.0, secondes, 0.0, true);
    const auto hote = Plus(kMono, plus);
    auto g = Rend(nom, &porte, secondes, sinus.string(), hote);
    auto o = Rend(nom + "-ouvert", &ouvert, secondes, sinus.string(), hote);
    EXPECT_EQ(g.size(), 1u);
    EXPECT_EQ(o.size(), 1u);
    if (g.size() != 1 || o.size() != 1) return {};
    return {std::move(g[0]), std::move(o[0])};
}

// Windows of every length down to 0.002 of the bar, and gaps down to 0.0025, open and
// close on their design at 90, 120 and 174 BPM, under small, large and random blocks:
// within a millisecond (the smoothing's 0.2 ms and the reading between two readable
// samples of the sine make the rest).
TEST_F(RenderGate, ShortWindowsOpenAndCloseOnTheirDesignAtEveryTempo) {
    struct Cas {
        double bpm;
        std::vector<std::string> blocs;
    };
    for (const Cas& c : {Cas{90, {"--block", "64"}}, Cas{120, {}}, Cas{174, {"--random-blocks", "5"}}}) {
        SCOPED_TRACE(c.bpm);
        const double barre = Barre(c.bpm);
        const auto [g, o] =
            RendFenetres("courtes", 3.2 * barre / kTaux, Plus(c.blocs, {"--tempo", std::to_string(c.bpm)}));
        const int n = static_cast<int>(g.size());
        ASSERT_GT(n, 0);
        int nombre = 0;
        const double pire =
            Ecart(BordsMesures(g, o), BordsAttendus(kCourtes, {{0, 0.0}}, barre, n), 0, n, 0.001 * kTaux, &nombre);
        EXPECT_GE(nombre, 3 * 2 * static_cast<int>(kCourtes.size()) - 2);
        std::printf("%g BPM: %d edges, the farthest %.1f samples from its design\n", c.bpm, nombre, pire);
    }
}

// The host's transport, as a musician uses it: stopped at first (the masks run on their
// own), started inside a bar, located while playing, looped over 1.7 s (not a whole number
// of bars), stopped (the masks run on from where they stand) and started again where it
// stopped. After each of these the gate takes the phase the host's position implies at
// once, to within a millisecond of its design.
TEST_F(RenderGate, TheGateFollowsTheHostsPositionThroughStartsLocatesLoopsAndStops) {
    const std::vector<std::string> script = {"--start",  "0.5",     "--locate", "0.5:3.37", "--locate", "3.0:8.61",
                                             "--locate", "4.0:7.3", "--locate", "5.7:7.3",  "--locate", "7.4:7.3",
                                             "--stop",   "8.5",     "--start",  "9.5"};
    const auto [g, o] = RendFenetres("transport", 11.0, script);
    const int n = static_cast<int>(g.size());
    ASSERT_GT(n, 0);
    const std::vector<Repere> reperes = {
        {0, 0.0},
        {22050, Echantillons(3.37)},
        {132300, Echantillons(8.61)},
        {176400, Echantillons(7.3)},
        {251370, Echantillons(7.3)},
        {326340, Echantillons(7.3)},
        // Stopped at 8.5 s, 1.1 s after the last return to 7.3 s; started there at 9.5 s.
        {418950, Echantillons(7.3) + Echantillons(1.1)},
    };
    int nombre = 0;
    const double pire =
        Ecart(BordsMesures(g, o), BordsAttendus(kCourtes, reperes, Barre(120), n), 0, n, 0.001 * kTaux, &nombre);
    EXPECT_GE(nombre, 100);
    std::printf("%d edges, the farthest %.1f samples from its design\n", nombre, pire);
}

// In a host's song: tempo changes, on a bar line and inside a bar (the position in beats
// running on unbroken), and an instance put in while the transport rolls, which hears of no
// transport change. From each, the gate sits where the host's position puts it at once,
// within a millisecond of its design.
TEST_F(RenderGate, TheGateFollowsTheHostsTempoChangesAndAnInsertWhileItPlays) {
    const auto beat = [](double bpm) { return 60.0 / bpm * kTaux; };
    struct Cas {
        const char* nom;
        std::vector<std::string> hote;
        std::vector<Repere> reperes;
    };
    // 120 BPM, 90 from 4 s (beat 8, a bar line), 140 from 7.1 s (beat 12.65, inside a bar).
    const double b1 = 8.0, b2 = 8.0 + 3.1 * 1.5;
    const Cas cas[] = {
        {"tempo changes",
         {"--tempo-at", "4:90", "--tempo-at", "7.1:140"},
         {{0, 0.0}, {176400, b1 * beat(90), Barre(90)}, {313110, b2 * beat(140), Barre(140)}}},
        // Put in at 7.3 s of a song at 120 BPM: the masks' own clock would start at 0.
        {"put in while the transport rolls", {"--rolling", "7.3"}, {{0, Echantillons(7.3)}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto [g, o] = RendFenetres("morceau", 10.0, c.hote);
        const int n = static_cast<int>(g.size());
        ASSERT_GT(n, 0);
        int nombre = 0;
        const double pire =
            Ecart(BordsMesures(g, o), BordsAttendus(kCourtes, c.reperes, Barre(120), n), 0, n, 0.001 * kTaux, &nombre);
        EXPECT_GE(nombre, 60);
        std::printf("%s: %d edges, the farthest %.1f samples from its design\n", c.nom, nombre, pire);
    }
}

// The general on/off switch: off, the input itself; both ways a 10 ms crossover without a
// click (a 110 Hz sine steps no further from one sample to the next than it does itself,
// where a switch in one sample jumps from the processed signal to the input); on again,
// the gate on the host's grid at once.
TEST_F(RenderGate, TheSwitchCrossesOverWithoutAClickAndComesBackOnTheHostsGrid) {
    const double secondes = 7.0;
    // Both switches 0.35 of a bar in, in the middle of an open stretch of 0.2 of a bar.
    const double arret = 2.7, marche = 4.7;
    const std::vector<std::string> script = {"--param", "2.7:68:0", "--param", "4.7:68:1"};
    const auto [g, o] = RendFenetres("marche", secondes, script);
    const int n = static_cast<int>(g.size());
    ASSERT_GT(n, 0);
    // Off: the input itself once the crossover has run. The host's write reaches the engine
    // as its next frame begins (at most a frame after it), and the input alone is heard
    // from the frame after the crossover's end.
    const int a = static_cast<int>(Echantillons(arret)), m = static_cast<int>(Echantillons(marche));
    constexpr int kTrame = 44;
    for (int i = a + kTrame + 441 + kTrame; i < m; ++i) {
        ASSERT_EQ(g[i], static_cast<float>(0.25 * std::sin(2.0 * M_PI * 997.0 * i / kTaux))) << i;
    }
    // On again: every edge where the host's grid puts it, outside the crossovers.
    const auto mesures = BordsMesures(g, o);
    const auto attendus = BordsAttendus(kCourtes, {{0, 0.0}}, Barre(120), n);
    int avant = 0, apres = 0;
    Ecart(mesures, attendus, 0, a, 0.001 * kTaux, &avant);
    const double pire = Ecart(mesures, attendus, m + kTrame + 441 + kTrame, n, 0.001 * kTaux, &apres);
    EXPECT_GE(avant, 30);
    EXPECT_GE(apres, 20);
    std::printf("on again: %d edges, the farthest %.1f samples from its design\n", apres, pire);

    // The click: the largest step from one sample to the next around each switch.
    const fs::path grave = fs::path(dossier.path()) / "sinus110.wav";
    EcritSinus(grave, 110.0, secondes, 0.0, true);
    const Octets porte = AvecFenetres(EtatDeDepart(), kCourtes);
    const auto b = Rend("marche-grave", &porte, secondes, grave.string(), Plus(kMono, script));
    ASSERT_EQ(b.size(), 1u);
    const double pente = 0.25 * 2.0 * M_PI * 110.0 / kTaux;  // the sine's own largest step
    for (const int t : {a, m}) {
        double saut = 0;
        for (int i = t - 882; i < t + 1323; ++i)
            saut = std::max(saut, static_cast<double>(std::fabs(b[0][i] - b[0][i - 1])));
        EXPECT_LE(saut, 1.5 * pente) << "switch at sample " << t;
        std::printf("switch at %d: largest step %.5f (the sine's own %.5f)\n", t, saut, pente);
    }
}

// A new instance, and one restored from a saved state, gate their first bar as every later
// one: no fade-in, no glide of the output gain or of the mix toward the program. A sine of
// 441 Hz, whose cycles fit the bar, comes out of the first bar as out of the second (after
// the first 0.1 s, where the output's DC blocker settles on the sine's start).
TEST_F(RenderGate, TheFirstBarGatesAsTheSecond) {
    const Octets depart = EtatDeDepart();
    ASSERT_EQ(depart.size(), 9120u);
    const Octets porte = AvecFenetres(depart, kCourtes);
    const fs::path sinus = fs::path(dossier.path()) / "sinus441.wav";
    EcritSinus(sinus, 441.0, 4.5, 0.0, true);
    const int barre = static_cast<int>(Barre(120));
    for (const Octets* etat : {static_cast<const Octets*>(nullptr), &porte}) {
        SCOPED_TRACE(etat ? "restored" : "new");
        const auto s = Rend(etat ? "restaure" : "neuf", etat, 4.5, sinus.string(), kMono);
        ASSERT_EQ(s.size(), 1u);
        double crete = 0, ecart = 0, ferme = 0;
        for (int i = barre; i < 2 * barre; ++i) crete = std::max(crete, static_cast<double>(std::fabs(s[0][i])));
        for (int i = 4410; i < barre; ++i) {
            ecart = std::max(ecart, static_cast<double>(std::fabs(s[0][i] - s[0][i + barre])));
            ferme = std::max(ferme, static_cast<double>(std::fabs(s[0][i])));
        }
        ASSERT_GT(crete, 0.05);
        EXPECT_LT(ecart, 1e-4 * crete);
        EXPECT_GT(ferme, 0.5 * crete);  // the first bar sounds
    }
}

}  // namespace

// Asleep in silence: once the input and every tail have been silent for long enough (the
// delay's 10-second lines the longest), the output is exact zeros; the first sample heard
// wakes the instance where it stands, without a click, and the gate opens and closes on the
// host's grid at once (the masks kept their place while it slept). A 997 Hz sine for the
// first second, silence, then the sine again, starting at zero, 0.175 of a bar into bar 8.
// The same render with a whisper just above -140 dBFS in the gap keeps the instance awake:
// after the wake the two sound alike. On the one-output road, where the gate's gain is read
// sample by sample, and on the two outputs as the starting preset sets them.
TEST_F(RenderGate, AfterASleepTheFirstSampleHeardWakesTheGateOnTheHostsGrid) {
    const double secondes = 17.0, reveil = 14.35;
    const int r = static_cast<int>(Echantillons(reveil));
    const auto n = static_cast<std::uint32_t>(secondes * kTaux);
    const auto Entree = [&](const char* nom, float murmure) {
        std::vector<float> x(2 * static_cast<std::size_t>(n), 0.0f);
        for (std::uint32_t i = 0; i < n; ++i) {
            const bool avant = i < kTaux, apres = static_cast<int>(i) >= r;
            const double t = apres ? static_cast<double>(static_cast<int>(i) - r) : i;
            const float v = avant || apres ? static_cast<float>(0.25 * std::sin(2.0 * M_PI * 997.0 * t / kTaux))
                                           : (i % 2 != 0 ? murmure : -murmure);
            x[2 * i] = x[2 * i + 1] = v;
        }
        const fs::path chemin = fs::path(dossier.path()) / nom;
        quarvin_test::EcritWavStereo(chemin, x);
        return chemin.string();
    };
    const std::string sommeil = Entree("sommeil.wav", 0.0f), eveil = Entree("eveil.wav", 2e-7f);
    const Octets depart = EtatDeDepart();
    ASSERT_EQ(depart.size(), 9120u);
    const Octets porte = AvecFenetres(depart, kCourtes);
    struct Cas {
        const char* nom;
        std::vector<std::string> hote;
        const Octets* etat;
    };
    for (const Cas& c : {Cas{"mono", kMono, &porte}, Cas{"stereo", {}, &depart}}) {
        SCOPED_TRACE(c.nom);
        const auto g = Rend(std::string("sommeil-") + c.nom, c.etat, secondes, sommeil, c.hote);
        const auto e = Rend(std::string("eveil-") + c.nom, c.etat, secondes, eveil, c.hote);
        ASSERT_GE(g.size(), 1u);
        ASSERT_EQ(g.size(), e.size());
        ASSERT_EQ(g[0].size(), static_cast<std::size_t>(n));
        for (std::size_t k = 0; k < g.size(); ++k) {
            const std::vector<float>& canal = g[k];
            // Asleep: exact zeros, from well after the delay's lines emptied up to the wake;
            // awake all along, the whisper's own trace.
            int nonNuls = 0, eveille = 0;
            for (int i = static_cast<int>(Echantillons(12.5)); i < r; ++i) {
                nonNuls += canal[i] != 0.0f ? 1 : 0;
                eveille += e[k][i] != 0.0f ? 1 : 0;
            }
            EXPECT_EQ(nonNuls, 0);
            EXPECT_GT(eveille, 0);
            // Awake at the first sample heard (the sine's first is 0, its second is not).
            EXPECT_EQ(canal[r], 0.0f);
            EXPECT_NE(canal[r + 2], 0.0f);
            // No click: from the wake on, what the instance that stayed awake gives, to
            // within what is left of the whisper and of the glides that slept.
            double crete = 0, ecart = 0;
            for (int i = r; i < r + 882; ++i) {
                crete = std::max(crete, static_cast<double>(std::fabs(e[k][i])));
                ecart = std::max(ecart, static_cast<double>(std::fabs(canal[i] - e[k][i])));
            }
            EXPECT_GT(crete, 0.05);
            EXPECT_LT(ecart, 1e-3 * crete);
        }
        if (c.hote.empty()) continue;
        // The gate's edges after the wake, against the open render of the same input: each
        // within a millisecond of where the host's grid puts it.
        const Octets ouvert = SansFenetres(porte);
        const auto o = Rend("sommeil-ouvert", &ouvert, secondes, sommeil, c.hote);
        ASSERT_EQ(o.size(), 1u);
        int nombre = 0;
        const double pire = Ecart(BordsMesures(g[0], o[0]), BordsAttendus(kCourtes, {{0, 0.0}}, Barre(120), n), r, n,
                                  0.001 * kTaux, &nombre);
        EXPECT_GE(nombre, 24);
        std::printf("after the wake: %d edges, the farthest %.1f samples from its design\n", nombre, pire);
    }
}
