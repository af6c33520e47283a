// The table-driven 12 dB filter allocates nothing on its block path: correction
// cycles, cross-fades, history wraps, series mode and every filter type.
#include <gtest/gtest.h>

#include <vector>

#include "Communs/Filtrage/src/Filtre12db.h"
#include "tests/support/alloc_counter.h"

namespace {

TEST(Filtrage12dBAllocation, BlockPathAllocatesNothing) {
    CFiltrage12dB f;
    ASSERT_EQ(f.Init(44100.0f, 44), 0);
    f.SetCorrection(1);
    std::vector<float> in(44, 0.25f), out(44);
    long allocations = 0;
    {
        alloc_counter::Watch watch;
        // Each of the 22 type codes, 0 to 21, gets 12 settings and 4 blocks per setting, so 1056
        // blocks run under the watch.
        for (int type = 0; type <= 21; ++type) {
            f.SetTypeFiltre(type);
            for (int b = 0; b < 12; ++b) {
                // The frequency steps from 500 to 17000 Hz and the Q from 0.5 to 3.8, while the
                // gain alternates between -9 dB for even b and +6 dB for odd b.
                f.SetParamFiltre(500.0f + 1500.0f * b, b % 2 ? 6.0f : -9.0f, 0.5f + 0.3f * b);
                for (int r = 0; r < 4; ++r) f.Filtrage12dB(in.data(), out.data(), 44);
            }
        }
        f.SetFIRSurIIR(1, 0);
        f.SetTypeFiltre(2);
        for (int r = 0; r < 20; ++r) f.Filtrage12dB(in.data(), out.data(), 44);
        f.CalculFiltreDirecte();
        f.ReStart();
        f.ChgtFreq(96000.0f);
        for (int r = 0; r < 20; ++r) f.Filtrage12dB(in.data(), out.data(), 44);
        // The count is read inside the scope, while the watch is still alive.
        allocations = watch.allocations();
    }
    EXPECT_EQ(allocations, 0);
    f.Fin();
}

}  // namespace
