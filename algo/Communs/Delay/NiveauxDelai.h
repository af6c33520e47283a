// The level rules both plug-ins' delays share: the loop's feedbacks and cross-feeds,
// and the dry/wet share.
#ifndef QUARVIN_ALGO_DELAY_NIVEAUXDELAI_H
#define QUARVIN_ALGO_DELAY_NIVEAUXDELAI_H

#include <cmath>
#include <limits>

#include "Communs/EtatSain.h"

namespace NiveauxDelai {

// The feedback of each line, and the feeds of one line's output into the other.
struct stBoucle {
    float feedbackL, feedbackR;
    float crossIntoR;  // share of the left line's output fed into the right line
    float crossIntoL;  // share of the right line's output fed into the left line
};

// Each feedback at most 0.99, and each feedback plus the feed into its line at most
// 0.99: the loop always loses. Levels that no state may hold (not numbers, absurdly
// large) stay in the lines for good: then the answer is false and b is unchanged.
inline bool Borne(stBoucle* b) {
    if (!EtatSain::Sain(b->feedbackL) || !EtatSain::Sain(b->feedbackR) || !EtatSain::Sain(b->crossIntoR) ||
        !EtatSain::Sain(b->crossIntoL)) {
        return false;
    }
    if (b->feedbackL > 0.99f) b->feedbackL = 0.99f;
    if (b->feedbackR > 0.99f) b->feedbackR = 0.99f;
    if (b->feedbackL + b->crossIntoL > 0.99f) b->crossIntoL = 0.99f - b->feedbackL;
    if (b->feedbackR + b->crossIntoR > 0.99f) b->crossIntoR = 0.99f - b->feedbackR;
    return true;
}

// The wet share target, unless it is not one a state may hold.
inline void DryWet(float wet, float* cible) {
    if (EtatSain::Sain(wet)) *cible = wet;
}

// How long the echoes of a loop last that gives back `gain` of what it holds on each pass
// of `porteeMs` (its longest read): from +18 dBFS down to -140 dBFS, 158 dB, a pass at a
// time, the first echo included. A loop that does not lose (a gain of 0.999 or more, or
// not a number) rings for ever.
inline double DureeEchosMs(double gain, double porteeMs) {
    if (!(gain < 0.999)) return std::numeric_limits<double>::infinity();
    const double passes = gain > 0.0 ? std::ceil(158.0 / (-20.0 * std::log10(gain))) + 1.0 : 1.0;
    return passes * porteeMs;
}

// Whether both lines gave nothing heard over the reach of a read at porteeMs: the
// spline reads three samples from the whole delay on.
template <class Ligne>
bool LignesSilencieuses(const Ligne& l, const Ligne& r, double porteeMs, float samplesPerMs) {
    const int portee = static_cast<int>(porteeMs * samplesPerMs) + 4;
    return l.Silencieuse(portee) && r.Silencieuse(portee);
}

}  // namespace NiveauxDelai

#endif
