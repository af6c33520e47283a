#pragma once
// Points and rectangles of the drawing kit, in whole pixels.
//
// Edge convention: a rectangle (left, top, right, bottom) holds the pixels whose column x
// satisfies left <= x < right and whose row y satisfies top <= y < bottom; its width is
// right - left and its height bottom - top. pointInside() follows that convention (right and
// bottom edges outside). CPoint::isInside() counts the right and bottom edges as inside, as
// the kit's hit test of views (getViewAt) does. A rectangle whose right is left of its left
// (or bottom above its top) is "reversed": normalize() swaps its edges, and every drawing
// operation normalises before it draws.

namespace qgui_detail {
template <typename T>
constexpr T minOf(T a, T b) {
    return a < b ? a : b;
}
template <typename T>
constexpr T maxOf(T a, T b) {
    return a < b ? b : a;
}
}  // namespace qgui_detail

using CCoord = long;

struct CRect;

struct CPoint {
    CCoord h = 0;  // x
    CCoord v = 0;  // y

    constexpr CPoint() = default;
    constexpr CPoint(CCoord x, CCoord y) : h(x), v(y) {}

    constexpr CPoint& operator()(CCoord x, CCoord y) {
        h = x;
        v = y;
        return *this;
    }
    constexpr CPoint& offset(CCoord x, CCoord y) {
        h += x;
        v += y;
        return *this;
    }
    // Right and bottom edges inside (see the file's comment).
    constexpr bool isInside(const CRect& r) const;

    constexpr bool operator==(const CPoint& o) const { return h == o.h && v == o.v; }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(const CPoint& origin, const CPoint& size)
        : left(origin.h), top(origin.v), right(origin.h + size.h), bottom(origin.v + size.v) {}

    constexpr CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }

    constexpr CCoord width() const { return right - left; }
    constexpr CCoord height() const { return bottom - top; }
    constexpr CCoord getWidth() const { return width(); }
    constexpr CCoord getHeight() const { return height(); }
    constexpr void setWidth(CCoord w) { right = left + w; }
    constexpr void setHeight(CCoord hgt) { bottom = top + hgt; }

    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr CPoint getBottomRight() const { return {right, bottom}; }
    constexpr CPoint getSize() const { return {width(), height()}; }

    constexpr CRect& offset(CCoord x, CCoord y) {
        left += x;
        right += x;
        top += y;
        bottom += y;
        return *this;
    }
    // Moves the rectangle so that its top-left corner is at (x, y), keeping its size.
    constexpr CRect& moveTo(CCoord x, CCoord y) {
        const CCoord w = width(), hgt = height();
        left = x;
        top = y;
        right = x + w;
        bottom = y + hgt;
        return *this;
    }
    constexpr CRect& moveTo(const CPoint& p) { return moveTo(p.h, p.v); }
    // Moves every edge inwards by (dx, dy); negative values grow the rectangle.
    constexpr CRect& inset(CCoord dx, CCoord dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    // Clips this rectangle to r (their intersection). When they do not overlap the result is
    // empty (right == left or bottom == top), never reversed.
    constexpr CRect& bound(const CRect& r) {
        left = qgui_detail::maxOf(left, r.left);
        top = qgui_detail::maxOf(top, r.top);
        right = qgui_detail::maxOf(left, qgui_detail::minOf(right, r.right));
        bottom = qgui_detail::maxOf(top, qgui_detail::minOf(bottom, r.bottom));
        return *this;
    }
    // The smallest rectangle holding both (an empty one adds nothing).
    constexpr CRect& unite(const CRect& r) {
        if (r.isEmpty()) return *this;
        if (isEmpty()) return *this = r;
        left = qgui_detail::minOf(left, r.left);
        top = qgui_detail::minOf(top, r.top);
        right = qgui_detail::maxOf(right, r.right);
        bottom = qgui_detail::maxOf(bottom, r.bottom);
        return *this;
    }
    constexpr CRect& normalize() {
        if (left > right) {
            const CCoord t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            const CCoord t = top;
            top = bottom;
            bottom = t;
        }
        return *this;
    }
    constexpr CRect normalized() const {
        CRect r = *this;
        return r.normalize();
    }

    // Right and bottom edges outside (see the file's comment).
    constexpr bool pointInside(const CPoint& p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool rectOverlap(const CRect& r) const {
        return !isEmpty() && !r.isEmpty() && r.left < right && left < r.right && r.top < bottom && top < r.bottom;
    }

    constexpr bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const CRect& o) const { return !(*this == o); }
};

constexpr bool CPoint::isInside(const CRect& r) const {
    return h >= r.left && h <= r.right && v >= r.top && v <= r.bottom;
}
