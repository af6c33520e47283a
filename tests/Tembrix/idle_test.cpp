// Tembrix's slow work: the idle timer (MIDI program change, reprogramming of the engine,
// the notification check) and the editor's idle (grid feed, engine idle hook, pitch-bend
// spring-back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/NotificationModif.h"
#include "tests/Tembrix/recording_editor.h"
#include "tests/support/file_calls_counter.h"
#include "tests/support/idle_hand_overs.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

// An editor object that records what the effect feeds it.
class RecordingEdit : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    using CEditeurSansFenetre::CEditeurSansFenetre;
    int gridFeeds = 0;
    std::vector<int> tags;
    void MiseAJourTempsGrid(int, float, float) override { ++gridFeeds; }
    void MiseAjourComposantGraphique(int tag, float) override { tags.push_back(tag); }
};

class Observed : public EffetEnregistre<RecordingEdit> {
public:
    using EffetEnregistre<RecordingEdit>::EffetEnregistre;
    using CTembrix::beatsPerBar;
    using CTembrix::boutonSouris;
    using CTembrix::controleurAppris;
    using CTembrix::passage;
    using CTembrix::engineIdleCount;
    using CTembrix::fadeActive;
    using CTembrix::fadeInGain;
    using CTembrix::fadeOutGain;
    using CTembrix::guiRefreshCount;
    using CTembrix::idleTickCount;
    using CTembrix::lastGroupSelection1;
    using CTembrix::lastGroupSelection2;
    using CTembrix::mesureGrilles;
    using CTembrix::midiBankPending;
    using CTembrix::midiProgramChangePending;
    using CTembrix::midiProgramNumber;
    using CTembrix::rappelPitchBend;
    using CTembrix::reprogrammingActive;
    using CTembrix::reprogramPending;
    using CTembrix::TravailEnAttente;

    // The indices the effect sets itself, outside of nested calls.
    bool recordSets = false;
    std::vector<int> sets;
    void setParameter(vst2::VstInt32 index, float value) override {
        if (recordSets && depth == 0) sets.push_back(index);
        ++depth;
        CTembrix::setParameter(index, value);
        --depth;
    }

private:
    int depth = 0;
};

class TembrixIdle : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Observed> make(const char* timer = "manual") {
        setEnvironment(timer, prefs.path(), builtSupportFolder());
        return std::make_unique<Observed>(hostCallback);
    }
    TempFolder prefs;
};

TEST_F(TembrixIdle, GridFeedAndEngineIdleFollowTheRefreshOption) {
    struct Case {
        float option;
        int period;
    };
    for (const Case c : {Case{0.0f, 10}, Case{1.0f, 5}, Case{2.0f, 2}, Case{0.5f, 2}}) {
        SCOPED_TRACE(c.option);
        auto fx = make();
        fx->idleTimer().fireNow();  // the construction's reprogramming ends the preset load
        RecordingEdit* ed = fx->recording();
        fx->Chunk()->meterRefresh = c.option;
        EXPECT_EQ(fx->RetourneRaffraichissementVumetre(), c.period);
        for (int call = 1; call <= 160; ++call) {
            fx->IdleFunction();
            ASSERT_EQ(ed->gridFeeds, 3 * (call / c.period)) << call;
            ASSERT_EQ(fx->guiRefreshCount, call % c.period) << call;
            // The engine's idle hook runs at the grid refresh on which more than 79 editor
            // idles have passed: every 80th with each of these periods.
            ASSERT_EQ(fx->engineIdleCount, call % 80) << call;
        }
    }
}

TEST_F(TembrixIdle, EngineIdleWaitsForTheEndOfAReprogramming) {
    auto fx = make();
    fx->idleTimer().fireNow();
    for (int call = 1; call < 80; ++call) fx->IdleFunction();
    fx->reprogrammingActive = 1;
    fx->IdleFunction();
    EXPECT_EQ(fx->engineIdleCount, 80);
    fx->reprogrammingActive = 0;
    for (int call = 81; call < 90; ++call) fx->IdleFunction();
    EXPECT_EQ(fx->engineIdleCount, 89);
    fx->IdleFunction();  // the next grid refresh
    EXPECT_EQ(fx->engineIdleCount, 0);
}

TEST_F(TembrixIdle, PitchBendSpringsBackToItsCentre) {
    auto fx = make();
    fx->setParameter(11, 1.0f);
    fx->rappelPitchBend = 1;
    fx->boutonSouris = 1;  // held: nothing moves
    fx->IdleFunction();
    EXPECT_EQ(fx->getParameter(11), 1.0f);
    fx->boutonSouris = 0;
    for (int call = 1; call <= 13; ++call) fx->IdleFunction();
    EXPECT_GT(fx->getParameter(11), 0.5f);  // 1/2^13 is still above 1e-4
    fx->IdleFunction();
    EXPECT_EQ(fx->getParameter(11), 0.5f);
    EXPECT_EQ(fx->rappelPitchBend, 1);
    fx->IdleFunction();
    EXPECT_EQ(fx->rappelPitchBend, 0);
    EXPECT_EQ(fx->getParameter(11), 0.5f);
}

TEST_F(TembrixIdle, ReprogrammingOrders) {
    auto fx = make();
    fx->recordSets = true;
    fx->ReprogrammationSynchrone();
    // The UI side's part derives what it keeps from the zone: it writes no parameter.
    EXPECT_TRUE(fx->sets.empty());
    EXPECT_EQ(fx->reprogramPending, 0);
    EXPECT_EQ(fx->reprogrammingActive, 0);

    // The editor pass runs every index 0..387 through the refresh table in order: the
    // indices refreshed as themselves come in ascending order, the others through the
    // widgets they stand for (the note display, the balance pad, the mask grids).
    RecordingEdit* ed = fx->recording();
    fx->ReprogrammationGUI();
    const auto propre = [](int i) {
        return !(i == 12 || i == 13 || i == 14 || i == 15 || i == 74 || i == 81 || i == 84 || i == 87 || i == 95 ||
                 (i >= 119 && i <= 374));
    };
    std::vector<int> attendus;
    for (int i = 0; i <= 387; ++i) {
        if (propre(i)) attendus.push_back(i);
    }
    std::size_t k = 0;
    for (int tag : ed->tags) {
        if (k < attendus.size() && tag == attendus[k]) ++k;
    }
    EXPECT_EQ(k, attendus.size());
    const auto compte = [&](int tag) { return std::count(ed->tags.begin(), ed->tags.end(), tag); };
    EXPECT_EQ(compte(524), 2);
    EXPECT_GE(compte(525), 80);
    EXPECT_GE(compte(526), 80);
    EXPECT_GE(compte(527), 80);
}

TEST_F(TembrixIdle, TenTicksMakeOneNotificationCheck) {
    auto fx = make();
    for (int tick = 1; tick <= 25; ++tick) {
        fx->idleTimer().fireNow();
        ASSERT_EQ(fx->idleTickCount, tick % 10) << tick;
    }
    // The construction's reprogramming ran at the first tick.
    EXPECT_EQ(fx->reprogramPending, 0);
}

// An idle instance's ticks do nothing: with nothing handed over by the audio side and no
// call in between, a tick finds no work, opens no file and sets no parameter, on the
// ticks that would look at the notification too while nobody changed it. Each hand-over
// gives the next tick its work, which that tick takes; a change of the notification has
// the next look open the file.
TEST_F(TembrixIdle, AnIdleTickDoesNothingUntilSomethingIsHandedOver) {
    auto fx = make();
    // The construction's reprogramming, and the first look at the notification.
    for (int tick = 0; tick < 10; ++tick) fx->idleTimer().fireNow();
    fx->recordSets = true;
    {
        file_calls_counter::Watch files;
        for (int tick = 0; tick < 30; ++tick) {
            fx->idleTimer().fireNow();
            ASSERT_FALSE(fx->TravailEnAttente()) << tick;
        }
        EXPECT_EQ(files.calls(), 0);
    }
    EXPECT_TRUE(fx->sets.empty());
    fx->recordSets = false;

    // Handed over as the audio side hands them, without the lock.
    expectEachHandOverTakenByTheNextTick<Observed>(
        *fx, {
                 {"a MIDI program change",
                  [](Observed& f) {
                      f.midiProgramNumber = 0;
                      f.midiProgramChangePending = 1;
                  },
                  [](Observed& f) { return f.midiProgramChangePending == 0; }},
                 {"a bank select", [](Observed& f) { f.midiBankPending = 0; },
                  [](Observed& f) { return f.midiBankPending == -1; }},
                 {"a program's end of fade-out", [](Observed& f) { f.reprogramPending = 1; },
                  [](Observed& f) { return f.reprogramPending == 0; }},
                 {"a controller heard while learning", [](Observed& f) { f.controleurAppris = 7 * 256 + 64; },
                  [](Observed& f) { return f.controleurAppris == -1; }},
                 {"a parameter the host automated", [](Observed& f) { f.passage.EcritAudio(2, 0.25f, 0); },
                  [](Observed& f) { return !f.passage.EcritsEnAttente(); }},
                 {"the host's bar", [](Observed& f) { f.beatsPerBar = 3.0; },
                  [](Observed& f) { return f.mesureGrilles == 3.0; }},
             });

    // Another instance announces a change: only then is the file opened, and this
    // instance lists itself in it.
    const std::string modif = prefs.path() + "/Quarvin/Tembrix/User/" + qpresets::kNomFichierModif;
    ASSERT_TRUE(qpresets::IndiqueModificationDisque((prefs.path() + "/Quarvin/Tembrix/User/").c_str(), 12));
    {
        file_calls_counter::Watch files;
        for (int tick = 0; tick < 10; ++tick) fx->idleTimer().fireNow();
        EXPECT_GT(files.calls(), 0);
    }
    std::ifstream lu(modif);
    const std::string lignes((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
    EXPECT_NE(lignes.find("!NUM_INSTANCE#"), std::string::npos);
}

TEST_F(TembrixIdle, MidiProgramChangeLoadsThePresetAtThatPosition) {
    auto fx = make();
    fx->idleTimer().fireNow();
    fx->fadeActive = 0;
    // No preset at position 120: the zone stays, no fade.
    fx->Chunk()->zoneA.info.numero = 77;
    fx->midiProgramNumber = 120;
    fx->midiProgramChangePending = 1;
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->midiProgramChangePending, 0);
    EXPECT_EQ(fx->fadeActive, 0);
    EXPECT_EQ(fx->Chunk()->zoneA.info.numero, 77);
    // Position 0 holds a factory preset (the browser's first): it is loaded and the
    // crossfade starts.
    const int premier = fx->SelectionPreset(0, 0, 0);
    ASSERT_GE(premier, 0);
    fx->midiProgramNumber = 0;
    fx->midiProgramChangePending = 1;
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->Chunk()->zoneA.info.numero, premier);
    EXPECT_EQ(fx->fadeActive, 1);
    EXPECT_EQ(fx->getProgram(), 0);
    // The load asked for a reprogramming, which the same tick carried out.
    EXPECT_EQ(fx->reprogramPending, 0);
    EXPECT_EQ(fx->reprogrammingActive, 0);
    EXPECT_EQ(fx->lastGroupSelection1, 0);
    EXPECT_EQ(fx->lastGroupSelection2, 0);
}

// At 44.1 kHz with the timer on the audio clock (a tick every 8820 samples): the tick that
// takes the program change starts 22050 samples of fade-out, the output stays at zero
// until the tick after it, which reprograms the engine, and 22050 samples of fade-in follow.
TEST_F(TembrixIdle, ProgramChangeFadesOutAndStraightBackIn) {
    auto fx = make("audio");
    constexpr int kBlock = 441;
    std::vector<float> in(kBlock, 0.25f), outL(kBlock), outR(kBlock);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    long frame = 0;
    const auto block = [&] {
        fx->idleTimer().advanceAudio(kBlock, 44100.0);
        fx->processReplacing(ins, outs, kBlock);
        frame += kBlock;
    };
    while (frame < 4 * 44100) block();
    ASSERT_EQ(fx->fadeActive, 0);
    const std::uint64_t ticks = fx->idleTimer().ticks();

    fx->midiProgramNumber = 0;
    fx->midiProgramChangePending = 1;
    while (fx->idleTimer().ticks() == ticks) block();
    // The tick ran before the block that just ended, at its first frame.
    const long start = frame - kBlock;
    ASSERT_EQ(start % 8820, 0);
    EXPECT_EQ(fx->fadeActive, 1);
    while (fx->fadeOutGain > 0.0) block();
    EXPECT_EQ(frame - start, 22050);
    // The UI side's part of the reprogramming waits for a tick; the engine's does not.
    EXPECT_EQ(fx->reprogramPending, 1);
    const long restart = frame;
    block();
    // The next engine frame has the new program and fades it in: no hold for a tick.
    EXPECT_NEAR(fx->fadeInGain, static_cast<double>(kBlock) / 22050.0, 1e-12);
    while (fx->fadeActive) block();
    EXPECT_EQ(frame - restart, 22050);
    EXPECT_GE(fx->fadeInGain, 1.0);
}

}  // namespace
