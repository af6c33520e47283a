// Zeroing of values too small to matter. A recursive state that decays towards zero
// would otherwise spend its last steps among the denormal numbers, where most processors
// take many times longer per operation. Each module flushes its states below a threshold
// of its own: 1e-37 (floats) and 1e-38 (doubles) where only the denormals themselves are
// to go, 1e-15 where everything far below hearing may go.
#ifndef QUARVIN_ALGO_COMMUNS_DENORMAL_H
#define QUARVIN_ALGO_COMMUNS_DENORMAL_H

namespace Denormal {

// *x set to 0 when it lies strictly between -seuil and seuil; the comparison is made in
// the wider of the two types (a float against a double threshold is compared as a
// double). A NaN stays.
template <class T, class S>
constexpr void Flush(T* x, S seuil) {
    if (*x > -seuil && *x < seuil) *x = T{0};
}

}  // namespace Denormal

#endif
