// Tembrix's editor object. The bundle's entry installs it in the effect, which keeps it
// for its whole life; the window itself arrives with the widget kit. Until then the
// window never opens, and every operation that acts on an open window does nothing.
// It reaches the effect through CTembrixFonctions only.
#pragma once

#include "Tembrix/TembrixEditeur.h"
#include "interface/FonctionsVST.h"

namespace tembrix {

class TembrixEdit : public CTembrixEditeur {
public:
    // effect: the effect the host knows; fonctions: the same effect, as the editor uses it.
    TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions);
    ~TembrixEdit() override = default;

    // Host side.
    bool open(void* ptr) override;
    bool isOpen() const override { return false; }
    void idle() override;  // the effect's editor-idle work
    bool setKnobMode(vst2::VstInt32 mode) override;
    bool onWheel(float distance) override;

    // The old editor entries the effect hands on, answered by the calls below.
    vst2::VstIntPtr EntreeEditeur(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                  float opt) override;
    void SetCocoaMode(int mode);
    void draw(vst2::ERect* rect);
    int mouse(int x, int y);
    // The widget (parameter index) under a window point; -1 for none or no window.
    int GetIndexVST(int x, int y);

    int MustUpdateComposants() override;

    int knobMode() const { return knobMode_; }

private:
    CTembrixFonctions* fonctions_;
    int mustUpdate_ = 0;
    int knobMode_ = 0;
};

}  // namespace tembrix
