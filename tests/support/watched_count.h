// A count that runs only while a scope watches it: the shared part of the test counters
// of allocations and of file calls.
#pragma once

#include <atomic>

namespace watched_count {

// One counter per tag type.
template <typename Tag>
struct Count {
    static inline std::atomic<bool> watching{false};
    static inline std::atomic<long> count{0};
    static void add() {
        if (watching) ++count;
    }
    // While alive, every call is counted, from zero.
    class Watch {
    public:
        Watch() {
            count = 0;
            watching = true;
        }
        ~Watch() { watching = false; }
        long counted() const { return count.load(); }
    };
};

}  // namespace watched_count
