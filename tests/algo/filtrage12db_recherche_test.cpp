// Table-driven 12 dB filter: settings, the lookups of each family and their
// edges (last points, the bell's top band, rate scaling, loudness), and the
// points of the fitted tables that the model gives.
#include <gtest/gtest.h>

#include <cmath>

#include "Communs/Filtrage/src/Filtre12db.h"
#include "Communs/Filtrage/src/TablesFiltre12db.h"

namespace {

// A filter designed once (tables and correction on) for one setting.
struct Banc {
    CFiltrage12dB f;
    explicit Banc(float fs = 44100.0f) {
        EXPECT_EQ(f.Init(fs, 64), 0);
        f.SetCorrection(1);
    }
    ~Banc() { f.Fin(); }
    void Regle(int type, float freq, float gain, float q) {
        f.SetTypeFiltre(type);
        f.SetParamFiltre(freq, gain, q);
        f.CalculFiltreDirecte();
    }
};

int IndexPlateau(int i, int j, int k) { return (i * kNbrResShelf + j) * kNbrGain + k; }

TEST(Filtrage12dBReglages, CalageAndSincLength) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(44100.0f, 32), 0);
    EXPECT_EQ(f.RetourneLongueurSinusCard(), 401);
    EXPECT_EQ(f.RetourneLongueurImpulsion(), CFiltrage12dB::kLongueurCorrectionMax);
    const struct { int demande, taille; } cas[] = {{0, 5}, {5, 11}, {100, 101}, {401, 401}, {5000, 401}, {-3, 5}};
    for (const auto& c : cas) {
        f.SetCalageCorrection(0.3f, c.demande);
        EXPECT_EQ(f.RetourneLongueurSinusCard(), c.taille) << c.demande;
    }
    f.SetCalageCorrection(1.7f, 10);
    EXPECT_EQ(f.Calage(), 1.0f);
    f.SetCalageCorrection(-0.2f, 10);
    EXPECT_EQ(f.Calage(), 0.0f);
    // The correction length is held within the buffers.
    f.SetLongueurCorrection(500, 1, 0.5f);
    EXPECT_EQ(f.RetourneLongueurImpulsion(), CFiltrage12dB::kLongueurCorrectionMax);
    f.SetLongueurCorrection(-4, 1, 0.5f);
    EXPECT_EQ(f.RetourneLongueurImpulsion(), 0);
    f.Fin();
}

TEST(Filtrage12dBReglages, ParamVersTable) {
    const float t[4] = {1.0f, 3.0f, 7.0f, 15.0f};
    EXPECT_EQ(CFiltrage12dB::ParamVersTable(-1.0f, t, 4), 1.0f);
    EXPECT_EQ(CFiltrage12dB::ParamVersTable(1.0f, t, 4), 15.0f);
    EXPECT_EQ(CFiltrage12dB::ParamVersTable(5.0f, t, 4), 15.0f);
    EXPECT_FLOAT_EQ(CFiltrage12dB::ParamVersTable(0.5f, t, 4), 5.0f);
    EXPECT_EQ(CFiltrage12dB::ParamVersTable(std::nanf(""), t, 4), 1.0f);
}

TEST(Filtrage12dBRecherche, FirstOrderHighPass) {
    Banc b;
    // At 5500 Hz the lower point (5000 Hz, type 2) decides: the section stays.
    b.Regle(2, 5500.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.IIRActif(), 1);
    EXPECT_EQ(b.f.JeuIIR().type, 2);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 10);
    EXPECT_EQ(b.f.RetourneLongueurSinusCard(), 81);
    EXPECT_NEAR(b.f.Calage(), 0.5 * (0.525 + 0.532), 1e-6);
    EXPECT_NEAR(b.f.TauxPlat(), 0.5f, 1e-6);
    // At 6500 Hz the FIR does all the work.
    b.Regle(2, 6500.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.IIRActif(), 0);
    // Below the axis: no correction, the plain section.
    b.Regle(2, 15.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
    EXPECT_EQ(b.f.IIRActif(), 1);
    // The last point (10 kHz and above) is read alone.
    b.Regle(2, 18000.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 10);
    EXPECT_NEAR(b.f.Calage(), 0.556f, 1e-6);
}

TEST(Filtrage12dBRecherche, RateScalesTheFrequencyAxes) {
    Banc b(88200.0f);
    // 1500 Hz at 88.2 kHz falls on point 5 (500 Hz, now 1000 Hz), whose length is 0.
    b.Regle(2, 1500.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
    // 2500 Hz: a quarter of the way from point 6 (2 taps, now 2000 Hz) to point 7 (5 taps, now 4000 Hz).
    b.Regle(2, 2500.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 3);
}

TEST(Filtrage12dBRecherche, FirstOrderLowPassReadsTheGivenTable) {
    Banc b;
    b.Regle(6, 1000.0f, 0.0f, 0.7f);
    EXPECT_EQ(b.f.JeuIIR().type, 7);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, 5000.0f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, -27.0f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, 0.18f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q2, 0.43f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
    // Half way between 2000 and 3000 Hz.
    b.Regle(6, 2500.0f, 0.0f, 0.7f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, 10500.0f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, -19.25f);
    // 20 kHz and more: the last point alone.
    b.Regle(6, 21000.0f, 0.0f, 0.7f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, -3.2f);
}

TEST(Filtrage12dBRecherche, SecondOrderLowPassGivenPointsAndLastIndices) {
    Banc b;
    const struct {
        float f, q, freq, gain, q1, q2;
    } cas[] = {
        {1000.0f, 1.0f, 1000.0f, -54.0f, 1.0f, 0.41f},  // 0 stands for the current frequency and resonance
        {7000.0f, 1.0f, 6500.0f, -19.0f, 0.86f, 0.4f},
        {7000.0f, 40.0f, 7000.0f, -19.0f, 31.0f, 0.4f},   // last resonance
        {20000.0f, 1.0f, 15000.0f, -1.0f, 0.36f, 0.3f},   // last frequency
        {20000.0f, 40.0f, 20000.0f, 14.0f, 5.0f, 0.31f},  // both last
        {21000.0f, 60.0f, 21000.0f, 14.0f, 5.0f, 0.31f},  // beyond both
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.f);
        SCOPED_TRACE(c.q);
        b.Regle(7, c.f, 0.0f, c.q);
        EXPECT_EQ(b.f.JeuIIR().type, 7);
        EXPECT_EQ(b.f.IIRActif(), 1);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, c.freq);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, c.gain);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, c.q1);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().q2, c.q2);
        EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
    }
    // A resonance below the first point holds the first point's values.
    b.Regle(7, 1000.0f, 0.0f, 0.01f);
    const stJeuParam12dB premier = b.f.JeuIIR();
    b.Regle(7, 1000.0f, 0.0f, 0.001f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, premier.gain);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q2, premier.q2);
    // With the correction off the tables are not read: the plain low-pass.
    b.f.SetCorrection(0);
    b.Regle(7, 7000.0f, 0.0f, 1.0f);
    EXPECT_EQ(b.f.JeuIIR().type, 5);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, 7000.0f);
}

TEST(Filtrage12dBRecherche, ShelfGainIndexAndGivenPoints) {
    Banc b;
    const int i10k = 13, j07 = 2;
    // -2 dB falls on index 14 with no fraction, +2 dB on index 16.
    for (int k : {14, 16}) {
        b.Regle(10, 10000.0f, 2.0f * k - 30.0f, 0.7f);
        const int p = IndexPlateau(i10k, j07, k);
        EXPECT_EQ(b.f.RetourneLongueurImpulsion(), sTableLongCorr_Shelf[p]) << k;
        EXPECT_FLOAT_EQ(b.f.Calage(), sTableDecalSinCard_Shelf[p]) << k;
    }
    const struct {
        float g;
        int longueur;
        float calage;
        int iir;
    } cas[] = {{-30, 22, 0.33f, 1}, {-10, 13, 0.453f, 1}, {10, 13, 0.551f, 0}, {30, 22, 0.67f, 0}};
    for (const auto& c : cas) {
        b.Regle(10, 10000.0f, c.g, 0.7f);
        EXPECT_EQ(b.f.RetourneLongueurImpulsion(), c.longueur) << c.g;
        EXPECT_FLOAT_EQ(b.f.Calage(), c.calage) << c.g;
        EXPECT_EQ(b.f.RetourneLongueurSinusCard(), 201);
        EXPECT_FLOAT_EQ(b.f.TauxPlat(), 0.8f);
        EXPECT_EQ(b.f.IIRActif(), c.iir) << c.g;
        // The volume table is 0: the output gain is 1 after the lookup.
        EXPECT_EQ(b.f.GainSortieConception(), 1.0f);
    }
    // No correction at 1000 Hz, Q 0.7, at any gain.
    for (float g : {-30.0f, -7.0f, 12.0f, 30.0f}) {
        b.Regle(10, 1000.0f, g, 0.7f);
        EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
        EXPECT_EQ(b.f.JeuIIR().type, 6);
    }
    // Gains beyond +-30 dB use the end points.
    b.Regle(10, 10000.0f, 45.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 22);
    b.Regle(10, 10000.0f, -45.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 22);
    // A low shelf is looked up as the high shelf of the opposite gain, with its own design type and gain.
    b.Regle(11, 10000.0f, 10.0f, 0.7f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 13);
    EXPECT_FLOAT_EQ(b.f.Calage(), 0.453f);
    EXPECT_EQ(b.f.JeuIIR().type, 8);
    EXPECT_EQ(b.f.JeuIIR().gain, 10.0f);
}

TEST(Filtrage12dBRecherche, ShelfIirGivenPoints) {
    Banc b;
    const struct {
        float g, freq, gain, q1, q2;
    } cas[] = {{-30, 10156, -17.1f, 0.62f, 0.4f},
               {-10, 11396, -6.2f, 0.49f, 0.4f},
               {10, 11396, 6.2f, 0.4f, 0.49f},
               {30, 10156, 17.1f, 0.4f, 0.62f}};
    for (const auto& c : cas) {
        b.Regle(12, 19000.0f, c.g, 0.7f);
        EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
        EXPECT_EQ(b.f.JeuIIR().type, 6);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, c.freq);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, c.gain);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, c.q1);
        EXPECT_FLOAT_EQ(b.f.JeuIIR().q2, c.q2);
    }
}

TEST(Filtrage12dBRecherche, BellGivenPointsAndTopBand) {
    Banc b;
    const struct {
        float g;
        int longueur, type;
        float q;
    } cas[] = {{-30, 0, 10, 1.0f},  {-20, 10, 11, 1.055f}, {-10, 8, 11, 1.195f},
               {10, 8, 11, 1.195f}, {20, 10, 11, 1.055f},  {30, 0, 10, 1.0f}};
    for (const auto& c : cas) {
        b.Regle(14, 1000.0f, c.g, 1.0f);
        EXPECT_EQ(b.f.RetourneLongueurImpulsion(), c.longueur) << c.g;
        EXPECT_EQ(b.f.JeuIIR().type, c.type) << c.g;
        EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, c.q) << c.g;
    }
    b.Regle(14, 10000.0f, -20.0f, 1.0f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 26);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, -19.32f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, 1.365f);
    b.Regle(14, 10000.0f, 10.0f, 1.0f);
    EXPECT_EQ(b.f.IIRActif(), 0);
    // Lengths of 0 or less give no correction.
    b.Regle(14, 1000.0f, 0.0f, 7.0f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 0);
    // Top band at 44.1 kHz with +5 dB.
    b.Regle(14, 21000.0f, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.f.JeuReference().frequence, 45000.0f);
    EXPECT_FLOAT_EQ(b.f.JeuReference().q1, 0.35f);
    EXPECT_FLOAT_EQ(b.f.JeuReference().gain, 15.0f);
    EXPECT_EQ(b.f.JeuReference().type, 10);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 24);
    EXPECT_FLOAT_EQ(b.f.Calage(), 0.5572f);
    EXPECT_EQ(b.f.RetourneLongueurSinusCard(), 301);
    EXPECT_EQ(b.f.IIRActif(), 0);
    // Below -15 dB the first point holds (no negative Q).
    b.Regle(14, 21000.0f, -40.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.f.JeuReference().q1, 5.0f);
    EXPECT_EQ(b.f.RetourneLongueurImpulsion(), 44);
    // From 15 dB up the last point.
    b.Regle(14, 21000.0f, 20.0f, 1.0f);
    EXPECT_FLOAT_EQ(b.f.JeuReference().frequence, 30000.0f);
    EXPECT_FLOAT_EQ(b.f.GainSortieConception(), 1.0f);
}

TEST(Filtrage12dBRecherche, Loudness) {
    Banc b;
    // The high shelf at 20 Hz has weight 0: 0 dB, Qs 0.5 and 0.41, 14 kHz.
    b.Regle(20, 20.0f, 12.0f, 1.0f);
    const Coefficients12dB& hs = b.f.Section(1);
    EXPECT_NEAR(hs.b0, 1.0, 1e-12);
    EXPECT_NEAR(hs.a1, 0.0, 1e-12);
    b.f.InitParamTableLoud(1);
    EXPECT_EQ(b.f.JeuIIR().gain, 0.0f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, 0.5f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q2, 0.41f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, 14000.0f);
    EXPECT_EQ(b.f.JeuIIR().type, 7);
    // The low shelf at 20 Hz takes the whole gain: +12 dB is a table point (8 dB, 0.7, 0.2, 40 Hz).
    b.f.InitParamTableLoud(0);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, 8.0f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().q1, 0.7f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, 40.0f);
    EXPECT_EQ(b.f.JeuIIR().type, 9);
    // At 20 kHz and above the high shelf takes it all, and no fraction is read past the axis.
    b.Regle(20, 23000.0f, 18.0f, 1.0f);
    b.f.InitParamTableLoud(1);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().gain, 29.0f);
    EXPECT_FLOAT_EQ(b.f.JeuIIR().frequence, 7000.0f);
}

TEST(Filtrage12dBRecherche, UnknownTypeKeepsTheSectionsAndSeparateDesigns) {
    Banc b;
    b.Regle(3, 2000.0f, 0.0f, 0.7f);
    const Coefficients12dB hp = b.f.Section(0);
    b.Regle(4, 9000.0f, 0.0f, 3.0f);
    EXPECT_EQ(b.f.Section(0).a1, hp.a1);
    EXPECT_EQ(b.f.Section(0).b0, hp.b0);
    // Tables off: part 0 above 20 kHz designs at 2000 Hz.
    b.f.SetTableOn(0);
    b.f.SetIIR(1);
    b.f.SetParamFiltreSepare(0, 30000.0f, 0.0f, 0.7f, 0.7f, 5, 0.0f, 0, 0, 0);
    EXPECT_EQ(b.f.Conception().frequence, 2000.0f);
    // With the 24 dB flag and a low-pass, a second main section; the high-pass flag adds the extras.
    b.f.SetParamFiltreSepare(0, 3000.0f, 0.0f, 0.7f, 0.7f, 5, -6.0f, 1, 0, 1);
    b.f.CalculFiltreDirecte();
    CoeffFiltre r;
    b.f.GetCoefficients(&r);
    EXPECT_EQ(r.principale2On, 1.0f);
    EXPECT_EQ(r.extraOn, 1.0f);
    EXPECT_NEAR(r.gainSortie, std::pow(10.0, -0.3), 1e-6);
    EXPECT_LE(r.longueurFIR, CFiltrage12dB::kLongueurCorrectionMax);
}

}  // namespace
