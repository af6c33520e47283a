#include "platform/sys/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/platform/sys/comma_locale.h"

namespace {

constexpr char kGuard = '#';
constexpr std::size_t kBuffer = 16;

// A buffer filled with guard bytes, so that a write past the size handed over shows.
struct Guarded {
    char bytes[kBuffer];
    Guarded() { std::memset(bytes, kGuard, sizeof bytes); }
    bool untouchedFrom(std::size_t from) const {
        for (std::size_t i = from; i < kBuffer; ++i) {
            if (bytes[i] != kGuard) return false;
        }
        return true;
    }
};

// What a copy of `size` bytes wrote, against what was expected (null: nothing at all).
void expectCopied(const Guarded& buffer, std::size_t size, std::size_t written, const char* expected) {
    if (!expected) {
        EXPECT_EQ(written, 0u);
        EXPECT_TRUE(buffer.untouchedFrom(0));
        return;
    }
    EXPECT_STREQ(buffer.bytes, expected);
    EXPECT_EQ(written, std::strlen(expected));
    EXPECT_TRUE(buffer.untouchedFrom(size));
}

struct CopyCase {
    std::size_t size;
    const char* src;
    const char* expected;  // null: nothing written at all
};

TEST(SysText, CopyTextCutsAtTheBufferEdgesAndAlwaysTerminates) {
    const CopyCase cases[] = {
        {0, "abcd", nullptr},                                                      // no room at all: nothing written
        {1, "abcd", ""},                                                           // room for the terminator only
        {5, "abcd", "abcd"},                                                       // exact fit
        {4, "abcd", "abc"},                                                        // one short
        {3, "abcd", "ab"},    {8, "abcd", "abcd"}, {8, "", ""}, {8, nullptr, ""},  // null source gives an empty text
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " src " << (c.src ? c.src : "(null)"));
        Guarded buffer;
        expectCopied(buffer, c.size, qsys::copyText(buffer.bytes, c.size, c.src), c.expected);
    }
}

TEST(SysText, CopyTextArrayOverloadUsesTheArraySize) {
    char small[4];
    EXPECT_EQ(qsys::copyText(small, "longer text"), 3u);
    EXPECT_STREQ(small, "lon");
}

// A record's fixed field, followed by bytes a copy must never reach.
struct Record {
    char field[4];
    char after[4];
};

struct FieldCase {
    std::size_t size;
    Record record;
    const char* expected;  // null: nothing written at all
};

TEST(SysText, CopyFieldStopsAtTheFieldsEndItsTerminatorOrTheBuffer) {
    const FieldCase cases[] = {
        {16, {{'a', 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}}, "abcd"},  // unterminated: cut at its end
        {16, {{'a', 'b', 0, 'd'}, {'Z', 'Z', 'Z', 0}}, "ab"},      // terminated within
        {16, {{0, 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}}, ""},
        {4, {{'a', 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}}, "abc"},   // cut to the buffer
        {5, {{'a', 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}}, "abcd"},  // exact fit
        {1, {{'a', 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}}, ""},      // room for the terminator only
        {0, {{'a', 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}}, nullptr},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " expected " << (c.expected ? c.expected : "(null)"));
        Guarded buffer;
        expectCopied(buffer, c.size, qsys::copyField(buffer.bytes, c.size, c.record.field, sizeof c.record.field),
                     c.expected);
    }
    Guarded buffer;
    EXPECT_EQ(qsys::copyField(buffer.bytes, kBuffer, nullptr, 4), 0u);
    EXPECT_STREQ(buffer.bytes, "");
}

TEST(SysText, CopyFieldArrayOverloadUsesBothSizes) {
    const Record r{{'a', 'b', 'c', 'd'}, {'Z', 'Z', 'Z', 0}};
    char wide[16];
    EXPECT_EQ(qsys::copyField(wide, r.field), 4u);
    EXPECT_STREQ(wide, "abcd");
    char narrow[3];
    EXPECT_EQ(qsys::copyField(narrow, r.field), 2u);
    EXPECT_STREQ(narrow, "ab");
}

struct AppendCase {
    std::size_t size;
    const char* start;
    const char* src;
    const char* expected;
};

TEST(SysText, AppendTextStaysWithinTheBuffer) {
    const AppendCase cases[] = {
        {8, "ab", "cd", "abcd"}, {5, "ab", "cd", "abcd"},  // exact fit
        {4, "ab", "cd", "abc"},                            // one short
        {3, "ab", "cd", "ab"},                             // already full
        {8, "", "cd", "cd"},     {8, "ab", nullptr, "ab"},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " start " << c.start);
        Guarded buffer;
        std::memcpy(buffer.bytes, c.start, std::strlen(c.start) + 1);
        const std::size_t length = qsys::appendText(buffer.bytes, c.size, c.src);
        EXPECT_STREQ(buffer.bytes, c.expected);
        EXPECT_EQ(length, std::strlen(c.expected));
        EXPECT_TRUE(buffer.untouchedFrom(std::max(c.size, std::strlen(c.start) + 1)));
    }
}

TEST(SysText, AppendTextTerminatesATextThatFilledTheWholeBuffer) {
    Guarded buffer;
    std::memcpy(buffer.bytes, "abcdef", 6);  // no terminator within the 6 bytes handed over
    EXPECT_EQ(qsys::appendText(buffer.bytes, 6, "xyz"), 5u);
    EXPECT_STREQ(buffer.bytes, "abcde");
    EXPECT_TRUE(buffer.untouchedFrom(6));

    EXPECT_EQ(qsys::appendText(buffer.bytes, 0, "xyz"), 0u);
    EXPECT_STREQ(buffer.bytes, "abcde");
}

struct FormatCase {
    std::size_t size;
    bool fitted;
    const char* expected;
};

TEST(SysText, FormatTextReportsWhetherTheWholeTextFitted) {
    // "value 42" is 8 characters.
    const FormatCase cases[] = {
        {16, true, "value 42"},
        {9, true, "value 42"},  // exact fit
        {8, false, "value 4"},  // one short
        {1, false, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size);
        Guarded buffer;
        EXPECT_EQ(qsys::formatText(buffer.bytes, c.size, "value %d", 42), c.fitted);
        EXPECT_STREQ(buffer.bytes, c.expected);
        EXPECT_TRUE(buffer.untouchedFrom(c.size));
    }
    Guarded untouched;
    const std::size_t none = 0;  // a literal 0 would pick the array overload as a null format
    EXPECT_FALSE(qsys::formatText(untouched.bytes, none, "value %d", 42));
    EXPECT_TRUE(untouched.untouchedFrom(0));

    char array[6];
    EXPECT_FALSE(qsys::formatText(array, "%s-%d", "preset", 7));
    EXPECT_STREQ(array, "prese");
    EXPECT_TRUE(qsys::formatText(array, "%.4d", 7));
    EXPECT_STREQ(array, "0007");
}

TEST(SysText, FormatTextUsesADecimalPointUnderACommaLocale) {
    qsys_test::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    char text[32];
    EXPECT_TRUE(qsys::formatText(text, "%.2f %e", 1.5, 0.25));
    EXPECT_STREQ(text, "1.50 2.500000e-01");
    // The thread's own locale is back afterwards.
    char own[16];
    std::snprintf(own, sizeof own, "%.1f", 1.5);
    EXPECT_STREQ(own, "1,5");
}

}  // namespace
