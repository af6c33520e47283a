// Dynamic analog-modelled filter (low-pass 12/24 dB, band-pass 6/12 dB,
// high-pass 12 dB with drive). The engine holds two, run once per frame.
//
// This is the frame's working shape: the life cycle, the four modulation
// inputs, the output record with its user count and the on/off logic are in
// place; the filter kernels are to be completed, and until then the output is
// the input times the entry gain times the output level.
#ifndef QUARVIN_ALGO_FILTRAGE_FILTREDYNAMIQUE_H
#define QUARVIN_ALGO_FILTRAGE_FILTREDYNAMIQUE_H

#include "Communs/EchangeAudio.h"
#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/Tables.h"

class CFiltreDynamique {
 public:
  static constexpr int kNbrSlots = kNbrSlotsModule;

  CFiltreDynamique();
  ~CFiltreDynamique();
  CFiltreDynamique(const CFiltreDynamique&) = delete;
  CFiltreDynamique& operator=(const CFiltreDynamique&) = delete;

  int Init(float sampleRate, int frameLength, stTable* atanTable, stTable* powerTable);
  void ChgtFreq(float sampleRate);
  void Restart();
  void Fin();

  void Actif(int on);
  void SetFiltre(float cutoffHz, float resonance, float spare, int model, float level, float drive, int driveFlag);
  void TraitementBuffer(float* input, float gain, int n);

  int ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm);
  void AmountConnectionEntree(int identifier, int input, int spare, float amount);
  void DeconnectionEntree(int input, int identifier);
  stEchangeAudio* GetStructureEchangeSortie();
  void LibereStructureEchangeSortie();

  // Number of filters alive in the process.
  static int NombreInstances();

 private:
  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  int frameLength_ = 0;
  stTable* atanTable_ = nullptr;
  stTable* powerTable_ = nullptr;
  COptimFunction maths_;

  float cutoffTarget_ = 1000.0f;
  float cutoff_ = 1000.0f;
  float resonanceTarget_ = 0.707f;
  float resonance_ = 0.707f;
  float levelTarget_ = 1.0f;
  float level_ = 1.0f;
  float drive_ = 0.1f;
  int model_ = 9;
  int driveFlag_ = 1;
  int actif_ = 0;
  int enUsage_ = 0;       // the output has at least one user
  int etatEfface_ = 0;    // the idle output has been cleared once
  double poleEntree_ = 0.0;

  stSortieEchange sortie_;
  stSortieEchange silentOutput_;
  // 1 (not read by the processing), 2 cutoff in semitones, 3 resonance, 4 drive.
  CPortsEntree<kNbrSlots, 4> entrees_{{1, 2, 3, 4}};
};

#endif
