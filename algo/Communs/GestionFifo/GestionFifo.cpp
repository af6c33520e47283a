#include "Communs/GestionFifo/GestionFifo.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <new>

namespace {

// The logistic generator that scatters the bucket-brigade clocks of successive
// lines, shared by every line of the process. Lines are set up on whichever
// thread builds or resets their owner, so the state is stepped atomically
// (lock-free: ReInitFifo may come from an engine restart on the audio thread).
std::atomic<double> sValeurAleat{0.2};
std::atomic<float> sParamAleat{0.999f};

double PasAleatoire() {
  const float r = 4.0f * sParamAleat.load(std::memory_order_relaxed);
  double x = sValeurAleat.load(std::memory_order_relaxed);
  double suivant;
  do {
    suivant = (1.0 - x) * (r * x);
    // The map must not settle on its fixed points.
    if (suivant == 0.0) suivant = 0.000001;
    if (suivant == 1.0) suivant = 0.999999;
  } while (!sValeurAleat.compare_exchange_weak(x, suivant, std::memory_order_relaxed));
  return suivant;
}

// Whole capacity that keeps 2C inside an int.
constexpr int kCapaciteMax = INT_MAX / 2;
// The spline reads need three samples.
constexpr int kCapaciteMin = 3;

}  // namespace

void CGestionFifo::SetFreq(float rate) {
  sampleRate = rate;
  samplesPerMs = rate * 0.001f;
  samplePeriod = 1.0 / rate;
}

void CGestionFifo::SemeHorloges() {
  for (int k = 0; k < kNbrBBD; ++k) {
    const double x = PasAleatoire();
    bbdHeld[k] = 0.0;
    // The first clock starts from the generator's parameter, the others from its state.
    bbdPhase[k] = (k == 0 ? static_cast<double>(sParamAleat.load(std::memory_order_relaxed)) : x) * samplePeriod;
  }
}

int CGestionFifo::Init(float rate, float maxDelayMs) {
  Fin();
  SetFreq(rate);
  const float taille = 96.0f * maxDelayMs;
  if (!(taille >= static_cast<float>(kCapaciteMin))) {
    capacity = kCapaciteMin;
  } else if (taille >= static_cast<float>(kCapaciteMax)) {
    capacity = kCapaciteMax;
  } else {
    capacity = static_cast<int>(taille);
  }
  length = 2 * capacity;
  AllocationFifo();
  writePos = capacity;
  newest = capacity;
  mirrorPos = 0;
  allpassState = 0.0;
  sParamAleat.store(0.999f, std::memory_order_relaxed);
  stages = 512;
  SemeHorloges();
  interpType = kInterpSpline;
  return 0;
}

void CGestionFifo::ChgtFreq(float rate) {
  SetFreq(rate);
  SemeHorloges();
}

void CGestionFifo::ReInitFifo() {
  if (buffer != nullptr) std::memset(buffer, 0, sizeof(double) * static_cast<unsigned>(length));
  SemeHorloges();
}

void CGestionFifo::AllocationFifo() {
  if (buffer != nullptr || length <= 0) return;
  buffer = new (std::nothrow) double[static_cast<unsigned>(length)]();
}

void CGestionFifo::Fin() {
  delete[] buffer;
  buffer = nullptr;
}

void CGestionFifo::EntreeFifo(double sample) {
  if (buffer == nullptr) return;
  buffer[writePos] = sample;
  buffer[mirrorPos] = sample;
  newest = writePos;
  ++writePos;
  ++mirrorPos;
  if (writePos >= length) {
    writePos = capacity;
    mirrorPos = 0;
  }
}

void CGestionFifo::Position(float delayMs, int limit, int* whole, double* frac) const {
  const float d = samplesPerMs * delayMs;
  if (!(d > 0.0f)) {  // negative, zero or NaN: the newest sample
    *whole = 0;
    *frac = 0.0;
  } else if (static_cast<double>(d) >= limit + 1.0) {  // beyond the line: its longest delay
    *whole = limit;
    *frac = 0.0;
  } else {
    const int i = static_cast<int>(d);
    *whole = i;
    *frac = static_cast<double>(d) - i;
  }
}

double CGestionFifo::SortieFifo(float delayMs) {
  switch (interpType) {
    case kInterpPasseTout: return SortieFifoPasseTout(delayMs);
    case kInterpSpline: return SortieFifoSpline(delayMs);
    case kInterpSplineInverse: return SortieFifoSplineInverse(delayMs);
    case kInterpTronc: return SortieFifoTronc(delayMs);
    default: return SortieFifoLineaire(delayMs);
  }
}

double CGestionFifo::SortieFifoLineaire(float delayMs) {
  if (buffer == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity - 2, &i, &f);
  return (1.0 - f) * buffer[newest - i] + f * buffer[newest - i - 1];
}

double CGestionFifo::SortieFifoPasseTout(float delayMs) {
  if (buffer == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity - 2, &i, &f);
  const double y = buffer[newest - i - 1] + (buffer[newest - i] - allpassState) * (1.0 - f);
  allpassState = y;
  return y;
}

// Quadratic B-spline over the samples i, i + 1 and i + 2 before the newest; sign
// -1 is the delays' inverted read, +1 the positive one. The negated weights are
// written out (not the negated sum) as the inverted read has always computed
// them; IEEE negation makes both exact mirrors anyway.
double CGestionFifo::Spline(float delayMs, double sign) const {
  if (buffer == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity - 3, &i, &f);
  const double* p = buffer + newest - i;
  const double g = 1.0 - f;
  const double h = f + 1.0;
  return sign * 0.5 * g * g * p[0] + sign * (0.5 * h * h - 1.5 * f * f) * p[-1] + sign * 0.5 * f * f * p[-2];
}

double CGestionFifo::SortieFifoSpline(float delayMs) { return Spline(delayMs, -1.0); }

double CGestionFifo::SortieFifoSplineInverse(float delayMs) { return Spline(delayMs, 1.0); }

double CGestionFifo::SortieFifoTronc(float delayMs) {
  if (buffer == nullptr) return 0.0;
  int i;
  double f;
  Position(delayMs, capacity - 1, &i, &f);
  return buffer[newest - i];
}

double CGestionFifo::SortieBBD(int channel, float delayMs) {
  if (buffer == nullptr) return 0.0;
  // The delay is shared among the stages: one clock period per stage.
  const double periode = delayMs / (stages * 1000.0);
  double phase = bbdPhase[channel] + samplePeriod;
  if (phase >= periode) {
    phase -= periode;
    bbdHeld[channel] = Spline(delayMs, -1.0);
  }
  bbdPhase[channel] = phase;
  return bbdHeld[channel];
}

double CGestionFifo::PhaseBBD(int channel) const {
  return channel >= 0 && channel < kNbrBBD ? bbdPhase[channel] : 0.0;
}
