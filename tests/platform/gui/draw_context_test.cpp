// The pixel conventions of the drawing context, read back pixel by pixel.

#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Any pixel that is not black counts as drawn, both in drawn() and in ink().
constexpr CColor kBg = kBlackCColor;

// The pixels of an image that differ from the background, as a string of rows ('#' drawn,
// '.' untouched), for the region given.
std::string drawn(const COffscreenContext& c, const CRect& r) {
    // Each row becomes one newline-ended line, top to bottom, so a 10 x 7 region gives 7 lines of
    // 10 characters.
    std::string s;
    for (CCoord y = r.top; y < r.bottom; ++y) {
        for (CCoord x = r.left; x < r.right; ++x) s += c.getPixel(x, y) == kBg ? '.' : '#';
        s += '\n';
    }
    return s;
}

struct InkBox {
    // The box starts inverted so that a surface with no ink keeps right at -1. The empty-text test
    // checks for exactly that.
    CCoord left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right, bottom inclusive
};
// The whole surface is scanned to find the bounding box of every non-background pixel, with right
// and bottom inclusive.
InkBox ink(const COffscreenContext& c) {
    InkBox b;
    for (CCoord y = 0; y < c.getHeight(); ++y)
        for (CCoord x = 0; x < c.getWidth(); ++x)
            if (c.getPixel(x, y) != kBg) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

}  // namespace

// Both end points are drawn, so (2,3) to (7,3) lights x 2 to 7, six pixels. Width spreads across
// the line, not along it. For width 3 the rows are y-1 to y+1, and an even width of 2 puts its
// extra row above, giving rows 2 and 3.
TEST(DrawContextLines, EndPixelsAndWidthsOfStraightLines) {
    struct Case {
        const char* name;
        CPoint a, b;
        CCoord width;
        const char* expected;  // the 10 x 7 region from (0, 0)
    };
    const Case cases[] = {
        {"horizontal, both ends",
         {2, 3},
         {7, 3},
         1,
         "..........\n..........\n..........\n..######..\n..........\n..........\n..........\n"},
        {"horizontal reversed",
         {7, 3},
         {2, 3},
         1,
         "..........\n..........\n..........\n..######..\n..........\n..........\n..........\n"},
        {"vertical",
         {4, 1},
         {4, 5},
         1,
         "..........\n....#.....\n....#.....\n....#.....\n....#.....\n....#.....\n..........\n"},
        {"single pixel",
         {5, 5},
         {5, 5},
         1,
         "..........\n..........\n..........\n..........\n..........\n.....#....\n..........\n"},
        {"width 3 horizontal",
         {1, 3},
         {8, 3},
         3,
         "..........\n..........\n.########.\n.########.\n.########.\n..........\n..........\n"},
        {"width 3 vertical",
         {5, 1},
         {5, 4},
         3,
         "..........\n....###...\n....###...\n....###...\n....###...\n..........\n..........\n"},
        {"width 2: extra row above",
         {1, 3},
         {3, 3},
         2,
         "..........\n..........\n.###......\n.###......\n..........\n..........\n..........\n"},
    };
    for (const Case& c : cases) {
        COffscreenContext ctx(10, 7, kBg);
        ctx.setFrameColor(kWhiteCColor);
        ctx.setLineWidth(c.width);
        ctx.moveTo(c.a);
        ctx.lineTo(c.b);
        EXPECT_EQ(drawn(ctx, CRect(0, 0, 10, 7)), c.expected) << c.name;
        // The pen ends on the line's end point whichever way the line was drawn.
        CPoint pen;
        ctx.getLoc(pen);
        EXPECT_EQ(pen, c.b) << c.name;
    }
}

// Dashes grow with the width: width 1 gives one on, one off, and width 3 gives three on, three
// off. On row 0 from x 0 to 9, the dashes light 0, 2, 4, 6 and 8, and 9 falls in a gap.
TEST(DrawContextLines, OnOffDashesAndBackToSolid) {
    COffscreenContext ctx(20, 8, kBg);
    ctx.setFrameColor(kWhiteCColor);
    ctx.setLineStyle(kLineOnOffDash);
    ctx.moveTo(CPoint(0, 0));
    ctx.lineTo(CPoint(9, 0));
    ctx.setLineWidth(3);
    ctx.moveTo(CPoint(0, 3));
    ctx.lineTo(CPoint(16, 3));
    // Dashes counted from the start of the line, drawn right to left.
    ctx.setLineWidth(1);
    // The dash count starts at x 19 and runs left, so 19, 17, 15 and 13 are lit.
    ctx.moveTo(CPoint(19, 6));
    ctx.lineTo(CPoint(12, 6));
    // Setting the style back to solid drops the dashes for later lines.
    ctx.setLineStyle(kLineSolid);
    ctx.moveTo(CPoint(0, 7));
    ctx.lineTo(CPoint(9, 7));
    EXPECT_EQ(drawn(ctx, CRect(0, 0, 20, 8)),
              "#.#.#.#.#...........\n"
              "....................\n"
              "###...###...###.....\n"
              "###...###...###.....\n"
              "###...###...###.....\n"
              "....................\n"
              ".............#.#.#.#\n"
              "##########..........\n");
}

TEST(DrawContextLines, SlantedLinesCoverTheirEndsAndDashesLeaveGaps) {
    COffscreenContext solid(20, 20, kBg);
    solid.setFrameColor(kWhiteCColor);
    solid.moveTo(CPoint(2, 2));
    solid.lineTo(CPoint(17, 17));
    COffscreenContext dashed(20, 20, kBg);
    dashed.setFrameColor(kWhiteCColor);
    dashed.setLineStyle(kLineOnOffDash);
    dashed.moveTo(CPoint(2, 2));
    dashed.lineTo(CPoint(17, 17));
    int solidLit = 0, dashedLit = 0;
    for (CCoord i = 2; i <= 17; ++i) {
        // A slanted line may be antialiased, so a diagonal pixel counts as lit when its red is
        // above 100.
        solidLit += solid.getPixel(i, i).red > 100;
        dashedLit += dashed.getPixel(i, i).red > 100;
    }
    EXPECT_EQ(solidLit, 16);  // both ends included
    EXPECT_GT(solid.getPixel(2, 2).red, 100);
    EXPECT_GT(solid.getPixel(17, 17).red, 100);
    EXPECT_EQ(solid.getPixel(18, 18), kBg);
    EXPECT_EQ(solid.getPixel(1, 1), kBg);
    // The dashed diagonal must light between 4 and 12 of its 16 pixels: some gaps, but not all.
    EXPECT_GT(dashedLit, 3);
    EXPECT_LT(dashedLit, 13);
}

TEST(DrawContextLines, LinesFarLongerThanTheSurfaceKeepTheirDashes) {
    // A line from far outside: only what shows is drawn (no time spent on the rest), and
    // the dashes stay where a short line from the same start puts them.
    COffscreenContext ctx(20, 6, kBg);
    ctx.setFrameColor(kWhiteCColor);
    ctx.setLineStyle(kLineOnOffDash);
    // The span between the ends is 4000000001, more than a 32-bit int holds. Dashes still count
    // from the start: x 1 is 2000000002 steps away, an even count, so it is lit, while x 0 is an
    // odd count and stays dark.
    ctx.moveTo(CPoint(-2000000001, 1));
    ctx.lineTo(CPoint(2000000000, 1));
    // Drawn leftwards from 2000000001, x 1 is 2000000000 steps away, an even count, so it is lit,
    // matching row 1.
    ctx.moveTo(CPoint(2000000001, 3));
    ctx.lineTo(CPoint(-2000000000, 3));
    ctx.setLineStyle(kLineSolid);
    // The solid vertical line lights column 5 on every row, including rows 1 and 3 where the
    // dashes already lit it.
    ctx.moveTo(CPoint(5, -2000000000));
    ctx.lineTo(CPoint(5, 2000000000));
    EXPECT_EQ(drawn(ctx, CRect(0, 0, 20, 6)),
              ".....#..............\n"
              ".#.#.#.#.#.#.#.#.#.#\n"
              ".....#..............\n"
              ".#.#.#.#.#.#.#.#.#.#\n"
              ".....#..............\n"
              ".....#..............\n");
}

TEST(DrawContextLines, AlphaBlendsOverWhatIsThere) {
    COffscreenContext ctx(10, 10, kBg);
    // White at alpha 128 over black gives red about 128, and the pixel ends up fully opaque.
    ctx.setFrameColor(MakeCColor(255, 255, 255, 128));
    ctx.moveTo(CPoint(0, 2));
    ctx.lineTo(CPoint(9, 2));
    const CColor once = ctx.getPixel(4, 2);
    EXPECT_NEAR(once.red, 128, 1);
    EXPECT_EQ(once.alpha, 255);
    // A zero-length lineTo redraws only its end pixel, blending again: 128 + (255 - 128) x 128 /
    // 255, about 192.
    ctx.lineTo(CPoint(9, 2));  // the same pixel again: blended twice
    EXPECT_NEAR(ctx.getPixel(9, 2).red, 192, 1);
    // A frame colour with alpha 0 must leave the background untouched.
    ctx.setFrameColor(MakeCColor(255, 0, 0, 0));
    ctx.moveTo(CPoint(0, 5));
    ctx.lineTo(CPoint(9, 5));
    EXPECT_EQ(ctx.getPixel(5, 5), kBg);
}

// Right and bottom are exclusive, so (2,3,6,6) fills x 2 to 5 and y 3 to 5. A stroke on (2,2,7,7)
// lies on the rectangle's outermost pixels, x and y 2 to 6. Reversed corners are normalised, and a
// zero-width rectangle draws nothing.
TEST(DrawContextRects, FilledStrokedAndReversed) {
    const char* filled =
        "..........\n"
        "..........\n"
        "..........\n"
        "..####....\n"
        "..####....\n"
        "..####....\n"
        "..........\n";
    struct Case {
        const char* name;
        CRect r;
        CDrawStyle style;
        const char* expected;
    };
    const Case cases[] = {
        {"filled", {2, 3, 6, 6}, kDrawFilled, filled},
        {"filled reversed", {6, 6, 2, 3}, kDrawFilled, filled},
        {"stroked",
         {2, 2, 7, 7},
         kDrawStroked,
         "..........\n..........\n..#####...\n..#...#...\n..#...#...\n..#...#...\n..#####...\n"},
        {"stroked reversed",
         {7, 7, 2, 2},
         kDrawStroked,
         "..........\n..........\n..#####...\n..#...#...\n..#...#...\n..#...#...\n..#####...\n"},
        {"empty",
         {3, 3, 3, 6},
         kDrawFilledAndStroked,
         "..........\n..........\n..........\n..........\n..........\n..........\n..........\n"},
    };
    for (const Case& c : cases) {
        COffscreenContext ctx(10, 7, kBg);
        ctx.setFrameColor(kWhiteCColor);
        ctx.setFillColor(kWhiteCColor);
        ctx.drawRect(c.r, c.style);
        EXPECT_EQ(drawn(ctx, CRect(0, 0, 10, 7)), c.expected) << c.name;
    }
}

TEST(DrawContextRects, FillThenStrokeInOneTranslucentColourCoversTheAreaOnce) {
    COffscreenContext ctx(12, 12, kBg);
    const CColor c = MakeCColor(255, 255, 255, 100);
    ctx.setFrameColor(c);
    ctx.setFillColor(c);
    const CRect r(2, 2, 9, 8);
    ctx.drawRect(r, kDrawFilled);
    // The stroke goes on top of the fill in the same translucent colour.
    ctx.drawRect(r, kDrawStroked);
    // The stroke lies on the filled area's outermost pixels: they are blended twice, the
    // inside once, and nothing outside the area is touched.
    const std::uint8_t once = ctx.getPixel(5, 5).red;
    EXPECT_NEAR(once, 100, 1);
    for (CCoord y = 0; y < 12; ++y)
        for (CCoord x = 0; x < 12; ++x) {
            const bool inside = r.pointInside(CPoint(x, y));
            const bool edge = inside && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
            // The edge is blended twice: 100 + (255 - 100) x 100 / 255 gives about 160.8, rounded
            // to 161.
            const int expected = !inside ? 0 : edge ? 161 : 100;  // 100 + 155 * 100 / 255
            EXPECT_NEAR(ctx.getPixel(x, y).red, expected, 1) << x << "," << y;
        }
}

TEST(DrawContextRects, WideStrokeIsCentredOnTheEdgePixelsAndCoversCornersOnce) {
    COffscreenContext ctx(14, 14, kBg);
    ctx.setFrameColor(MakeCColor(255, 255, 255, 128));
    ctx.setLineWidth(3);
    // Each edge pixel is the centre of a band 3 wide. The columns 3 and 10 give bands 2 to 4 and 9
    // to 11, and the rows 3 and 9 give bands 2 to 4 and 8 to 10.
    ctx.drawRect(CRect(3, 3, 11, 10), kDrawStroked);
    EXPECT_EQ(drawn(ctx, CRect(0, 0, 14, 14)),
              "..............\n"
              "..............\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..###....###..\n"
              "..###....###..\n"
              "..###....###..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..............\n"
              "..............\n"
              "..............\n");
    // Corners read about 128 rather than 192, which shows that where the bands meet, a pixel is
    // blended only once.
    EXPECT_NEAR(ctx.getPixel(2, 2).red, 128, 1);
    EXPECT_NEAR(ctx.getPixel(4, 4).red, 128, 1);
}

TEST(DrawContextShapes, EllipseStaysInsideItsRectangle) {
    COffscreenContext ctx(30, 20, kBg);
    ctx.setFillColor(kWhiteCColor);
    ctx.setFrameColor(kRedCColor);
    const CRect r(5, 4, 25, 14);
    // The ellipse stays inside (5,4,25,14) with right and bottom exclusive, so its ink runs from x
    // 5 to 24 and y 4 to 13.
    ctx.drawEllipse(r, kDrawFilledAndStroked);
    const InkBox b = ink(ctx);
    EXPECT_EQ(b.left, 5);
    EXPECT_EQ(b.right, 24);
    EXPECT_EQ(b.top, 4);
    EXPECT_EQ(b.bottom, 13);
    EXPECT_EQ(ctx.getPixel(15, 9), kWhiteCColor);  // the middle is filled
    EXPECT_EQ(ctx.getPixel(5, 4), kBg);            // the corners are not
    EXPECT_EQ(ctx.getPixel(24, 13), kBg);
    // The red stroke is drawn over the white fill along the top edge.
    EXPECT_GT(ctx.getPixel(15, 4).red, 100);  // the stroke on the top edge, red
    EXPECT_LT(ctx.getPixel(15, 4).green, 100);
}

TEST(DrawContextState, ClipAndOffset) {
    COffscreenContext ctx(10, 10, kBg);
    ctx.setFillColor(kWhiteCColor);
    ctx.setOffset(CPoint(2, 1));
    // The clip is given in offset coordinates, so on the surface it covers the clip plus the
    // offset.
    ctx.setClipRect(CRect(0, 0, 4, 3));  // surface (2, 1) to (6, 4)
    CRect clip;
    EXPECT_EQ(ctx.getClipRect(clip), CRect(0, 0, 4, 3));
    // A rectangle far larger than the surface is cut down to the 4 x 3 clip at surface (2, 1).
    ctx.drawRect(CRect(-5, -5, 20, 20), kDrawFilled);
    EXPECT_EQ(drawn(ctx, CRect(0, 0, 8, 5)),
              "........\n"
              "..####..\n"
              "..####..\n"
              "..####..\n"
              "........\n");
    ctx.resetClipRect();
    ctx.setOffset(CPoint(0, 0));
    ctx.drawPoint(CPoint(9, 9), kRedCColor);
    EXPECT_EQ(ctx.getPixel(9, 9), kRedCColor);
    // After the reset, the clip covers the whole surface again.
    EXPECT_EQ(ctx.getClipRect(clip), CRect(0, 0, 10, 10));
}

TEST(DrawContextState, PolygonFilledAndStroked) {
    COffscreenContext ctx(12, 12, kBg);
    ctx.setFillColor(kWhiteCColor);
    ctx.setFrameColor(kWhiteCColor);
    const CPoint square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    ctx.drawPolygon(square, 4, kDrawFilledAndStroked);
    EXPECT_EQ(ctx.getPixel(5, 5), kWhiteCColor);
    EXPECT_EQ(ctx.getPixel(10, 10), kBg);
    // A null point list or a single point draws nothing and does not fault.
    ctx.drawPolygon(nullptr, 4);  // nothing, no fault
    ctx.drawPolygon(square, 1);
}

TEST(OffscreenContext, CopyFromTakesTheSourceOffset) {
    COffscreenContext src(8, 8, kBg);
    src.drawPoint(CPoint(2, 3), kRedCColor);
    src.drawPoint(CPoint(5, 6), kGreenCColor);
    COffscreenContext dst(20, 20, kBlueCColor);
    // The copy starts at source (2, 3) and fills the 4 x 4 destination rectangle, so source (2,3)
    // lands at (10,10) and source (5,6) at (13,13).
    src.copyFrom(&dst, CRect(10, 10, 14, 14), CPoint(2, 3));
    EXPECT_EQ(dst.getPixel(10, 10), kRedCColor);
    EXPECT_EQ(dst.getPixel(13, 13), kGreenCColor);
    EXPECT_EQ(dst.getPixel(11, 11), kBg);
    EXPECT_EQ(dst.getPixel(14, 14), kBlueCColor);  // outside the destination rectangle
    EXPECT_EQ(dst.getPixel(9, 10), kBlueCColor);

    // The destination's offset applies; reversed rectangles are normalised.
    dst.setOffset(CPoint(1, 1));
    // (4,4,0,0) is normalised to (0,0,4,4). With the destination offset of (1, 1), source (2, 3)
    // lands on surface (1, 1).
    src.copyFrom(&dst, CRect(4, 4, 0, 0), CPoint(2, 3));
    EXPECT_EQ(dst.getPixel(1, 1), kRedCColor);
}

TEST(OffscreenContext, PngRoundTripAndTransparentBackground) {
    // A background with alpha 0 lets the round trip check that transparency survives.
    COffscreenContext ctx(6, 4, MakeCColor(0, 0, 0, 0));
    ctx.drawPoint(CPoint(1, 1), MakeCColor(10, 200, 30, 255));
    EXPECT_EQ(ctx.getPixel(0, 0).alpha, 0);
    // Reading outside the surface returns alpha 0.
    EXPECT_EQ(ctx.getPixel(-1, 0).alpha, 0);
    EXPECT_EQ(ctx.getPixel(6, 0).alpha, 0);
    const std::string path = ::testing::TempDir() + "kit_roundtrip.png";
    ASSERT_TRUE(ctx.writePng(path.c_str()));
    // The file is read back with cairo directly rather than through the context.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 6);
    EXPECT_EQ(cairo_image_surface_get_height(s), 4);
    COffscreenContext back(6, 4, MakeCColor(0, 0, 0, 0));
    cairo_set_source_surface(back.getCairo(), s, 0, 0);
    cairo_paint(back.getCairo());
    cairo_surface_destroy(s);
    EXPECT_EQ(back.getPixel(1, 1), MakeCColor(10, 200, 30, 255));
    EXPECT_EQ(back.getPixel(2, 1).alpha, 0);
    // A path that cannot be written makes writePng return false.
    EXPECT_FALSE(ctx.writePng("/nonexistent-folder/x.png"));
    std::remove(path.c_str());
}

TEST(DrawContextText, AlignmentInTheRectangle) {
    const CRect r(10, 5, 110, 25);
    CCoord widths[3] = {};
    InkBox boxes[3];
    for (int a = 0; a < 3; ++a) {
        COffscreenContext ctx(120, 30, kBg);
        ctx.setFont(kNormalFont);
        ctx.setFontColor(kWhiteCColor);
        widths[a] = ctx.getStringWidth("Mask 12");
        // The loop index serves as the alignment, and boxes is later indexed by kLeftText,
        // kCenterText and kRightText, so those constants have to be 0 to 2.
        ctx.drawString("Mask 12", r, false, static_cast<CHoriTxtAlign>(a));
        boxes[a] = ink(ctx);
    }
    ASSERT_GT(widths[0], 20);
    for (const InkBox& b : boxes) {
        EXPECT_GE(b.left, r.left);
        EXPECT_LT(b.right, r.right);
        EXPECT_GE(b.top, r.top);
        EXPECT_LT(b.bottom, r.bottom);
        // Vertically about centred: the ink's middle within 3 pixels of the rectangle's.
        EXPECT_NEAR((b.top + b.bottom + 1) / 2.0, (r.top + r.bottom) / 2.0, 3.0);
    }
    EXPECT_LE(boxes[kLeftText].left, r.left + 2);
    // Right-aligned ink must reach within 3 pixels of the rectangle's right edge.
    EXPECT_GE(boxes[kRightText].right, r.right - 3);
    const double middle = (boxes[kCenterText].left + boxes[kCenterText].right + 1) / 2.0;
    EXPECT_NEAR(middle, (r.left + r.right) / 2.0, 2.0);
}

TEST(DrawContextText, ClippedToItsRectangleAndOpaqueFillsIt) {
    COffscreenContext ctx(100, 30, kBg);
    ctx.setFontColor(kWhiteCColor);
    ctx.setFillColor(kBlueCColor);
    // An opaque draw fills the rectangle with the fill colour and clips the text to it, so the ink
    // box is exactly x 10 to 39 and y 5 to 19.
    ctx.drawString("A rather long text that does not fit", CRect(10, 5, 40, 20), true, kLeftText);
    const InkBox b = ink(ctx);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.right, 39);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.bottom, 19);
    EXPECT_EQ(ctx.getPixel(10, 5), kBlueCColor);
    // Null and empty texts draw nothing (an opaque one still fills).
    COffscreenContext empty(20, 20, kBg);
    empty.drawString(nullptr, CRect(0, 0, 20, 20));
    empty.drawString("", CPoint(5, 5));
    // A right of -1 means no pixel was drawn.
    EXPECT_EQ(ink(empty).right, -1);
    EXPECT_EQ(empty.getStringWidth(nullptr), 0);
}

TEST(DrawContextText, NamedFontsSizesAndStyles) {
    COffscreenContext ctx(10, 10, kBg);
    const char* text = "Cutoff Frequency";
    CFontDesc narrow("Arial Narrow", 12, 0);
    ctx.setFont(kNormalFont);
    EXPECT_EQ(ctx.getFontSize(), 12);
    const CCoord normal = ctx.getStringWidth(text);
    ctx.setFont(&narrow);
    const CCoord narrowWidth = ctx.getStringWidth(text);
    // Narrow text must come out under 90% of the width of the normal font.
    EXPECT_LT(narrowWidth * 10, normal * 9);  // Liberation Sans Narrow serves "Arial Narrow"
    ctx.setFont(kNormalFont, 0, kBoldFace);
    EXPECT_GT(ctx.getStringWidth(text), normal);
    ctx.setFont(kNormalFont, 24);
    EXPECT_EQ(ctx.getFontSize(), 24);
    // Double the font size must give about double the width, within 15%.
    EXPECT_NEAR(static_cast<double>(ctx.getStringWidth(text)), normal * 2.0, normal * 0.15);
    // A null font falls back to kNormalFont.
    ctx.setFont(nullptr);
    EXPECT_EQ(ctx.getFont(), kNormalFont);
    // Texts that are not UTF-8 are read as Latin-1 ("\xB0" is the degree sign).
    EXPECT_GT(ctx.getStringWidth("90\xB0"), ctx.getStringWidth("90"));
}

TEST(DrawContextText, FontconfigServesTheNamedFamilies) {
    // The same text in a family the editors name ("Arial", "Arial Narrow") and in the
    // installed face that serves it gives the same pixels.
    auto render = [](const char* family, long style) {
        COffscreenContext ctx(120, 20, kBg);
        CFontDesc font(family, 11, style);
        ctx.setFont(&font);
        ctx.setFontColor(kWhiteCColor);
        ctx.drawString("Swing 62 %", CRect(0, 0, 120, 20), false, kLeftText);
        std::vector<CColor> px;
        for (CCoord y = 0; y < 20; ++y)
            for (CCoord x = 0; x < 120; ++x) px.push_back(ctx.getPixel(x, y));
        return px;
    };
    // Identical pixel vectors mean the named family and the installed face rendered the same
    // glyphs.
    EXPECT_EQ(render("Arial Narrow", 0), render("Liberation Sans Narrow", 0));
    EXPECT_EQ(render("Arial Narrow", kBoldFace), render("Liberation Sans Narrow", kBoldFace));
    EXPECT_EQ(render("Arial", 0), render("Liberation Sans", 0));
    EXPECT_NE(render("Arial Narrow", 0), render("Arial", 0));
}

TEST(DrawContextText, BaselineAtThePoint) {
    COffscreenContext ctx(60, 40, kBg);
    ctx.setFontColor(kWhiteCColor);
    ctx.setFont(kNormalFont);
    // The point is the left end of the baseline, so the capitals sit on row 19, just above y 20.
    ctx.drawString("HH", CPoint(5, 20));
    const InkBox b = ink(ctx);
    EXPECT_NEAR(b.bottom, 19, 1);  // capital letters stand on the baseline
    EXPECT_NEAR(b.left, 5, 2);
    EXPECT_LT(b.top, 15);
}
