// Tempo-synced stereo delay: two 10-second lines with feedback, cross-feedback,
// damping and five modulation inputs (left time, right time, wet mix, feedback,
// offset).
//
// Working shape for the engine: life cycle, lines, ports and setters are in
// place; the delay loop is to be completed and the wet output is silent.
#ifndef QUARVIN_ALGO_DELAY_DELAI_H
#define QUARVIN_ALGO_DELAY_DELAI_H

#include "Communs/EchangeAudio.h"
#include "Communs/GestionFifo/GestionFifo.h"
#include "Communs/OptimFunction.h"

class CDelai {
 public:
  static constexpr int kNbrSlots = kNbrSlotsModule;
  static constexpr float kDelaiMaxMs = 10000.0f;

  CDelai() = default;
  ~CDelai() = default;
  CDelai(const CDelai&) = delete;
  CDelai& operator=(const CDelai&) = delete;

  int Init(float sampleRate, int frameLength);
  void ChgtFreq(float sampleRate);
  void Restart();
  void Fin();

  void SetTemps(float timeL, float timeR, float offsetMs, double factorL, double factorR, double factorOffset,
                float bpm, int syncTimes, int syncOffset);
  void SetLevel(float feedbackL, float feedbackR, float crossIntoR, float crossIntoL);
  void SetDamp(float damping);
  void SetDryWet(float wet);

  // inL, inR, outL and outR must each hold n samples; modL and modR may be absent.
  void TraitementStereo(float* modL, float* modR, float* inL, float* inR, float* outL, float* outR, int n,
                        int scaleWetByFeedback);

  int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
  void AmountConnectionEntree(int identifier, int input, int spare, float amount);
  void DeconnectionEntree(int input, int identifier);

 private:
  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  int frameLength_ = 0;
  float wet_ = 1.0f;
  float feedbackL_ = 1.0f, feedbackR_ = 1.0f, crossIntoL_ = 1.0f, crossIntoR_ = 1.0f;
  float timeL_ = 1000.0f, timeR_ = 1000.0f, offsetMs_ = 0.0f;
  float damping_ = 0.0f;
  CGestionFifo lineL_;
  CGestionFifo lineR_;
  COptimFunction maths_;
  stSortieEchange silentOutput_;
  // Frame buffers of the summed modulation of inputs 0..4 (frame length + 1 floats).
  stSortieEchange modulation_[5];
  // 0 left time, 1 right time, 2 wet mix, 3 feedback, 4 offset.
  CPortsEntree<kNbrSlots, 5> entrees_{{0, 1, 2, 3, 4}};
};

#endif
