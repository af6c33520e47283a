// The editors' bitmaps as the build draws them into the bundles: every number the editors'
// descriptor tables and layouts name is there with its frame count, the click geometry of
// the descriptors falls on what is drawn, and every placed widget fits where it stands.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/contraste.h"
#include "tools/artwork/ArtTable.h"

namespace {

using qart::Art;
using qart::Kind;
using qart::Plugin;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

std::string resourceFolder(Plugin plugin) {
    return std::string(QARTTEST_BUNDLE_DIR) + "/" + qart::pluginName(plugin) + "/" + QARTTEST_RESOURCES;
}

std::string bitmapPath(Plugin plugin, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "/bmp%05d.png", number);
    return resourceFolder(plugin) + name;
}

Surface load(const std::string& path) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) s.reset(nullptr);
    return s;
}

// The frame counts that the editors' descriptor tables give each number they name (knobs,
// concentric pairs, switches, kicks, multi-position switches, the LED; 1 for backgrounds,
// tracks, handles, menus, fields, pop-ups, grids, pads and their marks), written out here
// from those tables independently of the generator's table.
const std::map<int, int>& expectedFrames(Plugin plugin) {
    static const std::map<int, int> tembrix = [] {
        std::map<int, int> m = {
            {3, 65},   {2, 65},   {9, 64},   {1, 64},   {65, 65},  {8, 65},   {7, 65},   {4, 5},    {6, 65},
            {9006, 2}, {9007, 2}, {9001, 2}, {9008, 2}, {9009, 2}, {9010, 2}, {9011, 2}, {8008, 1}, {8011, 2},
            {8010, 2}, {9016, 2}, {9017, 2}, {9014, 2}, {8012, 2}, {15, 3},   {16, 3},   {17, 3},   {18, 3},
            {20, 3},   {64, 2},   {10, 3},   {57, 2},   {19, 3},   {300, 1},  {301, 1},  {100, 1},  {104, 1},
            {101, 1},  {102, 1},  {404, 1},  {8100, 1}, {8101, 1}, {8102, 1}, {8103, 1}, {9101, 1}, {412, 1},
            {413, 1},  {205, 1},  {203, 1},  {204, 1},  {206, 1},  {9003, 1}, {9002, 1}, {9005, 1}, {9004, 1},
            {9012, 1}, {9013, 1}, {58, 1},   {59, 1},   {9015, 1}, {91, 1},   {93, 1},   {61, 1},   {60, 1},
            {67, 1},   {66, 1},   {62, 1},   {63, 1},   {400, 1},  {401, 1},  {402, 1},  {403, 1},  {10000, 1},
            {8000, 1}, {8001, 1}, {8002, 1}, {8003, 1}, {8004, 1}, {8005, 1}, {8006, 1}, {8007, 1}, {8009, 1},
        };
        for (int n : {11, 12, 25, 26, 23, 24, 27, 28, 29, 30, 31, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56}) m[n] = 3;
        for (int n = 32; n <= 45; ++n) m[n] = 3;
        return m;
    }();
    static const std::map<int, int> dovrena = [] {
        std::map<int, int> m = {
            {3, 65},   {4, 65},   {2, 65},   {9, 5},    {8, 65},   {7, 65},   {6, 65},   {9006, 2},  {9007, 2},
            {9001, 2}, {9008, 2}, {9009, 2}, {9010, 2}, {9011, 2}, {8008, 1}, {8011, 2}, {8010, 2},  {9016, 2},
            {9017, 2}, {9014, 2}, {8012, 2}, {15, 2},   {16, 2},   {17, 3},   {64, 2},   {10, 3},    {1, 4},
            {57, 2},   {300, 1},  {301, 1},  {100, 1},  {104, 1},  {101, 1},  {404, 1},  {8100, 1},  {8101, 1},
            {8102, 1}, {8103, 1}, {9101, 1}, {412, 1},  {413, 1},  {205, 1},  {203, 1},  {204, 1},   {9003, 1},
            {9002, 1}, {9005, 1}, {9004, 1}, {9012, 1}, {9013, 1}, {58, 1},   {59, 1},   {9015, 1},  {61, 1},
            {60, 1},   {62, 1},   {63, 1},   {400, 1},  {401, 1},  {402, 1},  {403, 1},  {10000, 1}, {8000, 1},
            {8001, 1}, {8003, 1}, {8004, 1}, {8005, 1}, {8006, 1}, {8007, 1}, {8009, 1},
        };
        for (int n :
             {11, 12, 19, 20, 21, 22, 25, 26, 23, 24, 27, 28, 29, 30, 31, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56})
            m[n] = 3;
        for (int n = 32; n <= 45; ++n) m[n] = 3;
        return m;
    }();
    return plugin == qart::kTembrix ? tembrix : dovrena;
}

class Artwork : public ::testing::TestWithParam<Plugin> {};

INSTANTIATE_TEST_SUITE_P(Plugins, Artwork, ::testing::Values(qart::kTembrix, qart::kDovrena),
                         [](const auto& info) { return std::string(qart::pluginName(info.param)); });

TEST_P(Artwork, TableHoldsEachNumberOnceAndExactlyTheNumbersTheEditorsAskFor) {
    const Plugin plugin = GetParam();
    std::map<int, const Art*> rows;
    for (const Art& a : qart::artTable()) {
        if ((a.plugins & plugin) == 0) continue;
        EXPECT_TRUE(rows.emplace(a.number, &a).second) << "number " << a.number << " twice";
        EXPECT_GT(a.width, 0) << a.number;
        EXPECT_GT(a.frameHeight, 0) << a.number;
    }
    std::set<int> expected, table;
    for (const auto& [number, frames] : expectedFrames(plugin)) expected.insert(number);
    for (const auto& [number, row] : rows) table.insert(number);
    EXPECT_EQ(table, expected);
    for (const auto& [number, frames] : expectedFrames(plugin)) {
        const auto it = rows.find(number);
        if (it != rows.end()) {
            EXPECT_EQ(it->second->frames, frames) << "number " << number;
        }
    }
}

TEST_P(Artwork, EveryBitmapIsAPngOfItsStripSizeWithDistinctFrames) {
    const Plugin plugin = GetParam();
    for (const auto& [number, frames] : expectedFrames(plugin)) {
        const Art* a = qart::findArt(plugin, number);
        ASSERT_NE(a, nullptr) << number;
        const Surface s = load(bitmapPath(plugin, number));
        ASSERT_TRUE(s) << bitmapPath(plugin, number);
        EXPECT_EQ(cairo_image_surface_get_width(s.get()), a->width) << number;
        EXPECT_EQ(cairo_image_surface_get_height(s.get()), a->frameHeight * frames) << number;
        if (frames < 2) continue;
        // Each frame is drawn for its own value: the first and the last differ, and so do
        // neighbours on strips of a few frames.
        cairo_surface_flush(s.get());
        const unsigned char* data = cairo_image_surface_get_data(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        const size_t frameBytes = size_t(stride) * a->frameHeight;
        auto frame = [&](int f) { return data + frameBytes * f; };
        EXPECT_NE(std::memcmp(frame(0), frame(frames - 1), frameBytes), 0) << number;
        for (int f = 1; f < frames && frames <= 5; ++f) {
            EXPECT_NE(std::memcmp(frame(f - 1), frame(f), frameBytes), 0) << number << " frame " << f;
        }
    }
}

// Alpha of a pixel of a loaded bitmap.
int alphaAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                        size_t(cairo_image_surface_get_stride(s)) * y);
    return int(row[x] >> 24);
}

TEST_P(Artwork, RoundWidgetsAreTransparentAroundAndBackgroundsOpaque) {
    const Plugin plugin = GetParam();
    for (const Art& a : qart::artTable()) {
        if ((a.plugins & plugin) == 0) continue;
        const Surface s = load(bitmapPath(plugin, a.number));
        ASSERT_TRUE(s) << a.number;
        const int last = a.frameHeight * a.frames - 1;
        switch (a.kind) {
            case Kind::Knob:
            case Kind::Ring:
            case Kind::Disc:
            case Kind::Puck:
            case Kind::Led:
                EXPECT_EQ(alphaAt(s.get(), 0, 0), 0) << a.number;
                EXPECT_EQ(alphaAt(s.get(), a.width - 1, last), 0) << a.number;
                break;
            case Kind::Window:
            case Kind::Page:
            case Kind::Panel:
            case Kind::Grid:
            case Kind::Pad:
                EXPECT_EQ(alphaAt(s.get(), 0, 0), 255) << a.number;
                EXPECT_EQ(alphaAt(s.get(), a.width - 1, last), 255) << a.number;
                EXPECT_EQ(alphaAt(s.get(), a.width / 2, a.frameHeight / 2), 255) << a.number;
                break;
            default:
                break;
        }
    }
}

// White is the colour key of the kit's transparent drawing (knobs are drawn through it): no
// pixel of any bitmap, read as the kit reads it, may be keyed. Compared as the kit compares,
// unpremultiplied, every pixel that is not wholly transparent (the kit keys the faintest edge
// pixels too, where a light colour unpremultiplies to white by rounding).
TEST_P(Artwork, NoPixelHasTheColourKey) {
    const Plugin plugin = GetParam();
    for (const Art& a : qart::artTable()) {
        if ((a.plugins & plugin) == 0) continue;
        const Surface s = load(bitmapPath(plugin, a.number));
        ASSERT_TRUE(s) << a.number;
        cairo_surface_flush(s.get());
        int keyed = 0;
        for (int y = 0; y < cairo_image_surface_get_height(s.get()); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()) +
                                                                size_t(cairo_image_surface_get_stride(s.get())) * y);
            for (int x = 0; x < a.width; ++x) {
                const uint32_t px = row[x], alpha = px >> 24;
                auto un = [alpha](uint32_t c) { return (c * 255 + alpha / 2) / alpha; };
                if (alpha > 0 && un((px >> 16) & 255) == 255 && un((px >> 8) & 255) == 255 && un(px & 255) == 255)
                    ++keyed;
            }
        }
        EXPECT_EQ(keyed, 0) << a.number;
    }
}

// The coloured (saturated) pixels of one frame: the lit parts (value arcs, lamps, pressed
// buttons) are drawn in the accent colours, everything else in greys.
struct Lit {
    int count = 0;
    double x = 0, y = 0;  // their centroid in the frame
};

Lit litPixels(cairo_surface_t* s, const Art& a, int frame) {
    cairo_surface_flush(s);
    Lit lit;
    for (int y = 0; y < a.frameHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(s) + size_t(cairo_image_surface_get_stride(s)) * (frame * a.frameHeight + y));
        for (int x = 0; x < a.width; ++x) {
            const uint32_t px = row[x];
            if ((px >> 24) < 128) continue;
            const int r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            if (std::max({r, g, b}) - std::min({r, g, b}) < 80) continue;
            ++lit.count;
            lit.x += x;
            lit.y += y;
        }
    }
    if (lit.count > 0) {
        lit.x /= lit.count;
        lit.y /= lit.count;
    }
    return lit;
}

// Frame order, measured on the pixels: a knob's or ring's value arc grows from the first frame
// to the last (a centred one from its middle out), a wheel's marker climbs, the lit lamp of a
// selector moves one way, and a switch's or kick's last frame is lit where its first is not.
TEST_P(Artwork, FramesGoFromTheLowestValueToTheHighest) {
    const Plugin plugin = GetParam();
    for (const Art& a : qart::artTable()) {
        if ((a.plugins & plugin) == 0 || a.frames < 2) continue;
        const Surface s = load(bitmapPath(plugin, a.number));
        ASSERT_TRUE(s) << a.number;
        std::vector<Lit> lit;
        for (int f = 0; f < a.frames; ++f) lit.push_back(litPixels(s.get(), a, f));
        const Lit &first = lit.front(), &middle = lit[a.frames / 2], &last = lit.back();
        switch (a.kind) {
            case Kind::Knob:
            case Kind::Ring:
                if (a.frames <= 8) {
                    // A few named positions: one lit mark that moves round clockwise.
                    EXPECT_LT(first.x, last.x) << a.number;
                    EXPECT_LT(middle.y, first.y) << a.number << ": the middle position stands at the top";
                } else if (a.look == qart::kBipolar) {
                    EXPECT_LT(middle.count, first.count) << a.number;
                    EXPECT_LT(middle.count, last.count) << a.number;
                } else {
                    for (int f = 8; f < a.frames; f += 8) {
                        EXPECT_GE(lit[f].count + 2, lit[f - 8].count) << a.number << " frame " << f;
                    }
                    EXPECT_GT(last.count, 4 * std::max(first.count, 1)) << a.number;
                }
                break;
            case Kind::Wheel:
                EXPECT_LT(last.y, first.y - a.frameHeight / 2.0) << a.number;
                break;
            case Kind::Selector:
                for (int f = 1; f < a.frames; ++f) {
                    const bool vertical = a.frameHeight > a.width;
                    EXPECT_GT(vertical ? lit[f].y : lit[f].x, vertical ? lit[f - 1].y : lit[f - 1].x)
                        << a.number << " frame " << f;
                }
                break;
            case Kind::Button:
            case Kind::Kick:
            case Kind::Led:
                if (a.look != qart::kDim) {
                    EXPECT_GT(last.count, first.count + 10) << a.number;
                }
                break;
            default:
                break;
        }
    }
}

// Click geometry of the descriptor tables: knob (strip, half-width, half-height, centre x,
// centre y), concentric pair (ring strip, ring half-width, ring half-height, centre x,
// centre y), multi-position switch (skin, half-width, half-height, positions, horizontal).
struct KnobZone {
    unsigned plugins;
    int strip, halfWidth, halfHeight, centreX, centreY;
};
struct SelectorZone {
    unsigned plugins;
    int skin, halfWidth, halfHeight, positions, horizontal;
};
constexpr KnobZone kKnobZones[] = {
    {qart::kBoth, 3, 17, 17, 27, 25},    {qart::kBoth, 2, 17, 17, 27, 25},     {qart::kTembrix, 9, 16, 14, 29, 21},
    {qart::kTembrix, 1, 16, 14, 29, 21}, {qart::kTembrix, 65, 17, 50, 17, 29}, {qart::kDovrena, 4, 10, 50, 26, 70},
    {qart::kDovrena, 9, 20, 20, 27, 25},
};
constexpr KnobZone kRingZones[] = {
    {qart::kBoth, 8, 33, 35, 45, 42},
    {qart::kTembrix, 4, 33, 35, 57, 55},
    {qart::kBoth, 6, 33, 35, 45, 44},
};
constexpr SelectorZone kSelectorZones[] = {
    {qart::kBoth, 10, 10, 15, 3, 0},   {qart::kBoth, 64, 10, 10, 2, 1},   {qart::kBoth, 57, 10, 10, 2, 1},
    {qart::kDovrena, 1, 22, 15, 4, 1}, {qart::kDovrena, 9, 20, 20, 5, 1},
};

TEST_P(Artwork, ClickZonesOfTheDescriptorsLieOnWhatIsDrawn) {
    const Plugin plugin = GetParam();
    for (const KnobZone& k : kKnobZones) {
        if ((k.plugins & plugin) == 0) continue;
        const Art* a = qart::findArt(plugin, k.strip);
        ASSERT_NE(a, nullptr) << k.strip;
        // The knob is drawn round the middle of its frame, where the click circle is centred.
        EXPECT_NEAR(k.centreX, a->width / 2.0, 1.0) << k.strip;
        EXPECT_NEAR(k.centreY, a->frameHeight / 2.0, 1.0) << k.strip;
        const int r = std::min(k.halfWidth, k.halfHeight);
        EXPECT_GE(k.centreX - r, 0) << k.strip;
        EXPECT_LE(k.centreX + r, a->width) << k.strip;
        EXPECT_GE(k.centreY - r, 0) << k.strip;
        EXPECT_LE(k.centreY + r, a->frameHeight) << k.strip;
    }
    const Art* disc = qart::findArt(plugin, 7);
    ASSERT_NE(disc, nullptr);
    for (const KnobZone& k : kRingZones) {
        if ((k.plugins & plugin) == 0) continue;
        const Art* ring = qart::findArt(plugin, k.strip);
        ASSERT_NE(ring, nullptr) << k.strip;
        EXPECT_EQ(k.centreX, ring->width / 2) << k.strip;
        EXPECT_EQ(k.centreY, ring->frameHeight / 2) << k.strip;
        EXPECT_LE(2 * k.halfWidth, ring->width) << k.strip;
        EXPECT_LE(2 * k.halfHeight, ring->frameHeight) << k.strip;
        EXPECT_LT(disc->width, std::min(ring->width, ring->frameHeight) - 10)
            << "the disc sits inside ring " << k.strip;
    }
    for (const SelectorZone& z : kSelectorZones) {
        if ((z.plugins & plugin) == 0) continue;
        const Art* a = qart::findArt(plugin, z.skin);
        ASSERT_NE(a, nullptr) << z.skin;
        EXPECT_LE(2 * z.halfWidth, a->width) << z.skin;
        EXPECT_LE(2 * z.halfHeight, a->frameHeight) << z.skin;
        EXPECT_GE(2 * (z.horizontal ? z.halfWidth : z.halfHeight) / z.positions, 1) << z.skin;
        EXPECT_EQ(a->frames, z.positions) << z.skin;
    }
}

// A knob whose row gives a radius is drawn inside it: the modulation menus stand 44 pixels
// right of the small knobs, whose frames are 58 wide.
TEST_P(Artwork, KnobsWithARadiusDrawNothingBeyondIt) {
    const Plugin plugin = GetParam();
    int checked = 0;
    for (const Art& a : qart::artTable()) {
        if ((a.plugins & plugin) == 0 || a.kind != Kind::Knob || a.radius == 0) continue;
        const Surface s = load(bitmapPath(plugin, a.number));
        ASSERT_TRUE(s) << a.number;
        const double cx = a.width / 2.0, cy = a.frameHeight / 2.0;
        for (int f : {0, a.frames / 2, a.frames - 1}) {
            double farthest = 0;
            for (int y = 0; y < a.frameHeight; ++y)
                for (int x = 0; x < a.width; ++x)
                    if (alphaAt(s.get(), x, f * a.frameHeight + y) > 0)
                        farthest = std::max(farthest, std::hypot(x + 0.5 - cx, y + 0.5 - cy));
            EXPECT_LE(farthest, a.radius + 1.0) << a.number << " frame " << f;
            EXPECT_GE(farthest, a.radius - 2.0) << a.number << " frame " << f;
        }
        ++checked;
    }
    EXPECT_EQ(checked, plugin == qart::kTembrix ? 2 : 0);
}

TEST_P(Artwork, FaderHandlesTravelAndPopUpsGoFromWidestToNarrowest) {
    const Plugin plugin = GetParam();
    const Art* track = qart::findArt(plugin, 60);
    ASSERT_NE(track, nullptr);
    for (int handle : {61, 62, 63}) {
        const Art* h = qart::findArt(plugin, handle);
        ASSERT_NE(h, nullptr) << handle;
        EXPECT_EQ(h->width, qart::findArt(plugin, 61)->width) << "handles swap in place";
        EXPECT_EQ(h->frameHeight, qart::findArt(plugin, 61)->frameHeight);
        EXPECT_GT(track->width - h->width, 100) << "a horizontal fader's travel";
        EXPECT_LE(h->frameHeight, track->frameHeight);
    }
    if (plugin == qart::kTembrix) {
        const Art* vertical = qart::findArt(plugin, 66);
        const Art* handle = qart::findArt(plugin, 67);
        ASSERT_TRUE(vertical && handle);
        EXPECT_GT(vertical->frameHeight - handle->frameHeight, 50);
        EXPECT_LE(handle->width, vertical->width);
    }
    // The pop-up takes the narrowest background whose width holds (L + 4) x 5 pixels.
    int previous = 1 << 30;
    for (int number = 8100; number <= 8103; ++number) {
        const Art* p = qart::findArt(plugin, number);
        ASSERT_NE(p, nullptr);
        EXPECT_LT(p->width, previous) << number;
        EXPECT_GE(p->width, (1 + 4) * 5) << number;
        EXPECT_GT(p->frameHeight, 10 + 12) << "the text keeps a line above the lowest 10 rows";
        EXPECT_EQ(p->frameHeight, qart::findArt(plugin, 8100)->frameHeight);
        previous = p->width;
    }
}

// The places that the editors give their pages and panels: pages at a fixed origin, panels
// centred across the window at their own height.
TEST_P(Artwork, PagesAndPanelsFitTheWindowWhereTheEditorsPutThem) {
    const Plugin plugin = GetParam();
    const Art* window = qart::findArt(plugin, 10000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 800) << "the pop-up's placement keeps it left of x = 785";
    const int pageX = plugin == qart::kTembrix ? 235 : 236, pageY = plugin == qart::kTembrix ? 118 : 87;
    for (int page = 400; page <= 403; ++page) {
        const Art* a = qart::findArt(plugin, page);
        ASSERT_NE(a, nullptr) << page;
        EXPECT_LE(pageX + a->width, window->width) << page;
        EXPECT_LE(pageY + a->frameHeight, window->frameHeight) << page;
    }
    const std::pair<int, int> panels[] = {{8001, 100}, {8006, 100}, {8003, 300}, {8002, 100},
                                          {8007, 100}, {8009, 100}, {8000, 150}};
    for (const auto& [number, y0] : panels) {
        const Art* a = qart::findArt(plugin, number);
        if (a == nullptr && number == 8002 && plugin == qart::kDovrena) continue;  // no such dialog there
        ASSERT_NE(a, nullptr) << number;
        const int x0 = window->width / 2 - a->width / 2;
        EXPECT_GE(x0, 0) << number;
        EXPECT_LE(x0 + a->width, window->width) << number;
        EXPECT_LE(y0 + a->frameHeight, window->frameHeight) << number;
    }
}

TEST_P(Artwork, EveryPlacedWidgetFitsInItsBackground) {
    const Plugin plugin = GetParam();
    int placed = 0;
    for (const qart::Label& l : qart::labelTable()) {
        if ((l.plugins & plugin) == 0) continue;
        const Art* bg = qart::findArt(plugin, l.background);
        ASSERT_NE(bg, nullptr) << l.background;
        int w = l.w, h = l.h;
        if (l.side != qart::Side::Box && l.side != qart::Side::Title && l.side != qart::Side::Text) {
            const Art* widget = qart::findArt(plugin, l.widget);
            ASSERT_NE(widget, nullptr) << "widget " << l.widget << " on " << l.background;
            w = widget->width;
            h = widget->frameHeight;
            ++placed;
        }
        EXPECT_GE(l.x, 0) << l.background << " " << l.widget << " " << l.text;
        EXPECT_GE(l.y, 0) << l.background << " " << l.widget << " " << l.text;
        EXPECT_LE(l.x + w, bg->width) << l.background << " " << l.widget << " at " << l.x << "," << l.y;
        EXPECT_LE(l.y + h, bg->frameHeight) << l.background << " " << l.widget << " at " << l.x << "," << l.y;
    }
    EXPECT_GT(placed, 100);
}

struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// What a placed widget covers on its background.
Box coverOf(const Art& w, int x, int y) {
    const qart::Area a = qart::drawnArea(w, x, y);
    return {a.x0, a.y0, a.x1, a.y1};
}

// The texts that the generator drew on the backgrounds, as it reports them: background, ink
// box, baseline, size in pixels, colour, what the text is (a widget's "label", a group
// "box"'s title, a background's "heading", a "title", body "text") and the text.
struct Text {
    int background;
    Box box;
    double baseline, px;
    unsigned colour;
    std::string kind, text;
};

std::vector<Text> textsOn(Plugin plugin) {
    const std::string path = std::string(QARTTEST_ARTWORK_DIR) + "/" + qart::pluginName(plugin) + "-texts.txt";
    std::vector<Text> texts;
    FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return texts;
    int bg;
    double x0, y0, x1, y1, baseline, px;
    unsigned colour;
    char kind[16], text[256];
    while (std::fscanf(f, "%d %lf %lf %lf %lf %lf %lf %x %15s %255[^\n]", &bg, &x0, &y0, &x1, &y1, &baseline, &px,
                       &colour, kind, text) == 10)
        texts.push_back({bg, {x0, y0, x1, y1}, baseline, px, colour, kind, text});
    std::fclose(f);
    return texts;
}

std::string named(const Text& t) { return std::to_string(t.background) + " \"" + t.text + "\""; }

// Each inside its background, none over another, none over a widget placed there.
TEST_P(Artwork, TextsOnTheBackgroundsAreClearOfEachOtherAndOfTheWidgets) {
    const Plugin plugin = GetParam();
    const std::vector<Text> texts = textsOn(plugin);
    EXPECT_GT(texts.size(), 60u);
    for (size_t i = 0; i < texts.size(); ++i) {
        const Text& t = texts[i];
        const Art* b = qart::findArt(plugin, t.background);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(t.box.x0 >= 1 && t.box.y0 >= 1 && t.box.x1 <= b->width - 1 && t.box.y1 <= b->frameHeight - 1)
            << named(t) << " leaves its background";
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[j].background == t.background) {
                EXPECT_FALSE(t.box.overlaps(texts[j].box)) << named(t) << " over \"" << texts[j].text << "\"";
            }
        for (const qart::Label& l : qart::labelTable()) {
            if ((l.plugins & plugin) == 0 || l.background != t.background || l.widget == 0) continue;
            if (l.side == qart::Side::Box || l.side == qart::Side::Title || l.side == qart::Side::Text) continue;
            const Art* w = qart::findArt(plugin, l.widget);
            if (w == nullptr || w->kind == Kind::Page) continue;
            EXPECT_FALSE(t.box.overlaps(coverOf(*w, l.x, l.y)))
                << named(t) << " over widget " << l.widget << " at " << l.x << "," << l.y;
        }
    }
}

// A row of texts reads as one line: two texts of one size on one background whose letters
// share half the height of the smaller or more (so that they read as one row) stand on one
// baseline.
TEST_P(Artwork, TextsOfOneRowShareTheirBaseline) {
    const std::vector<Text> texts = textsOn(GetParam());
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Text &a = texts[i], &b = texts[j];
            if (a.background != b.background || a.px != b.px) continue;
            const double shared = std::min(a.box.y1, b.box.y1) - std::max(a.box.y0, b.box.y0);
            if (2 * shared >= std::min(a.box.y1 - a.box.y0, b.box.y1 - b.box.y0)) {
                EXPECT_EQ(a.baseline, b.baseline) << named(a) << " and \"" << b.text << "\" in one row";
            }
        }
}

// No text crosses the border of a group box: it stands inside, 2 pixels clear of the border,
// or outside; only the box's own title sits on its top edge.
TEST_P(Artwork, TextsStayClearOfGroupBorders) {
    const Plugin plugin = GetParam();
    const std::vector<Text> texts = textsOn(plugin);
    int boxes = 0;
    for (const qart::Label& l : qart::labelTable()) {
        if ((l.plugins & plugin) == 0 || l.side != qart::Side::Box) continue;
        ++boxes;
        const Box inner{l.x + 2.0, l.y + 2.0, l.x + l.w - 2.0, l.y + l.h - 2.0};
        const Box outer{l.x - 1.0, l.y - 1.0, l.x + l.w + 1.0, l.y + l.h + 1.0};
        for (const Text& t : texts) {
            if (t.background != l.background) continue;
            const bool ownTitle = t.kind == "box" && t.text == l.text && t.box.y0 <= l.y && t.box.y1 >= l.y &&
                                  t.box.x0 >= l.x && t.box.x0 <= l.x + 30;
            if (ownTitle) continue;
            const bool inside =
                t.box.x0 >= inner.x0 && t.box.y0 >= inner.y0 && t.box.x1 <= inner.x1 && t.box.y1 <= inner.y1;
            EXPECT_TRUE(inside || !t.box.overlaps(outer))
                << named(t) << " crosses the border of the box at " << l.x << "," << l.y << " (" << l.text << ")";
        }
    }
    EXPECT_GT(boxes, 3);
}

// Every text is legible: at least 9 pixels high (the smallest the editors' own fonts go) and
// standing out from the background it is drawn on, measured around its ink: WCAG's 4.5 for
// labels and body text, 3 for titles and headings, which are larger or bold.
TEST_P(Artwork, TextsAreLargeEnoughAndStandOut) {
    const Plugin plugin = GetParam();
    std::map<int, Surface> backgrounds;
    for (const Text& t : textsOn(plugin)) {
        EXPECT_GE(t.px, 9.0) << named(t);
        auto it = backgrounds.find(t.background);
        if (it == backgrounds.end())
            it = backgrounds.emplace(t.background, load(bitmapPath(plugin, t.background))).first;
        cairo_surface_t* s = it->second.get();
        ASSERT_NE(s, nullptr) << t.background;
        cairo_surface_flush(s);
        // The background: the median of the pixels on a ring 2 pixels out from the ink box.
        std::vector<unsigned> ring;
        const int x0 = int(t.box.x0) - 2, y0 = int(t.box.y0) - 2, x1 = int(t.box.x1) + 1, y1 = int(t.box.y1) + 1;
        auto pixel = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
                return;
            const auto px = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                               size_t(cairo_image_surface_get_stride(s)) * y + 4 * x);
            ring.push_back(px & 0xFFFFFF);
        };
        for (int x = x0; x <= x1; ++x) {
            pixel(x, y0);
            pixel(x, y1);
        }
        for (int y = y0 + 1; y < y1; ++y) {
            pixel(x0, y);
            pixel(x1, y);
        }
        ASSERT_FALSE(ring.empty());
        std::nth_element(ring.begin(), ring.begin() + long(ring.size() / 2), ring.end(),
                         [](unsigned a, unsigned b) { return luminance(a) < luminance(b); });
        const double least = t.kind == "label" || t.kind == "text" ? 4.5 : 3.0;
        EXPECT_GE(contrast(t.colour, ring[ring.size() / 2]), least)
            << named(t) << std::hex << " in " << t.colour << " on " << ring[ring.size() / 2];
    }
}

TEST_P(Artwork, ContactSheetAndMockUpsAreWrittenForReview) {
    const Plugin plugin = GetParam();
    const std::string base = std::string(QARTTEST_ARTWORK_DIR) + "/" + qart::pluginName(plugin);
    const Surface sheet = load(base + "-sheet.png");
    ASSERT_TRUE(sheet);
    EXPECT_GT(cairo_image_surface_get_height(sheet.get()), 1000);
    for (int page = 400; page <= 403; ++page) {
        const Surface mock = load(base + "-" + std::to_string(page) + ".png");
        ASSERT_TRUE(mock) << page;
        EXPECT_EQ(cairo_image_surface_get_width(mock.get()), 800);
    }
}

}  // namespace
