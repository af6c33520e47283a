#include "Tembrix/ui/TembrixEdit.h"

#include "Tembrix/Tembrix.h"

TembrixEdit::TembrixEdit(vst2::AudioEffect* effect, int) : vst2::AEffEditor(effect) {}

bool TembrixEdit::open(void* /*ptr*/) {
    // No window to show yet: the host keeps its own (empty) one.
    return false;
}

void TembrixEdit::idle() {
    if (effect) static_cast<CTembrix*>(effect)->IdleFunction();
}

bool TembrixEdit::setKnobMode(vst2::VstInt32 mode) {
    knobMode_ = mode;
    return true;
}

bool TembrixEdit::onWheel(float /*distance*/) { return false; }

void TembrixEdit::SetCocoaMode(int /*mode*/) {}

void TembrixEdit::draw(vst2::ERect* /*rect*/) {}

int TembrixEdit::mouse(int /*x*/, int /*y*/) { return 0; }

int TembrixEdit::GetIndexVST(int /*x*/, int /*y*/) { return -1; }

int TembrixEdit::MustUpdateComposants() {
    const int pending = mustUpdate_;
    mustUpdate_ = 0;
    return pending;
}

// The operations below act on an open window; with none they have nothing to do.
void TembrixEdit::setDurty() {}
void TembrixEdit::MiseAjourComposantGraphique(int /*tag*/, float /*value*/) {}
void TembrixEdit::ChangementTypeComposant(int /*tag*/, int /*kind*/) {}
void TembrixEdit::MiseAJourSettings(float /*page*/) {}
void TembrixEdit::MiseAJourGrid(int /*grid*/, int /*bars*/, int /*division*/, double /*beatsPerBar*/, int /*snap*/) {}
void TembrixEdit::ZoomGrid(int /*grid*/, float /*zoom*/, float /*offset*/) {}
void TembrixEdit::MiseAJourTempsGrid(int /*mask*/, float /*position*/, float /*level*/) {}
void TembrixEdit::CheckMenuGroupe2() {}
void TembrixEdit::MiseAjourMenuPreset() {}
void TembrixEdit::MiseAJourInfoPresets() {}
void TembrixEdit::MiseAjourMenuPresetSequencer() {}
void TembrixEdit::MiseAjourMenuPresetMidi() {}
void TembrixEdit::CheckMenuSequencer() {}
void TembrixEdit::CheckMenuMidi() {}
void TembrixEdit::OpenCloseFenetreMIDI(int /*open*/, int /*index*/) {}
