// A value one thread publishes and any thread reads whole, without a lock and without
// waiting on the writer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qsys {

// Two copies, the latest publication in one while the writer fills the other. A count of
// publications tells readers which copy holds the latest and which publication it must
// hold: a reader takes a copy only when it holds exactly the publication the count named,
// whole, so that a reader never meets a publication before the count names it and never
// goes back to an older one after a newer. Writers are serialised by their caller. All
// storage is atomic words, so there is no data race.
template <class T>
class Publication {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kMots = (sizeof(T) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);

public:
    Publication() { Publie(T{}); }

    void Publie(const T& valeur) {
        std::uint64_t mots[kMots] = {};
        std::memcpy(mots, &valeur, sizeof(T));
        const std::uint64_t n = publications_.load(std::memory_order_relaxed) + 1;
        Copie& copie = copies_[n & 1u];
        // Odd while it is written, then twice the publication's number.
        copie.sequence.store(2 * n - 1, std::memory_order_relaxed);
        // Each word's store releases: none is seen before the odd count it follows.
        for (std::size_t i = 0; i < kMots; ++i) copie.mots[i].store(mots[i], std::memory_order_release);
        copie.sequence.store(2 * n, std::memory_order_release);
        publications_.store(n, std::memory_order_release);
    }

    T Lit() const {
        std::uint64_t mots[kMots];
        for (;;) {
            const std::uint64_t n = publications_.load(std::memory_order_acquire);
            const Copie& copie = copies_[n & 1u];
            // The copy may already hold a later publication, or be on its way to one.
            if (copie.sequence.load(std::memory_order_acquire) != 2 * n) continue;
            // Each word's load acquires: the count is read again after all of them.
            for (std::size_t i = 0; i < kMots; ++i) mots[i] = copie.mots[i].load(std::memory_order_acquire);
            if (copie.sequence.load(std::memory_order_relaxed) == 2 * n) break;
        }
        T valeur;
        std::memcpy(&valeur, mots, sizeof(T));
        return valeur;
    }

private:
    struct Copie {
        std::atomic<std::uint64_t> sequence{0};
        std::atomic<std::uint64_t> mots[kMots] = {};
    };
    Copie copies_[2];
    std::atomic<std::uint64_t> publications_{0};
};

}  // namespace qsys
