// The test bundle of the library's displays: the mask grid (grid_widgets.h) and the 2D pad
// (pad_widgets.h), each built by a component hub from its descriptor and reaching the effect
// through the facade, as the plug-ins' editors do. The plug-in keeps its parameters and, as
// the real effects do, tells the editor of each change of a locator under the grid's tag,
// so the grid reads its locators again; the pad sends its values itself and reads them when
// it draws.
#include "tests/platform/gui/window/displays_layout.h"
#include "tests/platform/gui/window/hub_editor.h"
#include "tests/platform/gui/window/typing_effect.h"

namespace displaystest {
namespace {

using namespace gridtest;
using namespace padtest;

class Hub : public CInterfaceComposantGraphique {
public:
    using CInterfaceComposantGraphique::CInterfaceComposantGraphique;
    void CreationTypeAffichageGrid() override { AjouteType(gridType()); }
    void CreationTypeComposant2D() override { AjouteType(padType()); }
};

// The effect's side: its values (the pad's XY element in the middle, its x-only one at
// 0.2); the grid's ON and SELECT come without automation.
class Functions : public wintest::BundleFunctions<kParameters> {
public:
    explicit Functions(vst2::AudioEffectX& fx) : BundleFunctions(fx) {
        for (const int i : {kPadTag, kPadXTag, kPadYTag}) values()[i] = 0.5f;
        values()[kPadRayTag] = 0.2f;
    }
    void setParameter(int index, float value) override { fx().setParameter(index, value); }
    void IndiqueBoutons(int, int) override {}
};

class Editor : public wintest::HubEditor<Hub> {
public:
    Editor(vst2::AudioEffect* effect, Functions& functions) : HubEditor(effect, functions, kWidth, kHeight) {}
    // The grid and the pad write their parameters through the facade themselves.
    void valueChanged(CControl*) override {}
    // A locator's parameter changed: the grid reads them again.
    void parameterChanged(vst2::VstInt32 index) {
        if (hub() && index >= 0 && index < kGridTag) hub()->MiseAjourComposantGraphique(kGridTag, 0.f);
    }

protected:
    void place(Hub& hub) override {
        place_grid_widgets(hub, nullptr, this);
        place_pad_widgets(hub, nullptr, this);
    }
};

class Effect : public wintest::TypingEffect {
public:
    explicit Effect(vst2::HostCallback master)
        : TypingEffect(master, kParameters, vst2::fourCC('T', 's', 'D', 'p')), functions_(*this) {
        setEditor(new Editor(this, functions_));
    }
    void setParameter(vst2::VstInt32 index, float value) override {
        functions_.store(index, value);
        static_cast<Editor*>(editor)->parameterChanged(index);
    }
    float getParameter(vst2::VstInt32 index) override { return functions_.getParameter(index); }

protected:
    const std::string& typedText() const override { return none_; }

private:
    Functions functions_;
    std::string none_;
};

}  // namespace
}  // namespace displaystest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new displaystest::Effect(master); }
