// The mask's frame path (processing, trigger reset, setters and tempo and
// transport calls between frames) allocates nothing.
#include <gtest/gtest.h>

#include "Communs/Synthese/src/LeVelmar.h"
#include "tests/support/alloc_counter.h"

TEST(LeVelmarAllocation, FramePathAllocatesNothing) {
    CLeVelmar m;
    ASSERT_EQ(m.Init(44100.0f, 44), 0);
    // Only the first float is 0.5; the rest of the control frame is zero.
    float buffer[44] = {0.5f};
    stEchangeAudio source{};
    EchangeAudio::InitEchange(&source, kModeControle, buffer);
    m.ConnectionEntree(9, &source, 1, kTypeConnectionBipolaire, 0);
    // Gives input 9 a nonzero amount so that modulation is also read inside the counted frames.
    m.AmountConnectionEntree(1, 9, 0, 0.5f);
    long allocations = 0;
    {
        // Counting covers only this scope, so Init and the connection above may allocate.
        alloc_counter::Watch w;
        m.SetTempoDAW(120.0, 0.0);
        m.SetMask(1, 4, 1);
        for (int j = 0; j < 16; ++j) m.SetLocator(j, 1, j / 16.0f, (j + 0.5f) / 16.0f, 0.5f, -0.5f);
        m.StartStop(1, 0.0);
        for (int f = 0; f < 5000; ++f) {
            if (f == 100) m.ManualStartStop(0, -1.0, 10);
            // Type 15 puts the clock on tap tempo, so the later TapTempo calls take that path.
            if (f == 200) m.SetTypeTempo(15);
            if (f % 500 == 0) m.TapTempo();
            // The lengths cycle through every sub-block size from 1 to 44.
            m.Traitement(1 + f % 44);
            m.ReInitTrigg();
            (void)m.GetTempsCourant();
        }
        allocations = w.allocations();
    }
    EXPECT_EQ(allocations, 0);
    // Fin runs after the counter's scope, so its release is not counted.
    m.Fin();
}
