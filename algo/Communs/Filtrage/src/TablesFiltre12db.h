// Parameter tables of the table-driven 12 dB filter: for each family, one value
// per grid point of its frequency (and resonance and gain) axes, read by the
// lookups of CFiltrage12dB. Frequency axes are for 44100 Hz; the lookups scale
// them by fs / 44100.
//
// Roles: LongCorr correction length in taps (0 or less: none); DecalSinCard
// calage of the sinc (0..1); LongSinCard index into the sinc lengths;
// TauxFenetre flat share of the kernel window; TypeIIR design type of the main
// section (1: no section, the FIR does the work; 0: keep the type chosen before
// the lookup); FreqIIR, GainIIR, Res1IIR, Res2IIR (ResIIR for both Qs) the main
// section's parameters, where a missing value stands for the current one
// (frequency or Q of 0 or less; gain of -400 or less in the one- and two-axis
// families, exactly 0 in the three-axis ones); Vol the output gain, linear.
#ifndef QUARVIN_ALGO_FILTRAGE_TABLESFILTRE12DB_H
#define QUARVIN_ALGO_FILTRAGE_TABLESFILTRE12DB_H

constexpr int kNbrFreqHp6 = 16;
constexpr int kNbrFreqLp6 = 24;
constexpr int kNbrFreqLp = 24;
constexpr int kNbrResLp = 15;
constexpr int kNbrFreqShelf = 21;
constexpr int kNbrResShelf = 6;
constexpr int kNbrFreqBell = 21;
constexpr int kNbrResBell = 12;
constexpr int kNbrGain = 31;  // -30 to +30 dB in steps of 2
constexpr int kNbrPointsLp = kNbrFreqLp * kNbrResLp;
constexpr int kNbrPointsShelf = kNbrFreqShelf * kNbrResShelf * kNbrGain;
constexpr int kNbrPointsBell = kNbrFreqBell * kNbrResBell * kNbrGain;
constexpr int kNbrPointsAir = 10;

// Missing markers.
constexpr float kGainManquant12 = -400.0f;  // one- and two-axis families: this or less

// Axes.
extern const float sTableFreqHp6[kNbrFreqHp6];
extern const float sTableFreqLp6[kNbrFreqLp6];
extern const float sTableFreqLp[kNbrFreqLp];
extern const float sTableResLp[kNbrResLp];
extern const float sTableFreqShelf[kNbrFreqShelf];
extern const float sTableResShelf[kNbrResShelf];
extern const float sTableFreqBell[kNbrFreqBell];
extern const float sTableResBell[kNbrResBell];

// First-order high-pass.
extern const int sTableLongCorr_Hp6[kNbrFreqHp6];
extern const float sTableDecalSinCard_Hp6[kNbrFreqHp6];
extern const int sTableLongSinCard_Hp6[kNbrFreqHp6];
extern const float sTableTauxFenetre_Hp6[kNbrFreqHp6];
extern const int sTableTypeIIR_Hp6[kNbrFreqHp6];
extern const float sTableFreqIIR_Hp6[kNbrFreqHp6];
extern const float sTableGainIIR_Hp6[kNbrFreqHp6];
extern const float sTableRes2IIR_Hp6[kNbrFreqHp6];
extern const float sTableRes1IIR_Hp6[kNbrFreqHp6];

// First-order low-pass.
extern const int sTableLongCorr_Lp6[kNbrFreqLp6];
extern const float sTableDecalSinCard_Lp6[kNbrFreqLp6];
extern const int sTableLongSinCard_Lp6[kNbrFreqLp6];
extern const float sTableTauxFenetre_Lp6[kNbrFreqLp6];
extern const int sTableTypeIIR_Lp6[kNbrFreqLp6];
extern const float sTableFreqIIR_Lp6[kNbrFreqLp6];
extern const float sTableGainIIR_Lp6[kNbrFreqLp6];
extern const float sTableRes2IIR_Lp6[kNbrFreqLp6];
extern const float sTableRes1IIR_Lp6[kNbrFreqLp6];

// Second-order low-pass, frequency-major (index = 15 x frequency + resonance).
extern const int sTableLongCorr_Lp[kNbrPointsLp];
extern const float sTableDecalSinCard_Lp[kNbrPointsLp];
extern const int sTableLongSinCard_Lp[kNbrPointsLp];
extern const float sTableTauxFenetre_Lp[kNbrPointsLp];
extern const int sTableTypeIIR_Lp[kNbrPointsLp];
extern const float sTableFreqIIR_Lp[kNbrPointsLp];
extern const float sTableGainIIR_Lp[kNbrPointsLp];
extern const float sTableRes2IIR_Lp[kNbrPointsLp];
extern const float sTableRes1IIR_Lp[kNbrPointsLp];

// Shelves with correction (index = 6 x 31 x frequency + 31 x resonance + gain).
extern const int sTableLongCorr_Shelf[kNbrPointsShelf];
extern const float sTableDecalSinCard_Shelf[kNbrPointsShelf];
extern const int sTableLongSinCard_Shelf[kNbrPointsShelf];
extern const float sTableTauxFenetre_Shelf[kNbrPointsShelf];
extern const int sTableTypeIIR_Shelf[kNbrPointsShelf];
extern const float sTableFreqIIR_Shelf[kNbrPointsShelf];
extern const float sTableGainIIR_Shelf[kNbrPointsShelf];
extern const float sTableResIIR_Shelf[kNbrPointsShelf];
extern const float sTableVol_Shelf[kNbrPointsShelf];

// Shelves by the main section alone (same layout; the volume is sTableVol_Shelf).
extern const int sTableLongCorr_ShelfIIR[kNbrPointsShelf];
extern const float sTableDecalSinCard_ShelfIIR[kNbrPointsShelf];
extern const int sTableLongSinCard_ShelfIIR[kNbrPointsShelf];
extern const float sTableTauxFenetre_ShelfIIR[kNbrPointsShelf];
extern const int sTableTypeIIR_ShelfIIR[kNbrPointsShelf];
extern const float sTableFreqIIR_ShelfIIR[kNbrPointsShelf];
extern const float sTableGainIIR_ShelfIIR[kNbrPointsShelf];
extern const float sTableRes1IIR_ShelfIIR[kNbrPointsShelf];
extern const float sTableRes2IIR_ShelfIIR[kNbrPointsShelf];

// Bells (index = 12 x 31 x frequency + 31 x resonance + gain).
extern const int sTableLongCorr_Bell[kNbrPointsBell];
extern const float sTableDecalSinCard_Bell[kNbrPointsBell];
extern const int sTableLongSinCard_Bell[kNbrPointsBell];
extern const float sTableTauxFenetre_Bell[kNbrPointsBell];
extern const int sTableTypeIIR_Bell[kNbrPointsBell];
extern const float sTableFreqIIR_Bell[kNbrPointsBell];
extern const float sTableGainIIR_Bell[kNbrPointsBell];
extern const float sTableResIIR_Bell[kNbrPointsBell];
extern const float sTableVol_Bell[kNbrPointsBell];

// The bell's top band (above the last bell frequency), by gain.
extern const float sTableGainProgAir[kNbrPointsAir];
extern const float sTableFreqAir[kNbrPointsAir];
extern const float sTableResAir[kNbrPointsAir];
extern const float sTableGainAir[kNbrPointsAir];
extern const float sTableDecalAir44[kNbrPointsAir];
extern const float sTableDecalAir48[kNbrPointsAir];
extern const float sTableDecalAir88[kNbrPointsAir];
extern const float sTableDecalAir96[kNbrPointsAir];
extern const float sTableLongAir44[kNbrPointsAir];
extern const float sTableLongAir48[kNbrPointsAir];
extern const float sTableLongAir88[kNbrPointsAir];
extern const float sTableLongAir96[kNbrPointsAir];
extern const float sTableVolAir44[kNbrPointsAir];
extern const float sTableVolAir48[kNbrPointsAir];
extern const float sTableVolAir88[kNbrPointsAir];
extern const float sTableVolAir96[kNbrPointsAir];

#endif
