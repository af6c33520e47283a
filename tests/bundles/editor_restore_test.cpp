// A host restores a saved state while the editor is open (a preset from the host's own
// list, an undo): at its next idle the editor shows what a fresh open on that state shows,
// the restored preset's name in the preset field and every setting, pixel for pixel. Both
// bundles, their editors drawn into images as the command-line host has them drawn (the
// test hook editorPng, written as the editor closes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_image.h"
#include "tests/bundles/hosted_state.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace hosted_state;
using editor_image::differences;
using editor_image::Image;

namespace {

namespace fs = std::filesystem;

// The image the editor that opens next is drawn into (empty: none).
std::mutex imageMutex;
std::string imagePath;

// Answers as quarvin_test::hostCallback does, and the image hook with imagePath.
vst2::VstIntPtr hostWithImages(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                               vst2::VstIntPtr value, void* ptr, float opt) {
    if (opcode == vst2::audioMasterVendorSpecific && index == vst2::kTestHookIndex &&
        value == static_cast<vst2::VstIntPtr>(vst2::TestHook::editorPng)) {
        std::lock_guard<std::mutex> lock(imageMutex);
        if (imagePath.empty() || !ptr || !(opt >= static_cast<float>(imagePath.size() + 1))) return 0;
        std::memcpy(ptr, imagePath.c_str(), imagePath.size() + 1);
        return vst2::kTestHookIndex;
    }
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

class EditorRestore : public ::testing::TestWithParam<const Bundle*> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        const vst2::PluginMainProc main = bundleMain(GetParam()->path);
        ASSERT_NE(main, nullptr);
        instance = std::make_unique<HostedInstance>(main, kBlock, hostWithImages);
        fx = instance->get();
        ASSERT_NE(fx, nullptr);
        play(fx, 2);
    }
    vst2::VstIntPtr call(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                         void* ptr = nullptr, float opt = 0) {
        return instance->call(opcode, index, value, ptr, opt);
    }
    // The editor opened into the image `name`, idled `before` times, `meanwhile` done, idled
    // `after` times more, closed: the image.
    template <class Meanwhile>
    Image shot(const std::string& name, int before, Meanwhile meanwhile, int after = 1) {
        const fs::path png = fs::path(prefs.path()) / (name + ".png");
        {
            std::lock_guard<std::mutex> lock(imageMutex);
            imagePath = png.string();
        }
        EXPECT_EQ(call(vst2::effEditOpen), 1);
        for (int i = 0; i < before; ++i) call(vst2::effEditIdle);
        meanwhile();
        for (int i = 0; i < after; ++i) call(vst2::effEditIdle);
        call(vst2::effEditClose);
        {
            std::lock_guard<std::mutex> lock(imageMutex);
            imagePath.clear();
        }
        const fs::path kept = fs::path(builtSupportFolder()).parent_path() / "screenshots" /
                              (std::string(GetParam()->name) + "-restore-" + name + ".png");
        std::error_code ignored;
        fs::create_directories(kept.parent_path(), ignored);
        fs::copy_file(png, kept, fs::copy_options::overwrite_existing, ignored);
        return Image(png);
    }

    TempFolder prefs;
    std::unique_ptr<HostedInstance> instance;
    vst2::AEffect* fx = nullptr;
};

// The editors' top bar, where the bank, the preset's name and the A/B switch show.
constexpr int kTopBar = 31;
// The editor's live displays (the masks' play positions, Dovrena's tap light) are redrawn
// every tenth idle: after twenty, a fresh open and a restored window show the same.
constexpr int kIdlesForLiveDisplays = 20;

// The first preset's state restored as it was saved, and with zone B active and the
// presets sorted by bank (the A/B switch and the sort menu show them).
TEST_P(EditorRestore, TheNextIdleShowsTheRestoredStateAsAFreshOpenDoes) {
    const Bundle& bundle = *GetParam();
    choose(fx, 0, 0);
    const Bytes first = save(fx);
    Bytes firstInB = first;
    const float zoneB = 1.0f, byBank = 0.0f;
    std::memcpy(&firstInB[bundle.selector], &zoneB, 4);
    std::memcpy(&firstInB[bundle.sortChoice], &byBank, 4);
    choose(fx, 1, 0);
    const Bytes second = save(fx);

    struct State {
        const char* name;
        const Bytes* bytes;
    };
    for (const State s : {State{"first", &first}, State{"first-in-b-by-bank", &firstInB}}) {
        SCOPED_TRACE(s.name);
        const Bytes& restoredState = *s.bytes;
        const std::string restoredName = presetName(bundle, restoredState);
        ASSERT_NE(presetName(bundle, second), restoredName) << "two presets are needed";

        // The editor open on the second preset; the host restores the other state: at the
        // next idle the top bar names it, and soon the whole window is a fresh open's.
        struct Case {
            const char* name;
            int idlesAfter;
            int rows;
        };
        for (const Case c : {Case{"next-idle", 1, kTopBar}, Case{"whole", kIdlesForLiveDisplays, 1 << 20}}) {
            SCOPED_TRACE(c.name);
            const std::string shotName = std::string(s.name) + "-" + c.name;
            ASSERT_TRUE(restore(fx, second));
            play(fx, 1);
            const Image other = shot(
                "other-" + shotName, 2, [] {}, c.idlesAfter);
            const Image restored = shot(
                "restored-" + shotName, 2, [&] { ASSERT_TRUE(restore(fx, restoredState)); }, c.idlesAfter);
            EXPECT_EQ(presetName(bundle, save(fx)), restoredName);
            const Image fresh = shot(
                "fresh-" + shotName, 2, [] {}, c.idlesAfter);
            ASSERT_GT(fresh.width, 100);
            EXPECT_NE(differences(other, fresh, c.rows), "") << "the two states look alike";
            EXPECT_EQ(differences(restored, fresh, c.rows), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, EditorRestore, ::testing::Values(&kBundles[0], &kBundles[1]),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
