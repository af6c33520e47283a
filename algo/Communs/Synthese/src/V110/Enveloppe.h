// Envelope: delay, attack, hold, slope, decay, sustain and release, each stage
// shaped by two cascaded one-pole followers, with eight modulation inputs, three
// trigger inputs and four outputs.
//
// Working shape for the engine: life cycle, ports, use counting and setters are
// in place; the stage machine is to be completed and the outputs stay silent.
#ifndef QUARVIN_ALGO_SYNTHESE_ENVELOPPE_H
#define QUARVIN_ALGO_SYNTHESE_ENVELOPPE_H

#include "Communs/EchangeAudio.h"

class CEnveloppe {
 public:
  static constexpr int kNbrSlots = kNbrSlotsModule;
  static constexpr int kPremiereSortie = 22;
  static constexpr int kNbrSorties = 4;
  static constexpr int kEtatRepos = 6;

  CEnveloppe();
  ~CEnveloppe();
  CEnveloppe(const CEnveloppe&) = delete;
  CEnveloppe& operator=(const CEnveloppe&) = delete;

  void Init(float sampleRate, int frameLength);
  void ChgtFreq(float sampleRate);
  void Restart();
  void Fin();

  void TempsAttaque(float ms);
  void TempsDecay(float ms);
  void TempsRelease(float ms);
  void TempsDelay(float ms, double factor, float bpm, int sync);
  void NiveauSustain(float level);
  void SetOrdre(int attackCurve, int decayCurve, int releaseCurve, int cycle, int loop);

  int TraitementTrame(int samples);

  int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
  void AmountConnectionEntree(int identifier, int input, int spare, float amount);
  void DeconnectionEntree(int input, int identifier);
  void ConnectionTrigg(int trigger, stEchangeAudio* source, int identifier);
  void DeconnectionTrigg(int trigger, int identifier);
  stEchangeAudio* GetStructureEchangeSortie(int output);
  void LibereStructureEchangeSortie(int output);

  void NoteOff();
  int OnOff() const { return used_; }

 private:
  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  int frameLength_ = 0;
  float attackMs_ = 0.001f;
  float decayMs_ = 0.1f;
  float releaseMs_ = 10.0f;
  float delayMs_ = 0.0f;
  int delaySamples_ = 0;
  float sustainLevel_ = 0.0f;
  int attackCurve_ = 0;
  int decayCurve_ = 0;
  int releaseCurve_ = 0;
  int cycleMode_ = 0;
  int loopMode_ = 0;
  int stage_ = kEtatRepos;
  int used_ = 0;
  int wasUsed_ = 0;

  CSortiesEchange<kNbrSorties> sorties_{kPremiereSortie};
  stSortieEchange silentOutput_;
  stSortieEchange triggerSum_;
  stSortieEchange gateSum_;
  // 11 sustain, 12 attack, 13 decay, 14 release, 15..17 spare levels/times, 18 output amount.
  CPortsEntree<kNbrSlots, 8> entrees_{{11, 12, 13, 14, 15, 16, 17, 18}};
  // 19 trigger, 20 gate, 21 release.
  CPortsEntree<kNbrSlots, 3> triggs_{{19, 20, 21}};
};

#endif
