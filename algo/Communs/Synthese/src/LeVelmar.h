// Mask: a loop of bars x beats at the current tempo over which 16 locators
// open time windows. Per frame it publishes a trigger when a window opens, a
// gate inside the windows, a trigger when the loop starts over, the two
// levels of the open locator and the same levels after attack/release
// smoothing. In invert mode the windows run between the locators instead.
//
// Outputs (all type 3, frame-long buffers owned by the mask):
//   1 locator trigger   control   1.0 at the opening sample and in the first float
//   2 gate              control   1.0 inside a window; the first float holds the last sample's state
//   3 cycle trigger     control   first float 1.0 when the loop wrapped during the frame, or
//                                 a start that waited before the loop's start reached it
//   4 level 1           control   open locator's level 1 per sample, 0 outside
//   5 smoothed level 1  per sample
//   6 level 2           control   as 4 for level 2
//   7 smoothed level 2  per sample
// Inputs: 0 tempo-detection trigger, 8 start/stop gate (sums of first floats,
// amounts ignored), 9..12 modulation of lane 1 attack, lane 1 release, lane 2
// attack and lane 2 release (sums of first float x amount).
//
// Calling order: Init; setters at any time; per sub-block Traitement(n), then
// the users read the outputs, then ReInitTrigg; Fin.
#ifndef QUARVIN_ALGO_SYNTHESE_LEVELMAR_H
#define QUARVIN_ALGO_SYNTHESE_LEVELMAR_H

#include "Communs/Denormal.h"
#include "Communs/EchangeAudio.h"
#include "Communs/Synthese/src/FenetreLocator.h"
#include "Communs/Synthese/src/HorlogeMasque.h"

class CLeVelmar {
public:
    static constexpr int kNbrSlots = kNbrSlotsModule;
    static constexpr int kNbrLocators = 16;
    static constexpr int kNbrSorties = 7;  // outputs 1..7
    static constexpr int kTempoHote = CHorlogeMasque::kTempoHote;

    CLeVelmar() = default;
    ~CLeVelmar() { Fin(); }
    CLeVelmar(const CLeVelmar&) = delete;
    CLeVelmar& operator=(const CLeVelmar&) = delete;

    // Answers 0; 1 when a buffer could not be had (the mask then stays silent).
    int Init(float sampleRate, int frameLength);
    void ChgtFreq(float sampleRate);
    void Fin();

    // Locators and loop.
    void SetLocator(int index, int on, float start, float end, float level1, float level2);
    // A loop of bars x beatsPerBar quarter notes (a fraction of one for odd x/8 bars).
    void SetMask(int invert, double beatsPerBar, int bars);
    void MaskOnOff(int on);
    // Smoothing times in ms; a negative time counts as 0 (the lane jumps).
    void SetAttackReleaseLocator(float attack1, float release1, float attack2, float release2);
    float GetTempsCourant() const { return horloge_.GetTempsCourant(); }
    // The play position, as GetTempsCourant gives it, k samples into the last frame
    // (whose samples the clock has all run at its start).
    float GetTempsDansTrame(int k) const;
    // The same k samples after the last frame's end, for a frame begun but not yet run
    // (its clock takes them from where the last one stopped).
    float GetTempsApresTrame(int k) const;
    // The last frame is cut short after its k-th sample, the rest of it unheard: the
    // smoothing lanes and the windows' open states go back to where that sample left
    // them. The clock stays where the whole frame took it (a caller that cuts a frame
    // short places it again).
    void CoupeTrame(int k);
    // Where the last frame found its clock when the clock had not simply run on from
    // the frame before (it started, restarted or was moved): samples from the loop's
    // start at the frame's start. -1 when it ran on, is stopped or stands before the
    // loop's start (a waiting start fires the cycle trigger when it gets there).
    double Placement() const { return placement_; }

    // Tempo and transport; a tempo that is not a positive number is ignored.
    void SetTempoInterne(double bpm);
    void SetTempoDAW(double bpm, double positionLimit);
    void SetTempoFix(float bpm);
    void SetTypeTempo(int type);
    void SetRate(float rateHz, double factor, float bpm, int sync);
    float GetCurrentTempo() const { return horloge_.GetCurrentTempo(); }
    void TapTempo();
    void DetectTempo();
    void StartStop(int state, double beats) { horloge_.StartStop(state, beats); }
    void ManualStartStop(int command, double beats, int offset) { horloge_.ManualStartStop(command, beats, offset); }
    // The next StartStop is applied whatever its state.
    void Restart() { horloge_.Restart(); }
    // The loop takes the phase the host's musical position implies (CHorlogeMasque).
    void CaleSurHote(double beats, bool depart) { horloge_.CaleSurHote(beats, depart); }

    // Processes the next n samples (at most one frame): the clock advances by
    // exactly n, so that sub-blocks shorter than a frame keep the host's bars.
    // Light (a frame whose output nobody hears: the engine asleep): the first sample is
    // computed whole, and when no window opens or closes and the loop does not wrap over
    // the others, they are passed at once: the clock exactly where they would leave it,
    // the smoothing lanes from their closed form (within rounding; a settled lane
    // exactly), the outputs filled without the step-by-step loop.
    void Traitement(int n, bool leger = false);
    void TraitementModulation();
    void ReInitTrigg();

    static void FlushDenormalFloat(float* value) { Denormal::Flush(value, 1e-37f); }
    void AllocationFifo() {}
    void LiberationFifo() {}

    // Ports.
    int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
    void AmountConnectionEntree(int identifier, int input, int spare, float amount);
    void DeconnectionEntree(int input, int identifier);
    stEchangeAudio* GetStructureEchangeSortie(int output);
    void LibereStructureEchangeSortie(int output);

    // Read-back for checks and displays.
    const CHorlogeMasque& Horloge() const { return horloge_; }

private:
    // The play position k samples after the clock stood at `debut` (moving when `tourne`).
    float TempsDepuis(double debut, int tourne, int k) const;
    // One smoothing time: its length, its coefficient and the coefficient in
    // force for the current frame once modulated.
    struct stTempsLane {
        float ms;
        float coef;
        float coefMod;
    };

    // Sample positions of the locators that are on, at the clock's loop length.
    void PlaceLocators();
    void TraitTriggTap();
    void LectureTrigStartStop();
    void Coefficients();
    // Whether locator j's window holds the position (loop length L).
    bool Ouvert(int j, double position, double L, int invert) const {
        return FenetreLocator::Ouvert(locStartSamples_, locEndSamples_, kNbrLocators, j, position, L, invert);
    }

    // Whether the clock can pass the k samples after the one just computed at once, with
    // no window opening or closing: answers the number of windows open, or -1.
    int Calme(int k, double L, int nActifs, const int* actifs, int* seul);
    // Whether the n samples of this frame find the windows as the last frame left them
    // (calme_): the clock ran on from there and no bound lies within the n samples.
    bool Repos(int n, double L, int nActifs) const;
    // Where Calme last looked through the bounds: the clock's position, the nearest bound
    // ahead of it, and what the bounds stood for (the loop's length, the locators' version,
    // how many were on). Every write of a bound, a locator's switch or the inversion counts
    // a new version.
    struct stBorneSuivante {
        double depuis = 0.0, borne = -1.0, longueur = -1.0;
        unsigned version = 0;
        int actifs = -1;
    };
    stBorneSuivante suivante_;
    unsigned versionBornes_ = 1;
    // The locators on, in index order, for the version of the locators they were listed at.
    struct stActifs {
        int liste[kNbrLocators] = {};
        int n = 0;
        unsigned version = 0;
    };
    stActifs actifs_;
    // The windows as the last frame left them when it passed its samples after the first at
    // once (Calme's count, and the one open): they stand while no bound comes.
    struct stCalme {
        bool valide = false;
        int ouverts = 0;
        int seul = -1;
    };
    stCalme calme_;
    // (1 - c)^1 .. (1 - c)^kMaxLeger, kept for the last c of each lane.
    static constexpr int kMaxLeger = 64;
    const double* Puissances(int lane, float c);
    // Lane value l gliding k steps toward v by c (settled: where a step leaves it) into
    // out[1..k]; answers the last. A settled lane's value goes through Tient.
    float GlisseLeger(int lane, float l, float v, float c, float* out, int k, int tenu);
    // out[1..k] take v; a whole frame's tail that already holds it (the last light frame
    // wrote it there and nothing since) is left as it is.
    void Tient(int tenu, float* out, int k, float v);
    // The outputs whose tail (samples 1 to the frame's end) a light frame fills with one
    // value: the gate, the two levels and the two smoothed levels.
    enum { kTenuGate, kTenuLevel1, kTenuLevel2, kTenuLisse1, kTenuLisse2, kNbrTenus };
    // The value each of them holds over its whole tail.
    EchangeAudio::stTenue tenus_[kNbrTenus];
    struct stPuissance {
        float c = -1.0f;
        double q[kMaxLeger + 1] = {};
    };
    stPuissance puissance_[4];

    float sampleRate_ = 44100.0f;
    float samplesPerMs_ = 44.1f;
    int frameLength_ = 0;
    int initialise_ = 0;
    CHorlogeMasque horloge_;

    double locStart_[kNbrLocators] = {};
    double locEnd_[kNbrLocators] = {};
    double locStartSamples_[kNbrLocators] = {};
    double locEndSamples_[kNbrLocators] = {};
    float locLevel1_[kNbrLocators] = {};
    float locLevel2_[kNbrLocators] = {};
    int invert_ = 0;
    int maskOn_ = 1;  // kept for the caller; the processing does not read it
    stTempsLane attack1_{}, release1_{}, attack2_{}, release2_{};
    float level1Smoothed_ = 0.75f;
    float level2Smoothed_ = 0.25f;
    double placement_ = -1.0;
    double positionDebut_ = 0.0;  // the clock at the last frame's start, and whether it ran
    int tournaitDebut_ = 0;
    double positionFin_ = 0.0;  // the clock's position at the end of the last frame
    int tournait_ = 0;          // and whether it was running then
    int locOn_[kNbrLocators] = {};
    int locOpen_[kNbrLocators] = {};

    CSortiesEchange<kNbrSorties> sorties_{1};
    // Those outputs, found once (they stay where sorties_ holds them), by port number 1..7.
    stSortieEchange* const sortiesParNumero_[kNbrSorties] = {sorties_.Sortie(1), sorties_.Sortie(2), sorties_.Sortie(3),
                                                             sorties_.Sortie(4), sorties_.Sortie(5), sorties_.Sortie(6),
                                                             sorties_.Sortie(7)};
    stSortieEchange* Sortie(int output) { return sortiesParNumero_[output - 1]; }
    stSortieEchange silentOutput_;
    // 0 detection trigger, 8 start/stop gate, 9..12 lane time modulation.
    CPortsEntree<kNbrSlots, 6> entrees_{{0, 8, 9, 10, 11, 12}};
    // Those lists, found once (they stay where entrees_ holds them): 0, 8, then the lanes'
    // modulation in the order of TraitementModulation (9, 11, 10, 12).
    const stListeEntrees<kNbrSlots>* const listeTap_ = entrees_.Liste(0);
    const stListeEntrees<kNbrSlots>* const listeStartStop_ = entrees_.Liste(8);
    const stListeEntrees<kNbrSlots>* const listesModulation_[4] = {entrees_.Liste(9), entrees_.Liste(11),
                                                                   entrees_.Liste(10), entrees_.Liste(12)};
};

#endif
