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

namespace {

// A MIDI data byte, 0..127, whatever the host put in the top bit.
int Donnee(char octet) { return static_cast<unsigned char>(octet) & 127; }

constexpr float kUnSur127 = 1.0f / 127.0f;
constexpr int kBanqueSelect = 0;
constexpr int kPedaleSustain = 64;
constexpr int kModulationWheel = 1;
constexpr int kPremierToutesNotesOff = 123;

}  // namespace

// ---------------------------------------------------------------------------------
// The audio thread's editor refreshes.

// The thread inside processReplacing or processEvents is recorded by its id (a
// thread-local flag would make the loader allocate on that thread's first use).
CTembrix::ThreadAudio::ThreadAudio(CTembrix& effect)
    : effet_(effect), precedent_(effect.threadAudio.exchange(std::this_thread::get_id())) {}
CTembrix::ThreadAudio::~ThreadAudio() { effet_.threadAudio.store(precedent_); }

bool CTembrix::SurThreadAudio() const { return threadAudio.load() == std::this_thread::get_id(); }

void CTembrix::DiffereRafraichissement(int index, float value, int direct) {
    const unsigned ecrit = rafraichissementEcrit.load(std::memory_order_relaxed);
    const unsigned lu = rafraichissementLu.load(std::memory_order_acquire);
    if (ecrit - lu >= static_cast<unsigned>(kTailleRafraichissements)) {
        // Full: the editor will redraw everything from the effect's values instead.
        rafraichissementComplet.store(1, std::memory_order_release);
        return;
    }
    rafraichissements[ecrit % kTailleRafraichissements] = {index, value, direct};
    rafraichissementEcrit.store(ecrit + 1, std::memory_order_release);
}

void CTembrix::RafraichitComposant(int tag, float value) {
    if (SurThreadAudio()) {
        DiffereRafraichissement(tag, value, 1);
    } else if (CTembrixEditeur* ed = Editeur()) {
        ed->MiseAjourComposantGraphique(tag, value);
    }
}

void CTembrix::AppliqueRafraichissements() {
    const unsigned ecrit = rafraichissementEcrit.load(std::memory_order_acquire);
    unsigned lu = rafraichissementLu.load(std::memory_order_relaxed);
    while (lu != ecrit) {
        const RafraichissementDiffere r = rafraichissements[lu % kTailleRafraichissements];
        ++lu;
        rafraichissementLu.store(lu, std::memory_order_release);
        if (!r.direct) {
            MajGUIParametre(r.index, r.valeur);
        } else if (CTembrixEditeur* ed = Editeur()) {
            ed->MiseAjourComposantGraphique(r.index, r.valeur);
        }
    }
    if (rafraichissementComplet.exchange(0, std::memory_order_acq_rel)) ReprogrammationGUI();
}

// ---------------------------------------------------------------------------------
// Events of a block.

void CTembrix::Enfile(int note, int velocity, int offset, int channel) {
    // A full queue keeps its first 127 events and the block's latest one in its last entry.
    const int place = nombreEvenements < kTailleFile ? nombreEvenements++ : kTailleFile - 1;
    evenements[place] = {0, note, velocity, offset, channel};
}

vst2::VstInt32 CTembrix::processEvents(vst2::VstEvents* events) {
    if (!events) return 1;
    // Another thread has the audio side (a host calling from two threads at once): the
    // events are not taken.
    const PriseCoteAudio prise(*this);
    if (!prise) return 0;
    const ThreadAudio audio(*this);
    // The host's list runs on past the record's two slots, as far as numEvents.
    vst2::VstEvent* const* liste = events->events;
    for (vst2::VstInt32 i = 0; i < events->numEvents; ++i) {
        const vst2::VstEvent* e = liste[i];
        if (!e || e->type != vst2::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst2::VstMidiEvent*>(e);
        const int statut = static_cast<unsigned char>(midi->midiData[0]);
        const int d1 = Donnee(midi->midiData[1]);
        const int d2 = Donnee(midi->midiData[2]);
        const int canal = statut & 15;
        const int genre = statut == 0xF8 ? statut : (statut & 0xF0);
        switch (genre) {
            case 0x90:
            case 0x80: {
                const int velocite = genre == 0x80 ? 0 : d2;
                setParameter(tembrixidx::VELOCITE, static_cast<float>(velocite) * kUnSur127);
                setParameter(tembrixidx::KEYB_TRACK, static_cast<float>(d1) * kUnSur127);
                Enfile(d1, velocite, midi->deltaFrames, canal);
                break;
            }
            case 0xB0:
                if (d1 >= kPremierToutesNotesOff) {
                    Enfile(-1, 0, midi->deltaFrames, canal);
                    break;
                }
                if (d1 == kModulationWheel) setParameter(tembrixidx::MOLETTE, static_cast<float>(d2) * kUnSur127);
                if (d1 == numeroControleurSource) {
                    // The learned-controller modulation source follows this controller.
                    algo.SetCtrlMidi(static_cast<float>(d2) * kUnSur127, -1);
                    setParameter(tembrixidx::kValeurControleurSource, static_cast<float>(d2) * kUnSur127);
                }
                ProgrammationControler(d1, d2, canal);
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
                midiProgramNumber = d1;
                midiProgramChangePending = 1;
                break;
            default:
                break;
        }
    }
    return 1;
}

int CTembrix::TraitEvenement(int /*note*/, int /*velocity*/, int /*channel*/, int /*type*/) { return 0; }

void CTembrix::EnregistrementMidi(int, float) {}

// The bank and program a MIDI program change asked for, applied on the idle tick. A bank
// select makes its value the target group when there is such a group (the target
// subgroup stays); a program change loads the preset at the program's position in the
// target subgroup, and a position without a preset loads nothing.
void CTembrix::ChangementProgrammeMidi() {
    const int banque = midiBankPending.exchange(-1);
    if (banque >= 0 && banque < RetourneNombreGroupe(8, -1)) lastGroupSelection2 = banque;
    if (!midiProgramChangePending.exchange(0)) return;
    ChangeGroupePreset(lastGroupSelection1, lastGroupSelection2, midiProgramNumber);
}

// ---------------------------------------------------------------------------------
// Controllers.

bool CTembrix::ControleurLibre(int controller) const {
    for (int parametre : parametresControleur[controller]) {
        if (parametre != -1) return false;
    }
    return true;
}

void CTembrix::ProgrammationControler(int controller, int value, int /*channel*/) {
    if (controller < 0 || controller > 127) return;
    if (controller == kBanqueSelect) {
        // The idle tick checks it against the preset groups.
        midiBankPending = value;
        return;
    }
    if (controller == kPedaleSustain) return;

    // The UI side binds the learned controller at its next call.
    if (apprentissageActif.exchange(0)) controleurAppris.store(controller * 256 + value);
    if (ControleurLibre(controller)) return;

    const float t = static_cast<float>(value) * kUnSur127;
    bool trouve = false;
    for (int k = 0; k < nombreLissages; ++k) {
        if (lissages[k].controleur == controller) {
            lissages[k].cible = t;
            trouve = true;
        }
    }
    if (trouve) return;

    int k = 0;
    while (k < nombreLissages && lissages[k].controleur != -1) ++k;
    if (k == nombreLissages) {
        if (nombreLissages >= 128) return;  // every controller already glides
        ++nombreLissages;
    }
    lissages[k] = {controller, t, t};
}

void CTembrix::LissageControlMIDI() {
    const ThreadAudio audio(*this);
    for (int k = 0; k < nombreLissages; ++k) {
        LissageMidi& l = lissages[k];
        const int c = l.controleur;
        if (c < 0 || c > 127) continue;
        if (ControleurLibre(c)) {
            // Its parameters were all unbound meanwhile: the glide ends here.
            l.controleur = -1;
            continue;
        }
        float courant = l.courant;
        const float d = courant - l.cible;
        const float coef = (d > 0.2f || d < -0.2f) ? coefRapide : coefLent;
        courant -= d * coef;
        const float reste = courant - l.cible;
        if (reste < 0.01f && reste > -0.01f) {
            courant = l.cible;
            l.controleur = -1;
        }
        for (int index : parametresControleur[c]) {
            if (index < 0 || index >= kNombreParametresHote) continue;
            // As a move of the user in the editor.
            EcritureParametre(index, courant, OrigineParametre::Editeur);
        }
        l.courant = courant;
    }
    RetireLissages(-1);
}

// Drops the finished glides and those of one controller (none for -1), keeping the
// order of the others.
void CTembrix::RetireLissages(int controller) {
    int n = 0;
    for (int k = 0; k < nombreLissages; ++k) {
        const int c = lissages[k].controleur;
        if (c == -1 || c == controller) continue;
        lissages[n++] = lissages[k];
    }
    for (int k = n; k < nombreLissages; ++k) lissages[k] = {-1, 0.0f, 0.0f};
    nombreLissages = n;
}

// ---------------------------------------------------------------------------------
// Learning and binding.

void CTembrix::ApprentissageControlMIDI(int index) {
    if (index < 0 || index >= kNombreParametresHote) return;
    listeApprentissage[nombreApprentissage] = index;
    if (++nombreApprentissage >= 16) nombreApprentissage = 15;
    apprentissageActif = 1;
}

void CTembrix::ArretApprentissageControlMIDI() {
    apprentissageActif = 0;
    nombreApprentissage = 0;
    for (int& index : listeApprentissage) index = 0;
}

void CTembrix::setMIDI_Index(int index) { indexMidiEnCours = index; }

void CTembrix::SetControlMidi(int index, int controller) {
    if (index < 0 || index >= kNombreParametresHote) return;
    const int ancien = controleurParametre[index];
    if (controller < 0) {
        if (ancien >= 0 && ancien <= 127) {
            for (std::atomic<int>& slot : parametresControleur[ancien]) {
                if (slot == index) slot = -1;
            }
        }
        controleurParametre[index] = -1;
        return;
    }
    if (controller > 127 || ancien == controller) return;
    // A 17th parameter on one controller is refused: it keeps its old binding.
    std::atomic<int>* libre = nullptr;
    for (std::atomic<int>& slot : parametresControleur[controller]) {
        if (slot == -1) {
            libre = &slot;
            break;
        }
    }
    if (!libre) return;
    if (ancien >= 0 && ancien <= 127) {
        for (std::atomic<int>& slot : parametresControleur[ancien]) {
            if (slot == index) {
                slot = -1;
                break;
            }
        }
    }
    *libre = index;
    controleurParametre[index] = controller;
}

void CTembrix::LiberationControlMidi(int controller) {
    if (controller < 0 || controller > 127) return;
    for (std::atomic<int>& slot : parametresControleur[controller]) {
        const int parametre = slot;
        if (parametre >= 0 && parametre < kNombreParametresHote) controleurParametre[parametre] = -1;
        slot = -1;
    }
}

void CTembrix::DeAllocationControlMIDI() {
    for (int& c : controleurParametre) c = -1;
    for (auto& slots : parametresControleur) {
        for (std::atomic<int>& slot : slots) slot = -1;
    }
}

// ---------------------------------------------------------------------------------
// The controller-assignment file: "PARAM<index>#<controller>#<long name>#" a line.

void CTembrix::LectureFichierMIDI() {
    DeAllocationControlMIDI();
    int lus[kNombreParametresHote];
    if (!qpresets::LectureControlMidi(repertoires, lus, kNombreParametresHote)) return;
    // In ascending parameter order, so that a 17th parameter of one controller is the
    // one dropped.
    for (int i = 0; i < kNombreParametresHote; ++i) {
        if (lus[i] >= 0) SetControlMidi(i, lus[i]);
    }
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
