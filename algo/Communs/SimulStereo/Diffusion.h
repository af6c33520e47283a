// Two-channel diffusion network: three stages, each a long circular line per
// channel with nested all-pass sections written into it, output taps and a
// low-passed feedback, cross-coupled by a rule that depends on the network's
// type (0 Test, 1 Medium, 2 Large, 3 Small).
//
// Per sample and channel the caller runs EntreeFifo0(x) then SortieDiffusion0()
// (channel 1 alike); the input call already holds the feedback and the index
// advance, so the output read afterwards contains the sample just written.
//
// A stage whose buffers cannot be allocated stays uninitialised: it outputs 0
// and ignores its input; the network then reports the failure from Init.
#ifndef QUARVIN_ALGO_SIMULSTEREO_DIFFUSION_H
#define QUARVIN_ALGO_SIMULSTEREO_DIFFUSION_H

#include "Communs/Denormal.h"

class CDiffusionSimple {
public:
    static constexpr int kTaille = 65536;  // a power of two: indices wrap with a mask
    static constexpr int kMaxPasseTout = 128;
    static constexpr int kMaxTaps = 16;

    struct PasseTout {
        int delayA;
        float delayAMs;
        int delayB;
        float delayBMs;
        float coefficient;
    };

    CDiffusionSimple() = default;
    ~CDiffusionSimple();
    CDiffusionSimple(const CDiffusionSimple&) = delete;
    CDiffusionSimple& operator=(const CDiffusionSimple&) = delete;

    // 0 ok, 1 when a buffer could not be allocated (the stage is then silent). Buffers
    // from an earlier Init are kept, cleared; the frame length is not used.
    int Init(float sampleRate, int frameLength);
    void ChgtFreq(float sampleRate);
    void ReStart();
    void Fin();

    void SetByPass(int on) { bypass = on; }
    void ParametrageDiffusion(int taps, int sections);
    // Channel 0 or 1; a tap or section at or beyond the configured count is ignored.
    void ParametrageSortie(int channel, int tap, float ms, float gain);
    void ParametragePasseTout(int channel, int section, float msA, float msB, float coefficient);
    void ParametrageGains(int channel, float readMs, float writeMs);
    void SetRetour(float pole, float gain);
    void CalculFiltreRetour(float pole, float gain);

    void EntreeFifo0(float x) { Entree(0, x); }
    void EntreeFifo1(float x) { Entree(1, x); }
    double GetEchRetour0() const { return EchRetour(0); }
    double GetEchRetour1() const { return EchRetour(1); }
    void InsertEchRetour0(double v) { InsertEchRetour(0, v); }
    void InsertEchRetour1(double v) { InsertEchRetour(1, v); }
    void MiseAJourIndice0() { MiseAJourIndice(0); }
    void MiseAJourIndice1() { MiseAJourIndice(1); }
    float SortieDiffusion0() const { return Sortie(0); }
    float SortieDiffusion1() const { return Sortie(1); }

    // Queries.
    int Initialise() const { return buffer[0] != nullptr && buffer[1] != nullptr; }
    int ByPass() const { return bypass; }
    int HasData() const { return hasData; }
    int NbrTaps() const { return tapCount; }
    int NbrPasseTout() const { return allPassCount; }
    // Channel 0 or 1 and an index below the capacity; otherwise a zeroed record.
    PasseTout RetournePasseTout(int channel, int section) const;
    int RetourneTapDelay(int channel, int tap) const;
    float RetourneTapGain(int channel, int tap) const;
    int RetourneRetourLecture(int channel) const;
    float FeedbackPole() const { return feedbackPole; }
    float FeedbackGain() const { return feedbackGain; }
    double GainTarget() const { return gainTarget; }
    float MaxDelayMs() const { return maxDelayMs; }

private:
    static bool CanalValide(int channel) { return channel == 0 || channel == 1; }
    // Samples for a delay in ms, kept within the line.
    int Echantillons(float ms) const;
    bool Actif() const { return bypass == 0 && buffer[0] != nullptr; }
    void Entree(int c, float x);
    double EchRetour(int c) const;
    void InsertEchRetour(int c, double v);
    void MiseAJourIndice(int c);
    float Sortie(int c) const;

    int hasData = 0;
    int bypass = 1;
    double* buffer[2] = {nullptr, nullptr};
    int size = kTaille;
    int mask = kTaille - 1;
    int write[2] = {0, 0};
    float maxDelayMs = 0.0f;
    float sampleRate = 44100.0f;
    float samplesPerMs = 44.1f;
    int allPassCount = 0;
    PasseTout allPass[2][kMaxPasseTout] = {};
    int tapCount = 0;
    int tapDelay[2][kMaxTaps] = {};
    float tapGain[2][kMaxTaps] = {};
    int feedbackRead[2] = {0, 0};
    int feedbackWrite[2] = {0, 0};
    float feedbackPole = 0.8f;
    float feedbackGain = 0.5f;
    double twoPole = 0.0;
    double poleSquared = 0.0;
    double gainTarget = 0.0;
    double gainCurrent[2] = {0.0, 0.0};
    float coef20 = 0.0f;
    double state[2][2] = {};  // per channel: last output, the one before
};

class CDiffusion {
public:
    enum { kTypeTest = 0, kTypeMedium = 1, kTypeLarge = 2, kTypeSmall = 3 };
    static constexpr int kNbrEtages = 3;

    CDiffusion() = default;
    ~CDiffusion() = default;
    CDiffusion(const CDiffusion&) = delete;
    CDiffusion& operator=(const CDiffusion&) = delete;

    // 0 ok, 1 when a stage could not allocate its buffers (the network then
    // outputs silence). Applies the Large type whatever was applied before.
    int Init(float sampleRate, int frameLength);
    void SetType(int type);
    void ParametrageTest();
    void ParametrageMedium();
    void ParametrageLarge();
    void ParametrageSmall();
    void SetRetour(float pole, float gain);
    void ChgtFreq(float sampleRate);
    void ReStart();
    void Fin();

    void EntreeFifo0(float x) { Entree(0, x); }
    void EntreeFifo1(float x) { Entree(1, x); }
    float SortieDiffusion0() const { return Sortie(0); }
    float SortieDiffusion1() const { return Sortie(1); }

    int RetourneType() const { return type; }
    // Stage 0 (A), 1 (B) or 2 (C); another index gives stage A.
    const CDiffusionSimple& Etage(int k) const { return *stage[k >= 0 && k < kNbrEtages ? k : 0]; }

    static void FlushDenormalFloat(float* v) { Denormal::Flush(v, 1e-15f); }

private:
    // The stage parameters shared by Medium, Large and Small, after the bypasses.
    void ParametrageEtages(int bypassC);
    void Entree(int c, float x);
    float Sortie(int c) const;

    int type = kTypeLarge;
    float sampleRate = 44100.0f;
    float samplesPerMs = 44.1f;
    CDiffusionSimple stageA;
    CDiffusionSimple stageB;
    CDiffusionSimple stageC;
    CDiffusionSimple* const stage[kNbrEtages] = {&stageA, &stageB, &stageC};
};

#endif
