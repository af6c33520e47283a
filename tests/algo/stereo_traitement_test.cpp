// The stereo simulator's processing: rendered impulse responses against the tap
// dumps, the per-sample glides of tap gains and delays, the per-frame position
// glides, the minimum delay, pan mode, bypass, the attenuation figure, checked
// indices, and the engine's width placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Communs/SimulStereo/Stereo.h"
#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"
#include "tests/support/bad_values.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;
using Reflexion = CStereo::Reflexion;

float U(double x) { return static_cast<float>((x + 7.0) / 14.0); }

double Coef(double tMs, double n) { return 1.0 - std::exp(-n / (tMs * kFs / 1000.0)); }

// A simulator with its work buffers; renders frames of kTrame samples.
struct Banc {
    Banc() : s(std::make_unique<CStereo>()) { EXPECT_EQ(s->Init(kFs, kTrame), 0); }
    ~Banc() { s->Fin(); }

    // The engine's set-up: two polar sources, microphones 1.4 apart facing pi/2,
    // room 3 at speed 990 with the fixed 2.5 ms minimum delay.
    void Moteur() {
        s->SetByPass(0);
        s->SetLeveldB(0.0f, 0.0f, 0);
        s->ActivationSource(0, 1);
        s->ActivationSource(1, 1);
        s->SetPositionSourcePolaire(0.5f, 2.6703537f, 0);
        s->SetPositionSourcePolaire(0.5f, 0.4712389f, 1);
        s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
        s->SetRoom(3, 990.0f, 0, 2.5f, 1);
    }
    void Settle() {
        for (int k = 0; k < 10000 && s->EnMouvement(); ++k) s->LissagePosition();
        ASSERT_FALSE(s->EnMouvement());
    }
    // One frame; src[i] gives source i's samples or none.
    void Frame(const float* a, const float* b, bool droite = true, int n = kTrame) {
        float* in[CStereo::kNbrSources] = {const_cast<float*>(a), const_cast<float*>(b)};
        s->Traitement(in, outL, droite ? outR : nullptr, workL, droite ? workR : nullptr, sendL,
                      droite ? sendR : nullptr, n);
        l.insert(l.end(), outL, outL + n);
        r.insert(r.end(), outR, outR + n);
        send.insert(send.end(), sendL, sendL + n);
    }
    // An impulse on source `which` then silence, over `frames` frames.
    void Impulsion(int which, int frames, bool droite = true) {
        float imp[kTrame] = {1.0f}, zero[kTrame] = {};
        for (int f = 0; f < frames; ++f) {
            const float* x = f == 0 ? imp : zero;
            Frame(which == 0 ? x : zero, which == 1 ? x : zero, droite);
        }
    }

    std::unique_ptr<CStereo> s;
    float outL[kTrame], outR[kTrame], workL[kTrame], workR[kTrame], sendL[kTrame], sendR[kTrame];
    std::vector<float> l, r, send;
};

// The response the taps of (micro, source) give to a unit impulse, read with the
// line's positive quadratic spline: weights 0.5(1-f)^2, 0.5+f-f^2, 0.5f^2.
std::vector<double> Reponse(const CStereo& s, int micro, int source, float minDelay, size_t len,
                            bool reflexionsSeules) {
    std::vector<double> y(len, 0.0);
    for (int t = 0; t < s.RetourneNbrTaps(micro, source); ++t) {
        const Reflexion tap = s.RetourneTap(micro, source, t);
        if (!(tap.gain > 0.0f) || (reflexionsSeules && tap.order == 0)) continue;
        const float D = tap.delayMs - minDelay > 0.0f ? tap.delayMs - minDelay : 0.0f;
        const float d = (kFs * 0.001f) * D;
        const int i = static_cast<int>(d);
        const double f = static_cast<double>(d) - i;
        const double w[3] = {0.5 * (1 - f) * (1 - f), 0.5 + f - f * f, 0.5 * f * f};
        for (int k = 0; k < 3; ++k) {
            if (static_cast<size_t>(i + k) < len) y[i + k] += tap.gain * w[k];
        }
    }
    return y;
}

// ---------------------------------------------------------------------------
// Rendering

TEST(StereoTraitement, EngineRoomImpulseResponsesFollowTheTapDumps) {
    for (int source = 0; source < 2; ++source) {
        Banc b;
        b.Moteur();
        b.Settle();
        EXPECT_EQ(b.s->MinDelay(), 2.5f);
        EXPECT_EQ(b.s->NormGain(), 1.0f);
        b.Impulsion(source, 60);
        for (int m = 0; m < 2; ++m) {
            ASSERT_EQ(b.s->RetourneNbrTaps(m, source), 13);
            const std::vector<double> y = Reponse(*b.s, m, source, 2.5f, b.l.size(), false);
            const std::vector<float>& out = m == 0 ? b.l : b.r;
            double energie = 0.0;
            for (size_t n = 0; n < y.size(); ++n) {
                ASSERT_NEAR(out[n], y[n], 2e-6) << "source " << source << " micro " << m << " sample " << n;
                energie += y[n] * y[n];
            }
            EXPECT_GT(energie, 0.01);
        }
        // The send carries the reflections alone (microphone 0 on the left).
        const std::vector<double> z = Reponse(*b.s, 0, source, 2.5f, b.send.size(), true);
        for (size_t n = 0; n < z.size(); ++n) ASSERT_NEAR(b.send[n], z[n], 2e-6) << n;
    }
}

TEST(StereoTraitement, EachOutputIsTheSumOverTheActiveSources) {
    Banc a, b, c;
    for (Banc* x : {&a, &b, &c}) {
        x->Moteur();
        x->Settle();
    }
    std::vector<float> s0(kTrame * 40), s1(kTrame * 40);
    for (size_t i = 0; i < s0.size(); ++i) {
        s0[i] = static_cast<float>(std::sin(0.05 * i));
        s1[i] = static_cast<float>(std::cos(0.031 * i) * 0.5);
    }
    float zero[kTrame] = {};
    for (int f = 0; f < 40; ++f) {
        a.Frame(&s0[f * kTrame], &s1[f * kTrame]);
        b.Frame(&s0[f * kTrame], zero);
        c.Frame(zero, &s1[f * kTrame]);
    }
    for (size_t n = 0; n < a.l.size(); ++n) {
        ASSERT_NEAR(a.l[n], b.l[n] + c.l[n], 1e-5) << n;
        ASSERT_NEAR(a.r[n], b.r[n] + c.r[n], 1e-5) << n;
    }
}

TEST(StereoTraitement, MonoOutputRunsMicrophoneZeroOnly) {
    Banc a, b;
    for (Banc* x : {&a, &b}) {
        x->Moteur();
        x->Settle();
    }
    a.Impulsion(0, 30, true);
    b.Impulsion(0, 30, false);
    for (size_t n = 0; n < a.l.size(); ++n) ASSERT_EQ(a.l[n], b.l[n]) << n;
}

TEST(StereoTraitement, LevelsScaleMicrophonesAndSend) {
    Banc a, b;
    for (Banc* x : {&a, &b}) {
        x->Moteur();
        x->Settle();
    }
    b.s->SetLeveldB(-6.0f, -6.0f, 0);
    b.s->SetLevelLastdB(6.0f);
    b.Settle();
    EXPECT_NEAR(b.s->Level(0, 0), std::pow(10.0, -6.0 / 20.0), 1e-6);
    a.Impulsion(0, 60);
    b.Impulsion(0, 60);
    const double g = std::pow(10.0, -12.0 / 20.0), h = std::pow(10.0, 6.0 / 20.0);
    for (size_t n = 0; n < a.l.size(); ++n) {
        ASSERT_NEAR(b.l[n], a.l[n] * g, 1e-6) << n;
        ASSERT_NEAR(b.send[n], a.send[n] * h, 1e-6) << n;
    }
}

// ---------------------------------------------------------------------------
// Glides

// Free field, source 0 only, Cartesian, no minimum delay.
void ChampLibre(Banc* b, double sx, double sy) {
    b->s->SetByPass(0);
    b->s->SetLeveldB(0.0f, 0.0f, 0);
    b->s->ActivationSource(0, 1);
    b->s->SetPositionMicro(U(0.0), U(0.0), U(3.0), U(-4.0), 0.0f);
    b->s->SetPositionSource(U(sx), U(sy), 0);
    b->s->SetRoom(1, 330.0f, 0, 0.0f, 0);
    b->s->SetRoom(0, 330.0f, 0, 0.0f, 0);
    b->Settle();
}

TEST(StereoTraitement, TapGainAndDelayGlidePerSampleAfterAMove) {
    Banc b;
    ChampLibre(&b, 0.0, 3.0);
    float zero[kTrame] = {};
    b.Frame(zero, nullptr);  // the first frame takes the targets at once
    const float g0 = b.s->RetourneTapGain(0, 0, 0), d0 = b.s->RetourneTapDelay(0, 0, 0);
    EXPECT_EQ(g0, b.s->RetourneTap(0, 0, 0).gain);
    EXPECT_EQ(d0, b.s->RetourneTap(0, 0, 0).delayMs);
    // Same y: the near rule moves the source at once; the tap glides.
    b.s->SetPositionSource(U(4.0), U(3.0), 0);
    b.Frame(zero, nullptr);
    EXPECT_EQ(b.s->PositionSource(0, 0).x, b.s->PositionSource(0, 1).x);
    const Reflexion cible = b.s->RetourneTap(0, 0, 0);
    EXPECT_NEAR(cible.delayMs, 5.0 * 1000.0 / 330.0, 1e-3);
    const double k100 = std::pow(1.0 - Coef(100.0, 1.0), kTrame), k300 = std::pow(1.0 - Coef(300.0, 1.0), kTrame);
    EXPECT_NEAR(b.s->RetourneTapGain(0, 0, 0), cible.gain + (g0 - cible.gain) * k100, 1e-6);
    EXPECT_NEAR(b.s->RetourneTapDelay(0, 0, 0), cible.delayMs + (d0 - cible.delayMs) * k300, 1e-4);
}

TEST(StereoTraitement, ATapThatFallsSilentFadesOutAtItsDelay) {
    Banc b;
    b.s->SetByPass(0);
    b.s->ActivationSource(0, 1);
    b.s->SetPositionMicro(U(0.0), U(0.0), U(-3.0), U(-4.0), 0.0f);
    b.s->SetPositionSource(U(0.0), U(2.0), 0);
    b.s->SetRoom(1, 330.0f, 0, 0.0f, 0);
    b.s->SetRoom(5, 330.0f, 0, 0.0f, 0);  // the corner: wall 1 is x = 3 from y = -1 to 3
    b.Settle();
    float zero[kTrame] = {};
    b.Frame(zero, nullptr);
    const float g0 = b.s->RetourneTapGain(0, 0, 2), d0 = b.s->RetourneTapDelay(0, 0, 2);
    ASSERT_EQ(b.s->RetourneTap(0, 0, 2).wall, 1);
    ASSERT_GT(g0, 0.0f);
    // Further down the reflection point leaves the wall: the tap's target is 0.
    b.s->SetPositionSource(U(0.0), U(-5.0), 0);
    b.Frame(zero, nullptr);
    EXPECT_EQ(b.s->RetourneTap(0, 0, 2).gain, 0.0f);
    EXPECT_NEAR(b.s->RetourneTapGain(0, 0, 2), g0 * std::pow(1.0 - Coef(100.0, 1.0), kTrame), 1e-6);
    EXPECT_EQ(b.s->RetourneTapDelay(0, 0, 2), d0);
    // Long after, the tap is exactly 0 and costs nothing.
    for (int f = 0; f < 5000; ++f) b.Frame(zero, nullptr);
    EXPECT_EQ(b.s->RetourneTapGain(0, 0, 2), 0.0f);
}

TEST(StereoTraitement, PositionGlideRulesNearMiddleAndFar) {
    struct Cas {
        double dx, dy;
        double coef;  // 1: jumps
    };
    const Cas cas[] = {
        {4.0, 4.0, Coef(200.0, kTrame)},  // far: 200 ms per frame
        {2.0, 2.0, Coef(1.0, kTrame)},    // between: 1 ms per frame
        {2.0, 0.0, 1.0},                  // one coordinate near: both jump
        {0.0005, 5.0, 1.0},
    };
    for (const Cas& c : cas) {
        Banc b;
        ChampLibre(&b, -2.0, 1.0);
        b.s->SetPositionSource(U(-2.0 + c.dx), U(1.0 + c.dy), 0);
        const CStereo::Coord t = b.s->PositionSource(0, 1);
        b.s->LissagePosition();
        const CStereo::Coord p = b.s->PositionSource(0, 0);
        EXPECT_NEAR(p.x, -2.0 + (t.x + 2.0) * c.coef, 1e-4) << c.dx;
        EXPECT_NEAR(p.y, 1.0 + (t.y - 1.0) * c.coef, 1e-4) << c.dy;
        // Every glide settles: the driver stops once all values equal their targets.
        b.Settle();
        EXPECT_EQ(b.s->PositionSource(0, 0).x, t.x);
        EXPECT_EQ(b.s->PositionSource(0, 0).y, t.y);
    }
}

TEST(StereoTraitement, PolarBalanceChangeMovesTheAngleInOneStep) {
    Banc b;
    b.Moteur();
    // From (0, 1) the sources glide to their placements over a few frames.
    b.s->LissagePosition();
    EXPECT_NE(b.s->PositionSource(0, 0).angle, b.s->PositionSource(0, 1).angle);
    b.Settle();
    // Same radius: the angle takes its target at the next frame; the point is exact.
    b.s->SetPositionSourcePolaire(0.5f, 2.0f, 0);
    b.s->LissagePosition();
    const CStereo::Coord p = b.s->PositionSource(0, 0), t = b.s->PositionSource(0, 1);
    EXPECT_EQ(p.angle, 2.0f);
    EXPECT_EQ(p.x, t.x);
    EXPECT_EQ(p.y, t.y);
    EXPECT_NEAR(p.x, 3.5 * std::cos(2.0), 1e-5);
    b.Settle();
}

TEST(StereoTraitement, SourcesAreKeptHalfAUnitFromTheMicrophones) {
    for (int polar = 0; polar < 2; ++polar) {
        Banc b;
        b.s->ActivationSource(0, 1);
        b.s->SetPositionMicro(0.5f, 0.5f, U(5.0), U(-5.0), 0.0f);  // microphone 0 at (0, 0)
        b.s->SetRoom(1, 330.0f, 0, 0.0f, polar);
        b.s->SetRoom(0, 330.0f, 0, 0.0f, polar);
        b.s->SetPositionSource(U(1.0), U(-2.0), 0);  // current position right and below
        b.Settle();
        b.s->SetPositionSource(0.5f, 0.5f, 0);
        CStereo::Coord t = b.s->PositionSource(0, 1);
        EXPECT_EQ(t.x, 0.5f);
        EXPECT_EQ(t.y, -0.5f);
        // The glide ends on the pushed point, in both modes.
        b.Settle();
        EXPECT_EQ(b.s->PositionSource(0, 0).x, 0.5f);
        EXPECT_EQ(b.s->PositionSource(0, 0).y, -0.5f);
        // A microphone moved onto a source pushes the source away as well.
        b.s->SetPositionMicro(U(0.4), U(-0.3), U(5.0), U(-5.0), 0.0f);
        t = b.s->PositionSource(0, 1);
        EXPECT_NEAR(t.x, 0.4 + 0.5, 1e-5);
        EXPECT_NEAR(t.y, -0.3 - 0.5, 1e-5);
        b.Settle();
        // Outside the plane is clamped.
        b.s->SetPositionSource(2.0f, -1.0f, 0);
        t = b.s->PositionSource(0, 1);
        EXPECT_EQ(t.x, 7.0f);
        EXPECT_EQ(t.y, -7.0f);
        b.s->SetPositionSourcePolaire(std::nanf(""), 1.0f, 0);
        EXPECT_TRUE(std::isfinite(b.s->PositionSource(0, 1).x));
        b.Settle();
    }
}

TEST(StereoTraitement, MicrophonesAndSoundSpeedGlideThenSettle) {
    Banc b;
    b.Moteur();
    b.Settle();
    b.s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, static_cast<float>(kPi));
    b.s->SetRoom(3, 660.0f, 0, 2.5f, 1);
    const float a0 = b.s->AngleMicro(0, 0);
    b.s->LissagePosition();
    EXPECT_NEAR(b.s->AngleMicro(0, 0), a0 + (kPi - a0) * Coef(80.0, kTrame), 1e-5);
    EXPECT_NEAR(b.s->SoundSpeed(0), 990.0 + (660.0 - 990.0) * Coef(80.0, kTrame), 1e-2);
    b.Settle();
    EXPECT_EQ(b.s->AngleMicro(0, 0), b.s->AngleMicro(0, 1));
    EXPECT_EQ(b.s->SoundSpeed(0), 660.0f);
    // Settled: frames run without recomputing anything.
    b.Impulsion(0, 5);
    EXPECT_FALSE(b.s->EnMouvement());
}

// ---------------------------------------------------------------------------
// Minimum delay

TEST(StereoTraitement, SearchedMinimumDelayNormalisesTheFirstAudibleTap) {
    Banc b;
    b.Moteur();
    b.s->SetLeveldB(0.0f, 0.0f, 1);
    b.s->SetRoom(3, 990.0f, 1, 0.0f, 1);
    b.Settle();
    float best = 1e9f, gain = 0.0f;
    for (int m = 0; m < 2; ++m) {
        for (int i = 0; i < 2; ++i) {
            const Reflexion d = b.s->RetourneTap(m, i, 0);
            ASSERT_GT(d.gain, 0.0f);
            if (d.delayMs < best) {
                best = d.delayMs;
                gain = d.gain;
            }
        }
    }
    EXPECT_EQ(b.s->MinDelay(), best);
    EXPECT_NEAR(b.s->NormGain(), 1.0 / gain, 1e-4);
    // The nearest path plays at delay 0 with gain 1: the spline spreads it over
    // the first two samples.
    b.Impulsion(0, 3);
    EXPECT_NEAR(std::max(b.l[0] + b.l[1], b.r[0] + b.r[1]), 1.0, 1e-5);
    // Not normalised: gain 1 and the same shift.
    b.s->SetLeveldB(0.0f, 0.0f, 0);
    b.s->SetPositionSourcePolaire(0.5f, 2.5f, 0);
    b.Settle();
    EXPECT_EQ(b.s->NormGain(), 1.0f);
}

TEST(StereoTraitement, FixedMinimumDelayShortensEveryTapAndClampsAtZero) {
    Banc b;
    b.Moteur();
    b.Settle();
    float zero[kTrame] = {};
    b.Frame(zero, zero);
    for (int t = 0; t < 13; ++t) {
        const Reflexion r = b.s->RetourneTap(0, 0, t);
        if (r.gain > 0.0f) {
            EXPECT_EQ(b.s->RetourneTapDelay(0, 0, t), std::max(0.0f, r.delayMs - 2.5f)) << t;
        }
    }
    // A source close to the microphone: its direct path is shorter than 2.5 ms.
    b.s->SetPositionSourcePolaire(0.1f, 2.6703537f, 0);
    b.Settle();
    b.Frame(nullptr, zero);  // no input: the taps restart at their targets
    b.Frame(zero, zero);
    ASSERT_LT(b.s->RetourneTap(0, 0, 0).delayMs, 2.5f);
    EXPECT_EQ(b.s->RetourneTapDelay(0, 0, 0), 0.0f);
}

// ---------------------------------------------------------------------------
// Pan mode, bypass, missing inputs

TEST(StereoTraitement, PanModeSplitsTheInputWithGainOneAndAHalf) {
    struct Cas {
        float p, gauche, droite;
    };
    for (const Cas& c : {Cas{0.5f, 0.75f, 0.75f}, Cas{0.0f, 1.5f, 0.0f}, Cas{1.0f, 0.0f, 1.5f}}) {
        Banc b;
        b.s->ActivationSource(0, 1);
        b.s->SetPanPot(1, c.p, 0);
        float un[kTrame];
        for (float& v : un) v = 1.0f;
        b.Frame(nullptr, nullptr);  // the pan takes its target
        b.Frame(un, nullptr);
        EXPECT_NEAR(b.l.back(), c.gauche, 1e-6);
        EXPECT_NEAR(b.r.back(), c.droite, 1e-6);
        EXPECT_EQ(b.s->Pan(0), c.p);
    }
}

TEST(StereoTraitement, BypassGivesThePlainSumOfActiveInputs) {
    for (int droite = 0; droite < 2; ++droite) {
        Banc b;
        b.Moteur();
        b.s->SetByPass(1);
        float x[kTrame], y[kTrame];
        for (int i = 0; i < kTrame; ++i) {
            x[i] = 0.01f * i;
            y[i] = -0.5f;
        }
        b.Frame(x, y, droite != 0);
        for (int i = 0; i < kTrame; ++i) {
            EXPECT_FLOAT_EQ(b.l[i], x[i] + y[i]);
            if (droite != 0) {
                EXPECT_FLOAT_EQ(b.r[i], x[i] + y[i]);
            }
        }
        // An inactive source is not added.
        b.s->ActivationSource(1, 0);
        b.Frame(x, y, droite != 0);
        EXPECT_FLOAT_EQ(b.l.back(), x[kTrame - 1]);
    }
}

TEST(StereoTraitement, AMissingInputRestartsTheTapsWithoutAGlide) {
    Banc a, b;
    for (Banc* x : {&a, &b}) {
        ChampLibre(x, 0.0, 3.0);
        float zero[kTrame] = {};
        x->Frame(zero, nullptr);
    }
    // Both move the source; b loses its input for a frame meanwhile.
    for (Banc* x : {&a, &b}) x->s->SetPositionSource(U(4.0), U(3.0), 0);
    float zero[kTrame] = {};
    a.Frame(zero, nullptr);
    b.Frame(nullptr, nullptr);
    EXPECT_NE(a.s->RetourneTapGain(0, 0, 0), a.s->RetourneTap(0, 0, 0).gain);  // gliding
    b.Frame(zero, nullptr);
    EXPECT_EQ(b.s->RetourneTapGain(0, 0, 0), b.s->RetourneTap(0, 0, 0).gain);  // at its target
    EXPECT_EQ(b.s->RetourneTapDelay(0, 0, 0), b.s->RetourneTap(0, 0, 0).delayMs);
}

// One bad input sample (not a number, endless, absurdly large) enters its source's line
// as 0: the output is, from that very frame on, the one a 0 in its place gives.
TEST(StereoTraitement, BadInputSamplesEnterTheLinesAsSilence) {
    for (float x : bad_values::kEchantillons) {
        SCOPED_TRACE(x);
        Banc essai, temoin;
        for (Banc* b : {&essai, &temoin}) {
            b->Moteur();
            b->Settle();
        }
        for (int f = 0; f < 30; ++f) {
            float a[kTrame], c[kTrame], bad[kTrame];
            for (int j = 0; j < kTrame; ++j) {
                a[j] = bad[j] = static_cast<float>(std::sin(0.05 * (f * kTrame + j)));
                c[j] = -a[j];
            }
            if (f == 3) {
                a[10] = 0.0f;
                bad[10] = x;
            }
            essai.Frame(bad, c);
            temoin.Frame(a, c);
        }
        EXPECT_EQ(essai.l, temoin.l);
        EXPECT_EQ(essai.r, temoin.r);
    }
}

// Microphones turned to an angle that is not a number for a few frames leave no tap
// gliding from a bad value: back at their angle, every frame is finite and, once the
// glides are over, the output is the one of a simulator that never turned.
TEST(StereoTraitement, ABadMicrophoneAngleLeavesNoTapStuck) {
    Banc essai, temoin;
    for (Banc* b : {&essai, &temoin}) {
        b->Moteur();
        b->Settle();
    }
    float a[kTrame], c[kTrame];
    const auto frames = [&](int n) {
        for (int f = 0; f < n; ++f) {
            for (int j = 0; j < kTrame; ++j) {
                a[j] = static_cast<float>(std::sin(0.05 * j + f));
                c[j] = -a[j];
            }
            essai.Frame(a, c);
            temoin.Frame(a, c);
        }
    };
    frames(10);
    essai.s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, bad_values::kNaN);
    frames(3);
    essai.s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
    essai.l.clear();
    essai.r.clear();
    temoin.l.clear();
    temoin.r.clear();
    frames(2000);
    for (float v : essai.l) ASSERT_TRUE(std::isfinite(v));
    for (float v : essai.r) ASSERT_TRUE(std::isfinite(v));
    const size_t fin = essai.l.size() - 100 * kTrame;
    for (size_t i = fin; i < essai.l.size(); ++i) {
        ASSERT_NEAR(essai.l[i], temoin.l[i], 1e-6) << i;
        ASSERT_NEAR(essai.r[i], temoin.r[i], 1e-6) << i;
    }
}

// Efface zeroes the lines of the active sources (and the send's filter and the
// network): what follows sounds as in a simulator that never heard anything, where one
// left as it was still sounds the reflections of what came before.
TEST(StereoTraitement, EffaceSilencesTheLines) {
    Banc essai, temoin, neuf;
    for (Banc* b : {&essai, &temoin, &neuf}) {
        b->Moteur();
        b->Settle();
    }
    float un[kTrame];
    for (float& v : un) v = 1.0f;
    for (Banc* b : {&essai, &temoin}) {
        b->Frame(un, un);
        b->l.clear();
        b->r.clear();
        b->send.clear();
    }
    float zero[kTrame] = {};
    neuf.Frame(zero, zero);
    neuf.l.clear();
    neuf.r.clear();
    neuf.send.clear();
    essai.s->Efface();
    for (Banc* b : {&essai, &temoin, &neuf}) b->Impulsion(0, 5);
    EXPECT_EQ(essai.l, neuf.l);
    EXPECT_EQ(essai.r, neuf.r);
    EXPECT_NE(temoin.l, neuf.l);
}

TEST(StereoTraitement, AnInactiveSourceFollowsItsPlacementAtOnce) {
    Banc b;
    b.Moteur();
    b.Settle();
    b.s->ActivationSource(1, 0);
    b.s->SetPositionSourcePolaire(0.3f, 1.0f, 1);
    float zero[kTrame] = {};
    b.Frame(zero, nullptr);
    EXPECT_EQ(b.s->PositionSource(1, 0).x, b.s->PositionSource(1, 1).x);
    // Coming back it has the current room and speed: a room changed meanwhile shows.
    b.s->SetRoom(1, 990.0f, 0, 2.5f, 1);
    b.Frame(zero, nullptr);
    EXPECT_EQ(b.s->RetourneNbrTaps(0, 1), 13);
    b.s->ActivationSource(1, 1);
    EXPECT_EQ(b.s->RetourneNbrTaps(0, 1), 3);
}

TEST(StereoTraitement, ActivationCodes) {
    Banc b;
    // Panned hard left while inactive, so the pan is in place from the start.
    b.s->SetPanPot(1, 0.0f, 0);
    b.s->SetPanPot(1, 0.0f, 7);
    b.Frame(nullptr, nullptr);
    b.s->ActivationSourcePr(5);
    b.s->ActivationSourcePr(12);
    float un[kTrame];
    for (float& v : un) v = 1.0f;
    float* in[CStereo::kNbrSources] = {un, un, un, un, un, un, un, un, un, un};
    auto rend = [&]() {
        b.s->Traitement(in, b.outL, b.outR, b.workL, b.workR, b.sendL, b.sendR, kTrame);
        b.s->Traitement(in, b.outL, b.outR, b.workL, b.workR, b.sendL, b.sendR, kTrame);
        return b.outL[kTrame - 1];
    };
    EXPECT_NEAR(rend(), 3.0f, 1e-6);  // sources 0 and 7 at 1.5 each
    b.s->ActivationSourcePr(20);      // source 7 off
    EXPECT_NEAR(rend(), 1.5f, 1e-6);
    b.s->ActivationSourcePr(21);  // nothing
    b.s->ActivationSourcePr(4);
    EXPECT_NEAR(rend(), 1.5f, 1e-6);
}

// ---------------------------------------------------------------------------
// Attenuation figure, checked indices, absent buffers

TEST(StereoTraitement, AttenuationFigureRefreshesEveryTenthCallAfterAMove) {
    Banc b;
    b.Moteur();
    b.Settle();
    float m = 0.0f;
    for (int mic = 0; mic < 2; ++mic) {
        for (int t = 0; t < 13; ++t) m = std::max(m, b.s->RetourneTap(mic, 0, t).gain);
    }
    const float attendu = std::min(6.0f, 1.0f + std::log(1.0f / m));
    EXPECT_NEAR(b.s->GetMicroSourceAttenuation(0), attendu, 1e-5);  // the first call refreshes
    b.s->SetPositionSourcePolaire(0.9f, 2.6703537f, 0);
    b.Settle();
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(b.s->GetMicroSourceAttenuation(0), attendu, 1e-5) << k;
    // The source moved but no microphone did: still the same figure.
    EXPECT_NEAR(b.s->GetMicroSourceAttenuation(0), attendu, 1e-5);
    b.s->SetPositionMicro(0.4f, 0.5f, 0.6f, 0.5f, 0.0f);
    b.Settle();
    for (int k = 0; k < 9; ++k) b.s->GetMicroSourceAttenuation(0);
    EXPECT_GT(b.s->GetMicroSourceAttenuation(0), attendu);  // further away: more attenuation
    for (int i : {-1, 10}) EXPECT_GT(b.s->GetMicroSourceAttenuation(i), 0.0f);
}

TEST(StereoTraitement, AbsentBuffersAndWildArguments) {
    Banc b;
    b.Moteur();
    b.Settle();
    float x[kTrame];
    for (int i = 0; i < kTrame; ++i) x[i] = 0.3f;
    // No input array at all.
    b.s->Traitement(nullptr, b.outL, b.outR, b.workL, b.workR, b.sendL, b.sendR, kTrame);
    for (int i = 0; i < kTrame; ++i) EXPECT_TRUE(std::isfinite(b.outL[i]));
    // A right output without its work or send buffer: the right side is silent.
    float* in[CStereo::kNbrSources] = {x, x};
    for (int f = 0; f < 5; ++f) b.s->Traitement(in, b.outL, b.outR, b.workL, nullptr, b.sendL, b.sendR, kTrame);
    for (int i = 0; i < kTrame; ++i) EXPECT_EQ(b.outR[i], 0.0f);
    // A caller with two sources passes two entries (the engine does): no other
    // entry is read, processed or bypassed (the sanitizer build sees a read past them).
    std::vector<float*> deux = {x, x};
    b.s->Traitement(deux.data(), b.outL, b.outR, b.workL, b.workR, b.sendL, b.sendR, kTrame);
    b.s->SetByPass(1);
    b.s->Traitement(deux.data(), b.outL, b.outR, b.workL, b.workR, b.sendL, b.sendR, kTrame);
    EXPECT_FLOAT_EQ(b.outL[0], 0.6f);
    b.s->SetByPass(0);
    // Missing left buffers: nothing runs, the given outputs are cleared.
    b.outL[0] = 9.0f;
    b.s->Traitement(in, b.outL, b.outR, nullptr, b.workR, b.sendL, b.sendR, kTrame);
    EXPECT_EQ(b.outL[0], 0.0f);
    b.s->Traitement(in, b.outL, b.outR, b.workL, b.workR, b.sendL, b.sendR, -5);
    b.s->TraiteStereoSource(x, 11, b.workL, b.workR, b.sendL, b.sendR);
    b.s->TraiteStereoSource(nullptr, 0, b.workL, b.workR, b.sendL, b.sendR);
    b.s->SetPositionMicro(std::nanf(""), 2.0f, -3.0f, 0.5f, 0.0f);
    b.Settle();
    b.Impulsion(0, 3);
    for (float v : b.l) ASSERT_TRUE(std::isfinite(v));
}

TEST(StereoTraitement, LifeCycleBeforeInitAfterFinAndAgain) {
    CStereo s;
    float out[kTrame], w[kTrame], snd[kTrame], x[kTrame];
    for (int i = 0; i < kTrame; ++i) out[i] = x[i] = 1.0f;
    float* in[CStereo::kNbrSources] = {x};
    s.ActivationSource(0, 1);
    s.Traitement(in, out, nullptr, w, nullptr, snd, nullptr, kTrame);
    EXPECT_EQ(out[0], 0.0f);  // before Init: silence
    EXPECT_EQ(s.Init(kFs, kTrame), 0);
    EXPECT_EQ(s.Init(48000.0f, kTrame), 0);  // a second Init frees what the first took
    s.ChgtFreq(44100.0f);
    s.ReStart();
    s.Fin();
    s.Fin();
    for (int i = 0; i < kTrame; ++i) out[i] = 1.0f;
    s.Traitement(in, out, nullptr, w, nullptr, snd, nullptr, kTrame);
    EXPECT_EQ(out[0], 0.0f);  // after Fin: silence
    EXPECT_EQ(s.Init(kFs, kTrame), 0);
    EXPECT_EQ(s.Initialise(), 1);
}

// ---------------------------------------------------------------------------
// The engine's width placement

struct Moteur {
    Moteur() : a(std::make_unique<CAlgoOrvandi>()) {
        a->Init(kFs);
        a->SetGainOut(1.0f);
        a->SetDryWet(1.0f);
        // The fixed modulation patch would move the balance and level with the
        // LFOs and envelopes: the width alone is compared here.
        for (int k = 0; k < 2; ++k) {
            a->SetAmountADSR(k, 0.0f, 0.0f);
            a->SetAmountLFO(k, 0.0f, 0.0f);
        }
    }
    ~Moteur() { a->Fin(); }
    std::vector<float> Rend(int frames, float amplitude) {
        std::vector<float> sortie;
        std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < kTrame; ++i) {
                const int n = f * kTrame + i;
                inL[i] = amplitude * static_cast<float>(std::sin(0.07 * n));
                inR[i] = amplitude * static_cast<float>(std::sin(0.11 * n));
            }
            a->Replace(inL.data(), inR.data(), outL.data(), outR.data(), kTrame, 2, 2);
            for (int i = 0; i < kTrame; ++i) {
                sortie.push_back(outL[i]);
                sortie.push_back(outR[i]);
            }
        }
        return sortie;
    }
    std::unique_ptr<CAlgoOrvandi> a;
};

TEST(StereoLargeur, TheSameWidthSoundsTheSameAfterConstructionAndAfterAMove) {
    Moteur fixe, temoin, deplace, large;
    // Same number of frames everywhere, so every clock of the engines agrees.
    // The microphone angles glide with an 80 ms time constant and the tap
    // delays with 300 ms: five seconds settle them far below a sample.
    fixe.Rend(6000, 0.0f);
    temoin.Rend(6000, 0.0f);
    deplace.a->SetBalanceWidth(0.5f, 1.0f);
    deplace.Rend(1000, 0.0f);
    deplace.a->SetBalanceWidth(0.5f, 0.5f);
    deplace.Rend(5000, 0.0f);
    large.a->SetBalanceWidth(0.5f, 1.0f);
    large.Rend(6000, 0.0f);
    const std::vector<float> a = fixe.Rend(100, 0.5f);
    const std::vector<float> t = temoin.Rend(100, 0.5f);
    for (size_t n = 0; n < a.size(); ++n) ASSERT_EQ(a[n], t[n]) << n;
    const std::vector<float> b = deplace.Rend(100, 0.5f);
    const std::vector<float> c = large.Rend(100, 0.5f);
    double ecart = 0.0, autre = 0.0, energie = 0.0;
    for (size_t n = 0; n < a.size(); ++n) {
        ecart = std::max(ecart, static_cast<double>(std::fabs(a[n] - b[n])));
        autre = std::max(autre, static_cast<double>(std::fabs(a[n] - c[n])));
        energie += a[n] * a[n];
    }
    EXPECT_GT(energie, 1.0);
    EXPECT_LT(ecart, 1e-5);
    EXPECT_GT(autre, 0.05);  // while another width does sound different
}

// Traitement reads every tap over the whole frame (its fixed delays with the
// spline's weights computed once); TraiteStereoSource, the one-sample operation,
// reads it sample by sample. The same frames through both give the same output:
// settled taps, taps starting afresh, gliding gains and delays, fading taps, and
// at a high rate with a slow sound, delays too long for a frame's reads after
// its writes (the frame is then cut into shorter blocks).
TEST(StereoTraitement, FrameReadsEqualTheOneSampleOperation) {
    struct Cas {
        float fs;
        int room;
        float speed;
        bool droite;
    };
    const Cas cas[] = {{kFs, 3, 990.0f, true},
                       {kFs, 7, 330.0f, true},
                       {kFs, 3, 990.0f, false},
                       {192000.0f, 4, 155.0f, true},
                       {192000.0f, 4, 418.0f, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "rate " << c.fs << " room " << c.room << " speed " << c.speed);
        auto pt = std::make_unique<CStereo>(), pe = std::make_unique<CStereo>();
        CStereo& trame = *pt;
        CStereo& echantillon = *pe;
        for (CStereo* s : {&trame, &echantillon}) {
            ASSERT_EQ(s->Init(c.fs, kTrame), 0);
            s->SetByPass(0);
            s->SetLeveldB(-3.0f, 0.0f, 0);
            s->SetLevelLastdB(-6.0f);
            s->ActivationSource(0, 1);
            s->ActivationSource(1, 1);
            s->SetPositionSourcePolaire(0.5f, 2.6703537f, 0);
            s->SetPositionSourcePolaire(0.5f, 0.4712389f, 1);
            s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
            s->SetRoom(c.room, c.speed, 0, 2.5f, 1);
            for (int k = 0; k < 10000 && s->EnMouvement(); ++k) s->LissagePosition();
            ASSERT_FALSE(s->EnMouvement());
        }
        float a[kTrame], b[kTrame], out[2][kTrame], work[2][2][kTrame], send[2][2][kTrame];
        float* in[CStereo::kNbrSources] = {a, b};
        double pic = 0.0, ecart = 0.0;
        int fondus = 0, glissants = 0;
        uint32_t bruit = 12345;
        // Moves in the first 400 frames; the glides' long tails follow, where a
        // delay still moves but less than its float's step over a frame.
        for (int f = 0; f < 3000; ++f) {
            for (int j = 0; j < kTrame; ++j) {
                bruit = bruit * 1664525u + 1013904223u;
                a[j] = static_cast<float>(std::sin(0.05 * (f * kTrame + j)));
                b[j] = static_cast<float>(bruit >> 8) / 16777216.0f - 0.5f;
            }
            // The balance and the width move now and then, as the engine's modulation moves them.
            if (f < 400 && (f % 97 == 30 || f % 131 == 5)) {
                const float v = 0.5f + 0.45f * static_cast<float>(std::sin(0.37 * f));
                for (CStereo* s : {&trame, &echantillon}) {
                    s->SetPositionSourcePolaire(0.5f, (v * 0.7f + 0.15f) * static_cast<float>(kPi), 0);
                    s->SetPositionMicro(0.5f - 0.1f * v, 0.5f, 0.5f + 0.1f * v, 0.5f,
                                        (2.0f * v - 1.0f) * static_cast<float>(kPi));
                }
            }
            trame.Traitement(in, out[0], c.droite ? out[1] : nullptr, work[0][0], c.droite ? work[0][1] : nullptr,
                             send[0][0], c.droite ? send[0][1] : nullptr, kTrame);
            // Traitement's steps by hand, one sample of one source at a time.
            for (int k = 0; k < 2; ++k) {
                for (int j = 0; j < kTrame; ++j) work[1][k][j] = send[1][k][j] = 0.0f;
            }
            echantillon.TraitementGlueModif();
            echantillon.LissagePosition();
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < kTrame; ++j) {
                    echantillon.TraiteStereoSource(in[i] + j, i, work[1][0] + j, c.droite ? work[1][1] + j : nullptr,
                                                   send[1][0] + j, c.droite ? send[1][1] + j : nullptr);
                }
            }
            // The first frame starts every tap afresh; an empty frame then ends that
            // (nothing moves, so it changes nothing else).
            if (f == 0) echantillon.Traitement(in, out[1], nullptr, work[1][0], nullptr, send[1][0], nullptr, 0);
            for (int j = 0; j < kTrame; ++j) {
                for (int k = 0; k < (c.droite ? 2 : 1); ++k) {
                    const double o = (k == 0 ? out[0] : out[1])[j];
                    pic = std::max(pic, std::fabs(o));
                    ecart = std::max(ecart, static_cast<double>(std::fabs(o - work[1][k][j])));
                    ecart = std::max(ecart, static_cast<double>(std::fabs(send[0][k][j] - send[1][k][j])));
                }
            }
            // What the frames went through.
            for (int t = 0; t < trame.RetourneNbrTaps(0, 0); ++t) {
                const Reflexion cible = trame.RetourneTap(0, 0, t);
                if (cible.gain == 0.0f && trame.RetourneTapGain(0, 0, t) > 0.0f) ++fondus;
                if (cible.gain > 0.0f && trame.RetourneTapDelay(0, 0, t) != std::max(0.0f, cible.delayMs - 2.5f))
                    ++glissants;
            }
        }
        EXPECT_GT(pic, 0.05);
        EXPECT_GT(glissants, 0);
        if (c.room == 7) {
            EXPECT_GT(fondus, 0);
        }
        EXPECT_LE(ecart, 1e-6 * pic);
        trame.Fin();
        echantillon.Fin();
    }
}

// Sleeping frames owe their taps' glides while the targets stand and step them all at once
// when a target moves or a frame is heard: a simulator asleep through jumps of its sources
// (each followed by seconds of standing targets) and a moving source, then woken by a
// frame heard, has its taps where one that stepped them frame by frame has them, and
// sounds as it does.
TEST(StereoSommeil, TheGlidesOfSleepingFramesOwedAndSteppedAtOnceAreThoseSteppedFrameByFrame) {
    Banc du, pas;
    for (Banc* b : {&du, &pas}) {
        b->Moteur();
        b->Settle();
    }
    float zero[kTrame] = {};
    float* silence[CStereo::kNbrSources] = {zero, zero};
    const int seconde = static_cast<int>(kFs / kTrame);
    int trame = 0;
    for (int saut = 0; saut < 4; ++saut) {
        for (Banc* b : {&du, &pas}) {
            b->s->SetPositionSourcePolaire(0.5f, static_cast<float>(kPi * (0.2 + 0.2 * saut)), 0);
            b->s->SetPositionSourcePolaire(0.3f + 0.1f * saut, static_cast<float>(kPi * (0.9 - 0.1 * saut)), 1);
        }
        // A jump, then 3 s of sleep; the last jump's source 0 keeps moving a little each frame.
        for (int f = 0; f < 3 * seconde; ++f, ++trame) {
            if (saut == 3 && f % 2 == 0) {
                for (Banc* b : {&du, &pas}) {
                    b->s->SetPositionSourcePolaire(0.5f, static_cast<float>(kPi * (0.8 + 1e-4 * f)), 0);
                }
            }
            du.s->TrameMuette(silence, kTrame, CStereo::kNbrMicros);
            pas.s->DebutTrame(silence);
            pas.s->GlissePrises(silence, kTrame, CStereo::kNbrMicros);
        }
    }
    // Woken by an impulse on each source: the owed glides are stepped before the frame.
    float imp[kTrame] = {1.0f};
    for (Banc* b : {&du, &pas}) {
        b->Frame(imp, imp);
        for (int f = 0; f < 10; ++f) b->Frame(zero, zero);
    }
    for (int m = 0; m < CStereo::kNbrMicros; ++m) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(du.s->RetourneNbrTaps(m, i), pas.s->RetourneNbrTaps(m, i));
            for (int t = 0; t < du.s->RetourneNbrTaps(m, i); ++t) {
                const double g = pas.s->RetourneTapGain(m, i, t), d = pas.s->RetourneTapDelay(m, i, t);
                EXPECT_NEAR(du.s->RetourneTapGain(m, i, t), g, 1e-9 * std::max(1.0, std::fabs(g))) << m << i << t;
                EXPECT_NEAR(du.s->RetourneTapDelay(m, i, t), d, 1e-9 * std::max(1.0, std::fabs(d))) << m << i << t;
            }
        }
    }
    double pic = 0.0, ecart = 0.0;
    for (size_t j = 0; j < du.l.size(); ++j) {
        pic = std::max(pic, static_cast<double>(std::fabs(pas.l[j])));
        ecart = std::max({ecart, static_cast<double>(std::fabs(du.l[j] - pas.l[j])),
                          static_cast<double>(std::fabs(du.r[j] - pas.r[j]))});
    }
    EXPECT_GT(pic, 0.05);
    EXPECT_LE(ecart, 1e-6 * pic);
    EXPECT_GT(trame, 0);
}

}  // namespace
