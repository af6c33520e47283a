// Table-driven 12 dB filter processing: the correction cycle's stages, the
// A/B kernels and their cross-fade, the doubled history and its wrap, the
// bell's exact bypass, the series mode, and the corrected first-order
// high-pass measured against the 4 fs reference.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "Communs/Filtrage/src/Filtre12db.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kFs = 44100.0f;

std::vector<float> Bruit(int n, unsigned graine = 1) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) {
        graine = graine * 1664525u + 1013904223u;
        v[i] = static_cast<float>(static_cast<int>(graine >> 8) - (1 << 23)) / static_cast<float>(1 << 23) * 0.5f;
    }
    return v;
}

// Runs blocks of `bloc` samples over the signal.
std::vector<float> Rend(CFiltrage12dB& f, const std::vector<float>& in, int bloc) {
    std::vector<float> out(in.size());
    for (size_t p = 0; p < in.size(); p += bloc) {
        const int n = static_cast<int>(std::min<size_t>(bloc, in.size() - p));
        f.Filtrage12dB(in.data() + p, out.data() + p, n);
    }
    return out;
}

// Magnitude of a response at F Hz (a long enough impulse response).
double Magnitude(const std::vector<float>& h, double F, double fs = kFs) {
    std::complex<double> s = 0.0;
    for (size_t i = 0; i < h.size(); ++i) s += static_cast<double>(h[i]) * std::polar(1.0, -2.0 * kPi * F / fs * i);
    return std::abs(s);
}

double Db(double m) { return 20.0 * std::log10(m); }

// Impulse response of the filter as it stands (states and history cleared first).
std::vector<float> Impulsion(CFiltrage12dB& f, int n, int bloc) {
    f.ReStart();
    std::vector<float> in(n, 0.0f);
    in[0] = 1.0f;
    return Rend(f, in, bloc);
}

TEST(Filtrage12dBTraitement, StagesOfACorrectionCycle) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(kFs, 16), 0);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeConception);
    EXPECT_EQ(f.PositionFondu(), 1.0f);
    f.SetCorrection(1);
    f.SetTypeFiltre(2);
    f.SetParamFiltre(4000.0f, 0.0f, 0.7f);
    std::vector<float> x(16, 0.0f), y(16);
    // 0 -> 2 (design, sinc) -> 6 (impulse response, reference) -> 11 (kernel, commit).
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeSinus);
    EXPECT_EQ(f.GetNewCorrection(), 0);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeNoyau);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeFaite);
    EXPECT_EQ(f.GetNewCorrection(), 1);
    EXPECT_EQ(f.GetNewCorrection(), 0);
    EXPECT_EQ(f.LongueurCorrectionActive(), 10);
    // Idle at 11 while nothing changes; the same type again sets no flag.
    f.SetTypeFiltre(2);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeFaite);
    // A change during the cross-fade: the new kernel waits in stage 4.
    ASSERT_LT(f.PositionFondu(), 0.99f);
    f.SetParamFiltre(5000.0f, 0.0f, 0.7f);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeSinus);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeAttente);
    int blocs = 0;
    while (f.Etape() == CFiltrage12dB::kEtapeAttente && blocs < 100) {
        f.Filtrage12dB(x.data(), y.data(), 16);
        ++blocs;
    }
    EXPECT_GT(blocs, 5);
    EXPECT_GT(f.PositionFondu(), 0.99f);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeNoyau);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeFaite);
    // A parameter that changes in every block keeps the stage at 0 and the kernel as it was.
    const float* actif = f.NoyauActif();
    for (int i = 0; i < 10; ++i) {
        f.SetParamFiltre(3000.0f + 100.0f * i, 0.0f, 0.7f);
        f.Filtrage12dB(x.data(), y.data(), 16);
        EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeSinus);
    }
    EXPECT_EQ(f.NoyauActif(), actif);
    // Without correction the cycle commits in the block of the change.
    f.SetTypeFiltre(3);
    f.Filtrage12dB(x.data(), y.data(), 16);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeFaite);
    EXPECT_EQ(f.LongueurCorrectionActive(), 0);
    // Setters that ask for a new cycle.
    f.SetCalageCorrection(0.4f, 100);
    EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeConception);
    f.Fin();
}

TEST(Filtrage12dBTraitement, KernelsToggleBetweenTwoBuffers) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(kFs, 32), 0);
    f.SetCorrection(1);
    f.SetTypeFiltre(2);
    f.SetParamFiltre(4000.0f, 0.0f, 0.7f);
    const float* a = f.NoyauActif();
    const float* b = f.NoyauPrecedent();
    f.CalculFiltreDirecte();
    EXPECT_EQ(f.NoyauActif(), b);
    EXPECT_EQ(f.NoyauPrecedent(), a);
    std::vector<float> k1(f.NoyauActif(), f.NoyauActif() + 10);
    f.SetParamFiltre(8000.0f, 0.0f, 0.7f);
    f.CalculFiltreDirecte();
    EXPECT_EQ(f.NoyauActif(), a);
    EXPECT_EQ(f.NoyauPrecedent(), b);
    // The previous kernel is the one committed before.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(f.NoyauPrecedent()[i], k1[i]);
    int l = 0;
    EXPECT_EQ(f.GetCorrection(&l), f.NoyauActif());
    EXPECT_EQ(l, 10);
    CoeffFiltre r;
    f.GetCoefficients(&r);
    EXPECT_EQ(r.longueurFIR, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.fir[i], f.NoyauActif()[i]);
    // The cross-fade moves from the previous kernel to the new one with the 2 ms coefficient.
    EXPECT_EQ(f.PositionFondu(), 0.0f);
    std::vector<float> x(32, 0.0f), y(32);
    f.Filtrage12dB(x.data(), y.data(), 32);
    EXPECT_NEAR(f.PositionFondu(), 1.0 - std::pow(1.0 - f.CoeffLissage(), 32), 1e-4);
    f.Fin();
}

TEST(Filtrage12dBTraitement, DoubledHistoryAndItsWrap) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(kFs, 16), 0);
    const int S = f.PeriodeHistorique();
    ASSERT_EQ(S, 16 + CFiltrage12dB::kLongueurCorrectionMax - 1);
    const std::vector<float> in = Bruit(16 * 40, 7);
    std::vector<float> out(in.size());
    bool wrapVu = false;
    for (size_t p = 0; p < in.size(); p += 16) {
        const int avant = f.PositionHistorique();
        f.Filtrage12dB(in.data() + p, out.data() + p, 16);
        const int apres = f.PositionHistorique();
        EXPECT_EQ(f.PositionMiroir(), apres + S);
        if (apres < avant) wrapVu = true;
        // The last 16 samples stand at both copies, the newest ending at the mirror position.
        const float* h = f.Historique();
        for (int i = 0; i < 16; ++i) {
            const float v = in[p + 15 - i];
            EXPECT_EQ(h[f.PositionMiroir() - 1 - i], v);
            const int q = ((apres - 1 - i) % S + S) % S;
            EXPECT_EQ(h[q], v);
            EXPECT_EQ(h[q + S], v);
        }
    }
    EXPECT_TRUE(wrapVu);
    f.Fin();
}

// The wrap splits a block into two filter calls: the output does not depend on
// where the history wraps, nor on how a long call is cut.
TEST(Filtrage12dBTraitement, OutputDoesNotDependOnTheWrapOrTheCallLength) {
    CFiltrage12dB a, b, c;
    ASSERT_EQ(a.Init(kFs, 16), 0);
    ASSERT_EQ(b.Init(kFs, 1024), 0);
    ASSERT_EQ(c.Init(kFs, 16), 0);
    for (CFiltrage12dB* f : {&a, &b, &c}) {
        f->SetCorrection(1);
        f->SetTypeFiltre(2);
        f->SetParamFiltre(4000.0f, 0.0f, 0.7f);
        f->CalculFiltreDirecte();
        std::vector<float> x(2048, 0.0f), y(2048);
        Rend(*f, x, 16);  // let the cross-fade and glides settle
    }
    const std::vector<float> in = Bruit(4096, 3);
    const std::vector<float> ya = Rend(a, in, 16);
    const std::vector<float> yb = Rend(b, in, 16);
    std::vector<float> yc(in.size());
    c.Filtrage12dB(in.data(), yc.data(), static_cast<int>(in.size()));  // longer than its history
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(ya[i], yb[i]) << i;
        ASSERT_EQ(ya[i], yc[i]) << i;
    }
    a.Fin();
    b.Fin();
    c.Fin();
}

TEST(Filtrage12dBTraitement, BellAtZeroGainPassesExactly) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(kFs, 32), 0);
    f.SetCorrection(1);
    f.SetTypeFiltre(14);
    f.SetParamFiltre(1000.0f, 0.0f, 1.0f);
    std::vector<float> in = Bruit(32 * 20, 9);
    in[5] = 1e-40f;
    in[6] = -0.0f;
    in[7] = 3.0f;
    std::vector<float> out(in.size());
    f.Filtrage12dB(in.data(), out.data(), 32);  // takes the settings over
    const int position = f.PositionHistorique();
    f.Filtrage12dB(in.data(), out.data(), static_cast<int>(in.size()));
    EXPECT_EQ(std::memcmp(in.data(), out.data(), in.size() * sizeof(float)), 0);
    EXPECT_EQ(f.PositionHistorique(), position);
    // In place too.
    std::vector<float> copie = in;
    f.Filtrage12dB(copie.data(), copie.data(), static_cast<int>(copie.size()));
    EXPECT_EQ(std::memcmp(in.data(), copie.data(), in.size() * sizeof(float)), 0);
    f.Fin();
}

// The first-order high-pass: after three blocks the kernel is committed; once
// it has faded in, the filter's magnitude is that of the reference at 4 fs
// within 0.4 dB at 4 kHz (10 taps cannot reach the lowest octaves' long time
// constants) and 0.1 dB at 7 kHz, up to 12 kHz, at least three times closer
// than the section alone.
TEST(Filtrage12dBTraitement, FirstOrderHighPassCorrectionConvergesToTheReference) {
    const struct {
        float fc;
        double tolerance;
    } cas[] = {{4000.0f, 0.4}, {7000.0f, 0.1}};
    for (const auto& c : cas) {
        const float fc = c.fc;
        SCOPED_TRACE(fc);
        CFiltrage12dB f;
        ASSERT_EQ(f.Init(kFs, 64), 0);
        f.SetCorrection(1);
        f.SetTypeFiltre(2);
        f.SetParamFiltre(fc, 0.0f, 0.7f);
        std::vector<float> x(64, 0.0f), y(64);
        for (int i = 0; i < 3; ++i) f.Filtrage12dB(x.data(), y.data(), 64);
        EXPECT_EQ(f.Etape(), CFiltrage12dB::kEtapeFaite);
        for (int i = 0; i < 20; ++i) f.Filtrage12dB(x.data(), y.data(), 64);
        ASSERT_GE(f.PositionFondu(), 0.99f);
        const std::vector<float> h = Impulsion(f, 4096, 64);
        // The reference: the same design at 4 fs.
        CConception12dB ref;
        ref.Prend(fc, 0.7f, 0.7f, 0.0f, kConceptionPasseHaut6, 4.0f * kFs);
        Coefficients12dB r;
        ref.Conception(&r);
        // The section alone at fs.
        CConception12dB seul;
        seul.Prend(fc, 0.7f, 0.7f, 0.0f, kConceptionPasseHaut6, kFs);
        Coefficients12dB s;
        seul.Conception(&s);
        double ecartCorrige = 0.0, ecartSeul = 0.0;
        for (double F : {500.0, 1000.0, 2000.0, 4000.0, 6000.0, 9000.0, 12000.0}) {
            const double attendu = Db(std::abs(Reponse12dB(r, 2.0 * kPi * F / (4.0 * kFs))));
            const double mesure = Db(Magnitude(h, F));
            EXPECT_NEAR(mesure, attendu, c.tolerance) << F << " Hz";
            ecartCorrige = std::max(ecartCorrige, std::fabs(mesure - attendu));
            ecartSeul = std::max(ecartSeul, std::fabs(Db(std::abs(Reponse12dB(s, 2.0 * kPi * F / kFs))) - attendu));
        }
        EXPECT_LT(ecartCorrige, ecartSeul / 3.0);
        f.Fin();
    }
}

// With the correction off the output is the main sections, the extra sections
// and the output gain; g stays 1.
TEST(Filtrage12dBTraitement, WithoutCorrectionTheSectionsAlone) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(kFs, 64), 0);
    f.SetTypeFiltre(16);
    f.SetParamFiltre(2000.0f, 6.0f, 0.7f);
    f.CalculFiltreDirecte();
    std::vector<float> x(64, 0.0f), y(64);
    for (int i = 0; i < 40; ++i) f.Filtrage12dB(x.data(), y.data(), 64);
    EXPECT_EQ(f.PositionFondu(), 1.0f);
    const std::vector<float> h = Impulsion(f, 8192, 64);
    const double attendu = std::pow(10.0, 6.0 / 20.0);
    // Main low-pass (normalised) then high-pass and the output gain: at 2 kHz
    // the product of the three at the design frequency.
    const Coefficients12dB& p = f.Section(0);
    const Coefficients12dB& e = f.Section(2);
    for (double F : {300.0, 2000.0, 9000.0}) {
        const double th = 2.0 * kPi * F / kFs;
        const double m = std::abs(Reponse12dB(p, th)) * std::abs(Reponse12dB(e, th)) * attendu;
        EXPECT_NEAR(Magnitude(h, F), m, 1e-3 * m + 1e-6) << F;
    }
    f.Fin();
}

// Series mode over pass-through sections: the kernel is a unit impulse (up
// to the sinc window at its centre) and the output is the input.
TEST(Filtrage12dBTraitement, SeriesModeOverPassThroughSections) {
    for (int serie : {0, 1}) {
        CFiltrage12dB f;
        ASSERT_EQ(f.Init(kFs, 32), 0);
        f.SetTableOn(0);
        f.SetIIR(1);
        f.SetCorrection(1);
        f.SetFIRSurIIR(serie, 0);
        f.SetLongueurCorrection(12, 1, 0.5f);
        f.SetParamFiltreSepare(0, 1000.0f, 0.0f, 1.0f, 1.0f, kConceptionNeutre, 0.0f, 0, 0, 0);
        f.SetParamFiltreSepare(1, 1000.0f, 0.0f, 1.0f, 1.0f, kConceptionNeutre, 0.0f, 0, 0, 0);
        f.SetParamFiltreSepare(2, 1000.0f, 0.0f, 1.0f, 1.0f, kConceptionNeutre, 0.0f, 0, 0, 0);
        f.CalculFiltreDirecte();
        int l = 0;
        const float* k = f.GetCorrection(&l);
        ASSERT_EQ(l, 12);
        EXPECT_NEAR(k[0], serie ? 1.0f : 0.0f, 1e-4);
        for (int i = 1; i < l; ++i) EXPECT_NEAR(k[i], 0.0f, 1e-6);
        std::vector<float> x(64, 0.0f), y(64);
        for (int i = 0; i < 30; ++i) f.Filtrage12dB(x.data(), y.data(), 64);
        const std::vector<float> in = Bruit(2048, 11);
        const std::vector<float> out = Rend(f, in, 32);
        for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-4) << serie << " " << i;
        f.Fin();
    }
}

TEST(Filtrage12dBTraitement, TestOutputReadsTheFilteredReference) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(kFs, 64), 0);
    f.SetCorrection(1);
    f.SetTypeFiltre(2);
    f.SetParamFiltre(4000.0f, 0.0f, 0.7f);
    f.CalculFiltreDirecte();
    const int N = f.RetourneLongueurSinusCard();
    const std::vector<float> ref(f.ReferenceFiltree(), f.ReferenceFiltree() + N);
    // Decimated: every fourth place from 0, back to 2 once past 4 x the period (44 here).
    f.SetSortieSinusCard(0.0f, 1, 1);
    std::vector<float> x(64, 0.0f), y(64);
    f.Filtrage12dB(x.data(), y.data(), 64);
    int pos = 0;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(y[i], pos < N ? ref[pos] : 0.0f) << i;
        pos += 4;
        if (pos > 4 * 44) pos = 2;
    }
    f.Fin();
}

TEST(Filtrage12dBTraitement, LifeCycle) {
    CFiltrage12dB f;
    EXPECT_EQ(f.Initialise(), 0);
    // Not initialised: the block passes.
    std::vector<float> in = Bruit(32), out(32);
    f.Filtrage12dB(in.data(), out.data(), 32);
    EXPECT_EQ(in, out);
    ASSERT_EQ(f.Init(kFs, 32), 0);
    EXPECT_EQ(f.Initialise(), 1);
    f.Fin();
    f.Fin();
    EXPECT_EQ(f.Initialise(), 0);
    EXPECT_EQ(f.Historique(), nullptr);
    ASSERT_EQ(f.Init(48000.0f, 16), 0);
    ASSERT_EQ(f.Init(48000.0f, 16), 0);  // a second Init frees what it holds first
    EXPECT_NE(f.Historique(), nullptr);
    // ReStart in the middle of a cross-fade keeps it running on the cleared history.
    f.SetCorrection(1);
    f.SetTypeFiltre(2);
    f.SetParamFiltre(4000.0f, 0.0f, 0.7f);
    f.CalculFiltreDirecte();
    f.Filtrage12dB(in.data(), out.data(), 16);
    const float g = f.PositionFondu();
    f.ReStart();
    EXPECT_EQ(f.PositionFondu(), g);
    for (int i = 0; i < 2 * f.PeriodeHistorique(); ++i) ASSERT_EQ(f.Historique()[i], 0.0f);
    f.Fin();
}

}  // namespace
