// The base controls driven by the mouse, the wheel and keys: values, edits, listeners.

#include "platform/gui/controls.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/platform/gui/view_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using kittest::Editor;
using kittest::Listener;

namespace {

using Log = std::vector<std::string>;

// A frame of 300 x 200 with its presenter, its editor and one listener for every control.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrame(CRect(0, 0, 300, 200), nullptr, &editor);
        presenter = std::make_unique<COffscreenPresenter>(frame);
    }
    void TearDown() override {
        presenter.reset();
        frame->forget();
    }
    template <typename T>
    T* add(T* control) {
        frame->addView(control);
        return control;
    }
    // The listener's and the editor's records, merged in order of arrival is not needed:
    // each is checked on its own.
    Listener listener;
    Editor editor;
    CFrame* frame = nullptr;
    std::unique_ptr<COffscreenPresenter> presenter;
};

TEST_F(Controls, AnimKnobShowsTheFrameOfItsValue) {
    // Five frames of ten pixels: offsets 0, 10, 20, 30, 40, snapped down to a frame's top.
    CAnimKnob knob(CRect(0, 0, 20, 10), nullptr, 1, 5, 10, nullptr);
    const struct {
        float value;
        CCoord offset;
    } cases[] = {{0.f, 0}, {0.2499f, 0}, {0.25f, 10}, {0.5f, 20}, {0.99f, 30}, {1.f, 40}, {1.5f, 40}, {-0.5f, 0}};
    for (const auto& c : cases) {
        knob.setValue(c.value);
        EXPECT_EQ(knob.frameOffset(), c.offset) << c.value;
    }
    knob.setInverseBitmap(true);
    knob.setValue(0.f);
    EXPECT_EQ(knob.frameOffset(), 40);
}

TEST_F(Controls, AnimKnobDragsTwoHundredPixelsForTheRangeAndTellsListenerAndHost) {
    auto* knob = add(new CAnimKnob(CRect(100, 50, 140, 90), &listener, 7, 31, 40, nullptr));
    knob->setValue(0.f);
    presenter->drag(CPoint(120, 70), CPoint(120, 20));  // 50 up
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    presenter->drag(CPoint(120, 70), CPoint(170, 20));  // 50 right, 50 up
    EXPECT_FLOAT_EQ(knob->getValue(), 0.75f);
    presenter->drag(CPoint(120, 70), CPoint(299, 0));  // clamped
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    ASSERT_FALSE(listener.log.empty());
    EXPECT_EQ(listener.log.front(), "begin 7");
    EXPECT_EQ(listener.log.back(), "end 7");
    EXPECT_EQ(editor.log,
              (Log{"host begin 7", "host end 7", "host begin 7", "host end 7", "host begin 7", "host end 7"}));
    EXPECT_FLOAT_EQ(listener.values.back(), 1.f);
    // Shift: ten times finer, taken from where it is pressed, without a jump.
    knob->setValue(0.5f);
    presenter->drag(CPoint(120, 70), CPoint(120, 50), kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.51f, 1e-6);
}

TEST_F(Controls, AnimKnobDefaultGestureAndWheel) {
    auto* knob = add(new CAnimKnob(CRect(100, 50, 140, 90), &listener, 3, 31, 40, nullptr));
    knob->setDefaultValue(0.4f);
    knob->setValue(0.9f);
    presenter->mouseDown(CPoint(120, 70), kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.4f);
    EXPECT_EQ(frame->getCapturingView(), nullptr);  // no drag follows the gesture
    presenter->mouseUp(CPoint(120, 70), kLButton | kControl);
    EXPECT_EQ(listener.log, (Log{"changed 3 0.400000"}));

    listener.log.clear();
    knob->setWheelInc(0.05f);
    presenter->wheel(CPoint(120, 70), 2.f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    presenter->wheel(CPoint(120, 70), 1.f, kShift);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.505f);
    EXPECT_EQ(listener.log.size(), 6u);  // begin, changed, end twice
    presenter->wheel(CPoint(120, 70), 100.f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    // At the top, more wheel changes nothing and tells nobody.
    const size_t before = listener.log.size();
    presenter->wheel(CPoint(120, 70), 1.f);
    EXPECT_EQ(listener.log.size(), before);
}

TEST_F(Controls, VerticalSliderFollowsThePointerWithTheMinimumAtTheBottom) {
    // A track 20 x 110 and a handle 20 x 10: the handle's top runs from 0 (value 1) to 100
    // (value 0).
    CBitmap handle(20, 10);
    auto* slider = add(new CVerticalSlider(CRect(10, 10, 30, 120), &listener, 4, 0, 100, &handle, nullptr));
    slider->setValue(0.f);
    EXPECT_EQ(slider->handleRect(), CRect(10, 110, 30, 120));
    slider->setValue(1.f);
    EXPECT_EQ(slider->handleRect(), CRect(10, 10, 30, 20));
    // A free click centres the handle on the pointer: centre at y 65 is the middle.
    presenter->click(CPoint(20, 65));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    // Grabbing the handle off its centre keeps the grab: no jump at the press.
    const CRect h = slider->handleRect();
    presenter->drag(CPoint(20, h.top + 1), CPoint(20, h.top + 1 - 25));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    // A handle bitmap is held by the slider while it uses it.
    EXPECT_EQ(handle.getNbReference(), 2);
    frame->removeView(slider);
    EXPECT_EQ(handle.getNbReference(), 1);
}

TEST_F(Controls, VerticalSwitchChoosesThePositionUnderThePointer) {
    // Three positions in a view 30 pixels high: rows 0-9, 10-19, 20-29.
    auto* sw = add(new CVerticalSwitch(CRect(0, 100, 20, 130), &listener, 9, 3, 30, 3, nullptr));
    const struct {
        CCoord y;
        float value;
    } cases[] = {{100, 0.f}, {109, 0.f}, {110, 0.5f}, {119, 0.5f}, {120, 1.f}, {129, 1.f}};
    for (const auto& c : cases) {
        presenter->click(CPoint(5, c.y));
        EXPECT_FLOAT_EQ(sw->getValue(), c.value) << c.y;
    }
    // Only the left button presses it; a right press is not handled and changes nothing.
    sw->setValue(0.5f);
    listener.log.clear();
    presenter->mouseDown(CPoint(5, 125), kRButton);
    EXPECT_FLOAT_EQ(sw->getValue(), 0.5f);
    EXPECT_TRUE(listener.log.empty());
    presenter->mouseUp(CPoint(5, 125), kRButton);
    // Left and command together: the default (0), reported, the edit ended, no capture.
    presenter->mouseDown(CPoint(5, 125), kLButton | kControl);
    EXPECT_FLOAT_EQ(sw->getValue(), 0.f);
    EXPECT_EQ(listener.log, (Log{"begin 9", "changed 9 0.000000", "end 9"}));
    EXPECT_EQ(frame->getCapturingView(), nullptr);
}

TEST_F(Controls, KickButtonIsPressedWhileThePointerIsOverIt) {
    auto* kick = add(new CKickButton(CRect(50, 50, 70, 60), &listener, 12, 10, nullptr));
    presenter->mouseDown(CPoint(55, 55), kLButton);
    EXPECT_FLOAT_EQ(kick->getValue(), 1.f);
    presenter->mouseMove(CPoint(90, 55), kLButton);  // off the button
    EXPECT_FLOAT_EQ(kick->getValue(), 0.f);
    presenter->mouseMove(CPoint(70, 60), kLButton);  // its corner counts as over it
    EXPECT_FLOAT_EQ(kick->getValue(), 1.f);
    presenter->mouseUp(CPoint(70, 60), kLButton);
    EXPECT_FLOAT_EQ(kick->getValue(), 0.f);
    EXPECT_EQ(listener.log, (Log{"begin 12", "changed 12 1.000000", "changed 12 0.000000", "end 12"}));
    // Released away from it: only the release is reported.
    listener.log.clear();
    presenter->drag(CPoint(55, 55), CPoint(100, 100));
    EXPECT_EQ(listener.log, (Log{"begin 12", "changed 12 0.000000", "end 12"}));
    // Without the left button the press is not handled.
    listener.log.clear();
    presenter->click(CPoint(55, 55), kRButton);
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(Controls, TextEditTypesCommitsAndCancels) {
    auto* edit = add(new CTextEdit(CRect(10, 150, 110, 170), &listener, 466, "old"));
    presenter->click(CPoint(20, 160));
    EXPECT_TRUE(edit->isEditingText());
    EXPECT_EQ(frame->getFocusView(), edit);
    // The focus selects the whole text: End keeps it and goes on after it.
    EXPECT_TRUE(edit->isAllSelected());
    VstKeyCode end{};
    end.virt = VKEY_END;
    presenter->key(end);
    presenter->typeText("ab c");
    VstKeyCode back{};
    back.virt = VKEY_BACK;
    presenter->key(back);
    EXPECT_STREQ(edit->getText(), "oldab ");
    EXPECT_TRUE(listener.log.empty());  // nothing reported while typing
    VstKeyCode ret{};
    ret.virt = VKEY_RETURN;
    EXPECT_EQ(presenter->key(ret), 1);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_TRUE(edit->bWasReturnPressed);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(listener.log, (Log{"changed 466 0.000000"}));

    // Escape puts back the text of before and reports nothing; a new editing clears the
    // Return flag.
    listener.log.clear();
    presenter->click(CPoint(20, 160));
    EXPECT_FALSE(edit->bWasReturnPressed);
    presenter->typeText("zz");  // replaces the selection
    VstKeyCode esc{};
    esc.virt = VKEY_ESCAPE;
    presenter->key(esc);
    EXPECT_STREQ(edit->getText(), "oldab ");
    EXPECT_TRUE(listener.log.empty());

    // A press elsewhere commits, without the Return flag.
    presenter->click(CPoint(20, 160));
    presenter->key(end);
    presenter->typeText("!");
    presenter->click(CPoint(200, 20));
    EXPECT_STREQ(edit->getText(), "oldab !");
    EXPECT_FALSE(edit->bWasReturnPressed);
    EXPECT_EQ(listener.log.size(), 1u);
    // Keys without an editing go nowhere.
    EXPECT_EQ(presenter->key(ret), -1);

    // A field taken away while it is edited (its dialog closed) stops, silently, and keeps
    // its text; the frame's keys go nowhere.
    listener.log.clear();
    presenter->click(CPoint(20, 160));
    presenter->key(end);
    presenter->typeText("?");
    frame->removeView(edit, false);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_STREQ(edit->getText(), "oldab !?");
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(presenter->key(ret), -1);
    edit->forget();
}

TEST_F(Controls, TextEditHoldsAtMost255CharactersAndCopiesWithBounds) {
    std::string longText(400, 'q');
    CTextEdit edit(CRect(0, 0, 100, 20), nullptr, 1, longText.c_str());
    EXPECT_EQ(std::strlen(edit.getText()), CTextEdit::kMaxTextLength);
    char buffer[CTextEdit::kMaxTextLength + 1 + 8];
    std::memset(buffer, '#', sizeof buffer);
    edit.getText(buffer);
    EXPECT_EQ(std::strlen(buffer), CTextEdit::kMaxTextLength);
    EXPECT_EQ(buffer[CTextEdit::kMaxTextLength + 1], '#');  // nothing written past the terminator
    char small[8];
    edit.getText(small, sizeof small);
    EXPECT_STREQ(small, "qqqqqqq");

    // Typing into a full field is refused.
    auto* field = add(new CTextEdit(CRect(0, 0, 100, 20), nullptr, 1, longText.c_str()));
    presenter->click(CPoint(5, 5));
    VstKeyCode end{};
    end.virt = VKEY_END;
    presenter->key(end);
    presenter->typeText("abc");
    EXPECT_EQ(std::strlen(field->getText()), CTextEdit::kMaxTextLength);
    EXPECT_EQ(field->getText()[CTextEdit::kMaxTextLength - 1], 'q');
    edit.setText(nullptr);
    EXPECT_STREQ(edit.getText(), "");
}

// Text is UTF-8 in and out: typed characters, a paste (its first line, control characters
// left out) and the bounds, which never split a character.
TEST_F(Controls, TextEditTakesUtf8TypedAndPasted) {
    auto* edit = add(new CTextEdit(CRect(10, 150, 110, 170), &listener, 467, "old"));
    presenter->click(CPoint(20, 160));
    presenter->typeText("Caf\xC3\xA9");
    EXPECT_STREQ(edit->getText(), "Caf\xC3\xA9");
    presenter->setClipboardText(" B\xC3\xA4nk \xC3\xA9\tx\nignored");
    VstKeyCode paste{};
    paste.character = 'v';
    paste.modifier = MODIFIER_CONTROL;
    EXPECT_EQ(presenter->key(paste), 1);
    EXPECT_STREQ(edit->getText(), "Caf\xC3\xA9 B\xC3\xA4nk \xC3\xA9x");
    // Ctrl+A, then a paste replaces everything.
    VstKeyCode all{};
    all.character = 'a';
    all.modifier = MODIFIER_CONTROL;
    presenter->key(all);
    EXPECT_TRUE(edit->isAllSelected());
    presenter->setClipboardText("\xE2\x82\xAC");
    presenter->key(paste);
    VstKeyCode ret{};
    ret.virt = VKEY_RETURN;
    presenter->key(ret);
    EXPECT_STREQ(edit->getText(), "\xE2\x82\xAC");
    EXPECT_EQ(listener.log.size(), 1u);
    // No editing, no paste.
    presenter->setClipboardText("zz");
    EXPECT_FALSE(frame->pasteText("zz", 2));

    // 254 bytes and a two-byte character: refused whole; the copy out cuts on a boundary.
    const std::string nearlyFull(CTextEdit::kMaxTextLength - 1, 'q');
    edit->setText((nearlyFull + "\xC3\xA9").c_str());
    EXPECT_EQ(std::strlen(edit->getText()), CTextEdit::kMaxTextLength - 1);
    edit->setText("ab\xC3\xA9");
    char small[4];
    edit->getText(small, sizeof small);
    EXPECT_STREQ(small, "ab");
}

// A field given a bound of its own holds at most that many bytes, whichever way the text
// comes (set, typed, pasted), and cuts before a character that would cross it; a bound
// beyond the kit's own is the kit's.
TEST_F(Controls, TextEditBoundOfItsOwnCutsOnACharacterBoundary) {
    auto* edit = add(new CTextEdit(CRect(10, 150, 110, 170), &listener, 468, std::string(8, 'x').c_str()));
    edit->setMaxBytes(6);
    EXPECT_EQ(edit->getMaxBytes(), 6u);
    EXPECT_STREQ(edit->getText(), "xxxxxx");
    edit->setText("abcd\xC3\xA9");  // 6 bytes: whole
    EXPECT_STREQ(edit->getText(), "abcd\xC3\xA9");
    edit->setText("abcde\xC3\xA9");  // the two-byte character crosses the bound
    EXPECT_STREQ(edit->getText(), "abcde");

    presenter->click(CPoint(20, 160));
    presenter->typeText("abcd\xC3\xA9z");
    EXPECT_STREQ(edit->getText(), "abcd\xC3\xA9");
    VstKeyCode all{};
    all.character = 'a';
    all.modifier = MODIFIER_CONTROL;
    presenter->key(all);
    presenter->setClipboardText("abcde\xC3\xA9xyz");
    VstKeyCode paste{};
    paste.character = 'v';
    paste.modifier = MODIFIER_CONTROL;
    presenter->key(paste);
    VstKeyCode ret{};
    ret.virt = VKEY_RETURN;
    presenter->key(ret);
    EXPECT_STREQ(edit->getText(), "abcde");
    EXPECT_EQ(listener.log.size(), 1u);

    edit->setMaxBytes(1000);
    EXPECT_EQ(edit->getMaxBytes(), CTextEdit::kMaxTextLength);
}

TEST_F(Controls, ValueSetOnAnotherThreadIsDrawnAtIdle) {
    auto* knob = add(new CAnimKnob(CRect(100, 50, 140, 90), &listener, 7, 31, 40, nullptr));
    presenter->update();
    knob->setDirty(false);
    knob->setValue(0.3f);  // as a pushed parameter value does
    EXPECT_TRUE(knob->isDirty());
    EXPECT_TRUE(presenter->pendingArea().isEmpty());
    presenter->idle();
    EXPECT_EQ(presenter->pendingArea(), CRect(100, 50, 140, 90));
    presenter->update();
    EXPECT_FALSE(knob->isDirty());
    EXPECT_TRUE(listener.log.empty());  // a value set is not a user's change
}

}  // namespace
