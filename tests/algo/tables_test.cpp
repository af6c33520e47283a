// Shared lookup tables and fast maths: descriptor shapes, guard points, end
// values and the process-wide build/free by instance count.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

TEST(Tables, DescriptorsAndKnownPoints) {
    CTablesStatiques t;
    // Any index outside 0..5 gives no descriptor.
    EXPECT_EQ(t.GetPtrTable(-1), nullptr);
    EXPECT_EQ(t.GetPtrTable(6), nullptr);

    const stTable* sinus = t.GetPtrTable(0);
    ASSERT_NE(sinus, nullptr);
    EXPECT_EQ(sinus->size, 8192);
    EXPECT_EQ(sinus->limit, 8191);
    EXPECT_EQ(sinus->values[0], 0.0);
    // Point 8192 is a guard past the period's 8192 samples and equals point 0, so interpolating
    // across the period's end needs no wrap.
    EXPECT_EQ(sinus->values[8192], sinus->values[0]);
    // 2048 is a quarter of 8192, which gives sin(π/2).
    EXPECT_DOUBLE_EQ(sinus->values[2048], 1.0);
    EXPECT_DOUBLE_EQ(sinus->values[6144], -1.0);

    const stTable* atan = t.GetPtrTable(1);
    // Function tables hold 16385 points with centre 8192 at x = 0, so the last index is 16384.
    EXPECT_EQ(atan->size, 16385);
    EXPECT_EQ(atan->limit, 16384);
    EXPECT_EQ(atan->values[8192], 0.0);
    // This is atan(14), the arctangent table's range.
    EXPECT_DOUBLE_EQ(atan->values[16384], 1.4994888620096063);
    EXPECT_EQ(atan->highValue, 1.0);
    EXPECT_EQ(atan->lowValue, -1.0);
    // 1/28 is 1/(2 × 14), one over the full input span of this table.
    EXPECT_DOUBLE_EQ(atan->scale, 1.0 / 28.0);

    const stTable* faible = t.GetPtrTable(2);
    EXPECT_DOUBLE_EQ(faible->offset, 0.2);
    EXPECT_DOUBLE_EQ(faible->scale, 1.0);
    // With offset 0.2 the centre point reads atan(0.2) and not 0.
    EXPECT_DOUBLE_EQ(faible->values[8192], std::atan(0.2));

    const stTable* pow96 = t.GetPtrTable(4);
    EXPECT_EQ(pow96->values[8192], 1.0);
    // Table 4 spans ±192 steps of kC, and kC^192 is just under 65536.
    EXPECT_NEAR(pow96->values[16384], 65535.99573276318, 1e-8);
    EXPECT_NEAR(pow96->lowValue, 1.525879005604356e-05, 1e-18);
    EXPECT_DOUBLE_EQ(pow96->range, 192.0);
    EXPECT_DOUBLE_EQ(t.GetPtrTable(3)->range, 96.0);
    EXPECT_DOUBLE_EQ(t.GetPtrTable(5)->range, 8.0);
}

// Two live instances share one array; once the last one is gone the array is freed, and a new
// instance builds it again.
TEST(Tables, SharedByInstancesAndRebuiltAfterTheLast) {
    const double* avant = nullptr;
    {
        CTablesStatiques a;
        avant = a.GetPtrTable(1)->values;
        CTablesStatiques b;
        EXPECT_EQ(b.GetPtrTable(1)->values, avant);
    }
    // This holds only if no other instance is alive in the process at this point.
    EXPECT_EQ(stAtan.values, nullptr);
    CTablesStatiques c;
    ASSERT_NE(c.GetPtrTable(1)->values, nullptr);
    EXPECT_DOUBLE_EQ(c.GetPtrTable(1)->values[16384], 1.4994888620096063);
}

TEST(OptimFunction, SemitonePowerAndFastExp2) {
    COptimFunction f;
    // kC is slightly below 2^(1/12), so twelve steps fall just short of 2.
    EXPECT_NEAR(f.PowDouziemeDeux(12), 1.9999999918608915, 1e-15);
    EXPECT_NEAR(f.PowDouziemeDeux(-24), 0.2500000020347772, 1e-15);
    EXPECT_EQ(f.PowDouziemeDeuxPure(7), f.PowDouziemeDeux(7));
    struct Cas {
        double x, attendu;
    };
    // The results are exact at whole numbers and linear in between. For example, -3.5 gives 2^-4 ×
    // 1.5 = 0.09375, and 2.25 gives 4 × 1.25 = 5.
    for (const Cas c :
         {Cas{0.5, 1.5}, Cas{-0.5, 0.75}, Cas{3, 8}, Cas{-1, 0.5}, Cas{2.25, 5}, Cas{0, 1}, Cas{-3.5, 0.09375}}) {
        EXPECT_DOUBLE_EQ(f.fast_exp2(c.x), c.attendu) << c.x;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Every descriptor's shape and limits, and the points the formulas give.

namespace {

// This is the same value as kDemiTon, which is checked further down.
constexpr double kC = 1.059463094;

struct Forme {
    int n;
    int size;
    double range;
    double scale;
    double low;
    double high;
    double offset;
    double (*point)(int i);
};

// Each point(i) maps index i to x = (i − 8192) × range / 8192, plus the offset. The sine table
// instead uses 2πi/8192.
const Forme kFormes[] = {
    {0, 8192, 0.0, 0.0, 0.0, 0.0, 0.0, [](int i) { return std::sin(2.0 * i * 3.141592653589793 / 8192); }},
    {1, 16385, 14.0, 1.0 / 28.0, -1.0, 1.0, 0.0, [](int i) { return std::atan((i - 8192) * 14.0 / 8192); }},
    {2, 16385, 0.5, 1.0, std::atan(-0.3), std::atan(0.7), 0.2,
     [](int i) { return std::atan((i - 8192) * 0.5 / 8192 + 0.2); }},
    {3, 16385, 96.0, 1.0 / 192.0, std::pow(kC, -96.0), std::pow(kC, 96.0), 0.0,
     [](int i) { return std::pow(kC, (i - 8192) * 96.0 / 8192); }},
    {4, 16385, 192.0, 1.0 / 384.0, std::pow(kC, -192.0), std::pow(kC, 192.0), 0.0,
     [](int i) { return std::pow(kC, (i - 8192) * 192.0 / 8192); }},
    {5, 16385, 8.0, 1.0 / 16.0, std::pow(kC, -8.0), std::pow(kC, 8.0), 0.0,
     [](int i) { return std::pow(kC, (i - 8192) * 8.0 / 8192); }},
};

TEST(Tables, EveryDescriptorMatchesItsFunction) {
    CTablesStatiques t;
    const stTable* const globals[] = {&stSinus, &stAtan, &stAtanFaible, &stPow48, &stPow96, &stPow4};
    for (const Forme& f : kFormes) {
        SCOPED_TRACE(f.n);
        const stTable* d = t.GetPtrTable(f.n);
        ASSERT_NE(d, nullptr);
        // Indices 0..5 give the addresses of the global descriptors, in this order.
        EXPECT_EQ(d, globals[f.n]);
        ASSERT_NE(d->values, nullptr);
        EXPECT_EQ(d->size, f.size);
        EXPECT_EQ(d->limit, f.size - 1);
        EXPECT_EQ(d->range, f.range);
        EXPECT_EQ(d->scale, f.scale);
        EXPECT_EQ(d->lowValue, f.low);
        EXPECT_EQ(d->highValue, f.high);
        EXPECT_EQ(d->offset, f.offset);
        for (int i : {0, 1, 2048, 4095, 8191, 8192, 12345, f.size - 1}) {
            if (i < f.size) {
                // The exact compare requires each point to be built by this same expression.
                EXPECT_EQ(d->values[i], f.point(i)) << i;
            }
        }
    }
    // Known end values: the arctangent's last point is atan(14) although its
    // out-of-range answer is exactly 1.
    EXPECT_DOUBLE_EQ(stAtan.values[0], -1.4994888620096063);
    // The out-of-range answers for table 4 are kC^192 and kC^-192.
    EXPECT_DOUBLE_EQ(stPow96.highValue, 65535.99573276318);
    EXPECT_DOUBLE_EQ(stPow96.lowValue, 1.525879005604356e-05);
    EXPECT_EQ(stPow48.values[8192], 1.0);
    EXPECT_EQ(stPow4.values[8192], 1.0);
}

TEST(Tables, FunctionLookupEndsOutOfRangeAndNaN) {
    CTablesStatiques t;
    for (const Forme& f : kFormes) {
        // The sine table wraps its phase and has no range limits, so it is skipped here.
        if (f.n == 0) continue;
        SCOPED_TRACE(f.n);
        const stTable* d = t.GetPtrTable(f.n);
        // The ends read their own points, never past the last one.
        EXPECT_EQ(LectureTable(d, f.range), d->values[16384]);
        EXPECT_EQ(LectureTable(d, -f.range), d->values[0]);
        EXPECT_NEAR(LectureTable(d, std::nextafter(f.range, 0.0)), d->values[16384],
                    1e-9 * std::fabs(d->values[16384]));
        // Beyond the range the descriptor's limits answer.
        EXPECT_EQ(LectureTable(d, f.range * 1.0001), f.high);
        EXPECT_EQ(LectureTable(d, -f.range * 1.0001), f.low);
        EXPECT_EQ(LectureTable(d, INFINITY), f.high);
        EXPECT_EQ(LectureTable(d, -INFINITY), f.low);
        // NaN reads as 0, the centre point.
        EXPECT_EQ(LectureTable(d, NAN), d->values[8192]);
        EXPECT_EQ(LectureTable(d, 0.0), d->values[8192]);
        // Halfway between points 100 and 101.
        const double x = (100.5 / 16384.0) * 2.0 * f.range - f.range;
        EXPECT_NEAR(LectureTable(d, x), 0.5 * (d->values[100] + d->values[101]), 1e-9 * std::fabs(d->values[100]));
    }
    // 20 is past the range of 14, so the answer is highValue 1 and not atan(20).
    EXPECT_EQ(LectureTable(&stAtan, 20.0), 1.0);
    EXPECT_EQ(LectureTable(&stAtan, -20.0), -1.0);
    EXPECT_EQ(LectureTable(&stPow96, 0.0), 1.0);
    // 12 lies inside the ±192 span and reads about kC^12.
    EXPECT_NEAR(LectureTable(&stPow96, 12.0), 1.9999999918608915, 1e-7);
    // The offset is added to x, so 0.1 reads atan(0.3).
    EXPECT_NEAR(LectureTable(&stAtanFaible, 0.1), std::atan(0.3), 1e-8);
    // A null descriptor reads 0.
    EXPECT_EQ(LectureTable(nullptr, 1.0), 0.0);
}

// The phase is counted in table points, so 8192 is one period. Negative phases and several whole
// periods wrap back into it; NaN and ±infinity read 0.
TEST(Tables, SineLookupWrapsIntoOnePeriod) {
    CTablesStatiques t;
    const stTable* s = t.GetPtrTable(kTableSinus);
    struct Cas {
        double phase, attendu;
    };
    for (const Cas c : {Cas{0, 0}, Cas{2048, 1}, Cas{6144, -1}, Cas{8192, 0}, Cas{8192 + 2048, 1}, Cas{-2048, -1},
                        Cas{-8192 * 3 + 2048, 1}, Cas{NAN, 0}, Cas{INFINITY, 0}, Cas{-INFINITY, 0}}) {
        EXPECT_NEAR(LectureSinus(s, c.phase), c.attendu, 1e-15) << c.phase;
    }
    // The last interval reads toward the guard point (= point 0).
    EXPECT_DOUBLE_EQ(LectureSinus(s, 8191.5), 0.5 * s->values[8191]);
    // A tiny negative phase wraps to the very end of the period and must not index past it.
    EXPECT_NEAR(LectureSinus(s, -1e-20), 0.0, 1e-15);
    // Even a phase far beyond the range of exact integers must give a value within one period's
    // bounds.
    const double enorme = LectureSinus(s, 1e300);
    EXPECT_TRUE(enorme >= -1.0 && enorme <= 1.0);
}

TEST(Tables, FreedTablesReadAsSilence) {
    { CTablesStatiques a; }
    // The block above destroyed the only live instance, so the tables are freed.
    EXPECT_EQ(stSinus.values, nullptr);
    EXPECT_EQ(LectureSinus(&stSinus, 2048), 0.0);
    EXPECT_EQ(LectureTable(&stAtan, 3.0), 0.0);
}

// Engines come and go on several host threads at once: no thread may ever read
// freed or half-built tables (the sanitizer build catches a use after free).
TEST(Tables, InstancesOnSeveralThreadsNeverSeeFreedTables) {
    // 8 threads each make 40 instances in turn, so builds and frees interleave across threads.
    std::atomic<int> fautes{0};
    std::vector<std::thread> fils;
    for (int k = 0; k < 8; ++k) {
        fils.emplace_back([&fautes] {
            for (int n = 0; n < 40; ++n) {
                CTablesStatiques t;
                const stTable* a = t.GetPtrTable(kTableAtan);
                const stTable* s = t.GetPtrTable(kTableSinus);
                if (a->values == nullptr || s->values == nullptr) {
                    ++fautes;
                    continue;
                }
                // The exact compare with atan(14.0) also catches a table that is only half built.
                if (a->values[16384] != std::atan(14.0) || s->values[8192] != s->values[0] ||
                    LectureTable(a, 100.0) != 1.0 || LectureSinus(s, 2048) != 1.0) {
                    ++fautes;
                }
            }
        });
    }
    for (auto& f : fils) f.join();
    EXPECT_EQ(fautes.load(), 0);
    // Every instance ends before its join, so the count is back to zero here.
    EXPECT_EQ(stAtan.values, nullptr);  // the last one out freed them
}

TEST(OptimFunction, SemitoneIsTheProductsConstant) {
    EXPECT_EQ(kDemiTon, 1.059463094);
    // Because kDemiTon lies below 2^(1/12), PowDouziemeDeux(12) cannot be exactly 2.
    EXPECT_LT(kDemiTon, std::pow(2.0, 1.0 / 12.0));
    COptimFunction f;
    // This is exactly the product constant raised to the 12th power.
    EXPECT_EQ(f.PowDouziemeDeux(12), std::pow(1.059463094, 12.0));
    EXPECT_NE(f.PowDouziemeDeux(12), 2.0);
    EXPECT_EQ(f.PowDouziemeDeux(0), 1.0);
    EXPECT_EQ(f.PowDouziemeDeuxPure(-24), f.PowDouziemeDeux(-24));
    EXPECT_EQ(f.Atan(1.0), std::atan(1.0));
}

TEST(OptimFunction, FastExp2BoundsAndLimits) {
    COptimFunction f;
    // Never below 2^x, at most about 6.1 % above it, over the whole useful span.
    double pire = 0.0;
    // The sweep steps 0.0137 over ±60, fine enough to come close to the worst fraction. That
    // fraction is near 0.443, where (1 + f)/2^f ≈ 1.0615.
    for (double x = -60.0; x < 60.0; x += 0.0137) {
        const double r = f.fast_exp2(x) / std::exp2(x);
        EXPECT_GE(r, 1.0 - 1e-15) << x;
        pire = std::max(pire, r);
    }
    EXPECT_GT(pire, 1.06);
    EXPECT_LT(pire, 1.0615);
    // Just below a whole number the carry goes into the exponent.
    EXPECT_NEAR(f.fast_exp2(-1e-16), 1.0, 1e-15);
    EXPECT_NEAR(f.fast_exp2(3.0 - 1e-15), 8.0, 1e-13);
    // The ends of the normal exponent range stay exact.
    EXPECT_EQ(f.fast_exp2(-1022.0), std::ldexp(1.0, -1022));
    EXPECT_EQ(f.fast_exp2(1023.0), std::ldexp(1.0, 1023));
    // Far below that range the result is 0, just above it the result is infinity, and NaN stays
    // NaN.
    EXPECT_EQ(f.fast_exp2(-2000.0), 0.0);
    EXPECT_EQ(f.fast_exp2(1024.0), INFINITY);
    EXPECT_TRUE(std::isnan(f.fast_exp2(NAN)));
}

}  // namespace
