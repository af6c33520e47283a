// A small effect whose editor is one window of the kit's X11 presenter, drawn straight
// with cairo: a value bar tied to parameter 0 (click or drag along it, or turn the wheel
// over it), a marker where the last click outside the bar fell (its colour telling the
// button), a square lit while the pointer is over the window, and the characters typed
// into it (backspace takes one back, escape clears them) as its program name. Built as a
// bundle, the window tests drive it through the binary interface alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/window_client.h"
#include "platform/gui/x11_window.h"
#include "platform/vst2/audioeffectx.h"
#include "tests/platform/gui/window/typing_effect.h"

namespace wintest {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kBarLeft = 20;
constexpr int kBarTop = 20;
constexpr int kBarWidth = 280;
constexpr int kBarHeight = 20;
constexpr int kMarkerSize = 10;
constexpr int kHoverLeft = 300;
constexpr int kHoverTop = 180;
constexpr float kWheelStep = 0.05f;

constexpr std::uint32_t kBackground = 0x203040;
constexpr std::uint32_t kTrack = 0x404040;
constexpr std::uint32_t kFill = 0x30C050;
constexpr std::uint32_t kLeftClick = 0xE02020;
constexpr std::uint32_t kRightClick = 0x2040E0;
constexpr std::uint32_t kDoubleClick = 0xE020E0;
constexpr std::uint32_t kHover = 0xFFFFFF;

class WindowEditor : public vst2::AEffEditor, public qgui::WindowClient {
public:
    explicit WindowEditor(vst2::AudioEffect* effect);

    bool getRect(vst2::ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    void idle() override;

    // From any thread: the window is drawn anew at the next idle.
    void markDirty() { dirty_.store(true, std::memory_order_release); }
    const std::string& typed() const { return typed_; }

    void windowDraw(cairo_t* cr, int x, int y, int width, int height) override;
    void windowMouseDown(double x, double y, int buttons) override;
    void windowMouseMoved(double x, double y, int buttons) override;
    void windowMouseUp(double x, double y, int buttons) override;
    void windowMouseEntered(double x, double y, int buttons) override;
    void windowMouseExited(double x, double y, int buttons) override;
    bool windowWheel(double x, double y, float distance, bool horizontal, int buttons) override;
    bool windowKeyDown(const qgui::KeyEvent& key) override;

private:
    void setValueAt(double x);
    void redraw() {
        if (window_) window_->invalidate();
    }

    vst2::ERect rect_{0, 0, kHeight, kWidth};
    std::unique_ptr<qgui::X11Window> window_;
    std::atomic<bool> dirty_{false};
    bool dragging_ = false;
    bool hover_ = false;
    int markerX_ = -1;
    int markerY_ = -1;
    std::uint32_t markerColour_ = 0;
    std::string typed_;
};

class WindowEffect : public TypingEffect {
public:
    explicit WindowEffect(vst2::HostCallback master);

    void setParameter(vst2::VstInt32 index, float value) override;
    float getParameter(vst2::VstInt32 index) override;

protected:
    const std::string& typedText() const override;

private:
    std::atomic<float> value_{0.5f};
};

}  // namespace wintest
