// Dovrena's factory presets auditioned inside the effect's own pieces: each one loaded by
// the preset manager from the factory folder (as a new instance loads it, over the
// defaults, the mix staying at its default half), every index programmed into the
// engine as after a load, and played at 90, 120 and 140 BPM with the host's transport
// running from beat 0. Measured against a small table of what each is designed to do: its
// echo times (the first to the sample after the dry hit, or between the first two where
// a filter shapes both), the first echo's level and the dry sound's against the input's,
// its sides, its gate, its filter's colour, its freeze's hold, and its peak (no sample
// above full scale for inputs peaking at -6 dBFS). Every factory preset needs a row: a
// new one without a row fails.
//
// DOVRENA_AUDITION=1 in the environment prints what was measured for every row.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"
#include "Dovrena/DovrenaIndices.h"
#include "Dovrena/DovrenaParametres.h"
#include "Dovrena/DovrenaPresets.h"
#include "Dovrena/DovrenaProgrammation.h"

namespace {

namespace fs = std::filesystem;
using dovrena::CParametresDovrena;
using dovrena::CProgrammationDovrena;

constexpr int kTaux = 44100;
constexpr int kBloc = 512;
constexpr int kLatence = CAlgoBrendle::kLatence;
constexpr double kPi = 3.141592653589793;
// Each pass through a delay line (its interpolating read) lands a pulse this many
// samples after the line's time, as measured.
constexpr double kLecture = 2.0;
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
constexpr double kTempos[] = {90.0, 120.0, 140.0};

// ---------------------------------------------------------------------------------
// Measures.

double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

double Crete(const std::vector<float>& x, long a, long b) {
    double c = 0.0;
    for (long i = std::max(a, 0L); i < b && i < static_cast<long>(x.size()); ++i)
        c = std::max(c, std::fabs(double(x[i])));
    return c;
}
long PositionCrete(const std::vector<float>& x, long a, long b) {
    long p = std::max(a, 0L);
    for (long i = p; i < b && i < static_cast<long>(x.size()); ++i) {
        if (std::fabs(x[i]) > std::fabs(x[p])) p = i;
    }
    return p;
}
double Energie(const std::vector<float>& x, long a, long b) {
    double e = 0.0;
    for (long i = std::max(a, 0L); i < b && i < static_cast<long>(x.size()); ++i) e += double(x[i]) * x[i];
    return e;
}
double Rms(const std::vector<float>& x, long a, long b) { return std::sqrt(Energie(x, a, b) / double(b - a)); }
// The magnitude of the samples [a, a + n) at hz (one bin of a DFT).
double Raie(const std::vector<float>& x, long a, long n, double hz) {
    double re = 0.0, im = 0.0;
    for (long i = 0; i < n && a + i < static_cast<long>(x.size()); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n));  // Hann
        re += w * x[a + i] * std::cos(2.0 * kPi * hz * double(i) / kTaux);
        im -= w * x[a + i] * std::sin(2.0 * kPi * hz * double(i) / kTaux);
    }
    return std::hypot(re, im);
}
// The lag in [de, a] at which the samples [p, p + n) come back most alike.
long Decalage(const std::vector<float>& x, long p, long n, long de, long a) {
    long meilleur = de;
    double max = -1.0;
    for (long lag = de; lag <= a; ++lag) {
        double c = 0.0;
        for (long i = p; i < p + n && i + lag < static_cast<long>(x.size()); ++i) c += double(x[i]) * x[i + lag];
        if (std::fabs(c) > max) max = std::fabs(c), meilleur = lag;
    }
    return meilleur;
}
// Brightness of [a, a + n): the level at 5 kHz against 300 Hz, in dB.
double Brillance(const std::vector<float>& x, long a, long n) {
    return Db(Raie(x, a, n, 5000.0)) - Db(Raie(x, a, n, 300.0));
}

// Music-like input peaking at -6 dBFS: a kick on every beat, a hat on every eighth, a
// chord held throughout (the right channel a little apart from the left).
std::vector<float> Musique(long n, double spb, int canal) {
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

// ---------------------------------------------------------------------------------
// The effect's pieces: state with its preset manager over the factory folder, parameters,
// programming and engine.

class Etat : public dovrena::CDovrenaPresets {
public:
    Etat() : CDovrenaPresets(3) { InitTotalePresetDefault(1); }
};

// The folders the state takes from the environment, its own for the test.
class Dossiers {
public:
    Dossiers() {
        char modele[] = "/tmp/dovrena_audition_XXXXXX";
        racine_ = mkdtemp(modele) ? modele : "";
        const fs::path usine = racine_ / "support/Quarvin/Dovrena";
        fs::create_directories(usine);
        fs::create_directories(racine_ / "preferences");
        for (const auto& f : fs::directory_iterator(DOVRENA_PRESETS_DIR)) {
            if (f.is_regular_file()) fs::copy_file(f.path(), usine / f.path().filename());
        }
        setenv("QUARVIN_SUPPORT_DIR", (racine_ / "support").c_str(), 1);
        setenv("QUARVIN_PREFERENCES_DIR", (racine_ / "preferences").c_str(), 1);
    }
    ~Dossiers() {
        std::error_code e;
        fs::remove_all(racine_, e);
    }

private:
    fs::path racine_;
};

struct Sortie {
    std::vector<float> l, r;
};

class Instance {
public:
    // Preset `numero` at `bpm`; 0 when it loaded.
    Instance(int numero, double bpm) : bpm_(bpm) {
        etat_.LectureRepertoireInstall();
        charge_ = etat_.Presets().LecturePreset(numero) == 0;
        algo_->Init(static_cast<float>(kTaux));
        prog_.hostTempo = bpm;
        algo_->SetTempo(bpm, 0.0);
        for (int index = 0; index < CParametresDovrena::kNombreIndices; ++index) {
            if (index != dovrenaidx::kTapTempo) prog_.ProgLibrairieParametre(index, parametres_.getParameter(index));
        }
        // Two seconds of silence with the transport stopped: the times have glided to
        // theirs; then the host plays from beat 0.
        std::vector<float> zero(2 * kTaux, 0.0f);
        Rend(zero, zero, false);
        algo_->StartStop(1, 0.0);
        algo_->CaleSurHote(0.0, true);
        joue_ = true;
        position_ = 0;
    }
    ~Instance() { algo_->Fin(); }
    bool Charge() const { return charge_; }
    std::string Nom() { return etat_.ZoneActive().info.nomPreset; }
    double SamplesParTemps() const { return 60.0 * kTaux / bpm_; }

    // The input in host blocks, telling the engine the host's time before each; the
    // output in place.
    Sortie Rend(const std::vector<float>& inL, const std::vector<float>& inR, bool heure = true) {
        Sortie s{std::vector<float>(inL.size()), std::vector<float>(inL.size())};
        std::vector<float> l(inL), r(inR);
        for (long fait = 0; fait < static_cast<long>(l.size());) {
            const long n = std::min<long>(kBloc, static_cast<long>(l.size()) - fait);
            if (heure && joue_) {
                algo_->SetTempo(bpm_, 0.0);
                algo_->CaleSurHote(double(position_) / SamplesParTemps(), false);
            }
            for (long d = 0; d < n;) {
                d += algo_->Replace(l.data() + fait + d, r.data() + fait + d, s.l.data() + fait + d,
                                    s.r.data() + fait + d, static_cast<int>(std::min<long>(n - d, kLatence)), 2, 2);
            }
            fait += n;
            if (joue_) position_ += n;
        }
        return s;
    }
    // A word set and its index programmed, as a host's parameter change.
    void Parametre(int index, float valeur) {
        parametres_.MemorisationParametre(index, valeur, false);
        prog_.ProgLibrairieParametre(index, valeur);
    }

private:
    double bpm_;
    Etat etat_;
    dovrena::ServicesParametres services_;
    CParametresDovrena parametres_{dovrena::AccesDe(*etat_.Chunk()), services_};
    std::unique_ptr<CAlgoBrendle> algo_ = std::make_unique<CAlgoBrendle>();
    CProgrammationDovrena prog_{dovrena::AccesDe(*etat_.Chunk()), parametres_, *algo_};
    bool charge_ = false;
    bool joue_ = false;
    long position_ = 0;
};

// ---------------------------------------------------------------------------------
// The audition.

// One row at one tempo: what was measured, printed with DOVRENA_AUDITION=1.
struct Mesure {
    double attendu = 0, mesure = 0;  // first echo time, samples
    double premierDb = 0, secDb = 0, creteDb = 0;
};

class Audition : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { dossiers_ = new Dossiers; }
    static void TearDownTestSuite() { delete dossiers_; }
    static Dossiers* dossiers_;

    // A hit of -6 dBFS on both sides at `temps` beats (after a bar of silence), then
    // `duree` beats of silence.
    static std::vector<float> Coup(double spb, double temps, double duree) {
        std::vector<float> x(static_cast<size_t>((temps + duree) * spb) + 1, 0.0f);
        x[static_cast<size_t>(std::lround(temps * spb))] = kCrete;
        return x;
    }
};
Dossiers* Audition::dossiers_ = nullptr;

TEST_P(Audition, EveryTempoDoesWhatTheDesignSays) {
    const Design& d = kDesigns[GetParam()];
    for (const double bpm : kTempos) {
        SCOPED_TRACE(std::string(d.nom) + " at " + std::to_string(int(bpm)) + " BPM");
        Mesure m;
        // The hit on beat 4 (a bar in), or on the offbeat after it for the offbeat gate,
        // or on beat 5 for the backbeat gate (the second beat of the bar).
        const double temps = d.genre == Genre::Contretemps ? 4.5 : d.genre == Genre::Backbeat ? 5.0 : 4.0;
        {
            Instance inst(GetParam(), bpm);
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
            // The first echo (both sides summed: the ping-pong puts it on one), where it
            // belongs to the sample.
            std::vector<float> somme(s.l.size());
            for (size_t i = 0; i < somme.size(); ++i) somme[i] = s.l[i] + s.r[i];
            const auto echo = [&](double k) {
                return PositionCrete(somme, sec + long(k * T) - 60, sec + long(k * T) + 60);
            };
            const long e1 = echo(1), e2 = echo(2);
            m.mesure = double(e1 - sec);
            // An echo's level against the dry hit's at 1 kHz (whatever the filter and the
            // line's interpolation do to the pulse's shape), on the side where it is
            // loudest.
            const auto niveau = [&](long p, double hz = 1000.0) {
                double n = 0.0;
                for (const std::vector<float>* x : {&s.l, &s.r}) {
                    n = std::max(n, Raie(*x, p - 512, 1024, hz) / Raie(*x, sec - 512, 1024, hz));
                }
                return Db(n);
            };
            m.premierDb = niveau(e1);
            switch (d.genre) {
                case Genre::Bande:
                    // The band-pass delays the echo's pulse: the spacing of the first two.
                    EXPECT_GE(double(e1 - sec), T);
                    EXPECT_LE(double(e1 - sec), T + 40.0);
                    EXPECT_NEAR(double(Decalage(somme, e1 - 300, 900, long(T) - 30, long(T) + 30)), T + kLecture, 1.0);
                    break;
                case Genre::Sombre:
                    // Only the repeats pass the filter: the first echo is on time, the
                    // second somewhat late.
                    EXPECT_NEAR(m.mesure, T + kLecture, 1.0);
                    EXPECT_GE(double(e2 - e1), T);
                    break;
                default:
                    EXPECT_NEAR(m.mesure, T + kLecture, 1.0);
                    break;
            }
            EXPECT_NEAR(m.premierDb, d.premierDb, 1.0);
            if (d.repetitions == 1) {
                EXPECT_LT(Crete(somme, sec + long(1.5 * T), long(somme.size())), 1e-3);
            } else {
                // The repeats fade (measured low, under the darkening filter's corner).
                const double hz = d.genre == Genre::Sombre ? 300.0 : 1000.0;
                EXPECT_LT(niveau(e2, hz), niveau(e1, hz) - 3.0);
                EXPECT_GT(niveau(e2, hz), niveau(e1, hz) - 20.0);
            }
            switch (d.genre) {
                case Genre::PingPong: {
                    // First echo right, second left, each 20 dB over the other side.
                    EXPECT_GT(Db(Crete(s.r, e1 - 5, e1 + 5)) - Db(Crete(s.l, e1 - 5, e1 + 5)), 20.0);
                    EXPECT_GT(Db(Crete(s.l, e2 - 5, e2 + 5)) - Db(Crete(s.r, e2 - 5, e2 + 5)), 20.0);
                    break;
                }
                case Genre::Sombre:
                    // Every repeat darker: the second echo several dB duller than the first.
                    EXPECT_LT(Brillance(somme, e2 - 512, 1024), Brillance(somme, e1 - 512, 1024) - 6.0);
                    break;
                case Genre::Bande: {
                    // The echo a band: 100 Hz and 8 kHz at least 12 dB further under 1 kHz
                    // than in the dry hit.
                    for (const double hz : {100.0, 8000.0}) {
                        const double echo1 =
                            Db(Raie(somme, e1 - 1024, 2048, hz)) - Db(Raie(somme, e1 - 1024, 2048, 1000.0));
                        const double direct =
                            Db(Raie(somme, sec - 1024, 2048, hz)) - Db(Raie(somme, sec - 1024, 2048, 1000.0));
                        EXPECT_LT(echo1, direct - 12.0) << hz;
                    }
                    break;
                }
                default:
                    break;
            }
        }
        if (d.genre == Genre::Contretemps || d.genre == Genre::Backbeat) {
            // A hit where the gate is closed (on beat 4, the first of the bar) stays dry.
            Instance inst(GetParam(), bpm);
            const double spb = inst.SamplesParTemps();
            const std::vector<float> coup = Coup(spb, 4.0, 3.0);
            const Sortie s = inst.Rend(coup, coup);
            const long sec = std::lround(4.0 * spb) + kLatence;
            EXPECT_NEAR(Db(Crete(s.l, sec - 2, sec + 3) / kCrete), 0.0, 2.0);
            // (What is left is the gate's release after the last window closed.)
            EXPECT_LT(Db(Crete(s.l, sec + 200, long(s.l.size())) / kCrete), -50.0);
            EXPECT_LT(Db(Crete(s.r, sec + 200, long(s.r.size())) / kCrete), -50.0);
        }
        {
            // Eight bars of music peaking at -6 dBFS: never above full scale.
            Instance inst(GetParam(), bpm);
            const double spb = inst.SamplesParTemps();
            const long n = long(32 * spb);
            const std::vector<float> l = Musique(n, spb, 0), r = Musique(n, spb, 1);
            const Sortie s = inst.Rend(l, r);
            m.creteDb = Db(std::max(Crete(s.l, 0, n), Crete(s.r, 0, n)));
            EXPECT_LT(m.creteDb, 0.0);
            if (d.genre == Genre::Gel) {
                // Freeze on, then silence: the last stretch of the echo goes on, its level
                // held over the next four times of the echo.
                inst.Parametre(dovrenaidx::DELAY_FREEZE_LEFT, 1.0f);
                const long fige = long(5.0 * d.retard * spb) + 2 * kBloc;
                const std::vector<float> silence(fige, 0.0f);
                const Sortie g = inst.Rend(silence, silence);
                const long periode = long(d.retard * spb);
                const double avant = Rms(g.l, kBloc, kBloc + periode);
                const double apres = Rms(g.l, fige - periode - kBloc, fige - kBloc);
                EXPECT_GT(Db(avant / kCrete), -30.0);
                EXPECT_NEAR(Db(apres / avant), 0.0, 1.0);
            }
        }
        if (std::getenv("DOVRENA_AUDITION")) {
            std::printf("| %-22s | %3.0f | %8.1f | %8.1f | %+5.1f dB | %+5.1f dB | %+5.1f dBFS |\n", d.nom, bpm,
                        m.attendu, m.mesure, m.premierDb, m.secDb, m.creteDb);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, Audition, ::testing::Range(0, kNombreDesigns),
                         [](const ::testing::TestParamInfo<int>& i) { return "Preset" + std::to_string(i.param); });

// Every factory preset has a row, and every row a preset; each one's parameter file has
// its 165 lines, and its information file the factory mark.
TEST(Audition, EveryFactoryPresetHasARow) {
    int n = 0;
    for (const auto& f : fs::directory_iterator(DOVRENA_PRESETS_DIR)) {
        if (f.path().extension() != ".prt") continue;
        ++n;
        std::FILE* fichier = std::fopen(f.path().c_str(), "rb");
        ASSERT_NE(fichier, nullptr);
        int lignes = 0;
        for (int c; (c = std::fgetc(fichier)) != EOF;) lignes += c == '\n';
        std::fclose(fichier);
        EXPECT_EQ(lignes, 165) << f.path();
        fs::path info = f.path();
        info.replace_extension(".inf");
        std::FILE* i = std::fopen(info.c_str(), "rb");
        ASSERT_NE(i, nullptr) << info;
        char texte[2048] = {};
        const size_t lu = std::fread(texte, 1, sizeof texte - 1, i);
        std::fclose(i);
        EXPECT_NE(std::string(texte, lu).find("!USINE#01#"), std::string::npos) << info;
    }
    EXPECT_EQ(n, kNombreDesigns);
    EXPECT_GE(n, 12);
}

}  // namespace
