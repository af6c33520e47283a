// The test bundle that holds the 2D pad (pad_widgets.h), built by a component hub from its
// descriptor and reaching the effect through the facade, as the plug-ins' editors do. The
// pad sends its values itself; the effect stores each and echoes it back to the editor,
// whose hub hands it to the pad, as the plug-ins do. What the pad announces with
// IndiqueBoutons reaches the host as automation of parameter 3 (the button word / 4096).
// The editor is the size and colour of the all-widgets bundle's, whose window fixture the
// tests share (widgets_window.h).
#include <array>
#include <memory>
#include <string>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/controls.h"
#include "platform/gui/draw_context.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tests/platform/gui/window/pad_widgets.h"
#include "tests/platform/gui/window/typing_effect.h"
#include "tests/platform/gui/window/widgets_layout.h"

namespace padtest {
namespace {

using widgetstest::kButtonsIndex;
using widgetstest::kHeight;
using widgetstest::kParameters;
using widgetstest::kWidth;

class Hub : public CInterfaceComposantGraphique {
public:
    using CInterfaceComposantGraphique::CInterfaceComposantGraphique;
    void CreationTypeComposant2D() override { AjouteType(padType()); }
};

// The effect's side for the pad: its values, its automation, its button words.
class Functions : public EffetEnregistreur {
public:
    explicit Functions(vst2::AudioEffectX& fx) : fx_(fx) {
        values_.fill(0.5f);
        values_[kPadRayTag] = 0.2f;
    }
    float getParameter(int index) override { return valid(index) ? values_[static_cast<std::size_t>(index)] : 0.f; }
    void setParameterAutomated(int index, float value) override { fx_.setParameterAutomated(index, value); }
    void IndiqueBoutons(int buttons, int) override {
        fx_.setParameterAutomated(kButtonsIndex, static_cast<float>(buttons) / 4096.f);
    }
    void store(int index, float value) {
        if (valid(index)) values_[static_cast<std::size_t>(index)] = value;
    }

private:
    static bool valid(int index) { return index >= 0 && index < kParameters; }
    vst2::AudioEffectX& fx_;
    std::array<float, kParameters> values_{};
};

// The editor's background, in the all-widgets bundle's colour.
class Backdrop : public CView {
public:
    explicit Backdrop(const CRect& size) : CView(size) { setMouseEnabled(false); }
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor{32, 48, 64, 255});
        context->fillRect(getViewSize());
    }
};

class Editor : public AEffGUIEditor, public CControlListener {
public:
    Editor(vst2::AudioEffect* effect, Functions& functions) : AEffGUIEditor(effect), functions_(functions) {
        rect.right = kWidth;
        rect.bottom = kHeight;
    }
    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), ptr, this);
        if (!frame->getPresenter()) {
            close();
            return false;
        }
        frame->addView(new Backdrop(CRect(0, 0, kWidth, kHeight)));
        facade_ = std::make_unique<CInterfaceEffetVst>(&functions_);
        hub_ = std::make_unique<Hub>(frame);
        facade_->setInterfaceComposantGraphique(hub_.get());
        hub_->setInterfaceEffetVst(facade_.get());
        place_pad_widgets(*hub_, nullptr, this);
        return true;
    }
    void close() override {
        hub_.reset();
        facade_.reset();
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
    // The pad reports nothing to its listener: it sends its values itself.
    void valueChanged(CControl*) override {}
    void setParameter(vst2::VstInt32 index, float value) {
        if (hub_) hub_->MiseAjourComposantGraphique(index, value);
    }

private:
    Functions& functions_;
    std::unique_ptr<CInterfaceEffetVst> facade_;
    std::unique_ptr<Hub> hub_;
};

class Effect : public wintest::TypingEffect {
public:
    explicit Effect(vst2::HostCallback master)
        : TypingEffect(master, kParameters, vst2::fourCC('T', 's', 'P', 'd')), functions_(*this) {
        setEditor(new Editor(this, functions_));
    }
    void setParameter(vst2::VstInt32 index, float value) override {
        functions_.store(index, value);
        static_cast<Editor*>(editor)->setParameter(index, value);
    }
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
