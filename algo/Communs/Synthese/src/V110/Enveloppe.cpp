#include "Communs/Synthese/src/V110/Enveloppe.h"

namespace {
int sCptInstance = 0;
}

CEnveloppe::CEnveloppe() { ++sCptInstance; }

CEnveloppe::~CEnveloppe() {
  if (--sCptInstance < 0) sCptInstance = 0;
}

void CEnveloppe::Init(float sampleRate, int frameLength) {
  frameLength_ = frameLength;
  stage_ = kEtatRepos;
  used_ = wasUsed_ = 0;
  ChgtFreq(sampleRate);
  sorties_.Init({kModeParEchantillon, kModeParEchantillon, kModeParEchantillon, kModeParEchantillon}, frameLength);
  silentOutput_.Init(kModeParEchantillon, frameLength);
  triggerSum_.Init(kModeControle, frameLength);
  gateSum_.Init(kModeControle, frameLength);
  entrees_.Vide(&silentOutput_.record);
  triggs_.Vide(&silentOutput_.record);
}

void CEnveloppe::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = 0.001f * sampleRate;
  delaySamples_ = static_cast<int>(delayMs_ * samplesPerMs_);
  // Stage coefficients: to be completed with the stage machine.
}

void CEnveloppe::Restart() {
  triggerSum_.Efface(frameLength_);
  gateSum_.Efface(frameLength_);
  sorties_.Sortie(23)->Efface(frameLength_);
  stage_ = kEtatRepos;
  wasUsed_ = 0;
}

void CEnveloppe::Fin() {
  sorties_.Fin();
  silentOutput_.Fin();
  triggerSum_.Fin();
  gateSum_.Fin();
}

void CEnveloppe::TempsAttaque(float ms) { attackMs_ = ms < 0.001f ? 0.001f : ms; }
void CEnveloppe::TempsDecay(float ms) { decayMs_ = ms < 0.1f ? 0.1f : ms; }
void CEnveloppe::TempsRelease(float ms) { releaseMs_ = ms < 10.0f ? 10.0f : ms; }

void CEnveloppe::TempsDelay(float ms, double factor, float bpm, int sync) {
  double d = ms;
  if (sync != 0 && bpm != 0.0f) {
    d = 60000.0 / bpm;
    d = factor >= 0.0 ? d * factor : -d / factor;
  }
  delayMs_ = static_cast<float>(d);
  delaySamples_ = static_cast<int>(d * samplesPerMs_);
}

void CEnveloppe::NiveauSustain(float level) { sustainLevel_ = level; }

void CEnveloppe::SetOrdre(int attackCurve, int decayCurve, int releaseCurve, int cycle, int loop) {
  attackCurve_ = attackCurve;
  decayCurve_ = decayCurve;
  releaseCurve_ = releaseCurve;
  cycleMode_ = cycle;
  loopMode_ = loop;
}

int CEnveloppe::TraitementTrame(int) {
  // Stage machine to be completed: the outputs keep their zeroed buffers.
  if (used_ == 0 && wasUsed_ != 0) {
    wasUsed_ = 0;
    stage_ = kEtatRepos;
  }
  return stage_;
}

void CEnveloppe::NoteOff() {
  // Release stage to be completed.
}

int CEnveloppe::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type, int algorithm) {
  return entrees_.Connecte(input, source, identifier, type, algorithm);
}

void CEnveloppe::AmountConnectionEntree(int identifier, int input, int, float amount) {
  entrees_.Amount(input, identifier, amount);
}

void CEnveloppe::DeconnectionEntree(int input, int identifier) { entrees_.Deconnecte(input, identifier); }

void CEnveloppe::ConnectionTrigg(int trigger, stEchangeAudio* source, int identifier) {
  triggs_.Connecte(trigger, source, identifier, 0, 0);
}

void CEnveloppe::DeconnectionTrigg(int trigger, int identifier) {
  if (triggs_.Liste(trigger) == nullptr) return;
  triggs_.Deconnecte(trigger, identifier);
  NoteOff();
}

stEchangeAudio* CEnveloppe::GetStructureEchangeSortie(int output) {
  stEchangeAudio* record = sorties_.Prend(output);
  if (record != nullptr) {
    used_ = 1;
    wasUsed_ = 1;
  }
  return record;
}

void CEnveloppe::LibereStructureEchangeSortie(int output) {
  if (sorties_.Libere(output)) used_ = 0;
}
