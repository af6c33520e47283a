// Tembrix's MIDI side: the events the host sends before each block, controller learning
// and binding, the glide of learned controllers, the "ControlMIDI" assignment file, and
// the queue that carries the audio thread's editor refreshes to the editor's idle.
//
// The MIDI hooks and LissageControlMIDI run on the audio thread: they take no lock and
// allocate nothing. Learning and binding belong to the UI side: a controller heard while
// learning is handed to it to bind, and the bindings the audio thread reads are atomics
// whose every index is checked, so a binding changed during a block takes effect at the
// next controller move or glide step. The glides are the audio thread's own: a glide
// whose controller lost its parameters meanwhile moves nothing.
#include <cstdio>
#include <cstring>
#include <thread>

#include "Tembrix/Tembrix.h"
#include "platform/sys/text.h"
#include "presets/ControlMidi.h"
#include "presets/FichierSur.h"
#include "presets/TokenReader.h"

namespace tembrix {

namespace {

constexpr float kUnSur127 = 1.0f / 127.0f;

}  // namespace

// ---------------------------------------------------------------------------------
// The audio thread's editor refreshes.

void CTembrix::DiffereRafraichissement(int index, float value, int direct) {
    // A full queue: the editor will redraw everything from the effect's values instead.
    travailIdle.rafraichissements.Differe(index, value, direct);
}

// ---------------------------------------------------------------------------------
// Events of a block.

// The host's MIDI is read by the shell (processEvents); here is what Tembrix makes of it.

void CTembrix::NoteRecue(int note, int velocite) {
    setParameter(tembrixidx::VELOCITE, static_cast<float>(velocite) * kUnSur127);
    setParameter(tembrixidx::KEYB_TRACK, static_cast<float>(note) * kUnSur127);
}

void CTembrix::PressionRecue(int valeur) {
    algo.SetAfterTouch(2.0f * (static_cast<float>(valeur) * kUnSur127 - 0.5f), -1);
}

void CTembrix::PitchBendRecu(int valeur) {
    setParameter(tembrixidx::PITCH_BEND, static_cast<float>(valeur) / 16384.0f);
}

void CTembrix::ControleurRecu(int controleur, int valeur) {
    if (controleur != numeroControleurSource) return;
    // The learned-controller modulation source follows this controller.
    algo.SetCtrlMidi(static_cast<float>(valeur) * kUnSur127, -1);
    setParameter(tembrixidx::kValeurControleurSource, static_cast<float>(valeur) * kUnSur127);
}

int CTembrix::TraitEvenement(int /*note*/, int /*velocity*/, int /*channel*/, int /*type*/) { return 0; }

void CTembrix::EnregistrementMidi(int, float) {}

// ---------------------------------------------------------------------------------
// Controllers.

void CTembrix::ProgrammationControler(int controller, int value, int /*channel*/) {
    // A bank select is checked against the preset groups by the idle tick; a controller
    // heard while learning is bound by the UI side at its next call.
    controleursMidi.ProgrammationControler(controller, value);
}

// ---------------------------------------------------------------------------------
// Learning and binding.

void CTembrix::ApprentissageControlMIDI(int index) { controleursMidi.Apprentissage(index); }

void CTembrix::ArretApprentissageControlMIDI() { controleursMidi.ArretApprentissage(); }

void CTembrix::setMIDI_Index(int index) { indexMidiEnCours = index; }

void CTembrix::SetControlMidi(int index, int controller) { controleursMidi.Lie(index, controller); }

void CTembrix::LiberationControlMidi(int controller) { controleursMidi.Libere(controller); }

void CTembrix::DeAllocationControlMIDI() { controleursMidi.DeAllocation(); }

// ---------------------------------------------------------------------------------
// The controller-assignment file: "PARAM<index>#<controller>#<long name>#" a line.

void CTembrix::LectureFichierMIDI() {
    DeAllocationControlMIDI();
    int lus[kNombreParametresHote];
    if (!qpresets::LectureControlMidi(repertoires, lus, kNombreParametresHote)) return;
    controleursMidi.LieTous(lus);
}

void CTembrix::EcritureFichierMIDI() {
    qpresets::EcritureFichierReglages(repertoires, qpresets::kFichierControlMidi,
                                      [this](std::FILE* fichier) { return EcritureLignesMIDI(fichier); });
}

// With each parameter's long name after its controller.
bool CTembrix::EcritureLignesMIDI(std::FILE* file) {
    return qpresets::EcritureLignesControlMidi(file, controleurParametre, kNombreParametresHote,
                                               [this](int i) -> const char* { return ParamName(i, 0); });
}

}  // namespace tembrix
