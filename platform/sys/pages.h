// Large zeroed blocks whose pages are all in place when the call returns: the memory the
// audio thread will write (the delay lines) costs it no page fault, which would have the
// system find and clear a page in the middle of a block. The pages are asked of the
// system at once, large pages where it has them, instead of being cleared by a write
// that faults them in one by one: the same zeros, a fraction of the time.
#pragma once

#include <cstddef>

namespace qsys {

// `bytes` zeroed bytes, aligned for any type, every page resident; null when the system
// refuses them (or for 0 bytes). Not for the audio thread.
void* allocateZeroedPages(std::size_t bytes);
// Gives back a block of allocateZeroedPages (null does nothing).
void freeZeroedPages(void* block);

}  // namespace qsys
