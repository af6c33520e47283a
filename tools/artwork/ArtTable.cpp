/*
 * Holds the two editors' artwork as data: a table of bitmaps and a table of placements on the
 * backgrounds, plus lookups over them. Each bitmap row gives a plugin mask, the bitmap number, its
 * kind, its width and height per frame, its frame count, a caption, a look and an accent index; a
 * knob row may add a radius. Each placement row puts a widget bitmap, a group box, a title or body
 * text at x, y on a background number. drawnArea reports what part of a placed widget's frame is
 * actually covered, findArt resolves a number for one plugin, and artTable and labelTable expose
 * the raw rows. All of it is constexpr data with no mutable state, so calls may come in any order.
 */
#include "tools/artwork/ArtTable.h"

#include <algorithm>
#include <array>

#include "platform/gui/gestures.h"

namespace qart {

namespace {

// Short plugin-mask aliases keep each table row on one line. Rows are matched with a bitwise and
// against the plugin asked for, so a row serves every plugin whose bit it shares.
constexpr unsigned T = kTembrix;
// The same bitmap number may appear once under T and once under D with different sizes or looks;
// 2, 9, 4, 100 and 104 are examples. findArt keeps them apart only through the mask.
constexpr unsigned D = kDovrena;
// A B row is matched against either plugin's bit. A number must then not also have its own T or D
// row, or findArt would return whichever of the two comes first in kArt.
constexpr unsigned B = kBoth;

// Accent colours (indices into the generator's palette).
constexpr int kAmber = 0;
// Each accent index is stored in a row's last colour field, and only its position in the palette
// matters. Adding a colour here needs a matching palette entry in the generator.
constexpr int kTeal = 1;
constexpr int kBlue = 2;
constexpr int kGreen = 3;
constexpr int kRose = 4;
// Grey is the neutral accent given to fields, menus, pop-ups, tracks, grids, pads, the disc and
// the dimmed Save kick. The test's lit-pixel measure, which needs a channel spread of 80 or more,
// treats this accent as unlit.
constexpr int kGrey = 5;

// clang-format off
constexpr Art kArt[] = {
    // Editor backgrounds, pages and panels.
    {T, 10000, Kind::Window, 800, 600, 1, "TEMBRIX", kPlain, kAmber},
    {D, 10000, Kind::Window, 800, 500, 1, "DOVRENA", kPlain, kTeal},
    {T, 400, Kind::Page, 555, 366, 1, "Filter", kPlain, kAmber},
    {T, 401, Kind::Page, 555, 366, 1, "Pan / Level", kPlain, kAmber},
    {T, 402, Kind::Page, 555, 366, 1, "Advanced", kPlain, kAmber},
    {T, 403, Kind::Page, 555, 366, 1, "Overview", kPlain, kAmber},
    {D, 400, Kind::Page, 554, 268, 1, "Grid", kPlain, kTeal},
    {D, 401, Kind::Page, 554, 268, 1, "LFO / Envelope", kPlain, kTeal},
    {D, 402, Kind::Page, 554, 268, 1, "Envelope", kPlain, kTeal},
    {D, 403, Kind::Page, 554, 268, 1, "Time", kPlain, kTeal},
    {B, 8000, Kind::Panel, 420, 170, 1, "MIDI controller", kPlain, kBlue},
    {B, 8001, Kind::Panel, 520, 260, 1, "Preset information", kPlain, kBlue},
    {T, 8002, Kind::Panel, 400, 130, 1, "New preset", kPlain, kBlue},
    {B, 8003, Kind::Panel, 310, 58, 1, "", kPlain, kBlue},
    {B, 8004, Kind::Panel, 310, 58, 1, "", kPlain, kBlue},
    {B, 8005, Kind::Panel, 400, 110, 1, "Bank file", kPlain, kRose},
    {B, 8006, Kind::Panel, 400, 130, 1, "Delete", kPlain, kRose},
    {B, 8007, Kind::Panel, 480, 200, 1, "About", kPlain, kBlue},
    {B, 8009, Kind::Panel, 600, 400, 1, "Help", kPlain, kBlue},

    // Knobs, wheels and the concentric pairs.
    {B, 3, Kind::Knob, 54, 50, 65, "", kPlain, kAmber},
    {T, 2, Kind::Knob, 54, 50, 65, "", kPlain, kTeal},
    {D, 2, Kind::Knob, 54, 50, 65, "", kBipolar, kTeal},  // Dovrena's modulation amounts: from the middle
    {T, 9, Kind::Knob, 58, 42, 64, "", kPlain, kBlue, 15},
    {T, 1, Kind::Knob, 58, 42, 64, "", kPlain, kGreen, 15},
    {T, 65, Kind::Wheel, 34, 58, 65, "", kBipolar, kAmber},
    {D, 4, Kind::Wheel, 52, 140, 65, "", kPlain, kTeal},
    {D, 9, Kind::Knob, 54, 50, 5, "LP12|LP24|BP6|BP12|HP12", kPlain, kBlue},
    {B, 8, Kind::Ring, 90, 84, 65, "", kPlain, kAmber},
    {B, 6, Kind::Ring, 90, 88, 65, "", kBipolar, kTeal},  // pan: from the middle
    {T, 4, Kind::Ring, 114, 110, 5, "LP12|LP24|BP6|BP12|HP12", kPlain, kBlue},
    {B, 7, Kind::Disc, 44, 44, 65, "", kPlain, kGrey},

    // Top bar: zones, copy, presets, options, help.
    {B, 9006, Kind::Led, 20, 20, 2, "", kPlain, kAmber},
    {B, 9007, Kind::Led, 20, 20, 2, "", kPlain, kBlue},
    {B, 9008, Kind::Kick, 40, 20, 2, "A>B", kPlain, kAmber},
    {B, 9009, Kind::Kick, 40, 20, 2, "B>A", kPlain, kBlue},
    {B, 9001, Kind::Button, 64, 20, 2, "Help", kPlain, kGreen},
    {B, 9010, Kind::Kick, 40, 20, 2, "Save", kPlain, kAmber},
    {B, 9011, Kind::Kick, 40, 20, 2, "Save", kDim, kGrey},
    {B, 9014, Kind::Kick, 36, 20, 2, "New", kPlain, kGreen},
    {B, 9016, Kind::Kick, 30, 14, 2, "@up", kPlain, kBlue},
    {B, 9017, Kind::Kick, 30, 14, 2, "@down", kPlain, kBlue},
    {B, 9012, Kind::Menu, 64, 20, 1, "Options", kPlain, kGrey},
    {B, 9013, Kind::Menu, 64, 20, 1, "Options", kOpen, kGrey},
    {B, 9002, Kind::Menu, 120, 18, 1, "Select", kOpen, kGrey},
    {B, 9003, Kind::Menu, 120, 18, 1, "Select", kPlain, kGrey},
    {B, 9004, Kind::Menu, 116, 16, 1, "", kOpen, kGrey},
    {B, 9005, Kind::Menu, 116, 16, 1, "", kPlain, kGrey},
    {B, 9015, Kind::Menu, 68, 16, 1, "", kPlain, kGrey},

    // Dialog buttons and fields.
    {B, 8008, Kind::Kick, 22, 20, 1, "@close", kHover, kRose},
    {B, 8010, Kind::Kick, 48, 20, 2, "Cancel", kPlain, kRose},
    {B, 8011, Kind::Kick, 48, 20, 2, "OK", kPlain, kGreen},
    {B, 8012, Kind::Kick, 48, 20, 2, "Save", kPlain, kAmber},
    {B, 58, Kind::Menu, 100, 18, 1, "Parameter", kPlain, kBlue},
    {B, 59, Kind::Menu, 100, 18, 1, "Parameter", kHover, kBlue},
    {B, 205, Kind::Field, 110, 16, 1, "", kPlain, kGrey},
    {B, 203, Kind::Field, 80, 16, 1, "", kPlain, kGrey},
    {B, 204, Kind::Field, 60, 18, 1, "", kPlain, kGrey},
    {B, 9101, Kind::Field, 80, 16, 1, "", kPlain, kGrey},
    {B, 412, Kind::Field, 120, 16, 1, "", kPlain, kGrey},
    {B, 413, Kind::Field, 120, 16, 1, "", kPlain, kGrey},
    {T, 206, Kind::Field, 48, 14, 1, "", kAlt, kGrey},  // mid grey: the modulation menus write on it in black, a field in white
    {T, 91, Kind::Menu, 80, 18, 1, "Presets", kPlain, kAmber},
    {T, 93, Kind::Menu, 90, 18, 1, "Mod presets", kPlain, kAmber},
    {B, 8100, Kind::PopUp, 200, 30, 1, "", kPlain, kGrey},
    {B, 8101, Kind::PopUp, 150, 30, 1, "", kPlain, kGrey},
    {B, 8102, Kind::PopUp, 100, 30, 1, "", kPlain, kGrey},
    {B, 8103, Kind::PopUp, 60, 30, 1, "", kPlain, kGrey},
    {B, 11, Kind::Button, 50, 20, 3, "Learn", kPlain, kRose},
    {B, 12, Kind::Button, 50, 20, 3, "Learn", kHover, kRose},

    // Page tabs.
    {T, 19, Kind::Button, 66, 22, 3, "Overview", kPlain, kAmber},
    {T, 29, Kind::Button, 66, 22, 3, "Filter", kPlain, kAmber},
    {T, 30, Kind::Button, 66, 22, 3, "Pan/Level", kPlain, kAmber},
    {T, 31, Kind::Button, 66, 22, 3, "Advanced", kPlain, kAmber},
    {D, 29, Kind::Button, 96, 26, 3, "Grid", kPlain, kTeal},
    {D, 30, Kind::Button, 96, 26, 3, "LFO", kPlain, kTeal},
    {D, 31, Kind::Button, 96, 26, 3, "Time", kPlain, kTeal},

    // Mask settings: bars, snap values, zoom and selections, toggle and snap, mask on.
    {B, 32, Kind::Button, 22, 18, 3, "1", kPlain, kAmber},
    {B, 33, Kind::Button, 22, 18, 3, "2", kPlain, kAmber},
    {B, 34, Kind::Button, 22, 18, 3, "3", kPlain, kAmber},
    {B, 35, Kind::Button, 22, 18, 3, "4", kPlain, kAmber},
    {B, 38, Kind::Button, 22, 18, 3, "/1", kPlain, kTeal},
    {B, 39, Kind::Button, 22, 18, 3, "/2", kPlain, kTeal},
    {B, 36, Kind::Button, 22, 18, 3, "/3", kPlain, kTeal},
    {B, 37, Kind::Button, 22, 18, 3, "/4", kPlain, kTeal},
    {B, 51, Kind::Button, 22, 18, 3, "@zoom", kPlain, kBlue},
    {B, 52, Kind::Button, 22, 18, 3, "@all", kPlain, kBlue},
    {B, 53, Kind::Button, 22, 18, 3, "@odd", kPlain, kBlue},
    {B, 54, Kind::Button, 22, 18, 3, "@even", kPlain, kBlue},
    {B, 23, Kind::Button, 60, 20, 3, "Toggle", kPlain, kBlue},
    {B, 24, Kind::Button, 60, 20, 3, "Toggle", kHover, kBlue},
    {B, 25, Kind::Button, 60, 20, 3, "Snap", kPlain, kBlue},
    {B, 26, Kind::Button, 60, 20, 3, "Snap", kHover, kBlue},
    {B, 49, Kind::Button, 60, 20, 3, "Mask", kPlain, kGreen},
    {T, 55, Kind::Button, 22, 18, 3, "@dot", kPlain, kBlue},
    {T, 56, Kind::Button, 22, 18, 3, "@dot", kPlain, kBlue},
    {D, 55, Kind::Button, 60, 20, 3, "Freeze", kPlain, kBlue},
    {D, 56, Kind::Button, 60, 20, 3, "Level", kPlain, kGreen},
    {B, 50, Kind::Button, 22, 18, 3, "@dot", kPlain, kBlue},

    // LFO waves.
    {B, 41, Kind::Button, 22, 20, 3, "@tri", kPlain, kGreen},
    {B, 42, Kind::Button, 22, 20, 3, "@saw", kPlain, kGreen},
    {B, 43, Kind::Button, 22, 20, 3, "@ramp", kPlain, kGreen},
    {B, 44, Kind::Button, 22, 20, 3, "@square", kPlain, kGreen},
    {B, 45, Kind::Button, 22, 20, 3, "@sh", kPlain, kGreen},
    {B, 40, Kind::Button, 22, 18, 3, "@dot", kPlain, kBlue},

    // Other two-state switches.
    {B, 27, Kind::Button, 60, 24, 3, "On", kPlain, kGreen},
    {B, 28, Kind::Button, 60, 24, 3, "On", kHover, kGreen},
    {B, 46, Kind::Button, 50, 20, 3, "Loop", kPlain, kGreen},
    {B, 47, Kind::Button, 50, 20, 3, "Loop", kHover, kGreen},
    {T, 48, Kind::Button, 26, 18, 3, "@dot", kPlain, kBlue},
    {D, 48, Kind::Button, 26, 18, 3, "FB", kPlain, kBlue},
    {D, 19, Kind::Button, 50, 20, 3, "Link", kPlain, kTeal},
    {D, 20, Kind::Button, 50, 20, 3, "Link", kHover, kTeal},
    {D, 21, Kind::Button, 50, 20, 3, "Sync", kPlain, kTeal},
    {D, 22, Kind::Button, 50, 20, 3, "Sync", kHover, kTeal},

    // Kicks of the overview page and of the transport.
    {T, 15, Kind::Kick, 60, 18, 3, "Copy", kHover, kBlue},
    {T, 16, Kind::Kick, 60, 18, 3, "Paste", kHover, kBlue},
    {T, 17, Kind::Kick, 60, 18, 3, "Random", kHover, kBlue},
    {T, 18, Kind::Kick, 60, 18, 3, "Clear", kHover, kBlue},
    {T, 20, Kind::Kick, 60, 18, 3, "Invert", kHover, kBlue},
    {D, 15, Kind::Kick, 60, 24, 2, "Start", kPlain, kGreen},
    {D, 16, Kind::Kick, 60, 24, 2, "Stop", kPlain, kRose},
    {D, 17, Kind::Kick, 60, 24, 3, "Tap", kPlain, kAmber},

    // Multi-position switches.
    {B, 10, Kind::Selector, 20, 30, 3, "", kPlain, kAmber},
    {B, 64, Kind::Selector, 20, 20, 2, "", kPlain, kTeal},
    {B, 57, Kind::Selector, 20, 20, 2, "", kPlain, kGreen},
    {D, 1, Kind::Selector, 48, 30, 4, "H|F|T|D", kPlain, kTeal},

    // Faders.
    {B, 60, Kind::Track, 300, 10, 1, "", kPlain, kGrey},
    {B, 61, Kind::Handle, 24, 10, 1, "", kPlain, kAmber},
    {B, 62, Kind::Handle, 24, 10, 1, "", kAlt, kTeal},
    {B, 63, Kind::Handle, 24, 10, 1, "", kAlt2, kRose},
    {T, 66, Kind::Track, 20, 80, 1, "", kPlain, kGrey},
    {T, 67, Kind::Handle, 20, 10, 1, "", kPlain, kAmber},

    // Grids, pads and their marks.
    {B, 300, Kind::Grid, 520, 152, 1, "", kPlain, kGrey},
    {B, 301, Kind::Grid, 500, 78, 1, "", kPlain, kGrey},
    {B, 404, Kind::Stamp, 3, 3, 1, "", kPlain, kGreen},
    {T, 100, Kind::Pad, 130, 70, 1, "Balance|Width", kPlain, kGrey},
    {D, 100, Kind::Pad, 130, 70, 1, "", kPlain, kGrey},
    {T, 104, Kind::Pad, 150, 60, 1, "Note|Velocity", kPlain, kGrey},
    {D, 104, Kind::Pad, 180, 92, 1, "Detection|Threshold", kPlain, kGrey},
    {B, 101, Kind::Puck, 14, 14, 1, "", kPlain, kAmber},
    {T, 102, Kind::Puck, 16, 16, 1, "", kPlain, kTeal},
};

// Placement rows: plugin mask, background number, x, y, widget number (0 for a box, title or
// text), text, side, then box width and height and one more signed number where given. Box, Title
// and Text rows carry their own size. Every other row takes its size from the widget's bitmap row,
// so that number must exist for each plugin in the mask. The macros below expand to the same rows
// for several pages, and changing one changes every page that uses it.
constexpr Label kLabels[] = {
    // Tembrix main window: title, group boxes, the page's place.
    {T, 10000, 250, 44, 0, "TEMBRIX", Side::Title},
    {T, 10000, 252, 80, 0, "three masks, one filter", Side::Text},
    {T, 10000, 234, 117, 0, "", Side::Box, 557, 368},
    {T, 10000, 4, 38, 0, "Filter", Side::Box, 227, 206},
    {T, 10000, 4, 250, 0, "Output", Side::Box, 227, 154},
    {T, 10000, 4, 408, 0, "Delay", Side::Box, 227, 74},
    {T, 10000, 4, 487, 0, "MIDI modulation", Side::Box, 792, 111},
    {T, 10000, 235, 118, 400, "", Side::Below},
    {T, 10000, 235, 118, 401, "", Side::Below},
    {T, 10000, 235, 118, 402, "", Side::Below},
    {T, 10000, 235, 118, 403, "", Side::Below},
    // Top bar.
    {T, 10000, 659, 0, 9012, "", Side::Below},
    {T, 10000, 530, 0, 9006, "A", Side::Right},
    {T, 10000, 615, 0, 9007, "B", Side::Right},
    {T, 10000, 572, 0, 9008, "", Side::Below},
    {T, 10000, 728, 0, 9001, "", Side::Below},
    {T, 10000, 72, 9, 9005, "", Side::Below},
    {T, 10000, 1, 3, 9015, "", Side::Below},
    {T, 10000, 289, 10, 9005, "", Side::Below},
    {T, 10000, 410, 0, 9016, "", Side::Below},
    {T, 10000, 410, 14, 9017, "", Side::Below},
    {T, 10000, 445, 0, 9010, "", Side::Below},
    {T, 10000, 490, 0, 9014, "", Side::Below},
    // Filter, stereo image, output and delay.
    {T, 10000, 10, 119, 4, "Type / Cutoff", Side::Below},
    {T, 10000, 135, 134, 8, "Drive / Reso", Side::Below},
    {T, 10000, 50, 264, 100, "Stereo image", Side::Above},
    {T, 10000, 190, 254, 66, "Out", Side::Below},
    {T, 10000, 35, 341, 3, "Mix", Side::Below},
    {T, 10000, 135, 341, 3, "Delay level", Side::Below},
    {T, 10000, 15, 419, 3, "Time", Side::Below},
    {T, 10000, 95, 419, 3, "Offset L/R", Side::Below},
    {T, 10000, 165, 419, 3, "Spray", Side::Below},
    {T, 10000, 67, 408, 64, "", Side::Above},
    {T, 10000, 143, 408, 64, "", Side::Above},
    // Page tabs.
    {T, 10000, 463, 77, 19, "", Side::Below},
    {T, 10000, 533, 77, 29, "", Side::Below},
    {T, 10000, 603, 77, 30, "", Side::Below},
    {T, 10000, 673, 77, 31, "", Side::Below},
    // MIDI modulation: two amounts and two destinations per source.
    {T, 10000, 80, 494, 9, "ModWheel", Side::Left},
    {T, 10000, 80, 524, 9, "Velocity", Side::Left},
    {T, 10000, 80, 554, 9, "KeyTrack", Side::Left},
    {T, 10000, 600, 494, 9, "AfterTch", Side::Left},
    {T, 10000, 600, 524, 9, "PitchBnd", Side::Left},
    {T, 10000, 600, 554, 9, "", Side::Left},
    {T, 10000, 540, 564, 206, "Ctrl #", Side::Left, 0, 0, 4},
    {T, 10000, 170, 494, 9, "", Side::Below}, {T, 10000, 170, 524, 9, "", Side::Below},
    {T, 10000, 170, 554, 9, "", Side::Below}, {T, 10000, 690, 494, 9, "", Side::Below},
    {T, 10000, 690, 524, 9, "", Side::Below}, {T, 10000, 690, 554, 9, "", Side::Below},
    {T, 10000, 120, 499, 206, "", Side::Below}, {T, 10000, 210, 499, 206, "", Side::Below},
    {T, 10000, 120, 529, 206, "", Side::Below}, {T, 10000, 210, 529, 206, "", Side::Below},
    {T, 10000, 120, 559, 206, "", Side::Below}, {T, 10000, 210, 559, 206, "", Side::Below},
    {T, 10000, 640, 499, 206, "", Side::Below}, {T, 10000, 730, 499, 206, "", Side::Below},
    {T, 10000, 640, 529, 206, "", Side::Below}, {T, 10000, 730, 529, 206, "", Side::Below},
    {T, 10000, 640, 564, 206, "", Side::Below}, {T, 10000, 730, 564, 206, "", Side::Below},
    {T, 10000, 260, 514, 65, "Bend", Side::Below, 0, 0, -2},
    {T, 10000, 302, 514, 65, "Mod", Side::Below, 0, 0, -2},
    {T, 10000, 350, 514, 104, "Note / Velocity", Side::Above},
    {T, 10000, 350, 579, 93, "", Side::Below},

    // Tembrix grid pages (Filter 400, Pan/Level 401, Advanced 402): the mask and its settings.
#define TEMBRIX_MASK_PAGE(PAGE)                                                                            \
    {T, PAGE, 10, 8, 300, "", Side::Below}, {T, PAGE, 10, 165, 60, "", Side::Below},                       \
        {T, PAGE, 18, 226, 32, "Bars", Side::Above, 0, 0, -2}, {T, PAGE, 44, 226, 33, "", Side::Below},              \
        {T, PAGE, 70, 226, 34, "", Side::Below}, {T, PAGE, 96, 226, 35, "", Side::Below},                  \
        {T, PAGE, 18, 175, 38, "Snap value", Side::Below}, {T, PAGE, 44, 175, 39, "", Side::Below},        \
        {T, PAGE, 70, 175, 36, "", Side::Below}, {T, PAGE, 96, 175, 37, "", Side::Below},                  \
        {T, PAGE, 154, 175, 51, "Zoom", Side::Below}, {T, PAGE, 180, 175, 52, "All", Side::Below},         \
        {T, PAGE, 206, 175, 53, "Odd", Side::Below}, {T, PAGE, 232, 175, 54, "Even", Side::Below},         \
        {T, PAGE, 130, 205, 23, "", Side::Below}, {T, PAGE, 203, 205, 25, "", Side::Below},                \
        {T, PAGE, 130, 227, 49, "", Side::Below}, {T, PAGE, 203, 227, 91, "", Side::Below}
    TEMBRIX_MASK_PAGE(400), TEMBRIX_MASK_PAGE(401), TEMBRIX_MASK_PAGE(402),
#undef TEMBRIX_MASK_PAGE
    {T, 400, 303, 174, 9, "Res att", Side::Below}, {T, 400, 363, 174, 9, "Res rel", Side::Below},
    {T, 400, 421, 174, 9, "Freq att", Side::Below}, {T, 400, 480, 174, 9, "Freq rel", Side::Below},
    {T, 401, 303, 174, 9, "Pan att", Side::Below}, {T, 401, 363, 174, 9, "Pan rel", Side::Below},
    {T, 401, 421, 174, 9, "Lev att", Side::Below}, {T, 401, 480, 174, 9, "Lev rel", Side::Below},
    {T, 402, 303, 174, 9, "Att 1", Side::Below}, {T, 402, 363, 174, 9, "Rel 1", Side::Below},
    {T, 402, 421, 174, 9, "Att 2", Side::Below}, {T, 402, 480, 174, 9, "Rel 2", Side::Below},

    // Tembrix Filter and Pan/Level pages: envelope and LFO.
#define TEMBRIX_ENV_LFO(PAGE, A, B)                                                                        \
    {T, PAGE, 4, 266, 0, "Envelope / LFO", Side::Box, 547, 98},                                        \
        {T, PAGE, 20, 310, 9, "Delay", Side::Below, 0, 0, 2}, {T, PAGE, 70, 310, 9, "Attack", Side::Below, 0, 0, 2},         \
        {T, PAGE, 120, 310, 9, "Decay", Side::Below, 0, 0, 2}, {T, PAGE, 160, 310, 9, "Sustain", Side::Below, 0, 0, 2},      \
        {T, PAGE, 210, 310, 9, "Release", Side::Below, 0, 0, 2}, {T, PAGE, 260, 280, 9, A, Side::Right, 0, 0, -2},            \
        {T, PAGE, 260, 310, 9, B, Side::Right}, {T, PAGE, 345, 280, 9, "", Side::Left},                    \
        {T, PAGE, 345, 310, 9, "", Side::Left}, {T, PAGE, 400, 300, 9, "Rate", Side::Above},               \
        {T, PAGE, 453, 305, 41, "", Side::Below}, {T, PAGE, 480, 305, 44, "", Side::Below},                \
        {T, PAGE, 440, 328, 42, "", Side::Below}, {T, PAGE, 465, 328, 43, "", Side::Below},                \
        {T, PAGE, 490, 328, 45, "", Side::Below}, {T, PAGE, 20, 330, 64, "", Side::Below},                 \
        {T, PAGE, 400, 330, 64, "", Side::Below}, {T, PAGE, 15, 275, 10, "Trig", Side::Right},             \
        {T, PAGE, 510, 275, 10, "", Side::Below}
    TEMBRIX_ENV_LFO(400, "Freq", "Res"), TEMBRIX_ENV_LFO(401, "Lev", "Pan"),
#undef TEMBRIX_ENV_LFO

    // Tembrix Advanced page: the two levels of the third mask and the two free sources.
    {T, 402, 4, 266, 0, "Mask levels", Side::Box, 244, 96}, {T, 402, 254, 266, 0, "Sources", Side::Box, 297, 96},
    {T, 402, 63, 282, 9, "Level 1", Side::Left}, {T, 402, 63, 323, 9, "Level 2", Side::Left},
    {T, 402, 150, 282, 9, "", Side::Below}, {T, 402, 150, 323, 9, "", Side::Below},
    {T, 402, 333, 282, 9, "", Side::Below}, {T, 402, 422, 282, 9, "", Side::Below},
    {T, 402, 333, 323, 9, "", Side::Below}, {T, 402, 422, 323, 9, "", Side::Below},
    {T, 402, 107, 290, 206, "", Side::Below}, {T, 402, 188, 290, 206, "", Side::Below},
    {T, 402, 107, 330, 206, "", Side::Below}, {T, 402, 188, 330, 206, "", Side::Below},
    {T, 402, 290, 290, 206, "", Side::Below}, {T, 402, 377, 290, 206, "", Side::Below},
    {T, 402, 458, 290, 206, "", Side::Below}, {T, 402, 290, 330, 206, "", Side::Below},
    {T, 402, 377, 330, 206, "", Side::Below}, {T, 402, 458, 330, 206, "", Side::Below},

    // Tembrix Overview page.
    {T, 403, 25, 8, 301, "1", Side::Left}, {T, 403, 25, 90, 301, "2", Side::Left},
    {T, 403, 25, 175, 301, "3", Side::Left},
    {T, 403, 14, 268, 60, "", Side::Below},
    {T, 403, 87, 292, 15, "Mask 1", Side::Left}, {T, 403, 87, 312, 15, "Mask 2", Side::Left},
    {T, 403, 87, 332, 15, "Mask 3", Side::Left},
    {T, 403, 157, 292, 16, "", Side::Below}, {T, 403, 157, 312, 16, "", Side::Below},
    {T, 403, 157, 332, 16, "", Side::Below},
    {T, 403, 227, 292, 17, "", Side::Below}, {T, 403, 227, 312, 17, "", Side::Below},
    {T, 403, 227, 332, 17, "", Side::Below},
    {T, 403, 329, 273, 51, "Zoom", Side::Right, 0, 0, -1}, {T, 403, 329, 293, 52, "All", Side::Right, 0, 0, -1},
    {T, 403, 329, 313, 53, "Odd", Side::Right, 0, 0, -1}, {T, 403, 329, 333, 54, "Even", Side::Right, 0, 0, -1},

    // Dovrena main window.
    {D, 10000, 250, 36, 0, "DOVRENA", Side::Title},
    {D, 10000, 252, 64, 0, "a delay in step with the bar", Side::Text},
    {D, 10000, 235, 86, 0, "", Side::Box, 556, 270},
    {D, 10000, 4, 72, 0, "Delay: left | right", Side::Box, 228, 264},
    {D, 10000, 4, 340, 0, "Output", Side::Box, 228, 156},
    {D, 10000, 268, 364, 0, "Filter", Side::Box, 528, 84},
    {D, 10000, 236, 87, 400, "", Side::Below},
    {D, 10000, 236, 87, 401, "", Side::Below},
    {D, 10000, 236, 87, 403, "", Side::Below},
    {D, 10000, 236, 87, 402, "", Side::Below},
    {D, 10000, 659, 0, 9012, "", Side::Below},
    {D, 10000, 530, 0, 9006, "A", Side::Right},
    {D, 10000, 615, 0, 9007, "B", Side::Right},
    {D, 10000, 572, 0, 9008, "", Side::Below},
    {D, 10000, 728, 0, 9001, "", Side::Below},
    {D, 10000, 72, 9, 9005, "", Side::Below},
    {D, 10000, 1, 3, 9015, "", Side::Below},
    {D, 10000, 289, 10, 9005, "", Side::Below},
    {D, 10000, 410, 0, 9016, "", Side::Below},
    {D, 10000, 410, 14, 9017, "", Side::Below},
    {D, 10000, 445, 0, 9010, "", Side::Below},
    {D, 10000, 490, 0, 9014, "", Side::Below},
    {D, 10000, 19, 84, 21, "", Side::Below},
    {D, 10000, 137, 84, 19, "", Side::Below},
    {D, 10000, 78, 214, 55, "", Side::Below},
    {D, 10000, 14, 136, 8, "Fdbk / Time", Side::Above},
    {D, 10000, 133, 136, 8, "Fdbk / Time", Side::Above},
    {D, 10000, 14, 250, 6, "Pan / Level", Side::Above},
    {D, 10000, 133, 250, 6, "Pan / Level", Side::Above},
    {D, 10000, 105, 362, 8, "Mix / Output", Side::Below},
    {D, 10000, 172, 340, 57, "Follow", Side::Right},
    {D, 10000, 39, 345, 4, "Mod", Side::Below},
    {D, 10000, 267, 376, 3, "Cutoff", Side::Below},
    {D, 10000, 326, 376, 3, "Reso", Side::Below},
    {D, 10000, 385, 376, 3, "Drive", Side::Below},
    {D, 10000, 485, 384, 9, "Type", Side::Above},
    {D, 10000, 562, 376, 2, "LFO", Side::Below},
    {D, 10000, 621, 376, 2, "Env>Flt", Side::Below},
    {D, 10000, 680, 376, 2, "Env>Lev", Side::Below},
    {D, 10000, 240, 359, 48, "", Side::Below},
    {D, 10000, 298, 471, 27, "", Side::Below},
    {D, 10000, 366, 471, 17, "", Side::Below},
    {D, 10000, 465, 471, 15, "", Side::Below},
    {D, 10000, 531, 471, 16, "", Side::Below},
    {D, 10000, 606, 466, 1, "Tempo", Side::Above},
    {D, 10000, 685, 476, 204, "BPM", Side::Right},
    {D, 10000, 450, 40, 29, "", Side::Below},
    {D, 10000, 550, 40, 30, "", Side::Below},
    {D, 10000, 650, 40, 31, "", Side::Below},

    // Dovrena Grid page.
    {D, 400, 10, 8, 300, "", Side::Below},
    {D, 400, 10, 165, 60, "", Side::Below},
    {D, 400, 411, 184, 3, "Attack", Side::Below},
    {D, 400, 470, 184, 3, "Release", Side::Below},
    {D, 400, 15, 210, 32, "Bars", Side::Below, 0, 0, 3}, {D, 400, 41, 210, 33, "", Side::Below},
    {D, 400, 67, 210, 34, "", Side::Below}, {D, 400, 93, 210, 35, "", Side::Below},
    {D, 400, 128, 210, 23, "", Side::Below}, {D, 400, 195, 210, 25, "", Side::Below},
    {D, 400, 128, 232, 49, "", Side::Below}, {D, 400, 195, 232, 56, "", Side::Below},
    {D, 400, 277, 210, 38, "Snap value", Side::Above}, {D, 400, 303, 210, 39, "", Side::Below},
    {D, 400, 329, 210, 36, "", Side::Below}, {D, 400, 355, 210, 37, "", Side::Below},
    {D, 400, 15, 184, 51, "", Side::Below}, {D, 400, 41, 184, 52, "", Side::Below},
    {D, 400, 67, 184, 53, "", Side::Below}, {D, 400, 93, 184, 54, "", Side::Below},

    // Dovrena LFO page.
    {D, 401, 4, 8, 0, "LFO", Side::Box, 206, 256}, {D, 401, 216, 8, 0, "Envelope", Side::Box, 334, 256},
    {D, 401, 80, 65, 3, "Rate", Side::Below}, {D, 401, 80, 138, 2, "To filter", Side::Below},
    {D, 401, 270, 65, 3, "Attack", Side::Below}, {D, 401, 326, 65, 3, "Decay", Side::Below},
    {D, 401, 384, 65, 3, "Sustain", Side::Below}, {D, 401, 445, 65, 3, "Release", Side::Below},
    {D, 401, 297, 138, 2, "To filter", Side::Below}, {D, 401, 415, 138, 2, "To level", Side::Below},
    {D, 401, 344, 37, 46, "", Side::Below}, {D, 401, 379, 156, 10, "Trig", Side::Below, 0, 0, -1},
    {D, 401, 35, 212, 41, "", Side::Below}, {D, 401, 61, 212, 44, "", Side::Below},
    {D, 401, 87, 212, 43, "", Side::Below}, {D, 401, 113, 212, 42, "", Side::Below},
    {D, 401, 139, 212, 45, "", Side::Below}, {D, 401, 68, 37, 21, "", Side::Below},
    {D, 401, 191, 118, 10, "Reset", Side::Left},

    // Dovrena Time page.
    {D, 403, 85, 87, 205, "Start / stop", Side::Above},
    {D, 403, 115, 164, 104, "Transient detector", Side::Above, 0, 0, -3},
    {D, 403, 300, 8, 0, "Modulation", Side::Box, 250, 254},
    {D, 403, 324, 13, 2, "1", Side::Left}, {D, 403, 324, 71, 2, "2", Side::Left},
    {D, 403, 324, 135, 2, "3", Side::Left}, {D, 403, 324, 197, 2, "4", Side::Left},
    {D, 403, 394, 31, 205, "", Side::Below}, {D, 403, 394, 89, 205, "", Side::Below},
    {D, 403, 394, 154, 205, "", Side::Below}, {D, 403, 394, 212, 205, "", Side::Below},

    // Dovrena Env page (built, never shown).
    {D, 402, 37, 75, 3, "Attack", Side::Below}, {D, 402, 112, 75, 3, "Decay", Side::Below},
    {D, 402, 187, 75, 3, "Sustain", Side::Below}, {D, 402, 262, 75, 3, "Release", Side::Below},
    {D, 402, 337, 75, 2, "", Side::Below}, {D, 402, 337, 125, 2, "", Side::Below},
    {D, 402, 15, 10, 64, "Loop", Side::Right},
    {D, 402, 440, 50, 64, "Mute", Side::Below}, {D, 402, 400, 50, 10, "Trig", Side::Below},

    // Panels (both editors place them alike).
    {B, 8001, 144, 45, 205, "Name", Side::Left}, {B, 8001, 144, 81, 205, "Bank", Side::Left},
    {B, 8001, 144, 117, 205, "Author", Side::Left}, {B, 8001, 144, 153, 205, "Type", Side::Left},
    {B, 8001, 144, 189, 205, "Style", Side::Left}, {B, 8001, 144, 224, 205, "Feeling", Side::Left},
    {B, 8001, 380, 45, 205, "Project", Side::Left}, {B, 8001, 380, 81, 205, "Created", Side::Left},
    {B, 8001, 380, 117, 205, "Modified", Side::Left},
    {B, 8001, 285, 180, 9014, "", Side::Below}, {B, 8001, 345, 180, 8012, "", Side::Below},
    {B, 8001, 405, 180, 8010, "", Side::Below},
    {B, 8006, 30, 62, 0, "Factory presets are never deleted.", Side::Text},
    {B, 8006, 96, 91, 8011, "", Side::Below}, {B, 8006, 303, 91, 8010, "", Side::Below},
    {B, 8003, 10, 10, 205, "", Side::Below}, {B, 8003, 150, 5, 8011, "", Side::Below},
    {B, 8003, 200, 5, 8010, "", Side::Below},
    {B, 8004, 10, 10, 205, "", Side::Below}, {B, 8004, 150, 5, 8011, "", Side::Below},
    {B, 8004, 200, 5, 8010, "", Side::Below},
    {B, 8005, 176, 76, 8011, "", Side::Below},
    {T, 8002, 96, 91, 8011, "Keep the settings", Side::Above},
    {T, 8002, 303, 91, 8011, "From the defaults", Side::Above},
    // The about and help panels tell the mouse and keys: the lines of the kit's gesture table
    // (five of them), one under the other from y.
#define GESTURE_LINES(PANEL, Y)                                                                             \
    {B, PANEL, 30, Y, 0, qgui::gestureHelpLine(0), Side::Text},                                             \
        {B, PANEL, 30, Y + 16, 0, qgui::gestureHelpLine(1), Side::Text},                                    \
        {B, PANEL, 30, Y + 32, 0, qgui::gestureHelpLine(2), Side::Text},                                    \
        {B, PANEL, 30, Y + 48, 0, qgui::gestureHelpLine(3), Side::Text},                                    \
        {B, PANEL, 30, Y + 64, 0, qgui::gestureHelpLine(4), Side::Text}
    {B, 8007, 30, 10, 8008, "", Side::Below}, {B, 8007, 351, 20, 205, "Version", Side::Left},
    {B, 8007, 28, 52, 0, "Quarvin", Side::Title},
    {B, 8007, 30, 78, 0, "A tempo-synchronised effect of our own.", Side::Text},
    {B, 8007, 30, 100, 0, "With the mouse and the keys, on Linux:", Side::Text},
    GESTURE_LINES(8007, 116),
    {B, 8009, 30, 10, 8008, "", Side::Below},
    {B, 8009, 30, 50, 0, "With the mouse and the keys, on Linux:", Side::Text},
    GESTURE_LINES(8009, 68),
#undef GESTURE_LINES
    {B, 8009, 30, 156, 0, "On a grid, click where no locator is to start one; drag its edges and level bars.",
     Side::Text},
    {B, 8009, 30, 180, 0, "A and B hold two settings; the arrow copies the active one into the other.", Side::Text},
    {B, 8000, 185, 70, 205, "Controller", Side::Left}, {B, 8000, 185, 95, 205, "", Side::Left},
    {B, 8000, 73, 92, 58, "", Side::Below}, {B, 8000, 200, 130, 11, "", Side::Below},
    {B, 8000, 330, 135, 8011, "", Side::Below},
};
// clang-format on

}  // namespace

static_assert(qgui::gestureHelpLineCount() == 5, "the help page has room for five gesture lines");

// Returns the rectangle a widget actually covers when its first frame's top-left corner stands at
// x, y on a background. Round kinds report the bounds of their drawn circle rather than the whole
// frame, so that text placed close to a knob is not counted as lying over it.
Area drawnArea(const Art& w, double x, double y) {
    // Centre of the frame. Knobs and rings are drawn around this point, and the click zones in the
    // descriptor tables are checked against the same centre.
    const double cx = x + w.width / 2.0, cy = y + w.frameHeight / 2.0;
    // Half of the shorter side, so a round widget in a frame that is not square stays a circle. A
    // 54 by 50 knob gives half = 25.
    const double half = std::min(w.width, w.frameHeight) / 2.0;
    switch (w.kind) {
        case Kind::Knob: {
            // A row's radius wins over the frame. For T 9, which is 58 by 42 with radius 15, the
            // cover is a 30 by 30 square centred at x + 29, y + 21. Without a radius, knob 3 at 54
            // by 50 gives r = 25 - 3 = 22: a 44 by 44 square around x + 27, y + 25.
            const double r = w.radius > 0 ? w.radius : half - 3;
            return {cx - r, cy - r, cx + r, cy + r};
        }
        // A ring is inset 2 pixels from the square on its shorter side. Ring 8, at 90 by 84, has
        // half = 42, so its cover runs 40 pixels each way from x + 45, y + 42. The sides of its
        // frame are left out.
        case Kind::Ring:
            return {cx - half + 2, cy - half + 2, cx + half - 2, cy + half - 2};
        case Kind::Wheel: {
            // The wheel's face is at most 22 pixels wide, plus a margin of 2 on each side. T 65 at
            // 34 wide gives min(26, 22) / 2 + 2 = 13, so the face spans 26 of the 34 columns. The
            // face keeps the full frame height less 2 pixels at the top and at the bottom.
            const double face = std::min(w.width - 8.0, 22.0) / 2 + 2;
            return {cx - face, y + 2, cx + face, y + w.frameHeight - 2};
        }
        // Every other kind, such as buttons, kicks, menus, fields, selectors, faders and pads,
        // covers its whole single frame.
        default:
            // For example, field 205 (110 by 16) placed at 394, 31 covers 394 to 504 across and 31
            // to 47 down. The right and bottom edges are exclusive, which is how the test's Box
            // overlap check reads them.
            return {x, y, x + w.width, y + w.frameHeight};
    }
}

// The span views the constexpr array, so it stays valid for the whole run. It holds the rows of
// both editors, and callers must filter by the plugin mask themselves, as every test loop does.
std::span<const Art> artTable() { return kArt; }

// The span views the whole placement table unfiltered; each row's mask says which editor it
// belongs to. Rows appear in declaration order, with the macro expansions in place.
std::span<const Label> labelTable() { return kLabels; }

// Linear search over the bitmap rows, which is fine for a table of this size. The first row whose
// mask shares a bit with the plugin and whose number matches is returned.
const Art* findArt(Plugin plugin, int number) {
    // Row order decides between duplicates. The test requires each number to match only once per
    // plugin, so at present the order never changes the result.
    for (const Art& a : kArt)
        if ((a.plugins & plugin) != 0 && a.number == number) return &a;
    // An unknown number, or a number whose only row belongs to the other plugin, gives nullptr.
    // One example is panel 8002 on Dovrena. Every caller must check for it before use.
    return nullptr;
}

// Only kTembrix is tested for, so any other value, including a combined mask, is named Dovrena.
// The name is used both as a folder name and as a prefix for the generator's output files.
const char* pluginName(Plugin plugin) { return plugin == kTembrix ? "Tembrix" : "Dovrena"; }

}  // namespace qart
