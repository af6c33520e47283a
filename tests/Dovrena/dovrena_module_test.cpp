// Dovrena's bundle as a host loads it: its identity and replies, the dispatcher's
// private requests, the host's names, the state chunk's round trip, the no-preset path,
// and what it renders (latency, a program change served by the idle tick with its fade).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

constexpr int kBloc = 256;
constexpr int kLatence = 44;
constexpr int kMelange = 22;  // the dry/wet mix, a host parameter

std::string Texte(HostedInstance& fx, VstInt32 opcode, VstInt32 index = 0) {
    char texte[256] = {};
    fx.call(opcode, index, 0, texte);
    return texte;
}

// The active zone's preset name, as the private value-text request gives it.
std::string NomPreset(HostedInstance& fx) {
    const char* texte = nullptr;
    fx.call(-11, 320, 0, &texte, 0.0f);
    return texte ? texte : "";
}

class DovrenaBundle : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        // The build's factory presets, a fresh user folder, ticks that follow the audio.
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        main = bundleMain(DOVRENA_BUNDLE);
        ASSERT_NE(main, nullptr);
    }

    // Renders blocks of kBloc samples of in (the same on both channels) into out (left).
    static void Rendu(AEffect* e, const std::vector<float>& in, std::vector<float>& out) {
        out.assign(in.size(), 0.0f);
        std::vector<float> droite(in.size());
        for (std::size_t k = 0; k < in.size(); k += kBloc) {
            float* entrees[2] = {const_cast<float*>(in.data()) + k, const_cast<float*>(in.data()) + k};
            float* sorties[2] = {out.data() + k, droite.data() + k};
            e->processReplacing(e, entrees, sorties,
                                static_cast<VstInt32>(std::min<std::size_t>(kBloc, in.size() - k)));
        }
    }

    TempFolder prefs;
    PluginMainProc main = nullptr;
};

TEST_F(DovrenaBundle, IdentityAndHostReplies) {
    HostedInstance fx(main, kBloc);
    AEffect* e = fx.get();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numParams, 50);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->initialDelay, kLatence);
    EXPECT_TRUE(e->flags & effFlagsProgramChunks);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    // Not the first plug-in's identifier: a host keys plug-ins by it.
    EXPECT_EQ(e->uniqueID, fourCC('D', 'v', 'R', 'n'));
    EXPECT_NE(e->uniqueID, fourCC('T', 'b', 'R', 'x'));

    EXPECT_EQ(Texte(fx, effGetEffectName), "Dovrena");
    EXPECT_EQ(Texte(fx, effGetVendorString), "Quarvin");
    EXPECT_EQ(Texte(fx, effGetProductString), "Quarvin Dovrena ");
    EXPECT_EQ(fx.call(effGetVendorVersion), 1);
    EXPECT_EQ(fx.call(effGetPlugCategory), kPlugCategEffect);
    struct {
        const char* texte;
        VstIntPtr reponse;
    } const kPeutFaire[] = {{"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"2in2out", 1}, {"1in1out", 1},
                            {"1in2out", 1},          {"sendVstEvents", -1}};
    for (const auto& c : kPeutFaire) {
        EXPECT_EQ(fx.call(effCanDo, 0, 0, const_cast<char*>(c.texte)), c.reponse) << c.texte;
    }
    VstPinProperties pin{};
    EXPECT_EQ(fx.call(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Dovrena 2");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(fx.call(effGetOutputProperties, 2, 0, &pin), 0);
    // The active zone's program is named after the instance; its preset is the first one.
    EXPECT_EQ(Texte(fx, effGetProgramName).rfind("Dovrena", 0), 0u);
    EXPECT_EQ(NomPreset(fx), "Eighth Echo");
}

TEST_F(DovrenaBundle, PrivateRequestsAnswerZeroAndWriteNothingWithoutAPointer) {
    HostedInstance fx(main, kBloc);
    ASSERT_NE(fx.get(), nullptr);
    // Every private request, with a null pointer: nothing done, 0 answered (the editor's
    // entries too: its window is not open), but the hit test of a window point (-13): no
    // widget there, -1.
    for (VstInt32 n = 1; n <= 20; ++n) EXPECT_EQ(fx.call(-n, 3, 0, nullptr, 0.5f), n == 13 ? -1 : 0) << -n;
    EXPECT_EQ(fx.call(INT32_MIN, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(fx.call(effEditDraw, 0, 0, nullptr, 0), 0);

    // One frame's duration in ms.
    float delai = 0.0f;
    EXPECT_EQ(fx.call(-10, 0, 0, &delai), 0);
    EXPECT_NEAR(delai, 1000.0f * kLatence / 44100.0f, 1e-3f);
    // Value and unit texts by address.
    const char* texte = nullptr;
    EXPECT_EQ(fx.call(-11, 22, 0, &texte, 1.0f), 0);
    ASSERT_NE(texte, nullptr);
    EXPECT_GT(std::strlen(texte), 0u);
    texte = nullptr;
    EXPECT_EQ(fx.call(-12, 22, 0, &texte), 0);
    ASSERT_NE(texte, nullptr);
    // Below -13 nothing is written even through a pointer.
    float garde = 7.0f;
    EXPECT_EQ(fx.call(-14, 0, 0, &garde), 0);
    EXPECT_EQ(garde, 7.0f);
}

TEST_F(DovrenaBundle, NamesStayWithinTheHostsFields) {
    HostedInstance fx(main, kBloc);
    ASSERT_NE(fx.get(), nullptr);
    bool coupe = false;
    for (int i = 0; i < 50; ++i) {
        // A host's name field is 8 characters and the terminator: the bytes after it stay.
        char nom[32];
        std::memset(nom, '#', sizeof nom);
        fx.call(effGetParamName, i, 0, nom);
        for (std::size_t k = kVstMaxParamStrLen + 1; k < sizeof nom; ++k) ASSERT_EQ(nom[k], '#') << i;
        ASSERT_LE(std::strlen(nom), static_cast<std::size_t>(kVstMaxParamStrLen)) << i;
        coupe = coupe || std::strcmp(nom, "LFOTypRs") == 0;

        VstParameterProperties p;
        std::memset(&p, '#', sizeof p);
        EXPECT_EQ(fx.call(effGetParameterProperties, i, 0, &p), 1) << i;
        EXPECT_LT(std::strlen(p.shortLabel), sizeof p.shortLabel) << i;
        EXPECT_LT(std::strlen(p.label), sizeof p.label) << i;
        EXPECT_EQ(p.flags, 0) << i;  // the whole record written: a plain 0..1 float
        EXPECT_EQ(p.stepFloat, 0.0f) << i;
    }
    // The one short name longer than the field arrives cut.
    EXPECT_TRUE(coupe);
    VstParameterProperties p{};
    EXPECT_EQ(fx.call(effGetParameterProperties, 60, 0, &p), 0);
}

TEST_F(DovrenaBundle, ChunkRoundTripsByteForByteAndShortBlocksAreRefused) {
    std::vector<unsigned char> avant;
    {
        HostedInstance fx(main, kBloc);
        ASSERT_NE(fx.get(), nullptr);
        AEffect* e = fx.get();
        e->setParameter(e, 0, 0.3f);
        e->setParameter(e, 22, 0.7f);
        void* data = nullptr;
        const VstIntPtr n = fx.call(effGetChunk, 0, 0, &data);
        ASSERT_EQ(n, 8520);
        avant.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
    }
    HostedInstance fx(main, kBloc);
    AEffect* e = fx.get();
    ASSERT_NE(e, nullptr);
    void* data = nullptr;
    ASSERT_EQ(fx.call(effGetChunk, 0, 0, &data), 8520);
    const std::vector<unsigned char> neuf(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + 8520);
    // One byte short: refused, nothing changes.
    std::vector<unsigned char> court(avant.begin(), avant.end() - 1);
    EXPECT_EQ(fx.call(effSetChunk, 0, static_cast<VstIntPtr>(court.size()), court.data()), 1);
    ASSERT_EQ(fx.call(effGetChunk, 0, 0, &data), 8520);
    EXPECT_EQ(std::memcmp(data, neuf.data(), 8520), 0);
    // The whole block: taken, and handed back the same.
    EXPECT_EQ(fx.call(effSetChunk, 0, 8520, avant.data()), 0);
    ASSERT_EQ(fx.call(effGetChunk, 0, 0, &data), 8520);
    EXPECT_EQ(std::memcmp(data, avant.data(), 8520), 0);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.3f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 22), 0.7f);
}

TEST_F(DovrenaBundle, WithoutPresetsItSaysSoAndPassesItsInputThrough) {
    TempFolder vide;
    setEnvironment("audio", prefs.path(), vide.path());
    HostedInstance fx(main, kBloc);
    ASSERT_NE(fx.get(), nullptr);
    EXPECT_EQ(Texte(fx, effGetProgramName), "No presets found");
    // The pass-through is not late: a compensating host must not move it a frame early.
    EXPECT_EQ(fx.get()->initialDelay, 0);
    std::vector<float> in(kBloc), out;
    for (int i = 0; i < kBloc; ++i) in[i] = std::sin(0.05f * i) * 0.5f;
    Rendu(fx.get(), in, out);
    EXPECT_EQ(out, in);
}

// Dry sound only: the engine's output is its input one frame late.
TEST_F(DovrenaBundle, TheOutputLagsTheInputByTheReportedLatency) {
    HostedInstance fx(main, kBloc);
    AEffect* e = fx.get();
    ASSERT_NE(e, nullptr);
    e->setParameter(e, 22, 0.0f);  // dry/wet all dry
    std::vector<float> in(44100, 0.0f), out;
    const int impulsion = 30000;
    in[impulsion] = 0.5f;
    Rendu(e, in, out);
    int pic = 0;
    for (int i = 1; i < static_cast<int>(out.size()); ++i) {
        if (std::fabs(out[i]) > std::fabs(out[pic])) pic = i;
    }
    EXPECT_EQ(pic, impulsion + kLatence);
    EXPECT_GT(std::fabs(out[pic]), 0.1f);
}

// Host automation written on the audio thread (between two blocks, as hosts do) is heard
// as the engine's next frame begins, not at the next 0.2 s idle tick. Two instances
// render the same sine; one has its mix turned fully dry just after a tick.
TEST_F(DovrenaBundle, AutomationFromTheAudioThreadIsHeardWithinMilliseconds) {
    HostedInstance temoin(main, kBloc), automatise(main, kBloc);
    ASSERT_NE(temoin.get(), nullptr);
    ASSERT_NE(automatise.get(), nullptr);
    const int tick = 8820;  // 0.2 s at 44.1 kHz
    // A due tick runs before the first block that starts at or after it: the change comes
    // one block later, 0.19 s before the next tick.
    const int changement = (5 * tick / kBloc + 2) * kBloc;
    std::vector<float> in(changement + 2 * tick);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.25f * std::sin(0.0313f * static_cast<float>(i));
    std::vector<float> avant(in.begin(), in.begin() + changement), apres(in.begin() + changement, in.end());
    std::vector<float> refAvant, refApres, outAvant, outApres;
    Rendu(temoin.get(), avant, refAvant);
    Rendu(temoin.get(), apres, refApres);
    Rendu(automatise.get(), avant, outAvant);
    ASSERT_EQ(outAvant, refAvant);
    automatise.get()->setParameter(automatise.get(), kMelange, 0.0f);
    Rendu(automatise.get(), apres, outApres);
    int premier = -1;
    for (std::size_t i = 0; i < outApres.size() && premier < 0; ++i) {
        if (std::fabs(outApres[i] - refApres[i]) > 1e-3f) premier = static_cast<int>(i);
    }
    // The engine's next frame, then its output's lag.
    ASSERT_GE(premier, 0) << "the automation was never heard";
    EXPECT_LE(premier, 2 * kLatence);
}

// A MIDI program change is served by the next idle tick: the output fades out over half
// a second to silence, where the audio side gives the engine the new program, and fades
// back in over half a second.
TEST_F(DovrenaBundle, AProgramChangeIsServedByTheTickAndFades) {
    HostedInstance fx(main, kBloc);
    AEffect* e = fx.get();
    ASSERT_NE(e, nullptr);
    std::vector<float> in(kBloc), out;
    const auto sinus = [&in](int bloc) {
        for (int i = 0; i < kBloc; ++i) in[i] = 0.25f * std::sin(0.0626f * static_cast<float>(bloc * kBloc + i));
    };
    int bloc = 0;
    for (; bloc < 40; ++bloc) {
        sinus(bloc);
        Rendu(e, in, out);
    }
    const std::string avant = NomPreset(fx);

    MidiBlock changement({{0xC5, 1}});
    fx.call(effProcessEvents, 0, 0, changement.events());
    // Not in the audio thread's call: the preset is the same until a tick.
    EXPECT_EQ(NomPreset(fx), avant);
    std::vector<float> tout;
    for (int k = 0; k < 44100 * 2 / kBloc; ++k, ++bloc) {
        sinus(bloc);
        Rendu(e, in, out);
        tout.insert(tout.end(), out.begin(), out.end());
    }
    EXPECT_NE(NomPreset(fx), avant);
    // The output fades to silence over half a second (not cut), then comes back over
    // half a second, with no wait for a tick.
    const auto crete = [&tout](int debut, int n) {
        float c = 0.0f;
        for (int i = debut; i < debut + n; ++i) c = std::max(c, std::fabs(tout[i]));
        return c;
    };
    int silence = -1;
    for (int i = 0; i + 64 < 44100; ++i) {
        if (crete(i, 64) < 1e-3f) {
            silence = i;
            break;
        }
    }
    ASSERT_GE(silence, 0);
    // The change waits for the next tick (every 0.2 s, 8820 samples), then half a second.
    EXPECT_GE(silence, 22050 - 64);
    EXPECT_LE(silence, 22050 + 8820 + kBloc);
    EXPECT_GT(crete(0, 2205), 0.05f);
    // Faded: in its last 50 ms before silence the output is well below where it began;
    // as far after it, as low; a quarter of a second on, on its way back.
    EXPECT_LT(crete(silence - 2205, 2205), 0.25f * crete(silence - 22050, 2205));
    EXPECT_LT(crete(silence + 64, 2205), 0.25f * crete(silence - 22050, 2205));
    EXPECT_GT(crete(silence + 11025, 2205), 0.25f * crete(silence - 22050, 2205));
    EXPECT_GT(crete(static_cast<int>(tout.size()) - 4410, 4410), 0.01f);
}

}  // namespace
