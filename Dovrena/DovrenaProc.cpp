// Dovrena's audio side: the processing loop with the program-change crossfade, the
// processing set-up, MIDI intake and the host's time with the quantised manual start
// and stop. Nothing here allocates, locks or touches the state chunk: the engine is
// programmed from the audio side's copy of the zone, and what it writes reaches the UI
// side through the parameter mailbox.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "Dovrena/Dovrena.h"
#include "Dovrena/MotsParametres.h"
#include "effet/TempsHote.h"

namespace dovrena {

namespace {

void Zero(float* buffer, int n) {
    if (buffer && n > 0) std::memset(buffer, 0, sizeof(float) * static_cast<std::size_t>(n));
}

constexpr float kUnSur127 = 1.0f / 127.0f;
constexpr int kModulationWheel = 1;
constexpr int kToutesNotesOff = 123;

}  // namespace

void CDovrena::processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) {
    qeffet::BlocAudio bloc(blocEnCours, threadAudio, threadProcess, inputs, outputs, sampleFrames);
    if (!bloc.Traite(mute, effectReady) || sampleFrames <= 0) {
        if (bloc.Pris() && !mute) fileMidi.nombre = 0;
        return;
    }
    const int n = sampleFrames;
    nbrVoiesEntree = bloc.voiesEntree;
    nbrVoiesSortie = bloc.voiesSortie;
    eventReadIndex = 0;
    // What the UI side changed reaches the engine as its next frame begins, and so does
    // the host's time.
    AppliqueDemandes();
    TraitementTimeInfo(0, n);

    int offset = 0;
    while (offset < n) {
        // The events due by this sub-block, all of them before the block's last one.
        while (eventReadIndex < fileMidi.nombre && fileMidi.evenements[eventReadIndex].offset <= offset) {
            const qeffet::EvenementMidi& e = fileMidi.evenements[eventReadIndex++];
            TraitEvenement(e.note, e.velocity, e.channel, e.type);
        }
        LissageControlMIDI();
        // What the audio side wrote since (the events, the glides, the host's time, the
        // host's automation between blocks) goes to the engine before its next samples.
        ProgrammeEcrits();
        float* sL = bloc.voiesEntree >= 1 ? bloc.inL + offset : nullptr;
        float* sR = bloc.voiesEntree == 2 ? bloc.inR + offset : nullptr;
        float* dL = bloc.outL + offset;
        float* dR = bloc.voiesSortie == 2 ? bloc.outR + offset : nullptr;
        // The engine takes at most up to the end of its frame.
        const int pris = algo.Replace(sL, sR, dL, dR, n - offset, bloc.voiesEntree, bloc.voiesSortie);
        if (pris <= 0) {
            Zero(dL, n - offset);
            Zero(dR, n - offset);
            break;
        }
        SousBloc(sL, sR, dL, dR, 0, pris);
        offset += pris;
    }
    while (eventReadIndex < fileMidi.nombre) {
        const qeffet::EvenementMidi& e = fileMidi.evenements[eventReadIndex++];
        TraitEvenement(e.note, e.velocity, e.channel, e.type);
    }
    fileMidi.nombre = 0;
}

// The crossfade over what the engine has just written: down to silence, where the
// engine takes the new program, then up again.
void CDovrena::SousBloc(float* /*inL*/, float* /*inR*/, float* outL, float* outR, int offset, int longueur) {
    if (!fondu.fadeActive) return;
    outL += offset;
    if (outR) outR += offset;
    if (fondu.Applique(outL, outR, longueur)) {
        // Faded out: the engine takes the new program as its next frame begins; the idle
        // timer brings the UI side in line later.
        ReprogrammationMoteur();
        reprogramPending = 1;
    }
}

void CDovrena::initProcess() {
    coteAudio.sampleRateEffect = 44100.0f;
    algo.Init(44100.0f);
    parametres.noteKey = 0;
    parametres.exactBpmKey = 0;
    boutonSouris = 0;
    indexEnEdition = -1;
    programmeEnCours = 1;
    mute = 0;
    entreeMidi.Initialise();
    parametres.learningIndex = -1;
    tempoHote = 120.0;
    lastShownTempo = 120.0f;
    tempsHote.Initialise();
    blinkCounter = 0;
}

void CDovrena::resume() { vst2::AudioEffectX::resume(); }

// ---------------------------------------------------------------------------------
// MIDI.

vst2::VstInt32 CDovrena::processEvents(vst2::VstEvents* events) {
    if (!events) return 1;
    // Notes, aftertouch and pitch bend change nothing here; note events are queued for
    // the block all the same.
    coteAudio.SurCoteAudio([this, events] {
        qeffet::PourChaqueMessageMidi(events, [this](const qeffet::MessageMidi& m) {
            switch (m.genre) {
                case 0x90:
                case 0x80:
                    fileMidi.Enfile(m.d1, m.genre == 0x80 ? 0 : m.d2, m.offset, m.canal);
                    break;
                case 0xB0:
                    if (m.d1 == kToutesNotesOff) break;
                    if (m.d1 > kToutesNotesOff) {
                        fileMidi.Enfile(-1, 0, m.offset, m.canal);
                        break;
                    }
                    if (m.d1 == kModulationWheel)
                        setParameter(dovrenaidx::MOLETTE, static_cast<float>(m.d2) * kUnSur127);
                    ProgrammationControler(m.d1, m.d2, m.canal);
                    break;
                case 0xC0:
                    entreeMidi.ProgrammeRecu(m.d1);
                    break;
                default:
                    break;
            }
        });
    });
    return 1;
}

void CDovrena::ProgrammationControler(int controller, int value, int /*channel*/) {
    controleursMidi.ProgrammationControler(controller, value);
}

void CDovrena::LissageControlMIDI() {
    // As a move of the user in the editor.
    controleursMidi.Lissage([this](int index, float value) { EcritureAudio(index, value, true); });
}

// ---------------------------------------------------------------------------------
// Host time.

namespace {

// The parameters that follow the tempo, re-sent when it changes: the mask's length, the
// LFO's sync and the delay's.
constexpr int kRenvoisTempo[] = {dovrenaidx::CHOIX_MESURE, dovrenaidx::LFO_SYNCHRO_LEFT, dovrenaidx::MIDI_SYNC};

}  // namespace

void CDovrena::TraitementTimeInfo(int offset, int sampleFrames) {
    namespace mz = motzone;
    const float mode = LitMot(zoneAudio, mz::QUANTIZE_START_STOP);
    const auto gelLache = [this] {
        if (LitMot(zoneAudio, mz::DELAY_FREEZE) > 0.5f) EcritureAudio(dovrenaidx::DELAY_FREEZE_LEFT, 0.0f, false);
    };
    bool renvoi = false;
    // Where the host plays, for the clock's phase: its musical position when it plays and
    // tells it, its song start when it starts without telling it.
    bool joue = false;
    bool demarre = false;
    bool positionConnue = false;
    double position = 0.0;
    qeffet::Execution arret;
    qeffet::Execution depart;
    const vst2::VstTimeInfo* info =
        getTimeInfo(vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTransportPlaying);
    if (info) {
        // A position that is not a number tells nothing; it counts as the song's start.
        const double P = std::isfinite(info->ppqPos) ? info->ppqPos : 0.0;
        if ((info->flags & vst2::kVstTempoValid) && !std::isnan(info->tempo)) {
            const double t = std::clamp(info->tempo, qeffet::kTempoMin, qeffet::kTempoMax);
            const double avant = tempoHote.load();
            if (t != avant) {
                const double x = qeffet::EchantillonsAncienTempo(coteAudio.sampleRateEffect, P,
                                                                 tempsHote.ppqAtLastSamplePos, sampleFrames, t, avant);
                tempoHote = t;
                programmation.hostTempo = t;
                algo.SetTempo(t, sampleFrames - x);
                // The values that follow the tempo are programmed again.
                renvoi = true;
            }
        }
        tempsHote.NotePosition(info->samplePos, P);
        if (info->flags & vst2::kVstTransportPlaying) {
            joue = true;
            demarre = !transportEnMarche;
            const double b = qeffet::TempsParMesureHote(*info);
            double p = 0.0;
            int mesure = 0;
            double dansMesure = 0.0;
            // A bar number beyond an int's range is no position either.
            if ((info->flags & vst2::kVstPpqPosValid) && std::fabs(P / b) < 2.0e9) {
                p = P;
                mesure = static_cast<int>(p / b);
                dansMesure = (p - mesure * b) / b;
                positionConnue = true;
            }
            // A new bar length: the mask, its grid and the synced times are programmed again.
            if (b != tempsParMesure.load()) {
                tempsParMesure = b;
                programmation.beatsPerBar = b;
                renvoi = true;
            }
            position = p;
            currentBar = mesure;
            positionInBar = dansMesure;
            algo.StartStop(1, dansMesure <= 0.0 ? b * dansMesure : p - (mesure + 1) * b);
            if (startRequest || stopRequest) {
                const int m = (mode > -2.0f && mode < 1000.0f) ? static_cast<int>(mode) : -1;
                const qeffet::ExecutionsStartStop e = qeffet::QuantificationStartStop(
                    m, mesure, dansMesure, b, p, tempsHote.requestBar, tempsHote.requestPosition);
                arret = e.arret;
                depart = e.depart;
            }
        } else {
            // Stopped: the freeze lets go, the clock stops.
            gelLache();
            algo.StartStop(0, 0.0);
        }
    }
    transportEnMarche = joue;
    if (renvoi) {
        for (int i : kRenvoisTempo) RenvoiAudio(i);
    }
    // "Free" acts on the next block, transport or not.
    if (mode == 0.0f) {
        arret = depart = {true, 0.0};
        offset = 0;
    }
    if (stopRequest && arret.maintenant) {
        gelLache();
        algo.ManualStartStop(1, arret.temps, offset);
        stopRequest = 0;
    }
    if (startRequest && depart.maintenant) {
        algo.ManualStartStop(0, depart.temps, offset);
        startRequest = 0;
    }
    // After the requests, so that a manual start places its own loop start: the clock
    // takes the phase of the host's position at once, at a start inside a bar as after
    // any jump of it (a locate, a loop's return). A host that plays without telling its
    // position starts from its song's start.
    if (joue && (positionConnue || demarre)) algo.CaleSurHote(position, demarre);
}

}  // namespace dovrena
