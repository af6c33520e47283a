// A bound on the gain of the dynamic filter where it sits in a delay's feedback path:
// with it, the loop's gain on each pass is known and its echoes have a finite length.
#ifndef QUARVIN_ALGO_DELAY_GAINFILTRE_H
#define QUARVIN_ALGO_DELAY_GAINFILTRE_H

#include "Communs/Delay/Filtrage/FiltreDynamique.h"

namespace GainFiltre {

// What the filter gives at most, at any frequency, of a small input: its upsampler and
// summed taps around the loop of its two sections, with the feedback anywhere from none
// to as set (a feedback that saturates acts in between), at its running cutoff and a
// semitone on either side, times the soft clip, level, mode factor and drive stage, with
// a margin. Infinite where no bound is known: the high-pass mode, a modulation connected
// to the cutoff, resonance or drive, a resonance past 3 (near the loop's oscillation), or
// a state that is not a number.
double Borne(const CFiltreDynamique& f);

// The bound kept while the filter stands as it was when it was worked out (its cutoff
// within a semitone): a delay asks every frame, and working it out takes some 17 us.
class CBorne {
public:
    double Valeur(const CFiltreDynamique& f);

private:
    CFiltreDynamique::stEtatGain cle_{};
    double borne_ = 0.0;
    bool valide_ = false;
};

}  // namespace GainFiltre

#endif
