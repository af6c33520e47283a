/*
 * Checks the rectangle, point and colour value types through worked numbers: how sizes and moves
 * change a rectangle's edges, which edge convention each containment test uses, how rectangles
 * intersect, join and overlap, and that the named colours are four-byte RGBA values.
 */
#include "platform/gui/geometry.h"
#include "platform/gui/color.h"
#include "platform/gui/kit.h"

#include <gtest/gtest.h>

TEST(Geometry, SizesOffsetInsetAndMove) {
    // Arguments are left, top, right, bottom, so width is 50 - 10 = 40 and height 35 - 20 = 15.
    CRect r(10, 20, 50, 35);
    EXPECT_EQ(r.width(), 40);
    EXPECT_EQ(r.getHeight(), 15);
    r.offset(5, -5);
    EXPECT_EQ(r, CRect(15, 15, 55, 30));
    // Inset moves every edge inward: left 15 + 2 = 17 and bottom 30 - 3 = 27.
    r.inset(2, 3);
    EXPECT_EQ(r, CRect(17, 18, 53, 27));
    // Moving to the origin keeps the 36 by 9 size.
    r.moveTo(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 36, 9));
    // A negative inset grows the rectangle by one on every side.
    r.inset(-1, -1);
    EXPECT_EQ(r, CRect(-1, -1, 37, 10));
}

// The two tests disagree only on the right and bottom edges, so (10, 5) is outside for one and
// inside for the other.
TEST(Geometry, EdgeConventionOfPointInsideAndIsInside) {
    const CRect r(0, 0, 10, 5);
    struct Case {
        CPoint p;
        bool pointInside;  // right and bottom outside
        bool isInside;     // right and bottom inside
    };
    const Case cases[] = {
        {{0, 0}, true, true},   {{9, 4}, true, true},    {{10, 4}, false, true},  {{9, 5}, false, true},
        {{10, 5}, false, true}, {{-1, 0}, false, false}, {{11, 2}, false, false}, {{3, 6}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.pointInside(c.p), c.pointInside) << c.p.h << "," << c.p.v;
        EXPECT_EQ(c.p.isInside(r), c.isInside) << c.p.h << "," << c.p.v;
    }
}

TEST(Geometry, BoundNormalizeUniteOverlap) {
    CRect a(0, 0, 10, 10);
    // Bound intersects in place: x keeps 5..10 and y keeps 0..4.
    a.bound(CRect(5, -3, 20, 4));
    EXPECT_EQ(a, CRect(5, 0, 10, 4));
    CRect apart(0, 0, 4, 4);
    apart.bound(CRect(10, 10, 20, 20));
    // Rectangles that do not meet give an empty result whose right and bottom are not left above
    // or below its left and top.
    EXPECT_TRUE(apart.isEmpty());
    EXPECT_GE(apart.right, apart.left);
    EXPECT_GE(apart.bottom, apart.top);

    EXPECT_EQ(CRect(10, 8, 2, 3).normalized(), CRect(2, 3, 10, 8));
    EXPECT_EQ(CRect(0, 0, 2, 2).unite(CRect(5, 5, 6, 7)), CRect(0, 0, 6, 7));
    // A default rectangle adds nothing to a union.
    EXPECT_EQ(CRect().unite(CRect(5, 5, 6, 7)), CRect(5, 5, 6, 7));
    EXPECT_TRUE(CRect(0, 0, 4, 4).rectOverlap(CRect(3, 3, 5, 5)));
    EXPECT_FALSE(CRect(0, 0, 4, 4).rectOverlap(CRect(4, 0, 5, 4)));  // touching edges only
}

TEST(Geometry, NamedColours) {
    EXPECT_EQ(kRedCColor, MakeCColor(255, 0, 0, 255));
    EXPECT_EQ(kGreenCColor, MakeCColor(0, 255, 0, 255));
    EXPECT_EQ(kWhiteCColor, MakeCColor(255, 255, 255, 255));
    EXPECT_EQ(kBlackCColor, MakeCColor(0, 0, 0, 255));
    EXPECT_EQ(sizeof(CColor), 4u);
}
