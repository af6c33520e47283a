// The measures of Dovrena's renders, whoever made them (the preset audition, a render made
// inside a host): levels, where a pulse peaks, the level at one frequency, a lag.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace dovrena_audition {

constexpr int kTaux = 44100;
constexpr double kPi = 3.141592653589793;
// Each pass through a delay line (its interpolating read) lands a pulse this many
// samples after the line's time, as measured.
constexpr double kLecture = 2.0;

inline double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

inline double Crete(const std::vector<float>& x, long a, long b) {
    double c = 0.0;
    for (long i = std::max(a, 0L); i < b && i < static_cast<long>(x.size()); ++i)
        c = std::max(c, std::fabs(double(x[i])));
    return c;
}
inline long PositionCrete(const std::vector<float>& x, long a, long b) {
    long p = std::max(a, 0L);
    for (long i = p; i < b && i < static_cast<long>(x.size()); ++i) {
        if (std::fabs(x[i]) > std::fabs(x[p])) p = i;
    }
    return p;
}
inline double Energie(const std::vector<float>& x, long a, long b) {
    double e = 0.0;
    for (long i = std::max(a, 0L); i < b && i < static_cast<long>(x.size()); ++i) e += double(x[i]) * x[i];
    return e;
}
inline double Rms(const std::vector<float>& x, long a, long b) { return std::sqrt(Energie(x, a, b) / double(b - a)); }
// The magnitude of the samples [a, a + n) at hz (one bin of a DFT).
inline double Raie(const std::vector<float>& x, long a, long n, double hz) {
    double re = 0.0, im = 0.0;
    for (long i = 0; i < n && a + i < static_cast<long>(x.size()); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n));  // Hann
        re += w * x[a + i] * std::cos(2.0 * kPi * hz * double(i) / kTaux);
        im -= w * x[a + i] * std::sin(2.0 * kPi * hz * double(i) / kTaux);
    }
    return std::hypot(re, im);
}
// How the samples around `centre` (n of them, Hann-windowed, each at its time from the
// centre) stand at hz against those around `reference`: the cosine of the angle between
// their phases there, +1 for the same polarity, -1 for the opposite.
inline double MemeSens(const std::vector<float>& x, long centre, long reference, long n, double hz) {
    double re[2] = {}, im[2] = {};
    const long centres[2] = {centre, reference};
    for (int k = 0; k < 2; ++k) {
        for (long i = 0; i < n; ++i) {
            const long j = centres[k] - n / 2 + i;
            if (j < 0 || j >= static_cast<long>(x.size())) continue;
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n));
            const double t = double(i - n / 2) / kTaux;
            re[k] += w * x[j] * std::cos(2.0 * kPi * hz * t);
            im[k] -= w * x[j] * std::sin(2.0 * kPi * hz * t);
        }
    }
    const double norme = std::hypot(re[0], im[0]) * std::hypot(re[1], im[1]);
    return norme > 0.0 ? (re[0] * re[1] + im[0] * im[1]) / norme : 0.0;
}
// The correlation of [p, p + n) with the same length `lag` samples later, within -1..1.
inline double Correlation(const std::vector<float>& x, long p, long n, long lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (long i = std::max(p, 0L); i < p + n && i + lag < static_cast<long>(x.size()); ++i) {
        xy += double(x[i]) * x[i + lag];
        xx += double(x[i]) * x[i];
        yy += double(x[i + lag]) * x[i + lag];
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
}
// The lag in [de, a] at which the samples [p, p + n) come back most alike.
inline long Decalage(const std::vector<float>& x, long p, long n, long de, long a) {
    long meilleur = de;
    double max = -1.0;
    for (long lag = de; lag <= a; ++lag) {
        double c = 0.0;
        for (long i = p; i < p + n && i + lag < static_cast<long>(x.size()); ++i) c += double(x[i]) * x[i + lag];
        if (std::fabs(c) > max) max = std::fabs(c), meilleur = lag;
    }
    return meilleur;
}
// Brightness of [a, a + n): the level at 5 kHz against 300 Hz, in dB.
inline double Brillance(const std::vector<float>& x, long a, long n) {
    return Db(Raie(x, a, n, 5000.0)) - Db(Raie(x, a, n, 300.0));
}

}  // namespace dovrena_audition
