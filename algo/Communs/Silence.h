// What counts as silence: a sample below -140 dBFS. Nothing a module holds or gives
// out under it is heard, so an engine whose input and tails have all stayed under it
// long enough may stop computing them and give out exact zeros until a sample above it
// comes in.
#ifndef QUARVIN_ALGO_COMMUNS_SILENCE_H
#define QUARVIN_ALGO_COMMUNS_SILENCE_H

#include <bit>
#include <cstdint>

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

// Whether none of the n samples of a (and of b, when given) is heard: the same answer
// as PremierSonore(a, b, n) == n, in one pass with no early way out.
inline bool ToutSilencieux(const float* a, const float* b, int n) {
    int sonore = 0;
    // |x| <= kSeuil is false for a NaN, as in Sonore.
    for (int i = 0; i < n; ++i) sonore |= !(__builtin_fabsf(a[i]) <= kSeuil) ? 1 : 0;
    if (b != nullptr) {
        for (int i = 0; i < n; ++i) sonore |= !(__builtin_fabsf(b[i]) <= kSeuil) ? 1 : 0;
    }
    return sonore == 0;
}

// What one look over n samples tells: the largest magnitude as its bits (magnitudes order
// as their bits do, and a NaN's lie above every number's), and every sample's bits or-ed
// (0: all of them +0). The loop has no branch: the compiler runs it several samples at once.
struct stBits {
    std::uint32_t max = 0;
    std::uint32_t ou = 0;

    static constexpr std::uint32_t kBitsSeuil = std::bit_cast<std::uint32_t>(kSeuil);
    static constexpr std::uint32_t kBitsInfini = 0x7f800000u;
    // Whether a sample was heard, as Sonore tells it.
    bool Sonore() const { return max > kBitsSeuil; }
    // Whether a sample was not a number.
    bool NaN() const { return max > kBitsInfini; }
    // The largest magnitude, where no sample was a NaN.
    float Max() const { return std::bit_cast<float>(max); }
    void Ajoute(const stBits& b) {
        max = b.max > max ? b.max : max;
        ou |= b.ou;
    }
};

inline stBits Bits(const float* a, int n) {
    std::int32_t max = 0;
    std::uint32_t ou = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t b = std::bit_cast<std::uint32_t>(a[i]);
        const std::int32_t m = static_cast<std::int32_t>(b & 0x7fffffffu);
        max = m > max ? m : max;
        ou |= b;
    }
    return {static_cast<std::uint32_t>(max), ou};
}

// Whether the n samples of a and of b (either may be null: none) are all +0 (a host's
// silence): one look at their bits or-ed, lighter than Bits.
inline bool ZerosPositifs(const float* a, const float* b, int n) {
    std::uint32_t ou = 0;
    if (a != nullptr && b != nullptr) {
        for (int i = 0; i < n; ++i) ou |= std::bit_cast<std::uint32_t>(a[i]) | std::bit_cast<std::uint32_t>(b[i]);
    } else if (a != nullptr || b != nullptr) {
        const float* x = a != nullptr ? a : b;
        for (int i = 0; i < n; ++i) ou |= std::bit_cast<std::uint32_t>(x[i]);
    }
    return ou == 0;
}

}  // namespace Silence

#endif
