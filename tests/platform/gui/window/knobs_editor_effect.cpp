// A small effect whose editor holds the widget library's knobs (knob_widgets.h), built by a
// component hub and reaching the effect through the facade, as the plug-ins' editors do.
// Parameters 0 to 2 are the knobs'; what the knobs announce with IndiqueBoutons reaches the
// host as automation of parameter 3 (the button word / 4096), so that a test sees the word
// the gesture gave.
#include <array>

#include "classesGraphiques36/elements/BoutonRotatifDouble.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/draw_context.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"
#include "tests/platform/gui/window/knob_widgets.h"
#include "tests/platform/gui/window/typing_effect.h"

namespace knobtest {

constexpr int kWidth = 240, kHeight = 120;
constexpr int kButtonsIndex = 3;

class Hub : public CInterfaceComposantGraphique {
public:
    using CInterfaceComposantGraphique::CInterfaceComposantGraphique;
    void CreationTypeBoutonRotatif() override { AjouteType(knobType()); }
    void CreationTypeBoutonRotatifDouble() override { AjouteType(dualKnobType()); }
};

// The effect's side for the widgets: its values, and the rest answered by the recorder.
class Functions : public EffetEnregistreur {
public:
    explicit Functions(vst2::AudioEffectX& fx) : fx_(fx) {}
    float getParameter(int index) override { return index >= 0 && index < 3 ? values_[index] : 0.f; }
    void setParameterAutomated(int index, float value) override { fx_.setParameterAutomated(index, value); }
    void IndiqueBoutons(int buttons, int) override {
        fx_.setParameterAutomated(kButtonsIndex, static_cast<float>(buttons) / 4096.f);
    }
    float RetourneIncrementMolette() override { return 0.05f; }
    int RetourneModeDualKnob() override { return 0; }
    float GetValeurDefaut(int) override { return 0.25f; }
    int GetTypeComposantGraphique(int) override { return 0; }
    void store(int index, float value) {
        if (index >= 0 && index < 3) values_[index] = value;
    }

private:
    vst2::AudioEffectX& fx_;
    std::array<float, 3> values_{0.5f, 0.5f, 0.5f};
};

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
            frame->forget();
            frame = nullptr;
            AEffGUIEditor::close();
            return false;
        }
        frame->addView(new Backdrop(CRect(0, 0, kWidth, kHeight)));
        facade_ = new CInterfaceEffetVst(&functions_);
        hub_ = new Hub(frame);
        facade_->setInterfaceComposantGraphique(hub_);
        hub_->setInterfaceEffetVst(facade_);
        placeKnobWidgets(*hub_, nullptr, this);
        return true;
    }
    void close() override {
        delete hub_;
        delete facade_;
        hub_ = nullptr;
        facade_ = nullptr;
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }
    // The dual knob sends its values itself; the others are the editor's to send.
    void valueChanged(CControl* control) override {
        if (control->isTypeOf("CBoutonRotatifDouble")) return;
        if (vst2::AudioEffectX* fx = getEffectX())
            fx->setParameterAutomated(static_cast<vst2::VstInt32>(control->getTag()), control->getValue());
    }
    void setParameter(vst2::VstInt32 index, float value) override {
        if (hub_) hub_->MiseAjourComposantGraphique(index, value);
    }

private:
    Functions& functions_;
    CInterfaceEffetVst* facade_ = nullptr;
    Hub* hub_ = nullptr;
};

class Effect : public wintest::TypingEffect {
public:
    explicit Effect(vst2::HostCallback master)
        : TypingEffect(master, 4, vst2::fourCC('T', 's', 'K', 'n')), functions_(*this) {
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

}  // namespace knobtest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new knobtest::Effect(master); }
