// Dovrena's zone header (the A and B lamps, the copy kick between them, whose label names
// the zone it copies: "A>B" or "B>A") after each way the active zone changes while the
// editor is open: a lamp clicked (once to switch, once more to come back), a restore, a
// preset loaded in zone B. Once the effect's timer has ticked the window shows what a fresh
// editor opened on the state then in force shows, pixel for pixel; and the copy kick clicked
// then copies the zone its label names over the other, and nothing else changes. The bundle
// loaded as a host loads it, its editor drawn into images and driven by scripts (the
// command-line host's hooks, answered by the test's own host). The host restores while the
// script touches a knob (the host hears its begin edit), as a host's undo reaches an open
// editor. (The selector and the lamps are no host parameters: a host's setParameter does not
// reach them, and the effect's own writes of them are tested in tests/Dovrena/ui.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/vst2/test_hooks.h"
#include "platform/vst2/vst2_abi.h"
#include "tests/bundles/editor_hooks.h"
#include "tests/bundles/editor_image.h"
#include "tests/bundles/hosted_state.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;
using namespace hosted_state;
using editor_image::differences;
using editor_image::Image;

namespace {

namespace fs = std::filesystem;

const Bundle& kDovrena = kBundles[1];

// The factory presets the two zones start on: their delay times and locators differ.
constexpr int kBarFreeze = 10, kOffbeatEchoes = 12;

// The knob whose touch has the host restore (the filter's cutoff), and where the script
// touches it: a click that does not move it.
constexpr int kTouchedKnob = 4;
constexpr const char* kTouch = "click 294 401\n";

// The header's controls in the window: lamp A at (540, 10), lamp B at (625, 10), the copy
// kick between them.
constexpr const char* kCopy = "click 590 10\n";

// After a switch: the timer's tick, then time enough for the window to show what its effect
// holds (the live displays are redrawn every tenth idle).
constexpr const char* kSettle = "idle 2\ntick\nleave\nidle 20\n";

editor_hooks::Hooks hooks;
// What the host does when the script touches the knob (once).
std::function<void(vst2::AEffect*)> onTouch;

vst2::VstIntPtr host(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                     void* ptr, float opt) {
    if (opcode == vst2::audioMasterBeginEdit && index == kTouchedKnob && onTouch) {
        auto act = std::move(onTouch);
        onTouch = nullptr;
        act(effect);
    }
    if (opcode == vst2::audioMasterVendorSpecific && index == vst2::kTestHookIndex)
        return hooks.answer(value, ptr, opt);
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

float selectorOf(const Bytes& state) {
    float s = 0.0f;
    std::memcpy(&s, &state[kDovrena.selector], 4);
    return s;
}
Bytes withSelector(Bytes state, float selector) {
    std::memcpy(&state[kDovrena.selector], &selector, 4);
    return state;
}
std::size_t zoneAt(int zone) { return 4 + static_cast<std::size_t>(zone) * kDovrena.zoneSize; }

// A way of switching: the zones active at the start and at the end (0 A, 1 B), what the
// script does, and the zone active in the state the host restores when the script touches
// the knob (-1: none).
struct Way {
    const char* name;
    int startZone, endZone;
    const char* script;
    int restoreZone = -1;
};

// With the factory presets sorted by type, entry 5/1 of the bank menu (at (133, 16)) loads
// Quarter Echo.
const Way kWays[] = {
    {"lamp-b", 0, 1, "click 625 10\n"},
    {"lamp-b-then-a", 0, 0, "click 625 10\nidle 2\ntick\nleave\nidle 2\nclick 540 10\n"},
    {"lamp-a", 1, 0, "click 540 10\n"},
    {"restore-b", 0, 1, kTouch, 1},
    {"restore-a", 1, 0, kTouch, 0},
    {"preset-load-in-b", 1, 1, "menu 5/1\nclick 133 16\n"},
};

void PrintTo(const Way& w, std::ostream* out) { *out << w.name; }

class ZoneSwitch : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        // Zone A on Bar Freeze, zone B on Offbeat Echoes.
        const Bytes a = presetState(kBarFreeze), b = presetState(kOffbeatEchoes);
        ASSERT_EQ(a.size(), kDovrena.chunkSize);
        ASSERT_EQ(b.size(), kDovrena.chunkSize);
        start = a;
        std::copy_n(b.begin() + static_cast<long>(zoneAt(1)), kDovrena.zoneSize,
                    start.begin() + static_cast<long>(zoneAt(1)));
        start = withSelector(start, static_cast<float>(GetParam().startZone));
        fs::create_directories(kImages);
    }

    Bytes presetState(int preset) const {
        const fs::path state = fs::path(prefs.path()) / ("preset" + std::to_string(preset) + ".chunk");
        runProgram({DOVRENA_PRESETS_TOOL, "--state", builtSupportFolder(), std::to_string(preset), state.string()});
        return readFile(state.string());
    }

    // A new instance on the starting state, its timer ticked.
    std::unique_ptr<HostedInstance> instance() const {
        auto i = instanceOn(kDovrena, host, start);
        EXPECT_TRUE(i);
        if (i) play(i->get(), 2);
        return i;
    }

    // The editor opened, the script played in it (with the way's restore when `switching`),
    // closed.
    void run(HostedInstance& i, const std::string& script, bool switching) {
        const Way& w = GetParam();
        onTouch = nullptr;
        if (switching && w.restoreZone >= 0) {
            const Bytes restored = withSelector(start, static_cast<float>(w.restoreZone));
            onTouch = [restored](vst2::AEffect* fx) { EXPECT_TRUE(restore(fx, restored)); };
        }
        EXPECT_TRUE(editor_hooks::playEditor(i, hooks, prefs.path(), "idle 2\n" + script));
        EXPECT_FALSE(onTouch) << "the script never touched the knob";
        onTouch = nullptr;
    }

    std::string shot(const std::string& what) const {
        return (kImages / ("Dovrena-zone-switch-" + std::string(GetParam().name) + "-" + what + ".png")).string();
    }

    const fs::path kImages = fs::path(QUARVIN_TEST_BUILD_DIR) / "screenshots";
    TempFolder prefs;
    Bytes start;
};

TEST_P(ZoneSwitch, TheHeaderShowsTheZoneInForceAndTheCopyKickCopiesTheZoneItNames) {
    const Way& w = GetParam();
    // The switch in a window that then has the copy kick clicked.
    auto switching = instance();
    ASSERT_TRUE(switching && switching->get());
    run(*switching, std::string(w.script) + kSettle + "snapshot " + shot("switched") + "\n" + kCopy + kSettle, true);
    const Bytes copied = save(switching->get());

    // The same switch in another instance, in a window closed then; a fresh window opened
    // on the state it leaves.
    auto fresh = instance();
    ASSERT_TRUE(fresh && fresh->get());
    run(*fresh, w.script + std::string(kSettle), true);
    const Bytes switched = save(fresh->get());
    ASSERT_EQ(switched.size(), kDovrena.chunkSize);
    run(*fresh, std::string(kSettle) + "snapshot " + shot("fresh") + "\n", false);

    // The way left the zone it is about active.
    const int active = selectorOf(switched) < 0.5f ? 0 : 1;
    EXPECT_EQ(active, w.endZone);
    ASSERT_FALSE(std::equal(switched.begin() + static_cast<long>(zoneAt(0)),
                            switched.begin() + static_cast<long>(zoneAt(1)),
                            switched.begin() + static_cast<long>(zoneAt(1))))
        << "the zones must differ for the copy to show";

    // The window that switched shows what the fresh one shows: the header's lamps and the
    // copy kick's label too.
    const Image switchedImage(shot("switched")), freshImage(shot("fresh"));
    ASSERT_GT(freshImage.width, 100);
    EXPECT_EQ(differences(switchedImage, freshImage), "");

    // The kick, labelled with the active zone, copied it over the other; nothing else moved.
    Bytes expected = switched;
    std::copy_n(switched.begin() + static_cast<long>(zoneAt(active)), kDovrena.zoneSize,
                expected.begin() + static_cast<long>(zoneAt(1 - active)));
    EXPECT_EQ(hosted_state::differences(withoutDovrenaProgramNames(copied), withoutDovrenaProgramNames(expected)), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, ZoneSwitch, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) { return caseName(info.param.name); });

}  // namespace
