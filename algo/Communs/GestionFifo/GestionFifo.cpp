#include "Communs/GestionFifo/GestionFifo.h"

#include <new>

int CGestionFifo::Init(float sampleRate, float maxDelayMs) {
  Fin();
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate * 0.001f;
  samplePeriod_ = 1.0 / sampleRate;
  // Room for 96 samples a millisecond, so the line serves rates up to 96 kHz.
  capacity_ = static_cast<int>(96.0f * maxDelayMs);
  if (capacity_ < 4) capacity_ = 4;
  length_ = 2 * capacity_;
  AllocationFifo();
  writePos_ = capacity_;
  newest_ = capacity_;
  mirrorPos_ = 0;
  interpType_ = 3;
  return 0;
}

void CGestionFifo::ChgtFreq(float sampleRate) {
  sampleRate_ = sampleRate;
  samplesPerMs_ = sampleRate * 0.001f;
  samplePeriod_ = 1.0 / sampleRate;
}

void CGestionFifo::ReInitFifo() {
  if (buffer_ == nullptr) return;
  for (int i = 0; i < length_; ++i) buffer_[i] = 0.0;
}

void CGestionFifo::AllocationFifo() {
  if (buffer_ == nullptr && length_ > 0) buffer_ = new (std::nothrow) double[static_cast<unsigned>(length_)]();
}

void CGestionFifo::Fin() {
  delete[] buffer_;
  buffer_ = nullptr;
}

void CGestionFifo::EntreeFifo(double sample) {
  if (buffer_ == nullptr) return;
  buffer_[writePos_] = sample;
  buffer_[mirrorPos_] = sample;
  newest_ = writePos_;
  ++writePos_;
  ++mirrorPos_;
  if (writePos_ >= length_) {
    writePos_ = capacity_;
    mirrorPos_ = 0;
  }
}

void CGestionFifo::Position(float delayMs, int limit, int* whole, double* frac) const {
  const float d = samplesPerMs_ * delayMs;
  int i = static_cast<int>(d);
  double f = static_cast<double>(d) - i;
  if (i < 0) {
    i = 0;
    f = 0.0;
  }
  if (i > limit) {
    i = limit;
    f = 0.0;
  }
  *whole = i;
  *frac = f;
}

double CGestionFifo::SortieFifo(float delayMs) {
  switch (interpType_) {
    case 3: return SortieFifoSpline(delayMs);
    case 4: return SortieFifoSplineInverse(delayMs);
    case 5: return SortieFifoTronc(delayMs);
    default: return SortieFifoLineaire(delayMs);
  }
}

double CGestionFifo::SortieFifoLineaire(float delayMs) {
  if (buffer_ == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity_ - 2, &i, &f);
  return (1.0 - f) * buffer_[newest_ - i] + f * buffer_[newest_ - i - 1];
}

double CGestionFifo::SortieFifoSplineInverse(float delayMs) {
  if (buffer_ == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity_ - 3, &i, &f);
  const double p0 = buffer_[newest_ - i];
  const double p1 = buffer_[newest_ - i - 1];
  const double p2 = buffer_[newest_ - i - 2];
  return 0.5 * (1.0 - f) * (1.0 - f) * p0 + (0.5 * (f + 1.0) * (f + 1.0) - 1.5 * f * f) * p1 + 0.5 * f * f * p2;
}

double CGestionFifo::SortieFifoSpline(float delayMs) { return -SortieFifoSplineInverse(delayMs); }

double CGestionFifo::SortieFifoTronc(float delayMs) {
  if (buffer_ == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity_ - 1, &i, &f);
  return buffer_[newest_ - i];
}
