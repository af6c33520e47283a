#include "Communs/Synthese/src/HorlogeMasque.h"

#include <cmath>

namespace {

// A tempo the clock can run at: finite and above 0 BPM. Anything else would
// give a loop of no length, or an infinite or NaN one.
bool TempoValide(double bpm) { return std::isfinite(bpm) && bpm > 0.0; }

// Window, in BPM, within which a tap or trigger confirms the tempo so far.
constexpr double kFenetreTempo = 40.0;

// How far, in samples, a running loop may stand from the phase the host's position
// implies before it takes that phase: rounding in a host's position moves nothing.
constexpr double kEcartCalage = 1.0;

// Within this many quarter notes of the loop's anchor, the plain arithmetic of EnPas stays
// within a thousandth of a sample of the exact remainders.
constexpr double kPortePlaine = 1e9;

// Whether a loop of `longueur` samples (`boucle` quarter notes of `parBeat` samples)
// standing at `position` is within half a sample of the phase `x` quarter notes from its
// anchor imply, told without the exact remainders: the clock is then on the host's grid
// (the exact test finds it within kEcartCalage too), as it is on all but a jump's blocks.
// False when it cannot tell so: the exact test decides.
bool EnPas(double x, double boucle, double parBeat, double longueur, double position) {
    if (!(std::fabs(x) < kPortePlaine)) return false;
    const double phase = x - std::floor(x / boucle) * boucle;
    const double d = position - phase * parBeat;
    const double r = d - longueur * std::floor(d / longueur + 0.5);
    return std::fabs(r) < 0.5;
}

}  // namespace

void CHorlogeMasque::Init(float sampleRate, double beatsPerBar, int bars) {
    sampleRate_ = sampleRate;
    beatsPerBar_ = beatsPerBar;
    bars_ = bars;
    tempoType_ = kTempoHote;
    tapIndex_ = detectIndex_ = 0;
    for (int k = 0; k < kNbrIntervalles; ++k) tapIntervals_[k] = detectIntervals_[k] = 120.0;
    tempoLocked_ = 0;
    tapCount_ = detectCount_ = 0;
    detectConfidence_ = 0;
    playPosition_ = 0.0;
    sampleCounter_ = 0.0;
    lastTapTime_ = 0.0;
    startStopState_ = -1;
    fixedTempo_ = hostTempo_ = tapTempo_ = detectTempo_ = tempo_ = kTempoInitial;
    startRequest_ = stopRequest_ = 0;
    running_ = 0;
    restartPending_ = 0;
    startOffset_ = 0.0;
    ancreHote_ = 0.0;
    // Until a tempo arrives the loop runs at the initial tempo rather than with
    // no length, which would count every sample as the loop's start. The tempo
    // is not marked locked: it was not given.
    Geometrie();
}

bool CHorlogeMasque::ChgtFreq(float sampleRate) {
    sampleRate_ = sampleRate;
    Geometrie();
    return true;
}

bool CHorlogeMasque::SetForme(double beatsPerBar, int bars) {
    // The host's position comes in bars of the current length (a change of metre changes
    // what a quarter note of it stands for): a loop's start placed by hand keeps its place
    // in the host's bars.
    if (beatsPerBar_ > 0.0 && beatsPerBar > 0.0 && beatsPerBar != beatsPerBar_)
        ancreHote_ *= beatsPerBar / beatsPerBar_;
    beatsPerBar_ = beatsPerBar;
    bars_ = bars;
    Geometrie();
    return true;
}

void CHorlogeMasque::Geometrie() {
    const double avant = maskLength_;
    samplesPerBeat_ = static_cast<double>(sampleRate_) * 60.0 / tempo_;
    maskLength_ = samplesPerBeat_ * beatsPerBar_ * bars_;
    counterSpan_ = 16.0 * maskLength_;
    // A stopped loop keeps its place in the mask whatever its new length (a new tempo, bar
    // or rate), so that its windows stay as the stop left them until a start.
    if (running_ == 0 && avant > 0.0 && maskLength_ > 0.0 && maskLength_ != avant) playPosition_ *= maskLength_ / avant;
}

// ---------------------------------------------------------------------------
// Tempo

bool CHorlogeMasque::SetTempoInterne(double bpm) {
    if (!TempoValide(bpm)) return false;
    tempo_ = bpm;
    tempoLocked_ = 1;
    Geometrie();
    return true;
}

bool CHorlogeMasque::SetTempoDAW(double bpm, double positionLimit) {
    if (!TempoValide(bpm)) return false;
    hostTempo_ = bpm;
    if (tempoType_ != kTempoHote) return false;
    // Before the first tempo the clock ran at its initial tempo, which the host
    // never heard of: no beat of it is carried over.
    const double beatAvant = tempoLocked_ != 0 ? samplesPerBeat_ : 0.0;
    tempo_ = bpm;
    tempoLocked_ = 1;
    Geometrie();
    // (A stopped loop does not move.)
    if (running_ != 0 && playPosition_ - positionLimit <= 0.0) {
        playPosition_ += beatAvant;
        if (maskLength_ > 0.0 && playPosition_ >= maskLength_) playPosition_ -= maskLength_;
    }
    return true;
}

bool CHorlogeMasque::SetTempoFix(float bpm) {
    if (!TempoValide(bpm)) return false;
    fixedTempo_ = bpm;
    return tempoType_ == kTempoFixe ? SetTempoInterne(fixedTempo_) : false;
}

bool CHorlogeMasque::SetTypeTempo(int type) {
    if (type < kTempoHote || type > kTempoDetection) return false;
    tempoType_ = type;
    if (type == kTempoFixe) return SetTempoInterne(fixedTempo_);
    if (type == kTempoHote) return SetTempoInterne(hostTempo_);
    // Tap and detection keep the tempo in force until they lock.
    return false;
}

bool CHorlogeMasque::SetRate(float rateHz, double factor, float bpm, int sync) {
    double r = rateHz;
    if (sync != 0 && bpm != 0.0f) {
        const double parSeconde = bpm / 60.0;
        r = factor >= 0.0 ? parSeconde * factor : -parSeconde / factor;
    }
    const double fixe = 60.0 * r;
    if (!TempoValide(fixe)) return false;
    tempoType_ = kTempoFixe;
    fixedTempo_ = fixe;
    return SetTempoInterne(fixedTempo_);
}

float CHorlogeMasque::GetCurrentTempo() const {
    if ((tempoType_ == kTempoTap || tempoType_ == kTempoDetection) && tempoLocked_ == 0) return -1.0f;
    return static_cast<float>(tempo_);
}

float CHorlogeMasque::Intervalle(double (&ring)[kNbrIntervalles], int* index, int* count) {
    const float d = static_cast<float>(sampleCounter_ - lastTapTime_);
    lastTapTime_ = sampleCounter_;
    ring[*index] = d;
    *index = (*index + 1) % kNbrIntervalles;
    ++*count;
    if (d > 0.0f) return static_cast<float>(static_cast<double>(sampleRate_) * 60.0 / d);
    // Two taps between the same two frames: no interval to go on.
    *count = 1;
    tempoLocked_ = 0;
    return -1.0f;
}

double CHorlogeMasque::TempoMoyen(const double (&ring)[kNbrIntervalles]) const {
    float somme = 0.0f;
    for (double d : ring) somme += static_cast<float>(d);
    const float moyenne = somme / 4.0f;
    return moyenne > 0.0f ? static_cast<double>(sampleRate_) * 60.0 / moyenne : 0.0;
}

bool CHorlogeMasque::Confirme(float b, const double (&ring)[kNbrIntervalles], int* count, double* tempo) const {
    const double diff = b - *tempo;
    if (!(diff > -kFenetreTempo && diff < kFenetreTempo)) return false;
    *count = 4;
    const double moyen = TempoMoyen(ring);
    if (moyen > 0.0) *tempo = moyen;
    return true;
}

bool CHorlogeMasque::TapTempo() {
    if (tempoType_ != kTempoTap) return false;
    const float b = Intervalle(tapIntervals_, &tapIndex_, &tapCount_);
    bool place = false;
    if (tapCount_ > 3) {
        if (Confirme(b, tapIntervals_, &tapCount_, &tapTempo_)) {
            place = SetTempoInterne(tapTempo_);
            // Each confirmed tap puts the loop's start on that tap.
            ManualStartStop(0, 0.0, 0);
        } else {
            tapTempo_ = b;
            tapCount_ = 0;
            tempoLocked_ = 0;
        }
    }
    if (tapCount_ <= 3) {
        tapTempo_ = b;
        tempoLocked_ = 0;
    }
    return place;
}

bool CHorlogeMasque::DetectTempo() {
    const float b = Intervalle(detectIntervals_, &detectIndex_, &detectCount_);
    if (b < 0.0f) detectConfidence_ = 0;
    bool place = false;
    // A score above 3 keeps the detected tempo through stray triggers.
    auto perd = [this, b](int points) {
        detectConfidence_ -= points;
        if (detectConfidence_ < 0) detectConfidence_ = 0;
        if (detectConfidence_ <= 3) {
            detectTempo_ = b;
            tempoLocked_ = 0;
        }
    };
    if (detectCount_ > 3) {
        const double ecartAvant = std::fabs(b - detectTempo_);
        if (Confirme(b, detectIntervals_, &detectCount_, &detectTempo_)) {
            if (tempoType_ == kTempoDetection) {
                place = SetTempoInterne(detectTempo_);
                const double ecart = std::fabs(b - detectTempo_);
                detectConfidence_ += ecart < 5.0 ? 4 : (ecart < 20.0 ? 2 : 1);
            }
        } else {
            perd(ecartAvant > 100.0 ? 4 : (ecartAvant > 50.0 ? 3 : 1));
            detectCount_ = 0;
        }
    }
    if (detectCount_ <= 3) perd(1);
    return place;
}

// ---------------------------------------------------------------------------
// Transport

void CHorlogeMasque::StartStop(int state, double beats) {
    if (state == startStopState_) return;
    startStopState_ = state;
    Geometrie();
    startOffset_ = samplesPerBeat_ * beats;
    running_ = state != 0 ? 1 : 0;
    // A stopped transport restarts the loop from the host's position when it plays again.
    if (running_ == 0) restartPending_ = 1;
}

void CHorlogeMasque::ManualStartStop(int command, double beats, int offset) {
    // The offset is written before the request, so that a frame that sees the
    // request also sees its offset.
    if (command == 0) {
        Geometrie();
        startOffset_ = offset + samplesPerBeat_ * beats;
        startRequest_ = 1;
    } else if (command == 1) {
        startOffset_ = 0.0;
        stopRequest_ = 1;
    }
}

void CHorlogeMasque::CaleSurHote(double beats, bool depart) {
    // A loop at a tempo of its own (fixed, tapped, detected) keeps its own time.
    if (tempoType_ != kTempoHote || !std::isfinite(beats)) return;
    if (depart) {
        ancreHote_ = 0.0;
        running_ = 1;
    }
    if (!(samplesPerBeat_ > 0.0) || !(maskLength_ > 0.0)) return;
    if (startRequest_ != 0) {
        // A manual start the next frame carries out places the loop's start itself: its
        // offset, counted from this position.
        ancreHote_ = beats - startOffset_ / samplesPerBeat_;
        return;
    }
    if (running_ == 0) return;
    const double boucle = maskLength_ / samplesPerBeat_;
    if (restartPending_ == 0 && EnPas(beats - ancreHote_, boucle, samplesPerBeat_, maskLength_, playPosition_)) return;
    double phase = std::fmod(beats - ancreHote_, boucle);
    if (phase < 0.0) phase += boucle;
    const double cible = phase * samplesPerBeat_;
    if (restartPending_ != 0) {
        // The restart the next frame makes starts there.
        startOffset_ = cible;
        return;
    }
    // Compared around the loop: a loop still waiting for a quantised start (a negative
    // position) stands on the phase when it is a whole number of loops before it.
    if (std::fabs(std::remainder(playPosition_ - cible, maskLength_)) > kEcartCalage) playPosition_ = cible;
}

void CHorlogeMasque::TraitementManualStartStop() {
    if (stopRequest_ != 0) {
        stopRequest_ = 0;
        running_ = 0;
    }
    if (startRequest_ != 0) {
        startRequest_ = 0;
        running_ = 1;
        restartPending_ = 1;
    }
}

bool CHorlogeMasque::TraitementRedemarrageHorloge() {
    if (running_ == 0 || restartPending_ == 0) return false;
    Geometrie();
    playPosition_ = startOffset_;
    startOffset_ = 0.0;
    restartPending_ = 0;
    return true;
}

float CHorlogeMasque::GetTempsCourant() const {
    if (!(maskLength_ > 0.0)) return 0.0f;
    const double t = playPosition_ / maskLength_;
    return static_cast<float>(t > 1.0 ? 1.0 : t);
}
