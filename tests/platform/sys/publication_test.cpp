// The lock-free publication: a reader always gets one published value whole, however
// the writer's publications and its reads interleave.
#include "platform/sys/publication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// A value whose parts tell whether they come from one publication: every word derives
// from the same count, and the size is not a whole number of 64-bit words.
struct Valeur {
    std::uint32_t compte;
    std::uint32_t mots[37];
    char fin[3];
};

Valeur ValeurDe(std::uint32_t n) {
    Valeur v{};
    v.compte = n;
    for (std::uint32_t i = 0; i < 37; ++i) v.mots[i] = n * 2654435761u + i;
    v.fin[0] = static_cast<char>(n);
    v.fin[1] = static_cast<char>(n >> 8);
    v.fin[2] = static_cast<char>(n >> 16);
    return v;
}

bool Entiere(const Valeur& v) {
    const Valeur attendue = ValeurDe(v.compte);
    for (int i = 0; i < 37; ++i) {
        if (v.mots[i] != attendue.mots[i]) return false;
    }
    return v.fin[0] == attendue.fin[0] && v.fin[1] == attendue.fin[1] && v.fin[2] == attendue.fin[2];
}

}  // namespace

TEST(Publication, StartsWithAZeroValueAndReadsBackWhatWasPublished) {
    qsys::Publication<Valeur> p;
    const Valeur zero = p.Lit();
    EXPECT_EQ(zero.compte, 0u);
    EXPECT_EQ(zero.mots[36], 0u);
    for (std::uint32_t n : {1u, 2u, 3u, 70000u}) {
        p.Publie(ValeurDe(n));
        const Valeur lu = p.Lit();
        EXPECT_EQ(lu.compte, n);
        EXPECT_TRUE(Entiere(lu));
    }
}

// Readers on three threads while one writer publishes as fast as it can: every value read
// is whole, and no reader ever goes back to an older publication.
TEST(Publication, ReadersSeeWholeValuesInOrderWhileTheWriterPublishes) {
    qsys::Publication<Valeur> p;
    p.Publie(ValeurDe(1));
    std::atomic<bool> fini{false};
    std::atomic<int> dechirees{0}, reculs{0};
    std::vector<std::thread> lecteurs;
    for (int t = 0; t < 3; ++t) {
        lecteurs.emplace_back([&] {
            std::uint32_t dernier = 0;
            while (!fini.load(std::memory_order_acquire)) {
                const Valeur v = p.Lit();
                if (!Entiere(v)) ++dechirees;
                if (v.compte < dernier) ++reculs;
                dernier = v.compte;
            }
        });
    }
    for (std::uint32_t n = 2; n < 200000; ++n) p.Publie(ValeurDe(n));
    fini.store(true, std::memory_order_release);
    for (std::thread& t : lecteurs) t.join();
    EXPECT_EQ(dechirees.load(), 0);
    EXPECT_EQ(reculs.load(), 0);
    EXPECT_EQ(p.Lit().compte, 199999u);
}
