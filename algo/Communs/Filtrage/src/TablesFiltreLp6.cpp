// First-order low-pass: a high shelf (type 7) with a deep cut stands for it at
// every frequency, without correction.
#include "Communs/Filtrage/src/TablesFiltre12db.h"

// Every correction length is 0, which by the header's rule means no correction at any of the 24
// grid points.
const int sTableLongCorr_Lp6[kNbrFreqLp6] = {};
const float sTableDecalSinCard_Lp6[kNbrFreqLp6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                                   0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                                   0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const int sTableLongSinCard_Lp6[kNbrFreqLp6] = {};
const float sTableTauxFenetre_Lp6[kNbrFreqLp6] = {};
// Type 7 at all 24 points: never 0 (which would keep the earlier type) nor 1 (no section), so the
// lookup always sets the main section's type.
const int sTableTypeIIR_Lp6[kNbrFreqLp6] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
// Every frequency is above 0, so none counts as missing; they hold for 44100 Hz and are scaled by
// fs / 44100, e.g. 15000 Hz becomes 30000 Hz at 88200 Hz.
const float sTableFreqIIR_Lp6[kNbrFreqLp6] = {200.0f,   1000.0f,  3000.0f,  3500.0f,  5000.0f,  10000.0f,
                                              11000.0f, 12000.0f, 13000.0f, 13000.0f, 13500.0f, 13500.0f,
                                              13500.0f, 14000.0f, 14000.0f, 15000.0f, 15000.0f, 15000.0f,
                                              15000.0f, 15000.0f, 15000.0f, 15000.0f, 15000.0f, 15000.0f};
// All gains lie above -400 dB, so none is missing; the cut eases from -60 dB to -3.2 dB along the
// frequency axis.
const float sTableGainIIR_Lp6[kNbrFreqLp6] = {-60.0f, -47.0f, -41.0f, -33.0f, -27.0f, -21.0f, -17.5f, -15.3f,
                                              -13.5f, -12.0f, -10.3f, -9.4f,  -8.6f,  -7.8f,  -7.2f,  -6.5f,
                                              -5.9f,  -5.6f,  -5.1f,  -4.8f,  -4.3f,  -3.9f,  -3.8f,  -3.2f};
// Both Q tables hold only positive values, so neither Q ever falls back to the current one.
const float sTableRes1IIR_Lp6[kNbrFreqLp6] = {0.1f,  0.1f,  0.07f, 0.14f, 0.18f, 0.16f, 0.2f,  0.23f,
                                              0.25f, 0.28f, 0.3f,  0.32f, 0.34f, 0.34f, 0.36f, 0.34f,
                                              0.35f, 0.37f, 0.38f, 0.39f, 0.39f, 0.39f, 0.4f,  0.4f};
const float sTableRes2IIR_Lp6[kNbrFreqLp6] = {0.3f, 0.45f, 0.45f, 0.45f, 0.43f, 0.4f,  0.4f,  0.4f,
                                              0.4f, 0.4f,  0.4f,  0.4f,  0.4f,  0.4f,  0.4f,  0.4f,
                                              0.4f, 0.4f,  0.41f, 0.41f, 0.41f, 0.41f, 0.41f, 0.41f};
