// Two-lane vectors for the block reads of the delay lines and their callers.
// Every lane does the arithmetic of the scalar code it replaces, in the same
// order, so a block gives the same values as the samples computed one at a
// time (on targets without fused multiply-add, such as the default x86-64
// one; where the compiler fuses, the two may differ by rounding).
#ifndef QUARVIN_ALGO_GESTIONFIFO_DEUX_H
#define QUARVIN_ALGO_GESTIONFIFO_DEUX_H

#include <cstring>

namespace deux {

typedef double Deux __attribute__((vector_size(2 * sizeof(double))));
typedef float DeuxFloat __attribute__((vector_size(2 * sizeof(float))));

inline Deux Partout(double x) { return Deux{x, x}; }

// Unaligned loads and stores.
inline Deux Charge(const double* p) {
    Deux v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline DeuxFloat Charge(const float* p) {
    DeuxFloat v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Range(double* p, Deux v) { std::memcpy(p, &v, sizeof v); }
inline void Range(float* p, DeuxFloat v) { std::memcpy(p, &v, sizeof v); }

}  // namespace deux

#endif
