// Transient follower: finds hits (impulses) in a signal. A fast and a slow
// envelope of the input's magnitude are compared; their difference, turned into
// a detection signal D between 0 and 1, gives one trigger per hit, a gated copy
// of the input, a smoothed detection signal and a triggered impulse envelope.
//
// Ports:
//   input    0 signal, for the module-graph entry Traitement (2 slots, 1 counted)
//   outputs  1 trigger (control value: 1 in the frame a hit is found), 2 detection
//            (smoothed), 3 gated input, 4 impulse envelope (per sample)
// Nothing is computed while no output has a user, and each output only while it
// has one.
//
// Detector (the settings take 0..1 and read the tables of TablesSuiveur):
//   ratio mode     D = (fast - slow x gain XL) / (slow x gain level)
//   relative mode  D = ((fast - slow) / fast - threshold) x 100
// each 0 while either envelope is below 1e-10 (silence never triggers), then held
// within 0..1.
#ifndef QUARVIN_ALGO_SYNTHESE_TRANSIENTTRACKER_H
#define QUARVIN_ALGO_SYNTHESE_TRANSIENTTRACKER_H

#include "Communs/EchangeAudio.h"

// The detector's tables, 11 points each over 0..1 (ParamVersTable reads them).
namespace TablesSuiveur {
constexpr int kPoints = 11;
// Gain XL (dB) by threshold, ratio mode.
inline constexpr float sTableProgGainXl2[kPoints] = {35.1f,   25.05f,  20.001f, 16.51f, 14.003f, 12.105f,
                                                     11.056f, 10.012f, 9.214f,  7.753f, 5.002f};
// Gain level (dB) by threshold, ratio mode.
inline constexpr float sTableProgGainNiv2[kPoints] = {40.023f, 30.015f,  20.023f,  10.052f,  0.0f,    -6.012f,
                                                      -8.585f, -10.064f, -11.019f, -12.516f, -15.017f};
// Slow envelope's release (ms) by detection.
inline constexpr float sTableProgReleaseLent[kPoints] = {3.0f,  11.0f, 20.0f,  30.0f,  40.0f, 51.0f,
                                                         67.0f, 90.0f, 120.0f, 160.0f, 210.0f};
// Factor on gain XL by detection.
inline constexpr float sTableCoeffGainXl[kPoints] = {1.1f,   1.08f,  1.06f,  1.04f, 1.02f, 1.0f,
                                                     0.978f, 0.954f, 0.924f, 0.89f, 0.85f};
// Gain XL (dB), gain level (dB) and detector threshold by threshold, the fuller setting.
inline constexpr float sTableProgGainXl[kPoints] = {14.0f, 13.0f, 12.0f, 11.0f, 10.0f, 9.2f,
                                                    9.0f,  8.5f,  8.0f,  7.7f,  5.0f};
inline constexpr float sTableProgGainNiv[kPoints] = {0.0f,   -3.0f,  -6.0f,  -8.5f,  -10.0f, -11.0f,
                                                     -11.5f, -11.8f, -12.0f, -12.5f, -15.0f};
inline constexpr float sTableProgThrehold[kPoints] = {0.45f, 0.47f, 0.5f,  0.55f, 0.6f, 0.65f,
                                                      0.66f, 0.67f, 0.68f, 0.7f,  2.0f};
}  // namespace TablesSuiveur

class CTransientTracker {
public:
    static constexpr int kNbrSlots = kNbrSlotsSuiveur;
    static constexpr int kEntree = 0;
    static constexpr int kSortieTrigger = 1;
    static constexpr int kSortieDetection = 2;
    static constexpr int kSortieGate = 3;
    static constexpr int kSortieImpulsion = 4;
    static constexpr int kNbrSorties = 4;
    static constexpr int kModeRatio = 0;
    static constexpr int kModeRelatif = 1;

    CTransientTracker();
    // Frees whatever Fin has not freed yet.
    ~CTransientTracker();
    CTransientTracker(const CTransientTracker&) = delete;
    CTransientTracker& operator=(const CTransientTracker&) = delete;

    // Sets every member and allocates the frame buffers (n floats each; those of an
    // earlier Init are freed first); answers 0. Short of memory, or with n below 1,
    // the follower holds no buffer, computes nothing and hands out no output.
    // Connections made before are forgotten. A rate not above 0 counts as 44100.
    int Init(float sampleRate, int frameLength);
    // Every coefficient for a new rate; a rate not above 0 (or not a number) is ignored.
    void ChgtFreq(float sampleRate);
    void Fin();
    void ReStart() {}

    // The detector from the effect's sensitivity and threshold (0..1): ratio mode.
    void CalculParamImpulse(float detection, float threshold);
    // A fuller setting of the same detector: gains and threshold from the threshold
    // setting, the measurement times by the mode in force, output level and gate release.
    void SetTransientTracker(float detection, float threshold, float gateReleaseMs, float level);
    // Impulse envelope attack (at least 0.01 ms) and release (at least 1 ms); the
    // release is also the gate's.
    void SetTimeImpulse(float attackMs, float releaseMs);
    // The envelopes' times in ms; 0 (or less) makes a follower jump to its input.
    void SetCoeffMesure(float fastReleaseMs, float fastAttackMs, float slowReleaseMs, float slowAttackMs);
    void Actif(int on) { switch_ = on; }
    int OnOff() const { return actif_; }

    // n samples of in (at most the frame length; none reads as silence) through the
    // detector, when an output is in use. zeros: the caller knows them all +0 (a copy
    // already holding them is not made again, nor are they looked at).
    void TraitementMonoSampleSize(const float* in, int n, bool zeros = false);
    // left + right over the frame (a missing side reads as silence), when in use.
    void TraitementBuffer(const float* left, const float* right);
    // The module-graph entry: input 0's first connection, its amount glided, as the signal.
    void Traitement();
    // Sample 0 of the trigger output back to 0 (the engine calls it at every frame's end).
    void ReInitTrigg();

    // Input 0 only; answers 1 when the list was full (the new entry overwrites its
    // last slot), 0 otherwise or for another input.
    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);
    // Outputs 1 to 4 (one more user); other numbers answer none and count nothing.
    stEchangeAudio* GetStructureEchangeSortie(int output);
    void LibereStructureEchangeSortie(int output);

    // Linear reading of a table of `points` points spread over 0..1: the first point
    // at or below 0 (and for a NaN), the last at or above 1.
    static float ParamVersTable(float x, const float* table, int points);
    static void FlushDenormalFloat(float* x);
    static void FlushDenormalDouble(double* x);

    // Readings for tests and tools.
    float GainXL() const { return gainXl_; }
    float GainNiveau() const { return gainNiveau_; }
    float Seuil() const { return seuil_; }
    int ModeDetecteur() const { return mode_; }
    float Niveau() const { return niveau_; }
    // coef(t) of the slow envelope's release, the gate's release and the impulse's
    // attack and release, and the level's once-a-frame step.
    float CoeffReleaseLente() const { return coefReleaseLente_; }
    float CoeffReleaseGate() const { return coefGate_; }
    float CoeffAttaqueImpulsion() const { return coefAttaqueImpulsion_; }
    float CoeffReleaseImpulsion() const { return coefReleaseImpulsion_; }
    float CoeffNiveau() const { return coefNiveau_; }
    static long NombreInstances();

private:
    // zeros: the n samples of the copy are known to be +0.
    void TraitementInterne(int n, bool zeros = false);
    void CalculEnergieMono(int n);
    void CalculSignalDetect(int n);
    // The detection of the fast and slow envelopes f and s.
    float Detection(double f, double s) const;
    // Whether both envelopes are at 0 and the frame's n samples are zeros; *positifs
    // tells whether those zeros are all +0.
    bool AuRepos(int n, bool zeros, bool* positifs) const;
    // The outputs in use, one bit each.
    int Masque();
    void CoeffsMesure();
    float Coef(float ms) const;
    int Utilisateurs(int output);
    void LibereBuffers();
    bool Pret() const { return pret_; }

    float spms_ = 44.1f;  // samples per millisecond
    float fs_ = 44100.0f;
    float periode_ = 1.0f / 44100.0f;
    int n_ = 0;
    stListeEntrees<kNbrSlots> entree_{};
    float amountCourant_ = 0.0f;  // the first connection's amount as it glides
    CSortiesEchange<kNbrSorties> sorties_{kSortieTrigger};
    stSortieEchange silence_;
    int actif_ = 0;
    int enMarche_ = 0;
    int switch_ = 0;
    bool pret_ = false;
    float* copie_ = nullptr;
    // The copy's first samples known to hold +0.
    int copieZeros_ = 0;
    float* rapide_ = nullptr;
    float* lent_ = nullptr;
    double etatRapide_ = 0.0;
    double etatLent_ = 0.0;
    float gainXl_ = 1.0f;
    float gainNiveau_ = 1.0f;
    float seuil_ = 0.0f;
    int mode_ = kModeRelatif;
    float niveauCible_ = 1.0f;
    float niveau_ = 1.0f;
    float coefNiveau_ = 1.0f;
    float crete_ = 0.0f;
    int arme_ = 0;
    float decayTriggMs_ = 100.0f;
    float coefDecayTrigg_ = 1.0f;
    float impulsion_ = 0.0f;
    int montee_ = 0;
    float attaqueImpulsionMs_ = 1.0f;
    float coefAttaqueImpulsion_ = 1.0f;
    float releaseImpulsionMs_ = 10.0f;
    float coefReleaseImpulsion_ = 1.0f;
    float gate_ = 0.0f;
    float releaseGateMs_ = 10.0f;
    float coefGate_ = 1.0f;
    // Where the last frame was a whole one at rest on +0 input with every running value
    // at 0 and a level of at least +0, the outputs then in use (Masque): each output it
    // wrote holds +0 throughout, as the next such frame would write it again. -1 when not.
    int sortiesNulles_ = -1;
    // Fast release, fast attack, slow attack, slow release.
    float releaseRapideMs_ = 10.0f, attaqueRapideMs_ = 5.0f, attaqueLenteMs_ = 5.0f, releaseLenteMs_ = 10.0f;
    float coefReleaseRapide_ = 1.0f, coefAttaqueRapide_ = 1.0f, coefAttaqueLente_ = 1.0f, coefReleaseLente_ = 1.0f;
};

#endif
