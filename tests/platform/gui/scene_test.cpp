// A fixed scene drawn off-screen with everything the widgets draw with, compared with the
// golden image tests/platform/gui/golden/kit_scene.png. After a change that means to change
// the picture, write it anew: cmake --build build --target quarvin_gui_golden.

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr CCoord kW = 240;
constexpr CCoord kH = 160;

// A film strip of three 16 x 16 frames (a disc whose mark turns), on a pure-green ground
// that the colour key takes out.
CBitmap* makeStrip() {
    auto* b = new CBitmap(16, 48);
    cairo_t* cr = cairo_create(b->getSurface());
    for (int k = 0; k < 3; ++k) {
        cairo_set_source_rgb(cr, 0, 1, 0);
        cairo_rectangle(cr, 0, 16 * k, 16, 16);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.85, 0.6, 0.1);
        cairo_arc(cr, 8, 16 * k + 8, 7, 0, 6.2832);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 8, 16 * k + 8);
        cairo_line_to(cr, 8 + 6 * (k - 1), 16 * k + 2);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(b->getSurface());
    return b;
}

void drawScene(COffscreenContext& c) {
    // Panel and frames
    c.setFillColor(MakeCColor(40, 44, 52));
    c.drawRect(CRect(0, 0, kW, kH), kDrawFilled);
    c.setFrameColor(MakeCColor(120, 130, 150));
    c.drawRect(CRect(0, 0, kW, kH));
    c.setFillColor(MakeCColor(167, 241, 255, 150));
    c.setFrameColor(MakeCColor(167, 241, 255, 150));
    c.drawRect(CRect(10, 10, 70, 50), kDrawFilled);
    c.drawRect(CRect(10, 10, 70, 50), kDrawStroked);
    c.setLineWidth(3);
    c.setFrameColor(MakeCColor(215, 39, 67));
    c.drawRect(CRect(90, 50, 80, 10));  // reversed
    c.setLineWidth(1);

    // Lines: width 1 and 3, alpha ramps, dashes
    for (int k = 0; k < 6; ++k) {
        c.setFrameColor(MakeCColor(255, 255, 255, static_cast<std::uint8_t>((6 - k) * 255 / 8)));
        c.moveTo(CPoint(100 + k, 10));
        c.lineTo(CPoint(100 + k, 50));
    }
    c.setFrameColor(MakeCColor(204, 0, 0));
    c.setLineWidth(3);
    c.moveTo(CPoint(112, 30));
    c.lineTo(CPoint(150, 30));
    c.setLineStyle(kLineOnOffDash);
    c.setFrameColor(kBlackCColor);
    const CPoint outline[] = {{160, 49}, {160, 11}, {200, 11}, {200, 49}, {160, 49}};
    c.moveTo(outline[0]);
    for (const CPoint& p : outline) c.lineTo(p);
    c.setLineWidth(1);
    c.setLineStyle(kLineSolid);
    c.setFrameColor(MakeCColor(0, 132, 52));
    c.moveTo(CPoint(210, 10));
    c.lineTo(CPoint(230, 50));  // a slanted line, antialiased

    // Ellipses
    c.setFillColor(MakeCColor(15, 69, 145));
    c.setFrameColor(kWhiteCColor);
    c.drawEllipse(CRect(10, 60, 50, 90), kDrawFilledAndStroked);
    c.setFillColor(MakeCColor(255, 125, 255, 120));
    c.fillEllipse(CRect(35, 70, 65, 100));

    // Bitmaps: frames of a strip, the colour key, constant alpha
    CBitmap* strip = makeStrip();
    strip->setTransparentColor(MakeCColor(0, 255, 0, 0));
    for (int k = 0; k < 3; ++k) {
        strip->draw(&c, CRect(80 + 20 * k, 60, 96 + 20 * k, 76), CPoint(0, 16 * k));
        strip->drawTransparent(&c, CRect(80 + 20 * k, 80, 96 + 20 * k, 96), CPoint(0, 16 * k));
        strip->drawAlphaBlend(&c, CRect(140 + 20 * k, 80, 156 + 20 * k, 96), CPoint(0, 16 * k), 100);
    }
    strip->forget();

    // A layer copied in with a source offset
    COffscreenContext layer(40, 40, kBlackCColor);
    layer.setFillColor(kRedCColor);
    layer.drawRect(CRect(20, 20, 40, 40), kDrawFilled);
    layer.copyFrom(&c, CRect(200, 60, 230, 90), CPoint(10, 10));

    // Text in named fonts, aligned, and clipped
    CFontDesc narrow("Arial Narrow", 9, 0);
    c.setFontColor(kWhiteCColor);
    c.setFont(kNormalFont);
    c.drawString("Cutoff", CRect(10, 110, 80, 125), false, kLeftText);
    c.setFont(kNormalFontSmall, 0, kBoldFace);
    c.drawString("Resonance", CRect(80, 110, 160, 125), false, kCenterText);
    c.setFont(&narrow);
    c.drawString("1/16 dotted", CRect(160, 110, 230, 125), false, kRightText);
    c.setFont(kNormalFontVerySmall);
    c.setFillColor(MakeCColor(70, 70, 80));
    c.setFontColor(MakeCColor(255, 225, 191));
    c.drawString("A long value text cut at its edge", CRect(10, 132, 120, 150), true, kLeftText);
    c.setClipRect(CRect(130, 130, 230, 152));
    c.setFillColor(MakeCColor(255, 255, 255, 60));
    c.fillEllipse(CRect(120, 120, 240, 170));
    c.resetClipRect();
}

}  // namespace

TEST(KitScene, MatchesTheGoldenImage) {
    COffscreenContext c(kW, kH, kBlackCColor);
    drawScene(c);

    if (const char* out = std::getenv("QUARVIN_GUI_GOLDEN_WRITE")) {
        ASSERT_TRUE(c.writePng(out));
        GTEST_SKIP() << "golden image written to " << out;
    }

    cairo_surface_t* golden = cairo_image_surface_create_from_png(QUARVIN_GUI_GOLDEN);
    ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << QUARVIN_GUI_GOLDEN;
    ASSERT_EQ(cairo_image_surface_get_width(golden), kW);
    ASSERT_EQ(cairo_image_surface_get_height(golden), kH);
    COffscreenContext expected(kW, kH, MakeCColor(0, 0, 0, 0));
    cairo_set_operator(expected.getCairo(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(expected.getCairo(), golden, 0, 0);
    cairo_paint(expected.getCairo());
    cairo_surface_destroy(golden);

    // Within a tolerance: small differences of antialiased edges and glyphs are allowed
    // (another cairo or font build), a changed shape, colour or position is not (a shift by
    // one pixel changes thousands of pixels, a text colour changed by 40 some two hundred).
    constexpr int kChannelTolerance = 16;
    int differing = 0;
    int worst = 0;
    COffscreenContext diff(kW, kH, kBlackCColor);
    for (CCoord y = 0; y < kH; ++y)
        for (CCoord x = 0; x < kW; ++x) {
            const CColor a = c.getPixel(x, y), b = expected.getPixel(x, y);
            const int d = std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                                    std::abs(a.alpha - b.alpha)});
            worst = std::max(worst, d);
            if (d > kChannelTolerance) {
                ++differing;
                diff.drawPoint(CPoint(x, y), kRedCColor);
            }
        }
    const int allowed = static_cast<int>(kW * kH / 800);  // 0.125 %
    if (differing > allowed) {
        const std::string actualPath = ::testing::TempDir() + "kit_scene_actual.png";
        const std::string diffPath = ::testing::TempDir() + "kit_scene_diff.png";
        c.writePng(actualPath.c_str());
        diff.writePng(diffPath.c_str());
        ADD_FAILURE() << differing << " pixels differ by more than " << kChannelTolerance << " (worst " << worst
                      << "); see " << actualPath << " and " << diffPath;
    }
}
