// Tembrix's dispatcher as a careless host could call it (fuzz/dispatcher_support.h).
#include "fuzz/dispatcher_support.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzzdispatcher::Initialise("dispatcher-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzdispatcher::Joue(data, size, 9120);
}
