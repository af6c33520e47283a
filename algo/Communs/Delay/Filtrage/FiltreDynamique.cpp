#include "Communs/Delay/Filtrage/FiltreDynamique.h"

#include <cmath>
#include <initializer_list>

namespace {

int sCptInstance = 0;

// A NaN or an infinite input sample counts as 0 and finite ones are held
// within this magnitude: one bad sample must not poison the recursive states.
constexpr double kEntreeMax = 1e30;

double Assainit(double s) {
  if (!std::isfinite(s)) return 0.0;
  if (s > kEntreeMax) return kEntreeMax;
  if (s < -kEntreeMax) return -kEntreeMax;
  return s;
}

float Fini(float x, float siNaN) { return x == x ? x : siNaN; }

}  // namespace

CFiltreDynamique::CFiltreDynamique(int slots)
    : nbrSlots_(slots < 2 ? 2 : (slots > kNbrSlots ? kNbrSlots : slots)) {
  for (auto& e : entrees_) {
    EchangeAudio::VideListe(e.slot, &e.count, kNbrSlots, nullptr);
    for (float& c : e.courant) c = 0.0f;
  }
  ++sCptInstance;
}

CFiltreDynamique::~CFiltreDynamique() {
  if (--sCptInstance < 0) sCptInstance = 0;
}

int CFiltreDynamique::NombreInstances() { return sCptInstance; }

int CFiltreDynamique::Init(float sampleRate, int frameLength, stTable* atanTable, stTable* powerTable) {
  Fin();
  // Settings and running values. The level gets a default of 1 and the
  // smoothed drive its first value here, so that nothing is read unset even
  // when no SetFiltre comes before the first block.
  cutoffCible_ = cutoff_ = 1000.0f;
  resonanceCible_ = resonance_ = 0.707f;
  level_ = levelCible_ = 1.0f;
  levelLisse_ = 1.0;
  driveReglage_ = driveCible_ = 0.1f;
  driveLisse_ = 0.1;
  driveAvant_ = 1;
  mode_ = modeBloc_ = CEM3320::kModeLP12;
  qualiteBloc_ = qualite_;
  tune_ = 1.0f;
  bruit_ = 0.1;
  facteurBruit_ = 0.999;
  coeffDerive_ = 2e-6f;
  profondeurDerive_ = 1.0f;
  chaos_ = 0.1;
  mu_ = 1.0;
  derive_ = 0.0f;
  resonanceEffective_ = 0.0;
  bruitModulation_ = bruitQuartique_ = 0.0;
  for (float& l : lisseControle_) l = 0.0f;
  cutoffParEchantillon_ = 0;
  // Tables: the arctangent of 16385 points over -14..14 and the semitone power.
  tableAtan_ = nullptr;
  if (atanTable != nullptr && atanTable->values != nullptr && atanTable->size >= 16385) {
    tableAtan_ = atanTable->values;
  }
  tablePow_ = nullptr;
  tablePowPoints_ = 0;
  tablePowRange_ = tablePowScale_ = tablePowBas_ = tablePowHaut_ = 0.0;
  if (powerTable != nullptr) {
    tablePow_ = powerTable->values;
    tablePowPoints_ = powerTable->size;
    tablePowRange_ = powerTable->range;
    tablePowScale_ = powerTable->scale;
    tablePowBas_ = powerTable->lowValue;
    tablePowHaut_ = powerTable->highValue;
  }
  longueurTrame_ = longueurMax_ = frameLength > 0 ? frameLength : 0;
  ChgtFreq(sampleRate);
  // Buffers.
  sortie_.Init(kModeParEchantillon, longueurMax_);
  silence_.Init(kModeParEchantillon, longueurMax_);
  for (float*& m : modulation_) m = EchangeAudio::AllocationTrame(longueurMax_ + 1);
  if (!Pret()) {
    Fin();
  }
  for (auto& e : entrees_) {
    EchangeAudio::VideListe(e.slot, &e.count, kNbrSlots, &silence_.record);
    for (float& c : e.courant) c = 0.0f;
  }
  RafraichitChemin12dB();
  EffaceEtats();
  etatDC_ = 0.0f;
  compteurVeille_ = 0;
  actif_ = enUsage_ = aTourne_ = 0;
  return 0;
}

bool CFiltreDynamique::Pret() const {
  return sortie_.buffer != nullptr && silence_.buffer != nullptr && modulation_[0] != nullptr &&
         modulation_[1] != nullptr && modulation_[2] != nullptr && tableAtan_ != nullptr && longueurMax_ > 0;
}

void CFiltreDynamique::ChgtFreq(float sampleRate) {
  if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) return;
  fs_ = sampleRate;
  spms_ = sampleRate * 0.001f;
  periode_ = 1.0f / sampleRate;
  demiT_ = 0.5 * (1.0 / static_cast<double>(sampleRate));
  demiT2_ = demiT_ * demiT_;
  rapport44_ = sampleRate / 44100.0f;
  const double spms = static_cast<double>(sampleRate) / 1000.0;
  const double n = longueurTrame_;
  k2_ = static_cast<float>(1.0 - std::exp(-1.0 / (2.0 * spms)));
  k10_ = static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * spms)));
  K10_ = static_cast<float>(1.0 - std::exp(-n / (10.0 * spms)));
  K30_ = static_cast<float>(1.0 - std::exp(-n / (30.0 * spms)));
  poleDC_ = static_cast<float>(std::pow(10.0, -48.0 / static_cast<double>(sampleRate)));
  unMoinsPoleDC_ = 1.0f - poleDC_;
  CalculCoeffFiltreDrive();
}

double CFiltreDynamique::CoeffLissage(int which) const {
  switch (which) {
    case 0: return k2_;
    case 1: return k10_;
    case 2: return K10_;
    case 3: return K30_;
    default: return 0.0;
  }
}

void CFiltreDynamique::ReprendReglages() {
  for (auto& e : entrees_) {
    for (int j = 0; j < kNbrSlots; ++j) e.courant[j] = e.slot[j].amount;
  }
  resonance_ = resonanceCible_;
  cutoff_ = cutoffCible_;
  levelLisse_ = level_;
}

void CFiltreDynamique::Restart() {
  ReprendReglages();
  RafraichitChemin12dB();
  sortie_.Efface(longueurMax_);
}

void CFiltreDynamique::Fin() {
  sortie_.Fin();
  silence_.Fin();
  for (float*& m : modulation_) EchangeAudio::LiberationTrame(m);
  longueurTrame_ = longueurMax_ = 0;
}

void CFiltreDynamique::Actif(int on) {
  if (on != 0) {
    if (actif_ == 0) {
      ReprendReglages();
      driveLisse_ = driveCible_;
      RafraichitChemin12dB();
    }
  } else {
    sortie_.Efface(longueurMax_);
  }
  actif_ = on;
}

void CFiltreDynamique::SetFiltre(float cutoffHz, float resonance, float, int model, float level, float drive,
                                 int driveFlag) {
  cutoffCible_ = Fini(cutoffHz, 0.0f);
  resonanceCible_ = Fini(resonance, 0.0f);
  mode_ = model;
  levelCible_ = Fini(level, 0.0f);
  // Held within 0..1: a drive below -0.1 / 8.9 would make the drive stage divide by zero.
  if (!(drive > 0.0f)) drive = 0.0f;
  if (drive > 1.0f) drive = 1.0f;
  driveReglage_ = 0.1f + 8.9f * drive;
  driveAvant_ = driveFlag;
}

void CFiltreDynamique::SetTune(float factor) { tune_ = Fini(factor, 1.0f); }

// ---------------------------------------------------------------------------
// Ports

CFiltreDynamique::stEntrees* CFiltreDynamique::Entree(int input) {
  return input >= 1 && input <= kNbrEntrees ? &entrees_[input - 1] : nullptr;
}

int CFiltreDynamique::ConnectionEntree(int input, stEchangeAudio* source, int identifier, int type,
                                       int algorithm) {
  stEntrees* e = Entree(input);
  if (e == nullptr) return 0;
  const int place = e->count < nbrSlots_ - 1 ? (e->count < 0 ? 0 : e->count) : nbrSlots_ - 1;
  e->courant[place] = 0.0f;
  return EchangeAudio::Connection(stEntree{identifier, source, 0.0f, type, algorithm}, e->slot, &e->count, nbrSlots_)
             ? 1
             : 0;
}

void CFiltreDynamique::AmountConnectionEntree(int identifier, int input, int, float amount) {
  if (stEntrees* e = Entree(input)) EchangeAudio::InitAmount(amount, e->slot, identifier, nbrSlots_);
}

void CFiltreDynamique::DeconnectionEntree(int input, int identifier) {
  stEntrees* e = Entree(input);
  if (e == nullptr) return;
  // The running amounts follow their slots as the list closes up.
  float avant[kNbrSlots];
  int ids[kNbrSlots];
  for (int j = 0; j < nbrSlots_; ++j) {
    avant[j] = e->courant[j];
    ids[j] = e->slot[j].identifier;
  }
  const int count = e->count;
  EchangeAudio::Deconnection(e->slot, &e->count, identifier, nbrSlots_);
  int k = 0;
  for (int j = 0; j < nbrSlots_ && k < nbrSlots_; ++j) {
    if (j < count && ids[j] == identifier) continue;
    e->courant[k++] = avant[j];
  }
}

stEchangeAudio* CFiltreDynamique::GetStructureEchangeSortie() {
  enUsage_ = 1;
  aTourne_ = 1;
  return sortie_.Prend();
}

void CFiltreDynamique::LibereStructureEchangeSortie() {
  sortie_.Libere();
  if (sortie_.users == 0) enUsage_ = 0;
}

const float* CFiltreDynamique::BufferModulation(int input) const {
  return input >= 2 && input <= 4 ? modulation_[input - 2] : nullptr;
}

// ---------------------------------------------------------------------------
// Modulation

bool CFiltreDynamique::Modulation(stEntrees& e, float* buffer, float* lisse) {
  const int n = longueurTrame_;
  if (e.count <= 0) {
    *lisse = 0.0f;
    for (int i = 0; i < n; ++i) buffer[i] = 0.0f;
    return false;
  }
  double somme = 0.0;
  bool controle = false;
  bool parEchantillon = false;
  for (int j = 0; j < e.count; ++j) {
    const stEchangeAudio* source = e.slot[j].source;
    if (source == nullptr || source->buffer == nullptr) continue;
    const float amount = e.slot[j].amount;
    if (source->mode == kModeControle) {
      somme += static_cast<double>(source->buffer[0]) * amount;
      controle = true;
    } else if (!parEchantillon) {
      for (int i = 0; i < n; ++i) buffer[i] = source->buffer[i] * amount;
      parEchantillon = true;
    } else {
      for (int i = 0; i < n; ++i) buffer[i] += source->buffer[i] * amount;
    }
  }
  if (controle) {
    const float cible = static_cast<float>(somme);
    float l = *lisse;
    FlushDenormalFloat(&l);
    for (int i = 0; i < n; ++i) {
      l += (cible - l) * k2_;
      buffer[i] = parEchantillon ? buffer[i] + l : l;
    }
    FlushDenormalFloat(&l);
    *lisse = l;
  } else {
    *lisse = static_cast<float>(somme);
    if (!parEchantillon) {
      for (int i = 0; i < n; ++i) buffer[i] = 0.0f;
    }
  }
  return parEchantillon;
}

bool CFiltreDynamique::TraitementModulation() {
  const bool cutoff = Modulation(entrees_[1], modulation_[0], &lisseControle_[0]);
  Modulation(entrees_[2], modulation_[1], &lisseControle_[1]);
  Modulation(entrees_[3], modulation_[2], &lisseControle_[2]);
  cutoffParEchantillon_ = cutoff ? 1 : 0;
  return cutoff;
}

// ---------------------------------------------------------------------------
// Roads

void CFiltreDynamique::EffaceEtats() {
  for (double& e : etat12dB_) e = 0.0;
  boucle_ = stEtatBoucle{};
  etatDrive_ = stEtatDrive{};
}

void CFiltreDynamique::RafraichitChemin12dB() {
  // The 12 dB path designs its coefficients here and restarts its states; it is
  // not built yet, so only its states are restarted.
  for (double& e : etat12dB_) e = 0.0;
}

void CFiltreDynamique::PasDeBloc() {
  // Slow chaotic drift of the cutoff: the logistic map, averaged over ~500000 blocks.
  chaos_ = 4.0 * mu_ * chaos_ * (1.0 - chaos_);
  if (chaos_ < 1e-16) chaos_ = 1e-16;
  if (chaos_ > 0.9999999999999999) chaos_ = 0.9999999999999999;
  derive_ = static_cast<float>(derive_ - (derive_ - (1.0 - 2.0 * chaos_)) * coeffDerive_);
  FlushDenormalFloat(&derive_);
  resonance_ += (resonanceCible_ - resonance_) * K30_;
  cutoff_ += ((1.0f + derive_ * profondeurDerive_) * cutoffCible_ * tune_ - cutoff_) * K30_;
  FlushDenormalFloat(&resonance_);
  FlushDenormalFloat(&cutoff_);
  TraitementModulation();
  // Mode and quality hold for the whole block, whatever the settings thread does.
  modeBloc_ = mode_;
  qualiteBloc_ = qualite_;
}

float CFiltreDynamique::BloqueurDC(double s) {
  etatDC_ = static_cast<float>(unMoinsPoleDC_ * s + poleDC_ * static_cast<double>(etatDC_));
  FlushDenormalFloat(&etatDC_);
  return static_cast<float>(s - etatDC_);
}

bool CFiltreDynamique::EffaceSiArrete() {
  if (enUsage_ != 0 && actif_ != 0) return false;
  if (aTourne_ != 0) {
    aTourne_ = 0;
    sortie_.Efface(longueurMax_);
    etatDC_ = 0.0f;
    EffaceEtats();
  }
  return true;
}

void CFiltreDynamique::TraitementBuffer(float* input, float gain, int n) {
  if (!Pret()) return;
  if (n > 0) longueurTrame_ = n < longueurMax_ ? n : longueurMax_;
  if (EffaceSiArrete()) return;
  PasDeBloc();
  float* buf = sortie_.buffer;
  for (int i = 0; i < longueurTrame_; ++i) {
    const double x = input != nullptr ? static_cast<double>(input[i]) : 0.0;
    buf[i] = BloqueurDC(Assainit(x * gain));
  }
  TraitementFiltre();
}

void CFiltreDynamique::Traitement() {
  if (!Pret()) return;
  if (EffaceSiArrete()) return;
  PasDeBloc();
  float* buf = sortie_.buffer;
  const int n = longueurTrame_;
  stEntrees& e = entrees_[0];
  for (int i = 0; i < n; ++i) buf[i] = 0.0f;
  if (e.count <= 0) {
    etatDC_ = 0.0f;
  } else {
    for (int j = 0; j < e.count; ++j) {
      float& c = e.courant[j];
      const float amount = e.slot[j].amount;
      if (std::fabs(c - amount) > 1e-4f) {
        c += (amount - c) * K10_;
        FlushDenormalFloat(&c);
      } else {
        c = amount;
      }
      const stEchangeAudio* source = e.slot[j].source;
      if (source == nullptr || source->buffer == nullptr) continue;
      for (int i = 0; i < n; ++i) buf[i] += source->buffer[i] * c;
    }
    for (int i = 0; i < n; ++i) buf[i] = BloqueurDC(Assainit(buf[i]));
  }
  TraitementFiltre();
}

void CFiltreDynamique::TraitementFiltre() {
  level_ = levelCible_;
  CalculFiltreCEM3320();
  ChienDeGarde();
  aTourne_ = 1;
}

void CFiltreDynamique::ChienDeGarde() {
  float* buf = sortie_.buffer;
  if (buf == nullptr) return;
  const float v = buf[0];
  if (v >= 1e-20f) {
    compteurVeille_ = 0;
    return;
  }
  if (v == 0.0f || !(v == v)) return;
  if (++compteurVeille_ <= 20) return;
  compteurVeille_ = 20;
  for (int i = 0; i < longueurMax_; ++i) FlushDenormalFloat(&buf[i]);
  FlushDenormalDouble(&etat12dB_[2]);
  FlushDenormalDouble(&etat12dB_[3]);
  for (double* d : {&boucle_.v1, &boucle_.v2, &boucle_.y11, &boucle_.y12, &boucle_.y21, &boucle_.y22, &boucle_.ein1,
                    &boucle_.ein2, &boucle_.e1, &boucle_.e2, &boucle_.x1, &boucle_.x2, &etatDrive_.bpIn1,
                    &etatDrive_.bpIn2, &etatDrive_.bpOut1, &etatDrive_.bpOut2, &etatDrive_.brIn1, &etatDrive_.brIn2,
                    &etatDrive_.brOut1, &etatDrive_.brOut2}) {
    FlushDenormalDouble(d);
  }
  FlushDenormalFloat(&etatDC_);
}

void CFiltreDynamique::InitTraitementFiltre() {
  if (!Pret()) return;
  PasDeBloc();
  InitCalculEM3320();
}

float CFiltreDynamique::TraitementFiltreEch(float x, int i) {
  if (!Pret()) return 0.0f;
  level_ = levelCible_;
  if (i < 0) i = 0;
  if (i >= longueurMax_) i = longueurMax_ - 1;
  return CalculFiltreCEM3320_Ech(BloqueurDC(Assainit(x)), i);
}

void CFiltreDynamique::FinTraitementFiltre() {
  if (!Pret()) return;
  ChienDeGarde();
  aTourne_ = 1;
}

double CFiltreDynamique::EtatMax() const {
  double m = std::fabs(static_cast<double>(etatDC_));
  for (double d : {boucle_.v1, boucle_.v2, boucle_.y11, boucle_.y12, boucle_.y21, boucle_.y22, boucle_.ein1,
                   boucle_.ein2, boucle_.e1, boucle_.e2, boucle_.x1, boucle_.x2, etatDrive_.bpIn1, etatDrive_.bpIn2,
                   etatDrive_.bpOut1, etatDrive_.bpOut2, etatDrive_.brIn1, etatDrive_.brIn2, etatDrive_.brOut1,
                   etatDrive_.brOut2}) {
    if (!(std::fabs(d) <= m)) m = std::fabs(d);
  }
  return m;
}
