#include "Communs/Synthese/src/LeVelmar.h"

namespace {
// Modes of outputs 1..7: triggers, gate and raw levels are control values,
// the smoothed levels (5 and 7) are per sample.
constexpr int kModeSortie[CLeVelmar::kNbrSorties] = {kModeControle, kModeControle, kModeControle, kModeControle,
                                                     kModeParEchantillon, kModeControle, kModeParEchantillon};
}  // namespace

int CLeVelmar::Init(float sampleRate, int frameLength) {
  frameLength_ = frameLength;
  tempo_ = hostTempo_ = 120.0;
  fixedTempo_ = 120.0f;
  tempoType_ = kTempoHote;
  playPosition_ = 0.0;
  invert_ = 0;
  beatsPerBar_ = 4;
  bars_ = 1;
  maskOn_ = 0;
  startStopState_ = -1;
  for (auto& l : locators_) l = stLocator{};
  ChgtFreq(sampleRate);
  silentOutput_.Init(kModeParEchantillon, frameLength);
  sorties_.Init(kModeSortie, frameLength);
  entrees_.Vide(&silentOutput_.record);
  return 0;
}

void CLeVelmar::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate * 0.001f;
  MiseAJourGeometrie();
  // Lane coefficients: to be completed with the locator logic.
}

void CLeVelmar::MiseAJourGeometrie() {
  samplesPerBeat_ = tempo_ > 0.0 ? sampleRate_ * 60.0 / tempo_ : 0.0;
  maskLength_ = samplesPerBeat_ * beatsPerBar_ * bars_;
}

void CLeVelmar::Restart() { startStopState_ = -1; }

void CLeVelmar::Fin() {
  sorties_.Fin();
  silentOutput_.Fin();
}

void CLeVelmar::SetLocator(int index, int on, float start, float end, float level1, float level2) {
  if (index < 0 || index >= kNbrLocators) return;
  locators_[index] = stLocator{on, start, end, level1, level2};
}

void CLeVelmar::SetMask(int invert, int beatsPerBar, int bars) {
  invert_ = invert;
  beatsPerBar_ = beatsPerBar;
  bars_ = bars;
  MiseAJourGeometrie();
}

void CLeVelmar::MaskOnOff(int on) { maskOn_ = on; }

void CLeVelmar::SetAttackReleaseLocator(float attack1, float release1, float attack2, float release2) {
  attack1_ = attack1;
  release1_ = release1;
  attack2_ = attack2;
  release2_ = release2;
}

float CLeVelmar::GetTempsCourant() {
  if (maskLength_ <= 0.0) return 0.0f;
  const double t = playPosition_ / maskLength_;
  return static_cast<float>(t > 1.0 ? 1.0 : t);
}

void CLeVelmar::SetTempoDAW(double bpm, double) {
  hostTempo_ = bpm;
  if (tempoType_ != kTempoHote) return;
  tempo_ = bpm;
  MiseAJourGeometrie();
}

void CLeVelmar::SetTempoFix(float bpm) { fixedTempo_ = bpm; }
void CLeVelmar::SetTypeTempo(int type) { tempoType_ = type; }
float CLeVelmar::GetCurrentTempo() { return static_cast<float>(tempo_); }

void CLeVelmar::TapTempo() {
  // Tap tempo to be completed.
}

void CLeVelmar::StartStop(int state, double) { startStopState_ = state; }

void CLeVelmar::ManualStartStop(int, double, int) {
  // Quantised manual start and stop to be completed.
}

void CLeVelmar::Traitement() {
  // Loop clock and locator windows to be completed: the outputs stay silent.
}

void CLeVelmar::ReInitTrigg() {
  sorties_.Sortie(1)->Efface(frameLength_);
  sorties_.Sortie(3)->Efface(frameLength_);
}

int CLeVelmar::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
  return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CLeVelmar::AmountConnectionEntree(int identifier, int input, int, float amount) {
  // Inputs 0 and 8 are triggers and take no amount.
  if (input >= 9 && input <= 12) entrees_.Amount(input, identifier, amount);
}

void CLeVelmar::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }

stEchangeAudio* CLeVelmar::GetStructureEchangeSortie(int output) { return sorties_.Prend(output); }

void CLeVelmar::LibereStructureEchangeSortie(int output) { sorties_.Libere(output); }
