/*
 * Builds a test editor: a CFrame holding a backdrop, an option menu (tag 0, with a sub-menu under
 * tag 2), a text edit (tag 1) and a pad that marks presses. If the frame gets no presenter, open
 * undoes itself and returns false. Menu choices go to the host as automation of the control's tag.
 * Finished text is kept in typed_, which KitEffect reports as typedText. Parameter 3 and the
 * editor page only relight the pad, through pad_, which close clears first so later calls do
 * nothing.
 */
#include "tests/platform/gui/window/kit_editor_effect.h"

#include <algorithm>

#include "platform/gui/draw_context.h"
#include "platform/gui/frame.h"

namespace kittest {

class Backdrop : public CView {
public:
    explicit Backdrop(const CRect& size) : CView(size) { setMouseEnabled(false); }
    void draw(CDrawContext* context) override {
        context->setFillColor(kBackdrop);
        context->fillRect(getViewSize());
    }
};

// Fills itself grey, or lit while lit_ is set, and draws a kMarker-wide square at mark_ once a
// left press has placed it.
class Pad : public CView {
public:
    explicit Pad(const CRect& size) : CView(size) {}

    void draw(CDrawContext* context) override {
        context->setFillColor(lit_.load() ? kPadLit : kPad);
        context->fillRect(getViewSize());
        // mark_ starts at (-1, -1), so nothing is drawn before the first press; after place, h is
        // at least kPadLeft (20).
        if (mark_.h >= 0) {
            const CRect r(mark_.h, mark_.v, mark_.h + kMarker, mark_.v + kMarker);
            context->setFillColor(kMark);
            context->fillRect(r);
        }
    }
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override {
        // Only a left press is taken; other buttons fall through as not handled.
        if (!(buttons & kLButton)) return kMouseEventNotHandled;
        place(where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override {
        // Moves are always reported as handled, but only a held left button moves the mark.
        if (buttons & kLButton) place(where);
        return kMouseEventHandled;
    }
    // Any thread: only marked; the frame's idle draws it.
    void light(bool on) {
        lit_.store(on);
        setDirty(true);
    }

private:
    // Kept inside the pad, as a drag may go anywhere.
    void place(const CPoint& where) {
        const CRect& size = getViewSize();
        // The mark stays inside the pad whatever the drag does: for pad 20..300 x 100..220, a
        // press at (320, 250) gives (292, 212), so the square fills the last 8 pixels to 300 and
        // 220.
        mark_ = CPoint(std::clamp(where.h, size.left, size.right - kMarker),
                       std::clamp(where.v, size.top, size.bottom - kMarker));
        invalid();
    }

    CPoint mark_{-1, -1};
    std::atomic<bool> lit_{false};
};

KitEditor::KitEditor(vst2::AudioEffect* effect) : AEffGUIEditor(effect) {
    rect.right = kWidth;
    rect.bottom = kHeight;
}

bool KitEditor::open(void* ptr) {
    AEffGUIEditor::open(ptr);
    frame = new CFrame(CRect(0, 0, kWidth, kHeight), ptr, this);
    // The half-built frame and the base's open are undone here, so no close call is needed after a
    // false return.
    if (!frame->getPresenter()) {  // no window could be made there
        frame->forget();
        frame = nullptr;
        AEffGUIEditor::close();
        return false;
    }
    Backdrop* backdrop = new Backdrop(CRect(0, 0, kWidth, kHeight));
    frame->addView(backdrop);

    COptionMenu* menu = new COptionMenu(CRect(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom), this, 0);
    menu->setStyle(kCheckStyle);
    menu->addEntry("One");
    menu->addEntry("Two");
    menu->addSeparator();
    // The sub-menu gets an empty rect and lists under "More"; its choices are automated as tag 2.
    COptionMenu* more = new COptionMenu(CRect(0, 0, 0, 0), this, 2);
    more->addEntry("Alpha");
    more->addEntry("Beta");
    menu->addEntry(more, "More");
    more->forget();  // the entry holds it
    menu->addEntry("Off", -1, CMenuItem::kDisabled);
    menu->setCurrent(0);
    frame->addView(menu);

    text_ = new CTextEdit(CRect(kTextLeft, kTextTop, kTextRight, kTextBottom), this, 1, "");
    frame->addView(text_);

    pad_ = new Pad(CRect(kPadLeft, kPadTop, kPadRight, kPadBottom));
    frame->addView(pad_);
    return true;
}

void KitEditor::close() {
    // Cleared first, so setParameter or showEditorPage after close finds no pad and does nothing.
    pad_ = nullptr;
    text_ = nullptr;
    if (frame) frame->forget();
    frame = nullptr;
    AEffGUIEditor::close();
}

void KitEditor::valueChanged(CControl* control) {
    if (control->getTag() == 1) {
        // The extra byte holds the terminator after the longest text.
        char text[CTextEdit::kMaxTextLength + 1];
        static_cast<CTextEdit*>(control)->getText(text);
        typed_ = text;
        // The text edit's tag 1 is never sent as automation.
        return;
    }
    if (vst2::AudioEffectX* fx = getEffectX())
        fx->setParameterAutomated(static_cast<vst2::VstInt32>(control->getTag()), control->getValue());
    // Index 1 is the "Two" entry; focusing also needs the frame and field still open.
    if (control->getTag() == 0 && control->getValue() == kEntryTwo && frame && text_) frame->setFocusView(text_);
}

void KitEditor::setParameter(vst2::VstInt32 index, float value) {
    // 0.5 leaves the pad dark, 0.51 lights it.
    if (index == 3 && pad_) pad_->light(value > 0.5f);
}

void KitEditor::showEditorPage(int page) {
    // Pages 1 and 3 are lit, pages 0 and 2 dark.
    if (pad_) pad_->light(page % 2 == 1);
}

KitEffect::KitEffect(vst2::HostCallback master) : TypingEffect(master, 4, vst2::fourCC('T', 's', 'K', 't')) {
    setEditor(new KitEditor(this));
}

void KitEffect::setParameter(vst2::VstInt32 index, float value) {
    // Parameters are not stored; each value is only passed to the editor this constructor set.
    static_cast<KitEditor*>(editor)->setParameter(index, value);
}

const std::string& KitEffect::typedText() const { return static_cast<KitEditor*>(editor)->typed(); }

}  // namespace kittest

vst2::AudioEffect* createEffectInstance(vst2::HostCallback master) { return new kittest::KitEffect(master); }
