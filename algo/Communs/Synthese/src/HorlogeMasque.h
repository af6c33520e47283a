// Bar clock of a mask: the play position inside a loop of bars x beats, the
// tempo it runs at (host, fixed, tapped or detected from triggers) and its
// start, stop and restart, from the host's transport or from a quantised
// manual command.
//
// The clock knows nothing of locators. Every operation that changes the loop
// length in a way the locators must follow answers true; the owner then
// places its locators at the new length (LongueurMasque()).
//
// Setters run on the programming thread, the frame steps and Avance() on the
// audio thread; nothing is locked: manual commands are request flags that the
// next frame applies.
#ifndef QUARVIN_ALGO_SYNTHESE_HORLOGEMASQUE_H
#define QUARVIN_ALGO_SYNTHESE_HORLOGEMASQUE_H

class CHorlogeMasque {
public:
    // Tempo sources.
    static constexpr int kTempoHote = 13;
    static constexpr int kTempoFixe = 14;
    static constexpr int kTempoTap = 15;
    static constexpr int kTempoDetection = 16;
    // Tempo of a fresh clock until a host or internal tempo arrives.
    static constexpr double kTempoInitial = 120.0;
    static constexpr int kNbrIntervalles = 4;

    // Fresh clock at sampleRate: type host, 120 BPM, stopped at position 0,
    // loop of beatsPerBar x bars (the owner's current shape). A bar is counted in
    // quarter notes and need not be a whole number of them (7/8 is 3.5).
    void Init(float sampleRate, double beatsPerBar, int bars);
    // New sample rate: the loop keeps its tempo, so its length in samples follows.
    [[nodiscard]] bool ChgtFreq(float sampleRate);
    // New loop shape; the length follows at once. A new bar length keeps a loop's start
    // placed by hand at its place in the host's bars.
    [[nodiscard]] bool SetForme(double beatsPerBar, int bars);

    // Tempo. A tempo that is not a finite positive number is ignored.
    [[nodiscard]] bool SetTempoInterne(double bpm);
    [[nodiscard]] bool SetTempoDAW(double bpm, double positionLimit);
    [[nodiscard]] bool SetTempoFix(float bpm);
    [[nodiscard]] bool SetTypeTempo(int type);
    [[nodiscard]] bool SetRate(float rateHz, double factor, float bpm, int sync);
    float GetCurrentTempo() const;
    [[nodiscard]] bool TapTempo();
    [[nodiscard]] bool DetectTempo();

    // Transport.
    void StartStop(int state, double beats);
    void ManualStartStop(int command, double beats, int offset);
    void Restart() { startStopState_ = -1; }
    // The host's transport plays at musical position `beats` (its bars so far, each of the
    // current bar's length, and its place in the bar) at the next sample; `depart` when it
    // has just started. A running loop takes the phase that position implies, at once,
    // whenever it stands more than a sample away from it: after a start inside a bar, a
    // jump of the host's position (a locate, a loop or cycle wrap), a tempo change. The
    // phase counts from the host's song start, or from where a manual start put the
    // loop's start since; a host start puts the loop back on the host's grid and running,
    // whatever a manual stop did before. Only a loop at the host's tempo follows it.
    void CaleSurHote(double beats, bool depart);

    // Frame steps, at the start of each frame in this order.
    void TraitementManualStartStop();
    // Only while running; true when the clock restarted (the loop length was
    // recomputed).
    [[nodiscard]] bool TraitementRedemarrageHorloge();

    // One sample: the position advances while running, the free counter always;
    // answers true when the position wrapped to the loop's start. A loop of no
    // length never wraps.
    bool Avance() {
        if (running_ != 0) playPosition_ += 1.0;
        sampleCounter_ += 1.0;
        if (counterSpan_ > 0.0 && sampleCounter_ > counterSpan_) {
            sampleCounter_ -= counterSpan_;
            lastTapTime_ -= counterSpan_;
        }
        if (maskLength_ > 0.0 && playPosition_ >= maskLength_) {
            playPosition_ -= maskLength_;
            return true;
        }
        return false;
    }

    // n samples at once, exactly as n calls of Avance would leave the clock, when the
    // position and the free counter stand far enough from zero (adding 1.0 at a time
    // then rounds as adding n does) and neither wraps in them; answers false, the clock
    // untouched, otherwise.
    bool AvanceBloc(int n) {
        constexpr double kLoinDeZero = 64.0;
        if (n < 0 || n > kLoinDeZero) return false;
        const double d = n;
        if (running_ != 0 && !(playPosition_ >= kLoinDeZero)) return false;
        if (maskLength_ > 0.0 && !((running_ != 0 ? playPosition_ + d : playPosition_) < maskLength_)) return false;
        if (!(sampleCounter_ >= kLoinDeZero) || (counterSpan_ > 0.0 && !(sampleCounter_ + d <= counterSpan_))) {
            return false;
        }
        if (running_ != 0) playPosition_ += d;
        sampleCounter_ += d;
        return true;
    }

    // Play position as a fraction of the loop, at most 1.0; negative while a
    // quantised start waits; 0 while the loop has no length.
    float GetTempsCourant() const;

    double Position() const { return playPosition_; }
    double LongueurMasque() const { return maskLength_; }
    double SamplesPerBeat() const { return samplesPerBeat_; }
    double Tempo() const { return tempo_; }
    int TypeTempo() const { return tempoType_; }
    int Running() const { return running_; }
    // The last state StartStop was given; -1 for none since Init or Restart.
    int EtatTransport() const { return startStopState_; }
    int TempoLocked() const { return tempoLocked_; }
    int DetectConfidence() const { return detectConfidence_; }

private:
    // Beat, loop and counter lengths from the tempo in force.
    void Geometrie();
    // One interval between two taps or triggers: measured from the last one,
    // stored in the ring; answers the instantaneous tempo, or -1 for an
    // interval of no length (the series then counts from 1 again).
    float Intervalle(double (&ring)[kNbrIntervalles], int* index, int* count);
    // Tempo from the mean of a ring, summed in float in ring order; none (0)
    // for a mean of no length.
    double TempoMoyen(const double (&ring)[kNbrIntervalles]) const;
    // Whether the instantaneous tempo b lies strictly within the window around
    // *tempo; if so the series holds at four and *tempo becomes the ring's mean.
    bool Confirme(float b, const double (&ring)[kNbrIntervalles], int* count, double* tempo) const;

    float sampleRate_ = 44100.0f;
    double beatsPerBar_ = 4.0;
    int bars_ = 1;

    int tempoType_ = kTempoHote;
    int tapIndex_ = 0;
    int detectIndex_ = 0;
    double tapIntervals_[kNbrIntervalles] = {};
    double detectIntervals_[kNbrIntervalles] = {};
    int tempoLocked_ = 0;
    int tapCount_ = 0;
    int detectCount_ = 0;
    int detectConfidence_ = 0;

    double playPosition_ = 0.0;
    double sampleCounter_ = 0.0;
    double counterSpan_ = 0.0;
    double lastTapTime_ = 0.0;
    double samplesPerBeat_ = 0.0;
    double maskLength_ = 0.0;

    int startStopState_ = -1;
    double fixedTempo_ = kTempoInitial;
    double hostTempo_ = kTempoInitial;
    double tapTempo_ = kTempoInitial;
    double detectTempo_ = kTempoInitial;
    double tempo_ = kTempoInitial;
    int startRequest_ = 0;
    int stopRequest_ = 0;
    int running_ = 0;
    int restartPending_ = 0;
    double startOffset_ = 0.0;
    // The host's position (as CaleSurHote takes it) of a loop start: 0 (the host's song
    // start) until a manual start places one.
    double ancreHote_ = 0.0;
};

#endif
