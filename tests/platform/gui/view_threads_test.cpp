// Values pushed to controls from another thread (as the effect does during automation)
// while the UI thread idles and draws: marked there, drawn here, no race.

#include "platform/gui/offscreen_presenter.h"
#include "platform/gui/option_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(ViewThreads, ValuesSetOnAnotherThreadAreDrawnAtTheNextIdle) {
    CFrame* frame = new CFrame(CRect(0, 0, 120, 60), nullptr, nullptr);
    auto presenter = std::make_unique<COffscreenPresenter>(frame);
    CBitmap* strip = new CBitmap(20, 20 * 11);
    auto* knob = new CAnimKnob(CRect(0, 0, 20, 20), nullptr, 1, 11, 20, strip);
    strip->forget();
    auto* menu = new COptionMenu(CRect(30, 0, 110, 20), nullptr, 2);
    for (const char* t : {"a", "-", "c", "d"}) menu->addEntry(t);
    auto* display = new CParamDisplay(CRect(0, 30, 110, 50));
    frame->addView(knob);
    frame->addView(menu);
    frame->addView(display);

    constexpr int kPushes = 20000;
    std::atomic<bool> done{false};
    // The pushes start once the UI side is idling, so that the two really overlap (a
    // thread started late could otherwise find every push made already).
    std::atomic<int> idlesSeen{0};
    std::thread other([&] {
        while (idlesSeen.load(std::memory_order_acquire) == 0) std::this_thread::yield();
        for (int i = 0; i <= kPushes; ++i) {
            const float v = static_cast<float>(i) / kPushes;
            knob->setValue(v);
            knob->invalid();  // off the UI thread: only marks
            menu->setValue(static_cast<float>(i % 4));
            menu->looseFocus();
            display->setValue(v);
            display->setDirty(true);
        }
        done.store(true, std::memory_order_release);
    });
    int idles = 0;
    do {
        presenter->idle();
        presenter->update();
        idlesSeen.store(++idles, std::memory_order_release);
    } while (!done.load(std::memory_order_acquire));
    other.join();
    presenter->idle();
    presenter->update();

    EXPECT_GT(idles, 0);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    EXPECT_EQ(knob->frameOffset(), 200);
    EXPECT_EQ(menu->getCurrentIndex(), kPushes % 4);
    EXPECT_FALSE(knob->isDirty());
    EXPECT_FALSE(display->isDirty());
    EXPECT_FALSE(frame->isDirty());

    presenter.reset();
    frame->forget();
}

namespace {
// A control whose drawing is overtaken, half-way, by a value pushed from another thread.
class Overtaken : public CControl {
public:
    explicit Overtaken(const CRect& r) : CControl(r) {}
    void draw(CDrawContext*) override {
        drawn.push_back(getValue());
        if (pushDuringDraw) {
            pushDuringDraw = false;
            std::thread([this] { setValue(0.9f); }).join();
        }
        setDirty(false);  // as every drawing ends
    }
    std::vector<float> drawn;
    bool pushDuringDraw = false;
};
}  // namespace

TEST(ViewThreads, ValuePushedWhileTheViewIsDrawnIsDrawnAtTheNextIdle) {
    CFrame* frame = new CFrame(CRect(0, 0, 40, 40), nullptr, nullptr);
    auto presenter = std::make_unique<COffscreenPresenter>(frame);
    auto* view = new Overtaken(CRect(0, 0, 20, 20));
    frame->addView(view);
    presenter->update();
    view->setValue(0.2f);
    view->pushDuringDraw = true;
    presenter->idle();
    presenter->update();  // draws 0.2; 0.9 arrives meanwhile
    EXPECT_TRUE(view->isDirty());
    presenter->idle();
    presenter->update();
    EXPECT_EQ(view->drawn, (std::vector<float>{0.f, 0.2f, 0.9f}));
    EXPECT_FALSE(view->isDirty());
    presenter.reset();
    frame->forget();
}
