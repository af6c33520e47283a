#include "Tembrix/ui/TembrixEdit.h"

#include "platform/sys/float_int.h"

namespace tembrix {

TembrixEdit::TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions)
    : CTembrixEditeur(effect), fonctions_(fonctions) {}

bool TembrixEdit::open(void* /*ptr*/) {
    // No window to show yet: the host keeps its own (empty) one.
    return false;
}

void TembrixEdit::idle() {
    if (fonctions_) fonctions_->IdleFunction();
}

bool TembrixEdit::setKnobMode(vst2::VstInt32 mode) {
    knobMode_ = mode;
    return true;
}

bool TembrixEdit::onWheel(float /*distance*/) { return false; }

vst2::VstIntPtr TembrixEdit::EntreeEditeur(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value,
                                           void* ptr, float opt) {
    switch (opcode) {
        case -16:
            SetCocoaMode(qsys::saturatedInt(opt));
            return 0;
        case -13:
            return GetIndexVST(index, qsys::saturatedInt(opt));
        case -3:
            return onWheel(opt) ? 1 : 0;
        case -2:
        case vst2::effEditMouse:
            return mouse(index, static_cast<int>(value));
        case -1:
        case vst2::effEditDraw:
            if (ptr) draw(static_cast<vst2::ERect*>(ptr));
            return 0;
        default:
            return 0;
    }
}

void TembrixEdit::SetCocoaMode(int /*mode*/) {}

void TembrixEdit::draw(vst2::ERect* /*rect*/) {}

int TembrixEdit::mouse(int /*x*/, int /*y*/) { return 0; }

int TembrixEdit::GetIndexVST(int /*x*/, int /*y*/) { return -1; }

int TembrixEdit::MustUpdateComposants() {
    const int pending = mustUpdate_;
    mustUpdate_ = 0;
    return pending;
}

}  // namespace tembrix
