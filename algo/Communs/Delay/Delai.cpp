#include "Communs/Delay/Delai.h"

int CDelai::Init(float sampleRate, int frameLength) {
  frameLength_ = frameLength;
  wet_ = 1.0f;
  timeL_ = timeR_ = 1000.0f;
  offsetMs_ = 0.0f;
  feedbackL_ = feedbackR_ = crossIntoL_ = crossIntoR_ = 1.0f;
  lineL_.Init(sampleRate, kDelaiMaxMs);
  lineR_.Init(sampleRate, kDelaiMaxMs);
  // The spline read: interpolated value with inverted polarity.
  lineL_.SetTypeInterp(3);
  lineR_.SetTypeInterp(3);
  silentOutput_.Init(kModeParEchantillon, frameLength);
  for (auto& m : modulation_) m.Init(kModeParEchantillon, frameLength + 1);
  entrees_.Vide(&silentOutput_.record);
  ChgtFreq(sampleRate);
  return 0;
}

void CDelai::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate / 1000.0f;
  lineL_.ChgtFreq(sampleRate);
  lineR_.ChgtFreq(sampleRate);
}

void CDelai::Restart() {
  lineL_.ReInitFifo();
  lineR_.ReInitFifo();
  for (auto& m : modulation_) m.Efface(frameLength_ + 1);
}

void CDelai::Fin() {
  lineL_.Fin();
  lineR_.Fin();
  for (auto& m : modulation_) m.Fin();
  silentOutput_.Fin();
}

void CDelai::SetTemps(float timeL, float timeR, float offsetMs, double, double, double, float, int, int) {
  // Tempo-synced times to be completed: the free times are kept.
  timeL_ = timeL;
  timeR_ = timeR;
  offsetMs_ = offsetMs;
}

void CDelai::SetLevel(float feedbackL, float feedbackR, float crossIntoR, float crossIntoL) {
  feedbackL_ = feedbackL;
  feedbackR_ = feedbackR;
  crossIntoR_ = crossIntoR;
  crossIntoL_ = crossIntoL;
}

void CDelai::SetDamp(float damping) { damping_ = damping; }

void CDelai::SetDryWet(float wet) { wet_ = wet; }

void CDelai::TraitementStereo(float*, float*, float*, float*, float* outL, float* outR, int n, int) {
  // Delay loop to be completed: the wet output is silent.
  for (int i = 0; i < n; ++i) {
    outL[i] = 0.0f;
    outR[i] = 0.0f;
  }
}

int CDelai::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
  return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CDelai::AmountConnectionEntree(int identifier, int input, int, float amount) {
  entrees_.Amount(input, identifier, amount);
}

void CDelai::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }
