// A host parameter written on the thread that processes while another thread holds the
// audio side (a rate change, an off and on, on the host's UI thread), in both effects: the
// write takes no UI lock and waits for nothing, and it is made as a write that waited
// would have been: the processing thread reads it back at once, the engine plays it from
// the next block exactly as it plays a write made between two blocks, the UI side sees it
// after its next call, and the rate change that held the audio side makes it before it
// lets it go.
//
// The audio side is held here by the test itself (its flag raised, as a rate change on
// another thread raises it), so that the write surely finds it held; the UI lock's count
// of takings tells whether the processing thread took it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Dovrena/Dovrena.h"
#include "Tembrix/Tembrix.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

// Each effect, its audio side's marks within reach, and its general level's host parameter.
class Tembrix : public tembrix::CTembrix {
public:
    using CTembrix::CTembrix;
    using CTembrix::coteAudio;
    using CTembrix::ValeurAudio;
    static constexpr const char* kNom = "Tembrix";
    static constexpr int kNiveau = 1;
};
class Dovrena : public dovrena::CDovrena {
public:
    using CDovrena::CDovrena;
    using CDovrena::coteAudio;
    using CDovrena::ValeurAudio;
    static constexpr const char* kNom = "Dovrena";
    static constexpr int kNiveau = 21;
};

constexpr int kBloc = 256;

// An instance as a host runs it at 44.1 kHz, switched on, the host playing at 100 BPM; the
// thread that calls Bloc is its processing thread.
template <class Effet>
class Instance {
public:
    Instance() : fx_(std::make_unique<Effet>(hostCallback)), e_(fx_->getAeffect()) {
        Appel(vst2::effSetSampleRate, 0, 44100.0f);
        Appel(vst2::effSetBlockSize, kBloc, 0.0f);
        Appel(vst2::effMainsChanged, 1, 0.0f);
    }
    ~Instance() { Appel(vst2::effMainsChanged, 0, 0.0f); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Effet& fx() { return *fx_; }
    // Blocks of noise, their outputs kept.
    void Joue(int blocs) {
        for (int b = 0; b < blocs; ++b) {
            {
                std::lock_guard<std::mutex> lock(hostLog().mutex);
                vst2::VstTimeInfo& t = hostLog().time;
                t = {};
                t.sampleRate = 44100.0;
                t.samplePos = position_;
                t.tempo = 100.0;
                t.ppqPos = position_ / 44100.0 * 100.0 / 60.0;
                t.timeSigNumerator = 4;
                t.timeSigDenominator = 4;
                t.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTimeSigValid |
                          vst2::kVstTransportPlaying;
            }
            float inL[kBloc], inR[kBloc], outL[kBloc], outR[kBloc];
            for (int i = 0; i < kBloc; ++i) {
                graine_ = graine_ * 1664525u + 1013904223u;
                inL[i] = static_cast<float>(graine_ >> 8) / 16777216.0f - 0.5f;
                inR[i] = 0.5f * inL[i];
            }
            float* in[2] = {inL, inR};
            float* out[2] = {outL, outR};
            e_->processReplacing(e_, in, out, kBloc);
            sortie.insert(sortie.end(), outL, outL + kBloc);
            sortie.insert(sortie.end(), outR, outR + kBloc);
            position_ += kBloc;
        }
    }
    void Ecrit(int index, float value) { e_->setParameter(e_, index, value); }
    float Lit(int index) { return e_->getParameter(e_, index); }
    // A call of the host's from its UI thread that changes nothing.
    void AppelUI() { Appel(vst2::effGetProgram, 0, 0.0f); }
    void Appel(vst2::VstInt32 opcode, vst2::VstIntPtr value, float opt) {
        e_->dispatcher(e_, opcode, 0, value, nullptr, opt);
    }
    // The audio side held elsewhere (as a rate change holds it), or let go.
    void Tient(bool tenu) { fx_->coteAudio.blocEnCours.store(tenu ? 1 : 0); }
    // The UI lock's takings so far, this look's own included.
    std::uint64_t Prises() {
        std::lock_guard<qsys::UiLock> verrou(fx_->uiLock());
        return fx_->uiLock().takings();
    }

    std::vector<float> sortie;

private:
    std::unique_ptr<Effet> fx_;
    vst2::AEffect* e_;
    double position_ = 0.0;
    std::uint32_t graine_ = 11;
};

class EcritsDeposes : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
    }
    TempFolder prefs;
};

// Two writes of the level while the audio side is held, against the same two made between
// two blocks and against none.
template <class Effet>
void EcritPendantLaTenue() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    Instance<Effet> tenue, direct, sans;
    for (auto* i : {&tenue, &direct, &sans}) i->Joue(20);

    const std::uint64_t avant = tenue.Prises();
    tenue.Tient(true);
    tenue.Ecrit(niveau, 0.9f);
    tenue.Ecrit(niveau, 0.3f);
    const float luTenu = tenue.Lit(niveau);
    tenue.Tient(false);
    EXPECT_EQ(tenue.Prises() - avant, 1u) << "the processing thread took the UI lock";
    EXPECT_EQ(luTenu, 0.3f);

    direct.Ecrit(niveau, 0.9f);
    direct.Ecrit(niveau, 0.3f);
    // The audio side free again: the processing thread reads the write, as it does one made
    // between blocks.
    EXPECT_EQ(tenue.Lit(niveau), 0.3f);
    EXPECT_EQ(direct.Lit(niveau), 0.3f);

    for (auto* i : {&tenue, &direct, &sans}) i->Joue(40);
    EXPECT_EQ(tenue.sortie, direct.sortie) << "the engine did not play the write as one between blocks";
    EXPECT_NE(sans.sortie, direct.sortie) << "the level written changes nothing heard";
    EXPECT_NEAR(tenue.Lit(niveau), 0.3f, 0.0f);

    // The UI side, after a call of its own, reads it too.
    float ui = -1.0f;
    std::thread([&] {
        tenue.AppelUI();
        ui = tenue.Lit(niveau);
    }).join();
    EXPECT_EQ(ui, 0.3f);
}

TEST_F(EcritsDeposes, AWriteWhileTheAudioSideIsHeldTakesNoLockAndPlaysAsAWriteBetweenBlocks) {
    EcritPendantLaTenue<Tembrix>();
    EcritPendantLaTenue<Dovrena>();
}

// The rate change that takes the audio side after the write was left makes it before it
// lets the audio side go: no block needed, the UI side sees it after its next call.
template <class Effet>
void FaitParLeChangementDeTaux() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    Instance<Effet> fx;
    fx.Joue(20);
    fx.Tient(true);
    fx.Ecrit(niveau, 0.3f);
    fx.Tient(false);
    float audio = -1.0f;
    float ui = -1.0f;
    std::thread([&] {
        fx.Appel(vst2::effSetSampleRate, 0, 48000.0f);
        audio = fx.fx().ValeurAudio(niveau);
        fx.AppelUI();
        ui = fx.Lit(niveau);
    }).join();
    EXPECT_EQ(audio, 0.3f);
    EXPECT_EQ(ui, 0.3f);
}

TEST_F(EcritsDeposes, TheRateChangeHoldingTheAudioSideMakesTheWriteBeforeItLetsItGo) {
    FaitParLeChangementDeTaux<Tembrix>();
    FaitParLeChangementDeTaux<Dovrena>();
}

// The host's UI thread changes the rate and switches the effect off and on again and again
// while its processing thread writes the level before every block: the processing thread
// never takes the UI lock (every taking is one of the UI thread's calls), and the last
// value written is the one both sides read at the end.
template <class Effet>
void SousDeuxThreads() {
    SCOPED_TRACE(Effet::kNom);
    const int niveau = Effet::kNiveau;
    Instance<Effet> fx;
    fx.Joue(4);
    const std::uint64_t avant = fx.Prises();
    std::atomic<bool> fini{false};
    int appelsUI = 0;
    std::thread ui([&] {
        for (int k = 0; k < 20; ++k) {
            fx.Appel(vst2::effSetSampleRate, 0, k % 2 == 0 ? 48000.0f : 44100.0f);
            fx.Appel(vst2::effMainsChanged, 0, 0.0f);
            fx.Appel(vst2::effMainsChanged, 1, 0.0f);
            appelsUI += 3;
        }
        fini = true;
    });
    int b = 0;
    while (!fini || b < 40) {
        fx.Ecrit(niveau, static_cast<float>(b % 100) * 0.01f);
        fx.Joue(1);
        ++b;
    }
    ui.join();
    fx.Ecrit(niveau, 0.42f);
    EXPECT_EQ(fx.Prises() - avant, static_cast<std::uint64_t>(appelsUI) + 1u);
    EXPECT_EQ(fx.Lit(niveau), 0.42f);
    fx.Joue(1);
    float lu = -1.0f;
    std::thread([&] {
        fx.AppelUI();
        lu = fx.Lit(niveau);
    }).join();
    EXPECT_EQ(lu, 0.42f);
}

TEST_F(EcritsDeposes, UnderTheHostsTwoThreadsTheProcessingThreadNeverTakesTheUiLock) {
    SousDeuxThreads<Tembrix>();
    SousDeuxThreads<Dovrena>();
}

}  // namespace
