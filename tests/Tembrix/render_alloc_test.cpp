// The effect's whole audio path allocates nothing: processEvents and processReplacing with
// the host's time and transport moving, MIDI notes, controllers and program changes, a
// learned controller's glide, parameter changes between blocks, blocks of every length,
// and a program-change crossfade, on the heaviest factory presets. Nor does it open,
// delete or rename a file, even when the idle ticks follow rendered audio and so run
// inside the host's render call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "presets/NotificationModif.h"
#include "tests/support/test_host.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/file_calls_counter.h"

using namespace tembrix;
using namespace quarvin_test;

namespace {

TEST(RenderAllocation, TheAudioPathAllocatesNothing) {
    TempFolder prefs;
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    hostLog().reset();
    for (const int preset : {16, 17, 21}) {
        CTembrix fx(hostCallback);
        vst2::AEffect* e = fx.getAeffect();
        e->dispatcher(e, vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, vst2::effSetBlockSize, 0, 512, nullptr, 0.0f);
        e->dispatcher(e, vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        ASSERT_EQ(fx.LecturePreset(preset), 0);
        fx.IdleFunctionNonGUI();   // the reprogramming the load asked for
        fx.SetControlMidi(3, 20);  // a learned controller, so that its glide runs

        std::vector<float> inL(512), inR(512), outL(512), outR(512);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        MidiBlock midi({{0x90, 60, 100}, {0xB0, 1, 64}, {0xB0, 20, 90}, {0xE0, 0, 80}, {0xD0, 50, 0}, {0x80, 60, 0}});
        MidiBlock programme({{0xB0, 0, 1}, {0xC0, 2, 0}});
        bool finite = true;
        float peak = 0.0f;
        long allocations = 0;
        {
            alloc_counter::Watch watch;
            double samples = 0.0;
            for (int b = 0; b < 600; ++b) {
                const int n = 1 + (b * 97) % 512;
                {
                    std::lock_guard<std::mutex> lock(hostLog().mutex);
                    vst2::VstTimeInfo& t = hostLog().time;
                    t.sampleRate = 44100.0;
                    t.samplePos = samples;
                    t.tempo = b < 300 ? 120.0 : 96.0;
                    t.ppqPos = samples / 44100.0 * t.tempo / 60.0;
                    t.timeSigNumerator = 4;
                    t.timeSigDenominator = 4;
                    t.flags = vst2::kVstTransportPlaying | vst2::kVstTempoValid | vst2::kVstPpqPosValid |
                              vst2::kVstTimeSigValid | (b == 200 ? vst2::kVstTransportChanged : 0);
                    if (b >= 400 && b < 420) t.flags &= ~vst2::kVstTransportPlaying;
                }
                for (int i = 0; i < n; ++i) {
                    inL[i] = 0.4f * static_cast<float>(std::sin(0.03 * (samples + i)));
                    inR[i] = 0.5f * inL[i];
                }
                if (b % 50 == 0) e->dispatcher(e, vst2::effProcessEvents, 0, 0, midi.events(), 0.0f);
                if (b == 250) e->dispatcher(e, vst2::effProcessEvents, 0, 0, programme.events(), 0.0f);
                if (b % 7 == 0) e->setParameter(e, 3, 0.3f + 0.001f * static_cast<float>(b % 300));
                e->processReplacing(e, in, out, n);
                for (int i = 0; i < n; ++i) {
                    finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
                    peak = std::fmax(peak, std::fabs(outL[i]));
                }
                samples += n;
            }
            allocations = watch.allocations();
        }
        EXPECT_EQ(allocations, 0) << preset;
        EXPECT_TRUE(finite) << preset;
        EXPECT_GT(peak, 0.01f) << preset;  // the effect did process
        e->dispatcher(e, vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
    }
}

// The crossfade's state, to tell where a program change stands.
class Fondu : public CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::fadeActive;
    using CTembrix::fadeOutGain;
};

// The blocks in which the engine takes a whole program, on the heaviest presets in
// 64-sample blocks: a program change's (its fade-out ends, the engine takes the program
// and the fade-in begins, all within the watched blocks) and a restored state's (the first
// block after effSetChunk, which is a switched-off state here, so that the output says the
// engine took it: the input itself, from the frame after the first).
TEST(RenderAllocation, BlocksThatTakeAWholeProgramAllocateNothing) {
    TempFolder prefs;
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    hostLog().reset();
    constexpr int kBloc = 64;
    for (const int preset : {9, 16, 21}) {
        SCOPED_TRACE(preset);
        Fondu fx(hostCallback);
        vst2::AEffect* e = fx.getAeffect();
        e->dispatcher(e, vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, vst2::effSetBlockSize, 0, kBloc, nullptr, 0.0f);
        e->dispatcher(e, vst2::effMainsChanged, 0, 1, nullptr, 0.0f);

        std::vector<float> inL(kBloc), inR(kBloc), outL(kBloc), outR(kBloc);
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        double samples = 0.0;
        // Every output sample from `depuis` on is its input sample.
        bool passe = true;
        double depuis = 0.0;
        const auto render = [&](double seconds) {
            for (int b = 0; b < static_cast<int>(seconds * 44100.0 / kBloc); ++b) {
                {
                    std::lock_guard<std::mutex> lock(hostLog().mutex);
                    vst2::VstTimeInfo& t = hostLog().time;
                    t.sampleRate = 44100.0;
                    t.samplePos = samples;
                    t.tempo = 120.0;
                    t.ppqPos = samples / 22050.0;
                    t.flags = vst2::kVstTransportPlaying | vst2::kVstTempoValid | vst2::kVstPpqPosValid;
                }
                for (int i = 0; i < kBloc; ++i) {
                    inL[i] = 0.4f * static_cast<float>(std::sin(0.03 * (samples + i)));
                    inR[i] = 0.5f * inL[i];
                }
                e->processReplacing(e, in, out, kBloc);
                for (int i = 0; i < kBloc; ++i) {
                    if (samples + i >= depuis) passe = passe && outL[i] == inL[i] && outR[i] == inR[i];
                }
                samples += kBloc;
            }
        };
        ASSERT_EQ(fx.LecturePreset(preset), 0);
        fx.IdleFunctionNonGUI();
        render(1.5);
        ASSERT_EQ(fx.fadeActive, 0);

        // A program change: the preset loaded again, the tick's work done on the UI side.
        ASSERT_EQ(fx.LecturePreset(preset), 0);
        fx.IdleFunctionNonGUI();
        ASSERT_EQ(fx.fadeActive, 1);
        ASSERT_EQ(fx.fadeOutGain, 1.0);
        long allocations = 0;
        {
            alloc_counter::Watch watch;
            render(1.2);
            allocations = watch.allocations();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(fx.fadeActive, 0);  // faded out, reprogrammed and faded in again

        // A restored state, switched off.
        e->setParameter(e, vst2::VstInt32{tembrixidx::ACTIF_GENERAL}, 0.0f);
        void* donnees = nullptr;
        const auto taille = static_cast<std::size_t>(e->dispatcher(e, vst2::effGetChunk, 0, 0, &donnees, 0.0f));
        ASSERT_GT(taille, 0u);
        std::vector<char> etat(static_cast<char*>(donnees), static_cast<char*>(donnees) + taille);
        e->setParameter(e, vst2::VstInt32{tembrixidx::ACTIF_GENERAL}, 1.0f);
        render(0.1);
        EXPECT_FALSE(passe);
        ASSERT_EQ(e->dispatcher(e, vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(etat.size()), etat.data(), 0.0f),
                  0);
        passe = true;
        depuis = samples + 44;
        {
            alloc_counter::Watch watch;
            render(0.1);
            allocations = watch.allocations();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_TRUE(passe);
        e->dispatcher(e, vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Offline renders let the idle ticks follow rendered audio: each runs inside the host's
// render call, and every tenth looks for a change that another instance announced in the
// notification file. With such a change waiting, three seconds of audio (fifteen ticks)
// open, delete and rename no file and allocate nothing; the next UI call takes notice of
// the change, adding the instance to the file.
TEST(RenderAllocation, AudioClockTicksLeaveTheNotificationFileToTheUiSide) {
    TempFolder prefs;
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    hostLog().reset();
    CTembrix fx(hostCallback);
    vst2::AEffect* e = fx.getAeffect();
    e->dispatcher(e, vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, vst2::effSetBlockSize, 0, 512, nullptr, 0.0f);
    e->dispatcher(e, vst2::effMainsChanged, 0, 1, nullptr, 0.0f);

    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    double samples = 0.0;
    auto render = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            {
                std::lock_guard<std::mutex> lock(hostLog().mutex);
                vst2::VstTimeInfo& t = hostLog().time;
                t.sampleRate = 44100.0;
                t.samplePos = samples;
                t.tempo = 120.0;
                t.ppqPos = samples / 44100.0 * 2.0;
                t.timeSigNumerator = 4;
                t.timeSigDenominator = 4;
                t.flags =
                    vst2::kVstTransportPlaying | vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid;
            }
            for (int i = 0; i < 512; ++i) {
                inL[i] = 0.4f * static_cast<float>(std::sin(0.03 * (samples + i)));
                inR[i] = 0.5f * inL[i];
            }
            e->processReplacing(e, in, out, 512);
            samples += 512;
        }
    };
    render(8);  // the first ticks: the new instance's program reaches the engine

    const int other = (fx.NumeroInstance() + 1) % (qpresets::kNumeroInstanceMax + 1);
    char line[64];
    std::snprintf(line, sizeof line, "!NUM_INSTANCE_MOD#%.6d#\n", other);
    const std::string modif = prefs.path() + "/Quarvin/Tembrix/User/Modif";
    std::ofstream(modif, std::ios::binary) << line;
    ASSERT_EQ(readFile(modif), line);

    const std::uint64_t ticks = fx.idleTimer().ticks();
    long files = 0;
    long allocations = 0;
    {
        file_calls_counter::Watch fileWatch;
        alloc_counter::Watch allocWatch;
        render(3 * 44100 / 512);
        files = fileWatch.calls();
        allocations = allocWatch.allocations();
    }
    EXPECT_GE(fx.idleTimer().ticks() - ticks, 14u);
    EXPECT_EQ(files, 0);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(readFile(modif), line);  // not looked at yet

    e->dispatcher(e, vst2::effGetProgram, 0, 0, nullptr, 0.0f);  // a UI call
    char noticed[64];
    std::snprintf(noticed, sizeof noticed, "!NUM_INSTANCE#%.6d#\n", fx.NumeroInstance());
    EXPECT_EQ(readFile(modif), std::string(line) + noticed);
    e->dispatcher(e, vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
}

}  // namespace
