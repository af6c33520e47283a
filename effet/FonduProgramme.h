// The program change's crossfade that both effects run: half a second down to silence,
// the new program taken by the engine there, half a second up again. The audio side runs
// it over what the engine has just written; the UI side starts it (setProgram).
#pragma once

#include <atomic>

namespace qeffet {

class FonduProgramme {
public:
    // A fade of half a second at sampleRate: at least one sample (at a rate below 2 Hz
    // half a second would round to none, and the step would divide by zero).
    void Demarre(float sampleRate) {
        const double longueur = 0.5 * static_cast<double>(sampleRate);
        const int n = longueur >= 2147483647.0 ? 2147483647 : longueur >= 1.0 ? static_cast<int>(longueur) : 1;
        fadeLength = n;
        fadeOutGain = 1.0;
        fadeInGain = 0.0;
        fadeStep = 1.0 / n;
        fadeActive = 1;
    }
    // No fade: the output as the engine gives it.
    void Arrete() {
        fadeActive = 0;
        fadeOutGain = 0.0;
        fadeInGain = 1.0;
    }
    // Still on its way down: the new program is not the engine's yet.
    bool EnDescente() const { return fadeActive && fadeOutGain > 0.0; }

    // One step over n samples the engine has just written (outR may be null). The gain is
    // moved before it is applied, so the first faded sample already has 1 - step. True
    // when this step reached silence: the caller gives the engine the new program then.
    bool Applique(float* outL, float* outR, int n) {
        const double pas = fadeStep;
        double g = fadeOutGain;
        if (g > 0.0) {
            for (int i = 0; i < n; ++i) {
                g -= pas;
                if (g < 0.0) g = 0.0;
                outL[i] = static_cast<float>(outL[i] * g);
                if (outR) outR[i] = static_cast<float>(outR[i] * g);
            }
            fadeOutGain = g;
            return g <= 0.0;
        }
        double h = fadeInGain;
        if (h < 1.0) {
            for (int i = 0; i < n; ++i) {
                h += pas;
                if (h > 1.0) h = 1.0;
                outL[i] = static_cast<float>(outL[i] * h);
                if (outR) outR[i] = static_cast<float>(outR[i] * h);
            }
            fadeInGain = h;
        }
        if (h >= 1.0) fadeActive = 0;
        return false;
    }

    std::atomic<int> fadeActive{0};
    std::atomic<int> fadeLength{0};
    // Kept in double precision: accumulated in single precision, a half-second fade at
    // 44.1 kHz would end two samples early.
    std::atomic<double> fadeOutGain{1.0};
    std::atomic<double> fadeInGain{1.0};
    std::atomic<double> fadeStep{1.0};
};

}  // namespace qeffet
