// Shared lookup tables and fast maths: descriptor shapes, guard points, end
// values and the process-wide build/free by instance count.
#include <gtest/gtest.h>

#include <cmath>

#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/Tables.h"

namespace {

TEST(Tables, DescriptorsAndKnownPoints) {
  CTablesStatiques t;
  EXPECT_EQ(t.GetPtrTable(-1), nullptr);
  EXPECT_EQ(t.GetPtrTable(6), nullptr);

  const stTable* sinus = t.GetPtrTable(0);
  ASSERT_NE(sinus, nullptr);
  EXPECT_EQ(sinus->size, 8192);
  EXPECT_EQ(sinus->limit, 8191);
  EXPECT_EQ(sinus->values[0], 0.0);
  EXPECT_EQ(sinus->values[8192], sinus->values[0]);
  EXPECT_DOUBLE_EQ(sinus->values[2048], 1.0);
  EXPECT_DOUBLE_EQ(sinus->values[6144], -1.0);

  const stTable* atan = t.GetPtrTable(1);
  EXPECT_EQ(atan->size, 16385);
  EXPECT_EQ(atan->limit, 16384);
  EXPECT_EQ(atan->values[8192], 0.0);
  EXPECT_DOUBLE_EQ(atan->values[16384], 1.4994888620096063);
  EXPECT_EQ(atan->highValue, 1.0);
  EXPECT_EQ(atan->lowValue, -1.0);
  EXPECT_DOUBLE_EQ(atan->scale, 1.0 / 28.0);

  const stTable* faible = t.GetPtrTable(2);
  EXPECT_DOUBLE_EQ(faible->offset, 0.2);
  EXPECT_DOUBLE_EQ(faible->scale, 1.0);
  EXPECT_DOUBLE_EQ(faible->values[8192], std::atan(0.2));

  const stTable* pow96 = t.GetPtrTable(4);
  EXPECT_EQ(pow96->values[8192], 1.0);
  EXPECT_NEAR(pow96->values[16384], 65535.99573276318, 1e-8);
  EXPECT_NEAR(pow96->lowValue, 1.525879005604356e-05, 1e-18);
  EXPECT_DOUBLE_EQ(pow96->range, 192.0);
  EXPECT_DOUBLE_EQ(t.GetPtrTable(3)->range, 96.0);
  EXPECT_DOUBLE_EQ(t.GetPtrTable(5)->range, 8.0);
}

TEST(Tables, SharedByInstancesAndRebuiltAfterTheLast) {
  const double* avant = nullptr;
  {
    CTablesStatiques a;
    avant = a.GetPtrTable(1)->values;
    CTablesStatiques b;
    EXPECT_EQ(b.GetPtrTable(1)->values, avant);
  }
  EXPECT_EQ(stAtan.values, nullptr);
  CTablesStatiques c;
  ASSERT_NE(c.GetPtrTable(1)->values, nullptr);
  EXPECT_DOUBLE_EQ(c.GetPtrTable(1)->values[16384], 1.4994888620096063);
}

TEST(OptimFunction, SemitonePowerAndFastExp2) {
  COptimFunction f;
  EXPECT_NEAR(f.PowDouziemeDeux(12), 1.9999999918608915, 1e-15);
  EXPECT_NEAR(f.PowDouziemeDeux(-24), 0.2500000020347772, 1e-15);
  EXPECT_EQ(f.PowDouziemeDeuxPure(7), f.PowDouziemeDeux(7));
  struct Cas {
    double x, attendu;
  };
  for (const Cas c : {Cas{0.5, 1.5}, Cas{-0.5, 0.75}, Cas{3, 8}, Cas{-1, 0.5}, Cas{2.25, 5}, Cas{0, 1}, Cas{-3.5, 0.09375}}) {
    EXPECT_DOUBLE_EQ(f.fast_exp2(c.x), c.attendu) << c.x;
  }
}

}  // namespace
