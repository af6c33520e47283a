// Two-lane vectors (and N-lane ones, Voies) for the block reads of the delay lines
// and their callers.
// Every lane does the arithmetic of the scalar code it replaces, in the same
// order, so a block gives the same values as the samples computed one at a
// time (on targets without fused multiply-add, such as the default x86-64
// one; where the compiler fuses, the two may differ by rounding).
#ifndef QUARVIN_ALGO_GESTIONFIFO_DEUX_H
#define QUARVIN_ALGO_GESTIONFIFO_DEUX_H

#include <cstring>

namespace deux {

// N lanes of doubles and of floats, and the masks their comparisons give. A unit that
// builds more than two lanes for a wider processor (its own build of a loop) keeps the
// wider vectors inside that build's functions; the helpers here take vectors by
// reference, so that no call passes one wider than the baseline's registers by value
// (whose calling convention GCC changed once: it notes every such call, a note no
// pragma silences). The warning about returning one is off here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <int N>
struct Voies {
    typedef double D __attribute__((vector_size(N * sizeof(double))));
    typedef float F __attribute__((vector_size(N * sizeof(float))));
    typedef long long M __attribute__((vector_size(N * sizeof(long long))));
    static D Partout(double x) { return D{} + x; }
    // Unaligned loads and stores.
    template <class V, class T>
    static V Lit(const T* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static D Charge(const double* p) { return Lit<D>(p); }
    static F Charge(const float* p) { return Lit<F>(p); }
    static void Range(double* p, const D& v) { std::memcpy(p, &v, sizeof v); }
    static void Range(float* p, const F& v) { std::memcpy(p, &v, sizeof v); }
    // Whether every lane of a comparison's result holds.
    static bool Tous(const M& m) {
        long long l[N];
        std::memcpy(l, &m, sizeof l);
        for (int k = 0; k < N; ++k) {
            if (l[k] == 0) return false;
        }
        return true;
    }
};
#pragma GCC diagnostic pop

typedef Voies<2>::D Deux;
typedef Voies<2>::F DeuxFloat;

inline Deux Partout(double x) { return Voies<2>::Partout(x); }
inline Deux Charge(const double* p) { return Voies<2>::Charge(p); }
inline DeuxFloat Charge(const float* p) { return Voies<2>::Charge(p); }
inline void Range(double* p, Deux v) { Voies<2>::Range(p, v); }
inline void Range(float* p, DeuxFloat v) { Voies<2>::Range(p, v); }

}  // namespace deux

#endif
