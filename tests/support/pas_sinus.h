// What a click measures on a held note, for the plug-ins' audio tests: a sustained sine,
// and the largest step of a render from one sample to the next against the sine's own
// largest step (2 pi f / fs times its amplitude).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarvin_test {

// A low note, a quarter of full scale.
constexpr double kHzSoutenu = 110.0;
constexpr double kAmplitudeSoutenue = 0.25;
// The gates' edges (a millisecond or so) step that sine by up to 2.05 times its own, the
// dry sound with the gated echo in Dovrena, the gated sound in Tembrix: whatever else a
// preset switches, glides or loops steps no more.
constexpr double kPasPortes = 2.1;

// n samples of the sine at `taux`, rising over its first 20 ms.
inline std::vector<float> SinusSoutenu(long n, double taux) {
    constexpr double kPi = 3.141592653589793;
    std::vector<float> x(static_cast<std::size_t>(n));
    const double montee = 0.02 * taux;
    for (long i = 0; i < n; ++i) {
        const double a = i < montee ? 0.5 - 0.5 * std::cos(kPi * i / montee) : 1.0;
        x[static_cast<std::size_t>(i)] =
            static_cast<float>(kAmplitudeSoutenue * a * std::sin(2.0 * kPi * kHzSoutenu * i / taux));
    }
    return x;
}

// The largest step over [a, b) of x against the sine's own at `taux`; where it lies in ou.
inline double PasRelatif(const std::vector<float>& x, long a, long b, double taux, long* ou = nullptr) {
    constexpr double kPi = 3.141592653589793;
    double m = 0.0;
    const long fin = std::min(b, static_cast<long>(x.size()));
    for (long i = std::max(a, 1L); i < fin; ++i) {
        const double d = std::fabs(double{x[static_cast<std::size_t>(i)]} - x[static_cast<std::size_t>(i - 1)]);
        if (d > m) {
            m = d;
            if (ou != nullptr) *ou = i;
        }
    }
    return m / (2.0 * kPi * kHzSoutenu / taux * kAmplitudeSoutenue);
}

}  // namespace quarvin_test
