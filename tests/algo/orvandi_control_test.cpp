// Control operations of the Tembrix engine: each setter reaches its module and
// only that one, the controller sources, the delay feedback cap, the delay time
// read-back, the modulated balance and width with their 0.01 snap, and tempo
// and transport on all three masks; measured on rendered frames and on what
// the modules publish.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/algo/orvandi_scenario.h"

namespace {

using namespace orvandi_test;

using Reglage = std::function<void(CAlgoOrvandi&)>;

// ---------------------------------------------------------------------------
// Setters reach their module

TEST(OrvandiControl, EachSetterReachesItsModuleOnly) {
    struct Cas {
        const char* nom;
        Reglage reglage;
        int change;
    };
    const Cas cas[] = {
        {"attack 0", [](CAlgoOrvandi& a) { a.SetEnveloppeAttaque(0, 300.0f); }, kEnv0},
        {"attack 1", [](CAlgoOrvandi& a) { a.SetEnveloppeAttaque(1, 300.0f); }, kEnv1},
        {"decay 0", [](CAlgoOrvandi& a) { a.SetEnveloppeDecay(0, 5.0f); }, kEnv0},
        {"decay 1", [](CAlgoOrvandi& a) { a.SetEnveloppeDecay(1, 5.0f); }, kEnv1},
        {"sustain 0", [](CAlgoOrvandi& a) { a.SetEnveloppeSustain(0, 0.9f); }, kEnv0},
        {"sustain 1", [](CAlgoOrvandi& a) { a.SetEnveloppeSustain(1, 0.9f); }, kEnv1},
        {"release 0", [](CAlgoOrvandi& a) { a.SetEnveloppeRelease(0, 900.0f); }, kEnv0},
        {"release 1", [](CAlgoOrvandi& a) { a.SetEnveloppeRelease(1, 900.0f); }, kEnv1},
        {"delay 0", [](CAlgoOrvandi& a) { a.SetEnveloppeDelay(0, 0.0f, 0.5, 120.0f, 1); }, kEnv0},
        {"delay 1", [](CAlgoOrvandi& a) { a.SetEnveloppeDelay(1, 80.0f, 1.0, 120.0f, 0); }, kEnv1},
        {"wave 0", [](CAlgoOrvandi& a) { a.SetLfoWave(0, 0, 1, 0, 0, 0, 0); }, kLfo0},
        {"wave 1", [](CAlgoOrvandi& a) { a.SetLfoWave(1, 0, 0, 0, 0, 1, 0); }, kLfo1},
        {"rate 0", [](CAlgoOrvandi& a) { a.SetLfoRate(0, 4.0f, 1.0f, 120.0f, 0); }, kLfo0},
        {"rate 1", [](CAlgoOrvandi& a) { a.SetLfoRate(1, 0.0f, 0.25f, 120.0f, 1); }, kLfo1},
        // Mask 0 gates envelope 0 and sends its level to the cutoff; mask 1 gates
        // envelope 1 and moves balance and level; mask 2 only feeds the matrix.
        {"mask shape 0", [](CAlgoOrvandi& a) { a.SetMask(0, 1, 4, 1); }, kEnv0 | kAudio},
        {"mask 2", [](CAlgoOrvandi& a) { a.SetLocator(2, 0, 1, 0.3f, 0.5f, 0.5f, -0.3f); }, 0},
        {"locator 0", [](CAlgoOrvandi& a) { a.SetLocator(0, 0, 1, 0.3f, 0.5f, 0.5f, -0.3f); }, kEnv0 | kAudio},
        {"locator 1", [](CAlgoOrvandi& a) { a.SetLocator(1, 0, 1, 0.3f, 0.5f, 0.5f, -0.3f); }, kEnv1 | kAudio},
        {"mask shape 1", [](CAlgoOrvandi& a) { a.SetMask(1, 1, 4, 1); }, kEnv1 | kAudio},
        {"lanes 0", [](CAlgoOrvandi& a) { a.SetAttackReleaseLocator(0, 200.0f, 300.0f, 200.0f, 300.0f); }, kAudio},
        {"filter", [](CAlgoOrvandi& a) { a.SetFiltreDynamique(300.0f, 0.5f, 0.0f, 10, 1.0f, 0.3f, 1); }, kAudio},
        {"spray", [](CAlgoOrvandi& a) { a.SetDelayStereoSpray(0.0f); }, kAudio},
        {"delay time", [](CAlgoOrvandi& a) { a.SetDelayTemps(70.0f, 10.0f, 1.0f, 1.0f, 0, 0); }, kAudio},
        {"dry/wet", [](CAlgoOrvandi& a) { a.SetDryWet(0.3f); }, kAudio},
        {"room", [](CAlgoOrvandi& a) { a.SetRoomStereoSim(340.0f, 1, 2.5f); }, kAudio},
        // Indices outside their ranges reach nothing.
        {"envelope 2",
         [](CAlgoOrvandi& a) {
             a.SetEnveloppeAttaque(2, 300.0f);
             a.SetEnveloppeDecay(-1, 5.0f);
             a.SetEnveloppeSustain(2, 0.9f);
             a.SetEnveloppeRelease(-1, 900.0f);
             a.SetEnveloppeDelay(2, 80.0f, 1.0, 120.0f, 0);
             a.SetEnveloppeLoop(-1, 1);
         },
         0},
        {"lfo 2",
         [](CAlgoOrvandi& a) {
             a.SetLfoWave(2, 0, 1, 0, 0, 0, 0);
             a.SetLfoRate(-1, 4.0f, 1.0f, 120.0f, 0);
         },
         0},
        {"mask 3",
         [](CAlgoOrvandi& a) {
             a.SetMaskOnOff(3, 0);
             a.SetLocator(-1, 0, 1, 0.3f, 0.5f, 0.5f, -0.3f);
             a.SetMask(3, 1, 4, 1);
             a.SetAttackReleaseLocator(-1, 200.0f, 300.0f, 200.0f, 300.0f);
         },
         0},
        {"foot switch and unused",
         [](CAlgoOrvandi& a) {
             a.SetFootSwitch(1, 1);
             a.VariationReglage(0.5f);
             a.VariationDrift(1, 0.5f);
             a.IdleFonction();
         },
         0},
    };
    constexpr int kFrames = 3000;
    Scenario ref;
    const Trace base = ref.Rend(kFrames);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Scenario s;
        c.reglage(*s);
        EXPECT_EQ(Differences(base, s.Rend(kFrames)), c.change);
    }
}

TEST(OrvandiControl, FilterSetterReachesBothFilters) {
    Scenario s(false);
    s->SetFiltreDynamique(500.0f, 0.3f, 0.0f, 8, 1.0f, 0.2f, 1);
    s.Rend(200);
    for (int k = 0; k < 2; ++k) {
        // The cutoff carries the filter's slow drift of a few cents.
        EXPECT_NEAR(s->Filtre(k).CutoffCourant(), 500.0f, 5.0f) << k;
        EXPECT_NEAR(s->Filtre(k).ResonanceCourante(), 0.3f, 1e-3f) << k;
    }
}

TEST(OrvandiControl, ControllerSettersReachTheirOutputs) {
    struct Cas {
        int sortie;
        Reglage reglage;
        float cible;
    };
    const Cas cas[] = {
        {1, [](CAlgoOrvandi& a) { a.SetMolette(0.3f, -1); }, 0.3f},
        {2, [](CAlgoOrvandi& a) { a.SetPitchBend(-0.7f, 5); }, -0.7f},
        {3, [](CAlgoOrvandi& a) { a.SetVelocite(0.9f, -1); }, 0.9f},
        {4, [](CAlgoOrvandi& a) { a.SetAfterTouch(-0.2f, 0); }, -0.2f},
        {5, [](CAlgoOrvandi& a) { a.SetCtrlMidi(0.1f, -1); }, 0.1f},
        {6, [](CAlgoOrvandi& a) { a.SetKeyb(-0.75f, -1); }, -2.0f},  // x 32 / 12
    };
    Scenario s(false);
    const float* buf[6];
    for (int o = 1; o <= 6; ++o) buf[o - 1] = s->GetStructureSortie(o)->buffer;
    for (const Cas& c : cas) c.reglage(*s);
    s.Rend(3000);
    // A glide of k70 per sample in single precision stops a few ulps short
    // (0.0002 at 2) once its steps round away.
    for (const Cas& c : cas) EXPECT_NEAR(buf[c.sortie - 1][kTrame - 1], c.cible, 5e-4f) << c.sortie;
}

// ---------------------------------------------------------------------------
// Delay

// Echoes of an impulse through the delay alone (the filtered road, wet only).
std::vector<float> Echos(float feedback) {
    Scenario s(false);
    s->SetGainOut(1.0f);
    s->SetDryWet(1.0f);
    s->SetDelayTemps(20.0f, 0.0f, 1.0f, 1.0f, 0, 0);
    s->SetDelayLevel(feedback);
    std::vector<float> in(kTrame), out(kTrame), outR(kTrame), sortie;
    for (int f = 0; f < 400; ++f) {
        for (int i = 0; i < kTrame; ++i) in[i] = (f == 100 && i == 0) ? 1.0f : 0.0f;
        s->Replace(in.data(), in.data(), out.data(), outR.data(), kTrame, 2, 2);
        sortie.insert(sortie.end(), out.begin(), out.end());
    }
    return sortie;
}

TEST(OrvandiControl, DelayFeedbackIsCappedAt099) {
    const std::vector<float> cap = Echos(0.99f);
    const std::vector<float> plus = Echos(1.2f);
    const std::vector<float> moins = Echos(0.9f);
    double energieTardive = 0.0;
    for (size_t i = 0; i < cap.size(); ++i) {
        ASSERT_EQ(plus[i], cap[i]) << i;
        if (i > cap.size() / 2) energieTardive += cap[i] * cap[i];
    }
    EXPECT_GT(energieTardive, 1e-6);  // the echoes are still there long after the impulse
    EXPECT_GT(Ecart(moins, cap), 1e-4);
    // A feedback that is not a number counts as none.
    const std::vector<float> nan = Echos(std::numeric_limits<float>::quiet_NaN());
    const std::vector<float> zero = Echos(0.0f);
    for (size_t i = 0; i < nan.size(); ++i) ASSERT_EQ(nan[i], zero[i]) << i;
}

TEST(OrvandiControl, DelayTimesReadBack) {
    Scenario s(false);
    float t = -1.0f, o = -1.0f;
    s->GetDelayTemps(&t, &o);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(o, 0.0f);
    s->SetDelayTemps(123.5f, -7.25f, 0.5f, 2.0f, 1, 1);
    s->GetDelayTemps(&t, &o);
    EXPECT_EQ(t, 123.5f);
    EXPECT_EQ(o, -7.25f);
    s->GetDelayTemps(nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Balance and width

// An engine at rest whose masks' levels stand at 0, so that the fixed patch
// adds nothing to the balance and width.
struct Place : Scenario {
    Place() : Scenario(false) {
        for (int k = 0; k < 3; ++k) (*this)->SetAttackReleaseLocator(k, 0.0f, 0.0f, 0.0f, 0.0f);
        Rend(5);
    }
    float Angle(int source) { return (*this)->AngleSourceStereo(source); }
    float Largeur() { return static_cast<float>((*this)->Stereo().AngleMicro(0, 1) / kPi); }
};

// Angles of the two sources for a balance b with two inputs.
double AngleSource0(double b) { return b < 0.5 ? 0.85 * kPi : ((1.0 - b) * 1.4 + 0.15) * kPi; }
double AngleSource1(double b) { return b < 0.5 ? ((0.5 - b) * 1.4 + 0.15) * kPi : 0.15 * kPi; }

TEST(OrvandiControl, BalanceModulationScalesTheBase) {
    struct Cas {
        float base, valeur, amount;
        int type;
        double cible;
    };
    const Cas cas[] = {
        {0.25f, 1.0f, 1.0f, 2, 0.5},   // sum +1: twice the base
        {0.25f, 1.0f, 4.0f, 2, 1.0},   // sum +4: held at 1
        {0.25f, 0.5f, 1.0f, 1, 0.25},  // unipolar at its centre: sum 0, the base
        {0.6f, -1.0f, 1.0f, 2, 0.0},   // sum -1: 0
        {0.0f, 1.0f, 1.0f, 2, 0.0},    // base 0: no modulation reaches it
        {0.4f, 0.75f, -0.5f, 1, 0.3},  // unipolar 0.75 read as 0.5, x -0.5
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.base << " " << c.valeur << " " << c.amount);
        Place p;
        SourceFixe v(c.valeur);
        p->ConnectionEntree(7, 500, &v.record, c.type, 0);
        p->AmountConnectionEntree(7, 500, c.amount, 0, 0);
        p->SetBalanceWidth(c.base, 0.5f);
        p.Rend(60);
        EXPECT_NEAR(p.Angle(0), AngleSource0(c.cible), 1e-5);
        EXPECT_NEAR(p.Angle(1), AngleSource1(c.cible), 1e-5);
    }
}

TEST(OrvandiControl, WidthModulationPlacesTheMicrophones) {
    Place p;
    SourceFixe v(0.5f);
    p->SetBalanceWidth(0.5f, 0.8f);
    p.Rend(60);
    EXPECT_NEAR(p.Largeur(), 0.8f, 1e-5f);
    // +0.5 on the width: 0.8 x 1.5 held at 1.
    p->ConnectionEntree(9, 500, &v.record, 2, 0);
    p->AmountConnectionEntree(9, 500, 1.0f, 0, 0);
    p.Rend(60);
    EXPECT_NEAR(p.Largeur(), 1.0f, 1e-5f);
    p->DeconnectionEntree(9, 500);
    p->SetBalanceWidth(0.5f, 0.6f);
    p.Rend(60);
    EXPECT_NEAR(p.Largeur(), 0.6f, 1e-5f);
    // Below 0.5 the microphones keep the placement of 0.5, facing the sources.
    p->SetBalanceWidth(0.5f, 0.2f);
    p.Rend(60);
    EXPECT_NEAR(p.Largeur(), 0.5f, 1e-5f);
}

// A move below 0.01 lands in one frame; a larger one takes kF of the distance.
TEST(OrvandiControl, BalanceAndWidthSnapBelowOneHundredth) {
    const double kF = 1.0 - std::exp(-44.0 / 44.1);
    struct Cas {
        float pas;
        bool saut;
    };
    for (const Cas c : {Cas{0.005f, true}, Cas{0.0099f, true}, Cas{0.0101f, false}, Cas{0.3f, false}}) {
        SCOPED_TRACE(c.pas);
        Place p;
        const double b = 0.5 + c.pas;
        const double w = 0.5 + c.pas;
        p->SetBalanceWidth(static_cast<float>(b), static_cast<float>(w));
        p.Rend(1);
        const double bAttendu = c.saut ? static_cast<float>(b) : 0.5 + kF * (static_cast<float>(b) - 0.5);
        const double wAttendu = c.saut ? static_cast<float>(w) : 0.5 + kF * (static_cast<float>(w) - 0.5);
        EXPECT_NEAR(p.Angle(0), AngleSource0(bAttendu), 2e-6);
        EXPECT_NEAR(p.Largeur(), wAttendu, 2e-6);
    }
}

// With one input the single source sits at ((1 - b) x 0.7 + 0.15) pi, on the side
// the two sources of a stereo input take for the same balance, also when the
// balance does not move as the input count changes.
TEST(OrvandiControl, BalanceWithOneInputPlacesTheSingleSource) {
    struct Cas {
        float b;
        double angle;
    };
    for (const Cas c : {Cas{0.0f, 0.85 * kPi}, Cas{0.25f, 0.675 * kPi}, Cas{0.5f, 0.5 * kPi}, Cas{1.0f, 0.15 * kPi}}) {
        SCOPED_TRACE(c.b);
        Place p;
        p->SetBalanceWidth(c.b, 0.5f);
        p.Rend(60, 1, 2);
        EXPECT_NEAR(p.Angle(0), c.angle, 1e-5);
        // Back to two inputs, both sources again.
        p.Rend(1, 2, 2);
        EXPECT_NEAR(p.Angle(0), AngleSource0(c.b), 1e-5);
        EXPECT_NEAR(p.Angle(1), AngleSource1(c.b), 1e-5);
    }
}

// ---------------------------------------------------------------------------
// Tempo and transport

TEST(OrvandiControl, TempoAndTransportReachAllThreeMasks) {
    Scenario s(false);
    for (int m = 0; m < 3; ++m) s->SetMask(m, 0, 4, 2);
    s->SetTempo(150.0, 0.0);
    EXPECT_FLOAT_EQ(s->GetCurrentTempo(), 150.0f);
    s->StartStop(1, 0.0);
    s.Rend(500);
    const float t0 = s->GetTempsCourant(0);
    EXPECT_GT(t0, 0.05f);
    for (int m = 1; m < 3; ++m) EXPECT_FLOAT_EQ(s->GetTempsCourant(m), t0) << m;
    for (int m : {3, -1, 1000}) EXPECT_EQ(s->GetTempsCourant(m), 0.0f) << m;
    // Stopped, none of them moves on.
    s->StartStop(0, 0.0);
    s.Rend(2);
    float arret[3];
    for (int m = 0; m < 3; ++m) arret[m] = s->GetTempsCourant(m);
    s.Rend(200);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(s->GetTempsCourant(m), arret[m]) << m;
    // A fixed tempo reaches them all as well.
    s->SetTypeTempo(CLeVelmar::kTempoHote + 1);
    s->SetTempoFix(90.0f);
    EXPECT_FLOAT_EQ(s->GetCurrentTempo(), 90.0f);
    s->TapTempo();
    s->ManualStartStop(1, 0.0, 0);
    s.Rend(300);
    const float t1 = s->GetTempsCourant(0);
    for (int m = 1; m < 3; ++m) EXPECT_FLOAT_EQ(s->GetTempsCourant(m), t1) << m;
}

}  // namespace

namespace {

// A setter called again with what it last applied is skipped; what it also reads of the
// engine, and the engine's resets, make it apply again. For each case: the change, then
// the setter (the reference), against the setter, the change and the setter again (which
// must sound the same to the bit), and against the setter then the change alone (which
// must not: the case shows something).
struct CasRepetition {
    const char* nom;
    Reglage avant;
    Reglage changement;
    Reglage reglage;
};

Trace RendCas(const CasRepetition& c, int variante) {
    Scenario s;
    c.avant(*s);
    if (variante == 0) {
        c.changement(*s);
        c.reglage(*s);
    } else {
        c.reglage(*s);
        c.changement(*s);
        if (variante == 1) c.reglage(*s);
    }
    return s.Rend(2000);
}

void Reinitialise(CAlgoOrvandi& a) {
    a.Init(44100.0f);
    for (int k = 0; k < 2; ++k) {
        a.SetAmountADSR(k, 0.0f, 0.0f);
        a.SetAmountLFO(k, 0.0f, 0.0f);
    }
    a.SetGainOut(1.0f);
    a.SetTempo(120.0, 0.0);
    a.StartStop(1, 0.0);
}

// The modulation wheel at 0.8 on the level through user slot 3, at amount 0.
void Molette(CAlgoOrvandi& a) {
    a.SetMolette(0.8f, -1);
    a.SetConnectionModulation(3, 8, 23, 1, 0.0f);
}

// The level input full (the fixed three and twelve slots of the aftertouch), the wheel at 0.8.
void NiveauPlein(CAlgoOrvandi& a) {
    a.SetMolette(0.8f, -1);
    for (int slot = 0; slot < 12; ++slot) a.SetConnectionModulation(slot, 5, 23, 1, 0.0f);
}

}  // namespace

TEST(OrvandiControl, RepeatedSettersApplyAgainWhenWhatTheyReadChanged) {
    const Reglage rien = [](CAlgoOrvandi&) {};
    const CasRepetition cas[] = {
        {"synced delay after a tempo change", rien, [](CAlgoOrvandi& a) { a.SetTempo(90.0, 0.0); },
         [](CAlgoOrvandi& a) { a.SetDelayTemps(30.0f, 10.0f, 1.0f, 1.0f, 1, 0); }},
        {"locator off after the mask's length changed", [](CAlgoOrvandi& a) { a.SetMask(0, 1, 4, 1); },
         [](CAlgoOrvandi& a) { a.SetMask(0, 1, 3, 1); },
         [](CAlgoOrvandi& a) { a.SetLocator(0, 1, 0, 0.7f, 0.8f, 0.0f, 0.0f); }},
        {"dry/wet after Init", rien, Reinitialise, [](CAlgoOrvandi& a) { a.SetDryWet(0.3f); }},
        {"delay feedback after Init", rien, Reinitialise, [](CAlgoOrvandi& a) { a.SetDelayLevel(0.8f); }},
        {"balance and width after Init", rien, Reinitialise, [](CAlgoOrvandi& a) { a.SetBalanceWidth(0.2f, 0.9f); }},
        {"mask shape after Init", rien,
         [](CAlgoOrvandi& a) {
             Reinitialise(a);
             a.SetLocator(0, 0, 1, 0.1f, 0.6f, 0.5f, -0.3f);
         },
         [](CAlgoOrvandi& a) { a.SetMask(0, 0, 3, 1); }},
        // The routing: a user slot's connection and its amount both write the amount.
        {"slot amount after its connection gave one", Molette,
         [](CAlgoOrvandi& a) { a.SetConnectionModulation(3, 8, 23, 1, 0.25f); },
         [](CAlgoOrvandi& a) { a.SetAmountModulation(3, 8, 23, 0.5f); }},
        {"slot connection after its amount", Molette, [](CAlgoOrvandi& a) { a.SetAmountModulation(3, 8, 23, 0.1f); },
         [](CAlgoOrvandi& a) { a.SetConnectionModulation(3, 8, 23, 1, 0.5f); }},
        {"slot amount after the slot went to another cell and back", Molette,
         [](CAlgoOrvandi& a) {
             a.SetConnectionModulation(3, 8, 21, 1, 0.0f);
             a.SetConnectionModulation(3, 8, 23, 1, 0.0f);
         },
         [](CAlgoOrvandi& a) { a.SetAmountModulation(3, 8, 23, 0.5f); }},
        {"refused connection once another slot made room", NiveauPlein,
         [](CAlgoOrvandi& a) { a.SetConnectionModulation(0, 5, 23, 0, 0.0f); },
         [](CAlgoOrvandi& a) { a.SetConnectionModulation(12, 8, 23, 1, 0.5f); }},
        // A direct edit of the graph, made outside the setters.
        {"envelope trigger after a direct edit", rien,
         [](CAlgoOrvandi& a) {
             // Mask 0's locator and gate off envelope 0's trigger and gate.
             a.GestionConnection(0, 6, 14, 0.0f, 0, 0, 0, 0, 0);
             a.GestionConnection(0, 7, 15, 0.0f, 0, 0, 0, 0, 0);
         },
         [](CAlgoOrvandi& a) { a.SetEnvelopeTrigg(0, 2); }},
        {"envelope amounts after a direct edit", rien,
         [](CAlgoOrvandi& a) { a.InitAmountStructureEchange(4, 2, 0, 0.0f, 0, 0, 0, 0); },
         [](CAlgoOrvandi& a) { a.SetAmountADSR(0, 0.4f, 0.1f); }},
        {"LFO amounts after a direct edit", rien,
         [](CAlgoOrvandi& a) { a.InitAmountStructureEchange(8, 5, 0, 0.0f, 0, 0, 0, 0); },
         [](CAlgoOrvandi& a) { a.SetAmountLFO(1, 0.3f, 0.5f); }},
    };
    for (const CasRepetition& c : cas) {
        SCOPED_TRACE(c.nom);
        const Trace reference = RendCas(c, 0);
        const Trace repete = RendCas(c, 1);
        EXPECT_EQ(reference.l, repete.l);
        EXPECT_EQ(reference.r, repete.r);
        EXPECT_NE(Differences(reference, RendCas(c, 2)), 0);
    }
}

TEST(OrvandiControl, RepeatingEverySetterSoundsTheSame) {
    // The scenario's whole programming sent once more, and each setter twice: nothing moves
    // (the masks' windows are open, the envelopes mid-note).
    const auto programme = [](CAlgoOrvandi& a) {
        for (int k = 0; k < 2; ++k) {
            a.SetGainOut(1.0f);
            a.SetDryWet(1.0f);
            for (int m = 0; m < 2; ++m) {
                a.SetMask(m, 0, 4, 1);
                a.SetLocator(m, 0, 1, 0.1f, 0.6f, 0.5f, -0.3f);
            }
            for (int e = 0; e < 2; ++e) {
                // Mid-note (the windows are open): taking the trigger off and on would end it.
                a.SetEnvelopeTrigg(e, 2);
                a.SetLfoTrigg(e, 0);
                a.SetAmountADSR(e, 0.0f, 0.0f);
                a.SetAmountLFO(e, 0.0f, 0.0f);
                a.SetEnveloppeAttaque(e, 20.0f);
                a.SetEnveloppeDecay(e, 100.0f);
                a.SetEnveloppeSustain(e, 0.5f);
                a.SetEnveloppeRelease(e, 100.0f);
                a.SetLfoWave(e, 1, 0, 0, 0, 0, 0);
                a.SetLfoRate(e, 1.3f + e, 1.0f, 120.0f, 0);
            }
            a.SetDelayLevel(0.5f);
            a.SetDelayTemps(30.0f, 10.0f, 1.0f, 1.0f, 0, 0);
        }
    };
    Scenario une;
    Scenario deux;
    const Trace avant = une.Rend(300);
    EXPECT_EQ(Differences(avant, deux.Rend(300)), 0);
    programme(*deux);
    const Trace a = une.Rend(1000);
    const Trace b = deux.Rend(1000);
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.r, b.r);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(a.env[k], b.env[k]) << k;
        EXPECT_EQ(a.lfo[k], b.lfo[k]) << k;
    }
}
