// The effect and its editor object meet through two interfaces: the effect hands the old
// editor entries of its dispatcher to whatever editor it holds, untouched, and the editor
// reaches the effect's work through CTembrixFonctions alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tembrix/Tembrix.h"
#include "Tembrix/ui/TembrixEdit.h"
#include "platform/gui/frame.h"
#include "platform/gui/offscreen_presenter.h"
#include "tests/support/test_host.h"

using namespace tembrix;
using namespace quarvin_test;
using namespace vst2;

namespace {

// An editor that writes down the entries handed to it and answers each with its own mark.
class EntreesEnregistrees : public CEditeurSansFenetre<CTembrixEditeur> {
public:
    using CEditeurSansFenetre::CEditeurSansFenetre;
    struct Entree {
        VstInt32 opcode, index;
        VstIntPtr value;
        void* ptr;
        float opt;
    };
    std::vector<Entree> entrees;
    VstInt32 modeBouton = -1;
    VstIntPtr EntreeEditeur(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
        entrees.push_back({opcode, index, value, ptr, opt});
        return 1000 + opcode;
    }
    bool setKnobMode(VstInt32 mode) override {
        modeBouton = mode;
        return true;
    }
};

class EditorSeam : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog().reset();
        setEnvironment("manual", prefs.path(), builtSupportFolder());
        fx = std::make_unique<CTembrix>(hostCallback);
    }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        AEffect* record = fx->getAeffect();
        return record->dispatcher(record, opcode, index, value, ptr, opt);
    }
    TempFolder prefs;
    std::unique_ptr<CTembrix> fx;
};

TEST_F(EditorSeam, OldEditorEntriesGoToTheEditorUntouched) {
    auto* ed = new EntreesEnregistrees(fx.get());
    fx->InstalleEditeur(ed);
    EXPECT_EQ(ed->modeBouton, 2);  // the linear knob mode
    EXPECT_EQ(fx->getAeffect()->flags & effFlagsHasEditor, 0);

    ERect rect{};
    for (VstInt32 op :
         {-1, -2, -3, -13, -16, static_cast<VstInt32>(effEditDraw), static_cast<VstInt32>(effEditMouse)}) {
        SCOPED_TRACE(op);
        ed->entrees.clear();
        EXPECT_EQ(call(op, 7, 9, &rect, 2.5f), 1000 + op);
        ASSERT_EQ(ed->entrees.size(), 1u);
        const auto& e = ed->entrees[0];
        EXPECT_EQ(e.opcode, op);
        EXPECT_EQ(e.index, 7);
        EXPECT_EQ(e.value, 9);
        EXPECT_EQ(e.ptr, &rect);
        EXPECT_EQ(e.opt, 2.5f);
    }
    // The effect's own private requests, and the standard editor calls, are not entries.
    ed->entrees.clear();
    float delay = 0.0f;
    EXPECT_EQ(call(-10, 0, 0, &delay), 0);
    EXPECT_GT(delay, 0.0f);
    const char* text = nullptr;
    for (VstInt32 op : {-11, -12, -14}) EXPECT_EQ(call(op, 3, 0, &text), 0) << op;
    char key[] = "DRY_WET_LEVEL";
    EXPECT_EQ(call(-15, 0, 0, key), 2);
    for (VstInt32 op : {-4, -9, -17, static_cast<VstInt32>(effEditIdle), static_cast<VstInt32>(effEditOpen)}) {
        call(op);
    }
    EXPECT_TRUE(ed->entrees.empty());
}

// What the bundle's entry installs answers the entries as an editor without a window,
// and its idle call runs the effect's idle work: here the pitch bend's return to its
// centre once the mouse has let go of it.
TEST_F(EditorSeam, TheEditorsIdleRunsTheEffectsIdleWork) {
    auto* ed = new TembrixEdit(fx.get(), fx.get());
    fx->InstalleEditeur(ed);
    EXPECT_EQ(ed->getKnobMode(), 2);

    ERect rect{};
    struct Case {
        VstInt32 opcode;
        VstIntPtr answer;
    };
    for (const Case c : {Case{-1, 0}, Case{-2, 0}, Case{-3, 0}, Case{-13, -1}, Case{-16, 0}, Case{effEditDraw, 0},
                         Case{effEditMouse, 0}}) {
        EXPECT_EQ(call(c.opcode, 10, 10, &rect, 10.0f), c.answer) << c.opcode;
        EXPECT_EQ(call(c.opcode, 10, 10, nullptr, 1e30f), c.answer) << c.opcode;  // no rectangle, opt beyond int
    }

    CTembrixFonctions& fonctions = *fx;
    fonctions.setParameterAutomated(11, 1.0f);
    fonctions.IndiqueBoutons(0, 11);  // the bend's widget let go
    call(effEditIdle);  // no window: nothing
    EXPECT_EQ(fonctions.getParameter(11), 1.0f);
    // The window, shown in memory.
    CFrame::setPresenterFactory([](CFrame& frame, void*) -> CFramePresenter* { return new COffscreenPresenter(&frame); });
    ASSERT_EQ(call(effEditOpen, 0, 0, reinterpret_cast<void*>(1)), 1);
    call(effEditIdle);
    EXPECT_EQ(fonctions.getParameter(11), 0.75f);
    call(effEditIdle);
    EXPECT_EQ(fonctions.getParameter(11), 0.625f);
    call(effEditClose);
}

}  // namespace
