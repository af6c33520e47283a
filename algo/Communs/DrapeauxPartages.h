// A set of numbered flags that one thread raises and another takes, a 64-bit word at a
// time, without a lock or a wait on either side. Raising a flag publishes everything
// the raising thread wrote before it (release); taking it sees all of that (acquire).
// A flag raised again before it was taken stays one flag: what it stands for is read
// once, at its latest.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

template <int N>
class DrapeauxPartages {
public:
    static constexpr int kMots = (N + 63) / 64;
    // A taken set, owned by the taking thread.
    struct Pris {
        std::uint64_t mots[kMots] = {};
        // Calls f(i) for each flag of the set, in increasing order.
        template <class F>
        void PourChacun(F&& f) const {
            for (int w = 0; w < kMots; ++w) {
                for (std::uint64_t b = mots[w]; b != 0; b &= b - 1) f(w * 64 + std::countr_zero(b));
            }
        }
        bool Contient(int i) const { return i >= 0 && i < N && (mots[i / 64] >> (i % 64) & 1u) != 0; }
        bool Vide() const {
            for (std::uint64_t m : mots) {
                if (m != 0) return false;
            }
            return true;
        }
        // The taking thread's own additions: flag i, or every flag of another set.
        void Ajoute(int i) {
            if (i >= 0 && i < N) mots[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        void Ajoute(const Pris& autre) {
            for (int w = 0; w < kMots; ++w) mots[w] |= autre.mots[w];
        }
    };

    // Numbers outside 0..N-1 are ignored.
    void Leve(int i) {
        if (i >= 0 && i < N) mots_[i / 64].fetch_or(std::uint64_t{1} << (i % 64), std::memory_order_release);
    }
    // Takes every raised flag and lowers it.
    Pris Prend() {
        Pris p;
        for (int w = 0; w < kMots; ++w) {
            // A word with no flag up is only read: most words are, most of the time.
            if (mots_[w].load(std::memory_order_relaxed) != 0)
                p.mots[w] = mots_[w].exchange(0, std::memory_order_acquire);
        }
        return p;
    }
    // Whether some flag is up now.
    bool UnLeve() const {
        for (const auto& m : mots_) {
            if (m.load(std::memory_order_relaxed) != 0) return true;
        }
        return false;
    }

private:
    std::atomic<std::uint64_t> mots_[kMots] = {};
};
