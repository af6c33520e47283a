#include "platform/sys/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace qsys {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

std::uintptr_t Up(std::uintptr_t a, std::uintptr_t step) { return (a + step - 1) & ~(step - 1); }
std::uintptr_t Down(std::uintptr_t a, std::uintptr_t step) { return a & ~(step - 1); }

}  // namespace

void* allocateZeroedPages(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    // calloc hands large blocks over as fresh pages of the system, zero and not yet in
    // place, without writing them (and clears only a block it recycles).
    void* block = std::calloc(1, bytes);
    if (block == nullptr) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto end = start + bytes;
    // The large pages inside the block: a fraction of the faults and of the TLB misses
    // of the reads that follow. A hint; the system may decline it.
    const std::uintptr_t largeStart = Up(start, kLargePage);
    const std::uintptr_t largeEnd = Down(end, kLargePage);
    if (largeEnd > largeStart) ::madvise(reinterpret_cast<void*>(largeStart), largeEnd - largeStart, MADV_HUGEPAGE);
    // Every page in place, writable: one call for the whole pages, or a write of the
    // zero each page already holds where the system does not have that call (and for
    // the pages the block only partly covers).
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t whole = Up(start, page);
    const std::uintptr_t wholeEnd = Down(end, page);
    const bool populated =
        wholeEnd > whole && ::madvise(reinterpret_cast<void*>(whole), wholeEnd - whole, MADV_POPULATE_WRITE) == 0;
    volatile unsigned char* bytesOf = static_cast<unsigned char*>(block);
    auto touch = [&](std::uintptr_t a) { bytesOf[a - start] = 0; };
    if (!populated) {
        for (std::uintptr_t a = whole; a < wholeEnd; a += page) touch(a);
    }
    touch(start);
    touch(end - 1);
    return block;
}

void freeZeroedPages(void* block) { std::free(block); }

}  // namespace qsys
