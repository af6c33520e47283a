// Zeroed blocks with their pages in place: every byte zero, every page resident before
// anything writes it (so the audio thread's first write costs no fault), any size the
// system grants.
#include "platform/sys/pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Pages of [p, p + bytes) that are not resident.
std::size_t PagesAbsentes(const void* p, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto debut = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
    const auto fin = reinterpret_cast<std::uintptr_t>(p) + bytes;
    std::vector<unsigned char> etat((fin - debut + page - 1) / page);
    EXPECT_EQ(::mincore(reinterpret_cast<void*>(debut), fin - debut, etat.data()), 0);
    std::size_t absentes = 0;
    for (const unsigned char e : etat) absentes += (e & 1) == 0;
    return absentes;
}

TEST(Pages, ZeroedAndResidentBeforeAnyWrite) {
    // Below a page, across a few, a delay line at 44.1 and at 192 kHz (two lines of 10 s,
    // written twice), and sizes that end inside a page and inside a large page.
    for (const std::size_t bytes : std::vector<std::size_t>{1, 100, 4096, 3 * 4096 + 17, (std::size_t{2} << 20) + 8,
                                                            882006 * sizeof(double), 3840006 * sizeof(double)}) {
        SCOPED_TRACE(bytes);
        // Blocks given back and taken again come zeroed as well.
        for (int fois = 0; fois < 2; ++fois) {
            auto* p = static_cast<unsigned char*>(qsys::allocateZeroedPages(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            EXPECT_EQ(PagesAbsentes(p, bytes), 0u);
            std::size_t nonNuls = 0;
            for (std::size_t i = 0; i < bytes; ++i) nonNuls += p[i] != 0;
            EXPECT_EQ(nonNuls, 0u);
            // Dirty it for the next round.
            for (std::size_t i = 0; i < bytes; i += 61) p[i] = 0xA5;
            p[bytes - 1] = 0x5A;
            qsys::freeZeroedPages(p);
        }
    }
}

TEST(Pages, NothingAskedIsNull) {
    EXPECT_EQ(qsys::allocateZeroedPages(0), nullptr);
    qsys::freeZeroedPages(nullptr);
}

}  // namespace
