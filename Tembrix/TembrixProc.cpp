// Tembrix's audio side: the processing loop in engine frames with the program-change
// crossfade, the processing set-up, MIDI intake and the host's time information.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <thread>

#include "Tembrix/Tembrix.h"
#include "effet/TempsHote.h"

namespace tembrix {

namespace {

// Parameters whose values depend on the tempo, re-sent on each tempo change. The first
// three, the masks' lengths, also depend on the bar's length and are re-sent when the
// host's time signature changes it.
constexpr int kParametresTempo[] = {
    tembrixidx::MASK_FILTER_CHOIX_MESURE,   tembrixidx::MASK_PANLEV_CHOIX_MESURE,
    tembrixidx::MASK_ADVANCED_CHOIX_MESURE, tembrixidx::ADSR_FILTER_DELAY_SYNCHRO,
    tembrixidx::ADSR_PANLEV_DELAY_SYNCHRO,  tembrixidx::LFO_FILTER_SYNCHRO,
    tembrixidx::LFO_PANLEV_SYNCHRO,         tembrixidx::DELAY_SYNCHRO,
};
constexpr int kParametresMesure = 3;

}  // namespace

void CTembrix::processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) {
    // The editor refreshes this block causes wait for the editor's idle. Queued events
    // wait through a muted block for the next processed one.
    // Taken, the audio side makes first the host's automation written while another thread
    // held it.
    qeffet::BlocAudio bloc = coteAudio.Ouvre(inputs, outputs, sampleFrames);
    if (!bloc.Traite(mute, effectReady)) {
        if (bloc.Pris() && !mute) nombreEvenements = 0;
        return;
    }
    float* const outL = bloc.outL;
    float* const outR = bloc.outR;
    float* const inL = bloc.inL;
    float* const inR = bloc.inR;
    const int n = sampleFrames;
    const int voiesEntree = bloc.voiesEntree;
    const int voiesSortie = bloc.voiesSortie;
    coteAudio.nbrVoiesEntree = voiesEntree;
    coteAudio.nbrVoiesSortie = voiesSortie;
    entreeMidi.eventReadIndex = 0;
    int trame = algo.RetourneLongueurTrame();
    if (trame < 1) trame = 1;
    int offset = 0;
    int reste = n;

    // The engine's frames run on from block to block, whatever the host's block size: the
    // frame the last block left part-way ends first, on what it began with. The events,
    // the controllers' smoothing, what the UI side changed and the host's time reach the
    // engine as frames begin. A jump of the host's position (a start, a locate, a loop's
    // return) begins a frame with the block, so that the masks take the new phase on its
    // first sample.
    const vst2::VstTimeInfo* info = getTimeInfo(qeffet::kDemandeTempsHote);
    if (!EnMarche(bloc, info, nombreEvenements > 0)) return;
    // A whole program waiting (a restored state, a zone switch) begins one too.
    const int demandes = demandesMoteur.load();
    const bool programme =
        (demandes & kRestartImmediat) || ((demandes & kReprogrammation) && !(fadeActive && fadeOutGain > 0.0));
    if (SautDuTransport(info, n) || programme) algo.RecommenceTrame();
    const int restant = algo.RestantTrame();
    const int avance = restant > 0 && restant < trame ? restant : 0;
    if (avance > 0 && reste > 0) {
        const int longueur = std::min(avance, reste);
        SousBloc(inL, inR, outL, outR, offset, longueur);
        offset += longueur;
        reste -= longueur;
    }
    AppliqueDemandes();
    TraitementTimeInfo(info, 0, n, avance);

    // Sub-blocks as the engine's frames lie (a whole program taken at a fade-out's end
    // begins one at once).
    while (reste > 0) {
        const int avantFin = algo.RestantTrame();
        const int longueur = std::min(avantFin < 1 ? trame : avantFin, reste);
        if (avantFin >= trame) {
            while (entreeMidi.eventReadIndex < nombreEvenements &&
                   evenements[entreeMidi.eventReadIndex].offset <= offset) {
                const EvenementMidi& e = evenements[entreeMidi.eventReadIndex++];
                TraitEvenement(e.note, e.velocity, e.channel, e.type);
            }
            if (reste <= longueur) {
                // The block's last sub-block takes every event still queued.
                while (entreeMidi.eventReadIndex < nombreEvenements) {
                    const EvenementMidi& e = evenements[entreeMidi.eventReadIndex++];
                    TraitEvenement(e.note, e.velocity, e.channel, e.type);
                }
            }
            LissageControlMIDI();
            // What the audio side wrote since (the events, the glides, the host's
            // automation between blocks) reaches the engine as the frame begins.
            ProgrammeEcrits();
        }
        SousBloc(inL, inR, outL, outR, offset, longueur);
        offset += longueur;
        reste -= longueur;
    }
    // A block in which no frame begins hands its events on as it ends.
    while (n > 0 && entreeMidi.eventReadIndex < nombreEvenements) {
        const EvenementMidi& e = evenements[entreeMidi.eventReadIndex++];
        TraitEvenement(e.note, e.velocity, e.channel, e.type);
    }
    nombreEvenements = 0;
}

void CTembrix::SousBloc(float* inL, float* inR, float* outL, float* outR, int offset, int longueur) {
    float* sL = nullptr;
    float* sR = nullptr;
    if (coteAudio.nbrVoiesEntree >= 1) sL = inL + offset;
    if (coteAudio.nbrVoiesEntree == 2) sR = inR + offset;
    float* dL = outL + offset;
    float* dR = coteAudio.nbrVoiesSortie == 2 ? outR + offset : nullptr;
    algo.Replace(sL, sR, dL, dR, longueur, coteAudio.nbrVoiesEntree, coteAudio.nbrVoiesSortie);
    // Faded out, the engine has taken the new program: in a frame that begins with the
    // next sample.
    if (FonduSousBloc(dL, dR, longueur)) algo.RecommenceTrame();
}

void CTembrix::initProcess() {
    sampleRateEffect = kTauxConstruction;
    MoteurNeufAuTaux(kTauxConstruction);

    noteDisplayModifier = 0;
    freeBpmModifier = 0;
    boutonSouris = 0;
    indexEnEdition = -1;
    verrouBouton = 0;
    popUpActiveFlag = 1;
    namePopUpActiveFlag = 1;

    programmeEnCours = 1;
    mute = 0;

    entreeMidi.Initialise();

    tempsHote.Initialise();
    TempsHoteInitial();
}

void CTembrix::TempsHoteInitial() {
    lastTempo = -1.0;
    tempsHote.OubliePosition();
    transportEnMarche = false;
    ppqSuivant = 0.0;
    ppqSuivantValide = false;
    beatsPerBar = qeffet::kMesureQuatreQuatre;
}

void CTembrix::MoteurAuTaux(float rate) {
    invSampleRate = 1.0f / rate;
    algo.Renouvelle(kTauxConstruction, rate);
    programmation.MoteurNeuf();
}

void CTembrix::FrequenceMoteur(float rate) {
    invSampleRate = 1.0f / rate;
    // Sizes the delay lines for the new rate.
    algo.ChgtFreq(rate);
}

// ---------------------------------------------------------------------------------
// Host time.

namespace {

using qeffet::kTempoMax;
using qeffet::kTempoMin;
// Until the host has sent a tempo, the effect programs its tempo-synced values with this.
constexpr double kTempoSansHote = 120.0;

}  // namespace

double CTembrix::TempoProgrammation() const {
    const double t = lastTempo;
    return t >= kTempoMin ? t : kTempoSansHote;
}

double CTembrix::TempoHoteCourant() const { return MoteurEnAttente() ? TempoHoteEnAttente() : lastTempo.load(); }

float CTembrix::TempoMasques() const {
    // A new engine's masks keep their initial tempo until the host sends one.
    const double t = TempoHoteEnAttente();
    return MoteurEnAttente() && t > 0.0 ? static_cast<float>(t) : algo.LectureTempo();
}

// Raised from the parameter road (573 start, 574 stop): one request at a time, stamped
// with the bar position it was made at so that the quantisation can wait for the next
// bar or half bar.
void CTembrix::DemandeStartStopManuel(int command) { tempsHote.Demande(command); }

bool CTembrix::SautDuTransport(const vst2::VstTimeInfo* info, int sampleFrames) {
    const bool joue = info && (info->flags & vst2::kVstTransportPlaying);
    const bool position = joue && (info->flags & vst2::kVstPpqPosValid) && std::isfinite(info->ppqPos);
    const bool tempo =
        info && (info->flags & vst2::kVstTempoValid) && info->tempo >= kTempoMin && info->tempo <= kTempoMax;
    bool saut = false;
    if (position) {
        // Just started, or more than a sample away from where the last block's position
        // and tempo lead (a host without a tempo gives nothing to compare).
        const double beat = tempo ? 60.0 * sampleRateEffect / info->tempo : 0.0;
        saut =
            !transportEnMarche || (ppqSuivantValide && beat > 0.0 && std::fabs(info->ppqPos - ppqSuivant) * beat > 1.0);
    }
    ppqSuivantValide = position && tempo;
    if (ppqSuivantValide) ppqSuivant = info->ppqPos + sampleFrames * info->tempo / (60.0 * sampleRateEffect);
    return saut;
}

void CTembrix::TraitementTimeInfo(const vst2::VstTimeInfo* info, int offset, int sampleFrames, int avance) {
    // Tembrix's part of the reading: each value that follows the tempo or the bar is
    // programmed again from its setting as it changes; stopped, or without the host's
    // time, the masks keep running at the tempo in force from where they stand, so that
    // the gate goes on as designed rather than frozen open or closed (the next start puts
    // them on the host's position).
    struct Crochets {
        CTembrix& fx;
        void Renvoi(std::span<const int> indices) {
            for (int i : indices) fx.RenvoiAudio(i);
        }
        double Tempo() { return fx.lastTempo; }
        double TempoProgrammation() { return fx.TempoProgrammation(); }
        void NouveauTempo(double t) {
            fx.lastTempo = t;
            fx.programmation.hostTempo = fx.TempoProgrammation();
            Renvoi(kParametresTempo);
        }
        double Mesure() { return fx.beatsPerBar; }
        void NouvelleMesure(double b) {
            fx.beatsPerBar = b;
            fx.programmation.beatsPerBar = b;
            Renvoi(std::span(kParametresTempo).first<kParametresMesure>());
        }
        void TransportArrete() { fx.algo.StartStop(1, 0.0); }
        void SansTempsHote() { fx.algo.StartStop(1, 0.0); }
        void ApresLecture() {}
        void AvantArretManuel() {}
    } crochets{*this};
    qeffet::LectureTempsHote(info, sampleRateEffect, offset, sampleFrames, avance, zoneAudio.restartMode, tempsHote,
                             transportEnMarche, algo, crochets);
}

}  // namespace tembrix
