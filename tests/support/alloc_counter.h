// Counts calls to the global operator new while a scope is being watched, so that a test
// can show that a processing path allocates nothing. Include it in exactly one source file
// of a test executable: it replaces the global allocation functions of that executable.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_counter {

inline std::atomic<bool> watching{false};
inline std::atomic<long> count{0};

// While alive, every operator new is counted.
class Watch {
public:
    Watch() {
        count = 0;
        watching = true;
    }
    ~Watch() { watching = false; }
    long allocations() const { return count.load(); }
};

}  // namespace alloc_counter

void* operator new(std::size_t size) {
    if (alloc_counter::watching) ++alloc_counter::count;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (alloc_counter::watching) ++alloc_counter::count;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
// The replacements pair malloc with free on purpose; GCC cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
