// Tempo-synced stereo delay: two 10-second lines with feedback, cross-feedback
// from each line into the other, a two-pole damping low-pass inside the loop,
// free or beat-synced times, a signed left/right offset and five modulation
// inputs (0 left time, 1 right time, 2 wet mix, 3 feedback, 4 offset). Every
// level, time and mix change is glided per sample.
//
// The lines are read with the spline at positive polarity and the damping filter
// starts as a plain gain of 0.5, so each pass through the loop multiplies the
// signal by 0.5 x feedback: every echo keeps the sign of what went in.
//
// The lines hold 10 s at the rate they run at, whatever it is: Init and ChgtFreq
// size them for it (14 MB for the two at 44.1 kHz, 61 MB at 192 kHz), so both
// allocate and are not for the audio thread.
//
// Restart does not clear the lines at once (a few milliseconds of memset, more
// than one 44-sample frame is allowed): each line counts the
// samples written since the restart and reads everything older as silence. The
// writes themselves overwrite the old content, the whole line within one line
// length, after which the count is no longer consulted.
#ifndef QUARVIN_ALGO_DELAY_DELAI_H
#define QUARVIN_ALGO_DELAY_DELAI_H

#include "Communs/Delay/LigneDelai.h"
#include "Communs/Denormal.h"
#include "Communs/EchangeAudio.h"
#include "Communs/OptimFunction.h"

class CDelai {
public:
    static constexpr int kNbrSlots = kNbrSlotsModule;
    static constexpr float kDelaiMaxMs = 10000.0f;
    static constexpr float kDelaiMinMs = 1.0f;
    // Modulation inputs.
    enum { kEntreeTempsL = 0, kEntreeTempsR = 1, kEntreeMix = 2, kEntreeFeedback = 3, kEntreeOffset = 4 };
    static constexpr int kNbrEntrees = 5;

    CDelai() = default;
    // Owners call Fin; an owner that forgot it leaks nothing either.
    ~CDelai() { Fin(); }
    CDelai(const CDelai&) = delete;
    CDelai& operator=(const CDelai&) = delete;

    // Allocates both lines and the frame buffers (a line that holds a buffer of the
    // length it needs keeps it, forgotten: see CLigneDelai). When any allocation fails
    // the delay stays uninitialised: its frames write silence. Returns 0.
    int Init(float sampleRate, int frameLength);
    // New rate: the lines are sized for it anew (then empty) when their length in
    // samples changes; a line that cannot have its new size keeps the old one.
    void ChgtFreq(float sampleRate);
    // The lines' buffers for a new rate made ready off to the side while the delay may
    // run, and what a change of their length left aside given back (see CLigneDelai).
    void PrepareTaux(float sampleRate);
    void LibereReserve();
    // The lines and the modulation buffers are forgotten; the glided levels and the read
    // times stand at their targets (the settings' own, without modulation); the settings
    // and the damping states stay.
    void Restart();
    // Restart, and the damping filter's states back to 0.
    void Efface();
    void Fin();

    void SetTemps(float timeL, float timeR, float offsetMs, double factorL, double factorR, double factorOffset,
                  float bpm, int syncTimes, int syncOffset);
    // Feedbacks at most 0.99, and each feedback plus the cross-feedback into its
    // line at most 0.99. Levels, damping and mix that are not numbers (or absurdly
    // large) are ignored.
    void SetLevel(float feedbackL, float feedbackR, float crossIntoR, float crossIntoL);
    void SetDamp(float damping);
    void SetDryWet(float wet);
    void AllocationFifo() {}
    void LiberationFifo() {}

    // One frame. inL, inR, outL and outR must each hold n samples; modL and modR
    // may be absent, else hold frameLength samples. Frames longer than the frame
    // length are processed in frame-length pieces.
    void TraitementStereo(float* modL, float* modR, float* inL, float* inR, float* outL, float* outR, int n,
                          int scaleWetByFeedback);
    // The same frame cut into parts: DebutTrameStereo once a frame (the modulation
    // stage), then MorceauStereo over samples debut .. debut + len - 1 of the frame, in
    // order and as many times as it takes to cover it (the buffers point at the part's
    // first sample), then FinTrameStereo. Whatever the cutting, the frame sounds as one
    // TraitementStereo of the frame does.
    void DebutTrameStereo(const float* modL, const float* modR);
    void MorceauStereo(const float* inL, const float* inR, float* outL, float* outR, int debut, int len,
                       int scaleWetByFeedback);
    void FinTrameStereo();
    // Mono in, stereo out: both lines fed from the one input, no damping.
    void TraitementMonoStereo(float* modL, float* modR, float* in, float* outL, float* outR, long n);
    // Mono on the left line, wet only.
    void TraitementMono(float* mod, float* in, float* out, long n);

    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);

    static void FlushDenormalFloat(float* x) { Denormal::Flush(x, 1e-37f); }
    static void FlushDenormalDouble(double* x) { Denormal::Flush(x, 1e-38); }

    int Initialise() const { return initialise_; }
    // Nothing the lines give back is heard: every sample written into them over the
    // longest delay the reads may now reach (the glided and the set times with the
    // offset; the whole line while a time is modulated) was silence, or none was
    // written since they were emptied.
    bool Silencieux() const;
    // The longest an echo of a sample at +18 dBFS (the loudest the engines feed it) takes
    // to fall under -140 dBFS through the feedback, in ms, at the times and levels as they
    // stand (the whole line and the highest feedback while they are modulated); endless
    // when the loop does not lose enough.
    double DureeEchosMs() const;
    // The delay goes to sleep (its owner stops running it: nothing it gives back is heard,
    // or no echo of anything heard is left, see DureeEchosMs): what
    // the lines hold beyond the reads' reach is forgotten, as by Restart, so that a
    // time lengthened later finds no old content; the damping filter starts from rest.
    void Endort();
    // A frame that nobody hears, its owner asleep after Endort: the modulation stage and
    // the levels' and read times' glides of the frame's samples, as a frame of silence
    // would take them (all the frame's steps at once, within rounding), with the lines
    // neither read nor written; so that a wake finds them where a delay that ran through
    // the silence has them, a modulated time included.
    void TrameMuette();

private:
    // One line and what its reads may see since the last restart.
    using CLigne = CLigneDelai;

    // The glided levels, or their targets.
    struct stNiveaux {
        float wet;
        float feedbackL, feedbackR;
        float crossIntoL, crossIntoR;
        void Glisse(const stNiveaux& cible, float coef);
        void Garde();
    };

    // The summed modulation of one input: caller's buffer and connections.
    struct stBlocModulation {
        float lisse = 0.0f;
        int connected = 0;
        float* buffer = nullptr;
    };

    // Samples debut .. debut + n - 1 of a frame whose modulation stage has run.
    // muet: the glides alone, no line read or written and no output (TrameMuette).
    void Trame(const float* inL, const float* inR, float* outL, float* outR, int debut, int n, int scaleWetByFeedback,
               bool muet = false);
    // The damping states flushed, once a frame.
    void GardeAmortissement();
    // Runs f(start, count) over n samples in pieces of at most one frame.
    template <class F>
    void ParMorceaux(long n, F&& f) {
        for (long debut = 0; debut < n; debut += frameLength_) {
            f(debut, static_cast<int>(n - debut < frameLength_ ? n - debut : frameLength_));
        }
    }
    // An absent input reads silence; an absent output goes to the sink.
    const float* Entree(const float* in, long debut) const { return in != nullptr ? in + debut : silentOutput_.buffer; }
    float* Sortie(float* out, long debut) const { return out != nullptr ? out + debut : puits_; }
    // The caller's time modulation, then the stage of inputs 0 to 3 (and 4).
    void EtageModulation(const float* modL, const float* modR, bool avecOffset);
    void CopieModulationTemps(stBlocModulation& b, const float* mod);
    void TraitModulation(int input, stBlocModulation& b);
    void TraitModulationL(float*) { TraitModulation(kEntreeTempsL, timeModL_); }
    void TraitModulationR(float*) { TraitModulation(kEntreeTempsR, timeModR_); }
    void TraitModulationMix() { TraitModulation(kEntreeMix, mixMod_); }
    void TraitModulationFeed() { TraitModulation(kEntreeFeedback, feedbackMod_); }
    void TraitModulationOffset() { TraitModulation(kEntreeOffset, offsetMod_); }
    stNiveaux Cibles(float wet, float feedbackL, float feedbackR) const {
        return stNiveaux{wet, feedbackL, feedbackR, crossIntoL_, crossIntoR_};
    }
    void Coefficients(float sampleRate);
    // The frame buffers given back, the lines kept (the delay uninitialised).
    void LibereTrames();
    // The longest delay the reads may now reach, in ms.
    double PorteeMs() const;
    // Time of a mono variant: the set time, or scaled by c^(-48 m) and limited.
    float TempsMono(float time, const stBlocModulation& b, int k) const;
    static void Silence(float* out, long n);
    // The longest part of a frame whose reads Trame may make at once.
    static constexpr int kBlocLectures = 64;

    float sampleRate_ = 44100.0f;
    float samplesPerMs_ = 44.1f;
    int frameLength_ = 0;
    float modCoef_ = 0.0f;
    float timeCoef_ = 0.0f;
    // n samples of the levels' and the read times' glides at once: the weight of each
    // sample's target in where the glide ends, and (1 - coef)^n, the weight of its start;
    // kept for the n and the coefficients they were taken for.
    struct stPoids {
        int n = -1;
        float modCoef = 0.0f, timeCoef = 0.0f;
        double niveaux[kBlocLectures] = {}, temps[kBlocLectures] = {};
        double resteNiveaux = 1.0, resteTemps = 1.0;
    };
    stPoids poids_;
    const stPoids& Poids(int n);
    float wet_ = 1.0f;
    CLigne lineL_;
    CLigne lineR_;
    // Glided wet share, feedbacks and cross-feedbacks. The loop starts open (no
    // feedback, no cross-feedback) until the first SetLevel.
    stNiveaux lisse_{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float feedbackL_ = 0.0f, feedbackR_ = 0.0f;
    float crossIntoL_ = 0.0f;  // share of the right line's output fed into the left line
    float crossIntoR_ = 0.0f;  // share of the left line's output fed into the right line
    // Glided read times in ms. Held in double: a float one-pole with a 100 ms
    // coefficient stops moving up to 0.07 ms short of 500 ms (2 ms short of
    // 10 s), so a synced delay would never reach its time.
    double readTimeL_ = 1000.0, readTimeR_ = 1000.0;
    float monoTimeL_ = 1000.0f, monoTimeR_ = 1000.0f;
    float timeL_ = 1000.0f, timeR_ = 1000.0f;
    float offsetMs_ = 0.0f;
    // 0 left time, 1 right time, 2 wet mix, 3 feedback, 4 offset.
    CPortsEntree<kNbrSlots, kNbrEntrees> entrees_{{0, 1, 2, 3, 4}};
    stSortieEchange silentOutput_;
    // Where a frame without a right output (or left) writes: frame-length floats.
    float* puits_ = nullptr;
    stBlocModulation offsetMod_, timeModR_, timeModL_, mixMod_, feedbackMod_;
    COptimFunction maths_;
    float dampA_ = 0.0f, dampB_ = 0.0f, dampC_ = 0.5f;
    float dampStateL1_ = 0.0f, dampStateL2_ = 0.0f, dampStateR1_ = 0.0f, dampStateR2_ = 0.0f;
    int initialise_ = 0;
};

#endif
