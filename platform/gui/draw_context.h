#pragma once
// Drawing contexts of the kit, on cairo: a context draws into a window's surface
// (CDrawContext over a cairo context its owner gives) or into an image of its own
// (COffscreenContext).
//
// Pixel conventions (kept, so that golden images mean something):
// - Coordinates are whole pixels. Pixel (x, y) is the unit square from (x, y) to (x + 1, y + 1).
// - A line drawn by moveTo(a) then lineTo(b) covers both end pixels a and b. A line of width
//   w is centred on the pixels between its ends: a horizontal line of width 1 covers one row,
//   of width 3 the rows y - 1, y and y + 1 (for an even width the extra row is above, or the
//   extra column left). Horizontal and vertical lines are drawn without antialiasing, so they
//   cover whole pixels exactly; other lines are antialiased. The pen moves to b.
// - On-off dashes: dashes and gaps each w pixels long (w the line width, at least 1), the
//   first dash starting at the line's first pixel; every lineTo starts the pattern afresh.
// - A filled rectangle (l, t, r, b) covers the pixels l <= x < r, t <= y < b (see
//   geometry.h). A stroked rectangle of width 1 covers the outermost pixels of that area:
//   columns l and r - 1, rows t and b - 1, so filling and then stroking a rectangle in one
//   colour covers exactly the filled area. A wider stroke is centred on those pixels
//   (width 3 also covers one pixel outside and one inside).
// - Reversed rectangles are normalised before drawing; an empty rectangle draws nothing.
// - An ellipse is inscribed in its rectangle (the filled area above) and antialiased; its
//   stroke is centred on the outermost pixels like a rectangle's.
// - Colours with alpha blend over what is there (source over); alpha 0 draws nothing.
// - Text is laid out by pango: drawString(text, rect, ...) centres the line vertically in
//   rect and aligns it left, centred or right; it is clipped to rect.
// - Offsets: setOffset(p) moves the origin, so a point q is drawn at q + p of the surface.
//   setClipRect and getClipRect take and give rectangles in the coordinates of the current
//   offset; every drawing operation is clipped to the clip rectangle, which starts as the
//   whole surface.

#include "platform/gui/base_object.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"
#include "platform/gui/geometry.h"

#include <cairo.h>
#include <string>

class CFrame;
class CBitmap;

enum CDrawStyle {
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

enum CLineStyle {
    kLineSolid = 0,
    kLineOnOffDash,
};

enum CHoriTxtAlign {
    kLeftText = 0,
    kCenterText,
    kRightText,
};

class CDrawContext : public CBaseObject {
public:
    // Draws through cr (not owned; its owner keeps it alive while this context lives) onto a
    // surface of width x height pixels.
    CDrawContext(cairo_t* cr, CCoord width, CCoord height);
    ~CDrawContext() override;

    // Pen
    void moveTo(const CPoint& p);
    void lineTo(const CPoint& p);
    void getLoc(CPoint& where) const { where = pen_; }
    // count points, taken in pairs: a line from points[0] to points[1], from points[2] to
    // points[3] ...
    void drawLines(const CPoint* points, long count);
    void drawPolygon(const CPoint* points, long count, CDrawStyle style = kDrawStroked);
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect(const CRect& rect) { drawRect(rect, kDrawFilled); }
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillEllipse(const CRect& rect) { drawEllipse(rect, kDrawFilled); }
    void drawPoint(const CPoint& p, const CColor& color);

    void setLineStyle(CLineStyle style) { lineStyle_ = style; }
    CLineStyle getLineStyle() const { return lineStyle_; }
    void setLineWidth(CCoord width) { lineWidth_ = width < 1 ? 1 : width; }
    CCoord getLineWidth() const { return lineWidth_; }

    void setFrameColor(const CColor color) { frameColor_ = color; }
    CColor getFrameColor() const { return frameColor_; }
    void setFillColor(const CColor color) { fillColor_ = color; }
    CColor getFillColor() const { return fillColor_; }
    void setFontColor(const CColor color) { fontColor_ = color; }
    CColor getFontColor() const { return fontColor_; }

    // Text: the font's own size and style unless size > 0 or style >= 0 are given. A null
    // font leaves kNormalFont.
    void setFont(const CFontRef font, const long& size = 0, const long& style = -1);
    CFontRef getFont() const { return font_; }
    long getFontSize() const { return fontSize_; }
    CCoord getStringWidth(const char* text);
    // opaque: the rectangle is first filled with the fill colour.
    void drawString(const char* text, const CRect& rect, short opaque = false, CHoriTxtAlign align = kCenterText);
    // The text's baseline starts at where.
    void drawString(const char* text, const CPoint& where, bool antialias = true);

    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    void setOffset(const CPoint& offset) { offset_ = offset; }
    const CPoint& getOffset() const { return offset_; }

    CCoord getWidth() const { return width_; }
    CCoord getHeight() const { return height_; }

    // The kit's own parts (bitmaps, off-screen copies, window presenters) draw through it.
    cairo_t* getCairo() const { return cr_; }
    // Sets cr's clip to the clip rectangle and its origin to the offset; each drawing
    // operation brackets itself with this and cairo_restore.
    void beginDrawing();

protected:
    // For an off-screen context, which builds its surface first and then calls attach().
    CDrawContext() = default;
    void attach(cairo_t* cr, CCoord width, CCoord height);

private:
    void strokeSegment(const CPoint& a, const CPoint& b);
    void setSource(const CColor& c);
    void applyPen();

    cairo_t* cr_ = nullptr;
    CCoord width_ = 0;
    CCoord height_ = 0;
    CPoint pen_;
    CPoint offset_;
    CRect clip_;  // in surface coordinates
    CLineStyle lineStyle_ = kLineSolid;
    CCoord lineWidth_ = 1;
    CColor frameColor_ = kWhiteCColor;
    CColor fillColor_ = kBlackCColor;
    CColor fontColor_ = kWhiteCColor;
    CFontRef font_ = nullptr;
    std::string fontName_;
    long fontSize_ = 0;
    long fontStyle_ = 0;
};

// An image of its own, filled with a background colour when built.
class COffscreenContext : public CDrawContext {
public:
    // The frame is not needed to build the image; it is taken so that views can build their
    // layers as they always have.
    COffscreenContext(CFrame* frame, long width, long height, const CColor background = kBlackCColor);
    COffscreenContext(long width, long height, const CColor background = kBlackCColor);
    ~COffscreenContext() override;

    // Draws the part of this image that begins at srcOffset, of destRect's size, into dest
    // at destRect (source over, clipped by dest's clip rectangle; dest's offset applies).
    void copyFrom(CDrawContext* dest, CRect destRect, CPoint srcOffset = CPoint(0, 0));

    // The pixel at (x, y) of the image, not premultiplied; transparent black outside.
    CColor getPixel(CCoord x, CCoord y) const;
    // Writes the image as a PNG file; false when it could not be written.
    bool writePng(const char* path) const;

    cairo_surface_t* getSurface() const { return surface_; }

private:
    cairo_surface_t* surface_ = nullptr;
};
