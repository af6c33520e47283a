// The level rules both plug-ins' delays share: the loop's feedbacks and cross-feeds,
// and the dry/wet share.
#ifndef QUARVIN_ALGO_DELAY_NIVEAUXDELAI_H
#define QUARVIN_ALGO_DELAY_NIVEAUXDELAI_H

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

}  // namespace NiveauxDelai

#endif
