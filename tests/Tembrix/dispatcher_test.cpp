// Tembrix's private dispatcher requests as a host or wrapper reaches them: through the
// bundle's AEffect record. Texts handed out by pointer stay intact until the same
// thread asks again, whatever other threads ask meanwhile; a null pointer is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/vst2/vst2_abi.h"
#include "tests/support/test_host.h"
#include "tests/support/version_produit.h"

using namespace quarvin_test;
using namespace vst2;

namespace {

class TembrixDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        PluginMainProc main = bundleMain(TEMBRIX_BUNDLE);
        ASSERT_NE(main, nullptr);
        effect = main(hostCallback);
        ASSERT_NE(effect, nullptr);
        // Delay time and offset free-running, so that their texts are times.
        for (int sync : {90, 91}) effect->setParameter(effect, sync, 0.0f);
    }
    void TearDown() override {
        if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string value(int index, float v) {
        const char* t = nullptr;
        EXPECT_EQ(call(-11, index, 0, &t, v), 0);
        return t ? t : "(null)";
    }
    TempFolder prefs;
    AEffect* effect = nullptr;
};

TEST_F(TembrixDispatcher, TextRequests) {
    EXPECT_EQ(value(1, 0.5f), "0.70");
    EXPECT_EQ(value(83, 0.2f), "LP24");
    EXPECT_EQ(value(21, 0.0f), "-100.00");
    EXPECT_EQ(value(579, 1.0f), "Next Bar");
    EXPECT_TRUE(TexteVersionProduit(value(498, 0.0f)));
    EXPECT_EQ(value(505, 0.0f), "None");
    EXPECT_EQ(value(12, 0.5f), "");
    EXPECT_EQ(value(-3, 0.5f), "");
    EXPECT_EQ(value(100000, 0.5f), "");

    const char* unit = nullptr;
    EXPECT_EQ(call(-12, 5, 0, &unit), 0);
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit, "%");

    char* key = nullptr;
    EXPECT_EQ(call(-14, 2, 0, &key), 0);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key, "DRY_WET_LEVEL");
    EXPECT_EQ(call(-14, 0, 0, &key), 0);
    EXPECT_STREQ(key, "");

    char dryWet[] = "DRY_WET_LEVEL";
    EXPECT_EQ(call(-15, 0, 0, dryWet), 2);
    EXPECT_EQ(call(-4), 0);
    EXPECT_EQ(call(-17), 0);
    EXPECT_EQ(call(-1000000), 0);
}

TEST_F(TembrixDispatcher, NullPointersDoNothingAndAnswerZero) {
    for (VstInt32 op : {-15, -14, -12, -11, -10, -1, -16, -13, -3, -2}) {
        EXPECT_EQ(call(op, 3, 0, nullptr, 0.5f), op == -13 ? -1 : 0) << op;
    }
    EXPECT_EQ(call(effEditDraw, 0, 0, nullptr), 0);
    // The instance is unharmed.
    EXPECT_EQ(value(2, 0.5f), "50.00");
}

// A text handed to one thread is not overwritten by another thread's request.
TEST_F(TembrixDispatcher, TextOfOneThreadOutlivesAnotherThreadsRequests) {
    const char* mine = nullptr;
    ASSERT_EQ(call(-11, 1, 0, &mine, 0.5f), 0);
    ASSERT_NE(mine, nullptr);
    const char* theirs = nullptr;
    const char* theirUnit = nullptr;
    std::thread other([&] {
        call(-11, 2, 0, &theirs, 0.25f);
        call(-12, 6, 0, &theirUnit);
        char text[64];
        call(effGetParamDisplay, 2, 0, text);
        call(effGetParamName, 3, 0, text);
        EXPECT_STREQ(theirUnit, "ms");
    });
    other.join();
    EXPECT_STREQ(mine, "0.70");
    EXPECT_NE(static_cast<const void*>(mine), static_cast<const void*>(theirs));
    // The same thread's next request replaces its own text.
    const char* again = nullptr;
    call(-11, 2, 0, &again, 0.75f);
    EXPECT_STREQ(again, "75.00");
}

TEST_F(TembrixDispatcher, HostSeesTextsOfTheCurrentValues) {
    effect->setParameter(effect, 2, 0.25f);
    char text[64];
    std::memset(text, 'x', sizeof text);
    call(effGetParamDisplay, 2, 0, text);
    EXPECT_STREQ(text, "25.00");
    call(effGetParamLabel, 1, 0, text);
    EXPECT_STREQ(text, "");
    call(effGetParamLabel, 5, 0, text);
    EXPECT_STREQ(text, "%");
    effect->setParameter(effect, 11, 1.0f);
    call(effGetParamDisplay, 11, 0, text);
    EXPECT_STREQ(text, "100.00");
}

}  // namespace
