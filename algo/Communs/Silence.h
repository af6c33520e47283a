// What counts as silence: a sample below -140 dBFS. Nothing a module holds or gives
// out under it is heard, so an engine whose input and tails have all stayed under it
// long enough may stop computing them and give out exact zeros until a sample above it
// comes in.
#ifndef QUARVIN_ALGO_COMMUNS_SILENCE_H
#define QUARVIN_ALGO_COMMUNS_SILENCE_H

namespace Silence {

// -140 dBFS.
inline constexpr float kSeuil = 1e-7f;

// Whether x is heard (also a NaN or an endless sample, which are not silence).
inline bool Sonore(double x) { return !(x <= kSeuil && x >= -kSeuil); }

// The first of the n samples of a (and of b, when given) that is heard; n when none is.
inline int PremierSonore(const float* a, const float* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (Sonore(a[i]) || (b != nullptr && Sonore(b[i]))) return i;
  }
  return n;
}

}  // namespace Silence

#endif
