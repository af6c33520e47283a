// A click on empty space of a mask grid starts a new locator on a line of the time grid,
// through each bundle as a host loads it, its editor drawn in memory and clicked by a script
// (the test hooks of a host of ours). On every line of every snap value of one bar of 4/4,
// both grids alike: the line drawn at or before the click, a click on the pixel a line is
// drawn on counting as on that line (the pixel after it too, the pixel before it on the line
// before), and anywhere in a cell on the cell's own line. The grid's settings come with a
// state the host restores just before the clicks: the effect takes it whole at once, the
// locators that were on before included.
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
// and reads: the mask's bar count, snap switch and snap value, and locator j's start and on
// flag (firstStart + j, firstOn + j).
struct GridCase {
    const char* name;
    const char* bundle;
    int page;                      // the editor's page that shows the grid (the script's "page")
    int left, top, width, height;  // the grid in the editor's frame
    std::size_t zoneA, zoneB, selector;
    int bars, snap, snapValue, firstStart, firstOn;
};

template <class Chunk>
constexpr GridCase Grid(const char* name, const char* bundle, int page, int left, int top, int bars, int snap,
                        int snapValue, int firstStart, int firstOn) {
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
            firstOn};
}

// Tembrix's Filter page (its second) and its mask, mask 0; Dovrena's Grid page.
constexpr int MotMasque0(std::size_t champ) { return tembrix::motzone::Masque(0, static_cast<int>(champ / 4)); }
const GridCase kGrids[] = {
    Grid<tembrix::ZoneChunk_1_0>(
        "Tembrix", TEMBRIX_BUNDLE, 1, 245, 126, MotMasque0(offsetof(tembrix::MaskBlock, choixMesure)),
        MotMasque0(offsetof(tembrix::MaskBlock, snapProGrid)),
        MotMasque0(offsetof(tembrix::MaskBlock, snapProGridValue)), MotMasque0(offsetof(tembrix::MaskBlock, locatorOn)),
        MotMasque0(offsetof(tembrix::MaskBlock, locatorActive))),
    Grid<dovrena::ZoneChunk_1_0>("Dovrena", DOVRENA_BUNDLE, 0, 246, 95, dovrena::motzone::CHOIX_MESURE,
                                 dovrena::motzone::SNAP_PRO_GRID, dovrena::motzone::SNAP_PRO_GRID_VALUE,
                                 dovrena::motzone::Locator(0, 0, 0), dovrena::motzone::Locator(0, 0, 2)),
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

// A click of the test: where (grid pixels), and the line the new locator must start on.
struct Click {
    int x;
    int line;
};

class GridLines : public ::testing::TestWithParam<GridCase> {
protected:
    void SetUp() override {
        setEnvironment("audio", prefs.path(), builtSupportFolder());
        gPng = prefs.path() + "/editor.png";
        gScript = prefs.path() + "/clicks.txt";
        const vst2::PluginMainProc main = bundleMain(GetParam().bundle);
        ASSERT_NE(main, nullptr);
        instance = std::make_unique<HostedInstance>(main, 512, hookingHost);
        effect = instance->get();
        ASSERT_NE(effect, nullptr);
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
        std::memcpy(chunk.data() + word(chunk, k), &v, sizeof v);
    }

    // The host restores a state of one bar, snap on at this value and every locator off,
    // while the editor is open over the state before (its locators on), right before the
    // editor's idle call that plays the clicks: no tick of the effect's timer and no audio
    // between. Each click makes a new locator (in slots 0, 1, ... in order): where each
    // one starts, as a number of lines (-1: none made).
    std::vector<double> starts(const SnapValue& snap, const std::vector<Click>& clicks) {
        const GridCase& g = GetParam();
        std::vector<unsigned char> chunk = state();
        if (chunk.empty()) return {};
        write(chunk, g.bars, 0.125f);
        write(chunk, g.snap, 1.0f);
        write(chunk, g.snapValue, snap.setting);
        for (int j = 0; j < 16; ++j) write(chunk, g.firstOn + j, 0.0f);
        {
            std::ofstream script(gScript);
            script << "page " << g.page << "\nidle 2\n";
            const int y = g.top + g.height / 2;
            for (const Click& c : clicks)
                script << "move " << g.left + c.x << " " << y << "\nclick " << g.left + c.x << " " << y << "\nidle\n";
        }
        if (call(vst2::effEditOpen) != 1) return {};
        call(vst2::effEditIdle);  // the editor's first: the effect's timer ticks once, the window is built
        call(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data());
        call(vst2::effEditIdle);  // the script plays
        call(vst2::effEditIdle);
        call(vst2::effEditClose);
        chunk = state();
        if (chunk.empty()) return {};
        std::vector<double> lines;
        for (std::size_t k = 0; k < clicks.size(); ++k) {
            const int j = static_cast<int>(k);
            lines.push_back(read(chunk, g.firstOn + j) < 0.5f
                                ? -1.0
                                : static_cast<double>(read(chunk, g.firstStart + j)) * snap.lines);
        }
        return lines;
    }

    TempFolder prefs;
    std::unique_ptr<HostedInstance> instance;
    vst2::AEffect* effect = nullptr;
};

TEST_P(GridLines, ANewLocatorStartsOnTheLineOfTheClick) {
    const GridCase& g = GetParam();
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
        const double step = static_cast<double>(g.width) / snap.lines;
        for (const Where& where : kWheres) {
            // Lines of one parity at a time, so that no click falls on a locator made before.
            for (int parity = 0; parity < 2; ++parity) {
                std::vector<Click> clicks;
                for (int n = parity; n < snap.lines; n += 2) {
                    if (n == 0 && where.lineBefore) continue;
                    const int drawn = static_cast<int>(n * step + 0.5);
                    const int x = where.share > 0.0 ? static_cast<int>((n + where.share) * step) : drawn + where.pixels;
                    clicks.push_back({x, n - where.lineBefore});
                }
                const std::vector<double> lines = starts(snap, clicks);
                ASSERT_EQ(lines.size(), clicks.size()) << "the editor did not open";
                for (std::size_t k = 0; k < clicks.size(); ++k)
                    EXPECT_NEAR(lines[k], clicks[k].line, 1e-4)
                        << snap.lines << " lines, " << where.name << ": a click at pixel " << clicks[k].x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, GridLines, ::testing::ValuesIn(kGrids),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
