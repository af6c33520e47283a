// The scene of kit controls, driven by a script of events and drawn by the offscreen
// presenter, matches its golden image; and a frame built and let go 200 times leaves
// nothing behind.

#include "tests/platform/gui/view_scene.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/platform/gui/view_support.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string testFolder(const char* name) {
    const char* build = std::getenv("QUARVIN_BUILD_DIR");
    const std::string root = build ? build : std::filesystem::temp_directory_path().string();
    return root + "/test_output/gui/" + name;
}

const char* kGolden = QUARVIN_SOURCE_DIR "/tests/platform/gui/golden/view_scene.png";

// The events of the scene: the knob turned a quarter down, the switch on its last position,
// the slider a step up by the wheel, the menu's sub-menu entry chosen, the kick held down,
// the text edit being typed into (its caret shows).
const char* kScript = R"(# kit scene
drag 40 40 40 90
click 95 45
wheel 128 60 2
menu 3/1
click 180 100
menu 2
click 180 100
down 40 88
click 200 70
key end
type 42
idle
)";

struct PixelDiff {
    long differing = 0;  // pixels off by more than the tolerance on some channel
    int worst = 0;
};

PixelDiff compare(const COffscreenContext& image, cairo_surface_t* golden, int tolerance) {
    PixelDiff d;
    const int w = cairo_image_surface_get_width(golden);
    const int h = cairo_image_surface_get_height(golden);
    const int stride = cairo_image_surface_get_stride(golden);
    const unsigned char* data = cairo_image_surface_get_data(golden);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            const int g[3] = {static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255),
                              static_cast<int>(px & 255)};
            const CColor c = image.getPixel(x, y);
            const int m[3] = {c.red, c.green, c.blue};
            int off = 0;
            for (int i = 0; i < 3; ++i) off = std::max(off, std::abs(g[i] - m[i]));
            d.worst = std::max(d.worst, off);
            if (off > tolerance) ++d.differing;
        }
    return d;
}

class ViewScene : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: ctest runs the tests in parallel processes.
        folder = testFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        kittest::writeSceneBitmaps(folder);
        CBitmap::setResourceFolder(folder.c_str());
    }
    std::string folder;
};

TEST_F(ViewScene, ScriptedSceneMatchesTheGoldenImage) {
    kittest::Listener listener;
    CFrame* frame = new CFrame(CRect(0, 0, 300, 160), nullptr, nullptr);
    auto presenter = std::make_unique<COffscreenPresenter>(frame);
    kittest::Scene s = kittest::buildScene(frame, &listener);

    std::string error;
    ASSERT_TRUE(presenter->runScript(kScript, error)) << error;

    // What the events did, before looking at the pixels.
    EXPECT_FLOAT_EQ(s.knob->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(s.sw->getValue(), 1.f);
    EXPECT_FLOAT_EQ(s.slider->getValue(), 0.45f);
    EXPECT_EQ(s.sub->getCurrentIndex(), 1);
    EXPECT_EQ(s.menu->getCurrentIndex(), 2);
    EXPECT_FLOAT_EQ(s.kick->getValue(), 1.f);
    EXPECT_TRUE(s.edit->isEditingText());
    EXPECT_STREQ(s.edit->getText(), "Name42");
    EXPECT_EQ(presenter->menuLog(),
              (std::vector<std::string>{"6: [x] Alpha | - | Beta | More >", "6: [x] Alpha | - | Beta | More >"}));

    const COffscreenContext& image = presenter->image();
    const std::string out = folder + "/view_scene.png";
    ASSERT_TRUE(presenter->writePng(out.c_str()));
    if (std::getenv("QUARVIN_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(kGolden).parent_path());
        std::filesystem::copy_file(out, kGolden, std::filesystem::copy_options::overwrite_existing);
    }
    cairo_surface_t* golden = cairo_image_surface_create_from_png(kGolden);
    ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << "no golden image " << kGolden;
    ASSERT_EQ(cairo_image_surface_get_width(golden), 300);
    ASSERT_EQ(cairo_image_surface_get_height(golden), 160);
    // Text is the only part whose antialiasing may move with the fonts installed: allow a few
    // pixels off by a little.
    const PixelDiff d = compare(image, golden, 24);
    cairo_surface_destroy(golden);
    EXPECT_LE(d.differing, 300 * 160 / 200) << "worst channel difference " << d.worst << "; image written to " << out;

    // Landmarks that do not depend on fonts: the knob's pointer at a quarter points up-left,
    // the switch's green lamp, the pressed kick's blue, the slider handle's rows.
    EXPECT_EQ(image.getPixel(95, 40), MakeCColor(40, 200, 40));
    EXPECT_EQ(image.getPixel(40, 90), MakeCColor(90, 160, 230));
    const CRect handle = s.slider->handleRect();
    EXPECT_EQ(image.getPixel(handle.left + 2, handle.top), MakeCColor(220, 220, 220));
    EXPECT_EQ(image.getPixel(handle.left + 2, handle.bottom), MakeCColor(15, 15, 15));

    presenter.reset();
    frame->forget();
}

TEST_F(ViewScene, TwoHundredOpenCloseCyclesLeaveNothingBehind) {
    CBitmap* shared = new CBitmap(CResourceDescription(kittest::kKnobStrip));
    for (int cycle = 0; cycle < 200; ++cycle) {
        kittest::Listener listener;
        kittest::Editor editor;
        CFrame* frame = new CFrame(CRect(0, 0, 300, 160), nullptr, &editor);
        auto presenter = std::make_unique<COffscreenPresenter>(frame);
        kittest::Scene s = kittest::buildScene(frame, &listener);
        CAnimKnob* extra = new CAnimKnob(CRect(0, 0, 40, 40), &listener, 9, 31, 40, shared);
        // A page kept out of the frame, as editors keep their dialogs, and a probe.
        CViewContainer* dialog = new CViewContainer(CRect(0, 0, 100, 100), frame);
        dialog->addView(extra);
        dialog->addView(new kittest::Probe(CRect(50, 50, 60, 60)));
        frame->addView(dialog);
        frame->removeView(dialog, false);

        std::string error;
        ASSERT_TRUE(presenter->runScript(kScript, error)) << error;
        presenter->update();
        EXPECT_GT(listener.log.size(), 0u);

        // Closing: the editor lets go of what it kept, then the frame with its views.
        dialog->forget();
        presenter.reset();
        frame->forget();
        EXPECT_EQ(kittest::liveProbes(), 0);
        EXPECT_EQ(shared->getNbReference(), 1) << "cycle " << cycle;
        (void)s;
    }
    shared->forget();
}

}  // namespace
