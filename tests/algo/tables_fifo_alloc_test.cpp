// The per-sample roads of the delay line, the table lookups and the fast maths
// allocate nothing (they run on the audio thread).
#include <gtest/gtest.h>

#include "Communs/GestionFifo/GestionFifo.h"
#include "Communs/OptimFunction.h"
#include "Communs/Synthese/src/Tables.h"
#include "tests/support/alloc_counter.h"

namespace {

// Runs 2200 rounds (44 × 50) under the watch, with delays from 0 up to 0.37 × 499 ≈ 184.6 ms, and
// reads every interpolation type from 0 to 6.
TEST(AllocationsTablesFifo, ReadsWritesAndLookupsAllocateNothing) {
    CTablesStatiques tables;
    CGestionFifo ligne;
    ligne.Init(44100.0f, 200.0f);
    COptimFunction maths;
    double somme = 0.0;
    {
        alloc_counter::Watch watch;
        for (int n = 0; n < 44 * 50; ++n) {
            const float ms = 0.37f * static_cast<float>(n % 500);
            ligne.EntreeFifo(LectureSinus(tables.GetPtrTable(kTableSinus), n * 37.5));
            for (int type = 0; type <= 6; ++type) {
                ligne.SetTypeInterp(type);
                somme += ligne.SortieFifo(ms);
            }
            somme += ligne.SortieFifoBBD1(ms) + ligne.SortieFifoBBD2(ms) + ligne.SortieFifoBBD3(ms) +
                     ligne.SortieFifoBBD4(ms);
            somme += LectureTable(tables.GetPtrTable(kTableAtan), n * 0.01 - 10.0);
            somme += LectureTable(tables.GetPtrTable(kTablePow96), n * 0.1 - 100.0);
            somme += maths.PowDouziemeDeux(n * 0.001) + maths.fast_exp2(n * 0.001);
        }
        // The reset and the rate change are still inside the watch, so they must allocate nothing
        // either.
        ligne.ReInitFifo();
        ligne.ChgtFreq(48000.0f);
        EXPECT_EQ(watch.allocations(), 0);
    }
    // This is false only for NaN, so no read may give NaN; using the sum also keeps the reads from
    // being dropped.
    EXPECT_TRUE(somme == somme);
    ligne.Fin();
}

}  // namespace
