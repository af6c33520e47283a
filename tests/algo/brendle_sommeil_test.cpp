// The Dovrena engine asleep and awake again: exact zeros once the input and every echo
// have stayed silent for longer than the tail can last, a wake that sounds from the first
// sample heard as an engine a whisper kept awake, the clock and the gate on the host's
// grid across the sleep, the switch's off state running as asleep, and a restart that
// starts the glides at their targets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/algo/brendle_scenario.h"

namespace {

using brendle_test::kPi;
using brendle_test::kTrame;
using brendle_test::Moteur;
using brendle_test::Rendu;
constexpr int kTaux = 44100;
constexpr int kLatence = CAlgoBrendle::kLatence;
constexpr double kTempo = 120.0;
constexpr double kSpb = 60.0 * kTaux / kTempo;

// Music of a kind: a decaying tone on every beat, a noise burst on every offbeat, a held
// chord; peak about 0.5.
float Musique(int i, int canal) {
    const double t = double(i) / kTaux;
    const double dansTemps = std::fmod(double(i), kSpb);
    const double dansDemi = std::fmod(double(i), kSpb / 2.0);
    unsigned x = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(canal) * 40503u;
    x ^= x >> 13;
    const double bruit = double(x % 2001u) / 1000.0 - 1.0;
    const double coup = std::exp(-dansTemps / (0.05 * kTaux)) * std::sin(2.0 * kPi * 70.0 * dansTemps / kTaux);
    const double hat = std::exp(-dansDemi / (0.01 * kTaux)) * bruit;
    const double accord = std::sin(2.0 * kPi * 220.0 * t) + std::sin(2.0 * kPi * (canal ? 277.2 : 329.6) * t);
    return static_cast<float>(0.25 * coup + 0.1 * hat + 0.06 * accord);
}

// A preset of the kind the factory gives: synced echoes on both sides at a dotted eighth
// with feedback, the low-pass on the input moved by the LFO, the envelope on the levels,
// the mask gating the offbeats; the host at 120 BPM playing from beat 0.
void Programme(CAlgoBrendle& a) {
    a.SetGainOut(1.0f);
    a.SetDryWet(0.5f);
    a.SetTypeTempo(13);
    a.SetTempo(kTempo, 0.0);
    a.SetTemps(375.0f, 375.0f, 0.75f, 0.75f, 1);
    a.SetLevel(0.5f, 0.4f, 0.0f, 0.0f);
    a.SetPanLevel(0.2f, 0.8f, 0.6f, 0.6f);
    a.SetFiltreDynamique(3000.0f, 0.7f, 0.0f, 9, 1.0f, 0.0f, 0);
    a.SetLfoWave(1, 0, 0, 0, 0, 0);
    a.SetLfoRate(0.5f, 1.0f, 120.0f, 0);
    a.SetAmountModulation(0, 2, 0, 0.3f);
    a.SetEnvelopeTrigg(2);
    a.SetAmountModulation(0, 3, 4, 0.5f);
    a.SetAmountModulation(0, 3, 5, 0.5f);
    a.SetMask(0, 4, 1);
    a.SetMaskOnOff(1, 0);
    for (int j = 0; j < 4; ++j) a.SetLocator(j, 1, 0.125f + 0.25f * j, 0.25f + 0.25f * j, 0.8f);
    a.SetAttackReleaseLocator(5.0f, 10.0f);
}

// The engine playing: the host's position told before every 512-sample block, the input
// in calls of at most a frame.
class Joueur {
public:
    Joueur() {
        Programme(*m_);
        m_->StartStop(1, 0.0);
        m_->CaleSurHote(0.0, true);
        m_.avantBloc = [this](int position) {
            m_->SetTempo(kTempo, 0.0);
            m_->StartStop(1, 0.0);
            m_->CaleSurHote(position / kSpb, false);
        };
    }
    Rendu Rend(int total, const std::function<float(int)>& signal) { return m_.Rend(total, [](int) { return 512; }, 2, 2, signal); }
    CAlgoBrendle& operator*() { return *m_; }
    CAlgoBrendle* operator->() { return &*m_; }

private:
    Moteur m_{false};
};

// `avant` samples of music, `pause` of silence (or of a whisper of +-2e-7, just above
// -140 dBFS), then the music again from where it stood.
std::function<float(int)> Entree(int avant, int pause, float murmure) {
    return [=](int i) {
        if (i < avant || i >= avant + pause) return Musique(i, 0);
        return (i % 2) != 0 ? murmure : -murmure;
    };
}

struct Ecarts {
    double premiers = 0.0;  // the largest difference over the first 10 ms
    double db = 0.0;        // the difference over the first second, against the signal
};
Ecarts Compare(const Rendu& a, const Rendu& b, int debut) {
    Ecarts e;
    double energie = 0.0, ecart = 0.0;
    for (int i = debut; i < debut + kTaux; ++i) {
        for (const auto& [x, y] : {std::pair{&a.l, &b.l}, std::pair{&a.r, &b.r}}) {
            const double v = static_cast<double>((*x)[i]) - (*y)[i];
            if (i < debut + kTaux / 100) e.premiers = std::max(e.premiers, std::fabs(v));
            energie += static_cast<double>((*y)[i]) * (*y)[i];
            ecart += v * v;
        }
    }
    e.db = ecart > 0.0 ? 10.0 * std::log10(ecart / std::max(energie, 1e-30)) : -HUGE_VAL;
    return e;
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
    int nonNuls = 0, eveille = 0;
    for (int i = r - kTaux; i < r; ++i) {
        nonNuls += (a.l[i] != 0.0f || a.r[i] != 0.0f) ? 1 : 0;
        eveille += (b.l[i] != 0.0f || b.r[i] != 0.0f) ? 1 : 0;
    }
    EXPECT_EQ(nonNuls, 0);
    EXPECT_GT(eveille, 0);
    const Ecarts e = Compare(a, b, r);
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
    j.Rend(n, [](int i) { return Musique(i, 0); });
    j->SetByPass(1);
    const Rendu off = j.Rend(n, [](int i) { return Musique(i, 0); });
    // Off once the crossover (10 ms) is over: the input, a frame late.
    for (int i = 1000; i < n; ++i) ASSERT_EQ(off.l[i], Musique(n + i - kLatence, 0)) << i;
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
            m.Rend(3 * kTaux, [](int) { return kTrame; }, 2, 2, [](int) { return 0.0f; });  // every glide done
        }
        const int debut = restart ? 0 : 3 * kTaux;
        return m.Rend(kTaux, [](int) { return 512; }, 2, 2, [debut](int i) { return i == debut ? 0.5f : 0.0f; });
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
