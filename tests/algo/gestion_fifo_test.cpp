// Interpolating delay line: the mirrored layout across wraps, every read type on
// known signals, the inverted, half-sample-late spline, clamping of delays
// outside the line, the bucket-brigade clocks and the life cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <thread>
#include <vector>

#include "Communs/BoucleLarge.h"
#include "Communs/GestionFifo/GestionFifo.h"

namespace {

// At 1000 Hz a millisecond is exactly one sample (1000 * 0.001f rounds to 1.0f),
// so delays in ms are delays in samples.
constexpr float kFs = 1000.0f;

// A line with the history of what was written, so reads can be checked against
// the samples themselves.
class Ligne : public ::testing::Test {
protected:
    void SetUp() override { ligne.Init(kFs, 1.0f); }  // C = 96
    void TearDown() override { ligne.Fin(); }

    void Ecrit(double x) {
        ligne.EntreeFifo(x);
        histoire.push_back(x);
    }
    // Sample written k steps before the newest (0 before the first write).
    double Il(int k) const {
        const int n = static_cast<int>(histoire.size()) - 1 - k;
        return n >= 0 ? histoire[static_cast<std::size_t>(n)] : 0.0;
    }
    // A signal without structure, so that a read of the wrong sample shows.
    void EcritBruit(int n) {
        for (int j = 0; j < n; ++j) {
            graine = graine * 1103515245u + 12345u;
            Ecrit(static_cast<double>(graine >> 8) / 16777216.0 - 0.5);
        }
    }

    CGestionFifo ligne;
    std::vector<double> histoire;
    unsigned graine = 1;
};

constexpr int kC = 96;

TEST_F(Ligne, WholeSampleDelaysReadTheWrittenSamplesAcrossWraps) {
    ASSERT_EQ(ligne.Capacite(), kC);
    for (int n = 0; n < 5 * kC + 7; ++n) {
        EcritBruit(1);
        for (int k : {0, 1, 2, kC / 2, kC - 3, kC - 2, kC - 1}) {
            const float d = static_cast<float>(k);
            ASSERT_EQ(ligne.SortieFifoTronc(d), Il(k)) << n << " " << k;
            if (k <= kC - 2) {
                ASSERT_EQ(ligne.SortieFifoLineaire(d), Il(k)) << n << " " << k;
            }
            if (k <= kC - 3) {
                ASSERT_EQ(ligne.SortieFifoSplineInverse(d), 0.5 * Il(k) + 0.5 * Il(k + 1)) << n << " " << k;
                ASSERT_EQ(ligne.SortieFifoSpline(d), -(0.5 * Il(k) + 0.5 * Il(k + 1))) << n << " " << k;
            }
        }
    }
}

// Blocks written at once land where the samples written one at a time do: blocks of
// one sample, of a few, ending right at the buffer's end, and longer than the line.
TEST_F(Ligne, BlockWritesAcrossWrapsEqualSingleWrites) {
    CGestionFifo un;
    un.Init(kFs, 1.0f);
    for (const int n : {1, 7, kC - 8, 1, 5, 2 * kC + 13, 3, kC, 44}) {
        std::vector<double> bloc;
        for (int j = 0; j < n; ++j) {
            EcritBruit(1);
            bloc.push_back(Il(0));
        }
        un.EntreeFifoBloc(bloc.data(), n);
        for (int k = 0; k < kC; ++k) {
            ASSERT_EQ(un.SortieFifoTronc(static_cast<float>(k)), ligne.SortieFifoTronc(static_cast<float>(k)))
                << n << " " << k;
        }
        ASSERT_EQ(un.SortieFifoSpline(2.5f), ligne.SortieFifoSpline(2.5f)) << n;
    }
    un.Fin();
}

TEST_F(Ligne, FractionalReadsFollowTheirFormulas) {
    EcritBruit(3 * kC);
    for (int i : {0, 1, 7, 50, kC - 3}) {
        for (double f : {0.125, 0.25, 0.5, 0.75, 0.9375}) {
            const float d = static_cast<float>(i + f);
            const double p0 = Il(i), p1 = Il(i + 1), p2 = Il(i + 2);
            // Quadratic B-spline weights in their textbook form.
            const double spline = 0.5 * (1 - f) * (1 - f) * p0 + (0.5 + f - f * f) * p1 + 0.5 * f * f * p2;
            EXPECT_NEAR(ligne.SortieFifoLineaire(d), (1 - f) * p0 + f * p1, 1e-15) << i << " " << f;
            EXPECT_NEAR(ligne.SortieFifoSplineInverse(d), spline, 1e-15) << i << " " << f;
            EXPECT_EQ(ligne.SortieFifoSpline(d), -ligne.SortieFifoSplineInverse(d)) << i << " " << f;
            EXPECT_EQ(ligne.SortieFifoTronc(d), p0) << i << " " << f;
        }
    }
}

TEST_F(Ligne, AllPassFollowsItsRecursion) {
    EcritBruit(2 * kC);
    double etat = 0.0;
    for (int n = 0; n < 200; ++n) {
        EcritBruit(1);
        const double f = 0.25 + 0.5 * (n % 3) / 2.0;  // 0.25, 0.5, 0.75
        const int i = 3 + n % 11;
        const double attendu = Il(i + 1) + (Il(i) - etat) * (1 - f);
        const double y = ligne.SortieFifoPasseTout(static_cast<float>(i + f));
        ASSERT_NEAR(y, attendu, 1e-15) << n;
        etat = y;
    }
}

// On a ramp every read shows its centre: linear at the delay, both splines half
// a sample later, the delays' spline with the sign inverted.
TEST_F(Ligne, SplineIsHalfASampleLaterAndTheDelaysOneInverted) {
    for (int n = 1; n <= 3 * kC; ++n) Ecrit(n);
    const double dernier = 3 * kC;
    for (float d : {0.0f, 0.25f, 1.5f, 10.75f, 40.125f}) {
        EXPECT_NEAR(ligne.SortieFifoLineaire(d), dernier - d, 1e-12) << d;
        EXPECT_NEAR(ligne.SortieFifoSplineInverse(d), dernier - d - 0.5, 1e-12) << d;
        EXPECT_NEAR(ligne.SortieFifoSpline(d), -(dernier - d - 0.5), 1e-12) << d;
    }
}

TEST_F(Ligne, ConstantSignal) {
    for (int n = 0; n < 2 * kC; ++n) Ecrit(1.0);
    for (float d : {0.0f, 3.0f, 7.5f, 20.25f}) {
        EXPECT_DOUBLE_EQ(ligne.SortieFifoLineaire(d), 1.0) << d;
        EXPECT_DOUBLE_EQ(ligne.SortieFifoSplineInverse(d), 1.0) << d;
        EXPECT_DOUBLE_EQ(ligne.SortieFifoSpline(d), -1.0) << d;
        EXPECT_EQ(ligne.SortieFifoTronc(d), 1.0) << d;
    }
    // With a fractional delay the all-pass settles on the signal...
    double y = 0.0;
    for (int n = 0; n < 200; ++n) y = ligne.SortieFifoPasseTout(5.5f);
    EXPECT_NEAR(y, 1.0, 1e-12);
    // ...at a whole-sample delay each output is 2 minus the previous one.
    double precedent = ligne.SortieFifoPasseTout(5.0f);
    for (int n = 0; n < 4; ++n) {
        const double suivant = ligne.SortieFifoPasseTout(5.0f);
        EXPECT_DOUBLE_EQ(suivant, 2.0 - precedent);
        precedent = suivant;
    }
}

TEST_F(Ligne, ImpulseThroughBothSplines) {
    CGestionFifo inverse;
    inverse.Init(kFs, 1.0f);
    const int i = 5;
    Ecrit(1.0);
    inverse.EntreeFifo(1.0);
    for (int n = 0; n <= i + 3; ++n) {
        // n samples after the impulse was written.
        const double attendu = (n == i || n == i + 1) ? 0.5 : 0.0;
        EXPECT_EQ(inverse.SortieFifoSplineInverse(i), attendu) << n;
        EXPECT_EQ(ligne.SortieFifoSpline(i), -attendu) << n;
        Ecrit(0.0);
        inverse.EntreeFifo(0.0);
    }
    inverse.Fin();
}

TEST_F(Ligne, ZeroDelayReadsTheNewestSamples) {
    Ecrit(0.25);
    Ecrit(0.75);
    EXPECT_EQ(ligne.SortieFifoLineaire(0.0f), 0.75);
    EXPECT_EQ(ligne.SortieFifoTronc(0.0f), 0.75);
    EXPECT_EQ(ligne.SortieFifoSplineInverse(0.0f), 0.5);
    EXPECT_EQ(ligne.SortieFifoSpline(0.0f), -0.5);
}

TEST_F(Ligne, SortieFifoDispatchesOnTheType) {
    EcritBruit(kC + 3);
    const float d = 12.25f;
    struct Cas {
        int type;
        double attendu;
    };
    const double lineaire = ligne.SortieFifoLineaire(d);
    const Cas cas[] = {{-1, lineaire},
                       {0, lineaire},
                       {1, lineaire},
                       {6, lineaire},
                       {7, lineaire},
                       {3, ligne.SortieFifoSpline(d)},
                       {4, ligne.SortieFifoSplineInverse(d)},
                       {5, ligne.SortieFifoTronc(d)}};
    for (const Cas& c : cas) {
        ligne.SetTypeInterp(c.type);
        EXPECT_EQ(ligne.SortieFifo(d), c.attendu) << c.type;
    }
    // Type 2 with a fresh all-pass state (0 after Init).
    ligne.SetTypeInterp(2);
    EXPECT_DOUBLE_EQ(ligne.SortieFifo(d), Il(13) + Il(12) * 0.75);
}

TEST(GestionFifo, InitSelectsTheSplineRead) {
    CGestionFifo l;
    l.Init(kFs, 1.0f);
    for (int n = 0; n < 10; ++n) l.EntreeFifo(1.0);
    EXPECT_EQ(l.SortieFifo(2.5f), -1.0);
    l.Fin();
}

// Every read keeps its whole-sample delay inside the line: beyond it reads the
// longest delay the read allows, a negative or NaN delay reads the newest sample.
TEST_F(Ligne, DelaysOutsideTheLineAreClamped) {
    EcritBruit(4 * kC + 5);
    const float dehors[] = {static_cast<float>(kC), kC + 0.5f, 1e9f, INFINITY};
    for (float d : dehors) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ligne.SortieFifoTronc(d), Il(kC - 1));
        EXPECT_EQ(ligne.SortieFifoLineaire(d), Il(kC - 2));
        EXPECT_EQ(ligne.SortieFifoSplineInverse(d), 0.5 * Il(kC - 3) + 0.5 * Il(kC - 2));
        EXPECT_EQ(ligne.SortieFifoSpline(d), -(0.5 * Il(kC - 3) + 0.5 * Il(kC - 2)));
    }
    for (float d : {-0.5f, -7.0f, -INFINITY, NAN}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ligne.SortieFifoTronc(d), Il(0));
        EXPECT_EQ(ligne.SortieFifoLineaire(d), Il(0));
        EXPECT_EQ(ligne.SortieFifoSplineInverse(d), 0.5 * Il(0) + 0.5 * Il(1));
    }
    // The all-pass read stays within the line as well.
    for (float d : {1e9f, NAN, -3.0f}) EXPECT_TRUE(std::isfinite(ligne.SortieFifoPasseTout(d)));
    // Just below their limits the reads keep their fraction.
    EXPECT_EQ(ligne.SortieFifoLineaire(kC - 2 + 0.5f), 0.5 * Il(kC - 2) + 0.5 * Il(kC - 1));
    const double f = 0.5;
    EXPECT_NEAR(ligne.SortieFifoSplineInverse(kC - 3 + 0.5f),
                0.5 * (1 - f) * (1 - f) * Il(kC - 3) + (0.5 + f - f * f) * Il(kC - 2) + 0.5 * f * f * Il(kC - 1),
                1e-15);
}

// Block reads after a block of writes give, for each written sample, what the
// single read right after that write gave: at fixed delays (one gain or a gain
// per sample) and at a delay per sample, whether its whole part holds over the
// block or not; at the ends of the line and beyond, where the samples a read
// would need are no longer in the line it adds nothing.
TEST_F(Ligne, BlockReadsEqualTheSingleReadsAfterTheirWrite) {
    constexpr int kN = 8;
    const float fixes[] = {0.0f, 0.25f, 3.5f, 10.75f, kC - 12.5f, kC - 4.0f, kC - 3.0f, kC + 7.0f, -2.0f, NAN};
    // Delays per sample: a glide within one sample, one across a whole sample,
    // odd values, and the end of the line.
    const float glissants[][kN] = {
        {5.1f, 5.2f, 5.3f, 5.4f, 5.5f, 5.6f, 5.7f, 5.8f},
        {5.7f, 5.8f, 5.9f, 6.0f, 6.1f, 6.2f, 6.3f, 6.4f},
        {0.0f, -1.0f, NAN, 2.5f, 1e9f, 0.5f, 40.0f, 0.0f},
        {kC - 9.5f, kC - 9.0f, kC - 8.5f, kC - 8.0f, kC - 7.5f, kC - 7.0f, kC - 6.5f, kC - 6.0f}};
    double gains[kN];
    for (int j = 0; j < kN; ++j) gains[j] = 0.5 + 0.125 * j;
    EcritBruit(3 * kC + 11);
    // Both builds of the block reads, where the wider one runs (the fused multiply-adds
    // round differently: within the tolerance).
    for (const bool large : {false, true}) {
        ligne.SetBoucleLarge(large);
        EXPECT_EQ(ligne.BoucleLarge(), large && BoucleLarge::Disponible());
        for (double sign : {1.0, -1.0}) {
            // The single reads after each write of the block.
            const int avant = static_cast<int>(histoire.size());
            std::vector<std::vector<double>> fixe(std::size(fixes)), glisse(std::size(glissants));
            for (int j = 0; j < kN; ++j) {
                EcritBruit(1);
                for (size_t k = 0; k < std::size(fixes); ++k) {
                    fixe[k].push_back(sign > 0 ? ligne.SortieFifoSplineInverse(fixes[k])
                                               : ligne.SortieFifoSpline(fixes[k]));
                }
                for (size_t k = 0; k < std::size(glissants); ++k) {
                    const float d = glissants[k][j];
                    glisse[k].push_back(sign > 0 ? ligne.SortieFifoSplineInverse(d) : ligne.SortieFifoSpline(d));
                }
            }
            ASSERT_EQ(static_cast<int>(histoire.size()), avant + kN);
            for (size_t k = 0; k < std::size(fixes); ++k) {
                SCOPED_TRACE(fixes[k]);
                const CGestionFifo::PoidsSpline w = ligne.CalculPoidsSpline(fixes[k], sign);
                // The samples whose reads still find theirs in the line.
                const int lisible = ligne.BlocLisible(fixes[k]);
                ASSERT_GE(lisible, 1);
                const int premier = kN > lisible ? kN - lisible : 0;
                double un[kN] = {}, parEchantillon[kN] = {};
                ligne.AjouteSplineBloc(w, 2.0, un, kN);
                ligne.AjouteSplineBloc(w, gains, parEchantillon, kN);
                for (int j = 0; j < kN; ++j) {
                    if (j < premier) {
                        EXPECT_EQ(un[j], 0.0) << j;
                        EXPECT_EQ(parEchantillon[j], 0.0) << j;
                    } else {
                        EXPECT_NEAR(un[j], 2.0 * fixe[k][static_cast<size_t>(j)], 1e-15) << j;
                        EXPECT_NEAR(parEchantillon[j], gains[j] * fixe[k][static_cast<size_t>(j)], 1e-15) << j;
                    }
                }
            }
            for (size_t k = 0; k < std::size(glissants); ++k) {
                SCOPED_TRACE(k);
                double acc[kN];
                for (double& a : acc) a = 1.0;  // the reads are added
                ligne.AjouteSplineBloc(glissants[k], sign, gains, acc, kN);
                for (int j = 0; j < kN; ++j) {
                    // A read reaching back beyond the line, counted from the block's end, adds nothing.
                    const int whole = kN - 1 - j + (kC - ligne.BlocLisible(glissants[k][j]) - 2);
                    const double attendu =
                        whole + 2 > kC - 1 ? 1.0 : 1.0 + gains[j] * glisse[k][static_cast<size_t>(j)];
                    EXPECT_NEAR(acc[j], attendu, 1e-15) << j;
                }
            }
        }
    }
    // The lines' longest delays shorten the blocks they can read.
    EXPECT_EQ(ligne.BlocLisible(0.0f), kC - 2);
    EXPECT_EQ(ligne.BlocLisible(10.5f), kC - 12);
    EXPECT_EQ(ligne.BlocLisible(1e9f), 1);
}

// Reads before the writes at a delay per sample, for a caller that reads and then
// writes n times over: each equals the single read made right before its write, in
// both builds, for delays of at least n samples (a modulated glide, one within a
// sample, one across the line's end); a block with a shorter delay, or a delay that
// is not a number, is refused and reads nothing.
TEST_F(Ligne, ReadsBeforeTheWritesAtADelayPerSampleEqualTheSingleReads) {
    constexpr int kN = 44;
    struct Cas {
        float debut, pas;
        bool lu;
    };
    const Cas cas[] = {{44.0f, 0.37f, true},  {60.3f, -0.004f, true}, {kC - 20.0f, 0.5f, true},
                       {50.0f, -0.2f, false}, {43.9f, 0.1f, false},   {30.0f, 2.0f, false}};
    EcritBruit(3 * kC + 7);
    for (const bool large : {false, true}) {
        ligne.SetBoucleLarge(large);
        for (const Cas& c : cas) {
            for (const double sign : {1.0, -1.0}) {
                SCOPED_TRACE(testing::Message() << large << " " << c.debut << " by " << c.pas << " sign " << sign);
                float delais[kN];
                for (int j = 0; j < kN; ++j) delais[j] = c.debut + c.pas * static_cast<float>(j);
                double lus[kN];
                for (double& x : lus) x = 7.0;
                ASSERT_EQ(ligne.LitSplineAvantEcritures(delais, sign, lus, kN), c.lu);
                for (int j = 0; j < kN; ++j) {
                    const double attendu =
                        sign > 0 ? ligne.SortieFifoSplineInverse(delais[j]) : ligne.SortieFifoSpline(delais[j]);
                    if (c.lu) {
                        EXPECT_NEAR(lus[j], attendu, 1e-15) << j;
                    } else {
                        EXPECT_EQ(lus[j], 7.0) << j;
                    }
                    EcritBruit(1);
                }
            }
        }
    }
    float nan[4] = {50.0f, NAN, 50.0f, 50.0f};
    double lus[4];
    EXPECT_FALSE(ligne.LitSplineAvantEcritures(nan, -1.0, lus, 4));
    EXPECT_FALSE(ligne.LitSplineAvantEcritures(nan, -1.0, nullptr, 4));
}

// Reads at a delay and a gain gliding in closed form equal the reads at the same delays
// and gains given sample by sample: a glide across whole samples, one within a sample,
// one toward 0, and slow ones either way whose lots cross a whole sample or two (read as
// runs of one whole part each), over a block longer than one lot. Each sample also
// equals its read as the first of a block (where it starts a lot of its own).
TEST_F(Ligne, GlidingReadsEqualTheReadsSampleBySample) {
    constexpr int kN = 45;
    double puissances[kN + 1];
    puissances[0] = 1.0;
    for (int j = 1; j <= kN; ++j) puissances[j] = puissances[j - 1] * 0.93;
    struct Cas {
        double delai, versDelai, gain, versGain;
    };
    EcritBruit(2 * kC + 5);
    for (const bool large : {false, true}) {
        ligne.SetBoucleLarge(large);
        for (const Cas c : {Cas{5.3, 17.9, 0.2, 1.0}, Cas{30.2, 30.7, 1.0, 0.5}, Cas{3.0, 0.0, 0.7, 0.7},
                            Cas{30.2, 30.26, 0.9, 0.4}, Cas{30.26, 30.2, 0.4, 0.9}, Cas{0.02, 0.0, 0.5, 0.5}}) {
            SCOPED_TRACE(testing::Message() << large << " " << c.delai << " -> " << c.versDelai);
            const CGestionFifo::Rampe delai{c.versDelai, c.versDelai - c.delai, puissances};
            const CGestionFifo::Rampe gain{c.versGain, c.versGain - c.gain, puissances};
            float delais[kN];
            double gains[kN], attendu[kN] = {}, lu[kN] = {};
            for (int j = 0; j < kN; ++j) {
                const double d = delai.cible - delai.ecart * puissances[j + 1];
                delais[j] = static_cast<float>(d < 1e-20 ? 0.0 : d);
                gains[j] = gain.cible - gain.ecart * puissances[j + 1];
            }
            ligne.AjouteSplineBloc(delais, 1.0, gains, attendu, kN);
            ligne.AjouteSplineBloc(delai, gain, 1.0, lu, kN);
            for (int j = 0; j < kN; ++j) {
                double seul[kN] = {};
                ligne.AjouteSplineBloc(delais + j, 1.0, gains + j, seul, kN - j);
                EXPECT_NEAR(lu[j], attendu[j], 1e-12) << j;
                EXPECT_NEAR(lu[j], seul[0], 1e-12) << j;
            }
            EXPECT_NE(attendu[kN - 1], 0.0);
        }
    }
}

TEST(GestionFifo, CapacityIsNinetySixSamplesAMillisecond) {
    for (float fs : {44100.0f, 96000.0f}) {
        CGestionFifo l;
        l.Init(fs, 10000.0f);
        EXPECT_EQ(l.Capacite(), 960000) << fs;
        l.Fin();
    }
    CGestionFifo court;
    court.Init(44100.0f, 200.0f);
    EXPECT_EQ(court.Capacite(), 19200);
    court.Fin();
    // A line too short for the spline reads still holds three samples.
    for (float ms : {0.0f, -5.0f, NAN}) {
        CGestionFifo l;
        l.Init(44100.0f, ms);
        EXPECT_EQ(l.Capacite(), 3) << ms;
        l.EntreeFifo(1.0);
        l.EntreeFifo(2.0);
        EXPECT_EQ(l.SortieFifoSplineInverse(1000.0f), 0.5 * 2.0 + 0.5 * 1.0);
        EXPECT_EQ(l.SortieFifoTronc(1000.0f), 0.0);
        l.Fin();
    }
}

TEST(GestionFifo, TenSecondsAtNinetySixKilohertzIsClampedBySplines) {
    CGestionFifo l;
    l.Init(96000.0f, 10000.0f);
    const int c = l.Capacite();
    for (int n = 1; n <= c + 10; ++n) l.EntreeFifo(n);
    const double dernier = c + 10;
    // C - 3 and C - 2 samples before the newest.
    EXPECT_EQ(l.SortieFifoSplineInverse(10000.0f), 0.5 * (dernier - (c - 3)) + 0.5 * (dernier - (c - 2)));
    EXPECT_EQ(l.SortieFifoSpline(10000.0f), -(0.5 * (dernier - (c - 3)) + 0.5 * (dernier - (c - 2))));
    EXPECT_EQ(l.SortieFifoTronc(10000.0f), dernier - (c - 1));
    l.Fin();
}

// A line sized for its rate holds its longest delay at that rate, whole, for the
// spline reads (three samples more); a new rate gives it a new length, empty, and a
// line sized the other way keeps its own.
TEST(GestionFifo, ALineSizedForItsRateFollowsIt) {
    struct Cas {
        float fs;
        int capacite;
    };
    CGestionFifo l, fixe;
    fixe.Init(44100.0f, 10000.0f);
    l.InitAuTaux(44100.0f, 10000.0f);
    EXPECT_EQ(l.Capacite(), 441003);
    for (int n = 1; n <= 10; ++n) l.EntreeFifo(n);
    for (const Cas c : {Cas{44100.0f, 441003}, Cas{192000.0f, 1920003}, Cas{96000.0f, 960003}, Cas{48000.0f, 480003},
                        Cas{22050.0f, 220503}}) {
        SCOPED_TRACE(c.fs);
        l.ChgtFreq(c.fs);
        fixe.ChgtFreq(c.fs);
        EXPECT_EQ(l.Capacite(), c.capacite);
        EXPECT_EQ(fixe.Capacite(), 960000);
        // The longest delay reads the sample written that long ago, not a clamped one.
        for (int n = 1; n <= c.capacite + 5; ++n) l.EntreeFifo(n);
        const double dernier = c.capacite + 5;
        const int d = c.capacite - 3;
        EXPECT_EQ(l.SortieFifoTronc(10000.0f), dernier - d);
        // (10 s in samples as the line reckons it is up to an eighth over a whole number.)
        EXPECT_NEAR(l.SortieFifoSplineInverse(10000.0f), 0.5 * (dernier - d) + 0.5 * (dernier - d - 1), 0.15);
    }
    // Above 192 kHz, whatever rate a host gives, the line stays as long as at 192 kHz: a
    // delay beyond it reads the oldest sample the line holds.
    for (const float fs : {384000.0f, 1.0e9f, 3.0e38f}) {
        SCOPED_TRACE(fs);
        l.ChgtFreq(fs);
        EXPECT_EQ(l.Capacite(), 1920003);
        for (int n = 1; n <= 1920008; ++n) l.EntreeFifo(n);
        EXPECT_EQ(l.SortieFifoTronc(10000.0f), 1920008.0 - (1920003 - 1));
    }
    l.ChgtFreq(22050.0f);
    for (int n = 1; n <= 220508; ++n) l.EntreeFifo(n);
    // The same rate again keeps the line and what it holds.
    l.ChgtFreq(22050.0f);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 220508.0);
    // A new length starts empty.
    l.ChgtFreq(44100.0f);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 0.0);
    EXPECT_EQ(l.SortieFifoTronc(10000.0f), 0.0);
    l.Fin();
    fixe.Fin();
}

// A memory installed for the lines gives every buffer taken from then on, including a
// new rate's; each buffer goes back to the memory that gave it, even after another was
// installed; and a line reads the same from either memory.
namespace memoire_test {
int pris[2] = {};
int rendus[2] = {};
template <int K>
void* Alloue(std::size_t octets) {
    ++pris[K];
    return new double[octets / sizeof(double)]();
}
template <int K>
void Libere(void* bloc) {
    ++rendus[K];
    delete[] static_cast<double*>(bloc);
}
constexpr CGestionFifo::Memoire kMemoires[2] = {{Alloue<0>, Libere<0>}, {Alloue<1>, Libere<1>}};
}  // namespace memoire_test

TEST(GestionFifo, BuffersComeFromTheInstalledMemoryAndGoBackToIt) {
    using namespace memoire_test;
    CGestionFifo standard;
    standard.InitAuTaux(8000.0f, 100.0f);
    CGestionFifo::InstalleMemoire(&kMemoires[0]);
    CGestionFifo l;
    l.InitAuTaux(8000.0f, 100.0f);
    EXPECT_EQ(pris[0], 1);
    CGestionFifo::InstalleMemoire(&kMemoires[1]);
    // The new rate's buffer from the memory now installed, the old one back to its own.
    l.ChgtFreq(16000.0f);
    EXPECT_EQ(pris[1], 1);
    EXPECT_EQ(rendus[0], 1);
    CGestionFifo::InstalleMemoire(nullptr);  // the standard allocation again
    for (CGestionFifo* f : {&standard, &l}) {
        f->ChgtFreq(16000.0f);
        for (int n = 1; n <= 2000; ++n) f->EntreeFifo(n);
    }
    EXPECT_EQ(l.SortieFifoSpline(37.3f), standard.SortieFifoSpline(37.3f));
    EXPECT_EQ(l.SortieFifoTronc(100.0f), standard.SortieFifoTronc(100.0f));
    l.Fin();
    standard.Fin();
    EXPECT_EQ(pris[0], 1);
    EXPECT_EQ(pris[1], 1);
    EXPECT_EQ(rendus[0], 1);
    EXPECT_EQ(rendus[1], 1);
}

TEST(GestionFifo, LifeCycle) {
    CGestionFifo l;
    // Never initialised: silent and inert.
    EXPECT_EQ(l.Capacite(), 0);
    l.EntreeFifo(1.0);
    EXPECT_EQ(l.SortieFifo(0.0f), 0.0);
    EXPECT_EQ(l.SortieFifoBBD1(1.0f), 0.0);

    l.Init(kFs, 1.0f);
    l.Init(kFs, 2.0f);  // a second Init frees the first buffer (the leak checker watches)
    EXPECT_EQ(l.Capacite(), 192);
    for (int n = 1; n <= 10; ++n) l.EntreeFifo(n);
    // A new rate keeps the samples: at 2000 Hz one millisecond is two samples.
    l.ChgtFreq(2000.0f);
    EXPECT_EQ(l.Capacite(), 192);
    EXPECT_EQ(l.SortieFifoTronc(1.0f), 8.0);
    // Allocating again keeps the buffer and its contents.
    l.AllocationFifo();
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 10.0);
    // ReInitFifo clears the samples; writing goes on where it was.
    l.ReInitFifo();
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 0.0);
    l.EntreeFifo(5.0);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 5.0);
    EXPECT_EQ(l.SortieFifoTronc(0.5f), 0.0);
    l.Fin();
    EXPECT_EQ(l.Capacite(), 0);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 0.0);
    l.Fin();  // idempotent
    l.LiberationFifo();
    // AllocationFifo after Fin gives the line its buffer back, zeroed.
    l.AllocationFifo();
    EXPECT_EQ(l.Capacite(), 192);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 0.0);
    l.Fin();
}

// ---------------------------------------------------------------------------
// Bucket-brigade reads.

double PasLogistique(double x) {
    const float r = 4.0f * 0.999f;
    double y = (1.0 - x) * (r * x);
    if (y == 0.0) y = 0.000001;
    if (y == 1.0) y = 0.999999;
    return y;
}

TEST(GestionFifo, BucketBrigadeClocksAreScatteredByTheSharedGenerator) {
    CGestionFifo a, b;
    a.Init(kFs, 1.0f);
    b.Init(kFs, 1.0f);
    const double periode = 1.0 / kFs;
    // Channel 1 always starts at 0.999 of a sample (the generator's parameter).
    EXPECT_EQ(a.PhaseBBD(0), static_cast<double>(0.999f) * periode);
    EXPECT_EQ(b.PhaseBBD(0), a.PhaseBBD(0));
    // Channels 2 to 4 take successive states; B's clocks follow A's.
    const double etatsA[] = {a.PhaseBBD(1) / periode, a.PhaseBBD(2) / periode, a.PhaseBBD(3) / periode};
    EXPECT_NEAR(etatsA[1], PasLogistique(etatsA[0]), 1e-12);
    EXPECT_NEAR(etatsA[2], PasLogistique(etatsA[1]), 1e-12);
    const double premierB = PasLogistique(PasLogistique(etatsA[2]));  // B's channel 1 took one step
    EXPECT_NEAR(b.PhaseBBD(1) / periode, premierB, 1e-12);
    for (int k = 1; k < 4; ++k) EXPECT_NE(b.PhaseBBD(k), a.PhaseBBD(k)) << k;
    // A new rate or a reset re-seeds the clocks.
    const double avant = a.PhaseBBD(1);
    a.ReInitFifo();
    EXPECT_NE(a.PhaseBBD(1), avant);
    a.ChgtFreq(2000.0f);
    EXPECT_EQ(a.PhaseBBD(0), static_cast<double>(0.999f) * 0.0005);
    a.Fin();
    b.Fin();
}

TEST(GestionFifo, BucketBrigadeSamplesAndHoldsTheSpline) {
    CGestionFifo l, reference;
    l.Init(kFs, 1.0f);
    reference.Init(kFs, 1.0f);
    l.SetTaileBBD(1);  // one stage: the clock period is the whole delay, 5 samples
    const float d = 5.0f;
    double tenu = 0.0;
    int changements = 0;
    for (int n = 1; n <= 40; ++n) {
        l.EntreeFifo(n);
        reference.EntreeFifo(n);
        const double y = l.SortieFifoBBD1(d);
        // Channel 1 starts at 0.999 of a sample: it takes a value every fifth sample from the fifth.
        if (n % 5 == 0) {
            EXPECT_EQ(y, reference.SortieFifoSpline(d)) << n;
            ++changements;
            tenu = y;
        } else {
            EXPECT_EQ(y, tenu) << n;
        }
    }
    EXPECT_EQ(changements, 8);
    // With 512 stages the clock is far above the sample rate: a new value every sample.
    l.SetTaileBBD(512);
    for (int n = 41; n <= 45; ++n) {
        l.EntreeFifo(n);
        reference.EntreeFifo(n);
        EXPECT_EQ(l.SortieFifoBBD2(d), reference.SortieFifoSpline(d));
        EXPECT_EQ(l.SortieFifoBBD3(d), reference.SortieFifoSpline(d));
        EXPECT_EQ(l.SortieFifoBBD4(d), reference.SortieFifoSpline(d));
    }
    // A delay beyond the line samples the clamped spline (enough stages to clock every sample).
    l.SetTaileBBD(2000000000);
    for (int n = 46; n <= 200; ++n) {
        l.EntreeFifo(n);
        reference.EntreeFifo(n);
        EXPECT_EQ(l.SortieFifoBBD3(1e9f), reference.SortieFifoSpline(1e9f)) << n;
    }
    EXPECT_EQ(reference.SortieFifoSpline(1e9f), -(0.5 * (200 - 93) + 0.5 * (200 - 94)));
    l.Fin();
    reference.Fin();
}

// Lines are set up on whichever thread builds their owner; the shared clock
// generator must not be torn by concurrent set-ups (run under the sanitizers).
TEST(GestionFifo, LinesSetUpOnSeveralThreads) {
    std::vector<std::thread> fils;
    std::vector<int> fautes(6, 0);
    for (int k = 0; k < 6; ++k) {
        fils.emplace_back([k, &fautes] {
            for (int n = 0; n < 200; ++n) {
                CGestionFifo l;
                l.Init(44100.0f, 5.0f);
                for (int j = 0; j < 4; ++j) {
                    const double x = l.PhaseBBD(j) * 44100.0;
                    if (!(x > 0.0 && x < 1.0)) ++fautes[static_cast<std::size_t>(k)];
                }
                l.EntreeFifo(1.0);
                if (l.SortieFifoTronc(0.0f) != 1.0) ++fautes[static_cast<std::size_t>(k)];
                l.ReInitFifo();
                l.Fin();
            }
        });
    }
    for (auto& f : fils) f.join();
    for (int f : fautes) EXPECT_EQ(f, 0);
}

}  // namespace
