// A state is whole from the start. Whatever an instance saves, and whenever it saves it
// (built a moment ago, its timer not yet ticked, a preset just loaded, its editor open),
// restored and saved again with no tick between gives the same bytes, into the same
// instance or a new one with its editor open or closed; a tick later, with nothing done, it
// saves the same bytes again; opening and closing its editor changes none of them. So does
// every state the preset writers make for the render command. Both bundles, as a host
// loads them, their editors drawn into images as the command-line host has them drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
#include "tests/bundles/hosted_state.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace hosted_state;

namespace {

namespace fs = std::filesystem;

// The image an editor opened by these tests is drawn into.
editor_hooks::Hooks gHooks;

vst2::VstIntPtr hostWithImages(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index,
                               vst2::VstIntPtr value, void* ptr, float opt) {
    if (opcode == vst2::audioMasterVendorSpecific && index == vst2::kTestHookIndex)
        return gHooks.answer(value, ptr, opt);
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

struct Product {
    const Bundle* bundle;
    const char* presetsTool;  // writes a factory preset's state for the render command
    // A factory preset whose file, taken as the default settings, gives the zone words that
    // derive others (switched-off locators, a balance, radio choices).
    int defaultsPreset;
};
const Product kProducts[] = {{&kBundles[0], TEMBRIX_PRESETS_TOOL, 8}, {&kBundles[1], DOVRENA_PRESETS_TOOL, 0}};

void PrintTo(const Product& p, std::ostream* out) { *out << p.bundle->name; }

// An instance as a host runs one, its editor closed before it goes, as a host closes it.
class Instance {
public:
    explicit Instance(const Bundle& bundle) : fx_(bundleMain(bundle.path), kBlock, hostWithImages) {}
    ~Instance() { close(); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    vst2::AEffect* get() const { return fx_.get(); }
    // Opened and idled, as a host does at once.
    void open() {
        EXPECT_EQ(fx_.call(vst2::effEditOpen), 1);
        open_ = true;
        for (int i = 0; i < 2; ++i) fx_.call(vst2::effEditIdle);
    }
    void close() {
        if (open_) fx_.call(vst2::effEditClose);
        open_ = false;
    }

private:
    HostedInstance fx_;
    bool open_ = false;
};

class WholeState : public ::testing::TestWithParam<Product> {
protected:
    void SetUp() override {
        hostLog().reset();
        // The timer ticks only on the audio a test renders: none before it plays.
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        gHooks = {};
        gHooks.png = prefs.path() + "/editor.png";
    }
    const Bundle& bundle() const { return *GetParam().bundle; }
    // A new instance, its editor open when asked.
    std::unique_ptr<Instance> make(bool editorOpen = false) {
        auto fx = std::make_unique<Instance>(bundle());
        if (!fx->get()) return nullptr;
        if (editorOpen) fx->open();
        return fx;
    }

    TempFolder prefs;
};

const char* shown(bool open) { return open ? "editor open" : "editor closed"; }

// A new instance's first state, saved before its timer ever ticked (its zone A the
// factory's first preset, or the user's default settings when they have a file): restored
// into the same instance, or into a new one with its editor closed or open, it saves back
// the same bytes, and so does the first instance a tick later.
TEST_P(WholeState, ANewInstancesStateSavesBackTheSameBytesRestoredAndATickLater) {
    for (const bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "on the default settings" : "on the first factory preset");
        if (defaults) {
            char preset[32];
            std::snprintf(preset, sizeof preset, "/preset%04d.prt", GetParam().defaultsPreset);
            const std::string name = bundle().name;
            const std::string user = prefs.path() + "/Quarvin/" + name + "/User";
            fs::create_directories(user);
            fs::copy_file(builtSupportFolder() + "/Quarvin/" + name + preset, user + "/InitSettings");
        }
        for (const bool saverOpen : {false, true}) {
            SCOPED_TRACE(std::string("saved with its ") + shown(saverOpen));
            auto fx = make(saverOpen);
            ASSERT_NE(fx, nullptr);
            const Bytes first = save(fx->get());
            ASSERT_EQ(first.size(), bundle().chunkSize);

            ASSERT_TRUE(restore(fx->get(), first));
            EXPECT_EQ(differences(save(fx->get()), first), "") << "restored into the same instance";
            for (const bool restorerOpen : {false, true}) {
                auto other = make(restorerOpen);
                ASSERT_NE(other, nullptr);
                ASSERT_TRUE(restore(other->get(), first));
                EXPECT_EQ(differences(save(other->get()), first), "")
                    << "restored into a new instance, its " << shown(restorerOpen);
                play(other->get(), 1);
                EXPECT_EQ(differences(save(other->get()), first), "")
                    << "a tick after the restore into a new instance, its " << shown(restorerOpen);
            }
            play(fx->get(), 1);
            EXPECT_EQ(differences(save(fx->get()), first), "") << "a tick later";
        }
    }
}

// Every factory preset chosen by the host's MIDI and taken in by the timer: the editor
// opened and closed changes nothing in the state; nor does a second open.
TEST_P(WholeState, OpeningTheEditorChangesNothingInTheStateOfAnyFactoryPreset) {
    auto fx = make();
    ASSERT_NE(fx, nullptr);
    int presets = 0;
    forEachFactoryPreset(bundle(), fx->get(), [&](const Bytes& loaded) {
        ++presets;
        SCOPED_TRACE("preset " + std::to_string(presetNumber(bundle(), loaded)) + ": " + presetName(bundle(), loaded));
        for (const char* pass : {"first open", "second open"}) {
            fx->open();
            EXPECT_EQ(differences(save(fx->get()), loaded), "") << pass << ", the editor open";
            fx->close();
            EXPECT_EQ(differences(save(fx->get()), loaded), "") << pass << ", the editor closed again";
        }
        return true;
    });
    EXPECT_GE(presets, 10);
}

// The state the preset writer makes of each factory preset, as the render command hands it
// to the host: restored into a new instance, it saves back the same bytes, and a tick later
// too.
TEST_P(WholeState, EveryStateThePresetWriterMakesSavesBackTheSameBytes) {
    const fs::path path = fs::path(prefs.path()) / "preset.chunk";
    int n = 0;
    for (;; ++n) {
        std::error_code ignored;
        fs::remove(path, ignored);
        if (runProgram({GetParam().presetsTool, "--state", builtSupportFolder(), std::to_string(n), path.string()}) !=
            0)
            break;
        std::ifstream in(path, std::ios::binary);
        const Bytes made{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(made.size(), bundle().chunkSize);
        SCOPED_TRACE("factory preset " + std::to_string(n) + ": " + presetName(bundle(), made));
        auto fx = make();
        ASSERT_NE(fx, nullptr);
        ASSERT_TRUE(restore(fx->get(), made));
        EXPECT_EQ(differences(save(fx->get()), made), "") << "restored";
        play(fx->get(), 1);
        EXPECT_EQ(differences(save(fx->get()), made), "") << "a tick later";
    }
    EXPECT_GE(n, 10);
}

// A host that closes an instance with its editor still open: the window closes while the
// effect it shows is whole (it draws its last image from it, and its browser regroups).
TEST_P(WholeState, AnInstanceClosedWithItsEditorOpenClosesItsWindowFirst) {
    {
        HostedInstance fx(bundleMain(bundle().path), kBlock, hostWithImages);
        ASSERT_NE(fx.get(), nullptr);
        ASSERT_EQ(fx.call(vst2::effEditOpen), 1);
        fx.call(vst2::effEditIdle);
        EXPECT_FALSE(fs::exists(gHooks.png));
    }
    ASSERT_TRUE(fs::exists(gHooks.png));
    EXPECT_GT(fs::file_size(gHooks.png), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Bundles, WholeState, ::testing::ValuesIn(kProducts),
                         [](const auto& info) { return std::string(info.param.bundle->name); });

}  // namespace
