// Recursive states against one bad sample or setting.
//
// Audio, and every value a module derives from it, stays within a few units. A value
// that is not a number, endless, or beyond kEtatMax comes only from a bad input sample
// or setting, and a recursive state that took one would keep it (or its slow decay)
// for good. So what enters a line or a loop passes through Garde, and a module looks
// at its recursive states with Sain once a frame and starts them again from rest (a
// glided value from its target) when one has gone bad.
#ifndef QUARVIN_ALGO_COMMUNS_ETATSAIN_H
#define QUARVIN_ALGO_COMMUNS_ETATSAIN_H

#include <cmath>

namespace EtatSain {

// 200 dB above full scale.
constexpr double kEtatMax = 1e10;

// Whether a state may hold x (never for a NaN).
inline bool Sain(double x) { return std::fabs(x) <= kEtatMax; }

// x, or 0 for a value that no state may hold.
inline double Garde(double x) { return Sain(x) ? x : 0.0; }

// A glided value that has gone bad starts again from its target, or from 0 while the
// target is bad too.
template <class T>
void Recale(T* courant, T cible) {
    if (!Sain(*courant)) *courant = Sain(cible) ? cible : T{0};
}

}  // namespace EtatSain

#endif
