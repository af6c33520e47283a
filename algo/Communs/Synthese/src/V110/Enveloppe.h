// Envelope: delay, attack, hold, slope, decay, sustain and release, with
// optional looping. Each stage is shaped by two cascaded one-pole followers, so
// a stage is either a plain one-pole curve or a smoother two-pole curve.
//
// Ports:
//   inputs   11 sustain level, 12 attack time, 13 decay time, 14 release time,
//            15 attack level, 16 hold time, 17 loop-wait time, 18 output amount
//   triggers 19 trigger, 20 gate, 21 (kept, never read)
//   outputs  22 envelope e, 23 amount x e, 24 2e - 1, 25 amount x (2e - 1)
// Sources are read at their first float; a trigger or gate is on above 0.4 and,
// for a gate being followed, off below 0.1.
//
// The list capacity is the template argument: the first plug-in builds it with
// 16-slot lists, the second with 8-slot lists. Both share one source.
#ifndef QUARVIN_ALGO_SYNTHESE_ENVELOPPE_H
#define QUARVIN_ALGO_SYNTHESE_ENVELOPPE_H

#include "Communs/EchangeAudio.h"

template <int NbrSlots>
class CEnveloppeBase {
public:
    static constexpr int kNbrSlots = NbrSlots;
    static constexpr int kPremiereSortie = 22;
    static constexpr int kNbrSorties = 4;

    // Port numbers.
    static constexpr int kEntreeSustain = 11;
    static constexpr int kEntreeTempsAttaque = 12;
    static constexpr int kEntreeTempsDecay = 13;
    static constexpr int kEntreeTempsRelease = 14;
    static constexpr int kEntreeNiveauAttaque = 15;
    static constexpr int kEntreeTempsOn = 16;
    static constexpr int kEntreeTempsOff = 17;
    static constexpr int kEntreeOutLevel = 18;
    static constexpr int kTriggTrigger = 19;
    static constexpr int kTriggGate = 20;
    static constexpr int kTriggReserve = 21;
    static constexpr int kSortieEnveloppe = 22;
    static constexpr int kSortieEnveloppeAmount = 23;
    static constexpr int kSortieBipolaire = 24;
    static constexpr int kSortieBipolaireAmount = 25;

    // Stages.
    static constexpr int kEtatAttaque = 0;
    static constexpr int kEtatDecay = 1;
    static constexpr int kEtatSlope = 2;
    static constexpr int kEtatSustain = 3;
    static constexpr int kEtatRelease = 4;
    static constexpr int kEtatFin = 5;
    static constexpr int kEtatRepos = 6;
    static constexpr int kEtatRedemarrage = 7;
    static constexpr int kEtatAttenteBoucle = 8;
    static constexpr int kEtatHold = 9;
    static constexpr int kEtatDelay = 10;

    CEnveloppeBase();
    ~CEnveloppeBase();
    CEnveloppeBase(const CEnveloppeBase&) = delete;
    CEnveloppeBase& operator=(const CEnveloppeBase&) = delete;

    // Sets every member to its starting value and allocates every buffer (buffers
    // of an earlier Init are freed first). When memory is short, or frameLength is
    // below 1, the envelope stays uninitialised and silent: it computes nothing
    // and its records carry no buffer. Connections made before are forgotten.
    void Init(float sampleRate, int frameLength);
    void Fin();
    void ChgtFreq(float sampleRate);
    void SetReglage(float x);
    void Restart();

    // Times in milliseconds. Attack, decay, slope and release have floors; hold,
    // loop-wait and delay times below 0 count as 0.
    void TempsAttaque(float ms);
    void TempsDecay(float ms);
    void TempsSlop(float ms);
    void TempsRelease(float ms);
    void TempsOn(float ms);
    void TempsOff(float ms);
    // With sync non-zero and bpm not 0 the delay is one beat times factor
    // (factor >= 0) or one beat divided by -factor (factor < 0); else ms.
    void TempsDelay(float ms, double factor, float bpm, int sync);

    void NiveauAttaque(float level) { attackLevel_ = level; }
    void NiveauSlop(float level) { slopeLevel_ = level; }
    void NiveauSustain(float level) { sustainLevel_ = level; }
    // The start level is kept for the interface; no stage reads it.
    void NiveauDebut(float level) { startLevel_ = level; }
    void SetOutLevel(float level);
    void ReleaseOn(int on) { releaseOn_ = on; }
    void SetOrdre(int attackCurve, int decayCurve, int releaseCurve, int cycle, int loop);
    void SetLoop(int loop) { loopMode_ = loop; }
    // 1 selects the second modulation reading; any other value the first.
    void SetVersion(int version) { version_ = (version == 1) ? 1 : 0; }
    void SetInActif(int inactive);
    int OnOff() const { return used_; }
    int SortieEtatInterne() const { return used_ != 0 ? stage_ : kEtatRepos; }

    void NoteOn();
    void NoteOff();

    // One frame of n samples (at most the frame length); answers the stage. The
    // stages move on by n samples: a host block's last part, shorter than a frame,
    // takes only its own time. Light (a frame nobody hears, whose outputs are read at
    // their first sample only): the first sample is computed as ever, and where the rest
    // of the frame holds no change of stage (a count that does not run out, followers that
    // do not reach the stage's bound) the followers take its steps at once (within
    // rounding), the outputs holding their first sample; elsewhere every sample is computed.
    int TraitementTrame(int samples, bool leger = false);
    int Traitement(int samples) { return TraitementTrame(samples); }
    int Traitement() { return TraitementTrame(frameLength_); }
    void TraitementEnveloppe(int samples, bool leger = false);
    void TraitementSortieEnveloppe(int samples, bool leger = false);
    void TraitementSortieFinRelease(int samples);
    void TraitementModulationVersion0(int samples);
    void TraitementModulationVersion1(int samples);

    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);
    void ConnectionTrigg(int trigger, stEchangeAudio* source, int identifier);
    void DeconnectionTrigg(int trigger, int identifier);
    stEchangeAudio* GetStructureEchangeSortie(int output);
    void LibereStructureEchangeSortie(int output);

private:
    using Liste = stListeEntrees<NbrSlots>;

    // The rest of a light frame at once, k samples after its first, in `stage` with the
    // followers' target and steps; false (nothing changed) where a sample of it could end
    // the stage or meet a floor.
    bool SauteLeger(int stage, double T, double a1, double a2, int k, double& p1, double& p2, int& holdCounter,
                    int& delayCounter, int& loopWaitCounter);
    // (1 - a)^k, kept for the last a and k of each of two caches.
    double Puissance(int cache, double a, int k);
    void ModulationStep(int samples);
    void ModulationTemps();
    void PoseTemps(float ms, float plancher, float& temps, float& coef);
    void PoseDuree(float ms, float& temps, int& samples);
    void LibereBuffers();
    int Longueur(int samples) const;
    // A stretched stage time as a coefficient, raised to the floor first.
    float CoefModule(const Liste& liste, float ms, float plancher, float coefBase) const;
    // A hold or loop-wait time plus its input (in seconds) as samples.
    int EchantillonsModules(const Liste& liste, float ms) const;

    float samplesPerMs_ = 44.1f;
    float samplesPerMsRaw_ = 44.1f;
    float sampleRate_ = 44100.0f;
    int frameLength_ = 0;
    int version_ = 0;
    float timeTrim_ = 1.0f;
    // Inputs 11, 12, 13, 14, 16, 17, 15, 18.
    CPortsEntree<NbrSlots, 8> entrees_{{11, 12, 13, 14, 16, 17, 15, 18}};
    int cycleMode_ = 0;
    int loopMode_ = 0;
    int stage_ = kEtatRepos;
    int noteOn_ = 0;
    int gateMode_ = 0;
    int outputsDirty_ = 0;
    double pole1_ = 0.0;
    double pole2_ = 0.0;
    float attackCoefMod_ = 1.0f;
    float decayCoefMod_ = 1.0f;
    float slopeCoefMod_ = 1.0f;
    float releaseCoefMod_ = 1.0f;
    float sustainCoef_ = 1.0f;
    int delayCounter_ = 0;
    int loopWaitCounter_ = 0;
    int holdCounter_ = 0;
    int offSamples_ = 0;
    int onSamples_ = 0;
    int delaySamples_ = 0;
    float offMs_ = 1.0f;
    float onMs_ = 0.0f;
    float delayMs_ = 0.0f;
    float sustainMod_ = 1.0f;
    float slopeLevel_ = 1.0f;
    float outLevel_ = 1.0f;
    float outAmount_ = 1.0f;
    float releaseEndLevel_ = 0.0f;
    float peak_ = 1.0f;
    float peakMod_ = 1.0f;
    float slopeTarget_ = 1.0f;
    float sustainLevel_ = 0.0f;
    float attackLevel_ = 1.0f;
    float startLevel_ = 0.0f;
    float attackMs_ = 1.0f;
    float decayMs_ = 1.0f;
    float releaseMs_ = 1.0f;
    float slopeMs_ = 1.0f;
    float attackCoef_ = 1.0f;
    float decayCoef_ = 1.0f;
    float slopeCoef_ = 1.0f;
    float releaseCoef_ = 1.0f;
    float releaseShortCoef_ = 1.0f;
    float switchMargin_ = 0.001f;
    float attackTargetFactor_ = 1.4f;
    float decayTargetFactor_ = 0.8f;
    float slopeTargetFactor_ = 1.0f;
    float releaseUndershoot_ = 0.2f;
    int releaseOn_ = 1;
    int attackCurve_ = 0;
    int decayCurve_ = 0;
    int releaseCurve_ = 0;
    int used_ = 0;
    int wasUsed_ = 0;
    // Outputs 22..25; their total of users is outputUsers.
    CSortiesEchange<kNbrSorties> sorties_{kPremiereSortie};
    float* triggerSum_ = nullptr;  // first float: the frame's trigger value
    float* gateSum_ = nullptr;     // first float: the frame's gate value
    // Trigger inputs 19 trigger, 20 gate, 21 kept.
    CPortsEntree<NbrSlots, 3> triggs_{{19, 20, 21}};
    stSortieEchange silentOutput_;
    // Every buffer is in place: the frame may run.
    bool pret_ = false;
    struct stPuissance {
        double a = -1.0;
        int k = -1;
        double r = 1.0;
    };
    stPuissance puissances_[2];

    // Lists by role, found once: the frame does not search them.
    Liste* sustainIn_;
    Liste* attackTimeIn_;
    Liste* decayTimeIn_;
    Liste* releaseTimeIn_;
    Liste* attackLevelIn_;
    Liste* holdTimeIn_;
    Liste* loopWaitIn_;
    Liste* outLevelIn_;
    Liste* triggerIn_;
    Liste* gateIn_;
};

// The first plug-in's envelope: 16-slot lists, 15 counted.
using CEnveloppe = CEnveloppeBase<kNbrSlotsModule>;
// The second plug-in's build: 8-slot lists, 7 counted.
using CEnveloppeSecond = CEnveloppeBase<kNbrSlotsModuleSecond>;

extern template class CEnveloppeBase<kNbrSlotsModule>;
extern template class CEnveloppeBase<kNbrSlotsModuleSecond>;

#endif
