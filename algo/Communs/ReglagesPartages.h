// Settings that any thread hands to the thread that runs an engine's frames, without a
// lock or a wait on the frames' side: K numbered slots of W words each. A writer puts
// the words of one slot and raises its flag; the frames take every raised flag as one
// of them begins and apply what its slot holds, so that the engine's fields and its
// modules' connection lists have one writer, the frames' thread, and change only
// between frames. A slot written twice before it is taken is applied once, at its
// latest; a slot taken while a writer is in it stays raised for the next frame.
//
// Each slot is guarded by a sequence count (odd while a writer is in it): two writers
// of one slot take turns on it, the frames never wait for either.
#ifndef QUARVIN_ALGO_COMMUNS_REGLAGESPARTAGES_H
#define QUARVIN_ALGO_COMMUNS_REGLAGESPARTAGES_H

#include <atomic>
#include <bit>
#include <cstdint>

#include "Communs/DrapeauxPartages.h"

// The words of one slot, with their reading as ints, floats and doubles.
template <int W>
struct stValeursReglage {
    std::uint32_t mot[W] = {};

    void SetI(int k, int v) { mot[k] = static_cast<std::uint32_t>(v); }
    void SetF(int k, float v) { mot[k] = std::bit_cast<std::uint32_t>(v); }
    // Two words, k and k + 1.
    void SetD(int k, double v) {
        const auto b = std::bit_cast<std::uint64_t>(v);
        mot[k] = static_cast<std::uint32_t>(b);
        mot[k + 1] = static_cast<std::uint32_t>(b >> 32);
    }
    int I(int k) const { return static_cast<int>(mot[k]); }
    float F(int k) const { return std::bit_cast<float>(mot[k]); }
    double D(int k) const {
        return std::bit_cast<double>(static_cast<std::uint64_t>(mot[k]) |
                                     (static_cast<std::uint64_t>(mot[k + 1]) << 32));
    }
};

template <int K, int W>
class CReglagesPartages {
public:
    static constexpr int kNbrCases = K;
    using Valeurs = stValeursReglage<W>;

    // Any thread: slot k takes v (numbers outside 0..K-1 are ignored).
    void Ecrit(int k, const Valeurs& v) {
        if (k < 0 || k >= K) return;
        stCase& c = case_[k];
        std::uint32_t s = c.seq.load(std::memory_order_relaxed);
        // Odd: another writer is in the slot.
        while ((s & 1u) != 0 ||
               !c.seq.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
            s = c.seq.load(std::memory_order_relaxed);
        }
        for (int w = 0; w < W; ++w) c.mot[w].store(v.mot[w], std::memory_order_relaxed);
        c.seq.store(s + 2, std::memory_order_release);
        drapeaux_.Leve(k);
    }

    // The frames' thread: f(k, values) for every slot written since the last call, in
    // increasing order of k.
    template <class F>
    void Applique(F&& f) {
        if (!drapeaux_.UnLeve()) return;
        const auto pris = drapeaux_.Prend();
        pris.PourChacun([&](int k) {
            stCase& c = case_[k];
            const std::uint32_t s1 = c.seq.load(std::memory_order_acquire);
            Valeurs v;
            // Acquire loads: the count's second reading cannot come before them.
            for (int w = 0; w < W; ++w) v.mot[w] = c.mot[w].load(std::memory_order_acquire);
            if ((s1 & 1u) != 0 || c.seq.load(std::memory_order_relaxed) != s1) {
                drapeaux_.Leve(k);
                return;
            }
            f(k, v);
        });
    }

    // Whether a slot waits to be applied.
    bool EnAttente() const { return drapeaux_.UnLeve(); }

private:
    struct stCase {
        std::atomic<std::uint32_t> seq{0};
        std::atomic<std::uint32_t> mot[W] = {};
    };
    stCase case_[K];
    DrapeauxPartages<K> drapeaux_;
};

#endif
