#pragma once
// A presenter that shows a frame in an image in memory: what tests and command-line tools
// use in place of a window. Events are given to it one by one, or as a script; the image is
// brought up to date (update) and written as PNG (writePng).
//
// Menus and text edits. A pop-up menu does not show in the image: each pop-up takes the
// next answer queued (queueMenuChoice, or the script's "menu" line) and is dismissed when
// none is queued; every pop-up writes its entries to the menu log (menuLog), one line per
// pop-up. A text edit is edited in place by the kit (it shows its text and caret in the
// image) and takes the keys the script types.
//
// Script: one command a line; blank lines and lines beginning with # are skipped.
// Coordinates are frame pixels; BUTTONS is a number or names joined by "+" among left,
// middle, right, shift, command (32), alt (64), control (128), double; it defaults to left
// for presses, releases, clicks and drags and to none for moves and the wheel.
//   move X Y [BUTTONS]              the pointer moves (a drag when a button is held)
//   down X Y [BUTTONS]              a press
//   up X Y [BUTTONS]                a release
//   click X Y [BUTTONS]             a press and its release
//   drag X1 Y1 X2 Y2 [BUTTONS]      a press at the first point, moves one pixel at a time
//                                   (the longer axis) to the second, a release there
//   wheel X Y DISTANCE [BUTTONS]    the wheel over a point
//   key NAME                        a key: a single character, or return, enter, escape, tab,
//                                   back, delete, left, right, up, down, home, end, space
//   type TEXT                       the characters of the rest of the line (UTF-8), one key
//                                   each
//   menu I[/J...] | menu cancel     the answer to the next pop-up: entry I of the menu, then
//                                   entry J of the sub-menu at I, and so on
//   idle [N]                        the frame's idle, N times (default 1)
//   page N                          the frame's editor shows its page N (0 the first;
//                                   showEditorPage, frame.h)
//   snapshot FILE                   brings the image up to date and writes it as PNG
//   leave                           the pointer leaves the window

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class COffscreenPresenter;

// The presenter of a frame shown for a command-line host (frame.h): it plays the script in
// the file scriptPath (null or empty: none) at the frame's first idle and writes the image to
// pngPath as the frame closes; what goes wrong is said on stderr.
COffscreenPresenter* makeHostedOffscreenPresenter(CFrame& frame, const char* pngPath, const char* scriptPath);

class COffscreenPresenter : public CFramePresenter {
public:
    // Attaches itself to the frame (which it does not own) and draws it whole at the first
    // update, over the background colour.
    explicit COffscreenPresenter(CFrame* frame, CColor background = kBlackCColor);
    ~COffscreenPresenter() override;

    // Draws what was invalidated since the last update.
    void update();
    // The image, up to date.
    COffscreenContext& image();
    bool writePng(const char* path);

    // Events, in frame coordinates.
    void mouseMove(CPoint where, long buttons = 0);
    void mouseDown(CPoint where, long buttons = kLButton);
    void mouseUp(CPoint where, long buttons = kLButton);
    void click(CPoint where, long buttons = kLButton);
    void drag(CPoint from, CPoint to, long buttons = kLButton);
    bool wheel(CPoint where, float distance, long buttons = 0);
    long key(const VstKeyCode& key);
    void typeText(const char* text);
    void leave();
    void idle(int times = 1);

    // The answer to the next pop-up: entry path[0] of the menu, path[1] of the sub-menu held
    // there, and so on; an empty path dismisses the menu.
    void queueMenuChoice(std::vector<long> path);
    // One line per pop-up: the menu's tag, then its entries separated by " | ": "-" for a
    // separator, "[x] " before a marked entry, "(off) " before a disabled one, " >" after
    // an entry holding a sub-menu.
    const std::vector<std::string>& menuLog() const { return menuLog_; }
    // The invalidated area not yet drawn (empty when the image is up to date).
    const CRect& pendingArea() const { return damage_; }

    // Plays a script (see the file's comment). On a bad line, stops there and answers false
    // with the line number and what was wrong in error.
    bool runScript(const std::string& script, std::string& error);

    // Parses a button word ("left+shift", "34"); false when a name is unknown.
    static bool parseButtons(const std::string& text, long& buttons);
    // Parses a key name or a single character; false when unknown.
    static bool parseKey(const std::string& text, VstKeyCode& key);

    // CFramePresenter
    void invalidRect(const CRect& rect) override;
    bool getCurrentMouseLocation(CPoint& where) const override;
    long getCurrentMouseButtons() const override { return buttons_; }
    CMenuChoice popupMenu(COptionMenu& menu, const CRect& where) override;
    void frameSizeChanged(const CRect& size) override;
    void frameClosed() override;
    // The clipboard is the text set here; a paste takes it at once.
    void requestClipboardText() override;
    void setClipboardText(std::string text) { clipboard_ = std::move(text); }

private:
    bool runLine(const std::string& line, std::string& error);

    CFrame* frame_;
    CColor background_;
    std::unique_ptr<COffscreenContext> image_;
    CRect damage_;
    CPoint mouse_{-1, -1};
    long buttons_ = 0;
    std::deque<std::vector<long>> menuAnswers_;
    std::vector<std::string> menuLog_;
    std::string clipboard_;
};
