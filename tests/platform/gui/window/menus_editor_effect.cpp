// The menus' test bundle: an effect whose editor is the kit's frame with the menus placed
// through the hub (menus_widgets.h). A choice reaches the host as automation of the chosen
// menu's global tag (the entry index as value).
#include <cairo.h>

#include <memory>
#include <string>

#include "classesGraphiques36/elements/Choix.h"
#include "classesGraphiques36/general/InterfaceComposantGraphique.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/draw_context.h"
#include "tests/platform/gui/window/menus_widgets.h"
#include "tests/platform/gui/window/typing_effect.h"

namespace menustest {
namespace {

// Reads as 0x203040 in hex (0x20, 0x30, 0x40), the colour the backdrop paints over the whole
// editor.
constexpr CColor kBackdrop{32, 48, 64, 255};

class Backdrop : public CView {
public:
    // Draws only and never takes the mouse; it fills its own rectangle on every draw, so nothing
    // else needs to clear the editor.
    explicit Backdrop(const CRect& size) : CView(size) { setMouseEnabled(false); }
    void draw(CDrawContext* context) override {
        context->setFillColor(kBackdrop);
        context->fillRect(getViewSize());
    }
};

// A menu's background of one colour.
CBitmap* plain(double r, double g, double b) {
    // The bitmap is exactly one menu control's size (120 x 18); the caller owns it and releases it
    // with forget, as close does.
    auto* bitmap = new CBitmap(kMenuWidth, kMenuHeight);
    cairo_t* cr = cairo_create(bitmap->getSurface());
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(bitmap->getSurface());
    return bitmap;
}

// Gives the hub its Choix table: both descriptors are added in order, so they sit at indices 0 and
// 1, which is what place_menus_widgets reads with its default firstDescriptor of 0.
class Hub : public CInterfaceComposantGraphique {
public:
    Hub(CFrame* frame, CBitmap* background, CBitmap* pressed)
        : CInterfaceComposantGraphique(frame), background_(background), pressed_(pressed) {}
    void CreationTypeChoix() override {
        for (const CTypeChoix& d : menusDescriptors(background_, pressed_)) AjouteType(d);
    }

private:
    // Not owned here: the editor frees both bitmaps in close, after it has destroyed the hub.
    CBitmap* background_;
    CBitmap* pressed_;
};

class MenusEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit MenusEditor(vst2::AudioEffect* effect) : AEffGUIEditor(effect) {
        // The size is set before open so the host can size its window from rect.
        rect.right = kEditorWidth;
        rect.bottom = kEditorHeight;
    }

    bool open(void* ptr) override {
        AEffGUIEditor::open(ptr);
        frame = new CFrame(CRect(0, 0, kEditorWidth, kEditorHeight), ptr, this);
        // Without a presenter, the frame is released and the base is closed again, so a failed
        // open leaves nothing behind.
        if (!frame->getPresenter()) {
            frame->forget();
            frame = nullptr;
            AEffGUIEditor::close();
            return false;
        }
        frame->addView(new Backdrop(CRect(0, 0, kEditorWidth, kEditorHeight)));
        background_ = plain(0.2, 0.3, 0.5);
        pressed_ = plain(0.6, 0.2, 0.2);
        // The hub is built only after the bitmaps exist, because its descriptors point at them;
        // the menus are placed into the frame (null container) with this editor as their listener.
        hub_ = std::make_unique<Hub>(frame, background_, pressed_);
        place_menus_widgets(*hub_, nullptr, this);
        return true;
    }

    void close() override {
        // Teardown runs in the reverse order of open: the hub first, then the frame, then the
        // bitmaps. Each pointer is nulled, so a second close releases nothing.
        hub_.reset();
        if (frame) frame->forget();
        frame = nullptr;
        for (CBitmap** b : {&background_, &pressed_}) {
            if (*b) (*b)->forget();
            *b = nullptr;
        }
        AEffGUIEditor::close();
    }

    void valueChanged(CControl* control) override {
        // Controls that are not menus are ignored. A choice in the filters sub-menu is sent under
        // its global tag 3, not its own tag 2.
        auto* menu = dynamic_cast<CChoix*>(control);
        if (!menu) return;
        if (vst2::AudioEffectX* fx = getEffectX()) fx->setParameterAutomated(menu->GetTagGlobal(), menu->getValue());
    }

private:
    std::unique_ptr<Hub> hub_;
    CBitmap* background_ = nullptr;
    CBitmap* pressed_ = nullptr;
};

class MenusEffect : public wintest::TypingEffect {
public:
    // Four parameters cover the tags 0, 1 and 2 and the global tag 3 that place_menus_widgets uses
    // with a tag base of 0.
    explicit MenusEffect(vst2::HostCallback master) : TypingEffect(master, 4, vst2::fourCC('T', 's', 'M', 'n')) {
        setEditor(new MenusEditor(this));
    }

protected:
    // Always empty, so the program name this effect reports is always empty.
    const std::string& typedText() const override { return nothing_; }

private:
    std::string nothing_;
};

}  // namespace
}  // namespace menustest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new menustest::MenusEffect(master); }
