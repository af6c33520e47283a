// Tembrix's MIDI side: the events the host sends before each block, controller learning
// and binding, the glide of learned controllers, the "ControlMIDI" assignment file, and
// the queue that carries the audio thread's editor refreshes to the editor's idle.
//
// processEvents and LissageControlMIDI run on the audio thread: they take no lock and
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
constexpr int kModulationWheel = 1;
constexpr int kPremierToutesNotesOff = 123;

}  // namespace

// ---------------------------------------------------------------------------------
// The audio thread's editor refreshes.

void CTembrix::DiffereRafraichissement(int index, float value, int direct) {
    // A full queue: the editor will redraw everything from the effect's values instead.
    travailIdle.rafraichissements.Differe(index, value, direct);
}

// ---------------------------------------------------------------------------------
// Events of a block.

vst2::VstInt32 CTembrix::processEvents(vst2::VstEvents* events) {
    if (!events) return 1;
    // Another thread has the audio side (a host calling from two threads at once): the
    // events are not taken.
    return coteAudio.SurCoteAudio([this, events] {
        qeffet::PourChaqueMessageMidi(events, [this](const qeffet::MessageMidi& m) {
            const int d1 = m.d1;
            const int d2 = m.d2;
            switch (m.genre) {
                case 0x90:
                case 0x80: {
                    const int velocite = m.genre == 0x80 ? 0 : d2;
                    setParameter(tembrixidx::VELOCITE, static_cast<float>(velocite) * kUnSur127);
                    setParameter(tembrixidx::KEYB_TRACK, static_cast<float>(d1) * kUnSur127);
                    entreeMidi.fileMidi.Enfile(d1, velocite, m.offset, m.canal);
                    break;
                }
                case 0xB0:
                    if (d1 >= kPremierToutesNotesOff) {
                        entreeMidi.fileMidi.Enfile(-1, 0, m.offset, m.canal);
                        break;
                    }
                    if (d1 == kModulationWheel) setParameter(tembrixidx::MOLETTE, static_cast<float>(d2) * kUnSur127);
                    if (d1 == numeroControleurSource) {
                        // The learned-controller modulation source follows this controller.
                        algo.SetCtrlMidi(static_cast<float>(d2) * kUnSur127, -1);
                        setParameter(tembrixidx::kValeurControleurSource, static_cast<float>(d2) * kUnSur127);
                    }
                    ProgrammationControler(d1, d2, m.canal);
                    break;
                case 0xA0:
                    algo.SetAfterTouch(2.0f * (static_cast<float>(d2) * kUnSur127 - 0.5f), -1);
                    break;
                case 0xD0:
                    algo.SetAfterTouch(2.0f * (static_cast<float>(d1) * kUnSur127 - 0.5f), -1);
                    break;
                case 0xE0: {
                    const int b = ((d2 << 7) & 0x3F80) | d1;
                    setParameter(tembrixidx::PITCH_BEND, static_cast<float>(b) / 16384.0f);
                    break;
                }
                case 0xC0:
                    entreeMidi.ProgrammeRecu(d1);
                    break;
                default:
                    break;
            }
        });
    })
               ? 1
               : 0;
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

void CTembrix::LissageControlMIDI() {
    const qeffet::ThreadAudio audio(coteAudio.threadAudio);
    // As a move of the user in the editor.
    controleursMidi.Lissage(
        [this](int index, float value) { EcritureParametre(index, value, OrigineParametre::Editeur); });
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
