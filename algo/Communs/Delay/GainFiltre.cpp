#include "Communs/Delay/GainFiltre.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace GainFiltre {

namespace {

using Complexe = std::complex<double>;
using CEM3320::kPi;
// Over what the sweeps may miss of the peaks and what the loop's parts do apart from one
// another at the edge of the band.
constexpr double kMarge = 1.1;
// Past this resonance, near the loop's oscillation, its gain is not bounded here.
constexpr double kResonanceMax = 3.0;
// The sweep: kPoints base-rate angles from pi / 10^4 to pi on a logarithmic grid, then
// kAffine steps on either side of the grid's largest point.
constexpr int kPoints = 128;
constexpr int kAffine = 12;
constexpr double kBas = kPi * 1e-4;
const double kPas = std::log(kPi / kBas) / (kPoints - 1);

// The upsampler's weights and the taps' sum around a transparent loop at the base-rate
// angle omega: a sample x[n] reaches the output through each sub-sample's weights, the
// sum a quarter of eight at 8x and whole at 2x.
double Chaine(int surEch, double omega) {
    const CEM3320::stPoids* poids = surEch == 8 ? CEM3320::kPoidsSurEch8 : CEM3320::kPoidsSurEch2;
    double c0 = 0.0, c1 = 0.0, c2 = 0.0;
    for (int j = 0; j < surEch; ++j) {
        c0 += poids[j].x0;
        c1 += poids[j].x1;
        c2 += poids[j].x2;
    }
    const Complexe z1 = std::polar(1.0, -omega);
    return (surEch == 8 ? 0.25 : 1.0) * std::abs(c0 + c1 * z1 + c2 * z1 * z1);
}

// What one angle of the sweep needs: the chain's gain and the sub-sample delay at each
// rate (index 0 at 8x, 1 at 2x).
struct stAngle {
    double chaine[2];
    Complexe z1[2];
};
stAngle Angle(double omega) {
    stAngle a{};
    for (int r = 0; r < 2; ++r) {
        const int surEch = r == 0 ? 8 : 2;
        a.chaine[r] = Chaine(surEch, omega);
        a.z1[r] = std::polar(1.0, -omega / surEch);
    }
    return a;
}

// The grid's angles worked out once, as the library loads.
struct stGrille {
    stAngle angles[kPoints];
};
const stGrille kGrille = [] {
    stGrille g{};
    for (int p = 0; p < kPoints; ++p) g.angles[p] = Angle(kBas * std::exp(kPas * p));
    return g;
}();

// The filter's output against its input at one angle, the feedback anywhere from 0 to
// C (a feedback that saturates acts between the two): v = L u - C' D a, a = H^2 v, D one
// sub-sample at 8x and two at 2x (the feedback's lookup comes that late), then the mode's
// tap, times the chain. |1 + C' w| is least at C' = -Re(w) / |w|^2, held within 0..C.
double Reponse(const CEM3320::stCoeffBoucle& k, const CEM3320::stModeSurEch& m, int surEch, const stAngle& a) {
    const int r = surEch == 8 ? 0 : 1;
    const Complexe z1 = a.z1[r];
    const Complexe z2 = z1 * z1;
    const Complexe den = 1.0 + k.a1 * z1 + k.a2 * z2;
    const Complexe h = (k.b0 + k.b1 * z1 + k.b2 * z2) / den;
    const Complexe w = (surEch == 8 ? z1 : z2) * h * h;
    const double w2 = std::norm(w);
    const double pire = w2 > 0.0 ? std::clamp(-w.real() / w2, 0.0, std::max(k.C, 0.0)) : 0.0;
    const double v = std::fabs(k.L) / std::abs(1.0 + pire * w);
    double prise;
    switch (m.prise) {
        case CEM3320::Prise::PremiereSection:
            prise = std::abs(h);
            break;
        case CEM3320::Prise::SecondeSection:
            prise = std::norm(h);
            break;
        case CEM3320::Prise::SectionExtra:
        default: {
            const double e = std::abs((k.e0 + k.e1 * z1 + k.e2 * z2) / den);
            prise = m.extra == CEM3320::Section::SurEntreeBoucle ? e : e * std::abs(h);
            break;
        }
    }
    return a.chaine[r] * prise * v;
}

// The peak over the base band (up to half the base rate): the grid, then finely around
// its largest point.
double Crete(const CEM3320::stCoeffBoucle& k, const CEM3320::stModeSurEch& m, int surEch) {
    double crete = 0.0;
    int meilleur = 0;
    for (int p = 0; p < kPoints; ++p) {
        const double g = Reponse(k, m, surEch, kGrille.angles[p]);
        if (!(g == g)) return std::numeric_limits<double>::infinity();
        if (g > crete) {
            crete = g;
            meilleur = p;
        }
    }
    for (int p = -kAffine; p <= kAffine; ++p) {
        const double x = meilleur + static_cast<double>(p) / kAffine;
        if (x < 0.0 || x > kPoints - 1 || p == 0) continue;
        crete = std::max(crete, Reponse(k, m, surEch, Angle(kBas * std::exp(kPas * x))));
    }
    return crete;
}

// The drive stage's small-signal gain at most: its band around 504 Hz through
// atan(drive x) / atan(drive), the rest through atan(0.1 x) / atan(0.1), the two bands
// adding up to the input.
double Pilote(double drive) {
    const double bande = drive / std::atan(drive), reste = 0.1 / std::atan(0.1);
    return reste + std::fabs(bande - reste);
}

bool Egales(const CFiltreDynamique::stEtatGain& a, const CFiltreDynamique::stEtatGain& b) {
    return a.mode == b.mode && a.qualite == b.qualite && a.driveAvant == b.driveAvant && a.niveau == b.niveau &&
           a.drive == b.drive && a.resonance == b.resonance && a.module == b.module &&
           a.cutoff <= b.cutoff * kDemiTon && a.cutoff >= b.cutoff / kDemiTon;
}

// Borne, of f as e says it stands.
double BorneDe(const CFiltreDynamique& f, const CFiltreDynamique::stEtatGain& e) {
    constexpr double kInfini = std::numeric_limits<double>::infinity();
    // The high-pass passes the upsampler's images, which this bound leaves out.
    if (e.module || !CEM3320::ModeValide(e.mode) || e.mode == CEM3320::kModeHP12) {
        return kInfini;
    }
    if (!(e.resonance <= kResonanceMax) || !std::isfinite(e.niveau) || !(e.drive > 0.0) || !std::isfinite(e.drive) ||
        !(e.cutoff > 0.0) || !std::isfinite(e.cutoff)) {
        return kInfini;
    }
    const int surEch = e.qualite == CFiltreDynamique::kQualite8x ? 8 : 2;
    const CEM3320::stModeSurEch& m = CEM3320::ModeSurEch(e.mode, surEch);
    const double resonance = std::max(e.resonance, 0.0);
    double crete = 0.0;
    for (double fc : {e.cutoff / kDemiTon, e.cutoff, e.cutoff * kDemiTon}) {
        crete = std::max(crete, Crete(f.Coefficients(fc, resonance), m, surEch));
    }
    // The soft clip of the taps at its steepest.
    const double taps = 0.1 / std::atan(0.1);
    const double sortie = CEM3320::kModes[e.mode - CEM3320::kPremierMode].facteurSortie;
    const double borne = kMarge * taps * std::fabs(e.niveau) * sortie * Pilote(e.drive) * crete;
    return std::isfinite(borne) ? borne : kInfini;
}

}  // namespace

double Borne(const CFiltreDynamique& f) { return BorneDe(f, f.EtatGain()); }

double CBorne::Valeur(const CFiltreDynamique& f) {
    const CFiltreDynamique::stEtatGain e = f.EtatGain();
    if (!valide_ || !Egales(e, cle_)) {
        borne_ = BorneDe(f, e);
        cle_ = e;
        valide_ = true;
    }
    return borne_;
}

}  // namespace GainFiltre
