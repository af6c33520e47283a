#include "Tembrix/ui/TembrixEdit.h"

#include "platform/sys/float_int.h"

namespace tembrix {

char TembrixEdit::sNouveauNom[TembrixEdit::kTailleNom] = {};
char TembrixEdit::sNouveauNom2[TembrixEdit::kTailleNom] = {};

TembrixEdit::TembrixEdit(vst2::AudioEffect* effect, CTembrixFonctions* fonctions)
    : AEffGUIEditor(effect), fonctions_(fonctions) {}

TembrixEdit::~TembrixEdit() = default;

bool TembrixEdit::open(void* /*parent*/) {
    // No window to show yet: the host keeps its own (empty) one.
    return false;
}

void TembrixEdit::close() { AEffGUIEditor::close(); }

void TembrixEdit::idle() {
    if (fonctions_) fonctions_->IdleFunction();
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

int TembrixEdit::MustUpdateComposants() {
    const int pending = rafraichissement_;
    rafraichissement_ = 0;
    return pending;
}

void TembrixEdit::setDurty() {}
void TembrixEdit::MiseAjourComposantGraphique(int /*index*/, float /*value*/) {}
void TembrixEdit::ChangementTypeComposant(int /*tag*/, int /*type*/) {}
void TembrixEdit::MiseAJourSettings(float /*value*/) {}
void TembrixEdit::OpenCloseFenetreMIDI(int /*open*/, int /*index*/) {}
void TembrixEdit::MiseAJourGrid(int /*mask*/, int /*bars*/, int /*subdivisions*/, double /*beatsPerBar*/,
                                int /*snap*/) {}
void TembrixEdit::ZoomGrid(int /*mask*/, float /*zoom*/, float /*offset*/) {}
void TembrixEdit::MiseAJourTempsGrid(int /*mask*/, float /*position*/, float /*value*/) {}
void TembrixEdit::SelectionAffichageSettings(float /*value*/) {}
void TembrixEdit::AddRemoveComposant(int /*tag*/, int /*show*/) {}
int TembrixEdit::GetIndexVST(int /*x*/, int /*y*/) { return -1; }
int TembrixEdit::GetViewIndexVST(CView* /*view*/, int /*x*/, int /*y*/) { return -1; }
int TembrixEdit::IsMouseInContainer(CPoint /*point*/, int* left, int* top, CViewContainer* /*container*/) {
    *left = *top = 0;
    return 0;
}
void TembrixEdit::SetPositionPopUp(int /*index*/, int /*withName*/, int /*mode*/) {}

}  // namespace tembrix
