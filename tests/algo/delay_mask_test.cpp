// The tempo-managed delay's signal path, measured on rendered audio: echo timing
// and level per pass, times free and synced with their glide and modulation, the
// loop's caps and start values, level and pan modulation, the filter on the input
// or in the feedback path, freeze, mono input and output, the mix, the output limit,
// the gate on what enters the lines, and Restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "Communs/Delay/DelayMask.h"
#include "Communs/Delay/Filtrage/FiltreDynamique.h"
#include "Communs/Synthese/src/Tables.h"
#include "tests/algo/mesure_echo.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
constexpr double kPi = 3.141592653589793;

struct Rendu {
    std::vector<float> l, r;
};

using mesure_echo::Impulsion;

using mesure_echo::Centre;
using mesure_echo::Somme;

// The first sample heard at or after `debut`. The mix glides in float and stops within
// 1e-5 of all wet: the dry part's residue stays below this threshold.
long Premier(const std::vector<float>& x, size_t debut = 0) { return mesure_echo::Premier(x, debut, 1e-4f); }

// Frames as the engine runs them: trigger outputs cleared, the filters' frame brackets;
// avant(p) before the frame of sample p.
Rendu Joue(CDelaiTempo& d, const std::vector<float>& inL, const std::vector<float>* inR, bool stereoOut = true,
           CFiltreDynamique* fl = nullptr, CFiltreDynamique* fr = nullptr,
           const std::function<void(size_t)>& avant = nullptr) {
    Rendu o;
    o.l.assign(inL.size(), 0.0f);
    o.r.assign(inL.size(), 0.0f);
    std::vector<float> bl(kTrame), br(kTrame), ol(kTrame), orr(kTrame, 123.0f);
    for (size_t p = 0; p < inL.size(); p += kTrame) {
        const int n = static_cast<int>(std::min<size_t>(kTrame, inL.size() - p));
        for (int i = 0; i < n; ++i) {
            bl[i] = inL[p + i];
            br[i] = inR != nullptr ? (*inR)[p + i] : 0.0f;
        }
        if (avant) avant(p);
        for (CFiltreDynamique* f : {fl, fr}) {
            if (f != nullptr) f->InitTraitementFiltre();
        }
        d.ReInitTrigg();
        d.TraitementStereo(bl.data(), inR != nullptr ? br.data() : nullptr, ol.data(), stereoOut ? orr.data() : nullptr,
                           n);
        for (CFiltreDynamique* f : {fl, fr}) {
            if (f != nullptr) f->FinTraitementFiltre();
        }
        for (int i = 0; i < n; ++i) {
            o.l[p + i] = ol[i];
            o.r[p + i] = orr[i];
        }
    }
    return o;
}

// A control source of one value for every frame, connected to one input of a delay.
struct Source {
    float buffer[kTrame] = {};
    stEchangeAudio record{};

    Source(CDelaiTempo& e, int input, float x, float amount) {
        std::fill(buffer, buffer + kTrame, x);
        EchangeAudio::InitEchange(&record, kModeControle, buffer);
        e.ConnectionEntree(input, &record, 7, kTypeConnectionBipolaire, 0);
        e.AmountConnectionEntree(7, input, 0, amount);
    }
    void Valeur(float x) { std::fill(buffer, buffer + kTrame, x); }
};

// Uniform noise between -0.5 and 0.5, always the same.
std::vector<float> Bruit(size_t n) {
    std::vector<float> bruit(n);
    unsigned alea = 1;
    for (float& v : bruit) {
        alea = alea * 1664525u + 1013904223u;
        v = static_cast<float>(double(alea >> 8) / double(1u << 24) - 0.5);
    }
    return bruit;
}

// A delay with its gate held open, the gain jumping, all wet and no feedback: what
// comes out is the lines' read alone.
class Delai : public ::testing::Test {
protected:
    void SetUp() override { Prepare(d); }
    void TearDown() override { d.Fin(); }

    static void Prepare(CDelaiTempo& e, CFiltreDynamique* fl = nullptr, CFiltreDynamique* fr = nullptr) {
        ASSERT_EQ(e.Init(kFs, kTrame, fl, fr), 0);
        e.MaskOnOff(0, 0);
        e.SetAttackReleaseLocator(0.0f, 0.0f);
        e.SetDryWet(1.0f);
    }
    // Silence until the glides (times 100 ms, mix and levels 3 ms) have settled.
    static void Stabilise(CDelaiTempo& e, CFiltreDynamique* fl = nullptr, CFiltreDynamique* fr = nullptr) {
        const std::vector<float> z(3 * 44100);
        Joue(e, z, &z, true, fl, fr);
    }
    // A delay whose two sides are its two lines (pans 0 and 1), of times msL and msR, each
    // line taking 0.3 of itself and 0.2 of the other, read in frames at once or sample by
    // sample, the filter on the input or in the feedback path: settled, given `bruit` (what
    // its loop will hold), then frozen. Answers what it gave while it took the noise in.
    static Rendu Gele(CDelaiTempo& e, bool enBloc, int enFeedback, float msL, float msR,
                      const std::vector<float>& bruit) {
        Prepare(e);
        e.SetLecturesEnBloc(enBloc);
        e.SetFiltreFeedBack(enFeedback, 0);
        e.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
        e.SetTemps(msL, msR, 0.0f, 0.0f, 0);
        e.SetLevel(0.3f, 0.3f, 0.2f, 0.2f);
        Stabilise(e);
        Rendu entendu = Joue(e, bruit, &bruit);
        e.SetFreeze(1);
        return entendu;
    }
    Rendu Stereo(const std::vector<float>& in) { return Joue(d, in, &in); }

    CDelaiTempo d;
};

// ---------------------------------------------------------------------------
// Echoes

// 250 ms at 44.1 kHz is 11025 samples in the line (11025.001 in its single precision).
// Read before write and the spline's centre half a sample on put each pass 11026.5
// samples after the one before (two samples of 0.5 for the first, spread one sample
// more each pass); the spline's weights summing to 1 and a feedback of 0.5 make each
// pass 0.5 times the last: every echo keeps the impulse's sign.
TEST_F(Delai, EchoesOf250MsAtFeedbackOneHalf) {
    d.SetTemps(250.0f, 250.0f, 0.0f, 0.0f, 0);
    d.SetLevel(0.5f, 0.5f, 0.0f, 0.0f);
    Stabilise(d);
    const double f = static_cast<double>(44100.0f * 0.001f * 250.0f) - 11025.0;
    ASSERT_LT(f, 0.002);
    const size_t n = 6 * 11027 + 20;
    const Rendu o = Stereo(Impulsion(n));
    ASSERT_EQ(Premier(o.l, 1), 11026);
    EXPECT_NEAR(o.l[11026], 0.5, 2e-3);
    EXPECT_NEAR(o.l[11027], 0.5, 2e-3);
    double avant = 0.0;
    for (int pass = 1; pass <= 5; ++pass) {
        const size_t debut = pass * 11026;
        ASSERT_EQ(Premier(o.l, debut - 2 * pass), static_cast<long>(debut)) << pass;
        const double s = Somme(o.l, debut, debut + pass + 1);
        // The first echo whole (1 for an impulse of 1), each later one 0.5 of the last.
        EXPECT_NEAR(pass == 1 ? s : s / avant, pass == 1 ? 1.0 : 0.5, 1e-5) << "pass " << pass;
        EXPECT_NEAR(Centre(o.l, debut, debut + pass + 1), pass * (11026.5 + f), 1e-6) << "pass " << pass;
        avant = s;
    }
    for (size_t i = 0; i < n; ++i) ASSERT_NEAR(o.l[i], o.r[i], 1e-7f) << i;
}

// Feedback and cross-feed start at 0: an impulse right after Init gives one echo.
TEST_F(Delai, TheLoopStartsOpenUntilTheFirstSetLevel) {
    const size_t n = 3 * 44100 + 100;
    const Rendu o = Stereo(Impulsion(n));
    const long p = Premier(o.l, 1);
    ASSERT_EQ(p, 44101);
    EXPECT_EQ(Premier(o.l, p + 3), -1) << "a second echo: the loop started with feedback";
}

TEST_F(Delai, FeedbackCapsAndCrossFeedIntoTheOtherLine) {
    struct Cas {
        float fbL, fbR, crossIntoR, crossIntoL;
        double rapportL;  // second pass over first, left line alone
        double croise;    // right output's first echo over the left's, left input alone
    };
    const Cas cas[] = {
        {0.5f, 0.5f, 0.0f, 0.0f, 0.5, 0.0},
        {1.5f, 0.2f, 0.0f, 0.0f, 0.99, 0.0},  // capped at 0.99
        {0.2f, 0.7f, 0.5f, 0.9f, 0.2, 0.29},  // cross into R cut to 0.99 - 0.7
        {0.0f, 0.3f, 0.5f, 0.0f, 0.0, 0.5},   // the first echo crossed, read back upright
    };
    for (const Cas& c : cas) {
        CDelaiTempo e;
        Prepare(e);
        e.SetTemps(100.0f, 100.0f, 0.0f, 0.0f, 0);
        e.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
        e.SetLevel(c.fbL, c.fbR, c.crossIntoR, c.crossIntoL);
        Stabilise(e);
        const size_t n = 3 * 4411 + 20;
        const std::vector<float> z(n);
        const std::vector<float> in = Impulsion(n);
        const Rendu o = Joue(e, in, &z);
        const double p1 = Somme(o.l, 4400, 4420), p2 = Somme(o.l, 8810, 8840);
        EXPECT_NEAR(p1, 1.0, 1e-5);
        EXPECT_NEAR(p2 / p1, c.rapportL, 1e-4) << c.fbL << " " << c.fbR;
        // Into the right line: crossed at its first write, heard one pass later.
        EXPECT_NEAR(Somme(o.r, 8810, 8840) / p1, c.croise, 1e-4) << c.fbL << " " << c.fbR;
        e.Fin();
    }
}

// ---------------------------------------------------------------------------
// Times

TEST_F(Delai, FreeAndSyncedTimesAndTheirLimits) {
    struct Cas {
        float msL, msR, divL, divR;
        int sync;
        double bpm;
        float attenduL, attenduR;
    };
    const Cas cas[] = {
        {300, 300, 0.5f, -3, 1, 120, 250.0f, 500.0f / 3},  // half a beat, a third of one
        {300, 300, 24, 1, 1, 60, 10000.0f, 1000.0f},       // 24 s held at 10 s
        {300, 700, 24, 1, 0, 60, 300.0f, 700.0f},          // free
        {20000, 0, 1, 1, 0, 120, 10000.0f, 0.0f},          // no lower bound here
    };
    for (const Cas& c : cas) {
        d.SetTempoInterne(c.bpm);
        d.SetTemps(c.msL, c.msR, c.divL, c.divR, c.sync);
        float l = 0, r = 0;
        d.GetTemps(&l, &r);
        EXPECT_FLOAT_EQ(l, c.attenduL) << c.msL << " " << c.divL;
        EXPECT_FLOAT_EQ(r, c.attenduR) << c.msR << " " << c.divR;
    }
    // Not numbers: ignored.
    d.SetTemps(std::nanf(""), 10.0f, 1, 1, 0);
    float l = 0, r = 0;
    d.GetTemps(&l, &r);
    EXPECT_EQ(l, 10000.0f);
}

// A step of the time from 250 to 500 ms reaches the read through the 100 ms glide: the
// read time 100 ms after the step is 500 - 250 / e. A ramp in shows it: the value read
// is the input of that many samples ago.
TEST_F(Delai, TimeStepsGlideWithOneHundredMilliseconds) {
    d.SetTemps(250.0f, 250.0f, 0.0f, 0.0f, 0);
    const size_t avant = 3 * 44100, apres = 4410 + 100;
    std::vector<float> a(avant), b(apres);
    for (size_t i = 0; i < avant + apres; ++i) (i < avant ? a[i] : b[i - avant]) = static_cast<float>(i) * 1e-5f;
    Joue(d, a, &a);
    d.SetTemps(500.0f, 500.0f, 0.0f, 0.0f, 0);
    const Rendu o = Joue(d, b, &b);
    // Read time in samples + 1.5 behind.
    const double lu = o.l[4410] / 1e-5;
    const double retard = static_cast<double>(avant + 4410) - lu;
    EXPECT_NEAR(retard, (500.0 - 250.0 * std::exp(-1.0)) * 44.1 + 1.5, 3.0);
}

TEST_F(Delai, TimeModulationInSemitonesHeldToOneMillisecond) {
    struct Cas {
        float ms;
        float m;
        double attenduMs;
    };
    const Cas cas[] = {{400.0f, 0.5f, 200.0}, {400.0f, -0.5f, 800.0}, {1.5f, 1.0f, 1.0}, {400.0f, 0.0f, 400.0}};
    for (const Cas& c : cas) {
        CDelaiTempo e;
        Prepare(e);
        Source source(e, CDelaiTempo::kEntreeTempsL, c.m, 1.0f);
        e.SetTemps(c.ms, c.ms, 0.0f, 0.0f, 0);
        e.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
        Stabilise(e);
        const size_t n = 40000;
        const std::vector<float> in = Impulsion(n);
        const Rendu o = Joue(e, in, &in);
        const long p = Premier(o.l);
        ASSERT_GE(p, 0);
        // kDemiTon^-12 is a hair above one half.
        EXPECT_NEAR(Centre(o.l, p, p + 3), c.attenduMs * 44.1 + 1.5, 0.05 + 2e-8 * c.attenduMs * 44100) << c.m;
        // The right line is not modulated.
        EXPECT_NEAR(Centre(o.r, 1, n), c.ms * 44.1 + 1.5, 0.05) << c.m;
        e.Fin();
    }
}

// ---------------------------------------------------------------------------
// Level and pan modulation

// Level-left modulation by one control source of amount a: a factor a x + (1 - a), so
// from 0.4 (source at 0) to 1 (source at 1) for 0.6; for a negative amount from 1 to 1 + a.
TEST_F(Delai, LevelModulationOnlyLowersTheLevel) {
    struct Cas {
        float amount, x;
        double gain;
    };
    const Cas cas[] = {{0.6f, 0.0f, 0.4}, {0.6f, 1.0f, 1.0}, {0.6f, 0.5f, 0.7}, {-0.6f, 0.0f, 1.0}, {-0.6f, 1.0f, 0.4}};
    for (const Cas& c : cas) {
        CDelaiTempo e;
        Prepare(e);
        Source source(e, CDelaiTempo::kEntreeLevelL, c.x, c.amount);
        e.SetTemps(10.0f, 10.0f, 0.0f, 0.0f, 0);
        e.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
        Stabilise(e);
        const std::vector<float> in = Impulsion(2000);
        const Rendu o = Joue(e, in, &in);
        EXPECT_NEAR(Somme(o.l, 0, 2000), c.gain, 1e-4) << c.amount << " " << c.x;
        EXPECT_NEAR(Somme(o.r, 0, 2000), 1.0, 1e-5);
        e.Fin();
    }
}

// The level factor glides to a new control value in 3 ms per sample.
TEST_F(Delai, LevelModulationGlidesWithThreeMilliseconds) {
    Source source(d, CDelaiTempo::kEntreeLevelL, 0.0f, 0.6f);
    d.SetTemps(0.0f, 0.0f, 0.0f, 0.0f, 0);
    d.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
    Stabilise(d);
    source.Valeur(1.0f);
    const std::vector<float> un(2000, 1.0f);
    const Rendu o = Joue(d, un, &un);
    // Constant input 1: the line holds the level factor, read back as it is.
    const int t3ms = static_cast<int>(3 * 44.1);
    EXPECT_NEAR(o.l[t3ms + 2], 0.4 + 0.6 * (1.0 - std::exp(-1.0)), 0.01);
    EXPECT_NEAR(o.l[1999], 1.0, 1e-4);
}

TEST_F(Delai, PanModulationAddsToThePanWithinZeroToOne) {
    struct Cas {
        float pan, m;
        double attendu;
    };
    const Cas cas[] = {{0.2f, 0.5f, 0.7}, {0.2f, 1.0f, 1.0}, {0.2f, -0.5f, 0.0}, {0.2f, 0.0f, 0.2}};
    for (const Cas& c : cas) {
        CDelaiTempo e;
        Prepare(e);
        Source source(e, CDelaiTempo::kEntreePanL, c.m, 1.0f);
        e.SetTemps(10.0f, 10.0f, 0.0f, 0.0f, 0);
        e.SetPanLevel(c.pan, 0.8f, 1.0f, 1.0f);
        Stabilise(e);
        // Left input alone: the left line's echo shared between the outputs by its pan.
        const std::vector<float> in = Impulsion(2000), z(2000);
        const Rendu o = Joue(e, in, &z);
        const double l = Somme(o.l, 0, 2000), r = Somme(o.r, 0, 2000);
        EXPECT_NEAR(r / (l + r), c.attendu, 1e-4) << c.m;
        e.Fin();
    }
}

// ---------------------------------------------------------------------------
// Filter position, freeze, mono

// A low-pass at 500 Hz. On the input, the first echo is already filtered and the
// feedback is not; in the feedback path the first echo is the raw read (two samples
// of 0.5) and every later pass is filtered once more, at half the feedback.
TEST(DelaiFiltre, OnTheInputOrInTheFeedbackPath) {
    CTablesStatiques tables;
    for (int enFeedback : {0, 1}) {
        CFiltreDynamique fl, fr;
        for (CFiltreDynamique* f : {&fl, &fr}) {
            f->Init(kFs, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
            f->Actif(1);
            f->SetFiltre(500.0f, 0.0f, 0.0f, CEM3320::kModeLP24, 1.0f, 0.0f, 1);
        }
        CDelaiTempo e;
        ASSERT_EQ(e.Init(kFs, kTrame, &fl, &fr), 0);
        e.MaskOnOff(0, 0);
        e.SetAttackReleaseLocator(0.0f, 0.0f);
        e.SetDryWet(1.0f);
        e.SetFiltreFeedBack(enFeedback, 1);
        e.SetTemps(100.0f, 100.0f, 0.0f, 0.0f, 0);
        e.SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
        const std::vector<float> z(3 * 44100);
        Joue(e, z, &z, true, &fl, &fr);
        const size_t n = 4 * 4411;
        const std::vector<float> in = Impulsion(n);
        const Rendu o = Joue(e, in, &in, true, &fl, &fr);
        const float pic1 = *std::max_element(o.l.begin() + 4400, o.l.begin() + 8800,
                                             [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        if (enFeedback != 0) {
            EXPECT_NEAR(o.l[4411], 0.5f, 1e-5f);
            EXPECT_NEAR(o.l[4412], 0.5f, 1e-5f);
        } else {
            EXPECT_LT(std::fabs(pic1), 0.1f);
        }
        // Each later pass loses: by the feedback (0.9) on the input, by 0.45 and the
        // filter's low-pass in the feedback path.
        double e1 = 0, e2 = 0;
        for (size_t i = 4400; i < 8810; ++i) e1 += o.l[i] * o.l[i];
        for (size_t i = 8810; i < 13220; ++i) e2 += o.l[i] * o.l[i];
        if (enFeedback != 0) {
            EXPECT_LT(std::sqrt(e2 / e1), 0.45 * 0.5);
        } else {
            EXPECT_NEAR(std::sqrt(e2 / e1), 0.9, 0.05);
        }
        e.Fin();
        fl.Fin();
        fr.Fin();
    }
}

// Without filters the feedback path's loop gain is half the feedback.
TEST_F(Delai, FeedbackPathLoopGainIsHalfTheFeedback) {
    d.SetFiltreFeedBack(1, 0);
    d.SetTemps(100.0f, 100.0f, 0.0f, 0.0f, 0);
    d.SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    Stabilise(d);
    const Rendu o = Stereo(Impulsion(3 * 4411 + 20));
    EXPECT_NEAR(Somme(o.l, 8810, 8840) / Somme(o.l, 4400, 4420), 0.45, 1e-4);
}

// Freeze: the lines recirculate what they hold, with no new input, no feedback scaling
// and no cross-feed; the dry part still follows the input.
TEST_F(Delai, FreezeRecirculatesWhatTheLinesHoldWhateverComesIn) {
    for (int enFeedback : {0, 1}) {
        Rendu rendus[2];
        for (int k = 0; k < 2; ++k) {
            CDelaiTempo e;
            Prepare(e);
            e.SetDryWet(0.5f);
            e.SetFiltreFeedBack(enFeedback, 0);
            e.SetTemps(50.0f, 80.0f, 0.0f, 0.0f, 0);
            e.SetLevel(0.3f, 0.3f, 0.2f, 0.2f);
            Stabilise(e);
            const size_t n = 44100;
            std::vector<float> in(4000);
            for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(i * 0.01));
            Joue(e, in, &in);
            e.SetFreeze(1);
            // Frozen: one render with noise in, one with silence.
            std::vector<float> suite(n);
            for (size_t i = 0; i < n; ++i)
                suite[i] = k == 0 ? 0.0f : static_cast<float>(((i * 7919) % 97) / 97.0 - 0.5);
            rendus[k] = Joue(e, suite, &suite);
            // At the middle of the mix the dry sound is whole.
            for (size_t i = 0; i < n; ++i) {
                rendus[k].l[i] -= suite[i];
                rendus[k].r[i] -= suite[i];
            }
            e.Fin();
        }
        // The wet part is the same whatever came in, and it lasts: after a second it still
        // carries the slow sine.
        for (size_t i = 0; i < rendus[0].l.size(); ++i) {
            ASSERT_NEAR(rendus[0].l[i], rendus[1].l[i], 1e-6f) << enFeedback << " " << i;
            ASSERT_NEAR(rendus[0].r[i], rendus[1].r[i], 1e-6f) << enFeedback << " " << i;
        }
        double fin = 0;
        for (size_t i = 40000; i < 44100; ++i) fin = std::max(fin, static_cast<double>(std::fabs(rendus[0].l[i])));
        EXPECT_GT(fin, 0.1) << enFeedback;
        // Each pass of the loop repeats the one before with its sign: the left output
        // (mostly the left line, 50 ms: a pass of 2205 samples) alike from one pass to
        // the next, early and late (a loop that flipped its sign would correlate near -1).
        for (const size_t debut : {size_t{2000}, size_t{30000}}) {
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = debut; i < debut + 2205; ++i) {
                const double x = rendus[0].l[i], y = rendus[0].l[i + 2205];
                xy += x * y;
                xx += x * x;
                yy += y * y;
            }
            EXPECT_GT(xy / std::sqrt(xx * yy), 0.8) << enFeedback << " from " << debut;
        }
    }
}

// A frozen line repeats its first pass: every later pass is that pass again, sample for
// sample (its highs too), and starts a whole number of samples after the first that
// stays within half a sample of the exact sum of the echo times (50 ms: 2205 samples a
// pass; 50.01 ms: 2205.441; 80.003 ms: 3528.13), so that a loop of the host's beat stays
// on its grid. Read in frames at once or sample by sample, the filter on the input or in
// the feedback path, both lines (each side's output its own line's).
TEST_F(Delai, AFrozenLoopsPassesAreItsFirstAgainOnTheGridOfTheEchoTime) {
    struct Cas {
        float msL, msR;
    };
    for (const Cas c : {Cas{50.0f, 80.0f}, Cas{50.01f, 80.003f}}) {
        for (const int enFeedback : {0, 1}) {
            for (const bool enBloc : {true, false}) {
                SCOPED_TRACE(std::to_string(c.msL) + " ms, filter " + (enFeedback ? "in the feedback path" : "on the input") +
                             (enBloc ? ", frames at once" : ", sample by sample"));
                CDelaiTempo e;
                Gele(e, enBloc, enFeedback, c.msL, c.msR, Bruit(8800));
                constexpr int kPasses = 30;
                const std::vector<float> silence(static_cast<size_t>(kPasses * 0.0801 * kFs) + 8000);
                const Rendu o = Joue(e, silence, &silence);
                for (const auto& [x, ms] : {std::pair{&o.l, c.msL}, std::pair{&o.r, c.msR}}) {
                    const double T = ms * 0.001 * kFs;
                    const long corps = long(T) - 1;
                    ASSERT_GT(std::inner_product(x->begin(), x->begin() + corps, x->begin(), 0.0), 10.0);
                    for (int k = 1; k <= kPasses; ++k) {
                        long debut = -1;
                        for (const long b : {long(std::floor(k * T)), long(std::ceil(k * T))}) {
                            // (The other line's share of each side, under 1e-7, aside.)
                            const auto pareil = [](float u, float v) { return std::fabs(u - v) <= 1e-6f; };
                            if (std::equal(x->begin(), x->begin() + corps, x->begin() + b, pareil)) debut = b;
                        }
                        EXPECT_GE(debut, 0) << (x == &o.l ? "left" : "right") << " pass " << k
                                            << " is not the first again, within a sample of " << k * T;
                    }
                }
                e.Fin();
            }
        }
    }
}

// A frozen loop that takes a new length (its times cut or stretched while frozen, as a new
// tempo or metre of the host's changes them: at Freeze's first sample, within its first
// pass or later), or that is longer than half its line (6 s and 5.2 s: the 10 s line
// cannot hold a pass before the first one's start). A first pass holds the stretch the
// echoes stood at as Freeze came, whole, while their read glides toward the new time
// under it: it is, sample for sample, the first pass of the loop frozen there whose times
// stay. From the first pass of its last length on, every pass is that pass again, sample
// for sample, each starting within a sample of the exact sum of the echo times; a new
// length's first pass reaches, at the shortest whole length its passes take, the very
// sample the pass before it ended on, the one before the start it repeats, and every later
// pass ends on that join too (one a sample longer then takes the start once more), none
// leaving it out. A long loop's first pass ends on the last sample its line took in
// before Freeze, and its second pass starts with what the line would have taken in next
// (the feedback and the feed from the other line on the echoes heard then, no input): its
// sequel; past its first 10 ms it is the first pass again. Frames at once and sample by
// sample give the same samples, the filter on the input or in the feedback path.
TEST_F(Delai, AFrozenLoopOfANewLengthOrLongerThanHalfItsLineRepeatsItself) {
    struct Cas {
        const char* nom;
        float msL, msR;
        float nouveauL, nouveauR;  // the times once frozen for `apresMs` (0: kept)
        float apresMs;
        int passes;  // of the last length
    };
    const Cas cas[] = {
        {"a new length", 50.0f, 80.0f, 37.3f, 61.7f, 130.0f, 20},
        {"a new length at Freeze's first sample", 50.0f, 80.0f, 37.3f, 61.7f, 0.0f, 20},
        {"a longer one within the first pass", 50.0f, 80.0f, 61.7f, 97.1f, 20.0f, 12},
        {"longer than half the line", 6000.0f, 5200.0f, 0.0f, 0.0f, 0.0f, 2},
        {"longer than half the line, then a new length", 6000.0f, 5200.0f, 2500.0f, 2000.0f, 7000.0f, 2},
    };
    const long croise = long(CDelaiTempo::kFonduGelMs * 0.001f * kFs);
    const auto pareil = [](float u, float v) { return std::fabs(u - v) <= 1e-6f; };
    for (const Cas& c : cas) {
        for (const int enFeedback : {0, 1}) {
            SCOPED_TRACE(std::string(c.nom) + ", filter " + (enFeedback ? "in the feedback path" : "on the input"));
            const bool change = c.nouveauL > 0.0f;
            const long au = change ? std::lround(c.apresMs * 0.001 * kFs / kTrame) * kTrame : 0;
            // Per line: the exact lengths before and after, the first pass's whole length,
            // and where the last length's first pass begins (the first pass boundary from
            // the change on, past the first pass).
            struct Ligne {
                double avant, apres;
                long premiere, debut;
            };
            Ligne lignes[2];
            long total = 0;
            for (int k = 0; k < 2; ++k) {
                const double avant = double(k == 0 ? c.msL : c.msR) * 0.001 * kFs;
                const double apres = change ? double(k == 0 ? c.nouveauL : c.nouveauR) * 0.001 * kFs : avant;
                const long L = std::lround(avant);
                lignes[k] = {avant, apres, L, change ? std::max(L, (au + L - 1) / L * L) : 0};
                // The passes compared, and the long loop's first one before them.
                const int passes = c.passes + (change ? 0 : 1);
                total = std::max(total, lignes[k].debut + long(passes * apres) + 2 * kTrame);
            }
            Rendu rendus[2], entendu, tenu;
            const std::vector<float> bruit = Bruit(static_cast<size_t>(0.001f * std::max(c.msL, c.msR) * kFs) + 8800);
            const std::vector<float> silence(static_cast<size_t>(total));
            for (const bool enBloc : {true, false}) {
                CDelaiTempo e;
                entendu = Gele(e, enBloc, enFeedback, c.msL, c.msR, bruit);
                rendus[enBloc] = Joue(e, silence, &silence, true, nullptr, nullptr, [&](size_t p) {
                    if (change && long(p) == au) e.SetTemps(c.nouveauL, c.nouveauR, 0.0f, 0.0f, 0);
                });
                e.Fin();
            }
            ASSERT_TRUE(rendus[0].l == rendus[1].l && rendus[0].r == rendus[1].r);
            const Rendu& o = rendus[1];
            if (change && au < lignes[1].premiere) {
                // The loop frozen there whose times stay.
                CDelaiTempo e;
                Gele(e, true, enFeedback, c.msL, c.msR, bruit);
                tenu = Joue(e, silence, &silence);
                e.Fin();
            }
            // What a line takes in from the echoes it gives: its feedback (half of it in the
            // feedback path), and the feed from the other line.
            const double retour = enFeedback ? 0.15 : 0.3;
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(k == 0 ? "left" : "right");
                const std::vector<float>& x = k == 0 ? o.l : o.r;
                const Ligne& g = lignes[k];
                const double T = g.apres;
                if (change && au < g.premiere) {
                    const std::vector<float>& y = k == 0 ? tenu.l : tenu.r;
                    EXPECT_TRUE(std::equal(x.begin(), x.begin() + g.premiere, y.begin(), pareil))
                        << "the first pass is not the stretch the echoes stood at";
                }
                // The passes compared: from the new length's first one, or from the long
                // loop's second one.
                const long premiere = change ? g.debut : std::lround(T);
                const long corps = long(T) - 1;
                ASSERT_GT(
                    std::inner_product(x.begin() + premiere, x.begin() + premiere + corps, x.begin() + premiere, 0.0),
                    10.0);
                for (int p = 1; p < c.passes; ++p) {
                    long debut = -1;
                    for (const long b : {long(std::floor(p * T)), long(std::ceil(p * T))}) {
                        if (std::equal(x.begin() + premiere, x.begin() + premiere + corps, x.begin() + premiere + b,
                                       pareil)) {
                            debut = b;
                        }
                    }
                    EXPECT_GE(debut, 0) << "pass " << p << " is not the first again, within a sample of " << p * T;
                    // The pass before it ends on the join, or on the join and the loop's start
                    // again (a pass a sample longer than the shortest): none leaves the join out.
                    if (change && debut > 1) {
                        const size_t a = size_t(premiere + debut);
                        const float joint = x[size_t(g.debut - 1)];
                        EXPECT_TRUE(pareil(x[a - 1], joint) || (pareil(x[a - 2], joint) && pareil(x[a - 1], x[a])))
                            << "pass " << p << " does not follow the join";
                    }
                }
                if (change) {
                    EXPECT_EQ(x[size_t(g.debut + long(std::floor(T)) - 1)], x[size_t(g.debut - 1)]);
                } else {
                    const std::vector<float>& y = k == 0 ? entendu.l : entendu.r;
                    const std::vector<float>& z = k == 0 ? entendu.r : entendu.l;
                    const std::vector<float>& w = k == 0 ? o.r : o.l;
                    EXPECT_NEAR(x[size_t(premiere - 1)], retour * y.back() + 0.2 * z.back() + bruit.back(), 1e-6);
                    EXPECT_NEAR(x[size_t(premiere)], retour * x[0] + 0.2 * w[0], 1e-6);
                    EXPECT_TRUE(std::equal(x.begin() + croise, x.begin() + premiere - croise,
                                           x.begin() + premiere + croise, pareil));
                }
            }
        }
    }
}

// Freeze let go within its first pass, after the echoes' time moved under it (1000 to
// 904.5 ms as Freeze comes: half a period of a 110 Hz sine apart), reads the stretch it
// held, then crosses back to the echoes over the crossover: the output, a sine of that
// frequency throughout, moves its phase without a step (x[n + 1] - 2 cos(w) x[n] +
// x[n - 1], 0 for every such sine, stays under a hundredth of its peak), read in frames
// at once or sample by sample.
TEST_F(Delai, AFirstPassLetGoAfterItsTimeMovedCrossesBackToTheEchoes) {
    constexpr double kHz = 110.0;
    const auto sinus = [](long debut, long n) {
        std::vector<float> x(static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) x[size_t(i)] = float(0.25 * std::sin(2.0 * kPi * kHz * double(debut + i) / kFs));
        return x;
    };
    const long avant = 2 * long(kFs), gele = long(0.5f * kFs), apres = long(0.3f * kFs);
    for (const bool enBloc : {true, false}) {
        SCOPED_TRACE(enBloc ? "frames at once" : "sample by sample");
        CDelaiTempo e;
        Prepare(e);
        e.SetLecturesEnBloc(enBloc);
        e.SetTemps(1000.0f, 1000.0f, 0.0f, 0.0f, 0);
        Stabilise(e);
        Joue(e, sinus(0, avant), nullptr);
        e.SetFreeze(1);
        e.SetTemps(904.5f, 904.5f, 0.0f, 0.0f, 0);
        Rendu o = Joue(e, sinus(avant, gele), nullptr);
        e.SetFreeze(0);
        const Rendu suite = Joue(e, sinus(avant + gele, apres), nullptr);
        o.l.insert(o.l.end(), suite.l.begin(), suite.l.end());
        e.Fin();
        const double c = 2.0 * std::cos(2.0 * kPi * kHz / kFs);
        double pire = 0.0, crete = 0.0;
        long ou = 0;
        for (size_t i = 1; i + 1 < o.l.size(); ++i) {
            crete = std::max(crete, std::fabs(double(o.l[i])));
            const double r = std::fabs(o.l[i + 1] - c * o.l[i] + o.l[i - 1]);
            if (r > pire) pire = r, ou = long(i);
        }
        ASSERT_GT(crete, 0.2);
        EXPECT_LT(pire / crete, 0.01) << "at " << ou << ", let go at " << gele;
    }
}

// A frozen loop is not taken for silence while it holds a sound still to come: a loop
// of one second with a click in its middle, its time then cut to 100 ms (the host's
// tempo changed). The pass under way keeps its length, and its second half still holds
// the click: the lines are not silent over their reach (an owner would put them to sleep
// and forget the loop) at any frame before the click comes round again.
TEST_F(Delai, AFrozenLoopHoldingASoundIsNotSilent) {
    d.SetTemps(1000.0f, 1000.0f, 0.0f, 0.0f, 0);
    d.SetLevel(0.0f, 0.0f, 0.0f, 0.0f);
    Stabilise(d);
    // The click, then half a second: the loop holds it at its middle.
    Stereo(Impulsion(22050));
    d.SetFreeze(1);
    // The first pass, then a frame into the second; the time cut.
    Stereo(std::vector<float>(44100 + kTrame));
    d.SetTemps(100.0f, 100.0f, 0.0f, 0.0f, 0);
    std::vector<float> silence(kTrame);
    double clic = 0.0;
    for (int f = 1; f * kTrame < 22050 + 200; ++f) {
        const Rendu o = Stereo(silence);
        clic = std::max(clic, static_cast<double>(*std::max_element(o.l.begin(), o.l.end())));
        if (f * kTrame < 22050) {
            EXPECT_FALSE(d.Silencieux()) << "frame " << f;
        }
    }
    EXPECT_GT(clic, 0.4);
}

// Mono input, stereo output: with the filter on the input the right line takes the left
// input with its own level and feedback; in the feedback path the right line receives
// exactly what the left does. The right output's dry part is the left input.
TEST_F(Delai, MonoInputStereoOutput) {
    for (int enFeedback : {0, 1}) {
        CDelaiTempo e;
        Prepare(e);
        e.SetDryWet(0.5f);
        e.SetFiltreFeedBack(enFeedback, 0);
        e.SetTemps(30.0f, 30.0f, 0.0f, 0.0f, 0);
        e.SetLevel(0.5f, 0.2f, 0.0f, 0.0f);
        e.SetPanLevel(0.0f, 1.0f, 1.0f, 0.5f);
        Stabilise(e);
        const size_t n = 5000;
        const Rendu o = Joue(e, Impulsion(n), nullptr);
        EXPECT_NEAR(o.l[0], 1.0f, 1e-5f);
        EXPECT_NEAR(o.r[0], 1.0f, 1e-5f);
        const double l1 = Somme(o.l, 1, 1400), r1 = Somme(o.r, 1, 1400);
        const double l2 = Somme(o.l, 1400, 2700), r2 = Somme(o.r, 1400, 2700);
        if (enFeedback == 0) {
            EXPECT_NEAR(r1 / l1, 0.5, 1e-4);                // the right level
            EXPECT_NEAR((r2 / r1) / (l2 / l1), 0.4, 1e-3);  // its feedback 0.2 against 0.5
        } else {
            EXPECT_NEAR(r1 / l1, 1.0, 1e-5);
            EXPECT_NEAR(r2 / l2, 1.0, 1e-5);
        }
        e.Fin();
    }
}

TEST_F(Delai, MonoOutputLeavesTheRightAloneAndBothLinesRun) {
    d.SetTemps(10.0f, 10.0f, 0.0f, 0.0f, 0);
    d.SetPanLevel(1.0f, 0.0f, 1.0f, 1.0f);  // the left output carries only the right line
    Stabilise(d);
    const std::vector<float> in = Impulsion(1000);
    const Rendu o = Joue(d, in, &in, false);
    EXPECT_NEAR(Somme(o.l, 0, 1000), 1.0, 1e-5);
    for (float v : o.r) ASSERT_EQ(v, 123.0f);
}

TEST_F(Delai, WetOneWithPansZeroAndOneKeepsTheLinesApart) {
    d.SetTemps(10.0f, 20.0f, 0.0f, 0.0f, 0);
    d.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
    Stabilise(d);
    const std::vector<float> in = Impulsion(2000);
    const Rendu o = Stereo(in);
    EXPECT_EQ(Premier(o.l), 442);
    EXPECT_EQ(Premier(o.r), 883);
    EXPECT_EQ(Premier(o.l, 445), -1);
    EXPECT_EQ(Premier(o.r, 886), -1);
}

// Settings that are not numbers are ignored: nothing sticks in a glide.
TEST_F(Delai, SettingsThatAreNotNumbersAreIgnored) {
    d.SetTemps(10.0f, 10.0f, 0.0f, 0.0f, 0);
    d.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
    const float nan = std::nanf("");
    d.SetPanLevel(nan, 1.0f, 1.0f, 1.0f);
    d.SetPanLevel(0.0f, 1.0f, 1.0f, INFINITY);
    d.SetLevel(nan, 0.5f, 0.0f, 0.0f);
    d.SetDryWet(nan);
    d.SetTemps(nan, 10.0f, 0.0f, 0.0f, 0);
    Stabilise(d);
    const std::vector<float> in = Impulsion(2000);
    const Rendu o = Stereo(in);
    EXPECT_NEAR(Somme(o.l, 1, 2000), 1.0, 1e-4);
    EXPECT_NEAR(Somme(o.r, 1, 2000), 1.0, 1e-4);
    EXPECT_EQ(Premier(o.l, 445), -1);
}

// The mix keeps the dry sound whole up to its middle and the echoes whole from it on:
// at the middle both are whole; towards either end the other one goes.
TEST_F(Delai, TheMixKeepsTheDrySoundWholeUpToItsMiddle) {
    d.SetTemps(10.0f, 10.0f, 0.0f, 0.0f, 0);
    struct Cas {
        float mix, sec, echo;
    };
    for (const Cas c : {Cas{0.0f, 1.0f, 0.0f}, Cas{0.05f, 1.0f, 0.1f}, Cas{0.25f, 1.0f, 0.5f}, Cas{0.5f, 1.0f, 1.0f},
                        Cas{0.75f, 0.5f, 1.0f}, Cas{1.0f, 0.0f, 1.0f}}) {
        d.SetDryWet(c.mix);
        Stabilise(d);
        const Rendu o = Stereo(Impulsion(2000));
        EXPECT_NEAR(o.l[0], c.sec, 1e-4) << c.mix;
        EXPECT_NEAR(o.r[0], c.sec, 1e-4) << c.mix;
        // The echo whole: the line gives back the impulse once (the spline's polarity aside).
        EXPECT_NEAR(std::fabs(Somme(o.l, 1, 2000)), c.echo, 1e-4) << c.mix;
    }
}

TEST_F(Delai, OutputsAreHeldWithinFive) {
    d.SetDryWet(0.0f);
    Stabilise(d);
    std::vector<float> in(200, 10.0f), neg(200, -7.0f);
    const Rendu o = Joue(d, in, &neg);
    EXPECT_EQ(o.l[199], 5.0f);
    EXPECT_EQ(o.r[199], -5.0f);
}

// ---------------------------------------------------------------------------
// Gate, restart, rate

// What enters the lines is scaled by the gate gain: closed, nothing is delayed.
TEST_F(Delai, TheGateScalesWhatEntersTheLines) {
    d.MaskOnOff(1, 0);
    d.SetLocator(0, 1, 0.0f, 0.5f, 0.5f);
    d.SetTemps(10.0f, 10.0f, 0.0f, 0.0f, 0);
    Stabilise(d);
    d.SetTempoDAW(120.0, 0.0);
    d.StartStop(1, 0.0);
    // Inside the window from 1 to 44099: an impulse at 100 is delayed, one at 50000 is not.
    std::vector<float> in(60000);
    in[100] = 1.0f;
    in[50000] = 1.0f;
    const Rendu o = Stereo(in);
    EXPECT_NEAR(Somme(o.l, 0, 49000), 1.0, 1e-4);
    EXPECT_EQ(Premier(o.l, 49000), -1);
}

TEST_F(Delai, RestartEmptiesBothLines) {
    d.SetTemps(100.0f, 100.0f, 0.0f, 0.0f, 0);
    d.SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    Stabilise(d);
    Stereo(Impulsion(1000));
    d.Restart();
    const std::vector<float> z(20000);
    const Rendu o = Stereo(z);
    EXPECT_EQ(Premier(o.l), -1);
    EXPECT_EQ(Premier(o.r), -1);
}

// A new rate sizes the lines for it, and the clock keeps its tempo.
TEST_F(Delai, NewRateKeepsTimesAndTempo) {
    d.SetTempoInterne(120.0);
    d.SetTemps(500.0f, 500.0f, 0.0f, 0.0f, 0);
    d.ChgtFreq(96000.0f);
    EXPECT_DOUBLE_EQ(d.Horloge().SamplesPerBeat(), 48000.0);
    Stabilise(d);
    const Rendu o = Stereo(Impulsion(60000));
    EXPECT_NEAR(Centre(o.l, 1, 60000), 48000.0 + 1.5, 0.01);
    // 10 s at 96 kHz in each line.
    EXPECT_GE(d.Memoire(), 2L * 2 * 960000 * static_cast<long>(sizeof(double)));
}

// ---------------------------------------------------------------------------
// A frame at once

// The delay as the engine runs it, its two filters lent: the read times swung sample by
// sample down to their 1 ms bound (the shortest read a frame can have, a frame and a
// tenth at 44.1 kHz), the levels by another source and the left pan by a control, the
// gate opening and closing on the clock's windows, feedback and cross-feed, the left
// filter's cutoff following a per-sample source; frozen for a while, then restarted.
// A frame read and written at once, its filters run over it, gives every sample of the
// frame run sample by sample: at 44.1 and 192 kHz, the filters on the input and in the
// feedback path, mono input and output, at 8x, the filters in two modes (not a pair),
// and with read times shorter than a frame (at 0.5 ms, or at 32 kHz: such frames run
// sample by sample on both).
TEST(DelaiTrameEnBloc, GivesWhatTheFrameSampleBySampleGives) {
    struct Cas {
        float fs;
        int enFeedback;
        bool monoEntree, monoSortie;
        int highQuality;
        int modeDroit;
        float tempsMs;
    };
    const Cas cas[] = {
        {44100.0f, 0, false, false, 0, CEM3320::kModeLP12, 1.5f},
        {44100.0f, 1, false, false, 0, CEM3320::kModeLP12, 1.5f},
        {192000.0f, 0, false, false, 0, CEM3320::kModeLP12, 1.5f},
        {192000.0f, 1, false, false, 0, CEM3320::kModeLP12, 1.5f},
        {44100.0f, 0, true, false, 0, CEM3320::kModeLP12, 1.5f},
        {44100.0f, 1, true, false, 0, CEM3320::kModeLP12, 1.5f},
        {44100.0f, 0, true, true, 0, CEM3320::kModeLP12, 1.5f},
        {44100.0f, 1, false, true, 1, CEM3320::kModeLP12, 3.0f},
        {44100.0f, 0, false, false, 0, CEM3320::kModeBP12, 1.5f},
        {44100.0f, 1, false, false, 0, CEM3320::kModeBP12, 0.5f},
        {32000.0f, 1, false, false, 0, CEM3320::kModeLP12, 1.5f},
    };
    CTablesStatiques tables;
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message()
                     << c.fs << " Hz, filter " << (c.enFeedback ? "in the feedback path" : "on the input")
                     << (c.monoEntree ? ", mono in" : "") << (c.monoSortie ? ", mono out" : "") << ", quality "
                     << c.highQuality << ", right mode " << c.modeDroit << ", " << c.tempsMs << " ms");
        const size_t n = static_cast<size_t>(2.5 * c.fs) / kTrame * kTrame;
        std::vector<float> inL(n), inR(n);
        for (size_t i = 0; i < n; ++i) {
            inL[i] =
                static_cast<float>(0.5 * std::sin(2.0 * kPi * 330.0 * i / c.fs) + ((i * 7919) % 101) / 505.0 - 0.1);
            inR[i] = static_cast<float>(0.4 * std::sin(2.0 * kPi * 210.0 * i / c.fs));
        }
        Rendu rendus[2];
        for (int enBloc : {1, 0}) {
            CFiltreDynamique fl(CFiltreDynamique::kSecondPlugin), fr(CFiltreDynamique::kSecondPlugin);
            for (CFiltreDynamique* f : {&fl, &fr}) {
                f->Init(c.fs, kTrame, tables.GetPtrTable(kTableAtan), tables.GetPtrTable(kTablePow96));
                f->Actif(1);
                f->SetFiltre(1200.0f, 3.0f, 0.0f, f == &fl ? CEM3320::kModeLP12 : c.modeDroit, 1.0f, 0.3f, 1);
            }
            CDelaiTempo e;
            ASSERT_EQ(e.Init(c.fs, kTrame, &fl, &fr), 0);
            e.SetLecturesEnBloc(enBloc != 0);
            e.SetFiltreFeedBack(c.enFeedback, c.highQuality);
            e.SetTemps(c.tempsMs, 1.3f * c.tempsMs, 0.0f, 0.0f, 0);
            e.SetLevel(0.7f, 0.6f, 0.2f, 0.25f);
            e.SetDryWet(0.6f);
            e.SetPanLevel(0.3f, 0.7f, 0.9f, 0.8f);
            e.SetAttackReleaseLocator(5.0f, 10.0f);
            e.SetLocator(0, 1, 0.0f, 0.3f, 0.8f);
            e.SetLocator(1, 1, 0.5f, 0.8f, 0.4f);
            e.SetTempoDAW(240.0, 0.0);
            e.StartStop(1, 0.0);
            // Per-sample sources on the times (in units of -24 semitones: -0.3 to 0.5, the
            // shortest held at 1 ms), the levels and the left cutoff; a control on the left pan.
            float temps[kTrame], niveau[kTrame], pan[kTrame];
            stEchangeAudio sTemps{3, kModeParEchantillon, temps, 0, 1.0f, 1.0f};
            stEchangeAudio sNiveau{3, kModeParEchantillon, niveau, 0, 1.0f, 1.0f};
            stEchangeAudio sPan{3, kModeControle, pan, 0, 1.0f, 1.0f};
            const std::pair<int, stEchangeAudio*> liens[] = {{CDelaiTempo::kEntreeTempsL, &sTemps},
                                                             {CDelaiTempo::kEntreeTempsR, &sTemps},
                                                             {CDelaiTempo::kEntreeLevelL, &sNiveau},
                                                             {CDelaiTempo::kEntreePanL, &sPan}};
            for (const auto& [entree, source] : liens) {
                e.ConnectionEntree(entree, source, 7, kTypeConnectionBipolaire, 0);
                e.AmountConnectionEntree(7, entree, 0, 1.0f);
            }
            fl.ConnectionEntree(2, &sTemps, 5, 0, 0);
            fl.AmountConnectionEntree(5, 2, 0, 6.0f);
            const auto avant = [&](size_t p) {
                for (int i = 0; i < kTrame; ++i) {
                    const double t = static_cast<double>(p + i) / c.fs;
                    temps[i] = static_cast<float>(0.1 + 0.4 * std::sin(2.0 * kPi * 0.9 * t));
                    niveau[i] = static_cast<float>(0.5 + 0.5 * std::sin(2.0 * kPi * 3.0 * t));
                }
                pan[0] = static_cast<float>(0.3 * std::sin(2.0 * kPi * 0.5 * static_cast<double>(p) / c.fs));
                if (p == 40 * n / 100 / kTrame * kTrame) e.SetFreeze(1);
                if (p == 55 * n / 100 / kTrame * kTrame) e.SetFreeze(0);
                if (p == 70 * n / 100 / kTrame * kTrame) e.Restart();
            };
            rendus[enBloc] = Joue(e, inL, c.monoEntree ? nullptr : &inR, !c.monoSortie, &fl, &fr, avant);
            e.Fin();
            fl.Fin();
            fr.Fin();
        }
        double energie = 0.0;
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(rendus[1].l[i], rendus[0].l[i]) << i;
            ASSERT_EQ(rendus[1].r[i], rendus[0].r[i]) << i;
            energie += static_cast<double>(rendus[1].l[i]) * rendus[1].l[i];
        }
        EXPECT_GT(energie, 1.0);
    }
}


// A frame nobody hears leaves the clock, the beats, the windows, the gate and the glides
// as a frame heard leaves them (the pans' once a heard frame's have ended, below), on
// silence or on a whisper (which a level-gated window latches on), the clock running or
// stopped, with and without windows; woken on music after frames of exact zeros, it
// sounds as the delay that heard them.
TEST(DelaiTrameMuette, LeavesTheControlAsAFrameHeard) {
    struct Cas {
        const char* nom;
        int maskOn, levelGating, toggle;
        bool locators, joue, fondu;
        float murmure;
        bool modulations = false;
    };
    const Cas cas[] = {
        {"windows, silence", 1, 0, 0, true, true, false, 0.0f},
        {"windows, level gating, whisper", 1, 1, 0, true, true, false, 2e-3f},
        {"windows, level gating, silence, fade-in", 1, 1, 0, true, true, true, 0.0f},
        {"toggle, no window", 1, 0, 1, false, true, false, 0.0f},
        {"mask off", 0, 0, 0, true, true, false, 0.0f},
        {"clock stopped", 1, 0, 0, true, false, false, 0.0f},
        {"levels and pans modulated, one let go asleep", 0, 0, 0, false, true, false, 0.0f, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CDelaiTempo d[2];
        float modTemps[kTrame] = {};
        stEchangeAudio sTemps{3, kModeControle, modTemps, 0, 1.0f, 1.0f};
        // A level read sample by sample on both sides, and a pan read as a control value
        // that moves while asleep; the left level's is let go while asleep.
        float modLevel[kTrame] = {}, modPan[kTrame] = {};
        stEchangeAudio sLevel{3, kModeParEchantillon, modLevel, 0, 1.0f, 1.0f};
        stEchangeAudio sPan{3, kModeControle, modPan, 0, 1.0f, 1.0f};
        for (CDelaiTempo& e : d) {
            ASSERT_EQ(e.Init(kFs, kTrame, nullptr, nullptr), 0);
            e.SetTempoDAW(150.0, 0.0);
            e.SetMask(c.toggle, 4.0, 1);
            e.MaskOnOff(c.maskOn, c.levelGating);
            e.SetAttackReleaseLocator(20.0f, 300.0f);
            if (c.locators) {
                e.SetLocator(0, 1, 0.1f, 0.3f, 0.7f);
                e.SetLocator(1, 1, 0.25f, 0.6f, 0.995f);
            }
            e.SetTemps(300.0f, 410.0f, 0.0f, 0.0f, 0);
            e.SetDryWet(0.7f);
            e.SetLevel(0.5f, 0.4f, 0.1f, 0.0f);
            e.ConnectionEntree(CDelaiTempo::kEntreeTempsR, &sTemps, 7, kTypeConnectionBipolaire, 0);
            e.AmountConnectionEntree(7, CDelaiTempo::kEntreeTempsR, 0, 1.0f);
            e.StartStop(c.joue ? 1 : 0, 0.0);
            if (c.fondu) e.FonduEntree(3000);
            if (c.modulations) {
                for (int entree : {CDelaiTempo::kEntreeLevelL, CDelaiTempo::kEntreeLevelR}) {
                    e.ConnectionEntree(entree, &sLevel, 8, kTypeConnectionBipolaire, 0);
                    e.AmountConnectionEntree(8, entree, 0, 0.6f);
                }
                e.ConnectionEntree(CDelaiTempo::kEntreePanL, &sPan, 9, kTypeConnectionBipolaire, 0);
                e.AmountConnectionEntree(9, CDelaiTempo::kEntreePanL, 0, 0.5f);
            }
        }
        const float* sorties[2][4];
        for (int k = 0; k < 2; ++k) {
            int s = 0;
            for (int o : {CDelaiTempo::kSortieTriggLocator, CDelaiTempo::kSortieGate, CDelaiTempo::kSortieBeat,
                          CDelaiTempo::kSortieLevelLocator}) {
                sorties[k][s++] = d[k].GetStructureEchangeSortie(o)->buffer;
            }
        }
        const int tramesMuettes = 3 * 44100 / kTrame;
        std::vector<float> inL(kTrame), inR(kTrame), ol(kTrame), orr(kTrame);
        long beats = 0;
        for (int t = 0; t < tramesMuettes + 100; ++t) {
            const bool muette = t < tramesMuettes;
            // Settings moved while asleep: a new time, and the time's control after a second.
            if (t == tramesMuettes / 2) {
                // With the modulations, echoes soon after the wake: they carry the pans.
                for (CDelaiTempo& e : d) e.SetTemps(c.modulations ? 3.0f : 120.0f, 410.0f, 0.0f, 0.0f, 0);
            }
            modTemps[0] = t * kTrame >= 44100 ? 0.2f : 0.0f;
            std::fill(modTemps + 1, modTemps + kTrame, modTemps[0]);
            for (int i = 0; i < kTrame; ++i) modLevel[i] = static_cast<float>(std::sin(0.001 * (t * kTrame + i)));
            // The pan's last move 200 frames before the wake, long enough for the glides of
            // the delay kept awake to end there (a frame nobody hears ends them with it).
            const float pan = t >= tramesMuettes - 200 ? 0.1f : ((t / 500) % 2 == 0 ? 0.8f : -0.3f);
            std::fill(modPan, modPan + kTrame, pan);
            if (c.modulations && t == 2 * tramesMuettes / 3) {
                for (CDelaiTempo& e : d) e.DeconnectionEntree(CDelaiTempo::kEntreeLevelL, 8);
            }
            for (int i = 0; i < kTrame; ++i) {
                const long k = static_cast<long>(t) * kTrame + i;
                inL[i] = muette ? ((k % 3) != 0 ? c.murmure : -c.murmure)
                                : static_cast<float>(0.5 * std::sin(2.0 * kPi * 440.0 * k / kFs));
                inR[i] = muette ? c.murmure : inL[i] * 0.5f;
            }
            for (CDelaiTempo& e : d) e.ReInitTrigg();
            if (muette) {
                d[0].TrameMuette(inL.data(), inR.data(), kTrame);
            } else {
                d[0].TraitementStereo(inL.data(), inR.data(), ol.data(), orr.data(), kTrame);
            }
            std::vector<float> bl(kTrame), br(kTrame);
            d[1].TraitementStereo(inL.data(), inR.data(), bl.data(), br.data(), kTrame);
            ASSERT_EQ(d[0].Horloge().Position(), d[1].Horloge().Position()) << t;
            ASSERT_EQ(d[0].GainGate(), d[1].GainGate()) << t;
            for (int s = 0; s < 4; ++s) {
                for (int i = 0; i < kTrame; ++i) {
                    ASSERT_EQ(sorties[0][s][i], sorties[1][s][i]) << "output " << s << ", frame " << t;
                }
            }
            beats += sorties[1][2][0] > 0.5f ? 1 : 0;
            float la = 0, ra = 0, lb = 0, rb = 0;
            d[0].GetTemps(&la, &ra);
            d[1].GetTemps(&lb, &rb);
            ASSERT_EQ(la, lb) << t;
            ASSERT_EQ(ra, rb) << t;
            if (!muette && c.murmure == 0.0f) {
                for (int i = 0; i < kTrame; ++i) {
                    ASSERT_EQ(ol[i], bl[i]) << t;
                    ASSERT_EQ(orr[i], br[i]) << t;
                }
            }
        }
        // The clock ran through beats (150 BPM: five a second), and the gate moved.
        if (c.joue) {
            EXPECT_GT(beats, 5);
        }
        for (CDelaiTempo& e : d) e.Fin();
    }
}

// A frame nobody hears ends the pans' glides with it: woken on an impulse right after a
// pan's target moved asleep, the first echo (2 ms on) comes out shared between the
// outputs as the new target says, where a delay that heard the frames still glides (3 ms)
// from where the pan stood. The target moved by the setting, or by a modulation read
// sample by sample that moves within the frame.
TEST(DelaiTrameMuette, EndsThePansGlidesWithTheFrame) {
    struct Cas {
        const char* nom;
        bool modulation;
        double attendu;  // the left line's share on the right output, once moved
    };
    const Cas cas[] = {{"setting", false, 0.9}, {"modulation", true, 0.2 + 0.5 * 0.7}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        float mod[kTrame] = {};
        stEchangeAudio source{3, kModeParEchantillon, mod, 0, 1.0f, 1.0f};
        CDelaiTempo d[2];  // asleep, then woken; kept awake
        for (CDelaiTempo& e : d) {
            ASSERT_EQ(e.Init(kFs, kTrame, nullptr, nullptr), 0);
            e.MaskOnOff(0, 0);
            e.SetAttackReleaseLocator(0.0f, 0.0f);
            e.SetDryWet(1.0f);
            e.SetTemps(2.0f, 2.0f, 0.0f, 0.0f, 0);
            e.SetPanLevel(0.2f, 0.8f, 1.0f, 1.0f);
            if (c.modulation) {
                e.ConnectionEntree(CDelaiTempo::kEntreePanL, &source, 8, kTypeConnectionBipolaire, 0);
                e.AmountConnectionEntree(8, CDelaiTempo::kEntreePanL, 0, 0.5f);
            }
            const std::vector<float> z(3 * 44100);
            Joue(e, z, &z);
        }
        std::vector<float> z(kTrame), ol(kTrame), orr(kTrame);
        for (int t = 0; t < 50; ++t) {
            // The last frame before the wake moves the target: the modulation on its
            // twentieth sample.
            if (t == 49) {
                for (int i = 20; i < kTrame; ++i) mod[i] = 0.7f;
                if (!c.modulation) {
                    for (CDelaiTempo& e : d) e.SetPanLevel(0.9f, 0.8f, 1.0f, 1.0f);
                }
            }
            for (CDelaiTempo& e : d) e.ReInitTrigg();
            d[0].TrameMuette(z.data(), z.data(), kTrame);
            d[1].TraitementStereo(z.data(), z.data(), ol.data(), orr.data(), kTrame);
        }
        std::fill(mod, mod + kTrame, 0.7f);
        double part[2];
        for (int k = 0; k < 2; ++k) {
            // Left input alone: the left line's echo shared between the outputs by its pan
            // (the dry impulse's residue left out).
            const std::vector<float> in = Impulsion(440), zr(440);
            const Rendu o = Joue(d[k], in, &zr);
            const double l = Somme(o.l, 44, 440), r = Somme(o.r, 44, 440);
            ASSERT_GT(l + r, 0.5);
            part[k] = r / (l + r);
        }
        EXPECT_NEAR(part[0], c.attendu, 1e-6);
        // Kept awake, the pan is still on its way there.
        EXPECT_GT(std::fabs(part[1] - c.attendu), 0.05);
        for (CDelaiTempo& e : d) e.Fin();
    }
}

}  // namespace
