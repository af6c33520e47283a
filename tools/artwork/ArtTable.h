// The editors' bitmaps, one table: every resource number the two editors ask for, with the
// size of one frame, the frame count and what the generator draws there. A bitmap's file is
// "bmp%05d.png" of its number; a strip holds its frames one under the other, so the file is
// width x (frame height x frames). The two plug-ins have a resource folder each, and a few
// numbers mean different widgets in each (a knob in one, a selector in the other): such a row
// names the plug-in it belongs to, and a number appears once per plug-in.
//
// The layout rows place the texts that the backgrounds, pages and panels carry next to their
// widgets (and the group boxes around them); they name the widget's bitmap and its position
// in its container, so that the generator centres a label on the widget and the tests can
// check that every widget fits in the bitmap it stands on.
#pragma once

#include <span>

namespace qart {

enum Plugin : unsigned { kTembrix = 1u, kDovrena = 2u, kBoth = 3u };

// What is drawn: one routine of the generator per kind.
enum class Kind {
    Window,    // editor background: title bar and the frame of the page area
    Page,      // page container's background
    Panel,     // dialog panel's background, with its title
    Knob,      // film strip, frame 0 at the minimum, value arc
    Wheel,     // film strip of a pitch or modulation wheel
    Ring,      // outer ring of a concentric pair: frames split 0..1 into bands
    Disc,      // inner disc of a concentric pair
    Button,    // two-state switch: frames off, (pressed,) on
    Kick,      // push button: frames released, (half,) pressed
    Selector,  // multi-position switch: one frame per position
    Led,       // two frames, off and on
    Track,     // fader track
    Handle,    // fader handle
    Menu,      // option menu background (its label drawn in when the menu draws no text)
    Field,     // text field or display background
    PopUp,     // value pop-up background (the text sits in all but the lowest 10 rows)
    Grid,      // mask grid background
    Pad,       // 2D pad background
    Puck,      // 2D pad element
    Stamp,     // the grid's trace stamp
};

// Looks of buttons, menus, handles and knobs.
enum Look : int {
    kPlain = 0,
    kHover = 1,  // second skin shown while the pointer is over the widget (brighter)
    kDim = 2,    // second skin that marks an unavailable action (greyed)
    kOpen = 3,   // a menu's background while it is open
    kAlt = 4,    // second colour (handles of skin types 1 and 2, zone B)
    kAlt2 = 5,
    kBipolar = 6  // knob or wheel centred on its middle value
};

struct Art {
    unsigned plugins;
    int number;
    Kind kind;
    int width;
    int frameHeight;
    int frames;
    // Text drawn in the bitmap: a button's or a menu's label, a panel's title. Texts that
    // start with '@' name a glyph (wave shapes, zoom, selections); a selector's position
    // letters are separated by '|'.
    const char* text;
    int look;
    int accent;  // colour index of arcs and lit parts (see the generator's palette)
    // A knob's outer radius when its neighbours stand closer than its frame (0: as large
    // as the frame allows).
    int radius = 0;
};

enum class Side { Below, Above, Left, Right, Box, Title, Text };

// A text on a background next to a widget at (x, y) in that background (the widget's top-left
// corner, as the editors' layouts give it); the widget is the bitmap `widget` (its frame size).
// A row without text only places the widget (the tests check that it fits). Side::Box draws a
// titled group box instead ((x, y) its corner, (w, h) its size), Side::Title a large title and
// Side::Text a line of body text with its left end at x and its capitals centred on y; these
// name no widget. A label stands 4 pixels beside what its widget draws (the circle of a knob,
// not its whole frame), its capitals centred there; dy moves it down (up when negative) onto
// the baseline of its row, where widgets of one row differ in height.
struct Label {
    unsigned plugins;
    int background;
    int x;
    int y;
    int widget;
    const char* text;
    Side side;
    int w = 0;
    int h = 0;
    int dy = 0;
};

// What a widget of row w placed with its frame's top-left corner at (x, y) draws there: its
// whole frame, but for the round ones, whose frames keep clear margins: the circle of a knob
// or a ring, the face of a wheel (as the generator draws them). Labels stand beside it.
struct Area {
    double x0, y0, x1, y1;
};
Area drawnArea(const Art& w, double x, double y);

std::span<const Art> artTable();
std::span<const Label> labelTable();

// The row of a number for one plug-in, or null.
const Art* findArt(Plugin plugin, int number);

const char* pluginName(Plugin plugin);

}  // namespace qart
