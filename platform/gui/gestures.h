// The control gestures on a Linux desktop, written once: which keys held with a click give
// which modifier bits of the button word (view.h), and the lines of the help page that
// tell the user. The X11 presenter makes the word from the keys with this table; the
// artwork's help page prints its lines; the tests drive each row.
//
// The widgets were designed around a Mac keyboard's word: Command (32) with a click puts a
// control back to its default, Command with Shift or the right button stores its default,
// Control (128) with Command assigns a MIDI controller. On Linux Ctrl is Command; the
// assignment, which wants both, is Ctrl+Alt-click, a chord the desktops leave to the
// application under the pointer (Super-click, which gives Control, is often the desktop's
// own, and Alt-drag alone moves windows on several of them). Alt alone is Option (64), which
// no control reads.
//
// Header only, without the kit's headers, so that the artwork generator can print it.
#pragma once

#include "platform/gui/window_client.h"

namespace qgui {

// Bits of the button word (the values of view.h's CButton; x11_presenter.cpp checks them).
namespace word {
inline constexpr long kLeft = 1 << 1;
inline constexpr long kMiddle = 1 << 2;
inline constexpr long kRight = 1 << 3;
inline constexpr long kShift = 1 << 4;
inline constexpr long kCommand = 1 << 5;
inline constexpr long kOption = 1 << 6;
inline constexpr long kControl = 1 << 7;
}  // namespace word

// Keys held together (the window's bits: kMouseControl is Ctrl, kMouseCommand the Super key)
// and the bits of the word they give. The chords are tried in this order; the keys of one
// that matches are spent, so Ctrl+Alt gives Command and Control, not Option besides.
struct KeyChord {
    int keys;
    long bits;
};
inline constexpr KeyChord kKeyChords[] = {
    {kMouseControl | kMouseAlt, word::kCommand | word::kControl},
    {kMouseShift, word::kShift},
    {kMouseControl, word::kCommand},
    {kMouseAlt, word::kOption},
    {kMouseCommand, word::kControl},
};

// The modifier bits of the word for the keys held.
constexpr long modifierWord(int keys) {
    long bits = 0;
    int spent = 0;
    for (const KeyChord& chord : kKeyChords)
        if ((keys & chord.keys) == chord.keys && (spent & chord.keys) == 0) {
            bits |= chord.bits;
            spent |= chord.keys;
        }
    return bits;
}

// What a gesture does to a control.
enum class GestureAction { Drag, FineDrag, Default, StoreDefault, LearnController };

// One gesture: the keys and the button held, what it does, and the help page's line.
struct GestureRow {
    int keys;
    int button;  // kMouseLeft, kMouseMiddle or kMouseRight
    GestureAction action;
    const char* help;  // empty: told by the line of the row before
};
inline constexpr GestureRow kGestureRows[] = {
    {0, kMouseLeft, GestureAction::Drag,
     "Drag a control up or right to raise it; the wheel steps it by the chosen increment."},
    {kMouseShift, kMouseLeft, GestureAction::FineDrag,
     "Shift or the right button drags finer (Shift with the wheel, too)."},
    {0, kMouseRight, GestureAction::FineDrag, ""},
    {kMouseControl, kMouseLeft, GestureAction::Default, "Ctrl-click puts a control back to its default."},
    {kMouseControl | kMouseShift, kMouseLeft, GestureAction::StoreDefault,
     "Ctrl+Shift-click or Ctrl+right-click stores its value as the new default."},
    {kMouseControl, kMouseRight, GestureAction::StoreDefault, ""},
    {kMouseControl | kMouseAlt, kMouseLeft, GestureAction::LearnController,
     "Ctrl+Alt-click on a control opens its MIDI controller assignment."},
};

// The help page's lines, in order: the rows' non-empty help texts.
constexpr int gestureHelpLineCount() {
    int n = 0;
    for (const GestureRow& row : kGestureRows) n += row.help[0] != '\0';
    return n;
}
constexpr const char* gestureHelpLine(int n) {
    for (const GestureRow& row : kGestureRows)
        if (row.help[0] != '\0' && n-- == 0) return row.help;
    return "";
}

}  // namespace qgui
