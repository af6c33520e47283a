// Engine frame of Tembrix, measured on rendered frames through its public
// interface: life cycle, silence, output gain ramp, bypass, mix roads, DC
// blocker, meters, controller sources, restart latch, the rate constants, and how
// bad input samples and settings and the clearing request leave the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"
#include "tests/support/bad_values.h"

namespace {

constexpr int kTrame = 44;
constexpr double kPi = 3.141592653589793;

struct Sortie {
    std::vector<float> l, r;
};

// One engine, initialised at a rate and ended on destruction.
class Moteur {
public:
    // The fixed modulation patch starts with amounts on the envelopes and LFOs
    // (envelope 1 at rest even pulls the level down to silence); these frames are
    // measured without modulation, so their amounts are set to 0 as the effect
    // does for unused envelopes and LFOs.
    explicit Moteur(float fs = 44100.0f) : a_(std::make_unique<CAlgoOrvandi>()) {
        a_->Init(fs);
        for (int k = 0; k < 2; ++k) {
            a_->SetAmountADSR(k, 0.0f, 0.0f);
            a_->SetAmountLFO(k, 0.0f, 0.0f);
        }
    }
    ~Moteur() { a_->Fin(); }
    CAlgoOrvandi* operator->() { return a_.get(); }
    CAlgoOrvandi& operator*() { return *a_; }

    // Renders frames of kTrame samples; signal(i) gives input sample i (left,
    // and right as -signal). Absent channels are passed as nullptr.
    template <class F>
    Sortie Rend(int frames, int inputs, int outputs, F signal) {
        Sortie s;
        std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < kTrame; ++i) {
                inL[i] = signal(f * kTrame + i);
                inR[i] = -inL[i];
            }
            const int n = a_->Replace(inputs >= 1 ? inL.data() : nullptr, inputs >= 2 ? inR.data() : nullptr,
                                      outL.data(), outputs >= 2 ? outR.data() : nullptr, kTrame, inputs, outputs);
            EXPECT_EQ(n, kTrame);
            s.l.insert(s.l.end(), outL.begin(), outL.end());
            if (outputs >= 2) s.r.insert(s.r.end(), outR.begin(), outR.end());
        }
        return s;
    }
    Sortie Silence(int frames, int inputs, int outputs) {
        return Rend(frames, inputs, outputs, [](int) { return 0.0f; });
    }

private:
    std::unique_ptr<CAlgoOrvandi> a_;
};

float Sinus(int i) { return 0.5f * static_cast<float>(std::sin(2.0 * kPi * 440.0 * i / 44100.0)); }

double K70(double fs) { return 1.0 - std::exp(-1.0 / (70.0 * fs * 0.001)); }
double PoleDC(double fs) { return std::pow(10.0, -48.0 / fs); }

// Frames for a 2 ms per-frame glide to settle within float resolution.
constexpr int kConvergence = 3000;

// ---------------------------------------------------------------------------

TEST(OrvandiFrame, ReplaceBeforeInitAndAfterFinWritesZerosAndReturnsN) {
    auto a = std::make_unique<CAlgoOrvandi>();
    std::vector<float> in(60, 0.7f), outL(60, 9.0f), outR(60, 9.0f);
    EXPECT_EQ(a->Replace(in.data(), in.data(), outL.data(), outR.data(), 60, 2, 2), 60);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(outL[i], 0.0f);
        EXPECT_EQ(outR[i], 0.0f);
    }
    // One output: the right buffer is not touched.
    std::fill(outL.begin(), outL.end(), 9.0f);
    std::fill(outR.begin(), outR.end(), 9.0f);
    EXPECT_EQ(a->Replace(in.data(), nullptr, outL.data(), nullptr, 30, 1, 1), 30);
    EXPECT_EQ(outL[29], 0.0f);
    EXPECT_EQ(outL[30], 9.0f);
    // Fin before Init frees nothing; after Init and Fin the engine is silent again.
    a->Fin();
    a->Init(44100.0f);
    a->SetGainOut(1.0f);
    a->Fin();
    a->Fin();
    std::fill(outL.begin(), outL.end(), 9.0f);
    EXPECT_EQ(a->Replace(in.data(), in.data(), outL.data(), outR.data(), 44, 2, 2), 44);
    EXPECT_EQ(outL[0], 0.0f);
    EXPECT_EQ(outR[43], 0.0f);
}

TEST(OrvandiFrame, SilentAfterInitUntilSetGainOut) {
    for (int outputs : {1, 2}) {
        for (int inputs : {0, 1, 2}) {
            Moteur m;
            const Sortie s = m.Rend(20, inputs, outputs, Sinus);
            for (float v : s.l) ASSERT_EQ(v, 0.0f);
            for (float v : s.r) ASSERT_EQ(v, 0.0f);
        }
    }
}

TEST(OrvandiFrame, FrameLengthAndDelayQuery) {
    Moteur m;
    EXPECT_EQ(m->RetourneLongueurTrame(), 44);
    EXPECT_NEAR(m->GetDelay(), 0.99773f, 1e-5f);
    m->ChgtFreq(48000.0f);
    EXPECT_NEAR(m->GetDelay(), 44.0f / 48.0f, 1e-5f);
    // A sub-block longer than the frame is not split.
    std::vector<float> in(100, 0.1f), out(100, 0.0f);
    EXPECT_EQ(m->Replace(in.data(), nullptr, out.data(), nullptr, 100, 1, 1), 44);
}

// In -> DC blocker -> output gain ramp from 0 toward 1, as documented.
std::vector<double> Modele(const std::vector<float>& in, double fs) {
    const double g = static_cast<float>(PoleDC(fs));
    const double k = static_cast<float>(K70(fs));
    double etat = 0.0, gain = 0.0;
    std::vector<double> out;
    for (float x : in) {
        etat = x * (1.0 - g) + g * etat;
        gain += (1.0 - gain) * k;
        out.push_back((x - etat) * gain);
    }
    return out;
}

// The dry path at full weight: dry/wet 0 on both roads. The mix glides there
// over silence first.
TEST(OrvandiFrame, GainRampsWithK70OnTheDryRoad) {
    for (const int outputs : {1, 2}) {
        SCOPED_TRACE(outputs);
        Moteur m;
        m->SetDryWet(0.0f);
        m.Silence(kConvergence, 1, outputs);
        m->SetGainOut(1.0f);
        const Sortie s = m.Rend(10, 1, outputs, Sinus);
        std::vector<float> in;
        for (int i = 0; i < 10 * kTrame; ++i) in.push_back(Sinus(i));
        const std::vector<double> attendu = Modele(in, 44100.0);
        for (size_t i = 0; i < attendu.size(); ++i) {
            // The glided mix stops within a few ulps of its end: 3e-5 relative, and
            // the wet road (the input x 4 through the filter, about x 8) leaks
            // through the rest of the mix: 1e-6 absolute.
            ASSERT_NEAR(s.l[i], attendu[i], 3e-5 * std::fabs(attendu[i]) + 1e-6) << i;
            if (outputs == 2) {
                ASSERT_NEAR(s.r[i], attendu[i], 3e-5 * std::fabs(attendu[i]) + 1e-6) << i;
            }
        }
    }
    // The first step of the ramp is k70 = 0.000324 at 44.1 kHz: a constant input x
    // comes out first as x * pole * k70.
    Moteur m;
    m->SetDryWet(0.0f);
    m.Silence(kConvergence, 1, 1);
    m->SetGainOut(1.0f);
    const Sortie s = m.Rend(1, 1, 1, [](int) { return 1.0f; });
    EXPECT_NEAR(s.l[0] / PoleDC(44100.0), 0.000324, 5e-7);
    EXPECT_NEAR(s.l[1] / (PoleDC(44100.0) * PoleDC(44100.0)), 0.000324 + (1 - 0.000324) * 0.000324, 1e-6);
}

TEST(OrvandiFrame, DryWetWeightsOnBothRoads) {
    // Output is linear in the mix: at 0.5 (its value after Init) it is the mean
    // of the outputs at 0 and 1; the dry end (0) is the input itself on both
    // roads, so a mono host hears the mix a stereo host hears.
    for (int outputs : {1, 2}) {
        SCOPED_TRACE(outputs);
        Moteur m0, m5, m1;
        m0->SetDryWet(0.0f);
        m1->SetDryWet(1.0f);
        for (Moteur* m : {&m0, &m5, &m1}) {
            m->Silence(kConvergence, 1, outputs);
            (*m)->SetGainOut(1.0f);
        }
        const Sortie s0 = m0.Rend(20, 1, outputs, Sinus);
        const Sortie s5 = m5.Rend(20, 1, outputs, Sinus);
        const Sortie s1 = m1.Rend(20, 1, outputs, Sinus);
        std::vector<float> in;
        for (int i = 0; i < 20 * kTrame; ++i) in.push_back(Sinus(i));
        const std::vector<double> sec = Modele(in, 44100.0);
        const Sortie& dry = s0;
        const Sortie& wet = s1;
        double ecartWet = 0.0;
        for (size_t i = 0; i < sec.size(); ++i) {
            // The wet road, about 8 x the input through the filter, leaks through the
            // rest of the mix and rounds at its own scale: 1e-6 absolute.
            ASSERT_NEAR(dry.l[i], sec[i], 3e-5 * std::fabs(sec[i]) + 1e-6);
            ASSERT_NEAR(s5.l[i], 0.5 * (s0.l[i] + s1.l[i]), 1e-5 * std::fabs(s5.l[i]) + 1e-6);
            if (outputs == 2) {
                ASSERT_NEAR(s5.r[i], 0.5 * (s0.r[i] + s1.r[i]), 1e-5 * std::fabs(s5.r[i]) + 1e-6);
            }
            ecartWet = std::fmax(ecartWet, std::fabs(wet.l[i] - sec[i]));
        }
        // The processed end is not the dry signal.
        EXPECT_GT(ecartWet, 1e-4);
    }
}

TEST(OrvandiFrame, SprayCrossFeedFormula) {
    struct Cas {
        float d, other, image;
        double spray, attendu;
    };
    const Cas cas[] = {
        {0.4f, 0.8f, 0.1f, 1.0, 0.4 + 0.1},                // no cross-feed
        {0.4f, 0.8f, 0.1f, 0.0, (0.4 + 0.8) / 2.0 + 0.1},  // both channels carry the mean
        {0.4f, 0.8f, 0.1f, 0.5, (0.4 + 0.4) / 1.5 + 0.1},
        {0.0f, 0.0f, -0.3f, 0.25, -0.3},  // silent delay: the image alone
        {1.0f, -1.0f, 0.0f, 0.0, 0.0},
    };
    for (const Cas& c : cas) {
        EXPECT_NEAR(CAlgoOrvandi::MixSpray(c.d, c.other, c.image, c.spray), c.attendu, 1e-6)
            << c.d << " " << c.other << " " << c.spray;
    }
    // Spray 0 makes both wet channels equal apart from their own image.
    EXPECT_FLOAT_EQ(CAlgoOrvandi::MixSpray(0.3f, 0.9f, 0.0f, 0.0), CAlgoOrvandi::MixSpray(0.9f, 0.3f, 0.0f, 0.0));
}

TEST(OrvandiFrame, SprayOutsideItsRangeKeepsTheOutputFinite) {
    Moteur m;
    m->SetGainOut(1.0f);
    for (float spray : {2.0f, -3.0f}) {
        m->SetDelayStereoSpray(spray);
        const Sortie s = m.Rend(400, 2, 2, Sinus);
        for (float v : s.l) ASSERT_TRUE(std::isfinite(v));
        for (float v : s.r) ASSERT_TRUE(std::isfinite(v));
    }
}

struct CasBypass {
    int inputs, outputs;
};

TEST(OrvandiFrame, BypassCopiesInputsWithoutGainAndKeepsMetering) {
    for (const CasBypass c :
         {CasBypass{2, 2}, CasBypass{1, 2}, CasBypass{0, 2}, CasBypass{2, 1}, CasBypass{1, 1}, CasBypass{0, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.inputs << " in " << c.outputs << " out");
        Moteur m;  // output gain still 0: bypass applies none
        m->SetByPass(1);
        std::vector<float> inL(30), inR(30), outL(30, 5.0f), outR(30, 5.0f);
        for (int i = 0; i < 30; ++i) {
            inL[i] = 0.01f * i - 0.1f;
            inR[i] = -0.02f * i;
        }
        EXPECT_EQ(m->Replace(c.inputs >= 1 ? inL.data() : nullptr, c.inputs >= 2 ? inR.data() : nullptr, outL.data(),
                             c.outputs >= 2 ? outR.data() : nullptr, 30, c.inputs, c.outputs),
                  30);
        for (int i = 0; i < 30; ++i) {
            const float l = c.inputs >= 1 ? inL[i] : 0.0f;
            const float r = c.inputs == 2 ? inR[i] : l;
            ASSERT_EQ(outL[i], l);
            if (c.outputs == 2) {
                ASSERT_EQ(outR[i], r);
            }
        }
        if (c.outputs == 1) {
            EXPECT_EQ(outR[0], 5.0f);
        }
        float peak = 0.0f;
        if (c.inputs >= 1) peak = 0.19f;                   // |0.01 * 29 - 0.1|
        if (c.inputs == 2) peak = std::fmax(peak, 0.58f);  // |-0.02 * 29|
        EXPECT_NEAR(m->GetLevelInCourant(), peak, 1e-6f);
    }
}

TEST(OrvandiFrame, BypassLeavesGlidesWhereTheyStand) {
    // The gain ramp does not advance while the input passes alone: however long the
    // engine stays switched off, it comes back (through the same crossover) to the same
    // output, the ramp where the switch left it.
    Moteur a, b;
    for (Moteur* m : {&a, &b}) {
        (*m)->SetDryWet(0.0f);
        m->Silence(kConvergence, 1, 1);
        (*m)->SetGainOut(1.0f);
        (*m)->SetByPass(1);
    }
    a.Silence(50, 1, 1);
    b.Silence(500, 1, 1);
    for (Moteur* m : {&a, &b}) (*m)->SetByPass(0);
    const Sortie sa = a.Rend(30, 1, 1, Sinus);
    const Sortie sb = b.Rend(30, 1, 1, Sinus);
    for (size_t i = 0; i < sa.l.size(); ++i) ASSERT_FLOAT_EQ(sa.l[i], sb.l[i]) << i;
    // The ramp had not settled: the output is still well below the input's 0.5.
    float crete = 0.0f;
    for (size_t i = sa.l.size() - 200; i < sa.l.size(); ++i) crete = std::fmax(crete, std::fabs(sa.l[i]));
    EXPECT_LT(crete, 0.4f);
}

// The on/off switch crosses over between the processed output and the input in 10 ms,
// both ways, without a click. Here the processed output is silence (the output gain
// never set), so that a switch without a crossover would jump by a whole sine peak.
TEST(OrvandiFrame, TheSwitchCrossesOverInTenMillisecondsWithoutAClick) {
    for (const float fs : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(fs);
        Moteur m(fs);
        const auto sinus = [fs](int i) { return 0.5f * static_cast<float>(std::sin(2.0 * kPi * 440.0 * i / fs)); };
        const int fondu = static_cast<int>(std::lround(0.010 * fs));
        const int trames = 2 * fondu / kTrame + 4;
        // The sine's own largest step, and what the crossover may add to it.
        const double pente = 0.5 * 2.0 * kPi * 440.0 / fs;
        const double borne = pente + 0.5 / fondu * 1.05;
        std::vector<float> sortie;
        m.Silence(10, 1, 1);
        for (const int off : {1, 0}) {
            SCOPED_TRACE(off);
            m->SetByPass(off);
            const int debut = static_cast<int>(sortie.size());
            const Sortie s = m.Rend(trames, 1, 1, [&](int i) { return sinus(debut + i); });
            sortie.insert(sortie.end(), s.l.begin(), s.l.end());
            double saut = std::fabs(s.l[0] - (debut > 0 ? sortie[debut - 1] : 0.0f));
            for (size_t i = 1; i < s.l.size(); ++i) saut = std::fmax(saut, std::fabs(s.l[i] - s.l[i - 1]));
            EXPECT_LE(saut, borne);
            // Done after 10 ms (a sample of slack for the float steps), not before 9.
            for (size_t i = 0; i < s.l.size(); ++i) {
                const float cible = off ? sinus(debut + static_cast<int>(i)) : 0.0f;
                if (static_cast<int>(i) > fondu) {
                    ASSERT_EQ(s.l[i], cible) << i;
                } else if (static_cast<int>(i) < fondu * 9 / 10 &&
                           std::fabs(sinus(debut + static_cast<int>(i))) > 0.1f) {
                    ASSERT_NE(s.l[i], cible) << i;
                }
            }
        }
    }
}

// After a restart (the effect's reprogramming, a restored state) the engine's glides
// start at their targets: its first frame sounds like every later one, at its output
// gain and dry/wet at once, not fading in from the values Init left.
TEST(OrvandiFrame, ARestartStartsTheGlidesAtTheirTargets) {
    for (const int outputs : {1, 2}) {
        SCOPED_TRACE(outputs);
        Moteur m;
        m->SetDryWet(0.0f);  // the input alone, from 0.5 after Init
        m->SetGainOut(1.0f);
        m->DemandeRestart();
        const Sortie s = m.Rend(4, 1, outputs, Sinus);
        // In -> DC blocker -> gain 1.
        const double g = static_cast<float>(PoleDC(44100.0));
        double etat = 0.0;
        for (size_t i = 0; i < s.l.size(); ++i) {
            const float x = Sinus(static_cast<int>(i));
            etat = x * (1.0 - g) + g * etat;
            ASSERT_NEAR(s.l[i], x - etat, 1e-5) << i;
        }
    }
}

// A restart takes the switch at once too: it follows silence.
TEST(OrvandiFrame, ARestartTakesTheSwitchAtOnce) {
    Moteur m;
    m.Silence(10, 1, 1);
    m->SetByPass(1);
    m->DemandeRestart();
    const Sortie s = m.Rend(2, 1, 1, Sinus);
    for (size_t i = 0; i < s.l.size(); ++i) ASSERT_EQ(s.l[i], Sinus(static_cast<int>(i))) << i;
}

TEST(OrvandiFrame, DcBlockerPoleAndRemovalAtBothRates) {
    struct Cas {
        float fs;
        double pole;
    };
    for (const Cas c : {Cas{44100.0f, 0.99749692}, Cas{48000.0f, 0.99770006}}) {
        SCOPED_TRACE(c.fs);
        Moteur m(c.fs);
        m->SetDryWet(0.0f);
        m->SetGainOut(1.0f);
        m.Silence(kConvergence, 1, 1);  // the gain settles; the DC state stays at rest
        const int frames = static_cast<int>(2.0f * c.fs / kTrame);
        const Sortie s = m.Rend(frames, 1, 1, [](int) { return 0.5f; });
        // A step comes out as x * g^(i+1): successive ratios are the pole.
        for (int i = 1; i < 40; ++i) EXPECT_NEAR(s.l[i] / s.l[i - 1], c.pole, 2e-6) << i;
        // After two seconds the constant is gone.
        EXPECT_LT(std::fabs(s.l.back()), 1e-4f);
    }
}

TEST(OrvandiFrame, MeterHoldsPeakBetweenReadsThenStepsByKm) {
    for (int bypass : {0, 1}) {
        SCOPED_TRACE(bypass);
        Moteur m;
        m->SetByPass(bypass);
        auto bloc = [&](float peak) { m.Rend(1, 1, 2, [peak](int i) { return i == 7 ? -peak : 0.1f * peak; }); };
        bloc(0.8f);
        bloc(0.3f);  // no read in between: the highest peak is held
        EXPECT_FLOAT_EQ(m->GetLevelInCourant(), 0.8f);
        bloc(0.3f);  // after a read: one kM step toward the new, lower peak
        const float kM = 0.6312854f;
        EXPECT_NEAR(m->GetLevelInCourant(), 0.8f + (0.3f - 0.8f) * kM, 1e-6f);
        bloc(0.9f);  // a higher peak is taken at once
        EXPECT_FLOAT_EQ(m->GetLevelInCourant(), 0.9f);
        // kM from a full fall: 1 - meter.
        bloc(0.0f);
        EXPECT_NEAR(1.0f - m->GetLevelInCourant() / 0.9f, kM, 1e-6f);
    }
}

TEST(OrvandiFrame, MeterStepAt48k) {
    Moteur m(48000.0f);
    m.Rend(1, 1, 1, [](int i) { return i == 0 ? 1.0f : 0.0f; });
    EXPECT_FLOAT_EQ(m->GetLevelInCourant(), 1.0f);
    m.Silence(1, 1, 1);
    EXPECT_NEAR(1.0f - m->GetLevelInCourant(), 1.0 - std::exp(-44.0 / 48.0), 1e-6);
}

// Balance placement is read back from the simulator's source angles.
TEST(OrvandiFrame, BalanceGlidesWithKfAndPlacesTheSources) {
    const double kF = 0.6312854;
    Moteur m;
    m->SetBalanceWidth(0.0f, 0.5f);
    m.Silence(1, 2, 2);
    // One frame: 0.5 -> 0.5 - 0.5 kF, and source 1 at ((0.5 - b) 1.4 + 0.15) pi.
    const double b = 0.5 - 0.5 * kF;
    EXPECT_NEAR(m->AngleSourceStereo(1), ((0.5 - b) * 1.4 + 0.15) * kPi, 1e-5);
    EXPECT_NEAR(m->AngleSourceStereo(0), 0.85 * kPi, 1e-6);
    // After the glide both sources sit at 0.85 pi.
    m.Silence(30, 2, 2);
    EXPECT_NEAR(m->AngleSourceStereo(1), 0.85 * kPi, 1e-6);
    // With one input the single source sits on the same side, at 0.85 pi.
    Moteur u;
    u->SetBalanceWidth(0.0f, 0.5f);
    u.Silence(30, 1, 2);
    EXPECT_NEAR(u->AngleSourceStereo(0), 0.85 * kPi, 1e-6);
}

TEST(OrvandiFrame, ControllerSourceGlideAndRelease) {
    Moteur m;
    stEchangeAudio* molette = m->GetStructureSortie(1);
    ASSERT_NE(molette, nullptr);
    EXPECT_EQ(molette->type, 3);
    EXPECT_EQ(molette->mode, 2);
    EXPECT_EQ(m->GetStructureSortie(0), nullptr);
    EXPECT_EQ(m->GetStructureSortie(7), nullptr);
    const float* buf = molette->buffer;
    // Rest value 0 once connected.
    m.Silence(1, 1, 1);
    EXPECT_EQ(buf[0], 0.0f);
    // A change below 0.0001 jumps.
    m->SetMolette(0.00009f, -1);
    m.Silence(1, 1, 1);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(buf[i], 0.00009f);
    // A larger change glides per sample with k70.
    m->SetMolette(1.0f, -1);
    m.Silence(1, 1, 1);
    const double k = static_cast<float>(K70(44100.0));
    double c = 0.00009f;
    for (int i = 0; i < kTrame; ++i) {
        c = c - (c - 1.0) * k;
        ASSERT_NEAR(buf[i], c, 1e-6) << i;
    }
    // Settled, it holds its target over whole frames, the buffer left as it stands.
    m.Silence(1500, 1, 1);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(buf[i], 1.0f);
    // Without a user the buffer is zeroed once and the value waits at its target: a held
    // target does not hold the buffer it no longer fills.
    m->LibereStructureSortie(1);
    m.Silence(1, 1, 1);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(buf[i], 0.0f);
    // Reconnected, it stands at the target of that moment at once.
    m->GetStructureSortie(1);
    m.Silence(1, 1, 1);
    for (int i = 0; i < kTrame; ++i) ASSERT_EQ(buf[i], 1.0f);
    // Release never goes below zero users: two more releases, one connection.
    m->LibereStructureSortie(1);
    m->LibereStructureSortie(1);
    m->GetStructureSortie(1);
    m->SetMolette(1.00005f, -1);
    m.Silence(1, 1, 1);
    EXPECT_EQ(buf[0], 1.00005f);
}

TEST(OrvandiFrame, ControllerRestValuesAndKeyboardScale) {
    Moteur m;
    std::vector<const float*> bufs;
    for (int o = 1; o <= 6; ++o) bufs.push_back(m->GetStructureSortie(o)->buffer);
    m.Silence(1, 1, 1);
    const float repos[6] = {0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (int o = 0; o < 6; ++o) EXPECT_EQ(bufs[o][0], repos[o]) << o + 1;
    // Sources that never had a user keep a silent buffer.
    Moteur n;
    const float* pitch = n->GetStructureSortie(2)->buffer;
    n->LibereStructureSortie(2);
    n->SetPitchBend(1.0f, -1);
    n.Silence(2, 1, 1);
    EXPECT_EQ(pitch[0], 0.0f);
    // The keyboard target is value x 32 / 12; it glides toward 2.6666667.
    m->SetKeyb(1.0f, -1);
    m.Silence(2000, 1, 1);
    EXPECT_NEAR(bufs[5][kTrame - 1], 2.6666667f, 1e-3f);
}

TEST(OrvandiFrame, LevelInputScalesTheFilteredSignal) {
    // A bipolar control source at 0.5 with amount 1 on input 8 brings the level
    // toward 0.5, so the processed road approaches 1.5 times its level.
    float valeur[kTrame];
    for (float& v : valeur) v = 0.5f;
    stEchangeAudio source{3, 2, valeur, 0, 1.0f, 1.0f};
    Moteur a, b;
    for (Moteur* m : {&a, &b}) {
        (*m)->SetDryWet(1.0f);  // two outputs: 1 is the processed road
        (*m)->SetGainOut(1.0f);
        m->Silence(kConvergence, 1, 2);
    }
    EXPECT_EQ(a->ConnectionEntree(8, 42, &source, 2, 0), 0);
    a->AmountConnectionEntree(8, 42, 1.0f, 0, 0);
    // The level glides with k70 per sample (70 ms): 1000 frames settle it.
    const Sortie sa = a.Rend(1000, 1, 2, Sinus);
    const Sortie sb = b.Rend(1000, 1, 2, Sinus);
    const size_t fin = sa.l.size();
    for (size_t i = fin - 200; i < fin; ++i) {
        if (std::fabs(sb.l[i]) > 0.05f) {
            ASSERT_NEAR(sa.l[i] / sb.l[i], 1.5, 1e-3) << i;
        }
    }
    // Disconnected: the fixed patch keeps input 8 connected, so its control sum
    // glides back to 0 with the same 70 ms, and the stereo image still holds
    // reflections of the louder past; the level is compared once both have died out.
    a->DeconnectionEntree(8, 42);
    const Sortie sa2 = a.Rend(700, 1, 2, Sinus);
    const Sortie sb2 = b.Rend(700, 1, 2, Sinus);
    // Same input position in both engines, but their DC states differ; compare
    // the level through the ratio of frame energies, which the DC state barely moves.
    double ea = 0.0, eb = 0.0;
    for (size_t i = sa2.l.size() - kTrame; i < sa2.l.size(); ++i) {
        ea += sa2.l[i] * sa2.l[i];
        eb += sb2.l[i] * sb2.l[i];
    }
    EXPECT_NEAR(std::sqrt(ea / eb), 1.0, 0.05);
}

TEST(OrvandiFrame, SourceLookupGivesEachModuleOutputWithItsMode) {
    // Engine sources 0..26: filters, envelopes, LFOs, five outputs of each mask,
    // then the engine's own controller outputs.
    const int modes[27] = {1, 1, 1, 1, 2, 2,              // filters, envelopes, LFOs
                           2, 2, 2, 1, 1,                 // mask 0: triggers, gate, smoothed levels
                           2, 2, 2, 1, 1, 2, 2, 2, 1, 1,  // masks 1 and 2
                           2, 2, 2, 2, 2, 2};             // controller sources
    Moteur m;
    for (int source = 0; source < 27; ++source) {
        stEchangeAudio* r = m->RechercheStructureEchange(source, 0, 0);
        ASSERT_NE(r, nullptr) << source;
        EXPECT_EQ(r->type, 3) << source;
        EXPECT_EQ(r->mode, modes[source]) << source;
        EXPECT_NE(r->buffer, nullptr) << source;
        m->LibereStructureEchangeSortie(source, 0, 0);
    }
    for (int source : {-1, 27, 1000}) EXPECT_EQ(m->RechercheStructureEchange(source, 0, 0), nullptr);
    // The controller sources are the engine's outputs 1..6.
    EXPECT_EQ(m->RechercheStructureEchange(21, 0, 0), m->GetStructureSortie(1));
    EXPECT_EQ(m->RechercheStructureEchange(26, 0, 0), m->GetStructureSortie(6));
}

TEST(OrvandiFrame, RestartRequestIsAOneFrameLatch) {
    // The filter's output record shows it: Restart clears the whole frame buffer,
    // and a short frame then refills only its own samples.
    Moteur m;
    stEchangeAudio* filtre = m->RechercheStructureEchange(0, 0, 0);
    ASSERT_NE(filtre, nullptr);
    std::vector<float> in(kTrame, 0.25f), out(kTrame);
    auto bloc = [&](int n) { m->Replace(in.data(), nullptr, out.data(), nullptr, n, 1, 1); };
    bloc(kTrame);
    ASSERT_NE(filtre->buffer[kTrame - 1], 0.0f);
    m->DemandeRestart();
    bloc(10);
    EXPECT_NE(filtre->buffer[9], 0.0f);
    EXPECT_EQ(filtre->buffer[kTrame - 1], 0.0f);
    bloc(kTrame);
    bloc(10);  // no new request: the tail keeps the previous frame
    EXPECT_NE(filtre->buffer[kTrame - 1], 0.0f);
}

TEST(OrvandiFrame, EveryRoadWithAbsentBuffersStaysFinite) {
    // Absent channels are passed as nullptr; run under the sanitizers this shows
    // that no road reads or writes a buffer that is not there.
    for (int outputs : {1, 2}) {
        for (int inputs : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << inputs << " in " << outputs << " out");
            Moteur m;
            // Resonance 0 from the start: the filter then adds no resonance noise of its own.
            // The masks' smoothed levels (which the fixed patch sends to the resonance)
            // jump to 0 at once with lane times of 0.
            m->SetFiltreDynamique(1000.0f, 0.0f, 0.0f, 9, 1.0f, 0.0f, 1);
            for (int k = 0; k < 3; ++k) m->SetAttackReleaseLocator(k, 0.0f, 0.0f, 0.0f, 0.0f);
            m->Restart();
            m->SetGainOut(2.0f);
            m->SetDryWet(0.3f);
            m->SetDelayStereoSpray(0.0f);
            m->SetBalanceWidth(0.2f, 0.9f);
            Sortie s = m.Rend(50, inputs, outputs, Sinus);
            m->SetByPass(1);
            m.Rend(3, inputs, outputs, Sinus);
            m->SetByPass(0);
            m->DemandeRestart();
            s = m.Rend(50, inputs, outputs, Sinus);
            for (float v : s.l) ASSERT_TRUE(std::isfinite(v));
            for (float v : s.r) ASSERT_TRUE(std::isfinite(v));
            if (inputs == 0 || (inputs == 2 && outputs == 1)) {
                // No input buffer reaches the frame: it runs on silence.
                for (float v : s.l) ASSERT_EQ(v, 0.0f);
            }
        }
    }
}

TEST(OrvandiFrame, ChgtFreqAndRestartAnyTimeAndInitFinCycles) {
    Moteur m;
    m->SetGainOut(1.0f);
    m.Rend(5, 2, 2, Sinus);
    m->ChgtFreq(96000.0f);
    m->Restart();
    m.Rend(5, 2, 2, Sinus);
    m->Fin();
    m->Init(48000.0f);
    m->SetGainOut(1.0f);
    const Sortie s = m.Rend(5, 2, 2, Sinus);
    EXPECT_NE(s.l.back(), 0.0f);
    m->IdleFonction();
}

// ---------------------------------------------------------------------------
// Bad samples and settings

// Every road of the frame at work: the filter (at resonance 0, without noise of its
// own), a wide image, the delay with feedback, half dry, half wet.
void RouteComplete(Moteur& m) {
    m->SetFiltreDynamique(1500.0f, 0.0f, 0.0f, 9, 1.0f, 0.3f, 1);
    for (int k = 0; k < 3; ++k) m->SetAttackReleaseLocator(k, 0.0f, 0.0f, 0.0f, 0.0f);
    m->SetDelayTemps(60.0f, 5.0f, 1.0f, 1.0f, 0, 0);
    m->SetDelayLevel(0.7f);
    m->SetDelayStereoSpray(0.3f);
    m->SetBalanceWidth(0.5f, 0.9f);
    m->SetDryWet(0.5f);
    m->SetGainOut(1.0f);
}

struct Road {
    int inputs, outputs;
};
constexpr Road kRoads[] = {{2, 2}, {1, 2}, {1, 1}};

double Crete(const Sortie& s) {
    double c = 0.0;
    for (float v : s.l) c = std::max(c, static_cast<double>(std::fabs(v)));
    for (float v : s.r) c = std::max(c, static_cast<double>(std::fabs(v)));
    return c;
}

bool Finie(const Sortie& s) {
    return std::all_of(s.l.begin(), s.l.end(), [](float v) { return std::isfinite(v); }) &&
           std::all_of(s.r.begin(), s.r.end(), [](float v) { return std::isfinite(v); });
}

// One bad input sample, the last of its frame: the next frame is finite again, and the
// sound no louder than an engine that never got it. The meters recover as well.
TEST(OrvandiFrame, BadInputSamplesLeaveNoTraceAfterTheirFrame) {
    for (const Road road : kRoads) {
        for (float x : bad_values::kEchantillons) {
            SCOPED_TRACE(::testing::Message() << road.inputs << " in " << road.outputs << " out, " << x);
            Moteur essai, temoin;
            for (Moteur* m : {&essai, &temoin}) {
                RouteComplete(*m);
                m->Rend(100, road.inputs, road.outputs, Sinus);
            }
            essai.Rend(1, road.inputs, road.outputs, [x](int i) { return i == kTrame - 1 ? x : Sinus(i); });
            temoin.Rend(1, road.inputs, road.outputs, Sinus);
            const Sortie apres = essai.Rend(200, road.inputs, road.outputs, Sinus);
            const Sortie attendu = temoin.Rend(200, road.inputs, road.outputs, Sinus);
            ASSERT_TRUE(Finie(apres));
            EXPECT_LT(Crete(apres), 1.2 * Crete(attendu));
            EXPECT_GT(Crete(attendu), 0.1);
            EXPECT_TRUE(std::isfinite(essai->GetValueScopeInCourant(0)));
            EXPECT_TRUE(std::isfinite(essai->GetValueScopeInCourant(1)));
            // Read every frame, the input meter comes down to the sine's peak.
            for (int f = 0; f < 20; ++f) {
                essai->GetLevelInCourant();
                essai.Rend(1, road.inputs, road.outputs, Sinus);
            }
            EXPECT_NEAR(essai->GetLevelInCourant(), 0.5f, 0.01f);
        }
    }
}

// A setter handed a value that is not a number or endless, for a few frames: once it
// has its value back, the frame after next is finite and no louder than before, and
// once the glides it set off are over (a bad width puts the microphones in the middle,
// whence they glide back), the sound is the same as an engine's that never got it.
TEST(OrvandiFrame, BadSettingsLeaveNoTraceOnceTheyAreGood) {
    struct Reglage {
        const char* nom;
        std::function<void(CAlgoOrvandi&, float)> regle;
        float bon;
    };
    const Reglage reglages[] = {
        {"dry/wet", [](CAlgoOrvandi& a, float v) { a.SetDryWet(v); }, 0.5f},
        {"output gain", [](CAlgoOrvandi& a, float v) { a.SetGainOut(v); }, 1.0f},
        {"spray", [](CAlgoOrvandi& a, float v) { a.SetDelayStereoSpray(v); }, 0.3f},
        {"balance and width", [](CAlgoOrvandi& a, float v) { a.SetBalanceWidth(v, v); }, 0.5f},
        {"delay level", [](CAlgoOrvandi& a, float v) { a.SetDelayLevel(v); }, 0.7f},
        {"envelope amounts", [](CAlgoOrvandi& a, float v) { a.SetAmountADSR(1, v, v); }, 0.0f},
        {"LFO amounts", [](CAlgoOrvandi& a, float v) { a.SetAmountLFO(0, v, v); }, 0.0f},
        {"modulation wheel", [](CAlgoOrvandi& a, float v) { a.SetMolette(v, 0); }, 0.0f},
        {"filter", [](CAlgoOrvandi& a, float v) { a.SetFiltreDynamique(v, v, 0.0f, 9, v, v, 1); }, 0.0f},
    };
    for (const Reglage& r : reglages) {
        for (float x : bad_values::kNonFinis) {
            SCOPED_TRACE(::testing::Message() << r.nom << " " << x);
            Moteur essai, temoin;
            for (Moteur* m : {&essai, &temoin}) {
                RouteComplete(*m);
                m->Rend(100, 2, 2, Sinus);
            }
            r.regle(*essai, x);
            essai.Rend(5, 2, 2, Sinus);
            temoin.Rend(5, 2, 2, Sinus);
            // The value back (the setters that take several, with the others of the road).
            r.regle(*essai, r.bon);
            RouteComplete(essai);
            essai.Rend(2, 2, 2, Sinus);
            temoin.Rend(2, 2, 2, Sinus);
            const Sortie glisse = essai.Rend(2000, 2, 2, Sinus);
            ASSERT_TRUE(Finie(glisse));
            EXPECT_LT(Crete(glisse), 1.5 * Crete(temoin.Rend(2000, 2, 2, Sinus)));
            const Sortie apres = essai.Rend(200, 2, 2, Sinus);
            const Sortie attendu = temoin.Rend(200, 2, 2, Sinus);
            ASSERT_TRUE(Finie(apres));
            EXPECT_NEAR(Crete(apres), Crete(attendu), 0.01 * Crete(attendu));
        }
    }
}

// The clearing request: the next frame starts the filters, the delay lines, the
// simulator's lines and the DC blocker from rest, so silence in gives silence out at
// once; an engine without it still sounds its echoes.
TEST(OrvandiFrame, ClearingRequestStartsTheSignalRoadFromRest) {
    for (const Road road : kRoads) {
        SCOPED_TRACE(::testing::Message() << road.inputs << " in " << road.outputs << " out");
        Moteur essai, temoin;
        for (Moteur* m : {&essai, &temoin}) {
            RouteComplete(*m);
            m->Rend(200, road.inputs, road.outputs, Sinus);
        }
        essai->DemandeEffacement();
        const Sortie efface = essai.Silence(100, road.inputs, road.outputs);
        const Sortie echos = temoin.Silence(100, road.inputs, road.outputs);
        EXPECT_EQ(Crete(efface), 0.0);
        EXPECT_GT(Crete(echos), 0.01);
        // A one-frame latch: the engine plays on as before.
        const Sortie ensuite = essai.Rend(200, road.inputs, road.outputs, Sinus);
        EXPECT_GT(Crete(ensuite), 0.1);
    }
}

// ---------------------------------------------------------------------------
// Asleep in silence.

// Seconds of silence after a burst of the sine until the engine sleeps (-1: not within
// `limite`); from then on its output is exact zeros.
double Endormissement(Moteur& m, double limite) {
    m.Rend(5, 2, 2, Sinus);
    const int frames = static_cast<int>(limite * 44100.0 / kTrame);
    for (int f = 0; f < frames; ++f) {
        if (m->Endormi()) {
            const Sortie s = m.Silence(50, 2, 2);
            for (size_t i = 0; i < s.l.size(); ++i) {
                EXPECT_EQ(s.l[i], 0.0f) << i;
                EXPECT_EQ(s.r[i], 0.0f) << i;
            }
            return f * kTrame / 44100.0;
        }
        m.Silence(1, 2, 2);
    }
    return -1.0;
}

// The engine sleeps once every tail is over: a short echo dies within a second or two;
// at the highest resonance the filters' own noise (near -95 dBFS for good, no tail)
// does not keep it awake past the longest time the tails can last; a long echo at the
// highest feedback keeps it awake while its echoes are heard.
TEST(OrvandiSommeil, AsleepOnceEveryTailIsOver) {
    struct Cas {
        const char* nom;
        float resonance, feedback, echoMs;
        int mode;
        double auPlusTot, auPlusTard;  // -1: still awake at auPlusTot
    };
    for (const Cas& c :
         {Cas{"short echo", 0.1f, 0.3f, 200.0f, 9, 0.4, 2.5}, Cas{"resonance noise", 1.0f, 0.2f, 80.0f, 11, 1.4, 3.5},
          Cas{"long echo, highest feedback", 0.1f, 0.99f, 1000.0f, 9, 12.0, -1.0}}) {
        SCOPED_TRACE(c.nom);
        Moteur m;
        m->SetGainOut(1.0f);
        m->SetDryWet(1.0f);
        m->SetFiltreDynamique(300.0f, c.resonance, 0.0f, c.mode, 1.0f, 0.0f, 1);
        m->SetDelayLevel(c.feedback);
        m->SetDelayTemps(c.echoMs, 0.0f, 1.0f, 1.0f, 0, 0);
        m.Silence(kConvergence, 2, 2);
        const double t = Endormissement(m, c.auPlusTard > 0 ? c.auPlusTard + 1.0 : c.auPlusTot);
        if (c.auPlusTard > 0) {
            EXPECT_GE(t, c.auPlusTot);
            EXPECT_LE(t, c.auPlusTard);
        } else {
            EXPECT_EQ(t, -1.0);
            EXPECT_GT(Crete(m.Silence(200, 2, 2)), 1e-6);  // the echoes still sound
        }
    }
}

// Asleep, a call whose seventeenth sample is the first heard gives exact zeros before it
// and the processed signal from it on, on both roads (one input and output, two of each),
// in a frame that an earlier call began.
TEST(OrvandiSommeil, TheFirstSampleHeardWakesTheEngineThere) {
    for (const int sorties : {1, 2}) {
        SCOPED_TRACE(sorties);
        Moteur m;
        m->SetGainOut(1.0f);
        m->SetDryWet(1.0f);
        m.Silence(kConvergence, sorties, sorties);
        ASSERT_TRUE(m->Endormi());
        // Into the middle of a frame first.
        float* droite = nullptr;
        std::vector<float> zeros(kTrame, 0.0f), outL(kTrame), outR(kTrame);
        if (sorties == 2) droite = outR.data();
        ASSERT_EQ(
            m->Replace(zeros.data(), sorties == 2 ? zeros.data() : nullptr, outL.data(), droite, 9, sorties, sorties),
            9);
        std::vector<float> in(kTrame - 9, 0.0f);
        for (size_t i = 16; i < in.size(); ++i) in[i] = 0.5f;
        ASSERT_EQ(m->Replace(in.data(), sorties == 2 ? in.data() : nullptr, outL.data(), droite,
                             static_cast<int>(in.size()), sorties, sorties),
                  static_cast<int>(in.size()));
        EXPECT_FALSE(m->Endormi());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(outL[i], 0.0f) << i;
        EXPECT_NE(outL[16], 0.0f);
        if (sorties == 2) {
            for (int i = 0; i < 16; ++i) EXPECT_EQ(outR[i], 0.0f) << i;
            EXPECT_NE(outR[16], 0.0f);
        }
    }
}

// After eight seconds asleep, with masks whose windows trigger both envelopes and
// restart both LFOs all through the sleep (the envelope and the masks moving the cutoff,
// an LFO and a mask the balance, so the image's sources move), an engine that slept (most
// of its frames light, in 512-sample host blocks cut across its frames) wakes with its
// control where an engine that a whisper just above -140 dBFS kept awake has it: the masks
// at the same place, and two seconds on, the envelopes, the LFOs and every output of the
// masks giving the same values; and it sounds the same from the first sample heard on (the
// filters' glides and the image's moving taps went on through the sleep); in every LFO
// shape, free and synced.
struct FormeLfo {
    const char* nom;
    int sinus, triangle, descente, montee, carre, aleat;
    float hz, facteur;
    int synchro;
};

// Masks whose windows trigger both envelopes and restart both LFOs (of shape c), the
// envelope and the masks moving the cutoff, an LFO and a mask the balance, the transport
// running at 120 BPM. `sources` receives the envelopes', the LFOs' sums' and every output
// of the three masks' buffers.
void ControleEnMouvement(CAlgoOrvandi& a, const FormeLfo& c, std::vector<const float*>* sources) {
    a.SetGainOut(1.0f);
    a.SetDryWet(0.7f);
    a.SetTempo(120.0, 0.0);
    a.SetFiltreDynamique(900.0f, 0.4f, 0.0f, 9, 1.0f, 0.0f, 1);
    a.SetDelayTemps(120.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    a.SetDelayLevel(0.2f);
    for (int m = 0; m < 2; ++m) {
        a.SetMask(m, m, 4, 1);
        a.SetAttackReleaseLocator(m, 3.0f + 20.0f * m, 12.0f, 1.0f, 40.0f);
        for (int j = 0; j < 4; ++j) {
            const float debut = j / 4.0f + 0.125f * (m + 1) * 0.5f;
            a.SetLocator(m, j, 1, debut, debut + 0.06f, 0.3f + 0.15f * j, 0.8f - 0.1f * j);
        }
    }
    for (int l = 0; l < 2; ++l) {
        a.SetEnveloppeAttaque(l, 2.0f);
        a.SetEnveloppeDecay(l, 60.0f);
        a.SetEnveloppeSustain(l, 0.3f);
        a.SetEnveloppeRelease(l, 30.0f);
        a.SetEnvelopeTrigg(l, 2 - l);
        a.SetLfoWave(l, c.sinus, c.triangle, c.descente, c.montee, c.carre, c.aleat);
        a.SetLfoRate(l, c.hz * (1.0f + l), c.facteur, 120.0f, c.synchro);
        a.SetLfoTrigg(l, 1 + l);
    }
    a.SetAmountADSR(0, 0.4f, 0.1f);
    a.SetAmountLFO(0, 0.2f, 0.2f);
    a.SetAmountLFO(1, 0.1f, 0.3f);
    // Mask 0's level moves the resonance a little only: at the patch's full amount the
    // loop runs so near its oscillation that its noise (a sequence that follows every
    // sample the loop ran) is heard.
    a.InitAmountStructureEchange(5, 10, 0, 0.05f, 0, 0, 0, 0);
    for (int s = 2; s <= 20; ++s) {
        const stEchangeAudio* x = a.RechercheStructureEchange(s, 0, 0);
        ASSERT_NE(x, nullptr);
        sources->push_back(x->buffer);
    }
    a.StartStop(1, 0.0);
}

// One engine of a wake's comparison: its control moving (ControleEnMouvement), the sources
// it reads, whether it was asleep just before the wake and what it gave from the wake on.
struct RenduReveil {
    std::unique_ptr<Moteur> m;
    std::vector<const float*> sources;
    bool endormi = false;
    std::vector<float> l, r;
    // A fresh engine, with the same seeds for the random shape's draws as every other.
    CAlgoOrvandi& Prepare(const FormeLfo& c) {
        CLfo::ReinitGenerateurPourTests();
        m = std::make_unique<Moteur>();
        ControleEnMouvement(**m, c, &sources);
        EXPECT_EQ(sources.size(), 19u);
        return **m;
    }
};

TEST(OrvandiSommeil, AfterALongSleepTheControlAndTheSoundAreAnAwakeEnginesOwn) {
    using Cas = FormeLfo;
    for (const Cas& c :
         {Cas{"sine, free", 1, 0, 0, 0, 0, 0, 0.37f, 1.0f, 0}, Cas{"triangle, synced", 0, 1, 0, 0, 0, 0, 0.0f, 0.5f, 1},
          Cas{"falling ramp, synced over a factor", 0, 0, 1, 0, 0, 0, 0.0f, -3.0f, 1},
          Cas{"rising ramp, free", 0, 0, 0, 1, 0, 0, 1.3f, 1.0f, 0},
          Cas{"square, free", 0, 0, 0, 0, 1, 0, 3.1f, 1.0f, 0},
          Cas{"random, synced", 0, 0, 0, 0, 0, 1, 0.0f, 2.0f, 1}}) {
        SCOPED_TRACE(c.nom);
        constexpr int kBloc = 512;
        const long musique = 44100, pause = 8L * 44100 + 17, fin = pause + 2 * musique;
        RenduReveil rendus[2];  // their outputs: the second after the wake
        for (int k = 0; k < 2; ++k) {
            RenduReveil& e = rendus[k];
            CAlgoOrvandi& a = e.Prepare(c);
            const float murmure = k == 0 ? 0.0f : 2e-7f;
            std::vector<float> inL(kBloc), inR(kBloc), outL(kBloc), outR(kBloc);
            for (long g = 0; g < fin; g += kBloc) {
                const int n = static_cast<int>(std::min<long>(kBloc, fin - g));
                for (int i = 0; i < n; ++i) {
                    const long t = g + i;
                    const bool son = t < musique || t >= pause;
                    inL[i] = son ? Sinus(static_cast<int>(t)) : ((t % 2) != 0 ? murmure : -murmure);
                    inR[i] = son ? 0.5f * Sinus(static_cast<int>(t + 91)) : -inL[i];
                }
                if (g + n > pause && g <= pause) e.endormi = a.Endormi();
                for (int fait = 0; fait < n;) {
                    fait += a.Replace(&inL[fait], &inR[fait], &outL[fait], &outR[fait], n - fait, 2, 2);
                }
                for (int i = 0; i < n; ++i) {
                    if (g + i < pause || g + i >= pause + musique) continue;
                    e.l.push_back(outL[i]);
                    e.r.push_back(outR[i]);
                }
            }
        }
        EXPECT_TRUE(rendus[0].endormi);
        EXPECT_FALSE(rendus[1].endormi);
        // The sound: from the first sample heard on, what the engine kept awake gives, to
        // within the whisper's own trace (and the resonance noise's, which follows every
        // sample the loops ran): the first 10 ms sample by sample, the second as a whole.
        ASSERT_EQ(rendus[0].l.size(), static_cast<size_t>(musique));
        ASSERT_EQ(rendus[1].l.size(), static_cast<size_t>(musique));
        double debut = 0.0, energie = 0.0, ecartEnergie = 0.0;
        for (int i = 0; i < musique; ++i) {
            for (const auto& [x, y] : {std::pair{&rendus[0].l, &rendus[1].l}, std::pair{&rendus[0].r, &rendus[1].r}}) {
                const double v = static_cast<double>((*x)[i]) - (*y)[i];
                if (i < 441) debut = std::max(debut, std::fabs(v));
                energie += static_cast<double>((*y)[i]) * (*y)[i];
                ecartEnergie += v * v;
            }
        }
        const double db = 10.0 * std::log10(ecartEnergie / energie);
        EXPECT_LT(debut, 5e-5);
        EXPECT_LT(db, -70.0);
        std::printf("after the wake: the first 10 ms within %.1e, the second %.1f dB under the sound\n", debut, db);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ((*rendus[0].m)->LectureTempsCourant(m), (*rendus[1].m)->LectureTempsCourant(m)) << m;
        }
        for (size_t s = 0; s < rendus[0].sources.size(); ++s) {
            double ecart = 0.0;
            for (int i = 0; i < kTrame; ++i) {
                ecart =
                    std::max(ecart, std::fabs(static_cast<double>(rendus[0].sources[s][i]) - rendus[1].sources[s][i]));
            }
            EXPECT_LT(ecart, 1e-4) << "source " << s + 2;
        }
    }
}

// A host block of 512 samples cuts a frame in two: asleep, the part at the block's end is
// silent, and the frame's control waits for the next block. Woken in the part that ends it
// (on its first sample, within it, on its last), or in the part that begins it, the engine
// sounds, and its control stands, bit for bit as an engine given its frames whole does;
// so do their masks' places and the modules' outputs after the wake.
TEST(OrvandiSommeil, AWakeInAFrameAHostBlockCutSoundsAsInFramesGivenWhole) {
    constexpr int kBloc = 512;
    // Block 400 begins 24 samples into a frame: its first 20 samples end the frame the
    // block before began, and its last frame begins at its sample 504.
    constexpr long kDebutBloc = 400L * kBloc;
    static_assert(kDebutBloc % kTrame == 24);
    // The largest difference allowed: none where the two cuttings agree bit for bit whatever
    // the sleep; the rest part by a trace in the filters' modulation (a free sine by 1.5e-4,
    // the others by a few 1e-7), which a control run light where it should not be, or a
    // frame behind, exceeds a thousandfold.
    struct Cas {
        FormeLfo forme;
        double ecart;
    };
    const Cas cas[] = {{{"triangle and square, synced", 0, 1, 0, 0, 1, 0, 0.0f, 0.5f, 1}, 0.0},
                       {{"sine, free", 1, 0, 0, 0, 0, 0, 0.37f, 1.0f, 0}, 3e-4},
                       {{"sine, synced", 1, 0, 0, 0, 0, 0, 0.0f, 0.5f, 1}, 1e-6},
                       {{"rising ramp and random, free", 0, 0, 0, 1, 0, 1, 1.3f, 1.0f, 0}, 1e-6}};
    for (const auto& [c, ecartPermis] : cas) {
        for (const int decalage : {0, 7, 19, 506}) {
            SCOPED_TRACE(::testing::Message() << c.nom << ", woken at the block's sample " << decalage);
            const long reveil = kDebutBloc + decalage, fin = reveil + 4410;
            RenduReveil rendus[2];
            for (int k = 0; k < 2; ++k) {
                RenduReveil& e = rendus[k];
                CAlgoOrvandi& a = e.Prepare(c);
                // The first in host blocks, the second in calls of one frame each.
                const int bloc = k == 0 ? kBloc : kTrame;
                std::vector<float> inL(bloc), inR(bloc), outL(bloc), outR(bloc);
                for (long g = 0; g < fin; g += bloc) {
                    const int n = static_cast<int>(std::min<long>(bloc, fin - g));
                    for (int i = 0; i < n; ++i) {
                        const long t = g + i;
                        const bool son = t < 44100 || t >= reveil;
                        inL[i] = son ? Sinus(static_cast<int>(t)) : 0.0f;
                        inR[i] = son ? 0.5f * Sinus(static_cast<int>(t + 91)) : 0.0f;
                    }
                    if (g <= reveil && reveil < g + n) e.endormi = a.Endormi();
                    for (int fait = 0; fait < n;) {
                        fait += a.Replace(&inL[fait], &inR[fait], &outL[fait], &outR[fait], n - fait, 2, 2);
                    }
                    for (int i = 0; i < n; ++i) {
                        if (g + i < reveil) continue;
                        e.l.push_back(outL[i]);
                        e.r.push_back(outR[i]);
                    }
                }
            }
            EXPECT_TRUE(rendus[0].endormi);
            EXPECT_TRUE(rendus[1].endormi);
            ASSERT_EQ(rendus[0].l.size(), rendus[1].l.size());
            double ecart = 0.0;
            for (const auto& [x, y] : {std::pair{&rendus[0].l, &rendus[1].l}, std::pair{&rendus[0].r, &rendus[1].r}}) {
                for (size_t i = 0; i < x->size(); ++i) {
                    ecart = std::max(ecart, std::fabs(static_cast<double>((*x)[i]) - (*y)[i]));
                }
            }
            EXPECT_LE(ecart, ecartPermis);
            EXPECT_GT(Crete(Sortie{rendus[0].l, rendus[0].r}), 0.1);
            for (int m = 0; m < 3; ++m) {
                EXPECT_EQ((*rendus[0].m)->LectureTempsCourant(m), (*rendus[1].m)->LectureTempsCourant(m)) << m;
            }
            for (size_t s = 0; s < rendus[0].sources.size(); ++s) {
                for (int i = 0; i < kTrame; ++i) {
                    EXPECT_NEAR(rendus[0].sources[s][i], rendus[1].sources[s][i], ecartPermis) << "source " << s + 2;
                }
            }
        }
    }
}

}  // namespace
