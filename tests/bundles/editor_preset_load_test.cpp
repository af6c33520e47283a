// Dovrena's editor after a preset is loaded from it: by the bank menu, the preset menu, the
// arrows, "Use Factory" (which loads the first user preset once the factory ones are hidden)
// and an import that loads (a bank refused for its integrity reads the current preset
// afresh, over a knob moved since). Once the effect's timer has ticked, the window shows what
// a fresh editor opened on the state then in force shows, on every page, pixel for pixel; and
// every knob, nudged 3 pixels up, tells the host the same values as the fresh editor's: it
// moves from the loaded value. The bundle loaded as a host loads it, its editor drawn into
// images and driven by scripts (the command-line host's hooks, answered by the test's own
// host), its timer ticking only where a script says so, as no sound plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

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

// What the host was told of the editor's moves, in order (index, value), and the hooks.
std::mutex logMutex;
std::vector<std::pair<int, float>> automated;
editor_hooks::Hooks hooks;

vst2::VstIntPtr host(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                     void* ptr, float opt) {
    if (opcode == vst2::audioMasterAutomate) {
        std::lock_guard<std::mutex> guard(logMutex);
        automated.emplace_back(index, opt);
        return 0;
    }
    if (opcode == vst2::audioMasterVendorSpecific && index == vst2::kTestHookIndex)
        return hooks.answer(value, ptr, opt);
    return hostCallback(effect, opcode, index, value, ptr, opt);
}

// A knob's click point in the window, and its host parameter.
struct Knob {
    int index, x, y;
};
// The main window's: the rings (feedback, pan, dry/wet) beside the dual knobs' centres, the
// discs (time, level, output) at them; the single knobs at their centres.
constexpr Knob kMainKnobs[] = {
    {1, 89, 178},   {0, 59, 178},   {18, 208, 178}, {17, 178, 178}, {2, 89, 294},   {3, 59, 294},
    {19, 208, 294}, {20, 178, 294}, {22, 180, 404}, {21, 150, 404}, {25, 65, 415},  {4, 294, 401},
    {5, 353, 401},  {6, 412, 401},  {38, 512, 409}, {7, 589, 401},  {13, 648, 401}, {14, 707, 401},
};
// Each page's (0 Grid, 1 LFO, 2 Time), in the window.
constexpr Knob kGridKnobs[] = {{23, 674, 296}, {24, 733, 296}};
constexpr Knob kLfoKnobs[] = {{8, 343, 177},  {7, 343, 250},  {9, 533, 177},  {10, 589, 177},
                              {11, 647, 177}, {12, 708, 177}, {13, 560, 250}, {14, 678, 250}};
constexpr Knob kTimeKnobs[] = {{26, 587, 125}, {27, 587, 183}, {28, 587, 247}, {29, 587, 309}};

template <std::size_t N>
std::string nudges(const Knob (&knobs)[N]) {
    std::string s;
    for (const Knob& k : knobs)
        s += "drag " + std::to_string(k.x) + " " + std::to_string(k.y) + " " + std::to_string(k.x) + " " +
             std::to_string(k.y - 3) + "\n";
    return s;
}

// Time enough for a window to show what its effect holds: its idle work, and the live
// displays redrawn every tenth idle.
constexpr const char* kSettle = "leave\nidle 20\n";
// After a load: the timer's tick that brings the effect's UI side in line, then the idles.
constexpr const char* kAfterLoad = "idle 2\ntick\nleave\nidle 20\n";

// A way of loading: the preset the state starts on (a factory preset's number), what the
// script does before (a knob moved: the import reads the preset afresh over it) and the
// lines that load, and the name of the preset then in force.
struct Load {
    const char* name;
    int start;
    const char* before;
    const char* load;
    const char* loaded;
    bool userPreset = false;  // a user preset on disk
    bool badBank = false;     // the file selector answers a bank that fails its integrity check
};

// With the factory presets sorted by type, the bank menu lists Dotted Echo, Filtered Echo
// (Band-Pass Quarter Echo, Darkening Eighths), Freeze (Bar Freeze, Beat Freeze), Gated Echo,
// Ping-Pong, Straight Echo (Eighth Echo, Quarter Echo), Triplet Echo; entry 12 "Import
// Bank", 14 "Use Factory" (the menu at (133, 16)). The preset menu (at (300, 15)) lists the
// presets of the group in force, the arrows at (415, 5) and (415, 20) step through them. The
// import's notice has its OK at (390, 185).
const Load kLoads[] = {
    {"bank-menu", 10, "", "menu 5/1\nclick 133 16\n", "Quarter Echo"},
    {"bank-menu-filter", 10, "", "menu 1/1\nclick 133 16\n", "Darkening Eighths"},
    {"bank-menu-grid", 12, "", "menu 2/0\nclick 133 16\n", "Bar Freeze"},
    {"preset-menu", 10, "", "menu 1\nclick 300 15\n", "Beat Freeze"},
    {"next-arrow", 10, "", "click 415 20\n", "Beat Freeze"},
    {"previous-arrow", 11, "", "click 415 5\n", "Bar Freeze"},
    {"use-factory", 10, "", "menu 14\nclick 133 16\n", "Mine", true},
    {"import", 10, "drag 59 178 59 120\nidle 2\n", "menu 12\nclick 133 16\nidle 2\nclick 390 185\n", "Bar Freeze",
     false, true},
};

void PrintTo(const Load& l, std::ostream* out) { *out << l.name; }

class PresetLoad : public ::testing::TestWithParam<Load> {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        if (GetParam().userPreset) writeUserPreset();
        const fs::path state = fs::path(prefs.path()) / "start.chunk";
        runProgram(
            {DOVRENA_PRESETS_TOOL, "--state", builtSupportFolder(), std::to_string(GetParam().start), state.string()});
        start = readFile(state.string());
        ASSERT_EQ(start.size(), kDovrena.chunkSize);
        hooks.fileAnswer = GetParam().badBank ? writeBadBank() : "";
        fs::create_directories(kImages);
    }

    // A new instance on the starting state.
    std::unique_ptr<HostedInstance> instance() const {
        auto i = instanceOn(kDovrena, host, start);
        EXPECT_TRUE(i);
        return i;
    }

    // The editor opened on an image, the script played in it, closed: what it told the host.
    std::vector<std::pair<int, float>> play(HostedInstance& i, const std::string& script) {
        {
            std::lock_guard<std::mutex> guard(logMutex);
            automated.clear();
        }
        EXPECT_TRUE(editor_hooks::playEditor(i, hooks, prefs.path(), script));
        std::lock_guard<std::mutex> guard(logMutex);
        return automated;
    }

    // Where a picture is kept.
    std::string shot(const std::string& who, const std::string& what) const {
        return (kImages / ("Dovrena-preset-load-" + std::string(GetParam().name) + "-" + who + "-" + what + ".png"))
            .string();
    }
    // Each page drawn, each knob nudged: the main window's first, then each page's.
    std::string shotsAndNudges(const std::string& who) const {
        return std::string(kSettle) + "snapshot " + shot(who, "window") + "\n" + nudges(kMainKnobs) + "page 0\n" +
               kSettle + "snapshot " + shot(who, "grid") + "\n" + nudges(kGridKnobs) + "page 1\n" + kSettle +
               "snapshot " + shot(who, "lfo") + "\n" + nudges(kLfoKnobs) + "page 2\n" + kSettle + "snapshot " +
               shot(who, "time") + "\n" + nudges(kTimeKnobs) + kSettle + "snapshot " + shot(who, "end") + "\n";
    }

    // Rewrites the value of "!key#value#" in an information file.
    static void setField(std::string& inf, const std::string& key, const std::string& value) {
        const std::string head = "!" + key + "#";
        const auto start = inf.find(head);
        ASSERT_NE(start, std::string::npos) << key;
        const auto from = start + head.size();
        const auto end = inf.find('#', from);
        ASSERT_NE(end, std::string::npos) << key;
        inf.replace(from, end - from, value);
    }
    // A user preset, Darkening Eighths under another name.
    void writeUserPreset() const {
        const std::string factory = builtSupportFolder() + "/Quarvin/Dovrena/preset0008";
        const std::string user = prefs.path() + "/Quarvin/Dovrena/User/";
        fs::create_directories(user);
        std::ifstream in(factory + ".inf");
        std::string inf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        setField(inf, "NOM_PRESET", "Mine");
        setField(inf, "USINE", "00");
        setField(inf, "NUMERO_PRESET", "1000");
        writeFile(user + "preset1000.inf", inf);
        fs::copy_file(factory + ".prt", user + "preset1000.prt");
    }
    // A bank whose first block fails its integrity check: nothing comes in.
    std::string writeBadBank() const {
        const std::string path = prefs.path() + "/bad.brnd";
        writeFile(path,
                  "!TYPE_EXPORT#Dovrena#\n!VERSION#1.00#\n!DEBUT_INFORMATION_PRESET#\n!TYPE_PRO_BANQUE#0#\n"
                  "!RESULT_PRO_BANQUE#12345#\n");
        return path;
    }

    const fs::path kImages = fs::path(QUARVIN_TEST_BUILD_DIR) / "screenshots";
    TempFolder prefs;
    Bytes start;
};

TEST_P(PresetLoad, TheWindowShowsThePresetInForceAndMovesFromIt) {
    const Load& l = GetParam();
    // The preset loaded in the window that loads it, its pages drawn and its knobs nudged.
    auto loading = instance();
    ASSERT_TRUE(loading && loading->get());
    const std::vector<std::pair<int, float>> toldLoading =
        play(*loading, std::string("idle 2\n") + l.before + kSettle + "snapshot " + shot("loading", "before") + "\n" +
                           l.load + kAfterLoad + shotsAndNudges("loading"));

    // The same load in another instance, in a window closed then; a fresh window opened on
    // the state it leaves, its pages drawn and its knobs nudged alike.
    auto fresh = instance();
    ASSERT_TRUE(fresh && fresh->get());
    play(*fresh, std::string("idle 2\n") + l.before + l.load + kAfterLoad);
    const Bytes loaded = save(fresh->get());
    EXPECT_EQ(presetName(kDovrena, loaded), l.loaded);
    const std::vector<std::pair<int, float>> toldFresh = play(*fresh, "idle 2\n" + shotsAndNudges("fresh"));

    // The load changed what the window shows.
    EXPECT_NE(differences(Image(shot("loading", "before")), Image(shot("fresh", "window"))), "");
    for (const char* what : {"window", "grid", "lfo", "time", "end"}) {
        SCOPED_TRACE(what);
        const Image fromLoad(shot("loading", what)), opened(shot("fresh", what));
        ASSERT_GT(opened.width, 100);
        EXPECT_EQ(differences(fromLoad, opened), "");
    }
    // Every knob's nudge told the host the fresh window's values: the last moves the loading
    // window told (those before are the load's own and the knob moved before it).
    ASSERT_GE(toldFresh.size(),
              3 * (std::size(kMainKnobs) + std::size(kGridKnobs) + std::size(kLfoKnobs) + std::size(kTimeKnobs)));
    ASSERT_GE(toldLoading.size(), toldFresh.size());
    const std::vector<std::pair<int, float>> nudged(toldLoading.end() - static_cast<long>(toldFresh.size()),
                                                    toldLoading.end());
    for (std::size_t k = 0; k < toldFresh.size(); ++k) {
        EXPECT_EQ(nudged[k].first, toldFresh[k].first) << "move " << k;
        EXPECT_EQ(nudged[k].second, toldFresh[k].second) << "move " << k << ", index " << toldFresh[k].first;
    }
    // And both windows left the same state.
    EXPECT_EQ(
        differences(withoutDovrenaProgramNames(save(loading->get())), withoutDovrenaProgramNames(save(fresh->get()))),
        "");
}

INSTANTIATE_TEST_SUITE_P(Ways, PresetLoad, ::testing::ValuesIn(kLoads),
                         [](const ::testing::TestParamInfo<Load>& info) { return caseName(info.param.name); });

}  // namespace
