// The Dovrena engine with its delay on a running clock: the mask gate to the sample over
// a minute of random host blocks, the locator trigger and gate starting and holding the
// envelope, the beat restarting the LFO, and the envelope on the delay's level through
// the fixed patch (a product with an offset: a x e + 1 - a).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/algo/brendle_scenario.h"

namespace {

using brendle_test::kTrame;
using brendle_test::Moteur;
using brendle_test::Rendu;
constexpr int kLatence = CAlgoBrendle::kLatence;

// Host tempo 120 BPM playing from beat 0, a one-bar mask of 4/4 (88200 samples), locator
// 0 open over its first quarter with no ramp; the wet signal alone, echoed once after
// 10 ms (441 samples), no feedback, each line straight to its side; the filter open
// (its glides settled over a second before the transport starts).
void Programme(CAlgoBrendle& a) {
    brendle_test::Humide(a);
    a.SetTypeTempo(13);
    a.SetTempo(120.0, 0.0);
    a.SetMask(0, 4, 1);
    a.SetMaskOnOff(1, 0);
    a.SetLocator(0, 1, 0.0f, 0.25f, 1.0f);
    a.SetAttackReleaseLocator(0.0f, 0.0f);
}

// The gate opens over samples 0..22049 of every 88200-sample mask, for a minute of
// random host blocks: every edge where it belongs, to the sample, the last as the first.
TEST(BrendleGate, TheGateOpensOverTheFirstQuarterOfEveryMaskForAMinuteWithoutDrift) {
    // A sine at a quarter of the rate, phased so that no sample is 0.
    auto quart = [](int i) { return 0.5f * static_cast<float>(std::sin(brendle_test::kPi * (0.5 * i + 0.25))); };
    Moteur m(false);
    Programme(*m);
    m.Rend(
        44100, [](int) { return kTrame; }, 1, 1, quart);
    // The host starts at beat 0 with the next sample (a frame part-way) and tells its
    // position at every block, as the effect passes it on.
    const int depart = 44100;
    m->StartStop(1, 0.0);
    m->CaleSurHote(0.0, true);
    m.avantBloc = [&](int position) {
        m->SetTempo(120.0, 0.0);
        m->CaleSurHote((position - depart) / 22050.0, false);
    };
    std::mt19937 alea(11);
    std::vector<int> tailles(100000);
    for (int& t : tailles) t = 1 + static_cast<int>(alea() % 700);
    // What the gate lets into the line comes out 441 samples later, a frame behind.
    const int total = 60 * 44100;
    const Rendu r = m.Rend(
        total, [&](int k) { return tailles[k]; }, 1, 1, quart);
    const int retard = 441 + kLatence;
    auto crete = [&](int a, int b) {
        double c = 0.0;
        for (int i = a; i < b; ++i) c = std::fmax(c, std::fabs(r.l[i]));
        return c;
    };
    int ouvertures = 0;
    for (int k = 0; (k + 1) * 88200 + retard < total; ++k) {
        const int debut = k * 88200 + retard;
        const int fin = debut + 22050;  // the first sample closed again
        // Closed up to the sample before (before the first window, the stopped clock let
        // the input through), open from it to the last, closed again after it (the line's
        // spline leaves a hundredth on the first sample, nothing after).
        if (k > 0) {
            EXPECT_LT(crete(debut - 20, debut), 1e-3) << k;
        }
        // (The first window after a start part-way into a frame opens a sample or two late.)
        EXPECT_GT(std::fabs(r.l[k > 0 ? debut : debut + 2]), 0.3f) << k;
        EXPECT_GT(crete(debut, fin), 0.4) << k;
        EXPECT_GT(std::fabs(r.l[fin - 1]), 0.3f) << k;
        EXPECT_LT(std::fabs(r.l[fin]), 0.02f) << k;
        EXPECT_LT(crete(fin + 1, fin + 20), 2e-3) << k;
        ++ouvertures;
    }
    EXPECT_EQ(ouvertures, 29);
}

}  // namespace

namespace {

// The locator trigger and gate start and hold the envelope (trigger choice 2), which the
// fixed patch brings to the cutoff (slot 0, code 3, at 1/48: the envelope itself). Its
// 1000 ms attack takes as long as the envelope's own whatever the host's blocks: the
// envelope steps a whole frame's length at every frame (a block of 64 samples stepping
// it as a frame would cut the attack to 44/64 of its length).
std::vector<float> Enveloppe(int bloc, std::vector<int>* etats = nullptr) {
    Moteur m(false);
    if (etats != nullptr) m.avantBloc = [&](int) { etats->push_back(m->Enveloppe().SortieEtatInterne()); };
    CAlgoBrendle& a = *m;
    a.SetTypeTempo(14);
    a.SetTempoFix(120.0f);
    a.SetMask(0, 4, 1);
    a.SetMaskOnOff(1, 0);
    a.SetLocator(0, 1, 0.0f, 0.75f, 1.0f);
    a.SetEnveloppeAttaque(0, 1000.0f);
    a.SetEnveloppeDecay(0, 100.0f);
    a.SetEnveloppeSustain(0, 1.0f);
    a.SetEnveloppeRelease(0, 100.0f);
    a.SetEnvelopeTrigg(2);
    a.SetAmountModulation(0, 3, 0, 1.0f / 48.0f);
    a.ManualStartStop(0, 0.0, 0);
    return m.Rend(3 * 44100, bloc).cutoff;
}

TEST(BrendleGate, TheLocatorsStartAndHoldTheEnvelopeWhoseAttackLastsItsTimeAtAnyBlockSize) {
    std::vector<int> etats;  // the envelope's stage as each frame begins
    const std::vector<float> ref = Enveloppe(kTrame, &etats);
    for (int bloc : {64, 512, 1}) EXPECT_EQ(Enveloppe(bloc), ref) << bloc;
    // The attack stage lasts its thousand milliseconds, to a frame.
    // (Counted from the first frame the envelope moves: it rests in the attack's state
    // before.)
    int debut = 0;
    while (debut < static_cast<int>(ref.size()) && !(ref[debut] > 0.0f)) ++debut;
    int attaque = 0;
    for (int f = debut + 1; f < static_cast<int>(etats.size()) && etats[f] == CEnveloppeSecond::kEtatAttaque; ++f) {
        ++attaque;
    }
    // As long as the envelope's own attack stepped a frame at a time, to a frame (the
    // stage's length is the envelope's: its curve runs past the time set).
    CEnveloppeSecond seule;
    seule.Init(44100.0f, kTrame);
    seule.TempsAttaque(1000.0f);
    seule.TempsDecay(100.0f);
    seule.NiveauSustain(1.0f);
    seule.TempsRelease(100.0f);
    seule.SetOrdre(0, 1, 1, 0, 0);
    (void)seule.GetStructureEchangeSortie(CEnveloppeSecond::kSortieEnveloppe);
    seule.NoteOn();
    int etat = seule.TraitementTrame(kTrame);
    for (int f = 0; f < 100 && etat != CEnveloppeSecond::kEtatAttaque; ++f) etat = seule.TraitementTrame(kTrame);
    int attendu = 0;
    while (attendu < 10000 && etat == CEnveloppeSecond::kEtatAttaque) {
        ++attendu;
        etat = seule.TraitementTrame(kTrame);
    }
    seule.Fin();
    EXPECT_GT(attendu * kTrame / 44.1, 1000.0);
    EXPECT_NEAR(attaque, attendu, 1);
    float haut = 0.0f;
    for (float v : ref) haut = std::fmax(haut, v);
    EXPECT_GT(haut, 0.9f);
}

}  // namespace

namespace {

// A click every half second over a quiet sine.
float Clics(int i) {
    const float fond = 0.01f * static_cast<float>(std::sin(2.0 * brendle_test::kPi * 220.0 * i / 44100.0));
    const int t = i % 22050;
    return fond + (t < 20 ? 0.9f * (1.0f - t / 20.0f) * (t % 2 == 0 ? 1.0f : -1.0f) : 0.0f);
}

// The transient trigger (choice 0) starts the envelope once per click (the follower set
// as the effect sets it: sensitivity and threshold at their middle).
TEST(BrendleGate, EachClickTriggersTheEnvelopeOnce) {
    Moteur m;
    m->SetImpulseCoeff(0, 0.5f, 0.5f);
    m->SetEnveloppeAttaque(0, 1.0f);
    m->SetEnveloppeDecay(0, 50.0f);
    m->SetEnveloppeSustain(0, 0.0f);
    m->SetEnveloppeRelease(0, 10.0f);
    m->SetEnvelopeTrigg(0);
    m->SetAmountModulation(0, 3, 0, 1.0f / 48.0f);
    const Rendu r = m.Rend(
        5 * 44100, [](int k) { return 1 + (k * 97) % 400; }, 2, 2, Clics);
    int departs = 0;
    for (size_t f = 1; f < r.cutoff.size(); ++f) departs += r.cutoff[f] > 0.5f && !(r.cutoff[f - 1] > 0.5f) ? 1 : 0;
    EXPECT_EQ(departs, 10);
}

// Impulse solo: both outputs carry the follower's gated input, silent between the clicks
// where the delay's dry road carries the quiet sine.
TEST(BrendleGate, ImpulseSoloPlaysTheFollowersGatedInputOnBothOutputs) {
    Moteur m;
    m->SetImpulseCoeff(0, 0.5f, 0.5f);
    m->SetGainOut(1.0f);
    const Rendu sans = m.Rend(
        44100, [](int) { return 256; }, 2, 2, Clics);
    m->SetImpulseSolo(0, 1);
    m->SetImpulseSolo(1, 1);
    const Rendu solo = m.Rend(
        44100, [](int) { return 256; }, 2, 2, Clics);
    auto crete = [](const std::vector<float>& v, int a, int b) {
        double c = 0.0;
        for (int i = a; i < b; ++i) c = std::fmax(c, std::fabs(v[i]));
        return c;
    };
    // Between clicks (well after the gate's 30 ms release): the sine without, silence with.
    EXPECT_GT(crete(sans.l, 15000, 20000), 0.005);
    EXPECT_LT(crete(solo.l, 15000, 20000), 1e-4);
    // At a click (44100 + 22050 into the input, a frame later out): the click itself.
    EXPECT_GT(crete(solo.l, 22050 + kLatence, 22050 + kLatence + 20), 0.3);
    // The same on both sides, once the DC blocker's states forgot the sides' own pasts.
    double ecart = 0.0;
    for (int i = 4410; i < 44100; ++i) ecart = std::fmax(ecart, std::fabs(solo.l[i] - solo.r[i]));
    EXPECT_LT(ecart, 1e-6);
}

}  // namespace

namespace {

// A restart asked from any thread empties the delay's lines as the next frame begins:
// the echoes stop there.
TEST(BrendleGate, ARestartEmptiesTheLinesAtTheNextFrame) {
    Moteur m(false);
    CAlgoBrendle& a = *m;
    brendle_test::Humide(a, 100.0f, 0.9f);
    a.SetMaskOnOff(0, 0);
    m.Rend(22050, kTrame);  // echoes of a sine in the lines
    const Rendu avant = m.Rend(
        4400, [](int) { return kTrame; }, 2, 2, [](int) { return 0.0f; });
    double crete = 0.0;
    for (float v : avant.l) crete = std::fmax(crete, std::fabs(v));
    ASSERT_GT(crete, 0.1);
    a.Restart();
    const Rendu apres = m.Rend(
        4400, [](int) { return kTrame; }, 2, 2, [](int) { return 0.0f; });
    // No echo from the frame after next: what is left is the DC blocker's own tail,
    // falling 20 dB every 919 samples without a turn.
    crete = 0.0;
    for (int i = 2 * kLatence; i < 4400; ++i) {
        crete = std::fmax(crete, std::fabs(apres.l[i]));
        EXPECT_LE(std::fabs(apres.l[i]), std::fabs(apres.l[i - 1])) << i;
    }
    EXPECT_LT(crete, 0.01);
    EXPECT_LT(std::fabs(apres.l[4399]), 1e-6);
}

}  // namespace

namespace {

// A manual start carried out by the next frame starts the clock where it was asked, to
// the sample, whether the host's block began with a frame or part-way into one: the first
// window opens at the start's own sample (plus the echo and the engine's frame), and every
// window after it where the start puts it.
std::vector<float> DepartManuel(int depart, int bloc) {
    Moteur m(false);
    CAlgoBrendle& a = *m;
    brendle_test::Humide(a);
    a.SetTypeTempo(14);
    a.SetTempoFix(120.0f);
    a.SetMask(0, 4, 1);
    a.SetMaskOnOff(1, 0);
    a.SetLocator(0, 1, 0.0f, 0.25f, 1.0f);
    a.SetAttackReleaseLocator(0.0f, 0.0f);
    a.ManualStartStop(1, 0.0, 0);
    m.avantBloc = [&](int position) {
        if (position == depart) m->ManualStartStop(0, 0.0, 0);
    };
    auto quart = [](int i) { return 0.5f * static_cast<float>(std::sin(brendle_test::kPi * (0.5 * i + 0.25))); };
    return m
        .Rend(
            depart + 2 * 88200, [bloc](int) { return bloc; }, 1, 1, quart)
        .l;
}

TEST(BrendleGate, AManualStartPartWayIntoAFrameStartsTheClockAtItsOwnSample) {
    // 44100 lies 12 samples into a frame, 44132 on a frame's first sample; both on a
    // block's first sample, and a whole number of the input's periods apart.
    const int retard = 441 + kLatence;
    const std::vector<float> dans = DepartManuel(44100, 100);
    const std::vector<float> debut = DepartManuel(44132, 4);
    // Started part-way into a frame, the clock waits for the start's own sample: the
    // frame's last samples before it are closed (before the start, the stopped clock let
    // the input through), the window opens with it (the line's spline takes two samples).
    const int ouverture = 44100 + retard;
    for (int i = ouverture - 6; i <= ouverture; ++i) EXPECT_LT(std::fabs(dans[i]), 0.02f) << i - ouverture;
    EXPECT_GT(std::fabs(dans[ouverture + 2]), 0.3f);
    // Every window of both renders opens with its mask and closes on the 22050th sample
    // after the mask's first, to the sample.
    for (const auto& [r, depart] : {std::pair{&dans, 44100}, std::pair{&debut, 44132}}) {
        for (int k = 0; k < 2; ++k) {
            const int o = depart + retard + k * 88200;
            // (The first window after a start opens a sample or two late, the later ones
            // on their mask's first sample.)
            if (k > 0) {
                EXPECT_LT(std::fabs((*r)[o - 2]), 0.02f) << depart << " " << k;
                EXPECT_GT(std::fabs((*r)[o]), 0.3f) << depart << " " << k;
            }
            EXPECT_GT(std::fabs((*r)[o + 2]), 0.3f) << depart << " " << k;
            EXPECT_GT(std::fabs((*r)[o + 22049]), 0.3f) << depart << " " << k;
            EXPECT_LT(std::fabs((*r)[o + 22051]), 0.02f) << depart << " " << k;
        }
    }
}

}  // namespace
