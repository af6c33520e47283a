// The factory presets auditioned as a musician would: each one loaded through the bundle
// as a host loads it, played at 90, 120 and 174 BPM with the host's transport running from
// the song's start, and measured against a small table of what it is designed to do: the
// windows of its gate and the levels of its steps (against the same preset with its
// locators off: every edge within a millisecond of its design), the direction and period
// of its filter sweep (the spectrum's brightness over each cycle), where its sound stands
// between the sides, its echoes (each with its hit's polarity), its loudness against the
// input's (pink noise, within 2 dB, weighted as a listener hears it: what its level lane
// leaves of the input and what its filter takes), its peaks (within 1 dB of the input's
// on music-like input, a drum loop over a chord and a sustained low note; no sample above
// full scale for inputs peaking at -6 dBFS), and no click on a sustained low note (no
// sample-to-sample step more than five times the note's own). The presets that
// promise a clean sound pass it uncoloured where they are open, their open windows at the
// input's level. Every factory preset needs a row: a new one without a row fails.
//
// TEMBRIX_AUDITION=1 in the environment prints what was measured for every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "Tembrix/TembrixKeys.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/Tembrix/factory_presets.h"
#include "tests/support/carte_mesures.h"
#include "tests/support/filtre_rose.h"
#include "tests/support/pas_sinus.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kTaux = 44100;
constexpr int kBloc = 512;
constexpr double kFerme = -1000.0;  // a closed window's level, in dB
// The inputs peak at -6 dBFS.
const double kCreteEntree = std::pow(10.0, -6.0 / 20.0);
// Until then the instance takes its state and fades in: the measures start after it.
constexpr double kChauffe = 0.5;
// A sustained low note (A1), where a filter that jumps clicks the most.
constexpr double kNoteBasse = 55.0;
// No step from one sample to the next more than this many times the note's own (a gate's
// edges, 0.8 ms, make steps of 3.6 times a 55 Hz note's).
constexpr double kPasMax = 5.0;
// No peak more than this many dB over the input's, on music-like input.
constexpr double kCreteMaxDb = 1.0;

// ---------------------------------------------------------------------------------
// What each preset is designed to do. Times are in beats; a period starts on a bar line
// (or `origine` beats after one) and the preset repeats after it.

// A level the preset gives the signal from `debut` to `fin`, in dB against the same
// preset with its locators off; kFerme for a closed window.
struct Palier {
    double debut, fin, db;
};

// A moment of the period where the sound stands to one side: +1 left, -1 right.
struct Cote {
    double temps;
    int cote;
};

// Hits on these beats of the period come back `retard` beats later, the others do not.
struct Echo {
    double retard = 0;
    std::vector<double> lances{}, secs{};
};

// Rising or falling through the period, up and down once in it, or plucked: at its
// brightest in the period's first quarter and falling back.
enum class Balayage { Aucun, Monte, Descend, Oscille, Pince };

struct Conception {
    const char* nom;
    double periode;
    double origine = 0;
    double niveau = 0;                    // what its filter or its pan takes off its loudness, in dB
                                          // (what a filter passes untouched keeps the input's level)
    std::vector<Palier> paliers{};        // its level lane over the period
    Balayage balayage = Balayage::Aucun;  // its brightness over each period
    std::vector<double> marches{};        // or its brightness in equal steps over the period, in this order
    std::vector<Cote> cotes{};            // where it stands to one side
    double ecartCote = 0;                 // by at least this many dB (the louder side over the other)
    bool bascule = false;                 // its pan swings from its first side to the other and back
                                          // once in the period, all the way each way
    double correlationMax = 1;            // its sides' correlation for a mono input, at most
    Echo echo{};                          // which hits it throws into its echo
    bool net = false;                     // uncoloured where open: flat within 1 dB, 100 Hz to 10 kHz
};

double Db(double rapport) { return 10.0 * std::log10(std::max(rapport, 1e-30)); }

// A gate of `pas` equal steps over `temps` beats, each open for its first `ouvert` part,
// where it leans `penche` to a side (0 centred, 1 one side alone: the far side at 1 -
// penche) and keeps the power that leaves.
std::vector<Palier> Porte(double temps, int pas, double ouvert, double penche = 0) {
    std::vector<Palier> p;
    const double d = temps / pas;
    const double loin = 1 - penche;
    for (int k = 0; k < pas; ++k) {
        p.push_back({k * d, (k + ouvert) * d, Db((1 + loin * loin) / 2)});
        p.push_back({(k + ouvert) * d, (k + 1) * d, kFerme});
    }
    return p;
}

// A pattern of equal steps over `temps` beats: 'x' open, '.' closed.
std::vector<Palier> Motif(const std::string& motif, double temps) {
    std::vector<Palier> p;
    const double d = temps / static_cast<double>(motif.size());
    for (std::size_t k = 0; k < motif.size(); ++k) {
        const double db = motif[k] == '.' ? kFerme : 0.0;
        if (!p.empty() && p.back().db == db) {
            p.back().fin = (k + 1) * d;
        } else {
            p.push_back({k * d, (k + 1) * d, db});
        }
    }
    return p;
}

// Equal steps over `temps` beats at the levels given, in dB.
std::vector<Palier> Niveaux(const std::vector<double>& db, double temps) {
    std::vector<Palier> p;
    const double d = temps / static_cast<double>(db.size());
    for (std::size_t k = 0; k < db.size(); ++k) p.push_back({k * d, (k + 1) * d, db[k]});
    return p;
}

std::vector<double> Repete(const std::vector<double>& v, int n) {
    std::vector<double> r;
    for (int k = 0; k < n; ++k) r.insert(r.end(), v.begin(), v.end());
    return r;
}

std::string Fois(const std::string& s, int n) {
    std::string r;
    for (int k = 0; k < n; ++k) r += s;
    return r;
}

// How far Wide Gate leans each step.
constexpr double kPenche = 0.6;

// Pan points in the middle of `pas` equal steps over `temps` beats, from left to right
// and back.
std::vector<Cote> PingPong(double temps, int pas) {
    std::vector<Cote> c;
    for (int k = 0; k < pas; ++k) c.push_back({(k + 0.5) * temps / pas, k % 2 == 0 ? 1 : -1});
    return c;
}

const std::vector<Conception>& Conceptions() {
    static const std::vector<Conception> table = {
        {.nom = "Straight Eighths", .periode = 4, .paliers = Porte(4, 8, 0.5), .net = true},
        {.nom = "Straight Sixteenths", .periode = 4, .paliers = Porte(4, 16, 0.5), .net = true},
        {.nom = "Dotted Eighths", .periode = 12, .paliers = Porte(12, 16, 0.5), .net = true},
        {.nom = "Dotted Sixteenths", .periode = 12, .paliers = Porte(12, 32, 0.5), .net = true},
        {.nom = "Eighth Triplets", .periode = 4, .paliers = Porte(4, 12, 0.5), .net = true},
        {.nom = "Sixteenth Triplets", .periode = 4, .paliers = Porte(4, 24, 0.5), .net = true},
        {.nom = "Trance Chop", .periode = 4, .niveau = -2.5, .paliers = Motif("x.xx.x.xx.x.xx.x", 4)},
        {.nom = "Stutter Chop", .periode = 8, .paliers = Motif(Fois("xxxxxxxxx.x.x.x.", 4), 8), .net = true},
        {.nom = "Half-Time Chop", .periode = 8, .niveau = -3.0, .paliers = Motif("xxx.xx..xxx.x...", 8)},
        {.nom = "Bar Sweep Up", .periode = 4, .niveau = -5.0, .balayage = Balayage::Monte},
        {.nom = "Two-Bar Fall", .periode = 8, .niveau = -4.5, .balayage = Balayage::Descend},
        {.nom = "Stepped Filter", .periode = 4, .niveau = -5.0, .marches = {0, 24, 12, 36, 5, 41, 17, 29}},
        {.nom = "Eighth Wobble", .periode = 0.5, .niveau = -3.0, .balayage = Balayage::Oscille},
        // One side at a time carries the sound at the input's level: half its power.
        {.nom = "Ping-Pong Eighths",
         .periode = 4,
         .niveau = -3.0,
         .cotes = PingPong(4, 8),
         .ecartCote = 12,
         .net = true},
        {.nom = "Accent Pulse", .periode = 4, .paliers = Niveaux(Repete({0, -8, -3, -8}, 4), 4), .net = true},
        // The near side at the input's level, the far one fading out of it: two thirds of
        // the power on average.
        {.nom = "Bar Auto-Pan",
         .periode = 4,
         .niveau = -1.8,
         .cotes = {{0, -1}, {2, 1}},
         .ecartCote = 6,
         .bascule = true,
         .net = true},
        {.nom = "Eighth Plucks", .periode = 0.5, .niveau = -5.0, .balayage = Balayage::Pince},
        {.nom = "Offbeat Plucks", .periode = 1, .origine = 0.5, .niveau = -7.5, .balayage = Balayage::Pince},
        {.nom = "Dotted Throw", .periode = 8, .echo = {0.75, {7}, {2, 3, 4, 5}}, .net = true},
        {.nom = "Backbeat Throw", .periode = 4, .echo = {0.5, {1, 3}, {0, 2}}, .net = true},
        {.nom = "Wide Gate",
         .periode = 4,
         .paliers = Porte(4, 16, 0.75, kPenche),
         .cotes = PingPong(4, 16),
         .ecartCote = 6,
         .net = true},
        {.nom = "Spread Drift",
         .periode = 8,
         .niveau = -5.0,
         .cotes = {{0, -1}, {4, 1}},
         .ecartCote = 6,
         .bascule = true,
         .correlationMax = 0.7},
        // The default program: half its mix passes the default low-pass at 1 kHz, its level
        // lowered for what its room and echo add to its peaks.
        {.nom = "Init", .periode = 4, .niveau = -7.0},
    };
    return table;
}

// What its level lane leaves of a steady sound's power, in dB: its steps' power over the
// period (a closed step leaves nothing); 0 without a lane.
double NiveauVoie(const Conception& c) {
    if (c.paliers.empty()) return 0;
    double e = 0;
    for (const Palier& s : c.paliers) {
        if (s.db != kFerme) e += (s.fin - s.debut) * std::pow(10.0, s.db / 10.0);
    }
    return Db(e / c.periode);
}

const Conception* ConceptionDe(const std::string& nom) {
    for (const Conception& c : Conceptions()) {
        if (nom == c.nom) return &c;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Inputs and renders.

// A second-order section, normalised by a0.
struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(double B0, double B1, double B2, double A0, double A1, double A2)
        : b0(B0 / A0), b1(B1 / A0), b2(B2 / A0), a1(A1 / A0), a2(A2 / A0) {}
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A high-pass of quality q at f Hz.
Biquad PasseHaut(double f, double q) {
    const double w = 2 * M_PI * f / kTaux, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Normalise(std::vector<float>& x) {
    float crete = 0.0f;
    for (float v : x) crete = std::max(crete, std::fabs(v));
    if (crete > 0.0f) {
        for (float& v : x) v = static_cast<float>(v * kCreteEntree / crete);
    }
}

// Pink noise over the audible band: white noise through a sum of first-order low-passes,
// then a fourth-order high-pass at 30 Hz (what lies below would only measure the
// output's DC blocker).
std::vector<float> BruitRose(int n) {
    std::vector<float> x(n);
    Biquad h1 = PasseHaut(30.0, 0.5412), h2 = PasseHaut(30.0, 1.3066);
    std::uint32_t graine = 0x2545F491u;
    quarvin_test::FiltreRose rose;
    for (int i = 0; i < n; ++i) {
        graine = graine * 1664525u + 1013904223u;
        const double w = static_cast<double>(graine >> 8) / 8388608.0 - 1.0;
        x[i] = static_cast<float>(h2(h1(rose(w))));
    }
    Normalise(x);
    return x;
}

// White noise.
std::vector<float> BruitBlanc(int n) {
    std::vector<float> x(n);
    std::uint32_t graine = 0x9E3779B9u;
    for (float& v : x) {
        graine = graine * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<double>(graine >> 8) / 8388608.0 - 1.0);
    }
    Normalise(x);
    return x;
}

// A short noise burst on every beat (or every `pas` beats, one of them at `origine`),
// silence between.
std::vector<float> Coups(int n, double temps, double pas = 1, double origine = 0) {
    std::vector<float> x(n, 0.0f);
    std::uint32_t graine = 12345u;
    for (double b = origine - std::floor(origine / pas) * pas; b * temps < n; b += pas) {
        const int d = static_cast<int>(std::lround(b * temps));
        for (int i = 0; i < 220 && d + i < n; ++i) {
            graine = graine * 1664525u + 1013904223u;
            const double w = static_cast<double>(graine >> 8) / 8388608.0 - 1.0;
            x[d + i] = static_cast<float>(w * std::exp(-i / 60.0));
        }
    }
    Normalise(x);
    return x;
}

// What a resonant filter or a gate makes the most of, one after the other once the
// instance has settled: a 110 Hz sine, a saw chord (A2, C#3, E3) and a click every
// sixteenth, each part at -6 dBFS.
std::vector<float> Dur(int partie, double temps) {
    std::vector<float> x(static_cast<std::size_t>(kChauffe * kTaux), 0.0f);
    for (int k = 0; k < 3; ++k) {
        std::vector<float> y(partie);
        for (int i = 0; i < partie; ++i) {
            const double t = static_cast<double>(i) / kTaux;
            if (k == 0) y[i] = static_cast<float>(std::sin(2 * M_PI * 110.0 * t));
            if (k == 1) {
                for (const double f : {110.0, 138.59, 164.81})
                    y[i] += static_cast<float>(2.0 * (f * t - std::floor(f * t)) - 1.0);
            }
            if (k == 2) y[i] = std::fmod(i, temps / 4) < 1.0 ? 1.0f : 0.0f;
        }
        Normalise(y);
        x.insert(x.end(), y.begin(), y.end());
    }
    return x;
}

// Music-like inputs peaking at -6 dBFS, the same on both sides, over n samples at `temps`
// samples a beat: a drum loop over a held chord (a kick on every beat, a hat on every
// eighth, three sines, as our demo loop) and a sustained low note (55 Hz: where a
// filter's jump clicks the most).
struct Morceau {
    const char* nom;
    std::vector<float> x;
};
std::vector<Morceau> Musiques(int n, double temps) {
    std::vector<Morceau> m = {{"drums", std::vector<float>(n)}, {"low note", {}}};
    std::uint32_t graine = 777u;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kTaux;
        const double dansTemps = std::fmod(i, temps) / kTaux, dansHuitieme = std::fmod(i, temps / 2) / kTaux;
        graine = graine * 1664525u + 1013904223u;
        const double bruit = static_cast<double>(graine >> 8) / 8388608.0 - 1.0;
        m[0].x[i] = static_cast<float>(std::exp(-dansTemps / 0.05) * std::sin(2 * M_PI * 60.0 * dansTemps) +
                                       0.25 * std::exp(-dansHuitieme / 0.01) * bruit +
                                       0.12 * (std::sin(2 * M_PI * 220.0 * t) + std::sin(2 * M_PI * 261.63 * t) +
                                               std::sin(2 * M_PI * 329.63 * t)));
    }
    m[1].x = std::vector<float>(n);
    for (int i = 0; i < n; ++i) m[1].x[i] = static_cast<float>(std::sin(2 * M_PI * kNoteBasse * i / kTaux));
    for (Morceau& k : m) Normalise(k.x);
    return m;
}

// The largest step from one sample to the next over [debut, fin), either side.
double PasMax(const std::vector<float>& l, const std::vector<float>& r, int debut, int fin) {
    double p = 0;
    for (int i = std::max(debut, 1); i < std::min<int>(fin, static_cast<int>(l.size())); ++i) {
        p = std::max({p, std::fabs(double{l[i]} - l[i - 1]), std::fabs(double{r[i]} - r[i - 1])});
    }
    return p;
}

PluginMainProc pluginMain() { return bundleMain(TEMBRIX_BUNDLE); }

struct Stereo {
    std::vector<float> l, r;
};

// A host's time signature.
using Signature = Metre;

// The preset as a host plays it: loaded as a saved state into a new instance, the
// transport running from the song's start at `tempo` in the bars of `carte` (from song
// sample `depuis` on: a start there, as after a locate), each block told its bar's metre
// and, with `barres`, where that bar began; the input on both channels; `avant(e, debut)`,
// when given, runs before the block that starts at sample `debut` of the render (the
// host's automation of instance e). With `appris`, the instance has first played the
// song's first `appris` samples, silent, and the transport then moves to `depuis` as it
// rolls.
Stereo Rend(const PresetUsine& p, const std::vector<float>& entree, double tempo, const CarteMesures& carte,
            bool barres, const std::function<void(AEffect*, int)>& avant = {}, int depuis = 0, int appris = 0) {
    const int n = static_cast<int>(entree.size());
    Stereo out{std::vector<float>(n), std::vector<float>(n)};
    hostLog().reset();
    HostedInstance fx(pluginMain(), kBloc);
    AEffect* e = fx.get();
    if (!e || !ChargePreset(e, p)) {
        ADD_FAILURE() << p.nom() << ": not loaded";
        return out;
    }
    VstTimeInfo& t = hostLog().time;
    // Blocks of the song from its sample `de` on, the input x, the output into `sortie`.
    const auto joue = [&](int de, const std::vector<float>& x, Stereo& sortie, bool automation) {
        const int longueur = static_cast<int>(x.size());
        std::vector<float> inL = x, inR = x;
        for (int debut = 0; debut < longueur; debut += kBloc) {
            const int m = std::min(kBloc, longueur - debut);
            t.tempo = tempo;
            t.samplePos = de + debut;
            t.ppqPos = (de + debut) * tempo / (60.0 * kTaux);
            t.flags |= kVstTransportPlaying;
            carte.Decrit(t, barres);
            if (automation && avant) avant(e, debut);
            float* ins[2] = {inL.data() + debut, inR.data() + debut};
            float* outs[2] = {sortie.l.data() + debut, sortie.r.data() + debut};
            e->processReplacing(e, ins, outs, m);
        }
    };
    if (appris > 0) {
        Stereo ecoute{std::vector<float>(appris), std::vector<float>(appris)};
        joue(0, std::vector<float>(appris, 0.0f), ecoute, false);
    }
    joue(depuis, entree, out, true);
    return out;
}
// The same in bars of one metre, the host telling none of their starts.
Stereo Rend(const PresetUsine& p, const std::vector<float>& entree, double tempo, Signature metre = {}) {
    return Rend(p, entree, tempo, CarteMesures(metre), false);
}

// The same preset with every locator off: what its windows are measured against.
PresetUsine SansLocators(PresetUsine p) {
    for (int i = tembrixcles::kPremierLocator; i < tembrixcles::kPremierLocator + tembrixcles::kNombreLocators; ++i) {
        if ((i - tembrixcles::kPremierLocator) % 5 == 2) p.valeurs[tembrixcles::CleDuParametre(i)] = 0.0f;
    }
    return p;
}

// ---------------------------------------------------------------------------------
// Measures.

double Energie(const std::vector<float>& x, int debut, int fin) {
    double e = 0;
    for (int i = std::max(debut, 0); i < std::min<int>(fin, static_cast<int>(x.size())); ++i) {
        e += static_cast<double>(x[i]) * x[i];
    }
    return e;
}

double Energie(const Stereo& s, int debut, int fin) { return Energie(s.l, debut, fin) + Energie(s.r, debut, fin); }

// A signal as a listener weighs it for loudness (the K weighting: a high shelf of +4 dB
// from about 1.7 kHz and a high-pass at 38 Hz, which leaves out what lies below hearing).
std::vector<float> Pondere(const std::vector<float>& x) {
    const double w = 2 * M_PI * 1681.974450955533 / kTaux;
    const double A = std::pow(10.0, 3.999843853973347 / 40.0);
    const double alpha = std::sin(w) / (2 * 0.7071752369554196);
    const double c = std::cos(w), r = 2 * std::sqrt(A) * alpha;
    Biquad etage(A * ((A + 1) + (A - 1) * c + r), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - r),
                 (A + 1) - (A - 1) * c + r, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - r);
    Biquad passeHaut = PasseHaut(38.13547087602444, 0.5003270373238773);
    std::vector<float> y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(passeHaut(etage(x[i])));
    return y;
}

Stereo Pondere(const Stereo& s) { return {Pondere(s.l), Pondere(s.r)}; }

double Crete(const Stereo& s, std::size_t debut = 0) {
    double c = 0;
    for (std::size_t i = debut; i < s.l.size(); ++i)
        c = std::max({c, std::fabs(double{s.l[i]}), std::fabs(double{s.r[i]})});
    return c;
}

// The energies of a stretch and of its first difference, both sides: the stretch's
// brightness is the spectrum's root-mean-square frequency that they give.
struct Spectre {
    double e = 0, d = 0;
    void ajoute(const Stereo& s, int debut, int fin) {
        for (const auto* c : {&s.l, &s.r}) {
            for (int i = std::max(debut, 1); i < std::min<int>(fin, static_cast<int>(c->size())); ++i) {
                const double v = (*c)[i], dv = v - (*c)[i - 1];
                e += v * v;
                d += dv * dv;
            }
        }
    }
    double hz() const { return e > 0 ? kTaux / M_PI * std::asin(std::min(1.0, 0.5 * std::sqrt(d / e))) : 0.0; }
};

// Rank correlation of two series of one length.
double Spearman(const std::vector<double>& a, const std::vector<double>& b) {
    const auto Rangs = [](const std::vector<double>& v) {
        std::vector<std::size_t> ordre(v.size());
        std::iota(ordre.begin(), ordre.end(), 0);
        std::sort(ordre.begin(), ordre.end(), [&v](std::size_t x, std::size_t y) { return v[x] < v[y]; });
        std::vector<double> r(v.size());
        for (std::size_t k = 0; k < ordre.size(); ++k) r[ordre[k]] = static_cast<double>(k);
        return r;
    };
    const std::vector<double> ra = Rangs(a), rb = Rangs(b);
    const double m = (static_cast<double>(a.size()) - 1) / 2;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        sab += (ra[k] - m) * (rb[k] - m);
        saa += (ra[k] - m) * (ra[k] - m);
        sbb += (rb[k] - m) * (rb[k] - m);
    }
    return sab / std::sqrt(saa * sbb);
}

std::string Texte(const char* format, double a, double b = 0, double c = 0) {
    char t[160];
    std::snprintf(t, sizeof t, format, a, b, c);
    return t;
}

// One preset at one tempo: where its periods lie, and what misses the design.
class Audition {
public:
    // Whole periods, at least a bar of them, once the instance has settled (or from
    // `depuis` beats on): from the first edge of a step after that, for a preset with steps
    // (so that none is cut in two).
    Audition(const Conception& c, double tempo, double depuis = 0) : c_(c), temps_(60.0 * kTaux / tempo) {
        const double p = c.periode;
        debut_ = std::max(depuis, kChauffe * kTaux / temps_);
        if (!c.paliers.empty()) {
            const double p0 = std::floor((debut_ - c.origine) / p) * p + c.origine;
            double bord = p0 + 2 * p;
            for (const Palier& s : c.paliers) {
                for (const double t : {p0 + s.debut, p0 + p + s.debut}) {
                    if (t >= debut_) bord = std::min(bord, t);
                }
            }
            debut_ = bord;
        }
        fin_ = debut_ + std::ceil(4.0 / p) * p;
    }
    // Samples to render: the measured periods, and the echo or the edge that follows them.
    int longueur() const { return echantillon(fin_ + (c_.echo.lances.empty() ? 0.1 : c_.echo.retard + 0.25)); }
    int debut() const { return echantillon(debut_); }
    int fin() const { return echantillon(fin_); }
    // The sample of a time in beats from the song's start.
    int echantillon(double temps) const { return static_cast<int>(std::lround(temps * temps_)); }
    // Calls f(p0, a, b) for [debut, fin) (beats within the period) in each period p0 that
    // the measured span meets, with its first and last samples cut to the span; or, when
    // `entiers`, only where it lies wholly inside.
    template <class F>
    void chaque(double debut, double fin, F f, bool entiers = false) const {
        const double p = c_.periode;
        for (double p0 = std::floor((debut_ - c_.origine) / p) * p + c_.origine - p; p0 < fin_; p0 += p) {
            double a = p0 + debut, b = p0 + fin;
            if (entiers && (a < debut_ - 1e-9 || b > fin_ + 1e-9)) continue;
            a = std::max(a, debut_);
            b = std::min(b, fin_);
            if (b > a) f(p0, echantillon(a), echantillon(b));
        }
    }

    void ecart(const std::string& texte) { ecarts.push_back(texte); }
    void detail(const std::string& texte) { details += " " + texte; }

    void paliers(const Stereo& g, const Stereo& o);
    void ouverts(const Stereo& s, const std::vector<float>& entree);
    // Sixteen equal slots of the period, summed over the periods measured: their
    // brightness (the spectrum's RMS frequency, Hz) or their balance (the left side's
    // energy against the right's, from -1 right alone to +1 left alone).
    static constexpr int kCases = 16;
    std::vector<double> brillances(const Stereo& s) const;
    std::vector<double> balances(const Stereo& s) const;
    // The slots from `debut` to `fin` step one way, up for a positive `sens`, from each one
    // to the next: none turns back by more than `marge` (a share of the slot's value when
    // `relative`), the spread of the measure on a noise.
    void suit(const std::vector<double>& v, int debut, int fin, int sens, double marge, bool relative,
              const char* quoi);
    void balayage(const Stereo& s);
    void marches(const Stereo& s);
    void cotes(const Stereo& s);
    void correlation(const Stereo& s);
    void echos(const Stereo& s);

    std::vector<std::string> ecarts;
    std::string details;

private:
    const Conception& c_;
    double temps_;        // samples a beat
    double debut_, fin_;  // the measured span, in beats from the song's start
};

// The level lane against the open render, on white noise (pink noise's weight in the
// lowest octaves would have the output's DC blocker ring for some milliseconds where a
// window closes): each step's level over its middle (2 ms in from each edge), and each
// edge where the gain crosses halfway between the levels on its
// two sides, within 1 ms of its design.
void Audition::paliers(const Stereo& g, const Stereo& o) {
    constexpr int kCase = 11;  // a quarter of a millisecond
    std::vector<double> gain(g.l.size() / kCase);
    for (std::size_t k = 0; k < gain.size(); ++k) {
        const int d = static_cast<int>(k) * kCase;
        const double eo = Energie(o, d, d + kCase);
        gain[k] = eo > 0 ? std::sqrt(Energie(g, d, d + kCase) / eo) : 0.0;
    }
    // The gain at a sample, between the middles of the bins around it.
    const auto GainA = [&](double x) {
        const double k = x / kCase - 0.5;
        const int k0 = std::clamp(static_cast<int>(std::floor(k)), 0, static_cast<int>(gain.size()) - 2);
        const double f = std::clamp(k - k0, 0.0, 1.0);
        return gain[k0] * (1 - f) + gain[k0 + 1] * f;
    };
    const int marge = kTaux / 500;
    double pireBord = 0, pireNiveau = 0, pireFerme = kFerme;
    for (std::size_t k = 0; k < c_.paliers.size(); ++k) {
        const Palier& s = c_.paliers[k];
        chaque(
            s.debut, s.fin,
            [&](double p0, int debut, int fin) {
                const int a = debut + marge, b = fin - marge;
                if (b > a) {
                    const double db = Db(Energie(g, a, b) / Energie(o, a, b));
                    if (s.db == kFerme) {
                        pireFerme = std::max(pireFerme, db);
                        if (db > -30.0)
                            ecart(Texte("the window at %.3f beats closes only to %.1f dB", p0 + s.debut, db));
                    } else {
                        pireNiveau = std::max(pireNiveau, std::fabs(db - s.db));
                        if (std::fabs(db - s.db) > 1.0) {
                            ecart(Texte("the step at %.3f beats is at %.1f dB, designed %.1f", p0 + s.debut, db, s.db));
                        }
                    }
                }
                // The edge into the next step, where the level changes by more than 3 dB.
                const Palier& suivant = c_.paliers[(k + 1) % c_.paliers.size()];
                if (std::fabs(suivant.db - s.db) < 3.0) return;
                const auto Lineaire = [](double db) { return db == kFerme ? 0.0 : std::pow(10.0, db / 20.0); };
                const double moitie = 0.5 * (Lineaire(s.db) + Lineaire(suivant.db));
                const double prevu = fin;
                double trouve = 1e30;
                for (double x = prevu - 0.005 * kTaux; x < prevu + 0.005 * kTaux; x += 1.0) {
                    const double u = GainA(x), v = GainA(x + 1);
                    if ((u - moitie) * (v - moitie) <= 0 && u != v) {
                        const double t = x + (moitie - u) / (v - u);
                        if (std::fabs(t - prevu) < std::fabs(trouve - prevu)) trouve = t;
                    }
                }
                const double ms = std::clamp((trouve - prevu) * 1000.0 / kTaux, -99.0, 99.0);
                pireBord = std::max(pireBord, std::fabs(ms));
                if (std::fabs(ms) > 1.0) {
                    ecart(std::fabs(ms) > 5.0 ? Texte("no edge within 5 ms of %.3f beats", p0 + s.fin)
                                              : Texte("the edge at %.3f beats is %.2f ms off", p0 + s.fin, ms));
                }
            },
            true);
    }
    detail(Texte("edges<=%.2fms", pireBord));
    if (pireFerme > kFerme) detail(Texte("closed<=%.0fdB", pireFerme));
    if (pireNiveau > 0) detail(Texte("steps<=%.1fdB", pireNiveau));
}

// A clean preset's open steps against the input itself, on pink noise weighted as a
// listener hears it (2 ms in from each edge): its open windows at the input's level,
// within 1 dB of their design.
void Audition::ouverts(const Stereo& s, const std::vector<float>& entree) {
    const int marge = kTaux / 500;
    double pire = 0;
    for (const Palier& p : c_.paliers) {
        if (p.db == kFerme) continue;
        chaque(
            p.debut, p.fin,
            [&](double p0, int debut, int fin) {
                const int a = debut + marge, b = fin - marge;
                if (b <= a) return;
                const double db = Db(Energie(s, a, b) / (2.0 * Energie(entree, a, b)));
                pire = std::max(pire, std::fabs(db - p.db));
                if (std::fabs(db - p.db) > 1.0) {
                    ecart(Texte("the open step at %.3f beats is at %.1f dB against the input, designed %.1f",
                                p0 + p.debut, db, p.db));
                }
            },
            true);
    }
    detail(Texte("open-vs-input<=%.1fdB", pire));
}

std::vector<double> Audition::brillances(const Stereo& s) const {
    std::vector<double> hz(kCases);
    for (int k = 0; k < kCases; ++k) {
        Spectre c;
        chaque(k * c_.periode / kCases, (k + 1) * c_.periode / kCases,
               [&](double, int a, int b) { c.ajoute(s, a, b); });
        hz[k] = c.hz();
    }
    return hz;
}

std::vector<double> Audition::balances(const Stereo& s) const {
    std::vector<double> b(kCases);
    for (int k = 0; k < kCases; ++k) {
        double el = 0, er = 0;
        chaque(k * c_.periode / kCases, (k + 1) * c_.periode / kCases, [&](double, int a, int b) {
            el += Energie(s.l, a, b);
            er += Energie(s.r, a, b);
        });
        b[k] = (el - er) / std::max(el + er, 1e-30);
    }
    return b;
}

void Audition::suit(const std::vector<double>& v, int debut, int fin, int sens, double marge, bool relative,
                    const char* quoi) {
    for (int k = debut; k < fin; ++k) {
        if ((v[k] - v[k + 1]) * sens > marge * (relative ? std::fabs(v[k]) : 1.0)) {
            ecart(std::string("its ") + quoi +
                  Texte(" turns back between the slots at %.3f and %.3f beats", k * c_.periode / kCases,
                        (k + 1) * c_.periode / kCases) +
                  Texte(" (%.4g, then %.4g)", v[k], v[k + 1]));
        }
    }
}

// The brightness over the period, in sixteen slots summed over the periods measured:
// rising or falling through it (rank correlation with time, the first and last slots
// left out for the turn), up and down once (the slots half a period apart move against
// each other), or plucked (brightest in the first quarter, which stands half an octave
// above the second half); by at least half an octave from the dullest slot to the
// brightest.
void Audition::balayage(const Stereo& s) {
    const std::vector<double> hz = brillances(s);
    std::vector<double> rang;
    const double rapport =
        *std::max_element(hz.begin(), hz.end()) / std::max(1.0, *std::min_element(hz.begin(), hz.end()));
    if (rapport < std::sqrt(2.0)) ecart(Texte("the brightness moves only from x1 to x%.2f", rapport));
    double sens = 0;
    if (c_.balayage == Balayage::Pince) {
        const auto Moyenne = [&hz](int a, int b) {
            return std::accumulate(hz.begin() + a, hz.begin() + b, 0.0) / (b - a);
        };
        sens = Moyenne(0, kCases / 4) / Moyenne(kCases / 2, kCases);
        const int pic = static_cast<int>(std::max_element(hz.begin(), hz.end()) - hz.begin());
        if (pic >= kCases / 4 || sens < std::sqrt(2.0)) {
            ecart(Texte("no pluck at the period's start: brightest in slot %.0f, first quarter x%.2f the second half",
                        pic, sens));
        }
    } else if (c_.balayage == Balayage::Oscille) {
        std::vector<double> tourne(kCases);
        for (int k = 0; k < kCases; ++k) tourne[k] = hz[(k + kCases / 2) % kCases];
        sens = -Spearman(hz, tourne);
        if (sens < 0.5) ecart(Texte("the brightness does not swing once a period (%.2f)", sens));
    } else {
        const std::vector<double> milieu(hz.begin() + 1, hz.end() - 1);
        for (std::size_t k = 0; k < milieu.size(); ++k) rang.push_back(static_cast<double>(k));
        sens = Spearman(milieu, rang);
        const double voulu = c_.balayage == Balayage::Monte ? 1.0 : -1.0;
        if (sens * voulu < 0.8) {
            ecart(Texte(c_.balayage == Balayage::Monte ? "the brightness does not rise over the period (%.2f)"
                                                       : "the brightness does not fall over the period (%.2f)",
                        sens));
        }
    }
    detail(Texte("brightness %.0f..%.0fHz trend %+.2f", *std::min_element(hz.begin(), hz.end()),
                 *std::max_element(hz.begin(), hz.end()), sens));
}

// The brightness of equal steps over the period (their middle halves) in the designed
// order.
void Audition::marches(const Stereo& s) {
    const int n = static_cast<int>(c_.marches.size());
    std::vector<Spectre> pas(n);
    const double d = c_.periode / n;
    for (int k = 0; k < n; ++k)
        chaque((k + 0.25) * d, (k + 0.75) * d, [&](double, int a, int b) { pas[k].ajoute(s, a, b); });
    std::vector<double> hz, voulu;
    for (int k = 0; k < n; ++k) {
        hz.push_back(pas[k].hz());
        voulu.push_back(c_.marches[k]);  // designed in semitones
    }
    const double r = Spearman(hz, voulu);
    const double rapport =
        *std::max_element(hz.begin(), hz.end()) / std::max(1.0, *std::min_element(hz.begin(), hz.end()));
    if (r < 0.9) ecart(Texte("the steps' brightness is out of its designed order (%.2f)", r));
    if (rapport < std::sqrt(2.0)) ecart(Texte("the steps' brightness spans only x%.2f", rapport));
    detail(Texte("steps order %.2f span x%.2f", r, rapport));
}

// Left against right over a sixteenth around each point.
void Audition::cotes(const Stereo& s) {
    double pire = 1e9;
    for (const Cote& c : c_.cotes) {
        double el = 0, er = 0;
        chaque(c.temps - 0.125, c.temps + 0.125, [&](double, int a, int b) {
            el += Energie(s.l, a, b);
            er += Energie(s.r, a, b);
        });
        const double db = Db(el / er) * c.cote;
        pire = std::min(pire, db);
        if (db < c_.ecartCote) {
            ecart(Texte(c.cote > 0 ? "at %.3f beats the left side leads by %.1f dB only"
                                   : "at %.3f beats the right side leads by %.1f dB only",
                        c.temps, db));
        }
    }
    detail(Texte("side>=%.1fdB", pire));
}

// How alike the two sides are for a mono input.
void Audition::correlation(const Stereo& s) {
    double lr = 0, ll = 0, rr = 0;
    for (int i = debut(); i < fin(); ++i) {
        lr += double{s.l[i]} * s.r[i];
        ll += double{s.l[i]} * s.l[i];
        rr += double{s.r[i]} * s.r[i];
    }
    const double c = lr / std::sqrt(ll * rr + 1e-30);
    if (c > c_.correlationMax) ecart(Texte("its sides correlate at %.2f, above %.2f", c, c_.correlationMax));
    detail(Texte("correlation %.2f", c));
}

// Each hit's echo, `retard` after it, against the hit itself: the thrown ones within
// 12 dB of their hit and with its polarity (the hit and its echo alike at the lag where
// they are most alike, within a few samples of the echo time), the others at least 24 dB
// below theirs.
void Audition::echos(const Stereo& s) {
    const auto Rapport = [&](double temps) {
        double coup = 0, echo = 0;
        chaque(
            temps, temps + 0.125,
            [&](double p0, int a, int b) {
                const double t = p0 + temps;
                coup += Energie(s, a, b);
                echo += Energie(s, echantillon(t + c_.echo.retard), echantillon(t + c_.echo.retard + 0.125));
            },
            true);
        return Db(echo / coup);
    };
    // The correlation of the hits at `temps` with what follows them by the echo time, at
    // the lag within 8 samples of it where it is strongest.
    const auto Sens = [&](double temps) {
        double meilleur = 0;
        for (int d = -8; d <= 8; ++d) {
            double xy = 0, xx = 0, yy = 0;
            chaque(
                temps, temps + 0.125,
                [&](double p0, int a, int b) {
                    const int retard = echantillon(p0 + temps + c_.echo.retard) - echantillon(p0 + temps) + d;
                    for (const auto* c : {&s.l, &s.r}) {
                        for (int i = a; i < b && i + retard < static_cast<int>(c->size()); ++i) {
                            xy += double{(*c)[i]} * (*c)[i + retard];
                            xx += double{(*c)[i]} * (*c)[i];
                            yy += double{(*c)[i + retard]} * (*c)[i + retard];
                        }
                    }
                },
                true);
            const double r = xy / std::sqrt(xx * yy + 1e-30);
            if (std::fabs(r) > std::fabs(meilleur)) meilleur = r;
        }
        return meilleur;
    };
    double lance = 0, sec = -1000, sens = 1;
    for (const double t : c_.echo.lances) {
        const double r = Rapport(t);
        lance = std::min(lance, r);
        if (r < -12.0) ecart(Texte("the hit at %.2f beats echoes only at %.1f dB", t, r));
        const double c = Sens(t);
        sens = std::min(sens, c);
        if (c < 0) ecart(Texte("the hit at %.2f beats echoes inverted (%.2f)", t, c));
    }
    for (const double t : c_.echo.secs) {
        const double r = Rapport(t);
        sec = std::max(sec, r);
        if (r > -24.0) ecart(Texte("the hit at %.2f beats echoes at %.1f dB", t, r));
    }
    detail(Texte("thrown>=%.1fdB dry<=%.1fdB polarity>=%+.2f", lance, sec, sens));
}

// The open render's response to a click, from 100 Hz to 10 kHz: its spread in dB.
double Coloration(const Stereo& s, int clic) {
    double bas = 1e9, haut = -1e9;
    for (double f = 100.0; f <= 10000.0; f *= std::pow(2.0, 1.0 / 6.0)) {
        double re = 0, im = 0;
        for (int i = clic - 64; i < clic + 4096; ++i) {
            const double w = 2 * M_PI * f * (i - clic) / kTaux;
            const double v = 0.5 * (double{s.l[i]} + s.r[i]);
            re += v * std::cos(w);
            im -= v * std::sin(w);
        }
        const double db = Db(re * re + im * im);
        bas = std::min(bas, db);
        haut = std::max(haut, db);
    }
    return haut - bas;
}

bool Rapport() { return std::getenv("TEMBRIX_AUDITION") != nullptr; }

}  // namespace

// Every factory preset has its row, and every row its preset.
TEST(PresetAudition, EveryFactoryPresetHasItsDesign) {
    const std::vector<PresetUsine> presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    ASSERT_FALSE(presets.empty());
    std::set<std::string> noms;
    for (const PresetUsine& p : presets) {
        noms.insert(p.nom());
        EXPECT_NE(ConceptionDe(p.nom()), nullptr)
            << "factory preset " << p.numero << " \"" << p.nom() << "\" has no row in the audition's table";
    }
    for (const Conception& c : Conceptions()) EXPECT_TRUE(noms.count(c.nom)) << c.nom << " is no factory preset";
}

class PresetAudition : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        setEnvironment("audio", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

TEST_P(PresetAudition, EveryPresetDoesWhatItsNameSays) {
    const double tempo = GetParam();
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        const Conception* c = ConceptionDe(p.nom());
        if (!c) continue;  // the test above says so
        SCOPED_TRACE(p.nom());
        Audition a(*c, tempo);
        const std::vector<float> bruit = BruitRose(a.longueur());
        const Stereo s = Rend(p, bruit, tempo);
        const Stereo ps = Pondere(s);
        const double niveau = Db(Energie(ps, a.debut(), a.fin()) / (2.0 * Energie(Pondere(bruit), a.debut(), a.fin())));
        const double voulu = c->niveau + NiveauVoie(*c);
        const double crete = Crete(s);
        if (std::fabs(niveau - voulu) > 2.0) {
            a.ecart(Texte("its loudness is %+.1f dB against the input's, designed %+.1f", niveau, voulu));
        }
        if (crete > 1.0) a.ecart(Texte("it peaks at %+.1f dBFS", 20 * std::log10(crete)));
        // Music-like input: its peaks within 1 dB of the input's, and no click on the low note.
        double creteMusique = -100, pas = 0;
        for (const Morceau& m : Musiques(a.longueur(), 60.0 * kTaux / tempo)) {
            const Stereo r = Rend(p, m.x, tempo);
            const double db = 20 * std::log10(Crete(r, static_cast<std::size_t>(a.debut())) / kCreteEntree + 1e-30);
            creteMusique = std::max(creteMusique, db);
            if (db > kCreteMaxDb) a.ecart(Texte("it peaks %+.1f dB over the input's on the ", db) + m.nom);
            if (m.nom == std::string("low note")) {
                pas = PasMax(r.l, r.r, a.debut(), a.fin()) / PasMax(m.x, m.x, a.debut(), a.fin());
                if (pas > kPasMax)
                    a.ecart(Texte("it clicks on a sustained low note: a step %.1f times the note's own", pas));
            }
        }
        a.detail(Texte("music peak %+.1fdB step x%.1f", creteMusique, pas));
        if (!c->paliers.empty()) {
            const std::vector<float> blanc = BruitBlanc(a.longueur());
            a.paliers(Rend(p, blanc, tempo), Rend(SansLocators(p), blanc, tempo));
            if (c->net) a.ouverts(ps, Pondere(bruit));
        }
        if (c->balayage != Balayage::Aucun) a.balayage(s);
        if (!c->marches.empty()) a.marches(s);
        if (!c->cotes.empty()) a.cotes(s);
        if (c->correlationMax < 1) a.correlation(s);
        if (!c->echo.lances.empty()) a.echos(Rend(p, Coups(a.longueur(), 60.0 * kTaux / tempo), tempo));
        if (Rapport()) {
            std::printf("%-20s %3.0f BPM  level %+5.1f dB  peak %+5.1f dBFS %s\n", p.nom().c_str(), tempo, niveau,
                        20 * std::log10(crete + 1e-30), a.details.c_str());
            for (const std::string& e : a.ecarts) std::printf("      %s\n", e.c_str());
        }
        for (const std::string& e : a.ecarts) ADD_FAILURE() << e;
    }
}

INSTANTIATE_TEST_SUITE_P(Tempos, PresetAudition, ::testing::Values(90.0, 120.0, 174.0),
                         [](const ::testing::TestParamInfo<double>& i) {
                             return std::to_string(static_cast<int>(i.param)) + "Bpm";
                         });

// What does not depend on the tempo, at 120 BPM: no preset goes above full scale on the
// inputs that push it hardest, and the clean ones are uncoloured where they are open.
TEST(PresetAudition, NoPresetClipsAndTheCleanOnesAreUncoloured) {
    ASSERT_NE(pluginMain(), nullptr);
    const TempFolder prefs;
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    const double temps = kTaux / 2.0;
    const std::vector<float> dur = Dur(kTaux, temps);
    std::vector<float> clic(kTaux, 0.0f);
    const int instant = static_cast<int>(0.8 * kTaux);
    clic[instant] = static_cast<float>(kCreteEntree);
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        const Conception* c = ConceptionDe(p.nom());
        if (!c) continue;
        SCOPED_TRACE(p.nom());
        const double crete = Crete(Rend(p, dur, 120.0));
        EXPECT_LE(crete, 1.0) << "the sine, chord or clicks peak at " << 20 * std::log10(crete) << " dBFS";
        double couleur = 0;
        if (c->net) {
            couleur = Coloration(Rend(SansLocators(p), clic, 120.0), instant);
            EXPECT_LE(couleur, 2.0) << "coloured where open: its response spans " << couleur << " dB";
        }
        if (Rapport())
            std::printf("%-20s hard-input peak %+5.1f dBFS  colour %.1f dB\n", p.nom().c_str(),
                        20 * std::log10(crete + 1e-30), couleur);
    }
}

// The gates in other metres at 120 BPM: their masks lay their steps over the host's bars,
// so that each step keeps its place in the bar, its times those of 4/4 scaled by the bar's
// length, and every edge stays within a millisecond of that, every level within 1 dB.
TEST(PresetAudition, TheGatesFollowTheHostsBarInOtherMetres) {
    ASSERT_NE(pluginMain(), nullptr);
    const TempFolder prefs;
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    for (const Signature metre : {Signature{2, 2}, Signature{5, 8}, Signature{7, 8}, Signature{12, 16}}) {
        const double echelle = 1.0 * metre.num / metre.den;  // the bar against a 4/4 bar
        for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
            const Conception* modele = ConceptionDe(p.nom());
            if (!modele || modele->paliers.empty()) continue;
            SCOPED_TRACE(p.nom() + " in " + std::to_string(metre.num) + "/" + std::to_string(metre.den));
            Conception c{
                .nom = modele->nom, .periode = modele->periode * echelle, .origine = modele->origine * echelle};
            for (Palier s : modele->paliers) {
                s.debut *= echelle;
                s.fin *= echelle;
                c.paliers.push_back(s);
            }
            Audition a(c, 120.0);
            const std::vector<float> blanc = BruitBlanc(a.longueur());
            a.paliers(Rend(p, blanc, 120.0, metre), Rend(SansLocators(p), blanc, 120.0, metre));
            if (Rapport()) std::printf("%-20s %d/%-2d %s\n", p.nom().c_str(), metre.num, metre.den, a.details.c_str());
            for (const std::string& e : a.ecarts) ADD_FAILURE() << e;
        }
    }
}

// A preset with windows lays them on fractions of the host's bar (its masks share the bar
// out, whatever the metre): one written on the beats of a 4/4 bar says so in its comment,
// as no other does, neither those without windows nor the ones that glide over the host's
// bar in any metre (the test below).
TEST(PresetAudition, ThePresetsOnTheFourFourGridSaySo) {
    int dit = 0;
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        const Conception* c = ConceptionDe(p.nom());
        if (!c) continue;
        bool fenetres = false;
        for (int i = tembrixcles::kPremierLocator + 2; i < tembrixcles::kPremierLocator + tembrixcles::kNombreLocators;
             i += 5) {
            const auto v = p.valeurs.find(tembrixcles::CleDuParametre(i));
            fenetres |= v != p.valeurs.end() && v->second >= 0.5f;
        }
        const bool glisse = c->bascule || c->balayage == Balayage::Monte || c->balayage == Balayage::Descend;
        const std::string commentaire = p.information.count("COMMENTAIRES") ? p.information.at("COMMENTAIRES") : "";
        const bool quatre = commentaire.find("Written for 4/4") != std::string::npos;
        EXPECT_EQ(quatre, fenetres && !glisse) << p.nom() << ": " << commentaire;
        dit += quatre;
    }
    // The gates, chops, steps, pans, plucks and throws at least.
    EXPECT_GE(dit, 17);
}

// The presets that sweep their filter or swing their pan over their bars, at two tempos
// in 4/4 and in metres whose bar is not four beats: each sweep or swing spans the host's
// bar (two for a two-bar preset) once. Over sixteen equal slots of it the brightness steps
// the designed way from each slot to the next (but into the second: the first holds the
// ramp's return at the bar line, whose fall rings in it), and the balance steps from its
// first side to the other through the first half and back through the second; the sweep
// spans its 4/4 brightness within a third of an octave at each end, the swing reaches each
// side by as many dB as its design says.
TEST(PresetAudition, TheBarSweepsAndSwingsSpanTheHostsBarInEveryMetre) {
    // What a slot of pink noise measures beside the next of the same sound: its brightness
    // within 5 %, its balance within 0.05.
    constexpr double kMargeBrillance = 0.05;
    constexpr double kMargeBalance = 0.05;
    ASSERT_NE(pluginMain(), nullptr);
    const TempFolder prefs;
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    const double tiers = std::pow(2.0, 1.0 / 3.0);
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        const Conception* modele = ConceptionDe(p.nom());
        if (!modele) continue;
        const bool balaie = modele->balayage == Balayage::Monte || modele->balayage == Balayage::Descend;
        if (!balaie && !modele->bascule) continue;
        for (const double tempo : {120.0, 93.0}) {
            std::vector<double> quatre;  // the brightness of its slots in 4/4
            for (const Signature metre :
                 {Signature{4, 4}, Signature{3, 8}, Signature{5, 4}, Signature{6, 4}, Signature{9, 8}}) {
                const std::string ou = std::to_string(metre.num) + "/" + std::to_string(metre.den);
                SCOPED_TRACE(p.nom() + " in " + ou + " at " + std::to_string(static_cast<int>(tempo)) + " BPM");
                const double echelle = 1.0 * metre.num / metre.den;  // the bar against a 4/4 bar
                Conception c{.nom = modele->nom,
                             .periode = modele->periode * echelle,
                             .balayage = modele->balayage,
                             .ecartCote = modele->ecartCote,
                             .bascule = modele->bascule};
                for (Cote k : modele->cotes) c.cotes.push_back({k.temps * echelle, k.cote});
                Audition a(c, tempo);
                const std::vector<float> bruit = BruitRose(a.longueur());
                const Stereo s = Rend(p, bruit, tempo, metre);
                if (Rapport()) {
                    a.detail(Texte("level %+.1fdB", Db(Energie(Pondere(s), a.debut(), a.fin()) /
                                                       (2.0 * Energie(Pondere(bruit), a.debut(), a.fin())))));
                }
                constexpr int n = Audition::kCases;
                if (balaie) {
                    const std::vector<double> hz = a.brillances(s);
                    a.suit(hz, 1, n - 1, c.balayage == Balayage::Monte ? 1 : -1, kMargeBrillance, true, "brightness");
                    const auto [bas, haut] = std::minmax_element(hz.begin(), hz.end());
                    if (quatre.empty()) {
                        quatre = hz;
                    } else {
                        const auto [bas4, haut4] = std::minmax_element(quatre.begin(), quatre.end());
                        if (*haut < *haut4 / tiers || *haut > *haut4 * tiers || *bas < *bas4 / tiers ||
                            *bas > *bas4 * tiers) {
                            a.ecart(Texte("its brightness spans %.0f..%.0f Hz", *bas, *haut) +
                                    Texte(" against %.0f..%.0f Hz in 4/4", *bas4, *haut4));
                        }
                    }
                    a.detail(Texte("brightness %.0f..%.0fHz", *bas, *haut));
                }
                if (c.bascule) {
                    const std::vector<double> b = a.balances(s);
                    const int vers = c.cotes.at(1).cote;
                    a.suit(b, 0, n / 2 - 1, vers, kMargeBalance, false, "balance");
                    a.suit(b, n / 2, n - 1, -vers, kMargeBalance, false, "balance");
                    a.cotes(s);
                    a.detail(Texte("balance %+.2f..%+.2f", *std::min_element(b.begin(), b.end()),
                                   *std::max_element(b.begin(), b.end())));
                }
                if (Rapport())
                    std::printf("%-14s %3.0f BPM %-4s %s\n", p.nom().c_str(), tempo, ou.c_str(), a.details.c_str());
                for (const std::string& e : a.ecarts) ADD_FAILURE() << e;
            }
        }
    }
}

// ---------------------------------------------------------------------------------
// Songs whose metre changes.

namespace {

// A preset's 4/4 design laid over the song's bars from its last change on: its times
// scaled to the bar, each of its periods (a whole number of bars) starting on a bar whose
// number from the song's start is a whole number of periods, as its mask counts the
// host's bars.
Conception SurLaChanson(const Conception& modele, const Chanson& s) {
    const double b = s.metre.noires();
    const double echelle = b / 4.0;
    const int barres = std::max(1, static_cast<int>(std::lround(modele.periode / 4.0)));
    Conception c{.nom = modele.nom,
                 .periode = modele.periode * echelle,
                 .balayage = modele.balayage,
                 .ecartCote = modele.ecartCote,
                 .bascule = modele.bascule,
                 .echo = {modele.echo.retard}};
    const double premiere = s.ligne + ((barres - s.numero % barres) % barres) * b;
    c.origine = std::fmod(premiere + modele.origine * echelle, c.periode);
    for (Palier p : modele.paliers) c.paliers.push_back({p.debut * echelle, p.fin * echelle, p.db});
    for (const Cote k : modele.cotes) c.cotes.push_back({k.temps * echelle, k.cote});
    for (const double t : modele.echo.lances) c.echo.lances.push_back(t * echelle);
    for (const double t : modele.echo.secs) c.echo.secs.push_back(t * echelle);
    return c;
}

// The songs played at 120 BPM through new instances with the build's factory presets.
class PresetAuditionChansons : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr);
        setEnvironment("audio", prefs.path(), builtSupportFolder());
    }
    static constexpr double kTempo = 120.0;
    const double temps = 60.0 * kTaux / kTempo;  // samples a beat
    const TempFolder prefs;
};

}  // namespace

// A host that tells where each bar began (a song whose metre changes: one 3/4 bar in 4/4,
// 4/4 then 7/8, 4/4 then 5/8, at 120 BPM): every bar the masks lay out after the change
// starts on the host's bar line. Backbeat Throw throws the hits on the second and fourth
// quarters of each later bar and no other; a one-bar and a two-bar gate keep every edge
// within a millisecond of its place in the host's bars (the two bars of the second
// alternating with the song's bars); Bar Sweep Up's brightness rises through each host
// bar and Bar Auto-Pan swings once a host bar.
TEST_F(PresetAuditionChansons, EachBarAfterAMetreChangeStartsOnTheHostsBarLine) {
    for (const Chanson& s : kChansons) {
        for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
            static const std::set<std::string> kEcoutes = {"Backbeat Throw", "Straight Eighths", "Half-Time Chop",
                                                           "Bar Sweep Up", "Bar Auto-Pan"};
            if (!kEcoutes.count(p.nom())) continue;
            SCOPED_TRACE(p.nom() + " in " + s.nom);
            const Conception c = SurLaChanson(*ConceptionDe(p.nom()), s);
            Audition a(c, kTempo, s.ligne);
            if (!c.echo.lances.empty()) {
                a.echos(Rend(p, Coups(a.longueur(), temps, s.metre.noires() / 4, s.ligne), kTempo, s.carte, true));
            }
            if (!c.paliers.empty()) {
                const std::vector<float> blanc = BruitBlanc(a.longueur());
                a.paliers(Rend(p, blanc, kTempo, s.carte, true), Rend(SansLocators(p), blanc, kTempo, s.carte, true));
            }
            constexpr int n = Audition::kCases;
            if (c.balayage == Balayage::Monte) {
                const Stereo r = Rend(p, BruitRose(a.longueur()), kTempo, s.carte, true);
                a.suit(a.brillances(r), 1, n - 1, 1, 0.05, true, "brightness");
            }
            if (c.bascule) {
                const Stereo r = Rend(p, BruitRose(a.longueur()), kTempo, s.carte, true);
                const std::vector<double> b = a.balances(r);
                const int vers = c.cotes.at(1).cote;
                a.suit(b, 0, n / 2 - 1, vers, 0.05, false, "balance");
                a.suit(b, n / 2, n - 1, -vers, 0.05, false, "balance");
                a.cotes(r);
            }
            if (Rapport()) std::printf("%-16s %-20s %s\n", p.nom().c_str(), s.nom, a.details.c_str());
            for (const std::string& e : a.ecarts) ADD_FAILURE() << e;
        }
    }
}

// A host that does not tell where its bars began: the bars are counted from the song's
// start in the current bar's length, as before, so that after one 3/4 bar in 4/4
// Backbeat Throw throws the hits on the song's odd beats, now the first and third of each
// bar. In a song of one metre from its start (4/4, 7/8) a host that tells its bars' starts
// hears the presets with masks (gates of one and two bars, a sweep, throws) sample for
// sample as one that does not.
TEST_F(PresetAuditionChansons, WithoutTheHostsBarStartsTheBarsCountFromTheSongsStart) {
    const Chanson& impaire = kChansons[0];
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        SCOPED_TRACE(p.nom());
        if (p.nom() == "Backbeat Throw") {
            Conception c = *ConceptionDe(p.nom());
            Audition a(c, kTempo, impaire.ligne);
            a.echos(Rend(p, Coups(a.longueur(), temps), kTempo, impaire.carte, false));
            for (const std::string& e : a.ecarts) ADD_FAILURE() << e;
        }
        static const std::set<std::string> kMasques = {"Backbeat Throw", "Half-Time Chop", "Bar Sweep Up",
                                                       "Dotted Throw"};
        if (!kMasques.count(p.nom())) continue;
        for (const Metre m : {Metre{4, 4}, Metre{7, 8}}) {
            const std::vector<float> bruit = BruitRose(static_cast<int>(3 * m.noires() * temps));
            const Stereo avec = Rend(p, bruit, kTempo, CarteMesures(m), true);
            const Stereo sans = Rend(p, bruit, kTempo, CarteMesures(m), false);
            EXPECT_TRUE(avec.l == sans.l && avec.r == sans.r) << m.num << "/" << m.den;
        }
    }
}

// What plays at a host position the instance has played before does not depend on where
// the host started: a song of two 4/4 bars, a 7/8 bar and 3/4 bars on, played from its
// start, and by an instance that played it through before from a locate back into its
// second 3/4 bar, sounds the same over what both play, for every preset whose masks span
// two or three bars. The input (noise) starts at the locate in both; from the second bar
// line after it (the slowest glides, Spread Drift's, have then forgotten where they
// started), what the two renders differ by stays far below what they play.
TEST_F(PresetAuditionChansons, AMaskOfSeveralBarsPlaysTheSameFromALocate) {
    const CarteMesures carte = CarteMesures().Puis(8, {7, 8}).Puis(11.5, {3, 4});
    constexpr double kLocate = 15.5;  // beats: in the second 3/4 bar, past both changes
    constexpr double kMesure = 20.5;  // the second bar line after it
    constexpr double kFin = 29.5;     // three 3/4 bars on: a period of every mask
    const int depuis = static_cast<int>(kLocate * temps);
    const int n = static_cast<int>(kFin * temps);
    const std::vector<float> bruit = BruitRose(n - depuis);
    std::vector<float> chanson(depuis, 0.0f);
    chanson.insert(chanson.end(), bruit.begin(), bruit.end());
    int essais = 0;
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        const Conception* c = ConceptionDe(p.nom());
        if (!c || std::lround(c->periode / 4.0) < 2) continue;
        SCOPED_TRACE(p.nom());
        ++essais;
        const Stereo tout = Rend(p, chanson, kTempo, carte, true);
        const Stereo locate = Rend(p, bruit, kTempo, carte, true, {}, depuis, n);
        double ecart = 0.0, son = 0.0;
        for (int i = static_cast<int>((kMesure - kLocate) * temps); i < n - depuis; ++i) {
            for (const auto& [a, b] : {std::pair{tout.l[depuis + i], locate.l[i]}, {tout.r[depuis + i], locate.r[i]}}) {
                ecart += (double{a} - b) * (double{a} - b);
                son += double{a} * a;
            }
        }
        const double db = Db(ecart / son);
        EXPECT_LT(db, -40.0) << "the locate's render against the song's";
        if (Rapport()) std::printf("%-18s from a locate: %+.1f dB apart\n", p.nom().c_str(), db);
    }
    // Half-Time Chop, Two-Bar Fall, Spread Drift, Dotted Eighths and Sixteenths among them.
    EXPECT_GE(essais, 5);
}

// Each bar of a song whose metre changes sounds as the bar of the same number in a song of
// its metre alone: a mask of several bars counts the host's bars as they are played,
// through every change (4/4, 7/8, 3/4, 5/8; 3/4, 4/4; 5/8, 3/4 at 120 BPM). For every
// preset whose masks span two or three bars, the song is played from its start with noise
// from a change's bar line on (silence before), and a new instance plays the same noise in
// a song of the new metre alone, from the bar of that number on (a start there: bars of
// one metre are numbered by their place). From the second bar line after the change (and
// two seconds on at least) to the next change, what the two differ by stays far below what
// they play.
TEST_F(PresetAuditionChansons, AMaskOfSeveralBarsKeepsItsTurnThroughEveryMetreChange) {
    // Beats after which the slowest glides (Spread Drift's) have forgotten where they were.
    constexpr double kOubli = 4.0;
    int essais = 0;
    for (const PresetUsine& p : LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix")) {
        const Conception* c = ConceptionDe(p.nom());
        if (!c || std::lround(c->periode / 4.0) < 2) continue;
        ++essais;
        for (const ChansonChangeante& s : kChangements) {
            const std::vector<CarteMesures::Barre> barres = Barres(s.carte, s.fin);
            for (std::size_t j = 0; j < s.changements.size(); ++j) {
                const double ligne = s.changements[j];
                const double fin = j + 1 < s.changements.size() ? s.changements[j + 1] : s.fin;
                const auto k = std::find_if(barres.begin(), barres.end(),
                                            [&](const CarteMesures::Barre& b) { return b.debut == ligne; }) -
                               barres.begin();
                const Metre m = barres[k].metre;
                SCOPED_TRACE(p.nom() + " in " + s.nom + ", the " + NomMetre(m) + " from bar " + std::to_string(k));
                const int depuis = static_cast<int>(std::lround(ligne * temps));
                const int n = static_cast<int>(std::lround(fin * temps));
                const std::vector<float> bruit = BruitRose(n - depuis);
                std::vector<float> chanson(depuis, 0.0f);
                chanson.insert(chanson.end(), bruit.begin(), bruit.end());
                const Stereo joue = Rend(p, chanson, kTempo, s.carte, true);
                const int seulDepuis = static_cast<int>(std::lround(static_cast<double>(k) * m.noires() * temps));
                const Stereo seul = Rend(p, bruit, kTempo, CarteMesures(m), true, {}, seulDepuis);
                double ecart = 0.0, son = 0.0;
                for (int i = static_cast<int>(std::lround(std::max(m.noires(), kOubli) * temps)); i < n - depuis; ++i) {
                    for (const auto& [a, b] :
                         {std::pair{joue.l[depuis + i], seul.l[i]}, {joue.r[depuis + i], seul.r[i]}}) {
                        ecart += (double{a} - b) * (double{a} - b);
                        son += double{a} * a;
                    }
                }
                const double db = Db(ecart / son);
                EXPECT_LT(db, -40.0) << "the song's bars against those of its metre alone";
                if (Rapport()) {
                    std::printf("%-18s %-20s from bar %2ld: %+.1f dB apart\n", p.nom().c_str(), s.nom,
                                static_cast<long>(k), db);
                }
            }
        }
    }
    // Half-Time Chop, Two-Bar Fall, Spread Drift, Dotted Eighths and Sixteenths among them.
    EXPECT_GE(essais, 5);
}

// The cutoff automated from near the bottom of its range to near the top while a preset
// plays: it glides there as it does on a preset that does not move it, however far the
// masks' modulation takes it from its setting (Bar Sweep Up's ramp raises it by up to 60
// semitones by the end of each bar). On a sustained 110 Hz sine, the cutoff set to 0.1 (10
// Hz) after a second and to 0.9 (5 kHz) at a moment of a bar, no step from one sample to
// the next over the 0.2 s that follow is larger than a gate's edges make (a gate preset,
// over a bar of its steps, beside them).
TEST(PresetAudition, ACutoffThatJumpsGlidesWithoutAClick) {
    ASSERT_NE(pluginMain(), nullptr);
    const TempFolder prefs;
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    constexpr int kCutoff = 3;
    struct Cas {
        const char* nom;
        double tempo;
        double mesure;  // the jump, in bars from the song's start; < 0: no jump, a bar measured
    };
    const Cas cas[] = {
        {"Straight Eighths", 151.0, -2.0}, {"Bar Sweep Up", 151.0, 2.01},
        {"Bar Sweep Up", 151.0, 2.3},      {"Bar Sweep Up", 151.0, 2.55},
        {"Bar Sweep Up", 151.0, 2.85},     {"Bar Sweep Up", 71.0, 2.9},
        {"Bar Sweep Up", 120.0, 2.85},     {"Bar Sweep Up", 177.0, 2.85},
        {"Two-Bar Fall", 151.0, 2.85},     {"Init", 151.0, 2.85},
    };
    const std::vector<PresetUsine> presets = LitPresetsUsine(builtSupportFolder() + "/Quarvin/Tembrix");
    for (const Cas& c : cas) {
        const std::string nom = std::string(c.nom) + Texte(" at %.0f BPM, %.2f bars", c.tempo, c.mesure);
        SCOPED_TRACE(nom);
        const auto p =
            std::find_if(presets.begin(), presets.end(), [&](const PresetUsine& q) { return q.nom() == c.nom; });
        ASSERT_NE(p, presets.end());
        const double mesure = 4.0 * 60.0 * kTaux / c.tempo;
        // At the start of a host block: the automation reaches the instance between blocks.
        const int saut = static_cast<int>(std::lround(std::fabs(c.mesure) * mesure)) / kBloc * kBloc;
        const int fin = c.mesure < 0 ? saut + static_cast<int>(mesure) : saut + kTaux / 5;
        const std::vector<float> sinus = SinusSoutenu(fin, kTaux);
        const Stereo s = Rend(*p, sinus, c.tempo, CarteMesures(Signature{}), false, [&](AEffect* e, int debut) {
            if (c.mesure < 0) return;
            if (debut <= kTaux && debut + kBloc > kTaux) e->setParameter(e, kCutoff, 0.1f);
            if (debut == saut) e->setParameter(e, kCutoff, 0.9f);
        });
        long ou = 0, ouR = 0;
        const double pas = std::max(PasRelatif(s.l, saut, fin, kTaux, &ou), PasRelatif(s.r, saut, fin, kTaux, &ouR));
        EXPECT_LE(pas, kPasPortes) << "at sample " << ou << " (the jump at " << saut << ")";
        if (Rapport()) std::printf("%-40s step x%.2f\n", nom.c_str(), pas);
    }
}
