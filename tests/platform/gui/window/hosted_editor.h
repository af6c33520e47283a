// A plug-in bundle hosted for the window tests: loaded through VSTPluginMain, opened, and
// its editor opened in a parent window of a private X server as a host does it; the
// automation the plug-in sends is logged, the screen read back at window coordinates, and
// xdotool pointed at window coordinates.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst2/vst2_abi.h"
#include "tests/platform/gui/window/xvfb_session.h"

namespace wintest {

class HostedEditor {
public:
    // Where the parent window lies on the screen, and its colour.
    static constexpr int kParentX = 40;
    static constexpr int kParentY = 30;
    static constexpr std::uint32_t kParentColour = 0x808000;

    HostedEditor(XvfbSession& x, const char* bundle);
    ~HostedEditor();
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    // Empty when the bundle loaded and gave an effect, else what went wrong.
    const std::string& error() const { return error_; }
    vst2::AEffect* effect() const { return effect_; }
    vst2::VstIntPtr call(vst2::VstInt32 opcode, vst2::VstInt32 index = 0, vst2::VstIntPtr value = 0,
                         void* ptr = nullptr, float opt = 0);
    void idle() { call(vst2::effEditIdle); }

    // A fresh parent of width x height at (kParentX, kParentY), and the editor opened in it
    // (the host's Display* in value, as Ardour gives it): effEditOpen's answer.
    vst2::VstIntPtr open(int width, int height);
    unsigned long parent() const { return parent_; }

    // The colour of window pixel (wx, wy) on the screen.
    std::uint32_t at(int wx, int wy) const { return x_.pixel(kParentX + wx, kParentY + wy); }
    // Idles until `done` holds (30 s at most).
    template <typename Done>
    bool idleUntil(Done done) {
        return x_.pumpUntil([this] { idle(); }, done);
    }
    bool showsSoon(int wx, int wy, std::uint32_t rgb) {
        return idleUntil([&] { return at(wx, wy) == rgb; });
    }
    // Runs xdotool with a command line split at spaces, where "@X,Y" stands for the screen
    // point of window pixel (X, Y): its exit code.
    int xdo(const std::string& command);
    std::string programName();

    // Automation the plug-in sent: (index, value) in order.
    static std::vector<std::pair<int, float>> automation();
    // The edits the plug-in began (index, +1) and ended (index, -1), in order.
    static std::vector<std::pair<int, int>> edits();
    // Forgets the automation and the edits.
    static void clearAutomation();

private:
    XvfbSession& x_;
    void* module_ = nullptr;
    vst2::AEffect* effect_ = nullptr;
    unsigned long parent_ = 0;
    std::string error_;
};

}  // namespace wintest
