#include "Communs/Synthese/src/Lfo.h"

int CLfo::Init(float sampleRate, stTable* sineTable, int frameLength, int triangleBipolar, int sineFullRate) {
  frameLength_ = frameLength;
  triangleBipolar_ = triangleBipolar;
  sineFullRate_ = sineFullRate;
  table_ = sineTable != nullptr ? sineTable->values : nullptr;
  tableSize_ = sineTable != nullptr ? sineTable->size : 0;
  running_ = 0;
  sineOn_ = triangleOn_ = rampOn_ = squareOn_ = randomOn_ = 0;
  rampSign_ = 1;
  ChgtFreq(sampleRate);
  sorties_.Init({kModeControle, kModeControle, kModeControle, kModeControle, kModeControle}, frameLength);
  silentOutput_.Init(kModeParEchantillon, frameLength);
  entrees_.Vide(&silentOutput_.record);
  return 0;
}

void CLfo::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate * 0.001f;
  rateDirty_ = 1;
}

void CLfo::Fin() {
  sorties_.Fin();
  silentOutput_.Fin();
}

void CLfo::LfoFrequence(float hz, double syncFactor) {
  freeRateHz_ = hz;
  syncFactor_ = syncFactor;
  rateDirty_ = 1;
}

void CLfo::LfoFrequenceSynchro(int syncOn, float bpm) {
  syncOn_ = syncOn;
  tempoBpm_ = bpm;
  rateDirty_ = 1;
}

void CLfo::LfoWave(int sine, int triangle, int rampFalling, int rampRising, int square, int random) {
  sineOn_ = sine;
  rampOn_ = 0;
  if (rampFalling != 0) {
    rampOn_ = 1;
    rampSign_ = 1;
  }
  if (rampRising != 0) {
    rampOn_ = 1;
    rampSign_ = -1;
  }
  squareOn_ = square;
  triangleOn_ = triangle;
  randomOn_ = random;
}

void CLfo::TraitementTrame(int) {
  // Shape computation to be completed: the outputs keep their zeroed buffers.
}

int CLfo::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
  const int full = entrees_.Connecte(input, source, identifier, type, algorithm);
  if (input == 2) rateDirty_ = 1;
  return full;
}

void CLfo::AmountConnectionEntree(int identifier, int input, int, float amount) {
  entrees_.Amount(input, identifier, amount);
}

void CLfo::DeconnectionEntree(int input, int identifier) {
  entrees_.Deconnecte(input, identifier);
  rateDirty_ = 1;
}

void CLfo::ConnectionTrigg(int trigger, stEchangeAudio* source) {
  if (trigger == 3) restartSource_ = source;
  if (trigger == 4) gateSource_ = source;
}

void CLfo::DeconnectionTrigg(int trigger) {
  if (trigger == 3) restartSource_ = nullptr;
  if (trigger == 4) gateSource_ = nullptr;
}

stEchangeAudio* CLfo::GetStructureEchangeSortie(int output) {
  stEchangeAudio* record = sorties_.Prend(output);
  if (record != nullptr) running_ = 1;
  return record;
}

void CLfo::LibereStructureEchangeSortie(int output) {
  if (sorties_.Libere(output)) running_ = 0;
}
