// Interpolating delay line: a mirrored buffer of doubles written one sample at a
// time and read at a delay in milliseconds, so that reads never wrap.
//
// Working shape: set-up, writes, the linear, spline and truncation reads are in
// place; the all-pass and bucket-brigade reads are to be completed.
#ifndef QUARVIN_ALGO_GESTIONFIFO_H
#define QUARVIN_ALGO_GESTIONFIFO_H

class CGestionFifo {
 public:
  CGestionFifo() = default;
  ~CGestionFifo() = default;
  CGestionFifo(const CGestionFifo&) = delete;
  CGestionFifo& operator=(const CGestionFifo&) = delete;

  int Init(float sampleRate, float maxDelayMs);
  void ChgtFreq(float sampleRate);
  void ReInitFifo();
  void AllocationFifo();
  void Fin();
  void LiberationFifo() { Fin(); }

  void SetTypeInterp(int type) { interpType_ = type; }
  void EntreeFifo(double sample);
  double SortieFifo(float delayMs);
  double SortieFifoLineaire(float delayMs);
  double SortieFifoSpline(float delayMs);
  double SortieFifoSplineInverse(float delayMs);
  double SortieFifoTronc(float delayMs);

  int Capacite() const { return capacity_; }

 private:
  // Whole and fractional delay in samples, the whole part kept inside the line.
  void Position(float delayMs, int limit, int* whole, double* frac) const;

  double* buffer_ = nullptr;
  int capacity_ = 0;
  int length_ = 0;
  int newest_ = 0;
  int writePos_ = 0;
  int mirrorPos_ = 0;
  float sampleRate_ = 44100.0f;
  float samplesPerMs_ = 44.1f;
  double samplePeriod_ = 1.0 / 44100.0;
  int interpType_ = 3;
};

#endif
