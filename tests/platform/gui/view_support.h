#pragma once
// Small views and listeners that record what the kit does to them.

#include "platform/gui/controls.h"
#include "platform/gui/frame.h"
#include "platform/gui/view.h"

#include <string>
#include <vector>

namespace kittest {

// Views alive: each probe counts itself, so that a test sees every view deleted.
inline int& liveProbes() {
    static int n = 0;
    return n;
}

// A view that records its events ("down 15,15 2") and answers presses as told.
class Probe : public CView {
public:
    explicit Probe(const CRect& r, std::vector<std::string>* log = nullptr, const char* name = "probe")
        : CView(r), log_(log), name_(name) {
        ++liveProbes();
    }
    ~Probe() override { --liveProbes(); }

    CMouseEventResult pressAnswer = kMouseEventHandled;
    bool wheelAnswer = true;
    long keyAnswer = 1;
    int focusTaken = 0;
    int focusLost = 0;

    CMouseEventResult onMouseDown(CPoint& p, const long& b) override {
        record("down", p, b);
        return pressAnswer;
    }
    CMouseEventResult onMouseUp(CPoint& p, const long& b) override {
        record("up", p, b);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& p, const long& b) override {
        record("moved", p, b);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint& p, const long& b) override {
        record("entered", p, b);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint& p, const long& b) override {
        record("exited", p, b);
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint& p, const float& d, const long& b) override {
        record("wheel", p, b, d);
        return wheelAnswer;
    }
    long onKeyDown(VstKeyCode& k) override {
        if (log_) log_->push_back(std::string(name_) + " key " + std::to_string(k.character));
        return keyAnswer;
    }
    void takeFocus() override { ++focusTaken; }
    void looseFocus() override { ++focusLost; }

private:
    void record(const char* what, const CPoint& p, long b, float d = 0) {
        if (!log_) return;
        std::string s = std::string(name_) + " " + what + " " + std::to_string(p.h) + "," + std::to_string(p.v) + " " +
                        std::to_string(b);
        if (d != 0) s += " d" + std::to_string(static_cast<int>(d));
        log_->push_back(s);
    }
    std::vector<std::string>* log_;
    const char* name_;
};

// A listener that writes "changed TAG VALUE", "begin TAG", "end TAG".
class Listener : public CControlListener {
public:
    std::vector<std::string> log;
    std::vector<float> values;
    void valueChanged(CControl* c) override {
        values.push_back(c->getValue());
        log.push_back("changed " + std::to_string(c->getTag()) + " " + std::to_string(c->getValue()));
    }
    void controlBeginEdit(CControl* c) override { log.push_back("begin " + std::to_string(c->getTag())); }
    void controlEndEdit(CControl* c) override { log.push_back("end " + std::to_string(c->getTag())); }
};

// An editor that records the host's begin and end of edits.
class Editor : public VSTGUIEditorInterface {
public:
    std::vector<std::string> log;
    void beginEdit(long index) override { log.push_back("host begin " + std::to_string(index)); }
    void endEdit(long index) override { log.push_back("host end " + std::to_string(index)); }
};

}  // namespace kittest
