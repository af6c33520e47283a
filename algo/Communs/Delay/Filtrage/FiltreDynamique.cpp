#include "Communs/Delay/Filtrage/FiltreDynamique.h"

#include <cmath>

namespace {
int sCptFiltres = 0;
}

CFiltreDynamique::CFiltreDynamique() { ++sCptFiltres; }

CFiltreDynamique::~CFiltreDynamique() {
  if (--sCptFiltres < 0) sCptFiltres = 0;
}

int CFiltreDynamique::NombreInstances() { return sCptFiltres; }

int CFiltreDynamique::Init(float sampleRate, int frameLength, stTable* atanTable, stTable* powerTable) {
  cutoffTarget_ = cutoff_ = 1000.0f;
  resonanceTarget_ = resonance_ = 0.707f;
  drive_ = 0.1f;
  model_ = 9;
  driveFlag_ = 1;
  actif_ = 0;
  enUsage_ = 0;
  etatEfface_ = 0;
  levelTarget_ = level_ = 1.0f;
  atanTable_ = atanTable;
  powerTable_ = powerTable;
  frameLength_ = frameLength;
  sortie_.Init(kModeParEchantillon, frameLength);
  silentOutput_.Init(kModeParEchantillon, frameLength);
  entrees_.Vide(&silentOutput_.record);
  ChgtFreq(sampleRate);
  return 0;
}

void CFiltreDynamique::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate * 0.001f;
  poleEntree_ = std::pow(10.0, -48.0 / sampleRate);
  // Smoothing and kernel coefficients: to be completed with the filter models.
}

void CFiltreDynamique::Restart() {
  sortie_.Efface(frameLength_);
  cutoff_ = cutoffTarget_;
  resonance_ = resonanceTarget_;
  level_ = levelTarget_;
}

void CFiltreDynamique::Fin() {
  sortie_.Fin();
  silentOutput_.Fin();
}

void CFiltreDynamique::Actif(int on) {
  if (on != 0) {
    if (actif_ == 0) {
      cutoff_ = cutoffTarget_;
      resonance_ = resonanceTarget_;
      level_ = levelTarget_;
    }
    actif_ = 1;
    etatEfface_ = 0;
  } else {
    actif_ = 0;
    sortie_.Efface(frameLength_);
  }
}

void CFiltreDynamique::SetFiltre(float cutoffHz, float resonance, float, int model, float level, float drive,
                                 int driveFlag) {
  cutoffTarget_ = cutoffHz;
  resonanceTarget_ = resonance;
  model_ = model;
  levelTarget_ = level;
  drive_ = 0.1f + 8.9f * drive;
  driveFlag_ = driveFlag;
}

void CFiltreDynamique::TraitementBuffer(float* input, float gain, int n) {
  float* out = sortie_.buffer;
  if (out == nullptr) return;
  if (n > 0 && n <= frameLength_) {
    // A positive n is the length of this frame (never more than the buffer).
  } else {
    n = frameLength_;
  }
  if (enUsage_ == 0 || actif_ == 0 || input == nullptr) {
    if (etatEfface_ == 0) {
      sortie_.Efface(frameLength_);
      etatEfface_ = 1;
    }
    return;
  }
  etatEfface_ = 0;
  // Placeholder kernel, to be completed: the level follows its target at once.
  level_ = levelTarget_;
  const float g = gain * level_;
  for (int i = 0; i < n; ++i) out[i] = input[i] * g;
}

int CFiltreDynamique::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type,
                                       int algorithm) {
  return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CFiltreDynamique::AmountConnectionEntree(int identifier, int input, int, float amount) {
  entrees_.Amount(input, identifier, amount);
}

void CFiltreDynamique::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }

stEchangeAudio* CFiltreDynamique::GetStructureEchangeSortie() {
  enUsage_ = 1;
  return sortie_.Prend();
}

void CFiltreDynamique::LibereStructureEchangeSortie() {
  sortie_.Libere();
  if (sortie_.users == 0) enUsage_ = 0;
}
