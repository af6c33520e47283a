// Lookups of the table-driven 12 dB filter: from the current frequency,
// resonance and gain to the main section's parameters (the IIR set), the
// correction settings and, for bells, the output gain.
#include <cmath>

#include "Communs/Filtrage/src/Filtre12db.h"
#include "Communs/Filtrage/src/Recherche12dB.h"
#include "Communs/Filtrage/src/TablesFiltre12db.h"

using Recherche12dB::stCoins;
using Recherche12dB::stManquant;
using Recherche12dB::stPosition;

namespace {

// Loudness: the frequency axis with its weights per shelf, then the gain axis
// and the shelves' parameters along it.
constexpr int kNbrFreqLoud = 9;
// The loudness frequency axis has nine points plus a trailing entry; only the first kNbrFreqLoud
// entries are passed to Position. The gain axis likewise.
constexpr int kNbrGainLoud = 7;
const float sTableParamFreqLoud[kNbrFreqLoud + 1] = {20.0f,   80.0f,   200.0f,   500.0f,   1000.0f,
                                                     3000.0f, 7000.0f, 12000.0f, 20000.0f, 0.0f};
// The high-shelf weight rises from 0 to 1 with frequency, and the low-shelf weights are the same
// values in reverse order.
const float sTablePondGainLoudHS[kNbrFreqLoud] = {0.0f, 0.18f, 0.35f, 0.49f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
const float sTablePondGainLoudLS[kNbrFreqLoud] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.49f, 0.35f, 0.18f, 0.0f};
const float sTableParamGainLoud[kNbrGainLoud + 1] = {-18.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 18.0f, 0.0f};
const float sTableGainLoudLS[kNbrGainLoud] = {-8.0f, -8.0f, -8.0f, 0.0f, 8.0f, 8.0f, 8.0f};
const float sTableQ2Res1LoudLS[kNbrGainLoud] = {1.4f, 0.7f, 0.5f, 0.4f, 0.5f, 0.7f, 1.4f};
const float sTableQ1Res2LoudLS[kNbrGainLoud] = {0.1f, 0.2f, 0.3f, 0.4f, 0.3f, 0.2f, 0.1f};
const float sTableFreqLoudLS[kNbrGainLoud] = {30.0f, 40.0f, 60.0f, 80.0f, 60.0f, 40.0f, 30.0f};
const float sTableGainLoudHS[kNbrGainLoud] = {-29.0f, -18.0f, -12.0f, 0.0f, 12.0f, 18.0f, 29.0f};
const float sTableQ2Res1LoudHS[kNbrGainLoud] = {0.26f, 0.38f, 0.45f, 0.5f, 0.45f, 0.38f, 0.26f};
const float sTableQ1Res2LoudHS[kNbrGainLoud] = {0.45f, 0.43f, 0.42f, 0.41f, 0.42f, 0.43f, 0.45f};
const float sTableFreqLoudHS[kNbrGainLoud] = {7000.0f, 10000.0f, 12000.0f, 14000.0f, 12000.0f, 10000.0f, 7000.0f};

constexpr stManquant kManquant12{false, kGainManquant12};  // gains of the one- and two-axis families
constexpr stManquant kManquantZero{true, 0.0f};            // gains of the three-axis families
constexpr stManquant kManquantPositif{false, 0.0f};        // frequencies and Qs

// Arrondi rounds half up for non-negative values. A negative value truncates toward zero after the
// 0.5 is added: -1.7 gives -1.
int Borne(int v, int bas, int haut) { return v < bas ? bas : (v > haut ? haut : v); }

int Arrondi(float x) { return static_cast<int>(x + 0.5f); }

}  // namespace

void CFiltrage12dB::RechercheFrequence(const float* axe, int count, float echelle) {
    // Callers pass rapport44_ as the scale, the same factor their below-range checks apply to the
    // first axis point.
    const stPosition p = Recherche12dB::Position(axe, count, echelle, frequenceCourante_);
    indexFreq_ = p.index;
    fracFreq_ = p.fraction;
}

void CFiltrage12dB::RechercheResonance(const float* axe, int count) {
    const stPosition p = Recherche12dB::Position(axe, count, 1.0f, resonanceCourante_);
    indexRes_ = p.index;
    // Below the first point the first point's values hold: extrapolating them
    // would turn Qs negative.
    fracRes_ = p.fraction > 0.0f ? p.fraction : 0.0f;
}

void CFiltrage12dB::RechercheGain(float gain, float epsilon) {
    // The index treats the gain as -30 dB plus 2 dB per point. Example: g = 3 dB with epsilon
    // 0.001 gives p = 16.501, index 16, and a fraction recomputed without epsilon of 0.5. NaN
    // fails the first test and lands on index 0.
    const double p = static_cast<double>(gain) / 2.0 + epsilon + 15.0;
    if (!(p >= 0.0)) {
        indexGain_ = 0;
        fracGain_ = 0.0f;
        return;
    }
    // At or past the last point, the top point is used with no fraction.
    if (p >= kNbrGain - 1) {
        indexGain_ = kNbrGain - 1;
        fracGain_ = 0.0f;
        return;
    }
    indexGain_ = static_cast<int>(p);
    fracGain_ = static_cast<float>(static_cast<double>(gain) / 2.0 - indexGain_ + 15.0);
}

// x in 0..1 spans the whole table linearly. Over 7 points, x = 0.5 gives p = 3, so table[3]; x =
// 0.25 gives p = 1.5, halfway between table[1] and table[2]. NaN fails x > 0 and returns table[0].
float CFiltrage12dB::ParamVersTable(float x, const float* table, int count) {
    if (x >= 1.0f) return table[count - 1];
    if (!(x > 0.0f)) return table[0];
    const float p = static_cast<float>(count - 1) * x;
    const int a = static_cast<int>(p);
    const float f = p - static_cast<float>(a);
    return (1.0f - f) * table[a] + f * table[a + 1];
}

// ---------------------------------------------------------------------------
// Families

// The one-axis families: the plain section at the current values, then the
// correction and section read along the frequency axis. The first-order
// high-pass interpolates only where its base point has a correction.
struct CFiltrage12dB::stFamille1D {
    const float* axe;
    int count;
    const int* len;
    const float* calage;
    const int* sinc;
    const float* flat;
    const int* type;
    const float *freq, *gain, *q2, *q1;
};

// Both parameter sets start from the plain current values. When the correction is off or the
// frequency lies below the scaled first axis point, no correction is used and the section keeps
// those plain values.
void CFiltrage12dB::RechercheUnAxe(const stFamille1D& t, int code, bool seulementAvecCorrection) {
    const float f = frequenceCourante_, r = resonanceCourante_, g = gainCourant_;
    jeuRef_ = jeuIIR_ = stJeuParam12dB{r, r, f, g, code};
    iirOn_ = 1;
    if (correctionOn_ == 0 || f < rapport44_ * t.axe[0]) {
        longueurCorrection_ = 0;
        return;
    }
    RechercheFrequence(t.axe, t.count, rapport44_);
    longueurCorrection_ = Borne(t.len[indexFreq_], 0, kLongueurCorrectionMax);
    // For the first-order high-pass, a base point without correction keeps the plain section: the
    // interpolation, which would replace jeuIIR_ and the sinc settings, is skipped.
    if (seulementAvecCorrection && longueurCorrection_ == 0) return;
    RechercheInterpolation1D(t.len, t.calage, t.sinc, t.flat, t.type, t.freq, t.gain, t.q2, t.q1, t.count);
    longueurSinc_ = sTableTailleSinCard[indexSinc_];
}

void CFiltrage12dB::InitParamTableHp6(int) {
    static const stFamille1D hp6{sTableFreqHp6,          kNbrFreqHp6,           sTableLongCorr_Hp6,
                                 sTableDecalSinCard_Hp6, sTableLongSinCard_Hp6, sTableTauxFenetre_Hp6,
                                 sTableTypeIIR_Hp6,      sTableFreqIIR_Hp6,     sTableGainIIR_Hp6,
                                 sTableRes2IIR_Hp6,      sTableRes1IIR_Hp6};
    RechercheUnAxe(hp6, kConceptionPasseHaut6, true);
}

void CFiltrage12dB::InitParamTableLp6(int) {
    static const stFamille1D lp6{sTableFreqLp6,          kNbrFreqLp6,           sTableLongCorr_Lp6,
                                 sTableDecalSinCard_Lp6, sTableLongSinCard_Lp6, sTableTauxFenetre_Lp6,
                                 sTableTypeIIR_Lp6,      sTableFreqIIR_Lp6,     sTableGainIIR_Lp6,
                                 sTableRes2IIR_Lp6,      sTableRes1IIR_Lp6};
    RechercheUnAxe(lp6, kConceptionPasseBas6, false);
}

void CFiltrage12dB::InitParamTableLp(int) {
    const float f = frequenceCourante_, r = resonanceCourante_, g = gainCourant_;
    jeuRef_ = jeuIIR_ = stJeuParam12dB{r, r, f, g, kConceptionPasseBas};
    iirOn_ = 1;
    if (correctionOn_ == 0 || f < rapport44_ * sTableFreqLp[0]) {
        longueurCorrection_ = 0;
        return;
    }
    RechercheFrequence(sTableFreqLp, kNbrFreqLp, rapport44_);
    RechercheResonance(sTableResLp, kNbrResLp);
    // The frequency is the outer axis: a point sits at frequency index times kNbrResLp plus
    // resonance index.
    longueurCorrection_ = Borne(sTableLongCorr_Lp[indexFreq_ * kNbrResLp + indexRes_], 0, kLongueurCorrectionMax);
    RechercheInterpolation2D(sTableLongCorr_Lp, sTableDecalSinCard_Lp, sTableLongSinCard_Lp, sTableTauxFenetre_Lp,
                             sTableTypeIIR_Lp, sTableFreqIIR_Lp, sTableGainIIR_Lp, sTableRes2IIR_Lp, sTableRes1IIR_Lp,
                             kNbrResLp, kNbrFreqLp);
    longueurSinc_ = sTableTailleSinCard[indexSinc_];
}

// For a low shelf, gainCourant_ is negated only for the lookup, because the 3D interpolation falls
// back to it for missing gains; it is restored at the end. The early return leaves it untouched.
void CFiltrage12dB::InitParamTableShelf(int type) {
    const float f = frequenceCourante_, r = resonanceCourante_, g = gainCourant_;
    const bool bas = type == 11 || type == 13;
    jeuRef_ = jeuIIR_ = stJeuParam12dB{r, r, f, g, bas ? kConceptionPlateauBasDecale : kConceptionPlateauHautDecale};
    iirOn_ = 1;
    if (correctionOn_ == 0 || f < rapport44_ * sTableFreqShelf[0]) {
        longueurCorrection_ = 0;
        return;
    }
    // The tables describe high shelves: a low shelf is looked up as the high
    // shelf of the opposite gain.
    if (bas) gainCourant_ = -g;
    RechercheFrequence(sTableFreqShelf, kNbrFreqShelf, rapport44_);
    RechercheResonance(sTableResShelf, kNbrResShelf);
    RechercheGain(gainCourant_, 0.001f);
    // Types 12 and 13 read separate Q1 and Q2 tables; types 10 and 11 read one Q table for both.
    if (type == 12 || type == 13) {
        RechercheInterpolation3D(sTableLongCorr_ShelfIIR, sTableDecalSinCard_ShelfIIR, sTableLongSinCard_ShelfIIR,
                                 sTableTauxFenetre_ShelfIIR, sTableTypeIIR_ShelfIIR, sTableFreqIIR_ShelfIIR,
                                 sTableRes1IIR_ShelfIIR, sTableRes2IIR_ShelfIIR, sTableGainIIR_ShelfIIR,
                                 sTableVol_Shelf, kNbrGain, kNbrResShelf, kNbrFreqShelf);
    } else {
        RechercheInterpolation3D(sTableLongCorr_Shelf, sTableDecalSinCard_Shelf, sTableLongSinCard_Shelf,
                                 sTableTauxFenetre_Shelf, sTableTypeIIR_Shelf, sTableFreqIIR_Shelf, sTableResIIR_Shelf,
                                 sTableResIIR_Shelf, sTableGainIIR_Shelf, sTableVol_Shelf, kNbrGain, kNbrResShelf,
                                 kNbrFreqShelf);
    }
    gainCourant_ = g;
    longueurSinc_ = sTableTailleSinCard[indexSinc_];
    // A zero Q2 from the tables is replaced by Q1.
    if (jeuIIR_.q2 == 0.0f) jeuIIR_.q2 = jeuIIR_.q1;
    if (bas) {
        // Type 1, which the interpolations treat as no section, is kept; any other looked-up type
        // becomes the low shelf, with the requested gain instead of the interpolated one.
        if (jeuIIR_.type != 1) jeuIIR_.type = kConceptionPlateauBasDecale;
        jeuIIR_.gain = g;
    }
}

void CFiltrage12dB::InitParamTableBell(int type) {
    const float f = frequenceCourante_, r = resonanceCourante_, g = gainCourant_;
    // For the double bell, each of the two cascaded bells gets a quarter of the Q and half the
    // gain in dB: r = 2 and g = 12 dB give Q 0.5 and 6 dB.
    const float q = type == 19 ? r / 4.0f : r;
    const float gs = type == 19 ? g / 2.0f : g;
    jeuRef_.q1 = jeuIIR_.q1 = q;
    jeuRef_.frequence = jeuIIR_.frequence = f;
    jeuRef_.gain = jeuIIR_.gain = gs;
    jeuRef_.type = kConceptionCloche;
    jeuIIR_.type = kConceptionOrfanidis2;
    gainSortieConception_ = 1.0f;
    iirOn_ = 1;
    if (correctionOn_ == 0 || f < rapport44_ * sTableFreqBell[0]) {
        longueurCorrection_ = 0;
        return;
    }
    if (f > rapport44_ * sTableFreqBell[kNbrFreqBell - 1]) {
        // Top band: the FIR alone does the work, towards a reference picked by gain.
        indexSinc_ = 12;
        longueurSinc_ = sTableTailleSinCard[indexSinc_];
        tauxPlat_ = 0.8f;
        const float* decal = sTableDecalAir96;
        const float* longueur = sTableLongAir96;
        const float* vol = sTableVolAir96;
        // Only exact rates of 44100, 48000 and 88200 Hz select their own tables; any other rate
        // uses the 96 set.
        if (fs_ == 44100.0f) {
            decal = sTableDecalAir44, longueur = sTableLongAir44, vol = sTableVolAir44;
        } else if (fs_ == 48000.0f) {
            decal = sTableDecalAir48, longueur = sTableLongAir48, vol = sTableVolAir48;
        } else if (fs_ == 88200.0f) {
            decal = sTableDecalAir88, longueur = sTableLongAir88, vol = sTableVolAir88;
        }
        int k = kNbrPointsAir - 1;
        float u = 0.0f;
        // A gain at or above the last point keeps the last point with no fraction.
        if (g < sTableGainProgAir[kNbrPointsAir - 1]) {
            const stPosition p = Recherche12dB::Position(sTableGainProgAir, kNbrPointsAir, 1.0f, g);
            k = p.index;
            // Below the first point its values hold (the reference Q would turn
            // negative under about -23 dB).
            u = p.fraction > 0.0f ? p.fraction : 0.0f;
        }
        // k1 stops at the last point, so Lin never reads past the tables.
        const int k1 = k < kNbrPointsAir - 1 ? k + 1 : k;
        auto Lin = [k, k1, u](const float* t) { return (1.0f - u) * t[k] + u * t[k1]; };
        calage_ = Lin(decal);
        // The interpolated length is truncated, not rounded, before clamping.
        longueurCorrection_ = Borne(static_cast<int>(Lin(longueur)), 0, kLongueurCorrectionMax);
        gainSortieConception_ = Lin(vol);
        jeuRef_.frequence = Lin(sTableFreqAir);
        jeuRef_.q1 = Lin(sTableResAir);
        jeuRef_.gain = Lin(sTableGainAir);
        jeuRef_.type = jeuIIR_.type = kConceptionCloche;
        jeuIIR_.frequence = jeuRef_.frequence;
        jeuIIR_.q1 = jeuRef_.q1;
        jeuIIR_.gain = jeuRef_.gain;
        // With iirOn_ off, EtapeConception designs a neutral main section, and the reference alone
        // shapes the correction.
        iirOn_ = 0;
        return;
    }
    RechercheFrequence(sTableFreqBell, kNbrFreqBell, rapport44_);
    RechercheResonance(sTableResBell, kNbrResBell);
    RechercheGain(g, 0.0001f);
    RechercheInterpolation3D(sTableLongCorr_Bell, sTableDecalSinCard_Bell, sTableLongSinCard_Bell,
                             sTableTauxFenetre_Bell, sTableTypeIIR_Bell, sTableFreqIIR_Bell, sTableResIIR_Bell,
                             sTableResIIR_Bell, sTableGainIIR_Bell, sTableVol_Bell, kNbrGain, kNbrResBell,
                             kNbrFreqBell);
    longueurSinc_ = sTableTailleSinCard[indexSinc_];
}

void CFiltrage12dB::InitParamTableLoud(int shelf) {
    iirOn_ = 1;
    longueurCorrection_ = 0;
    const bool haut = shelf != 0;
    const stPosition pf = Recherche12dB::Position(sTableParamFreqLoud, kNbrFreqLoud, 1.0f, frequenceCourante_);
    // A frequency that lands on entry 4 (1000 Hz) gives x = 4/8 = 0.5, so the high-shelf weight is
    // table[4] = 0.6. A 10 dB gain then becomes 6 dB, entry 4 on the gain axis, so y = 4/6. That
    // reads entry 4 of each shelf table: for the high shelf, 12 dB, Q values 0.45 and 0.42, and
    // 12000 Hz.
    const float x = (static_cast<float>(pf.index) + pf.fraction) / (kNbrFreqLoud - 1);
    const float poids = ParamVersTable(x, haut ? sTablePondGainLoudHS : sTablePondGainLoudLS, kNbrFreqLoud);
    const float e = gainCourant_ * poids;
    const stPosition pg = Recherche12dB::Position(sTableParamGainLoud, kNbrGainLoud, 1.0f, e);
    const float y = (static_cast<float>(pg.index) + pg.fraction) / (kNbrGainLoud - 1);
    jeuIIR_.gain = ParamVersTable(y, haut ? sTableGainLoudHS : sTableGainLoudLS, kNbrGainLoud);
    jeuIIR_.q1 = ParamVersTable(y, haut ? sTableQ2Res1LoudHS : sTableQ2Res1LoudLS, kNbrGainLoud);
    jeuIIR_.q2 = ParamVersTable(y, haut ? sTableQ1Res2LoudHS : sTableQ1Res2LoudLS, kNbrGainLoud);
    jeuIIR_.frequence = ParamVersTable(y, haut ? sTableFreqLoudHS : sTableFreqLoudLS, kNbrGainLoud);
    jeuIIR_.type = haut ? kConceptionPlateauHaut : kConceptionPlateauBas;
}

// ---------------------------------------------------------------------------
// Interpolations

void CFiltrage12dB::RechercheInterpolation1D(const int* len, const float* calage, const int* sinc, const float* flat,
                                             const int* type, const float* freq, const float* gain, const float* q2,
                                             const float* q1, int count) {
    const int i = indexFreq_;
    // The IIR starts off so that the return at type 1 leaves it off. A zero table type keeps the
    // caller's design type.
    iirOn_ = 0;
    if (type[i] != 0) jeuIIR_.type = type[i];
    const stPosition p{i, fracFreq_};
    const int stride = 1;
    const stCoins c = Recherche12dB::Coins(&p, &stride, &count, 1);
    // A base point without correction turns the correction off even when its neighbour has one.
    if (len[i] <= 0) {
        longueurCorrection_ = 0;
    } else {
        longueurCorrection_ = Borne(Arrondi(Recherche12dB::InterpoleEntier(len, c)), 0, kLongueurCorrectionMax);
    }
    calage_ = Recherche12dB::InterpoleSimple(calage, c);
    tauxPlat_ = Recherche12dB::InterpoleSimple(flat, c);
    indexSinc_ = 0;
    // The sinc index is the largest among the corners, then clamped to the table.
    for (int k = 0; k < c.n; ++k) indexSinc_ = sinc[c.index[k]] > indexSinc_ ? sinc[c.index[k]] : indexSinc_;
    indexSinc_ = Borne(indexSinc_, 0, kNbrTaillesSinCard - 1);
    // Type 1 marks a point with no section. In that case jeuIIR_ keeps the frequency, Qs and gain
    // the caller set.
    iirOn_ = type[i] != 1 ? 1 : 0;
    if (iirOn_ == 0) return;
    jeuIIR_.frequence = Recherche12dB::Interpole(freq, c, kManquantPositif, frequenceCourante_);
    jeuIIR_.q1 = Recherche12dB::Interpole(q1, c, kManquantPositif, resonanceCourante_);
    jeuIIR_.q2 = Recherche12dB::Interpole(q2, c, kManquantPositif, resonanceCourante_);
    jeuIIR_.gain = Recherche12dB::Interpole(gain, c, kManquant12, gainCourant_);
}

void CFiltrage12dB::RechercheInterpolation2D(const int* len, const float* calage, const int* sinc, const float* flat,
                                             const int* type, const float* freq, const float* gain, const float* q2,
                                             const float* q1, int resCount, int freqCount) {
    const int i = indexFreq_, j = indexRes_;
    const int base = i * resCount + j;
    iirOn_ = 0;
    if (type[base] != 0) jeuIIR_.type = type[base];
    const stPosition p[2] = {{i, fracFreq_}, {j, fracRes_}};
    const int stride[2] = {resCount, 1};
    const int count[2] = {freqCount, resCount};
    const stCoins c = Recherche12dB::Coins(p, stride, count, 2);
    // At the last resonance or frequency point, only the base point is checked for a zero length;
    // otherwise the next resonance point (base + 1) is checked too.
    const bool derniereRes = j >= resCount - 1;
    const bool derniereFreq = i >= freqCount - 1;
    bool nulle = len[base] <= 0;
    if (!derniereRes && !derniereFreq) nulle = nulle || len[base + 1] <= 0;
    longueurCorrection_ = nulle ? 0 : Borne(Arrondi(Recherche12dB::InterpoleEntier(len, c)), 0, kLongueurCorrectionMax);
    calage_ = Recherche12dB::InterpoleSimple(calage, c);
    tauxPlat_ = Recherche12dB::InterpoleSimple(flat, c);
    indexSinc_ = 0;
    for (int k = 0; k < c.n; ++k) indexSinc_ = sinc[c.index[k]] > indexSinc_ ? sinc[c.index[k]] : indexSinc_;
    indexSinc_ = Borne(indexSinc_, 0, kNbrTaillesSinCard - 1);
    // Off only when the base point and the far corner both have no section.
    iirOn_ = (type[base] == 1 && type[c.index[c.n - 1]] == 1) ? 0 : 1;
    if (iirOn_ == 0) return;
    jeuIIR_.frequence = Recherche12dB::Interpole(freq, c, kManquantPositif, frequenceCourante_);
    jeuIIR_.q1 = Recherche12dB::Interpole(q1, c, kManquantPositif, resonanceCourante_);
    jeuIIR_.q2 = Recherche12dB::Interpole(q2, c, kManquantPositif, resonanceCourante_);
    jeuIIR_.gain = Recherche12dB::Interpole(gain, c, kManquant12, gainCourant_);
}

void CFiltrage12dB::RechercheInterpolation3D(const int* len, const float* calage, const int* sinc, const float* flat,
                                             const int* type, const float* freq, const float* q1, const float* q2,
                                             const float* gain, const float* vol, int gainCount, int resCount,
                                             int freqCount) {
    const stPosition p[3] = {{indexFreq_, fracFreq_}, {indexRes_, fracRes_}, {indexGain_, fracGain_}};
    // The gain axis is innermost. With 5 resonances and 16 gains, the point (frequency 2,
    // resonance 3, gain 4) is at 2 * 80 + 3 * 16 + 4 = 212.
    const int strideFreq = resCount * gainCount;
    const int stride[3] = {strideFreq, gainCount, 1};
    const int count[3] = {freqCount, resCount, gainCount};
    const stCoins c = Recherche12dB::Coins(p, stride, count, 3);
    iirOn_ = 1;
    const int t0 = type[c.index[0]];
    bool commun = true, aucunIIR = false, nulle = false;
    indexSinc_ = 0;
    for (int k = 0; k < c.n; ++k) {
        const int idx = c.index[k];
        commun = commun && type[idx] == t0;
        aucunIIR = aucunIIR || type[idx] == 1;
        // Dividing by the frequency stride recovers a corner's frequency index. Only corners in
        // the base frequency row can zero the correction.
        if (idx / strideFreq == indexFreq_ && len[idx] <= 0) nulle = true;
        indexSinc_ = sinc[idx] > indexSinc_ ? sinc[idx] : indexSinc_;
    }
    indexSinc_ = Borne(indexSinc_, 0, kNbrTaillesSinCard - 1);
    // The table type is adopted only when all corners agree; otherwise the caller's type stays.
    if (commun) jeuIIR_.type = t0;
    longueurCorrection_ = nulle ? 0 : Borne(Arrondi(Recherche12dB::InterpoleEntier(len, c)), 0, kLongueurCorrectionMax);
    calage_ = Recherche12dB::InterpoleSimple(calage, c);
    tauxPlat_ = Recherche12dB::InterpoleSimple(flat, c);
    // The output gain is interpolated even when no section follows, so it is set before the early
    // return.
    gainSortieConception_ = Recherche12dB::InterpoleSimple(vol, c);
    if (aucunIIR) {
        iirOn_ = 0;
        return;
    }
    jeuIIR_.frequence = Recherche12dB::Interpole(freq, c, kManquantPositif, frequenceCourante_);
    jeuIIR_.q1 = Recherche12dB::Interpole(q1, c, kManquantPositif, resonanceCourante_);
    jeuIIR_.q2 = Recherche12dB::Interpole(q2, c, kManquantPositif, resonanceCourante_);
    // The three-axis gain tables are read with the zero-valued missing rule, unlike the one- and
    // two-axis families.
    jeuIIR_.gain = Recherche12dB::Interpole(gain, c, kManquantZero, gainCourant_);
}
