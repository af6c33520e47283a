// The test bundle that holds one of each widget of the library, built by one component hub
// from its descriptors and reaching the effect through the facade, as the plug-ins' editors
// do: the knobs (knob_widgets.h, parameters 0 to 2), the menus (menus_widgets.h, tags from
// kMenusTagBase) and the rest (other_widgets.h). What the widgets announce with
// IndiqueBoutons reaches the host as automation of parameter 3 (the button word / 4096);
// the text committed in the edit field is the program name.
#include <cairo.h>

#include <cstdio>
#include <string>

#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "classesGraphiques36/general/InterfaceEffetVst.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/draw_context.h"
#include "tests/platform/gui/window/hub_editor.h"
#include "tests/platform/gui/window/knob_widgets.h"
#include "tests/platform/gui/window/menus_widgets.h"
#include "tests/platform/gui/window/other_widgets.h"
#include "tests/platform/gui/window/typing_effect.h"
#include "tests/platform/gui/window/widgets_layout.h"

namespace widgetstest {
namespace {

// A menu's background of one colour.
CBitmap* plain(double r, double g, double b) {
    auto* bitmap = new CBitmap(menustest::kMenuWidth, menustest::kMenuHeight);
    cairo_t* cr = cairo_create(bitmap->getSurface());
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(bitmap->getSurface());
    return bitmap;
}

class Hub : public CInterfaceComposantGraphique {
public:
    using CInterfaceComposantGraphique::CInterfaceComposantGraphique;
    void CreationTypeBoutonRotatif() override { AjouteType(knobtest::knobType()); }
    void CreationTypeBoutonRotatifDouble() override { AjouteType(knobtest::dualKnobType()); }
    void CreationTypeBoutonLineaire() override { AjouteType(faderType()); }
    void CreationTypeSwitch() override { AjouteType(switchType()); }
    void CreationTypeSwitchXPos() override { AjouteType(switchXPosType()); }
    void CreationTypeKick() override { AjouteType(kickType()); }
    void CreationTypeAfficheTexte() override { AjouteType(fieldType()); }
    void CreationTypePopUp() override { AjouteType(popUpType()); }
    void CreationTypeChoix() override {
        static CBitmap* background = plain(0.2, 0.3, 0.5);
        static CBitmap* pressed = plain(0.6, 0.2, 0.2);
        for (const CTypeChoix& d : menustest::menusDescriptors(background, pressed)) AjouteType(d);
    }
};

// The effect's side for the widgets: its values, its value texts, and the rest answered by
// the recorder.
class Functions : public wintest::BundleFunctions<kParameters> {
public:
    explicit Functions(vst2::AudioEffectX& fx) : BundleFunctions(fx) {
        values().fill(0.5f);
        values()[kSwitchTag] = 0.f;
        values()[kSwitchXPosTag] = 0.125f;
        values()[kKickTag] = 0.25f;
    }
    void IndiqueBoutons(int buttons, int) override {
        fx().setParameterAutomated(kButtonsIndex, static_cast<float>(buttons) / 4096.f);
    }
    const char* ParamToValue(int index) override {
        std::snprintf(text_, sizeof text_, "%d%%", static_cast<int>(getParameter(index) * 100.f + 0.5f));
        return text_;
    }
    float RetourneIncrementMolette() override { return 0.05f; }
    int RetourneModeDualKnob() override { return 0; }
    float GetValeurDefaut(int) override { return 0.25f; }
    int GetTypeComposantGraphique(int) override { return 0; }

private:
    char text_[16] = {};
};

class Editor : public wintest::HubEditor<Hub> {
public:
    Editor(vst2::AudioEffect* effect, Functions& functions) : HubEditor(effect, functions, kWidth, kHeight) {}
    void valueChanged(CControl* control) override {
        vst2::AudioEffectX* fx = getEffectX();
        if (!fx) return;
        // The dual knob sends its values itself; a menu's choice stands for its global tag.
        if (control->isTypeOf("CBoutonRotatifDouble")) return;
        if (auto* menu = dynamic_cast<CChoix*>(control)) {
            fx->setParameterAutomated(menu->GetTagGlobal(), menu->getValue());
            return;
        }
        if (auto* edit = dynamic_cast<CTextEdit*>(control)) {
            char text[kTextBytes] = {};
            edit->getText(text, sizeof text);
            typed_ = text;
            return;
        }
        fx->setParameterAutomated(static_cast<vst2::VstInt32>(control->getTag()), control->getValue());
    }
    void setParameter(vst2::VstInt32 index, float value) {
        if (hub()) hub()->MiseAjourComposantGraphique(index, value);
    }
    const std::string& typed() const { return typed_; }

protected:
    void place(Hub& hub) override {
        knobtest::placeKnobWidgets(hub, nullptr, this);
        menustest::place_menus_widgets(hub, nullptr, this, 0, kMenusTagBase);
        place_other_widgets(hub, nullptr, this);
    }

private:
    static constexpr std::size_t kTextBytes = 256;
    std::string typed_;
};

class Effect : public wintest::TypingEffect {
public:
    explicit Effect(vst2::HostCallback master)
        : TypingEffect(master, kParameters, vst2::fourCC('T', 's', 'W', 'g')), functions_(*this) {
        setEditor(new Editor(this, functions_));
    }
    void setParameter(vst2::VstInt32 index, float value) override {
        functions_.store(index, value);
        static_cast<Editor*>(editor)->setParameter(index, value);
    }
    float getParameter(vst2::VstInt32 index) override { return functions_.getParameter(index); }

protected:
    const std::string& typedText() const override { return static_cast<Editor*>(editor)->typed(); }

private:
    Functions functions_;
};

}  // namespace
}  // namespace widgetstest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new widgetstest::Effect(master); }
