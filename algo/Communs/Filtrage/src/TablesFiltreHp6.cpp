// First-order high-pass: the main section is the high-pass itself up to 5 kHz
// and the FIR alone above (type 1); the correction grows from 1 kHz up.
#include "Communs/Filtrage/src/TablesFiltre12db.h"

const int sTableLongCorr_Hp6[kNbrFreqHp6] = {0, 0, 0, 0, 0, 0, 2, 5, 5, 10, 10, 10, 10, 10, 10, 10};
const float sTableDecalSinCard_Hp6[kNbrFreqHp6] = {0.5f,   0.5f,   0.5f,   0.5f,   0.5f,   0.452f, 0.474f, 0.483f,
                                                   0.491f, 0.516f, 0.525f, 0.532f, 0.539f, 0.544f, 0.55f,  0.556f};
const int sTableLongSinCard_Hp6[kNbrFreqHp6] = {0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
const float sTableTauxFenetre_Hp6[kNbrFreqHp6] = {0.0f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                  0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const int sTableTypeIIR_Hp6[kNbrFreqHp6] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1};
const float sTableFreqIIR_Hp6[kNbrFreqHp6] = {};
const float sTableGainIIR_Hp6[kNbrFreqHp6] = {};
const float sTableRes2IIR_Hp6[kNbrFreqHp6] = {};
const float sTableRes1IIR_Hp6[kNbrFreqHp6] = {};
