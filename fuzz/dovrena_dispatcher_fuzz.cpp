// Dovrena's dispatcher as a careless host could call it (fuzz/dispatcher_support.h), its
// editor's window opened, idled and closed among the calls.
#include "fuzz/dispatcher_support.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzzdispatcher::Initialise("dovrena-dispatcher-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzdispatcher::Joue(data, size, 8520);
}
