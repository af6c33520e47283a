/*
 * Draws lines, rectangles, ellipses, polygons, points and text onto a cairo context, keeping a
 * clip rectangle in surface coordinates and an offset that is applied as a translation. Each
 * drawing call opens with beginDrawing, which saves cairo's state, clips and translates, and
 * closes with cairo_restore, so the colours, dashes and fill rules it sets last only for that
 * call. Text is laid out per call by a pango layout on one shared font map, under a mutex.
 * COffscreenContext owns an ARGB32 image surface and its cairo context and attaches itself as a
 * draw context on them. It can then copy its image into another context, read back unpremultiplied
 * pixels or write a PNG.
 */
#include "platform/gui/draw_context.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// First row (or column) a line of width w covers around its centre row c: width 3 covers
// c - 1 .. c + 1, width 2 covers c - 1 .. c.
CCoord bandStart(CCoord c, CCoord w) { return c - w / 2; }

// Texts come from the effect as UTF-8; anything that is not valid UTF-8 is taken as
// Latin-1 rather than given to pango as it stands.
std::string asUtf8(const char* text) {
    // A null text gives an empty string, and valid UTF-8 is returned unchanged.
    if (!text) return {};
    if (g_utf8_validate(text, -1, nullptr)) return text;
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            // Each byte of 0x80 or above becomes two UTF-8 bytes: 0xE9 gives 0xC0|3 = 0xC3, then
            // 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

// The kit's own font map, shared by every context, built at the first text and released
// when the module is unloaded (so that its caches of faces go with it, rather than staying
// in pango's per-thread default map). Pango's maps are not to be used by two threads at
// once: text is laid out under a lock.
class FontMap {
public:
    static FontMap& get() {
        // A function-local static is built on the first call, and that construction is
        // thread-safe; it is destroyed at static destruction.
        static FontMap instance;
        return instance;
    }
    std::mutex lock;
    // The map is created when the singleton is constructed, that is, at the first get().
    PangoFontMap* map = pango_cairo_font_map_new();

private:
    FontMap() = default;
    ~FontMap() { g_object_unref(map); }
};

// A pango layout of one line of text in the context's font, with fixed font options so that
// text renders the same wherever the kit runs. Held under the font map's lock.
class TextLayout {
public:
    TextLayout(cairo_t* cr, const std::string& family, long size, long style, const char* text)
        : guard_(FontMap::get().lock) {
        PangoContext* context = pango_font_map_create_context(FontMap::get().map);
        pango_cairo_update_context(cr, context);
        layout_ = pango_layout_new(context);
        // The layout keeps its own reference to the context, so this reference can be dropped
        // here.
        g_object_unref(context);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
        cairo_font_options_destroy(options);
        // Needed after changing the context's font options, so that the layout measures with the
        // new options.
        pango_layout_context_changed(layout_);

        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, family.empty() ? "Sans" : family.c_str());
        // At least one pixel; absolute sizes are in pango units, so a size of 12 gives 12 *
        // PANGO_SCALE.
        pango_font_description_set_absolute_size(desc, static_cast<double>(std::max(1L, size)) * PANGO_SCALE);
        pango_font_description_set_weight(desc, (style & kBoldFace) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, (style & kItalicFace) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout_, desc);
        pango_font_description_free(desc);
        if (style & kUnderlineFace) {
            PangoAttrList* attrs = pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            pango_layout_set_attributes(layout_, attrs);
            pango_attr_list_unref(attrs);
        }
        const std::string utf8 = asUtf8(text);
        pango_layout_set_text(layout_, utf8.c_str(), static_cast<int>(utf8.size()));
        // The logical extents in pixels give the width and height used for alignment.
        pango_layout_get_pixel_extents(layout_, nullptr, &logical_);
    }
    ~TextLayout() { g_object_unref(layout_); }
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    int width() const { return logical_.width; }
    int height() const { return logical_.height; }
    // The baseline comes in pango units; integer division truncates it to whole pixels.
    int baseline() const { return pango_layout_get_baseline(layout_) / PANGO_SCALE; }
    void show(cairo_t* cr, double x, double y) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout_);
    }

private:
    std::lock_guard<std::mutex> guard_;
    PangoLayout* layout_ = nullptr;
    PangoRectangle logical_{};
};

}  // namespace

CDrawContext::CDrawContext(cairo_t* cr, CCoord width, CCoord height) { attach(cr, width, height); }

CDrawContext::~CDrawContext() = default;

void CDrawContext::attach(cairo_t* cr, CCoord width, CCoord height) {
    cr_ = cr;
    // Negative sizes become 0. The clip is reset to the whole surface and the font to the normal
    // font; offset_ is left as it was.
    width_ = std::max(0L, width);
    height_ = std::max(0L, height);
    clip_ = CRect(0, 0, width_, height_);
    setFont(kNormalFont);
}

// Every call must be paired with a cairo_restore. The clip is set before the translation, so clip_
// stays in surface coordinates while the drawing that follows uses offset coordinates.
void CDrawContext::beginDrawing() {
    cairo_save(cr_);
    cairo_rectangle(cr_, static_cast<double>(clip_.left), static_cast<double>(clip_.top),
                    static_cast<double>(clip_.width()), static_cast<double>(clip_.height()));
    cairo_clip(cr_);
    cairo_translate(cr_, static_cast<double>(offset_.h), static_cast<double>(offset_.v));
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void CDrawContext::setSource(const CColor& c) {
    cairo_set_source_rgba(cr_, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// The pen of a stroke that cairo draws: frame colour, line width and dashes.
void CDrawContext::applyPen() {
    setSource(frameColor_);
    cairo_set_line_width(cr_, static_cast<double>(lineWidth_));
    // Dashes are lineWidth on and lineWidth off. A solid style sets no dash, and relies on the
    // caller's restore to clear any earlier one.
    if (lineStyle_ == kLineOnOffDash) {
        const double d[2] = {static_cast<double>(lineWidth_), static_cast<double>(lineWidth_)};
        cairo_set_dash(cr_, d, 2, 0);
    }
}

void CDrawContext::moveTo(const CPoint& p) { pen_ = p; }

void CDrawContext::lineTo(const CPoint& p) {
    strokeSegment(pen_, p);
    pen_ = p;
}

void CDrawContext::drawLines(const CPoint* points, long count) {
    if (!points) return;
    // Points are taken in pairs, each pair one segment; an odd last point is ignored.
    for (long i = 0; i + 1 < count; i += 2) strokeSegment(points[i], points[i + 1]);
}

void CDrawContext::strokeSegment(const CPoint& a, const CPoint& b) {
    if (!cr_) return;
    const CCoord w = lineWidth_;
    beginDrawing();
    setSource(frameColor_);
    // The axis-aligned case, which also covers a == b. That case counts as vertical with length 1
    // and gives a band w wide and one pixel tall.
    if (a.h == b.h || a.v == b.v) {
        // Whole pixels: one band of w rows (or columns) from a's pixel to b's, both included;
        // dashes of w pixels on and w off, counted from a.
        const bool horizontal = a.v == b.v && a.h != b.h;
        const CCoord from = horizontal ? a.h : a.v;
        const CCoord to = horizontal ? b.h : b.v;
        const CCoord step = to >= from ? 1 : -1;
        // Pixels covered with both ends included: from 10 to 7 gives step -1 and length (7 - 10) *
        // -1 + 1 = 4, for rows 10, 9, 8 and 7.
        const CCoord length = (to - from) * step + 1;
        const CCoord band = bandStart(horizontal ? a.v : a.h, w);
        const CCoord dash = lineStyle_ == kLineOnOffDash ? w : length;
        // Only the part that can show is drawn, the dashes keeping their places: the cost
        // follows the surface's size, whatever the line's length.
        const CCoord lo = (horizontal ? clip_.left - offset_.h : clip_.top - offset_.v) - 1;
        const CCoord hi = (horizontal ? clip_.right - offset_.h : clip_.bottom - offset_.v) + 1;
        const CCoord skipped = step > 0 ? lo - from : from - hi;
        // Whole on/off periods before the visible range are skipped, with the start rounded down
        // to a multiple of 2 * dash so the dash phase holds: dash 3 and skipped 20 give start 18.
        const CCoord start = skipped > 0 ? skipped / (2 * dash) * (2 * dash) : 0;
        for (CCoord i = start; i < length; i += 2 * dash) {
            CCoord n = std::min(dash, length - i);
            // Going backwards, a dash covers from - i down to from - i - n + 1, so first is always
            // its lowest pixel.
            CCoord first = step > 0 ? from + i : from - i - n + 1;
            // Stops once a dash lies wholly past the visible range in the direction of travel.
            if (step > 0 ? first > hi : first + n - 1 < lo) break;
            // Trims the dash to lo..hi, so a rectangle is never far larger than the surface.
            if (first < lo) {
                n -= lo - first;
                first = lo;
            }
            n = std::min(n, hi - first + 1);
            if (n <= 0) continue;
            if (horizontal)
                cairo_rectangle(cr_, static_cast<double>(first), static_cast<double>(band), static_cast<double>(n),
                                static_cast<double>(w));
            else
                cairo_rectangle(cr_, static_cast<double>(band), static_cast<double>(first), static_cast<double>(w),
                                static_cast<double>(n));
            // A solid line is a single rectangle.
            if (lineStyle_ != kLineOnOffDash) break;
        }
        // All rectangles of the line are filled at once.
        cairo_fill(cr_);
    } else {
        // Through the centres of the end pixels, lengthened by half a pixel at each end so that
        // the end pixels are covered; butt caps, so that dashes keep their length.
        const double dx = static_cast<double>(b.h - a.h), dy = static_cast<double>(b.v - a.v);
        const double length = std::sqrt(dx * dx + dy * dy);
        const double ex = 0.5 * dx / length, ey = 0.5 * dy / length;
        applyPen();
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(cr_, static_cast<double>(a.h) + 0.5 - ex, static_cast<double>(a.v) + 0.5 - ey);
        cairo_line_to(cr_, static_cast<double>(b.h) + 0.5 + ex, static_cast<double>(b.v) + 0.5 + ey);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

void CDrawContext::drawPolygon(const CPoint* points, long count, CDrawStyle style) {
    if (!cr_ || !points || count < 2) return;
    beginDrawing();
    // With no current point (the clip in beginDrawing cleared the path), the first cairo_line_to
    // acts as a move.
    for (long i = 0; i < count; ++i)
        cairo_line_to(cr_, static_cast<double>(points[i].h) + 0.5, static_cast<double>(points[i].v) + 0.5);
    cairo_close_path(cr_);
    if (style != kDrawStroked) {
        setSource(fillColor_);
        // The _preserve calls keep the path for the stroke that follows.
        cairo_fill_preserve(cr_);
    }
    if (style != kDrawFilled) {
        applyPen();
        cairo_stroke_preserve(cr_);
    }
    // The path is not part of cairo's saved state, so it is cleared before the restore.
    cairo_new_path(cr_);
    cairo_restore(cr_);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style) {
    const CRect r = rect.normalized();
    if (!cr_ || r.isEmpty()) return;
    if (style != kDrawStroked) {
        beginDrawing();
        setSource(fillColor_);
        cairo_rectangle(cr_, static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.width()),
                        static_cast<double>(r.height()));
        cairo_fill(cr_);
        cairo_restore(cr_);
    }
    if (style == kDrawFilled) return;
    // Four segments joined at the corners, each drawn on the outer pixel rows and columns, so the
    // corner pixels are covered by two segments.
    if (lineStyle_ == kLineOnOffDash) {
        const CPoint corners[5] = {{r.left, r.top},
                                   {r.right - 1, r.top},
                                   {r.right - 1, r.bottom - 1},
                                   {r.left, r.bottom - 1},
                                   {r.left, r.top}};
        for (int i = 0; i < 4; ++i) strokeSegment(corners[i], corners[i + 1]);
        return;
    }
    // The band between an outer and an inner rectangle, filled even-odd so that no pixel is
    // covered twice (a translucent frame colour stays even at the corners).
    const CCoord w = lineWidth_;
    // For r = (10,10)-(20,20) and w = 3, the outer rectangle is 9..21 and the inner one is 12..18,
    // so the band is three pixels wide around rows and columns 10 and 19.
    const CCoord ol = bandStart(r.left, w), ot = bandStart(r.top, w);
    const CCoord orr = bandStart(r.right - 1, w) + w, ob = bandStart(r.bottom - 1, w) + w;
    const CCoord il = ol + w, it = ot + w, ir = orr - w, ib = ob - w;
    beginDrawing();
    setSource(frameColor_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr_, static_cast<double>(ol), static_cast<double>(ot), static_cast<double>(orr - ol),
                    static_cast<double>(ob - ot));
    // When the frame is too thick for a hole, only the outer rectangle is filled.
    if (ir > il && ib > it)
        cairo_rectangle(cr_, static_cast<double>(il), static_cast<double>(it), static_cast<double>(ir - il),
                        static_cast<double>(ib - it));
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style) {
    const CRect r = rect.normalized();
    if (!cr_ || r.isEmpty()) return;
    const double cx = static_cast<double>(r.left + r.right) / 2.0;
    const double cy = static_cast<double>(r.top + r.bottom) / 2.0;
    auto ellipsePath = [&](double rx, double ry) {
        cairo_new_path(cr_);
        // Zero or negative radii give no path and no drawing: a width of 1 gives a stroke radius
        // of 1/2 - 0.5 = 0.
        if (rx <= 0.0 || ry <= 0.0) return false;
        // The path keeps its shape after the restore, while the scale is undone, so the stroke's
        // pen width is not scaled with the radii.
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, rx, ry);
        cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2.0 * G_PI);
        cairo_restore(cr_);
        return true;
    };
    beginDrawing();
    if (style != kDrawStroked &&
        ellipsePath(static_cast<double>(r.width()) / 2.0, static_cast<double>(r.height()) / 2.0)) {
        setSource(fillColor_);
        cairo_fill(cr_);
    }
    if (style != kDrawFilled &&
        ellipsePath(static_cast<double>(r.width()) / 2.0 - 0.5, static_cast<double>(r.height()) / 2.0 - 0.5)) {
        applyPen();
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

void CDrawContext::drawPoint(const CPoint& p, const CColor& color) {
    if (!cr_) return;
    beginDrawing();
    setSource(color);
    // Fills exactly one pixel square in drawing coordinates.
    cairo_rectangle(cr_, static_cast<double>(p.h), static_cast<double>(p.v), 1.0, 1.0);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CDrawContext::setFont(const CFontRef font, const long& size, const long& style) {
    // A null font falls back to kNormalFont. A size of 0 or less, or a negative style, takes the
    // font's own value.
    font_ = font ? font : kNormalFont;
    fontName_ = font_->getName();
    fontSize_ = size > 0 ? size : font_->getSize();
    fontStyle_ = style >= 0 ? style : font_->getStyle();
}

CCoord CDrawContext::getStringWidth(const char* text) {
    // Returns the logical width in pixels, or 0 without a context or text.
    if (!cr_ || !text) return 0;
    TextLayout layout(cr_, fontName_, fontSize_, fontStyle_, text);
    return layout.width();
}

void CDrawContext::drawString(const char* text, const CRect& rect, short opaque, CHoriTxtAlign align) {
    const CRect r = rect.normalized();
    if (!cr_ || r.isEmpty()) return;
    // The background is filled before the text check, so an empty string still clears the
    // rectangle.
    if (opaque) drawRect(r, kDrawFilled);
    if (!text || !*text) return;
    beginDrawing();
    cairo_rectangle(cr_, static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.width()),
                    static_cast<double>(r.height()));
    // The rectangle is clipped in drawing coordinates, so text wider than it is cut off.
    cairo_clip(cr_);
    TextLayout layout(cr_, fontName_, fontSize_, fontStyle_, text);
    CCoord x = r.left;
    if (align == kCenterText)
        x = r.left + (r.width() - layout.width()) / 2;
    else if (align == kRightText)
        x = r.right - layout.width();
    const CCoord y = r.top + (r.height() - layout.height()) / 2;
    setSource(fontColor_);
    layout.show(cr_, static_cast<double>(x), static_cast<double>(y));
    cairo_restore(cr_);
}

void CDrawContext::drawString(const char* text, const CPoint& where, bool) {
    if (!cr_ || !text || !*text) return;
    beginDrawing();
    TextLayout layout(cr_, fontName_, fontSize_, fontStyle_, text);
    setSource(fontColor_);
    // where marks the baseline, so the layout's top is raised by its baseline.
    layout.show(cr_, static_cast<double>(where.h), static_cast<double>(where.v - layout.baseline()));
    cairo_restore(cr_);
}

void CDrawContext::setClipRect(const CRect& clip) {
    // Stored in surface coordinates: normalised, shifted by the current offset and bounded to the
    // surface. A later change of offset leaves it where it was on the surface.
    clip_ = clip.normalized();
    clip_.offset(offset_.h, offset_.v);
    clip_.bound(CRect(0, 0, width_, height_));
}

CRect& CDrawContext::getClipRect(CRect& clip) const {
    clip = clip_;
    // The offset is undone, so callers get the clip back in drawing coordinates.
    clip.offset(-offset_.h, -offset_.v);
    return clip;
}

void CDrawContext::resetClipRect() { clip_ = CRect(0, 0, width_, height_); }

// Off-screen images

COffscreenContext::COffscreenContext(CFrame*, long width, long height, const CColor background)
    : COffscreenContext(width, height, background) {}

COffscreenContext::COffscreenContext(long width, long height, const CColor background) {
    // Sizes are held within 0..32767.
    const int w = static_cast<int>(std::clamp(width, 0L, 32767L));
    const int h = static_cast<int>(std::clamp(height, 0L, 32767L));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface_);
    // SOURCE replaces the pixels with the background, alpha included, rather than blending it;
    // OVER is set again for later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, background.red / 255.0, background.green / 255.0, background.blue / 255.0,
                          background.alpha / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The cairo context is made here and kept through attach; the destructor destroys it.
    attach(cr, w, h);
}

COffscreenContext::~COffscreenContext() {
    // The context goes first, since it still references the surface.
    cairo_destroy(getCairo());
    cairo_surface_destroy(surface_);
}

void COffscreenContext::copyFrom(CDrawContext* dest, CRect destRect, CPoint srcOffset) {
    destRect.normalize();
    if (!dest || !dest->getCairo() || destRect.isEmpty()) return;
    // Flushed so that cairo has finished any pending drawing before the surface is read.
    cairo_surface_flush(surface_);
    cairo_t* cr = dest->getCairo();
    dest->beginDrawing();
    // The image origin is placed so that srcOffset lands at destRect's top-left: left 50 and
    // srcOffset.h 10 put it at x 40.
    cairo_set_source_surface(cr, surface_, static_cast<double>(destRect.left - srcOffset.h),
                             static_cast<double>(destRect.top - srcOffset.v));
    // Nearest filtering copies pixels unblended when the destination's transform is not
    // whole-pixel.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, static_cast<double>(destRect.left), static_cast<double>(destRect.top),
                    static_cast<double>(destRect.width()), static_cast<double>(destRect.height()));
    cairo_fill(cr);
    cairo_restore(cr);
}

CColor COffscreenContext::getPixel(CCoord x, CCoord y) const {
    // Points outside the image give transparent black.
    if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) return CColor{0, 0, 0, 0};
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    std::uint32_t px;
    // ARGB32 is one native-endian 32-bit word per pixel with alpha in the top byte; memcpy reads
    // it without an aligned or aliased access.
    std::memcpy(&px, row + x * 4, 4);
    const unsigned a = px >> 24;
    // Colours are stored premultiplied and are divided back out with rounding: a = 128 and a
    // stored 64 give (16320 + 64) / 128 = 128.
    auto un = [a](unsigned c) { return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
    return CColor{un((px >> 16) & 0xFF), un((px >> 8) & 0xFF), un(px & 0xFF), static_cast<std::uint8_t>(a)};
}

bool COffscreenContext::writePng(const char* path) const {
    if (!path) return false;
    cairo_surface_flush(surface_);
    // Returns false for a null path or for any cairo error while writing.
    return cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}
