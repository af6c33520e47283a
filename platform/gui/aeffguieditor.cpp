/*
 * Implements the kit's editor base: it answers the host's editor calls (rectangle, open, close,
 * idle, knob mode, wheel and keys) by passing them to the CFrame the subclass builds, and it
 * reaches the host's test hooks through the effect's hostVendorSpecific. open only sets a flag,
 * and the next idle reads the editorPage hook and shows that page before the frame's idle runs.
 * Edit begins and ends are counted per host parameter in editsOuverts_, so overlapping edits of
 * one index reach the host as a single begin and end pair.
 */
#include "platform/gui/aeffguieditor.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/gui/x11_presenter.h"

std::atomic<long> AEffGUIEditor::knobMode{0};

AEffGUIEditor::AEffGUIEditor(vst2::AudioEffect* effect) : AEffEditor(effect) { registerX11Presenter(); }

AEffGUIEditor::~AEffGUIEditor() = default;

bool AEffGUIEditor::getRect(vst2::ERect** ppRect) {
    *ppRect = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    AEffEditor::open(ptr);
    // The page hook is read at the first idle rather than here, because the subclass builds its
    // frame after this open returns, and idle does nothing without a frame.
    pageAsked_ = true;
    return true;
}

void AEffGUIEditor::close() {
    // A page request not yet served dies with the window; the next open asks again.
    pageAsked_ = false;
    AEffEditor::close();
}

void AEffGUIEditor::showHookedPage() {
    // Cleared first, so a hook that gives no usable page is read only once per open.
    pageAsked_ = false;
    std::string text;
    if (!testHook(vst2::TestHook::editorPage, text)) return;
    long page = -1;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text: "12" gives page 12, while "12a", "" or "-1" show
    // nothing and report nothing.
    const auto [at, error] = std::from_chars(text.data(), end, page);
    if (error != std::errc() || at != end || page < 0) return;  // not a page number: no page
    std::string refusal;
    // The refusal text is whatever showEditorPageIfAny filled in; the page already shown stays.
    if (!showEditorPageIfAny(*this, page, refusal)) testReport(vst2::TestReport::pageRefused, refusal);
}

void AEffGUIEditor::idle() {
    if (!frame) return;
    // Before the window's idle, so the requested page is in place for that idle's drawing.
    if (pageAsked_) showHookedPage();
    if (CX11Presenter* window = CX11Presenter::of(frame))
        window->idle();  // the frame's idle, then the window's events and drawing
    else
        frame->idle();
}

bool AEffGUIEditor::testHook(vst2::TestHook hook, std::string& value) const {
    if (!effect) return false;
    // The file selector's answer hook gets kTestHookAnswerSize bytes; every other hook gets
    // kTestHookSize.
    const std::size_t size = static_cast<std::size_t>(
        hook == vst2::TestHook::fileSelectorAnswer ? vst2::kTestHookAnswerSize : vst2::kTestHookSize);
    std::vector<char> text(size, '\0');
    // A real answer is signalled by the host returning kTestHookIndex itself; the buffer's size is
    // passed as the float argument.
    const vst2::VstIntPtr answer = effect->hostVendorSpecific(vst2::kTestHookIndex, static_cast<vst2::VstIntPtr>(hook),
                                                              text.data(), static_cast<float>(size));
    // A text that does not end inside the buffer is no answer.
    if (answer != vst2::kTestHookIndex || text[size - 1] != '\0') return false;
    value = text.data();
    return true;
}

bool AEffGUIEditor::testReport(vst2::TestReport report, const std::string& text) const {
    if (!effect) return false;
    // Cut to what a report holds, on a character's first byte.
    char bounded[vst2::kTestHookSize] = {};
    std::size_t n = std::min(text.size(), sizeof bounded - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) --n;
    std::memcpy(bounded, text.data(), n);
    // The zero-filled buffer keeps the copy terminated; any nonzero host answer counts as heard.
    return effect->hostVendorSpecific(vst2::kTestReportIndex, static_cast<vst2::VstIntPtr>(report), bounded, 0.0f) != 0;
}

void AEffGUIEditor::tickEffectTimer(int ticks) {
    // Stops early once the effect is gone; zero or negative ticks fire nothing.
    for (int i = 0; i < ticks && effect; ++i) effect->idleTimer().fireNow();
}

bool AEffGUIEditor::setKnobMode(vst2::VstInt32 mode) {
    knobMode = mode;
    return true;
}

bool AEffGUIEditor::onWheel(float distance) {
    CPoint where;
    // The wheel applies where the pointer is now, with the buttons now down; no frame or no known
    // pointer position means unhandled.
    if (!frame || !frame->getCurrentMouseLocation(where)) return false;
    return frame->onWheel(where, distance, frame->getCurrentMouseButtons());
}

bool AEffGUIEditor::onKeyDown(vst2::VstInt32 character, vst2::VstInt32 virtualKey, vst2::VstInt32 modifiers) {
    if (!frame) return false;
    // The virtual key and the modifiers are narrowed to one byte each, as VstKeyCode holds them.
    vst2::VstKeyCode key{character, static_cast<unsigned char>(virtualKey), static_cast<unsigned char>(modifiers)};
    // A frame answer of -1 is reported to the host as not handled; any other answer as handled.
    return frame->onKeyDown(key) != -1;
}

bool AEffGUIEditor::onKeyUp(vst2::VstInt32 character, vst2::VstInt32 virtualKey, vst2::VstInt32 modifiers) {
    if (!frame) return false;
    vst2::VstKeyCode key{character, static_cast<unsigned char>(virtualKey), static_cast<unsigned char>(modifiers)};
    return frame->onKeyUp(key) != -1;
}

vst2::AudioEffectX* AEffGUIEditor::getEffectX() const { return dynamic_cast<vst2::AudioEffectX*>(effect); }

// Only the effect's host parameters reach the host, and for each of them the host hears one
// begin when the first control begins an edit of it and one end when the last ends it.
void AEffGUIEditor::beginEdit(long index) {
    vst2::AudioEffectX* fx = getEffectX();
    // Indices at or past numParams are the editor's own: no entry is made for them, so their
    // endEdit also finds nothing and stays silent.
    if (!fx || index < 0 || index >= fx->getAeffect()->numParams) return;
    // Post-increment: only the edit that takes the count from 0 to 1 tells the host. Example: two
    // controls begin on index 5, the count is 2 and the host heard one begin.
    if (editsOuverts_[index]++ == 0) fx->beginEdit(static_cast<vst2::VstInt32>(index));
}

void AEffGUIEditor::endEdit(long index) {
    vst2::AudioEffectX* fx = getEffectX();
    const auto it = editsOuverts_.find(index);
    // An index with no open begin has no entry, so an unmatched end is dropped.
    if (!fx || it == editsOuverts_.end()) return;
    // Erasing at zero keeps the map to parameters under edit and lets a later begin start again
    // from 0.
    if (--it->second == 0) {
        editsOuverts_.erase(it);
        fx->endEdit(static_cast<vst2::VstInt32>(index));
    }
}
