// Building and releasing the kit's drawing objects many times over: run in the
// AddressSanitizer build, whose leak check fails the test when anything is left behind.

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"

#include <gtest/gtest.h>

TEST(KitLifecycle, TwoHundredCreateDestroyCyclesLeaveNothing) {
    // Points at a folder that does not exist, so every bitmap built from an index has nothing to
    // load.
    CBitmap::setResourceFolder("/nonexistent-quarvin-resources");
    for (int i = 0; i < 200; ++i) {
        // The screen is built with a null first argument and the layer without it; both are
        // released at the end of each pass.
        auto* screen = new COffscreenContext(nullptr, 64, 48, kBlackCColor);
        auto* layer = new COffscreenContext(32, 32, kWhiteCColor);
        auto* missing = new CBitmap(i);
        auto* blank = new CBitmap(8, 8);
        // Font sizes cycle through 9, 10 and 11, and odd passes ask for bold.
        CFontDesc font("Arial Narrow", 9 + i % 3, i % 2 ? long{kBoldFace} : 0L);
        // remember and the forget after the draw balance each other, so the forget further down is
        // the one that releases the bitmap.
        missing->remember();
        missing->draw(screen, CRect(0, 0, 32, 32));
        missing->forget();
        missing->setTransparentColor(kGreenCColor);
        missing->drawTransparent(screen, CRect(0, 0, 32, 32));
        blank->drawAlphaBlend(screen, CRect(0, 0, 8, 8));
        screen->setFont(&font);
        screen->setFontColor(kWhiteCColor);
        screen->drawString("Level", CRect(0, 30, 64, 48), true, kCenterText);
        screen->drawString("x", CPoint(2, 10));
        EXPECT_GT(screen->getStringWidth("Level"), 0);
        screen->setLineStyle(kLineOnOffDash);
        screen->setLineWidth(3);
        screen->moveTo(CPoint(0, 0));
        screen->lineTo(CPoint(63, 47));
        screen->drawEllipse(CRect(4, 4, 40, 30), kDrawFilledAndStroked);
        layer->copyFrom(screen, CRect(10, 10, 30, 30), CPoint(1, 1));
        missing->forget();
        blank->forget();
        layer->forget();
        screen->forget();
    }
}
