// LFO: sine, triangle, ramps, square and random shapes, free or tempo-synced,
// with three modulation inputs, two trigger links and five outputs.
//
// Working shape for the engine: life cycle, ports, use counting and setters are
// in place; the shape computation is to be completed and the outputs stay silent.
#ifndef QUARVIN_ALGO_SYNTHESE_LFO_H
#define QUARVIN_ALGO_SYNTHESE_LFO_H

#include "Communs/EchangeAudio.h"
#include "Communs/Synthese/src/Tables.h"

class CLfo {
 public:
  static constexpr int kNbrSlots = kNbrSlotsLfo;
  static constexpr int kPremiereSortie = 5;  // 5 sum, 6 sine, 7 square, 8 triangle, 9 ramp
  static constexpr int kNbrSorties = 5;

  CLfo() = default;
  ~CLfo() = default;
  CLfo(const CLfo&) = delete;
  CLfo& operator=(const CLfo&) = delete;

  int Init(float sampleRate, stTable* sineTable, int frameLength, int triangleBipolar, int sineFullRate);
  void ChgtFreq(float sampleRate);
  void Fin();

  void LfoFrequence(float hz, double syncFactor);
  void LfoFrequenceSynchro(int syncOn, float bpm);
  void LfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random);
  void TraitementTrame(int n);

  int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
  void AmountConnectionEntree(int identifier, int input, int spare, float amount);
  void DeconnectionEntree(int input, int identifier);
  void ConnectionTrigg(int trigger, stEchangeAudio* source);
  void DeconnectionTrigg(int trigger);
  stEchangeAudio* GetStructureEchangeSortie(int output);
  void LibereStructureEchangeSortie(int output);

  int OnOff() const { return running_; }

 private:
  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  int frameLength_ = 0;
  const double* table_ = nullptr;
  int tableSize_ = 0;
  int triangleBipolar_ = 1;
  int sineFullRate_ = 1;
  float freeRateHz_ = 1.0f;
  double syncFactor_ = 1.0;
  int syncOn_ = 0;
  float tempoBpm_ = 120.0f;
  int rateDirty_ = 1;
  int sineOn_ = 0, triangleOn_ = 0, rampOn_ = 0, rampSign_ = 1, squareOn_ = 0, randomOn_ = 0;
  int running_ = 0;
  stEchangeAudio* restartSource_ = nullptr;
  stEchangeAudio* gateSource_ = nullptr;

  CSortiesEchange<kNbrSorties> sorties_{kPremiereSortie};
  stSortieEchange silentOutput_;
  // 0 rate, 1 amount, 2 width.
  CPortsEntree<kNbrSlots, 3> entrees_{{0, 1, 2}};
};

#endif
