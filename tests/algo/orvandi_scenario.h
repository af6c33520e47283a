// A playing Tembrix engine for routing and control tests: masks 0 and 1 open
// one window a bar, the envelopes follow their mask's locator and gate, the
// LFOs run free, the delay echoes, and the fixed patch's envelope and LFO
// amounts are 0 so that only the routing under test reaches the sound.
#ifndef QUARVIN_TESTS_ALGO_ORVANDI_SCENARIO_H
#define QUARVIN_TESTS_ALGO_ORVANDI_SCENARIO_H

#include <cmath>
#include <memory>
#include <vector>

#include "Orvandi/Src/Algo/TheOrvandiAlgo.h"

namespace orvandi_test {

constexpr int kTrame = 44;
constexpr double kPi = 3.141592653589793;

// A control source of a fixed value, as a test's own module output.
struct SourceFixe {
    explicit SourceFixe(float v, int mode = kModeControle) : record{3, mode, buffer, 0, 1.0f, 1.0f} {
        for (float& b : buffer) b = v;
    }
    float buffer[kTrame];
    stEchangeAudio record;
};

// What a rendering leaves behind: the first value of each frame of the
// envelope and LFO outputs, and the audio.
struct Trace {
    std::vector<float> lfo[2], env[2], l, r;
};

class Scenario {
public:
    // Every scenario's LFOs draw the same seeds, so that two scenarios differ
    // only by what a test does to them.
    explicit Scenario(bool joue = true) : a_((CLfo::ReinitGenerateurPourTests(), std::make_unique<CAlgoOrvandi>())) {
        a_->Init(44100.0f);
        for (int k = 0; k < 2; ++k) {
            a_->SetAmountADSR(k, 0.0f, 0.0f);
            a_->SetAmountLFO(k, 0.0f, 0.0f);
        }
        if (!joue) return;
        a_->SetGainOut(1.0f);
        a_->SetDryWet(1.0f);
        a_->SetTempo(120.0, 0.0);
        a_->StartStop(1, 0.0);
        for (int m = 0; m < 2; ++m) {
            a_->SetMask(m, 0, 4, 1);
            a_->SetLocator(m, 0, 1, 0.1f, 0.6f, 0.5f, -0.3f);
        }
        for (int e = 0; e < 2; ++e) {
            a_->SetEnvelopeTrigg(e, 2);
            a_->SetEnveloppeAttaque(e, 20.0f);
            a_->SetEnveloppeDecay(e, 100.0f);
            a_->SetEnveloppeSustain(e, 0.5f);
            a_->SetEnveloppeRelease(e, 100.0f);
            a_->SetLfoWave(e, 1, 0, 0, 0, 0, 0);
            a_->SetLfoRate(e, 1.3f + e, 1.0f, 120.0f, 0);
        }
        a_->SetDelayLevel(0.5f);
        a_->SetDelayTemps(30.0f, 10.0f, 1.0f, 1.0f, 0, 0);
        // The envelope and LFO outputs, read where the engine reads them.
        for (int k = 0; k < 2; ++k) {
            env_[k] = a_->RechercheStructureEchange(2 + k, 0, 0)->buffer;
            lfo_[k] = a_->RechercheStructureEchange(4 + k, 0, 0)->buffer;
        }
    }
    ~Scenario() { a_->Fin(); }
    CAlgoOrvandi* operator->() { return a_.get(); }
    CAlgoOrvandi& operator*() { return *a_; }

    static float Signal(int i) { return 0.5f * static_cast<float>(std::sin(2.0 * kPi * 330.0 * i / 44100.0)); }

    Trace Rend(int frames, int inputs = 2, int outputs = 2) {
        Trace t;
        // An Init gives the engine new buffers: the outputs are read where they are now.
        for (int k = 0; k < 2; ++k) {
            if (env_[k] != nullptr) env_[k] = a_->RechercheStructureEchange(2 + k, 0, 0)->buffer;
            if (lfo_[k] != nullptr) lfo_[k] = a_->RechercheStructureEchange(4 + k, 0, 0)->buffer;
        }
        std::vector<float> inL(kTrame), inR(kTrame), outL(kTrame), outR(kTrame);
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < kTrame; ++i) {
                inL[i] = Signal(position_ + i);
                inR[i] = 0.5f * inL[i];
            }
            position_ += kTrame;
            a_->Replace(inL.data(), inputs >= 2 ? inR.data() : nullptr, outL.data(),
                        outputs >= 2 ? outR.data() : nullptr, kTrame, inputs, outputs);
            for (int k = 0; k < 2; ++k) {
                if (env_[k] != nullptr) t.env[k].push_back(env_[k][0]);
                if (lfo_[k] != nullptr) t.lfo[k].push_back(lfo_[k][0]);
            }
            t.l.insert(t.l.end(), outL.begin(), outL.begin() + kTrame);
            if (outputs >= 2) t.r.insert(t.r.end(), outR.begin(), outR.begin() + kTrame);
        }
        return t;
    }

private:
    std::unique_ptr<CAlgoOrvandi> a_;
    const float* env_[2] = {nullptr, nullptr};
    const float* lfo_[2] = {nullptr, nullptr};
    int position_ = 0;
};

inline double Ecart(const std::vector<float>& a, const std::vector<float>& b) {
    double e = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) e = std::fmax(e, std::fabs(a[i] - b[i]));
    return e;
}

// Which observables differ between two traces, as bits.
enum : int { kLfo0 = 1, kLfo1 = 2, kEnv0 = 4, kEnv1 = 8, kAudio = 16 };
inline int Differences(const Trace& a, const Trace& b, double seuil = 1e-6) {
    int bits = 0;
    if (Ecart(a.lfo[0], b.lfo[0]) > seuil) bits |= kLfo0;
    if (Ecart(a.lfo[1], b.lfo[1]) > seuil) bits |= kLfo1;
    if (Ecart(a.env[0], b.env[0]) > seuil) bits |= kEnv0;
    if (Ecart(a.env[1], b.env[1]) > seuil) bits |= kEnv1;
    if (Ecart(a.l, b.l) > seuil || Ecart(a.r, b.r) > seuil) bits |= kAudio;
    return bits;
}

}  // namespace orvandi_test

#endif
