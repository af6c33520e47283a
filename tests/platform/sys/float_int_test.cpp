/*
 * Checks qsys::truncatedInt and qsys::saturatedInt over each kind of float: zeros, fractions, the
 * edges of int's range, huge values, infinities and NaN. truncatedInt gets -7 as the value it
 * returns when no int holds v, as the table's rows show. The static asserts show that both work in
 * constant expressions.
 */
#include "platform/sys/float_int.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

struct Cas {
    float v;
    int tronque;  // truncatedInt(v, -7)
    int sature;   // saturatedInt(v)
};

TEST(SysFloatInt, EveryFloatGivesADefinedInt) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Truncation drops the fraction toward zero, so 2.9 and -2.9 give 2 and -2.
    const Cas cas[] = {
        {0.0f, 0, 0},
        {-0.0f, 0, 0},
        {2.9f, 2, 2},
        {-2.9f, -2, -2},
        {16777216.0f, 16777216, 16777216},
        {2147483520.0f, 2147483520, 2147483520},  // the largest float below 2^31
        {2147483648.0f, -7, INT_MAX},             // 2^31: no int holds it
        {-2147483648.0f, INT_MIN, INT_MIN},       // -2^31 does
        {std::nextafter(-2147483648.0f, -inf), -7, INT_MIN},
        {3e38f, -7, INT_MAX},
        {-3e38f, -7, INT_MIN},
        {inf, -7, INT_MAX},
        {-inf, -7, INT_MIN},
        {nan, -7, 0},
        {-nan, -7, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "v " << c.v);
        EXPECT_EQ(qsys::truncatedInt(c.v, -7), c.tronque);
        EXPECT_EQ(qsys::saturatedInt(c.v), c.sature);
    }
}

static_assert(qsys::truncatedInt(-3.5f, 0) == -3);
static_assert(qsys::saturatedInt(1e20f) == INT_MAX);

}  // namespace
