/*
 * Turns the working design set into one digital second-order section. Prend stores and bounds the
 * parameters, and Conception picks a design by type. The second-order, shelf and band designs fill
 * analog coefficients at a pre-warped frequency, pass them through TransformationBilineaire and
 * then Normalise so that a0 is 1. The first-order and Orfanidis designs write digital coefficients
 * directly. Cuts of kConceptionCloche and of the second Orfanidis bell, and shelf cuts when
 * inversionAutorisee is set, are designed as the matching boost and then inverted by swapping
 * numerator and denominator; zero-gain, zero-width and non-finite cases answer the pass-through
 * section.
 */
#include "Communs/Filtrage/src/Conception12dB.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = 9.869604401089358;

// The lowest design frequency, as a share of the rate: low enough for every
// table point (2 Hz at 44.1 kHz) and far from the pole at 0 Hz.
constexpr float kFrequenceMinRelative = 1e-6f;
constexpr float kFrequenceMaxRelative = 0.49f;

// Swapping numerator and denominator gives 1/H, so a +g dB boost becomes a -g dB cut. The swapped
// a0 is no longer 1, so Normalise must follow.
void Echange(Coefficients12dB* c) {
    std::swap(c->a0, c->b0);
    std::swap(c->a1, c->b1);
    std::swap(c->a2, c->b2);
}

}  // namespace

void CConception12dB::InitGains() {
    gainConstante1 = static_cast<float>(std::pow(10.0f, 0.15f));
    gainConstante2 = static_cast<float>(std::pow(10.0f, 0.075f));
}

void CConception12dB::Prend(float f, float qa, float qb, float g, int t, float r) {
    taux = r > 0.0f ? r : 44100.0f;
    periode = 1.0f / taux;
    // At 44.1 kHz the floor is 0.0441 Hz and the ceiling 0.49 R is 21609 Hz.
    const float bas = kFrequenceMinRelative * taux;
    if (!(f > bas)) f = bas;  // also a NaN
    if (t != kConceptionPasseHaut6 && f > kFrequenceMaxRelative * taux) f = kFrequenceMaxRelative * taux;
    frequence = f;
    q1 = qa;
    q2 = qb;
    gain = g;
    type = t;
}

void CConception12dB::InitCoeff(Coefficients12dB* c) { *c = Coefficients12dB{0.0, 0.0, 0.0, 1.0, 0.0, 0.0}; }

void CConception12dB::Neutre(Coefficients12dB* c) { *c = Coefficients12dB{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}; }

float CConception12dB::TransformationFrequence(float f) const {
    // Pre-warps f so that the bilinear transform maps the analog corner back onto f: R tan(pi f T)
    // / pi. Example at 44.1 kHz: f = R/4 = 11025 Hz gives tan(pi/4) = 1 and so 14037 Hz, while low
    // frequencies come back almost unchanged.
    const float angle = static_cast<float>(kPi * static_cast<double>(f) * static_cast<double>(periode));
    return static_cast<float>(static_cast<double>(taux) * std::tan(angle) / kPi);
}

void CConception12dB::TransformationBilineaire(Coefficients12dB* c) const {
    // Substitutes s = (1/k)(1 - z^-1)/(1 + z^-1) with k = T/2 and multiplies through by k^2 (1 +
    // z^-1)^2, so each ascending s polynomial becomes its z^0, z^-1 and z^-2 coefficients.
    const float kf = 0.5f * periode;
    const double k = kf;
    const double k2 = k * k;
    const double d0 = c->a0, d1 = c->a1, d2 = c->a2;
    const double n0 = c->b0, n1 = c->b1, n2 = c->b2;
    c->a0 = d0 * k2 + d1 * k + d2;
    c->a1 = 2.0 * (d0 * k2 - d2);
    c->a2 = d0 * k2 - d1 * k + d2;
    c->b0 = n0 * k2 + n1 * k + n2;
    c->b1 = 2.0 * (n0 * k2 - n2);
    c->b2 = n0 * k2 - n1 * k + n2;
}

void CConception12dB::Normalise(Coefficients12dB* c) {
    const double inv = 1.0 / c->a0;
    c->a1 *= inv;
    c->a2 *= inv;
    c->b0 *= inv;
    c->b1 *= inv;
    c->b2 *= inv;
    c->a0 = 1.0;
}

void CConception12dB::Conception(Coefficients12dB* c) const {
    switch (type) {
        case kConceptionPasseHaut6:
            PasseHaut6(c);
            break;
        case kConceptionPasseHaut:
            PasseHaut(c);
            break;
        case kConceptionPasseBas6:
            PasseBas6(c);
            break;
        case kConceptionPasseBas:
            PasseBas(c);
            break;
        case kConceptionPlateauHautDecale:
        case kConceptionPlateauHaut:
        case kConceptionPlateauBasDecale:
        case kConceptionPlateauBas:
            FiltrePlateau(c);
            break;
        case kConceptionCloche:
        case kConceptionCoupeBande:
        case kConceptionNeutre:
        case kConceptionPasseBande:
            PasseBande(c);
            break;
        case kConceptionOrfanidis:
            BellOrfanidis(c);
            break;
        case kConceptionOrfanidis2:
            BellOrfanidis2(c);
            break;
        default:
            break;
    }
}

// The second-order low-pass and high-pass share their denominator; the
// high-pass numerator's s^2 term is the denominator's.
void CConception12dB::SecondOrdre(Coefficients12dB* c, bool haut) const {
    // w is the pre-warped corner in rad/s. The plain form is 1 over 1 + s/(q w) + s^2/w^2. The
    // normalised form multiplies that denominator by q, so the low-pass passes DC at 1/q (about
    // 1.43 for q = 0.7), while the high-pass, whose s^2 term copies a2, still ends at 1.
    const double w = 2.0 * kPi * TransformationFrequence(frequence);
    const double q = q1;
    if (formeNormalisee != 0) {
        *c = Coefficients12dB{q, 1.0 / w, q / (w * w), 1.0, 0.0, 0.0};
    } else {
        *c = Coefficients12dB{1.0, 1.0 / (q * w), 1.0 / (w * w), 1.0, 0.0, 0.0};
    }
    if (haut) {
        c->b0 = 0.0;
        c->b2 = c->a2;
    }
    TransformationBilineaire(c);
    Normalise(c);
}

void CConception12dB::PasseBas(Coefficients12dB* c) const { SecondOrdre(c, false); }

void CConception12dB::PasseHaut(Coefficients12dB* c) const { SecondOrdre(c, true); }

void CConception12dB::PasseBas6(Coefficients12dB* c) const {
    // A digital one-pole low-pass written directly: y = k (x + x1) - x k y1. The zero at z = -1
    // silences Nyquist, and the DC gain 2k / (1 + x k) is 1. Example f = R/4: x = -0.273, k =
    // 0.440, pole at 0.120.
    const double x = 1.0 - static_cast<double>(taux) / (kPi * static_cast<double>(frequence));
    double k = 1.0 / (2.0 - x);
    *c = Coefficients12dB{1.0, x * k, 0.0, k, k, 0.0};
    if (formeNormalisee != 0) {
        k *= static_cast<double>(gainConstante1) * static_cast<double>(gainConstante2);
        c->b0 = c->b1 = k;
    }
}

void CConception12dB::PasseHaut6(Coefficients12dB* c) const {
    double p, k;
    // A digital one-pole high-pass: y = k (x - x1) + p y1, with its pole at p. Example 1000 Hz at
    // 44.1 kHz: p = 0.863, k = 0.879.
    if (frequence < 0.5f * taux) {
        const double e = kPi * static_cast<double>(frequence) * static_cast<double>(periode) - 1.0;
        p = e * e;
        k = 1.0 / (2.0 - p);
    } else {
        // The pole of f = R/2, and a gain of 24 (1 - f / 20000) dB.
        p = (kPi / 2.0 - 1.0) * (kPi / 2.0 - 1.0);
        // The pole equals what the first branch gives at f = R/2. Only this type reaches
        // frequencies this high, because Prend leaves them unclamped.
        k = std::pow(10.0, (24.0 - 0.0012 * static_cast<double>(frequence)) / 20.0) / (2.0 - p);
    }
    if (formeNormalisee != 0) k *= static_cast<double>(gainConstante1) * static_cast<double>(gainConstante2);
    *c = Coefficients12dB{1.0, -p, 0.0, k, -k, 0.0};
}

void CConception12dB::FiltrePlateau(Coefficients12dB* c) const {
    if (gain == 0.0f) {
        Neutre(c);
        return;
    }
    double a = std::pow(10.0, static_cast<double>(gain) / 20.0);
    bool inverse = false;
    // Example -6 dB: a = 0.501 becomes 1.995, that boost is designed, and the swap below turns it
    // into the cut. Without inversion, a < 1 enters the formulas as it is.
    if (inversionAutorisee != 0 && a < 1.0) {
        a = 1.0 / a;
        inverse = true;
    }
    const double qa = q1;
    const double qb = q2 == 0.0f ? q1 : q2;
    double fw = TransformationFrequence(frequence);
    const double quart = std::pow(a, 0.25);
    // Shifted shelves move the corner by the fourth root of the (possibly inverted) gain: up for
    // the high shelf and down for the low one. At +12 dB, a = 3.98 and the factor is 1.41.
    if (type == kConceptionPlateauHautDecale) fw *= quart;
    if (type == kConceptionPlateauBasDecale) fw /= quart;
    const double w = 2.0 * kPi * fw;
    const double racine = std::sqrt(static_cast<float>(a));
    if (formeNormalisee != 0) {
        c->a0 = qa * w * w;
        c->a1 = w;
        c->a2 = qa;
    } else {
        c->a0 = w * w;
        c->a1 = w / qa;
        c->a2 = 1.0;
    }
    const bool haut = type == kConceptionPlateauHautDecale || type == kConceptionPlateauHaut;
    // High shelf: w^2 + sqrt(a) w/qb s + a s^2, giving 1 at DC and a up high. The low shelf puts a
    // on w^2 instead. The normalised denominator is the plain one times qa, dividing both plateaus
    // by qa.
    c->b0 = haut ? w * w : a * w * w;
    c->b1 = racine * w / qb;
    c->b2 = haut ? a : 1.0;
    TransformationBilineaire(c);
    if (inverse) Echange(c);
    Normalise(c);
}

void CConception12dB::PasseBande(Coefficients12dB* c) const {
    if (type != kConceptionCloche && type != kConceptionCoupeBande && type != kConceptionPasseBande) {
        Neutre(c);
        return;
    }
    double g = 1.0;
    bool inverse = false;
    if (type == kConceptionCloche) {
        if (gain == 0.0f) {
            Neutre(c);
            return;
        }
        g = std::pow(10.0, static_cast<double>(gain) / 20.0);
        if (g < 1.0) {
            g = 1.0 / g;
            inverse = true;
        }
    }
    const double w = 2.0 * kPi * TransformationFrequence(frequence);
    const double q = q1;
    // At s = j w the peaking numerator is g w^2/q j over a denominator of w^2/q j, so the centre
    // gain is exactly g. The notch numerator vanishes there, and the band-pass gives 1.
    c->a0 = w * w;
    c->a1 = w / q;
    c->a2 = 1.0;
    switch (type) {
        case kConceptionCoupeBande:
            c->b0 = w * w;
            c->b1 = 0.0;
            c->b2 = 1.0;
            break;
        case kConceptionPasseBande:
            c->b0 = 0.0;
            c->b1 = w / q;
            c->b2 = 0.0;
            break;
        default:
            c->b0 = w * w;
            c->b1 = g * w / q;
            c->b2 = 1.0;
            break;
    }
    TransformationBilineaire(c);
    if (inverse) Echange(c);
    Normalise(c);
}

void CConception12dB::Orfanidis(double G, double GB, double w0, double dw, Coefficients12dB* c) const {
    // G is the centre gain and GB the band-edge gain; w0 and dw are in radians per sample. G1 is
    // the gain set at the Nyquist frequency, and the DC reference gain of 1 gives G00 and F00.
    const double G2 = G * G, GB2 = GB * GB;
    const double F = std::fabs(G2 - GB2);
    const double G00 = std::fabs(G2 - 1.0);
    const double F00 = std::fabs(GB2 - 1.0);
    const double e = (w0 * w0 - kPi2) * (w0 * w0 - kPi2);
    const double G1 = std::sqrt((G2 * F00 * kPi2 * dw * dw / F + e) / (F00 * kPi2 * dw * dw / F + e));
    const double G01 = std::fabs(G2 - G1);
    const double G11 = std::fabs(G2 - G1 * G1);
    const double F01 = std::fabs(GB2 - G1);
    const double F11 = std::fabs(GB2 - G1 * G1);
    const double t = std::tan(w0 / 2.0);
    const double W2 = std::sqrt(G11 / G00) * t * t;
    const double DW = (1.0 + std::sqrt(F00 / F11) * W2) * std::tan(dw / 2.0);
    const double C = F11 * DW * DW - 2.0 * W2 * (F01 - std::sqrt(F00 * F11));
    const double D = 2.0 * W2 * (G01 - std::sqrt(G00 * G11));
    const double A = std::sqrt((C + D) / F);
    const double B = std::sqrt((G2 * C + GB2 * D) / F);
    // Dividing by m leaves the section already normalised (a0 = 1). Equal G and GB make F zero,
    // and the divisions then give the non-finite values caught below.
    const double m = 1.0 / (1.0 + W2 + A);
    const Coefficients12dB r{
        1.0, -2.0 * (1.0 - W2) * m, (1.0 + W2 - A) * m, (G1 + W2 + B) * m, -2.0 * (G1 - W2) * m, (G1 + W2 - B) * m};
    // Degenerate parameters (a bandwidth edge on a band gain, a band past the
    // Nyquist frequency) leave no finite section: the section then passes.
    if (std::isfinite(r.a1) && std::isfinite(r.a2) && std::isfinite(r.b0) && std::isfinite(r.b1) &&
        std::isfinite(r.b2)) {
        *c = r;
    } else {
        Neutre(c);
    }
}

void CConception12dB::BellOrfanidis(Coefficients12dB* c) const {
    if (gain == 0.0f || q1 == 0.0f) {
        Neutre(c);
        return;
    }
    const double w0 = 2.0 * kPi * static_cast<double>(frequence) * static_cast<double>(periode);
    const double G = std::pow(10.0, static_cast<double>(gain) / 20.0);
    // GB = 10^(3 gain / 40), which is 1.5 times the gain in dB. For +6 dB, G = 2.0 and GB = 2.82.
    // Cuts go in as they are, with no inversion.
    const double GB = G * std::pow(10.0, static_cast<double>(gain) / 40.0);
    Orfanidis(G, GB, w0, w0 / static_cast<double>(q1), c);
}

void CConception12dB::BellOrfanidis2(Coefficients12dB* c) const {
    if (gain == 0.0f || q1 == 0.0f) {
        Neutre(c);
        return;
    }
    double G = std::pow(10.0, static_cast<double>(gain) / 20.0);
    bool inverse = false;
    if (G < 1.0) {
        G = 1.0 / G;
        inverse = true;
    }
    const double GB = 0.99999999 * G;
    const double w0 = 2.0 * kPi * static_cast<double>(frequence) * static_cast<double>(periode);
    // dw scales w0/q by sqrt(|G^2 - GB^2| / |GB^2 - 1|). Because G^2 - GB^2 is about 2e-8 G^2,
    // this factor is tiny: about 1.6e-4 for +6 dB (G = 2).
    const double dw = w0 / static_cast<double>(q1) * std::sqrt(std::fabs(G * G - GB * GB) / std::fabs(GB * GB - 1.0));
    Orfanidis(G, GB, w0, dw, c);
    // After the swap, a0 holds the old b0, so the section is normalised again. A pass-through
    // result stays a pass-through.
    if (inverse) {
        Echange(c);
        Normalise(c);
    }
}
