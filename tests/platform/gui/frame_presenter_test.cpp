// The frame's presenter seam: drawing within views and what was invalidated, the presenter
// a frame builds on a system window, scripts of events.

#include "platform/gui/offscreen_presenter.h"
#include "tests/platform/gui/view_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A view that fills a rectangle far larger than itself with its colour.
class Spill : public CView {
public:
    Spill(const CRect& r, CColor c) : CView(r), colour(c) {}
    // Fills far beyond its own bounds, so any colour found outside the view shows where clipping
    // failed; draws counts how often the frame asked it to draw.
    void draw(CDrawContext* context) override {
        ++draws;
        context->setFillColor(colour);
        context->fillRect(CRect(-1000, -1000, 1000, 1000));
        // Clears the view's dirty mark, so it is drawn again only after something calls
        // setDirty(true).
        setDirty(false);
    }
    CColor colour;
    int draws = 0;
};

// Pixels are read in frame coordinates: the view's rectangle is relative to its container at (10,
// 10), so it covers (40, 15) to (70, 25) and is cut at the container's right edge 50, leaving red
// only from x 40 to 49 and y 15 to 24.
TEST(FrameDrawing, ViewsDrawOnlyWithinThemselvesAndTheirContainer) {
    CFrame* frame = new CFrame(CRect(0, 0, 60, 40), nullptr, nullptr);
    frame->setBackgroundColor(kBlackCColor);
    COffscreenPresenter presenter(frame, kBlueCColor);
    auto* page = new CViewContainer(CRect(10, 10, 50, 30), frame);
    page->setBackgroundColor(kGreyCColor);
    // Half of the view lies outside its container.
    auto* spill = new Spill(CRect(30, 5, 60, 15), kRedCColor);
    page->addView(spill);
    frame->addView(page);
    // No update() is called before reading, so these checks rely on the image already showing the
    // views added above.
    const COffscreenContext& image = presenter.image();
    EXPECT_EQ(image.getPixel(0, 0), kBlackCColor);    // the frame's background
    EXPECT_EQ(image.getPixel(10, 10), kGreyCColor);   // the container's
    EXPECT_EQ(image.getPixel(39, 14), kGreyCColor);   // left of the view
    EXPECT_EQ(image.getPixel(40, 15), kRedCColor);    // the view's first pixel (30, 5) inside
    EXPECT_EQ(image.getPixel(49, 24), kRedCColor);    // its last pixel inside the container
    EXPECT_EQ(image.getPixel(50, 15), kBlackCColor);  // outside the container: clipped
    EXPECT_EQ(image.getPixel(45, 25), kGreyCColor);   // below the view
    frame->forget();
}

TEST(FrameDrawing, OnlyWhatWasInvalidatedIsDrawnAgain) {
    CFrame* frame = new CFrame(CRect(0, 0, 60, 40), nullptr, nullptr);
    COffscreenPresenter presenter(frame);
    auto* left = new Spill(CRect(0, 0, 20, 20), kRedCColor);
    auto* right = new Spill(CRect(30, 0, 50, 20), kGreenCColor);
    frame->addView(left);
    frame->addView(right);
    // The first update draws each view once.
    presenter.update();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 1);
    // Both change colour; only the right one says so.
    left->colour = kYellowCColor;
    right->colour = kCyanCColor;
    right->setDirty(true);
    // Only the right view is dirty, so idle and update redraw it alone; the left one's new colour
    // never reaches the image and (5, 5) stays red.
    presenter.idle();
    presenter.update();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 2);
    EXPECT_EQ(presenter.image().getPixel(5, 5), kRedCColor);
    EXPECT_EQ(presenter.image().getPixel(35, 5), kCyanCColor);
    // A view removed leaves the frame's background where it was.
    frame->removeView(right);
    EXPECT_EQ(presenter.image().getPixel(35, 5), kBlackCColor);
    frame->forget();
}

// A presenter that counts itself, for frames built on a system window.
struct CountingPresenter : CFramePresenter {
    // Counts instances built minus instances destroyed, so a test can see whether the frame
    // deleted the presenter it was given.
    static int alive;
    // Records the window handle the factory last received.
    static void* lastWindow;
    CountingPresenter() { ++alive; }
    ~CountingPresenter() override { --alive; }
    void invalidRect(const CRect&) override { ++invalidations; }
    // Answers a fixed point, so the frame's reply can only have come from this presenter.
    bool getCurrentMouseLocation(CPoint& where) const override {
        where = CPoint(7, 8);
        return true;
    }
    CMenuChoice popupMenu(COptionMenu&, const CRect&) override { return {}; }
    int invalidations = 0;
};
int CountingPresenter::alive = 0;
void* CountingPresenter::lastWindow = nullptr;

TEST(FramePresenter, FrameOnASystemWindowOwnsThePresenterTheFactoryBuilds) {
    // The factory is global to CFrame; it is reset at the end so that frames in later tests are
    // not built with a CountingPresenter.
    CFrame::setPresenterFactory([](CFrame&, void* window) -> CFramePresenter* {
        CountingPresenter::lastWindow = window;
        return new CountingPresenter;
    });
    // Only the address of this int is used, as an opaque window handle.
    int window = 0;
    CFrame* frame = new CFrame(CRect(0, 0, 100, 50), &window, nullptr);
    EXPECT_EQ(CountingPresenter::alive, 1);
    EXPECT_EQ(CountingPresenter::lastWindow, &window);
    EXPECT_EQ(frame->getSystemWindow(), &window);
    CPoint where;
    EXPECT_TRUE(frame->getCurrentMouseLocation(where));
    EXPECT_EQ(where, CPoint(7, 8));
    // The cast holds because the factory installed above builds nothing but CountingPresenter.
    auto* presenter = static_cast<CountingPresenter*>(frame->getPresenter());
    frame->addView(new CView(CRect(0, 0, 10, 10)));
    // Adding a view must invalidate something on the frame's presenter.
    EXPECT_GT(presenter->invalidations, 0);
    frame->forget();
    // Releasing the frame dropped the count to zero, so the frame deleted the presenter its
    // factory built.
    EXPECT_EQ(CountingPresenter::alive, 0);
    // Without a window no presenter is built.
    CFrame* bare = new CFrame(CRect(0, 0, 100, 50), nullptr, nullptr);
    EXPECT_EQ(bare->getPresenter(), nullptr);
    bare->forget();
    EXPECT_EQ(CountingPresenter::alive, 0);
    CFrame::setPresenterFactory(nullptr);
}

TEST(FramePresenter, PresenterOutlivingItsFrameIsToldAndAFrameOutlivingItsPresenterToo) {
    CFrame* frame = new CFrame(CRect(0, 0, 20, 20), nullptr, nullptr);
    {
        // Constructing the presenter attaches it to the frame; leaving this scope detaches it
        // again.
        COffscreenPresenter presenter(frame);
        EXPECT_EQ(frame->getPresenter(), &presenter);
    }
    EXPECT_EQ(frame->getPresenter(), nullptr);
    frame->addView(new CView(CRect(0, 0, 5, 5)));  // invalidates nothing, crashes nothing
    // Here the frame is released while the presenter still holds it, and update, click and idle
    // must still return normally afterwards.
    COffscreenPresenter presenter(frame);
    frame->forget();
    presenter.update();
    presenter.click(CPoint(2, 2));
    presenter.idle();
    // writePng reports failure when the file cannot be written.
    EXPECT_FALSE(presenter.writePng("/nonexistent-folder/x.png"));
}

TEST(OffscreenScript, ParsesButtonsKeysAndReportsTheBadLine) {
    long b = 0;
    // parseButtons stores the parsed flags in b and returns true; names joined by '+' combine.
    EXPECT_TRUE(COffscreenPresenter::parseButtons("left+shift", b));
    EXPECT_EQ(b, kLButton | kShift);
    EXPECT_TRUE(COffscreenPresenter::parseButtons("command+left", b));
    EXPECT_EQ(b, 34);
    EXPECT_TRUE(COffscreenPresenter::parseButtons("control+command+right", b));
    EXPECT_EQ(b, 128 + 32 + 8);
    // A string of digits is taken as the flag value itself.
    EXPECT_TRUE(COffscreenPresenter::parseButtons("1024", b));
    EXPECT_EQ(b, kDoubleClick);
    EXPECT_FALSE(COffscreenPresenter::parseButtons("left+meta", b));
    // Zeroed first, so a plain character is expected to leave virt at 0.
    VstKeyCode k{};
    EXPECT_TRUE(COffscreenPresenter::parseKey("return", k));
    EXPECT_EQ(k.virt, VKEY_RETURN);
    EXPECT_TRUE(COffscreenPresenter::parseKey("q", k));
    EXPECT_EQ(k.character, 'q');
    EXPECT_EQ(k.virt, 0);
    EXPECT_FALSE(COffscreenPresenter::parseKey("hyper", k));

    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), nullptr, nullptr);
    COffscreenPresenter presenter(frame);
    std::vector<std::string> log;
    frame->addView(new kittest::Probe(CRect(0, 0, 50, 50), &log, "p"));
    std::string error;
    // The comment line and the empty line play nothing, a click logs entered, down and up at its
    // point, and idle logs nothing on the probe.
    EXPECT_TRUE(presenter.runScript("# comment\n\nclick 3 4 right\nwheel 1 1 -2 shift\nidle 3\n", error)) << error;
    EXPECT_EQ(log, (std::vector<std::string>{"p entered 3,4 8", "p down 3,4 8", "p up 3,4 8", "p wheel 1,1 16 d-2"}));
    // A script with a line that does not parse plays none of its lines, not even those
    // before it; the message names the line, its number and what was expected.
    const struct {
        const char* script;
        const char* error;  // how the message begins
    } bad[] = {
        {"click 1 2\nclick 1\n", "line 2 \"click 1\": expected click X Y [BUTTONS]"},
        {"click 1 2\nclick 1 2 left 7\n", "line 2 \"click 1 2 left 7\": too many words from '7' on: expected click"},
        {"move 1 2 left+toe\n",
         "line 1 \"move 1 2 left+toe\": unknown buttons 'left+toe' (a number, or names joined by "
         "'+': left, middle, right, shift, command, alt, control, double, none)"},
        {"click 1 2\njump 1 2\n",
         "line 2 \"jump 1 2\": unknown command 'jump' (the commands: move, down, up, click, "
         "drag, wheel, key, type, menu, idle, tick, page, snapshot, leave)"},
        {"menu 1/x\n", "line 1 \"menu 1/x\": bad menu path '1/x': expected menu I[/J...] or menu cancel"},
        {"key hyper\n",
         "line 1 \"key hyper\": unknown key 'hyper' (a single character, or one of return, enter, "
         "escape, tab, back, delete, left, right, up, down, home, end, space)"},
        {"drag 1 2 3\n", "line 1 \"drag 1 2 3\": expected drag X1 Y1 X2 Y2 [BUTTONS]"},
        {"wheel 1 2\n", "line 1 \"wheel 1 2\": expected wheel X Y DISTANCE [BUTTONS]"},
        {"idle 100001\n", "line 1 \"idle 100001\": bad count '100001': expected idle [N], N from 0 to 100000"},
        {"tick x\n", "line 1 \"tick x\": bad count 'x'"},
        {"page\n", "line 1 \"page\": expected page N"},
        {"snapshot\n", "line 1 \"snapshot\": expected snapshot FILE"},
        {"leave now\n", "line 1 \"leave now\": too many words from 'now' on: expected leave"},
    };
    // Each bad script runs on the same presenter; clearing the log keeps the cases apart.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.script);
        log.clear();
        EXPECT_FALSE(presenter.runScript(c.script, error));
        // Only the start of each message is compared, since some messages carry more text after
        // the part listed.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        EXPECT_TRUE(log.empty());
    }
    frame->forget();
}

// What a script's idle, tick and page lines ask of the frame's editor.
class ScriptEditor : public VSTGUIEditorInterface {
public:
    void doIdleStuff() override { ++idles; }
    void tickEffectTimer(int n) override { ticks += n; }
    // Two pages, numbered 0 and 1, so page 2 is out of range.
    std::vector<std::string> editorPages() const override { return {"One", "Two"}; }
    void showEditorPage(int page) override { shown.push_back(page); }
    int idles = 0, ticks = 0;
    std::vector<int> shown;
};

TEST(OffscreenScript, IdleTickAndPageGoToTheEditorAPageItHasNotIsRefused) {
    ScriptEditor editor;
    CFrame* frame = new CFrame(CRect(0, 0, 50, 50), nullptr, &editor);
    COffscreenPresenter presenter(frame);
    std::string error;
    // A tick with no count adds one, so 3 + 1 gives 4 ticks; idle 0 adds nothing to the two idles.
    EXPECT_TRUE(presenter.runScript("idle 2\ntick 3\ntick\npage 1\nidle 0\n", error)) << error;
    EXPECT_EQ(editor.idles, 2);
    EXPECT_EQ(editor.ticks, 4);
    EXPECT_EQ(editor.shown, std::vector<int>{1});
    EXPECT_FALSE(presenter.runScript("page 0\npage 2\nidle\n", error));
    EXPECT_EQ(error, "line 2: the editor has no page 2; its pages: 0 One, 1 Two");
    EXPECT_EQ(editor.shown, (std::vector<int>{1, 0}));
    EXPECT_EQ(editor.idles, 2);  // the script stopped at the page it could not show
    frame->forget();
}

}  // namespace
