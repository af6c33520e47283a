// Dovrena's audio side through the bundle, as a host plays it: a render that depends on
// no timer (automation written on the processing thread, a new instance's first
// program), the mask clock on the host's position through a locate while playing, and
// the on/off switch crossing over both ways with the passed input as late as the
// processed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Dovrena/DovrenaIndices.h"
#include "tests/Dovrena/hote_audio.h"
#include "tests/Dovrena/mesures.h"

namespace {

using namespace dovrena_audio;

// ---------------------------------------------------------------------------------
// A render depends on no timer.

// An automated session: the delay time, feedback, mix, levels, filter and pans move in
// ramps written on the processing thread between blocks, as a host's automation is, and
// the host's tempo and signature change under them. Rendered twice with the idle timer
// on its own thread, the render waiting at random moments so that the ticks fall
// elsewhere each time, and once with the ticks following the audio: the same bits.
TEST_F(DovrenaAudio, AnAutomatedRenderIsTheSameWhateverTheTimerDid) {
    const long n = 8 * kTaux;
    const Stereo in = Signal(n, [](long i, int c) { return Musique(i, c); });
    const auto rend = [&](const char* timer, unsigned graine) {
        Hote h(timer, 12);  // the offbeat gate, with its clock
        EXPECT_TRUE(h.Pret());
        if (!h.Pret()) return Stereo{};
        std::mt19937 alea(graine);
        const long blocs = n / kBloc;
        h.avantBloc = [&](long b) {
            const float x = static_cast<float>(b) / static_cast<float>(blocs);
            AEffect* e = h.operator->();
            // Ramps up and down, each parameter at its own pace.
            e->setParameter(e, dovrena::dovrenaidx::TIME1_LEFT, 0.2f + 0.5f * x);
            e->setParameter(e, dovrena::dovrenaidx::FEEDBACK1_LEFT, 0.6f * std::fabs(std::sin(3.0f * x)));
            e->setParameter(e, dovrena::dovrenaidx::DRY_WET_LEVEL, 0.2f + 0.6f * x);
            e->setParameter(e, dovrena::dovrenaidx::LEVEL1_RIGHT, 0.6f - 0.3f * x);
            e->setParameter(e, dovrena::dovrenaidx::FILTER_CUTOFF1_LEFT, 0.3f + 0.7f * std::fabs(std::cos(2.0f * x)));
            e->setParameter(e, dovrena::dovrenaidx::PAN1_LEFT, x);
            if (b == blocs / 3) h.tempo = 97.0;
            if (b == blocs / 2) h.numerateur = 3;
            // The idle timer's ticks fall between other blocks in each run.
            if (graine != 0 && alea() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(alea() % 3000));
        };
        return h.Rend(in);
    };
    const Stereo a = rend("thread", 1), b = rend("thread", 2), audio = rend("audio", 0);
    ASSERT_EQ(a.l.size(), static_cast<size_t>(n));
    EXPECT_TRUE(a.l == b.l && a.r == b.r) << "two renders with the thread timer differ";
    EXPECT_TRUE(a.l == audio.l && a.r == audio.r) << "the thread timer's render differs from the audio timer's";
    // The automation was heard: the second half differs from the first's level.
    double crete = 0.0;
    for (long i = n / 2; i < n; ++i) crete = std::max(crete, std::fabs(double(a.l[i])));
    EXPECT_GT(crete, 0.1);
}

// A new instance sounds as its preset (the eighth echo) from the first sample: the first
// beat at the input's level, its first echo an eighth note later at half its level, and
// the same output whatever the idle timer did (on its own thread, following the audio,
// or never ticking).
TEST_F(DovrenaAudio, ANewInstanceSoundsAsItsPresetFromTheFirstSample) {
    // Two hits, on the first sample and two bars later, when the first one's echoes have
    // died away.
    const long spb = kTaux / 2;
    const long second = 8 * spb;
    const Stereo in = Signal(second + 2 * spb, [](long i, int) { return i % (8 * (kTaux / 2)) == 0 ? 0.5f : 0.0f; });
    Stereo sorties[3];
    const char* kTimers[3] = {"audio", "thread", "manual"};
    for (int k = 0; k < 3; ++k) {
        Hote h(kTimers[k]);
        ASSERT_TRUE(h.Pret());
        sorties[k] = h.Rend(in);
    }
    for (int k = 1; k < 3; ++k) {
        EXPECT_TRUE(sorties[k].l == sorties[0].l && sorties[k].r == sorties[0].r) << kTimers[k];
    }
    const std::vector<float>& l = sorties[0].l;
    // The first hit as a later one: at the input's level, a frame late.
    EXPECT_NEAR(l[kLatence], 0.5f, 0.01f);
    EXPECT_NEAR(l[kLatence], l[kLatence + second], 1e-3f);
    // Its first echo an eighth note later (the line's read lands it two samples on), at
    // half the dry hit's level; nothing louder before it.
    double avant = 0.0;
    for (long i = kLatence + 100; i < kLatence + spb / 2 - 100; ++i) avant = std::max(avant, std::fabs(double(l[i])));
    EXPECT_LT(avant, 1e-3);
    long pic = kLatence + spb / 2 - 20;
    for (long i = pic; i < kLatence + spb / 2 + 20; ++i) {
        if (std::fabs(l[i]) > std::fabs(l[pic])) pic = i;
    }
    EXPECT_NEAR(pic, kLatence + spb / 2 + 2, 1);
    // Its level against the dry hit's at 1 kHz (whatever the filter and the line's
    // interpolation do to the pulse's shape).
    using dovrena_audition::Raie;
    EXPECT_NEAR(dovrena_audition::Db(Raie(l, pic - 512, 1024, 1000.0) / Raie(l, kLatence + second - 512, 1024, 1000.0)),
                -6.0, 0.5);
    // Its first echo as the second hit's.
    EXPECT_NEAR(l[pic], l[pic + second], 1e-3f);
}

// A delay time on the tempo's divisions at its top, 1: the editor's text and the host's name
// four whole notes, "4/1", and the engine plays them: a pulse's first echo comes sixteen beats
// later (6.4 s at 150 BPM; the line's read lands it two samples on), nothing before it. The
// mask is off, so that only the delay shapes the output.
TEST_F(DovrenaAudio, ASyncedDelayTimeAtItsTopEchoesTheFourWholeNotesItsTextNames) {
    using namespace dovrena::dovrenaidx;
    Hote h("audio");
    ASSERT_TRUE(h.Pret());
    h.tempo = 150.0;
    AEffect* e = h.operator->();
    e->setParameter(e, DISABLE_VELMAR, 1.0f);
    e->setParameter(e, MIDI_SYNC, 1.0f);
    e->setParameter(e, TIME1_LEFT, 1.0f);
    e->setParameter(e, TIME1_RIGHT, 1.0f);
    for (const int index : {TIME1_LEFT, TIME1_RIGHT}) {
        const char* editeur = nullptr;
        e->dispatcher(e, -11, index, 0, &editeur, e->getParameter(e, index));
        ASSERT_NE(editeur, nullptr);
        EXPECT_STREQ(editeur, "4/1") << index;
        char hote[64] = {};
        e->dispatcher(e, effGetParamDisplay, index, 0, hote, 0.0f);
        EXPECT_STREQ(hote, "4/1") << index;
    }
    const long temps = 4 * 4 * (kTaux * 60 / 150);  // four whole notes of four beats
    const Stereo in = Signal(temps + kTaux, [](long i, int) { return i == 0 ? 0.5f : 0.0f; });
    const Stereo out = h.Rend(in);
    using dovrena_audition::Crete;
    using dovrena_audition::PositionCrete;
    for (const std::vector<float>* c : {&out.l, &out.r}) {
        const long attendu = kLatence + temps + static_cast<long>(dovrena_audition::kLecture);
        EXPECT_LT(Crete(*c, kLatence + 100, attendu - 100), 1e-3);
        EXPECT_GT(Crete(*c, attendu - 100, attendu + 100), 0.05);
        EXPECT_NEAR(PositionCrete(*c, attendu - 100, attendu + 100), attendu, 1);
    }
}

// ---------------------------------------------------------------------------------
// The mask clock on the host's position.

// A locate while the transport plays puts the gate on the host's new position at once:
// after the jump, an instance whose host jumped sounds, to the sample, as one whose host
// played from the new position's timeline all along (the offbeat gate, no feedback, all
// wet, the gate without ramps: only the gate's edges make the echo).
TEST_F(DovrenaAudio, ALocateWhilePlayingPutsTheGateOnTheHostsPositionAtOnce) {
    const long n = 6 * kTaux;
    const Stereo in =
        Signal(n, [](long i, int) { return 0.3f * static_cast<float>(std::sin(2.0 * kPi * 441.0 * i / kTaux)); });
    const long saut = 200;         // the block at which the host jumps
    const double decalage = 1.25;  // beats the position jumps by
    const auto prepare = [](Hote& h) {
        AEffect* e = h.operator->();
        for (int i : {dovrena::dovrenaidx::FEEDBACK1_LEFT, dovrena::dovrenaidx::FEEDBACK1_RIGHT, dovrena::dovrenaidx::ATTACK_MASK,
                      dovrena::dovrenaidx::RELEASE_MASK}) {
            e->setParameter(e, i, 0.0f);
        }
        e->setParameter(e, dovrena::dovrenaidx::DRY_WET_LEVEL, 1.0f);
    };
    Hote sauteur("audio", 12), temoin("audio", 12);
    ASSERT_TRUE(sauteur.Pret());
    ASSERT_TRUE(temoin.Pret());
    prepare(sauteur);
    prepare(temoin);
    sauteur.avantBloc = [&](long b) {
        if (b == saut) sauteur.ppq += decalage;
    };
    // The witness's host plays the jumped timeline from the start.
    temoin.ppq = decalage;
    const Stereo a = sauteur.Rend(in);
    const Stereo b = temoin.Rend(in);
    // What entered the lines before the jump comes out up to an echo's time after it (a
    // quarter note: 22050 samples), then the frame's lag; the DC blocker's memory of it
    // falls 20 dB every 21 ms.
    const long apres = saut * kBloc + kTaux / 2 + 2 * kLatence + kTaux / 4;
    double ecart = 0.0, signal = 0.0;
    for (long i = apres; i < n; ++i) {
        ecart = std::max(ecart, std::fabs(double(a.l[i]) - b.l[i]));
        signal = std::max(signal, std::fabs(double(b.l[i])));
    }
    EXPECT_GT(signal, 0.1);
    EXPECT_LT(ecart, 1e-6);
}

// ---------------------------------------------------------------------------------
// On and off.

// Switched off, the output is the input as late as the processed signal (the latency the
// plug-in reports); switched on again, it crosses back without a cut: no step larger than
// the signal's own, no echo of what came before the switch.
TEST_F(DovrenaAudio, OnAndOffCrossOverAndTheBypassIsAsLateAsTheLatency) {
    Hote h("audio");
    ASSERT_TRUE(h.Pret());
    const long n = 3 * kTaux;
    const auto sinus = [](long i, int) { return 0.3f * static_cast<float>(std::sin(2.0 * kPi * 331.0 * i / kTaux)); };
    const Stereo in = Signal(n, sinus);
    const long off = kTaux, on = 2 * kTaux;
    h.avantBloc = [&](long b) {
        if (b * kBloc == off / kBloc * kBloc) h->setParameter(h.operator->(), dovrena::dovrenaidx::ACTIF_GENERAL, 0.0f);
        if (b * kBloc == on / kBloc * kBloc) h->setParameter(h.operator->(), dovrena::dovrenaidx::ACTIF_GENERAL, 1.0f);
    };
    const Stereo s = h.Rend(in);
    // Off, once the crossover is over: the input, a frame late, exactly.
    for (long i = off / kBloc * kBloc + 3 * kBloc; i < on / kBloc * kBloc; ++i) {
        ASSERT_EQ(s.l[i], in.l[i - kLatence]) << i;
        ASSERT_EQ(s.r[i], in.r[i - kLatence]) << i;
    }
    double pente = 0.0, saut = 0.0;
    for (long i = 1; i < n; ++i) pente = std::max(pente, std::fabs(double(in.l[i]) - in.l[i - 1]));
    for (long i = off - kBloc; i < n; ++i) saut = std::max(saut, std::fabs(double(s.l[i]) - s.l[i - 1]));
    // The echoes add their own slope to the dry sound's: twice the input's at most (the
    // first echoes after the switch start without a step too).
    EXPECT_LT(saut, 2.0 * pente);
    // On again, the first echo is the eighth note after the switch, of what came after it:
    // until then the dry sound alone (which the DC blocker shifts a little: at 331 Hz by
    // 0.015 at most, where an old echo would be 0.15).
    const long premier = on / kBloc * kBloc + 2 * kBloc;
    double residu = 0.0;
    for (long i = premier; i < premier + kTaux / 4 - 2 * kBloc; ++i) {
        residu = std::max(residu, std::fabs(double(s.l[i]) - in.l[i - kLatence]));
    }
    EXPECT_LT(residu, 0.02);
}

}  // namespace
