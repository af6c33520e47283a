// The CEM3320-style loop shared by the five modes of the dynamic filter: two
// identical second-order low-pass sections in a loop whose input is the
// oversampled signal times L minus C times the arctangent of the second
// section's output. The modes differ only by the damping rule, an optional
// extra second-order numerator section, where the output is tapped and a few
// factors: they are rows of one descriptor table, run by one step.
//
// The coefficient formulas live here so that the calibration tool of the
// correction tables designs exactly the loop the filter runs.
#ifndef QUARVIN_ALGO_FILTRAGE_FILTRECEM3320_H
#define QUARVIN_ALGO_FILTRAGE_FILTRECEM3320_H

namespace CEM3320 {

constexpr double kPi = 3.141592653589793;
constexpr double kRacine2 = 1.414213562;

// Mode numbers as the settings carry them.
constexpr int kModeLP24 = 8;
constexpr int kModeLP12 = 9;
constexpr int kModeHP12 = 10;
constexpr int kModeBP12 = 11;
constexpr int kModeBP6 = 12;
constexpr int kPremierMode = kModeLP24;
constexpr int kNbrModes = 5;
// Whether a mode is one of the five.
constexpr bool ModeValide(int mode) { return mode >= kPremierMode && mode < kPremierMode + kNbrModes; }

enum class Section { Aucune, SurEntreeBoucle, SurPremiereSection };
enum class Numerateur { Aucun, PasseHaut, PasseBande };
enum class Prise { PremiereSection, SecondeSection, SectionExtra };

// One mode at one oversampling rate.
struct stModeSurEch {
    bool amortissementResonance;  // damping from the resonance (else sqrt 2)
    Section extra;
    Numerateur numerateur;
    Prise prise;
};

struct stMode {
    stModeSurEch surEch8, surEch2;
    double facteurSortie;  // after the soft clip and the drive stage
    double facteurBruit;   // on the quartic noise amplitude
};

// Indexed by mode number - 8.
constexpr stMode kModes[kNbrModes] = {
    // LP24: second section.
    {{false, Section::Aucune, Numerateur::Aucun, Prise::SecondeSection},
     {false, Section::Aucune, Numerateur::Aucun, Prise::SecondeSection},
     1.0,
     1.0},
    // LP12: first section.
    {{false, Section::Aucune, Numerateur::Aucun, Prise::PremiereSection},
     {false, Section::Aucune, Numerateur::Aucun, Prise::PremiereSection},
     1.0,
     1.0},
    // HP12: high-pass numerator over the loop input; far less quartic noise.
    {{false, Section::SurEntreeBoucle, Numerateur::PasseHaut, Prise::SectionExtra},
     {false, Section::SurEntreeBoucle, Numerateur::PasseHaut, Prise::SectionExtra},
     1.0,
     0.01},
    // BP12: band-pass after the first section at 8x, high-pass there at 2x.
    {{true, Section::SurPremiereSection, Numerateur::PasseBande, Prise::SectionExtra},
     {false, Section::SurPremiereSection, Numerateur::PasseHaut, Prise::SectionExtra},
     1.25,
     1.0},
    // BP6: band-pass numerator over the loop input.
    {{true, Section::SurEntreeBoucle, Numerateur::PasseBande, Prise::SectionExtra},
     {true, Section::SurEntreeBoucle, Numerateur::PasseBande, Prise::SectionExtra},
     1.0,
     1.0},
};

constexpr const stModeSurEch& ModeSurEch(int mode, int surEch) {
    return surEch == 8 ? kModes[mode - kPremierMode].surEch8 : kModes[mode - kPremierMode].surEch2;
}

// Coefficients of one input sample: the loop sections' numerator and
// denominator (shared by the extra section), feedback C, input gain L and the
// extra numerator.
struct stCoeffBoucle {
    double b0, b1, b2, a1, a2, C, L, e0, e1, e2;
};

// Damping and the resonance used for the feedback gain: the modes with a
// resonance-dependent damping narrow with the resonance and never go below 0.1.
inline double Amortissement(bool dependDeLaResonance, double* c) {
    if (!dependDeLaResonance || *c >= 0.707) return kRacine2;
    if (*c > 0.1) return 1.0 / *c;
    *c = 0.1;
    return 10.0;
}

// Bilinear second-order sections for w = (T/2) 2 pi f (prewarping is the
// correction tables' business) and damping d.
inline void Sections(double w, double d, Numerateur numerateur, stCoeffBoucle* k) {
    const double w2 = w * w;
    const double n = 1.0 / (1.0 + d * w + w2);
    k->a1 = 2.0 * (w2 - 1.0) * n;
    k->a2 = 1.0 - 2.0 * d * w * n;
    k->b0 = w2 * n;
    k->b1 = 2.0 * k->b0;
    k->b2 = k->b0;
    switch (numerateur) {
        case Numerateur::PasseHaut:
            k->e0 = n;
            k->e1 = -2.0 * n;
            k->e2 = n;
            break;
        case Numerateur::PasseBande:
            k->e0 = d * w;
            k->e1 = 0.0;
            k->e2 = -d * w;
            break;
        case Numerateur::Aucun:
            k->e0 = k->e1 = k->e2 = 0.0;
            break;
    }
}

// Weights (x[n-2], x[n-1], x[n]) of sub-sample k of eight of the quadratic
// upsampler: (k^2, 128 - k^2 - (k + 8)^2, (k + 8)^2) / 128. The 2x road takes
// sub-samples 0 and 4.
struct stPoids {
    double x2, x1, x0;
};
constexpr stPoids PoidsSurEch(int k) {
    return {k * k / 128.0, (128 - k * k - (k + 8) * (k + 8)) / 128.0, (k + 8) * (k + 8) / 128.0};
}
constexpr stPoids kPoidsSurEch8[8] = {PoidsSurEch(0), PoidsSurEch(1), PoidsSurEch(2), PoidsSurEch(3),
                                      PoidsSurEch(4), PoidsSurEch(5), PoidsSurEch(6), PoidsSurEch(7)};
constexpr stPoids kPoidsSurEch2[2] = {PoidsSurEch(0), PoidsSurEch(4)};

// Arctangent from the shared table t of 16385 points over -14..14: exactly -1
// and +1 beyond the range (not atan(14): that step is part of the sound), 0 for
// a NaN, and never a read past the last point.
//
// The filter's feedback runs through this lookup on every sub-sample, so its
// latency is the loop's: the position in the table is a product by the scale
// (no division), and the loop takes the lookup by lines (AtanLigne) to form the
// next position with fewer dependent steps than from the value.
constexpr double kAtanCentre = 8192.0;
constexpr double kAtanEchelle = 8192.0 / 14.0;
constexpr int kAtanDernier = 16384;

// The lookup at position p = kAtanCentre + x * kAtanEchelle (0 at x = -14,
// 16384 at x = 14) in its parts: the value is t0 + f * d.
struct stAtanPoint {
    double t0, f, d;
};
inline stAtanPoint AtanPoint(double p, const double* t) {
    if (!(p >= 0.0 && p < kAtanDernier)) [[unlikely]] {
        if (p < 0.0) return {-1.0, 0.0, 0.0};
        if (p > kAtanDernier) return {1.0, 0.0, 0.0};
        return {p == kAtanDernier ? t[kAtanDernier] : 0.0, 0.0, 0.0};
    }
    const long i = static_cast<long>(p);
    const double t0 = t[i];
    return {t0, p - static_cast<double>(i), t[i + 1] - t0};
}

inline double AtanPosition(double p, const double* t) {
    const stAtanPoint k = AtanPoint(p, t);
    return k.t0 + k.f * k.d;
}

inline double AtanTable(double x, const double* t) { return AtanPosition(kAtanCentre + x * kAtanEchelle, t); }

// The lookup as the loop's feedback takes it, from the table t and its intervals as
// lines in the position (s: the pairs of stTable::segments): the value is
// c + pente * p. One load and one multiply-add after the index, where AtanPoint's
// parts take the index back to a double and two more steps; the value differs from
// AtanPosition's by rounding only. Beyond the range and for a NaN, c is AtanPoint's
// value and pente and p are 0.
struct stAtanLigne {
    double c, pente, p;
};
inline stAtanLigne AtanLigne(double p, const double* t, const double* s) {
    if (!(p >= 0.0 && p < kAtanDernier)) [[unlikely]] {
        return {AtanPoint(p, t).t0, 0.0, 0.0};
    }
    const long i = static_cast<long>(p);
    return {s[2 * i], s[2 * i + 1], p};
}

}  // namespace CEM3320

#endif
