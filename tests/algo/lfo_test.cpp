// LFO, measured on rendered frames through its ports: seeds of the process-wide
// generator, periods of every shape at free and synced rates, width, square
// duty, the random value held per cycle, amount and rate modulation, the gate
// fade in both frame forms, the restart trigger and the output bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Communs/Synthese/src/Lfo.h"
#include "tests/support/refuse_alloc.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
constexpr double kPi = 3.141592653589793;

// A control source whose first sample the LFO reads.
struct Source {
    float buffer[kTrame] = {};
    stEchangeAudio record{};
    explicit Source(float v = 0.0f) {
        EchangeAudio::InitEchange(&record, kModeControle, buffer);
        Set(v);
    }
    void Set(float v) { std::fill(std::begin(buffer), std::end(buffer), v); }
};

using Courbes = std::vector<std::vector<float>>;

// Renders samples by frames of `trame` through TraitementTrame and gathers the
// given outputs sample by sample.
Courbes Rend(CLfo& lfo, std::initializer_list<stEchangeAudio*> sorties, int samples, int trame = kTrame) {
    Courbes c(sorties.size());
    for (int done = 0; done < samples; done += trame) {
        const int n = std::min(trame, samples - done);
        lfo.TraitementTrame(n);
        size_t k = 0;
        for (stEchangeAudio* s : sorties) {
            c[k].insert(c[k].end(), s->buffer, s->buffer + n);
            ++k;
        }
    }
    return c;
}

// Indices where the curve crosses zero upwards.
std::vector<int> Montees(const std::vector<float>& v) {
    std::vector<int> r;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) r.push_back(static_cast<int>(i));
    }
    return r;
}
// Indices where the curve crosses zero downwards (for the square: cycle starts).
std::vector<int> Descentes(const std::vector<float>& v) {
    std::vector<int> r;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] > 0.0f && v[i] <= 0.0f) r.push_back(static_cast<int>(i));
    }
    return r;
}
// Indices where a falling saw jumps back up to its top.
std::vector<int> RetoursDent(const std::vector<float>& v) {
    std::vector<int> r;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i] - v[i - 1] > 1.0f) r.push_back(static_cast<int>(i));
    }
    return r;
}

// Mean distance between successive events; -1 when there are fewer than two.
double PeriodeMoyenne(const std::vector<int>& e) {
    if (e.size() < 2) return -1.0;
    return static_cast<double>(e.back() - e.front()) / static_cast<double>(e.size() - 1);
}

// One LFO for one case of a table: initialised on the shared sine, ended on
// destruction.
struct LfoCas {
    CLfo lfo;
    explicit LfoCas(CTablesStatiques& tables, int sineFullRate = 1,
                    const CLfo::stVariante& variante = CLfo::kPremierPlugin)
        : lfo(variante) {
        lfo.Init(kFs, tables.GetPtrTable(kTableSinus), kTrame, 1, sineFullRate);
    }
    ~LfoCas() { lfo.Fin(); }
    stEchangeAudio* Sortie(int k) { return lfo.GetStructureEchangeSortie(k); }
};

class LfoTest : public ::testing::Test {
protected:
    void SetUp() override { lfo_.Init(kFs, tables_.GetPtrTable(kTableSinus), kTrame, 1, 1); }
    void TearDown() override { lfo_.Fin(); }
    stEchangeAudio* Sortie(int k) {
        stEchangeAudio* r = lfo_.GetStructureEchangeSortie(k);
        EXPECT_NE(r, nullptr) << k;
        return r;
    }

    CTablesStatiques tables_;
    CLfo lfo_;
};

// ---------------------------------------------------------------------------
// Seeds

TEST(LfoGraine, FirstSeedsOfAProcess) {
    CLfo::ReinitGenerateurPourTests();
    CLfo a;
    CLfo b;
    EXPECT_DOUBLE_EQ(a.Graine(), 0.6393600082397461);
    EXPECT_DOUBLE_EQ(b.Graine(), 0.9213928491356996);
    // The next one follows the same map.
    CLfo c;
    const double r = static_cast<double>(4.0f * 0.999f);
    EXPECT_DOUBLE_EQ(c.Graine(), (1.0 - b.Graine()) * (b.Graine() * r));
}

// An LFO given its rank takes the seed that the process's LFO of that rank drew first,
// however many LFOs were built before it, and draws none: an engine's LFOs start alike in
// every instance.
TEST(LfoGraine, ARankedLfoTakesItsRanksSeedWhateverWasBuiltBefore) {
    CLfo::ReinitGenerateurPourTests();
    CLfo a;
    CLfo b;
    const double troisieme = (1.0 - b.Graine()) * (b.Graine() * static_cast<double>(4.0f * 0.999f));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CLfo(CLfo::kPremierPlugin, 0).Graine(), a.Graine());
    EXPECT_EQ(CLfo(CLfo::kSecondPlugin, 1).Graine(), b.Graine());
    EXPECT_DOUBLE_EQ(CLfo().Graine(), troisieme);
}

TEST(LfoGraine, InstancesBuiltOnManyThreadsTakeTheSameSeedsOnce) {
    constexpr int kThreads = 8, kParThread = 16;
    CLfo::ReinitGenerateurPourTests();
    std::vector<double> attendu;
    for (int i = 0; i < kThreads * kParThread; ++i) attendu.push_back(CLfo().Graine());

    CLfo::ReinitGenerateurPourTests();
    std::vector<double> vu;
    std::mutex verrou;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<std::unique_ptr<CLfo>> lfos;
            for (int i = 0; i < kParThread; ++i) lfos.push_back(std::make_unique<CLfo>());
            const std::lock_guard<std::mutex> g(verrou);
            for (auto& l : lfos) vu.push_back(l->Graine());
        });
    }
    for (auto& t : threads) t.join();
    // No value lost or drawn twice: the same set as one thread in order.
    std::sort(attendu.begin(), attendu.end());
    std::sort(vu.begin(), vu.end());
    EXPECT_EQ(vu, attendu);
}

// ---------------------------------------------------------------------------
// Rates and periods

struct CasRate {
    int sync;
    float hz;
    double factor;
    float bpm;
    double periode;  // samples
};

TEST_F(LfoTest, RatesGiveTheirPeriodsOnEveryShape) {
    const CasRate cas[] = {
        {0, 1.0f, 1.0, 120.0f, 88200.0},  // free rate runs at half speed: 1 Hz takes 2 s
        {0, 4.0f, 1.0, 120.0f, 22050.0},  {1, 1.0f, 1.0, 120.0f, 22050.0},  // one cycle per beat
        {1, 1.0f, 2.0, 120.0f, 11025.0},  {1, 1.0f, 4.0, 120.0f, 5512.5},
        {1, 1.0f, 0.5, 120.0f, 44100.0},  {1, 1.0f, -2.0, 120.0f, 44100.0},  // one cycle every two beats
        {1, 1.0f, -4.0, 120.0f, 88200.0}, {1, 1.0f, 9.0, 350.0f, 840.0},     // 52.5 Hz: a synced rate has no ceiling
    };
    for (const CasRate& c : cas) {
        LfoCas l(tables_);
        CLfo& lfo = l.lfo;
        stEchangeAudio* sinus = l.Sortie(6);
        stEchangeAudio* carre = l.Sortie(7);
        stEchangeAudio* tri = l.Sortie(8);
        stEchangeAudio* dent = l.Sortie(9);
        lfo.LfoWave(1, 1, 1, 0, 1, 0);
        lfo.LfoFrequenceSynchro(c.sync, c.bpm);
        lfo.LfoFrequence(c.hz, c.factor);
        const Courbes v = Rend(lfo, {sinus, carre, tri, dent}, static_cast<int>(c.periode * 5.5));
        // Square: +1 while falling, -1 while rising; its edges are exact to a sample.
        EXPECT_NEAR(PeriodeMoyenne(Montees(v[1])), c.periode, 0.5) << c.hz << " " << c.factor;
        EXPECT_NEAR(PeriodeMoyenne(Descentes(v[1])), c.periode, 0.5) << c.hz << " " << c.factor;
        EXPECT_NEAR(PeriodeMoyenne(Montees(v[2])), c.periode, 1.0) << c.hz << " " << c.factor;
        // The saw too: one sweep a cycle, not two.
        EXPECT_NEAR(PeriodeMoyenne(RetoursDent(v[3])), c.periode, 1.0) << c.hz << " " << c.factor;
        // The sine runs on its own table phase at the same rate.
        EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), c.periode, c.periode * 2e-3 + 1.0) << c.hz << " " << c.factor;
    }
}

TEST_F(LfoTest, SineAtTwiceTheRateWhenAskedAndFollowsTheTableAfterARestart) {
    LfoCas l(tables_, 0);
    CLfo& lfo = l.lfo;
    stEchangeAudio* sinus = l.Sortie(6);
    lfo.LfoWave(1, 0, 0, 0, 0, 0);
    lfo.LfoFrequenceSynchro(1, 120.0f);
    lfo.LfoFrequence(1.0f, 1.0);
    Source restart(1.0f);
    lfo.ConnectionTrigg(3, &restart.record);
    lfo.TraitementTrame(kTrame);
    restart.Set(0.0f);
    const Courbes v = Rend(lfo, {sinus}, 22050 * 2);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 11025.0, 20.0);
    // After the restart the sine left its rising zero crossing one frame before.
    for (int i = 0; i < 11025; ++i) {
        const double t = static_cast<double>(kTrame + i + 1) / kFs;
        ASSERT_NEAR(v[0][i], std::sin(2.0 * kPi * 4.0 * t), 0.01) << i;
    }
}

TEST_F(LfoTest, RateModulationIsInSemitonesBoundedAndEndsAtTheBase) {
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 0);
    lfo_.LfoFrequenceSynchro(1, 120.0f);
    lfo_.LfoFrequence(1.0f, 1.0);
    Source mod(1.0f);
    ASSERT_EQ(lfo_.ConnectionEntree(0, &mod.record, 7, kTypeConnectionBipolaire, 0), 0);
    lfo_.AmountConnectionEntree(7, 0, 0, 12.0f);
    Courbes v = Rend(lfo_, {carre}, 22050 * 6);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 22050.0 / std::pow(1.0594631, 12.0), 0.5);
    // Back to no modulation: the base rate again.
    lfo_.AmountConnectionEntree(7, 0, 0, 0.0f);
    v = Rend(lfo_, {carre}, 22050 * 6);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 22050.0, 0.5);
    // 52.5 Hz synced, then any non-zero modulation holds it at 50 Hz.
    lfo_.LfoFrequenceSynchro(1, 350.0f);
    lfo_.LfoFrequence(1.0f, 9.0);
    lfo_.AmountConnectionEntree(7, 0, 0, 1e-3f);
    v = Rend(lfo_, {carre}, 882 * 20);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 882.0, 0.5);
}

TEST_F(LfoTest, RatesThatWouldStopOrDivideByZeroAreFloored) {
    stEchangeAudio* carre = Sortie(7);
    stEchangeAudio* sinus = Sortie(6);
    stEchangeAudio* somme = Sortie(5);
    lfo_.LfoWave(1, 1, 1, 0, 1, 1);
    lfo_.LfoFrequenceSynchro(1, 120.0f);
    lfo_.LfoFrequence(1.0f, 1.0);
    // A tempo of 0 or below is ignored: the last tempo stays.
    lfo_.LfoFrequenceSynchro(1, 0.0f);
    lfo_.LfoFrequenceSynchro(1, -60.0f);
    Courbes v = Rend(lfo_, {carre}, 22050 * 4);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 22050.0, 0.5);
    // Factor 0, free rate 0 and a trim past zero: the LFO all but stops, and
    // nothing becomes infinite or NaN.
    for (int cas = 0; cas < 3; ++cas) {
        if (cas == 0) lfo_.LfoFrequence(1.0f, 0.0);
        if (cas == 1) {
            lfo_.LfoFrequenceSynchro(0, 120.0f);
            lfo_.LfoFrequence(0.0f, 1.0);
        }
        if (cas == 2) {
            lfo_.LfoFrequence(1.0f, 1.0);
            lfo_.SetReglage(static_cast<float>(10.0 / (0.2 * lfo_.Graine())));  // trim 1 - 10
        }
        v = Rend(lfo_, {carre, sinus, somme}, kTrame * 200);
        for (const auto& courbe : v) {
            for (float x : courbe) ASSERT_TRUE(std::isfinite(x)) << cas;
        }
        EXPECT_TRUE(Montees(v[0]).empty()) << cas;
        EXPECT_LT(std::fabs(v[1].back() - v[1][kTrame]), 1e-3) << cas;
    }
    // An absurd factor: the rate stops at half the sample rate, where a shape
    // may overshoot by one step (at most 3) but never runs away.
    lfo_.LfoFrequenceSynchro(1, 120.0f);
    lfo_.LfoFrequence(1.0f, 1e30);
    v = Rend(lfo_, {carre, sinus, somme}, kTrame * 2000);
    for (const auto& courbe : v) {
        for (float x : courbe) ASSERT_LE(std::fabs(x), 9.0f);
    }
}

TEST_F(LfoTest, TrimSlowsTheFreeRateBySeed) {
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 0);
    lfo_.LfoFrequence(4.0f, 1.0);
    lfo_.SetReglage(1.0f);
    const double trim = static_cast<float>(1.0 - 0.2 * lfo_.Graine());
    const Courbes v = Rend(lfo_, {carre}, 22050 * 6);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 22050.0 / trim, 0.5);
}

// ---------------------------------------------------------------------------
// Shapes

TEST_F(LfoTest, WidthShapesTriangleAndSquareDutyButNotTheSaw) {
    for (const float width : {0.2f, 0.5f, 0.8f}) {
        LfoCas l(tables_);
        CLfo& lfo = l.lfo;
        stEchangeAudio* carre = l.Sortie(7);
        stEchangeAudio* tri = l.Sortie(8);
        stEchangeAudio* rampe = l.Sortie(9);
        lfo.LfoWave(0, 1, 1, 0, 1, 0);
        lfo.LfoFrequenceSynchro(1, 60.0f);  // rate 1: one cycle a second
        lfo.LfoFrequence(1.0f, 1.0);
        lfo.LfoWidth(width);
        const Courbes v = Rend(lfo, {carre, tri, rampe}, 44100 * 4);
        const std::vector<int> debuts = Descentes(v[0]);
        ASSERT_GE(debuts.size(), 3u);
        const int a = debuts[0], b = debuts.back();
        int hauts = 0;
        float rMin = 10.0f, rMax = -10.0f, tMin = 10.0f, tMax = -10.0f;
        for (int i = a; i < b; ++i) {
            EXPECT_EQ(std::fabs(v[0][i]), 1.0f);
            if (v[0][i] > 0.0f) ++hauts;
            rMin = std::min(rMin, v[2][i]);
            rMax = std::max(rMax, v[2][i]);
            tMin = std::min(tMin, v[1][i]);
            tMax = std::max(tMax, v[1][i]);
        }
        // The square is high during the falling part, (1 - w) of the period.
        EXPECT_NEAR(static_cast<double>(hauts) / (b - a), 1.0 - width, 1e-3) << width;
        EXPECT_NEAR(PeriodeMoyenne(debuts), 44100.0, 0.5) << width;
        EXPECT_NEAR(tMax, 1.0, 1e-3) << width;
        EXPECT_NEAR(tMin, -1.0, 1e-3) << width;
        // The saw runs from +1 to -1 once a period whatever the width (the phase
        // itself falls to 1 - 2w / (1 - w) during the rise, -7 at 0.8), and falls
        // evenly: its slope is the same in both parts of the cycle.
        EXPECT_NEAR(rMax, 1.0, 1e-3) << width;
        EXPECT_NEAR(rMin, -1.0, 1e-3) << width;
        EXPECT_NEAR(PeriodeMoyenne(RetoursDent(v[2])), 44100.0, 0.5) << width;
        for (const double part : {0.5 * width, width + 0.5 * (1.0 - width)}) {
            const int j = a + static_cast<int>(part * 44100.0);
            EXPECT_NEAR((v[2][j + 1] - v[2][j]) * 44100.0, -2.0, 1e-3) << width << " " << part;
        }
        // The triangle falls for (1 - w) of the period: its slope in the middle of
        // the second cycle's fall.
        const int mi = a + 44100 + static_cast<int>((width + (1.0 - width) * 0.5) * 44100.0);
        EXPECT_NEAR((v[1][mi + 1] - v[1][mi]) * 44100.0, -2.0 / (1.0 - width), 0.02) << width;
    }
}

TEST_F(LfoTest, RisingRampMirrorsTheSawAndJumpsBackAtTheTriangleTop) {
    stEchangeAudio* tri = Sortie(8);
    stEchangeAudio* rampe = Sortie(9);
    lfo_.LfoWave(0, 1, 1, 1, 0, 0);  // both ramps asked for: the rising one wins
    lfo_.LfoFrequenceSynchro(1, 60.0f);
    lfo_.LfoFrequence(1.0f, 1.0);
    const Courbes v = Rend(lfo_, {tri, rampe}, 44100 * 4);
    EXPECT_NEAR(PeriodeMoyenne(Montees(v[0])), 44100.0, 1.0);
    std::vector<int> sauts;
    for (size_t i = 1; i < v[1].size(); ++i) {
        EXPECT_LE(std::fabs(v[1][i]), 1.0f + 1e-4f);
        if (v[1][i - 1] - v[1][i] > 1.0f) sauts.push_back(static_cast<int>(i));  // rising ramp falls back
    }
    ASSERT_GE(sauts.size(), 3u);
    EXPECT_NEAR(PeriodeMoyenne(sauts), 44100.0, 0.5);
    for (int saut : sauts) {
        // It falls back where the triangle turns at its top, to its own bottom.
        EXPECT_NEAR(v[0][saut], 1.0, 1e-3) << saut;
        EXPECT_NEAR(v[1][saut], -1.0, 1e-3) << saut;
        // And climbs in between: +1 a half period on.
        if (saut + 22050 < static_cast<int>(v[1].size())) {
            EXPECT_NEAR(v[1][saut + 22050], 0.0, 1e-3) << saut;
        }
    }
}

TEST_F(LfoTest, RandomValueIsLatchedAtEachCycleStartFromTheMap) {
    stEchangeAudio* somme = Sortie(5);
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 1);
    lfo_.LfoFrequenceSynchro(1, 120.0f);
    lfo_.LfoFrequence(1.0f, 8.0);  // 16 cycles a second
    const int total = 44100;
    const Courbes v = Rend(lfo_, {somme, carre}, total);
    // The same map, iterated once per sample from the seed and held in (0, 1).
    double x = lfo_.Graine();
    double tenu = 0.0;
    std::vector<double> valeurs;
    for (int s = 0; s < total; ++s) {
        x = (1.0 - x) * (4.0 * 0.999999999999999 * x);
        x = std::clamp(x, 1e-16, 0.9999999999999999);
        const bool debut = s > 0 && v[1][s - 1] > 0.0f && v[1][s] < 0.0f;
        if (debut) {
            tenu = static_cast<float>(2.0 * x - 1.0);
            valeurs.push_back(tenu);
        }
        ASSERT_NEAR(v[0][s] - v[1][s], tenu, 2e-7) << s;
    }
    ASSERT_GE(valeurs.size(), 15u);
    std::sort(valeurs.begin(), valeurs.end());
    EXPECT_EQ(std::unique(valeurs.begin(), valeurs.end()), valeurs.end());
    EXPECT_GE(valeurs.front(), -1.0);
    EXPECT_LE(valeurs.back(), 1.0);
}

TEST_F(LfoTest, SumIsTheShapesThatAreOnAndZeroWithNone) {
    stEchangeAudio* somme = Sortie(5);
    lfo_.LfoWave(0, 0, 0, 0, 0, 0);
    lfo_.LfoFrequence(10.0f, 1.0);
    Courbes v = Rend(lfo_, {somme}, kTrame * 50);
    for (float x : v[0]) ASSERT_EQ(x, 0.0f);

    stEchangeAudio* sinus = Sortie(6);
    stEchangeAudio* carre = Sortie(7);
    stEchangeAudio* tri = Sortie(8);
    stEchangeAudio* rampe = Sortie(9);
    lfo_.LfoWave(1, 1, 1, 0, 1, 0);
    v = Rend(lfo_, {somme, sinus, carre, tri, rampe}, kTrame * 500);
    double energie = 0.0;
    for (size_t i = 0; i < v[0].size(); ++i) {
        ASSERT_NEAR(v[0][i], v[1][i] + v[2][i] + v[3][i] + v[4][i], 1e-5) << i;
        energie += v[0][i] * v[0][i];
    }
    EXPECT_GT(energie, 1.0);
}

// ---------------------------------------------------------------------------
// Amount and width inputs

struct CasAmount {
    int type;
    float v;
    float a;
    float attendu;
};

TEST_F(LfoTest, AmountInputScalesTheOutput) {
    const CasAmount cas[] = {
        {kTypeConnectionBipolaire, 0.0f, 1.0f, 0.5f},   {kTypeConnectionBipolaire, 1.0f, 1.0f, 1.0f},
        {kTypeConnectionBipolaire, -1.0f, 1.0f, 0.0f},  {kTypeConnectionBipolaire, 1.0f, -1.0f, 0.0f},
        {kTypeConnectionBipolaire, -1.0f, -1.0f, 1.0f}, {kTypeConnectionBipolaire, 0.0f, -0.5f, 0.25f},
        {kTypeConnectionTrigg, 0.5f, 1.0f, 0.5f},       {kTypeConnectionUnipolaire, 0.2f, 1.0f, 0.2f},
        {kTypeConnectionTrigg, -1.0f, 1.0f, 0.0f},  // a negative sum silences
    };
    for (const CasAmount& c : cas) {
        LfoCas l(tables_);
        CLfo& lfo = l.lfo;
        stEchangeAudio* carre = l.Sortie(7);
        lfo.LfoWave(0, 0, 0, 0, 1, 0);
        // Unconnected, the amount is 1.
        Courbes v = Rend(lfo, {carre}, kTrame);
        EXPECT_EQ(std::fabs(v[0][0]), 1.0f);
        Source s(c.v);
        lfo.ConnectionEntree(1, &s.record, 3, c.type, 0);
        lfo.AmountConnectionEntree(3, 1, 0, c.a);
        v = Rend(lfo, {carre}, kTrame * 300);
        EXPECT_NEAR(std::fabs(v[0].back()), c.attendu, 1e-4) << c.type << " " << c.v << " " << c.a;
    }
}

TEST_F(LfoTest, AmountSmoothsOverEightMilliseconds) {
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 0);
    Source s(1.0f);
    lfo_.ConnectionEntree(1, &s.record, 3, kTypeConnectionTrigg, 0);
    lfo_.AmountConnectionEntree(3, 1, 0, 1.0f);
    const double k = 1.0 - std::exp(-kTrame / (8.0 * 44.1));
    double amount = 0.0;
    for (int f = 0; f < 20; ++f) {
        amount += (1.0 - amount) * k;
        const Courbes v = Rend(lfo_, {carre}, kTrame);
        ASSERT_NEAR(std::fabs(v[0][0]), amount, 1e-5) << f;
    }
}

TEST_F(LfoTest, WidthInputIsHeldAtItsBoundAndEndsAtTheSetWidth) {
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 0);
    lfo_.LfoFrequenceSynchro(1, 60.0f);
    lfo_.LfoFrequence(1.0f, 1.0);
    Source s(1.0f);
    lfo_.ConnectionEntree(2, &s.record, 9, kTypeConnectionBipolaire, 0);
    lfo_.AmountConnectionEntree(9, 2, 0, 2.0f);  // (2 + 1) x 0.5 = 1.5, held at 0.99
    auto duty = [&] {
        const Courbes v = Rend(lfo_, {carre}, 44100 * 4);
        const std::vector<int> d = Descentes(v[0]);
        int hauts = 0;
        for (int i = d[0]; i < d.back(); ++i) hauts += v[0][i] > 0.0f ? 1 : 0;
        return static_cast<double>(hauts) / (d.back() - d[0]);
    };
    EXPECT_NEAR(duty(), 0.01, 1e-3);
    lfo_.AmountConnectionEntree(9, 2, 0, 0.0f);
    EXPECT_NEAR(duty(), 0.5, 1e-3);
}

TEST_F(LfoTest, InputListsCountFourAndIgnoreOtherNumbers) {
    Source s(1.0f);
    for (int input = 0; input < 3; ++input) {
        for (int id = 0; id < 4; ++id) EXPECT_EQ(lfo_.ConnectionEntree(input, &s.record, id, 0, 0), 0);
        EXPECT_EQ(lfo_.ConnectionEntree(input, &s.record, 4, 0, 0), 1) << input;
    }
    EXPECT_EQ(lfo_.ConnectionEntree(3, &s.record, 0, 0, 0), 0);
    lfo_.AmountConnectionEntree(0, 3, 0, 5.0f);
    // Four counted connections of 0.25 each on the amount give an amount of 1.
    for (int id = 0; id < 5; ++id) lfo_.AmountConnectionEntree(id, 1, 0, 0.25f);
    for (int id = 0; id < 5; ++id) lfo_.DeconnectionEntree(0, id);
    for (int id = 0; id < 5; ++id) lfo_.DeconnectionEntree(2, id);
    stEchangeAudio* carre = Sortie(7);
    const Courbes v = Rend(lfo_, {carre}, kTrame * 300);
    EXPECT_NEAR(std::fabs(v[0].back()), 1.0, 1e-4);
}

// ---------------------------------------------------------------------------
// Triggers

TEST_F(LfoTest, RestartHeldHighRestartsEveryFrame) {
    stEchangeAudio* sinus = Sortie(6);
    stEchangeAudio* carre = Sortie(7);
    stEchangeAudio* tri = Sortie(8);
    stEchangeAudio* rampe = Sortie(9);
    lfo_.LfoWave(1, 1, 1, 0, 1, 0);
    lfo_.LfoFrequenceSynchro(1, 120.0f);
    lfo_.LfoFrequence(1.0f, 1.0);
    Source restart(1.0f);
    lfo_.ConnectionTrigg(2, &restart.record);  // no such trigger
    lfo_.ConnectionTrigg(5, &restart.record);
    Courbes v = Rend(lfo_, {sinus, carre, tri, rampe}, kTrame * 4);
    EXPECT_NE(v[0][0], v[0][kTrame]);

    lfo_.ConnectionTrigg(3, &restart.record);
    v = Rend(lfo_, {sinus, carre, tri, rampe}, kTrame * 4);
    const double pas = 2.0 * 2.0 / 0.5 / kFs;  // phase step of the fall at 2 Hz, width 0.5
    for (int f = 0; f < 4; ++f) {
        const int i = f * kTrame;
        EXPECT_NEAR(v[0][i], std::sin(2.0 * kPi * 2.0 / kFs), 1e-4) << f;
        EXPECT_EQ(v[1][i], 1.0f) << f;
        EXPECT_NEAR(v[2][i], 1.0 - pas, 1e-6) << f;
        // The saw falls over the whole period: half the triangle's fall a step.
        EXPECT_NEAR(v[3][i], 1.0 - pas / 2.0, 1e-6) << f;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k][i + kTrame - 1], v[k][kTrame - 1]) << f;
    }
    // Between the thresholds nothing restarts; unlinked, nothing either.
    restart.Set(0.3f);
    v = Rend(lfo_, {sinus, carre, tri, rampe}, kTrame * 2);
    EXPECT_LT(v[3][kTrame], v[3][kTrame - 1]);
    restart.Set(1.0f);
    lfo_.DeconnectionTrigg(3);
    v = Rend(lfo_, {sinus, carre, tri, rampe}, kTrame * 2);
    EXPECT_LT(v[3][kTrame], v[3][kTrame - 1]);
}

// A placement puts every shape where a restart that long ago would have left it.
TEST_F(LfoTest, PlacementMatchesARestartThatLongAgo) {
    struct Cas {
        float width;
        int frames;  // time since the restart, in frames
    };
    const Cas cas[] = {{0.5f, 1}, {0.5f, 300}, {0.5f, 1000}, {0.3f, 700}, {0.8f, 900}, {0.8f, 3000}, {0.5f, 5011}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.frames);
        LfoCas a(tables_), b(tables_);
        Courbes va, vb;
        for (LfoCas* l : {&a, &b}) {
            l->lfo.LfoWave(1, 1, 0, 0, 1, 0);
            l->lfo.LfoFrequenceSynchro(1, 60.0f);  // one cycle a second
            l->lfo.LfoFrequence(1.0f, 1.0);
            l->lfo.LfoWidth(c.width);
        }
        std::vector<stEchangeAudio*> sa, sb;
        for (int k = 6; k <= 9; ++k) {
            sa.push_back(a.Sortie(k));
            sb.push_back(b.Sortie(k));
        }
        // a: restarted by its trigger, then run.
        Source restart(1.0f);
        a.lfo.ConnectionTrigg(3, &restart.record);
        Rend(a.lfo, {sa[0]}, kTrame * 2);  // the shapes settle on the width first
        a.lfo.TraitementTrame(kTrame);
        restart.Set(0.0f);
        Rend(a.lfo, {sa[0]}, kTrame * (c.frames - 1));
        va = Rend(a.lfo, {sa[0], sa[1], sa[2], sa[3]}, kTrame);
        // b: wherever it stands, placed.
        Rend(b.lfo, {sb[0]}, kTrame * 37);
        b.lfo.LfoPlace(static_cast<double>(kTrame) * c.frames / kFs);
        vb = Rend(b.lfo, {sb[0], sb[1], sb[2], sb[3]}, kTrame);
        // The sine's table position is a float summed step by step: over thousands of
        // steps it drifts from the exact phase by a few thousandths of a cycle. The
        // triangle may start its rise a step of the fall below -1, and end it a step late.
        const double pas = 2.0 / std::min(c.width, 1.0f - c.width) / kFs;
        for (int k = 0; k < 4; ++k) {
            const double tolerance = k == 0 ? 2e-2 : 2.0 * pas + 1e-5;
            for (int i = 0; i < kTrame; ++i) {
                ASSERT_NEAR(va[k][i], vb[k][i], tolerance) << "output " << 6 + k << " at " << i;
            }
        }
    }
}

// Per-frame gate fade as the module computes it: above 0.4 the gate opens,
// below 0.1 it closes, between the two it keeps its state. The per-frame form
// starts each opening from silence; the per-sample form lets the level sink
// over 100 ms during the delay instead.
struct Fondu {
    double fade, fc, slow;
    int delai, depuis = 0, ouvert = 0;
    void Frame(float g, bool parEchantillon) {
        const int avant = ouvert;
        if (g > 0.4f) ouvert = 1;
        if (g < 0.1f) ouvert = 0;
        if (ouvert != 0 && avant == 0 && !parEchantillon) fade = 0.0;
        if (ouvert == 0) {
            depuis = 0;
            return;
        }
        ++depuis;
        if (depuis > delai) {
            fade += fc * (1.0 - fade);
        } else if (parEchantillon) {
            fade *= 1.0 - slow;
        }
    }
};

TEST_F(LfoTest, GateDelaysThenFadesInPerSample) {
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 0);
    lfo_.LfoDelay(100.0f, 50.0f);
    Source gate(0.0f);
    lfo_.ConnectionTrigg(4, &gate.record);
    Fondu m{1.0, 1.0 - std::exp(-kTrame / (44.1 * 50.0)), 1.0 - std::exp(-kTrame / (44.1 * 100.0)), 100};
    auto frame = [&](float g, int f) {
        gate.Set(g);
        const Courbes v = Rend(lfo_, {carre}, kTrame);
        ASSERT_NEAR(std::fabs(v[0][0]), m.fade, 2e-5) << f;
        ASSERT_EQ(v[0][0], v[0][kTrame - 1]) << f;  // the fade changes once a frame
        m.Frame(g, true);
    };
    for (int f = 0; f < 10; ++f) frame(0.0f, f);
    for (int f = 0; f < 100; ++f) frame(1.0f, f);
    EXPECT_NEAR(m.fade, std::exp(-100.0 * kTrame / 4410.0), 1e-3);  // sunk during the delay
    for (int f = 0; f < 300; ++f) frame(1.0f, f);
    EXPECT_NEAR(m.fade, 1.0, 2e-3);
    for (int f = 0; f < 10; ++f) frame(0.2f, f);  // between the thresholds: stays open
    for (int f = 0; f < 10; ++f) frame(0.0f, f);
    // Unlinked, the level is the output level from the next frame on.
    lfo_.DeconnectionTrigg(4);
    lfo_.LfoOutLevel(0.25f);
    Rend(lfo_, {carre}, kTrame);
    const Courbes v = Rend(lfo_, {carre}, kTrame);
    EXPECT_EQ(std::fabs(v[0][0]), 0.25f);
}

TEST_F(LfoTest, GateOpeningStartsFromSilencePerFrame) {
    stEchangeAudio* carre = Sortie(7);
    lfo_.LfoWave(0, 0, 0, 0, 1, 0);
    lfo_.LfoDelay(10.0f, 5.0f);
    Source gate(1.0f);
    lfo_.ConnectionTrigg(4, &gate.record);
    Fondu m{1.0, 1.0 - std::exp(-kTrame / (44.1 * 5.0)), 0.0, 10};
    for (int f = 0; f < 60; ++f) {
        lfo_.Traitement();
        ASSERT_NEAR(std::fabs(carre->buffer[0]), m.fade, 2e-5) << f;
        ASSERT_EQ(carre->buffer[0], carre->buffer[kTrame - 1]) << f;
        m.Frame(1.0f, false);
    }
    EXPECT_NEAR(m.fade, 1.0, 1e-3);
}

// ---------------------------------------------------------------------------
// Outputs and life cycle

TEST_F(LfoTest, OutputsAreCountedAndSwitchTheirShapeOn) {
    EXPECT_EQ(lfo_.GetStructureEchangeSortie(4), nullptr);
    EXPECT_EQ(lfo_.GetStructureEchangeSortie(10), nullptr);
    EXPECT_EQ(lfo_.OnOff(), 0);
    stEchangeAudio* sorties[5];
    for (int k = 5; k <= 9; ++k) {
        sorties[k - 5] = Sortie(k);
        EXPECT_EQ(sorties[k - 5]->type, 3);
        EXPECT_EQ(sorties[k - 5]->mode, 2);
        EXPECT_EQ(lfo_.OnOff(), 1);
    }
    // The square output alone (no LfoWave) runs the square.
    lfo_.LfoFrequence(20.0f, 1.0);
    Courbes v = Rend(lfo_, {sorties[2]}, kTrame);
    EXPECT_EQ(std::fabs(v[0][0]), 1.0f);
    for (int k = 5; k <= 9; ++k) lfo_.LibereStructureEchangeSortie(k);
    lfo_.LibereStructureEchangeSortie(10);
    EXPECT_EQ(lfo_.OnOff(), 0);
    // The next frame clears the buffers once; later frames leave them alone.
    lfo_.TraitementTrame(kTrame);
    for (auto* s : sorties) {
        for (int i = 0; i < kTrame; ++i) ASSERT_EQ(s->buffer[i], 0.0f);
        std::fill(s->buffer, s->buffer + kTrame, 7.0f);
    }
    lfo_.TraitementTrame(kTrame);
    for (auto* s : sorties) EXPECT_EQ(s->buffer[kTrame - 1], 7.0f);
}

TEST_F(LfoTest, ReleasingASquareOutputKeepsTheRampRunning) {
    // The phase shapes run while any of them is on, whatever the order of
    // output connections and shape settings.
    stEchangeAudio* carre = Sortie(7);
    stEchangeAudio* somme = Sortie(5);
    lfo_.LfoWave(0, 0, 1, 0, 0, 0);
    lfo_.LfoFrequence(20.0f, 1.0);
    lfo_.LibereStructureEchangeSortie(7);
    (void)carre;
    const Courbes v = Rend(lfo_, {somme}, kTrame * 100);
    EXPECT_NE(v[0][0], v[0][kTrame * 50]);
    EXPECT_NE(v[0][kTrame * 50], v[0][kTrame * 50 + 1]);
}

TEST_F(LfoTest, LongFramesAreClampedAndReInitTakesANewFrameLength) {
    stEchangeAudio* somme = Sortie(5);
    lfo_.LfoWave(1, 1, 1, 0, 1, 1);
    lfo_.TraitementTrame(1000);  // at most one frame
    lfo_.TraitementTrame(-3);
    lfo_.Init(kFs, tables_.GetPtrTable(kTableSinus), 128, 1, 1);
    somme = Sortie(5);
    lfo_.LfoWave(1, 1, 1, 0, 1, 1);
    lfo_.TraitementTrame(128);
    lfo_.Traitement();
    EXPECT_TRUE(std::isfinite(somme->buffer[127]));
    lfo_.ChgtFreq(0.0f);  // ignored
    lfo_.ChgtFreq(96000.0f);
    lfo_.TraitementTrame(128);
    EXPECT_TRUE(std::isfinite(somme->buffer[127]));
}

TEST(LfoVie, WithoutBuffersOrTableTheLfoIsSilentAndSafe) {
    CLfo lfo;
    lfo.Init(kFs, nullptr, 0, 1, 1);
    EXPECT_EQ(lfo.GetStructureEchangeSortie(5), nullptr);
    lfo.TraitementTrame(kTrame);
    lfo.Traitement();
    lfo.Fin();
    lfo.Fin();
    // No sine table: the sine is silent, the other shapes run.
    lfo.Init(kFs, nullptr, kTrame, 1, 1);
    stEchangeAudio* sinus = lfo.GetStructureEchangeSortie(6);
    stEchangeAudio* carre = lfo.GetStructureEchangeSortie(7);
    lfo.LfoWave(1, 0, 0, 0, 1, 0);
    const Courbes v = Rend(lfo, {sinus, carre}, kTrame * 10);
    for (float x : v[0]) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(std::fabs(v[1][0]), 1.0f);
}

// A frame nobody hears runs light: the phases step as the whole frame steps them, the
// shapes are read at the first sample (all that a control reader takes) and at the last.
// Over five minutes of frames, most of them light, an LFO stays in step with one that
// computed every sample, in every shape, free and tempo-synced, through restarts: each
// light frame's first values match, and every hundredth frame, run whole on both, matches
// sample by sample. Every output of a light frame holds its first value, bit for bit, over
// the frame: those of shapes switched off too (connected, they give out their buffers).
TEST(LfoLeger, LightFramesKeepThePhaseOfEverySampleComputed) {
    struct Cas {
        const char* nom;
        int sinus, triangle, descente, montee, carre, aleat;
        float largeur, hz;
        double facteur;
        int synchro;
    };
    for (const Cas& c : {Cas{"sine, free", 1, 0, 0, 0, 0, 0, 0.5f, 0.37f, 1.0, 0},
                         Cas{"triangle, tempo", 0, 1, 0, 0, 0, 0, 0.3f, 0.0f, 0.75, 1},
                         Cas{"falling ramp, tempo over a factor", 0, 0, 1, 0, 0, 0, 0.5f, 0.0f, -3.0, 1},
                         Cas{"rising ramp, free", 0, 0, 0, 1, 0, 0, 0.7f, 2.3f, 1.0, 0},
                         Cas{"square, fast", 0, 0, 0, 0, 1, 0, 0.2f, 11.0f, 1.0, 0},
                         Cas{"random with every shape", 1, 1, 1, 0, 1, 1, 0.5f, 0.0f, 2.0, 1}}) {
        SCOPED_TRACE(c.nom);
        CTablesStatiques tables;
        CLfo::ReinitGenerateurPourTests();
        LfoCas leger(tables);
        CLfo::ReinitGenerateurPourTests();
        LfoCas entier(tables);
        Source restart;
        std::vector<stEchangeAudio*> sorties[2];
        for (LfoCas* l : {&leger, &entier}) {
            l->lfo.LfoWave(c.sinus, c.triangle, c.descente, c.montee, c.carre, c.aleat);
            l->lfo.LfoWidth(c.largeur);
            l->lfo.LfoFrequenceSynchro(c.synchro, 133.0f);
            l->lfo.LfoFrequence(c.hz, c.facteur);
            l->lfo.ConnectionTrigg(CLfo::kTriggRestart, &restart.record);
            auto& s = sorties[l == &leger ? 0 : 1];
            for (int k = CLfo::kPremiereSortie; k < CLfo::kPremiereSortie + CLfo::kNbrSorties; ++k) {
                s.push_back(l->Sortie(k));
                ASSERT_NE(s.back(), nullptr);
            }
        }
        ASSERT_EQ(leger.lfo.Graine(), entier.lfo.Graine());
        const int trames = static_cast<int>(300.0 * kFs / kTrame);
        int echecs = 0;
        for (int t = 0; t < trames && echecs < 5; ++t) {
            // A restart now and then, off the frames' grid of the whole ones.
            restart.Set(t % 4999 == 77 ? 1.0f : 0.0f);
            const bool tout = t % 100 == 0;
            leger.lfo.TraitementTrame(kTrame, !tout);
            entier.lfo.TraitementTrame(kTrame);
            for (size_t k = 0; k < sorties[0].size(); ++k) {
                const float* a = sorties[0][k]->buffer;
                const float* b = sorties[1][k]->buffer;
                for (int i = 0; i < (tout ? kTrame : 1); ++i) {
                    if (!(std::fabs(a[i] - b[i]) <= 1e-5f) && echecs++ < 5) {
                        ADD_FAILURE() << "frame " << t << " output " << CLfo::kPremiereSortie + k << " sample " << i
                                      << ": " << a[i] << " against " << b[i];
                    }
                }
                for (int i = 1; i < (tout ? 0 : kTrame); ++i) {
                    if (std::memcmp(&a[i], &a[0], sizeof(float)) != 0 && echecs++ < 5) {
                        ADD_FAILURE() << "light frame " << t << " output " << CLfo::kPremiereSortie + k << " sample "
                                      << i << ": " << a[i] << " after " << a[0];
                    }
                }
            }
        }
        EXPECT_EQ(echecs, 0);
    }
}

// What a light frame leaves in the LFO's buffers is what a whole frame reads there next:
// the sum a light frame held is filled again when a whole frame wrote it since, though
// the next light frame's sum is the same value (a shape switched on for one whole frame,
// then off again); and a shape's buffer that a light frame held, then a shorter whole frame
// wrote in part, gives its connected output, once the shape is off, the shorter frame's
// samples and after them the light frame's value (never what the buffer held before it).
TEST(LfoLeger, WhatALightFrameLeavesIsWhatTheNextFramesRead) {
    CTablesStatiques tables;
    CLfo::ReinitGenerateurPourTests();
    LfoCas leger(tables);
    CLfo::ReinitGenerateurPourTests();
    LfoCas entier(tables);
    Source restart(1.0f);
    stEchangeAudio* sommes[2];
    for (LfoCas* l : {&leger, &entier}) {
        const int k = l == &leger ? 0 : 1;
        sommes[k] = l->Sortie(CLfo::kSortieSomme);
        ASSERT_NE(sommes[k], nullptr);
        // The square alone, at +1 for five seconds after the restart.
        l->lfo.LfoWave(0, 0, 0, 0, 1, 0);
        l->lfo.LfoFrequence(0.2f, 1.0);
        l->lfo.ConnectionTrigg(CLfo::kTriggRestart, &restart.record);
    }
    auto trame = [&](int n, bool leg, int triangle) {
        for (LfoCas* l : {&leger, &entier}) {
            l->lfo.LfoWave(0, triangle, 0, 0, 1, 0);
            l->lfo.TraitementTrame(n, leg && l == &leger);
        }
        restart.Set(0.0f);
    };
    auto plate = [](const stEchangeAudio* s, int n) {
        for (int i = 1; i < n; ++i) {
            if (std::memcmp(&s->buffer[i], &s->buffer[0], sizeof(float)) != 0) return false;
        }
        return true;
    };
    for (int t = 0; t < 10; ++t) trame(kTrame, true, 0);
    const float carre = sommes[0]->buffer[0];
    ASSERT_NE(carre, 0.0f);
    ASSERT_TRUE(plate(sommes[0], kTrame));
    // The triangle on for one whole frame: the sum moves over it.
    trame(kTrame, false, 1);
    ASSERT_FALSE(plate(sommes[1], kTrame));
    for (int i = 0; i < kTrame; ++i) EXPECT_NEAR(sommes[0]->buffer[i], sommes[1]->buffer[i], 1e-5f) << i;
    // Off again, light: the square's value, held over the whole frame.
    trame(kTrame, true, 0);
    EXPECT_EQ(sommes[0]->buffer[0], carre);
    EXPECT_EQ(sommes[1]->buffer[0], carre);
    EXPECT_TRUE(plate(sommes[0], kTrame));

    // A shape's buffer, read through its output once it is connected and the shape off:
    // after a light frame and a whole one, the whole frame's samples; after a light frame
    // and a whole one of 20 samples, those 20 and after them the light frame's value. The
    // ramp alone makes the sum (0 + the ramp: its very value).
    CLfo& lfo = leger.lfo;
    lfo.LfoFrequence(3.0f, 1.0);
    struct Pas {
        int n;
        bool leger;
    };
    for (const auto& pas :
         {std::vector<Pas>{{kTrame, true}, {kTrame, false}}, std::vector<Pas>{{kTrame, true}, {20, false}}}) {
        std::vector<float> attendu(kTrame);
        for (const Pas& p : pas) {
            lfo.LfoWave(0, 0, 1, 0, 0, 0);
            lfo.TraitementTrame(p.n, p.leger);
            const float* v = sommes[0]->buffer;
            if (p.leger) {
                std::fill(attendu.begin(), attendu.end(), v[0]);
            } else {
                std::copy(v, v + p.n, attendu.begin());
            }
        }
        const stEchangeAudio* rampe = lfo.GetStructureEchangeSortie(CLfo::kSortieRampe);
        ASSERT_NE(rampe, nullptr);
        lfo.LfoWave(0, 0, 0, 0, 1, 0);
        lfo.TraitementTrame(kTrame);
        for (int i = 0; i < kTrame; ++i) {
            EXPECT_EQ(rampe->buffer[i], attendu[static_cast<size_t>(i)]) << pas.back().n << " " << i;
        }
        lfo.LibereStructureEchangeSortie(CLfo::kSortieRampe);
    }
}

// ---------------------------------------------------------------------------
// The second plug-in's build, and steps shorter than a frame

TEST(LfoSecond, WorkBuffersComeOnlyWithThePerSampleMode) {
    CTablesStatiques tables;
    LfoCas l(tables, 1, CLfo::kSecondPlugin);
    CLfo& lfo = l.lfo;
    stEchangeAudio* carre = l.Sortie(CLfo::kSortieCarre);
    stEchangeAudio* somme = l.Sortie(CLfo::kSortieSomme);
    ASSERT_NE(carre, nullptr);
    lfo.LfoWave(1, 1, 1, 0, 1, 0);
    lfo.LfoFrequenceSynchro(1, 120.0f);
    lfo.LfoFrequence(1.0f, 16.0);  // 32 Hz: a frame's samples differ when computed one by one
    EXPECT_FALSE(lfo.TamponsTravail());
    EXPECT_EQ(lfo.TrameComplete(), 0);
    // One value per frame, the whole buffer holding it.
    auto plat = [&] {
        for (int i = 1; i < kTrame; ++i) {
            if (somme->buffer[i] != somme->buffer[0]) return false;
        }
        return true;
    };
    for (int f = 0; f < 20; ++f) {
        lfo.Traitement();
        ASSERT_TRUE(plat()) << f;
    }
    // The per-sample entry without buffers is safe: it gives one value too.
    lfo.TraitementTrame(kTrame);
    EXPECT_TRUE(plat());
    EXPECT_FALSE(lfo.TamponsTravail());
    // Switched on: the buffers are there and the frame follows every sample.
    lfo.SetTrameComplete(1);
    EXPECT_TRUE(lfo.TamponsTravail());
    EXPECT_EQ(lfo.TrameComplete(), 1);
    lfo.Traitement();
    EXPECT_FALSE(plat());
    // Off again: one value per frame, the buffers kept.
    lfo.SetTrameComplete(0);
    lfo.Traitement();
    EXPECT_TRUE(plat());
    EXPECT_TRUE(lfo.TamponsTravail());
    // Init puts the mode off and holds no buffers again.
    lfo.SetTrameComplete(1);
    lfo.Init(kFs, tables.GetPtrTable(kTableSinus), kTrame, 1, 1);
    EXPECT_FALSE(lfo.TamponsTravail());
    EXPECT_EQ(lfo.TrameComplete(), 0);
}

TEST(LfoSecond, ShortOfMemoryThePerSampleModeStaysOff) {
    CTablesStatiques tables;
    for (int k = 0; k < 5; ++k) {
        LfoCas l(tables, 1, CLfo::kSecondPlugin);
        stEchangeAudio* somme = l.Sortie(CLfo::kSortieSomme);
        l.lfo.LfoWave(1, 1, 0, 0, 0, 0);
        // The k-th of the five buffers cannot be had: none is kept, one value per frame.
        refuse_alloc::refuse(k);
        l.lfo.SetTrameComplete(1);
        refuse_alloc::refuse(-1);
        EXPECT_EQ(l.lfo.TrameComplete(), 0) << k;
        EXPECT_FALSE(l.lfo.TamponsTravail()) << k;
        l.lfo.Traitement();
        l.lfo.TraitementTrame(kTrame);
        EXPECT_TRUE(std::isfinite(somme->buffer[0]));
        // Memory back: the mode goes on.
        l.lfo.SetTrameComplete(1);
        EXPECT_EQ(l.lfo.TrameComplete(), 1) << k;
    }
}

TEST(LfoSecond, TheFirstBuildHasItsBuffersAndNoPerSampleModeToSwitch) {
    CTablesStatiques tables;
    LfoCas l(tables);
    EXPECT_TRUE(l.lfo.TamponsTravail());
    l.lfo.SetTrameComplete(1);
    EXPECT_EQ(l.lfo.TrameComplete(), 0);
    // Nor does the second build switch it on before an Init.
    CLfo seul(CLfo::kSecondPlugin);
    seul.SetTrameComplete(1);
    EXPECT_EQ(seul.TrameComplete(), 0);
    EXPECT_FALSE(seul.TamponsTravail());
}

// Steps of these lengths in turn, over and over: a host's blocks cut into frames
// (64-sample blocks: 44 then 20), or steady shorter steps.
struct CasPas {
    const char* nom;
    std::vector<int> pas;
};

const CasPas kCasPas[] = {
    {"frames", {44}}, {"blocks of 64", {44, 20}}, {"blocks of 100", {44, 44, 12}}, {"1", {1}}, {"7", {7}}, {"20", {20}},
};

// Drives step(n) until `samples` samples have passed, calling seen(t, n) after
// each step that ends at sample t.
template <class Pas, class Vu>
void ParPas(const CasPas& c, long samples, Pas&& step, Vu&& seen) {
    long t = 0;
    for (size_t k = 0; t < samples; ++k) {
        const int n = static_cast<int>(std::min<long>(c.pas[k % c.pas.size()], samples - t));
        step(n);
        t += n;
        seen(t, n);
    }
}

TEST(LfoSecond, StepsShorterThanAFrameTakeOnlyTheirOwnTime) {
    // Two cycles a second; one value per step. Whatever the steps, a cycle lasts
    // 22050 samples, and the amount's 8 ms glide stands where whole frames leave it
    // at every sample where a step and a frame end together.
    CTablesStatiques tables;
    constexpr long kDuree = 44L * 64 * 50;  // 3.2 s
    std::vector<float> reference;           // the amount at the end of each step, by sample
    for (const CasPas& c : kCasPas) {
        CLfo::ReinitGenerateurPourTests();  // every case from the same seed
        LfoCas l(tables, 1, CLfo::kSecondPlugin);
        CLfo& lfo = l.lfo;
        stEchangeAudio* carre = l.Sortie(CLfo::kSortieCarre);
        stEchangeAudio* somme = l.Sortie(CLfo::kSortieSomme);
        // The square alone: its size is the amount.
        lfo.LfoWave(0, 0, 0, 0, 1, 0);
        lfo.LfoFrequenceSynchro(1, 120.0f);
        lfo.LfoFrequence(1.0f, 1.0);
        Source amount(0.3f);
        lfo.ConnectionEntree(CLfo::kEntreeAmount, &amount.record, 1, kTypeConnectionUnipolaire, 0);
        lfo.AmountConnectionEntree(1, CLfo::kEntreeAmount, 0, 1.0f);
        std::vector<long> fronts;
        float avant = 0.0f;
        std::vector<float> sommes(kDuree + 1, std::nanf(""));
        ParPas(
            c, kDuree, [&](int n) { lfo.Traitement(n); },
            [&](long t, int) {
                const float v = carre->buffer[0];
                if (avant > 0.0f && v <= 0.0f) fronts.push_back(t);
                avant = v;
                sommes[t] = std::fabs(somme->buffer[0]);
            });
        ASSERT_GE(fronts.size(), 5u) << c.nom;
        // An edge is seen at the end of the step it falls in: within the longest step.
        const double periode = static_cast<double>(fronts.back() - fronts.front()) / (fronts.size() - 1);
        EXPECT_NEAR(periode, 22050.0, 44.0 / (fronts.size() - 1) + 0.5) << c.nom;
        if (reference.empty()) {
            // Whole frames: one glide step of a frame's length.
            EXPECT_NEAR(sommes[44], 0.3 * (1.0 - std::exp(-44.0 / (8.0 * 44.1))), 1e-6);
            reference = sommes;
            continue;
        }
        int communs = 0;
        for (long t = 0; t <= kDuree; ++t) {
            if (std::isnan(sommes[t]) || std::isnan(reference[t])) continue;
            ++communs;
            ASSERT_NEAR(sommes[t], reference[t], 1e-5f) << c.nom << " at sample " << t;
        }
        EXPECT_GE(communs, 30) << c.nom;
    }
}

}  // namespace

namespace {

// A shape's own output over light frames holds the frame's first value, and a light frame
// whose value repeats the one a light frame held before leaves the output as it stands:
// unless a whole frame wrote it since. A square at 2 kHz turns within every frame, so its
// first values repeat from frame to frame while whole frames in between write both values;
// in light and whole frames mixed, the output is, frame after frame, the first value held
// over a light frame and every sample over a whole one of an LFO whose frames are all whole.
TEST(LfoLeger, AShapesOwnOutputIsTheFirstValueOverALightFrameAndEverySampleOverAWholeOne) {
    CTablesStatiques tables;
    CLfo::ReinitGenerateurPourTests();
    LfoCas leger(tables);
    CLfo::ReinitGenerateurPourTests();
    LfoCas entier(tables);
    const float* sorties[2];
    for (LfoCas* l : {&leger, &entier}) {
        const stEchangeAudio* carre = l->Sortie(CLfo::kSortieCarre);
        ASSERT_NE(carre, nullptr);
        sorties[l == &leger ? 0 : 1] = carre->buffer;
        l->lfo.LfoWave(0, 0, 0, 0, 1, 0);
        l->lfo.LfoFrequence(2000.0f, 1.0);
    }
    int echecs = 0, tenus = 0;
    float avant = 0.0f;
    for (int t = 0; t < 400 && echecs < 5; ++t) {
        const bool leg = (t % 3) != 1;
        leger.lfo.TraitementTrame(kTrame, leg);
        entier.lfo.TraitementTrame(kTrame, false);
        for (int i = 0; i < kTrame; ++i) {
            const float attendu = leg ? sorties[1][0] : sorties[1][i];
            if (sorties[0][i] != attendu && echecs++ < 5) {
                ADD_FAILURE() << "frame " << t << " sample " << i << ": " << sorties[0][i] << " against " << attendu;
            }
        }
        if (leg && t > 0 && sorties[1][0] == avant) ++tenus;
        avant = sorties[1][0];
    }
    EXPECT_EQ(echecs, 0);
    EXPECT_GT(tenus, 20);  // light frames that found their value held before them
}

}  // namespace
