// Counts calls to the global operator new while a scope is being watched, so that a test
// can show that a processing path allocates nothing. Include it in exactly one source file
// of a test executable: it replaces the global allocation functions of that executable.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/watched_count.h"

namespace alloc_counter {

using Compte = watched_count::Count<struct Allocations>;

// While alive, every operator new is counted.
class Watch : public Compte::Watch {
public:
    long allocations() const { return counted(); }
};

}  // namespace alloc_counter

void* operator new(std::size_t size) {
    alloc_counter::Compte::add();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    alloc_counter::Compte::add();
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
