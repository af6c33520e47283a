// A delay line whose buffer cannot be allocated stays uninitialised: reads give
// 0 and writes do nothing. The allocation failure is injected by replacing the
// non-throwing array allocation of this test executable.
#include <gtest/gtest.h>

#include "Communs/GestionFifo/GestionFifo.h"
#include "Communs/Synthese/src/Tables.h"
#include "tests/support/refuse_alloc.h"

namespace {

TEST(GestionFifoEchec, RefusedBufferLeavesTheLineSilent) {
    CGestionFifo l;
    refuse_alloc::refuseFrom(0);
    EXPECT_EQ(l.Init(44100.0f, 100.0f), 0);
    refuse_alloc::refuse(-1);
    EXPECT_EQ(l.Capacite(), 0);
    for (int n = 0; n < 100; ++n) l.EntreeFifo(1.0);
    for (int type = 0; type <= 6; ++type) {
        l.SetTypeInterp(type);
        EXPECT_EQ(l.SortieFifo(1.0f), 0.0) << type;
    }
    EXPECT_EQ(l.SortieFifoPasseTout(1.0f), 0.0);
    EXPECT_EQ(l.SortieFifoBBD1(1.0f), 0.0);
    l.ReInitFifo();
    l.ChgtFreq(48000.0f);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 0.0);
    l.Fin();

    // A later Init that succeeds brings the line to life.
    l.Init(44100.0f, 100.0f);
    EXPECT_EQ(l.Capacite(), 9600);
    l.EntreeFifo(0.5);
    EXPECT_EQ(l.SortieFifoTronc(0.0f), 0.5);
    l.Fin();
}

}  // namespace

namespace {

// Tables that could not be built read as silence; the next first instance builds them.
TEST(GestionFifoEchec, RefusedTablesReadAsSilence) {
    {
        refuse_alloc::refuseFrom(0);
        CTablesStatiques t;
        refuse_alloc::refuse(-1);
        ASSERT_NE(t.GetPtrTable(kTableAtan), nullptr);
        EXPECT_EQ(t.GetPtrTable(kTableAtan)->values, nullptr);
        EXPECT_EQ(LectureTable(t.GetPtrTable(kTableAtan), 1.0), 0.0);
        EXPECT_EQ(LectureSinus(t.GetPtrTable(kTableSinus), 2048.0), 0.0);
    }
    CTablesStatiques t;
    EXPECT_EQ(LectureSinus(t.GetPtrTable(kTableSinus), 2048.0), 1.0);
}

}  // namespace
