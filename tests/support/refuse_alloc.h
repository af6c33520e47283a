// Makes one chosen non-throwing array allocation of a test executable fail, or every one
// from a chosen allocation on, so that a test can show what a module does when memory
// runs out at each of its allocations.
// Include it in exactly one source file of a test executable: it replaces that
// executable's non-throwing array new.
#pragma once

#include <cstddef>
#include <new>

namespace refuse_alloc {

inline int refused = -1;        // index of the allocation to refuse, -1 for none
inline bool fromThere = false;  // refuse every allocation from that index on
inline int count = 0;           // non-throwing array allocations since the last reset

inline void refuse(int index) {
    count = 0;
    refused = index;
    fromThere = false;
}

// Memory runs out at allocation index and stays out (-1: never).
inline void refuseFrom(int index) {
    refuse(index);
    fromThere = index >= 0;
}

}  // namespace refuse_alloc

// Other allocations go to the ordinary array new, so the ordinary delete[] matches.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    const int n = refuse_alloc::count++;
    if (n == refuse_alloc::refused || (refuse_alloc::fromThere && n > refuse_alloc::refused)) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
