// Tempo-managed stereo delay of the second plug-in, with its mask clock inside.
//
// Two lines of up to 10 s (left and right), each with its own time (free, or a
// division of the clock's beat), feedback, feed into the other line, input level
// and output pan; a dynamic filter per channel (the engine's, held by address) on
// the input or in the feedback path; freeze; dry/wet. A bar clock runs at the
// host's, a fixed, a tapped or a detected tempo, started and stopped by the host's
// transport or by a quantised manual command; sixteen locators laid over its mask
// open windows whose union, through an attack and release ramp, is the gain of
// what enters the lines.
//
// Inputs (lists of 8 slots, 7 counted):
//   0 time left, 1 time right             sum of a x x, in units of -24 semitones of time
//   2 level left, 3 level right           product of factors a x x + (1 - a), or + 1 for a < 0
//   4 pan left, 5 pan right               sum of a x x, added to the pan
//   6 tempo-detection trigger             raw sum of the sources' first floats
//   7 feedback left, 8 feedback right     sum of factors, computed and not applied: the
//                                         engine routes nothing there
// Outputs (control values, frame-long buffers owned by the delay):
//   9 locator trigger   first float 1.0 when a window was entered (cleared by ReInitTrigg)
//   10 gate             1.0 while a window is open, 0.0 once an open one has been left
//   11 beat trigger     first float 1.0 at each beat (cleared by ReInitTrigg)
//   12 locator level    at each sample's index, the level of the window the clock is in
//
// Calling order: Init; setters and ports at any time between frames; per frame
// ReInitTrigg, then TraitementStereo (between the filters' frame start and end);
// Fin. The lines are sized for the rate in Init and ChgtFreq (14 MB for the two at
// 44.1 kHz, 61 MB at 192 kHz): neither is for the audio thread. A frame allocates
// nothing.
#ifndef QUARVIN_ALGO_DELAY_DELAYMASK_H
#define QUARVIN_ALGO_DELAY_DELAYMASK_H

#include <algorithm>

#include "Communs/Delay/GainFiltre.h"
#include "Communs/Delay/LigneDelai.h"
#include "Communs/Delay/NiveauxDelai.h"
#include "Communs/Denormal.h"
#include "Communs/EchangeAudio.h"
#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/HorlogeMasque.h"

class CDelaiTempo {
public:
    static constexpr int kNbrSlots = kNbrSlotsModuleSecond;
    static constexpr int kNbrLocators = 16;
    static constexpr float kDelaiMaxMs = 10000.0f;
    static constexpr float kDelaiMinMs = 1.0f;
    // Once Freeze lets go, a line's reads cross back from its loop's to the echoes' over
    // this time.
    static constexpr float kFonduGelMs = 10.0f;
    enum {
        kEntreeTempsL = 0,
        kEntreeTempsR = 1,
        kEntreeLevelL = 2,
        kEntreeLevelR = 3,
        kEntreePanL = 4,
        kEntreePanR = 5,
        kEntreeTrigg = 6,
        kEntreeFeedbackL = 7,
        kEntreeFeedbackR = 8
    };
    static constexpr int kNbrEntrees = 9;
    enum { kSortieTriggLocator = 9, kSortieGate = 10, kSortieBeat = 11, kSortieLevelLocator = 12 };
    static constexpr int kNbrSorties = 4;
    // Tempo sources.
    static constexpr int kTempoHote = CHorlogeMasque::kTempoHote;
    static constexpr int kTempoFixe = CHorlogeMasque::kTempoFixe;
    static constexpr int kTempoTap = CHorlogeMasque::kTempoTap;
    static constexpr int kTempoDetection = CHorlogeMasque::kTempoDetection;

    CDelaiTempo() = default;
    // Owners call Fin; an owner that forgot it leaks nothing either.
    ~CDelaiTempo() { Fin(); }
    CDelaiTempo(const CDelaiTempo&) = delete;
    CDelaiTempo& operator=(const CDelaiTempo&) = delete;

    // Keeps the two filters (either may be absent: its channel then passes
    // unfiltered), sizes both lines for the rate (a line that holds a buffer of the
    // length it needs keeps it, forgotten: see CLigneDelai) and allocates the frame
    // buffers. When an allocation fails the delay stays uninitialised and its frames
    // write silence. Returns 0.
    int Init(float sampleRate, int frameLength, CFiltreDynamique* left, CFiltreDynamique* right);
    // New rate: coefficients, the clock's lengths, and the lines sized anew (then
    // empty) when their length in samples changes.
    void ChgtFreq(float sampleRate);
    // The lines' buffers for a new rate made ready off to the side while the delay may
    // run, and what a change of their length left aside given back (see CLigneDelai).
    void PrepareTaux(float sampleRate);
    void LibereReserve();
    // Empties both lines (at once, clearing nothing: what they held reads as silence)
    // and the modulation buffers; the next transport report is applied whatever it
    // says. The glides (wet share, times, feedbacks, pans, levels) stand at their
    // targets and the gate takes its first sample's state at once, so that the frame
    // after it sounds as every later frame of these settings does. Settings, clock,
    // mask and connections stay.
    void Restart();
    void Fin();

    // --- Delay settings

    // Time targets in ms; with sync (and a clock tempo) one beat times the division,
    // or divided by minus a negative division; at most 10000 ms.
    void SetTemps(float msL, float msR, float divL, float divR, int sync);
    void GetTemps(float* left, float* right) const;
    // The targets SetTemps sets for these arguments at the clock's tempo `tempo`, in left
    // and right; false, nothing written, for arguments it ignores.
    static bool TempsCibles(float msL, float msR, float divL, float divR, int sync, double tempo, float* left,
                            float* right);
    // Feedbacks at most 0.99, each feedback plus the feed into its line at most 0.99.
    void SetLevel(float feedbackL, float feedbackR, float crossIntoR, float crossIntoL);
    void SetDryWet(float wet);
    // Values that are not numbers (or absurdly large) are ignored, here and in SetLevel,
    // SetDryWet and SetTemps.
    void SetPanLevel(float panL, float panR, float levelL, float levelR);
    // Freeze: each line repeats its last stretch, one echo time long, as it was heard
    // (see stGel below); the dry sound still follows the input.
    void SetFreeze(int on) { freeze_ = on; }
    // 0: filter on the input; otherwise in the feedback path. High quality 1: both
    // filters at 8x oversampling, any other value 2x.
    void SetFiltreFeedBack(int inFeedback, int highQuality);

    // --- Clock and tempo

    void SetTypeTempo(int type);
    void SetTempoDAW(double bpm, double offset);
    // A tempo that is not a positive number counts as 120 BPM (TempoFixe: the tempo the
    // clock is given for bpm).
    void SetTempoFix(float bpm);
    static float TempoFixe(float bpm);
    // A tempo that is not a positive number is ignored.
    void SetTempoInterne(double bpm);
    // One tap; counts only with the tap tempo selected.
    void TapTempo();
    // The host's transport: playing or not, and the start position in beats.
    void StartStop(int playing, double beats);
    // Command 0 starts at the next frame at offset + beats x beat length, 1 stops.
    void ManualStartStop(int command, double beats, int offset);
    // The host plays at musical position `beats` (quarter notes) at the next sample,
    // `depart` when it has just started: a clock at the host's tempo takes the phase
    // that position implies at once (a start inside a bar, a locate, a loop).
    void CaleSurHote(double beats, bool depart);

    // --- Mask

    // Indices outside 0..15 are ignored. Start and end are fractions of the mask.
    void SetLocator(int index, int on, float start, float end, float level);
    // Bars of beatsPerBar quarter notes (3.5 in 7/8); a bar of no length counts as a 4/4
    // bar, bars below 1 as one bar.
    void SetMask(int toggle, double beatsPerBar, int bars);
    void MaskOnOff(int maskOn, int levelGating);
    // Gate ramp times in ms; a negative time counts as 0 (the gain jumps).
    void SetAttackReleaseLocator(float attackMs, float releaseMs);

    // --- What the idle timer asks

    // BPM; -1 while tap or detection has no tempo yet.
    float GetCurrentTempo() const { return horloge_.GetCurrentTempo(); }
    // 1 on the two polls after a beat, then 0.
    int GetDebutBar();
    // Position as a fraction of the mask (at most 1), -1 while the host's transport is
    // stopped or the mask has no length.
    float GetTempsCourant() const;
    void ReInitTrigg();

    // --- Processing

    // count samples (at most the frame length). inR may be absent (mono input), outR
    // too (mono output); an absent inL reads silence, an absent outL skips the frame.
    void TraitementStereo(float* inL, float* inR, float* outL, float* outR, long count);
    // A frame runs its control sample by sample first (the clock, the gate, the mix and
    // the read times, none of which hangs on what the lines give), then, where every
    // read of the frame reaches samples written before it (no read time shorter than
    // the frame), reads both lines for the whole frame at once, runs the filters over
    // the frame (their input is the frame's, or the reads in the feedback path) and
    // writes both lines at once; elsewhere its signal runs sample by sample. Both give
    // the same samples. false: every frame sample by sample (tests compare the two).
    void SetLecturesEnBloc(bool on) { lecturesEnBloc_ = on; }
    // Declared for the engine's table; a mono input goes through TraitementStereo.
    void TraitementMono(float*, float*, long) {}
    void TraitementMonoStereo(float*, float*, float*, long) {}

    // --- Sleep: what the owner of a silent delay asks

    // Both lines gave nothing heard over the reach of their reads.
    bool Silencieux() const;
    // How long the echoes of what the lines hold can be heard, in ms: infinite while
    // the loop does not lose (freeze, or the filter in the feedback path where its
    // gain is not bounded or takes the loop's to 1 or more).
    double DureeEchosMs() const;
    // Asleep: what the lines hold counts as silence from now on.
    void Endort();
    // What enters the lines over the next n samples rises from nothing, linearly: a
    // delay switched on again in the middle of a sound starts its echoes without a step.
    void FonduEntree(int n);
    // A frame nobody hears (its owner asleep, or switched off): the clock, the beats,
    // the windows, the gate, the modulation and the glides go on as TraitementStereo
    // would take them on this input, but the pans' glides, which end with the frame (each
    // pan on its target at the frame's last sample); no line is read or written, no
    // filter runs, nothing is output.
    void TrameMuette(const float* inL, const float* inR, long count);

    // --- Ports

    // 1 when the input's list is full; numbers outside 0..8 are ignored (0).
    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    // Inputs 0..5, 7 and 8; the trigger input 6 has no amounts.
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);
    // Outputs 9..12; none for other numbers.
    stEchangeAudio* GetStructureEchangeSortie(int output);
    void LibereStructureEchangeSortie(int output);

    static void FlushDenormalFloat(float* x) { Denormal::Flush(x, 1e-37f); }
    static void FlushDenormalDouble(double* x) { Denormal::Flush(x, 1e-38); }

    // --- Read-back for checks and displays

    int Initialise() const { return initialise_; }
    const CHorlogeMasque& Horloge() const { return horloge_; }
    float GainGate() const { return gate_.gain; }
    // Bytes held on the heap: both lines and the frame buffers.
    long Memoire() const;

private:
    // One modulated quantity: its input, how its sources combine, its buffer of
    // frame length + 1 floats, its smoothed control value and whether it is active.
    struct stBlocModulation {
        int entree;
        bool produit;  // product of factors (levels), else a sum
        bool offset;   // terms a x x + o (levels, feedbacks), else a x x
        float lisse;
        int actif;
        float* buffer;
        // Its input's list, found once.
        const stListeEntrees<kNbrSlots>* liste;
    };
    enum { kModTempsL, kModTempsR, kModPanL, kModPanR, kModLevelL, kModLevelR, kModFeedbackL, kModFeedbackR };
    static constexpr int kNbrBlocs = 8;

    // The frame buffers given back, the lines kept (the delay uninitialised).
    void LibereTrames();

    // --- Clock (DelayMaskHorloge.cpp)
    void PlaceLocators();
    void TraitementManualStartStop() { horloge_.TraitementManualStartStop(); }
    void TraitementRedemarrageHorloge();
    void TraitTriggTap();
    void DetectTempo();
    // The frame's start: manual commands and restart.
    void DebutTrameHorloge();
    // The locators on, in index order (actifs_), as their switches stand.
    void ListeActifs();
    // The windows the n samples of the frame about to run look at (fenetres_), once the
    // clock's position, the mask and the locators hold for the frame.
    void FenetresTrame(int n);
    // What the clock's step changes sample by sample, copied from the members as a
    // frame begins and written back as it ends, with the frame's output buffers.
    struct stGate {
        float gain;
        int saut;  // the next sample takes the gate's state at once (after a Restart)
        int latch;
        int beatIndex;
        int beatTick, beatTickPolled;
        float ecrit;  // the gate output's last write in the frame; -1 for none
        float* trigg;
        float* beat;
        float* level;
    };
    // One sample n of the clock, the beat, the windows and the gate ramp, with the
    // detector level; answers the gate gain.
    float PasHorloge(stGate& e, int n, float detecteur);
    // The gate ramp's step toward open or closed.
    float PasGate(float gain, bool ouvert) const;
    // The clock and the gate over a frame of n samples nobody hears, inputs inL, inR: as
    // n calls of PasHorloge leave them, the samples after the first at once where
    // nothing changes in them but the clock's position and the gate's ramp.
    void ControleMuet(stGate& e, const float* inL, const float* inR, int n);
    // The k samples after the first at once, when nothing but the position and the ramp
    // changes in them; answers false, nothing touched, otherwise.
    bool HorlogeTenue(stGate& e, int k);
    // The gate output's held value, written once at the frame's end.
    void FinTrameHorloge(int count);
    void CoefficientsGate();

    // --- Delay (DelayMask.cpp)
    void Coefficients();
    // The frame's modulation of b; leger: only its first and last samples (a frame nobody
    // hears, for a quantity it does not read sample by sample).
    void TraitModulation(stBlocModulation& b, bool leger = false) {
        if (b.liste->count > 0) {
            if (leger) {
                ModulationConnectee<true>(b);
            } else {
                ModulationConnectee<false>(b);
            }
            return;
        }
        // Nothing connected: inactive, its glide starting where the last frame's buffer ended.
        b.actif = 0;
        b.lisse = b.buffer[frameLength_ - 1];
    }
    template <bool kLeger>
    void ModulationConnectee(stBlocModulation& b);
    void EtapeTrame();
    // A frame of count samples; muet: the control alone (TrameMuette).
    template <bool kMuet>
    void Trame(const float* inL, const float* inR, float* outL, float* outR, int count);
    // The frame's signal once its control is in the work buffers: the lines, the
    // filters and the mix.
    void Signal(const float* inL, const float* inR, float* outL, float* outR, int count, int frozen);
    // The frame's n samples through the filters (an absent filter passes its input), the
    // right one only with a right input xR.
    void FiltreTrame(const float* xL, const float* xR, float* yL, float* yR, int n);
    // The longest read the lines may be asked for, in ms.
    double PorteeMs() const;
    // A line's time at sample i of the frame, in ms: its target, modulated by mod[i] when
    // the modulation is active (mod not null), within 1..10000 ms.
    double TempsModule(float cible, const float* mod, int i) const;

    // A frozen line's loop. Its first pass is the line read as every echo is (the spline
    // read), at the time the echoes stood at as Freeze came, so that Freeze comes in as they
    // stand; it holds that time to its end and is that long, so that a glide of the echoes'
    // time toward a new one (the host's tempo or metre changed as Freeze came or since) stays
    // out of the loop. Each later pass is the pass before it again, read whole samples back
    // (that pass's length), so that it keeps every sample, its highs included, as the first
    // pass had it. The passes' whole lengths are rounded from their exact sum, each one echo
    // time long (the host's beat or bar, seldom a whole number of samples), so that the loop
    // stays on the host's grid. A pass's end would meet the next one's start off its phase:
    // the first pass's last kFonduGelMs (at most half of it) cross over to what the line held
    // just before the pass's start (read as at the pass's first sample, one pass further
    // back), so that it ends on the sample before its start, and every later pass, its copy,
    // joins the next without a step. Where the line cannot hold that (a pass longer than half
    // of it), the first pass joins the other way round: its last samples cross over to the
    // last ones the line took in before Freeze, and what enters the line over its first ones
    // crosses over from what the line would have taken in had Freeze not come (their sequel)
    // to the loop's, so that the next pass takes up where the first one ends. A pass that
    // takes a new length (the host's tempo or metre changed) copies the loop from its start
    // all the same, and its last samples cross over to the last ones of the pass before it,
    // which precede that start in the loop, reaching them at the shortest whole length its
    // passes take: a later pass a sample shorter ends on them too, one a sample longer takes
    // the loop's start once more. Once Freeze lets go, the line's reads cross back from the
    // loop's (its whole ones, or the first pass's held one) to the echoes' over kFonduGelMs.
    struct stGel {
        int actif = 0;
        int reste = 0;        // samples left in the pass
        int longueur = 0;     // the pass's length
        int recul = 0;        // the pass's reads, whole samples back; 0 in the first pass
        double ecart = 0.0;   // the pass's exact end less its whole end, in samples
        int fondu = 0;        // samples left of the crossover once Freeze has let go
        int reculFondu = 0;   // the loop's whole reads the crossover leaves (0: the first pass's)
        float fonduMs = 0.0f;  // with none, the first pass's held read time it leaves
        int queue = 0;        // the pass's last samples that cross over (0: none)
        int reculQueue = 0;   // where they read, whole samples back; 0: as the first pass's
                              // first sample was read, one pass further back (the spline)
        int apresJoint = 0;   // the pass's samples after the one they end on (0 or 1)
        float debutMs = 0.0f;  // the first pass's read time: the echoes' as it began
        double exacte = 0.0;   // the pass's echo time, in samples (its length unrounded)
        int entree = 0;        // samples left of the crossover of what enters at the first
                               // pass's start (0: none; it lasts `queue` samples)
    };
    // What a line gives at one sample of its loop.
    struct stLectureGel {
        int recul;         // how many writes back its whole read reaches (0: none)
        float part;        // that read's share of what the line gives
        int reculQueue;    // the crossover at the pass's end: its whole read, writes back (0:
                           // the spline read at queueMs)
        float queueMs;     // the crossover's spline read time
        float partQueue;   // the crossover's share
        float partEntree;  // the loop's share of what enters the line (frozen)
        float lectureMs;   // the line's spline read time: the echoes', or the first pass's held one
    };
    // One sample of a line's loop, frozen or not, its time tMs (the target, not the glide:
    // the host's beat as soon as it is told), the echoes' read time lectureMs, and theirs at
    // the sample before, avantMs.
    stLectureGel PasGel(stGel& g, bool frozen, double tMs, float lectureMs, float avantMs) const;
    // The crossover's length in samples (bounded: a host may give any rate from 1 Hz up).
    int EchantillonsFonduGel() const {
        return static_cast<int>(std::min(kFonduGelMs * samplesPerMs_, static_cast<float>(1 << 24)));
    }
    // Whether the frame's whole reads of a line (those of a share above 0 and a recul
    // above 0) may all be made before its writes.
    static bool GelAvantEcritures(const int* recul, const float* part, int n);
    // Whether any of the frame's n samples reads with a share above 0; with recul, any
    // that does so at the spline (recul 0).
    static bool Partage(const float* part, int n, const int* recul = nullptr) {
        for (int i = 0; i < n; ++i) {
            if (part[i] > 0.0f && (recul == nullptr || recul[i] == 0)) return true;
        }
        return false;
    }
    // Whether any of the frame's n samples has a share below 1.
    static bool Entame(const float* part, int n) {
        for (int i = 0; i < n; ++i) {
            if (part[i] < 1.0f) return true;
        }
        return false;
    }
    // a crossed with b by b's share: a at 0, b (exactly) at 1.
    static double Croise(double a, double b, float part) { return part >= 1.0f ? b : a + part * (b - a); }

    float sampleRate_ = 44100.0f;
    float samplesPerMs_ = 44.1f;
    int frameLength_ = 0;
    int initialise_ = 0;
    float frameCoef_ = 0.0f;
    float sampleCoef_ = 0.0f;
    float timeCoef_ = 0.0f;
    CFiltreDynamique* filtreL_ = nullptr;
    CFiltreDynamique* filtreR_ = nullptr;
    CLigneDelai lineL_;
    CLigneDelai lineR_;
    COptimFunction maths_;

    float wetCible_ = 0.5f, wet_ = 0.5f;
    float tempsCibleL_ = 1000.0f, tempsCibleR_ = 1000.0f;
    // Glided read times, in double: a float one-pole with a 100 ms coefficient stops
    // up to 0.07 ms short of a 500 ms target, and a synced delay would never be on time.
    double tempsL_ = 1000.0, tempsR_ = 1000.0;
    // No feedback or cross-feed until the first SetLevel: a loop at the 0.99 cap
    // before the owner's first program would ring for seconds.
    NiveauxDelai::stBoucle cible_{0.0f, 0.0f, 0.0f, 0.0f};
    NiveauxDelai::stBoucle boucle_{0.0f, 0.0f, 0.0f, 0.0f};
    // The pans glide sample by sample (3 ms) toward their targets, moved by their
    // modulation's glided sample where it is connected: the locator level that switches
    // a ping-pong's sides turns them over a few milliseconds, never at a frame's edge.
    // A frame nobody hears leaves them on their targets.
    float panCibleL_ = 0.2f, panCibleR_ = 0.8f;
    float panL_ = 0.2f, panR_ = 0.8f;
    float levelCibleL_ = 1.0f, levelCibleR_ = 1.0f, levelL_ = 1.0f, levelR_ = 1.0f;
    int filtreFeedback_ = 0;
    // The filters' gain bounds, kept while the filters stand (left, right).
    mutable GainFiltre::CBorne gainFiltre_[2];
    int freeze_ = 0;
    stGel gel_[2];
    // Samples left of the crossover of what enters the lines once Freeze has let go, from
    // what the loop takes back to what the echoes take in.
    int fonduEcriture_ = 0;
    // The frame that runs reads a frozen loop (or crosses back from one).
    bool gelTrame_ = false;

    stBlocModulation blocs_[kNbrBlocs] = {
        {kEntreeTempsL, false, false, 0.0f, 0, nullptr, nullptr},
        {kEntreeTempsR, false, false, 0.0f, 0, nullptr, nullptr},
        {kEntreePanL, false, false, 0.0f, 0, nullptr, nullptr},
        {kEntreePanR, false, false, 0.0f, 0, nullptr, nullptr},
        {kEntreeLevelL, true, true, 0.0f, 0, nullptr, nullptr},
        {kEntreeLevelR, true, true, 0.0f, 0, nullptr, nullptr},
        {kEntreeFeedbackL, false, true, 0.0f, 0, nullptr, nullptr},
        {kEntreeFeedbackR, false, true, 0.0f, 0, nullptr, nullptr},
    };
    CPortsEntree<kNbrSlots, kNbrEntrees> entrees_{{0, 1, 2, 3, 4, 5, 6, 7, 8}};
    stSortieEchange silentOutput_;
    CSortiesEchange<kNbrSorties> sorties_{kSortieTriggLocator};

    // --- Clock and mask state
    CHorlogeMasque horloge_;
    double beatsPerBar_ = 4.0;
    int bars_ = 1;
    int beatsParBoucle_ = 4;
    double locStart_[kNbrLocators] = {};
    double locEnd_[kNbrLocators] = {};
    double locStartSamples_[kNbrLocators] = {};
    double locEndSamples_[kNbrLocators] = {};
    float locLevel_[kNbrLocators] = {};
    int locOn_[kNbrLocators] = {};
    int locActif_[kNbrLocators] = {};
    int toggle_ = 0;
    int maskOn_ = 1;
    int levelGating_ = 0;
    stGate gate_{1.0f, 0, 0, 0, 0, 0, -1.0f, nullptr, nullptr, nullptr};
    float attackMs_ = 5.0f, releaseMs_ = 10.0f;
    // The fade-in of what enters the lines: samples left, and the step a sample.
    int fonduEntree_ = 0;
    float pasFonduEntree_ = 0.0f;
    float attackCoef_ = 0.0f, releaseCoef_ = 0.0f;
    // The locators on, in index order (kept as the locators are set).
    int actifs_[kNbrLocators] = {};
    int nActifs_ = 0;
    // Per frame, the locators on whose windows its samples look at, in index order:
    // whether the window holds every position of the frame (1), none (0), or is looked at
    // sample by sample (-1). A window that holds none of the frame is left out when it
    // was not open before it: it changes nothing at any sample.
    struct stFenetre {
        int j;
        int etat;
    };
    stFenetre fenetres_[kNbrLocators] = {};
    int nFenetres_ = 0;

    // Frame-long work buffers, allocated in Init: each sample's gate gain, wet share, pans
    // and read times, the filters' outputs, the lines' reads and writes, a frozen loop's
    // whole reads (how far back, and their share), the crossover at a pass's end (its read
    // times or whole reads, share and reads) and the loop's share of what enters each line.
    struct stTravail {
        float* flottants = nullptr;
        double* doubles = nullptr;
        int* entiers = nullptr;
        float *gain = nullptr, *wet = nullptr, *lectureL = nullptr, *lectureR = nullptr;
        float *panL = nullptr, *panR = nullptr;
        float *filtreL = nullptr, *filtreR = nullptr;
        float *partL = nullptr, *partR = nullptr, *ecritGelL = nullptr, *ecritGelR = nullptr;
        float *queueL = nullptr, *queueR = nullptr, *partQueueL = nullptr, *partQueueR = nullptr;
        double *lusL = nullptr, *lusR = nullptr, *ecritsL = nullptr, *ecritsR = nullptr;
        double *lusQueueL = nullptr, *lusQueueR = nullptr;
        int *reculL = nullptr, *reculR = nullptr, *reculQueueL = nullptr, *reculQueueR = nullptr;
        static constexpr int kFlottants = 16;
        static constexpr int kDoubles = 6;
        static constexpr int kEntiers = 4;
        bool Alloue(int n);
        void Libere();
    };
    stTravail travail_;
    bool lecturesEnBloc_ = true;
};

#endif
