// The window of one of a mask's locators, shared by the masks of both plug-ins.
#ifndef QUARVIN_ALGO_SYNTHESE_FENETRELOCATOR_H
#define QUARVIN_ALGO_SYNTHESE_FENETRELOCATOR_H

namespace FenetreLocator {

// Whether locator j's window holds the position, the locators' start and end
// positions in samples given for n locators, in a mask of length L. Normal mode: from
// its start to its end (a window whose end lies before its start is never entered).
// Inverted (toggle) mode: from its end to the start of the next index (the first after
// the last), over the mask's end when that start lies before it.
inline bool Ouvert(const double* starts, const double* ends, int n, int j, double position, double L, int invert) {
    double s;
    double e;
    if (invert == 0) {
        s = starts[j];
        e = ends[j];
    } else {
        s = ends[j];
        e = starts[(j + 1) % n];
        if (s > e) {
            if (position > s) {
                e += L;
            } else {
                s -= L;
            }
        }
    }
    return s <= position && position < e;
}

// Whether Ouvert answers alike for every position from lo to hi: no bound it compares the
// position with lies between them (a bound that is not a number counts as between).
inline bool Constant(const double* starts, const double* ends, int n, int j, double lo, double hi, double L,
                     int invert) {
    const auto dehors = [lo, hi](double b) { return b < lo || b > hi; };
    if (invert == 0) return dehors(starts[j]) && dehors(ends[j]);
    const double s = ends[j];
    const double e = starts[(j + 1) % n];
    if (s > e) return dehors(s) && dehors(e) && dehors(e + L) && dehors(s - L);
    return dehors(s) && dehors(e);
}

// The start and end positions, in samples, of the n locators that are on, from their
// fractions of a mask of length L; the others keep theirs.
inline void Place(const double* startFractions, const double* endFractions, const int* on, int n, double L,
                  double* starts, double* ends) {
    for (int j = 0; j < n; ++j) {
        if (on[j] == 0) continue;
        starts[j] = startFractions[j] * L;
        ends[j] = endFractions[j] * L;
    }
}

}  // namespace FenetreLocator

#endif
