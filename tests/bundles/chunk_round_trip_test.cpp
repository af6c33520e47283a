// Both bundles' state as a host saves and restores it: every factory preset, chosen as a
// host's MIDI bank select and program change choose it and taken in by the idle timer,
// saved, restored and saved again with no tick between. A host that compares the two
// blocks (its check for unsaved changes) must find them equal, whether the state went back
// into the same instance or into a new one.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "tests/bundles/hosted_state.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace hosted_state;

namespace {

class ChunkRoundTrip : public ::testing::TestWithParam<const Bundle*> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("audio", prefs.path(), builtSupportFolder());
    }
    std::unique_ptr<HostedInstance> make() {
        auto fx = std::make_unique<HostedInstance>(bundleMain(GetParam()->path), kBlock);
        return fx->get() ? std::move(fx) : nullptr;
    }
    TempFolder prefs;
};

TEST_P(ChunkRoundTrip, EveryFactoryPresetSavesRestoresAndSavesTheSameBytesWithNoTickBetween) {
    const Bundle& bundle = *GetParam();
    auto fx = make();
    ASSERT_NE(fx, nullptr);
    play(fx->get(), 2);
    std::set<int> presets;
    int differ = 0;
    forEachFactoryPreset(bundle, fx->get(), [&](const Bytes& saved) {
        EXPECT_EQ(saved.size(), bundle.chunkSize);
        const int loaded = presetNumber(bundle, saved);
        presets.insert(loaded);
        SCOPED_TRACE("preset " + std::to_string(loaded) + " " + presetName(bundle, saved));

        EXPECT_TRUE(restore(fx->get(), saved));
        const std::string same = differences(save(fx->get()), saved);
        EXPECT_EQ(same, "") << "into the same instance";

        auto other = make();
        EXPECT_NE(other, nullptr);
        if (!other) return false;
        EXPECT_TRUE(restore(other->get(), saved));
        const std::string fresh = differences(save(other->get()), saved);
        EXPECT_EQ(fresh, "") << "into a new instance";
        differ += !same.empty() || !fresh.empty();
        return true;
    });
    // Every factory preset was reached: the build's factory folder holds them all.
    int shipped = 0;
    const std::string factory = builtSupportFolder() + "/Quarvin/" + bundle.name + "/preset";
    while (fileExists(factory + (shipped < 10 ? "000" : "00") + std::to_string(shipped) + ".inf")) ++shipped;
    EXPECT_GE(shipped, 10);
    EXPECT_EQ(static_cast<int>(presets.size()), shipped);
    std::printf("%s: %zu presets, %d of them saved again otherwise\n", bundle.name, presets.size(), differ);
}

INSTANTIATE_TEST_SUITE_P(Bundles, ChunkRoundTrip, ::testing::Values(&kBundles[0], &kBundles[1]),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
