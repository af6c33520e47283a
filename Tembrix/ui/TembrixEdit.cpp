#include "Tembrix/ui/TembrixEdit.h"

namespace {

// A float from the host turned into an int without undefined behaviour for NaN or
// values beyond the int range.
int EntierDe(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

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
            SetCocoaMode(EntierDe(opt));
            return 0;
        case -13:
            return GetIndexVST(index, EntierDe(opt));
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
