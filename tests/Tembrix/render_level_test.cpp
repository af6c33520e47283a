// Levels, the stereo image and the clean road, measured on audio rendered through the
// bundle as a host loads it: an instance on the plain starting program ("Init") with every
// control at its default, some controls then moved as a user moves them.
//
// - At the default general level the starting program keeps its input's level, a fully
//   dry mix is the input, and the general level scales it by its table's gain.
// - The clean road (fully wet, the filter open, no echo, stereo width 0) hands an impulse
//   back alone and on time: no crossfed source, no room, no latency; half wet it is no
//   comb filter. At the default width the image's direct sound is on time too, and the
//   effect's reported latency (none) is what it does.
// - The balance reaches each side, far enough to hear at the widths presets use, and a
//   mask alternating it every eighth moves the sound from side to side.
// - The echo keeps its input's polarity: an impulse's first three echoes upright, and a
//   kick on every beat through a quarter-note echo no quieter than it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kBloc = 512;
constexpr int kTaux = 44100;
constexpr double kPi = 3.141592653589793;

// Parameters moved here.
enum : int {
    kNiveau = 1,
    kDryWet = 2,
    kCoupure = 3,
    kNiveauDelai = 7,
    kBalance = 14,
    kLargeur = 15,
    kDelaiSynchro = 90,
    kTempsDelai = 6,
};
// The delay's division "(1/4)", in the middle of its step (the 20th of 37).
constexpr float kDivisionNoire = 19.5f / 36.0f;
// The general level's default: its table's unity point.
constexpr float kNiveauDefaut = 0.6f;

PluginMainProc pluginMain() { return bundleMain(TEMBRIX_BUNDLE); }

struct Canaux {
    std::vector<float> l, r;
    std::size_t taille() const { return l.size(); }
};

// Noise from a fixed seed, white within -a..a.
std::vector<float> Bruit(std::size_t n, std::uint32_t graine, float a) {
    std::vector<float> x(n);
    for (float& v : x) {
        graine = graine * 1664525u + 1013904223u;
        v = a * (static_cast<float>(graine >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

std::vector<float> Sinus(std::size_t n, double hz, double amplitude) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * i / kTaux));
    return x;
}

double Puissance(const std::vector<float>& x, std::size_t debut, std::size_t fin) {
    double s = 0.0;
    for (std::size_t i = debut; i < fin; ++i) s += static_cast<double>(x[i]) * x[i];
    return s / static_cast<double>(fin - debut);
}

double Db(double rapportPuissance) { return 10.0 * std::log10(rapportPuissance); }

// Level of both channels together, in dB against the input's, over [debut, fin).
double Gain(const Canaux& sortie, const Canaux& entree, std::size_t debut, std::size_t fin) {
    return Db((Puissance(sortie.l, debut, fin) + Puissance(sortie.r, debut, fin)) /
              (Puissance(entree.l, debut, fin) + Puissance(entree.r, debut, fin)));
}

double Crete(const Canaux& c, std::size_t debut, std::size_t fin) {
    double m = 0.0;
    for (std::size_t i = debut; i < fin; ++i) m = std::max({m, std::fabs(double{c.l[i]}), std::fabs(double{c.r[i]})});
    return m;
}

double Correlation(const std::vector<float>& a, const std::vector<float>& b, std::size_t debut, std::size_t fin) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = debut; i < fin; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

// Power at one frequency over [debut, fin) (Goertzel).
double PuissanceA(const std::vector<float>& x, std::size_t debut, std::size_t fin, double hz) {
    const double c = 2.0 * std::cos(2.0 * kPi * hz / kTaux);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = debut; i < fin; ++i) {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// One instance as a host runs one, the transport playing from the song's start.
class Instance : public HostedInstance {
public:
    Instance() : HostedInstance(pluginMain(), kBloc) {}

    float lit(int index) const { return get()->getParameter(get(), index); }

    // The whole input, a block at a time.
    Canaux joue(const Canaux& in) {
        Canaux out{std::vector<float>(in.taille()), std::vector<float>(in.taille())};
        std::vector<float> l(kBloc), r(kBloc), ol(kBloc), orr(kBloc);
        for (std::size_t debut = 0; debut < in.taille(); debut += kBloc) {
            const std::size_t n = std::min<std::size_t>(kBloc, in.taille() - debut);
            std::copy_n(in.l.begin() + static_cast<long>(debut), n, l.begin());
            std::copy_n(in.r.begin() + static_cast<long>(debut), n, r.begin());
            VstTimeInfo& t = hostLog().time;
            t.samplePos = position_;
            t.ppqPos = position_ / 22050.0;
            t.flags |= kVstTransportPlaying;
            float* ins[2] = {l.data(), r.data()};
            float* outs[2] = {ol.data(), orr.data()};
            get()->processReplacing(get(), ins, outs, static_cast<VstInt32>(n));
            std::copy_n(ol.begin(), n, out.l.begin() + static_cast<long>(debut));
            std::copy_n(orr.begin(), n, out.r.begin() + static_cast<long>(debut));
            position_ += static_cast<double>(n);
        }
        return out;
    }
    double position() const { return position_; }
    void silence(double secondes) {
        const auto n = static_cast<std::size_t>(secondes * kTaux);
        joue(Canaux{std::vector<float>(n), std::vector<float>(n)});
    }

private:
    double position_ = 0;
};

class RenderLevel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    }
    // A fresh instance given the starting program with some words changed, as a host
    // restores a saved state, and played until the program sounds and the stereo image
    // has settled.
    std::unique_ptr<Instance> Demarre(std::initializer_list<std::pair<int, float>> reglages) {
        const auto p =
            std::find_if(presets.begin(), presets.end(), [](const PresetUsine& q) { return q.nom() == "Init"; });
        EXPECT_NE(p, presets.end());
        if (p == presets.end()) return nullptr;
        // Init gives back with its general level what its low-pass takes off a full-range
        // sound: here every control is at its default, the general level too.
        PresetUsine programme = *p;
        programme.valeurs[tembrixcles::CleDuParametre(kNiveau)] = kNiveauDefaut;
        for (const auto& [index, valeur] : reglages) programme.valeurs[tembrixcles::CleDuParametre(index)] = valeur;
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        hostLog().reset();
        auto fx = std::make_unique<Instance>();
        EXPECT_NE(fx->get(), nullptr);
        if (fx->get() == nullptr) return nullptr;
        EXPECT_TRUE(ChargePreset(fx->get(), programme));
        fx->silence(2.5);
        return fx;
    }
    // The clean road: fully wet, the filter wide open, no echo, and the width given.
    std::unique_ptr<Instance> Propre(float largeur, float dryWet = 1.0f) {
        return Demarre({{kDryWet, dryWet}, {kCoupure, 1.0f}, {kNiveauDelai, 0.0f}, {kLargeur, largeur}});
    }
    // The clean road at width 0 with a quarter-note echo, its feedback at 0.6.
    std::unique_ptr<Instance> EchoNoire() {
        return Demarre({{kDryWet, 1.0f},
                        {kCoupure, 1.0f},
                        {kLargeur, 0.0f},
                        {kNiveauDelai, 0.6f},
                        {kDelaiSynchro, 1.0f},
                        {kTempsDelai, kDivisionNoire}});
    }
    std::vector<PresetUsine> presets;
    TempFolder prefs;
};

TEST_F(RenderLevel, TheStartingProgramKeepsItsInputsLevelAtTheDefaultGeneralLevel) {
    const std::size_t n = 6 * kTaux;
    const std::size_t debut = 2 * kTaux;
    const Signal signal(static_cast<int>(n));
    // A tone off the peaks and notches of the default echo's comb (300 ms: a peak every
    // 3.33 Hz, 110 Hz on one), midway between a peak and a notch as most notes are.
    const std::vector<float> sinus = Sinus(n, 110.0 + 10.0 / 12.0, std::pow(10.0, -18.0 / 20.0));
    struct Cas {
        const char* nom;
        Canaux entree;
    };
    const Cas cas[] = {
        {"110.8 Hz at -18 dBFS", {sinus, sinus}},
        {"bursts of noise over two tones", {signal.l, signal.r}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto fx = Demarre({});
        ASSERT_TRUE(fx);
        // The default general level is its table's unity point.
        EXPECT_FLOAT_EQ(fx->lit(kNiveau), kNiveauDefaut);
        char texte[64] = {};
        fx->get()->dispatcher(fx->get(), effGetParamDisplay, kNiveau, 0, texte, 0);
        EXPECT_STREQ(texte, "1.00");
        const Canaux sortie = fx->joue(c.entree);
        // Half of a wet road that comes back at the input's level and half of the input:
        // within 1.5 dB of the input (the filter's default cutoff and echo colour it), and
        // no peak far above the input's (+9 and +13 dB, with peaks over 0 dBFS, before).
        EXPECT_NEAR(Gain(sortie, c.entree, debut, n), 0.0, 1.5);
        EXPECT_LT(Crete(sortie, debut, n), 1.5 * Crete(c.entree, debut, n));
    }
}

// The input through the output's DC blocker (a one-pole high-pass near 17.6 Hz, on the
// dry road as on the wet one), at a gain.
std::vector<double> Bloque(const std::vector<float>& x, double gain) {
    const double g = static_cast<float>(std::pow(10.0, (-16.0 / kTaux) * 3.0));
    std::vector<double> y(x.size());
    double etat = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        etat = x[i] * (1.0 - g) + g * etat;
        y[i] = gain * (x[i] - etat);
    }
    return y;
}

TEST_F(RenderLevel, AFullyDryMixIsTheInputAtTheGeneralLevelsGain) {
    const std::size_t n = 4 * kTaux;
    const std::size_t debut = kTaux;
    const Signal signal(static_cast<int>(n));
    const Canaux entree{signal.l, signal.r};
    // General level -> its table's gain.
    struct Cas {
        float niveau;
        double gain;
    };
    for (const Cas c : {Cas{0.6f, 1.0}, Cas{0.5f, 0.7}, Cas{0.4f, 0.3}, Cas{0.8f, 2.0}, Cas{1.0f, 4.0}}) {
        SCOPED_TRACE(c.niveau);
        auto fx = Demarre({{kDryWet, 0.0f}, {kNiveau, c.niveau}});
        ASSERT_TRUE(fx);
        const Canaux sortie = fx->joue(entree);
        // The dry road is the input at the output gain, sample for sample (it was also
        // turned down 16 dB by what the wet road once needed).
        for (const auto& [s, e] : {std::pair{&sortie.l, &entree.l}, std::pair{&sortie.r, &entree.r}}) {
            const std::vector<double> attendu = Bloque(*e, c.gain);
            double ecart = 0.0, crete = 0.0;
            for (std::size_t i = debut; i < n; ++i) {
                ecart = std::max(ecart, std::fabs((*s)[i] - attendu[i]));
                crete = std::max(crete, std::fabs(attendu[i]));
            }
            EXPECT_LT(ecart, 1e-3 * crete);
        }
    }
}

// Where the impulse comes out: the lag of the largest sample, and the share of the
// energy further than `apres` samples behind it (up to 60 ms), counted on the changes
// from sample to sample, so that the DC blockers' slow return to rest is left out
// while any echo or reflection of the impulse stands out whole.
struct Reponse {
    int retard;
    double traineDb;
};
Reponse ReponseImpulsion(const std::vector<float>& sortie, std::size_t impulsion, int apres) {
    int retard = 0;
    for (int k = 0; k < 60 * kTaux / 1000; ++k) {
        if (std::fabs(sortie[impulsion + k]) > std::fabs(sortie[impulsion + retard])) retard = k;
    }
    double total = 0.0, traine = 0.0;
    for (int k = 0; k < 60 * kTaux / 1000; ++k) {
        const double pas = static_cast<double>(sortie[impulsion + k]) - sortie[impulsion + k - 1];
        const double e = pas * pas;
        total += e;
        if (k > retard + apres) traine += e;
    }
    return {retard, Db(traine / total + 1e-30)};
}

// An impulse at sample `impulsion` of one second, through an instance that reports no
// latency (its dry road has none).
Canaux RenduImpulsion(Instance& fx, std::size_t impulsion) {
    EXPECT_EQ(fx.get()->initialDelay, 0);
    Canaux entree{std::vector<float>(kTaux), std::vector<float>(kTaux)};
    entree.l[impulsion] = entree.r[impulsion] = 0.5f;
    return fx.joue(entree);
}

TEST_F(RenderLevel, TheCleanRoadHandsAnImpulseBackAloneAndOnTime) {
    const std::size_t impulsion = kTaux / 2;
    auto fx = Propre(0.0f);
    ASSERT_TRUE(fx);
    const Canaux sortie = RenduImpulsion(*fx, impulsion);
    for (const auto* canal : {&sortie.l, &sortie.r}) {
        const Reponse r = ReponseImpulsion(*canal, impulsion, 8);
        // The filter's own response, at most a sample late (the direct sound came 20
        // samples late, a crossfed copy 1.25 ms after it and room reflections at 16 to
        // 23 ms), and at the input's height.
        EXPECT_LE(r.retard, 1);
        EXPECT_LT(r.traineDb, -50.0);
        EXPECT_NEAR(std::fabs((*canal)[impulsion + static_cast<std::size_t>(r.retard)]), 0.375, 0.1);
    }
}

TEST_F(RenderLevel, TheDefaultImagesDirectSoundIsOnTime) {
    const std::size_t impulsion = kTaux / 2;
    auto fx = Propre(0.5f);
    ASSERT_TRUE(fx);
    const Canaux sortie = RenduImpulsion(*fx, impulsion);
    for (const auto* canal : {&sortie.l, &sortie.r}) {
        // The first sound above a tenth of the largest: within a sample of the input.
        const double crete = Crete(sortie, impulsion, impulsion + kTaux / 10);
        int premier = 0;
        while (std::fabs((*canal)[impulsion + static_cast<std::size_t>(premier)]) < 0.1 * crete) ++premier;
        EXPECT_LE(premier, 1);
    }
}

TEST_F(RenderLevel, AHalfWetCleanMixIsNoCombFilter) {
    const std::size_t n = 3 * kTaux;
    const std::vector<float> bruit = Bruit(n, 7u, 0.25f);
    const Canaux entree{bruit, bruit};
    auto fx = Propre(0.0f, 0.5f);
    ASSERT_TRUE(fx);
    const Canaux sortie = fx->joue(entree);
    // The dry and wet halves meet in phase: flat within 1 dB up to 10 kHz (a wet half
    // 20 samples late cut notches every 2.2 kHz).
    for (double hz = 100.0; hz < 10000.0; hz *= 1.08) {
        SCOPED_TRACE(hz);
        const double rapport = PuissanceA(sortie.l, kTaux, n, hz) / PuissanceA(entree.l, kTaux, n, hz);
        EXPECT_NEAR(Db(rapport), 0.0, 1.0);
    }
}

TEST_F(RenderLevel, AtWidthZeroAStereoInputKeepsItsOwnImage) {
    const std::size_t n = 3 * kTaux;
    const std::size_t debut = kTaux;
    const Canaux entree{Bruit(n, 3u, 0.25f), Bruit(n, 11u, 0.25f)};
    auto fx = Propre(0.0f);
    ASSERT_TRUE(fx);
    const Canaux sortie = fx->joue(entree);
    // Each side at its input's level, the two as unrelated as they came in.
    EXPECT_NEAR(Db(Puissance(sortie.l, debut, n) / Puissance(entree.l, debut, n)), 0.0, 1.0);
    EXPECT_NEAR(Db(Puissance(sortie.r, debut, n) / Puissance(entree.r, debut, n)), 0.0, 1.0);
    EXPECT_NEAR(Correlation(sortie.l, sortie.r, debut, n), Correlation(entree.l, entree.r, debut, n), 0.02);
    // Nothing of one side reaches the other (the image crossfed the sources and mirrored
    // them below width 0.5: at 0, the left input came out 10 dB louder on the right).
    const std::vector<float> rien(n);
    const Canaux gauche = fx->joue(Canaux{entree.l, rien});
    EXPECT_LT(Db(Puissance(gauche.r, debut, n) / Puissance(gauche.l, debut, n)), -60.0);
    const Canaux droite = fx->joue(Canaux{rien, entree.r});
    EXPECT_LT(Db(Puissance(droite.l, debut, n) / Puissance(droite.r, debut, n)), -60.0);
}

TEST_F(RenderLevel, TheBalanceReachesEachSide) {
    const std::size_t n = 3 * kTaux;
    const std::size_t debut = kTaux;
    const std::vector<float> bruit = Bruit(n, 5u, 0.25f);
    const Canaux entree{bruit, bruit};
    // Width, balance, and how far the near side lies above the far one at least (dB).
    struct Cas {
        float largeur, balance;
        double ecart;
    };
    const Cas cas[] = {
        {0.0f, 0.0f, 60.0}, {0.0f, 1.0f, 60.0},  // the input's own image, balanced
        {1.0f, 0.0f, 12.0}, {1.0f, 1.0f, 12.0},  // the simulator, microphones wide apart
        {0.5f, 0.0f, 2.0},  {0.5f, 1.0f, 2.0},   // the simulator's default, narrow image
        {0.0f, 0.25f, 5.0}, {0.0f, 0.75f, 5.0},  // half way: the far side at half gain
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << "width " << c.largeur << " balance " << c.balance);
        auto fx = Demarre(
            {{kDryWet, 1.0f}, {kCoupure, 1.0f}, {kNiveauDelai, 0.0f}, {kLargeur, c.largeur}, {kBalance, c.balance}});
        ASSERT_TRUE(fx);
        const Canaux sortie = fx->joue(entree);
        const double gaucheSurDroite = Db(Puissance(sortie.l, debut, n) / Puissance(sortie.r, debut, n));
        EXPECT_GT(c.balance < 0.5f ? gaucheSurDroite : -gaucheSurDroite, c.ecart);
    }
}

TEST_F(RenderLevel, APingPongMaskAtWidthZeroMovesEachEighthToItsSide) {
    // The pan/level mask over one bar (its bar choice at 0.125), its eight eighths
    // alternately left (a stored level 1 of 1 reads -1 on the balance) and right.
    auto fx = Demarre({{kDryWet, 1.0f}, {kCoupure, 1.0f}, {kNiveauDelai, 0.0f}, {kLargeur, 0.0f}, {124, 0.125f},
                       {214, 0.0f},     {215, 0.125f},    {216, 1.0f},          {217, 1.0f},      {219, 0.125f},
                       {220, 0.25f},    {221, 1.0f},      {222, 0.0f},          {224, 0.25f},     {225, 0.375f},
                       {226, 1.0f},     {227, 1.0f},      {229, 0.375f},        {230, 0.5f},      {231, 1.0f},
                       {232, 0.0f},     {234, 0.5f},      {235, 0.625f},        {236, 1.0f},      {237, 1.0f},
                       {239, 0.625f},   {240, 0.75f},     {241, 1.0f},          {242, 0.0f},      {244, 0.75f},
                       {245, 0.875f},   {246, 1.0f},      {247, 1.0f},          {249, 0.875f},    {250, 1.0f},
                       {251, 1.0f},     {252, 0.0f}});
    const std::size_t huitieme = kTaux / 4;  // 120 BPM
    // The render starts where the song is: the eighths lie on its grid from there.
    const std::size_t avance = (huitieme - static_cast<std::size_t>(fx->position()) % huitieme) % huitieme;
    const std::size_t n = avance + 16 * huitieme;
    const std::vector<float> bruit = Bruit(n, 9u, 0.25f);
    const Canaux sortie = fx->joue(Canaux{bruit, bruit});
    // Each eighth, away from its edges (2 ms), on its own side at least 12 dB over the
    // other (a 2.7 dB sway before), the sides taking turns.
    const std::size_t marge = 2 * kTaux / 1000;
    for (std::size_t k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const std::size_t a = avance + k * huitieme + marge, b = avance + (k + 1) * huitieme - marge;
        const double gaucheSurDroite = Db(Puissance(sortie.l, a, b) / Puissance(sortie.r, a, b));
        const bool aGauche = (static_cast<std::size_t>(fx->position()) - n + a) / huitieme % 2 == 0;
        EXPECT_GT(aGauche ? gaucheSurDroite : -gaucheSurDroite, 12.0);
    }
}

// A quarter-note echo on the clean road, its feedback at 0.6 (each pass 0.5 x 0.6 of the
// one before, the wet scaled by the feedback): an impulse's first three echoes come one
// beat (and the line's read of 1.5 samples) after each other, each with the impulse's
// sign and smaller than the one before.
TEST_F(RenderLevel, EchoesKeepTheInputsPolarity) {
    auto fx = EchoNoire();
    ASSERT_TRUE(fx);
    const std::size_t temps = kTaux / 2;  // a beat at 120 BPM
    const std::size_t impulsion = 1000, n = impulsion + 4 * temps;
    Canaux entree{std::vector<float>(n), std::vector<float>(n)};
    entree.l[impulsion] = entree.r[impulsion] = 0.5f;
    const Canaux sortie = fx->joue(entree);
    for (const auto* canal : {&sortie.l, &sortie.r}) {
        double avant = 0.5;
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(testing::Message() << (canal == &sortie.l ? "left" : "right") << ", echo " << k);
            // The echo's samples around where it lands (each pass spreads it by a sample).
            const std::size_t centre = impulsion + k * temps + static_cast<std::size_t>(std::lround(1.5 * k));
            double somme = 0.0, crete = 0.0;
            for (std::size_t i = centre - 8; i <= centre + 8; ++i) {
                somme += (*canal)[i];
                crete = std::max(crete, std::fabs(double{(*canal)[i]}));
            }
            EXPECT_GT(somme, 0.0) << "the echo came back inverted";
            EXPECT_GT(somme, 0.01 * avant) << "no echo where one was due";
            EXPECT_LT(somme, avant);
            // Nothing else between this echo and the next (the output's DC blocker leaves
            // a faint tail).
            EXPECT_LT(Crete(sortie, centre + 20, centre + temps - 20), 0.1 * crete);
            avant = somme;
        }
    }
}

TEST_F(RenderLevel, AKickOnEveryBeatThroughAQuarterNoteEchoIsNoQuieter) {
    auto fx = EchoNoire();
    ASSERT_TRUE(fx);
    const std::size_t temps = kTaux / 2;
    // The render starts where the song is: the kicks lie on its beats from there.
    const std::size_t avance = (temps - static_cast<std::size_t>(fx->position()) % temps) % temps;
    const std::size_t n = avance + 16 * temps;
    std::vector<float> kick(n);
    for (std::size_t i = avance; i < n; ++i) {
        const double t = static_cast<double>((i - avance) % temps) / kTaux;
        kick[i] = static_cast<float>(0.5 * std::exp(-t / 0.05) * std::sin(2.0 * kPi * 60.0 * t));
    }
    const Canaux entree{kick, kick};
    const Canaux sortie = fx->joue(entree);
    // Once the echoes have built up (after two bars), every echo adds to a later kick.
    EXPECT_GT(Gain(sortie, entree, avance + 8 * temps, n), 0.0);
}

}  // namespace
