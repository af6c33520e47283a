// Calibrates the dynamic filter's correction tables on the rendered chain and
// writes the table source file the build uses.
//
//   quarvin-filter-calibration [output.cpp]
//
// The chain is the filter's, small signal (every arctangent the identity): the
// quadratic upsampler makes R sub-samples of each input sample (R = 8 or 2,
// fs = 44.1 kHz), the loop runs them (two bilinear Butterworth sections designed
// by CEM3320::Sections, the feedback C x y2 taken D sub-samples back: one at
// 8x, two at 2x), and the R taps of an input sample are summed into its output.
// The loop is linear and time-invariant at the sub-sample rate, the upsampler
// and the tap sum are periodic, so a sine of angle w at the input comes out as
// the same sine times
//     G(w) = 1/R sum_l U_l T(t_l) S_l,  t_l = (w + 2 pi l) / R,
//     U_l = 1/R sum_k P_k(w) exp(-j t_l k),  S_l = sum_k exp(j t_l k),
// where P_k(w) is sub-sample k's upsampler weights applied to exp(j w n) and T
// the loop's response at its tap: every image of the upsampler passes the loop
// and folds back onto w at the tap sum. G is 1 at w = 0 around a transparent
// loop. At each grid point (f, c) of the tables (cutoff on the oversampled
// scale, so the wanted cutoff is F = R f):
//   - C factor: C* / 2, with C* the feedback at which the loop oscillates
//     (1 / |H^2| where the phase of z^-D H^2 reaches -180 degrees), so that the
//     loop stands as far from oscillation as the analog prototype does (which
//     oscillates at C = 2, that is c = 4); the row of c = 4 keeps the full
//     feedback, so that a setting of 4 (4.14 once stretched) always oscillates.
//     At 8x the row of c = 0 is given as 1 throughout: at resonance 0 only the
//     band-pass modes feed back (damping 10, the resonance taken as 0.1, far
//     from the Butterworth loop the threshold is measured on), with C = 0.05 at
//     every cutoff;
//   - Freq at c = 0: the design frequency for which the rendered chain's
//     cutoffs land on F: the -3 dB point of LP12 and HP12 and the -6 dB point
//     of LP24 (-3 dB per section). The three modes share the row and the chain
//     bends them apart at the top of the band, so the row takes, of the designs
//     whose largest error is within 1.5 % of the smallest possible, the one that
//     brings the most modes within 4 %, then the smallest largest error;
//   - Freq above c = 0: the design frequency for which the rendered chain's
//     second-section output lags its input, less the lag of the chain around a
//     transparent loop, by half a cycle at F. In the analog prototype this point
//     is the sections' cutoff whatever the resonance (the resonant peak near
//     oscillation). At c = 4, where the loop sits on its threshold, it is the
//     loop's oscillation frequency;
//   - L factor: (1 + C0 Cf) / (1 + C0) with C0 = c / 2 and Cf the C factor
//     (threshold based, also at c = 4): the loop's passband gain L / (1 + C)
//     then stays that of the uncorrected design, 1 / (1 + C0).
// Freq and the C factor depend on each other; they are iterated to a fixed point.
// The rows given with the model are the reference: they are written as they
// are, and the tool prints how close its own values come to them.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "Communs/Delay/Filtrage/FiltreCEM3320.h"
#include "Communs/Delay/Filtrage/FiltreCEM3320Tables.h"

namespace {

using Complexe = std::complex<double>;
constexpr double kFs = 44100.0;
constexpr double kFreqMax = 200000.0;       // design frequencies are held below this
constexpr double kFreqChaineMax = 16000.0;  // wanted cutoffs calibrated on the chain

struct Boucle {
    int R;  // oversampling
    int D;  // feedback delay in sub-samples
};

// The loops as the filter runs them. The given 2x rows fit a loop with the
// feedback one sub-sample back better (the tool prints both gaps): they stay as
// they are, the other 2x rows follow the loop the filter runs.
constexpr Boucle kBoucle8{8, 1};
constexpr Boucle kBoucle2{2, 2};

// One section's response at angle theta of the oversampled rate.
Complexe Section(double freq, double theta) {
    CEM3320::stCoeffBoucle k{};
    CEM3320::Sections(0.5 / kFs * 2.0 * CEM3320::kPi * freq, CEM3320::kRacine2, CEM3320::Numerateur::Aucun, &k);
    const Complexe zi = std::polar(1.0, -theta);
    return (k.b0 + k.b1 * zi + k.b2 * zi * zi) / (1.0 + k.a1 * zi + k.a2 * zi * zi);
}

// Phase of H(theta), continuous from 0 down to -pi for these low-pass sections.
double PhaseSection(double freq, double theta) { return std::arg(Section(freq, theta)); }

// Open-loop phase (unwrapped): -D theta + 2 arg H.
double PhaseOuverte(const Boucle& b, double freq, double theta) {
    return -b.D * theta + 2.0 * PhaseSection(freq, theta);
}

// Angle where the open loop lags by half a cycle (it falls monotonically).
double AngleDemiCycle(const Boucle& b, double freq) {
    double lo = 1e-9, hi = CEM3320::kPi;
    for (int i = 0; i < 80; ++i) {
        const double m = 0.5 * (lo + hi);
        (PhaseOuverte(b, freq, m) > -CEM3320::kPi ? lo : hi) = m;
    }
    return 0.5 * (lo + hi);
}

// Feedback at which the loop designed at freq oscillates.
double Seuil(const Boucle& b, double freq) {
    const Complexe h = Section(freq, AngleDemiCycle(b, freq));
    return 1.0 / std::norm(h);
}

// Closed-loop phase at angle theta for feedback C below the threshold: the
// denominator then never winds around 0, so its principal argument is exact.
double PhaseFermee(const Boucle& b, double freq, double C, double theta) {
    const Complexe h = Section(freq, theta);
    const Complexe q = 1.0 + C * std::polar(1.0, -b.D * theta) * h * h;
    return 2.0 * std::arg(h) - std::arg(q);
}

// Design frequency whose loop lags by half a cycle at the wanted cutoff; the
// lag at a fixed frequency shrinks as the design frequency rises.
template <class Phase>
double Resout(double f, Phase phase) {
    double lo = 0.5 * f, hi = kFreqMax;
    if (phase(hi) < -CEM3320::kPi) return kFreqMax;
    for (int i = 0; i < 100; ++i) {
        const double m = std::sqrt(lo * hi);
        (phase(m) < -CEM3320::kPi ? lo : hi) = m;
    }
    return std::sqrt(lo * hi);
}

struct Point {
    double freq, L, C;
};

Complexe Biquad(double n0, double n1, double n2, const CEM3320::stCoeffBoucle& k, Complexe zi) {
    return (n0 + n1 * zi + n2 * zi * zi) / (1.0 + k.a1 * zi + k.a2 * zi * zi);
}

// Small-signal response of a mode's tap at angle theta of the oversampled
// rate, for the design p at resonance c (C = 0.5 c x p.C, as the filter does).
Complexe Prise(const Boucle& b, int mode, const Point& p, double c, double theta) {
    const CEM3320::stModeSurEch& M = CEM3320::ModeSurEch(mode, b.R);
    double cBoucle = c;
    const double d = CEM3320::Amortissement(M.amortissementResonance, &cBoucle);
    CEM3320::stCoeffBoucle k{};
    CEM3320::Sections(0.5 / kFs * 2.0 * CEM3320::kPi * p.freq, d, M.numerateur, &k);
    const Complexe zi = std::polar(1.0, -theta);
    const Complexe h = Biquad(k.b0, k.b1, k.b2, k, zi);
    const double C = cBoucle != 0.0 ? 0.5 * cBoucle * p.C : 0.0;
    const Complexe v = p.L / (1.0 + C * std::polar(1.0, -b.D * theta) * h * h);
    switch (M.prise) {
        case CEM3320::Prise::PremiereSection:
            return h * v;
        case CEM3320::Prise::SecondeSection:
            return h * h * v;
        case CEM3320::Prise::SectionExtra:
            break;
    }
    const Complexe e = Biquad(k.e0, k.e1, k.e2, k, zi);
    return e * (M.extra == CEM3320::Section::SurEntreeBoucle ? v : h * v);
}

// Rendered chain at hz (see the top of the file), around the loop response T.
template <class T>
Complexe Chaine(const Boucle& b, double hz, T reponse) {
    const double w = 2.0 * CEM3320::kPi * hz / kFs;
    const CEM3320::stPoids* poids = b.R == 8 ? CEM3320::kPoidsSurEch8 : CEM3320::kPoidsSurEch2;
    Complexe somme = 0.0;
    for (int l = 0; l < b.R; ++l) {
        const double t = (w + 2.0 * CEM3320::kPi * l) / b.R;
        Complexe U = 0.0, S = 0.0;
        for (int k = 0; k < b.R; ++k) {
            const Complexe P =
                poids[k].x0 + poids[k].x1 * std::polar(1.0, -w) + poids[k].x2 * std::polar(1.0, -2.0 * w);
            U += P * std::polar(1.0, -t * k);
            S += std::polar(1.0, t * k);
        }
        somme += U / static_cast<double>(b.R) * reponse(t) * S;
    }
    return somme / static_cast<double>(b.R);
}

constexpr int kModesCoupure[] = {CEM3320::kModeLP24, CEM3320::kModeLP12, CEM3320::kModeHP12};

// Cutoff of a low- or high-pass mode on the rendered chain at resonance 0: where
// the gain crosses -6 dB (LP24) or -3 dB (LP12, HP12) of the low-pass passband
// gain L, searched around F; NaN when the gain does not cross there.
double CoupureChaine(const Boucle& b, int mode, const Point& p, double F) {
    const double seuil = p.L * (mode == CEM3320::kModeLP24 ? 0.5 : std::sqrt(0.5));
    const bool descendant = mode != CEM3320::kModeHP12;
    auto audessus = [&](double hz) {
        return std::abs(Chaine(b, hz, [&](double t) { return Prise(b, mode, p, 0.0, t); })) > seuil;
    };
    double lo = 0.25 * F, hi = std::min(4.0 * F, 0.499 * kFs);
    if (audessus(lo) != descendant || audessus(hi) == descendant) return std::nan("");
    for (int i = 0; i < 40; ++i) {
        const double m = std::sqrt(lo * hi);
        (audessus(m) == descendant ? lo : hi) = m;
    }
    return std::sqrt(lo * hi);
}

// Resonance 0: of the designs whose largest mode error is at most 1.5 % above
// the smallest possible, the one that brings the most modes within 4 % of F (a
// margin under the promised 5 % for the interpolation between columns), then
// the smallest largest error. NaN when no design brings a mode within reach
// (past 15 kHz at 8x, where the chain's own fall towards half the rate takes over).
double FreqSansResonance(const Boucle& b, double f) {
    const double F = b.R * f;
    constexpr int kPas = 600;
    std::vector<double> maxi(kPas + 1, 1e9);
    std::vector<int> compte(kPas + 1, 0);
    auto design = [&](int i) { return f * std::pow(2.0, -0.5 + 1.5 * i / kPas); };
    double plusPetit = 1e9;
    for (int i = 0; i <= kPas; ++i) {
        int n = 0;
        double max = 0.0;
        for (int mode : kModesCoupure) {
            const double e = std::fabs(CoupureChaine(b, mode, Point{design(i), 1.0, 1.0}, F) / F - 1.0);
            if (std::isnan(e)) {
                max = 1e9;
                break;
            }
            n += e <= 0.04;
            max = std::fmax(max, e);
        }
        maxi[i] = max;
        compte[i] = n;
        plusPetit = std::fmin(plusPetit, max);
    }
    if (plusPetit >= 1e9) return std::nan("");
    int choix = -1;
    for (int i = 0; i <= kPas; ++i) {
        if (maxi[i] > plusPetit + 0.015) continue;
        if (choix < 0 || compte[i] > compte[choix] || (compte[i] == compte[choix] && maxi[i] < maxi[choix])) choix = i;
    }
    return design(choix);
}

// Phase of the rendered chain's second-section output at F, less the chain's
// own around a transparent loop; continuous, from the loop's unwrapped phase
// plus the small turn the chain adds to it.
double PhaseChaine(const Boucle& b, double freq, double C, double F, double phaseBoucle) {
    const Point p{freq, 1.0, 1.0};
    const double c = 2.0 * C;  // the Prise's C = 0.5 c x 1
    const Complexe rendu = Chaine(b, F, [&](double t) { return Prise(b, CEM3320::kModeLP24, p, c, t); });
    const Complexe transparent = Chaine(b, F, [](double) { return Complexe(1.0); });
    const Complexe boucle = Prise(b, CEM3320::kModeLP24, p, c, 2.0 * CEM3320::kPi * F / (b.R * kFs));
    return phaseBoucle + std::arg(rendu / transparent / boucle);
}

// The loop's factors for a design frequency.
Point Facteurs(const Boucle& b, double freq, double c) {
    const double c0 = 0.5 * c;
    const double facteurC = Seuil(b, freq) / 2.0;
    return {freq, (1.0 + c0 * facteurC) / (1.0 + c0), c >= 4.0 ? 1.0 : facteurC};
}

// One grid point, on the rendered chain (chaine) or on the loop alone.
Point Calibre(const Boucle& b, double f, double c, bool chaine) {
    const double c0 = 0.5 * c;
    const double theta = 2.0 * CEM3320::kPi * b.R * f / (b.R * kFs);
    double freq = f;
    if (chaine && c <= 0.0) {
        // No feedback, nothing to iterate. The design never goes below the axis
        // (the chain asks at most 0.15 % less in mid band, an error it then keeps).
        freq = FreqSansResonance(b, f);
        if (std::isnan(freq)) freq = Resout(f, [&](double q) { return PhaseFermee(b, q, 0.0, theta); });
        return Facteurs(b, std::max(freq, f), c);
    }
    for (int it = 0; it < 12; ++it) {
        const double C = c0 * Seuil(b, freq) / 2.0;
        if (c >= 4.0) {
            freq = Resout(f, [&](double q) { return PhaseOuverte(b, q, theta); });
        } else if (chaine) {
            freq = Resout(f, [&](double q) { return PhaseChaine(b, q, C, b.R * f, PhaseFermee(b, q, C, theta)); });
        } else {
            freq = Resout(f, [&](double q) { return PhaseFermee(b, q, C, theta); });
        }
    }
    return Facteurs(b, freq, c);
}

// A grid point. Near half the rate the chain's own fall and its folded images
// decide what is heard and no design lands there: past the band the cutoff is
// promised in (to 15 kHz, and the column just above) the loop alone is
// calibrated and scaled by the chain's ratio at the last column of the band, so
// that the rows keep rising.
Point Calibre(const Boucle& b, const float* freqs, int k, double c) {
    const double f = freqs[k];
    if (b.R * f <= kFreqChaineMax) return Calibre(b, f, c, true);
    int dernier = k;
    while (dernier > 0 && b.R * freqs[dernier] > kFreqChaineMax) --dernier;
    const double rapport = Calibre(b, freqs[dernier], c, true).freq / Calibre(b, freqs[dernier], c, false).freq;
    return Facteurs(b, Calibre(b, f, c, false).freq * rapport, c);
}

// ---------------------------------------------------------------------------
// The reference rows.

struct Reference {
    int surEch;
    char kind;  // 'F', 'L', 'C'
    float res;
    std::vector<float> values;
};

const std::vector<Reference>& References() {
    static const std::vector<Reference> refs = {
        {8, 'F', 2.0f, {50,  60,  70,  80,     90,      100,     201,     304,     406,     510,
                        615, 720, 830, 932.1f, 1038.5f, 1585.5f, 2161.5f, 2460.5f, 2550.5f, 2754.2f}},
        {8, 'F', 4.0f, {50.1f, 60,  70,  80,  90,      100,     202,     305,     409,     513,
                        619,   726, 834, 943, 1054.1f, 1624.5f, 2228.1f, 2543.6f, 2639.8f, 2868.5f}},
        {8, 'L', 4.0f, {1,     1,     1,     1,      1,     1,      0.99f,  0.98f,  0.975f, 0.97f,
                        0.96f, 0.96f, 0.95f, 0.945f, 0.94f, 0.914f, 0.889f, 0.878f, 0.876f, 0.869f}},
        {8, 'C', 3.98f, {1,     1,      1,      0.99f,  0.98f,  0.98f,  0.98f,  0.97f,  0.96f,  0.95f,
                         0.94f, 0.932f, 0.925f, 0.917f, 0.908f, 0.869f, 0.832f, 0.816f, 0.813f, 0.801f}},
        {8, 'C', 0.0f, std::vector<float>(20, 1.0f)},
        {8, 'C', 4.0f, std::vector<float>(20, 1.0f)},
        {2, 'F', 0.0f, {10,  20,  30,  40,   50,   60,   70,   80,   90,   100,  200,  300,   400,   500,   600,
                        700, 800, 900, 1000, 2000, 3050, 4100, 5100, 6200, 7500, 8600, 10000, 11000, 20000, 200000}},
        {2, 'F', 4.0f, {10,  20,  30,  40,   50,   60,   70,   80,   90,   101,   202,   305,   409,   513,   619,
                        726, 834, 943, 1055, 2230, 3550, 5050, 6770, 8790, 11140, 13980, 17400, 21600, 74700, 200000}},
        {2, 'L', 4.0f, {1,     1,     1,      1,     1,     1,     1,     1,     1,     1,
                        0.99f, 0.98f, 0.975f, 0.97f, 0.96f, 0.96f, 0.95f, 0.94f, 0.94f, 0.89f,
                        0.85f, 0.81f, 0.77f,  0.76f, 0.74f, 0.72f, 0.71f, 0.69f, 0.67f, 0.67f}},
        {2, 'C', 0.0f, {1,     1,     1,     1,     1,     1,     1,     1,     1,     1,
                        1,     1,     1,     1,     1,     0.99f, 0.98f, 0.97f, 0.94f, 0.87f,
                        0.86f, 0.75f, 0.71f, 0.69f, 0.67f, 0.65f, 0.65f, 0.61f, 0.51f, 0.5f}},
    };
    return refs;
}

const Reference* TrouveReference(int surEch, char kind, float res) {
    for (const Reference& r : References()) {
        if (r.surEch == surEch && r.kind == kind && r.res == res) return &r;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Output

std::string NomResonance(float res) {
    char texte[32];
    std::snprintf(texte, sizeof texte, "%g", static_cast<double>(res));
    std::string s = texte;
    for (char& ch : s) {
        if (ch == '.') ch = '_';
    }
    return s;
}

std::string NomLigne(int surEch, char kind, float res) {
    const std::string base = std::string("sTableSurEch") + (surEch == 8 ? "8" : "2");
    const std::string sorte = kind == 'F' ? "FreqSeparation4_" : (kind == 'L' ? "_L_Separation4_" : "_C_Separation4_");
    return base + sorte + NomResonance(res);
}

struct Jeu {
    int surEch;
    const float* freqs;
    int nbrFreq;
    const float* res;
    int nbrRes;
    int longueur;
};

using Mesures = std::vector<std::vector<Point>>;

Mesures Mesure(const Boucle& b, const Jeu& j) {
    Mesures m(j.nbrRes, std::vector<Point>(j.nbrFreq));
    for (int r = 0; r < j.nbrRes; ++r) {
        for (int k = 0; k < j.nbrFreq; ++k) m[r][k] = Calibre(b, j.freqs, k, j.res[r]);
    }
    return m;
}

double Valeur(const Point& p, char kind) { return kind == 'F' ? p.freq : (kind == 'L' ? p.L : p.C); }

// Largest and mean relative gap of a measured row to its reference, over the
// columns the filter reads (up to 2500 at 8x, 10000 at 2x).
int Ecart(const Jeu& j, const std::vector<Point>& ligne, char kind, const Reference& ref, double* max, double* moy) {
    const int utile = j.surEch == 8 ? j.nbrFreq - 1 : j.nbrFreq - 3;
    *max = *moy = 0.0;
    int colonne = 0;
    for (int k = 0; k <= utile; ++k) {
        const double e = std::fabs(Valeur(ligne[k], kind) / ref.values[k] - 1.0);
        if (e > *max) colonne = k;
        *max = std::fmax(*max, e);
        *moy += e / (utile + 1);
    }
    return colonne;
}

// Predicted cutoffs at resonance 0 with the row as written (the filter's cell
// selection: plain design below the 8x table, columns held as it holds them).
void PrevoitCoupures(const Jeu& j, const Boucle& b, const std::vector<double>& ligne) {
    std::printf("%dx, resonance 0, cutoff error on the rendered chain (LP24 / LP12 / HP12):\n", j.surEch);
    for (double F : {50.0, 100.0, 200.0, 400.0, 1000.0, 2000.0, 4000.0, 6000.0, 8000.0, 10000.0, 12000.0, 15000.0}) {
        const double f = std::clamp(F / b.R, b.R == 8 ? 1.0 : 4.0, b.R == 8 ? 2500.0 : 10000.0);
        double freq = f;
        if (b.R == 2 || f >= 50.0) {
            int col = 0;
            while (col + 2 < j.nbrFreq && j.freqs[col + 1] <= f) ++col;
            if (b.R == 2 && f >= 10000.0) col = 27;
            const double t = (f - j.freqs[col]) / (j.freqs[col + 1] - j.freqs[col]);
            freq = (1.0 - t) * ligne[col] + t * ligne[col + 1];
        }
        std::printf("  %6.0f Hz:", F);
        for (int mode : kModesCoupure) {
            std::printf(" %+6.1f %%", 100.0 * (CoupureChaine(b, mode, Point{freq, 1.0, 1.0}, F) / F - 1.0));
        }
        std::printf("\n");
    }
}

double EcritJeu(std::FILE* out, const Jeu& j, const Boucle& b) {
    const Mesures mesure = Mesure(b, j);
    double ecartMax = 0.0;
    {
        const Reference* ref = TrouveReference(j.surEch, 'F', 0.0f);
        std::vector<double> ligne(j.nbrFreq);
        for (int k = 0; k < j.nbrFreq; ++k) ligne[k] = mesure[0][k].freq;
        if (ref != nullptr) {
            std::printf("(a row calibrated in place of the given one)\n");
            PrevoitCoupures(j, b, ligne);
            for (int k = 0; k < j.nbrFreq; ++k) ligne[k] = ref->values[k];
            std::printf("(the given row, as written)\n");
        }
        PrevoitCoupures(j, b, ligne);
    }
    for (char kind : {'F', 'L', 'C'}) {
        for (int r = 0; r < j.nbrRes; ++r) {
            const Reference* ref = TrouveReference(j.surEch, kind, j.res[r]);
            std::fprintf(out, "static const float %s[%d] = {", NomLigne(j.surEch, kind, j.res[r]).c_str(), j.longueur);
            for (int k = 0; k < j.longueur; ++k) {
                double v = 0.0;
                if (k < j.nbrFreq) v = ref != nullptr ? ref->values[k] : Valeur(mesure[r][k], kind);
                char nombre[32];
                std::snprintf(nombre, sizeof nombre, "%.6g", v);
                const bool entier = std::string(nombre).find_first_of(".e") == std::string::npos;
                std::fprintf(out, "%s%s%sf", k == 0 ? "" : ", ", nombre, entier ? ".0" : "");
            }
            std::fprintf(out, "};\n");
            if (ref != nullptr) {
                double max, moy;
                const int k = Ecart(j, mesure[r], kind, *ref, &max, &moy);
                std::printf(
                    "%dx %c row c = %-4g: given row kept; calibrated values within %.1f %% of it (mean %.2f %%;"
                    " largest at f = %g: %g given, %g calibrated)\n",
                    j.surEch, kind, static_cast<double>(j.res[r]), 100.0 * max, 100.0 * moy,
                    static_cast<double>(j.freqs[k]), static_cast<double>(ref->values[k]), Valeur(mesure[r][k], kind));
                ecartMax = std::fmax(ecartMax, max);
            }
        }
        const char* nomTable =
            kind == 'F' ? "FreqSeparationTable" : (kind == 'L' ? "LSeparationTable" : "CSeparationTable");
        std::fprintf(out, "const float* const sTableSurEch%dAdr%s[%d] = {\n", j.surEch, nomTable, j.nbrRes);
        for (int r = 0; r < j.nbrRes; ++r) {
            std::fprintf(out, "    %s,\n", NomLigne(j.surEch, kind, j.res[r]).c_str());
        }
        std::fprintf(out, "};\n\n");
    }
    return ecartMax;
}

// How far the given 2x rows are from a loop with the feedback one sub-sample back.
double EcartAutreRetard(const Jeu& j, const Boucle& b) {
    const Mesures mesure = Mesure(b, j);
    double ecartMax = 0.0;
    for (const Reference& ref : References()) {
        if (ref.surEch != j.surEch) continue;
        for (int r = 0; r < j.nbrRes; ++r) {
            if (j.res[r] != ref.res) continue;
            double max, moy;
            Ecart(j, mesure[r], ref.kind, ref, &max, &moy);
            ecartMax = std::fmax(ecartMax, max);
        }
    }
    return ecartMax;
}

}  // namespace

int main(int argc, char** argv) {
    const char* chemin = argc > 1 ? argv[1] : "FiltreCEM3320TablesValeurs.cpp";
    std::FILE* out = std::fopen(chemin, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", chemin);
        return 1;
    }
    std::fprintf(out,
                 "// Generated by tools/filter_calibration (quarvin-filter-calibration); do not edit by hand.\n"
                 "//\n"
                 "// Correction rows of the dynamic filter's loop, one per resonance of the axis, one value per\n"
                 "// frequency of the axis. Method: at each grid point (f, c) the tool measures the small-signal\n"
                 "// response of the rendered chain: quadratic upsampler, loop (bilinear sections at R x 44.1 kHz,\n"
                 "// feedback one sub-sample back at 8x, two at 2x) and the sum of the R taps, images included:\n"
                 "//   Freq  at c = 0, the design for which the chain's cutoffs (-3 dB of LP12 and HP12, -6 dB of\n"
                 "//         LP24) land on R f: near the smallest largest error, most modes within 4 %%; above, the\n"
                 "//         design at which the chain's second-section output lags by half a cycle at R f (less\n"
                 "//         the chain's own lag), the sections' cutoff of the analog prototype: the resonant peak\n"
                 "//         near oscillation; at c = 4 the oscillation frequency;\n"
                 "//   C     the loop's oscillation threshold over 2, so that it stands as far from oscillation as\n"
                 "//         the analog prototype; 1 at c = 4, so that the top setting always self-oscillates;\n"
                 "//   L     (1 + C0 C) / (1 + C0), C0 = c / 2: the passband gain of the uncorrected design.\n"
                 "// The rows given with the model (8x: Freq at 2 and 4, L at 4, C at 0, 3.98 and 4; 2x: Freq\n"
                 "// at 0 and 4, L at 4, C at 0) are kept as they are; the tool reports how close it comes to\n"
                 "// them. The 8x C row at 0 is 1 throughout: at resonance 0 only the band-pass modes feed\n"
                 "// back (damping 10, resonance taken as 0.1), with C = 0.05 at every cutoff.\n\n"
                 "#include \"Communs/Delay/Filtrage/FiltreCEM3320Tables.h\"\n\n");
    const Jeu jeu8{
        8, sTableSurEch8ListeFreq, kSurEch8NbrFreq, sTableSurEch8ListeRes, kSurEch8NbrRes, kSurEch8LongueurLigne};
    const Jeu jeu2{
        2, sTableSurEch2ListeFreq, kSurEch2NbrFreq, sTableSurEch2ListeRes, kSurEch2NbrRes, kSurEch2LongueurLigne};
    const double ecart8 = EcritJeu(out, jeu8, kBoucle8);
    const double ecart2 = EcritJeu(out, jeu2, kBoucle2);
    std::fclose(out);
    std::printf("largest gap to a given row: 8x %.1f %%, 2x %.1f %%\n", 100.0 * ecart8, 100.0 * ecart2);
    std::printf("(2x measured with the feedback one sub-sample back: %.1f %%)\nwrote %s\n",
                100.0 * EcartAutreRetard(jeu2, Boucle{2, 1}), chemin);
    return 0;
}
