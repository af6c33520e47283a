// A Dovrena engine fed a test signal in host blocks of any cutting, with what a test
// reads back: the audio and, for each frame, the first value of the filters' cutoff
// modulation (where the LFO, the envelope and the matrix's sources arrive). Dry, the
// engine gives its input back one frame (kLatence samples) late.
#ifndef QUARVIN_TESTS_ALGO_BRENDLE_SCENARIO_H
#define QUARVIN_TESTS_ALGO_BRENDLE_SCENARIO_H

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "Brendle/Src/Algo/TheBrendleAlgo.h"

namespace brendle_test {

constexpr int kTrame = CAlgoBrendle::kLongueurTrame;
constexpr double kPi = 3.141592653589793;

inline float Sinus(int i, double hz = 1000.0, float a = 0.5f) {
    return a * static_cast<float>(std::sin(2.0 * kPi * hz * i / 44100.0));
}

struct Rendu {
    std::vector<float> l, r;
    // Per frame: the left filter's cutoff modulation as the frame began.
    std::vector<float> cutoff;
};

class Moteur {
public:
    // sec: the delay's mix all dry, settled by a second of silence before the test.
    explicit Moteur(bool sec = true) : a_((CLfo::ReinitGenerateurPourTests(), std::make_unique<CAlgoBrendle>())) {
        a_->Init(44100.0f);
        if (!sec) return;
        a_->SetDryWet(0.0f);
        std::vector<float> zero(kTrame, 0.0f), l(kTrame), r(kTrame);
        for (int f = 0; f < 1002; ++f) a_->Replace(zero.data(), zero.data(), l.data(), r.data(), kTrame, 2, 2);
    }
    ~Moteur() { a_->Fin(); }
    CAlgoBrendle* operator->() { return a_.get(); }
    CAlgoBrendle& operator*() { return *a_; }

    // total samples in host blocks of the sizes bloc(k) gives (k the block's number);
    // the input is signal(i) on the left and half of it on the right.
    Rendu Rend(
        int total, const std::function<int(int)>& bloc, int inputs = 2, int outputs = 2,
        const std::function<float(int)>& signal = [](int i) { return Sinus(i); }) {
        Rendu r;
        r.l.resize(total);
        r.r.resize(total);
        std::vector<float> inL, inR;
        for (int k = 0, fait = 0; fait < total; ++k) {
            int n = bloc(k);
            if (n > total - fait) n = total - fait;
            if (avantBloc) avantBloc(position_ + fait);
            inL.resize(n);
            inR.resize(n);
            for (int i = 0; i < n; ++i) {
                inL[i] = signal(position_ + fait + i);
                inR[i] = 0.5f * inL[i];
            }
            // Cut into calls of at most a frame, as the effect does.
            for (int d = 0; d < n;) {
                const int c =
                    a_->Replace(inputs >= 1 ? inL.data() + d : nullptr, inputs >= 2 ? inR.data() + d : nullptr,
                                r.l.data() + fait + d, outputs >= 2 ? r.r.data() + fait + d : nullptr,
                                std::min(n - d, 4 * kTrame), inputs, outputs);
                // A frame whose last sample came in this call ran: its control stands
                // for all of it.
                const int avant = position_ + fait + d;
                d += c;
                const int apres = position_ + fait + d;
                for (int f = avant / kTrame; (f + 1) * kTrame <= apres; ++f) {
                    r.cutoff.push_back(a_->Filtre(0).BufferModulation(2)[0]);
                }
            }
            fait += n;
        }
        position_ += total;
        return r;
    }
    Rendu Rend(int total, int bloc = kTrame) {
        return Rend(total, [bloc](int) { return bloc; });
    }
    // Called before each host block with the block's first sample, as the effect tells
    // the engine the host's time.
    std::function<void(int)> avantBloc;

private:
    std::unique_ptr<CAlgoBrendle> a_;
    int position_ = 0;
};

// The wet road alone at full gain: an echo after ms (10 ms: 441 samples) at the
// feedback given, each line straight to its side, the filter open.
inline void Humide(CAlgoBrendle& a, float ms = 10.0f, float feedback = 0.0f) {
    a.SetGainOut(1.0f);
    a.SetDryWet(1.0f);
    a.SetTemps(ms, ms, 1.0f, 1.0f, 0);
    a.SetLevel(feedback, feedback, 0.0f, 0.0f);
    a.SetPanLevel(0.0f, 1.0f, 1.0f, 1.0f);
    a.SetFiltreDynamique(20000.0f, 0.0f, 0.0f, 9, 1.0f, 0.0f, 0);
}

// Music of a kind at 120 BPM, peaking near 0.5: a decaying tone on every beat, a noise
// burst on every offbeat, a held chord (the right channel, canal 1, a little apart).
inline float Musique(long i, int canal) {
    constexpr double kTaux = 44100.0;
    const double spb = kTaux / 2.0;
    const double t = double(i) / kTaux;
    const double dansTemps = std::fmod(double(i), spb);
    const double dansDemi = std::fmod(double(i), spb / 2.0);
    unsigned x = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(canal) * 40503u;
    x ^= x >> 13;
    const double bruit = double(x % 2001u) / 1000.0 - 1.0;
    const double coup = std::exp(-dansTemps / (0.05 * kTaux)) * std::sin(2.0 * kPi * 70.0 * dansTemps / kTaux);
    const double hat = std::exp(-dansDemi / (0.01 * kTaux)) * bruit;
    const double accord = std::sin(2.0 * kPi * 220.0 * t) + std::sin(2.0 * kPi * (canal ? 277.2 : 329.6) * t);
    return static_cast<float>(0.25 * coup + 0.1 * hat + 0.06 * accord);
}

// A program of the kind the factory gives: synced echoes at a dotted eighth with
// feedback, the low-pass on the input moved by the LFO, the envelope on the levels, the
// mask gating the offbeats, the host's tempo at 120 BPM (its transport is the caller's).
inline void ProgrammeUsine(CAlgoBrendle& a) {
    a.SetGainOut(1.0f);
    a.SetDryWet(0.5f);
    a.SetTypeTempo(13);
    a.SetTempo(120.0, 0.0);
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

inline double Ecart(const std::vector<float>& a, const std::vector<float>& b) {
    double e = a.size() == b.size() ? 0.0 : 1e30;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) e = std::fmax(e, std::fabs(a[i] - b[i]));
    return e;
}

}  // namespace brendle_test

#endif
