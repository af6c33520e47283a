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
// Script: the lines of platform/vst2/editor_script.h, played in the frame. An "idle" line is
// the host's idle call as the frame's editor takes it (doIdleStuff: for our editors, their
// idle work and their effect's) and the frame's idle; "tick" the effect's idle timer
// (tickEffectTimer); "page" goes through showEditorPageIfAny (frame.h).

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"
#include "platform/vst2/editor_script.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class COffscreenPresenter;

// The presenter of a frame shown for a command-line host (frame.h). At the frame's first idle
// the effect's idle timer ticks once, as a host's timer has by the time a user clicks, and the
// rest of the editor's first idle follows (the effect's editor-side work, every value shown,
// the menus built); the script in the file scriptPath (null or empty: none) plays at the
// frame's next idle. Each pop-up menu's entries and a page the editor does not have are
// reported to the host (test_hooks.h); the image is written to pngPath as the frame closes.
// What else goes wrong is said on stderr.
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
    // The frame's idle.
    void idle(int times = 1);

    // The answer to the next pop-up: entry path[0] of the menu, path[1] of the sub-menu held
    // there, and so on; an empty path dismisses the menu. A path that no user could click (an
    // entry that is not there, a separator, a disabled entry, a sub-menu's own entry, a step
    // into an entry without a sub-menu) chooses nothing.
    void queueMenuChoice(std::vector<long> path);
    // One line per pop-up: the menu's tag, then its entries separated by " | ": "-" for a
    // separator, "[x] " before a marked entry, "(off) " before a disabled one, " >" after
    // an entry holding a sub-menu.
    const std::vector<std::string>& menuLog() const { return menuLog_; }
    // The invalidated area not yet drawn (empty when the image is up to date).
    const CRect& pendingArea() const { return damage_; }

    // Plays a script (see the file's comment): nothing of it when a line does not parse, else
    // its lines in turn until one cannot be done. False with the line's number, the line and
    // what was wrong in error. A menu line whose answer the next pop-up cannot take (one that
    // queueMenuChoice says chooses nothing) is such a line: the script stops after the line
    // that opened the pop-up. So is a menu line whose answer no pop-up took by the script's
    // end (the script fails once played, naming the first such line).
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

protected:
    CFrame* frame() const { return frame_; }
    // A script's page line: false with what says why the page is not shown in `refusal`.
    virtual bool showPage(long page, std::string& refusal);

private:
    bool run(const vst2::script::Line& line, std::string& error);

    CFrame* frame_;
    CColor background_;
    std::unique_ptr<COffscreenContext> image_;
    CRect damage_;
    CPoint mouse_{-1, -1};
    long buttons_ = 0;
    struct MenuAnswer {
        std::vector<long> path;
        long line = 0;  // the script line that gave it; 0: queued by a caller
    };
    std::deque<MenuAnswer> menuAnswers_;
    // A script's menu answer that its pop-up could not take: its line and why.
    std::string menuAnswerRefused_;
    std::vector<std::string> menuLog_;
    std::string clipboard_;
};
