// Measures of rendered echoes that the delays' tests share.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace mesure_echo {

// n samples of silence but one, v at `at`.
inline std::vector<float> Impulsion(size_t n, size_t at = 0, float v = 1.0f) {
    std::vector<float> x(n);
    x[at] = v;
    return x;
}

// First sample at or after `from` whose magnitude exceeds the threshold; -1 for none.
inline long Premier(const std::vector<float>& x, size_t from = 0, float seuil = 0.0f) {
    for (size_t i = from; i < x.size(); ++i) {
        if (std::fabs(x[i]) > seuil) return static_cast<long>(i);
    }
    return -1;
}

// Sum of the samples in [from, to).
inline double Somme(const std::vector<float>& x, size_t from, size_t to) {
    double s = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i) s += x[i];
    return s;
}

// Centre of the samples in [from, to), weighted by magnitude; -1 for silence.
inline double Centre(const std::vector<float>& x, size_t from, size_t to) {
    double s = 0.0, m = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i) {
        s += std::fabs(x[i]) * static_cast<double>(i);
        m += std::fabs(x[i]);
    }
    return m > 0.0 ? s / m : -1.0;
}

}  // namespace mesure_echo
