#pragma once
// A fixed scene of the kit's controls on bitmaps drawn here (written as PNG resources into a
// folder of the test's own and read back by number), shared by the image test and the
// open-and-close test.

#include "platform/gui/controls.h"
#include "platform/gui/option_menu.h"

#include <cairo.h>
#include <cmath>
#include <filesystem>
#include <string>

namespace kittest {

enum SceneBitmap : long {
    kKnobStrip = 101,    // 31 frames of 40 x 40
    kSwitchStrip = 102,  // 3 frames of 30 x 20
    kKickStrip = 103,    // 2 frames of 40 x 16
    kTrack = 104,        // 16 x 100
    kHandle = 105,       // 16 x 10
    kPanel = 106,        // 300 x 160
    kMenuBack = 107,     // 90 x 18
};

// Draws the scene's bitmaps into folder (created when missing) as bmp%05d.png files.
inline void writeSceneBitmaps(const std::string& folder) {
    std::filesystem::create_directories(folder);
    auto save = [&](long id, COffscreenContext& c) {
        char name[32];
        std::snprintf(name, sizeof name, "/bmp%05ld.png", id);
        c.writePng((folder + name).c_str());
    };
    {
        COffscreenContext c(40, 40 * 31, MakeCColor(30, 30, 36));
        for (int k = 0; k < 31; ++k) {
            const CCoord top = 40 * k;
            c.setFillColor(MakeCColor(70, 70, 80));
            c.fillEllipse(CRect(4, top + 4, 36, top + 36));
            c.setFrameColor(MakeCColor(230, 160, 40));
            c.setLineWidth(3);
            const double angle = (-135.0 + 270.0 * k / 30.0) * 3.14159265358979 / 180.0;
            c.moveTo(CPoint(20, top + 20));
            c.lineTo(CPoint(20 + static_cast<CCoord>(std::lround(13 * std::sin(angle))),
                            top + 20 - static_cast<CCoord>(std::lround(13 * std::cos(angle)))));
        }
        save(kKnobStrip, c);
    }
    {
        COffscreenContext c(30, 60, MakeCColor(20, 20, 20));
        const CColor lamp[3] = {MakeCColor(200, 40, 40), MakeCColor(200, 200, 40), MakeCColor(40, 200, 40)};
        for (int k = 0; k < 3; ++k) {
            c.setFillColor(lamp[k]);
            c.fillRect(CRect(5, 20 * k + 5, 25, 20 * k + 15));
        }
        save(kSwitchStrip, c);
    }
    {
        COffscreenContext c(40, 32, MakeCColor(50, 50, 60));
        c.setFrameColor(kWhiteCColor);
        c.drawRect(CRect(0, 0, 40, 16));
        c.setFillColor(MakeCColor(90, 160, 230));
        c.fillRect(CRect(0, 16, 40, 32));
        save(kKickStrip, c);
    }
    {
        COffscreenContext c(16, 100, MakeCColor(15, 15, 15));
        c.setFrameColor(MakeCColor(120, 120, 120));
        c.moveTo(CPoint(8, 3));
        c.lineTo(CPoint(8, 96));
        save(kTrack, c);
    }
    {
        COffscreenContext c(16, 10, MakeCColor(220, 220, 220));
        save(kHandle, c);
    }
    {
        COffscreenContext c(300, 160, MakeCColor(40, 44, 52));
        c.setFrameColor(MakeCColor(90, 96, 110));
        c.setLineStyle(kLineOnOffDash);
        c.drawRect(CRect(4, 4, 296, 156));
        save(kPanel, c);
    }
    {
        COffscreenContext c(90, 18, MakeCColor(10, 10, 10));
        c.setFrameColor(MakeCColor(160, 160, 160));
        c.drawRect(CRect(0, 0, 90, 18));
        save(kMenuBack, c);
    }
}

// The scene's views in a frame of 300 x 160; the frame's views take their references.
struct Scene {
    CAnimKnob* knob = nullptr;
    CVerticalSwitch* sw = nullptr;
    CKickButton* kick = nullptr;
    CVerticalSlider* slider = nullptr;
    CParamDisplay* display = nullptr;
    CTextEdit* edit = nullptr;
    COptionMenu* menu = nullptr;
    COptionMenu* sub = nullptr;
    CViewContainer* page = nullptr;
};

// Builds the scene into frame, with bitmaps loaded by number from the resource folder
// (the caller sets it). The bitmaps are forgotten here: the views hold them.
inline Scene buildScene(CFrame* frame, CControlListener* listener) {
    Scene s;
    CBitmap* panel = new CBitmap(CResourceDescription(kPanel));
    CBitmap* knob = new CBitmap(CResourceDescription(kKnobStrip));
    CBitmap* sw = new CBitmap(CResourceDescription(kSwitchStrip));
    CBitmap* kick = new CBitmap(CResourceDescription(kKickStrip));
    CBitmap* track = new CBitmap(CResourceDescription(kTrack));
    CBitmap* handle = new CBitmap(CResourceDescription(kHandle));
    CBitmap* menuBack = new CBitmap(CResourceDescription(kMenuBack));

    frame->setBackground(panel);
    s.page = new CViewContainer(CRect(150, 20, 290, 150), frame);
    s.page->setBackgroundColor(MakeCColor(25, 28, 34));
    frame->addView(s.page);

    s.knob = new CAnimKnob(CRect(20, 20, 60, 60), listener, 1, 31, 40, knob);
    s.knob->setValue(0.5f);
    frame->addView(s.knob);
    s.sw = new CVerticalSwitch(CRect(80, 30, 110, 50), listener, 2, 3, 20, 3, sw);
    frame->addView(s.sw);
    s.kick = new CKickButton(CRect(20, 80, 60, 96), listener, 3, 16, kick);
    frame->addView(s.kick);
    s.slider = new CVerticalSlider(CRect(120, 20, 136, 120), listener, 4, 0, 90, handle, track);
    s.slider->setValue(0.25f);
    frame->addView(s.slider);

    // In the container: a display, a text edit and a menu, in its own coordinates.
    s.display = new CParamDisplay(CRect(10, 10, 130, 30));
    s.display->setFont(kNormalFontSmall);
    s.display->setFontColor(MakeCColor(240, 240, 240));
    s.display->setBackColor(MakeCColor(0, 0, 0));
    s.display->setFrameColor(MakeCColor(200, 80, 80));
    s.display->setValue(12.5f);
    s.page->addView(s.display);
    s.edit = new CTextEdit(CRect(10, 40, 130, 60), listener, 5, "Name", nullptr, kNoFrame);
    s.edit->setHoriAlign(kLeftText);
    s.edit->setBackColor(MakeCColor(60, 60, 70));
    s.page->addView(s.edit);
    s.menu = new COptionMenu(CRect(10, 70, 100, 88), listener, 6, menuBack, nullptr, kCheckStyle);
    s.menu->setTextTransparency(true);
    s.menu->setFontColor(MakeCColor(250, 210, 120));
    s.sub = new COptionMenu(CRect(0, 0, 0, 0), listener, 7);
    s.sub->addEntry("Inner one");
    s.sub->addEntry("Inner two");
    s.menu->addEntry("Alpha");
    s.menu->addEntry("-");
    s.menu->addEntry("Beta");
    s.menu->addEntry(s.sub, "More");
    s.menu->setCurrent(0);
    s.page->addView(s.menu);
    s.page->addView(s.sub);

    for (CBitmap* b : {panel, knob, sw, kick, track, handle, menuBack}) b->forget();
    return s;
}

}  // namespace kittest
