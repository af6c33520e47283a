// A value one thread publishes and any thread reads whole, without a lock and without
// waiting on the writer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qsys {

// Two copies, each behind a sequence count that is odd while it is written; the writer
// fills the copy readers are not sent to, then sends them to it. A reader reads again
// only when the writer published twice during its read. Writers are serialised by their
// caller. All storage is atomic words, so there is no data race.
template <class T>
class Publication {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kMots = (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);

public:
    Publication() { Publie(T{}); }

    void Publie(const T& valeur) {
        std::uint64_t mots[kMots] = {};
        std::memcpy(mots, &valeur, sizeof(T));
        const int c = 1 - active_.load(std::memory_order_relaxed);
        Copie& copie = copies_[c];
        const std::uint32_t s = copie.sequence.load(std::memory_order_relaxed);
        copie.sequence.store(s + 1, std::memory_order_relaxed);
        // Each word's store releases: none is seen before the odd count it follows.
        for (std::size_t i = 0; i < kMots; ++i) copie.mots[i].store(mots[i], std::memory_order_release);
        copie.sequence.store(s + 2, std::memory_order_release);
        active_.store(c, std::memory_order_release);
    }

    T Lit() const {
        std::uint64_t mots[kMots];
        for (;;) {
            const Copie& copie = copies_[active_.load(std::memory_order_acquire)];
            const std::uint32_t s = copie.sequence.load(std::memory_order_acquire);
            if (s & 1u) continue;
            // Each word's load acquires: the count is read again after all of them.
            for (std::size_t i = 0; i < kMots; ++i) mots[i] = copie.mots[i].load(std::memory_order_acquire);
            if (copie.sequence.load(std::memory_order_relaxed) == s) break;
        }
        T valeur;
        std::memcpy(&valeur, mots, sizeof(T));
        return valeur;
    }

private:
    struct Copie {
        std::atomic<std::uint32_t> sequence{0};
        std::atomic<std::uint64_t> mots[kMots] = {};
    };
    Copie copies_[2];
    std::atomic<int> active_{0};
};

}  // namespace qsys
