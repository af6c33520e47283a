#include "Communs/Delay/GainFiltre.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace GainFiltre {

namespace {

using Complexe = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kDemiTon = 1.0594630943592953;
// Over what the sweeps may miss of the peaks and what the loop's parts do apart from one
// another at the edge of the band.
constexpr double kMarge = 1.1;
constexpr int kPoints = 480;
// Past this resonance, near the loop's oscillation, its gain is not bounded here.
constexpr double kResonanceMax = 3.0;
constexpr int kAffine = 48;

// The loop's output against its input at a sub-sample angle theta: v = L u - C D a,
// a = H^2 v, D one sub-sample at 8x and two at 2x (the feedback's lookup comes that
// late), then the mode's tap.
double Module(const CEM3320::stCoeffBoucle& k, const CEM3320::stModeSurEch& m, int surEch, double C, double theta) {
    const Complexe z1 = std::polar(1.0, -theta);
    const Complexe z2 = z1 * z1;
    const Complexe den = 1.0 + k.a1 * z1 + k.a2 * z2;
    const Complexe h = (k.b0 + k.b1 * z1 + k.b2 * z2) / den;
    const Complexe retard = surEch == 8 ? z1 : z2;
    const Complexe v = k.L / (1.0 + C * retard * h * h);
    const Complexe y1 = h * v;
    switch (m.prise) {
        case CEM3320::Prise::PremiereSection:
            return std::abs(y1);
        case CEM3320::Prise::SecondeSection:
            return std::abs(h * y1);
        case CEM3320::Prise::SectionExtra:
            break;
    }
    const Complexe e = (k.e0 + k.e1 * z1 + k.e2 * z2) / den;
    return std::abs(e * (m.extra == CEM3320::Section::SurEntreeBoucle ? v : y1));
}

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

// The chain and the loop at the base-rate angle omega (omega / surEch a sub-sample).
double Reponse(const CEM3320::stCoeffBoucle& k, const CEM3320::stModeSurEch& m, int surEch, double C, double omega) {
    return Chaine(surEch, omega) * Module(k, m, surEch, C, omega / surEch);
}

// The peak over the base band (up to half the base rate), swept on a logarithmic grid and
// then finely around the grid's largest point.
double Crete(const CEM3320::stCoeffBoucle& k, const CEM3320::stModeSurEch& m, int surEch, double C) {
    const double haut = kPi, bas = haut * 1e-4;
    const double pas = std::log(haut / bas) / (kPoints - 1);
    double crete = 0.0;
    int meilleur = 0;
    for (int p = 0; p < kPoints; ++p) {
        const double g = Reponse(k, m, surEch, C, bas * std::exp(pas * p));
        if (!(g == g)) return std::numeric_limits<double>::infinity();
        if (g > crete) {
            crete = g;
            meilleur = p;
        }
    }
    for (int p = -kAffine; p <= kAffine; ++p) {
        const double x = meilleur + static_cast<double>(p) / kAffine;
        if (x < 0.0 || x > kPoints - 1) continue;
        crete = std::max(crete, Reponse(k, m, surEch, C, bas * std::exp(pas * x)));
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

}  // namespace

double Borne(const CFiltreDynamique& f) {
    constexpr double kInfini = std::numeric_limits<double>::infinity();
    const CFiltreDynamique::stEtatGain e = f.EtatGain();
    // The high-pass passes the upsampler's images, which this bound leaves out.
    if (e.module || e.mode < CEM3320::kPremierMode || e.mode >= CEM3320::kPremierMode + CEM3320::kNbrModes ||
        e.mode == CEM3320::kModeHP12) {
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
        const CEM3320::stCoeffBoucle k = f.Coefficients(fc, resonance);
        for (double C : {k.C, 0.0}) crete = std::max(crete, Crete(k, m, surEch, C));
    }
    // The soft clip of the taps at its steepest.
    const double taps = 0.1 / std::atan(0.1);
    const double sortie = CEM3320::kModes[e.mode - CEM3320::kPremierMode].facteurSortie;
    const double borne = kMarge * taps * std::fabs(e.niveau) * sortie * Pilote(e.drive) * crete;
    return std::isfinite(borne) ? borne : kInfini;
}

double CBorne::Valeur(const CFiltreDynamique& f) {
    const CFiltreDynamique::stEtatGain e = f.EtatGain();
    if (!valide_ || !Egales(e, cle_)) {
        borne_ = Borne(f);
        cle_ = e;
        valide_ = true;
    }
    return borne_;
}

}  // namespace GainFiltre
