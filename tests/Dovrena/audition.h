// The audition of Dovrena's factory presets, whatever plays them: the design of each one
// and the checks of one preset at 90, 120, 140 and 174 BPM against its design.
// A player loads a factory preset, runs the host's transport from beat 0 at a tempo and
// renders stereo input; its output lags by the engine's frame (CAlgoBrendle::kLatence).
// The measures are mesures.h's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaIndices.h"
#include "tests/Dovrena/mesures.h"

namespace dovrena_audition {

constexpr int kBloc = 512;
constexpr int kLatence = CAlgoBrendle::kLatence;
// The inputs peak at -6 dBFS.
constexpr float kCrete = 0.5f;

// ---------------------------------------------------------------------------------
// What each preset is designed to do.

enum class Genre {
    Echo,         // echoes on each side of their input
    PingPong,     // echoes alternating between the sides, the first on the right
    Sombre,       // each repeat darker than the one before
    Bande,        // the echo a band around 1 kHz
    Gel,          // Freeze holds the echo without fading
    Contretemps,  // only offbeat eighths echo
    Backbeat,     // only beats two and four echo
};

struct Design {
    const char* nom;
    double retard;     // echo time in beats
    double premierDb;  // first echo against the dry hit, in dB (an echo of both lines
                       // on one side for the ping-pongs)
    int repetitions;   // 1: a single echo, else at least two
    Genre genre;
};

const Design kDesigns[] = {
    {"Eighth Echo", 0.5, -6.0, 2, Genre::Echo},
    {"Quarter Echo", 1.0, -6.0, 2, Genre::Echo},
    {"Dotted Eighth Echo", 0.75, -6.0, 2, Genre::Echo},
    {"Dotted Quarter Echo", 1.5, -6.9, 2, Genre::Echo},
    {"Eighth Triplet Echo", 1.0 / 3.0, -6.9, 2, Genre::Echo},
    {"Quarter Triplet Echo", 2.0 / 3.0, -6.0, 2, Genre::Echo},
    {"Ping-Pong Eighths", 0.5, -6.0, 2, Genre::PingPong},
    {"Ping-Pong Quarters", 1.0, -6.0, 2, Genre::PingPong},
    {"Darkening Eighths", 0.5, -6.0, 2, Genre::Sombre},
    {"Band-Pass Quarter Echo", 1.0, 0.0, 2, Genre::Bande},
    {"Bar Freeze", 4.0, -6.0, 2, Genre::Gel},
    {"Beat Freeze", 1.0, -6.0, 2, Genre::Gel},
    {"Offbeat Echoes", 1.0, -6.0, 2, Genre::Contretemps},
    {"Backbeat Throw", 0.75, -6.0, 2, Genre::Backbeat},
    {"Sixteenth Slapback", 0.25, -6.0, 1, Genre::Echo},
};
constexpr int kNombreDesigns = static_cast<int>(std::size(kDesigns));
constexpr double kTempos[] = {90.0, 120.0, 140.0, 174.0};

// Music-like input peaking at -6 dBFS: a kick on every beat, a hat on every eighth, a
// chord held throughout (the right channel a little apart from the left).
inline std::vector<float> Musique(long n, double spb, int canal) {
    std::vector<float> x(n);
    unsigned alea = 12345u + canal;
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / kTaux;
        const double dansTemps = std::fmod(double(i), spb);
        const double dansHuitieme = std::fmod(double(i), spb / 2.0);
        const double kick = std::exp(-dansTemps / (0.05 * kTaux)) * std::sin(2.0 * kPi * 60.0 * dansTemps / kTaux);
        alea = alea * 1664525u + 1013904223u;
        const double bruit = double(alea >> 8) / double(1u << 24) * 2.0 - 1.0;
        const double hat = std::exp(-dansHuitieme / (0.01 * kTaux)) * bruit;
        const double accord = std::sin(2.0 * kPi * 220.0 * t) + std::sin(2.0 * kPi * (canal ? 277.2 : 329.6) * t);
        x[i] = static_cast<float>(0.5 * kick + 0.25 * hat + 0.12 * accord);
    }
    double c = 0.0;
    for (float v : x) c = std::max(c, std::fabs(double(v)));
    for (float& v : x) v = static_cast<float>(v * kCrete / c);
    return x;
}

struct Sortie {
    std::vector<float> l, r;
};

// What plays a factory preset at a tempo, as an engine inside the test or a bundle behind
// the binary interface.
class Joueur {
public:
    virtual ~Joueur() = default;
    // The preset loaded (false: none of that number).
    virtual bool Charge() = 0;
    // Its name as the browser shows it.
    virtual std::string Nom() = 0;
    virtual double SamplesParTemps() const = 0;
    // The input in host blocks, the host's time told before each.
    virtual Sortie Rend(const std::vector<float>& l, const std::vector<float>& r) = 0;
    // Freeze switched on, as the host's parameter.
    virtual void Gel() = 0;
    // The dry/wet mix set to `melange`, as the host's parameter.
    virtual void Melange(float melange) = 0;
};
// A player of factory preset `numero` at `bpm`.
using Fabrique = std::function<std::unique_ptr<Joueur>(int numero, double bpm)>;

struct Mesure {
    double attendu = 0, mesure = 0;  // first echo time, samples
    double premierDb = 0, secDb = 0, creteDb = 0;
    double repriseDb = -300.0;  // each repeat against the one before
    double secPresqueDb = 0;    // music's peak with the mix nearly dry, against the input's
    double sens[3] = {};        // the first three echoes' polarity against the dry hit's (+1 the same)
    double boucle = 0;          // a held loop's correlation from one pass to the next
    double coupsDb = 0;         // a kick on every beat: the output's level against the input's
};

// A kick on every beat peaking at -6 dBFS (a falling 60 Hz sine), nothing else.
inline std::vector<float> Kicks(long n, double spb) {
    std::vector<float> x(n);
    for (long i = 0; i < n; ++i) {
        const double dansTemps = std::fmod(double(i), spb);
        x[i] = static_cast<float>(kCrete * std::exp(-dansTemps / (0.05 * kTaux)) *
                                  std::sin(2.0 * kPi * 60.0 * dansTemps / kTaux));
    }
    return x;
}

// A hit of -6 dBFS on both sides at `temps` beats, then `duree` beats of silence.
inline std::vector<float> Coup(double spb, double temps, double duree) {
    std::vector<float> x(static_cast<size_t>((temps + duree) * spb) + 1, 0.0f);
    x[static_cast<size_t>(std::lround(temps * spb))] = kCrete;
    return x;
}

// Preset `numero` against its design at every tempo.
inline void Auditionne(int numero, const Fabrique& cree) {
    const Design& d = kDesigns[numero];
    for (const double bpm : kTempos) {
        SCOPED_TRACE(std::string(d.nom) + " at " + std::to_string(int(bpm)) + " BPM");
        Mesure m;
        // The hit on beat 4 (a bar in), or on the offbeat after it for the offbeat gate,
        // or on beat 5 for the backbeat gate (the second beat of the bar).
        const double temps = d.genre == Genre::Contretemps ? 4.5 : d.genre == Genre::Backbeat ? 5.0 : 4.0;
        {
            const std::unique_ptr<Joueur> joueur = cree(numero, bpm);
            Joueur& inst = *joueur;
            ASSERT_TRUE(inst.Charge());
            EXPECT_EQ(inst.Nom(), d.nom);
            const double spb = inst.SamplesParTemps();
            const std::vector<float> coup = Coup(spb, temps, 3.0 * d.retard + 4.5);
            const Sortie s = inst.Rend(coup, coup);
            const long sec = std::lround(temps * spb) + kLatence;
            const double T = d.retard * spb;
            m.attendu = T;
            // The dry hit at the input's level.
            m.secDb = Db(std::max(Crete(s.l, sec - 2, sec + 3), Crete(s.r, sec - 2, sec + 3)) / kCrete);
            EXPECT_NEAR(m.secDb, 0.0, 2.0);
            // Each side's echoes of its own input; the ping-pong's, which go to one side at a
            // time, in both sides summed (against the dry hit of one side).
            std::vector<float> somme(s.l.size());
            for (size_t i = 0; i < somme.size(); ++i) somme[i] = s.l[i] + s.r[i];
            struct Voie {
                const std::vector<float>& x;
                const std::vector<float>& sec;
            };
            std::vector<Voie> voies;
            if (d.genre == Genre::PingPong) {
                voies.push_back({somme, s.l});
            } else {
                voies.push_back({s.l, s.l});
                voies.push_back({s.r, s.r});
            }
            for (const Voie& v : voies) {
                SCOPED_TRACE(&v.x == &s.r ? "right" : "left");
                const auto echo = [&](double k) {
                    return PositionCrete(v.x, sec + long(k * T) - 60, sec + long(k * T) + 60);
                };
                const long e1 = echo(1), e2 = echo(2);
                // An echo's level against the dry hit's at 1 kHz (whatever the filter and
                // the line's interpolation do to the pulse's shape).
                const auto niveau = [&](long p, double hz = 1000.0) {
                    return Db(Raie(v.x, p - 512, 1024, hz) / Raie(v.sec, sec - 512, 1024, hz));
                };
                if (&v == &voies.front()) {
                    m.mesure = double(e1 - sec);
                    m.premierDb = niveau(e1);
                    if (d.repetitions > 1) m.repriseDb = niveau(e2) - niveau(e1);
                }
                switch (d.genre) {
                    case Genre::Bande:
                        // The band-pass delays the echo's pulse: the spacing of the first two.
                        EXPECT_GE(double(e1 - sec), T);
                        EXPECT_LE(double(e1 - sec), T + 40.0);
                        EXPECT_NEAR(double(Decalage(v.x, e1 - 300, 900, long(T) - 30, long(T) + 30)), T + kLecture,
                                    1.0);
                        break;
                    case Genre::Sombre:
                        // Only the repeats pass the filter: the first echo is on time, the
                        // second somewhat late.
                        EXPECT_NEAR(double(e1 - sec), T + kLecture, 1.0);
                        EXPECT_GE(double(e2 - e1), T);
                        break;
                    default:
                        EXPECT_NEAR(double(e1 - sec), T + kLecture, 1.0);
                        break;
                }
                EXPECT_NEAR(niveau(e1), d.premierDb, 1.0);
                // Every echo keeps the dry hit's polarity: the first three (or the single
                // one), each at its time after the last, against the dry at 1 kHz (300 Hz
                // under the darkening filter, which turns the repeats' phase higher up).
                const double hzSens = d.genre == Genre::Sombre ? 300.0 : 1000.0;
                for (int k = 1; k <= (d.repetitions == 1 ? 1 : 3); ++k) {
                    const long centre = sec + std::lround(k * (T + kLecture));
                    const double sens = MemeSens(v.x, centre, sec, 1024, hzSens);
                    if (&v == &voies.front()) m.sens[k - 1] = sens;
                    EXPECT_GT(sens, 0.5) << "echo " << k << " came back inverted against the dry hit";
                }
                if (d.repetitions == 1) {
                    EXPECT_LT(Crete(v.x, sec + long(1.5 * T), long(v.x.size())), 1e-3);
                } else {
                    // The repeats fade (measured low, under the darkening filter's corner).
                    const double hz = d.genre == Genre::Sombre ? 300.0 : 1000.0;
                    EXPECT_LT(niveau(e2, hz), niveau(e1, hz) - 3.0);
                    EXPECT_GT(niveau(e2, hz), niveau(e1, hz) - 20.0);
                }
                switch (d.genre) {
                    case Genre::PingPong:
                        // First echo right, second left, each 20 dB over the other side.
                        EXPECT_GT(Db(Crete(s.r, e1 - 5, e1 + 5)) - Db(Crete(s.l, e1 - 5, e1 + 5)), 20.0);
                        EXPECT_GT(Db(Crete(s.l, e2 - 5, e2 + 5)) - Db(Crete(s.r, e2 - 5, e2 + 5)), 20.0);
                        break;
                    case Genre::Sombre:
                        // Every repeat darker: the second echo several dB duller than the first.
                        EXPECT_LT(Brillance(v.x, e2 - 512, 1024), Brillance(v.x, e1 - 512, 1024) - 6.0);
                        break;
                    case Genre::Bande:
                        // The echo a band: 100 Hz and 8 kHz at least 12 dB further under 1 kHz
                        // than in the dry hit.
                        for (const double hz : {100.0, 8000.0}) {
                            const double echo1 =
                                Db(Raie(v.x, e1 - 1024, 2048, hz)) - Db(Raie(v.x, e1 - 1024, 2048, 1000.0));
                            const double direct =
                                Db(Raie(v.x, sec - 1024, 2048, hz)) - Db(Raie(v.x, sec - 1024, 2048, 1000.0));
                            EXPECT_LT(echo1, direct - 12.0) << hz;
                        }
                        break;
                    default:
                        break;
                }
            }
        }
        if (d.genre == Genre::Contretemps || d.genre == Genre::Backbeat) {
            // A hit where the gate is closed (on beat 4, the first of the bar) stays dry.
            const std::unique_ptr<Joueur> joueur = cree(numero, bpm);
            Joueur& inst = *joueur;
            const double spb = inst.SamplesParTemps();
            const std::vector<float> coup = Coup(spb, 4.0, 3.0);
            const Sortie s = inst.Rend(coup, coup);
            const long sec = std::lround(4.0 * spb) + kLatence;
            EXPECT_NEAR(Db(Crete(s.l, sec - 2, sec + 3) / kCrete), 0.0, 2.0);
            // (What is left is the gate's release after the last window closed.)
            EXPECT_LT(Db(Crete(s.l, sec + 200, long(s.l.size())) / kCrete), -50.0);
            EXPECT_LT(Db(Crete(s.r, sec + 200, long(s.r.size())) / kCrete), -50.0);
        }
        // The dry sound at the input's level wherever the mix leaves it whole, up to its
        // middle: a hit's dry sound as the design's, nearly dry, at a quarter and at the
        // middle; and eight bars of music nearly dry peak within 1 dB of the input.
        for (const float melange : {0.05f, 0.25f, 0.5f}) {
            SCOPED_TRACE("mix " + std::to_string(melange));
            const std::unique_ptr<Joueur> joueur = cree(numero, bpm);
            Joueur& inst = *joueur;
            inst.Melange(melange);
            const double spb = inst.SamplesParTemps();
            const double temps = d.genre == Genre::Contretemps ? 4.5 : d.genre == Genre::Backbeat ? 5.0 : 4.0;
            const std::vector<float> coup = Coup(spb, temps, 1.0);
            const Sortie s = inst.Rend(coup, coup);
            const long sec = std::lround(temps * spb) + kLatence;
            EXPECT_NEAR(Db(std::max(Crete(s.l, sec - 2, sec + 3), Crete(s.r, sec - 2, sec + 3)) / kCrete), 0.0, 0.5);
            if (melange == 0.05f) {
                const long n = long(32 * spb);
                const std::vector<float> l = Musique(n, spb, 0), r = Musique(n, spb, 1);
                const Sortie sm = inst.Rend(l, r);
                m.secPresqueDb = Db(std::max(Crete(sm.l, 0, n), Crete(sm.r, 0, n)) / kCrete);
                EXPECT_LT(m.secPresqueDb, 1.0);
            }
        }
        {
            // Eight bars of music peaking at -6 dBFS: never above full scale, and no higher
            // than its dry sound and its echoes can add up to where they land together (the
            // first echo's level, each repeat's against the one before), with 1 dB to spare:
            // nothing else raises the level.
            const std::unique_ptr<Joueur> joueur = cree(numero, bpm);
            Joueur& inst = *joueur;
            const double spb = inst.SamplesParTemps();
            const long n = long(32 * spb);
            const std::vector<float> l = Musique(n, spb, 0), r = Musique(n, spb, 1);
            const Sortie s = inst.Rend(l, r);
            m.creteDb = Db(std::max(Crete(s.l, 0, n), Crete(s.r, 0, n)));
            EXPECT_LT(m.creteDb, 0.0);
            const double echos = std::pow(10.0, m.premierDb / 20.0) / (1.0 - std::pow(10.0, m.repriseDb / 20.0));
            EXPECT_LT(m.creteDb - Db(kCrete), Db(1.0 + echos) + 1.0);
            if (d.genre == Genre::Gel) {
                // Freeze on, then silence: the last stretch of the echo goes on, its level
                // held over the next four times of the echo. (A host's Freeze reaches the
                // bundle's engine at its next idle tick, up to 0.2 s later: the hold is
                // measured from 0.25 s on.)
                inst.Gel();
                const long prise = kTaux / 4;
                const long fige = long(5.0 * d.retard * spb) + prise + kBloc;
                const std::vector<float> silence(fige, 0.0f);
                const Sortie g = inst.Rend(silence, silence);
                const long periode = long(d.retard * spb);
                const double avant = Rms(g.l, prise, prise + periode);
                const double apres = Rms(g.l, fige - periode - kBloc, fige - kBloc);
                EXPECT_GT(Db(avant / kCrete), -30.0);
                EXPECT_NEAR(Db(apres / avant), 0.0, 1.0);
                // Each pass of the held loop repeats the one before, sign and all (a pass
                // is the echo time).
                const long lag = Decalage(g.l, prise, periode, periode - 2, periode + 4);
                m.boucle = Correlation(g.l, prise, periode, lag);
                EXPECT_GT(m.boucle, 0.9) << "the held loop does not repeat itself from one pass to the next";
            }
        }
        if (std::fmod(d.retard, 1.0) == 0.0 &&
            (d.genre == Genre::Echo || d.genre == Genre::PingPong || d.genre == Genre::Gel)) {
            // A kick on every beat through an echo of whole beats (whose echo keeps the
            // kick's low end, and lets every beat in): each echo lands on a later kick and
            // adds to it, so the output is no quieter than the input once the echoes have
            // built up (from the third bar on).
            const std::unique_ptr<Joueur> joueur = cree(numero, bpm);
            Joueur& inst = *joueur;
            const double spb = inst.SamplesParTemps();
            const long n = long(32 * spb);
            const std::vector<float> k = Kicks(n, spb);
            const Sortie s = inst.Rend(k, k);
            const long a = long(8 * spb);
            m.coupsDb = Db((Rms(s.l, a + kLatence, n) + Rms(s.r, a + kLatence, n)) / (2.0 * Rms(k, a, n - kLatence)));
            EXPECT_GT(m.coupsDb, 0.0) << "a kick on every beat comes out quieter than it went in";
        }
        if (std::getenv("DOVRENA_AUDITION")) {
            std::printf(
                "| %-22s | %3.0f | %8.1f | %8.1f | %+5.1f dB | %+5.1f dB | %+5.1f dBFS | %+.2f %+.2f %+.2f | %+.2f | "
                "%+5.1f dB | %+5.1f dB |\n",
                d.nom, bpm, m.attendu, m.mesure, m.premierDb, m.secDb, m.creteDb, m.sens[0], m.sens[1], m.sens[2],
                m.boucle, m.coupsDb, m.secPresqueDb);
        }
    }
}

// ---------------------------------------------------------------------------------
// Other metres than 4/4.

// A host's time signature.
struct Signature {
    int num, den;
};
// The metres heard besides 4/4: bars of 4, 2.5, 3.5 and 3 quarter notes.
constexpr Signature kMetres[] = {{2, 2}, {5, 8}, {7, 8}, {12, 16}};
constexpr double kTempoMetres = 120.0;
// A player of factory preset `numero` at `bpm`, the host telling its bars in `metre`.
using FabriqueMetre = std::function<std::unique_ptr<Joueur>(int numero, double bpm, Signature metre)>;

// Preset `numero` in each metre at 120 BPM. What follows the host's bar follows it: a
// gate's windows lie where the preset puts them in every bar (a hit in one echoes, a hit
// between them stays dry), and a freeze of a 4/4 bar holds one host bar: its echo comes
// a bar after the hit and, frozen, the loop repeats once a bar. Echoes of note values
// keep their time.
inline void AuditionneMetres(int numero, const FabriqueMetre& cree) {
    const Design& d = kDesigns[numero];
    const bool mesure = d.genre == Genre::Gel && d.retard == 4.0;
    for (const Signature metre : kMetres) {
        SCOPED_TRACE(std::string(d.nom) + " in " + std::to_string(metre.num) + "/" + std::to_string(metre.den));
        const double b = 4.0 * metre.num / metre.den;  // the bar, in beats
        const double retard = mesure ? b : d.retard;
        // The hit: a bar in, where the gate is open (the first offbeat eighth of the bar
        // for the offbeat gate, its second quarter for the backbeat gate: their windows'
        // places in a 4/4 bar).
        const double dans = d.genre == Genre::Contretemps ? b / 8.0 : d.genre == Genre::Backbeat ? b / 4.0 : 0.0;
        const std::unique_ptr<Joueur> joueur = cree(numero, kTempoMetres, metre);
        Joueur& inst = *joueur;
        ASSERT_TRUE(inst.Charge());
        const double spb = inst.SamplesParTemps();
        const std::vector<float> coup = Coup(spb, b + dans, 2.0 * retard + 1.0);
        const Sortie s = inst.Rend(coup, coup);
        const long sec = std::lround((b + dans) * spb) + kLatence;
        const double T = retard * spb;
        // The ping-pongs' echoes go to one side at a time (which follows their mask, and so
        // the bar): both sides summed.
        std::vector<float> x(s.l);
        if (d.genre == Genre::PingPong) {
            for (size_t i = 0; i < x.size(); ++i) x[i] += s.r[i];
        }
        const long e1 = PositionCrete(x, sec + long(T) - 60, sec + long(T) + 60);
        if (d.genre != Genre::Bande) {
            EXPECT_NEAR(double(e1 - sec), T + kLecture, 1.0);
        }
        EXPECT_GT(Db(Crete(x, e1 - 5, e1 + 5) / kCrete), -40.0);
        if (d.genre == Genre::Contretemps || d.genre == Genre::Backbeat) {
            // A hit where the gate is closed, a twentieth of a bar after a bar line, stays dry.
            const std::unique_ptr<Joueur> autre = cree(numero, kTempoMetres, metre);
            const std::vector<float> ligne = Coup(spb, 2.05 * b, 2.0);
            const Sortie t = autre->Rend(ligne, ligne);
            const long l = std::lround(2.05 * b * spb) + kLatence;
            EXPECT_NEAR(Db(Crete(t.l, l - 2, l + 3) / kCrete), 0.0, 2.0);
            EXPECT_LT(Db(Crete(t.l, l + 200, long(t.l.size())) / kCrete), -50.0);
        }
        if (mesure) {
            // Music, then Freeze on and silence: the loop repeats once a host bar, to the
            // sample (its passes are no longer a line's read apart, as the echoes are).
            const long n = long(4 * b * spb);
            const std::vector<float> l = Musique(n, spb, 0), r = Musique(n, spb, 1);
            inst.Rend(l, r);
            inst.Gel();
            const long L = std::lround(b * spb);
            const std::vector<float> silence(kTaux / 2 + 3 * L, 0.0f);
            const Sortie g = inst.Rend(silence, silence);
            EXPECT_NEAR(double(Decalage(g.l, kTaux / 2, L / 2, L - 200, L + 200)), b * spb, 1.0);
        }
    }
}

}  // namespace dovrena_audition
