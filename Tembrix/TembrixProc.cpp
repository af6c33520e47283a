// Tembrix's audio side: the processing loop in engine frames with the program-change
// crossfade, the processing set-up, MIDI intake and the host's time information.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "Tembrix/Tembrix.h"

namespace {

void Zero(float* buffer, int n) {
    if (buffer && n > 0) std::memset(buffer, 0, sizeof(float) * static_cast<std::size_t>(n));
}

// Holds the in-process flag up for the whole of one processReplacing call.
class BlocEnCours {
public:
    explicit BlocEnCours(std::atomic<int>& drapeau) : drapeau_(drapeau) { drapeau_.store(1); }
    ~BlocEnCours() { drapeau_.store(0); }
    BlocEnCours(const BlocEnCours&) = delete;
    BlocEnCours& operator=(const BlocEnCours&) = delete;

private:
    std::atomic<int>& drapeau_;
};

// Parameters whose values depend on the tempo, re-sent on each tempo change.
constexpr int kParametresTempo[] = {119, 124, 129, 86, 89, 74, 81, 90};

}  // namespace

void CTembrix::processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) {
    float* outL = outputs ? outputs[0] : nullptr;
    float* outR = outputs ? outputs[1] : nullptr;
    float* inL = inputs ? inputs[0] : nullptr;
    float* inR = inputs ? inputs[1] : nullptr;
    const int n = sampleFrames;

    // Raised before mute is read: a sample-rate change that raises mute first waits for
    // this block, and one that comes later finds this block muted.
    const BlocEnCours enCours(blocEnCours);
    // The editor refreshes this block causes wait for the editor's idle.
    const ThreadAudio audio(*this);
    if (mute) {
        // Queued events wait for the next processed block.
        Zero(outL, n);
        Zero(outR, n);
        return;
    }
    if (!effectReady || !outL) {
        Zero(outL, n);
        Zero(outR, n);
        nombreEvenements = 0;
        return;
    }

    nbrVoiesEntree = !inL ? 0 : (!inR ? 1 : 2);
    nbrVoiesSortie = outR ? 2 : 1;
    eventReadIndex = 0;
    int trame = algo.RetourneLongueurTrame();
    if (trame < 1) trame = 1;
    int offset = 0;
    int reste = n;

    TraitementTimeInfo(0, n);

    while (reste > 0) {
        while (eventReadIndex < nombreEvenements && evenements[eventReadIndex].offset <= offset) {
            const EvenementMidi& e = evenements[eventReadIndex++];
            TraitEvenement(e.note, e.velocity, e.channel, e.type);
        }
        int longueur = trame;
        if (reste <= trame) {
            // The block's last sub-block takes every event still queued.
            longueur = reste;
            while (eventReadIndex < nombreEvenements) {
                const EvenementMidi& e = evenements[eventReadIndex++];
                TraitEvenement(e.note, e.velocity, e.channel, e.type);
            }
        }
        LissageControlMIDI();

        float* sL = nullptr;
        float* sR = nullptr;
        if (nbrVoiesEntree >= 1) sL = inL + offset;
        if (nbrVoiesEntree == 2) sR = inR + offset;
        float* dL = outL + offset;
        float* dR = nbrVoiesSortie == 2 ? outR + offset : nullptr;
        algo.Replace(sL, sR, dL, dR, longueur, nbrVoiesEntree, nbrVoiesSortie);
        if (fadeActive) Fondu(dL, dR, longueur);

        offset += longueur;
        reste -= longueur;
    }
    nombreEvenements = 0;
}

// One crossfade step over a sub-block that the engine has just written. The gain is
// moved before it is applied, so the first faded sample already has 1 - fadeStep.
void CTembrix::Fondu(float* outL, float* outR, int n) {
    const double pas = fadeStep;
    double g = fadeOutGain;
    if (g > 0.0) {
        for (int i = 0; i < n; ++i) {
            g -= pas;
            if (g < 0.0) g = 0.0;
            outL[i] = static_cast<float>(outL[i] * g);
            if (outR) outR[i] = static_cast<float>(outR[i] * g);
        }
        fadeOutGain = g;
        // Faded out: the idle timer may now reprogram the engine.
        if (g <= 0.0) reprogramPending = 1;
        return;
    }
    if (reprogramPending > 0) {
        Zero(outL, n);
        Zero(outR, n);
        return;
    }
    double h = fadeInGain;
    if (h < 1.0) {
        for (int i = 0; i < n; ++i) {
            h += pas;
            if (h > 1.0) h = 1.0;
            outL[i] = static_cast<float>(outL[i] * h);
            if (outR) outR[i] = static_cast<float>(outR[i] * h);
        }
        fadeInGain = h;
        if (h >= 1.0) fadeActive = 0;
    }
}

void CTembrix::initProcess() {
    sampleRateEffect = 44100.0f;
    invSampleRate = 1.0f / 44100.0f;
    algo.Init(44100.0f);

    noteDisplayModifier = 0;
    freeBpmModifier = 0;
    boutonSouris = 0;
    indexEnEdition = -1;
    verrouBouton = 0;
    popUpActiveFlag = 1;
    namePopUpActiveFlag = 1;

    programmeEnCours = 1;
    mute = 0;

    std::memset(evenements, 0, sizeof evenements);
    nombreEvenements = 0;
    for (LissageMidi& l : lissages) l = {-1, 0.0f, 0.0f};
    nombreLissages = 0;
    for (auto& slots : parametresControleur) {
        for (int& parametre : slots) parametre = -1;
    }
    for (int& controleur : controleurParametre) controleur = -1;
    std::memset(listeApprentissage, 0, sizeof listeApprentissage);
    nombreApprentissage = 0;
    apprentissageActif = 0;
    indexMidiEnCours = -1;
    coefRapide = static_cast<float>(1.0 - std::exp(-1000.0 / 44100.0));
    coefLent = static_cast<float>(1.0 - std::exp(-125.0 / 44100.0));

    lastTempo = -1.0;
    lastSamplePos = 0.0;
    ppqAtLastSamplePos = 0.0;
    startRequest = 0;
    stopRequest = 0;
    requestBar = -1;
    requestPosition = -1.0f;
    currentBar = -1;
    positionInBar = -1.0;
}

void CTembrix::setSampleRate(float sampleRate) {
    // Blocks that start from now on are muted; a block already in process finishes at
    // the old rate before the engine changes under it.
    mute = 1;
    while (blocEnCours) std::this_thread::yield();
    vst2::AudioEffectX::setSampleRate(sampleRate);
    // At least 1, and a number: a NaN or endless rate from a host counts as 1.
    sampleRateEffect = (sampleRate >= 1.0f && std::isfinite(sampleRate)) ? sampleRate : 1.0f;
    invSampleRate = 1.0f / sampleRateEffect;
    algo.ChgtFreq(sampleRateEffect);
    mute = 0;
}

void CTembrix::setBlockSize(vst2::VstInt32 blockSize) { vst2::AudioEffectX::setBlockSize(blockSize); }

void CTembrix::resume() {
    vst2::AudioEffectX::resume();
    // Switched on again: the next frame starts from rest, without the filters', lines'
    // and DC blocker's old states.
    algo.DemandeEffacement();
}

bool CTembrix::setBypass(bool onOff) {
    setParameter(kParametreActifGeneral, onOff ? 0.0f : 1.0f);
    return true;
}

float CTembrix::getVu() { return 0.5f; }

// ---------------------------------------------------------------------------------
// Host time.

namespace {

// Tempo from the host, in BPM: the masks and the synced times work within this range.
constexpr double kTempoMin = 1.0;
constexpr double kTempoMax = 350.0;
// Until the host has sent a tempo, the effect programs its tempo-synced values with this.
constexpr double kTempoSansHote = 120.0;

// The signature that bar positions are counted in. A host may report nonsense (a
// numerator or denominator of 0, or 1/8 whose bar rounds to no beat at all): the bar
// would then have no length, so such a signature counts as 4/4.
struct Signature {
    int denominateur;
    int temps;  // bar length in quarter notes
};

Signature SignatureHote(const vst2::VstTimeInfo& info) {
    Signature s{4, 4};
    if (!(info.flags & vst2::kVstTimeSigValid)) return s;
    const int num = info.timeSigNumerator;
    const int den = info.timeSigDenominator;
    const int temps = den == 8 ? num / 2 : num;
    if (num < 1 || den < 1 || temps < 1) return s;
    return {den, temps};
}

// When a pending manual start or stop runs, by restart mode, while the transport plays.
struct Execution {
    bool maintenant;
    double temps;  // beats handed to the masks
};

}  // namespace

double CTembrix::TempoProgrammation() const {
    const double t = lastTempo;
    return t >= kTempoMin ? t : kTempoSansHote;
}

// Raised from the parameter road (573 start, 574 stop): one request at a time, stamped
// with the bar position it was made at so that the quantisation can wait for the next
// bar or half bar.
void CTembrix::DemandeStartStopManuel(int command) {
    if (command != 0 && command != 1) return;
    if (startRequest || stopRequest) return;
    requestBar = currentBar;
    requestPosition = static_cast<float>(positionInBar);
    (command == 0 ? startRequest : stopRequest) = 1;
}

void CTembrix::TraitementTimeInfo(int offset, int sampleFrames) {
    const vst2::VstTimeInfo* info =
        getTimeInfo(vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstTransportPlaying);
    const float mode = ZoneActive().restartMode;
    Execution arret{false, 0.0};
    Execution depart{false, 0.0};

    if (info) {
        // A position that is not a number tells nothing; it counts as the song's start.
        const double P = std::isfinite(info->ppqPos) ? info->ppqPos : 0.0;

        // Tempo; a tempo that is not a number is no tempo.
        if ((info->flags & vst2::kVstTempoValid) && !std::isnan(info->tempo)) {
            const double t = std::clamp(info->tempo, kTempoMin, kTempoMax);
            const double avant = lastTempo;
            if (t != avant) {
                // Samples of the previous block (taken as this one's length) that still
                // ran at the old tempo: the masks move their position by one beat when
                // they wrapped within them.
                const double n = sampleFrames;
                const double x = (60.0 * sampleRateEffect * (P - ppqAtLastSamplePos) - n * t) / (avant - t);
                lastTempo = t;
                algo.SetTempo(t, n - x);
                for (int i : kParametresTempo) setParameter(i, getParameter(i));
            }
        }

        if (info->samplePos != lastSamplePos) {
            lastSamplePos = info->samplePos;
            ppqAtLastSamplePos = P;
        }

        if (info->flags & vst2::kVstTransportPlaying) {
            const Signature sig = SignatureHote(*info);
            timeSigDenominator = sig.denominateur;
            const double b = sig.temps;
            double p = 0.0;
            int mesure = 0;
            double dansMesure = 0.0;
            // A bar number beyond an int's range is no position either.
            if ((info->flags & vst2::kVstPpqPosValid) && std::fabs(P / b) < 2.0e9) {
                p = P;
                mesure = static_cast<int>(p / b);
                dansMesure = (p - mesure * b) / b;
            }
            currentBar = mesure;
            positionInBar = dansMesure;
            // Signed distance to the next bar line, in beats: 0 on the line, negative inside.
            const double versMesure = p - (mesure + 1) * b;
            algo.StartStop(1, dansMesure <= 0.0 ? b * dansMesure : versMesure);

            if (startRequest || stopRequest) {
                // Truncated as an int; a mode out of any int's range waits like the others.
                const int m = (mode > -2.0f && mode < 1000.0f) ? static_cast<int>(mode) : -1;
                const bool autreMesure = mesure != requestBar;
                const bool premiereMoitie = requestPosition < 0.5f;
                switch (m) {
                    case 0:
                        arret = depart = {true, 0.0};
                        break;
                    case 1:
                        arret = {autreMesure, 0.0};
                        depart = {true, versMesure};
                        break;
                    case 2:
                        if (premiereMoitie) {
                            arret = {dansMesure >= 0.5, b * (dansMesure - 0.5)};
                            depart = {true, (p - mesure * b) - 0.5 * b};
                        } else {
                            arret = {autreMesure, b * dansMesure};
                            depart = {true, versMesure};
                        }
                        break;
                    default:
                        break;
                }
            }
        } else {
            algo.StartStop(0, 0.0);
        }
    }

    // Restart mode 0 runs a request on the next block, transport or not.
    if (mode == 0.0f) {
        arret = depart = {true, 0.0};
        offset = 0;
    }
    // A stop runs before a start; a start still behind a waiting stop waits with it.
    if (stopRequest && arret.maintenant) {
        algo.ManualStartStop(1, arret.temps, offset);
        stopRequest = 0;
    }
    if (startRequest && !stopRequest && depart.maintenant) {
        algo.ManualStartStop(0, depart.temps, offset);
        startRequest = 0;
    }
}
