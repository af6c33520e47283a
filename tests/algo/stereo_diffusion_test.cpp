// The diffusion network (stages, presets, feedback wiring) and the stereo
// simulator's diffusion send with its pending room and type changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Communs/SimulStereo/Diffusion.h"
#include "Communs/SimulStereo/Stereo.h"

namespace {

constexpr int kTrame = 44;
constexpr float kFs = 44100.0f;

// One-pole smoothing step for a time constant of tMs milliseconds over n samples; for example, 60
// ms is 2646 samples at 44.1 kHz, so Coef(60, 44) = 1 - exp(-44/2646) ≈ 0.0165.
double Coef(double tMs, double n) { return 1.0 - std::exp(-n / (tMs * kFs / 1000.0)); }

// ---------------------------------------------------------------------------
// The network

TEST(Diffusion, LargeAfterInitIsSilentThenAnswersAnImpulseAt61Samples) {
    auto d = std::make_unique<CDiffusion>();
    ASSERT_EQ(d->Init(kFs, kTrame), 0);
    EXPECT_EQ(d->RetourneType(), CDiffusion::kTypeLarge);
    // A thousand samples of zero on both channels must give exactly zero, so Init leaves nothing
    // in the lines or the feedback path.
    for (int n = 0; n < 1000; ++n) {
        d->EntreeFifo0(0.0f);
        ASSERT_EQ(d->SortieDiffusion0(), 0.0f);
        d->EntreeFifo1(0.0f);
        ASSERT_EQ(d->SortieDiffusion1(), 0.0f);
    }
    // Section 0 of stage A (26 and 366 samples, 0.1) moves -0.1 of the impulse
    // 340 samples back, where tap 0 (401 samples, 0.7) reads it 61 samples on.
    for (int n = 0; n <= 61; ++n) {
        d->EntreeFifo0(n == 0 ? 1.0f : 0.0f);
        const float y = d->SortieDiffusion0();
        if (n < 61) {
            ASSERT_EQ(y, 0.0f) << n;
        } else {
            // The value is the section's -0.1 times the tap's 0.7, and the delay is 401 - 340 = 61
            // samples.
            EXPECT_NEAR(y, -0.07f, 1e-6f);
        }
    }
    d->Fin();
}

TEST(Diffusion, PresetDelaysInSamplesAndStageSwitches) {
    auto d = std::make_unique<CDiffusion>();
    ASSERT_EQ(d->Init(kFs, kTrame), 0);
    const CDiffusionSimple& a = d->Etage(0);
    const CDiffusionSimple& b = d->Etage(1);
    const CDiffusionSimple& c = d->Etage(2);
    EXPECT_EQ(a.NbrTaps(), 2);
    EXPECT_EQ(a.NbrPasseTout(), 6);
    EXPECT_EQ(b.NbrTaps(), 3);
    EXPECT_EQ(b.NbrPasseTout(), 6);
    EXPECT_EQ(c.NbrTaps(), 3);
    EXPECT_EQ(c.NbrPasseTout(), 8);
    // Presets are given in milliseconds and read back in whole samples at 44.1 kHz.
    EXPECT_EQ(a.RetournePasseTout(0, 0).delayA, 26);
    EXPECT_EQ(a.RetournePasseTout(0, 0).delayB, 366);
    EXPECT_FLOAT_EQ(a.RetournePasseTout(0, 0).coefficient, 0.1f);
    EXPECT_FLOAT_EQ(a.RetournePasseTout(1, 3).coefficient, 0.3f);  // channel 1 differs here
    EXPECT_EQ(a.RetourneTapDelay(0, 0), 401);
    EXPECT_FLOAT_EQ(a.RetourneTapGain(1, 1), 0.1f);
    EXPECT_EQ(b.RetourneRetourLecture(0), 13190);       // 299.1 ms
    EXPECT_EQ(c.RetournePasseTout(1, 7).delayB, 1164);  // 26.4 ms
    EXPECT_EQ(c.RetourneTapDelay(1, 2), 13014);         // 295.1 ms
    // Large, the type after Init, runs all three stages; Small bypasses only the third stage, and
    // Medium turns it back on.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d->Etage(k).ByPass(), 0);
    d->SetType(CDiffusion::kTypeSmall);
    EXPECT_EQ(c.ByPass(), 1);
    EXPECT_EQ(a.ByPass(), 0);
    d->SetType(CDiffusion::kTypeMedium);
    EXPECT_EQ(c.ByPass(), 0);
    // Test: one 100 ms tap at 0.5 per stage, no section, no feedback; the
    // impulse comes out of the three stages together.
    d->SetType(CDiffusion::kTypeTest);
    EXPECT_EQ(a.NbrPasseTout(), 0);
    EXPECT_EQ(a.RetourneTapDelay(1, 0), 4410);
    // A second network, switched to Test straight after Init, is given the impulse on channel 1.
    auto t = std::make_unique<CDiffusion>();
    ASSERT_EQ(t->Init(kFs, kTrame), 0);
    t->SetType(CDiffusion::kTypeTest);
    for (int n = 0; n <= 4410 * 3; ++n) {
        t->EntreeFifo1(n == 0 ? 1.0f : 0.0f);
        const float y = t->SortieDiffusion1();
        // Each stage's single tap gives 0.5 at 4410 samples, so together they give 1.5; every
        // other sample up to 3 × 4410 must be exactly 0, which shows that nothing comes back
        // around.
        ASSERT_EQ(y, n == 4410 ? 1.5f : 0.0f) << n;
    }
    // An unknown type is stored and changes nothing.
    t->SetType(9);
    // The unknown type is stored, while stage 0 keeps the zero sections that Test gave it.
    EXPECT_EQ(t->RetourneType(), 9);
    EXPECT_EQ(t->Etage(0).NbrPasseTout(), 0);
    t->Fin();
    d->Fin();
}

// The network rebuilt from three bare stages configured like the network's
// own and wired with the feedback weights of each type.
TEST(Diffusion, FeedbackWiringOfEveryTypeMatchesTheWeightTable) {
    // Indexed as poids[type][channel][stage k]: the weights applied to the three stages' feedback
    // samples to make stage k's feedback input. Type 0 is all zeros, type 1 feeds nothing into
    // stage 2, and type 3 feeds only stage 0; the empty braces stand for zeros.
    const float poids[4][2][3][3] = {
        {},
        {{{0.2f, 0.2f, 0.05f}, {1.0f, 1.0f, 0.05f}, {}}, {{0.2f, 0.195f, 0.055f}, {1.0f, 0.95f, 0.055f}, {}}},
        {{{0.0205f, 0.1f, 0.2f}, {1.0f, 0.1f, 0.5f}, {0.45f, 1.0f, 0.5f}},
         {{0.0205f, 0.11f, 0.19f}, {1.0f, 0.11f, 0.49f}, {0.45f, 1.0f, 0.5f}}},
        {{{1.0f, 0.1f, 0.0f}, {}, {}}, {{1.0f, 0.11f, 0.0f}, {}, {}}},
    };
    // Milliseconds per sample: the Parametrage setters take milliseconds and the Retourne getters
    // give samples, so multiplying by this rebuilds each setting; for example, 401 samples ×
    // 0.02268 ≈ 9.09 ms.
    const float ms = 1000.0f / kFs;
    for (int type : {0, 1, 2, 3}) {
        auto d = std::make_unique<CDiffusion>();
        ASSERT_EQ(d->Init(kFs, kTrame), 0);
        d->SetType(type);
        d->SetRetour(0.4f, 0.7f);
        std::vector<std::unique_ptr<CDiffusionSimple>> ref;
        for (int k = 0; k < 3; ++k) {
            const CDiffusionSimple& e = d->Etage(k);
            ref.push_back(std::make_unique<CDiffusionSimple>());
            CDiffusionSimple& r = *ref.back();
            ASSERT_EQ(r.Init(kFs, kTrame), 0);
            // Each bare stage copies its network stage's bypass, tap and section counts, every tap
            // and section, and its feedback read delay for both channels, so only the wiring
            // between stages is left for the test to supply.
            r.SetByPass(e.ByPass());
            r.ParametrageDiffusion(e.NbrTaps(), e.NbrPasseTout());
            for (int c = 0; c < 2; ++c) {
                for (int t = 0; t < e.NbrTaps(); ++t)
                    r.ParametrageSortie(c, t, e.RetourneTapDelay(c, t) * ms, e.RetourneTapGain(c, t));
                for (int j = 0; j < e.NbrPasseTout(); ++j) {
                    const CDiffusionSimple::PasseTout p = e.RetournePasseTout(c, j);
                    r.ParametragePasseTout(c, j, p.delayA * ms, p.delayB * ms, p.coefficient);
                }
                r.ParametrageGains(c, e.RetourneRetourLecture(c) * ms, 0.0f);
            }
            r.SetRetour(0.4f, 0.7f);
        }
        // Seeded by type: noise on the first 2000 samples of each channel, then silence, so the
        // tail after that is what the feedback carries.
        std::mt19937 gen(type);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        double energieFin = 0.0;
        for (int n = 0; n < 30000; ++n) {
            for (int c = 0; c < 2; ++c) {
                const float x = n < 2000 ? u(gen) : 0.0f;
                float fb[3];
                // Every stage takes the input first, and all three feedback samples are read
                // before any is inserted, so each stage's feedback mixes the other stages' values
                // from the same sample; the network must match this order to within 1e-6.
                for (int k = 0; k < 3; ++k) {
                    if (c == 0) {
                        ref[k]->EntreeFifo0(x);
                    } else {
                        ref[k]->EntreeFifo1(x);
                    }
                }
                for (int k = 0; k < 3; ++k)
                    fb[k] = static_cast<float>(c == 0 ? ref[k]->GetEchRetour0() : ref[k]->GetEchRetour1());
                float attendu = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    const float* w = poids[type][c][k];
                    const float v = w[0] * fb[0] + w[1] * fb[1] + w[2] * fb[2];
                    if (c == 0) {
                        ref[k]->InsertEchRetour0(v);
                        ref[k]->MiseAJourIndice0();
                    } else {
                        ref[k]->InsertEchRetour1(v);
                        ref[k]->MiseAJourIndice1();
                    }
                }
                // The reference output is the plain sum of the three stages' outputs, with no
                // weighting.
                for (int k = 0; k < 3; ++k) attendu += c == 0 ? ref[k]->SortieDiffusion0() : ref[k]->SortieDiffusion1();
                float y;
                if (c == 0) {
                    d->EntreeFifo0(x);
                    y = d->SortieDiffusion0();
                } else {
                    d->EntreeFifo1(x);
                    y = d->SortieDiffusion1();
                }
                ASSERT_NEAR(y, attendu, 1e-6f) << "type " << type << " channel " << c << " sample " << n;
                // Energy is summed over both channels from sample 25001 to the end.
                if (n > 25000) energieFin += static_cast<double>(y) * y;
            }
        }
        // Only the types with feedback still ring 0.6 s after the input stopped.
        if (type == 0) {
            EXPECT_EQ(energieFin, 0.0);
        } else {
            EXPECT_GT(energieFin, 1e-6) << type;
        }
        for (auto& r : ref) r->Fin();
        d->Fin();
    }
}

TEST(Diffusion, StageSettingsAreClampedAndIndicesChecked) {
    CDiffusionSimple s;
    ASSERT_EQ(s.Init(kFs, kTrame), 0);
    s.SetRetour(0.05f, 0.9f);
    // The pole is clamped up to 0.1 and the gain down to 0.8; the target is (1 - 0.1)² × 0.8 =
    // 0.648.
    EXPECT_EQ(s.FeedbackPole(), 0.1f);
    EXPECT_EQ(s.FeedbackGain(), 0.8f);
    EXPECT_NEAR(s.GainTarget(), (1.0 - 0.2 + 0.01) * 0.8, 1e-7);
    s.SetRetour(0.9f, -1.0f);
    EXPECT_EQ(s.FeedbackPole(), 0.7f);
    EXPECT_EQ(s.FeedbackGain(), 0.0f);
    s.ParametrageDiffusion(2, 500);
    // Section counts are capped at 128 and tap counts at 16, and a negative section count becomes
    // 0.
    EXPECT_EQ(s.NbrPasseTout(), 128);
    s.ParametrageDiffusion(40, -3);
    EXPECT_EQ(s.NbrTaps(), 16);
    EXPECT_EQ(s.NbrPasseTout(), 0);
    s.ParametrageDiffusion(2, 2);
    // With two taps configured, tap index 2, index -1 and channel 2 are all out of range; none of
    // the three calls stores anything, so tap (0, 0) still reads 0 as well.
    s.ParametrageSortie(0, 2, 5.0f, 1.0f);  // beyond the 2 taps configured
    s.ParametrageSortie(0, -1, 5.0f, 1.0f);
    s.ParametrageSortie(2, 0, 5.0f, 1.0f);  // no channel 2
    EXPECT_EQ(s.RetourneTapDelay(0, 2), 0);
    EXPECT_EQ(s.RetourneTapDelay(0, 0), 0);
    // A 5000 ms delay is capped at MaxDelayMs, whose sample count fits in 16 bits, and the
    // negative delay becomes 0.
    s.ParametragePasseTout(1, 1, 5000.0f, -4.0f, 0.5f);
    EXPECT_EQ(s.RetournePasseTout(1, 1).delayAMs, s.MaxDelayMs());  // capped
    EXPECT_LE(s.RetournePasseTout(1, 1).delayA, 65535);
    EXPECT_EQ(s.RetournePasseTout(1, 1).delayB, 0);
    s.ParametragePasseTout(0, 2, 1.0f, 2.0f, 0.5f);  // beyond the 2 sections
    EXPECT_EQ(s.RetournePasseTout(0, 2).coefficient, 0.0f);
    // Reading a section beyond the configured ones, even index 200, gives zeros.
    EXPECT_EQ(s.RetournePasseTout(0, 200).delayA, 0);
    s.Fin();
}

TEST(Diffusion, FeedbackFilterHasTheFeedbackGainAtDcAndRestartClears) {
    CDiffusionSimple s;
    ASSERT_EQ(s.Init(kFs, kTrame), 0);
    // Bypassed after Init: no output.
    s.EntreeFifo0(1.0f);
    EXPECT_EQ(s.SortieDiffusion0(), 0.0f);
    EXPECT_EQ(s.HasData(), 0);
    s.SetByPass(0);
    s.ParametrageGains(0, 0.0f, 0.0f);
    s.SetRetour(0.5f, 0.6f);
    // Tap 0 at delay 0 with gain 1: the output is what was written this sample.
    float y = 0.0f;
    // A constant 1.0 is inserted into the feedback path on every sample; after 200000 samples
    // (about 4.5 s) the output has settled at the feedback gain of 0.6.
    for (int n = 0; n < 200000; ++n) {
        s.EntreeFifo0(0.0f);
        s.InsertEchRetour0(1.0);
        s.MiseAJourIndice0();
        y = s.SortieDiffusion0();
    }
    EXPECT_NEAR(y, 0.6f, 1e-5f);
    EXPECT_EQ(s.HasData(), 1);
    // ReStart clears both the data flag and the path, so the next output is 0 again.
    s.ReStart();
    EXPECT_EQ(s.HasData(), 0);
    s.EntreeFifo0(0.0f);
    s.MiseAJourIndice0();
    EXPECT_EQ(s.SortieDiffusion0(), 0.0f);
    s.Fin();
}

// ---------------------------------------------------------------------------
// The simulator's send

struct Banc {
    // One active source and two microphones in room 3, with the position smoothing stepped until
    // the simulator stops moving (at most 10000 steps), so frames start from settled positions.
    Banc() : s(std::make_unique<CStereo>()) {
        EXPECT_EQ(s->Init(kFs, kTrame), 0);
        s->SetByPass(0);
        s->SetLeveldB(0.0f, 0.0f, 0);
        s->ActivationSource(0, 1);
        s->SetPositionSourcePolaire(0.5f, 2.6703537f, 0);
        s->SetPositionMicro(0.45f, 0.5f, 0.55f, 0.5f, 0.0f);
        s->SetRoom(3, 990.0f, 0, 2.5f, 1);
        for (int k = 0; k < 10000 && s->EnMouvement(); ++k) s->LissagePosition();
    }
    ~Banc() { s->Fin(); }
    // Only source 0 is fed; the other entries of in are null. With droite false, the right output,
    // work and send buffers are all passed as null.
    void Frame(const float* x, bool droite = true) {
        float* in[CStereo::kNbrSources] = {const_cast<float*>(x)};
        s->Traitement(in, outL, droite ? outR : nullptr, workL, droite ? workR : nullptr, sendL,
                      droite ? sendR : nullptr, kTrame);
    }
    std::unique_ptr<CStereo> s;
    float outL[kTrame], outR[kTrame], workL[kTrame], workR[kTrame], sendL[kTrame], sendR[kTrame];
};

TEST(StereoDiffusion, FeedbackTargetsFromTheTablesOfEachSize) {
    Banc b;
    EXPECT_EQ(b.s->DiffusionType(), CDiffusion::kTypeLarge);
    struct Cas {
        int type;
        float damping, feedback, pole, retour;
    };
    // At damping and feedback of 0.5, the feedback target depends on size: 0.35 for Large, 0.25
    // for Small and 0.15 for Medium. Feedback of 0 gives 0, out-of-range damping 2.0 and feedback
    // -1 end at pole 0.9 and feedback 0, and type 7 at full feedback gives 0.5.
    const Cas cas[] = {
        {CDiffusion::kTypeLarge, 0.5f, 0.5f, 0.5f, 0.35f},  {CDiffusion::kTypeSmall, 0.5f, 0.5f, 0.5f, 0.25f},
        {CDiffusion::kTypeMedium, 0.5f, 0.5f, 0.5f, 0.15f}, {CDiffusion::kTypeLarge, 0.95f, 0.0f, 0.875f, 0.0f},
        {CDiffusion::kTypeLarge, 2.0f, -1.0f, 0.9f, 0.0f},  {7, 0.5f, 1.0f, 0.5f, 0.5f},  // any other type: Small
    };
    for (const Cas& c : cas) {
        b.s->SetTypeDiffusion(c.type);
        b.s->SetDiffusion(c.damping, c.feedback);
        EXPECT_NEAR(b.s->PoleTarget(), c.pole, 1e-6) << c.type;
        EXPECT_NEAR(b.s->FeedbackTarget(), c.retour, 1e-6) << c.type;
    }
    const float table[3] = {1.0f, 2.0f, 4.0f};
    EXPECT_EQ(CStereo::ParamVersTable(std::nanf(""), table, 3), 1.0f);
    // The parameter is spread over index 0 to n - 1: 0.75 × 2 = 1.5 lies halfway between 2 and 4,
    // giving 3. A NaN reads the first entry, and a null table gives 0.
    EXPECT_EQ(CStereo::ParamVersTable(0.75f, table, 3), 3.0f);
    EXPECT_EQ(CStereo::ParamVersTable(0.5f, nullptr, 3), 0.0f);
}

TEST(StereoDiffusion, SendAddsTheHighPassedReflectionsThroughTheNetwork) {
    Banc sec, mouille;
    mouille.s->SetByPassDiffusion(0);
    // The reference: the dry simulator's send, high-passed, through a network of its own.
    auto net = std::make_unique<CDiffusion>();
    ASSERT_EQ(net->Init(kFs, kTrame), 0);
    // A first-order high pass at 80 Hz: w = 80π/44100 - 1 ≈ -0.994301, p = w² ≈ 0.988634 and g =
    // 1/(2 - p) ≈ 0.988762; these are the values HighPass is expected to report below, with hmg =
    // -g and hmp = -p.
    const double w = 80.0 * 3.14159265358979 / kFs - 1.0, p = w * w, g = 1.0 / (2.0 - p);
    double inL = 0, outL = 0, inR = 0, outR = 0;
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    float x[kTrame];
    // Both benches get 100 frames of the same noise, then 300 silent frames, so the tail is
    // compared too.
    for (int f = 0; f < 400; ++f) {
        for (float& v : x) v = f < 100 ? u(gen) : 0.0f;
        sec.Frame(x);
        mouille.Frame(x);
        net->SetRetour(0.1f, 0.1f);
        for (int j = 0; j < kTrame; ++j) {
            // Per channel, y = g·(x - previous x) + p·(previous y), in double precision, applied
            // to the dry bench's send.
            const double hl = g * (sec.sendL[j] - inL) + p * outL;
            inL = sec.sendL[j];
            outL = hl;
            const double hr = g * (sec.sendR[j] - inR) + p * outR;
            inR = sec.sendR[j];
            outR = hr;
            net->EntreeFifo0(static_cast<float>(hl));
            const float yl = net->SortieDiffusion0();
            net->EntreeFifo1(static_cast<float>(hr));
            const float yr = net->SortieDiffusion1();
            // The wet output minus the dry output must equal half of the reference network's
            // output, within 2e-5, on both channels.
            ASSERT_NEAR(mouille.outL[j] - sec.outL[j], 0.5f * yl, 2e-5f) << f << " " << j;
            ASSERT_NEAR(mouille.outR[j] - sec.outR[j], 0.5f * yr, 2e-5f) << f << " " << j;
        }
    }
    float hg, hmg, hmp;
    mouille.s->HighPass(&hg, &hmg, &hmp);
    EXPECT_NEAR(hg, 0.988762, 1e-5);
    EXPECT_NEAR(hmg, -0.988762, 1e-5);
    EXPECT_NEAR(-hmp, 0.988634, 1e-5);
    net->Fin();
}

TEST(StereoDiffusion, MonoSendReadsNoRightBuffer) {
    Banc b;
    b.s->SetByPassDiffusion(0);
    float x[kTrame];
    for (int f = 0; f < 300; ++f) {
        for (int j = 0; j < kTrame; ++j) x[j] = static_cast<float>(std::sin(0.2 * (f * kTrame + j)));
        b.Frame(x, false);
        // Only the left output exists on this path, and it must stay finite for 300 frames.
        for (float v : b.outL) ASSERT_TRUE(std::isfinite(v));
    }
    // Called directly without any buffer, the send runs on silence.
    b.s->TraitementDiffusion(nullptr, nullptr, nullptr, nullptr, kTrame);
}

TEST(StereoDiffusion, SilentSendClearsTheNetworkOncePerSilentStretch) {
    Banc b;
    b.s->SetByPassDiffusion(0);
    b.s->SetDiffusion(0.0f, 0.0f);  // no feedback: the tail ends with the longest tap (289 ms)
    float x[kTrame], zero[kTrame] = {};
    for (int j = 0; j < kTrame; ++j) x[j] = static_cast<float>(std::sin(0.3 * j));
    // Forty frames of sine keep the silence count at 0 and leave data in stage 0.
    for (int f = 0; f < 40; ++f) b.Frame(x);
    EXPECT_EQ(b.s->SilenceCount(), 0);
    EXPECT_EQ(b.s->Diffusion().Etage(0).HasData(), 1);
    // Silence: once the tail has died out (the all-pass loops ring for seconds
    // down to 1e-20), eleven silent blocks clear the network, and the count
    // holds at 12.
    int effacement = -1;
    for (int f = 0; f < 20000; ++f) {
        b.Frame(zero);
        const int n = b.s->SilenceCount();
        // Stage 0 must report no data only on the frame where the count first reaches 11, and must
        // report data on every other frame of the 20000.
        if (effacement < 0 && n == 11) {
            effacement = f;
            EXPECT_EQ(b.s->Diffusion().Etage(0).HasData(), 0);
        } else {
            EXPECT_EQ(b.s->Diffusion().Etage(0).HasData(), 1) << f;  // cleared once only
        }
    }
    // More than 280 silent frames of 44 samples (over 12320 samples, about 279 ms) must pass
    // before the clearing.
    EXPECT_GT(effacement, 280);
    EXPECT_EQ(b.s->SilenceCount(), 12);
    // Sound again (the reflections reach the send some 15 ms later).
    for (int f = 0; f < 30; ++f) b.Frame(x);
    // Thirty frames of sound bring the count back to 0.
    EXPECT_EQ(b.s->SilenceCount(), 0);
}

TEST(StereoDiffusion, PendingTypeChangeFadesTheSendOutSwitchesAndFadesIn) {
    Banc b;
    b.s->SetByPassDiffusion(0);
    float x[kTrame] = {0.1f};
    // The glue states as the test walks through them: 0 idle, 1 fading out, 2 faded out and 3
    // fading in. Asking for the type already in use leaves the state at 0.
    b.s->SetTypeDiffusionPending(CDiffusion::kTypeLarge);  // already applied: nothing
    EXPECT_EQ(b.s->GlueState(), 0);
    b.s->SetTypeDiffusionPending(CDiffusion::kTypeSmall);
    EXPECT_EQ(b.s->GlueState(), 1);
    const double k60 = Coef(60.0, kTrame);
    double attendu = 1.0;
    int f = 0;
    for (; b.s->GlueState() == 1; ++f) {
        b.Frame(x);
        if (b.s->GlueState() == 1) {
            // Each fade-out frame multiplies the gain by 1 - k60 (about 0.9835), so after 100
            // frames it is near 0.19; meanwhile the network keeps the old type.
            attendu *= 1.0 - k60;
            EXPECT_NEAR(b.s->GlueGain(), attendu, 1e-5) << f;
            EXPECT_EQ(b.s->Diffusion().RetourneType(), CDiffusion::kTypeLarge);
        }
    }
    EXPECT_EQ(b.s->GlueGain(), 0.0f);
    EXPECT_EQ(b.s->GlueState(), 2);
    EXPECT_GT(f, 100);  // a fade, not a cut
    b.Frame(x);         // applies the type, clears the network and starts the fade-in
    EXPECT_EQ(b.s->DiffusionType(), CDiffusion::kTypeSmall);
    EXPECT_EQ(b.s->Diffusion().RetourneType(), CDiffusion::kTypeSmall);
    EXPECT_EQ(b.s->SendGain(), 0.0f);
    // The fade-in starts from 0, so its first step is exactly k60; SendGain still shows the
    // previous frame's 0.
    EXPECT_NEAR(b.s->GlueGain(), k60, 1e-6);
    while (b.s->GlueState() == 3) b.Frame(x);
    EXPECT_EQ(b.s->GlueState(), 0);
    EXPECT_EQ(b.s->GlueGain(), 1.0f);
    b.Frame(x);
    // SendGain reaches 1 one frame after the glue gain does.
    EXPECT_EQ(b.s->SendGain(), 1.0f);
}

TEST(StereoDiffusion, PendingRoomAndTypeApplyInOneBlockRoomFirst) {
    Banc b;
    float x[kTrame] = {};
    b.s->SetRoomPending(7, 660.0f, 0, 2.5f, 1);
    b.s->SetTypeDiffusionPending(CDiffusion::kTypeMedium);
    while (b.s->GlueState() == 1) b.Frame(x);
    // The pending room is not applied while the send is still fading out.
    EXPECT_EQ(b.s->RoomType(), 3);
    b.Frame(x);
    EXPECT_EQ(b.s->RoomType(), 7);
    EXPECT_EQ(b.s->SoundSpeed(1), 660.0f);
    // The frame after the fade-out applies both changes at once: room 7, with a sound speed of 660
    // and 21 taps for source 0 and microphone 0, and the Medium type.
    EXPECT_EQ(b.s->RetourneNbrTaps(0, 0), 21);
    EXPECT_EQ(b.s->DiffusionType(), CDiffusion::kTypeMedium);
    EXPECT_NEAR(b.s->GlueGain(), Coef(60.0, kTrame), 1e-6);  // the type's coefficient wins
    // A room alone fades back in with the 30 ms coefficient.
    while (b.s->GlueState() != 0) b.Frame(x);
    b.s->SetRoomPending(3, 990.0f, 0, 2.5f, 1);
    while (b.s->GlueState() == 1) b.Frame(x);
    b.Frame(x);
    EXPECT_EQ(b.s->RoomType(), 3);
    // The 30 ms step is Coef(30, 44) = 1 - exp(-44/1323) ≈ 0.0327, about twice the 60 ms step.
    EXPECT_NEAR(b.s->GlueGain(), Coef(30.0, kTrame), 1e-6);
}

TEST(StereoDiffusion, PendingStudioSizeGlidesPerBlock) {
    Banc b;
    float x[kTrame] = {};
    b.s->SetStudioSizePending(0.5f);
    b.Frame(x);
    // The size starts at 0 here and moves one smoothing step toward 0.5 per frame: 0.5 × 0.0165 ≈
    // 0.0082 after the first frame.
    EXPECT_NEAR(b.s->StudioSize(), 0.5 * Coef(60.0, kTrame), 1e-6);
    for (int f = 0; f < 1000; ++f) b.Frame(x);
    // After 1000 frames it must equal 0.5 exactly, not just come close.
    EXPECT_EQ(b.s->StudioSize(), 0.5f);
    // Room 3's back wall moved from y = 10 to 15.
    const CStereo::Reflexion r = b.s->RetourneTap(0, 0, 2);
    EXPECT_EQ(r.wall, 1);
    const CStereo::Coord src = b.s->PositionSource(0, 0), m = b.s->PositionMicro(0, 0);
    // The image source mirrored in the wall at y = 15 sits at 30 - src.y; dividing by 3 and by 330
    // divides the distance by 990, the sound speed passed to SetRoom, and the result is in
    // milliseconds.
    EXPECT_NEAR(r.delayMs, std::hypot(src.x - m.x, 30.0 - src.y - m.y) / 3.0 * 1000.0 / 330.0, 1e-3);
}

}  // namespace
