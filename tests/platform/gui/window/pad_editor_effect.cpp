// The test bundle that holds the 2D pad (pad_widgets.h), built by a component hub from its
// descriptor and reaching the effect through the facade, as the plug-ins' editors do. The
// pad sends its values itself; the plug-in keeps them, and the pad reads them when it
// draws.
#include "tests/platform/gui/window/hub_editor.h"
#include "tests/platform/gui/window/pad_widgets.h"
#include "tests/platform/gui/window/typing_effect.h"

namespace padtest {
namespace {

constexpr int kWidth = 240, kHeight = 140;

class Hub : public CInterfaceComposantGraphique {
public:
    using CInterfaceComposantGraphique::CInterfaceComposantGraphique;
    void CreationTypeComposant2D() override { AjouteType(padType()); }
};

// The effect's side: its values, the XY element in the middle and the x-only one at 0.2.
class Functions : public wintest::BundleFunctions<kPadParameters> {
public:
    explicit Functions(vst2::AudioEffectX& fx) : BundleFunctions(fx) {
        values().fill(0.5f);
        values()[kPadRayTag] = 0.2f;
    }
    void IndiqueBoutons(int, int) override {}
};

class Editor : public wintest::HubEditor<Hub> {
public:
    Editor(vst2::AudioEffect* effect, Functions& functions) : HubEditor(effect, functions, kWidth, kHeight) {}
    // The pad writes its values through the facade itself.
    void valueChanged(CControl*) override {}

protected:
    void place(Hub& hub) override { place_pad_widgets(hub, nullptr, this); }
};

class Effect : public wintest::TypingEffect {
public:
    explicit Effect(vst2::HostCallback master)
        : TypingEffect(master, kPadParameters, vst2::fourCC('T', 's', 'P', 'd')), functions_(*this) {
        setEditor(new Editor(this, functions_));
    }
    void setParameter(vst2::VstInt32 index, float value) override { functions_.store(index, value); }
    float getParameter(vst2::VstInt32 index) override { return functions_.getParameter(index); }

protected:
    const std::string& typedText() const override { return none_; }

private:
    Functions functions_;
    std::string none_;
};

}  // namespace
}  // namespace padtest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new padtest::Effect(master); }
