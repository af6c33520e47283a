/*
 * Chooses the AVX2-with-FMA build of the hot loops only on x86-64 processors that have both
 * features, unless QUARVIN_LOOPS is "baseline".
 */
#include "Communs/BoucleLarge.h"

#include <cstdlib>
#include <cstring>

bool BoucleLarge::Disponible() {
#if defined(__x86_64__)
    // The static is initialised once, at the first call, so later changes to the environment have
    // no effect.
    static const bool oui = [] {
        const char* choix = std::getenv("QUARVIN_LOOPS");
        if (choix != nullptr && std::strcmp(choix, "baseline") == 0) return false;
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return oui;
#else
    // Builds for processors other than x86-64 always run the baseline loops.
    return false;
#endif
}
