// Tembrix's effect object from inside: what the binary interface cannot show (the
// construction steps, the hand-off of queued events, the idle timer, the zone words).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/TembrixIndices.h"
#include "tests/support/passage_race.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

// Sees what the processing loop hands on: events (E + note) and sub-block starts (L).
class Observed : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::blocEnCours;
    using CTembrix::effectReady;
    using CTembrix::nombreEvenements;
    using CTembrix::EtapeConstruction;
    using CTembrix::etapesConstruction;
    using CTembrix::fadeActive;
    using CTembrix::fadeInGain;
    using CTembrix::fadeLength;
    using CTembrix::fadeOutGain;
    using CTembrix::fadeStep;
    using CTembrix::lastTempo;
    using CTembrix::nombreEtapesConstruction;
    using CTembrix::MotsEcrits;
    using CTembrix::reprogramPending;
    using CTembrix::StockageMots;

    std::vector<std::string> trace;

protected:
    int TraitEvenement(int note, int velocity, int channel, int type) override {
        trace.push_back("E" + std::to_string(note));
        return CTembrix::TraitEvenement(note, velocity, channel, type);
    }
    void LissageControlMIDI() override {
        trace.push_back("L");
        CTembrix::LissageControlMIDI();
    }
};

class TembrixEffect : public ::testing::Test {
protected:
    void SetUp() override { hostLog().reset(); }
    std::unique_ptr<Observed> make(const char* timer, bool presets) {
        setEnvironment(timer, prefs.path(), presets ? builtSupportFolder() : emptySupport.path());
        return std::make_unique<Observed>(hostCallback);
    }
    TempFolder prefs;
    TempFolder emptySupport;
};

using Etape = Observed::EtapeConstruction;

std::vector<Etape> steps(const Observed& fx) {
    return std::vector<Etape>(fx.etapesConstruction, fx.etapesConstruction + fx.nombreEtapesConstruction);
}

// Every step from the first up to `last`, in order.
std::vector<Etape> upTo(Etape last) {
    std::vector<Etape> v;
    for (int i = 0; i <= static_cast<int>(last); ++i) v.push_back(static_cast<Etape>(i));
    return v;
}

TEST_F(TembrixEffect, ConstructionStepsInOrder) {
    auto ready = make("manual", true);
    EXPECT_EQ(steps(*ready), upTo(Etape::Pret));
    EXPECT_EQ(ready->effectReady, 1);
    EXPECT_TRUE(ready->idleTimer().installed());
    EXPECT_EQ(ready->getProgram(), 0);
    EXPECT_EQ(ready->reprogramPending, 1);
    EXPECT_EQ(ready->fadeActive, 1);
    EXPECT_EQ(ready->fadeLength, 22050);
    // The sort choices that a construction with presets leaves: those the browser groups
    // by, type at both levels.
    EXPECT_EQ(ready->Chunk()->sortChoiceLevel1, 3.0f);
    EXPECT_EQ(ready->Chunk()->sortChoiceLevel2, 3.0f);
    EXPECT_EQ(ready->RetourneTriCourant(7), qpresets::kChampType);
    EXPECT_EQ(ready->RetourneTriCourant(8), qpresets::kChampType);
    // Both zones hold preset 0, named after their zone.
    EXPECT_EQ(ready->Chunk()->zoneA.info.numero, 0);
    const std::string a = ready->Chunk()->zoneA.programName, b = ready->Chunk()->zoneB.programName;
    EXPECT_EQ(a.back(), 'A');
    EXPECT_EQ(b.back(), 'B');
    EXPECT_EQ(a.substr(0, 13), b.substr(0, 13));

    auto silent = make("manual", false);
    EXPECT_EQ(steps(*silent), upTo(Etape::VerificationPresets));
    EXPECT_EQ(silent->effectReady, 0);
    EXPECT_FALSE(silent->idleTimer().installed());
    EXPECT_EQ(silent->Chunk()->sortChoiceLevel1, 1.0f);
    // Options keep their construction values through the reset to defaults.
    EXPECT_EQ(silent->Chunk()->popUpActive, 1.0f);
    EXPECT_EQ(silent->Chunk()->outputFollowPreset, 1.0f);
    EXPECT_EQ(silent->Chunk()->gainOutOn, 0.0f);
}

// An instance that found no preset never ticks and passes its input through unchanged.
TEST_F(TembrixEffect, InstanceWithoutPresetsNeverTicksAndPassesItsInput) {
    auto fx = make("audio", false);
    std::vector<float> in(512, 0.5f), out(512, 1.0f);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    for (int i = 0; i < 200; ++i) {
        fx->idleTimer().advanceAudio(512, 44100.0);
        fx->processReplacing(ins, outs, 512);
    }
    EXPECT_EQ(fx->idleTimer().ticks(), 0u);
    EXPECT_EQ(out, in);
}

TEST_F(TembrixEffect, NullHostCallbackSkipsTheHostSetUp) {
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    Observed fx(nullptr);
    EXPECT_EQ(fx.getAeffect()->numInputs, 1);  // the base's, untouched
    EXPECT_FALSE(fx.getAeffect()->flags & vst2::effFlagsProgramChunks);
    EXPECT_EQ(fx.effectReady, 1);
}

TEST_F(TembrixEffect, MissingPreferencesFolderResetsTheChunkAndBuildsNoPath) {
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setEnvironment("manual", "relative/is/ignored", builtSupportFolder());
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    Observed fx(hostCallback);
    if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(fx.Repertoires().utilisateur[0], 0);
    EXPECT_EQ(fx.Repertoires().usine[0], 0);
    EXPECT_EQ(fx.effectReady, 0);  // no folder, no preset
    EXPECT_EQ(fx.Chunk()->version, 1.0f);
}

// Queued events reach the per-event hook when the block reaches their offsets, as the
// engine's frames begin (the frames run on from block to block); the last sub-block
// takes the rest, and a block in which no frame begins hands them on as it ends. The
// controllers' smoothing steps once a frame.
TEST_F(TembrixEffect, EventsHandedOnBySubBlock) {
    auto fx = make("manual", true);
    auto block = [&](int n, std::vector<int> offsets) {
        std::vector<vst2::VstMidiEvent> midi(offsets.size());
        std::vector<vst2::VstEvent*> pointers;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            midi[i] = {};
            midi[i].type = vst2::kVstMidiType;
            midi[i].byteSize = sizeof(vst2::VstMidiEvent);
            midi[i].deltaFrames = offsets[i];
            midi[i].midiData[0] = static_cast<char>(0x90);
            midi[i].midiData[1] = static_cast<char>(i % 120 + 1);  // note: position in the list, from 1
            midi[i].midiData[2] = 100;
            pointers.push_back(reinterpret_cast<vst2::VstEvent*>(&midi[i]));
        }
        std::vector<char> storage(sizeof(vst2::VstEvents) + sizeof(void*) * pointers.size());
        auto* events = reinterpret_cast<vst2::VstEvents*>(storage.data());
        events->numEvents = static_cast<int>(pointers.size());
        for (std::size_t i = 0; i < pointers.size(); ++i) events->events[i] = pointers[i];
        EXPECT_EQ(fx->processEvents(events), 1);
        std::vector<float> in(n > 0 ? n : 1, 0.0f), out(n > 0 ? n : 1, 0.0f);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        fx->trace.clear();
        fx->processReplacing(ins, outs, n);
        return fx->trace;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(block(100, {0, 10, 90, 500}), (V{"E1", "L", "E2", "L", "E3", "E4", "L"}));
    EXPECT_EQ(block(44, {}), (V{"L"}));          // 32 samples end the frame begun at 88, one begins
    EXPECT_EQ(block(10, {5}), (V{"E1"}));        // within the frame begun at 32
    EXPECT_EQ(block(45, {44}), (V{"E1", "L"}));  // 22 samples end it; the event comes with the next
    // Nothing processed: the events are dropped without reaching the hook.
    EXPECT_EQ(block(0, {0, 1}), V{});
    EXPECT_EQ(block(44, {}), (V{"L"}));
    // A full queue keeps its first 127 events and the block's latest one.
    std::vector<int> many(130, 0);
    const V handed = block(44, many);
    ASSERT_EQ(handed.size(), 129u);  // 128 events and the sub-block
    EXPECT_EQ(handed[126], "E7");    // the 127th event
    EXPECT_EQ(handed[127], "E10");   // the 130th
    EXPECT_EQ(handed[128], "L");
    // Notes set the velocity and note parameters.
    EXPECT_FLOAT_EQ(fx->getParameter(12), 100.0f / 127.0f);
}

TEST_F(TembrixEffect, NotReadyDropsEvents) {
    auto fx = make("manual", false);
    vst2::VstMidiEvent note{};
    note.type = vst2::kVstMidiType;
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 1;
    vst2::VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<vst2::VstEvent*>(&note);
    fx->processEvents(&events);
    float buffer[64] = {};
    float* ins[2] = {buffer, buffer};
    float* outs[2] = {buffer, buffer};
    fx->processReplacing(ins, outs, 64);
    EXPECT_TRUE(fx->trace.empty());
}

// At a sample rate of 1 a fade lasts its minimum of one sample: each completes on its
// first sample.
TEST_F(TembrixEffect, SampleRateOfOneFadesAtOnce) {
    auto fx = make("manual", true);
    fx->setParameter(68, 0.0f);
    fx->idleTimer().fireNow();  // the construction's reprogramming
    fx->setSampleRate(1.0f);
    fx->setProgram(3);
    EXPECT_EQ(fx->fadeLength, 1);
    float in[4] = {1, 1, 1, 1}, outL[4], outR[4];
    float* ins[2] = {in, in};
    float* outs[2] = {outL, outR};
    fx->processReplacing(ins, outs, 1);
    EXPECT_EQ(outL[0], 0.0f);
    EXPECT_EQ(fx->reprogramPending, 1);  // the UI side's part, for the next tick
    // Faded out, the engine took the new program at once: the fade-in needs no tick.
    fx->processReplacing(ins, outs, 4);
    for (float v : outL) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(fx->fadeActive, 0);
    fx->idleTimer().fireNow();
    EXPECT_EQ(fx->reprogramPending, 0);
    // Below 1 is taken as 1, and so is a rate that is no number.
    fx->setSampleRate(0.25f);
    fx->setProgram(4);
    EXPECT_EQ(fx->fadeLength, 1);
    fx->setSampleRate(std::nanf(""));
    fx->setProgram(5);
    EXPECT_EQ(fx->fadeLength, 1);
}

TEST_F(TembrixEffect, ProgramChangeRestartsTheFadeAndNeedsNoTimer) {
    auto fx = make("manual", true);
    fx->setParameter(68, 0.0f);
    // The same program changes nothing, also during a fade.
    fx->fadeOutGain = 0.3f;
    fx->setProgram(0);
    EXPECT_EQ(fx->fadeOutGain, 0.3f);
    fx->setProgram(1);
    EXPECT_EQ(fx->fadeOutGain, 1.0f);
    EXPECT_EQ(fx->fadeInGain, 0.0f);
    EXPECT_EQ(fx->fadeStep, 1.0 / 22050);
    // No tick ever runs in manual mode, and none is needed: the fade-out ends on sample
    // 22049, the engine takes the new program for its next frame (at 22088, the frames
    // being 44-sample cuts of the block), and the fade-in starts there.
    std::vector<float> in(30000, 1.0f), out(30000, 1.0f), outR(30000, 1.0f);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), outR.data()};
    fx->processReplacing(ins, outs, 30000);
    EXPECT_EQ(fx->reprogramPending, 1);
    EXPECT_GT(out[22048], 0.0f);
    for (int i = 22049; i < 22088; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(out[22088], static_cast<float>(1.0 / 22050));
    EXPECT_EQ(outR[22089], static_cast<float>(2.0 / 22050));
}

TEST_F(TembrixEffect, TempoClampedAndKept) {
    auto fx = make("manual", true);
    float buffer[8] = {};
    float* io[2] = {buffer, buffer};
    struct Case {
        double host;
        double kept;
    };
    for (const Case& c : {Case{0.5, 1.0}, Case{400.0, 350.0}, Case{120.0, 120.0}}) {
        {
            std::lock_guard<std::mutex> guard(hostLog().mutex);
            hostLog().time.tempo = c.host;
        }
        fx->processReplacing(io, io, 8);
        EXPECT_EQ(fx->lastTempo, c.kept);
    }
    // No tempo from the host: the last one stays.
    {
        std::lock_guard<std::mutex> guard(hostLog().mutex);
        hostLog().answerTime = false;
    }
    fx->processReplacing(io, io, 8);
    EXPECT_EQ(fx->lastTempo, 120.0);
}

// A sync switch the editor makes while the engine is held back (switched on, the host
// stopped, no sound yet: the effect waits for a block that plays or sounds) converts the
// delay time and offset the engine will start with, at the host's tempo: it stores what the
// same switch stores once the engine runs. Both ways, for the time and the offset (a time
// set free again keeps its word: the engine holds it as its free time).
TEST_F(TembrixEffect, ASyncSwitchWhileTheEngineIsHeldBackConvertsTheTimesItWillStartWith) {
    struct Cas {
        const char* quoi;
        int synchro, temps;  // the sync switch and the time it converts
        float avant, apres;  // the switch before and after
        float mot;           // the time's word
    };
    const Cas cas[] = {
        {"time, free to synchronised", tembrixidx::DELAY_SYNCHRO, tembrixidx::DELAY_TIME, 0.0f, 1.0f, 0.4f},
        {"time, synchronised to free", tembrixidx::DELAY_SYNCHRO, tembrixidx::DELAY_TIME, 1.0f, 0.0f, 0.4f},
        {"offset, free to synchronised", tembrixidx::DELAY_OFFSET_LR_SYNCHRO, tembrixidx::DELAY_OFFSET_LR, 0.0f, 1.0f,
         0.8f},
        {"offset, synchronised to free", tembrixidx::DELAY_OFFSET_LR_SYNCHRO, tembrixidx::DELAY_OFFSET_LR, 1.0f, 0.0f,
         0.3f},
    };
    float buffer[2][512] = {};
    float* io[2] = {buffer[0], buffer[1]};
    for (const Cas& c : cas) {
        float mots[2] = {};
        for (int tourne = 0; tourne < 2; ++tourne) {
            auto fx = make("manual", true);
            fx->setParameter(c.synchro, c.avant);
            fx->setParameter(c.temps, c.mot);
            fx->dispatcher(vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
            // Running: a block that plays starts the engine; held back, the host stands.
            for (const bool joue : {tourne == 1, false}) {
                {
                    std::lock_guard<std::mutex> guard(hostLog().mutex);
                    hostLog().time.tempo = 133.0;
                    hostLog().time.flags = vst2::kVstTempoValid | (joue ? vst2::kVstTransportPlaying : 0);
                }
                fx->processReplacing(io, io, 512);
            }
            fx->setParameterAutomated(c.synchro, c.apres);
            std::lock_guard<qsys::UiLock> ui(fx->uiLock());
            mots[tourne] = fx->getParameter(c.temps);
        }
        if (c.apres > 0.5f) {
            EXPECT_NE(mots[1], c.mot) << c.quoi << ": no conversion";
        }
        EXPECT_EQ(mots[0], mots[1]) << c.quoi;
    }
}

TEST_F(TembrixEffect, ZoneWordsOfParameters) {
    struct Case {
        int index;
        int word;
    };
    for (const Case& c :
         {Case{1, 0},     Case{2, 1},     Case{68, 2},    Case{3, 3},     Case{83, 6},    Case{6, 7},
          Case{90, 11},   Case{14, 17},   Case{16, 23},   Case{84, 30},   Case{23, 33},   Case{30, 43},
          Case{69, 46},   Case{33, 53},   Case{76, 56},   Case{48, 63},   Case{67, 82},   Case{96, 83},
          Case{118, 105}, Case{36, 258},  Case{47, 573},  Case{119, 251}, Case{123, 257}, Case{133, 569},
          Case{134, 139}, Case{153, 206}, Case{373, 530}, Case{394, 255}, Case{401, 724}, Case{95, 765},
          Case{402, 762}, Case{520, 21},  Case{523, 20},  Case{528, 771}, Case{529, 768}, Case{539, 779},
          Case{577, 767}, Case{0, -1},    Case{92, -1},   Case{374, -1},  Case{578, -1},  Case{-1, -1}}) {
        EXPECT_EQ(CTembrix::MotDuParametre(c.index), c.word) << c.index;
    }
}

TEST_F(TembrixEffect, DefaultsAndStore) {
    auto fx = make("manual", false);
    struct Case {
        int index;
        float value;
    };
    for (const Case& c : {Case{3, 0.7f}, Case{68, 1.0f}, Case{20, 0.2f}, Case{123, 1.0f}, Case{577, 1.0f},
                          Case{0, 0.0f}, Case{374, 0.0f}, Case{153, 0.5f}, Case{148, 0.5f}, Case{158, 0.5f}}) {
        EXPECT_EQ(fx->GetValeurDefaut(c.index), c.value) << c.index;
    }
    // Both zones hold the default program, named after the instance.
    char expected[32];
    std::snprintf(expected, sizeof expected, "Tembrix%.6dB", fx->NumeroInstance());
    EXPECT_STREQ(fx->Chunk()->zoneB.programName, expected);
    EXPECT_STREQ(fx->Chunk()->zoneA.info.commentaires, "Enjoy");
    EXPECT_STREQ(fx->Chunk()->zoneB.info.nomPreset, "default");
    EXPECT_LT(fx->NumeroInstance(), 262144);

    fx->setParameter(522, 0.2f);
    EXPECT_FLOAT_EQ(fx->getParameter(522), 0.2f);
    EXPECT_FLOAT_EQ(fx->getParameter(523), 0.8f);
    EXPECT_FLOAT_EQ(fx->getParameter(15), 0.6f);
    fx->setParameter(523, 0.8f);
    EXPECT_FLOAT_EQ(fx->getParameter(522), 0.2f);
    EXPECT_FLOAT_EQ(fx->getParameter(15), 0.6f);
    fx->setParameter(14, 0.5f);
    EXPECT_FLOAT_EQ(fx->getParameter(521), 0.6f);
    fx->setParameter(14, 0.0f);
    EXPECT_FLOAT_EQ(fx->getParameter(521), 0.0f);
    fx->setParameter(200, 0.75f);
    EXPECT_EQ(fx->getParameter(200), 0.75f);
    // A construction without presets ends with zone B selected.
    EXPECT_EQ(fx->getParameter(374), 1.0f);
    fx->setParameter(374, 0.0f);
    fx->setParameter(5, 0.25f);
    EXPECT_EQ(fx->getParameter(5), 0.25f);
    fx->setParameter(374, 0.5f);
    EXPECT_EQ(fx->getParameter(500), 1.0f);
    EXPECT_EQ(fx->getParameter(499), 0.0f);
    EXPECT_EQ(fx->getParameter(5), 0.0f);  // zone B has its own words
    fx->setParameter(499, 1.0f);
    EXPECT_EQ(fx->getParameter(5), 0.25f);
    EXPECT_EQ(fx->getParameter(92), 0.0f);
    EXPECT_EQ(fx->getParameter(573), 0.0f);
    fx->setParameter(384, 1.0f);
    EXPECT_EQ(fx->Chunk()->meterRefresh, 1.0f);
    EXPECT_EQ(fx->getVu(), 0.5f);
    // Out-of-range indices are ignored.
    fx->setParameter(-7, 1.0f);
    fx->setParameter(100000, 1.0f);
    EXPECT_EQ(fx->getParameter(-7), 0.0f);
}

TEST_F(TembrixEffect, AutomationReachesTheHostForHostParametersOnly) {
    auto fx = make("manual", false);
    fx->setParameterAutomated(3, 0.4f);
    fx->setParameterAutomated(95, 0.3f);
    // Nor of an index it has no parameter for, below or beyond.
    fx->setParameterAutomated(-1, 0.5f);
    fx->setParameterAutomated(-95, 0.5f);
    fx->setParameterAutomated(100000, 0.5f);
    std::lock_guard<std::mutex> guard(hostLog().mutex);
    ASSERT_EQ(hostLog().automate.size(), 1u);
    EXPECT_EQ(hostLog().automate[0].first, 3);
    EXPECT_FLOAT_EQ(hostLog().automate[0].second, 0.4f);
}

// The host's events while another thread has the audio side (a host calling from two
// threads at once): none is taken, and the answer says so.
TEST_F(TembrixEffect, EventsAreRefusedWhileAnotherThreadHasTheAudioSide) {
    auto fx = make("manual", false);
    MidiBlock notes({{0x90, 60, 100}, {0xB0, 1, 127}});
    fx->blocEnCours = 1;
    EXPECT_EQ(fx->processEvents(notes.events()), 0);
    fx->blocEnCours = 0;
    EXPECT_EQ(fx->nombreEvenements, 0);
    EXPECT_EQ(fx->getParameter(tembrixidx::MOLETTE), 0.0f);
    EXPECT_EQ(fx->processEvents(notes.events()), 1);
    EXPECT_EQ(fx->nombreEvenements, 1);
    EXPECT_EQ(fx->getParameter(tembrixidx::MOLETTE), 1.0f);
}

// Every word the audio side's store of an index may change is one the hand-over counts
// as that write's (whatever the value and the words around it), so that none of them
// goes back to an older value the UI side handed over.
TEST_F(TembrixEffect, TheHandOverKnowsEveryWordAStoreWrites) {
    unsigned seed = 7;
    for (int index = 0; index < tembrixidx::kNombreIndices; ++index) {
        int mots[4];
        const int n = Observed::MotsEcrits(index, mots);
        ASSERT_LE(n, 4);
        for (const float value : {0.0f, 0.2f, 0.45f, 0.5f, 0.8f, 1.0f}) {
            float avant[motzone::kNombreMots];
            for (float& m : avant) {
                seed = seed * 1664525u + 1013904223u;
                m = static_cast<float>(seed >> 8) / 16777216.0f;
            }
            ParamProgramme_1_0 zone;
            std::memcpy(&zone, avant, sizeof zone);
            Observed::StockageMots(zone, index, value);
            const auto* apres = reinterpret_cast<const unsigned char*>(&zone);
            for (int k = 0; k < motzone::kNombreMots; ++k) {
                if (std::memcmp(&avant[k], apres + 4 * k, 4) == 0) continue;
                EXPECT_NE(std::find(mots, mots + n, k), mots + n) << "index " << index << " writes word " << k;
            }
        }
    }
    // The derived words of the balance pad and the width.
    int mots[4];
    EXPECT_EQ(Observed::MotsEcrits(tembrixidx::STEREO_WIDTH, mots), 3);
    EXPECT_EQ(Observed::MotsEcrits(tembrixidx::BALANCE, mots), 3);
    EXPECT_EQ(Observed::MotsEcrits(tembrixidx::VOLUME_GENERAL, mots), 1);
    EXPECT_EQ(Observed::MotsEcrits(-1, mots), 0);
}

// The width written by both sides in the orders a host's threads allow: the audio side
// never goes back to a value older than its own write, the render does not depend on
// when the UI side merged (the same bits as an instance that heard only the winning
// writes), and both sides end alike.
TEST_F(TembrixEffect, BothSidesWritingAParameterEndAlikeAndTheRenderDependsOnNoMerge) {
    for (const PassageRace& r : passageRaces(tembrixidx::STEREO_WIDTH, tembrixidx::BALANCE)) {
        SCOPED_TRACE(r.what);
        expectPassageRace<Observed>(
            [this] {
                auto fx = make("manual", true);
                fx->idleTimer().fireNow();  // the first program
                return fx;
            },
            r.steps, r.witness, tembrixidx::kNombreParametresHote);
    }
}

TEST_F(TembrixEffect, SuccessiveInstancesDrawDifferentNumbers) {
    auto a = make("manual", false);
    auto b = make("manual", false);
    EXPECT_NE(a->NumeroInstance(), b->NumeroInstance());
}

}  // namespace
