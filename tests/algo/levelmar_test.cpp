// Mask and its bar clock, measured on rendered frames: locator windows to the
// sample under host-sized sub-blocks, latches, invert windows, smoothing
// lanes and their modulation, tempo sources (host, tap, detection),
// transport, restarts and the engine's use of the sub-block length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Communs/Synthese/src/LeVelmar.h"
#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
constexpr double kBeat120 = 22050.0;  // samples per beat at 120 BPM
constexpr double kBar120 = 88200.0;   // one 4/4 bar at 120 BPM

// What one call of Traitement(n) published, read before ReInitTrigg.
struct Bloc {
    int n = 0;
    float trigg0 = 0, gate0 = 0, cycle0 = 0;
    std::vector<float> trigg, gate, level1, lisse1, level2, lisse2;
};

// A mask at 44.1 kHz with 44-sample frames, its outputs fetched once.
class Masque {
public:
    Masque() {
        EXPECT_EQ(m.Init(kFs, kTrame), 0);
        for (int s = 1; s <= 7; ++s) sortie[s] = m.GetStructureEchangeSortie(s)->buffer;
    }

    // One sub-block of n samples, as the engine runs it.
    Bloc Traite(int n) {
        m.Traitement(n);
        Bloc b;
        b.n = n;
        b.trigg0 = sortie[1][0];
        b.gate0 = sortie[2][0];
        b.cycle0 = sortie[3][0];
        b.trigg.assign(sortie[1], sortie[1] + n);
        b.gate.assign(sortie[2], sortie[2] + n);
        b.level1.assign(sortie[4], sortie[4] + n);
        b.lisse1.assign(sortie[5], sortie[5] + n);
        b.level2.assign(sortie[6], sortie[6] + n);
        b.lisse2.assign(sortie[7], sortie[7] + n);
        m.ReInitTrigg();
        return b;
    }

    // count samples in whole frames and a remainder; each sample's outputs go to
    // the visitor, numbered from 1 within this call.
    void Avance(long count, const std::function<void(long, const Bloc&, int)>& visite = nullptr) {
        long fait = 0;
        while (fait < count) {
            const int n = static_cast<int>(std::min<long>(kTrame, count - fait));
            const Bloc b = Traite(n);
            if (visite) {
                for (int i = 0; i < n; ++i) visite(fait + i + 1, b, i);
            }
            fait += n;
        }
    }

    CLeVelmar m;
    float* sortie[8] = {};
};

// ---------------------------------------------------------------------------
// The loop keeps the host's bars under any cutting of the host blocks.

// The effect cuts each host block into sub-blocks of one frame and a remainder.
std::vector<int> SousBlocs(int hostBlock) {
    std::vector<int> v;
    for (int r = hostBlock; r > 0; r -= kTrame) v.push_back(std::min(r, kTrame));
    return v;
}

struct Decoupe {
    const char* nom;
    int fixe;  // host block size, 0 = random from 1 to 4096
    unsigned graine;
};

class SynchroHote : public ::testing::TestWithParam<Decoupe> {};

TEST_P(SynchroHote, LocatorAndCycleLandOnTheHostsBarsToTheSample) {
    const Decoupe d = GetParam();
    Masque k;
    k.m.SetMask(0, 4, 1);
    k.m.SetLocator(0, 1, 0.25f, 0.5f, 0.5f, -0.5f);
    std::mt19937 alea(d.graine);
    std::uniform_int_distribution<int> taille(1, 4096);

    const long total = 60L * 44100L;
    long g = 0;  // samples rendered so far
    int ouvertures = 0, cycles = 0, premier = 1;
    while (g < total) {
        const int hostBlock = static_cast<int>(std::min<long>(d.fixe > 0 ? d.fixe : taille(alea), total - g));
        if (premier) {
            k.m.SetTempoDAW(120.0, 0.0);
            premier = 0;
        }
        k.m.StartStop(1, 0.0);  // the effect reports the transport on every block
        for (int n : SousBlocs(hostBlock)) {
            const Bloc b = k.Traite(n);
            bool wrapAttendu = false;
            bool ouvertureDansBloc = false;
            for (int i = 0; i < n; ++i) {
                const long numero = g + i + 1;  // 1-based sample number since the start
                const double pos = static_cast<double>(numero % 88200);
                const bool dedans = pos >= 22050.0 && pos < 44100.0;
                // The gate's first float is the frame's state: per sample from index 1.
                if (i > 0) {
                    ASSERT_EQ(b.gate[i], dedans ? 1.0f : 0.0f) << "sample " << numero;
                }
                ASSERT_EQ(b.level1[i], dedans ? 0.5f : 0.0f);
                ASSERT_EQ(b.level2[i], dedans ? -0.5f : 0.0f);
                const bool ouvre = pos == 22050.0;
                if (i > 0) {
                    ASSERT_EQ(b.trigg[i], ouvre ? 1.0f : 0.0f) << "sample " << numero;
                }
                ouvertureDansBloc = ouvertureDansBloc || ouvre;
                if (ouvre) ++ouvertures;
                if (pos == 0.0) wrapAttendu = true;
            }
            ASSERT_EQ(b.trigg0, ouvertureDansBloc ? 1.0f : 0.0f) << "after sample " << g;
            ASSERT_EQ(b.cycle0, wrapAttendu ? 1.0f : 0.0f) << "after sample " << g;
            ASSERT_EQ(b.gate0, b.gate[n - 1]);
            if (wrapAttendu) ++cycles;
            g += n;
        }
    }
    EXPECT_EQ(ouvertures, 30);  // 22050 + k x 88200 within 60 s
    EXPECT_EQ(cycles, 30);      // every 88200 samples
    EXPECT_FLOAT_EQ(k.m.GetTempsCourant(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Blocs, SynchroHote,
                         ::testing::Values(Decoupe{"b64", 64, 0}, Decoupe{"b512", 512, 0}, Decoupe{"b1", 1, 0},
                                           Decoupe{"alea1", 0, 1}, Decoupe{"alea2", 0, 2}, Decoupe{"alea3", 0, 77}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The engine hands each mask the length of the sub-block, not a whole frame.
TEST(SynchroMoteur, EngineMasksFollowTheSamplesRendered) {
    auto a = std::make_unique<CAlgoOrvandi>();
    a->Init(kFs);
    a->SetMask(0, 0, 4, 1);
    a->SetTempo(120.0, 0.0);
    a->StartStop(1, 0.0);
    std::vector<float> inL(4096, 0.0f), inR(4096, 0.0f), outL(4096), outR(4096);
    std::mt19937 alea(5);
    std::uniform_int_distribution<int> taille(1, 4096);
    long g = 0;
    for (int bloc = 0; bloc < 120; ++bloc) {
        const int hostBlock = taille(alea);
        int fait = 0;
        for (int n : SousBlocs(hostBlock)) {
            a->Replace(inL.data() + fait, inR.data() + fait, outL.data() + fait, outR.data() + fait, n, 2, 2);
            fait += n;
        }
        g += hostBlock;
        ASSERT_FLOAT_EQ(a->GetTempsCourant(0), static_cast<float>(static_cast<double>(g % 88200) / kBar120))
            << "after " << g;
    }
    // Mask indices outside 0..2 answer 0.
    EXPECT_EQ(a->GetTempsCourant(-1), 0.0f);
    EXPECT_EQ(a->GetTempsCourant(3), 0.0f);
    a->Fin();
}

// ---------------------------------------------------------------------------
// Windows and latches

// A running mask at 120 BPM in one 4/4 bar, position 0 before its first sample.
class MasqueEnMarche : public ::testing::Test {
protected:
    void SetUp() override {
        k.m.SetMask(0, 4, 1);
        k.m.SetTempoDAW(120.0, 0.0);
        k.m.StartStop(1, 0.0);
    }
    // Open state per 1-based sample over one loop, read from output 4 (the
    // locators' level 1 is 1.0): the gate's first float is the frame's summary.
    std::vector<float> GateSurUneBoucle() {
        std::vector<float> gate(88201, -1.0f);
        k.Avance(88200, [&](long s, const Bloc& b, int i) { gate[s] = b.level1[i]; });
        return gate;
    }
    Masque k;
};

TEST_F(MasqueEnMarche, TriggerFiresOncePerOpeningAndReInitTriggClearsTheFrame) {
    k.m.SetLocator(3, 1, 0.25f, 0.5f, 1.0f, 1.0f);
    std::vector<long> tirs;
    k.Avance(2 * 88200, [&](long s, const Bloc& b, int i) {
        if (b.trigg[i] == 1.0f && (i > 0 || s % 88200 == 22050)) tirs.push_back(s);
    });
    EXPECT_EQ(tirs, (std::vector<long>{22050, 22050 + 88200}));
    // After ReInitTrigg both trigger outputs are zero over the whole frame.
    for (int i = 0; i < kTrame; ++i) {
        EXPECT_EQ(k.sortie[1][i], 0.0f);
        EXPECT_EQ(k.sortie[3][i], 0.0f);
    }
}

TEST_F(MasqueEnMarche, GateFirstFloatHoldsTheLastSampleOfTheFrame) {
    k.m.SetLocator(0, 1, 0.25f, 0.5f, 1.0f, 1.0f);
    k.Avance(22050 - 10);
    const Bloc ouvre = k.Traite(kTrame);  // samples 22041..22084: opens at the tenth
    EXPECT_EQ(ouvre.gate0, 1.0f);
    EXPECT_EQ(ouvre.trigg0, 1.0f);
    EXPECT_EQ(ouvre.trigg[9], 1.0f);
    EXPECT_EQ(ouvre.gate[8], 0.0f);
    k.Avance(44100 - 22084 - 10);
    const Bloc ferme = k.Traite(kTrame);  // closes at the tenth sample
    EXPECT_EQ(ferme.gate0, 0.0f);
    EXPECT_EQ(ferme.trigg0, 0.0f);
    EXPECT_EQ(ferme.gate[8], 1.0f);
    EXPECT_EQ(ferme.gate[9], 0.0f);
}

TEST_F(MasqueEnMarche, WindowWhoseEndIsBeforeItsStartNeverOpensInNormalMode) {
    k.m.SetLocator(0, 1, 0.75f, 0.25f, 1.0f, 1.0f);
    const auto gate = GateSurUneBoucle();
    for (long s = 1; s <= 88200; ++s) ASSERT_EQ(gate[s], 0.0f) << s;
}

TEST_F(MasqueEnMarche, NoLocatorOnOnlyTheCycleFiresAndTheLanesDecay) {
    k.m.SetAttackReleaseLocator(5.0f, 10.0f, 5.0f, 10.0f);
    const Bloc b = k.Traite(kTrame);
    const double r = 1.0 - std::exp(-1.0 / (10.0 * 44.1));
    for (int i = 0; i < kTrame; ++i) {
        EXPECT_EQ(b.gate[i], 0.0f);
        EXPECT_EQ(b.level1[i], 0.0f);
        EXPECT_EQ(b.level2[i], 0.0f);
    }
    EXPECT_NEAR(b.lisse1[kTrame - 1], 0.75 * std::pow(1.0 - r, kTrame), 1e-6);
    EXPECT_NEAR(b.lisse2[kTrame - 1], 0.25 * std::pow(1.0 - r, kTrame), 1e-6);
    int cycles = 0;
    k.Avance(3 * 88200, [&](long, const Bloc& bl, int i) {
        if (i == 0 && bl.cycle0 == 1.0f) ++cycles;
    });
    EXPECT_EQ(cycles, 3);
}

struct CasInverse {
    const char* nom;
    bool programme;                      // locator 2 given a start (else it keeps its first value)
    float debut2;                        // locator 2's start fraction
    std::function<bool(double)> ouvert;  // expected gate by position
};

class Inverse : public MasqueEnMarche, public ::testing::WithParamInterface<CasInverse> {};

TEST_P(Inverse, WindowsRunFromAnEndToTheNextIndexsStart) {
    const CasInverse c = GetParam();
    k.m.SetMask(1, 4, 1);
    k.m.SetLocator(0, 1, 0.0f, 0.25f, 1.0f, 1.0f);
    k.m.SetLocator(1, 1, 0.5f, 0.75f, 1.0f, 1.0f);
    if (c.programme) k.m.SetLocator(2, 0, c.debut2, 0.9f, 1.0f, 1.0f);
    const auto gate = GateSurUneBoucle();
    for (long s = 1; s <= 88200; ++s) {
        const double pos = static_cast<double>(s % 88200);
        ASSERT_EQ(gate[s], c.ouvert(pos) ? 1.0f : 0.0f) << c.nom << " position " << pos;
    }
}

bool Loc0(double p) { return p >= 22050.0 && p < 44100.0; }

INSTANTIATE_TEST_SUITE_P(
    Cas, Inverse,
    ::testing::Values(
        // Next start beyond the loop: open from 0.75 to the loop's end.
        CasInverse{"apresBoucle", true, 2.0f, [](double p) { return Loc0(p) || p >= 66150.0; }},
        // Next start at 0.1: wraps; closed exactly at its start 0.75, open over the loop's end to 0.1.
        CasInverse{"enroule", true, 0.1f,
                   [](double p) { return Loc0(p) || p > 66150.0 || p < double{0.1f} * kBar120; }},
        // Next locator never programmed: its window never opens.
        CasInverse{"jamaisProgramme", false, 0.0f, [](double p) { return Loc0(p); }},
        CasInverse{"moinsUn", true, -1.0f, [](double p) { return Loc0(p); }}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(MasqueEnMarche, InvertWrapFromTheLastIndexGoesToLocatorZero) {
    k.m.SetMask(1, 4, 1);
    k.m.SetLocator(15, 1, 0.0f, 0.9f, 1.0f, 1.0f);
    k.m.SetLocator(0, 0, 0.1f, 0.2f, 1.0f, 1.0f);  // off, still bounds locator 15's window
    const auto gate = GateSurUneBoucle();
    for (long s = 1; s <= 88200; ++s) {
        const double pos = static_cast<double>(s % 88200);
        // The fractions arrive as floats: 0.9f and 0.1f of the loop.
        ASSERT_EQ(gate[s], (pos > double{0.9f} * kBar120 || pos < double{0.1f} * kBar120) ? 1.0f : 0.0f) << pos;
    }
}

TEST_F(MasqueEnMarche, OverlappingLocatorsGiveTheHigherIndexAndTwoSmoothingSteps) {
    k.m.SetAttackReleaseLocator(5.0f, 10.0f, 2.0f, 10.0f);
    k.m.SetLocator(0, 1, 0.0f, 0.5f, 0.8f, 0.1f);
    k.m.SetLocator(1, 1, 0.25f, 0.75f, -0.4f, 0.6f);
    k.Avance(22050 - 1);
    float avant1 = k.sortie[5][(22049 - 1) % kTrame];
    float avant2 = k.sortie[7][(22049 - 1) % kTrame];
    const Bloc b = k.Traite(1);  // sample 22050: both open
    EXPECT_EQ(b.level1[0], -0.4f);
    EXPECT_EQ(b.level2[0], 0.6f);
    const double a1 = 1.0 - std::exp(-1.0 / (5.0 * 44.1));
    const double a2 = 1.0 - std::exp(-1.0 / (2.0 * 44.1));
    double e1 = avant1 - (avant1 - 0.8) * a1;
    e1 -= (e1 + 0.4) * a1;
    double e2 = avant2 - (avant2 - 0.1) * a2;
    e2 -= (e2 - 0.6) * a2;
    EXPECT_NEAR(b.lisse1[0], e1, 1e-6);
    EXPECT_NEAR(b.lisse2[0], e2, 1e-6);
}

// ---------------------------------------------------------------------------
// Smoothing lanes

// Lane value after k samples of a one-pole glide of time ms from x0 to v.
double Glide(double x0, double v, double ms, int k) {
    const double c = 1.0 - std::exp(-1.0 / (ms * 44.1));
    return v + (x0 - v) * std::pow(1.0 - c, k);
}

TEST_F(MasqueEnMarche, LanesGlideWithTheirAttackAndReleaseTimes) {
    k.m.SetAttackReleaseLocator(3.0f, 7.0f, 12.0f, 20.0f);
    k.m.SetLocator(0, 1, 0.0f, 0.5f, 1.0f, -1.0f);
    const Bloc b = k.Traite(kTrame);
    EXPECT_NEAR(b.lisse1[kTrame - 1], Glide(0.75, 1.0, 3.0, kTrame), 2e-6);
    EXPECT_NEAR(b.lisse2[kTrame - 1], Glide(0.25, -1.0, 12.0, kTrame), 2e-6);
    k.Avance(44100 - kTrame);  // window closes at sample 44100
    const float x1 = k.sortie[5][(44100 - kTrame - 1) % kTrame];
    const float x2 = k.sortie[7][(44100 - kTrame - 1) % kTrame];
    const Bloc r = k.Traite(kTrame);
    EXPECT_NEAR(r.lisse1[kTrame - 1], Glide(x1, 0.0, 7.0, kTrame), 2e-6);
    EXPECT_NEAR(r.lisse2[kTrame - 1], Glide(x2, 0.0, 20.0, kTrame), 2e-6);
}

TEST_F(MasqueEnMarche, NegativeTimesCountAsZeroAndTheLanesJump) {
    k.m.SetAttackReleaseLocator(-5.0f, -10.0f, -1.0f, -3.0f);
    k.m.SetLocator(0, 1, 0.0f, 0.25f, 0.6f, -0.3f);
    const Bloc b = k.Traite(kTrame);
    EXPECT_EQ(b.lisse1[0], 0.6f);
    EXPECT_FLOAT_EQ(b.lisse2[0], -0.3f);
    k.Avance(22050 - kTrame);
    const Bloc r = k.Traite(1);
    EXPECT_EQ(r.lisse1[0], 0.0f);
    EXPECT_EQ(r.lisse2[0], 0.0f);
}

TEST_F(MasqueEnMarche, LaneStatesNeverTurnSubnormal) {
    // No locator: the lanes decay for two seconds.
    bool propre = true;
    k.Avance(2 * 44100, [&](long, const Bloc& b, int i) {
        if (i == b.n - 1) {
            propre =
                propre && std::fpclassify(b.lisse1[i]) != FP_SUBNORMAL && std::fpclassify(b.lisse2[i]) != FP_SUBNORMAL;
        }
    });
    EXPECT_TRUE(propre);
    EXPECT_EQ(k.sortie[5][kTrame - 1], 0.0f);
    EXPECT_EQ(k.sortie[7][kTrame - 1], 0.0f);
}

// Modulation of one lane time: a control source x amount m stretches the time by 2^(8 m).
struct CasModulation {
    const char* nom;
    int entree;
    float valeur, amount;
    bool attaque;  // measured inside a window (attack) or outside (release)
    int lisse;     // output 5 or 7
    double msAttendu;
};

class ModulationLane : public MasqueEnMarche, public ::testing::WithParamInterface<CasModulation> {};

TEST_P(ModulationLane, ConnectedSourceStretchesTheTime) {
    const CasModulation c = GetParam();
    k.m.SetAttackReleaseLocator(5.0f, 10.0f, 5.0f, 10.0f);
    float buffer[kTrame] = {c.valeur};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, buffer);
    EXPECT_EQ(k.m.ConnectionEntree(c.entree, &source, 42, kTypeConnectionBipolaire, 0), 0);
    k.m.AmountConnectionEntree(42, c.entree, 0, c.amount);
    const float cible = c.lisse == 5 ? 0.9f : -0.9f;
    if (c.attaque) k.m.SetLocator(0, 1, 0.0f, 0.5f, 0.9f, -0.9f);
    const float x0 = c.lisse == 5 ? 0.75f : 0.25f;
    const Bloc b = k.Traite(kTrame);
    const std::vector<float>& lisse = c.lisse == 5 ? b.lisse1 : b.lisse2;
    EXPECT_NEAR(lisse[kTrame - 1], Glide(x0, c.attaque ? cible : 0.0f, c.msAttendu, kTrame), 2e-6) << c.nom;
    // Disconnected, the stored time is back at the next frame.
    k.m.DeconnectionEntree(c.entree, 42);
    const Bloc s = k.Traite(kTrame);
    const std::vector<float>& lisse2 = c.lisse == 5 ? s.lisse1 : s.lisse2;
    const double stocke = c.attaque ? 5.0 : 10.0;
    EXPECT_NEAR(lisse2[kTrame - 1], Glide(lisse[kTrame - 1], c.attaque ? cible : 0.0f, stocke, kTrame), 2e-6);
}

INSTANTIATE_TEST_SUITE_P(Cas, ModulationLane,
                         ::testing::Values(CasModulation{"attaque1", 9, 0.5f, 0.25f, true, 5, 10.0},     // 2^1
                                           CasModulation{"release1", 10, 1.0f, -0.125f, false, 5, 5.0},  // 2^-1
                                           CasModulation{"attaque2", 11, 0.25f, 1.0f, true, 7, 20.0},    // 2^2
                                           CasModulation{"release2", 12, -1.0f, 0.25f, false, 7, 2.5},   // 2^-2
                                           CasModulation{"plancher", 9, 1.0f, -2.0f, true, 5,
                                                         0.1},                                   // floored at 0.1 ms
                                           CasModulation{"zero", 9, 0.0f, 1.0f, true, 5, 5.0}),  // sum 0: stored time
                         [](const auto& info) { return std::string(info.param.nom); });

// ---------------------------------------------------------------------------
// Clock: host tempo, lengths, position queries

TEST(HorlogeMasque, LengthsAtTheFirstTempoAndBefore) {
    Masque k;
    const CHorlogeMasque& h = k.m.Horloge();
    // Before any tempo: 120 BPM, not locked.
    EXPECT_EQ(h.SamplesPerBeat(), kBeat120);
    EXPECT_EQ(h.LongueurMasque(), kBar120);
    EXPECT_EQ(h.TempoLocked(), 0);
    EXPECT_EQ(k.m.GetCurrentTempo(), 120.0f);
    k.m.SetMask(0, 3, 2);
    k.m.SetTempoDAW(100.0, 0.0);
    EXPECT_EQ(h.LongueurMasque(), 26460.0 * 3 * 2);
    EXPECT_EQ(h.TempoLocked(), 1);
    EXPECT_EQ(k.m.GetCurrentTempo(), 100.0f);
    // The first host tempo does not move the position.
    EXPECT_EQ(h.Position(), 0.0);
}

TEST(HorlogeMasque, InvalidTempiAreIgnored) {
    Masque k;
    k.m.SetTempoDAW(90.0, 0.0);
    const double invalides[] = {0.0, -30.0, std::nan(""), INFINITY};
    for (double t : invalides) {
        k.m.SetTempoDAW(t, 0.0);
        k.m.SetTempoInterne(t);
        k.m.SetTempoFix(static_cast<float>(t));
        k.m.SetRate(static_cast<float>(t), 1.0, 0.0f, 0);
    }
    k.m.SetTypeTempo(14);  // the fixed tempo kept its first value
    EXPECT_EQ(k.m.GetCurrentTempo(), 120.0f);
    k.m.SetTypeTempo(13);
    EXPECT_EQ(k.m.GetCurrentTempo(), 90.0f);
    k.m.SetTypeTempo(7);  // undefined type: ignored
    EXPECT_EQ(k.m.Horloge().TypeTempo(), 13);
    k.m.SetRate(2.0f, 1.0, 0.0f, 0);  // 2 Hz: fixed 120 BPM, type fixed
    EXPECT_EQ(k.m.Horloge().TypeTempo(), 14);
    EXPECT_EQ(k.m.GetCurrentTempo(), 120.0f);
    k.m.SetRate(0.0f, 0.5, 90.0f, 1);  // synchronised: 1.5 beats/s x 0.5 = 45 BPM
    EXPECT_EQ(k.m.GetCurrentTempo(), 45.0f);
    k.m.SetRate(0.0f, -2.0, 90.0f, 1);  // 1.5 / 2 = 45 BPM
    EXPECT_EQ(k.m.GetCurrentTempo(), 45.0f);
}

TEST(HorlogeMasque, PositionQueryWithoutLengthAndBeyondTheLoop) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.StartStop(1, 0.0);
    k.Avance(60000);
    EXPECT_FLOAT_EQ(k.m.GetTempsCourant(), static_cast<float>(60000.0 / kBar120));
    for (int beats : {0, -4}) {
        k.m.SetMask(0, beats, 1);
        EXPECT_EQ(k.m.GetTempsCourant(), 0.0f);
        const Bloc b = k.Traite(kTrame);  // no loop: no cycle, no window
        EXPECT_EQ(b.cycle0, 0.0f);
        EXPECT_FALSE(std::isnan(k.m.GetTempsCourant()));
    }
    // Back to a loop of one beat, position far beyond it: 1.0, then brought
    // back by one loop length a sample, with the cycle trigger in each frame.
    k.m.SetMask(0, 4, 1);
    const double pos = k.m.Horloge().Position();
    k.m.SetMask(0, 1, 1);
    EXPECT_EQ(k.m.GetTempsCourant(), 1.0f);
    ASSERT_GT(pos, 2 * kBeat120);
    const Bloc b = k.Traite(kTrame);
    EXPECT_EQ(b.cycle0, 1.0f);
    EXPECT_LT(k.m.Horloge().Position(), kBeat120);
}

TEST(HorlogeMasque, HostTempoChangeBeforeThePositionLimitMovesOneOldBeat) {
    for (double limite : {2000.0, 1000.0, 500.0}) {
        Masque k;
        k.m.SetTempoDAW(120.0, 0.0);
        k.m.StartStop(1, 0.0);
        k.Avance(1000);
        k.m.SetTempoDAW(100.0, limite);
        const double attendu = limite >= 1000.0 ? 1000.0 + kBeat120 : 1000.0;
        EXPECT_EQ(k.m.Horloge().Position(), attendu) << limite;
        EXPECT_FLOAT_EQ(k.m.GetTempsCourant(), static_cast<float>(attendu / (4 * 26460.0)));
    }
}

TEST(HorlogeMasque, HostTempoChangeNearTheLoopEndWrapsOnce) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.StartStop(1, 0.0);
    k.Avance(80000);
    k.m.SetTempoDAW(150.0, 1e9);  // new loop 70560: 80000 + 22050 - 70560
    EXPECT_EQ(k.m.Horloge().Position(), 80000.0 + kBeat120 - 70560.0);
}

TEST(HorlogeMasque, SampleRateChangeKeepsTheTempo) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.ChgtFreq(48000.0f);
    EXPECT_EQ(k.m.Horloge().LongueurMasque(), 96000.0);
}

// A loop stopped by hand keeps its place in its mask (the fraction its windows are laid
// by) through a new bar, tempo or rate, so that its windows stay as the stop left them
// until a start: a stop in 3/4 near its bar's end no longer stands past the end of a
// shorter 5/8 loop, and a new tempo moves it by no beat.
TEST(HorlogeMasque, AStoppedLoopKeepsItsPlaceThroughANewBarTempoOrRate) {
    struct Cas {
        const char* nom;
        void (*change)(CHorlogeMasque&);
    } const cas[] = {
        {"3/4 to 5/8", [](CHorlogeMasque& h) { static_cast<void>(h.SetForme(2.5, 1)); }},
        {"3/4 to 7/8, two bars", [](CHorlogeMasque& h) { static_cast<void>(h.SetForme(3.5, 2)); }},
        {"120 to 93 BPM", [](CHorlogeMasque& h) { static_cast<void>(h.SetTempoDAW(93.0, 1e9)); }},
        {"120 to 150 BPM, the limit past it", [](CHorlogeMasque& h) { static_cast<void>(h.SetTempoDAW(150.0, 1e9)); }},
        {"48 kHz", [](CHorlogeMasque& h) { static_cast<void>(h.ChgtFreq(48000.0f)); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CHorlogeMasque h;
        h.Init(kFs, 3.0, 1);
        ASSERT_TRUE(h.SetTempoDAW(120.0, 0.0));
        h.StartStop(1, 0.0);
        for (int i = 0; i < 66150 - 32; ++i) h.Avance();  // 32 samples before the 3/4 bar's end
        h.ManualStartStop(1, 0.0, 0);
        h.TraitementManualStartStop();
        ASSERT_EQ(h.Running(), 0);
        const double place = h.Position() / h.LongueurMasque();
        c.change(h);
        EXPECT_NEAR(h.Position() / h.LongueurMasque(), place, 1e-12);
        EXPECT_LT(h.Position(), h.LongueurMasque());
        h.Avance();
        EXPECT_NEAR(h.Position() / h.LongueurMasque(), place, 1e-12) << "moved while stopped";
    }
}

// ---------------------------------------------------------------------------
// Transport

TEST(Transport, NegativeStartPlacesTheLoopStartLater) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.SetLocator(0, 1, 0.0f, 0.25f, 1.0f, 1.0f);
    k.m.StartStop(1, 0.0);
    k.Avance(1000);
    k.m.StartStop(0, 0.0);
    k.Avance(500);
    EXPECT_EQ(k.m.Horloge().Position(), 1000.0);  // stopped: holds
    k.m.StartStop(1, -2.0);
    long ouvre = 0;
    k.Avance(50000, [&](long s, const Bloc& b, int i) {
        if (ouvre == 0 && b.level1[i] == 1.0f) ouvre = s;
        if (s == 10) {
            EXPECT_LT(k.m.GetTempsCourant(), 0.0f);
        }
    });
    EXPECT_EQ(ouvre, 44100);  // one second after the restart
}

// What a frame tells of where its clock was placed, and the loop start of a start
// that waited before it.
TEST(Transport, PlacementAndTheWaitingStartsLoopStart) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    EXPECT_EQ(k.Traite(kTrame).cycle0, 0.0f);
    EXPECT_EQ(k.m.Placement(), -1.0);  // stopped
    k.m.StartStop(1, 0.0);             // the first start: where it stands, the loop's start
    EXPECT_EQ(k.Traite(kTrame).cycle0, 0.0f);
    EXPECT_EQ(k.m.Placement(), 0.0);
    k.Traite(kTrame);
    EXPECT_EQ(k.m.Placement(), -1.0);  // ran on
    // A start part-way through the loop.
    k.m.ManualStartStop(0, 1.0, 100);
    k.Traite(kTrame);
    EXPECT_EQ(k.m.Placement(), kBeat120 + 100.0);
    k.Traite(kTrame);
    EXPECT_EQ(k.m.Placement(), -1.0);
    // A stop and a start half a beat before the loop's start: nothing placed until the
    // loop starts, then the cycle trigger in the frame where the position reaches 0.
    k.m.StartStop(0, 0.0);
    k.Traite(kTrame);
    EXPECT_EQ(k.m.Placement(), -1.0);
    k.m.StartStop(1, -0.5);
    long cycle = -1;
    k.Avance(44100, [&](long s, const Bloc& b, int i) {
        if (i == 0 && b.cycle0 == 1.0f && cycle < 0) cycle = s;
        if (i == 0) {
            EXPECT_EQ(k.m.Placement(), -1.0) << s;
        }
    });
    // Samples 11025 + 1 onwards stand at position 0 and on: the frame holding sample 11025.
    EXPECT_EQ(cycle, 11025 / kTrame * kTrame + 1);
    // The next loop start is the usual wrap, one bar later.
    long suivant = -1;
    k.Avance(88200, [&](long s, const Bloc& b, int i) {
        if (i == 0 && b.cycle0 == 1.0f && suivant < 0) suivant = s;
    });
    EXPECT_EQ(suivant, (11025 + 88200 - 44100) / kTrame * kTrame + 1);
}

TEST(Transport, ManualStartRestartsAtItsOffsetAtTheNextFrame) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.ManualStartStop(0, -1.0, 100);
    EXPECT_EQ(k.m.Horloge().Running(), 0);  // a request waits for the frame
    k.Traite(10);
    EXPECT_EQ(k.m.Horloge().Position(), 100.0 - kBeat120 + 10.0);
    k.m.ManualStartStop(1, 3.0, 50);
    k.Traite(10);
    const double arret = k.m.Horloge().Position();
    k.Traite(10);
    EXPECT_EQ(k.m.Horloge().Position(), arret);
    EXPECT_EQ(k.m.Horloge().Running(), 0);
    // A start and a stop in one frame leave the clock running, restarted.
    k.m.ManualStartStop(0, 0.0, 0);
    k.m.ManualStartStop(1, 0.0, 0);
    k.Traite(7);
    EXPECT_EQ(k.m.Horloge().Running(), 1);
    EXPECT_EQ(k.m.Horloge().Position(), 7.0);
    // Unknown commands change nothing.
    k.m.ManualStartStop(2, 1.0, 1);
    k.Traite(3);
    EXPECT_EQ(k.m.Horloge().Position(), 10.0);
}

TEST(Transport, SameStateTwiceIsIgnoredUntilRestart) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.StartStop(1, 0.0);  // first report: starts where it stands, no restart
    k.Avance(100);
    EXPECT_EQ(k.m.Horloge().Position(), 100.0);
    k.m.StartStop(0, 0.0);
    k.m.ManualStartStop(0, 0.0, 0);  // manual start overrides the host's stop
    k.Avance(100);
    EXPECT_EQ(k.m.Horloge().Position(), 100.0);
    k.m.StartStop(0, 0.0);  // same state: ignored, keeps running
    k.Avance(50);
    EXPECT_EQ(k.m.Horloge().Position(), 150.0);
    k.m.Restart();
    k.m.StartStop(0, 0.0);  // applied again: stops
    k.Avance(50);
    EXPECT_EQ(k.m.Horloge().Position(), 150.0);
}

// The host's musical position puts a running loop on its phase at once: the loop's
// length in quarter notes (here 2 bars of 4/4, 8 quarter notes) counted from the host's
// song start, or from where a manual start put the loop's start. Within a sample of it
// nothing moves; a loop waiting for a quantised start (a negative position) stands on
// the phase when it is whole loops before it; a manually stopped loop holds until the
// host starts again.
TEST(Transport, TheHostsPositionGivesTheLoopItsPhase) {
    const double L = 2 * kBar120;
    struct Cas {
        const char* nom;
        double avant;  // the loop's position before (samples)
        double beats;  // the host's position (quarter notes)
        bool depart;
        double apres;  // the loop's position after
    };
    for (const Cas& c : {Cas{"inside the first bar", 1000.0, 1.5, false, 1.5 * kBeat120},
                         Cas{"second bar of the loop", 1000.0, 13.25, false, 5.25 * kBeat120},
                         Cas{"count-in before the song", 1000.0, -1.0, false, 7.0 * kBeat120},
                         Cas{"half a sample off: stays", 20000.5, 20000.0 / kBeat120, false, 20000.5},
                         Cas{"a loop ahead: stays", 20000.0 + L, 20000.0 / kBeat120, false, 20000.0 + L},
                         Cas{"two samples off", 20002.0, 20000.0 / kBeat120, false, 20000.0},
                         Cas{"waiting a whole loop before", 5000.0 - L, 5000.0 / kBeat120, false, 5000.0 - L},
                         Cas{"waiting elsewhere", -3000.0, 5000.0 / kBeat120, false, 5000.0},
                         Cas{"start", 1000.0, 9.0, true, 1.0 * kBeat120}}) {
        SCOPED_TRACE(c.nom);
        Masque k;
        k.m.SetTempoDAW(120.0, 0.0);
        k.m.SetMask(0, 4.0, 2);
        k.m.StartStop(1, 0.0);
        k.m.ManualStartStop(0, c.avant / kBeat120, 0);
        k.Traite(0);
        ASSERT_NEAR(k.m.Horloge().Position(), c.avant, 1e-6);
        k.m.CaleSurHote(c.beats, c.depart);
        EXPECT_NEAR(k.m.Horloge().Position(), c.apres, 1e-6);
    }
    // A manual start places the loop's start: a quantised one two beats on at host
    // position 9 puts it at 11, and from then on the host's 12 is one beat into the loop.
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    k.m.SetMask(0, 4.0, 1);
    k.m.StartStop(1, 0.0);
    k.m.ManualStartStop(0, -2.0, 0);
    k.m.CaleSurHote(9.0, false);
    k.Traite(10);
    EXPECT_EQ(k.m.Horloge().Position(), -2.0 * kBeat120 + 10.0);
    k.m.CaleSurHote(12.0, false);
    EXPECT_NEAR(k.m.Horloge().Position(), kBeat120, 1e-6);
    // Manually stopped, it holds whatever the host says; the host's start puts it back
    // on the host's grid, running.
    k.m.ManualStartStop(1, 0.0, 0);
    k.Traite(10);
    const double arret = k.m.Horloge().Position();
    k.m.CaleSurHote(14.5, false);
    k.Traite(10);
    EXPECT_EQ(k.m.Horloge().Position(), arret);
    EXPECT_EQ(k.m.Horloge().Running(), 0);
    k.m.CaleSurHote(14.5, true);
    k.Traite(10);
    EXPECT_EQ(k.m.Horloge().Running(), 1);
    EXPECT_NEAR(k.m.Horloge().Position(), 2.5 * kBeat120 + 10.0, 1e-6);
    // A restart armed (a stop by the start/stop input) starts at the host's phase.
    k.m.StartStop(0, 0.0);
    k.m.StartStop(1, -1.0);
    k.m.CaleSurHote(17.0, false);
    k.Traite(10);
    EXPECT_NEAR(k.m.Horloge().Position(), kBeat120 + 10.0, 1e-6);
    // At a fixed tempo of its own the loop keeps its time.
    k.m.SetTypeTempo(14);
    k.m.CaleSurHote(18.5, true);
    k.Traite(10);
    EXPECT_NEAR(k.m.Horloge().Position(), kBeat120 + 20.0, 1e-6);
}

// A loop started by hand at a bar line (host position 12 in 4/4, the fourth bar) keeps its
// start on that bar when the bars' length changes (7/8 from the fifth bar on, the host's
// position then counting bars of 3.5 quarter notes): a quarter note into a later bar it
// stands a quarter note into its loop, one bar or two long (two bars on, the first bar
// again). The same length given again keeps the loop where it is.
TEST(Transport, AStartMadeByHandKeepsItsBarWhenTheBarsLengthChanges) {
    struct Cas {
        int bars;
        double beats;  // the host's position after the change: bars of 3.5 and the place in one
        double apres;  // the loop's position, in quarter notes
    };
    for (const Cas& c : {Cas{1, 4 * 3.5 + 0.25, 0.25}, Cas{1, 6 * 3.5 + 1.0, 1.0}, Cas{2, 5 * 3.5 + 0.25, 0.25},
                         Cas{2, 4 * 3.5 + 0.25, 3.75}}) {
        SCOPED_TRACE(::testing::Message() << c.bars << " bars, host at " << c.beats);
        Masque k;
        k.m.SetTempoDAW(120.0, 0.0);
        k.m.SetMask(0, 4.0, c.bars);
        k.m.StartStop(1, 0.0);
        // At host position 9, a start at the next bar line: three beats on.
        k.m.ManualStartStop(0, -3.0, 0);
        k.m.CaleSurHote(9.0, false);
        k.Traite(10);
        k.m.CaleSurHote(13.0, false);
        ASSERT_NEAR(k.m.Horloge().Position(), kBeat120, 1e-6);
        k.m.SetMask(0, 4.0, c.bars);
        k.m.CaleSurHote(13.5, false);
        ASSERT_NEAR(k.m.Horloge().Position(), 1.5 * kBeat120, 1e-6);
        k.m.SetMask(0, 3.5, c.bars);
        k.m.CaleSurHote(c.beats, false);
        EXPECT_NEAR(k.m.Horloge().Position(), c.apres * kBeat120, 1e-6);
    }
}

// A running loop takes the host's phase when it stands more than a sample from it, and
// keeps its place within a sample, wherever the host plays (near its song's start, a
// million quarter notes on, a hair before the loop's end, where the phase it implies wraps)
// and from either side: a thousandth of a sample across the threshold decides.
TEST(Transport, TheLoopTakesTheHostsPhaseWhenMoreThanASampleAway) {
    struct Cas {
        double beats;  // where the loop stands: the phase of this host position
        double ecart;  // samples the host's next position implies behind it
        bool place;    // whether the loop takes that phase
    };
    for (const Cas& c : {Cas{0.5, 0.4, false}, Cas{0.5, -0.999, false}, Cas{0.5, 1.001, true}, Cas{0.5, -1.001, true},
                         Cas{1e6 + 1.25, 0.999, false}, Cas{1e6 + 1.25, -1.001, true}, Cas{1e6 + 1.25, 3000.0, true},
                         Cas{3.99999, -0.8, false}, Cas{3.99999, -1.3, true}, Cas{3.99999, 1.2, true}}) {
        SCOPED_TRACE(::testing::Message() << "host at " << c.beats << ", " << c.ecart << " samples behind");
        Masque k;
        k.m.SetTempoDAW(120.0, 0.0);
        k.m.SetMask(0, 4.0, 1);
        k.m.StartStop(1, 0.0);
        k.m.CaleSurHote(2.0, true);
        k.m.CaleSurHote(c.beats, false);
        const double phase = std::fmod(c.beats, 4.0) * kBeat120;
        ASSERT_NEAR(k.m.Horloge().Position(), phase, 1e-6);
        const double avant = k.m.Horloge().Position();
        const double hote = c.beats - c.ecart / kBeat120;
        k.m.CaleSurHote(hote, false);
        if (c.place) {
            double attendu = std::fmod(hote, 4.0) * kBeat120;
            if (attendu < 0.0) attendu += kBar120;
            EXPECT_NEAR(k.m.Horloge().Position(), attendu, 1e-3);
        } else {
            EXPECT_EQ(k.m.Horloge().Position(), avant);
        }
    }
}

TEST(Transport, StartStopGateInput) {
    Masque k;
    k.m.SetTempoDAW(120.0, 0.0);
    float buffer[kTrame] = {1.0f};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, buffer);
    k.m.ConnectionEntree(8, &source, 7, kTypeConnectionTrigg, 0);
    k.Traite(20);
    EXPECT_EQ(k.m.Horloge().Position(), 20.0);
    buffer[0] = 0.3f;  // below the threshold: stop, restart armed
    k.Traite(20);
    EXPECT_EQ(k.m.Horloge().Running(), 0);
    buffer[0] = 0.5f;
    k.Traite(20);  // restarts at 0
    EXPECT_EQ(k.m.Horloge().Position(), 20.0);
}

// ---------------------------------------------------------------------------
// Tap tempo

class Tap : public ::testing::Test {
protected:
    void SetUp() override {
        k.m.SetTypeTempo(15);
        k.m.StartStop(1, 0.0);
    }
    // Taps after each interval of samples; answers the tempo shown after each tap.
    std::vector<float> Tape(std::initializer_list<long> intervalles) {
        std::vector<float> v;
        for (long d : intervalles) {
            k.Avance(d);
            k.m.TapTempo();
            v.push_back(k.m.GetCurrentTempo());
        }
        return v;
    }
    Masque k;
};

TEST_F(Tap, LocksOnTheFourthTapAndRestartsTheLoop) {
    k.m.SetLocator(0, 1, 0.0f, 0.5f, 1.0f, 1.0f);
    const auto t = Tape({26460, 26460, 26460, 26460});  // 100 BPM
    EXPECT_EQ(t, (std::vector<float>{-1.0f, -1.0f, -1.0f, 100.0f}));
    EXPECT_EQ(k.m.Horloge().LongueurMasque(), 4 * 26460.0);
    k.Traite(30);
    EXPECT_EQ(k.m.Horloge().Position(), 30.0);  // restarted at 0 at the next frame
}

TEST_F(Tap, WindowOfFortyIsStrict) {
    // Three taps at 100 BPM, then one at exactly 140: rejected.
    EXPECT_EQ(Tape({26460, 26460, 26460, 18900}).back(), -1.0f);
    // A new series: 100, 100, 100, then 139.99: accepted, mean of the four intervals.
    const auto t = Tape({26460, 26460, 26460, 18901});
    const float moyenne = (26460.0f + 26460.0f + 26460.0f + 18901.0f) / 4.0f;
    EXPECT_FLOAT_EQ(t.back(), static_cast<float>(44100.0 * 60.0 / moyenne));
}

TEST_F(Tap, FarTapDropsTheLockAndFourMoreAreNeeded) {
    Tape({22050, 22050, 22050, 22050});
    EXPECT_EQ(k.m.GetCurrentTempo(), 120.0f);
    EXPECT_EQ(Tape({11025}).back(), -1.0f);  // 240 BPM
    EXPECT_EQ(Tape({11025, 11025, 11025}), (std::vector<float>{-1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(Tape({11025}).back(), 240.0f);
}

TEST_F(Tap, TwoTapsInOneFrameUnlock) {
    Tape({22050, 22050, 22050, 22050});
    k.m.TapTempo();  // no sample since the last tap
    EXPECT_EQ(k.m.GetCurrentTempo(), -1.0f);
}

TEST(TapHote, TapsAreIgnoredWithTheHostTempo) {
    Masque k;
    k.m.SetTempoDAW(90.0, 0.0);
    for (int i = 0; i < 6; ++i) {
        k.Avance(22050);
        k.m.TapTempo();
    }
    EXPECT_EQ(k.m.GetCurrentTempo(), 90.0f);
}

// ---------------------------------------------------------------------------
// Tempo detection from triggers on input 0

class Detection : public ::testing::Test {
protected:
    void SetUp() override {
        EchangeAudio::InitEchange(&source, kModeControle, buffer);
        k.m.ConnectionEntree(0, &source, 3, kTypeConnectionTrigg, 0);
    }
    // A trigger after each interval; it is read at the start of the next frame.
    void Triggers(std::initializer_list<long> intervalles) {
        for (long d : intervalles) {
            k.Avance(d);
            buffer[0] = 1.0f;
            k.Traite(1);
            buffer[0] = 0.0f;
        }
    }
    float buffer[kTrame] = {};
    stEchangeAudio source{};
    Masque k;
};

TEST_F(Detection, LocksAfterFourEvenTriggersAndKeepsThroughStrays) {
    k.m.SetTypeTempo(16);
    // 26460 between readings: each reading frame adds the one sample it processes.
    Triggers({26460, 26459, 26459, 26459});
    EXPECT_EQ(k.m.GetCurrentTempo(), 100.0f);
    EXPECT_EQ(k.m.Horloge().DetectConfidence(), 4);
    EXPECT_EQ(k.m.Horloge().LongueurMasque(), 4 * 26460.0);
    Triggers({26459, 26459});
    EXPECT_EQ(k.m.Horloge().DetectConfidence(), 12);
    // A stray at 250 BPM: -4, then -1 as the count starts again; still above 3.
    Triggers({10583});
    EXPECT_EQ(k.m.Horloge().DetectConfidence(), 7);
    EXPECT_EQ(k.m.GetCurrentTempo(), 100.0f);
}

TEST_F(Detection, LowConfidenceStrayUnlocks) {
    k.m.SetTypeTempo(16);
    Triggers({26460, 26459, 26459, 26459});
    EXPECT_EQ(k.m.Horloge().DetectConfidence(), 4);
    Triggers({10583});  // 250 BPM: -4 -> 0
    EXPECT_EQ(k.m.Horloge().DetectConfidence(), 0);
    EXPECT_EQ(k.m.GetCurrentTempo(), -1.0f);
    EXPECT_EQ(k.m.Horloge().Tempo(), 100.0);  // the clock keeps its tempo
}

TEST_F(Detection, TriggersAreIgnoredWithTheHostTempo) {
    Triggers({26460, 26459, 26459, 26459, 26459});
    EXPECT_EQ(k.m.GetCurrentTempo(), 120.0f);
    EXPECT_EQ(k.m.Horloge().DetectConfidence(), 0);
}

// ---------------------------------------------------------------------------
// Life cycle and ports

TEST(Cycle, FailedInitLeavesTheMaskSilentAndFinIsIdempotent) {
    CLeVelmar m;
    EXPECT_EQ(m.Init(kFs, 0), 1);
    m.Traitement(10);
    m.ReInitTrigg();
    EXPECT_EQ(m.GetStructureEchangeSortie(2)->buffer, nullptr);
    m.Fin();
    m.Fin();
    EXPECT_EQ(m.Init(kFs, kTrame), 0);
    EXPECT_NE(m.GetStructureEchangeSortie(2)->buffer, nullptr);
    EXPECT_EQ(m.Init(kFs, kTrame), 0);  // a second Init replaces the buffers
}

TEST(Cycle, OutputRecordsAndModes) {
    Masque k;
    const int modes[8] = {0,
                          kModeControle,
                          kModeControle,
                          kModeControle,
                          kModeControle,
                          kModeParEchantillon,
                          kModeControle,
                          kModeParEchantillon};
    for (int s = 1; s <= 7; ++s) {
        const stEchangeAudio* r = k.m.GetStructureEchangeSortie(s);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->type, kTypeEchangeAudio);
        EXPECT_EQ(r->mode, modes[s]) << s;
    }
    EXPECT_EQ(k.m.GetStructureEchangeSortie(0), nullptr);
    EXPECT_EQ(k.m.GetStructureEchangeSortie(8), nullptr);
    // Locator indices outside 0..15 are ignored.
    k.m.SetLocator(16, 1, 0.0f, 1.0f, 1.0f, 1.0f);
    k.m.SetLocator(-1, 1, 0.0f, 1.0f, 1.0f, 1.0f);
    k.m.StartStop(1, 0.0);
    EXPECT_EQ(k.Traite(kTrame).gate0, 0.0f);
}

// One frame of each mask, light and whole, compared: the clock and every output exactly,
// the smoothed lanes (outputs 5 and 7) within rounding; then their triggers cleared.
void CompareTrameLegere(Masque& leger, Masque& entier, int t, int* echecs) {
    leger.m.Traitement(kTrame, true);
    entier.m.Traitement(kTrame);
    if (leger.m.Horloge().Position() != entier.m.Horloge().Position() && (*echecs)++ < 5) {
        ADD_FAILURE() << "frame " << t << ": clock " << leger.m.Horloge().Position() << " against "
                      << entier.m.Horloge().Position();
    }
    for (int s = 1; s <= 7; ++s) {
        const bool lane = s == 5 || s == 7;
        for (int i = 0; i < kTrame; ++i) {
            const float a = leger.sortie[s][i], b = entier.sortie[s][i];
            if (lane ? !(std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b))) : a != b) {
                if ((*echecs)++ < 5)
                    ADD_FAILURE() << "frame " << t << " output " << s << " sample " << i << ": " << a << " against "
                                  << b;
            }
        }
    }
    leger.m.ReInitTrigg();
    entier.m.ReInitTrigg();
}

// A frame nobody hears runs light: when no window opens or closes in it and the loop
// does not wrap, its samples after the first pass at once. Over three minutes of frames
// a light mask stays with one that computed every sample: the clock exactly (the next
// window opens on the same sample), the triggers, gate and levels exactly, the smoothed
// lanes to within rounding; with short and long lanes, overlapping and inverted windows,
// an odd bar, starts in the middle of a bar, a window shorter than a frame, and windows,
// inversion, tempo and the host's place changed while it runs.
TEST(MasqueLeger, LightFramesKeepTheClockAndTheLanesOfEverySampleComputed) {
    struct Fenetre {
        int index;
        float debut, fin, niveau1, niveau2;
    };
    struct Cas {
        const char* nom;
        int inverse;
        double temps;
        int mesures;
        float attaque, relache;
        std::vector<Fenetre> fenetres;
        double depart;  // the host's position at the start, in quarter notes
        // Edited while it runs, every two seconds in turn: a window moved, switched off
        // and on, the mask inverted and back, a new tempo, the host relocating.
        bool edite = false;
    };
    const std::vector<Cas> cas = {
        {"eighths, short lanes",
         0,
         4.0,
         1,
         0.2f,
         0.2f,
         {{0, 0.125f, 0.165f, 1.0f, 0.5f},
          {1, 0.375f, 0.415f, 0.7f, 0.2f},
          {2, 0.625f, 0.665f, 0.4f, 0.9f},
          {3, 0.875f, 0.915f, 0.1f, 0.3f}},
         0.0},
        {"long lanes, two bars", 0, 4.0, 2, 40.0f, 300.0f, {{5, 0.1f, 0.6f, 0.8f, 0.25f}}, 1.37},
        {"overlapping windows",
         0,
         3.5,
         1,
         5.0f,
         10.0f,
         {{0, 0.1f, 0.5f, 0.6f, 0.3f}, {1, 0.3f, 0.7f, 0.2f, 0.9f}},
         0.0},
        {"inverted", 1, 4.0, 1, 5.0f, 10.0f, {{0, 0.2f, 0.3f, 0.5f, 0.5f}, {1, 0.6f, 0.8f, 0.9f, 0.1f}}, 2.9},
        {"no window", 0, 4.0, 1, 5.0f, 10.0f, {}, 0.0},
        // Opens and closes inside one frame: the levels come back to what they held
        // before it, over a tail that frame wrote sample by sample.
        {"a window shorter than a frame", 0, 4.0, 1, 0.0f, 0.0f, {{0, 0.5f, 0.5002f, 1.0f, 0.5f}}, 0.0},
        {"edited while it runs",
         0,
         4.0,
         1,
         1.0f,
         3.0f,
         {{0, 0.125f, 0.25f, 1.0f, 0.5f}, {1, 0.5f, 0.55f, 0.7f, 0.2f}, {2, 0.75f, 0.9f, 0.4f, 0.9f}},
         0.0,
         true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Masque leger, entier;
        for (Masque* m : {&leger, &entier}) {
            m->m.SetTempoDAW(120.0, 0.0);
            m->m.SetMask(c.inverse, c.temps, c.mesures);
            m->m.SetAttackReleaseLocator(c.attaque, c.relache, c.attaque, 0.5f * c.relache);
            for (const Fenetre& f : c.fenetres) m->m.SetLocator(f.index, 1, f.debut, f.fin, f.niveau1, f.niveau2);
            m->m.StartStop(1, 0.0);
            m->m.CaleSurHote(c.depart, true);
        }
        const int trames = static_cast<int>(180.0 * kFs / kTrame);
        int echecs = 0;
        const int pas = static_cast<int>(2.0 * kFs / kTrame);
        for (int t = 0; t < trames && echecs < 5; ++t) {
            if (c.edite && t > 0 && t % pas == 0) {
                const int e = t / pas;
                for (Masque* m : {&leger, &entier}) {
                    switch (e % 5) {
                        case 0:
                            m->m.SetLocator(1, 1, 0.3f + 0.01f * static_cast<float>(e % 7), 0.45f, 0.7f, 0.2f);
                            break;
                        case 1:
                            m->m.SetLocator(2, (e / 5) % 2, 0.75f, 0.9f, 0.4f, 0.9f);
                            break;
                        case 2:
                            m->m.SetMask((e / 5) % 2, c.temps, c.mesures);
                            break;
                        case 3:
                            m->m.SetTempoDAW(e % 2 != 0 ? 97.0 : 120.0, 0.0);
                            break;
                        default:
                            m->m.CaleSurHote(0.37 * e, false);
                            break;
                    }
                }
            }
            CompareTrameLegere(leger, entier, t, &echecs);
        }
        EXPECT_EQ(echecs, 0);
    }
}

// Over many calm frames in a row the windows stand as the last frame left them, and a light
// frame takes them so without looking through them again: with sixteen windows (a bound
// every few hundred frames), the transport stopped for a while and started again, and
// frames cut short (the clock then placed again, as the engine does), a light mask still
// gives what one that computed every sample gives.
TEST(MasqueLeger, WindowsHeldOverCalmFramesAreThoseOfEveryWindowLookedAt) {
    Masque leger, entier;
    for (Masque* m : {&leger, &entier}) {
        m->m.SetTempoDAW(120.0, 0.0);
        m->m.SetMask(0, 4.0, 1);
        m->m.SetAttackReleaseLocator(2.0f, 30.0f, 8.0f, 5.0f);
        for (int j = 0; j < 16; ++j) {
            const float debut = static_cast<float>(j) / 16.0f;
            m->m.SetLocator(j, 1, debut + 0.01f, debut + 0.04f + 0.001f * static_cast<float>(j), 0.05f * j, 1.0f - 0.05f * j);
        }
        m->m.StartStop(1, 0.0);
        m->m.CaleSurHote(0.0, true);
    }
    const int trames = static_cast<int>(20.0 * kFs / kTrame);
    int echecs = 0;
    for (int t = 0; t < trames && echecs < 5; ++t) {
        // Stopped from 4 s to 6 s; a frame cut short after 17 samples every 3 s, in a window.
        if (t == static_cast<int>(4.0 * kFs / kTrame) || t == static_cast<int>(6.0 * kFs / kTrame)) {
            for (Masque* m : {&leger, &entier}) m->m.StartStop(t < static_cast<int>(5.0 * kFs / kTrame) ? 0 : 1, 0.0);
        }
        CompareTrameLegere(leger, entier, t, &echecs);
        if (t > 0 && t % static_cast<int>(3.0 * kFs / kTrame) == 0) {
            for (Masque* m : {&leger, &entier}) {
                m->m.CoupeTrame(17);
                m->m.CaleSurHote(static_cast<double>(t) * kTrame / kBeat120, false);
            }
        }
    }
    EXPECT_EQ(echecs, 0);
}

}  // namespace
