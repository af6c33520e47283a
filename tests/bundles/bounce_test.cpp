// A bounce repeats. Both bundles, each factory preset in turn, on one timeline as a host's
// export plays it: blocks with the transport stopped at the song's start (as many as the
// host's timing gives), then playing at 133 BPM in 7/8 with a tempo change to 95 BPM at the
// second bar line, the general level automated from the processing thread before each
// block. The same samples, to the bit, come out of
//   - an instance given the preset's saved state, as a host restores a project;
//   - the same instance switched off and on again (effMainsChanged 0, 1) and played again
//     from the song's start, as a host does around each export;
//   - another new instance given the same state, built after it in the same process,
//     whose idle timer never ticks, after ten times as many stopped blocks;
//   - an instance that played another preset at another tempo, then was given the first
//     instance's saved state and switched off and on;
//   - for the first preset, a new instance that was given no state: it starts on it.
// What an instance does depends on the timeline, the parameter changes and the samples it
// is given alone: not on what it played before, on how it got its state, on its timer's
// ticks, nor on how many instances the process made before it. At 44.1 kHz, and for a
// preset at 96 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

namespace fs = std::filesystem;

constexpr int kTaux = 44100;
constexpr int kBloc = 512;

using Reglages = std::vector<std::pair<int, float>>;

struct Produit {
    const char* nom;
    const char* bundle;
    const char* fabrique;  // the preset writer, which also writes a preset's saved state
    int niveau;            // the general level's host parameter
    // Settings a user may give that no factory preset has: a free-running triangle LFO
    // (where it starts is the instance's own) on the filter's cutoff.
    Reglages lfoLibre;
    // A factory preset whose echoes run long (its delay's lines hold a second and more).
    int presetEchos;
};

const Produit kProduits[] = {
    // Cutoff 3, the LFO's rate 30, amount on the cutoff 32, triangle 69, synced rate 74
    // (off), restart mode 75 (free); the echoes of Dotted Throw.
    {"Tembrix",
     TEMBRIX_BUNDLE,
     TEMBRIX_PRESETS_TOOL,
     1,
     {{3, 0.35f}, {30, 0.45f}, {32, 0.9f}, {69, 1.0f}, {74, 0.0f}, {75, 1.0f}},
     18},
    // Cutoff 4, the LFO's amount on it 7 and rate 8, triangle 30, synced rate 35 (off),
    // restart 36 (none); the loops of Bar Freeze.
    {"Dovrena",
     DOVRENA_BUNDLE,
     DOVRENA_PRESETS_TOOL,
     21,
     {{4, 0.4f}, {7, 0.9f}, {8, 0.45f}, {30, 1.0f}, {35, 0.0f}, {36, 0.0f}},
     10},
};

void PrintTo(const Produit& p, std::ostream* out) { *out << p.nom; }

using Octets = std::vector<unsigned char>;

Octets LitFichier(const fs::path& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    return Octets(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Stereo {
    std::vector<float> l, r;
    bool operator==(const Stereo&) const = default;
};

// The timeline at the host's rate: stopped at the song's start for `arret` blocks, then
// playing from it at 133 BPM in 7/8 and 95 BPM from the second bar line (3.5 quarter
// notes in), for three seconds.
struct Timeline {
    static constexpr double kTempo1 = 133.0, kTempo2 = 95.0;
    static constexpr double kChangement = 3.5;  // quarter notes
    int taux = kTaux;
    int arret = 3;

    long Echantillons() const { return 3L * taux; }
    double EchantillonChangement() const { return kChangement * 60.0 / kTempo1 * taux; }
    double Tempo(long s) const { return s < EchantillonChangement() ? kTempo1 : kTempo2; }
    double Ppq(long s) const {
        const double c = EchantillonChangement();
        if (s < c) return s * kTempo1 / (60.0 * taux);
        return kChangement + (s - c) * kTempo2 / (60.0 * taux);
    }
    // The automated level: a fall from 0.6 to 0.2, whose value at the start the host
    // also sends while it stands.
    float Niveau(long s) const { return static_cast<float>(0.6 - 0.4 * s / static_cast<double>(Echantillons())); }
};

// The input: a chord with noise bursts on every eighth of a second, the same every run.
Stereo Entree(const Timeline& tl) {
    const long n = tl.Echantillons();
    const int kTaux = tl.taux;
    Stereo x{std::vector<float>(n), std::vector<float>(n)};
    unsigned graine = 12345;
    for (long i = 0; i < n; ++i) {
        graine = graine * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(graine >> 8) / 16777216.0 - 0.5;
        const double salve = std::exp(-static_cast<double>(i % (kTaux / 8)) / 900.0);
        const double t = static_cast<double>(i) / kTaux;
        const double accord = 0.15 * std::sin(2.0 * M_PI * 110.0 * t) + 0.1 * std::sin(2.0 * M_PI * 277.0 * t);
        x.l[i] = static_cast<float>(accord + 0.6 * salve * bruit);
        x.r[i] = static_cast<float>(0.8 * accord - 0.5 * salve * bruit);
    }
    return x;
}

void TempsHote(int taux, double tempo, double ppq, long position, bool joue, int numerateur, int denominateur) {
    std::lock_guard<std::mutex> garde(hostLog().mutex);
    vst2::VstTimeInfo& t = hostLog().time;
    t.sampleRate = taux;
    t.tempo = tempo;
    t.ppqPos = ppq;
    t.samplePos = static_cast<double>(position);
    t.timeSigNumerator = numerateur;
    t.timeSigDenominator = denominateur;
    t.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid |
              (joue ? vst2::kVstTransportPlaying : 0);
}

// One instance through the bundle, its idle timer as the environment says when it is built,
// at the host's rate (a host that runs at another than the one it first gave switches it off,
// gives the rate and switches it on, before it plays).
class Instance {
public:
    Instance(const Produit& p, const char* minuterie, int taux = kTaux) : produit_(p), taux_(taux) {
        setenv("QUARVIN_TIMER", minuterie, 1);
        fx_ = std::make_unique<HostedInstance>(bundleMain(p.bundle), kBloc);
        if (taux == kTaux) return;
        fx_->call(vst2::effMainsChanged, 0, 0);
        fx_->call(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(taux));
        fx_->call(vst2::effMainsChanged, 0, 1);
    }
    bool Restaure(const Octets& etat) {
        Octets copie = etat;
        return fx_->call(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(copie.size()), copie.data()) == 0;
    }
    Octets Etat() {
        void* donnees = nullptr;
        const vst2::VstIntPtr taille = fx_->call(vst2::effGetChunk, 0, 0, &donnees);
        if (taille <= 0 || !donnees) return {};
        const auto* o = static_cast<const unsigned char*>(donnees);
        return Octets(o, o + taille);
    }
    void Regle(const Reglages& reglages) {
        for (const auto& [index, valeur] : reglages) fx_->get()->setParameter(fx_->get(), index, valeur);
    }
    void EteintRallume() {
        fx_->call(vst2::effMainsChanged, 0, 0);
        fx_->call(vst2::effMainsChanged, 0, 1);
    }
    // The timeline from the song's start, as an export plays it.
    Stereo Exporte(const Timeline& tl, const Stereo& x) {
        vst2::AEffect* e = fx_->get();
        const long n = tl.Echantillons();
        Stereo s{std::vector<float>(n), std::vector<float>(n)};
        std::vector<float> zl(kBloc), zr(kBloc), ol(kBloc), orr(kBloc);
        for (int b = 0; b < tl.arret; ++b) {
            e->setParameter(e, produit_.niveau, tl.Niveau(0));
            TempsHote(tl.taux, Timeline::kTempo1, 0.0, 0, false, 7, 8);
            float* ins[2] = {zl.data(), zr.data()};
            float* outs[2] = {ol.data(), orr.data()};
            e->processReplacing(e, ins, outs, kBloc);
        }
        Stereo entree = x;
        for (long debut = 0; debut < n; debut += kBloc) {
            const int m = static_cast<int>(std::min<long>(kBloc, n - debut));
            e->setParameter(e, produit_.niveau, tl.Niveau(debut));
            TempsHote(tl.taux, tl.Tempo(debut), tl.Ppq(debut), debut, true, 7, 8);
            float* ins[2] = {entree.l.data() + debut, entree.r.data() + debut};
            float* outs[2] = {s.l.data() + debut, s.r.data() + debut};
            e->processReplacing(e, ins, outs, m);
        }
        return s;
    }
    // Another song: a second at 100 BPM in 4/4, from bar 3, the level elsewhere.
    void JoueAutreChose(const Stereo& x) {
        vst2::AEffect* e = fx_->get();
        std::vector<float> ol(kBloc), orr(kBloc);
        Stereo entree = x;
        for (long debut = 0; debut + kBloc <= std::min<long>(taux_, static_cast<long>(x.l.size())); debut += kBloc) {
            e->setParameter(e, produit_.niveau, 0.3f);
            TempsHote(taux_, 100.0, 8.0 + debut * 100.0 / (60.0 * taux_), 4L * taux_ + debut, true, 4, 4);
            float* ins[2] = {entree.l.data() + debut, entree.r.data() + debut};
            float* outs[2] = {ol.data(), orr.data()};
            e->processReplacing(e, ins, outs, kBloc);
        }
    }

private:
    const Produit& produit_;
    int taux_;
    std::unique_ptr<HostedInstance> fx_;
};

// Where two renders part: the first sample that differs, the largest difference and where,
// and the peak of the reference.
std::string Ecart(const Stereo& a, const Stereo& b, int taux = kTaux) {
    long premier = -1, ou = -1;
    double pire = 0.0, crete = 0.0;
    for (std::size_t i = 0; i < std::min(a.l.size(), b.l.size()); ++i) {
        crete = std::max({crete, static_cast<double>(std::fabs(a.l[i])), static_cast<double>(std::fabs(a.r[i]))});
        const double d = std::max(std::fabs(a.l[i] - b.l[i]), std::fabs(a.r[i] - b.r[i]));
        if (d > 0.0 && premier < 0) premier = static_cast<long>(i);
        if (d > pire) {
            pire = d;
            ou = static_cast<long>(i);
        }
    }
    char texte[160];
    std::snprintf(texte, sizeof texte, "parts at %.4f s, by up to %.3g at %.4f s (peak %.3f)", premier / double(taux),
                  pire, ou / double(taux), crete);
    return texte;
}

class Bounce : public ::testing::TestWithParam<Produit> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        ASSERT_NE(bundleMain(GetParam().bundle), nullptr);
    }
    void TearDown() override { setenv("QUARVIN_TIMER", "audio", 1); }
    // Factory preset n's saved state, as the preset writer makes it (empty when there is none).
    Octets EtatDuPreset(int n) {
        const fs::path chemin = fs::path(dossier.path()) / "preset.chunk";
        std::error_code ignore;
        fs::remove(chemin, ignore);
        runProgram({GetParam().fabrique, "--state", builtSupportFolder(), std::to_string(n), chemin.string()});
        return LitFichier(chemin);
    }
    // The renders of the list above for a state (and settings a user gave it), each
    // checked against the first, at the host's rate.
    void Compare(const Octets& etat, const Octets& autre, const Reglages& reglages = {}, bool premierPreset = false,
                 int taux = kTaux) {
        const Produit& p = GetParam();
        const Timeline tl{taux};
        const Stereo x = Entree(tl);
        Instance a(p, "audio", taux);
        ASSERT_TRUE(a.Restaure(etat));
        a.Regle(reglages);
        const Stereo premier = a.Exporte(tl, x);
        double crete = 0.0;
        for (float v : premier.l) crete = std::max(crete, static_cast<double>(std::fabs(v)));
        EXPECT_GT(crete, 0.01);

        a.EteintRallume();
        const Stereo second = a.Exporte(tl, x);
        EXPECT_TRUE(second == premier) << "switched off and on: " << Ecart(premier, second, taux);

        Timeline attente{taux};
        attente.arret = 10 * tl.arret;
        Instance b(p, "manual", taux);
        ASSERT_TRUE(b.Restaure(etat));
        b.Regle(reglages);
        const Stereo neuf = b.Exporte(attente, x);
        EXPECT_TRUE(neuf == premier) << "another new instance: " << Ecart(premier, neuf, taux);

        Instance c(p, "audio", taux);
        ASSERT_TRUE(c.Restaure(autre));
        c.JoueAutreChose(x);
        ASSERT_TRUE(c.Restaure(a.Etat()));
        c.EteintRallume();
        const Stereo restaure = c.Exporte(tl, x);
        EXPECT_TRUE(restaure == premier) << "restored after another song: " << Ecart(premier, restaure, taux);

        if (premierPreset) {
            Instance d(p, "audio", taux);
            const Stereo depart = d.Exporte(tl, x);
            EXPECT_TRUE(depart == premier) << "a new instance on its first preset: " << Ecart(premier, depart, taux);
        }
    }
    TempFolder prefs;
    TempFolder dossier;
};

TEST_P(Bounce, EveryFactoryPresetRendersTheSameBitsHoweverTheInstanceGotThere) {
    std::vector<Octets> etats;
    for (Octets etat = EtatDuPreset(0); !etat.empty(); etat = EtatDuPreset(static_cast<int>(etats.size()))) {
        etats.push_back(etat);
    }
    ASSERT_GE(etats.size(), 10u);
    for (std::size_t n = 0; n < etats.size(); ++n) {
        SCOPED_TRACE("factory preset " + std::to_string(n));
        Compare(etats[n], etats[(n + 1) % etats.size()], {}, n == 0);
    }
}

// A free-running LFO starts where a new instance's does, whichever instance of the process
// plays it and whatever it played before.
TEST_P(Bounce, AFreeRunningLfoStartsAlikeInEveryInstance) {
    const Octets premier = EtatDuPreset(0);
    const Octets second = EtatDuPreset(1);
    ASSERT_FALSE(premier.empty());
    Compare(premier, second, GetParam().lfoLibre);
}

// At another rate a host runs, the same: an instance switched off and on is built anew at
// the host's rate as a new one is there. A preset whose echoes run long, at 96 kHz.
TEST_P(Bounce, AtAnotherRateToo) {
    const Octets premier = EtatDuPreset(0);
    const Octets echos = EtatDuPreset(GetParam().presetEchos);
    ASSERT_FALSE(premier.empty());
    ASSERT_FALSE(echos.empty());
    Compare(echos, premier, {}, false, 96000);
}

INSTANTIATE_TEST_SUITE_P(Bundles, Bounce, ::testing::ValuesIn(kProduits),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
