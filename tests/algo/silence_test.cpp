// What counts as heard: the whole-run check answers as the sample-by-sample search does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Communs/Silence.h"

namespace {

// One heard sample (or none) in a run of silent ones, on either channel, at every place of
// runs around a multiple of four long, for every kind of sample at and around the threshold:
// ToutSilencieux agrees with PremierSonore, and with Sonore on that sample.
TEST(Silence, AWholeRunIsSilentExactlyWhereNoSampleOfItIsHeard) {
    const float seuil = Silence::kSeuil;
    const float echantillons[] = {0.0f,
                                  -0.0f,
                                  seuil,
                                  -seuil,
                                  std::nextafter(seuil, 1.0f),
                                  -std::nextafter(seuil, 1.0f),
                                  std::nextafter(seuil, 0.0f),
                                  std::numeric_limits<float>::denorm_min(),
                                  -std::numeric_limits<float>::min(),
                                  0.5f,
                                  -1.0f,
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  -std::numeric_limits<float>::quiet_NaN()};
    for (const int n : {1, 3, 4, 5, 8, 43, 44, 45}) {
        for (const float x : echantillons) {
            for (int place = 0; place < n; ++place) {
                for (const int canal : {0, 1}) {
                    SCOPED_TRACE(::testing::Message() << n << " samples, " << x << " at " << place << " on " << canal);
                    // The silent samples are the threshold's own, on both sides of 0.
                    std::vector<float> a(n), b(n);
                    for (int i = 0; i < n; ++i) a[i] = b[i] = (i % 2) != 0 ? seuil : -seuil;
                    (canal == 0 ? a : b)[place] = x;
                    const bool attendu = !Silence::Sonore(x);
                    EXPECT_EQ(Silence::PremierSonore(a.data(), b.data(), n) == n, attendu);
                    EXPECT_EQ(Silence::ToutSilencieux(a.data(), b.data(), n), attendu);
                    EXPECT_EQ(Silence::ToutSilencieux(a.data(), nullptr, n), canal == 1 || attendu);
                    // One look tells it too, with the largest magnitude where no sample is a NaN.
                    const Silence::stBits bits = Silence::Bits(a.data(), n);
                    EXPECT_EQ(bits.Sonore(), canal == 0 && !attendu);
                    EXPECT_EQ(bits.NaN(), canal == 0 && std::isnan(x));
                    EXPECT_EQ(Silence::ZerosPositifs(a.data(), b.data(), n), false);
                    if (!bits.NaN()) {
                        float crete = 0.0f;
                        for (const float v : a) crete = std::max(crete, std::fabs(v));
                        EXPECT_EQ(bits.Max(), crete);
                    }
                }
            }
        }
    }
}

// Zeros: the bits or-ed tell their signs (0: all of them +0), and the largest magnitude is
// +0 whatever the signs.
TEST(Silence, ZerosAreToldWithTheirSigns) {
    std::vector<float> a(44, 0.0f);
    EXPECT_EQ(Silence::Bits(a.data(), 44).ou, 0u);
    EXPECT_EQ(Silence::Bits(a.data(), 44).max, 0u);
    a[43] = -0.0f;
    EXPECT_NE(Silence::Bits(a.data(), 44).ou, 0u);
    EXPECT_EQ(Silence::Bits(a.data(), 44).max, 0u);
    EXPECT_FALSE(Silence::Bits(a.data(), 44).Sonore());
    // Both sides at once, or either alone.
    const std::vector<float> zeros(44, 0.0f);
    EXPECT_TRUE(Silence::ZerosPositifs(zeros.data(), zeros.data(), 44));
    EXPECT_TRUE(Silence::ZerosPositifs(nullptr, zeros.data(), 44));
    EXPECT_TRUE(Silence::ZerosPositifs(nullptr, nullptr, 44));
    EXPECT_FALSE(Silence::ZerosPositifs(zeros.data(), a.data(), 44));
    EXPECT_FALSE(Silence::ZerosPositifs(a.data(), nullptr, 44));
}

}  // namespace
