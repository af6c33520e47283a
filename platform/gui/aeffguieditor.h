#pragma once
// The editor base of the kit: an AEffEditor whose window is a CFrame.
//
// A subclass builds its frame in open(ptr) on the system window the host gives
// (new CFrame(size, ptr, this)), after calling this open; the frame then shows itself in an
// X11 child window of that window. close() is where the subclass lets its frame go; this
// base's close only forgets the system window. getRect answers the editor's rectangle
// (`rect`, which the subclass sets in its constructor) before and after open. idle() runs
// the frame's window: its events, and the drawing of what was invalidated or marked dirty
// (views changed on other threads are marked and drawn here, on the UI thread). The first
// idle after an open shows the page the host asks for (the test hook editorPage), if any,
// through showEditorPage, before the frame's own idle; a page the editor does not have is
// reported to the host (TestReport::pageRefused) and the editor's own page stays.

#include <atomic>
#include <map>

#include "platform/gui/frame.h"
#include "platform/vst2/audioeffectx.h"

class AEffGUIEditor : public vst2::AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(vst2::AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(vst2::ERect** ppRect) override;
    bool open(void* ptr) override;
    void close() override;
    bool isOpen() const override { return frame != nullptr; }
    // Not when the host gave a parent and the frame could not show itself in it (the id
    // names no window, or no X server answers).
    bool showsInParent() const override { return !systemWindow || (frame && frame->getPresenter()); }
    void idle() override;
    virtual void draw(vst2::ERect* /*rect*/) {}

    // The knob mode the host sets (effSetEditKnobMode), shared by every editor.
    bool setKnobMode(vst2::VstInt32 mode) override;
    long getKnobMode() const override { return knobMode; }
    // The host's wheel and keys (when it sends them as opcodes) go to the frame.
    bool onWheel(float distance) override;
    bool onKeyDown(vst2::VstInt32 character, vst2::VstInt32 virtualKey, vst2::VstInt32 modifiers) override;
    bool onKeyUp(vst2::VstInt32 character, vst2::VstInt32 virtualKey, vst2::VstInt32 modifiers) override;

    // A value reaches the editor (the effect calls it; any thread). Nothing by default.
    virtual void setParameter(vst2::VstInt32 /*index*/, float /*value*/) {}
    // An edit of a control begins or ends: the host is told through the effect, for a host
    // parameter only (indices from the effect's number of parameters up are the editor's
    // own), once for edits of one index that overlap, and never an end without its begin.
    void beginEdit(long index) override;
    void endEdit(long index) override;
    // The test hooks of the effect's host, asked through the effect, and what it is told.
    bool testHook(vst2::TestHook hook, std::string& value) const override;
    bool testReport(vst2::TestReport report, const std::string& text) const override;
    // A script's idle is this editor's idle; its ticks are the effect's idle timer's.
    void doIdleStuff() override { idle(); }
    void tickEffectTimer(int ticks) override;

    CFrame* getFrame() const { return frame; }
    vst2::AudioEffectX* getEffectX() const;

protected:
    vst2::ERect rect{};
    CFrame* frame = nullptr;

private:
    // The page the host's hook editorPage asks for, shown once after an open.
    void showHookedPage();

    // Instances are built (and given their mode) on whatever thread builds their effect.
    static std::atomic<long> knobMode;
    bool pageAsked_ = false;            // an open whose page hook is still to be read
    std::map<long, int> editsOuverts_;  // host parameter -> edits under way
};
