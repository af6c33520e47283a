// The README's render through the command-line host: our demo loop through the factory
// preset an instance starts on (the straight eighths gate) at 120 BPM. The gate closes
// in time with the bars to the sample, and the filter shapes the spectrum.
//
// Each check compares two renders that differ in one setting only: the host restores
// the same state into both (so that both start alike), with the gate's locators switched
// off, or the cutoff lowered, in one of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "tests/Tembrix/test_host.h"

namespace {

namespace fs = std::filesystem;
using Octets = std::vector<char>;

constexpr int kTaux = 44100;
constexpr int kHuitieme = 11025;  // samples of an eighth note at 120 BPM
constexpr std::size_t kZones[2] = {4, 4444};

Octets Lit(const fs::path& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    return Octets(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Ecrit(const fs::path& chemin, const Octets& octets) {
    std::ofstream out(chemin, std::ios::binary);
    out.write(octets.data(), static_cast<std::streamsize>(octets.size()));
}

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
    const std::uint32_t donnees = 8 * n;
    Octets wav;
    const auto mot = [&wav](std::uint32_t v, int octets) {
        for (int k = 0; k < octets; ++k) wav.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
    };
    const auto texte = [&wav](const char* t) { wav.insert(wav.end(), t, t + 4); };
    texte("RIFF");
    mot(36 + donnees, 4);
    texte("WAVE");
    texte("fmt ");
    mot(16, 4);
    mot(3, 2);  // float samples
    mot(2, 2);
    mot(kTaux, 4);
    mot(kTaux * 8, 4);
    mot(8, 2);
    mot(32, 2);
    texte("data");
    mot(donnees, 4);
    const auto* octets = reinterpret_cast<const char*>(x.data());
    wav.insert(wav.end(), octets, octets + donnees);
    Ecrit(chemin, wav);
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
    static int Lance(std::vector<std::string> args) { return tembrix_test::runProgram(std::move(args)); }
    // Renders the demo loop at 120 BPM from a saved state (or as a new instance starts),
    // with more host options when given, and returns the channels.
    std::vector<std::vector<float>> Rend(const std::string& nom, const Octets* etat, double secondes,
                                         const std::string& entree = {}, const std::vector<std::string>& plus = {}) {
        std::vector<std::string> args = {QHOST_BINARY, "--preferences", prefs.path(), "--support",
                                         tembrix_test::builtSupportFolder(), "--tempo", "120", "--length",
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
        EXPECT_EQ(Lance({QHOST_BINARY, "--preferences", prefs.path(), "--support", tembrix_test::builtSupportFolder(),
                         "--length", "0.1", "--save-chunk", chemin.string(), TEMBRIX_BUNDLE, Demo(),
                         (fs::path(dossier.path()) / "court.wav").string()}),
                  0);
        return Lit(chemin);
    }
    tembrix_test::TempFolder prefs;
    tembrix_test::TempFolder dossier;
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
    // The stereo image delays what it hears by its direct path: well under 2 ms.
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
// stands out at a window's end is the stereo image's own onset. With the sine on one
// channel the image has one source and nothing stands out. With the same sine on both
// channels both sources carry it, and at a frequency where their paths to a microphone
// cancel, the first milliseconds (before the farther path arrives) stand several times
// above what follows, gate or no gate.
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
// program change has faded in. Each window must open one host bar after the one before,
// to the sample, for sixteen bars: a mask that counted its bar differently would slide
// against the host's.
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
    for (const Metre m : {Metre{"4/4", 4 * 22050}, Metre{"3/4", 3 * 22050}, Metre{"6/8", 6 * 11025},
                          Metre{"7/8", 7 * 11025}}) {
        SCOPED_TRACE(m.signature);
        const std::string nom = std::string("mesure") + m.signature[0] + m.signature[2];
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
        // stereo image delays it by its direct path, well under 2 ms).
        std::vector<int> ouvertures;
        int depuis = 0;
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

}  // namespace
