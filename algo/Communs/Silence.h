// What counts as silence: a sample below -140 dBFS. Nothing a module holds or gives
// out under it is heard, so an engine whose input and tails have all stayed under it
// long enough may stop computing them and give out exact zeros until a sample above it
// comes in.
#ifndef QUARVIN_ALGO_COMMUNS_SILENCE_H
#define QUARVIN_ALGO_COMMUNS_SILENCE_H

#include <bit>
#include <cstdint>
#include <cstring>

namespace Silence {

// -140 dBFS.
inline constexpr float kSeuil = 1e-7f;

// The engines' filters ring down to silence within this time once their input is silent
// (their resonance noise aside, which carries nothing of the input).
inline constexpr float kSonneFiltreMs = 1000.0f;

// Whether x is heard (also a NaN or an endless sample, which are not silence).
inline bool Sonore(double x) { return !(x <= kSeuil && x >= -kSeuil); }

// The first of the n samples of a (and of b, when given) that is heard; n when none is.
inline int PremierSonore(const float* a, const float* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (Sonore(a[i]) || (b != nullptr && Sonore(b[i]))) return i;
    }
    return n;
}

// The last of the n samples of a (and of b, when given) that is heard; -1 when none is.
inline int DernierSonore(const float* a, const float* b, int n) {
    for (int i = n - 1; i >= 0; --i) {
        if (Sonore(a[i]) || (b != nullptr && Sonore(b[i]))) return i;
    }
    return -1;
}

// Whether some of the n samples of x is heard, eight and four at a time. On the bits of a sample
// without its sign, as a signed integer, the magnitudes order as the numbers do, and an
// endless sample's and a NaN's lie above every finite one's: x is heard exactly where
// they exceed kSeuil's.
inline bool UnSonore(const float* x, int n) {
    using Quatre = std::int32_t __attribute__((vector_size(16)));
    constexpr std::int32_t kMagnitude = 0x7fffffff;
    constexpr std::int32_t kBitsSeuil = std::bit_cast<std::int32_t>(kSeuil);
    const Quatre magnitude = {kMagnitude, kMagnitude, kMagnitude, kMagnitude};
    const Quatre seuil = {kBitsSeuil, kBitsSeuil, kBitsSeuil, kBitsSeuil};
    Quatre sonores = {0, 0, 0, 0};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        Quatre v[2];
        std::memcpy(v, x + i, sizeof v);
        sonores |= ((v[0] & magnitude) > seuil) | ((v[1] & magnitude) > seuil);
    }
    for (; i + 4 <= n; i += 4) {
        Quatre v;
        std::memcpy(&v, x + i, sizeof v);
        sonores |= (v & magnitude) > seuil;
    }
    std::int32_t sonore = sonores[0] | sonores[1] | sonores[2] | sonores[3];
    for (; i < n; ++i) sonore |= (std::bit_cast<std::int32_t>(x[i]) & kMagnitude) > kBitsSeuil ? 1 : 0;
    return sonore != 0;
}

// Whether none of the n samples of a (and of b, when given) is heard: the same answer
// as PremierSonore(a, b, n) == n, without a test per sample.
inline bool ToutSilencieux(const float* a, const float* b, int n) {
    return !UnSonore(a, n) && (b == nullptr || !UnSonore(b, n));
}

}  // namespace Silence

#endif
