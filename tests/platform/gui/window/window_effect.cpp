/*
 * Implements the test effect and its editor. While open, the editor owns an X11 window and draws a
 * bar from parameter 0. Left presses and drags in the bar, and vertical wheel turns over it,
 * become automated values. Other presses leave a coloured marker, and ASCII keys build a text. The
 * effect keeps parameter 0 in an atomic, and each set only marks the editor dirty, so drawing
 * happens at the editor's next idle.
 */
#include "tests/platform/gui/window/window_effect.h"

#include <cairo.h>

#include <algorithm>

namespace wintest {

namespace {

void fill(cairo_t* cr, std::uint32_t rgb, double x, double y, double width, double height) {
    // Unpacks 0xRRGGBB: kFill 0x30C050 gives 0x30/255, 0xC0/255 and 0x50/255.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

bool inBar(double x, double y) {
    // Half-open bounds: x = 300 (20 + 280) falls outside the bar.
    return x >= kBarLeft && x < kBarLeft + kBarWidth && y >= kBarTop && y < kBarTop + kBarHeight;
}

}  // namespace

WindowEditor::WindowEditor(vst2::AudioEffect* effect) : AEffEditor(effect) {}

bool WindowEditor::getRect(vst2::ERect** rect) {
    *rect = &rect_;
    return true;
}

bool WindowEditor::open(void* ptr) {
    AEffEditor::open(ptr);
    // On failure the window is dropped and the base close undoes the base open, so idle and redraw
    // stay no-ops.
    window_ = std::make_unique<qgui::X11Window>(*this, reinterpret_cast<unsigned long>(ptr), kWidth, kHeight);
    if (!window_->isOpen()) {
        window_.reset();
        AEffEditor::close();
        return false;
    }
    return true;
}

void WindowEditor::close() {
    window_.reset();
    // Cleared so a reopened editor starts with no drag and no hover square.
    dragging_ = hover_ = false;
    AEffEditor::close();
}

void WindowEditor::idle() {
    if (!window_) return;
    // Clearing the flag before invalidating means a set arriving during the draw marks it again
    // rather than being lost.
    if (dirty_.exchange(false, std::memory_order_acquire)) window_->invalidate();
    window_->idle();
}

void WindowEditor::windowDraw(cairo_t* cr, int, int, int, int) {
    fill(cr, kBackground, 0, 0, kWidth, kHeight);
    fill(cr, kTrack, kBarLeft, kBarTop, kBarWidth, kBarHeight);
    // setParameter stores values unclamped, so the fill is clamped here.
    const float value = std::clamp(effect->getParameter(0), 0.0f, 1.0f);
    fill(cr, kFill, kBarLeft, kBarTop, kBarWidth * value, kBarHeight);
    // markerX_ stays -1 until the first press outside the bar.
    if (markerX_ >= 0) fill(cr, markerColour_, markerX_, markerY_, kMarkerSize, kMarkerSize);
    if (hover_) fill(cr, kHover, kHoverLeft, kHoverTop, kMarkerSize, kMarkerSize);
}

void WindowEditor::setValueAt(double x) {
    // x = 48 gives (48 - 20) / 280 = 0.1; x = 350 clamps to 1.
    const float value = std::clamp(static_cast<float>((x - kBarLeft) / kBarWidth), 0.0f, 1.0f);
    effect->setParameterAutomated(0, value);
}

void WindowEditor::windowMouseDown(double x, double y, int buttons) {
    if ((buttons & qgui::kMouseLeft) && inBar(x, y)) {
        dragging_ = true;
        setValueAt(x);
        return;
    }
    markerX_ = static_cast<int>(x);
    markerY_ = static_cast<int>(y);
    // The double-click bit is tested first, so it wins over the right-button bit.
    markerColour_ = (buttons & qgui::kMouseDoubleClick) ? kDoubleClick
                    : (buttons & qgui::kMouseRight)     ? kRightClick
                                                        : kLeftClick;
    redraw();
}

void WindowEditor::windowMouseMoved(double x, double, int buttons) {
    // Moves count only during a drag begun in the bar; positions past the ends clamp to 0 or 1.
    if (dragging_ && (buttons & qgui::kMouseLeft)) setValueAt(x);
}

void WindowEditor::windowMouseUp(double, double, int) { dragging_ = false; }

void WindowEditor::windowMouseEntered(double, double, int) {
    hover_ = true;
    redraw();
}

void WindowEditor::windowMouseExited(double, double, int) {
    hover_ = false;
    redraw();
}

bool WindowEditor::windowWheel(double x, double y, float distance, bool horizontal, int) {
    if (horizontal || !inBar(x, y)) return false;
    // Each unit of distance moves the value by kWheelStep (0.05), clamped to 0..1.
    effect->setParameterAutomated(0, std::clamp(effect->getParameter(0) + kWheelStep * distance, 0.0f, 1.0f));
    return true;
}

bool WindowEditor::windowKeyDown(const qgui::KeyEvent& key) {
    if (key.virt == vst2::VKEY_BACK) {
        if (!typed_.empty()) typed_.pop_back();
    } else if (key.virt == vst2::VKEY_ESCAPE) {
        typed_.clear();
    } else if (key.character > 0 && key.character < 0x80) {
        typed_ += static_cast<char>(key.character);
    } else {
        return false;
    }
    return true;
}

WindowEffect::WindowEffect(vst2::HostCallback master) : TypingEffect(master, 1, vst2::fourCC('T', 's', 'W', 'n')) {
    setEditor(new WindowEditor(this));
}

void WindowEffect::setParameter(vst2::VstInt32 index, float value) {
    if (index != 0) return;
    value_.store(value, std::memory_order_relaxed);
    // The cast relies on the editor set in the constructor being a WindowEditor.
    static_cast<WindowEditor*>(editor)->markDirty();
}

float WindowEffect::getParameter(vst2::VstInt32 index) {
    return index == 0 ? value_.load(std::memory_order_relaxed) : 0;
}

const std::string& WindowEffect::typedText() const { return static_cast<WindowEditor*>(editor)->typed(); }

}  // namespace wintest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new wintest::WindowEffect(master); }
