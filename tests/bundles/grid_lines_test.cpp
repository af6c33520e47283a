// A mask grid's locators land on the lines of its time grid, through each bundle as a host
// loads it, its editor drawn in memory and played a script of mouse events (the test hooks
// of a host of ours). On every line of every snap value of one bar of 4/4, on the snap
// values of 7/8 and 5/8 whose bar ends in a shorter cell (half a step after its last line),
// and on every line a view zoomed four times shows, both grids alike:
// - a click on empty space makes a new locator one step long (to the mask's end in the
//   shorter last cell) from the line drawn at or before the click, a click on the pixel a line is
//   drawn on counting as on that line (the pixel after it too, the pixel or two before it
//   on the line before), and anywhere in a cell on the cell's own line;
// - a start, an end or a whole locator dragged onto the pixel a line is drawn on lands on
//   that line; a whole locator keeps its cells, and one whose last cell would be the bar's
//   shorter one ends at the mask's end, unless it is a single cell, shorter than the step the
//   effect keeps a locator: that one stays on the last whole cell.
// The grid's settings and locators come with a state the host restores just before the
// script plays: the effect takes it whole at once; the host's metre is read by the effect
// from a block of audio before the editor opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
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
// and reads: the mask's bar count, snap switch and snap value, the grid's zoom and scroll,
// and locator j's start, end, on flag and levels (first + j).
struct GridCase {
    const char* name;
    const char* bundle;
    int page;                      // the editor's page that shows the grid (the script's "page")
    int left, top, width, height;  // the grid in the editor's frame
    int zoomX, zoomY;              // the grid's zoom switch in the frame
    std::size_t zoneA, zoneB, selector;
    int bars, snap, snapValue, zoom, scroll, firstStart, firstEnd, firstOn, firstLevel1, firstLevel2;
};

template <class Chunk>
constexpr GridCase Grid(const char* name, const char* bundle, int page, int left, int top, int zoomX, int zoomY,
                        int bars, int snap, int snapValue, int zoom, int scroll, int firstStart, int firstEnd,
                        int firstOn, int firstLevel1, int firstLevel2) {
    return {name,
            bundle,
            page,
            left,
            top,
            520,
            152,
            zoomX,
            zoomY,
            offsetof(Chunk, zoneA),
            offsetof(Chunk, zoneB),
            offsetof(Chunk, zoneSelector),
            bars,
            snap,
            snapValue,
            zoom,
            scroll,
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
        "Tembrix", TEMBRIX_BUNDLE, 1, 245, 126, 399, 301, MotMasque0(offsetof(tembrix::MaskBlock, choixMesure)),
        MotMasque0(offsetof(tembrix::MaskBlock, snapProGrid)),
        MotMasque0(offsetof(tembrix::MaskBlock, snapProGridValue)), MotMasque0(offsetof(tembrix::MaskBlock, zoomValue)),
        MotMasque0(offsetof(tembrix::MaskBlock, zoomOffset)), MotMasque0(offsetof(tembrix::MaskBlock, locatorOn)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorOff)), MotMasque0(offsetof(tembrix::MaskBlock, locatorActive)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorLevel1)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorLevel2))),
    Grid<dovrena::ZoneChunk_1_0>("Dovrena", DOVRENA_BUNDLE, 0, 246, 95, 261, 280, dovrena::motzone::CHOIX_MESURE,
                                 dovrena::motzone::SNAP_PRO_GRID, dovrena::motzone::SNAP_PRO_GRID_VALUE,
                                 dovrena::motzone::gridZoom, dovrena::motzone::gridScroll,
                                 dovrena::motzone::Locator(0, 0, 0), dovrena::motzone::Locator(0, 0, 1),
                                 dovrena::motzone::Locator(0, 0, 2), dovrena::motzone::Locator(0, 0, 3), -1),
};

void PrintTo(const GridCase& grid, std::ostream* out) { *out << grid.name; }

// The rows: the host's metre, a snap value (the setting's value and the cells it cuts a
// quarter note in) and the view: whole, or zoomed four times on the mask's first quarter
// (the zoom is the editor's, which a user switches on and a restore keeps as it is).
struct SnapValue {
    int numerator, denominator;
    float setting;
    int division;
    bool zoomed;

    // The steps the bar holds (a fraction where it ends in a shorter cell), the number of its
    // last line (the mask's end) and where line n is, in steps.
    double lines() const { return 4.0 * numerator / denominator * division; }
    int last() const { return static_cast<int>(std::ceil(lines() - 1e-9)); }
    double at(int n) const { return std::min<double>(n, lines()); }
    int zoom() const { return zoomed ? 4 : 1; }
};
constexpr SnapValue kSnapValues[] = {{4, 4, 0.375f, 1, false}, {4, 4, 0.625f, 2, false}, {4, 4, 0.125f, 3, false},
                                     {4, 4, 0.875f, 4, false}, {7, 8, 0.375f, 1, false}, {7, 8, 0.125f, 3, false},
                                     {5, 8, 0.375f, 1, false}, {5, 8, 0.125f, 3, false}, {4, 4, 0.875f, 4, true},
                                     {7, 8, 0.125f, 3, true}};

std::ostream& operator<<(std::ostream& out, const SnapValue& row) {
    out << row.numerator << "/" << row.denominator << " by " << row.division;
    if (row.zoomed) out << ", zoomed 4 times";
    return out;
}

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
        hostLog().reset();
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        gPng = prefs.path() + "/editor.png";
        gScript = prefs.path() + "/gestures.txt";
        const vst2::PluginMainProc main = bundleMain(GetParam().bundle);
        ASSERT_NE(main, nullptr);
        instance = std::make_unique<HostedInstance>(main, 512, hookingHost);
        effect = instance->get();
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override {
        instance.reset();
        hostLog().reset();
    }

    // Where the grid's view shows position `steps` of the mask (in steps), not rounded, and
    // the view pixel that line n is drawn on (beyond the view's right edge for a line it
    // does not show): the model pixel of its beat, zoomed.
    double view(const SnapValue& row, double steps) const {
        return steps * GetParam().width / row.lines() * row.zoom();
    }
    int drawn(const SnapValue& row, int n) const {
        const double w = GetParam().width;
        const double beats = 4.0 * row.numerator / row.denominator;
        return row.zoom() *
               std::min(GetParam().width, static_cast<int>(static_cast<double>(n) / row.division * w / beats + 0.5));
    }
    bool inView(int x) const { return x > 0 && x < GetParam().width; }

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

    // The host plays a block in the row's metre, which the effect reads; then it restores a
    // state of one bar, snap on at the row's value, locator j on from placed[j].start to
    // placed[j].end (in steps) and every other off, while the editor is open over the state
    // before (its locators on), right before the editor's idle call that plays the gestures:
    // no tick of the effect's timer and no audio between. The script zooms the grid first
    // where the row asks. What every locator is afterwards, in steps (empty: the editor did
    // not open, or its view was not the whole mask to begin with).
    std::vector<Locator> play(const SnapValue& row, const std::vector<Locator>& placed,
                              const std::vector<Gesture>& gestures) {
        const GridCase& g = GetParam();
        {
            std::lock_guard<std::mutex> guard(hostLog().mutex);
            hostLog().time.timeSigNumerator = row.numerator;
            hostLog().time.timeSigDenominator = row.denominator;
            hostLog().time.flags |= vst2::kVstTransportPlaying;  // the effect reads the bar while the host plays
        }
        std::vector<float> in(256, 0.0f), outL(256), outR(256);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        effect->processReplacing(effect, ins, outs, 256);
        std::vector<unsigned char> chunk = state();
        if (chunk.empty() || read(chunk, g.scroll) != 0.0f) return {};
        // The zoom is the editor's own, which a restore keeps: the script's first clicks on
        // its switch zoom the grid or not as the row asks. A zoomed state is switched off
        // first, for an editor opened over one shows its grid unzoomed.
        const bool zoomed = read(chunk, g.zoom) > 0.5f;
        const int zoomClicks = zoomed ? (row.zoomed ? 2 : 1) : (row.zoomed ? 1 : 0);
        write(chunk, g.bars, 0.125f);
        write(chunk, g.snap, 1.0f);
        write(chunk, g.snapValue, row.setting);
        const double lines = row.lines();
        for (int j = 0; j < 16; ++j) {
            const bool on = j < static_cast<int>(placed.size()) && placed[j].on;
            write(chunk, g.firstOn + j, on ? 1.0f : 0.0f);
            if (!on) continue;
            write(chunk, g.firstStart + j, static_cast<float>(placed[j].start / lines));
            write(chunk, g.firstEnd + j, static_cast<float>(placed[j].end / lines));
            write(chunk, g.firstLevel1 + j, 0.5f);
            write(chunk, g.firstLevel2 + j, 0.5f);
        }
        {
            std::ofstream script(gScript);
            script << "page " << g.page << "\nidle 2\n";
            for (int k = 0; k < zoomClicks; ++k) script << "click " << g.zoomX << " " << g.zoomY << "\nidle\n";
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
                                static_cast<double>(read(chunk, g.firstStart + j)) * lines,
                                static_cast<double>(read(chunk, g.firstEnd + j)) * lines});
        return locators;
    }

    TempFolder prefs;
    std::unique_ptr<HostedInstance> instance;
    vst2::AEffect* effect = nullptr;
};

TEST_P(GridLines, ANewLocatorIsOneStepLongFromTheLineOfTheClick) {
    // Where a click falls for line n: on the pixel the grid draws the line on, one pixel after
    // or one or two before it, or a share of the cell that the line begins.
    struct Where {
        const char* name;
        int pixels;      // from the line's pixel
        double share;    // of the cell, from the line itself (with pixels 0)
        int lineBefore;  // the click starts on the line before (1) or on the line itself (0)
    };
    constexpr Where kWheres[] = {{"on the line's pixel", 0, 0.0, 0}, {"a pixel after it", 1, 0.0, 0},
                                 {"a pixel before it", -1, 0.0, 1},  {"two pixels before it", -2, 0.0, 1},
                                 {"30 % of its cell", 0, 0.3, 0},    {"50 % of its cell", 0, 0.5, 0},
                                 {"70 % of its cell", 0, 0.7, 0}};
    for (const SnapValue& row : kSnapValues) {
        for (const Where& where : kWheres) {
            // Lines of one parity at a time, so that no click falls on a locator made before.
            for (int parity = 0; parity < 2; ++parity) {
                std::vector<Gesture> clicks;
                std::vector<int> lines;
                for (int n = parity; n < row.last(); n += 2) {
                    if (n == 0 && where.lineBefore) continue;
                    const int x = where.share > 0.0
                                      ? static_cast<int>(view(row, row.at(n) + where.share * (row.at(n + 1) - n)))
                                      : drawn(row, n) + where.pixels;
                    if (!inView(x)) continue;
                    clicks.push_back({Gesture::kClick, x, x});
                    lines.push_back(n - where.lineBefore);
                }
                if (clicks.empty()) continue;
                // Each click makes a new locator, in slots 0, 1, ... in order.
                const std::vector<Locator> made = play(row, {}, clicks);
                ASSERT_EQ(made.size(), 16u) << "the editor did not open";
                for (std::size_t k = 0; k < clicks.size(); ++k) {
                    SCOPED_TRACE(testing::Message()
                                 << row << ", " << where.name << ": a click at pixel " << clicks[k].x);
                    EXPECT_TRUE(made[k].on);
                    EXPECT_NEAR(made[k].start, lines[k], 1e-4);
                    EXPECT_NEAR(made[k].end, row.at(lines[k] + 1), 1e-4);
                }
            }
        }
    }
}

TEST_P(GridLines, AnEdgeOrALocatorDraggedOntoALinesPixelLandsOnThatLine) {
    // What is dragged onto line n: its start, grabbed in its handle; its end, likewise; or a
    // whole locator of one cell, or of two in a bar that ends in a shorter cell, grabbed four
    // pixels into its body. Each from a line nearby: the locator it starts as, in steps, the
    // line its grab begins from, and the locator it must end as.
    enum What { kStart, kEnd, kWhole, kTwoCells };
    struct Case {
        What what;
        int n;
        Locator from;
        int fromLine;
        Locator to;
    };
    constexpr const char* kNames[] = {"start", "end", "whole locator", "whole locator of two cells"};
    for (const Gesture::Kind kind : {Gesture::kJump, Gesture::kSlide}) {
        for (const SnapValue& row : kSnapValues) {
            const auto at = [&row](int k) { return row.at(k); };
            // Where the bar ends in a shorter cell, the effect keeps a start a step before the
            // end, so a start stays out of it, and a single cell moved there stays where it
            // was; a locator of two cells ends at the mask's end.
            const auto make = [&](What what, int n) -> Case {
                switch (what) {
                    case kStart: {  // from the line before, or to line 0 from line 1
                        if (n == 0) return {what, n, {true, 1, at(2)}, 1, {true, 0, at(2)}};
                        const Locator from{true, n - 1.0, at(n + 1)};
                        return {what, n, from, n - 1, at(n + 1) - n < 1.0 ? from : Locator{true, 1.0 * n, at(n + 1)}};
                    }
                    case kEnd:  // from the line before, or to line 1 from line 2
                        return n == 1 ? Case{what, n, {true, 0, at(2)}, 2, {true, 0, 1}}
                                      : Case{what, n, {true, n - 2.0, n - 1.0}, n - 1, {true, n - 2.0, at(n)}};
                    case kWhole: {  // one cell, from the line before, or to line 0 from line 1
                        if (n == 0) return {what, n, {true, 1, at(2)}, 1, {true, 0, 1}};
                        const Locator from{true, n - 1.0, 1.0 * n};
                        return {what, n, from, n - 1, at(n + 1) - n < 1.0 ? from : Locator{true, 1.0 * n, at(n + 1)}};
                    }
                    case kTwoCells:  // from the line before
                        return {what, n, {true, n - 1.0, at(n + 1)}, n - 1, {true, 1.0 * n, at(n + 2)}};
                }
                return {};
            };
            // From the line the grab begins on, in view pixels: two model pixels into the
            // start's handle or the end's, so that a press beside a line a neighbour's handle
            // shares is on its own handle at every zoom; past the start's handle (six model
            // pixels) into the body.
            const int z = row.zoom();
            const int grab[] = {2 * z, -2 * z, 6 * z + 4, 6 * z + 4};
            const bool shorterLastCell = row.at(row.last()) < row.last();
            for (What what : {kStart, kEnd, kWhole, kTwoCells}) {
                if (what == kTwoCells && !shorterLastCell) continue;
                // A start lands on lines 0 to N - 1, an end on 1 to N (the mask's end), a whole
                // locator starts on 0 to N - 1, one of two cells on 1 to N - 2; a third of them
                // at a time, so that the locators of a script are a cell apart (line 0's start
                // and line 1's end share a line with the next case's locator, not a handle).
                const int first = what == kEnd || what == kTwoCells ? 1 : 0;
                const int last = what == kEnd ? row.last() : what == kTwoCells ? row.last() - 2 : row.last() - 1;
                for (int third = 0; third < 3; ++third) {
                    std::vector<Case> cases;
                    std::vector<Gesture> drags;
                    std::vector<Locator> placed;
                    for (int n = first; n <= last; ++n) {
                        if (n % 3 != third) continue;
                        const Case c = make(what, n);
                        const Gesture drag{kind, drawn(row, c.fromLine) + grab[what], drawn(row, c.n) + grab[what]};
                        if (!inView(drag.x) || !inView(drag.to)) continue;
                        cases.push_back(c);
                        placed.push_back(c.from);
                        drags.push_back(drag);
                    }
                    if (cases.empty()) continue;
                    const std::vector<Locator> moved = play(row, placed, drags);
                    ASSERT_EQ(moved.size(), 16u) << "the editor did not open";
                    for (std::size_t k = 0; k < cases.size(); ++k) {
                        const Case& c = cases[k];
                        SCOPED_TRACE(testing::Message()
                                     << (kind == Gesture::kJump ? "in one move, " : "a pixel at a time, ") << row
                                     << ", " << kNames[c.what] << " onto line " << c.n << " (pixel " << drawn(row, c.n)
                                     << ")");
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
