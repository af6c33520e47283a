// What of the controls' edits reaches the host through the kit's editor base: host
// parameters only, one begin and one end for edits of one index that overlap, and no end
// without its begin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/aeffguieditor.h"
#include "platform/gui/controls.h"

namespace {

std::vector<std::string> gHote;

vst2::VstIntPtr hote(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr, void*, float) {
    if (opcode == vst2::audioMasterBeginEdit) gHote.push_back("begin " + std::to_string(index));
    if (opcode == vst2::audioMasterEndEdit) gHote.push_back("end " + std::to_string(index));
    return 0;
}

class Effet : public vst2::AudioEffectX {
public:
    Effet() : AudioEffectX(hote, 1, 4) {}
    void processReplacing(float**, float**, vst2::VstInt32) override {}
};

class Editeur : public AEffGUIEditor {
public:
    using AEffGUIEditor::AEffGUIEditor;
    CFrame* ouvre() {
        frame = new CFrame(CRect(0, 0, 100, 100), nullptr, this);
        return frame;
    }
    void ferme() {
        frame->forget();
        frame = nullptr;
    }
};

TEST(EditsHote, OnlyHostParametersReachTheHostOnceForOverlappingEdits) {
    gHote.clear();
    Effet effet;
    auto* editeur = new Editeur(&effet);
    effet.setEditor(editeur);
    CFrame* frame = editeur->ouvre();
    auto* a = new CControl(CRect(0, 0, 10, 10), nullptr, 2);
    auto* b = new CControl(CRect(10, 0, 20, 10), nullptr, 2);
    auto* interne = new CControl(CRect(20, 0, 30, 10), nullptr, 500);
    auto* negatif = new CControl(CRect(30, 0, 40, 10), nullptr, -1);
    for (CControl* c : {a, b, interne, negatif}) frame->addView(c);

    a->endEdit();  // no begin: nothing
    a->beginEdit();
    b->beginEdit();
    a->beginEdit();  // nested in a's own edit
    interne->beginEdit();
    negatif->beginEdit();
    a->endEdit();
    a->endEdit();
    interne->endEdit();
    negatif->endEdit();
    EXPECT_EQ(gHote, (std::vector<std::string>{"begin 2"}));
    b->endEdit();
    EXPECT_EQ(gHote, (std::vector<std::string>{"begin 2", "end 2"}));
    b->endEdit();
    // An edit under way when the window closes ends with it.
    b->beginEdit();
    editeur->ferme();
    EXPECT_EQ(gHote, (std::vector<std::string>{"begin 2", "end 2", "begin 2", "end 2"}));
}

}  // namespace
