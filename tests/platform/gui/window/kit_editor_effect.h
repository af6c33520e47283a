// A small effect whose editor is the kit's: an AEffGUIEditor with a CFrame holding an option
// menu (tag 0; a sub-menu under tag 2), a text edit (tag 1) and a pad that marks where it is
// pressed and follows a drag. Choices reach the host as automation of the control's tag
// (the menu's entry index as value); the text typed is the program name. Choosing "Two" also
// puts the text edit in focus, as an editor's name panel does when it opens. Parameter 3 set
// from any thread recolours the pad at the next idle, as a change of page does.
#pragma once

#include <atomic>
#include <string>

#include "platform/gui/aeffguieditor.h"
#include "platform/gui/controls.h"
#include "platform/gui/option_menu.h"
#include "tests/platform/gui/window/typing_effect.h"

namespace kittest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr CCoord kMenuLeft = 20, kMenuTop = 20, kMenuRight = 140, kMenuBottom = 40;
constexpr CCoord kTextLeft = 160, kTextTop = 20, kTextRight = 300, kTextBottom = 40;
constexpr CCoord kPadLeft = 20, kPadTop = 100, kPadRight = 300, kPadBottom = 220;
constexpr CCoord kMarker = 8;

constexpr CColor kBackdrop{32, 48, 64, 255};
constexpr CColor kPad{64, 64, 64, 255};
constexpr CColor kPadLit{200, 160, 40, 255};
constexpr CColor kMark{224, 32, 32, 255};

// The menu's entries: 0 "One", 1 "Two", 2 separator, 3 "More" (sub-menu "Alpha", "Beta"),
// 4 "Off" (disabled).
constexpr long kEntryTwo = 1;
constexpr long kEntryMore = 3;

class KitEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit KitEditor(vst2::AudioEffect* effect);

    bool open(void* ptr) override;
    void close() override;
    void valueChanged(CControl* control) override;
    // From any thread: the pad is lit (value above 0.5) or not.
    void setParameter(vst2::VstInt32 index, float value) override;
    // Its four pages: the pad is lit on an odd page, dark on an even one.
    std::vector<std::string> editorPages() const override { return {"Dark", "Lit", "Dark again", "Lit again"}; }
    void showEditorPage(int page) override;

    const std::string& typed() const { return typed_; }

private:
    std::string typed_;
    class Pad* pad_ = nullptr;
    CTextEdit* text_ = nullptr;
};

class KitEffect : public wintest::TypingEffect {
public:
    explicit KitEffect(vst2::HostCallback master);
    void setParameter(vst2::VstInt32 index, float value) override;

protected:
    const std::string& typedText() const override;
};

}  // namespace kittest
