// The Dovrena engine asleep and awake again: exact zeros once the input and every echo
// have stayed silent for longer than the tail can last, a wake that sounds from the first
// sample heard as an engine a whisper kept awake, the clock and the gate on the host's
// grid across the sleep, the switch's off state running as asleep, and a restart that
// starts the glides at their targets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/algo/brendle_scenario.h"
#include "tests/support/reveil.h"

namespace {

using brendle_test::kPi;
using brendle_test::kTrame;
using brendle_test::Moteur;
using brendle_test::Rendu;
constexpr int kTaux = 44100;
constexpr int kLatence = CAlgoBrendle::kLatence;
constexpr double kTempo = 120.0;
constexpr double kSpb = 60.0 * kTaux / kTempo;

// The engine playing: the host's position told before every 512-sample block, the input
// in calls of at most a frame.
class Joueur {
public:
    Joueur() {
        brendle_test::ProgrammeUsine(*m_);
        m_->StartStop(1, 0.0);
        m_->CaleSurHote(0.0, true);
        m_.avantBloc = [this](int position) {
            m_->SetTempo(kTempo, 0.0);
            m_->StartStop(1, 0.0);
            m_->CaleSurHote(position / kSpb, false);
        };
    }
    Rendu Rend(int total, const std::function<float(int)>& signal) {
        return m_.Rend(
            total, [](int) { return 512; }, 2, 2, signal);
    }
    CAlgoBrendle& operator*() { return *m_; }
    CAlgoBrendle* operator->() { return &*m_; }

private:
    Moteur m_{false};
};

// `avant` samples of music, `pause` of silence (or of a whisper of +-2e-7, just above
// -140 dBFS), then the music again from where it stood.
std::function<float(int)> Entree(int avant, int pause, float murmure) {
    return [=](int i) {
        if (i < avant || i >= avant + pause) return brendle_test::Musique(i, 0);
        return (i % 2) != 0 ? murmure : -murmure;
    };
}

// Music, then silence: once the filter's ringing (a second) and the echoes are over
// (feedback 0.5 at 375 ms: 28 passes from +18 dBFS down to -140 dBFS, 10.5 s), exact
// zeros; the engine falls asleep no later than that, and no earlier than a second of
// silent input.
TEST(BrendleSommeil, AfterTheTailTheOutputIsExactZeros) {
    Joueur j;
    const int musique = 2 * kTaux;
    const Rendu r = j.Rend(musique + 14 * kTaux, Entree(musique, 14 * kTaux, 0.0f));
    EXPECT_TRUE(j->Endormi());
    // The first zero sample from which the output stays zero.
    int dernier = static_cast<int>(r.l.size()) - 1;
    while (dernier > 0 && r.l[dernier] == 0.0f && r.r[dernier] == 0.0f) --dernier;
    const double silenceMs = (dernier + 1 - musique - kLatence) * 1000.0 / kTaux;
    EXPECT_GE(silenceMs, 1000.0);
    EXPECT_LE(silenceMs, 1000.0 + 28 * 375.0 + 1.0);
    // Before it the echoes were still heard, after it nothing is.
    EXPECT_GT(brendle_test::Ecart(std::vector<float>(r.l.begin() + musique, r.l.begin() + musique + kTaux),
                                  std::vector<float>(kTaux, 0.0f)),
              1e-3);
}

// The filter in the feedback path (a low-pass at 3 kHz, its cutoff left alone): where the
// loop's gain, half the feedback times the filter's bounded gain (2.24), stays below 1
// the echoes have an end and the engine sleeps after them, to exact zeros; where it
// reaches 1 (feedback 0.95) the echoes are kept, and so is the engine awake.
TEST(BrendleSommeil, FilterInTheFeedbackPathSleepsAfterABoundedTail) {
    struct stCas {
        float feedback;
        bool dort;
    };
    for (const stCas& c : {stCas{0.5f, true}, stCas{0.95f, false}}) {
        SCOPED_TRACE(c.feedback);
        Joueur j;
        j->SetAmountModulation(0, 2, 0, 0.0f);
        j->SetFiltreFeedBack(1, 0);
        j->SetLevel(c.feedback, c.feedback, 0.0f, 0.0f);
        // 0.5: 0.25 x 2.24 a pass, 33 passes of 375 ms from +18 dBFS down to -140 dBFS and
        // the filters' second, 13.4 s.
        const int musique = 2 * kTaux, silence = 17 * kTaux;
        const Rendu r = j.Rend(musique + silence, Entree(musique, silence, 0.0f));
        EXPECT_EQ(j->Endormi(), c.dort);
        const std::vector<float> fin(r.l.end() - kTaux, r.l.end());
        if (c.dort) {
            EXPECT_EQ(brendle_test::Ecart(fin, std::vector<float>(kTaux, 0.0f)), 0.0);
        } else {
            EXPECT_GT(brendle_test::Ecart(fin, std::vector<float>(kTaux, 0.0f)), 1e-6);
        }
    }
}

// Asleep through twenty seconds of silence, its clock, gate, envelope and LFO running on:
// from the first sample heard on, it sounds as an engine a whisper kept awake, the first
// 10 ms sample by sample, the first second as a whole; the clock stands where the
// other's does, on the host's grid.
TEST(BrendleSommeil, AWakeSoundsAsAnEngineKeptAwake) {
    // The wake falls 333 samples into a beat, part-way through a frame and a block.
    const int avant = kTaux, pause = 20 * kTaux + 333;
    const int total = avant + pause + kTaux + 1000;
    Joueur dort, veille;
    const Rendu a = dort.Rend(total, Entree(avant, pause, 0.0f));
    const Rendu b = veille.Rend(total, Entree(avant, pause, 2e-7f));
    const int r = avant + pause + kLatence;
    const quarvin_test::EcartsReveil e = quarvin_test::CompareReveil(a.l, a.r, b.l, b.r, r, kTaux);
    EXPECT_EQ(e.nonNuls, 0);
    EXPECT_GT(quarvin_test::CompareReveil(b.l, b.r, b.l, b.r, r, kTaux).nonNuls, 0);
    EXPECT_LT(e.premiers, 1e-4);
    EXPECT_LT(e.db, -80.0);
    EXPECT_EQ(dort->Delai().Horloge().Position(), veille->Delai().Horloge().Position());
    EXPECT_EQ(dort->Delai().GainGate(), veille->Delai().GainGate());
}

// Switched off, the frames run their control alone as asleep, and the lines forget what
// they held: switched on again, no echo of what came before the switch is heard, and the
// passed input is the input a frame late.
TEST(BrendleSommeil, OffTheLinesForgetAndOnAgainNoOldEchoComesBack) {
    Joueur j;
    j->SetMaskOnOff(0, 0);
    j->SetLevel(0.9f, 0.9f, 0.0f, 0.0f);
    // No resonance: the filter's noise, which carries nothing of the input, stays out of
    // the measure. Whole frames: the switch meets a frame's start.
    j->SetFiltreDynamique(3000.0f, 0.0f, 0.0f, 9, 1.0f, 0.0f, 0);
    const int n = 1000 * kTrame;
    j.Rend(n, [](int i) { return brendle_test::Musique(i, 0); });
    j->SetByPass(1);
    const Rendu off = j.Rend(n, [](int i) { return brendle_test::Musique(i, 0); });
    // Off once the crossover (10 ms) is over: the input, a frame late.
    for (int i = 1000; i < n; ++i) ASSERT_EQ(off.l[i], brendle_test::Musique(n + i - kLatence, 0)) << i;
    j->SetByPass(0);
    // On again, on silence: only the crossover's last trace of the input, then nothing
    // (where the old echoes would come back at a tenth of full scale).
    const Rendu on = j.Rend(n, [](int) { return 0.0f; });
    for (int i = 2 * kLatence; i < n; ++i) ASSERT_LT(std::fabs(on.l[i]), 1e-6f) << i;
}

// A restart (the effect's whole program) starts every glide at its target: an impulse
// right after it comes back at the time and level the settings give, as in a delay that
// has run with them for long.
TEST(BrendleSommeil, ARestartStartsTheGlidesAtTheirTargets) {
    const auto rend = [](bool restart) {
        Moteur m(false);
        brendle_test::Humide(*m, 250.0f, 0.5f);
        m->SetDryWet(0.5f);
        m->SetPanLevel(0.0f, 1.0f, 0.4f, 0.4f);
        m->SetMaskOnOff(0, 0);
        if (restart) {
            m->DemandeRestart();
        } else {
            m.Rend(
                3 * kTaux, [](int) { return kTrame; }, 2, 2, [](int) { return 0.0f; });  // every glide done
        }
        const int debut = restart ? 0 : 3 * kTaux;
        return m.Rend(
            kTaux, [](int) { return 512; }, 2, 2, [debut](int i) { return i == debut ? 0.5f : 0.0f; });
    };
    const Rendu tot = rend(true), tard = rend(false);
    const int echo = static_cast<int>(0.25 * kTaux) + kLatence;
    // The dry impulse at its level, the echo at its time and level: as the settled delay.
    EXPECT_NEAR(tot.l[kLatence], 0.5f, 2e-3);
    for (int i = 0; i < kTaux; ++i) ASSERT_NEAR(tot.l[i], tard.l[i], 2e-3) << i;
    double crete = 0.0;
    for (int i = echo - 5; i < echo + 6; ++i) crete = std::max(crete, std::fabs(double(tot.l[i])));
    EXPECT_GT(crete, 0.5 * 0.4 * 0.5);
}

}  // namespace
