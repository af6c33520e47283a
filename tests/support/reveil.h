// How an engine that slept compares with one a whisper kept awake, from the first sample
// heard on, for both plug-ins' wake tests: the samples of the last second before the wake
// that are not exact zeros, the largest difference over the first 10 ms, and the
// difference over the first second against the awake render's own energy.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quarvin_test {

struct EcartsReveil {
    int nonNuls = 0;               // in the second before the wake, of the render that slept
    double premiers = 0.0;         // the largest difference over the first 10 ms
    double db = -HUGE_VAL;         // the difference over the first second, in dB
    double energieEveillee = 0.0;  // the awake render's energy over that second
};

// dort: the render that slept, veille: the one kept awake, each (left, right); the wake
// at sample r; rate samples a second.
inline EcartsReveil CompareReveil(const std::vector<float>& dortL, const std::vector<float>& dortR,
                                  const std::vector<float>& veilleL, const std::vector<float>& veilleR, long r,
                                  long rate) {
    EcartsReveil e;
    for (long i = std::max(0L, r - rate); i < r; ++i) e.nonNuls += (dortL[i] != 0.0f || dortR[i] != 0.0f) ? 1 : 0;
    double ecart = 0.0;
    for (long i = r; i < r + rate; ++i) {
        for (const auto& [x, y] : {std::pair{&dortL, &veilleL}, std::pair{&dortR, &veilleR}}) {
            const double v = static_cast<double>((*x)[i]) - (*y)[i];
            if (i < r + rate / 100) e.premiers = std::max(e.premiers, std::fabs(v));
            e.energieEveillee += static_cast<double>((*y)[i]) * (*y)[i];
            ecart += v * v;
        }
    }
    if (ecart > 0.0 && e.energieEveillee > 0.0) e.db = 10.0 * std::log10(ecart / e.energieEveillee);
    return e;
}

}  // namespace quarvin_test
