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

}  // namespace

void CDovrena::processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) {
    // Taken, the audio side makes first the host's automation written while another thread
    // held it.
    qeffet::BlocAudio bloc = coteAudio.Ouvre(inputs, outputs, sampleFrames);
    if (!bloc.Traite(coteAudio.mute, coteAudio.effectReady) || sampleFrames <= 0) {
        if (bloc.Pris() && !coteAudio.mute) fileMidi.nombre = 0;
        return;
    }
    const int n = sampleFrames;
    coteAudio.nbrVoiesEntree = bloc.voiesEntree;
    coteAudio.nbrVoiesSortie = bloc.voiesSortie;
    entreeMidi.eventReadIndex = 0;
    const vst2::VstTimeInfo* info = getTimeInfo(qeffet::kDemandeTempsHote);
    if (!EnMarche(bloc, info, fileMidi.nombre > 0)) return;
    // What the UI side changed reaches the engine as its next frame begins, and so does
    // the host's time.
    AppliqueDemandes();
    TraitementTimeInfo(info, 0, n);

    int offset = 0;
    while (offset < n) {
        // The events due by this sub-block, all of them before the block's last one.
        while (entreeMidi.eventReadIndex < fileMidi.nombre &&
               fileMidi.evenements[entreeMidi.eventReadIndex].offset <= offset) {
            const qeffet::EvenementMidi& e = fileMidi.evenements[entreeMidi.eventReadIndex++];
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
    while (entreeMidi.eventReadIndex < fileMidi.nombre) {
        const qeffet::EvenementMidi& e = fileMidi.evenements[entreeMidi.eventReadIndex++];
        TraitEvenement(e.note, e.velocity, e.channel, e.type);
    }
    fileMidi.nombre = 0;
}

// The crossfade over what the engine has just written: down to silence, where the
// engine takes the new program, then up again.
void CDovrena::SousBloc(float* /*inL*/, float* /*inR*/, float* outL, float* outR, int offset, int longueur) {
    // Faded out, the engine takes the new program as its next frame begins.
    FonduSousBloc(outL + offset, outR ? outR + offset : nullptr, longueur);
}

void CDovrena::initProcess() {
    coteAudio.sampleRateEffect = kTauxConstruction;
    MoteurNeufAuTaux(kTauxConstruction);
    parametres.noteKey = 0;
    parametres.exactBpmKey = 0;
    boutonSouris = 0;
    indexEnEdition = -1;
    programmeEnCours = 1;
    coteAudio.mute = 0;
    entreeMidi.Initialise();
    parametres.learningIndex = -1;
    lastShownTempo = 120.0f;
    tempsHote.Initialise();
    TempsHoteInitial();
    blinkCounter = 0;
}

void CDovrena::TempsHoteInitial() {
    tempoHote = kTempoHoteInitial;
    tempsParMesure = qeffet::kMesureQuatreQuatre;
    transportEnMarche = false;
    tempsHote.OubliePosition();
}

void CDovrena::MoteurAuTaux(float rate) {
    algo.Renouvelle(kTauxConstruction, rate);
    programmation.MoteurNeuf();
}

// ---------------------------------------------------------------------------------
// MIDI.

// The host's MIDI is read by the shell (processEvents): notes, aftertouch and pitch bend
// change nothing here; note events are queued for the block all the same.

void CDovrena::ProgrammationControler(int controller, int value, int /*channel*/) {
    controleursMidi.ProgrammationControler(controller, value);
}

// ---------------------------------------------------------------------------------
// Host time.

namespace {

// The parameters that follow the tempo, re-sent when it changes: the mask's length, the
// LFO's sync and the delay's.
constexpr int kRenvoisTempo[] = {dovrenaidx::CHOIX_MESURE, dovrenaidx::LFO_SYNCHRO_LEFT, dovrenaidx::MIDI_SYNC};

}  // namespace

void CDovrena::TraitementTimeInfo(const vst2::VstTimeInfo* info, int offset, int sampleFrames) {
    // Dovrena's part of the reading: the values that follow the tempo or the bar are
    // programmed again once the reading is done; stopped, the freeze lets go and the
    // clock stops; a manual stop lets the freeze go too.
    struct Crochets {
        CDovrena& fx;
        bool renvoi = false;
        void GelLache() {
            if (LitMot(fx.zoneAudio, motzone::DELAY_FREEZE) > 0.5f)
                fx.EcritureAudio(dovrenaidx::DELAY_FREEZE_LEFT, 0.0f, false);
        }
        double Tempo() { return fx.tempoHote.load(); }
        double TempoProgrammation() { return fx.tempoHote.load(); }
        void NouveauTempo(double t) {
            fx.tempoHote = t;
            fx.programmation.hostTempo = t;
            renvoi = true;
        }
        double Mesure() { return fx.tempsParMesure.load(); }
        void NouvelleMesure(double b) {
            fx.tempsParMesure = b;
            fx.programmation.beatsPerBar = b;
            renvoi = true;
        }
        void TransportArrete() {
            GelLache();
            fx.algo.StartStop(0, 0.0);
        }
        void SansTempsHote() {}
        void ApresLecture() {
            if (!renvoi) return;
            for (int i : kRenvoisTempo) fx.RenvoiAudio(i);
        }
        void AvantArretManuel() { GelLache(); }
    } crochets{*this};
    qeffet::LectureTempsHote(info, coteAudio.sampleRateEffect, offset, sampleFrames, 0,
                             LitMot(zoneAudio, motzone::QUANTIZE_START_STOP), tempsHote, transportEnMarche, algo,
                             crochets);
}

}  // namespace dovrena
