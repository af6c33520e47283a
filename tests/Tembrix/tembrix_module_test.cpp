// Tembrix as a host sees it: the bundle loaded with dlopen, the effect built through
// VSTPluginMain and driven through its AEffect record only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

PluginMainProc pluginMain() {
    static void* handle = dlopen(TEMBRIX_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return reinterpret_cast<PluginMainProc>(dlsym(handle, kPluginMainName));
}

constexpr int kFade = 22050;  // half a second at 44.1 kHz
constexpr int kTickFrames = 8820;

// One instance, closed as a host closes it.
class Instance {
public:
    Instance() {
        PluginMainProc main = pluginMain();
        if (main) effect_ = main(hostCallback);
    }
    ~Instance() {
        if (effect_) effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0);
    }
    AEffect* operator->() const { return effect_; }
    AEffect* get() const { return effect_; }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

private:
    AEffect* effect_ = nullptr;
};

// Renders `total` frames of the stereo input (L = 1, R = -0.5) in blocks of the given
// sizes (cycled), and returns both outputs; `events` go to the plug-in before the block
// that starts at or after frame `at`.
struct Render {
    std::vector<float> left, right;
    std::vector<int> blockStarts;
};

Render render(AEffect* e, const std::vector<int>& sizes, int total, VstEvents* events = nullptr, int at = 0) {
    Render r;
    r.left.resize(total);
    r.right.resize(total);
    std::vector<float> inL(total, 1.0f), inR(total, -0.5f);
    int done = 0;
    for (std::size_t b = 0; done < total; ++b) {
        const int n = std::min(sizes[b % sizes.size()], total - done);
        float* in[2] = {inL.data() + done, inR.data() + done};
        float* out[2] = {r.left.data() + done, r.right.data() + done};
        if (events && done >= at) {
            e->dispatcher(e, effProcessEvents, 0, 0, events, 0.0f);
            events = nullptr;
        }
        r.blockStarts.push_back(done);
        e->processReplacing(e, in, out, n);
        done += n;
    }
    return r;
}

class TembrixModule : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pluginMain(), nullptr) << dlerror();
        hostLog().reset();
    }
    std::string userFolder() const { return prefs.path() + "/Quarvin/Tembrix/User/"; }
    TempFolder prefs;
    TempFolder emptySupport;
};

TEST_F(TembrixModule, RecordAsTheHostSeesIt) {
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_EQ(fx->magic, kEffectMagic);
    EXPECT_EQ(fx->numInputs, 2);
    EXPECT_EQ(fx->numOutputs, 2);
    EXPECT_EQ(fx->numParams, 95);
    EXPECT_EQ(fx->numPrograms, 1);
    EXPECT_TRUE(fx->flags & effFlagsCanReplacing);
    EXPECT_TRUE(fx->flags & effFlagsProgramChunks);
    EXPECT_FALSE(fx->flags & effFlagsCanDoubleReplacing);
    // "TbRx", first character in the high byte.
    EXPECT_EQ(static_cast<std::uint32_t>(fx->uniqueID), 0x54625278u);
    // The user folders exist once the instance does.
    EXPECT_TRUE(folderExists(userFolder()));
    EXPECT_TRUE(folderExists(userFolder() + "Sequencer"));
    EXPECT_TRUE(folderExists(userFolder() + "Vosk"));
}

TEST_F(TembrixModule, LeftoverNotificationFileIsRemoved) {
    writeFile(userFolder() + "Modif", "!NUM_INSTANCE_MOD#000012#\n");
    setEnvironment("manual", prefs.path(), emptySupport.path());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_FALSE(fileExists(userFolder() + "Modif"));
}

// Without presets the instance never becomes ready: it says so in the host's log (one
// line) and its program name, and passes its input through unchanged for its whole life,
// in place or not, even when the host would switch it off.
TEST_F(TembrixModule, WithoutPresetsSaysSoAndPassesItsInputForItsWholeLife) {
    setEnvironment("audio", prefs.path(), emptySupport.path());
    testing::internal::CaptureStderr();
    Instance fx;
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_EQ(log, "Tembrix: No presets found in '" + emptySupport.path() + "/Quarvin/Tembrix/' nor in '" +
                       userFolder() +
                       "'; this instance passes its input through unchanged. Install the whole Tembrix bundle "
                       "folder, with its Presets folder.\n");
    char program[kVstMaxProgNameLen + 8] = {};
    fx.call(effGetProgramName, 0, 0, program);
    EXPECT_STREQ(program, "No presets found");
    EXPECT_LT(std::strlen(program), static_cast<std::size_t>(kVstMaxProgNameLen));

    fx.call(effOpen);
    fx.call(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    fx.call(effMainsChanged, 0, 1);
    fx->setParameter(fx.get(), 68, 0.0f);  // even in bypass
    for (int size : {1, 43, 44, 45, 512, 4096}) {
        std::vector<float> inL(size), inR(size), outL(size, 9.0f), outR(size, 9.0f);
        for (int i = 0; i < size; ++i) {
            inL[i] = 0.25f + 0.001f * static_cast<float>(i % 7);
            inR[i] = -0.25f - 0.001f * static_cast<float>(i % 5);
        }
        const std::vector<float> l = inL, r = inR;
        float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        float* inPlace[2] = {inL.data(), inR.data()};
        for (int repeat = 0; repeat < 20; ++repeat) {
            fx->processReplacing(fx.get(), in, out, size);
            ASSERT_EQ(outL, l);
            ASSERT_EQ(outR, r);
            fx->processReplacing(fx.get(), in, inPlace, size);
            ASSERT_EQ(inL, l);
            ASSERT_EQ(inR, r);
        }
        // A mono input reaches both outputs.
        float* mono[2] = {inL.data(), nullptr};
        fx->processReplacing(fx.get(), mono, out, size);
        ASSERT_EQ(outR, l);
    }
    // It never became ready: it neither asked for the time nor for a display refresh.
    EXPECT_EQ(hostLog().updateDisplay, 0);
    EXPECT_EQ(hostLog().getTime, 0);
    // It still answers the host.
    char name[kVstMaxEffectNameLen] = {};
    EXPECT_EQ(fx.call(effGetEffectName, 0, 0, name), 1);
    EXPECT_STREQ(name, "Tembrix");
}

TEST_F(TembrixModule, WithFactoryPresetBecomesReady) {
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_GE(hostLog().updateDisplay, 1);
    float inL[64], inR[64], outL[64], outR[64];
    std::fill(std::begin(inL), std::end(inL), 0.5f);
    std::fill(std::begin(inR), std::end(inR), 0.5f);
    float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    fx->setParameter(fx.get(), 68, 0.0f);
    fx->processReplacing(fx.get(), in, out, 64);
    EXPECT_GE(hostLog().getTime, 1);
    // The engine has its program from the first block, whatever the idle timer does (the
    // manual timer here never ticks): the switched-off effect passes its input at once.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(outL[i], 0.5f) << i;
        ASSERT_EQ(outR[i], 0.5f) << i;
    }
}

// The crossfade's gain, sample by sample: half-second ramps, the gain moved before use.
std::vector<float> rampDown() {
    const double step = 1.0 / kFade;
    std::vector<float> g;
    double v = 1.0;
    do {
        v -= step;
        if (v < 0.0) v = 0.0;
        g.push_back(static_cast<float>(v));
    } while (v > 0.0);
    return g;
}

std::vector<float> rampUp() {
    const double step = 1.0 / kFade;
    std::vector<float> h;
    double v = 0.0;
    do {
        v += step;
        if (v > 1.0) v = 1.0;
        h.push_back(static_cast<float>(v));
    } while (v < 1.0);
    return h;
}

class TembrixCrossfade : public TembrixModule, public ::testing::WithParamInterface<std::vector<int>> {};

// The factory presets with the effect switched off in each, so that a program change keeps
// the output = input x crossfade gain.
void PresetsEteints(const std::string& dossier) {
    namespace fs = std::filesystem;
    fs::copy(builtSupportFolder(), dossier, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string allume = "!ACTIF_GENERAL#1.000000e+00#";
    for (const auto& f : fs::recursive_directory_iterator(dossier)) {
        if (f.path().extension() != ".prt") continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::size_t k = texte.find(allume);
        if (k == std::string::npos) continue;
        texte.replace(k, allume.size(), "!ACTIF_GENERAL#0.000000e+00#");
        writeFile(f.path().string(), texte);
    }
}

TEST_P(TembrixCrossfade, BypassedInputFollowsTheFourStatesForAnyBlockCutting) {
    PresetsEteints(emptySupport.path());
    setEnvironment("audio", prefs.path(), emptySupport.path());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    fx.call(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    fx->setParameter(fx.get(), 68, 0.0f);  // bypass: output = input x crossfade gain

    const std::vector<float> down = rampDown();
    const std::vector<float> up = rampUp();
    ASSERT_NEAR(static_cast<int>(down.size()), kFade, 1);
    ASSERT_NEAR(static_cast<int>(up.size()), kFade, 1);

    // A new instance fades nothing and waits for nothing: its engine takes the first
    // program at the first block, and the input comes through unchanged from then on.
    const int debut = 2 * kTickFrames;
    const Render d = render(fx.get(), GetParam(), debut);
    for (int i = 0; i < debut; ++i) {
        ASSERT_EQ(d.left[i], 1.0f) << "sample " << i;
        ASSERT_EQ(d.right[i], -0.5f) << "sample " << i;
    }

    // A program change (MIDI, carried out by the next tick) crosses over: the output fades
    // out from the tick's block, waits, and fades in.
    MidiBlock programme({{0xC0, 0, 0}});
    const int total = 3 * kTickFrames + 2 * kFade + 2000;
    const Render f = render(fx.get(), GetParam(), total, programme.events(), 1000);
    int depart = 0;
    while (depart < total && f.left[depart] == 1.0f) ++depart;
    ASSERT_LT(depart, kTickFrames + 4096);
    // At the first block boundary at or after a tick (every 8820 frames from the
    // instance's first block).
    EXPECT_NE(std::find(f.blockStarts.begin(), f.blockStarts.end(), depart), f.blockStarts.end());
    EXPECT_LT((debut + depart) % kTickFrames, *std::max_element(GetParam().begin(), GetParam().end()));
    Render r;
    r.left.assign(f.left.begin() + depart, f.left.end());
    r.right.assign(f.right.begin() + depart, f.right.end());
    for (int s : f.blockStarts) {
        if (s >= depart) r.blockStarts.push_back(s - depart);
    }

    // Fading out: the gain is moved before it is used.
    EXPECT_EQ(r.left[0], static_cast<float>(1.0 - 1.0 / kFade));
    for (std::size_t i = 0; i < down.size(); ++i) {
        ASSERT_EQ(r.left[i], down[i]) << "fade-out sample " << i;
        ASSERT_EQ(r.right[i], -0.5f * down[i]) << "fade-out sample " << i;
    }
    // Faded out, the engine takes the new program at once, whatever the idle timer does:
    // zeros only until the next engine frame (a 44-sample cut of the host's block), from
    // which the fade-in starts.
    const int fadeOutEnd = static_cast<int>(down.size());
    int resume = -1;
    for (std::size_t b = 0; b < r.blockStarts.size() && resume < 0; ++b) {
        const int fin = b + 1 < r.blockStarts.size() ? r.blockStarts[b + 1] : total - depart;
        for (int s = r.blockStarts[b]; s < fin; s += 44) {
            if (s >= fadeOutEnd) {
                resume = s;
                break;
            }
        }
    }
    ASSERT_GE(resume, fadeOutEnd);
    ASSERT_LT(resume, fadeOutEnd + 44);
    for (int i = fadeOutEnd; i < resume; ++i) {
        ASSERT_EQ(r.left[i], 0.0f) << "waiting sample " << i;
        ASSERT_EQ(r.right[i], 0.0f) << "waiting sample " << i;
    }
    // Fading in from that frame on, then off: the input unchanged.
    for (std::size_t j = 0; j < up.size(); ++j) {
        ASSERT_EQ(r.left[resume + j], up[j]) << "fade-in sample " << j;
    }
    EXPECT_EQ(r.left[resume], static_cast<float>(1.0 / kFade));
    for (int i = resume + static_cast<int>(up.size()); i < total - depart; ++i) {
        ASSERT_EQ(r.left[i], 1.0f) << "sample " << i;
        ASSERT_EQ(r.right[i], -0.5f) << "sample " << i;
    }
}

std::vector<int> randomSizes() {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> size(1, 700);
    std::vector<int> sizes;
    for (int i = 0; i < 400; ++i) sizes.push_back(size(random));
    return sizes;
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, TembrixCrossfade,
                         ::testing::Values(std::vector<int>{1}, std::vector<int>{43}, std::vector<int>{44},
                                           std::vector<int>{45}, std::vector<int>{512}, randomSizes()));

TEST_F(TembrixModule, MonoRoutingNeverCrashes) {
    setEnvironment("audio", prefs.path(), builtSupportFolder());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    fx->setParameter(fx.get(), 68, 0.0f);
    VstPinProperties pin{};
    // Before any block both output pins answer.
    EXPECT_EQ(fx.call(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Tembrix 2");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);

    std::vector<float> inL(100, 0.5f), outL(100, 7.0f), outR(100, 7.0f);
    // Mono input, stereo output: both outputs carry the one input (bypassed).
    float* monoIn[2] = {inL.data(), nullptr};
    float* stereoOut[2] = {outL.data(), outR.data()};
    fx->processReplacing(fx.get(), monoIn, stereoOut, 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(outL[i], outR[i]);
    EXPECT_GT(outL[0], 0.0f);

    // Mono output: the second pin is gone.
    float* monoOut[2] = {outL.data(), nullptr};
    fx->processReplacing(fx.get(), monoIn, monoOut, 100);
    EXPECT_EQ(fx.call(effGetOutputProperties, 1, 0, &pin), 0);
    EXPECT_EQ(fx.call(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Tembrix 1");

    // No input array at all: silence out, nothing read.
    fx->processReplacing(fx.get(), nullptr, stereoOut, 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(outL[i], 0.0f);
        EXPECT_EQ(outR[i], 0.0f);
    }
    // Stereo again: both pins are back.
    float* stereoIn[2] = {inL.data(), inL.data()};
    fx->processReplacing(fx.get(), stereoIn, stereoOut, 100);
    EXPECT_EQ(fx.call(effGetOutputProperties, 1, 0, &pin), 1);
    // Block lengths of zero or below process nothing.
    fx->processReplacing(fx.get(), stereoIn, stereoOut, 0);
    fx->processReplacing(fx.get(), stereoIn, stereoOut, -5);
}

TEST_F(TembrixModule, BypassAndVu) {
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_EQ(fx->getParameter(fx.get(), 68), 1.0f);
    EXPECT_EQ(fx.call(effSetBypass, 0, 1), 1);
    EXPECT_EQ(fx->getParameter(fx.get(), 68), 0.0f);
    EXPECT_EQ(fx.call(effSetBypass, 0, 0), 1);
    EXPECT_EQ(fx->getParameter(fx.get(), 68), 1.0f);
    EXPECT_EQ(fx.call(effGetVu), static_cast<VstIntPtr>(0.5 * 32767.0));
}

TEST_F(TembrixModule, HostIdentityAnswers) {
    setEnvironment("manual", prefs.path(), builtSupportFolder());
    Instance fx;
    ASSERT_NE(fx.get(), nullptr);
    struct CanDo {
        const char* text;
        VstIntPtr answer;
    };
    for (const CanDo& c :
         {CanDo{"receiveVstEvents", 1}, CanDo{"receiveVstMidiEvent", 1}, CanDo{"2in2out", 1}, CanDo{"1in1out", 1},
          CanDo{"1in2out", 1}, CanDo{"sendVstEvents", -1}, CanDo{"bypass", 1}, CanDo{"", -1}}) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(fx.call(effCanDo, 0, 0, text), c.answer) << c.text;
    }
    // A host that does not clear the properties record (as MusE's scanner) reads every
    // parameter as a plain float from 0 to 1, whatever the record held before.
    for (int i = 0; i < 95; ++i) {
        VstParameterProperties p;
        std::memset(&p, 0xA7, sizeof p);
        EXPECT_EQ(fx.call(effGetParameterProperties, i, 0, &p), 1) << i;
        EXPECT_EQ(p.flags, 0) << i;
        EXPECT_EQ(p.minInteger, 0) << i;
        EXPECT_EQ(p.maxInteger, 0) << i;
        EXPECT_EQ(p.stepFloat, 0.0f) << i;
        EXPECT_EQ(p.category, 0) << i;
    }
    EXPECT_EQ(fx.call(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(fx.call(effGetVendorVersion), 1);
    char text[256];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(fx.call(effGetVendorString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Quarvin");
    EXPECT_EQ(fx.call(effGetProductString, 0, 0, text), 1);
    EXPECT_STREQ(text, "Quarvin Tembrix ");
    EXPECT_EQ(fx.call(effGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "Tembrix");

    // The active zone A holds preset 0 under the instance's default program name.
    char program[256] = {};
    fx.call(effGetProgramName, 0, 0, program);
    ASSERT_EQ(std::strlen(program), 14u) << program;
    EXPECT_EQ(std::string(program, 7), "Tembrix");
    EXPECT_EQ(program[13], 'A');
    char indexed[256] = "untouched";
    EXPECT_EQ(fx.call(effGetProgramNameIndexed, 1, 0, indexed), 0);
    EXPECT_STREQ(indexed, "untouched");
    EXPECT_EQ(fx.call(effGetProgramNameIndexed, 0, 0, indexed), 1);
    EXPECT_STREQ(indexed, program);

    // Private opcodes: those without a meaning answer 0; the frame length in ms.
    EXPECT_EQ(fx.call(-9), 0);
    EXPECT_EQ(fx.call(-20), 0);
    EXPECT_EQ(fx.call(-16, 0, 0, nullptr, 1.0f), 0);
    EXPECT_EQ(fx.call(-13, 10, 0, nullptr, 10.0f), -1);  // no window: no widget there
    EXPECT_EQ(fx.call(-3, 0, 0, nullptr, 1.0f), 0);
    EXPECT_EQ(fx.call(-2, 1, 1), 0);
    EXPECT_EQ(fx.call(-1), 0);
    float delay = 0.0f;
    EXPECT_EQ(fx.call(-10, 0, 0, &delay), 0);
    EXPECT_NEAR(delay, 44.0f / 44.1f, 1e-4f);
    const char* unit = nullptr;
    EXPECT_EQ(fx.call(-12, 3, 0, &unit), 0);
    EXPECT_NE(unit, nullptr);
    EXPECT_EQ(fx.call(effVendorSpecific, fourCC('s', 't', 'C', 'A'), fourCC('W', 'h', 'e', 'e'), nullptr, 1.0f), 0);
    EXPECT_EQ(fx.call(effVendorSpecific, 1, 2), 0);
    EXPECT_EQ(fx.call(effEditDraw), 0);
    EXPECT_EQ(fx.call(effEditMouse, 3, 4), 0);

    // The state chunk is the 9120-byte record itself.
    void* chunk = nullptr;
    ASSERT_EQ(fx.call(effGetChunk, 0, 0, &chunk), 9120);
    ASSERT_NE(chunk, nullptr);
    float version = 0.0f, selector = -1.0f;
    std::memcpy(&version, chunk, 4);
    std::memcpy(&selector, static_cast<char*>(chunk) + 8884, 4);
    EXPECT_EQ(version, 1.0f);
    EXPECT_EQ(selector, 0.0f);
    char name[32] = {};
    std::memcpy(name, static_cast<char*>(chunk) + 4 + 4400, 31);
    EXPECT_STREQ(name, program);
    const unsigned char* tail = static_cast<unsigned char*>(chunk) + 8988;
    for (int i = 0; i < 132; ++i) ASSERT_EQ(tail[i], 0) << i;
}

// MusE asks for the category before opening, and a host may close at once.
TEST_F(TembrixModule, CallsInAnyOrder) {
    setEnvironment("thread", prefs.path(), builtSupportFolder());
    {
        Instance fx;
        ASSERT_NE(fx.get(), nullptr);
        EXPECT_EQ(fx.call(effGetPlugCategory), kPlugCategEffect);
        fx.call(effOpen);
        fx.call(effEditIdle);
        fx.call(effMainsChanged, 0, 1);
        fx.call(effMainsChanged, 0, 0);
    }
    { Instance closedAtOnce; }
    setEnvironment("thread", prefs.path(), emptySupport.path());
    { Instance silentClosedAtOnce; }
    {
        Instance fx;
        fx.call(effSetSampleRate, 0, 0, nullptr, 96000.0f);
        fx.call(effSetBlockSize, 0, 256);
        fx.call(effSetProgram, 0, 0);
        fx.call(effSetProgram, 0, 5);
        char name[64] = "x";
        fx.call(effSetProgramName, 0, 0, name);
        fx.call(effEditOpen);
        fx.call(effEditClose);
    }
}

}  // namespace
