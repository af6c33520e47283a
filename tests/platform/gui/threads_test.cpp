// Editors of several instances may be built on different threads: bitmaps are then read,
// and text laid out, on several threads at once. Each thread draws into its own image and
// must get the picture one thread alone gets. The bitmaps the editors share are taken and
// given back on several threads at once.

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// A picture of text in two fonts and a few bitmaps by number, as a string of pixels.
std::vector<CColor> drawPicture(int seed) {
    COffscreenContext c(120, 40, kBlackCColor);
    CFontDesc narrow("Arial Narrow", 9, 0);
    c.setFontColor(kWhiteCColor);
    c.setFont(kNormalFontSmall);
    c.drawString("Delay 1/8", CRect(0, 0, 80, 20), false, kLeftText);
    c.setFont(&narrow);
    c.drawString("Feedback", CRect(0, 20, 80, 40), false, kRightText);
    for (long id : {1L, 2L, 3L}) {
        CBitmap* b = new CBitmap(id);
        b->draw(&c, CRect(80 + 10 * (id - 1), 0, 90 + 10 * (id - 1), 40), CPoint(seed % 2, 0));
        b->forget();
    }
    std::vector<CColor> px;
    for (CCoord y = 0; y < 40; ++y)
        for (CCoord x = 0; x < 120; ++x) px.push_back(c.getPixel(x, y));
    return px;
}

}  // namespace

TEST(KitThreads, OneBitmapDrawnWithItsKeyWhileAnotherThreadChangesTheKey) {
    auto* shared = new CBitmap(8, 8);
    cairo_t* cr = cairo_create(shared->getSurface());
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(shared->getSurface());
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([shared] {
            COffscreenContext c(8, 8, kBlueCColor);
            for (int r = 0; r < 200; ++r) {
                shared->drawTransparent(&c, CRect(0, 0, 8, 8));
                const CColor p = c.getPixel(3, 3);
                ASSERT_TRUE(p == kBlueCColor || p == kGreenCColor);  // keyed out, or drawn whole
            }
        });
    for (int r = 0; r < 200; ++r) shared->setTransparentColor(r % 2 ? kGreenCColor : kWhiteCColor);
    for (std::thread& th : threads) th.join();
    shared->forget();
}

TEST(KitThreads, BitmapsAndTextOnSeveralThreadsAtOnce) {
    char tmpl[] = "/tmp/quarvin_gui_threadsXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    {
        COffscreenContext png(10, 40, kBlueCColor);
        ASSERT_TRUE(png.writePng((folder + "/bmp00002.png").c_str()));
    }
    CBitmap::setResourceFolder(folder.c_str());

    const std::vector<CColor> alone[2] = {drawPicture(0), drawPicture(1)};
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r)
                if (drawPicture(t + r) != alone[(t + r) % 2]) ++mismatches[static_cast<std::size_t>(t)];
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;

    std::remove((folder + "/bmp00002.png").c_str());
    ::rmdir(folder.c_str());
}

// Editors opened on several threads at once each take references to the bitmaps they share
// (every view that shows one), then give them back: none is lost, and the bitmap goes with
// the last.
TEST(KitThreads, ASharedBitmapTakenAndGivenBackOnSeveralThreadsAtOnce) {
    static std::atomic<int> deleted{0};
    struct Counted : CBitmap {
        Counted() : CBitmap(4, 4) {}
        ~Counted() override { ++deleted; }
    };
    auto* shared = new Counted;
    constexpr int kThreads = 4;
    constexpr int kReferences = 1000000;
    std::barrier step(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // One at a time, as views take them (the fence keeps the compiler from adding
            // them up into one).
            step.arrive_and_wait();
            for (int i = 0; i < kReferences; ++i) {
                shared->remember();
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            step.arrive_and_wait();
            for (int i = 0; i < kReferences; ++i) {
                shared->forget();
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
        });
    for (std::thread& th : threads) th.join();
    ASSERT_EQ(deleted, 0);
    EXPECT_EQ(shared->getNbReference(), 1);
    shared->forget();
    EXPECT_EQ(deleted, 1);
}
