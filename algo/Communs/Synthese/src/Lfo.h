// LFO: sine, triangle, ramps, square and random shapes, free or tempo-synced,
// with three modulation inputs, two trigger links and five outputs.
//
// The sine is read from the shared sine table; triangle, ramp, square and the
// held random value all come from one phase accumulator, so they stay locked
// together whatever the width. Ports:
//   inputs   0 rate (semitones), 1 amount, 2 width (5 slots each, 4 counted)
//   triggers 3 phase restart, 4 gate (one source each)
//   outputs  5 sum of the shapes that are on, 6 sine, 7 square, 8 triangle, 9 ramp
// Sources are read at their first sample only.
//
// Both plug-ins build it; what their builds differ by is the stVariante given
// to the constructor.
#ifndef QUARVIN_ALGO_SYNTHESE_LFO_H
#define QUARVIN_ALGO_SYNTHESE_LFO_H

#include "Communs/Denormal.h"
#include "Communs/EchangeAudio.h"
#include "Communs/Synthese/src/Tables.h"

class CLfo {
public:
    static constexpr int kNbrSlots = kNbrSlotsLfo;
    static constexpr int kPremiereSortie = 5;  // 5 sum, 6 sine, 7 square, 8 triangle, 9 ramp
    static constexpr int kNbrSorties = 5;
    static constexpr int kSortieSomme = 5;
    static constexpr int kSortieSinus = 6;
    static constexpr int kSortieCarre = 7;
    static constexpr int kSortieTriangle = 8;
    static constexpr int kSortieRampe = 9;
    static constexpr int kEntreeRate = 0;
    static constexpr int kEntreeAmount = 1;
    static constexpr int kEntreeWidth = 2;
    static constexpr int kTriggRestart = 3;
    static constexpr int kTriggGate = 4;

    // What the two plug-ins' builds differ by. The first plug-in's engine reads
    // every sample (TraitementTrame): its LFO holds the per-sample work buffers
    // from Init on and has no per-sample mode to switch. The second's computes one
    // value per frame (Traitement): its LFO takes the work buffers only when
    // SetTrameComplete(1) switches the per-sample mode on.
    struct stVariante {
        bool tamponsSurDemande;
    };
    static constexpr stVariante kPremierPlugin{false};
    static constexpr stVariante kSecondPlugin{true};

    // Draws this instance's seed from the process-wide generator.
    explicit CLfo(const stVariante& variante = kPremierPlugin);
    // Takes the seed the generator gives first after `rang` others (0: the first of a
    // process), whatever LFOs were built before it: an engine's LFOs, each of its own
    // rank, start the same in every instance of it, so that what an instance does never
    // depends on how many the process made before.
    CLfo(const stVariante& variante, int rang);
    // Frees whatever Fin has not freed yet.
    ~CLfo();
    CLfo(const CLfo&) = delete;
    CLfo& operator=(const CLfo&) = delete;

    // Sets every member and allocates every buffer; buffers from an earlier Init
    // are freed first. When memory is short (or frameLength < 1) the LFO stays
    // silent and computes nothing. Connections made before Init are forgotten.
    int Init(float sampleRate, stTable* sineTable, int frameLength, int triangleBipolar, int sineFullRate);
    void ChgtFreq(float sampleRate);
    void Fin();

    // Setters: they only store values; the next frame derives the working rate.
    void LfoFrequence(float hz, double syncFactor);
    void LfoFrequenceSynchro(int syncOn, float bpm);
    void SetReglage(float trimAmount);
    void LfoWidth(float width);
    void LfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random);
    void LfoOutLevel(float level) { outLevel_ = level; }
    void LfoDelay(float delayMs, float fadeMs);
    // At the next frame every phase goes where a restart `seconds` ago would have
    // brought it at the rate then in force: a loop that starts playing part-way
    // through finds the LFO it restarts where its start would have left it.
    void LfoPlace(double seconds);
    int OnOff() const { return running_; }
    // Second plug-in's build: the per-sample mode on or off for Traitement. On, the
    // five work buffers are allocated (and zeroed) unless they are held already:
    // call it where allocating is allowed, never on the audio thread. When they
    // cannot be had (memory short, no Init) the mode stays off. The first
    // plug-in's build ignores it.
    void SetTrameComplete(int on);
    int TrameComplete() const { return perSampleMode_; }
    bool TamponsTravail() const { return travailRampe_ != nullptr; }

    // One frame of n samples (at most the frame length), one value every sample. Light (a
    // frame nobody hears: the engine asleep), the phases step as ever, so that they stand
    // exactly where the whole frame leaves them, but the shapes are read at the first and
    // last sample only, and the outputs hold the first sample's values (all that a control
    // reader takes). Without work buffers (the second build before SetTrameComplete(1)) it
    // computes one value for the n samples, as Traitement(n) does.
    void TraitementTrame(int n, bool leger = false);
    // A step of n samples (at most the frame length; a host block's last part may be
    // shorter than a frame): one value for them, or one every sample in the per-sample
    // mode. Phase, glides, gate delay and fade move on by n samples, whatever n is. Light
    // (a frame nobody hears), the outputs take the value at their first sample only (all
    // that a control reader takes; the per-sample mode as TraitementTrame's light frame).
    void Traitement(int n, bool leger = false);
    // A whole frame.
    void Traitement() { Traitement(frameLength_); }
    void TraitementEntreeLfo(int n);
    void TraitementModulation(int n);
    void TraitementLfo(int n, bool leger = false);
    void TraitementTrameLfo(int n, bool leger = false);

    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);
    void ConnectionTrigg(int trigger, stEchangeAudio* source);
    void DeconnectionTrigg(int trigger);
    stEchangeAudio* GetStructureEchangeSortie(int output);
    void LibereStructureEchangeSortie(int output);

    static void FlushDenormalFloat(float* value) { Denormal::Flush(value, 1e-37f); }

    // This instance's value of the process-wide generator, in (0, 1).
    double Graine() const { return seed_; }
    // For tests only: puts the process-wide seed generator back to its start so
    // that the seeds of the next instances are known. Never call it while other
    // threads may be creating LFOs.
    static void ReinitGenerateurPourTests();

private:
    // The phase accumulator shared by ramp, triangle, square and random, with the
    // slopes and bounds of its current rate and width.
    struct stPhase {
        double rampPhase;
        double trianglePhase;
        double switchPoint;
        double lowBound;
        double fallSlope;
        double riseSlope;
        double width;  // the width the slopes and switch point were derived for
        float squareState;
        int rising;
        int widthChanged;
    };

    void Pentes(stPhase& p) const;
    // One step of dt seconds; answers whether a cycle started at this step.
    bool PasPhase(stPhase& p, double dt) const;
    // k steps at once (to rounding), when they stay within the part of the cycle they
    // begin in; answers false, the phase untouched, otherwise.
    static bool SautePart(stPhase& p, double dt, int k);
    // The saw of the phase: +1 at the cycle's top (where a restart puts it),
    // falling evenly to -1 over the whole period.
    static float Dent(const stPhase& p);
    // Every phase at fraction f of a cycle from its restart point.
    void Cale(double f);
    float ValeurSinus(float phase, float a, float f) const;
    float ValeurTriangle(double trianglePhase, float a, float f) const;
    void EtageGate(bool parEchantillon, int n);
    // The one-pole step of a value updated once every n samples with time ms, taken
    // from the frame's (coefTrame) when n is the frame length.
    float CoefPas(int n, float coefTrame, float ms) const;
    int Borne(int n) const { return n > frameLength_ ? frameLength_ : (n < 0 ? 0 : n); }
    // The five work buffers, all or none.
    bool AlloueTravail();
    void LibereTravail();
    void Remplit(int output, float value, int n);
    // The work buffers by number.
    enum { kTravailSinus, kTravailRampe, kTravailCarre, kTravailTriangle, kTravailAleat, kNbrTravail };
    float* Travail(int t);
    // Copies work buffer t, its owed tail paid first, to the output (which has users).
    // Light (a frame nobody hears): its first value over the n samples, which is what the
    // copy would give (its tail owes that value); the buffer keeps its debt, and an output
    // that already holds the value over a whole frame is left as it is.
    void Copie(int output, int t, int n, bool leger = false);
    // The output record by port number (5 to 9, as the calls give them).
    stSortieEchange* Sortie(int output) { return sortiesParNumero_[output - kPremiereSortie]; }
    // A light frame leaves a work buffer's samples after the first as they are and owes
    // them its first value (Doit: up to sample n); whoever reads the buffer pays first
    // (Paie), so that every read finds what holding them at once would have left there.
    void Doit(int t, int n);
    void Paie(int t);
    int Utilisateurs(int output);
    void LiberationTampons();
    void RegleSwitchs(int output, int delta);

    stVariante variante_;
    float samplesPerMs_ = 44.1f;
    float sampleRate_ = 44100.0f;
    int frameLength_ = 0;
    float samplePeriod_ = 1.0f / 44100.0f;
    double seed_ = 0.5;
    int triangleBipolar_ = 1;
    int sineFullRate_ = 1;
    float rateTrim_ = 1.0f;
    int perSampleMode_ = 0;
    float amount_ = 0.0f;
    float sumRate_ = 0.0f;
    float sumAmount_ = 0.0f;
    float sumWidth_ = 0.0f;
    float freeRateHz_ = 0.1f;
    float freeRate_ = 0.1f;
    float rate_ = 0.1f;
    float ratePeriod_ = 10.0f;
    float width_ = 0.5f;
    float effectiveWidth_ = 0.5f;
    int rateDirty_ = 0;
    int rateModulated_ = 0;
    float tempoBpm_ = 120.0f;
    double syncFactor_ = 1.0;
    int syncOn_ = 0;
    float amountCoef_ = 0.0f;
    int sineOn_ = 0, phaseShapesOn_ = 0, squareOn_ = 0, rampOn_ = 0, triangleOn_ = 0, randomOn_ = 0;
    float rampSign_ = 1.0f;
    stPhase phase_{};
    float sinePhase_ = 0.0f;
    double placement_ = -1.0;  // seconds since the restart to place the phases at, when 0 or more
    float rampOut_ = 0.0f, squareOut_ = 0.0f, triangleOut_ = 0.0f, sineOut_ = 0.0f, randomHeld_ = 0.0f;
    // Per-sample work buffers: ramp, square, triangle, sine, random.
    float* travailRampe_ = nullptr;
    float* travailCarre_ = nullptr;
    float* travailTriangle_ = nullptr;
    float* travailSinus_ = nullptr;
    float* travailAleat_ = nullptr;
    // Per work buffer: the samples 1..n-1 owe the first one's value (0: nothing owed).
    int dus_[kNbrTravail] = {};
    float delayMs_ = 0.0f;
    float fadeMs_ = 1.0f;
    float fadeCoef_ = 1.0f;
    float slowCoef_ = 0.0f;
    int delayFrames_ = 0;  // the gate's delay in whole frames
    float fade_ = 1.0f;
    float outLevel_ = 1.0f;
    int gateOpen_ = 0;
    long long samplesSinceGate_ = 0;  // held at its ceiling
    int gateNext_ = 0;
    int running_ = 0;
    int clearPending_ = 0;
    int pret_ = 0;  // 1 once Init has every buffer
    int tableSize_ = 0;
    const double* table_ = nullptr;
    double randomState_ = 0.5;
    double randomFactor_ = 0.999999999999999;
    stEchangeAudio* restartSource_ = nullptr;
    stEchangeAudio* gateSource_ = nullptr;

    // 5 sum, 6 sine, 7 square, 8 triangle, 9 ramp; their total is the count of
    // connections over all outputs.
    CSortiesEchange<kNbrSorties> sorties_{kPremiereSortie};
    stSortieEchange silentOutput_;
    CPortsEntree<kNbrSlots, 3> entrees_{{kEntreeRate, kEntreeAmount, kEntreeWidth}};
    // Those outputs and lists, found once (they stay where sorties_ and entrees_ hold them).
    stSortieEchange* const sortiesParNumero_[kNbrSorties] = {sorties_.Sortie(5), sorties_.Sortie(6), sorties_.Sortie(7),
                                                             sorties_.Sortie(8), sorties_.Sortie(9)};
    const stListeEntrees<kNbrSlots>* const listeRate_ = entrees_.Liste(kEntreeRate);
    const stListeEntrees<kNbrSlots>* const listeAmount_ = entrees_.Liste(kEntreeAmount);
    const stListeEntrees<kNbrSlots>* const listeWidth_ = entrees_.Liste(kEntreeWidth);
    // The value each output holds over a whole frame (a light frame wrote it there, nothing since).
    EchangeAudio::stTenue tenues_[kNbrSorties];
};

#endif
