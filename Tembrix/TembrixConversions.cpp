/*
 * Point tables for Tembrix's own scales, each paired with its point count for the shared table
 * lookups, and the clock-count conversion that snaps a control onto a whole table entry.
 */
#include "Tembrix/TembrixConversions.h"

#include <cmath>

namespace tembrix {

namespace tembrixconv {

namespace {

// Each table keeps 16 floats, of which the first n are points and the rest 0.
constexpr float sTableNiv05[16] = {0.0f, 0.07f, 0.13f, 0.17f, 0.2f, 0.23f, 0.27f, 0.3f, 0.4f, 0.5f, 0.7f};
constexpr float sTableTempsDelay[16] = {0.0f,   10.0f,   50.0f,   70.0f,   100.0f, 300.0f,
                                        500.0f, 1000.0f, 1500.0f, 2000.0f, 3000.0f};
constexpr float sTableNbrClock[16] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f};
constexpr float sTableClkRate[16] = {0.1f, 0.5f,  0.7f,  1.0f,  2.0f,  3.0f,  4.0f,
                                     8.0f, 10.0f, 12.0f, 16.0f, 18.0f, 20.0f, 48.0f};

}  // namespace

// Each count equals the number of entries written in its array, so the zero padding after them
// lies beyond the points.
const TablePoints kTableNiv05{sTableNiv05, 11};
const TablePoints kTableTempsDelay{sTableTempsDelay, 11};
const TablePoints kTableNbrClock{sTableNbrClock, 10};
const TablePoints kTableClkRate{sTableClkRate, 14};

float ParamVersNbrClock(float* x) {
    // Rounds half up to a whole count. A lookup of 5.6 gives trunc(6.1) = 6, and *x then moves to
    // 6's position so the control sits exactly on that count.
    const float c = std::trunc(ParamVersTable(*x, kTableNbrClock) + 0.5f);
    *x = TableVersParam(c, kTableNbrClock);
    return c;
}

}  // namespace tembrixconv

}  // namespace tembrix
