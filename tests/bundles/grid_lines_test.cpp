// A mask grid's locators land on the lines of its time grid, through each bundle as a host
// loads it, its editor drawn in memory and played a script of mouse events (the test hooks
// of a host of ours). On every line of every snap value of one bar of 4/4, both grids alike:
// - a click on empty space makes a new locator one step long from the line drawn at or
//   before the click, a click on the pixel a line is drawn on counting as on that line (the
//   pixel after it too, the pixel before it on the line before), and anywhere in a cell on
//   the cell's own line;
// - a start, an end or a whole locator dragged onto the pixel a line is drawn on lands on
//   that line.
// The grid's settings and locators come with a state the host restores just before the
// script plays: the effect takes it whole at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Dovrena/Chunk.h"
#include "Tembrix/Chunk.h"
#include "platform/vst2/test_hooks.h"
#include "tests/support/test_host.h"

using namespace quarvin_test;

namespace {

// Where a product's state chunk holds its zones, and the words of a zone that the test sets
// and reads: the mask's bar count, snap switch and snap value, and locator j's start, end,
// on flag and levels (first + j).
struct GridCase {
    const char* name;
    const char* bundle;
    int page;                      // the editor's page that shows the grid (the script's "page")
    int left, top, width, height;  // the grid in the editor's frame
    std::size_t zoneA, zoneB, selector;
    int bars, snap, snapValue, firstStart, firstEnd, firstOn, firstLevel1, firstLevel2;
};

template <class Chunk>
constexpr GridCase Grid(const char* name, const char* bundle, int page, int left, int top, int bars, int snap,
                        int snapValue, int firstStart, int firstEnd, int firstOn, int firstLevel1, int firstLevel2) {
    return {name,
            bundle,
            page,
            left,
            top,
            520,
            152,
            offsetof(Chunk, zoneA),
            offsetof(Chunk, zoneB),
            offsetof(Chunk, zoneSelector),
            bars,
            snap,
            snapValue,
            firstStart,
            firstEnd,
            firstOn,
            firstLevel1,
            firstLevel2};
}

// Tembrix's Filter page (its second) and its mask, mask 0; Dovrena's Grid page (one level).
constexpr int MotMasque0(std::size_t champ) { return tembrix::motzone::Masque(0, static_cast<int>(champ / 4)); }
const GridCase kGrids[] = {
    Grid<tembrix::ZoneChunk_1_0>(
        "Tembrix", TEMBRIX_BUNDLE, 1, 245, 126, MotMasque0(offsetof(tembrix::MaskBlock, choixMesure)),
        MotMasque0(offsetof(tembrix::MaskBlock, snapProGrid)),
        MotMasque0(offsetof(tembrix::MaskBlock, snapProGridValue)), MotMasque0(offsetof(tembrix::MaskBlock, locatorOn)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorOff)), MotMasque0(offsetof(tembrix::MaskBlock, locatorActive)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorLevel1)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorLevel2))),
    Grid<dovrena::ZoneChunk_1_0>("Dovrena", DOVRENA_BUNDLE, 0, 246, 95, dovrena::motzone::CHOIX_MESURE,
                                 dovrena::motzone::SNAP_PRO_GRID, dovrena::motzone::SNAP_PRO_GRID_VALUE,
                                 dovrena::motzone::Locator(0, 0, 0), dovrena::motzone::Locator(0, 0, 1),
                                 dovrena::motzone::Locator(0, 0, 2), dovrena::motzone::Locator(0, 0, 3), -1),
};

void PrintTo(const GridCase& grid, std::ostream* out) { *out << grid.name; }

// The snap values: the setting's value, and the lines it draws in a bar of four quarter notes.
struct SnapValue {
    float setting;
    int lines;
};
constexpr SnapValue kSnapValues[] = {{0.375f, 4}, {0.625f, 8}, {0.125f, 12}, {0.875f, 16}};

// What the editor is given through the host's test hooks.
std::string gPng, gScript;

vst2::VstIntPtr hookingHost(vst2::AEffect* effect, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                            void* ptr, float opt) {
    if (opcode != vst2::audioMasterVendorSpecific || index != vst2::kTestHookIndex)
        return hostCallback(effect, opcode, index, value, ptr, opt);
    const std::string* hook = value == static_cast<vst2::VstIntPtr>(vst2::TestHook::editorPng)      ? &gPng
                              : value == static_cast<vst2::VstIntPtr>(vst2::TestHook::editorScript) ? &gScript
                                                                                                    : nullptr;
    if (!hook || !ptr || !(opt >= static_cast<float>(hook->size() + 1))) return 0;
    std::memcpy(ptr, hook->c_str(), hook->size() + 1);
    return vst2::kTestHookIndex;
}

// A locator as the state holds it, its start and end in lines.
struct Locator {
    bool on;
    double start, end;
};

// A gesture of the script, in grid pixels: a click at the grid's middle height, or a press
// at x, 20 pixels below the grid's top (clear of the level bars), moved to `to` and released
// there: in one move, as a host may deliver a quick drag, or a pixel at a time.
struct Gesture {
    enum Kind { kClick, kJump, kSlide } kind;
    int x, to;
};

class GridLines : public ::testing::TestWithParam<GridCase> {
protected:
    void SetUp() override {
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        gPng = prefs.path() + "/editor.png";
        gScript = prefs.path() + "/gestures.txt";
        const vst2::PluginMainProc main = bundleMain(GetParam().bundle);
        ASSERT_NE(main, nullptr);
        instance = std::make_unique<HostedInstance>(main, 512, hookingHost);
        effect = instance->get();
        ASSERT_NE(effect, nullptr);
    }
    // The pixel of the grid that line n of `lines` is drawn on.
    int drawn(int n, int lines) const {
        return static_cast<int>(n * static_cast<double>(GetParam().width) / lines + 0.5);
    }

    vst2::VstIntPtr call(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                         void* ptr = nullptr, float opt = 0) {
        return instance->call(opcode, index, value, ptr, opt);
    }

    // The state as the host keeps it, and word k of its active zone.
    std::vector<unsigned char> state() {
        void* data = nullptr;
        const vst2::VstIntPtr size = call(vst2::effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) return {};
        const auto* bytes = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }
    std::size_t word(const std::vector<unsigned char>& chunk, int k) const {
        const GridCase& g = GetParam();
        float selector = 0;
        std::memcpy(&selector, chunk.data() + g.selector, sizeof selector);
        return (selector < 0.5f ? g.zoneA : g.zoneB) + 4 * static_cast<std::size_t>(k);
    }
    float read(const std::vector<unsigned char>& chunk, int k) const {
        float v = 0;
        std::memcpy(&v, chunk.data() + word(chunk, k), sizeof v);
        return v;
    }
    void write(std::vector<unsigned char>& chunk, int k, float v) const {
        if (k >= 0) std::memcpy(chunk.data() + word(chunk, k), &v, sizeof v);
    }

    // The host restores a state of one bar, snap on at this value, locator j on from
    // placed[j].start to placed[j].end (in lines) and every other off, while the editor is
    // open over the state before (its locators on), right before the editor's idle call that
    // plays the gestures: no tick of the effect's timer and no audio between. What every
    // locator is afterwards (empty: the editor did not open).
    std::vector<Locator> play(const SnapValue& snap, const std::vector<Locator>& placed,
                              const std::vector<Gesture>& gestures) {
        const GridCase& g = GetParam();
        std::vector<unsigned char> chunk = state();
        if (chunk.empty()) return {};
        write(chunk, g.bars, 0.125f);
        write(chunk, g.snap, 1.0f);
        write(chunk, g.snapValue, snap.setting);
        for (int j = 0; j < 16; ++j) {
            const bool on = j < static_cast<int>(placed.size()) && placed[j].on;
            write(chunk, g.firstOn + j, on ? 1.0f : 0.0f);
            if (!on) continue;
            write(chunk, g.firstStart + j, static_cast<float>(placed[j].start / snap.lines));
            write(chunk, g.firstEnd + j, static_cast<float>(placed[j].end / snap.lines));
            write(chunk, g.firstLevel1 + j, 0.5f);
            write(chunk, g.firstLevel2 + j, 0.5f);
        }
        {
            std::ofstream script(gScript);
            script << "page " << g.page << "\nidle 2\n";
            const int middle = g.top + g.height / 2, high = g.top + 20;
            for (const Gesture& e : gestures) {
                const int x = g.left + e.x, to = g.left + e.to;
                const int y = e.kind == Gesture::kClick ? middle : high;
                script << "move " << x << " " << y << "\n";
                if (e.kind == Gesture::kClick)
                    script << "click " << x << " " << y << "\n";
                else if (e.kind == Gesture::kSlide)
                    script << "drag " << x << " " << y << " " << to << " " << y << "\n";
                else
                    script << "down " << x << " " << y << "\nmove " << to << " " << y << " left\nup " << to << " " << y
                           << "\n";
                script << "idle\n";
            }
        }
        if (call(vst2::effEditOpen) != 1) return {};
        call(vst2::effEditIdle);  // the editor's first: the effect's timer ticks once, the window is built
        call(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data());
        call(vst2::effEditIdle);  // the script plays
        call(vst2::effEditIdle);
        call(vst2::effEditClose);
        chunk = state();
        if (chunk.empty()) return {};
        std::vector<Locator> locators;
        for (int j = 0; j < 16; ++j)
            locators.push_back({read(chunk, g.firstOn + j) >= 0.5f,
                                static_cast<double>(read(chunk, g.firstStart + j)) * snap.lines,
                                static_cast<double>(read(chunk, g.firstEnd + j)) * snap.lines});
        return locators;
    }

    TempFolder prefs;
    std::unique_ptr<HostedInstance> instance;
    vst2::AEffect* effect = nullptr;
};

TEST_P(GridLines, ANewLocatorIsOneStepLongFromTheLineOfTheClick) {
    // Where a click falls for line n: on the pixel the grid draws the line on, one pixel after
    // or before it, or a share of the cell that the line begins.
    struct Where {
        const char* name;
        int pixels;      // from the line's pixel
        double share;    // of the cell, from the line itself (with pixels 0)
        int lineBefore;  // the click starts on the line before (1) or on the line itself (0)
    };
    constexpr Where kWheres[] = {{"on the line's pixel", 0, 0.0, 0}, {"a pixel after it", 1, 0.0, 0},
                                 {"a pixel before it", -1, 0.0, 1},  {"30 % of its cell", 0, 0.3, 0},
                                 {"50 % of its cell", 0, 0.5, 0},    {"70 % of its cell", 0, 0.7, 0}};
    for (const SnapValue& snap : kSnapValues) {
        const double step = static_cast<double>(GetParam().width) / snap.lines;
        for (const Where& where : kWheres) {
            // Lines of one parity at a time, so that no click falls on a locator made before.
            for (int parity = 0; parity < 2; ++parity) {
                std::vector<Gesture> clicks;
                std::vector<int> lines;
                for (int n = parity; n < snap.lines; n += 2) {
                    if (n == 0 && where.lineBefore) continue;
                    const int x = where.share > 0.0 ? static_cast<int>((n + where.share) * step)
                                                    : drawn(n, snap.lines) + where.pixels;
                    clicks.push_back({Gesture::kClick, x, x});
                    lines.push_back(n - where.lineBefore);
                }
                // Each click makes a new locator, in slots 0, 1, ... in order.
                const std::vector<Locator> made = play(snap, {}, clicks);
                ASSERT_EQ(made.size(), 16u) << "the editor did not open";
                for (std::size_t k = 0; k < clicks.size(); ++k) {
                    SCOPED_TRACE(testing::Message()
                                 << snap.lines << " lines, " << where.name << ": a click at pixel " << clicks[k].x);
                    EXPECT_TRUE(made[k].on);
                    EXPECT_NEAR(made[k].start, lines[k], 1e-4);
                    EXPECT_NEAR(made[k].end, lines[k] + 1, 1e-4);
                }
            }
        }
    }
}

TEST_P(GridLines, AnEdgeOrALocatorDraggedOntoALinesPixelLandsOnThatLine) {
    // What is dragged onto line n: its start, grabbed two pixels into its handle; its end,
    // likewise; or the whole locator, grabbed ten pixels into its body. Each from a line
    // nearby: the locator it starts as, in lines, the line its grab begins from, and the
    // locator it must end as.
    enum What { kStart, kEnd, kWhole };
    struct Case {
        What what;
        int n;
        Locator from;
        int fromLine;
        Locator to;
    };
    const auto make = [](What what, int n) -> Case {
        switch (what) {
            case kStart:  // from the line before, or to line 0 from line 1
                return n == 0 ? Case{what, n, {true, 1, 2}, 1, {true, 0, 2}}
                              : Case{what, n, {true, n - 1.0, n + 1.0}, n - 1, {true, 1.0 * n, n + 1.0}};
            case kEnd:  // from the line before, or to line 1 from line 2
                return n == 1 ? Case{what, n, {true, 0, 2}, 2, {true, 0, 1}}
                              : Case{what, n, {true, n - 2.0, n - 1.0}, n - 1, {true, n - 2.0, 1.0 * n}};
            case kWhole:  // one step long, from the line before, or to line 0 from line 1
                return n == 0 ? Case{what, n, {true, 1, 2}, 1, {true, 0, 1}}
                              : Case{what, n, {true, n - 1.0, 1.0 * n}, n - 1, {true, 1.0 * n, n + 1.0}};
        }
        return {};
    };
    constexpr int kGrab[] = {2, -2, 10};  // from the line the grab begins on
    constexpr const char* kNames[] = {"start", "end", "whole locator"};
    for (const Gesture::Kind kind : {Gesture::kJump, Gesture::kSlide}) {
        for (const SnapValue& snap : kSnapValues) {
            for (What what : {kStart, kEnd, kWhole}) {
                // A start lands on lines 0 to N - 1, an end on 1 to N, a whole locator starts on 0
                // to N - 1; a third of them at a time, so that the locators of a script are a cell
                // apart (line 0's start and line 1's end share a line with the next case's
                // locator, not a handle).
                const int first = what == kEnd ? 1 : 0, last = what == kEnd ? snap.lines : snap.lines - 1;
                for (int third = 0; third < 3; ++third) {
                    std::vector<Case> cases;
                    for (int n = first; n <= last; ++n)
                        if (n % 3 == third) cases.push_back(make(what, n));
                    std::vector<Locator> placed;
                    std::vector<Gesture> drags;
                    for (const Case& c : cases) {
                        placed.push_back(c.from);
                        drags.push_back(
                            {kind, drawn(c.fromLine, snap.lines) + kGrab[what], drawn(c.n, snap.lines) + kGrab[what]});
                    }
                    const std::vector<Locator> moved = play(snap, placed, drags);
                    ASSERT_EQ(moved.size(), 16u) << "the editor did not open";
                    for (std::size_t k = 0; k < cases.size(); ++k) {
                        const Case& c = cases[k];
                        SCOPED_TRACE(testing::Message()
                                     << (kind == Gesture::kJump ? "in one move, " : "a pixel at a time, ") << snap.lines
                                     << " lines, " << kNames[c.what] << " onto line " << c.n << " (pixel "
                                     << drawn(c.n, snap.lines) << ")");
                        EXPECT_TRUE(moved[k].on);
                        EXPECT_NEAR(moved[k].start, c.to.start, 1e-4);
                        EXPECT_NEAR(moved[k].end, c.to.end, 1e-4);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, GridLines, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
