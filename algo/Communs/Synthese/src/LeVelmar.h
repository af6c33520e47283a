// Mask: a loop of bars x beats at the current tempo over which 16 locators
// open time windows; publishes triggers, a gate and two levels per frame.
//
// Working shape for the engine: life cycle, ports, setters and the frame calls
// are in place; the loop clock and locator logic are to be completed and the
// outputs stay silent.
#ifndef QUARVIN_ALGO_SYNTHESE_LEVELMAR_H
#define QUARVIN_ALGO_SYNTHESE_LEVELMAR_H

#include "Communs/EchangeAudio.h"
#include "Communs/OptimFunction.h"

class CLeVelmar {
 public:
  static constexpr int kNbrSlots = kNbrSlotsModule;
  static constexpr int kNbrLocators = 16;
  static constexpr int kNbrSorties = 7;  // outputs 1..7
  static constexpr int kTempoHote = 13;

  CLeVelmar() = default;
  ~CLeVelmar() = default;
  CLeVelmar(const CLeVelmar&) = delete;
  CLeVelmar& operator=(const CLeVelmar&) = delete;

  int Init(float sampleRate, int frameLength);
  void ChgtFreq(float sampleRate);
  void Restart();
  void Fin();

  void SetLocator(int index, int on, float start, float end, float level1, float level2);
  void SetMask(int invert, int beatsPerBar, int bars);
  void MaskOnOff(int on);
  void SetAttackReleaseLocator(float attack1, float release1, float attack2, float release2);
  float GetTempsCourant();

  void SetTempoDAW(double bpm, double positionLimit);
  void SetTempoFix(float bpm);
  void SetTypeTempo(int type);
  float GetCurrentTempo();
  void TapTempo();
  void StartStop(int state, double beats);
  void ManualStartStop(int command, double beats, int offset);

  void Traitement();
  void ReInitTrigg();

  int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
  void AmountConnectionEntree(int identifier, int input, int spare, float amount);
  void DeconnectionEntree(int input, int identifier);
  stEchangeAudio* GetStructureEchangeSortie(int output);
  void LibereStructureEchangeSortie(int output);

 private:
  struct stLocator {
    int on;
    float start, end, level1, level2;
  };
  void MiseAJourGeometrie();

  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  int frameLength_ = 0;
  double tempo_ = 120.0;
  double hostTempo_ = 120.0;
  float fixedTempo_ = 120.0f;
  int tempoType_ = kTempoHote;
  double samplesPerBeat_ = 0.0;
  double maskLength_ = 0.0;
  double playPosition_ = 0.0;
  int invert_ = 0;
  int beatsPerBar_ = 4;
  int bars_ = 1;
  int maskOn_ = 0;
  int startStopState_ = -1;
  float attack1_ = 0.0f, release1_ = 0.0f, attack2_ = 0.0f, release2_ = 0.0f;
  stLocator locators_[kNbrLocators]{};
  COptimFunction maths_;

  // Outputs 1..7; the total of users is kept and read by nobody: masks always compute.
  CSortiesEchange<kNbrSorties> sorties_{1};
  stSortieEchange silentOutput_;
  // 0 tap/detection trigger, 8 start/stop gate, 9..12 modulation.
  CPortsEntree<kNbrSlots, 6> entrees_{{0, 8, 9, 10, 11, 12}};
};

#endif
