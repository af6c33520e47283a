// Axes of the parameter tables and the bell's top band.
#include "Communs/Filtrage/src/TablesFiltre12db.h"

// Ascending axis of 16 points, as Position expects, because it scans downward for the largest
// point at most x.
const float sTableFreqHp6[kNbrFreqHp6] = {20.0f,   40.0f,   80.0f,   160.0f,  300.0f,  500.0f,  1000.0f, 2000.0f,
                                          3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f};

// One 24-point ascending axis shared by both low-pass tables.
#define QUARVIN_AXE_LP                                                                                         \
    {                                                                                                          \
        20.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, \
            9000.0f, 10000.0f, 11000.0f, 12000.0f, 13000.0f, 14000.0f, 15000.0f, 16000.0f, 17000.0f, 18000.0f, \
            19000.0f, 20000.0f                                                                                 \
    }
const float sTableFreqLp6[kNbrFreqLp6] = QUARVIN_AXE_LP;
const float sTableFreqLp[kNbrFreqLp] = QUARVIN_AXE_LP;
#undef QUARVIN_AXE_LP

// Resonance axis of 15 ascending points.
const float sTableResLp[kNbrResLp] = {0.01f, 0.05f, 0.1f, 0.3f,  0.5f,  0.7f,  1.0f, 2.0f,
                                      4.0f,  6.0f,  9.0f, 12.0f, 20.0f, 30.0f, 40.0f};

// Shelf and bell share this 21-point axis.
#define QUARVIN_AXE_PLATEAU                                                                                           \
    {                                                                                                                 \
        20.0f, 100.0f, 200.0f, 300.0f, 500.0f, 700.0f, 1000.0f, 1400.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 7000.0f, \
            10000.0f, 12000.0f, 14000.0f, 16000.0f, 17000.0f, 18000.0f, 19000.0f, 20000.0f                            \
    }
const float sTableFreqShelf[kNbrFreqShelf] = QUARVIN_AXE_PLATEAU;
const float sTableFreqBell[kNbrFreqBell] = QUARVIN_AXE_PLATEAU;
#undef QUARVIN_AXE_PLATEAU

const float sTableResShelf[kNbrResShelf] = {0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};
const float sTableResBell[kNbrResBell] = {0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f, 3.0f, 5.0f, 7.0f};

// Top band: the gain points, the reference design reached at each of them and,
// per rate, the kernel's calage, length and the output gain.
const float sTableGainProgAir[kNbrPointsAir] = {-15.0f, -10.0f, -5.0f, -2.0f, -0.01f, 0.0f, 2.0f, 5.0f, 10.0f, 15.0f};
// Values per gain point and not an axis, so they need not ascend. Interpolating between −0.01 and
// 0 moves this value from 30000 to 50000.
const float sTableFreqAir[kNbrPointsAir] = {25000.0f, 30000.0f, 30000.0f, 25000.0f, 30000.0f,
                                            50000.0f, 50000.0f, 45000.0f, 40000.0f, 30000.0f};
// Resonance of the reference design at each gain point: high on the cut side and below 1 from 0
// up.
const float sTableResAir[kNbrPointsAir] = {5.0f, 8.0f, 10.0f, 12.0f, 10.0f, 0.35f, 0.35f, 0.35f, 0.38f, 0.875f};
// Gain of the reference design at each gain point. Between −2 and −0.01 it goes from −23 to 0.
const float sTableGainAir[kNbrPointsAir] = {-40.0f, -38.0f, -31.0f, -23.0f, 0.0f, 0.0f, 10.0f, 15.0f, 20.0f, 30.0f};

// The same calage values serve all four rates and range from about 0.386 to 0.557.
#define QUARVIN_DECAL_AIR \
    { 0.4442f, 0.3862f, 0.395f, 0.44695f, 0.499995f, 0.5f, 0.55115f, 0.5572f, 0.55545f, 0.5551f }
// Kernel length is 44 for points below 0 and 24 from 0 up.
#define QUARVIN_LONG_AIR \
    { 44.0f, 44.0f, 44.0f, 44.0f, 44.0f, 24.0f, 24.0f, 24.0f, 24.0f, 24.0f }
// Output gain is 1 from −0.01 up and slightly above 1 for the deeper cuts.
#define QUARVIN_VOL_AIR \
    { 1.003275f, 1.008858f, 1.01697f, 1.017677f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }
const float sTableDecalAir44[kNbrPointsAir] = QUARVIN_DECAL_AIR;
const float sTableDecalAir48[kNbrPointsAir] = QUARVIN_DECAL_AIR;
const float sTableDecalAir88[kNbrPointsAir] = QUARVIN_DECAL_AIR;
const float sTableDecalAir96[kNbrPointsAir] = QUARVIN_DECAL_AIR;
const float sTableLongAir44[kNbrPointsAir] = QUARVIN_LONG_AIR;
const float sTableLongAir48[kNbrPointsAir] = QUARVIN_LONG_AIR;
const float sTableLongAir88[kNbrPointsAir] = QUARVIN_LONG_AIR;
const float sTableLongAir96[kNbrPointsAir] = QUARVIN_LONG_AIR;
const float sTableVolAir44[kNbrPointsAir] = QUARVIN_VOL_AIR;
const float sTableVolAir48[kNbrPointsAir] = QUARVIN_VOL_AIR;
const float sTableVolAir88[kNbrPointsAir] = QUARVIN_VOL_AIR;
const float sTableVolAir96[kNbrPointsAir] = QUARVIN_VOL_AIR;
#undef QUARVIN_DECAL_AIR
#undef QUARVIN_LONG_AIR
#undef QUARVIN_VOL_AIR
