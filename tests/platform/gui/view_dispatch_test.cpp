// Event dispatch through the frame and its containers: points, press capture, hover,
// entered and exited, wheel, keys and focus, getViewAt's edges, keeping removed views.

#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/platform/gui/view_support.h"

#include <gtest/gtest.h>

using kittest::Probe;

namespace {

using Log = std::vector<std::string>;

// An image's presenter that counts the times the frame asked its window for the keyboard.
class Presenter : public COffscreenPresenter {
public:
    using COffscreenPresenter::COffscreenPresenter;
    void takeKeyboard() override { ++keyboardTaken; }
    int keyboardTaken = 0;
};

// A frame 200 x 200 holding a container at (50, 40)-(150, 140), which holds probe "a" at
// (10, 10)-(30, 30) of its own coordinates; probe "b" sits in the frame at (160, 10)-(190, 40).
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 200, 200), nullptr, nullptr);
        presenter = std::make_unique<Presenter>(frame);
        page = new CViewContainer(CRect(50, 40, 150, 140), frame);
        a = new Probe(CRect(10, 10, 30, 30), &log, "a");
        b = new Probe(CRect(160, 10, 190, 40), &log, "b");
        page->addView(a);
        frame->addView(page);
        frame->addView(b);
    }
    void TearDown() override {
        presenter.reset();
        frame->forget();
        EXPECT_EQ(kittest::liveProbes(), 0);
    }

    Log log;
    CFrame* frame = nullptr;
    std::unique_ptr<Presenter> presenter;
    CViewContainer* page = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(Dispatch, PointsReachViewsInTheirContainersCoordinates) {
    presenter->mouseDown(CPoint(65, 55), kLButton);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "a down 15,15 2");
    EXPECT_EQ(frame->getCapturingView(), a);
}

TEST_F(Dispatch, HandledPressCapturesMovesAndReleaseWherever) {
    presenter->mouseDown(CPoint(65, 55), kLButton);
    log.clear();
    // Far outside the probe and its container, even over the other probe.
    presenter->mouseMove(CPoint(170, 20), kLButton);
    presenter->mouseMove(CPoint(5, 199), kLButton | kShift);
    presenter->mouseUp(CPoint(0, 0), kLButton);
    // Hover does not change while the press is captured; after the release it catches up.
    EXPECT_EQ(log, (Log{"a moved 120,-20 2", "a moved -45,159 18", "a up -50,-40 2", "a exited -50,-40 0"}));
    EXPECT_EQ(frame->getCapturingView(), nullptr);
    // No capture any more: a move goes to the view under the pointer, as a hover move.
    log.clear();
    presenter->mouseMove(CPoint(170, 20));
    EXPECT_EQ(log, (Log{"b entered 170,20 0", "b moved 170,20 0"}));
}

TEST_F(Dispatch, UnhandledPressFallsThroughToTheViewBelow) {
    Probe* top = new Probe(CRect(10, 10, 30, 30), &log, "top");
    top->pressAnswer = kMouseEventNotHandled;
    page->addView(top);
    presenter->mouseDown(CPoint(65, 55), kLButton);
    EXPECT_EQ(log, (Log{"top entered 15,15 2", "top down 15,15 2", "a down 15,15 2"}));
    EXPECT_EQ(frame->getCapturingView(), a);
}

// A view added under another one of its container lies under it and above the rest: the
// press, the view found at the point and the drawing order say so; a `before` that is no
// child puts it on top.
TEST_F(Dispatch, AViewAddedUnderAnotherLiesUnderIt) {
    Probe* top = new Probe(CRect(10, 10, 30, 30), &log, "top");
    page->addView(top);
    Probe* under = new Probe(CRect(10, 10, 30, 30), &log, "under");
    ASSERT_TRUE(page->addView(under, top));
    EXPECT_EQ(page->getView(0), a);
    EXPECT_EQ(page->getView(1), under);
    EXPECT_EQ(page->getView(2), top);
    EXPECT_EQ(page->getViewAt(CPoint(65, 55)), top);
    presenter->mouseDown(CPoint(65, 55), kLButton);
    EXPECT_EQ(log.back(), "top down 15,15 2");
    presenter->mouseUp(CPoint(65, 55), kLButton);
    EXPECT_FALSE(page->addView(under, a));  // already a child
    EXPECT_EQ(page->getNbViews(), 3);

    // b is the frame's child, not the container's: on top of the container's children.
    Probe* again = new Probe(CRect(10, 10, 30, 30), &log, "again");
    ASSERT_TRUE(page->addView(again, b));
    EXPECT_EQ(page->getView(3), again);
    EXPECT_EQ(page->getViewAt(CPoint(65, 55)), again);
    Probe* last = new Probe(CRect(10, 10, 30, 30), &log, "last");
    ASSERT_TRUE(page->addView(last, nullptr));
    EXPECT_EQ(page->getView(4), last);
}

TEST_F(Dispatch, PressThatWantsNoMoreEventsCapturesNothing) {
    a->pressAnswer = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    presenter->mouseDown(CPoint(65, 55), kLButton);
    EXPECT_EQ(frame->getCapturingView(), nullptr);
    log.clear();
    presenter->mouseUp(CPoint(65, 55), kLButton);
    for (const auto& line : log) EXPECT_EQ(line.find("a up"), std::string::npos) << line;
}

TEST_F(Dispatch, EnteredAndExitedFollowThePointer) {
    presenter->mouseMove(CPoint(65, 55));    // over a
    presenter->mouseMove(CPoint(66, 55));    // still over a
    presenter->mouseMove(CPoint(170, 20));   // over b
    presenter->mouseMove(CPoint(100, 190));  // over nothing
    presenter->mouseMove(CPoint(170, 20));   // over b again
    presenter->leave();
    EXPECT_EQ(log, (Log{"a entered 15,15 0", "a moved 15,15 0", "a moved 16,15 0", "a exited 120,-20 0",
                        "b entered 170,20 0", "b moved 170,20 0", "b exited 100,190 0", "b entered 170,20 0",
                        "b moved 170,20 0", "b exited 170,20 0"}));
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
}

TEST_F(Dispatch, WheelGoesToTheViewUnderThePointerAndFallsThrough) {
    EXPECT_TRUE(presenter->wheel(CPoint(65, 55), 2.f, kShift));
    EXPECT_EQ(log, (Log{"a wheel 15,15 16 d2"}));
    log.clear();
    Probe* top = new Probe(CRect(10, 10, 30, 30), &log, "top");
    top->wheelAnswer = false;
    page->addView(top);
    EXPECT_TRUE(presenter->wheel(CPoint(65, 55), -1.f));
    EXPECT_EQ(log, (Log{"top wheel 15,15 0 d-1", "a wheel 15,15 0 d-1"}));
    log.clear();
    EXPECT_FALSE(presenter->wheel(CPoint(100, 190), 1.f));
    EXPECT_TRUE(log.empty());
}

TEST_F(Dispatch, HitTestLeavesRightAndBottomEdgesOutsideButGetViewAtCountsThem) {
    // Probe a covers container pixels 10..29; its right edge is x = 30 (frame 80).
    struct Case {
        CPoint where;
        bool pressReachesA;
        bool getViewAtFindsA;
    };
    const Case cases[] = {
        {{60, 50}, true, true},    // top-left pixel
        {{79, 69}, true, true},    // bottom-right pixel
        {{80, 60}, false, true},   // right edge
        {{60, 70}, false, true},   // bottom edge
        {{80, 70}, false, true},   // corner of both edges
        {{81, 60}, false, false},  // one past the edge
        {{59, 60}, false, false},
    };
    for (const Case& c : cases) {
        log.clear();
        CPoint p = c.where;
        frame->onMouseDown(p, kLButton);
        frame->onMouseUp(p, kLButton);
        bool pressed = false;
        for (const auto& line : log) pressed |= line.rfind("a down", 0) == 0;
        EXPECT_EQ(pressed, c.pressReachesA) << c.where.h << "," << c.where.v;
        EXPECT_EQ(page->getViewAt(c.where) == a, c.getViewAtFindsA) << c.where.h << "," << c.where.v;
        EXPECT_EQ(frame->getViewAt(c.where, true) == a, c.getViewAtFindsA) << c.where.h << "," << c.where.v;
    }
    // Not deep: the frame answers its own child, the container.
    EXPECT_EQ(frame->getViewAt(CPoint(60, 50)), page);
    EXPECT_EQ(frame->getViewAt(CPoint(150, 140)), page);  // the container's own corner
    EXPECT_EQ(frame->getViewAt(CPoint(151, 140)), nullptr);
}

TEST_F(Dispatch, MouseableAreaDecidesWhereThePressIsTaken) {
    // Only the left half of a takes the mouse.
    a->setMouseableArea(CRect(10, 10, 20, 30));
    presenter->mouseDown(CPoint(62, 55), kLButton);
    presenter->mouseUp(CPoint(62, 55), kLButton);
    presenter->mouseDown(CPoint(75, 55), kLButton);
    size_t presses = 0;
    for (const auto& line : log) presses += line.rfind("a down", 0) == 0;
    EXPECT_EQ(presses, 1u);
    EXPECT_EQ(frame->getCapturingView(), nullptr);
    // A view with the mouse off takes nothing.
    presenter->mouseUp(CPoint(75, 55), kLButton);
    log.clear();
    a->setMouseEnabled(false);
    presenter->mouseDown(CPoint(62, 55), kLButton);
    for (const auto& line : log) EXPECT_EQ(line.find("a down"), std::string::npos);
    // Moving a view moves an area of its own with it.
    a->setMouseEnabled(true);
    a->setViewSize(CRect(40, 40, 60, 60));
    EXPECT_EQ(a->getMouseableArea(), CRect(40, 40, 50, 60));
}

TEST_F(Dispatch, RemoveViewWithoutForgetKeepsTheViewForLater) {
    a->remember();  // the test's own reference, to look at the count
    EXPECT_EQ(a->getNbReference(), 2);
    EXPECT_TRUE(page->removeView(a, false));
    EXPECT_EQ(a->getNbReference(), 2);
    EXPECT_FALSE(page->isChild(a));
    EXPECT_EQ(a->getParentView(), nullptr);
    EXPECT_EQ(a->getFrame(), nullptr);
    EXPECT_FALSE(page->removeView(a, false));  // not a child any more
    // Shown again, it works as before.
    EXPECT_TRUE(page->addView(a));
    EXPECT_EQ(a->getFrame(), frame);
    presenter->mouseDown(CPoint(65, 55), kLButton);
    EXPECT_EQ(log.back(), "a down 15,15 2");
    presenter->mouseUp(CPoint(65, 55), kLButton);
    // Removed with forget, the container's reference goes; ours keeps it alive.
    EXPECT_TRUE(page->removeView(a));
    EXPECT_EQ(a->getNbReference(), 1);
    const int before = kittest::liveProbes();
    a->forget();
    EXPECT_EQ(kittest::liveProbes(), before - 1);
}

TEST_F(Dispatch, ContainerRemovedAndAddedAgainKeepsItsViews) {
    EXPECT_TRUE(frame->removeView(page, false));
    EXPECT_EQ(a->getFrame(), nullptr);
    CPoint p(65, 55);
    frame->onMouseDown(p, kLButton);
    for (const auto& line : log) EXPECT_EQ(line.find("a down"), std::string::npos);
    frame->onMouseUp(p, kLButton);
    EXPECT_TRUE(frame->addView(page));
    EXPECT_EQ(a->getFrame(), frame);
    log.clear();
    presenter->mouseDown(CPoint(65, 55), kLButton);
    EXPECT_EQ(log.back(), "a down 15,15 2");
}

TEST_F(Dispatch, RemovingTheCapturingViewMidDragEndsTheCapture) {
    presenter->mouseDown(CPoint(65, 55), kLButton);
    ASSERT_EQ(frame->getCapturingView(), a);
    ASSERT_EQ(frame->getMouseOverView(), a);
    const CView* gone = a;
    page->removeView(a);  // deleted
    EXPECT_EQ(frame->getCapturingView(), page);
    presenter->mouseMove(CPoint(70, 60), kLButton);
    presenter->mouseUp(CPoint(70, 60), kLButton);
    EXPECT_EQ(frame->getCapturingView(), nullptr);
    EXPECT_NE(frame->getMouseOverView(), gone);
}

TEST_F(Dispatch, KeysGoToTheFocusViewOnly) {
    VstKeyCode k{};
    k.character = 'x';
    EXPECT_EQ(presenter->key(k), -1);  // no focus view
    EXPECT_TRUE(log.empty());
    frame->setFocusView(b);
    EXPECT_EQ(b->focusTaken, 1);
    EXPECT_EQ(presenter->key(k), 1);
    EXPECT_EQ(log, (Log{"b key 120"}));
    b->keyAnswer = -1;
    EXPECT_EQ(presenter->key(k), -1);
    // Focus moves: the former view loses it.
    frame->setFocusView(a);
    EXPECT_EQ(b->focusLost, 1);
    EXPECT_EQ(a->focusTaken, 1);
    // A press outside the focus view takes the focus away.
    presenter->click(CPoint(170, 20));
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(a->focusLost, 1);
    // A removed focus view is forgotten by the frame.
    frame->setFocusView(a);
    page->removeView(a);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    log.clear();
    EXPECT_EQ(presenter->key(k), -1);
    EXPECT_TRUE(log.empty());
}

// A focus view that takes keys, a field clicked or one that an editor puts in focus as its
// panel opens, has the frame's window take the keyboard at once; a view that takes none does
// not, and neither does the focus going away.
TEST_F(Dispatch, AFocusViewThatTakesKeysTakesTheWindowsKeyboard) {
    frame->setFocusView(b);
    EXPECT_EQ(presenter->keyboardTaken, 0);
    a->setWantsFocus(true);
    frame->setFocusView(a);
    EXPECT_EQ(presenter->keyboardTaken, 1);
    frame->setFocusView(a);
    frame->setFocusView(nullptr);
    EXPECT_EQ(presenter->keyboardTaken, 1);
    CTextEdit* field = new CTextEdit(CRect(160, 150, 195, 170), nullptr, 7, "name");
    frame->addView(field);
    frame->setFocusView(field);
    EXPECT_EQ(presenter->keyboardTaken, 2);
    EXPECT_TRUE(field->isEditingText());
    frame->setFocusView(nullptr);
    presenter->click(CPoint(170, 160));
    EXPECT_EQ(frame->getFocusView(), field);
    EXPECT_EQ(presenter->keyboardTaken, 3);
}

TEST_F(Dispatch, DirtyViewsAreDrawnAtIdle) {
    presenter->update();
    EXPECT_TRUE(presenter->pendingArea().isEmpty());
    b->setDirty(true);
    EXPECT_TRUE(presenter->pendingArea().isEmpty());  // nothing until the idle
    presenter->idle();
    EXPECT_EQ(presenter->pendingArea(), CRect(160, 10, 190, 40));
    EXPECT_FALSE(b->isDirty());
    presenter->update();
    // A view in a container: its rectangle in frame coordinates.
    a->setDirty(true);
    presenter->idle();
    EXPECT_EQ(presenter->pendingArea(), CRect(60, 50, 80, 70));
    // A view not in the frame asks nothing.
    presenter->update();
    frame->removeView(page, false);
    presenter->update();
    a->setDirty(true);
    presenter->idle();
    EXPECT_TRUE(presenter->pendingArea().isEmpty());
    frame->addView(page);
    // The frame marked dirty (an editor's whole redraw) is drawn whole.
    presenter->update();
    frame->setDirty(true);
    presenter->idle();
    EXPECT_EQ(presenter->pendingArea(), CRect(0, 0, 200, 200));
    EXPECT_FALSE(frame->isDirty());
}

}  // namespace
