// The pieces of the FIR correction of the table-driven 12 dB filter, on plain
// buffers: the band-limited impulse at four times the sample rate, the
// reference it is run through, the main section's impulse response at the
// sample rate and the kernel window. The filter steps through them one block
// at a time; the table fitting tool builds the same kernels with them.
#ifndef QUARVIN_ALGO_FILTRAGE_CORRECTION12DB_H
#define QUARVIN_ALGO_FILTRAGE_CORRECTION12DB_H

#include "Communs/Denormal.h"
#include "Communs/Filtrage/src/Conception12dB.h"

namespace Correction12dB {

// The sinc and the filtered reference hold this many samples; the kernel reads
// the reference every fourth place up to 8 x its length, so it has at most 50 taps.
constexpr int kLongueurSincMax = 401;
constexpr int kLongueurCorrectionMax = 50;

inline void FlushDenormalDouble(double* x) { Denormal::Flush(x, 1e-38); }
inline void FlushDenormalFloat(float* x) { Denormal::Flush(x, 1e-37f); }

// Blackman-windowed sinc of `longueur` samples, cut at an eighth of its rate
// (half the sample rate at four times it), centred at ((longueur - 7) + 16 fraction) / 2.
void SinusCardinal(float* buffer, float fraction, int longueur);
// Kernel window of `longueur` taps: the first trunc(longueur x ratio) flat, the
// rest the falling half of a Blackman window. The ratio is held within 0..1.
void Ponderation(float* w, int longueur, float ratio);
// Impulse response of a section over `longueur` samples (h[0..2] always written).
void Impulsion(const Coefficients12dB& s, float* h, int longueur);
// Runs a section over x in place from a zero state.
void SectionEnPlace(const Coefficients12dB& s, float* x, int n);
// Runs the inverse of a section over x in place from a zero state.
void InverseEnPlace(const Coefficients12dB& s, float* x, int n);
// Runs the sinc (longueurSinc samples, then silence) through a section into r, n samples.
void Reference(const float* sinc, int longueurSinc, const Coefficients12dB& s, float* r, int n);
// kernel[i] = w[i] (r[m + 4 i] - h[i]), m the sinc's centre place.
void Noyau(const float* w, const float* r, const float* h, int longueurSinc, int longueur, float* noyau);

}  // namespace Correction12dB

#endif
