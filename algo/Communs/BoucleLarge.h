// The wider build of the hot loops: modules whose loops are built twice, for the
// baseline processor and for AVX2 with fused multiply-add, ask here which one to run.
// The two builds differ only by rounding (the fused multiply-adds, sums taken in
// other groupings across lanes).
#ifndef QUARVIN_ALGO_COMMUNS_BOUCLELARGE_H
#define QUARVIN_ALGO_COMMUNS_BOUCLELARGE_H

namespace BoucleLarge {

// Whether the processor runs the wider build and the environment does not hold
// QUARVIN_LOOPS=baseline, which keeps every module of the process on the baseline
// build (renders compared sample for sample across machines). Read once, at the first
// call; callers ask when they are set up, not on the audio thread's first frame.
bool Disponible();

}  // namespace BoucleLarge

#endif
