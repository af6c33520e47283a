// quarvin-art: draws the editors' bitmaps of one plug-in from the art table.
//
//   quarvin-art <Tembrix|Dovrena> <folder> [contact-sheet.png [mock-up prefix]]
//
// writes every bitmap of that plug-in as <folder>/bmpNNNNN.png (a strip's frames one under
// the other), a contact sheet of them all when asked, and mock-ups (<prefix>-NNN.png: each page
// in the window and each panel, with the widgets that the label rows place) for review, with
// the boxes of the texts drawn on the backgrounds (<prefix>-texts.txt) for the tests. One routine per kind of widget;
// sizes, frame counts, texts and colours come from the table, texts on backgrounds from the
// label rows.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/artwork/ArtTable.h"

namespace {

using namespace qart;

// Used for every full circle (0 to 2π) and for the knob arc angles below.
constexpr double kPi = 3.14159265358979323846;

// Colour with each channel from 0 to 1, the range cairo takes for sources and gradient stops.
struct Rgb {
    double r, g, b;
};

// Splits a 0xRRGGBB constant into channels, each byte divided by 255: 0xff8000 gives (1, 0.502,
// 0).
constexpr Rgb rgb(unsigned hex) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0};
}

// One dark palette for both plug-ins; each has its accent for titles and boxes.
constexpr Rgb kWindowTop = rgb(0x24282f);
constexpr Rgb kWindowBottom = rgb(0x16181c);
constexpr Rgb kPanel = rgb(0x1f2329);
constexpr Rgb kRaised = rgb(0x30353e);
constexpr Rgb kRaisedLow = rgb(0x262a31);
constexpr Rgb kEdge = rgb(0x474e59);
constexpr Rgb kInset = rgb(0x0f1114);
constexpr Rgb kText = rgb(0xdce2ea);
constexpr Rgb kLabel = rgb(0xa3acb8);
constexpr Rgb kDimText = rgb(0x5c636d);
// The brightest colour drawn: never pure white, which is the colour key that the kit leaves
// out of the bitmaps widgets draw transparently (knobs).
constexpr Rgb kBright = rgb(0xf4f7fa);
// The six accent colours a row picks by its accent index.
constexpr Rgb kAccents[] = {rgb(0xf2a33a), rgb(0x35c6b4), rgb(0x4f95ea), rgb(0x67cc5f), rgb(0xe35d6e), rgb(0xa9b1bd)};

// Out-of-range indices are clamped rather than rejected: -1 gives the first accent and 9 gives the
// last (index 5).
Rgb accentOf(int accent) { return kAccents[std::clamp(accent, 0, 5)]; }

// Linear blend from a towards b: t = 0 gives a, t = 1 gives b, and t = 0.55 moves each channel 55%
// of the way to b.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Alpha defaults to opaque. The source stays set until the next call, so every routine sets it
// before each fill or stroke.
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Only adds the path; the caller fills or strokes it. The radius is cut to half the smaller side,
// so a 10 x 6 box asked for r = 4 gets r = 3 and its arcs meet without crossing. The new sub-path
// keeps the outline from joining a current point left by earlier drawing.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Leaves the gradient as the current source for the caller's next fill or paint. cairo_set_source
// holds its own reference, so the pattern is released here at once.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// ---- Text ----------------------------------------------------------------------------

enum class Align { Left, Centre, Right };

// px is an absolute size in device pixels, not points. The defaults are the plain label style.
struct TextStyle {
    double px = 10;
    bool bold = false;
    Rgb colour = kLabel;
};

// The caller owns the returned layout and must g_object_unref it. The font size is set in Pango
// units, px times PANGO_SCALE.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans");
    pango_font_description_set_absolute_size(font, style.px * PANGO_SCALE);
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Where a text landed: its ink box and its baseline.
struct InkBox {
    // All zero when nothing was drawn.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double baseline = 0;
};

// Text aligned at x whose capitals are vertically centred on cy, whatever its letters: texts
// of one style drawn at one cy share their baseline (a "y" or a "g" hangs below it, as in
// print). Returns where its ink landed.
InkBox drawText(cairo_t* cr, const std::string& text, double x, double cy, Align align, const TextStyle& style) {
    // An empty text draws nothing and reports an all-zero box with baseline 0.
    if (text.empty()) return {};
    // A capital H gives the height of capitals in this style, independent of the text's own
    // letters. Centring that height on cy, rather than the text's ink, gives texts of one style at
    // one cy a common baseline.
    PangoLayout* capitals = makeLayout(cr, "H", style);
    PangoRectangle capital;
    pango_layout_get_pixel_extents(capitals, &capital, nullptr);
    g_object_unref(capitals);
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // logical.x is the layout's own offset from its origin; subtracting it puts the logical box's
    // left edge at x. For Centre with a logical width of 40 at x = 100, the left edge lands at 80.
    double left = x - logical.x;
    if (align == Align::Centre) left = x - logical.width / 2.0 - logical.x;
    if (align == Align::Right) left = x - logical.width - logical.x;
    // Rounded so that the glyphs start on a whole pixel. With cy = 16, capital.y = 3 and
    // capital.height = 7, top = round(9.5) = 10.
    const double top = std::round(cy - (capital.y + capital.height / 2.0));
    setColour(cr, style.colour);
    cairo_move_to(cr, std::round(left), top);
    pango_cairo_show_layout(cr, layout);
    // pango_layout_get_baseline is in Pango units; dividing by PANGO_SCALE gives pixels below the
    // layout's top.
    const double baseline = top + pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    g_object_unref(layout);
    // The ink extents are relative to the layout's origin, so they are shifted by the same rounded
    // left and top the text was drawn at.
    const double x0 = std::round(left) + ink.x, y0 = top + ink.y;
    return {x0, y0, x0 + ink.width, y0 + ink.height, baseline};
}

// Width of the logical box in whole pixels, which is the same measure drawText centres on.
int textWidth(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = makeLayout(cr, text, style);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.width;
}

// The largest size up to px at which the text fits in width.
TextStyle fitted(cairo_t* cr, const std::string& text, TextStyle style, double width) {
    while (style.px > 7 && textWidth(cr, text, style) > width) style.px -= 0.5;
    // The loop above shrinks the size in steps of 0.5 px and stops at 7 px even if the text is
    // still too wide. For example, 11 px text that measures 62 px for a 50 px box is tried at 10.5
    // px, 10 px and so on until it fits.
    return style;
}

// Cuts at each '|' and keeps empty parts: "A|B|" gives {"A", "B", ""}, and a text without a bar
// gives a single part.
std::vector<std::string> split(const char* text) {
    std::vector<std::string> parts;
    std::string s = text;
    size_t start = 0;
    for (size_t bar; (bar = s.find('|', start)) != std::string::npos; start = bar + 1)
        parts.push_back(s.substr(start, bar - start));
    parts.push_back(s.substr(start));
    return parts;
}

// ---- Glyphs of the small buttons ------------------------------------------------------

void drawGlyph(cairo_t* cr, const std::string& name, double x, double y, double w, double h, Rgb colour) {
    // The glyph box is centred and capped at 14 x 9 with at least 4 px margin on each side. A 20 x
    // 16 button gets a 12 x 8 glyph.
    const double cx = x + w / 2, cy = y + h / 2;
    const double gw = std::min(w - 8, 14.0), gh = std::min(h - 8, 9.0);
    const double l = cx - gw / 2, r = cx + gw / 2, t = cy - gh / 2, b = cy + gh / 2;
    // Most branches only build an open path; the single stroke at the end draws them all at 1.5 px
    // with round joins.
    setColour(cr, colour);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (name == "tri") {
        cairo_move_to(cr, l, b);
        cairo_line_to(cr, cx, t);
        cairo_line_to(cr, r, b);
    } else if (name == "saw") {
        cairo_move_to(cr, l, t);
        cairo_line_to(cr, r, b);
        cairo_line_to(cr, r, t);
    } else if (name == "ramp") {
        cairo_move_to(cr, l, b);
        cairo_line_to(cr, r, t);
        cairo_line_to(cr, r, b);
    } else if (name == "square") {
        cairo_move_to(cr, l, b);
        cairo_line_to(cr, l, t);
        cairo_line_to(cr, cx, t);
        cairo_line_to(cr, cx, b);
        cairo_line_to(cr, r, b);
        cairo_line_to(cr, r, t);
    } else if (name == "sh") {
        // Four fixed levels, as fractions of the glyph height from its top, with vertical risers
        // joining each step to the next.
        const double steps[] = {0.6, 0.1, 0.8, 0.35};
        for (int i = 0; i < 4; ++i) {
            const double yy = t + gh * steps[i];
            cairo_move_to(cr, l + gw * i / 4, yy);
            cairo_line_to(cr, l + gw * (i + 1) / 4, yy);
            if (i < 3) cairo_line_to(cr, l + gw * (i + 1) / 4, t + gh * steps[i + 1]);
        }
    } else if (name == "zoom") {
        // A lens of radius 3.5 and its handle, both at fixed pixel offsets from the centre rather
        // than scaled to the glyph box.
        cairo_arc(cr, cx - 1.5, cy - 1, 3.5, 0, 2 * kPi);
        cairo_move_to(cr, cx + 1, cy + 1.5);
        cairo_line_to(cr, cx + 4, cy + 4.5);
    } else if (name == "all" || name == "odd" || name == "even" || name == "dot") {
        // "dot" is one dot at the centre; the others are four dots spread from l + 1.5 to r - 1.5.
        // "odd" fills the first and third dots, "even" the second and fourth.
        const int n = name == "dot" ? 1 : 4;
        for (int i = 0; i < n; ++i) {
            const double dx = n == 1 ? cx : l + 1.5 + i * (gw - 3) / 3;
            const bool filled = name == "all" || name == "dot" || (name == "odd" ? i % 2 == 0 : i % 2 == 1);
            // A new sub-path keeps each circle from being joined to the previous one by a line.
            // fill_preserve leaves the circle in the path, so the final stroke rings every dot,
            // whether filled or hollow.
            cairo_new_sub_path(cr);
            cairo_arc(cr, dx, cy, 1.8, 0, 2 * kPi);
            if (filled) {
                cairo_fill_preserve(cr);
            }
        }
        // The rings are drawn at 1 px instead of the 1.5 px used for the wave lines.
        cairo_set_line_width(cr, 1);
    } else if (name == "up" || name == "down") {
        // s flips the triangle: "up" has its point above the centre, "down" below. The triangle is
        // filled, so the function returns before the final stroke.
        const double s = name == "up" ? -1 : 1;
        cairo_move_to(cr, cx - 4, cy - 2 * s);
        cairo_line_to(cr, cx + 4, cy - 2 * s);
        cairo_line_to(cr, cx, cy + 2.5 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
        return;
    } else if (name == "close") {
        // Two diagonals 8 px long, stroked at 2 px.
        cairo_move_to(cr, cx - 4, cy - 4);
        cairo_line_to(cr, cx + 4, cy + 4);
        cairo_move_to(cr, cx + 4, cy - 4);
        cairo_line_to(cr, cx - 4, cy + 4);
        cairo_set_line_width(cr, 2);
    }
    cairo_stroke(cr);
}

// Text or glyph ('@' names a glyph) centred in a box.
void drawCaption(cairo_t* cr, const char* text, double x, double y, double w, double h, Rgb colour, double px) {
    // A null or empty text draws nothing.
    if (text == nullptr || *text == 0) return;
    // The rest of the text after '@' is the glyph's name.
    if (*text == '@') {
        drawGlyph(cr, text + 1, x, y, w, h, colour);
        return;
    }
    // Bold, shrunk until it fits the box less 3 px on each side, and centred by its capitals.
    const TextStyle style = fitted(cr, text, {px, true, colour}, w - 6);
    drawText(cr, text, x + w / 2, y + h / 2, Align::Centre, style);
}

// ---- Widgets --------------------------------------------------------------------------

// Knob angles: from the lower left (0) round the top to the lower right (1).
constexpr double kArcStart = 0.75 * kPi;
// In cairo's y-down space, 0.75π points to the lower left and 0.75π + 1.5π = 2.25π to the lower
// right. A value of 0.5 lands at 1.5π, straight up.
constexpr double kArcSweep = 1.5 * kPi;

// A radial gradient lit from the upper left fills the body; a dark rim and a pointer follow. The
// pointer runs from 30% to 85% of the radius at the value's angle.
void knobBody(cairo_t* cr, double cx, double cy, double r, double value, Rgb pointer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.39, 0.44);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.13, 0.145, 0.165);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, rgb(0x0b0c0e));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double a = kArcStart + kArcSweep * value;
    setColour(cr, pointer);
    // The pointer thickens with the radius but never gets thinner than 1.5 px; for r = 14 it is 2
    // px.
    cairo_set_line_width(cr, std::max(1.5, r / 7));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx + std::cos(a) * r * 0.3, cy + std::sin(a) * r * 0.3);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.85, cy + std::sin(a) * r * 0.85);
    cairo_stroke(cr);
}

// Values are fractions of the knob sweep, not angles. At least 0.004 of the sweep is drawn, so a
// zero-length arc still shows a sliver.
void valueArc(cairo_t* cr, double cx, double cy, double r, double width, double from, double to, Rgb colour,
              double alpha = 1) {
    // The arc always runs from the smaller fraction to the larger, so a bipolar arc below the
    // middle (0.5 to 0.2) still draws.
    if (to < from) std::swap(from, to);
    setColour(cr, colour, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, cx, cy, r, kArcStart + kArcSweep * from, kArcStart + kArcSweep * std::max(to, from + 0.004));
    cairo_stroke(cr);
}

void drawKnob(cairo_t* cr, const Art& a, int frame) {
    const double cx = a.width / 2.0, cy = a.frameHeight / 2.0;
    // Without a set radius, the knob fills its frame less 3 px. A 40 x 44 frame gives r = 17.
    const double r = a.radius > 0 ? a.radius : std::min(a.width, a.frameHeight) / 2.0 - 3;
    // The frame index maps evenly onto 0..1: with 101 frames, frame 50 is 0.5. A single frame
    // counts as the minimum.
    const double v = a.frames > 1 ? double(frame) / (a.frames - 1) : 0;
    const Rgb accent = accentOf(a.accent);
    // The dark track of the whole sweep, drawn first so the value arc or the ticks lie on it.
    valueArc(cr, cx, cy, r - 1.5, 3, 0, 1, rgb(0x0c0d10));
    // With eight frames or fewer each frame is a detent, so ticks replace the continuous arc.
    if (a.frames <= 8) {
        // A few positions: a tick for each, the chosen one lit.
        for (int i = 0; i < a.frames; ++i) {
            // Ticks are spaced evenly from the start to the end of the sweep. With 5 frames they
            // sit at fractions 0, 0.25, 0.5, 0.75 and 1.
            const double t = kArcStart + kArcSweep * i / (a.frames - 1);
            setColour(cr, i == frame ? accent : kEdge);
            cairo_arc(cr, cx + std::cos(t) * (r - 1.5), cy + std::sin(t) * (r - 1.5), i == frame ? 2.5 : 1.6, 0,
                      2 * kPi);
            cairo_fill(cr);
        }
    } else {
        // A bipolar knob fills from the middle towards the value, so frame 0 fills the left half.
        const double from = a.look == kBipolar ? 0.5 : 0.0;
        valueArc(cr, cx, cy, r - 1.5, 3, from, v, accent);
    }
    const std::vector<std::string> names = split(a.text);
    // Names come from the row's text split at '|'. A detent that has no name, or an empty one,
    // falls through to the plain body with a bright pointer.
    if (a.frames <= 8 && frame < int(names.size()) && !names[frame].empty()) {
        // Named positions: the body carries the chosen name.
        knobBody(cr, cx, cy, r * 0.66, v, rgb(0x3a3f47));
        drawText(cr, names[frame], cx, cy, Align::Centre, fitted(cr, names[frame], {9, true, kText}, r * 1.3));
        return;
    }
    knobBody(cr, cx, cy, r * 0.66, v, kText);
}

void drawWheel(cairo_t* cr, const Art& a, int frame) {
    const double v = a.frames > 1 ? double(frame) / (a.frames - 1) : 0;
    // The face is at most 22 px wide and keeps 4 px margins above and below. The recess drawn next
    // adds 2 px around it.
    const double ww = std::min(a.width - 8.0, 22.0), wh = a.frameHeight - 8.0;
    const double x = (a.width - ww) / 2, y = 4;
    roundedRect(cr, x - 2, y - 2, ww + 4, wh + 4, 4);
    setColour(cr, kInset);
    cairo_fill(cr);
    // The wheel's face: shaded like a cylinder, ridges that roll with the value.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + wh);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.11, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.33, 0.36, 0.40);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.10, 0.11, 0.12);
    roundedRect(cr, x, y, ww, wh, 3);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    const double period = 6;
    // The ridges shift by 0.8 of the face height over the full range, wrapped to one period. With
    // wh = 72 and v = 0, the phase is fmod(57.6, 6) = 3.6.
    const double phase = std::fmod((1 - v) * wh * 0.8, period);
    cairo_set_line_width(cr, 1);
    for (double yy = y + phase; yy < y + wh; yy += period) {
        // shade is 1 at the face's middle and 0 at its ends, so ridges are most opaque in the
        // middle, matching the cylinder shading.
        const double shade = 1 - std::abs((yy - y) / wh - 0.5) * 2;
        setColour(cr, rgb(0x0d0e10), 0.35 + 0.4 * shade);
        // floor + 0.5 puts each 1 px line on a pixel centre so it stays sharp.
        cairo_move_to(cr, x + 2, std::floor(yy) + 0.5);
        cairo_line_to(cr, x + ww - 2, std::floor(yy) + 0.5);
        cairo_stroke(cr);
    }
    // Marker at the value (top is the maximum), and the centre for a bipolar wheel.
    const double my = y + 3 + (1 - v) * (wh - 6);
    // A bipolar wheel gets small ticks outside both edges of the face at its middle height.
    if (a.look == kBipolar) {
        setColour(cr, kEdge);
        cairo_rectangle(cr, x - 2, y + wh / 2 - 0.5, 2, 1);
        cairo_rectangle(cr, x + ww, y + wh / 2 - 0.5, 2, 1);
        cairo_fill(cr);
    }
    setColour(cr, accentOf(a.accent));
    cairo_rectangle(cr, x + 1, std::round(my) - 1.5, ww - 2, 3);
    cairo_fill(cr);
}

void drawRing(cairo_t* cr, const Art& a, int frame) {
    const double cx = a.width / 2.0, cy = a.frameHeight / 2.0;
    // 5 px margin leaves room for the 6 px track and for the end-cap notch.
    const double r = std::min(a.width, a.frameHeight) / 2.0 - 5;
    const Rgb accent = accentOf(a.accent);
    valueArc(cr, cx, cy, r, 6, 0, 1, rgb(0x0c0d10));
    // Few frames means named bands instead of a continuous value.
    if (a.frames <= 8) {
        // Bands: one per frame, the frame's own band lit, its name inside the ring.
        const std::vector<std::string> names = split(a.text);
        for (int i = 0; i < a.frames; ++i) {
            // Each band takes 1/frames of the sweep less a gap of 0.01 at each end. With 4 frames,
            // band 1 runs from 0.26 to 0.49.
            const double f0 = double(i) / a.frames + 0.01, f1 = double(i + 1) / a.frames - 0.01;
            valueArc(cr, cx, cy, r, 5, f0, f1, i == frame ? accent : kEdge, i == frame ? 1 : 0.6);
            if (i < int(names.size())) {
                // The name sits at the band's middle angle, 13 px inside the ring.
                const double t = kArcStart + kArcSweep * (i + 0.5) / a.frames;
                const double lr = r - 13;
                drawText(cr, names[i], cx + std::cos(t) * lr, cy + std::sin(t) * lr, Align::Centre,
                         {8.5, i == frame, i == frame ? kText : kDimText});
            }
        }
        return;
    }
    // The value is the middle of the frame's share, so it never reaches 0 or 1. With 10 frames,
    // frame 0 stands at 0.05 and frame 9 at 0.95.
    const double v = (frame + 0.5) / a.frames;
    valueArc(cr, cx, cy, r, 5, a.look == kBipolar ? 0.5 : 0.0, v, accent);
    // End cap: a bright notch where the value stands.
    const double t = kArcStart + kArcSweep * v;
    setColour(cr, kText);
    cairo_set_line_width(cr, 2);
    // The notch runs from 5 px inside to 4 px outside the ring radius, crossing the whole 5 px
    // arc.
    cairo_move_to(cr, cx + std::cos(t) * (r - 5), cy + std::sin(t) * (r - 5));
    cairo_line_to(cr, cx + std::cos(t) * (r + 4), cy + std::sin(t) * (r + 4));
    cairo_stroke(cr);
}

void drawDisc(cairo_t* cr, const Art& a, int frame) {
    const double cx = a.width / 2.0, cy = a.frameHeight / 2.0;
    // The body nearly fills the frame, leaving 1 px for its rim. The value arc runs 3 px inside
    // the body's edge, on top of it.
    const double r = std::min(a.width, a.frameHeight) / 2.0 - 1;
    const double v = a.frames > 1 ? double(frame) / (a.frames - 1) : 0;
    knobBody(cr, cx, cy, r, v, kText);
    valueArc(cr, cx, cy, r - 3, 2, 0, v, accentOf(a.accent), 0.9);
}

// Frame state of the two-state widgets: 0 off or released, 1 pressed or half, 2 on.
int stateOf(const Art& a, int frame) {
    // Frames map to states: 2 frames give 0 and 2, 3 frames give 0, 1 and 2, and 4 frames give 0,
    // 1, 1 and 2. Every frame between the first and last is state 1.
    if (a.frames == 1) return 0;
    if (a.frames == 2) return frame == 0 ? 0 : 2;
    return frame == 0 ? 0 : (frame == a.frames - 1 ? 2 : 1);
}

void drawButton(cairo_t* cr, const Art& a, int frame) {
    const int state = stateOf(a, frame);
    const double w = a.width, h = a.frameHeight;
    const Rgb accent = accentOf(a.accent);
    const bool hover = a.look == kHover;
    // The 0.5 px offset puts the 1 px border on pixel centres.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    if (state == 2)
        verticalGradient(cr, 0, h, mix(kRaised, accent, 0.55), mix(kRaisedLow, accent, 0.35));
    else if (state == 1)
        verticalGradient(cr, 0, h, mix(kInset, accent, 0.2), mix(kRaisedLow, accent, 0.15));
    else
        verticalGradient(cr, 0, h, hover ? mix(kRaised, kText, 0.08) : kRaised, kRaisedLow);
    // fill_preserve keeps the rounded path, so the border is stroked along the same outline.
    cairo_fill_preserve(cr);
    setColour(cr, state > 0 ? accent : (hover ? mix(kEdge, kText, 0.35) : kEdge));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The on state uses the brightest ink and hover a lighter one. kDim greys the caption in every
    // state, on included.
    Rgb ink = state == 2 ? kBright : (hover ? kText : kLabel);
    if (a.look == kDim) ink = kDimText;
    // The pressed or half state moves the caption 1 px right and down, as if pushed in.
    const double shift = state == 1 ? 1 : 0;
    // Caption size is capped at 11 px and at the height less 8: a 16 px high button gets 8 px.
    drawCaption(cr, a.text, shift, shift, w, h, ink, std::min(11.0, h - 8));
}

void drawLed(cairo_t* cr, const Art& a, int frame) {
    const double cx = a.width / 2.0, cy = a.frameHeight / 2.0;
    // 4 px margin leaves room for the glow, which reaches 4 px beyond the lamp in lit frames.
    const double r = std::min(a.width, a.frameHeight) / 2.0 - 4;
    const Rgb accent = accentOf(a.accent);
    // Every frame after the first is lit.
    if (frame > 0) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r + 4);
        cairo_pattern_add_color_stop_rgba(glow, 0, accent.r, accent.g, accent.b, 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 1, accent.r, accent.g, accent.b, 0);
        cairo_arc(cr, cx, cy, r + 4, 0, 2 * kPi);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColour(cr, frame > 0 ? mix(accent, kBright, 0.25) : mix(kInset, accent, 0.18));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x0b0c0e));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawSelector(cairo_t* cr, const Art& a, int frame) {
    const double w = a.width, h = a.frameHeight;
    const Rgb accent = accentOf(a.accent);
    const int n = a.frames;
    // Two positions and no text draw a small slide switch, 16 x 8 px, centred in the frame.
    if (n == 2 && (a.text == nullptr || *a.text == 0)) {
        // A small slide: lever to the left for the first position, to the right for the second.
        const double sw = 16, sh = 8, x = (w - sw) / 2, y = (h - sh) / 2;
        roundedRect(cr, x, y, sw, sh, sh / 2);
        setColour(cr, frame ? mix(kInset, accent, 0.45) : kInset);
        cairo_fill_preserve(cr);
        setColour(cr, kEdge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The lever's centre sits at the track's left or right rounded end, and it is 1 px larger
        // than the track's half-height.
        const double lx = frame ? x + sw - sh / 2 : x + sh / 2;
        cairo_arc(cr, lx, y + sh / 2, sh / 2 + 1, 0, 2 * kPi);
        setColour(cr, frame ? accent : kLabel);
        cairo_fill(cr);
        return;
    }
    // A frame taller than wide stacks one lamp per position and writes no text.
    if (h > w) {
        // Stacked lamps, the frame's own lit, top first.
        const double step = h / n;
        for (int i = 0; i < n; ++i) {
            const double cy = step * (i + 0.5);
            // Each lamp fits its slot or the width, whichever is smaller, less 2.5 px. With step
            // 12 in a 16 px wide frame, the radius is 3.5.
            cairo_arc(cr, w / 2, cy, std::min(step, w) / 2 - 2.5, 0, 2 * kPi);
            setColour(cr, i == frame ? accent : mix(kInset, accent, 0.15));
            cairo_fill_preserve(cr);
            setColour(cr, rgb(0x0b0c0e));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        return;
    }
    // Segments side by side with their letters, the frame's own lit.
    const std::vector<std::string> names = split(a.text);
    // Positions share the width less 1 px on each side. A 62 px wide selector with 3 positions has
    // 20 px segments.
    const double step = (w - 2) / n;
    // A 17 px trough centred vertically, whatever the frame height.
    roundedRect(cr, 0.5, h / 2 - 8.5, w - 1, 17, 3);
    setColour(cr, kInset);
    cairo_fill_preserve(cr);
    setColour(cr, kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < n; ++i) {
        const double x = 1 + step * i;
        if (i == frame) {
            roundedRect(cr, x + 0.5, h / 2 - 7, step - 1, 14, 2);
            setColour(cr, accent);
            cairo_fill(cr);
        }
        if (i < int(names.size()))
            drawText(cr, names[i], x + step / 2, h / 2, Align::Centre, {9, true, i == frame ? rgb(0x101010) : kLabel});
    }
}

void drawTrack(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    // Orientation comes from the shape; a square track counts as horizontal.
    const bool horizontal = w >= h;
    const double t = 4;
    if (horizontal)
        roundedRect(cr, 1, h / 2 - t / 2, w - 2, t, 2);
    else
        roundedRect(cr, w / 2 - t / 2, 1, t, h - 2, 2);
    setColour(cr, kInset);
    cairo_fill_preserve(cr);
    setColour(cr, kEdge, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawHandle(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    const Rgb accent = accentOf(a.accent);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2);
    verticalGradient(cr, 0, h, rgb(0x5a616c), rgb(0x2c3037));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x0b0c0e));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setColour(cr, accent);
    // The accent line runs across the direction of travel: a vertical stripe on a wide handle, a
    // horizontal one on a tall handle.
    if (w >= h)
        cairo_rectangle(cr, w / 2 - 1, 2, 2, h - 4);
    else
        cairo_rectangle(cr, 2, h / 2 - 1, w - 4, 2);
    cairo_fill(cr);
}

void drawMenu(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    const Rgb accent = accentOf(a.accent);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    // kOpen tints the background with the accent. kHover, below, colours only the border and the
    // drop-down mark.
    if (a.look == kOpen)
        verticalGradient(cr, 0, h, mix(kRaised, accent, 0.25), kRaised);
    else
        verticalGradient(cr, 0, h, rgb(0x1a1d22), rgb(0x121418));
    cairo_fill_preserve(cr);
    setColour(cr, a.look == kHover ? accent : kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The drop-down mark at the right.
    const double ax = w - 8, ay = h / 2;
    setColour(cr, a.look == kHover ? accent : kLabel);
    cairo_move_to(cr, ax - 3.5, ay - 1.5);
    cairo_line_to(cr, ax + 3.5, ay - 1.5);
    cairo_line_to(cr, ax, ay + 2.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (a.text && *a.text) {
        // Text starts at 6 px and may use the width less 20 px, keeping it clear of the drop-down
        // mark centred 8 px from the right edge.
        const TextStyle style = fitted(cr, a.text, {std::min(11.0, h - 6), true, kText}, w - 20);
        drawText(cr, a.text, 6, h / 2, Align::Left, style);
    }
}

void drawField(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    // Any look but kAlt gives the dark inset field.
    setColour(cr, a.look == kAlt ? rgb(0x767b82) : kInset);  // kAlt: mid grey, black and white both read
    cairo_fill_preserve(cr);
    setColour(cr, a.look == kAlt ? rgb(0x8a929c) : kEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawPopUp(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    // The text sits in all but the lowest 10 rows: the box takes those, a shadow the rest.
    roundedRect(cr, 2, 3, w - 3, h - 8, 4);
    setColour(cr, rgb(0x000000), 0.45);
    cairo_fill(cr);
    // The box is 9 px shorter than the frame; the rows below it show only the shadow.
    roundedRect(cr, 0.5, 0.5, w - 3, h - 9, 4);
    verticalGradient(cr, 0, h - 9, rgb(0x3a404a), rgb(0x262a31));
    cairo_fill_preserve(cr);
    setColour(cr, rgb(0x6c7480));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawGrid(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    verticalGradient(cr, 0, h, rgb(0x14171b), rgb(0x0d0f12));
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    // Three lines at the quarters of the height, the middle one twice as strong.
    for (int q = 1; q < 4; ++q) {
        setColour(cr, rgb(0xffffff), q == 2 ? 0.07 : 0.035);
        cairo_move_to(cr, 0, std::floor(h * q / 4) + 0.5);
        cairo_line_to(cr, w, std::floor(h * q / 4) + 0.5);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    setColour(cr, kEdge);
    cairo_stroke(cr);
}

void drawPad(cairo_t* cr, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    verticalGradient(cr, 0, h, rgb(0x15181c), rgb(0x0e1013));
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    const double dashes[] = {1, 3};
    // A dash pattern of 1 on and 3 off applies to the whole path, built in the loop and stroked in
    // one call.
    cairo_set_dash(cr, dashes, 2, 0);
    setColour(cr, rgb(0xffffff), 0.12);
    for (int q = 1; q < 4; ++q) {
        cairo_move_to(cr, std::floor(w * q / 4) + 0.5, 0);
        cairo_line_to(cr, std::floor(w * q / 4) + 0.5, h);
        cairo_move_to(cr, 0, std::floor(h * q / 4) + 0.5);
        cairo_line_to(cr, w, std::floor(h * q / 4) + 0.5);
    }
    cairo_stroke(cr);
    // The dash is cleared so the border is solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    setColour(cr, kEdge);
    cairo_stroke(cr);
    if (a.text && *a.text) {
        const std::vector<std::string> axes = split(a.text);
        const TextStyle style{8.5, false, kDimText};
        // The first axis name goes at the bottom right and the second, if any, at the top left.
        // Further parts are ignored.
        drawText(cr, axes[0], w - 4, h - 7, Align::Right, style);
        if (axes.size() > 1) drawText(cr, axes[1], 4, 7, Align::Left, style);
    }
}

void drawPuck(cairo_t* cr, const Art& a) {
    const double cx = a.width / 2.0, cy = a.frameHeight / 2.0, r = std::min(a.width, a.frameHeight) / 2.0 - 1;
    const Rgb c = accentOf(a.accent);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
    // The highlight starts at kBright rather than white so it stays clear of the colour key.
    cairo_pattern_add_color_stop_rgb(p, 0, kBright.r, kBright.g, kBright.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.45, c.g * 0.45, c.b * 0.45);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColour(cr, rgb(0x000000), 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A soft dot drawn one pixel at a time. Alpha falls linearly from 1 at the centre to 0 at width/2
// + 0.5 px, so the falloff follows the width even in a taller frame.
void drawStamp(cairo_t* cr, const Art& a) {
    const Rgb c = accentOf(a.accent);
    for (int y = 0; y < a.frameHeight; ++y)
        for (int x = 0; x < a.width; ++x) {
            const double dx = x - (a.width - 1) / 2.0, dy = y - (a.frameHeight - 1) / 2.0;
            // For a 9 px wide stamp, the centre pixel (4, 4) has alpha 1 and pixel (0, 4) has 1 -
            // 4/5 = 0.2.
            const double alpha = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy) / (a.width / 2.0 + 0.5));
            setColour(cr, c, alpha);
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }
}

// ---- Backgrounds, pages and panels ---------------------------------------------------

// Where the texts of the backgrounds landed, for the review file: background number, ink box,
// baseline, style and what the text is (a label, a group box's or a background's title, body
// text, the page's name).
struct PlacedText {
    // Number of the bitmap the text is drawn on.
    int background;
    InkBox box;
    TextStyle style;
    // One of "label", "box", "title", "text" and "heading", written as a single word of each line
    // of the texts file.
    const char* kind;
    std::string text;
};
// Filled as backgrounds are rendered and read only by writeTextBoxes, so that file must be written
// after the render loop.
std::vector<PlacedText> gPlacedTexts;

// Draws a text on background a and notes where it landed.
void placeText(cairo_t* cr, const Art& a, const char* kind, const std::string& text, double x, double cy, Align align,
               const TextStyle& style) {
    // The box recorded is the one drawText reports, so an empty text is noted with an all-zero
    // box.
    gPlacedTexts.push_back({a.number, drawText(cr, text, x, cy, align, style), style, kind, text});
}

void drawLabels(cairo_t* cr, Plugin plugin, const Art& a) {
    const Rgb accent = accentOf(a.accent);
    for (const Label& l : labelTable()) {
        // plugins is a bit mask: a row marked for both plug-ins matches either.
        if ((l.plugins & plugin) == 0 || l.background != a.number) continue;
        if (l.side == Side::Box) {
            // The box border is drawn on pixel centres, with a faint white fill over the
            // background.
            roundedRect(cr, l.x + 0.5, l.y + 0.5, l.w - 1, l.h - 1, 5);
            setColour(cr, rgb(0xffffff), 0.025);
            cairo_fill_preserve(cr);
            setColour(cr, kEdge, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // An empty title leaves the border unbroken.
            if (*l.text) {
                const TextStyle style{10, true, accent};
                const int tw = textWidth(cr, l.text, style);
                // A 3 px strip over the top border, 4 px wider than the title on each side, is
                // painted in the colour beneath it. This way the title interrupts the border.
                cairo_rectangle(cr, l.x + 8, l.y - 1, tw + 8, 3);
                setColour(
                    cr, a.kind == Kind::Window ? mix(kWindowTop, kWindowBottom, double(l.y) / a.frameHeight) : kPanel);
                cairo_fill(cr);
                // Centring the capitals at y + 0.5 puts them on the 1 px border line.
                placeText(cr, a, "box", l.text, l.x + 12, l.y + 0.5, Align::Left, style);
            }
            continue;
        }
        if (l.side == Side::Title) {
            placeText(cr, a, "title", l.text, l.x, l.y, Align::Left, {26, true, accent});
            continue;
        }
        if (l.side == Side::Text) {
            placeText(cr, a, "text", l.text, l.x, l.y, Align::Left, {11, false, kLabel});
            continue;
        }
        const Art* w = findArt(plugin, l.widget);
        // Rows whose widget has no bitmap for this plug-in, or whose text is empty, only place
        // widgets for the mock-ups and tests.
        if (w == nullptr || *l.text == 0) continue;
        const TextStyle style{10, false, kLabel};
        // Labels are placed against what the widget draws, such as a knob's circle, not against
        // its whole frame.
        const Area drawn = drawnArea(*w, l.x, l.y);
        // dy moves both the vertical position of side labels and the rows of labels above and
        // below.
        const double cx = (drawn.x0 + drawn.x1) / 2, cy = (drawn.y0 + drawn.y1) / 2 + l.dy;
        switch (l.side) {
            case Side::Below:
                // The capitals' centre is 7 px below the drawn area's bottom, which leaves about 4
                // px between the widget and the tops of 10 px capitals.
                placeText(cr, a, "label", l.text, cx, drawn.y1 + 7 + l.dy, Align::Centre, style);
                break;
            case Side::Above:
                placeText(cr, a, "label", l.text, cx, drawn.y0 - 7 + l.dy, Align::Centre, style);
                break;
            case Side::Left:
                // The right edge of the text is 4 px left of the drawn area.
                placeText(cr, a, "label", l.text, drawn.x0 - 4, cy, Align::Right, style);
                break;
            case Side::Right:
                placeText(cr, a, "label", l.text, drawn.x1 + 4, cy, Align::Left, style);
                break;
            default:
                break;
        }
    }
}

void drawBackground(cairo_t* cr, Plugin plugin, const Art& a) {
    const double w = a.width, h = a.frameHeight;
    if (a.kind == Kind::Window) {
        verticalGradient(cr, 0, h, kWindowTop, kWindowBottom);
        cairo_paint(cr);
        // Top bar of the preset controls.
        cairo_rectangle(cr, 0, 0, w, 30);
        setColour(cr, rgb(0x0f1114));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 30, w, 1);
        setColour(cr, accentOf(a.accent), 0.6);
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, kPanel);
        cairo_fill(cr);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        // Panels get an accent border and pages a neutral one.
        setColour(cr, a.kind == Kind::Panel ? accentOf(a.accent) : kEdge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // A panel's title at the middle of its top, clear of its close button (left) and of
        // the fields the dialogs put at the right. (A page is named by its tab.)
        if (a.kind == Kind::Panel && *a.text)
            placeText(cr, a, "heading", a.text, w / 2, 16, Align::Centre, {12, true, accentOf(a.accent)});
    }
    // Labels come last so they are drawn over the fills and borders.
    drawLabels(cr, plugin, a);
}

void drawFrame(cairo_t* cr, Plugin plugin, const Art& a, int frame) {
    // Button and Kick share one routine; the look and the frame count decide what it draws. The
    // kinds that take no frame draw the same picture in every frame.
    switch (a.kind) {
        case Kind::Window:
        case Kind::Page:
        case Kind::Panel:
            drawBackground(cr, plugin, a);
            break;
        case Kind::Knob:
            drawKnob(cr, a, frame);
            break;
        case Kind::Wheel:
            drawWheel(cr, a, frame);
            break;
        case Kind::Ring:
            drawRing(cr, a, frame);
            break;
        case Kind::Disc:
            drawDisc(cr, a, frame);
            break;
        case Kind::Button:
        case Kind::Kick:
            drawButton(cr, a, frame);
            break;
        case Kind::Selector:
            drawSelector(cr, a, frame);
            break;
        case Kind::Led:
            drawLed(cr, a, frame);
            break;
        case Kind::Track:
            drawTrack(cr, a);
            break;
        case Kind::Handle:
            drawHandle(cr, a);
            break;
        case Kind::Menu:
            drawMenu(cr, a);
            break;
        case Kind::Field:
            drawField(cr, a);
            break;
        case Kind::PopUp:
            drawPopUp(cr, a);
            break;
        case Kind::Grid:
            drawGrid(cr, a);
            break;
        case Kind::Pad:
            drawPad(cr, a);
            break;
        case Kind::Puck:
            drawPuck(cr, a);
            break;
        case Kind::Stamp:
            drawStamp(cr, a);
            break;
    }
}

// Each frame is clipped to its own slot and translated so that its routine draws in 0..width by
// 0..frameHeight and cannot spill into a neighbour. The caller owns the returned surface.
cairo_surface_t* render(Plugin plugin, const Art& a) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.width, a.frameHeight * a.frames);
    cairo_t* cr = cairo_create(s);
    for (int f = 0; f < a.frames; ++f) {
        // save/restore drops each frame's clip and translation before the next one.
        cairo_save(cr);
        cairo_rectangle(cr, 0, f * a.frameHeight, a.width, a.frameHeight);
        cairo_clip(cr);
        cairo_translate(cr, 0, f * a.frameHeight);
        drawFrame(cr, plugin, a, f);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return s;
}

// One frame of a rendered strip with its top-left corner at (x, y) of the current user space.
void paintFrame(cairo_t* cr, cairo_surface_t* strip, const Art& a, int frame, double x, double y) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, a.width, a.frameHeight);
    cairo_clip(cr);
    cairo_set_source_surface(cr, strip, x, y - double(frame) * a.frameHeight);
    cairo_paint(cr);
    cairo_restore(cr);
}

// ---- Contact sheet -------------------------------------------------------------------

// Each bitmap in a cell: a strip shows up to five of its frames side by side; wide
// bitmaps are scaled down to the cell.
bool writeSheet(Plugin plugin, const std::vector<std::pair<const Art*, cairo_surface_t*>>& images, const char* path) {
    // Sheet width, the widest a cell may get before it is scaled, the gap between cells and the
    // caption height above each cell, all in pixels.
    constexpr int kSheetWidth = 1700, kCellMax = 820, kPad = 10, kCaption = 14;
    struct Cell {
        const Art* art;
        cairo_surface_t* image;
        std::vector<int> frames;
        double scale;
        int w, h, x, y;
    };
    std::vector<Cell> cells;
    // The first row starts under the sheet's 30 px title band.
    int x = kPad, y = kPad + 30, rowHeight = 0;
    for (const auto& [art, image] : images) {
        Cell c{art, image, {}, 1, 0, 0, 0, 0};
        // Up to five frames, spread evenly from first to last, with repeats dropped. 3 frames give
        // 0, 0, 1, 1, 2, kept as 0, 1, 2; 128 frames give 0, 31, 63, 95, 127.
        for (int k = 0; k < 5 && art->frames > 1; ++k) {
            const int f = (art->frames - 1) * k / 4;
            if (c.frames.empty() || c.frames.back() != f) c.frames.push_back(f);
        }
        // A single-frame bitmap shows its only frame.
        if (c.frames.empty()) c.frames.push_back(0);
        // Each frame shown takes its width plus a 4 px gap.
        const int rawW = int(c.frames.size()) * (art->width + 4);
        // Cells wider than 820 px are scaled down. Five frames of 300 px give 1520 px, scaled by
        // about 0.54.
        c.scale = std::min(1.0, double(kCellMax) / rawW);
        // At least 90 px wide, so the caption has room even beside a tiny bitmap.
        c.w = std::max(int(rawW * c.scale), 90);
        c.h = int(art->frameHeight * c.scale) + kCaption;
        // A cell that would cross the right margin starts a new row, below the tallest cell of the
        // row before.
        if (x + c.w > kSheetWidth - kPad) {
            x = kPad;
            y += rowHeight + kPad;
            rowHeight = 0;
        }
        c.x = x;
        c.y = y;
        x += c.w + kPad;
        rowHeight = std::max(rowHeight, c.h);
        cells.push_back(c);
    }
    // The sheet is exactly as tall as the last row needs.
    const int height = y + rowHeight + kPad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, height);
    cairo_t* cr = cairo_create(sheet);
    setColour(cr, rgb(0x3c4048));
    cairo_paint(cr);
    drawText(cr, std::string(pluginName(plugin)) + ": every bitmap of the editor", kPad, 16, Align::Left,
             {14, true, kText});
    for (const Cell& c : cells) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "%d  %dx%d x%d", c.art->number, c.art->width, c.art->frameHeight,
                      c.art->frames);
        drawText(cr, caption, c.x, c.y + 6, Align::Left, {9, false, kText});
        for (size_t i = 0; i < c.frames.size(); ++i) {
            cairo_save(cr);
            // Frames sit at their scaled offsets under the caption; paintFrame then works in the
            // scaled space.
            cairo_translate(cr, c.x + i * (c.art->width + 4) * c.scale, c.y + kCaption);
            cairo_scale(cr, c.scale, c.scale);
            paintFrame(cr, c.image, *c.art, c.frames[i], 0, 0);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

// ---- Mock-ups ------------------------------------------------------------------------

// A background with the widgets of its label rows drawn at their places (knobs and strips at
// a middle frame); a page row on the window draws that page there, with its own widgets.
void composeOn(cairo_t* cr, Plugin plugin, int background, int onlyPage,
               const std::vector<std::pair<const Art*, cairo_surface_t*>>& images, double x0, double y0) {
    // Linear search by number among this plug-in's rendered bitmaps. An unknown number gives two
    // nulls.
    auto imageOf = [&](int number) -> std::pair<const Art*, cairo_surface_t*> {
        for (const auto& image : images)
            if (image.first->number == number) return image;
        return {nullptr, nullptr};
    };
    const auto [art, surface] = imageOf(background);
    // A background not rendered for this plug-in leaves the target untouched.
    if (art == nullptr) return;
    cairo_set_source_surface(cr, surface, x0, y0);
    cairo_paint(cr);
    for (const Label& l : labelTable()) {
        // Rows with widget 0 and the box, title and text rows have no bitmap to place.
        if ((l.plugins & plugin) == 0 || l.background != background || l.widget == 0) continue;
        if (l.side == Side::Box || l.side == Side::Title || l.side == Side::Text) continue;
        const auto [w, ws] = imageOf(l.widget);
        if (w == nullptr) continue;
        // Only the page being mocked up is drawn in the window; it is composed at its offset with
        // its own labels, recursing with the same page. Rows for the other pages are skipped.
        if (w->kind == Kind::Page) {
            if (l.widget == onlyPage) composeOn(cr, plugin, l.widget, onlyPage, images, x0 + l.x, y0 + l.y);
            continue;
        }
        // Strips of more than three frames show their middle frame: 128 frames show frame 64.
        // Buttons, LEDs and small selectors show frame 0.
        const int frame = w->frames > 3 ? w->frames / 2 : 0;
        // A ring is painted over the bitmap numbered 7, shown at a third of its frames and centred
        // in the ring's frame by integer division.
        if (w->kind == Kind::Ring) {
            // The inner disc, drawn by the widget in the ring's middle.
            const auto [disc, ds] = imageOf(7);
            if (disc != nullptr)
                paintFrame(cr, ds, *disc, disc->frames / 3, x0 + l.x + (w->width - disc->width) / 2,
                           y0 + l.y + (w->frameHeight - disc->frameHeight) / 2);
        }
        // Widgets are painted in label-row order, so a later row draws over an earlier one where
        // they overlap.
        paintFrame(cr, ws, *w, frame, x0 + l.x, y0 + l.y);
    }
}

bool writeMockups(Plugin plugin, const std::vector<std::pair<const Art*, cairo_surface_t*>>& images,
                  const std::string& prefix) {
    bool ok = true;
    for (const auto& [art, surface] : images) {
        if (art->kind != Kind::Page && art->kind != Kind::Panel) continue;
        const bool page = art->kind == Kind::Page;
        // Pages take the size of row 10000 and are drawn inside it; panels stand alone at their
        // own size.
        const Art* window = findArt(plugin, 10000);
        const int w = page ? window->width : art->width, h = page ? window->frameHeight : art->frameHeight;
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(out);
        // onlyPage is the bitmap's own number. For a panel, that number is also the background, so
        // no page row can match it.
        composeOn(cr, plugin, page ? 10000 : art->number, art->number, images, 0, 0);
        cairo_destroy(cr);
        const std::string path = prefix + "-" + std::to_string(art->number) + ".png";
        // A failed write clears ok but the loop goes on, so every mock-up is attempted.
        ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS && ok;
        cairo_surface_destroy(out);
    }
    return ok;
}

// One line per text on a background: its number, the ink box (x0 y0 x1 y1), the baseline, the
// size in pixels, its colour (RRGGBB), what it is, and the text.
bool writeTextBoxes(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    // Channels are turned back from 0..1 to 0..255 by rounding, so rgb(0xa3acb8) prints as a3acb8
    // again.
    auto byte = [](double c) { return static_cast<unsigned>(std::lround(c * 255)); };
    for (const PlacedText& t : gPlacedTexts) {
        const Rgb c = t.style.colour;
        // Box and baseline are printed as whole pixels and the size with one decimal. The text
        // comes last, so it may contain spaces.
        std::fprintf(f, "%d %.0f %.0f %.0f %.0f %.0f %.1f %02x%02x%02x %s %s\n", t.background, t.box.x0, t.box.y0,
                     t.box.x1, t.box.y1, t.box.baseline, t.style.px, byte(c.r), byte(c.g), byte(c.b), t.kind,
                     t.text.c_str());
    }
    // fclose reports write errors that were buffered, so its result decides success.
    return std::fclose(f) == 0;
}

// The colour key. The kit leaves out of a transparent drawing every pixel that is white once
// unpremultiplied, whatever its alpha; a bitmap goes through a PNG file (written
// unpremultiplied, read back premultiplied, each with cairo's rounding) before the kit reads
// it. A faint pixel of a light colour can come back white that way, and so can a pixel drawn
// white: such a pixel loses one step of blue, so that no pixel the generator writes is keyed.
int unpremultiplied(int c, int a) { return (c * 255 + a / 2) / a; }
// Computes a·u/255 rounded to nearest without a division. For a = 255 and u = 255: t = 65153, t >>
// 8 = 254, and (65153 + 254) >> 8 = 255.
int premultiplied(int u, int a) {
    const int t = a * u + 0x80;
    return (t + (t >> 8)) >> 8;
}
// px is a premultiplied ARGB32 pixel. A transparent pixel is never keyed. A pixel is keyed only if
// each of red, green and blue comes back as 255 after the round trip through the PNG file.
bool keyedOnceRead(uint32_t px) {
    const int a = static_cast<int>(px >> 24);
    if (a == 0) return false;
    // Shifts 16, 8 and 0 select red, green and blue within the native 32-bit word.
    for (int shift : {16, 8, 0}) {
        // For a = 1 and a stored channel of 1: unpremultiplied gives 255, premultiplied gives 1
        // back, and 1 reads as 255 again. Such a faint pixel is keyed.
        const int read = premultiplied(unpremultiplied(static_cast<int>((px >> shift) & 255), a), a);
        if (unpremultiplied(read, a) != 255) return false;
    }
    return true;
}

// flush before touching the pixels and mark_dirty after are cairo's rules for writing an image
// surface's data directly.
void keepClearOfTheColourKey(cairo_surface_t* s) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
        // Rows are stride bytes apart, which may be more than width times 4.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(stride) * y);
        for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            while (keyedOnceRead(row[x]) && (row[x] & 255) > 0) --row[x];
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but the two plug-in names, or fewer than two arguments, ends with exit status 2 and
    // nothing written.
    if (argc < 3 || (std::strcmp(argv[1], "Tembrix") != 0 && std::strcmp(argv[1], "Dovrena") != 0)) {
        std::fprintf(stderr, "usage: quarvin-art <Tembrix|Dovrena> <folder> [contact-sheet.png [mock-up prefix]]\n");
        return 2;
    }
    const Plugin plugin = std::strcmp(argv[1], "Tembrix") == 0 ? kTembrix : kDovrena;
    std::vector<std::pair<const Art*, cairo_surface_t*>> images;
    int failures = 0;
    for (const Art& a : artTable()) {
        // Only rows for this plug-in are drawn; rows marked for both plug-ins are drawn for
        // either.
        if ((a.plugins & plugin) == 0) continue;
        cairo_surface_t* s = render(plugin, a);
        // The key is cleared before the PNG is written, and the cleared surface is also what the
        // sheet and the mock-ups paint.
        keepClearOfTheColourKey(s);
        char path[4096];
        std::snprintf(path, sizeof path, "%s/bmp%05d.png", argv[2], a.number);
        if (cairo_surface_write_to_png(s, path) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "quarvin-art: cannot write %s\n", path);
            ++failures;
        }
        // Surfaces are kept even when their file could not be written, so the sheet and the
        // mock-ups still show every bitmap.
        images.emplace_back(&a, s);
    }
    if (argc > 3 && !writeSheet(plugin, images, argv[3])) {
        std::fprintf(stderr, "quarvin-art: cannot write %s\n", argv[3]);
        ++failures;
    }
    // The texts file comes from the render loop above. Composing the mock-ups only paints finished
    // surfaces and adds no texts.
    if (argc > 4 && !writeTextBoxes(std::string(argv[4]) + "-texts.txt")) {
        std::fprintf(stderr, "quarvin-art: cannot write %s-texts.txt\n", argv[4]);
        ++failures;
    }
    // Mock-ups use the same prefix as the texts file and are asked for only when a prefix is
    // given.
    if (argc > 4 && !writeMockups(plugin, images, argv[4])) {
        std::fprintf(stderr, "quarvin-art: cannot write the mock-ups %s-*.png\n", argv[4]);
        ++failures;
    }
    for (auto& image : images) cairo_surface_destroy(image.second);
    // Give back the font caches (a sanitizer build checks that nothing is left behind).
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    // Any failed write gives exit status 1, even though the other files were still written.
    return failures == 0 ? 0 : 1;
}
