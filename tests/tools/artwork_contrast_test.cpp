// Text drawn over the generated backgrounds reads: the colour each text descriptor of the
// two editors writes in (their option menus, text fields and displays, and the value
// pop-up's white) against the colour of the background it stands on, where the text goes.
// The descriptors are written out here from the editors' tables (the editors' own tables
// are not in the tree yet); black on black, or white on a light field, fails.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "tests/tools/contraste.h"
#include "tools/artwork/ArtTable.h"

namespace {

constexpr unsigned kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000;
constexpr unsigned kDovrenaValue = 0xE6F3F9;  // Dovrena's value text: a pale blue-white
// WCAG's least contrast for large text and for the parts of a control.
constexpr double kLeastContrast = 3.0;

struct TextOver {
    qart::Plugin plugin;
    const char* descriptor;
    int background;
    unsigned colour;  // 0xRRGGBB
    long style;       // the control's style bits: kNoTextStyle draws no text
    int textRows;     // rows of the background the text sits in (0: all)
};

// The two editors' descriptors that draw text over a background bitmap.
constexpr TextOver kTexts[] = {
    // Tembrix's.
    {qart::kTembrix, "Choix 0", 205, kWhite, 1024, 0},
    {qart::kTembrix, "Choix 1", 9003, kWhite, 3073, 0},
    {qart::kTembrix, "Choix 1 clicked", 9002, kWhite, 3073, 0},
    {qart::kTembrix, "Choix 2", 9005, kWhite, 1024, 0},
    {qart::kTembrix, "Choix 2 clicked", 9004, kWhite, 1024, 0},
    {qart::kTembrix, "Choix 4", 9012, kWhite, 3073, 0},
    {qart::kTembrix, "Choix 4 clicked", 9013, kWhite, 3073, 0},
    {qart::kTembrix, "Choix 5", 58, kRed, 2048, 0},  // no text: the bitmap carries its label
    {qart::kTembrix, "Choix 6", 9015, kWhite, 1024, 0},
    {qart::kTembrix, "Choix 7", 206, kBlack, 1024, 0},  // the modulation menus
    {qart::kTembrix, "Choix 8", 91, kWhite, 3073, 0},
    {qart::kTembrix, "Choix 9", 93, kWhite, 3073, 0},
    {qart::kTembrix, "AfficheTexte 0", 9101, kWhite, 1, 0},
    {qart::kTembrix, "AfficheTexte 1", 412, kWhite, 9, 0},
    {qart::kTembrix, "AfficheTexte 2", 413, kWhite, 9, 0},
    {qart::kTembrix, "AfficheTexte 3", 205, kWhite, 1, 0},
    {qart::kTembrix, "AfficheTexte 4", 203, kWhite, 1, 0},
    {qart::kTembrix, "AfficheTexte 5", 204, kWhite, 1, 0},
    {qart::kTembrix, "AfficheTexte 6", 206, kWhite, 1, 0},  // the MIDI source's controller field
    {qart::kTembrix, "PopUp 0", 8100, kWhite, 0, 20},       // the text sits in all but the lowest 10 rows
    {qart::kTembrix, "PopUp 1", 8101, kWhite, 0, 20},
    {qart::kTembrix, "PopUp 2", 8102, kWhite, 0, 20},
    {qart::kTembrix, "PopUp 3", 8103, kWhite, 0, 20},
    // Dovrena's: its value text is pale, its menus 1, 3 and 4 black (they draw no text), and
    // it has no modulation menus and no seventh text field.
    {qart::kDovrena, "Choix 0", 205, kDovrenaValue, 1024, 0},
    {qart::kDovrena, "Choix 1", 9003, kBlack, 3073, 0},
    {qart::kDovrena, "Choix 1 clicked", 9002, kBlack, 3073, 0},
    {qart::kDovrena, "Choix 2", 9005, kDovrenaValue, 1024, 0},
    {qart::kDovrena, "Choix 2 clicked", 9004, kDovrenaValue, 1024, 0},
    {qart::kDovrena, "Choix 4", 9012, kBlack, 3073, 0},
    {qart::kDovrena, "Choix 4 clicked", 9013, kBlack, 3073, 0},
    {qart::kDovrena, "Choix 5", 58, kRed, 2048, 0},
    {qart::kDovrena, "Choix 6", 9015, kDovrenaValue, 1024, 0},
    {qart::kDovrena, "AfficheTexte 0", 9101, kDovrenaValue, 1, 0},
    {qart::kDovrena, "AfficheTexte 1", 412, kDovrenaValue, 9, 0},
    {qart::kDovrena, "AfficheTexte 2", 413, kDovrenaValue, 9, 0},
    {qart::kDovrena, "AfficheTexte 3", 205, kDovrenaValue, 1, 0},
    {qart::kDovrena, "AfficheTexte 4", 203, kDovrenaValue, 1, 0},
    {qart::kDovrena, "AfficheTexte 5", 204, kDovrenaValue, 1, 0},
    {qart::kDovrena, "PopUp 0", 8100, kWhite, 0, 20},
    {qart::kDovrena, "PopUp 1", 8101, kWhite, 0, 20},
    {qart::kDovrena, "PopUp 2", 8102, kWhite, 0, 20},
    {qart::kDovrena, "PopUp 3", 8103, kWhite, 0, 20},
};

TEST(ArtworkContrast, TextReadsOverEveryBackgroundItIsDrawnOn) {
    for (const TextOver& t : kTexts) {
        const char* folder = t.plugin == qart::kTembrix ? "Tembrix" : "Dovrena";
        SCOPED_TRACE(std::string(folder) + " " + t.descriptor + " over " + std::to_string(t.background));
        const qart::Art* art = qart::findArt(t.plugin, t.background);
        ASSERT_NE(art, nullptr);
        if (t.style & kNoTextStyle) continue;
        char name[32];
        std::snprintf(name, sizeof name, "/bmp%05d.png", t.background);
        const std::string path = std::string(QARTTEST_BUNDLE_DIR) + "/" + folder + "/" + QARTTEST_RESOURCES + name;
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s(
            cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
        ASSERT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << path;
        cairo_surface_flush(s.get());
        const int w = cairo_image_surface_get_width(s.get());
        const int rows = t.textRows ? t.textRows : cairo_image_surface_get_height(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        const unsigned char* data = cairo_image_surface_get_data(s.get());
        // Inside the border, where the letters go: the background's own colour, the median
        // of its opaque pixels by luminance (an arrow or a mark drawn on it is no background).
        std::vector<unsigned> pixels;
        for (int y = 2; y < rows - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                if ((px >> 24) == 0xFF) pixels.push_back(px & 0xFFFFFF);  // what lies behind shows elsewhere
            }
        ASSERT_FALSE(pixels.empty());
        std::nth_element(pixels.begin(), pixels.begin() + static_cast<long>(pixels.size() / 2), pixels.end(),
                         [](unsigned a, unsigned b) { return luminance(a) < luminance(b); });
        const unsigned back = pixels[pixels.size() / 2];
        const double worst = contrast(t.colour, back);
        const unsigned worstPixel = back;
        EXPECT_GE(worst, kLeastContrast) << std::hex << "text " << t.colour << " on " << worstPixel;
    }
}

// The test's own measure: black on black and white on white give 1, black on white 21.
TEST(ArtworkContrast, TheMeasureTellsBlackOnBlack) {
    EXPECT_DOUBLE_EQ(contrast(kBlack, kBlack), 1.0);
    EXPECT_DOUBLE_EQ(contrast(kWhite, kWhite), 1.0);
    EXPECT_NEAR(contrast(kBlack, kWhite), 21.0, 1e-9);
}

}  // namespace
