// 12 dB section designs: each digital design against its analog prototype at
// named frequencies, the bilinear transform and pre-warping, the inversions,
// the first-order sections, Orfanidis's bells and the design entry's limits.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "Communs/Filtrage/src/Conception12dB.h"
#include "Communs/Filtrage/src/Filtre12db.h"

namespace {

using Complexe = std::complex<double>;
constexpr double kPi = 3.141592653589793;
constexpr double kFs = 44100.0;

Coefficients12dB Concoit(double f, double q1, double q2, double g, int type, double rate = kFs, int normalise = 0,
                         int inversion = 0) {
    CConception12dB c;
    c.InitGains();
    c.formeNormalisee = normalise;
    c.inversionAutorisee = inversion;
    c.Prend(static_cast<float>(f), static_cast<float>(q1), static_cast<float>(q2), static_cast<float>(g), type,
            static_cast<float>(rate));
    Coefficients12dB r;
    CConception12dB::Neutre(&r);
    c.Conception(&r);
    return r;
}

double Mag(const Coefficients12dB& c, double f, double rate = kFs) {
    return std::abs(Reponse12dB(c, 2.0 * kPi * f / rate));
}

double Db(double m) { return 20.0 * std::log10(m); }

// Analog prototypes, H(s) with w0 = 2 pi f.
Complexe PasseBasA(Complexe s, double w, double q) { return w * w / (s * s + s * w / q + w * w); }
Complexe PasseHautA(Complexe s, double w, double q) { return s * s / (s * s + s * w / q + w * w); }
Complexe PlateauHautA(Complexe s, double w, double q, double A) {
    return (A * s * s + std::sqrt(A) * w / q * s + w * w) / (s * s + w / q * s + w * w);
}
Complexe PlateauBasA(Complexe s, double w, double q, double A) {
    return (s * s + std::sqrt(A) * w / q * s + A * w * w) / (s * s + w / q * s + w * w);
}
Complexe ClocheA(Complexe s, double w, double q, double G) {
    return (s * s + G * w / q * s + w * w) / (s * s + w / q * s + w * w);
}
Complexe PasseBandeA(Complexe s, double w, double q) { return (w / q * s) / (s * s + w / q * s + w * w); }
Complexe CoupeBandeA(Complexe s, double w, double q) { return (s * s + w * w) / (s * s + w / q * s + w * w); }

// The analog frequency a digital frequency stands for through the bilinear
// transform with the design frequency f pre-warped.
Complexe SAnalogique(double F, double rate = kFs) { return Complexe(0.0, 2.0 * rate * std::tan(kPi * F / rate)); }

struct CasPrototype {
    const char* nom;
    int type;
    double f, q, g;
    Complexe (*prototype)(Complexe s, double w, double q, double g);
};

const CasPrototype kCas[] = {
    {"low-pass", kConceptionPasseBas, 1000.0, 2.0, 0.0,
     [](Complexe s, double w, double q, double) { return PasseBasA(s, w, q); }},
    {"high-pass", kConceptionPasseHaut, 3000.0, 0.7, 0.0,
     [](Complexe s, double w, double q, double) { return PasseHautA(s, w, q); }},
    {"high shelf", kConceptionPlateauHaut, 2000.0, 0.7, 12.0,
     [](Complexe s, double w, double q, double g) { return PlateauHautA(s, w, q, std::pow(10.0, g / 20.0)); }},
    {"low shelf", kConceptionPlateauBas, 500.0, 1.0, -9.0,
     [](Complexe s, double w, double q, double g) { return PlateauBasA(s, w, q, std::pow(10.0, g / 20.0)); }},
    {"peaking boost", kConceptionCloche, 1000.0, 1.4, 6.0,
     [](Complexe s, double w, double q, double g) { return ClocheA(s, w, q, std::pow(10.0, g / 20.0)); }},
    {"peaking cut", kConceptionCloche, 8000.0, 3.0, -10.0,
     [](Complexe s, double w, double q, double g) { return 1.0 / ClocheA(s, w, q, std::pow(10.0, -g / 20.0)); }},
    {"band-pass", kConceptionPasseBande, 1500.0, 5.0, 0.0,
     [](Complexe s, double w, double q, double) { return PasseBandeA(s, w, q); }},
    {"notch", kConceptionCoupeBande, 4000.0, 2.0, 0.0,
     [](Complexe s, double w, double q, double) { return CoupeBandeA(s, w, q); }},
};

// Through the pre-warped bilinear transform the digital section at F is the
// prototype (with its corner pre-warped) at the analog frequency of F: exact
// at every frequency, and at the design frequency itself equal to the plain
// prototype. Well below fs/2 the two agree closely at any frequency.
TEST(Conception12dB, EachSecondOrderDesignMatchesItsAnalogPrototype) {
    for (const CasPrototype& c : kCas) {
        SCOPED_TRACE(c.nom);
        const Coefficients12dB d = Concoit(c.f, c.q, c.q, c.g, c.type);
        const double wWarp = std::abs(SAnalogique(c.f));
        for (double F : {20.0, 200.0, 700.0, 1000.0, 2500.0, 6000.0, 12000.0, 20000.0}) {
            const double exact = std::abs(c.prototype(SAnalogique(F), wWarp, c.q, c.g));
            EXPECT_NEAR(Mag(d, F) / exact, 1.0, 1e-6) << F << " Hz";
        }
        // At the design frequency the plain analog prototype, within 1e-4 dB.
        const double w = 2.0 * kPi * c.f;
        const double proto = std::abs(c.prototype(Complexe(0.0, w), w, c.q, c.g));
        if (proto > 1e-6) {
            EXPECT_NEAR(Db(Mag(d, c.f)), Db(proto), 1e-4);
        }
        // A decade below the corner (and at most 1 kHz), within 0.05 dB plus 1 % of the level in dB.
        const double F = std::min(c.f / 10.0, 1000.0);
        const double niveau = Db(std::abs(c.prototype(Complexe(0.0, 2.0 * kPi * F), w, c.q, c.g)));
        EXPECT_NEAR(Db(Mag(d, F)), niveau, 0.05 + 0.01 * std::fabs(niveau));
    }
}

TEST(Conception12dB, BilinearTransformMapsTheAnalogTriples) {
    CConception12dB c;
    c.Prend(1000.0f, 1.0f, 1.0f, 0.0f, kConceptionPasseBas, 48000.0f);
    Coefficients12dB s{2.0, 3.0, 5.0, 7.0, 11.0, 13.0};
    c.TransformationBilineaire(&s);
    const double k = 0.5f * (1.0f / 48000.0f);
    EXPECT_DOUBLE_EQ(s.a0, 2.0 * k * k + 3.0 * k + 5.0);
    EXPECT_DOUBLE_EQ(s.a1, 2.0 * (2.0 * k * k - 5.0));
    EXPECT_DOUBLE_EQ(s.a2, 2.0 * k * k - 3.0 * k + 5.0);
    EXPECT_DOUBLE_EQ(s.b0, 7.0 * k * k + 11.0 * k + 13.0);
    EXPECT_DOUBLE_EQ(s.b1, 2.0 * (7.0 * k * k - 13.0));
    EXPECT_DOUBLE_EQ(s.b2, 7.0 * k * k - 11.0 * k + 13.0);
    // Pre-warping: R tan(pi f T) / pi.
    EXPECT_NEAR(c.TransformationFrequence(12000.0f), 48000.0 * std::tan(kPi * 0.25) / kPi, 0.01);
}

TEST(Conception12dB, NormalisedFormsAndFirstOrderSections) {
    // High-pass: the normalised form is the same section.
    const Coefficients12dB hp = Concoit(2500.0, 3.0, 3.0, 0.0, kConceptionPasseHaut);
    const Coefficients12dB hpN = Concoit(2500.0, 3.0, 3.0, 0.0, kConceptionPasseHaut, kFs, 1);
    for (double F : {100.0, 2500.0, 15000.0}) EXPECT_NEAR(Mag(hp, F), Mag(hpN, F), 1e-9);
    // Low-pass: the normalised form has DC gain 1/Q and gain 1 at the corner.
    const Coefficients12dB lpN = Concoit(2500.0, 3.0, 3.0, 0.0, kConceptionPasseBas, kFs, 1);
    EXPECT_NEAR(Mag(lpN, 0.0), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Mag(lpN, 2500.0), 1.0, 1e-5);
    // First-order low-pass: unity at DC, the pole at (R - pi f) / (R + pi f),
    // within 0.1 dB of 1 / (1 + s / w) up to the corner; +4.5 dB normalised.
    const double f = 500.0;
    const Coefficients12dB lp6 = Concoit(f, 1.0, 1.0, 0.0, kConceptionPasseBas6);
    EXPECT_NEAR(Mag(lp6, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(-lp6.a1, (kFs - kPi * f) / (kFs + kPi * f), 1e-12);
    for (double F : {50.0, 250.0, 500.0}) EXPECT_NEAR(Db(Mag(lp6, F)), -10.0 * std::log10(1.0 + F * F / (f * f)), 0.1);
    const Coefficients12dB lp6N = Concoit(f, 1.0, 1.0, 0.0, kConceptionPasseBas6, kFs, 1);
    EXPECT_NEAR(Db(Mag(lp6N, 0.0)), 4.5, 0.001);
    // First-order high-pass: zero at DC, within 0.4 dB of s / (s + w) from the
    // corner up to fs/8 (the correction brings it closer).
    const Coefficients12dB hp6 = Concoit(f, 1.0, 1.0, 0.0, kConceptionPasseHaut6);
    EXPECT_NEAR(Mag(hp6, 0.0), 0.0, 1e-12);
    for (double F : {500.0, 1000.0, 5000.0})
        EXPECT_NEAR(Db(Mag(hp6, F)), -10.0 * std::log10(1.0 + f * f / (F * F)), 0.4);
    // At or above half the design rate it keeps the pole of R/2 and applies 24 (1 - f / 20000) dB.
    const Coefficients12dB haut = Concoit(30000.0, 1.0, 1.0, 0.0, kConceptionPasseHaut6);
    const double p = (kPi / 2.0 - 1.0) * (kPi / 2.0 - 1.0);
    EXPECT_NEAR(haut.a1, -p, 1e-12);
    EXPECT_NEAR(haut.b0, std::pow(10.0, (24.0 - 36.0) / 20.0) / (2.0 - p), 1e-12);
}

TEST(Conception12dB, ShelvesPeakingAndInversions) {
    // High shelf +12 dB: 1 at DC, 10^(12/20) at the top.
    const Coefficients12dB hs = Concoit(3000.0, 0.7, 0.7, 12.0, kConceptionPlateauHaut, 4.0 * kFs);
    EXPECT_NEAR(Mag(hs, 0.0, 4.0 * kFs), 1.0, 1e-9);
    EXPECT_NEAR(Db(Mag(hs, 2.0 * kFs, 4.0 * kFs)), 12.0, 0.05);
    // Code 6 moves the corner up by 10^(12/80) in the warped domain.
    const Coefficients12dB h6 = Concoit(3000.0, 0.7, 0.7, 12.0, kConceptionPlateauHautDecale);
    const Coefficients12dB h7 = Concoit(3000.0, 0.7, 0.7, 12.0, kConceptionPlateauHaut);
    const double facteur = std::pow(10.0, 12.0 / 80.0);
    const double F = std::atan(std::tan(kPi * 3000.0 / kFs) * facteur) * kFs / kPi;
    EXPECT_NEAR(Mag(h6, F), Mag(h7, 3000.0), 1e-6);
    // Peaking: -6 dB is the exact inverse of +6 dB.
    const Coefficients12dB up = Concoit(1000.0, 2.0, 2.0, 6.0, kConceptionCloche);
    const Coefficients12dB down = Concoit(1000.0, 2.0, 2.0, -6.0, kConceptionCloche);
    for (double f : {30.0, 700.0, 1000.0, 5000.0, 21000.0}) EXPECT_NEAR(Mag(up, f) * Mag(down, f), 1.0, 1e-9);
    // A shelf cut is the inverse of the boost only when inversion is allowed.
    const Coefficients12dB boost = Concoit(1000.0, 0.7, 0.5, 9.0, kConceptionPlateauHaut);
    const Coefficients12dB cutInv = Concoit(1000.0, 0.7, 0.5, -9.0, kConceptionPlateauHaut, kFs, 0, 1);
    const Coefficients12dB cut = Concoit(1000.0, 0.7, 0.5, -9.0, kConceptionPlateauHaut, kFs, 0, 0);
    EXPECT_NEAR(Mag(boost, 5000.0) * Mag(cutInv, 5000.0), 1.0, 1e-9);
    EXPECT_GT(std::fabs(Mag(boost, 1000.0) * Mag(cut, 1000.0) - 1.0), 0.01);
    EXPECT_NEAR(Db(Mag(cut, 20000.0)), -9.0, 0.2);
    // 0 dB shelves, peaking and bells pass; code 14 passes.
    for (int t : {kConceptionPlateauHaut, kConceptionCloche, kConceptionOrfanidis, kConceptionOrfanidis2}) {
        const Coefficients12dB n = Concoit(1000.0, 1.0, 1.0, 0.0, t);
        EXPECT_EQ(n.b0, 1.0);
        EXPECT_EQ(n.a1, 0.0);
    }
    const Coefficients12dB n14 = Concoit(1000.0, 1.0, 1.0, 5.0, kConceptionNeutre);
    EXPECT_EQ(n14.b0, 1.0);
    EXPECT_EQ(n14.b1, 0.0);
}

// Orfanidis's bells meet their analog prototype exactly at DC and at the
// Nyquist frequency (the prescribed gain), and at the centre.
TEST(Conception12dB, OrfanidisBellsMeetTheirPrototypeAtDcCentreAndNyquist) {
    for (int type : {kConceptionOrfanidis, kConceptionOrfanidis2}) {
        for (double g : {9.0, -12.0}) {
            if (type == kConceptionOrfanidis && g < 0) continue;
            SCOPED_TRACE(type);
            const double f = 9000.0, q = 1.5;
            const Coefficients12dB d = Concoit(f, q, q, g, type);
            double G = std::pow(10.0, g / 20.0);
            const bool inverse = type == kConceptionOrfanidis2 && G < 1.0;
            if (inverse) G = 1.0 / G;
            const double GB = type == kConceptionOrfanidis ? G * std::pow(10.0, g / 40.0) : 0.99999999 * G;
            const double w0 = 2.0 * kPi * f / kFs;
            double dw = w0 / q;
            if (type == kConceptionOrfanidis2) dw *= std::sqrt(std::fabs(G * G - GB * GB) / std::fabs(GB * GB - 1.0));
            const double c = std::fabs(GB * GB - 1.0) / std::fabs(G * G - GB * GB);
            auto Proto = [&](double w) {
                const double a = (w * w - w0 * w0) * (w * w - w0 * w0);
                const double m = std::sqrt((a + G * G * dw * dw * w * w * c) / (a + dw * dw * w * w * c));
                return inverse ? 1.0 / m : m;
            };
            EXPECT_NEAR(Mag(d, 0.0), 1.0, 1e-9);
            EXPECT_NEAR(Mag(d, kFs / 2.0), Proto(kPi), 1e-6 * Proto(kPi));
            // The centre is exact with the band edge just under the peak (the second
            // bell); with the first bell's band level above the peak, within 0.2 dB.
            if (type == kConceptionOrfanidis2) {
                EXPECT_NEAR(Mag(d, f), Proto(w0), 1e-5 * Proto(w0));
            } else {
                EXPECT_NEAR(Db(Mag(d, f)), Db(Proto(w0)), 0.2);
            }
        }
    }
}

TEST(Conception12dB, DesignEntryHoldsFrequenciesInsideTheRate) {
    // A first-order low-pass at 0 Hz and a low-pass at half the rate stay finite and stable.
    const Coefficients12dB lp6 = Concoit(0.0, 1.0, 1.0, 0.0, kConceptionPasseBas6);
    EXPECT_TRUE(std::isfinite(lp6.a1) && std::isfinite(lp6.b0));
    EXPECT_LT(std::fabs(lp6.a1), 1.0);
    EXPECT_NEAR(Mag(lp6, 0.0), 1.0, 1e-9);
    for (double f : {kFs / 2.0, kFs, 1e9}) {
        const Coefficients12dB lp = Concoit(f, 0.7, 0.7, 0.0, kConceptionPasseBas);
        EXPECT_TRUE(std::isfinite(lp.a1) && std::isfinite(lp.a2) && std::isfinite(lp.b0));
        EXPECT_LT(std::fabs(lp.a2), 1.0);  // poles inside the unit circle
        CConception12dB c;
        c.Prend(static_cast<float>(f), 0.7f, 0.7f, 0.0f, kConceptionPasseBas, static_cast<float>(kFs));
        EXPECT_LE(c.frequence, 0.49f * static_cast<float>(kFs));
    }
    // NaN frequencies go to the floor.
    CConception12dB c;
    c.Prend(std::nanf(""), 1.0f, 1.0f, 0.0f, kConceptionPasseBas, 44100.0f);
    EXPECT_GT(c.frequence, 0.0f);
}

// CalculCoefficientIIR with the IIR switched off writes the pass-through
// section and leaves the working design set alone.
TEST(Conception12dB, IirOffWritesPassThroughAndKeepsTheWorkingSet) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(44100.0f, 32), 0);
    Coefficients12dB c{0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    f.SetIIR(0);
    f.CalculCoefficientIIR(5000.0f, 2.0f, 2.0f, 3.0f, kConceptionPasseBas, &c);
    EXPECT_EQ(c.b0, 1.0);
    EXPECT_EQ(c.a1, 0.0);
    EXPECT_EQ(c.b1, 0.0);
    EXPECT_EQ(f.Conception().frequence, 1000.0f);
    f.SetIIR(1);
    f.CalculCoefficientIIR(5000.0f, 2.0f, 2.0f, 3.0f, kConceptionPasseBas, &c);
    EXPECT_EQ(f.Conception().frequence, 5000.0f);
    EXPECT_EQ(f.Conception().taux, 44100.0f);
    f.CalculCoefficientSurEch(5000.0f, 2.0f, 2.0f, 3.0f, kConceptionPasseBas, &c);
    EXPECT_EQ(f.Conception().taux, 4.0f * 44100.0f);
    f.Fin();
}

}  // namespace
