/*
 * Tests the qsys number text helpers. writeFloatE writes "%e" text into a bounded buffer and
 * returns false when the buffer is too small. readDouble and readLong parse base-10 text, stop at
 * the first character they cannot use, and report where they stopped through an optional end
 * pointer. The same round-trip and parse checks run twice: once plainly and once under a
 * decimal-comma locale, to show that neither the output nor the parsing follows the locale.
 */
#include "platform/sys/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/platform/sys/comma_locale.h"

namespace {

TEST(SysNumbers, WriteFloatEUsesPercentE) {
    char text[32];
    EXPECT_TRUE(qsys::writeFloatE(text, sizeof text, 1.0));
    EXPECT_STREQ(text, "1.000000e+00");
    EXPECT_TRUE(qsys::writeFloatE(text, sizeof text, -0.0125));
    EXPECT_STREQ(text, "-1.250000e-02");
    // "1.000000e+00" needs 13 bytes.
    EXPECT_TRUE(qsys::writeFloatE(text, 13, 1.0));
    // Twelve bytes hold the eleven characters but not the terminator, so the write fails and
    // leaves the text cut short.
    EXPECT_FALSE(qsys::writeFloatE(text, 12, 1.0));
    EXPECT_STREQ(text, "1.000000e+0");
}

// Values survive writing and reading back to the six decimals "%e" keeps.
void expectRoundTrips() {
    const double values[] = {0.0, 1.0, -1.0, 0.5, 0.2, 44100.0, 1.0 / 3.0, -123456.789, 1e-9, 3.5e12};
    for (double value : values) {
        char text[32];
        ASSERT_TRUE(qsys::writeFloatE(text, sizeof text, value));
        ASSERT_EQ(std::strchr(text, ','), nullptr) << text;
        const char* end = nullptr;
        const double back = qsys::readDouble(text, &end);
        EXPECT_EQ(end, text + std::strlen(text)) << text;
        // The tolerance scales with the value, so 0.0 must read back exactly.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-6) << text;
    }
}

template <typename T>
struct ReadCase {
    const char* text;
    T value;
    std::ptrdiff_t consumed;  // 0: nothing read, end stays at the text
};

template <typename T, std::size_t N>
void expectReads(const ReadCase<T> (&cases)[N], T (*read)(const char*, const char**)) {
    for (const ReadCase<T>& c : cases) {
        SCOPED_TRACE(c.text);
        const char* end = nullptr;
        EXPECT_EQ(read(c.text, &end), c.value);
        EXPECT_EQ(end - c.text, c.consumed);
    }
    // No text: nothing read, and the end pointer says so.
    const char* end = reinterpret_cast<const char*>(1);
    EXPECT_EQ(read(nullptr, &end), T{});
    EXPECT_EQ(end, nullptr);
}

void expectParses() {
    const ReadCase<double> doubles[] = {
        {"1.5", 1.5, 3}, {"  -2.5e+01#", -25.0, 10}, {"0,5", 0.0, 1},  // a comma ends the number
        {"3.", 3.0, 2},  {"#1.0", 0.0, 0},           {"", 0.0, 0},    {"   ", 0.0, 0},
    };
    expectReads(doubles, qsys::readDouble);
    const ReadCase<long> longs[] = {
        {"42", 42, 2},  {" -17#", -17, 4}, {"007", 7, 3},  // base 10, not octal
        {"0x10", 0, 1},                                    // not hexadecimal
        {"1.9", 1, 1},  {"x", 0, 0},       {"", 0, 0},
    };
    expectReads(longs, qsys::readLong);
    EXPECT_EQ(qsys::readDouble("2.25"), 2.25);  // the end pointer is optional
    EXPECT_EQ(qsys::readLong("12"), 12);
}

TEST(SysNumbers, RoundTripThroughText) { expectRoundTrips(); }

TEST(SysNumbers, ParsesWithEndPointers) { expectParses(); }

TEST(SysNumbers, StayLocaleFreeUnderACommaLocale) {
    qsys_test::CommaLocale comma;
    // Without such a locale the locale-free claim cannot be tested, so the test is skipped rather
    // than passed.
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    expectRoundTrips();
    expectParses();
}

}  // namespace
