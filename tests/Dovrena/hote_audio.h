// A host of the Dovrena audio tests' own, playing one instance through the bundle: its
// time record (tempo, the musical position of each block's first sample, the transport,
// the signature) told before each 512-sample block, with a hook on the processing thread
// before each block (automation, a locate); and the signals and the fixture the tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/Dovrena/etat_preset.h"
#include "tests/algo/brendle_scenario.h"
#include "tests/support/test_host.h"

namespace dovrena_audio {

using namespace quarvin_test;
using namespace vst2;

constexpr int kTaux = 44100;
constexpr int kBloc = 512;
constexpr int kLatence = 44;
using brendle_test::kPi;

struct Stereo {
    std::vector<float> l, r;
};

using brendle_test::Musique;

inline Stereo Signal(long n, const std::function<float(long, int)>& f) {
    Stereo s{std::vector<float>(n), std::vector<float>(n)};
    for (long i = 0; i < n; ++i) {
        s.l[i] = f(i, 0);
        s.r[i] = f(i, 1);
    }
    return s;
}

// A host playing one instance.
class Hote {
public:
    // timer: the idle timer's mode; preset: a factory preset loaded as a host's saved
    // state, or -1 for the preset a new instance starts on.
    explicit Hote(const char* timer, int preset = -1) {
        setEnvironment(timer, prefs_.path(), builtSupportFolder());
        fx_ = std::make_unique<HostedInstance>(bundleMain(DOVRENA_BUNDLE), kBloc);
        if (fx_->get() == nullptr || preset < 0) return;
        std::vector<unsigned char> etat = dovrena_test::EtatDuPreset(preset);
        if (etat.empty() || fx_->call(effSetChunk, 0, static_cast<VstIntPtr>(etat.size()), etat.data()) != 0) {
            ADD_FAILURE() << "preset " << preset << " not loaded";
        }
    }
    AEffect* operator->() const { return fx_->get(); }
    bool Pret() const { return fx_->get() != nullptr; }

    // The host's position in beats at the next sample; playing or not.
    double ppq = 0.0;
    bool joue = true;
    double tempo = 120.0;
    int numerateur = 4, denominateur = 4;
    std::function<void(long bloc)> avantBloc;

    Stereo Rend(const Stereo& in) {
        AEffect* e = fx_->get();
        const long n = static_cast<long>(in.l.size());
        Stereo s{std::vector<float>(n), std::vector<float>(n)};
        Stereo x = in;
        for (long debut = 0, bloc = 0; debut < n; debut += kBloc, ++bloc) {
            if (avantBloc) avantBloc(bloc);
            const int m = static_cast<int>(std::min<long>(kBloc, n - debut));
            {
                std::lock_guard<std::mutex> garde(hostLog().mutex);
                VstTimeInfo& t = hostLog().time;
                t.tempo = tempo;
                t.ppqPos = ppq;
                t.samplePos = static_cast<double>(position_);
                t.timeSigNumerator = numerateur;
                t.timeSigDenominator = denominateur;
                t.flags = kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | (joue ? kVstTransportPlaying : 0);
            }
            float* ins[2] = {x.l.data() + debut, x.r.data() + debut};
            float* outs[2] = {s.l.data() + debut, s.r.data() + debut};
            e->processReplacing(e, ins, outs, m);
            position_ += m;
            if (joue) ppq += m * tempo / (60.0 * kTaux);
        }
        return s;
    }

private:
    TempFolder prefs_;
    std::unique_ptr<HostedInstance> fx_;
    long position_ = 0;
};

class DovrenaAudio : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        // The build's factory presets, which the preset states are made from too.
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        ASSERT_NE(bundleMain(DOVRENA_BUNDLE), nullptr);
    }
    TempFolder prefs;
};

}  // namespace dovrena_audio
