/*
 * Builds the correction kernel on plain buffers. A windowed sinc at four times the rate runs
 * through the reference section and is read back every fourth sample. The main section's impulse
 * response is subtracted from it, and the window then weights each tap. Sections run from a zero
 * state with double-precision state, and denormal outputs are flushed.
 */
#include "Communs/Filtrage/src/Correction12dB.h"

#include <cmath>

namespace Correction12dB {

namespace {
constexpr double kPi = 3.141592653589793;
}

void SinusCardinal(float* buffer, float fraction, int longueur) {
    // Example: L = 401 and fraction 0.25 give c = 199. x = pi (i - c)/4 puts the sinc's zeros four
    // places apart, and i == c takes the limit 1.
    const double c = ((longueur - 7) + 16.0 * static_cast<double>(fraction)) / 2.0;
    // This guard keeps a one-sample buffer from dividing by zero.
    const double n1 = longueur > 1 ? longueur - 1 : 1;
    for (int i = 0; i < longueur; ++i) {
        const double x = (i - c) * kPi / 4.0;
        const double s = static_cast<double>(i) == c ? 1.0 : std::sin(x) / x;
        const double d = static_cast<float>(i - fraction);
        const double v = 0.42 - 0.5 * std::cos(2.0 * kPi * d / n1) + 0.08 * std::cos(4.0 * kPi * d / n1);
        buffer[i] = static_cast<float>(s * v);
    }
}

void Ponderation(float* w, int longueur, float ratio) {
    if (!(ratio > 0.0f)) ratio = 0.0f;
    if (ratio > 1.0f) ratio = 1.0f;
    const int plats = static_cast<int>(static_cast<float>(longueur) * ratio);
    const double e = longueur - plats;
    for (int i = 0; i < longueur; ++i) {
        if (i < plats) {
            w[i] = 1.0f;
            continue;
        }
        // t starts at e/2, the peak of a Blackman window of length e, and runs toward e, so the
        // taps after the flat part fall. With ratio 1, e is 0, but then no tap reaches this line.
        const double t = (i - plats) / 2.0 + e / 2.0;
        w[i] = static_cast<float>(0.42 - 0.5 * std::cos(2.0 * kPi * t / e) + 0.08 * std::cos(4.0 * kPi * t / e));
    }
}

void Impulsion(const Coefficients12dB& s, float* h, int longueur) {
    double h0 = s.b0;
    FlushDenormalDouble(&h0);
    // The numerator feeds only the first three samples; after them the output is the recursion
    // alone.
    double h1 = s.b1 - s.a1 * h0;
    FlushDenormalDouble(&h1);
    double h2 = s.b2 - s.a1 * h1 - s.a2 * h0;
    FlushDenormalDouble(&h2);
    h[0] = static_cast<float>(h0);
    h[1] = static_cast<float>(h1);
    h[2] = static_cast<float>(h2);
    double y1 = h2, y2 = h1;
    for (int i = 3; i < longueur; ++i) {
        double y = -s.a1 * y1 - s.a2 * y2;
        FlushDenormalDouble(&y);
        h[i] = static_cast<float>(y);
        y2 = y1;
        y1 = y;
    }
}

void SectionEnPlace(const Coefficients12dB& s, float* x, int n) {
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double e = x[i];
        double y = s.b0 * e + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        FlushDenormalDouble(&y);
        x2 = x1;
        x1 = e;
        y2 = y1;
        y1 = y;
        x[i] = static_cast<float>(y);
    }
}

void InverseEnPlace(const Coefficients12dB& s, float* x, int n) {
    // y = x / b0 + (a1 / b0) x1 + (a2 / b0) x2 - (b1 / b0) y1 - (b2 / b0) y2.
    // A section without a direct path has no causal inverse: x is left as it is.
    if (!(std::fabs(s.b0) > 1e-30)) return;
    const Coefficients12dB inverse{1.0, s.b1 / s.b0, s.b2 / s.b0, 1.0 / s.b0, s.a1 / s.b0, s.a2 / s.b0};
    SectionEnPlace(inverse, x, n);
}

void Reference(const float* sinc, int longueurSinc, const Coefficients12dB& s, float* r, int n) {
    for (int i = 0; i < n; ++i) r[i] = i < longueurSinc ? sinc[i] : 0.0f;
    SectionEnPlace(s, r, n);
}

void Noyau(const float* w, const float* r, const float* h, int longueurSinc, int longueur, float* noyau) {
    const int m = (longueurSinc - 1) / 2;
    // Example: a 401-sample sinc gives m = 200, so 50 taps read r[200] to r[396], which brings the
    // reference down to the sample rate.
    for (int i = 0; i < longueur; ++i) noyau[i] = w[i] * (r[m + 4 * i] - h[i]);
}

}  // namespace Correction12dB
