// The effect's side and the editor of the window test bundles, built as the plug-ins'
// editors build theirs. The functions keep the plug-in's parameter values and send the
// widgets' automated writes to it; the editor makes, at each open, a frame of the bundle's
// size over a plain backdrop (0x203040), a facade on the functions and a component hub of
// the bundle's own kind, and the bundle's editor places its widgets (place). Each close
// lets them go.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/controls.h"
#include "platform/gui/draw_context.h"
#include "platform/vst2/audioeffectx.h"
#include "tests/classesGraphiques36/effet_enregistreur.h"

namespace wintest {

// `parameters` values, 0 until stored; what a bundle does not answer itself the recorder
// answers.
template <int parameters>
class BundleFunctions : public EffetEnregistreur {
public:
    explicit BundleFunctions(vst2::AudioEffectX& fx) : fx_(fx) {}
    float getParameter(int index) override { return valid(index) ? values_[static_cast<std::size_t>(index)] : 0.f; }
    void setParameterAutomated(int index, float value) override { fx_.setParameterAutomated(index, value); }
    // The plug-in's setParameter keeps its value here.
    void store(int index, float value) {
        if (valid(index)) values_[static_cast<std::size_t>(index)] = value;
    }

protected:
    static bool valid(int index) { return index >= 0 && index < parameters; }
    vst2::AudioEffectX& fx() const { return fx_; }
    std::array<float, parameters>& values() { return values_; }

private:
    vst2::AudioEffectX& fx_;
    std::array<float, parameters> values_{};
};

class Backdrop : public CView {
public:
    explicit Backdrop(const CRect& size) : CView(size) { setMouseEnabled(false); }
    void draw(CDrawContext* context) override {
        context->setFillColor(CColor{32, 48, 64, 255});
        context->fillRect(getViewSize());
    }
};

template <class Hub>
class HubEditor : public AEffGUIEditor, public CControlListener {
public:
    // `functions` is not owned and outlives the editor.
    HubEditor(vst2::AudioEffect* effect, CFonctionsVST& functions, int width, int height)
        : AEffGUIEditor(effect), functions_(functions), width_(width), height_(height) {
        rect.right = static_cast<short>(width);
        rect.bottom = static_cast<short>(height);
    }
    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, width_, height_), ptr, this);
        if (!frame->getPresenter()) {
            frame->forget();
            frame = nullptr;
            AEffGUIEditor::close();
            return false;
        }
        frame->addView(new Backdrop(CRect(0, 0, width_, height_)));
        facade_ = std::make_unique<CInterfaceEffetVst>(&functions_);
        hub_ = std::make_unique<Hub>(frame);
        facade_->setInterfaceComposantGraphique(hub_.get());
        hub_->setInterfaceEffetVst(facade_.get());
        place(*hub_);
        return true;
    }
    void close() override {
        hub_.reset();
        facade_.reset();
        if (frame) frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
    }

protected:
    // Builds the bundle's widgets into the frame.
    virtual void place(Hub& hub) = 0;
    // The hub of the open window (null while closed).
    Hub* hub() const { return hub_.get(); }

private:
    CFonctionsVST& functions_;
    int width_;
    int height_;
    std::unique_ptr<CInterfaceEffetVst> facade_;
    std::unique_ptr<Hub> hub_;
};

}  // namespace wintest
